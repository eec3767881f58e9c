// The control window's command dispatch: every menu command of the program,
// from the menu bar, the context menus and their submenus, the item menus,
// the script menus, the desktop windows' keys and the options dialog's help
// button, by its id; and the skin settings that a confirmed settings window
// of one desktop window hands back.
#include <algorithm>
#include <memory>

#include <libical/ical.h>
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

extern "C"
{
#include <lua.h>
}

#include "config/Config.h"
#include "control/CommandIds.h"
#include "control/ControlHost.h"
#include "control/ControlManagerHost.h"
#include "control/ControlWindow.h"
#include "control/DialogAbout.h"
#include "handlers/CalendarHandler.h"
#include "manager/DialogNewManager.h"
#include "manager/ManagerFilesHost.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskManager.h"
#include "options/DialogOptions.h"
#include "options/DialogSkinSettings.h"
#include "options/TreeData.h"
#include "platform/DesktopWindow.h"
#include "platform/Launcher.h"
#include "windows/skinset/SkinData.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinManager.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/HelpPages.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

using namespace command_ids;

namespace
{
// Section bits of a window's settings window: scale, visibility, level,
// general heading and filters; the today window has no level and no
// visibility of its own.
const int c_WindowSections = 31;
const int c_TodaySections = 21;

// The open top-level window of that name that is not on its way out.
wxTopLevelWindow* FindOpenWindow(const wxString& name)
{
  for (wxWindow* window : wxTopLevelWindows)
  {
    auto* frame = wxDynamicCast(window, wxTopLevelWindow);
    if (frame && frame->GetName() == name && !wxPendingDelete.Member(frame))
      return frame;
  }
  return nullptr;
}

// Brings the open window of that name forward, or makes one. A window
// whose class does not build itself yet is said so in the log and goes.
template <class Window, class... Arguments>
void ShowSingleWindow(const wxString& name, bool focus, Arguments&&... arguments)
{
  wxTopLevelWindow* window = FindOpenWindow(name);
  if (!window)
  {
    auto made = std::make_unique<Window>(std::forward<Arguments>(arguments)...);
    if (!made->GetHandle())
    {
      CLog::WarningArgs(L"CControlWindow::OnCommand(): The %s window cannot be shown: it is not built", name);
      return;
    }
    window = made.release();
  }
  window->Show();
  window->Raise();
  if (focus)
    window->SetFocus();
}

// What the options dialog asks of the control window. The dialog may
// outlive the window that opened it (it closes at the next idle pass), so
// it reaches the window only through a weak reference.
class COptionsHostOfControl : public COptionsHost
{
 public:
  void RequestRefresh() override
  {
    if (!m_Window)
      return;
    wxCommandEvent refresh(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_SETTINGS);
    m_Window->GetEventHandler()->AddPendingEvent(refresh);
  }
  void ShowHelp(const wxString& page, wxTopLevelWindow& over) override
  {
    // The application outlives its control window.
    if (m_Window && m_Application)
      m_Application->ShowHelp(page, &over);
  }
  void EnableMenuBar(bool enable) override
  {
    if (m_Window)
      m_Window->EnableMenuBar(enable);
  }

  wxWeakRef<CControlWindow> m_Window;
  CProgramActions* m_Application = nullptr;  // the program's actions
};

// What the manager window's backup and restore ask of the application. The
// manager may outlive the control window that opened it, so it reaches the
// window only through a weak reference.
class CManagerHostOfControl : public CManagerFilesHost
{
 public:
  wxString GetSettingsFile() override { return m_Application ? m_Application->GetSettingsFile() : wxString(); }
  CBackupCalendarFiles GetBackupCalendarFiles() override
  {
    return m_Application ? m_Application->GetBackupCalendarFiles() : CBackupCalendarFiles();
  }
  void ReloadSettingsAndRefresh() override
  {
    if (m_Application)
      m_Application->ReloadSettings();
    if (!m_Window)
      return;
    wxCommandEvent refresh(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_SETTINGS);
    m_Window->GetEventHandler()->AddPendingEvent(refresh);
  }

