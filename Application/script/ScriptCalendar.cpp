/*
 * Lets scripts list, read and change calendars, their events and tasks, and the alarms on screen.
 * The entry points at the end run their bodies through CScriptCall::Run(); a body reads its
 * arguments, gets the manager or window it needs from the call, and returns how many results it
 * pushed. Items are named by UID and cross the boundary as iCalendar text, which ParseItem()
 * checks on the way in and IcalText() makes on the way out. Enabling a calendar and setting a
 * task's status flush at once; creating, updating and deleting leave that to FlushComponents().
 */
#include <algorithm>
#include <cstdlib>

#include <libical/ical.h>
#include <lua.hpp>

#include "config/Config.h"
#include "control/ControlWindow.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/SeriesParts.h"
#include "model/TaskManager.h"
#include "script/ScriptCall.h"
#include "script/ScriptHost.h"
#include "script/ScriptInterface.h"
#include "windows/skinset/SkinData.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowAlarm.h"
#include "util/IcalWalk.h"

namespace
{
// Borrowed from the running program, not owned. Null when no script host stands behind the call,
// so callers test it before use.
CCalendarManager* Calendars(const CScriptCall& call)
{
  CScriptHost* host = call.Host();
  return host ? &host->Program().store : nullptr;
}

// Null when no skins are loaded or they have no alarm window; both mean there is no alarm to act
// on.
CWindowAlarm* AlarmWindow(const CScriptCall& call)
{
  SkinData* skins = LoadedSkins(call.State());
  return skins ? skins->alarmWindow.get() : nullptr;
}

// For callers that report nothing to the script: both the flag and the returned value are dropped.
void Flush(CCalendarManager* manager)
{
  bool allWritten = true;
  manager->FlushComponents(allWritten);
}

bool IsItem(icalcomponent* component)
{
  const icalcomponent_kind kind = icalcomponent_isa(component);
  return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
}

// The one VEVENT or VTODO of the text, alone or in a VCALENDAR, or null.
// Anything else would reach the model as an item it cannot file, or file
// the wrong one of several, so it is refused whole: a text with no item,
// several items, or lines libical could not read.
IcalComponentPtr ParseItem(const wxString& text)
{
  IcalComponentPtr parsed(icalparser_parse_string(text.utf8_str().data()));
  if (!parsed)
    return nullptr;
  icalcomponent* root = parsed.get();
  // A bare item is handed back as it is. libical keeps a line it could not read as an error
  // property in the component, and one of them is enough to refuse the text.
  if (IsItem(root))
    return icalcomponent_count_errors(root) == 0 ? std::move(parsed) : nullptr;
  if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT || icalcomponent_count_errors(root) != 0)
    return nullptr;
  icalcomponent* item = nullptr;
  for (icalcomponent* child : ical_walk::Children(root, ICAL_ANY_COMPONENT))
  {
    // Time zones and other parts are passed over. A VTIMEZONE with one VEVENT gives the event; a
    // series with one moved occurrence is two items and is refused.
    if (!IsItem(child))
      continue;
    if (item)
      return nullptr;
    item = child;
  }
  if (!item)
    return nullptr;
  // Detaching the item makes it the caller's: left inside, it would be freed with the VCALENDAR on
  // return. It is done after the loop, so the walk over the children is not disturbed.
  icalcomponent_remove_component(root, item);
  return IcalComponentPtr(item);
}

wxString IcalText(icalcomponent* component)
{
  // The _r form returns memory the caller must free, which happens after the text is copied into
  // the wxString. No text gives an empty string.
  char* text = icalcomponent_as_ical_string_r(component);
  const wxString result = text ? wxString::FromUTF8(text) : wxString();
  free(text);
  return result;
}

// The task status words of the scripts and the control window's status
// commands that set them.
struct StatusWord
{
  const char* word;
  // Handed to the control window's HandleTaskStatus(), which makes the changed copy of the task.
  int command;
  // Whether sub-tasks take the same status. Starting a task says nothing about its parts, so
  // INPROCESS leaves them alone.
  bool subTasksToo;
};

const StatusWord c_StatusWords[] = {
    {"NEEDSACTION", 157, true},
    {"INPROCESS", 158, false},
    {"COMPLETED", 169, true},
    {"CANCELLED", 171, true},
};
}  // namespace

