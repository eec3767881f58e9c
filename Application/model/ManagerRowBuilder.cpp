#include "model/ManagerRowBuilder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <libical/ical.h>
#include <wx/intl.h>

#include "handlers/CalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Collections.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

namespace
{
// Moves a recurring row to its current (or, upcoming, next) occurrence. The
// moved time is the start when there is one, else a task's due.
void MoveToOccurrence(CCalendarManager& store, CalendarComponent* record, const icalrecurrencetype& rule,
                      bool upcoming, bool allDay, ListBoxComponent& row)
{
  icalcomponent* component = record->m_Component.get();
  const wxDateTime seriesEnd = store.CalculateEndTime(component, CTimeConverter::FindTimeZone(record));
  wxDateTime& base = row.m_Start.IsValid() ? row.m_Start : row.m_End;
  if (!base.IsValid())
    return;
  wxDateTime occurrence = store.CalculateNearestDate(component, rule, base, CClock::Now());
  if (upcoming)
  {
    const wxDateTime next = store.CalculateNextDateFromToday(component, rule, occurrence, allDay);
    if (next.IsValid())
      occurrence = next;
  }
  if (seriesEnd.IsValid() && occurrence.IsValid() && occurrence > seriesEnd)
    occurrence = seriesEnd;
  if (!occurrence.IsValid())
    return;
  if (row.m_Start.IsValid())
  {
    // The length is taken with the start the item has, before it moves.
    if (row.m_End.IsValid())
      row.m_End = occurrence + (row.m_End - row.m_Start);
    if (occurrence > row.m_Start)
      row.m_Start = occurrence;
  }
  else if (occurrence > row.m_End)
    row.m_End = occurrence;
}

bool StillAhead(const ListBoxComponent& row, const wxDateTime& now)
{
  if (row.m_Start.IsValid())
    return row.m_Start > now || (row.m_End.IsValid() && row.m_End > now);
  return !row.m_End.IsValid() || row.m_End > now;
}

// The row's start, end and whether it lasts whole days, as
// CTimeConverter::GetStartAndEndTimes reads them. The store works out every
// event's times at its flush, from that same reading: taking them from
// there spares walking the component's properties and converting its zone
// again, most of a large list's keys.
bool ReadTimes(CalendarComponent* record, ListBoxComponent& row)
{
  const ComponentTimes& times = record->m_Times;
  if (times.m_Ready)
  {
    // The store puts a task's due in place of a start it lacks, and keeps
    // the start as read in the sort start.
    row.m_Start = times.m_Task ? times.m_SortStart : times.m_Start;
    row.m_End = times.m_End;
    return times.m_AllDay;
  }
  bool allDay = false;
  CTimeConverter::GetStartAndEndTimes(record, row.m_Start, row.m_End, allDay, false);
  return allDay;
}

// The texts of the few alarm lengths a calendar uses, made once per build:
// formatting them for every row was a good part of a large list's build.
using CAlarmTexts = std::unordered_map<int, wxString>;
// The translations of the few category names a calendar uses, looked up
// once per build.
using CCategoryNames = std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual>;

// An array grows by 16 strings at its first Add; the rows hold hundreds of
// thousands of short arrays, so each gets room for exactly what it holds.
void Reserve(wxArrayString& array, size_t count)
{
  if (count > 0)
    array.Alloc(count);
}

void ReadAlarms(CalendarComponent* record, CAlarmTexts& texts, ListBoxComponent& row)
{
  icalcomponent* component = record->m_Component.get();
  const int alarms = icalcomponent_count_components(component, ICAL_VALARM_COMPONENT);
  if (alarms <= 0)
    return;
  Reserve(row.m_AlarmTexts, static_cast<size_t>(alarms));
  row.m_AlarmTimes.reserve(static_cast<size_t>(alarms));
  for (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT); alarm;
       alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT))
  {
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger)
      continue;
    const int seconds = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
    const int minutes = seconds / -60;
    row.m_AlarmTexts.Add(MadeOnce(texts, minutes, [minutes] { return CUtil::FormatMinutesToString(minutes); }));
    wxDateTime time = record->m_AlarmBaseTime;
    if (time.IsValid())
      time += wxTimeSpan::Minutes(seconds / 60);
    row.m_AlarmTimes.push_back(time);
  }
}

void ReadTaskState(CCalendarManager& store, CalendarComponent* record, ListBoxComponent& row)
{
  icalcomponent* component = record->m_Component.get();
  CUtil::GetProperty(component, ICAL_PRIORITY_PROPERTY, row.m_Priority);
  // The store answers 0 for a task without a state.
  if (const int status = store.GetComponentStatus(record))
    row.m_Status = status;
  CTimeConverter::GetProperty(component, ICAL_COMPLETED_PROPERTY, row.m_Completed,
                              CTimeConverter::FindTimeZone(record));
  CUtil::GetProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, row.m_PercentComplete);
}
}  // namespace

