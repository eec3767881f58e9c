/*
 * Turns the window's visible alarms into header and item rows sorted by alarm base time. Create
 * fills m_Records and the settings shared by the rows, and MakeRecordRows then makes rows from
 * m_RecordsMade onward. CalculateX and CalculateY remember how the list was placed, so that when
 * the rows end above the window's bottom more can be made and the whole placing replayed.
 * m_Components gets one entry for each row added, null for separators and headers, and must stay
 * in step with the rows.
 */
#include "lists/ItemListAlarm.h"

#include <algorithm>
#include <vector>

#include <libical/ical.h>
#include <wx/translation.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "lists/ItemListTodo.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/DueAlarms.h"
#include "model/TimeConverter.h"
#include "skin/Skin.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/MenuContext.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

namespace
{
// Rows are first made for this many alarms in a window of a fixed size;
// a default skin's window shows two or three.
const size_t c_FirstRecords = 6;

// " 3 days", " 1 hour": one part of a due text.
wxString Part(long long count, const wxString& one, const wxString& other)
{
  // The leading space parts this piece from the one before it; FormatDueText trims the first one
  // off. The words arrive untranslated and are looked up here.
  return wxString::Format(L" %i ", static_cast<int>(count)) + (count == 1 ? wxGetTranslation(one) : wxGetTranslation(other));
}
}  // namespace

CItemListAlarm::CItemListAlarm(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  // CreateGroupItem gives null for a kind at or past this size, so the slots must exist before
  // rows are built.
  m_GroupItems.resize(ROW_KIND_COUNT);
  m_WholeRowsOnly = true;
}

// Only the base is copied: a copy has no records or placements until its own Create.
CItemListAlarm::CItemListAlarm(const CItemListAlarm* other) : CItemList(other) { m_WholeRowsOnly = true; }

CItemListAlarm::~CItemListAlarm() = default;

std::unique_ptr<CItem> CItemListAlarm::Duplicate()
{
  return std::make_unique<CItemListAlarm>(this);
}

wxString CItemListAlarm::SkinName() const
{
  return m_Window ? m_Window->GetSkinName() : wxString();
}

wxString CItemListAlarm::WindowName() const
{
  return m_Window ? m_Window->m_Name : wxString();
}

int CItemListAlarm::SortSortableAlarmItem(const SortableAlarmItem& a, const SortableAlarmItem& b)
{
  // Validity is settled first because wxDateTime ordering expects valid dates. Two invalid dates
  // compare equal, so the stable sort leaves them in the window's order.
  if (!a.m_Date.IsValid())
    return b.m_Date.IsValid() ? 1 : 0;
  if (!b.m_Date.IsValid())
    return -1;
  if (a.m_Date == b.m_Date)
    return 0;
  return a.m_Date < b.m_Date ? -1 : 1;
}

wxString CItemListAlarm::FormatDueText(const wxDateTime& date, const wxDateTime& now, bool allDay)
{
  if (!date.IsValid() || !now.IsValid())
    return wxString();
  // 64 bits: a date years away stays a plain count of minutes.
  const long long difference = (date - now).GetMilliseconds().GetValue();
  // Division drops the seconds towards zero: 90 seconds ahead gives 1 minute, and 30 seconds
  // behind gives 0, which ends as "Due now" and not as overdue.
  long long minutes = difference / 60000;
  wxString chosen = _(" (Due in %s)");
  if (difference < 0)
  {
    chosen = _(" (Overdue %s)");
    minutes = -minutes;
  }
  wxString parts;
  if (allDay)
  {
    // Whole days, rounded up ahead and down behind.
    const long long days = (difference < 0 ? minutes : minutes + 1439) / 1440;
    // 1500 minutes ahead gives (1500 + 1439) / 1440 = 2 days, 1500 behind gives 1. Zero is left
    // for less than a minute ahead or less than a day behind, and then no text is shown.
    if (days < 1)
      return wxString();
    parts = Part(days, L"day", L"days");
  }
  else
  {
    // Parts that are zero are left out: 1505 minutes gives 1 day, 25 % 24 = 1 hour and 5 minutes,
    // while 1445 gives 1 day and 5 minutes.
    if (minutes >= 1440)
      parts += Part(minutes / 1440, L"day", L"days");
    if ((minutes / 60) % 24 != 0)
      parts += Part((minutes / 60) % 24, L"hour", L"hours");
    if (minutes % 60 != 0)
      parts += Part(minutes % 60, L"minute", L"minutes");
    if (parts.empty())
      return _(" (Due now)");
  }
  parts.Trim(false);
  // A plain replace, not a format call, so a translation can put the parts anywhere in its phrase.
  chosen.Replace(L"%s", parts);
  return chosen;
}