// Puts the item's UID at `index` of the table on top of the Lua stack and returns how many entries
// it added, 0 or 1. Callers add that to their index, so the list has no gaps: when the second of
// three items is filtered out, the first gets 1 and the third gets 2.
int AddComponentToTable(lua_State* state, CalendarComponent* component, const wxString& calendarId, int index)
{
  if (!component || !component->m_Component)
    return 0;
  // An empty id means no filter. Otherwise one of the item's calendars must have that id, in upper
  // or lower case.
  if (!calendarId.empty())
  {
    bool held = false;
    for (CCalendarHandler* handler : component->m_Handlers)
    {
      if (handler && handler->m_CalendarId.IsSameAs(calendarId, false))
      {
        held = true;
        break;
      }
    }
    if (!held)
      return 0;
  }
  CScriptCall::PushText(state, CUtil::GetGUID(component->m_Component.get()));
  // The UID just pushed is on top, so the table is at -2; storing the UID pops it and leaves the
  // table on top for the next item.
  lua_rawseti(state, -2, index);
  return 1;
}

namespace
{
int EnableCalendar(CScriptCall& call)
{
  const wxString id = call.LooseText(1);
  const bool enable = call.LooseInteger(2) != 0;
  CCalendarManager* manager = Calendars(call);
  CCalendarHandler* handler = manager ? manager->FindHandler(id) : nullptr;
  if (!handler)
  {
    CLog::WarningArgs(L"Lua_GetCalendarValue(): Unable to find calendar %s.", id);
    return 0;
  }
  // The scripts hear of the switch before anything changes.
  if (CControlWindow* control = ControlWindow(call))
    control->HandleLuaEvent(1004, CStringMap{{L"state", enable ? L"enabled" : L"disabled"}, {L"calendar", id}});
  // A handler of that event may have switched the calendars over.
  handler = manager->FindHandler(id);
  if (!handler)
    return 0;
  handler->SetEnabled(enable);
  if (CConfig* config = CConfig::Current())
    config->EnableCalendar(id, enable);
  // Switched on, the calendar is initialized before it is read, and its items arrive with this
  // call. Switched off, the manager is told to clear it.
  if (enable)
  {
    handler->Initialize(nullptr);
    handler->Read();
  }
  else
  {
    manager->Clear(id, false);
  }
  Flush(manager);
  return 0;
}

// An unknown calendar gives no result rather than false, so a script can tell it from one that is
// switched off.
int IsCalendarEnabled(CScriptCall& call)
{
  lua_State* state = call.State();
  const wxString id = call.LooseText(1);
  CCalendarManager* manager = Calendars(call);
  CCalendarHandler* handler = manager ? manager->FindHandler(id) : nullptr;
  if (!handler)
  {
    CLog::WarningArgs(L"Lua_GetCalendarValue(): Unable to find calendar %s.", id);
    return 0;
  }
  lua_pushboolean(state, handler->m_Enabled);
  return 1;
}

int GetCalendars(CScriptCall& call)
{
  lua_State* state = call.State();
  // Pushed before the manager is looked up, so the script gets a table, if an empty one, even
  // without a program behind it.
  lua_newtable(state);
  CCalendarManager* manager = Calendars(call);
  if (!manager)
    return 1;
  int index = 1;
  for (const auto& entry : manager->m_Handlers)
  {
    call.PushText(entry.first);
    lua_rawseti(state, -2, index++);
  }
  return 1;
}

// Lists UIDs: with a date, the events and tasks the manager finds for it; without one, all items
// it holds. The calendar id narrows both.
int ListAllComponents(CScriptCall& call)
{
  lua_State* state = call.State();
  const wxString calendarId = call.LooseText(1);
  const wxString dateText = call.LooseText(2);
  // The table is on the stack before the first check, so each early return hands it over empty and
  // a script can loop over the result without testing it.
  lua_newtable(state);
  CCalendarManager* manager = Calendars(call);
  if (!manager)
    return 1;
  int index = 1;
  if (!dateText.empty())
  {
    wxDateTime date;
    CUtil::ParseDate(date, dateText);
    if (!date.IsValid())
    {
      CLog::WarningArgs(L"Lua_ListAllComponents(): Unable to parse the date parameter: %s", dateText);
      return 1;
    }
    CComponentArray items;
    manager->GetComponent(items, date, CCalendarManager::KIND_TASKS | CCalendarManager::KIND_EVENTS, nullptr);
    for (CalendarComponent* item : items)
      index += AddComponentToTable(state, item, calendarId, index);
    return 1;
  }
  for (const auto& entry : manager->m_Components)
    index += AddComponentToTable(state, entry.second.get(), calendarId, index);
  return 1;
}

int GetComponent(CScriptCall& call)
{
  const wxString uid = call.LooseText(1);
  if (uid.empty())
  {
    CLog::Warning(L"Lua_GetComponent(): The uid parameter is missing.");
    return 0;
  }
  CCalendarManager* manager = Calendars(call);
  CalendarComponent* item = manager ? manager->GetComponent(uid) : nullptr;
  if (!item || !item->m_Component)
  {
    CLog::Warning(L"Lua_GetComponent(): The component cannot be found.");
    return 0;
  }
  // The script gets a text, not the item: what it changes there takes effect when it is passed to
  // UpdateComponent().
  call.PushText(IcalText(item->m_Component.get()));
  return 1;
}

// Deletes an item from the named calendar, or from all that hold it. A task's sub-tasks go first,
// then a moved occurrence is excluded from its series, and the item itself goes last, because both
// earlier steps still need it in the model.
int DeleteComponent(CScriptCall& call)
{
  const wxString uid = call.LooseText(1);
  const wxString calendarId = call.LooseText(2);
  CCalendarManager* manager = Calendars(call);
  if (!manager)
    return 0;
  // An unknown calendar is no reason to keep the item: it goes from all.
  CCalendarHandler* handler = calendarId.empty() ? nullptr : manager->FindHandler(calendarId);
  if (uid.empty())
  {
    CLog::Warning(L"Lua_DeleteComponent(): The uid parameter is missing.");
    return 0;
  }
  CalendarComponent* item = manager->GetComponent(uid);
  if (!item || !item->m_Component)
  {
    CLog::Warning(L"Lua_DeleteComponent(): The component doesn't exist.");
    return 0;
  }
  // AddComponent() takes over the component it is given, so it gets a clone; the stored one still
  // belongs to the item.
  IcalComponentPtr copy(icalcomponent_new_clone(item->m_Component.get()));
  CHandlerArray targets;
  if (handler)
    targets.Add(handler);
  else
    targets = item->m_Handlers;
  if (icalcomponent_isa(copy.get()) == ICAL_VTODO_COMPONENT)
  {
    // Collected as UIDs, not pointers, so deleting one sub-task cannot leave a dangling entry for
    // the next.
    for (const wxString& subTask : manager->GetSubTaskGuids(uid, true))
      manager->DeleteComponent(subTask, nullptr, true, false);
  }
  // A moved occurrence leaves its time excluded from its series in each
  // calendar it goes from, or the series would show it there again at the
  // next read. A read-only calendar keeps both as they are.
  if (CalendarComponent* series = series_parts::SeriesOf(*manager, item))
  {
    // The calendars that need the exclusion: writable ones among the targets that hold both the
    // occurrence and its series. Of targets A, B and C, where B is read-only and C lacks the
    // series, A alone is kept.
    CHandlerArray holding;
    for (CCalendarHandler* calendar : targets)
      if (!calendar->m_ReadOnly && item->m_Handlers.Index(calendar) != wxNOT_FOUND &&
          series->m_Handlers.Index(calendar) != wxNOT_FOUND)
        holding.Add(calendar);
    if (!holding.IsEmpty())
      manager->AddComponent(series_parts::SeriesWithout(*series, *item), holding, CCalendarManager::MODE_SAVE_INTO);
  }
  // Deletion takes the same way as a change: the mode says delete, and the targets say which
  // calendars lose the item.
  manager->AddComponent(std::move(copy), targets, CCalendarManager::MODE_OVERWRITE | CCalendarManager::MODE_DELETE);
  return 0;
}

// Stores a new item, or merges one whose UID is known, and returns its UID. The script needs that
// result to reach the item again when the text had no UID of its own.
int CreateComponent(CScriptCall& call)
{
  const wxString text = call.LooseText(1);
  const wxString calendarId = call.LooseText(2);
  CCalendarManager* manager = Calendars(call);
  if (!manager)
    return 0;
  CHandlerArray targets;
  if (!calendarId.empty())
  {
    // Unlike in DeleteComponent(), an unknown calendar stops the call: the item must not land
    // somewhere the script did not name.
    CCalendarHandler* handler = manager->FindHandler(calendarId);
    if (!handler)
    {
      CLog::WarningArgs(L"Lua_CreateComponent(): Unable to find the calendar: %s", calendarId);
      return 0;
    }
    targets.Add(handler);
  }
  if (text.empty())
  {
    CLog::Warning(L"Lua_CreateComponent(): The uid parameter is missing.");
    return 0;
  }
  IcalComponentPtr component = ParseItem(text);
  if (!component)
  {
    CLog::Warning(L"Lua_CreateComponent(): The text is not one event or task.");
    return 0;
  }
  wxString uid = CUtil::GetGUID(component.get());
  if (uid.empty())
  {
    // Items are looked up by UID, so one must be set in the component before the manager gets it.
    uid = CUtil::CreateGUID();
    icalcomponent_set_uid(component.get(), uid.utf8_str().data());
  }
  // As an import: the item joins the calendar named and stays in the others
  // that hold it; named none, it is written to those it lies in.
  if (targets.IsEmpty())
    if (CalendarComponent* held = manager->GetComponent(uid))
      targets = held->m_Handlers;
  // The targets are still empty when no calendar was named and the UID is new; where the item goes
  // is then left to AddComponent().
  manager->AddComponent(std::move(component), targets, CCalendarManager::MODE_SAVE_INTO);
  call.PushText(uid);
  return 1;
}

int UpdateComponent(CScriptCall& call)
{
  const wxString text = call.LooseText(1);
  if (text.empty())
  {
    CLog::Warning(L"Lua_GetComponent(): The uid parameter is missing.");
    return 0;
  }
  CCalendarManager* manager = Calendars(call);
  if (!manager)
    return 0;
  IcalComponentPtr component = ParseItem(text);
  if (!component)
  {
    CLog::Warning(L"Lua_UpdateComponent(): The text is not one event or task.");
    return 0;
  }
  // No UID is made up here as in CreateComponent(): without one there is no stored item the text
  // could replace.
  const wxString uid = CUtil::GetGUID(component.get());
  CalendarComponent* item = uid.empty() ? nullptr : manager->GetComponent(uid);
  if (!item)
  {
    CLog::Warning(L"Lua_UpdateComponent(): The component doesn't exist.");
    return 0;
  }
  // The item goes back to the calendars it lies in, so this call cannot move it. The list is
  // copied, to stay valid even if the manager replaces the item it came from.
  const CHandlerArray targets = item->m_Handlers;
  manager->AddComponent(std::move(component), targets, CCalendarManager::MODE_WRITE | CCalendarManager::MODE_OVERWRITE);
  return 0;
}

int FlushComponents(CScriptCall& call)
{
  lua_State* state = call.State();
  CCalendarManager* manager = Calendars(call);
  if (!manager)
    return 0;
  bool allWritten = true;
  // CreateComponent(), UpdateComponent() and DeleteComponent() do not flush, so a script can make
  // many changes and write them with one call.
  lua_pushboolean(state, manager->FlushComponents(allWritten));
  return 1;
}

// Sets a task's status by word, in any case, and for most words that of its sub-tasks too. The
// control window makes the changed copies, so without it the call ends in the same warning as for
// an unknown task.
int SetTaskStatus(CScriptCall& call)
{
  const wxString uid = call.LooseText(1);
  const wxString word = call.LooseText(2);
  // PERCENT-COMPLETE holds 0 to 100; anything else would be written as an
  // invalid property.
  const int percent = std::max(0, std::min(100, call.LooseInteger(3)));
  if (uid.empty() || word.empty())
  {
    CLog::Warning(L"Lua_SetTaskStatus(): Some parameter is missing.");
    return 0;
  }
  const StatusWord* status = nullptr;
  for (const StatusWord& row : c_StatusWords)
  {
    if (word.IsSameAs(row.word, false))
      status = &row;
  }
  if (!status)
  {
    CLog::WarningArgs(L"Lua_SetTaskStatus(): Unknown status: %s", word);
    return 0;
  }
  CCalendarManager* manager = Calendars(call);
  CControlWindow* control = ControlWindow(call);
  CalendarComponent* task = manager ? manager->GetComponent(uid) : nullptr;
  if (!task || !control)
  {
    CLog::Warning(L"Lua_SetTaskStatus(): The task could not be found.");
    return 0;
  }
  // Read before anything is queued; the changes wait for the flush below.
  CComponentArray subTasks;
  if (status->subTasksToo)
    subTasks = manager->GetSubTasks(task->m_Component.get(), true);
  // A null copy means there is nothing to store. Otherwise the raw pointer is owned here and goes
  // into an IcalComponentPtr at once, so it is freed or handed on.
  if (icalcomponent* copy = control->HandleTaskStatus(task, status->command, percent))
    manager->AddComponent(IcalComponentPtr(copy), task->m_Handlers, CCalendarManager::MODE_WRITE | CCalendarManager::MODE_OVERWRITE);
  // The list is empty for a status that leaves sub-tasks alone, so the loop then does nothing.
  for (CalendarComponent* subTask : subTasks)
  {
    // Each copy goes back to the calendars that hold that sub-task: the
    // parent's calendars would gain a copy where it never was.
    if (icalcomponent* copy = control->HandleTaskStatus(subTask, status->command, percent))
      manager->AddComponent(IcalComponentPtr(copy), subTask->m_Handlers, CCalendarManager::MODE_WRITE | CCalendarManager::MODE_OVERWRITE);
  }
  // One flush after the loop covers the task and its sub-tasks together.
  Flush(manager);
  return 0;
}

// Returns the status word and the percentage. The percentage is read for a task in process and is
// 0 for the rest, so a completed task answers "COMPLETED", 0.
int GetTaskStatus(CScriptCall& call)
{
  lua_State* state = call.State();
  const wxString uid = call.LooseText(1);
  if (uid.empty())
  {
    CLog::Warning(L"Lua_GetTaskStatus(): Some parameter is missing.");
    return 0;
  }
  CCalendarManager* manager = Calendars(call);
  CalendarComponent* task = manager ? manager->GetComponent(uid) : nullptr;
  if (!task || !task->m_Component)
  {
    CLog::Warning(L"Lua_GetTaskStatus(): The task could not be found.");
    return 0;
  }
  int percent = 0;
  // Also the answer for a task without a status or with one the switch does not name.
  const char* word = "NEEDSACTION";
  switch (manager->GetComponentStatus(task))
  {
    case ICAL_STATUS_COMPLETED: word = "COMPLETED"; break;
    case ICAL_STATUS_CANCELLED: word = "CANCELLED"; break;
    case ICAL_STATUS_INPROCESS:
    {
      word = "INPROCESS";
      icalproperty* property = icalcomponent_get_first_property(task->m_Component.get(), ICAL_PERCENTCOMPLETE_PROPERTY);
      // A task in process need not carry the property; it then counts as 0 percent.
      percent = property ? icalproperty_get_percentcomplete(property) : 0;
      break;
    }
    default: break;
  }
  lua_pushstring(state, word);
  lua_pushinteger(state, percent);
  return 2;
}

CTaskManager* Tasks(const CScriptCall& call)
{
  CScriptHost* host = call.Host();
  return host ? &host->Program().tasks : nullptr;
}

// Acts on the task manager's fold state, not on the task itself, so nothing is written to a
// calendar.
int CollapseTask(CScriptCall& call)
{
  const wxString uid = call.LooseText(1);
  if (uid.empty())
  {
    CLog::Warning(L"Lua_CollapseTask(): Some parameter is missing.");
    return 0;
  }
  if (CTaskManager* tasks = Tasks(call))
    tasks->CollapseSubtasks(uid);
  return 0;
}

int ExpandTask(CScriptCall& call)
{
  const wxString uid = call.LooseText(1);
  if (uid.empty())
  {
    CLog::Warning(L"Lua_ExpandTask(): Some parameter is missing.");
    return 0;
  }
  if (CTaskManager* tasks = Tasks(call))
    tasks->ExpandSubtasks(uid);
  return 0;
}

int IsTaskCollapsed(CScriptCall& call)
{
  lua_State* state = call.State();
  const wxString uid = call.LooseText(1);
  if (uid.empty())
  {
    CLog::Warning(L"Lua_IsTaskCollapsed(): Some parameter is missing.");
    return 0;
  }
  CCalendarManager* manager = Calendars(call);
  CTaskManager* tasks = Tasks(call);
  if (!manager || !tasks || !manager->HasSubTasks(uid))
  {
    // Nil is a third answer beside true and false: the task has no sub-tasks, so there is nothing
    // to fold.
    lua_pushnil(state);
    return 1;
  }
  lua_pushboolean(state, tasks->AreSubtasksCollapsed(uid));
  return 1;
}

// The UIDs of the alarms now shown, which DismissAlarm() and SnoozeAlarm() take. Without an alarm
// window the list is empty.
int GetAlarmItems(CScriptCall& call)
{
  lua_State* state = call.State();
  lua_newtable(state);
  CWindowAlarm* alarms = AlarmWindow(call);
  if (!alarms)
    return 1;
  int index = 1;
  for (const wxString& uid : alarms->GetVisibleAlarmGUIDs())
  {
    call.PushText(uid);
    lua_rawseti(state, -2, index++);
  }
  return 1;
}

int DismissAlarm(CScriptCall& call)
{
  // An empty UID dismisses every alarm shown.
  const wxString uid = call.LooseText(1);
  if (CWindowAlarm* alarms = AlarmWindow(call))
    alarms->Dismiss(uid, true);
  return 0;
}

int SnoozeAlarm(CScriptCall& call)
{
  lua_State* state = call.State();
  const wxString uid = call.LooseText(1);
  int seconds = call.LooseInteger(2);
  // Counts when the script passes a real true. lua_toboolean() alone would also accept 0 or any
  // string, as Lua treats everything but false and nil as true.
  const bool beforeStart = lua_isboolean(state, 3) && lua_toboolean(state, 3);
  // Here an empty UID is refused, while DismissAlarm() takes it to mean all alarms.
  if (uid.empty())
  {
    CLog::Warning(L"Lua_SnoozeAlarm(): The GUID parameter is missing.");
    return 0;
  }
  CWindowAlarm* alarms = AlarmWindow(call);
  if (!alarms)
    return 0;
  // Less than a second is no usable delay: 0 or -5 becomes the configured default, or 60 seconds
  // when there is no configuration; 1 is kept.
  if (seconds < 1)
    seconds = CConfig::Current() ? CConfig::Current()->m_AlarmDefaultSnoozeTime.m_Value : 60;
  alarms->Snooze(uid, wxTimeSpan::Seconds(seconds), beforeStart);
  return 0;
}
}  // namespace