  wxWeakRef<CControlWindow> m_Window;
  CProgramActions* m_Application = nullptr;  // the program's actions
};

// One of each for the process: at most one options dialog and one manager
// window are open, and the last control window to open one answers it.
template <class Host>
Host& HostOfControl(CControlWindow* window, CProgramActions* application)
{
  static Host host;
  host.m_Window = window;
  host.m_Application = application;
  return host;
}

// What the options dialog and the window settings dialogs are handed.
OptionsContext MakeOptionsContext(CControlWindow* window, CControlHost& application, const ProgramContext& program)
{
  OptionsContext options(program, HostOfControl<COptionsHostOfControl>(window, &program.windows));
  options.loadedSkins = LoadedSkins(application);
  options.applicationTitle = program.windows.GetApplicationTitle();
  options.windowSupportFlags = CDesktopWindow::GetSupportFlags();
  return options;
}

// The per-window list switches: 154-156, 172-176, 178 and 179.
CConfigSetting<bool>* ListSetting(CConfig& config, int id, bool& global)
{
  global = id == 156 || id == 179;
  switch (id)
  {
    case 154: return &config.m_TodoListReversePrimarySorting;
    case 155: return &config.m_TodoListReverseSecondarySorting;
    case 156: return &config.m_TodoListHideCompleted;
    case 172: return &config.m_EventListReverseSorting;
    case 173: return &config.m_EventListShowEmptyDays;
    case 174: return &config.m_EventListHideDismissed;
    case 175: return &config.m_EventListHidePastEvents;
    case 176: return &config.m_TodoListEmptyAtTop;
    case 178: return &config.m_TodoListHideComing;
    case 179: return &config.m_TodoListHideCanceled;
    default: return nullptr;
  }
}

// Frees the variables of a settings window that did not take them.
void DeleteVariables(CVariableArray& variables)
{
  for (Variable* variable : variables) delete variable;
  variables.Clear();
}
}  // namespace

void CControlWindow::OnCommand(wxCommandEvent& event)
{
  const int id = event.GetId();
  CLog::DebugArgs(L"CControlWindow::OnCommand(%i)", id);
  // Ids the table does not name do nothing.
  static const struct
  {
    int first;
    int last;
    void (CControlWindow::*run)(int, wxCommandEvent&);
  } c_Groups[] = {
      {ID_OPTIONS, ID_DEBUG_LOG, &CControlWindow::RunApplicationCommand},
      {ID_NEW_SUBTASK, ID_COLLAPSE_SUBTASKS, &CControlWindow::RunApplicationCommand},
      {ID_CURRENT_MONTH, ID_DECEMBER, &CControlWindow::MoveDisplayedMonth},
      {ID_CURRENT_DAY, ID_PREVIOUS_MONTH_DAYS, &CControlWindow::MoveSchedule},
      {154, 156, &CControlWindow::ToggleListSetting},
      {ID_STATUS_NEEDS_ACTION, ID_STATUS_CANCELLED, &CControlWindow::ChangeTaskStatus},
      {172, 176, &CControlWindow::ToggleListSetting},
      {ID_DISMISS_ALARM, ID_DISMISS_ALARM, &CControlWindow::RunAlarmCommand},
      {178, 179, &CControlWindow::ToggleListSetting},
      {ID_PRIMARY_SORT, ID_DISMISS_ALL - 1, &CControlWindow::SetTaskSorting},
      {ID_DISMISS_ALL, ID_SNOOZE_ALL, &CControlWindow::RunAlarmCommand},
      {ID_EDIT_NTH, ID_DELETE_NTH - 1, &CControlWindow::EditItemByNumber},
      {ID_DELETE_NTH, ID_FIRST_CALENDAR - 1, &CControlWindow::DeleteItemByNumber},
      {ID_FIRST_CALENDAR, ID_DISABLE_CALENDARS, &CControlWindow::SwitchCalendars},
      {ID_FIRST_WINDOW, ID_HIDE_WINDOWS, &CControlWindow::SwitchWindows},
      {ID_FIRST_WINDOW_SETTINGS, ID_TODAY_SETTINGS, &CControlWindow::OpenWindowSettings},
      {ID_FIRST_SNOOZE, ID_LAST_SNOOZE, &CControlWindow::RunAlarmCommand},
      {wxID_EXIT, wxID_EXIT, &CControlWindow::RunApplicationCommand},
      {wxID_HELP, wxID_HELP, &CControlWindow::RunApplicationCommand},
      {wxID_ABOUT, wxID_ABOUT, &CControlWindow::RunApplicationCommand},
      {wxID_PREFERENCES, wxID_PREFERENCES, &CControlWindow::RunApplicationCommand},
      {ID_FIRST_SCRIPT_ITEM, ID_LAST_SCRIPT_ITEM, &CControlWindow::RunScriptMenuItem}};
  for (const auto& group : c_Groups)
  {
    if (id >= group.first && id <= group.last)
    {
      (this->*group.run)(id, event);
      return;
    }
  }
}