CManagerRowBuilder::CManagerRowBuilder(CCalendarManager& store, CAlarmManager& alarms)
    : m_Store(store), m_Alarms(alarms), m_Texts(std::make_shared<SharedTexts>())
{
}

CListBoxComponentRows CManagerRowBuilder::Build(bool tasks, int showMode) const
{
  switch (showMode)
  {
    case MANAGER_SHOW_ORIGINAL: return Build(tasks, false, false);
    case MANAGER_SHOW_CURRENT: return Build(tasks, true, false);
    case MANAGER_SHOW_UPCOMING: return Build(tasks, true, true);
    default: return {};
  }
}

CListBoxComponentRows CManagerRowBuilder::Build(bool tasks, bool current, bool upcoming) const
{
  return Make(tasks, current, upcoming, true);
}

CListBoxComponentRows CManagerRowBuilder::BuildKeys(bool tasks, int showMode) const
{
  switch (showMode)
  {
    case MANAGER_SHOW_ORIGINAL: return Make(tasks, false, false, false);
    case MANAGER_SHOW_CURRENT: return Make(tasks, true, false, false);
    case MANAGER_SHOW_UPCOMING: return Make(tasks, true, true, false);
    default: return {};
  }
}

CListBoxComponentRows CManagerRowBuilder::Make(bool tasks, bool current, bool upcoming, bool fill) const
{
  const CComponentEntries listed = List(tasks);
  CListBoxComponentRows rows;
  rows.reserve(listed.size());
  SharedTexts texts;
  for (size_t first = 0; first < listed.size(); first += ical_walk::c_WarmBatch)
    AddRows(listed, first, tasks, current, upcoming, fill ? &texts : nullptr, rows);
  if (tasks)
    LinkParents(rows);
  return rows;
}

CComponentEntries CManagerRowBuilder::List(bool tasks) const
{
  const icalcomponent_kind kind = tasks ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT;
  CComponentEntries listed;
  listed.reserve(m_Store.m_Components.size());
  for (const auto& entry : m_Store.m_Components)
  {
    const CalendarComponent* record = entry.second.get();
    icalcomponent* component = record ? record->m_Component.get() : nullptr;
    if (component && icalcomponent_isa(component) == kind)
      listed.push_back(&entry);
  }
  return listed;
}

size_t CManagerRowBuilder::AddRows(const CComponentEntries& listed, size_t first, bool tasks, bool current,
                                   bool upcoming, SharedTexts* fill, CListBoxComponentRows& rows) const
{
  // After a large calendar's load its items lie outside the caches: their
  // property lists walked side by side up to the summary wait for their
  // misses together, not one after another.
  const size_t count = std::min(ical_walk::c_WarmBatch, listed.size() - first);
  icalcomponent* components[ical_walk::c_WarmBatch] = {};
  for (size_t i = 0; i < count; ++i)
    components[i] = listed[first + i]->second->m_Component.get();
  ical_walk::WarmProperties(components, count, ICAL_SUMMARY_PROPERTY);
  for (size_t i = 0; i < count; ++i)
    if (auto row = MakeRow(listed[first + i]->first, listed[first + i]->second.get(), tasks, current, upcoming))
    {
      if (fill)
        FillFrom(listed[first + i]->second.get(), tasks, *fill, *row);
      rows.push_back(std::move(row));
    }
  return count;
}

std::unique_ptr<ListBoxComponent> CManagerRowBuilder::MakeRow(const CUidKey& uid, CalendarComponent* record,
                                                              bool tasks, bool current, bool upcoming) const
{
  icalcomponent* component = record->m_Component.get();
  auto row = std::make_unique<ListBoxComponent>();
  row->m_Guid = uid.Text();
  const bool allDay = ReadTimes(record, *row);
  CUtil::GetProperty(component, ICAL_SUMMARY_PROPERTY, row->m_Summary);
  row->m_Frequency = ListBoxComponent::c_NoRecurrence;
  // The store's times say whether the item repeats: most items do not, and
  // looking for a rule walks every one of their properties.
  const bool mayRepeat = !record->m_Times.m_Ready || record->m_Times.m_Repeats;
  icalrecurrencetype rule;
  if (mayRepeat && icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) &&
      CCalendarManager::ReadRule(component, rule))
  {
    row->m_Frequency = rule.freq;
    if (current)
      MoveToOccurrence(m_Store, record, rule, upcoming, allDay, *row);
  }
  // Before the all-day end becomes the last day: an all-day event is still
  // ahead for the whole of its last day.
  if (upcoming && !StillAhead(*row, CClock::Now()))
    return nullptr;
  row->m_AllDay = allDay;
  if (allDay && row->m_End.IsValid() && !tasks)
    row->m_End += wxDateSpan::Days(-1);
  // The sub-task tree orders the task rows.
  if (tasks)
    CUtil::GetProperty(component, ICAL_RELATEDTO_PROPERTY, row->m_ParentGuid);
  row->m_Filled = false;
  return row;
}