// The functions Lua calls, each joining a state to its body above. The number a body returns must
// match what it pushed, since it tells Lua how many results to take.
int Lua_EnableCalendar(lua_State* state) { return CScriptCall::Run(state, EnableCalendar); }
int Lua_IsCalendarEnabled(lua_State* state) { return CScriptCall::Run(state, IsCalendarEnabled); }
int Lua_GetCalendars(lua_State* state) { return CScriptCall::Run(state, GetCalendars); }
int Lua_ListAllComponents(lua_State* state) { return CScriptCall::Run(state, ListAllComponents); }
int Lua_GetComponent(lua_State* state) { return CScriptCall::Run(state, GetComponent); }
int Lua_DeleteComponent(lua_State* state) { return CScriptCall::Run(state, DeleteComponent); }
int Lua_CreateComponent(lua_State* state) { return CScriptCall::Run(state, CreateComponent); }
int Lua_UpdateComponent(lua_State* state) { return CScriptCall::Run(state, UpdateComponent); }
int Lua_FlushComponents(lua_State* state) { return CScriptCall::Run(state, FlushComponents); }
int Lua_SetTaskStatus(lua_State* state) { return CScriptCall::Run(state, SetTaskStatus); }
int Lua_GetTaskStatus(lua_State* state) { return CScriptCall::Run(state, GetTaskStatus); }
int Lua_CollapseTask(lua_State* state) { return CScriptCall::Run(state, CollapseTask); }
int Lua_ExpandTask(lua_State* state) { return CScriptCall::Run(state, ExpandTask); }
int Lua_IsTaskCollapsed(lua_State* state) { return CScriptCall::Run(state, IsTaskCollapsed); }
int Lua_GetAlarmItems(lua_State* state) { return CScriptCall::Run(state, GetAlarmItems); }
int Lua_DismissAlarm(lua_State* state) { return CScriptCall::Run(state, DismissAlarm); }
int Lua_SnoozeAlarm(lua_State* state) { return CScriptCall::Run(state, SnoozeAlarm); }