CalendarComponent* CControlWindow::ClickedItem()
{
  if (m_MenuComponents.empty())
    return nullptr;
  return m_Program.store.GetComponent(m_MenuComponents[0]);
}

void CControlWindow::RunApplicationCommand(int id, wxCommandEvent& event)
{
  CWindowHost& windows = m_Program.windows;
  // Editors of new items take the window key once: a later editor opened
  // from elsewhere must not inherit that window's calendar filter.
  auto takeWindowKey = [this] {
    const wxString key = m_MenuWindowKey;
    m_MenuWindowKey.clear();
    return key;
  };
  const auto sorting = static_cast<eTodoListSorting>(m_MenuSorting);
  switch (id)
  {
    case ID_OPTIONS:
    case wxID_PREFERENCES:
    {
      OptionsContext options = MakeOptionsContext(this, *m_Host, m_Program);
      // The stored choice, not the locale's language: "Default" resolves to
      // the system's language, and OK would then store that in its place.
      options.currentLanguage = options.program.settings.GetLanguage();
      ShowSingleWindow<CDialogOptions>(CDialogOptions::c_WindowName, true, options);
      break;
    }
    case ID_DELETE_DAY:
      DeleteAllEvents();
      break;
    case ID_NEW_EVENT:
      windows.OpenEventEditor(nullptr, &m_MenuDate, true, takeWindowKey());
      break;
    case ID_REFRESH:
    {
      wxCommandEvent refresh(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_SETTINGS);
      GetEventHandler()->AddPendingEvent(refresh);
      break;
    }
    case ID_ABOUT:
    case wxID_ABOUT:
    {
      const AboutContext about{m_Program, wxGetLocale(), m_Program.windows.GetApplicationTitle()};
      ShowSingleWindow<CDialogAbout>(WINDOW_NAME_ABOUT, true, about);
      break;
    }
    case ID_NEW_TASK:
      windows.OpenTodoEditor(nullptr, sorting, &m_MenuGroupValue, takeWindowKey(), wxString());
      break;
    case ID_EDIT_TASK:
      // A clicked task the store no longer has gives a new task.
      if (CalendarComponent* item = ClickedItem())
        windows.OpenTodoEditor(item, TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
      else
        windows.OpenTodoEditor(nullptr, TODO_SORT_ALPHABETICAL, nullptr, takeWindowKey(), wxString());
      break;
    case ID_DELETE_ITEM:
    case ID_DELETE_ITEM_TOO:
      if (CalendarComponent* item = ClickedItem())
        DeleteComponent(item);
      break;
    case ID_MANAGER:
    {
      const ManagerContext context{m_Program, std::make_shared<CControlManagerHost>(*m_Host, m_Program),
                                   HostOfControl<CManagerHostOfControl>(this, &m_Program.windows),
                                   m_Program.windows.GetApplicationTitle()};
      ShowSingleWindow<CDialogNewManager>(WINDOW_NAME_NEW_MANAGER, false, context);
      break;
    }
    case ID_HELP:
    case wxID_HELP:
    {
      const wxString page = event.GetString();
      m_Program.windows.ShowHelp(page.empty() ? wxString(help_pages::c_Main) : page, nullptr);
      break;
    }
    case ID_EXIT:
    case wxID_EXIT:
      CLog::Debug(L"Exiting the application");
      m_Program.windows.Quit();
      break;
    case ID_EDIT_EVENT:
      if (CalendarComponent* item = ClickedItem())
        windows.OpenEventEditor(item, &m_MenuDate, true, wxString());
      else
        windows.OpenEventEditor(nullptr, &m_MenuDate, true, takeWindowKey());
      break;
    case ID_DEBUG_LOG:
      // The desktop's default application for text files opens it.
      CLauncher::OpenFile(CAppPaths::Get(PATH_LOG) + L"plumetra2.log");
      break;
    case ID_NEW_SUBTASK:
    {
      const wxString parent = m_MenuComponents.empty() ? wxString() : m_MenuComponents[0];
      windows.OpenTodoEditor(nullptr, sorting, &m_MenuGroupValue, takeWindowKey(), parent);
      break;
    }
    case ID_EXPAND_SUBTASKS:
    case ID_COLLAPSE_SUBTASKS:
    {
      if (m_MenuComponents.empty())
        break;
      if (id == ID_EXPAND_SUBTASKS)
        m_Program.tasks.ExpandSubtasks(m_MenuComponents[0]);
      else
        m_Program.tasks.CollapseSubtasks(m_MenuComponents[0]);
      m_Program.windows.Redraw(CProgramActions::eRedraw::AllRenewed);
      break;
    }
    default:
      break;
  }
}

void CControlWindow::MoveDisplayedMonth(int id, wxCommandEvent& /*event*/)
{
  const wxDateTime now = CClock::Now();
  wxDateTime month = m_Program.windows.GetDisplayMonth();
  if (!month.IsValid())
    month = now;
  switch (id)
  {
    case ID_CURRENT_MONTH: month = now; break;
    case ID_NEXT_MONTH: month += wxDateSpan::Month(); break;
    case ID_PREVIOUS_MONTH: month -= wxDateSpan::Month(); break;
    case ID_NEXT_YEAR: month += wxDateSpan::Year(); break;
    case ID_PREVIOUS_YEAR: month -= wxDateSpan::Year(); break;
    default:
      // Day 1 first: the 31st of a month would not fit a shorter one.
      month.SetDay(1);
      month.SetMonth(static_cast<wxDateTime::Month>(id - ID_JANUARY));
      month.SetYear(now.GetYear());
      break;
  }
  m_Program.windows.SetDisplayMonth(month);
  m_Program.windows.Redraw(CProgramActions::eRedraw::MonthWindows);
}

void CControlWindow::MoveSchedule(int id, wxCommandEvent& event)
{
  auto* menu = dynamic_cast<CContextMenu*>(event.GetEventObject());
  wxMenuItem* entry = menu ? menu->FindItem(id) : nullptr;
  if (!entry)
    return;
  const CWindowArray found = m_Program.windows.FindWindows(entry->GetHelp());
  if (found.empty() || !found[0])
    return;
  CWindowContainer* window = found[0];
  // The day the schedule shows now, in its own month and year.
  const wxDateTime shown = CClock::Now() + wxDateSpan::Days(window->m_ScheduleOffset);
  const int monthDays = wxDateTime::GetNumberOfDays(shown.GetMonth(), shown.GetYear());
  switch (id)
  {
    case ID_CURRENT_DAY: window->m_ScheduleOffset = 0; break;
    case ID_NEXT_DAY: window->m_ScheduleOffset += 1; break;
    case ID_PREVIOUS_DAY: window->m_ScheduleOffset -= 1; break;
    case ID_NEXT_WEEK: window->m_ScheduleOffset += 7; break;
    case ID_PREVIOUS_WEEK: window->m_ScheduleOffset -= 7; break;
    case ID_NEXT_MONTH_DAYS: window->m_ScheduleOffset += monthDays; break;
    case ID_PREVIOUS_MONTH_DAYS: window->m_ScheduleOffset -= monthDays; break;
    default: return;
  }
  m_Program.windows.RedrawOne(window);
}

void CControlWindow::ToggleListSetting(int id, wxCommandEvent& /*event*/)
{
  bool global = false;
  CConfigSetting<bool>* setting = ListSetting(m_Program.settings, id, global);
  if (!setting)
    return;
  const bool value = !setting->Get(m_MenuSkin, m_MenuWindow);
  // Task lists without an override of their own follow the global value.
  if (global)
    setting->Set(wxString(), wxString(), value);
  setting->Set(m_MenuSkin, m_MenuWindow, value);
  m_Program.settings.Save(false);
  m_Program.windows.Redraw(CProgramActions::eRedraw::All);
}

void CControlWindow::SetTaskSorting(int id, wxCommandEvent& /*event*/)
{
  const bool primary = id < ID_SECONDARY_SORT;
  const int key = id - (primary ? ID_PRIMARY_SORT : ID_SECONDARY_SORT);
  m_Program.settings.SetTodoListSorting(m_MenuSkin, m_MenuWindow, static_cast<eTodoListSorting>(key),
                                        primary);
  m_Program.settings.Save(false);
  m_Program.windows.Redraw(CProgramActions::eRedraw::All);
}

void CControlWindow::ChangeTaskStatus(int id, wxCommandEvent& /*event*/)
{
  CCalendarManager& manager = m_Program.store;
  CalendarComponent* task = ClickedItem();
  if (!task)
    return;
  const int percent = id * 10 - 1580;
  // The sub-tasks are read before anything changes; the changes wait in
  // the pending map until the flush.
  CComponentArray subTasks;
  if (id <= ID_STATUS_PERCENT_90)
    subTasks = manager.GetSubTasks(task->m_Component.get(), true);
  if (icalcomponent* copy = HandleTaskStatus(task, id, percent))
    manager.AddComponent(IcalComponentPtr(copy), task->m_Handlers, CCalendarManager::MODE_SAVE);
  for (CalendarComponent* subTask : subTasks)
  {
    // Each copy goes back to the calendars that hold that sub-task: the
    // parent's calendars would duplicate it where it never was.
    if (icalcomponent* copy = HandleTaskStatus(subTask, id, percent))
      manager.AddComponent(IcalComponentPtr(copy), subTask->m_Handlers, CCalendarManager::MODE_SAVE);
  }
  bool allWritten = true;
  manager.FlushComponents(allWritten);
}

void CControlWindow::RunAlarmCommand(int id, wxCommandEvent& /*event*/)
{
  SkinData* skins = LoadedSkins(*m_Host);
  CWindowAlarm* alarms = skins ? skins->alarmWindow.get() : nullptr;
  if (!alarms)
    return;
  if (id == ID_DISMISS_ALL)
  {
    // An empty identifier: every shown alarm in one write of the calendars.
    alarms->Dismiss(wxEmptyString, true);
    return;
  }
  if (id == ID_SNOOZE_ALL)
  {
    // Snoozing takes entries out of the live list. "alarms.ini" is written
    // once, after the last one, not once per alarm.
    const wxArrayString shown = alarms->GetVisibleAlarmGUIDs();
    const int seconds = m_Program.settings.m_AlarmDefaultSnoozeTime.m_Value;
    CAlarmManager::CWriteBatch batch(&m_Program.alarms);
    for (const wxString& uid : shown)
      alarms->Snooze(uid, wxTimeSpan::Seconds(seconds), false);
    return;
  }
  if (m_MenuComponents.size() != 1)
    return;
  // Never empty: an empty identifier would stand for every shown alarm.
  CalendarComponent* item = ClickedItem();
  wxString uid = item ? CUtil::GetGUID(item->m_Component.get()) : wxString();
  if (uid.empty())
    uid = m_MenuComponents[0];
  if (uid.empty())
    return;
  if (id == ID_DISMISS_ALARM)
  {
    alarms->Dismiss(uid, true);
    return;
  }
  // Entry i of the whole snooze list, as the alarm list numbers its entries.
  const size_t index = static_cast<size_t>(id - ID_FIRST_SNOOZE);
  const CSnoozeTimeArray& choices = m_Program.settings.m_SnoozeTimes;
  if (index >= choices.size())
    return;
  alarms->Snooze(uid, wxTimeSpan::Seconds(choices[index].m_Minutes * 60LL), choices[index].m_BeforeTarget);
}

void CControlWindow::EditItemByNumber(int id, wxCommandEvent& /*event*/)
{
  CWindowHost& windows = m_Program.windows;
  const size_t number = static_cast<size_t>(id - ID_EDIT_NTH);
  CalendarComponent* item =
      number < m_MenuComponents.size() ? m_Program.store.GetComponent(m_MenuComponents[number]) : nullptr;
  if (item && item->m_Component && icalcomponent_isa(item->m_Component.get()) == ICAL_VTODO_COMPONENT)
    windows.OpenTodoEditor(item, TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
  else if (item)
    windows.OpenEventEditor(item, m_MenuDate.IsValid() ? &m_MenuDate : nullptr, true, wxString());
  else
    windows.OpenEventEditor(nullptr, &m_MenuDate, true, wxString());
}

void CControlWindow::DeleteItemByNumber(int id, wxCommandEvent& /*event*/)
{
  const size_t number = static_cast<size_t>(id - ID_DELETE_NTH);
  if (number < m_MenuComponents.size())
    DeleteComponent(m_Program.store.GetComponent(m_MenuComponents[number]));
}

void CControlWindow::SwitchCalendars(int id, wxCommandEvent& /*event*/)
{
  CCalendarManager& manager = m_Program.store;
  CConfig& config = m_Program.settings;
  const wxArrayString names = config.m_Calendars;
  for (size_t i = 0; i < names.size(); ++i)
  {
    const bool all = id == ID_ENABLE_CALENDARS || id == ID_DISABLE_CALENDARS;
    if (!all && static_cast<int>(i) != id - ID_FIRST_CALENDAR)
      continue;
    CCalendarHandler* handler = manager.FindHandler(names[i]);
    if (!handler)
      continue;
    const bool enabled = all ? id == ID_ENABLE_CALENDARS : !handler->m_Enabled;
    CStringMap values;
    values[L"state"] = enabled ? L"enabled" : L"disabled";
    values[L"calendar"] = names[i];
    HandleLuaEvent(1004, values);
    handler->SetEnabled(enabled);
    config.EnableCalendar(names[i], enabled);
    if (enabled)
    {
      handler->Initialize(nullptr);
      handler->Read();
    }
    else
    {
      manager.Clear(names[i], false);
    }
  }
  config.Save(true);
  bool allWritten = true;
  manager.FlushComponents(allWritten);
}

void CControlWindow::SwitchWindows(int id, wxCommandEvent& /*event*/)
{
  SkinData* skins = LoadedSkins(*m_Host);
  if (!skins)
    return;
  if (id == ID_TODAY)
  {
    if (!skins->todayWindow)
      return;
    if (skins->todayWindow->m_Impl.IsShown())
      HideTodayWindow();
    else
      ShowTodayWindow(true);
    return;
  }
  CConfig& config = m_Program.settings;
  bool changed = false;
  for (size_t i = 0; i < skins->windows.size(); ++i)
  {
    CWindowContainer* window = skins->windows[i].get();
    const bool all = id == ID_SHOW_WINDOWS || id == ID_HIDE_WINDOWS;
    if (!window || (!all && static_cast<int>(i) != id - ID_FIRST_WINDOW))
      continue;
    const wxString skin = window->GetSkinName();
    const bool visible = all ? id == ID_SHOW_WINDOWS : !config.m_WindowVisible.Get(skin, window->m_Name);
    config.m_WindowVisible.Set(skin, window->m_Name, visible);
    changed = true;
  }
  // One write for all of them: the file is the same after each.
  if (changed)
    config.Save(true);
  m_Program.windows.Redraw(CProgramActions::eRedraw::All);
}

void CControlWindow::OpenWindowSettings(int id, wxCommandEvent& /*event*/)
{
  SkinData* skins = LoadedSkins(*m_Host);
  if (!skins)
    return;
  CWindowContainer* window = nullptr;
  if (id == ID_TODAY_SETTINGS)
    window = skins->todayWindow.get();
  else if (static_cast<size_t>(id - ID_FIRST_WINDOW_SETTINGS) < skins->windows.size())
    window = skins->windows[static_cast<size_t>(id - ID_FIRST_WINDOW_SETTINGS)].get();
  if (!window)
    return;
  const wxString skin = window->GetSkinName();
  const wxString name = window->m_Name;
  std::unique_ptr<SkinInfo> info = m_Program.skins.GetSkinInfo(skin);
  const OptionsContext context = MakeOptionsContext(this, *m_Host, m_Program);
  CVariableArray skinVariables =
      CDialogOptions::GetVariables(context.program.settings, info.get(), skin, wxString(), false);
  CTreeData data;
  CDialogOptions::FillTreeData(context, &data, skin, name);
  data.m_Variables = CDialogOptions::GetVariables(context.program.settings, info.get(), skin, name, false);
  info.reset();

  int sections = id == ID_TODAY_SETTINGS ? c_TodaySections : c_WindowSections;
  if (data.m_Values.m_HasTodoList)
    sections |= CDialogSkinSettings::SECTION_TODO_LIST;
  if (data.m_Values.m_HasEventList)
    sections |= CDialogSkinSettings::SECTION_EVENT_LIST;
  CDialogSkinSettings* dialog =
      CDialogOptions::ShowSkinSettings(this, name, &data, skinVariables, sections, true, context);
  if (!dialog)
  {
    // The window's open settings dialog was raised instead; it keeps its
    // own variables and goes the way of its own opener.
    DeleteVariables(skinVariables);
    DeleteVariables(data.m_Variables);
    return;
  }
  dialog->Bind(wxEVT_CUSTOM_EVENT, &CControlWindow::OnUpdateSkinSettings, this, CUSTOM_EVENT_SKIN_SETTINGS_CHANGED);
}

void CControlWindow::OnUpdateSkinSettings(wxCommandEvent& event)
{
  if (auto* dialog = dynamic_cast<CDialogSkinSettings*>(event.GetEventObject()))
  {
    CTreeData data;
    data.m_Values = dialog->m_Values;
    data.m_Variables = dialog->m_WindowVariables;
    data.m_Actions = dialog->m_Actions;
    data.m_IncludedCalendars = dialog->m_IncludedCalendars;
    data.m_ExcludedCalendars = dialog->m_ExcludedCalendars;
    data.m_IncludedCategories = dialog->m_IncludedCategories;
    data.m_ExcludedCategories = dialog->m_ExcludedCategories;
    CDialogOptions::WriteSkinSettings(MakeOptionsContext(this, *m_Host, m_Program), &data, dialog->m_SkinName,
                                      dialog->m_WindowId);
    // Skin variables belong to the skin, whatever window opened the dialog.
    for (const Variable* variable : dialog->m_GlobalVariables)
    {
      if (variable)
        m_Program.settings.WriteVariable(variable->skin, wxString(), variable->name, variable->value);
    }
    m_Program.settings.Save(true);
  }
  // After the dialog's own handler has returned and it has begun to close.
  wxCommandEvent refresh(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_SETTINGS);
  GetEventHandler()->AddPendingEvent(refresh);
}

void CControlWindow::RunScriptMenuItem(int id, wxCommandEvent& event)
{
  m_LastScriptMenuId = id;
  // Only a main context menu holds the registered items; a script's own
  // pop-up only reports its choice through m_LastScriptMenuId. A lent item
  // may sit in a submenu of the main menu.
  bool fromMainMenu = false;
  for (auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject()); menu && !fromMainMenu; menu = menu->GetParent())
  {
    auto* context = dynamic_cast<CContextMenu*>(menu);
    fromMainMenu = context && context->m_HasScriptItems;
  }
  const size_t index = static_cast<size_t>(id - ID_FIRST_SCRIPT_ITEM);
  lua_State* state = ScriptState(*m_Host);
  if (!fromMainMenu || index >= m_ScriptMenuItems.size() || !state)
    return;
  const LuaMenuItemData& item = *m_ScriptMenuItems[index];
  CLog::DebugArgs(L"Selected menu item: %s", item.value);
  lua_rawgeti(state, LUA_REGISTRYINDEX, item.function);
  const wxScopedCharBuffer value = item.value.utf8_str();
  lua_pushlstring(state, value.data(), value.length());
  CallScript(state, 1, L"CControlWindow::RunScriptMenuItem()", L"Script menu callback failed");
}