wxString CItemListAlarm::CreateItemText(CalendarComponent* component, const wxDateTime& base)
{
  const CConfig& config = Context().settings;
  const wxString skin = SkinName(), window = WindowName();
  // Picks a setting by member pointer and reads it for this skin and window; both names are empty
  // without a window.
  const auto flag = [&](const CConfigSetting<bool> CConfig::*member) {
    return (config.*member).Get(skin, window);
  };
  const wxString timeFormat = config.m_TimeFormat.m_Value;

  wxDateTime start, end;
  bool allDay = false;
  CTimeConverter::GetStartAndEndTimes(component, start, end, allDay, false);
  // An item with an end but no start is listed by its end. Both times are then equal, and the
  // check below keeps that time from being written as a range.
  if (!start.IsValid())
    start = end;

  wxString text;
  if (flag(&CConfig::m_AlarmShowStartTime) && start.IsValid() && !allDay)
  {
    text = CUtil::FormatTime(start, timeFormat);
    if (flag(&CConfig::m_AlarmShowEndTime) && end.IsValid() && end != start)
      text += L" - " + CUtil::FormatTime(end, timeFormat);
    text += L" ";
  }
  const ComponentFields& fields = CCalendarManager::GetFields(component);
  const wxString& brief = fields.m_Brief;
  text += brief;
  if (!brief.empty() && flag(&CConfig::m_AddYears))
    text += component->GetYearsFromStart(base, &config);
  // Done before the location and calendars are appended, so keywords in those two stay as typed.
  CUtil::ReplaceKeywords(text, base);
  if (flag(&CConfig::m_AlarmShowLocation) && !fields.m_Location.empty())
    text += L" (" + fields.m_Location + L")";
  if (flag(&CConfig::m_AlarmShowCalendar))
  {
    wxString ids;
    for (size_t i = 0; i < component->m_Handlers.GetCount(); ++i)
    {
      if (!component->m_Handlers[i])
        continue;
      if (!ids.empty())
        ids += L", ";
      ids += component->m_Handlers[i]->m_CalendarId;
    }
    text += L" [" + ids + L"]";
  }
  return text;
}

