// Day queries of the component store: what falls on a day, on each of a
// run of days, and the tasks a list shows.
#include "model/CalendarManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <libical/ical.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CategoryManager.h"
#include "model/ComponentFilter.h"
#include "model/QueryOrder.h"
#include "model/RecordFilter.h"
#include "model/TimeConverter.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
using ical_walk::c_WarmBatch;
using query_order::WarmRecords;

enum eFlagSetting
{
  SHOW_TASKS_IN_CALENDAR,
  HIDE_COMPLETED,
  HIDE_CANCELED
};

// Without settings every flag is off.
bool GlobalFlag(const CConfig* settings, eFlagSetting which)
{
  if (!settings)
    return false;
  const CConfig& config = *settings;
  switch (which)
  {
    case SHOW_TASKS_IN_CALENDAR:
      return config.m_ShowTasksInCalendar.Get(wxEmptyString, wxEmptyString);
    case HIDE_COMPLETED:
      return config.m_TodoListHideCompleted.Get(wxEmptyString, wxEmptyString);
    case HIDE_CANCELED:
      return config.m_TodoListHideCanceled.Get(wxEmptyString, wxEmptyString);
  }
  return false;
}

// Asks for the parts of a record that a day check reads first.
void PrefetchRecord(const CalendarComponent* record)
{
  __builtin_prefetch(record);
  __builtin_prefetch(&record->m_DayOccurrences);
  __builtin_prefetch(&record->m_Times);
  __builtin_prefetch(&record->m_Times.m_Start);
}

// A listed series keeps its occurrences apart from its record: asked for a
// few places after the record (whose line holds the pointer by then), and
// its latest occurrence, which the query compares first, a few after that.
void PrefetchSeries(const CalendarComponent* record)
{
  const ComponentSeries* series = record->m_Times.m_Series.get();
  if (!series)
    return;
  __builtin_prefetch(series);
  __builtin_prefetch(reinterpret_cast<const char*>(series) + 64);
}

void PrefetchLatestOccurrence(const CalendarComponent* record)
{
  const ComponentSeries* series = record->m_Times.m_Series.get();
  if (series && !series->m_Occurrences.empty())
    __builtin_prefetch(&series->m_Occurrences.back());
}

// Warms, from `tasks[from]` on, what a query without a day reads of up to
// c_WarmBatch tasks not read since their last change: their whole property
// lists (their fields and, where the query sorts by it, `keyed`, their
// key) and their handler lists, which the time zone of their key and due
// time is looked up in and which lie apart from the records.
void WarmTasks(CalendarComponent* const* tasks, size_t count, size_t from, bool keyed)
{
  const auto unread = [keyed](const CalendarComponent& task) {
    const ComponentTimes& times = task.m_Times;
    return (keyed && !times.m_KeyReady) || !times.m_DueReady || !times.m_Fields ||
           !times.m_Fields->m_Complete;
  };
  for (size_t i = from; i < count && i < from + c_WarmBatch; ++i)
    if (const CalendarComponent* task = tasks[i]; task && !task->m_Handlers.IsEmpty() && unread(*task))
      __builtin_prefetch(&task->m_Handlers[0]);
  WarmRecords(tasks, count, from, ICAL_NO_PROPERTY, unread);
}

// One record's entries of a day query, each handed to `take`: one per
// instance under way on the day for a caller that takes them apart, else
// one for the item.
template <typename Take>
void EachDayEntry(CalendarComponent* record, bool perInstance, Take take)
{
  if (!perInstance || record->m_DayOccurrences.empty())
  {
    take(ComponentOccurrence{record->m_OccurrenceStart, record->m_OccurrenceDuration});
    return;
  }
  for (const ComponentOccurrence& instance : record->m_DayOccurrences) take(instance);
}

void AddDayEntries(CalendarComponent* record, bool perInstance, CComponentArray& out,
                   std::vector<ComponentOccurrence>& instances)
{
  EachDayEntry(record, perInstance, [&](const ComponentOccurrence& instance) {
    out.Add(record);
    instances.push_back(instance);
  });
}

// What the day queries read of the store's tasks.
struct TaskSource
{
  const CConfig* settings;
  const CComponentArray& tasks;
  const std::vector<CalendarComponent*>& marked;  // those shown in calendars
  // Without a day, the caller reads each task's key (KeyOf): the all-tasks
  // query does not, and rebuilding a list reads every task again.
  bool keyed = false;
};