void CManagerRowBuilder::FillFrom(CalendarComponent* record, bool tasks, SharedTexts& texts,
                                  ListBoxComponent& row) const
{
  icalcomponent* component = record->m_Component.get();
  CUtil::GetProperty(component, ICAL_LOCATION_PROPERTY, row.m_Location);
  CUtil::GetProperty(component, ICAL_DESCRIPTION_PROPERTY, row.m_Description);
  ReadAlarms(record, texts.alarms, row);
  row.m_DismissTime = m_Alarms.GetAlarmDismissTime(record);
  row.m_SnoozeTime = m_Alarms.GetAlarmSnoozeTime(row.m_Guid);
  wxArrayString categories;
  if (icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY))
    CUtil::GetAllProperties(component, ICAL_CATEGORIES_PROPERTY, categories);
  Reserve(row.m_Categories, categories.size());
  for (const wxString& category : categories)
    row.m_Categories.Add(MadeOnce(texts.categories, category, [&category] { return wxGetTranslation(category); }));
  Reserve(row.m_Calendars, record->m_Handlers.GetCount());
  for (size_t i = 0; i < record->m_Handlers.GetCount(); ++i)
    if (record->m_Handlers[i])
      row.m_Calendars.Add(record->m_Handlers[i]->m_CalendarId);
  CUtil::GetProperty(component, ICAL_URL_PROPERTY, row.m_Url);
  if (tasks)
    ReadTaskState(m_Store, record, row);
  else
    CUtil::GetProperty(component, ICAL_RELATEDTO_PROPERTY, row.m_ParentGuid);
  row.m_Filled = true;
}

void CManagerRowBuilder::Fill(ListBoxComponent& row) const
{
  if (row.m_Filled)
    return;
  row.m_Filled = true;
  const auto found = m_Store.m_Components.find(row.m_Guid);
  CalendarComponent* record = found == m_Store.m_Components.end() ? nullptr : found->second.get();
  if (!record || !record->m_Component)
    return;
  FillFrom(record, icalcomponent_isa(record->m_Component.get()) == ICAL_VTODO_COMPONENT, *m_Texts, row);
}

CManagerRowFill CManagerRowBuilder::Filler(CCalendarManager& store, CAlarmManager& alarms)
{
  auto builder = std::make_shared<const CManagerRowBuilder>(store, alarms);
  return [builder](ListBoxComponent& row) { builder->Fill(row); };
}

void CManagerRowBuilder::LinkParents(const CListBoxComponentRows& rows)
{
  CListBoxComponentArray linked;
  linked.reserve(rows.size());
  for (const auto& row : rows)
    linked.push_back(row.get());
  LinkParents(linked);
}

void CManagerRowBuilder::LinkParents(const CListBoxComponentArray& rows)
{
  std::unordered_map<wxString, ListBoxComponent*> byUid;
  byUid.reserve(rows.size());
  for (ListBoxComponent* row : rows)
    byUid.emplace(row->m_Guid, row);
  for (ListBoxComponent* row : rows)
  {
    row->m_Parent = nullptr;
    row->m_Depth = 0;
    if (row->m_ParentGuid.empty())
      continue;
    const auto found = byUid.find(row->m_ParentGuid);
    if (found != byUid.end() && found->second != row)
      row->m_Parent = found->second;
  }
  // A row whose walk up comes back to itself is on a cycle; its link is cut
  // only after every row was looked at, so that each cycle member is found.
  std::vector<ListBoxComponent*> onCycle;
  std::unordered_set<const ListBoxComponent*> seen;
  for (ListBoxComponent* row : rows)
  {
    seen.clear();
    for (const ListBoxComponent* up = row->m_Parent; up; up = up->m_Parent)
    {
      if (up == row)
      {
        onCycle.push_back(row);
        break;
      }
      if (!seen.insert(up).second)
        break;  // a cycle above this row, not through it
    }
  }
  for (ListBoxComponent* row : onCycle)
    row->m_Parent = nullptr;
  for (ListBoxComponent* row : rows)
    for (const ListBoxComponent* up = row->m_Parent; up; up = up->m_Parent)
      ++row->m_Depth;
}