void CItemListAlarm::Create(bool reload)
{
  // Has to come before any row is made: it empties m_Groups and files the old rows where
  // CreateGroupItem can take them again. The parallel m_Components is emptied with it.
  ResetGroups();
  m_Components.Clear();
  m_Records.clear();
  m_RecordsMade = 0;
  // CalculateY replays these heights, so those from before this build must not remain.
  m_PlacedHeights.clear();
  m_Reload = reload;

  // In any other kind of window this is null and the list gets no records.
  auto* window = dynamic_cast<CWindowAlarm*>(m_Window);
  CCalendarManager& calendars = GetCalendars();
  if (window)
  {
    for (const wxString& guid : window->GetVisibleAlarmGUIDs())
    {
      // A GUID whose component is not found gets no record.
      if (CalendarComponent* component = calendars.GetComponent(guid))
        m_Records.push_back(SortableAlarmItem{component->m_AlarmBaseTime, component});
    }
  }
  std::stable_sort(m_Records.begin(), m_Records.end(), [](const SortableAlarmItem& a, const SortableAlarmItem& b) {
    return SortSortableAlarmItem(a, b) < 0;
  });

  // Kept in members because CalculateY may make further rows after Create has returned, and they
  // must match the first ones.
  m_HeaderFormat = m_Window ? Settings().EventListHeaderFormat() : wxString();
  m_ShowFull = m_Window ? Settings().ShowFullEventSummary() : true;
  // A window crowded with alarms keeps its headers short.
  m_DueTexts = (m_Window ? Settings().AlarmShowDueToEvent() : true) &&
               (!window || window->GetVisibleAlarmGUIDs().GetCount() < c_DueTextLimit);
  // One clock reading serves the whole build, so rows added later count their due texts from the
  // same moment.
  m_BuiltAt = CClock::Now();
  // The due texts count whole minutes: the rows hold until the next one.
  m_NextChange = m_DueTexts && !m_Records.empty() ? NextDueTextChange(m_BuiltAt) : wxDateTime();

  // A window whose size follows its rows shows every one of them.
  const bool sizeFollowsRows = !m_Window || m_Window->m_SkinSize.x < 0 || m_Window->m_SkinSize.y < 0;
  // With 40 alarms a window of a fixed size starts with rows for 6, one that follows its rows with
  // all 40. The rows are made before the base's Create, an order CalculateY repeats.
  MakeRecordRows(sizeFollowsRows ? m_Records.size() : std::min(m_Records.size(), c_FirstRecords));
  CItemList::Create(reload);
}

// Calls with a growing end append without repeating a record. The end must not pass
// m_Records.size(). A record that gives no rows still counts as made, which lets the loop in
// CalculateY finish.
void CItemListAlarm::MakeRecordRows(size_t end)
{
  const wxString windowName = WindowName();
  const CAnniversaryTranslationsScope anniversaries;
  for (size_t i = m_RecordsMade; i < end; ++i)
  {
    // The separator stands even when the record then gives no rows.
    if (i > 0)
    {
      // Null when the list has no separator; then neither the rows nor m_Components grow.
      if (auto separator = CreateGroupSeparator())
      {
        AddGroupItem(std::move(separator));
        m_Components.Add(nullptr);
      }
    }
    CalendarComponent* component = m_Records[i].m_Component;
    if (!component->m_Component)
      continue;
    const wxDateTime base = m_Records[i].m_Date;
    const wxString text = CreateItemText(component, base);
    if (text.empty())
      continue;
    const wxString uid = CUtil::GetGUID(component->m_Component.get());

    wxDateTime start, end;
    bool allDay = false;
    CTimeConverter::GetStartAndEndTimes(component, start, end, allDay, false);

    if (auto header = CreateGroupItem(ROW_HEADER, wxString()))
    {
      const wxDateTime date = base.IsValid() ? base : AlarmOccurrence(component);
      // Only the date words use the moved time. The due text below is given the unmoved date, so
      // the twelve hours do not lengthen it.
      wxDateTime shown = date;
      if (allDay && shown.IsValid())
        shown += wxTimeSpan::Hours(12);
      wxString words = CreateStringFromDate(shown, m_Window, m_HeaderFormat);
      if (m_DueTexts)
        words += FormatDueText(date, m_BuiltAt, allDay);
      CAppearanceItemArray own = m_Appearances.GetAppearances(ROW_HEADER);
      header->SetAppearance(CAppearanceContainer::CombineAppearances(&own, nullptr, -1));
      header->SetText(words);
      // The header carries the item's GUID as well, so OnLeftDoubleClick finds the same component
      // from either row.
      header->m_GUID = uid;
      header->SetDate(m_BuiltAt);
      AddGroupItem(std::move(header));
      m_Components.Add(nullptr);
    }

    if (auto row = CreateGroupItem(ROW_ITEM, uid))
    {
      CAppearanceItemArray own = m_Appearances.GetAppearances(ROW_ITEM);
      // Declared outside the condition because the borrowed array is built from it and both are
      // needed until the looks are combined.
      COwnedAppearanceItems category;
      if (m_Skin)
        category = m_Skin->m_Categories.CreateCategoryAppearance(component, 8, windowName);
      CAppearanceItemArray borrowed = BorrowAppearanceItems(category);
      row->SetAppearance(CAppearanceContainer::CombineAppearances(&own, &borrowed, -1));
      row->AddLinkButton(CCalendarManager::GetFields(component).m_Url, m_Reload);
      row->m_Multiline = m_ShowFull;
      row->SetText(text);
      row->m_GUID = uid;
      row->SetDate(m_BuiltAt);
      AddGroupItem(std::move(row));
      m_Components.Add(component);
    }
  }
  m_RecordsMade = std::max(m_RecordsMade, end);
}