// The day query's tasks in the store's order, each handed to `add`;
// `inDay` is the store's check of a record against [dayStart, dayEnd). An
// invalid date takes every task that passes the filter.
template <typename InDay, typename Add>
void ListDayTasks(CCalendarManager& store, const TaskSource& source, int kinds, const wxDateTime& date,
                  const wxDateTime& dayStart, const wxDateTime& dayEnd, ComponentFilter* filter, InDay inDay,
                  Add add)
{
  if (!(kinds & (CCalendarManager::KIND_TASKS | CCalendarManager::KIND_CALENDAR_TASKS)) || source.tasks.IsEmpty())
    return;
  const bool allTasks = (kinds & CCalendarManager::KIND_TASKS) != 0;
  const bool showInCalendar = GlobalFlag(source.settings, SHOW_TASKS_IN_CALENDAR);
  const bool hideCompleted = GlobalFlag(source.settings, HIDE_COMPLETED);
  const bool hideCanceled = GlobalFlag(source.settings, HIDE_CANCELED);
  // A calendar without the global setting shows the marked tasks only:
  // their own short list, not a look at every task on every day.
  const bool markedOnly = !allTasks && !showInCalendar;
  const size_t count = markedOnly ? source.marked.size() : source.tasks.GetCount();
  for (size_t i = 0; i < count; ++i)
  {
    // Every task is read below to the end of its properties (its fields):
    // after a load their nodes lie outside the caches, and a batch of tasks
    // walked side by side waits for them together, not one list at a time.
    if (!date.IsValid() && !markedOnly && i % c_WarmBatch == 0)
      WarmTasks(&source.tasks[0], count, i, source.keyed);
    CalendarComponent* task = markedOnly ? source.marked[i] : source.tasks[i];
    icalcomponent* component = task->m_Component.get();
    if (date.IsValid())
    {
      if (!inDay(dayStart, dayEnd, task))
        continue;
      if (!allTasks)
      {
        const int status = store.GetComponentStatus(task);
        if ((status == ICAL_STATUS_COMPLETED && hideCompleted) || (status == ICAL_STATUS_CANCELLED && hideCanceled))
          continue;
      }
      if (allTasks || hideCompleted)
      {
        // Its occurrences before the completion are done.
        wxDateTime completed;
        if (query_order::HasRule(component) &&
            CTimeConverter::GetProperty(component, ICAL_COMPLETED_PROPERTY, completed,
                                        CTimeConverter::FindTimeZone(task)) &&
            completed > date)
          continue;
      }
    }
    // Every task is listed, and whoever lists them all reads their fields:
    // read in one walk with the categories the filter asks for, since each
    // walk over a large calendar's tasks meets memory the parse left long ago.
    if (!date.IsValid() && filter)
      CCalendarManager::GetFields(task);
    if (!store.CheckFilter(filter, task))
      continue;
    if (!date.IsValid())
    {
      // The task list (the one caller of the all-tasks query) reads every
      // task's due time and state: each read here, while the walk above has
      // the task's properties in the cache, rather than in passes of their
      // own over cold memory. A caller that sorts reads the key in `add`.
      store.GetDueTime(task);
      store.GetComponentStatus(task);
    }
    add(task);
  }
}

// Hands each listed occurrence of a series that is under way on one of the
// days to `take` (day index, instance), as the store's day check would find
// it on each day: the days are ascending, [starts[k], ends[k]) each, and an
// occurrence is looked for on a day only when it starts within `reach`
// milliseconds before the day's start. Per day the instances come earliest
// first. `holds` says which days the item's span holds; `passes` is the
// filter, asked only for an item found on some day. The list holds no
// occurrence on an EXDATE's day.
template <typename Holds, typename Passes, typename Take>
void SpreadOccurrences(const ComponentTimes& times, const std::vector<wxDateTime>& starts,
                       const std::vector<wxDateTime>& ends, wxLongLong_t reach, Holds holds, Passes passes,
                       Take take)
{
  const std::vector<wxDateTime>& occurrences = times.m_Series->m_Occurrences;
  const std::vector<wxDateTime>& occurrenceEnds = times.m_Series->m_OccurrenceEnds;
  const wxTimeSpan back = wxTimeSpan::Milliseconds(reach);
  const size_t first = std::lower_bound(occurrences.begin(), occurrences.end(), starts.front() - back) -
                       occurrences.begin();
  const size_t last = std::lower_bound(occurrences.begin(), occurrences.end(), ends.back()) - occurrences.begin();
  for (size_t i = first; i < last; ++i)
  {
    const wxDateTime& occurrence = occurrences[i];
    const wxDateTime& occurrenceEnd = occurrenceEnds[i];
    // The first day that ends after the occurrence starts, then on while
    // it is under way.
    for (size_t k = std::upper_bound(ends.begin(), ends.end(), occurrence) - ends.begin(); k < starts.size(); ++k)
    {
      if (occurrence < starts[k] - back)
        break;
      if (occurrence != starts[k] && (times.m_Task ? occurrenceEnd < starts[k] : occurrenceEnd <= starts[k]))
        break;
      if (!holds(k))
        continue;
      if (!passes())
        return;
      // Each its own length: an all-day one's days are 23 or 25 hours where
      // the clocks change, and an RDATE period has its own.
      take(k, ComponentOccurrence{occurrence, (occurrenceEnd - occurrence).GetMilliseconds().GetValue()});
    }
  }
}
}  // namespace