int CItemListAlarm::CalculateX(int windowWidth, CItem* previous)
{
  // Remembered so that CalculateY can repeat this placing after adding rows.
  m_PlacedWidth = windowWidth;
  m_PlacedAfter = previous;
  return CItemList::CalculateX(windowWidth, previous);
}

bool CItemListAlarm::RowsReachBottom(int windowHeight) const
{
  if (windowHeight < 0 || !(m_Solved & (1 << COORD_Y1)))
    return false;
  // A top at 20 with 170 of rows ends at 190: a window 200 high needs more rows, one 190 high does
  // not. While the answer stays false, CalculateY goes on until the records run out.
  return m_Values[COORD_Y1] + m_RowsHeight >= windowHeight;
}

int CItemListAlarm::CalculateY(int windowHeight, CItem* previous)
{
  // Stored before placing, so a replay ends with the current height and its last result is the one
  // to return.
  m_PlacedHeights.push_back(windowHeight);
  int result = CItemList::CalculateY(windowHeight, previous);
  while (m_RecordsMade < m_Records.size() && !RowsReachBottom(windowHeight))
  {
    // Doubling keeps the replays few: 40 alarms go 6, 12, 24, 40. The lower bound of 1 lets the
    // count grow from zero.
    MakeRecordRows(std::min(m_Records.size(), std::max<size_t>(1, m_RecordsMade) * 2));
    // Placing builds on what earlier placings left, so the list is made
    // and placed again just as the window did since Create.
    CItemList::Create(m_Reload);
    CalculateWidth();
    CalculateHeight();
    // Called on the base by name: this class's own overrides would record the placing again, and
    // CalculateY would call itself.
    CItemList::CalculateX(m_PlacedWidth, m_PlacedAfter);
    for (const int height : m_PlacedHeights)
      result = CItemList::CalculateY(height, previous);
  }
  return result;
}

bool CItemListAlarm::HoldsWhole(const CItem& row) const
{
  if (!CItemList::HoldsWhole(row))
    return false;
  // Rows lie in order down the list: when the last is held, all are.
  if (m_Groups.empty() || !m_Groups.back() || CItemList::HoldsWhole(*m_Groups.back()))
    return true;
  // A header whose item row the list cannot hold would stand alone at the
  // list's foot, naming a day whose alarm lies out of sight.
  for (size_t i = 0; i + 1 < m_Groups.size(); ++i)
  {
    if (m_Groups[i].get() != &row)
      continue;
    // MakeRecordRows adds an alarm's item row right after its header, so the next entry is the one
    // to test. If that entry is null or of another kind, the base's answer for the header stands.
    const CItemGroupItem& header = *m_Groups[i];
    const CItemGroupItem* item = m_Groups[i + 1].get();
    if (header.m_Separator || header.m_Kind != ROW_HEADER || !item || item->m_Separator || item->m_Kind != ROW_ITEM)
      return true;
    return CItemList::HoldsWhole(*item);
  }
  return true;
}