bool CCalendarManager::GetComponent(CComponentArray& out, const wxDateTime& date, int kinds,
                                    ComponentFilter* filter, std::vector<ComponentOccurrence>* occurrences)
{
  // Entries already in `out` keep their place and their instances.
  const size_t kept = out.GetCount();
  std::vector<ComponentOccurrence> instances;
  if (occurrences)
    occurrences->resize(kept);
  // One entry per instance under way on the day for a caller that takes
  // them apart; for any other, or without a day, one per item.
  const bool perInstance = occurrences && date.IsValid();
  // Without a day the tasks come in one walk: the order reads each one's
  // key, taken as it is listed, while its properties are in the cache.
  auto add = [&](CalendarComponent* record) {
    if (!date.IsValid())
      query_order::KeyOf(record);
    AddDayEntries(record, perInstance, out, instances);
  };
  m_Filing.FileQueued();
  // The day's bounds once for the whole query: local-time arithmetic costs
  // more than checking an item.
  wxDateTime dayStart, dayEnd;
  if (date.IsValid())
  {
    dayStart = date;
    CUtil::ResetTime(dayStart);
    dayEnd = dayStart;
    CUtil::AddDays(dayEnd, 1);
  }
  auto inDay = [this](const wxDateTime& from, const wxDateTime& to, CalendarComponent* record) {
    return CheckComponentInDay(from, to, record);
  };
  ListDayTasks(*this, TaskSource{m_Settings, m_Tasks, m_Filing.MarkedTasks(), true}, kinds, date, dayStart, dayEnd,
               filter, inDay, add);
  if ((kinds & KIND_EVENTS) && date.IsValid())
  {
    std::vector<CalendarComponent*> events;
    const int day = LocalDayNumber(dayStart);
    m_EventsBySpan.Find(day, events);
    // Most of a large calendar's candidates are series that do not fall on
    // the day, each checked in a few steps once its record is in the cache:
    // the records a few places ahead are asked for while one is checked.
    // A series not listed yet reads its rule: the first query after a
    // load lists every open series of the calendar.
    const size_t ahead = 8;
    // Those under way and passing the filter are moved to the front of
    // `events` as they are found, and added once their number is known:
    // the result grows once, not step by step.
    size_t matched = 0;
    for (size_t i = 0; i < events.size(); ++i)
    {
      if (i % c_WarmBatch == 0)
        WarmRecords(events.data(), events.size(), i, ICAL_RRULE_PROPERTY, [](const CalendarComponent& record) {
          const ComponentTimes& times = record.m_Times;
          return times.m_Ready && times.m_Repeats && !times.m_Expanded && times.m_RuleMonths == 0;
        });
      if (i + ahead < events.size())
        PrefetchRecord(events[i + ahead]);
      if (i + ahead / 2 < events.size())
        PrefetchSeries(events[i + ahead / 2]);
      if (i + ahead / 4 < events.size())
        PrefetchLatestOccurrence(events[i + ahead / 4]);
      CalendarComponent* event = events[i];
      // A series not under way tells until when it is not: the index passes
      // over it on those days (a view asks for the next ones) without
      // reading it again.
      int quietTo = 0;
      if (!CheckComponentInDay(dayStart, dayEnd, event, &quietTo))
      {
        if (quietTo > day + 1)
          m_EventsBySpan.NoteQuietDays(event, day, quietTo);
        continue;
      }
      if (CheckFilter(filter, event))
        events[matched++] = event;
    }
    size_t entries = 0;
    for (size_t i = 0; i < matched; ++i)
      entries += perInstance ? std::max<size_t>(1, events[i]->m_DayOccurrences.size()) : 1;
    out.reserve(out.GetCount() + entries);
    instances.reserve(instances.size() + entries);
    for (size_t i = 0; i < matched; ++i) add(events[i]);
  }
  if (date.IsValid())
    query_order::SortDayEntries(out, occurrences, kept, instances);
  else
    // Without a day no task's times were read: their rules are looked for
    // instead (SortsAsSeries).
    query_order::SortUndatedEntries(out, occurrences, kept, instances,
                                    [this](CalendarComponent* record) { return SortsAsSeries(record); });
  return !out.IsEmpty();
}

bool CCalendarManager::SortsAsSeries(CalendarComponent* record)
{
  return record->m_Times.m_Ready ? Times(record).m_Repeats : query_order::Repeats(record);
}

bool CCalendarManager::GetTasks(CComponentArray& out, ComponentFilter* filter)
{
  m_Filing.FileQueued();
  const wxDateTime none;
  ListDayTasks(*this, TaskSource{m_Settings, m_Tasks, m_Filing.MarkedTasks()}, KIND_TASKS, none, none, none, filter,
               [](const wxDateTime&, const wxDateTime&, CalendarComponent*) { return true; },
               [&out](CalendarComponent* task) { out.Add(task); });
  return !out.IsEmpty();
}

void CCalendarManager::SortAsQueried(CComponentArray& records, const CComponentArray& /*listed*/)
{
  // GetComponent's sort of a query without a date. Its order is one key
  // per item, so sorting the few tasks alone puts them where sorting all
  // of the listed ones would; they come in the listed order, which the
  // stable sort keeps where two tie to the UID.
  query_order::SortUndatedEntries(records, nullptr, 0, {},
                                  [this](CalendarComponent* record) { return SortsAsSeries(record); });
}

void CCalendarManager::GetComponentsForDays(const std::vector<wxDateTime>& days, int kinds, ComponentFilter* filter,
                                            std::vector<CComponentArray>& out,
                                            std::vector<std::vector<ComponentOccurrence>>& occurrences)
{
  const size_t count = days.size();
  out.assign(count, CComponentArray());
  occurrences.assign(count, std::vector<ComponentOccurrence>());
  std::vector<wxDateTime> starts(count), ends(count);
  std::vector<int> numbers(count);
  bool ascending = true;
  for (size_t k = 0; k < count && ascending; ++k)
  {
    ascending = days[k].IsValid();
    if (!ascending)
      break;
    starts[k] = days[k];
    CUtil::ResetTime(starts[k]);
    ends[k] = starts[k];
    CUtil::AddDays(ends[k], 1);
    numbers[k] = LocalDayNumber(starts[k]);
    ascending = k == 0 || (numbers[k] > numbers[k - 1] && starts[k] >= ends[k - 1]);
  }
  // Days out of order are asked one by one.
  if (!ascending || count < 2)
  {
    for (size_t k = 0; k < count; ++k) GetComponent(out[k], days[k], kinds, filter, &occurrences[k]);
    return;
  }
  m_Filing.FileQueued();
  std::vector<std::vector<ComponentOccurrence>> added(count);
  auto inDay = [this](const wxDateTime& from, const wxDateTime& to, CalendarComponent* record) {
    return CheckComponentInDay(from, to, record);
  };
  for (size_t k = 0; k < count; ++k)
    ListDayTasks(*this, TaskSource{m_Settings, m_Tasks, m_Filing.MarkedTasks()}, kinds, days[k], starts[k], ends[k], filter,
                 inDay, [&](CalendarComponent* task) { AddDayEntries(task, true, out[k], added[k]); });
  // The events' entries of all the days in the order they are found, put
  // in their days' results once their numbers are known: each day's result
  // grows once instead of step by step.
  struct DayEntry
  {
    size_t day;
    CalendarComponent* record;
    ComponentOccurrence instance;
  };
  std::vector<DayEntry> found;
  if (kinds & KIND_EVENTS)
  {
    std::vector<CEventSpanIndex::Span> candidates;
    m_EventsBySpan.FindOverlapping(numbers.front(), numbers.back(), candidates);
    // A series is found on several of the days: a busy month's grid finds
    // about one and a half entries per candidate. Room for two spares the
    // copy a growing list makes; pages never reached are never touched.
    found.reserve(2 * candidates.size());
    CRecordFilter filterContext(filter, m_Categories);
    std::vector<CalendarComponent*> records;
    records.reserve(candidates.size());
    for (const CEventSpanIndex::Span& span : candidates) records.push_back(span.record);
    // After a load the records lie scattered and their properties cold: a
    // record not read since then is walked to the end below (its rule, its
    // categories for the filter, its summary for the order), so a batch of
    // them is walked side by side first, and the records a batch ahead are
    // asked for while one is read.
    const auto unread = [](const CalendarComponent& record) {
      const ComponentTimes& times = record.m_Times;
      return !times.m_KeyReady || !times.m_CategoriesKnown || (times.m_Repeats && !times.m_Expanded);
    };
    // Each record in filing order, once for all the days: a day's entries
    // come out in the order its own query lists them.
    for (size_t i = 0; i < candidates.size(); ++i)
    {
      const CEventSpanIndex::Span& span = candidates[i];
      if (i % c_WarmBatch == 0)
      {
        for (size_t ahead = i + c_WarmBatch; ahead < records.size() && ahead < i + 2 * c_WarmBatch; ++ahead)
          if (records[ahead])
            PrefetchRecord(records[ahead]);
        WarmRecords(records.data(), records.size(), i, ICAL_NO_PROPERTY, unread);
      }
      CalendarComponent* event = span.record;
      if (!event || !event->m_Component)
        continue;
      int passes = -1;  // the filter's answer, asked once
      auto passesFilter = [&] {
        if (passes < 0)
          passes = filterContext.Passes(event) ? 1 : 0;
        return passes == 1;
      };
      auto spanHolds = [&](size_t k) { return span.first <= numbers[k] && numbers[k] <= span.last; };
      ComponentTimes& times = Times(event);
      if (CannotFallIn(times, numbers.front(), numbers.back()))
        continue;
      const size_t foundBefore = found.size();
      // A series is listed once over all the days and its occurrences
      // handed to the days they are under way on; a single item's span is
      // its days already.
      const wxLongLong_t reach =
          times.m_AllDay ? (times.m_LengthDays + 1) * 90000000LL : times.m_ReachMs;
      const wxDateTime from = starts.front() - wxTimeSpan::Milliseconds(reach);
      if (times.m_Repeats && times.m_Start.IsValid() && ListOccurrences(event, from, ends.back()) &&
          (times.m_Exhausted ||
           (!times.m_Series->m_Occurrences.empty() && times.m_Series->m_Occurrences.back() >= ends.back())))
      {
        if (times.m_Exhausted && !times.m_SpanNarrowed && !times.m_Task)
          NarrowSpan(event);
        SpreadOccurrences(times, starts, ends, reach, spanHolds, passesFilter,
                          [&](size_t k, const ComponentOccurrence& instance) {
                            found.push_back({k, event, instance});
                          });
      }
      else
      {
        for (size_t k = 0; k < count; ++k)
          if (spanHolds(k) && CheckComponentInDay(starts[k], ends[k], event) && passesFilter())
            EachDayEntry(event, true,
                         [&](const ComponentOccurrence& instance) {
                           found.push_back({k, event, instance});
                         });
      }
      // The days' order reads the summary: read now, while the walk above
      // has the record's properties in the cache, rather than by the sort
      // after every other record has passed through it.
      if (found.size() != foundBefore)
        query_order::KeyOf(event);
    }
  }
  std::vector<size_t> perDay(count, 0);
  for (const DayEntry& entry : found) ++perDay[entry.day];
  for (size_t k = 0; k < count; ++k)
  {
    out[k].reserve(out[k].GetCount() + perDay[k]);
    added[k].reserve(added[k].size() + perDay[k]);
  }
  for (const DayEntry& entry : found)
  {
    out[entry.day].Add(entry.record);
    added[entry.day].push_back(entry.instance);
  }
  for (size_t k = 0; k < count; ++k) query_order::SortDayEntries(out[k], &occurrences[k], 0, added[k]);
}