eEventResult CItemListAlarm::OnLeftDoubleClick(wxMouseEvent& event)
{
  CWindowHost& host = Context().windows;
  CCalendarManager& calendars = GetCalendars();
  CItemGroupItem* row = HitTest(wxPoint(event.m_x, event.m_y));
  if (!row || row->m_GUID.empty())
    return EVENT_NOT_HANDLED;
  // Looked up anew by GUID, since the pointers in m_Records are valid only while the layout runs.
  CalendarComponent* component = calendars.GetComponent(row->m_GUID);
  if (!component || !component->m_Component)
    return EVENT_NOT_HANDLED;
  if (icalcomponent_isa(component->m_Component.get()) == ICAL_VEVENT_COMPONENT)
    host.OpenEventEditor(component, nullptr, true, wxString());
  else
    host.OpenTodoEditor(component, TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
  return EVENT_NOT_HANDLED;
}

wxMenu* CItemListAlarm::GetContextMenu(const wxPoint& point, wxString& title)
{
  CWindowHost& host = Context().windows;
  CMenuContext* context = host.GetMenuContext();
  // Set before the hit test, so the key is updated even when the point is off the rows.
  if (context)
    context->m_MenuWindowKey = SkinName() + L"::" + WindowName();
  wxDateTime date;
  CalendarComponent* component = HitTest(point, date);
  if (!component)
    return nullptr;
  if (context)
  {
    context->m_MenuComponents.Clear();
    context->m_MenuComponents.Add(CUtil::GetGUID(component->m_Component.get()));
    context->m_MenuDate = date;
    context->m_MenuSorting = TODO_SORT_NONE;
    context->m_MenuGroupValue = wxVariant(date, wxString());
  }
  if (!component->m_Component)
    return nullptr;

  // Allocated after the last early return, so each menu made reaches the caller.
  auto* menu = new CContextMenu(TooltipWindow());
  const auto add = [&](int id, const wxString& label, const wchar_t* icon) {
    CContextMenu::AppendMenuItem(menu, id, label, icon, wxString(), false, nullptr);
  };
  add(ID_DISMISS, _("Dismiss"), L"accept.png");
  add(ID_DISMISS_ALL, _("Dismiss all"), L"accept.png");
  menu->AppendSeparator();
  const CConfig& config = Context().settings;
  const CSnoozeTimeArray& snoozes = config.m_SnoozeTimes;
  // The control window knows no ids past the last one; later entries
  // get no item rather than someone else's command.
  const size_t count = std::min(snoozes.size(), static_cast<size_t>(ID_LAST_SNOOZE - ID_FIRST_SNOOZE + 1));
  for (size_t i = 0; i < count; ++i)
  {
    wxString label = CUtil::FormatMinutesToString(snoozes[i].m_Minutes);
    // The id follows the index in the settings, so a skipped entry leaves a gap: entry 2 is 602
    // even when entry 1 has no label.
    if (label.empty())
      continue;
    if (snoozes[i].m_BeforeTarget)
      label += L" " + _("before target");
    add(ID_FIRST_SNOOZE + static_cast<int>(i), _("Snooze") + L" " + label, L"time.png");
  }
  add(ID_SNOOZE_ALL, _("Snooze all"), L"time.png");
  menu->AppendSeparator();
  if (icalcomponent_isa(component->m_Component.get()) == ICAL_VEVENT_COMPONENT)
  {
    add(ID_EDIT_EVENT, _("Edit..."), L"pencil.png");
    menu->AppendSeparator();
    add(ID_DELETE_EVENT, _("Delete"), L"delete.png");
  }
  else
  {
    CItemListTodo::AddTaskStatusMenu(menu, component, GetCalendars());
    menu->AppendSeparator();
    add(ID_EDIT_TASK, _("Edit..."), L"pencil.png");
    menu->AppendSeparator();
    add(ID_DELETE_TASK, _("Delete"), L"delete.png");
  }
  title = _("Alarm");
  return menu;
}

const std::vector<CItemList::KindPrefix>& CItemListAlarm::KindPrefixes() const
{
  // Static because the method returns a reference; all lists of this class share the table.
  static const std::vector<KindPrefix> prefixes = {
      {L"header.", ROW_HEADER},
      {L"item.", ROW_ITEM},
  };
  return prefixes;
}