const ComponentTimes& CCalendarManager::GetTimes(CalendarComponent* record)
{
  if (record)
  {
    Times(record);
    query_order::UidOf(record);
  }
  return query_order::KeyOf(record);
}

int CCalendarManager::SortByStartTime(CalendarComponent** a, CalendarComponent** b)
{
  return query_order::CompareKeys(*a, query_order::Repeats(*a), *b, query_order::Repeats(*b));
}

bool CCalendarManager::CheckComponent(const wxDateTime& date, CalendarComponent* record)
{
  if (!date.IsValid())
    return false;
  wxDateTime dayStart = date;
  CUtil::ResetTime(dayStart);
  wxDateTime dayEnd = dayStart;
  CUtil::AddDays(dayEnd, 1);
  return CheckComponentInDay(dayStart, dayEnd, record);
}

bool CCalendarManager::CheckComponentInDay(const wxDateTime& dayStart, const wxDateTime& dayEnd,
                                           CalendarComponent* record, int* quietTo)
{
  if (!record || !record->m_Component)
    return false;
  record->m_OccurrenceStart = wxDefaultDateTime;
  record->m_OccurrenceDuration = 0;
  record->m_DayOccurrences.clear();

  const ComponentTimes& times = Times(record);
  const wxDateTime& start = times.m_Start;
  // An RDATE may lie before DTSTART: a series' first occurrence is its
  // occurrence list's to tell.
  if (!start.IsValid() || (start >= dayEnd && !times.m_Repeats))
    return false;
  record->m_OccurrenceDuration = times.m_LengthMs;
  const bool task = times.m_Task;
  if (!times.m_Repeats)
  {
    record->m_OccurrenceStart = start;
    wxDateTime last = times.m_End.IsValid() ? times.m_End : start;
    if (times.m_AllDay && !task && last == start)
      CUtil::AddDays(last, 1);
    if (start != dayStart && (task ? last < dayStart : last <= dayStart))
      return false;
    record->m_DayOccurrences.push_back({start, times.m_LengthMs});
    return true;
  }
  // Every occurrence that reaches into the day starts after the day's
  // start less the item's reach; each one listed (the EXDATEs' days are
  // not) is under way on the day, and occurrences longer than the gap between them
  // are under way together (a three-day event on Monday and Wednesday is,
  // twice, on Wednesday). The latest one is the record's occurrence.
  // A day a little longer than any calendar day for each day of the
  // length: a bound, not a day, so no local-time arithmetic is needed.
  // A series that falls on one day of some months is passed over on the
  // others without listing it: a day query after a load would list every
  // yearly and monthly series of the calendar.
  if (times.m_RuleMonths > 0)
  {
    const int day = DayNumberOf(dayStart);
    if (CannotFallIn(times, day, day))
    {
      if (quietTo && !task)
        *quietTo = FirstDayItMayFallOn(times, day);
      return false;
    }
  }
  const wxDateTime from =
      dayStart - wxTimeSpan::Milliseconds(times.m_AllDay ? (times.m_LengthDays + 1) * 90000000LL : times.m_ReachMs);
  if (!ListOccurrences(record, from, dayEnd))
    return false;
  if (times.m_Exhausted && !times.m_SpanNarrowed && !task)
    NarrowSpan(record);
  const ComponentSeries& series = *times.m_Series;
  const std::vector<wxDateTime>& starts = series.m_Occurrences;
  const size_t after = std::lower_bound(starts.begin(), starts.end(), dayEnd) - starts.begin();
  for (size_t i = after; i-- > 0;)
  {
    const wxDateTime& occurrence = starts[i];
    if (occurrence < from)
      break;
    const wxDateTime& occurrenceEnd = times.m_Series->m_OccurrenceEnds[i];
    if (occurrence != dayStart && (task ? occurrenceEnd < dayStart : occurrenceEnd <= dayStart))
      continue;
    // Each its own length: an all-day one's days are 23 or 25 hours where
    // the clocks change, and an RDATE period has its own.
    record->m_DayOccurrences.push_back({occurrence, (occurrenceEnd - occurrence).GetMilliseconds().GetValue()});
  }
  if (record->m_DayOccurrences.empty())
  {
    // None under way on the day: none that starts before its end is under
    // way later, so the next one listed is the first that can be (the
    // list holds every occurrence from where it was listed from). A walk
    // cut short by its limit leaves no next one and tells nothing.
    if (quietTo && !task && (series.m_CoveredFrom <= dayEnd || series.m_CoveredFrom == series.m_FirstOccurrence))
    {
      if (after < starts.size())
        *quietTo = LocalDayNumber(starts[after]);
      else if (times.m_Exhausted)
        *quietTo = CEventSpanIndex::c_Open;
    }
    return false;
  }
  std::reverse(record->m_DayOccurrences.begin(), record->m_DayOccurrences.end());
  record->m_OccurrenceStart = record->m_DayOccurrences.back().m_Start;
  record->m_OccurrenceDuration = record->m_DayOccurrences.back().m_DurationMs;
  return true;
}
