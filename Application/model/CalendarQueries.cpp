// Day queries, filters and sub-task walks of the component store.
#include "model/CalendarManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <libical/ical.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CategoryManager.h"
#include "model/ComponentFilter.h"
#include "model/TimeConverter.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
// Catching a recurring task up with the present completes at most this many
// of its past occurrences.
const int c_MaxCatchUpRounds = 100;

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

// An RRULE or RDATEs alone.
bool HasRule(icalcomponent* component)
{
  return icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) != nullptr ||
         icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY) != nullptr;
}

// A calendar list test of the filter; an item without handlers belongs to
// the calendar "[None]" only.
bool PassesCalendars(const ComponentFilter& filter, const wxArrayString& calendars)
{
  for (const wxString& calendar : calendars)
    if (CUtil::FindFromList(calendar, filter.m_ExcludedCalendars))
      return false;
  if (filter.m_IncludedCalendars.IsEmpty())
    return true;
  for (const wxString& calendar : calendars)
    if (CUtil::FindFromList(calendar, filter.m_IncludedCalendars))
      return true;
  return false;
}

// -1: no decision; 0 or 1: the name decides.
int CategoryDecision(const ComponentFilter& filter, const wxString& name)
{
  if (name.empty())
    return -1;
  if (CUtil::FindFromList(name, filter.m_ExcludedCategories))
    return 0;
  if (CUtil::FindFromList(name, filter.m_IncludedCategories))
    return 1;
  return -1;
}

// The first SUMMARY, DESCRIPTION and DTSTART of the component, in one walk
// that stops at the SUMMARY once the start is not asked for (a description
// counts only where there is no summary, and then the walk went to the end).
// Most items name their summary early, and a day query after a load walks
// each shown item's properties in memory the parse left long ago.
struct KeyProperties
{
  icalproperty* summary = nullptr;
  icalproperty* description = nullptr;
  icalproperty* start = nullptr;
};

KeyProperties FindKeyProperties(icalcomponent* component, bool wantStart)
{
  KeyProperties found;
  ical_walk::EachProperty(component, ICAL_ANY_PROPERTY, [&](icalproperty* property) {
    switch (icalproperty_isa(property))
    {
      case ICAL_SUMMARY_PROPERTY:
        if (!found.summary)
          found.summary = property;
        break;
      case ICAL_DESCRIPTION_PROPERTY:
        if (!found.description)
          found.description = property;
        break;
      case ICAL_DTSTART_PROPERTY:
        if (!found.start)
          found.start = property;
        break;
      default:
        break;
    }
    return !(found.summary && (!wantStart || found.start));
  });
  return found;
}

// The start part of the record's key (m_HasStart, m_SortStart,
// m_MinuteOfDay), from `start`, its first DTSTART, where its times were not
// read: those of every event are at the flush, and they give it.
void ReadStartKey(CalendarComponent* record, icalproperty* start)
{
  ComponentTimes& key = record->m_Times;
  key.m_StartKeyReady = true;
  icalcomponent* component = record->m_Component.get();
  if (!component)
    return;
  if (!key.m_Ready)
  {
    bool given = false;
    key.m_SortStart =
        CTimeConverter::GetStartFrom(component, start, CTimeConverter::FindTimeZone(record), given);
    key.m_HasStart = given;
  }
  if (key.m_SortStart.IsValid())
  {
    const wxDateTime::Tm local = key.m_SortStart.GetTm();
    key.m_MinuteOfDay = static_cast<short>(local.hour * 60 + local.min);
  }
}

// The record's key with its start part alone read (KeyOf reads the rest):
// what tells whether an order of many tasks, a few of them tied, needs the
// texts of every task or of the tied ones only.
const ComponentTimes& StartKeyOf(CalendarComponent* record)
{
  static const ComponentTimes c_None;
  if (!record)
    return c_None;
  ComponentTimes& key = record->m_Times;
  if (!key.m_StartKeyReady)
    ReadStartKey(record,
                 key.m_Ready || !record->m_Component
                     ? nullptr
                     : icalcomponent_get_first_property(record->m_Component.get(), ICAL_DTSTART_PROPERTY));
  return key;
}

// Everything the result order looks at, read once per change of the record.
// The start comes from the record's times where they were read (every
// event's are at the flush), else from DTSTART read as the times read it.
// The UID, the last tie-break, is read only when two entries tie (UidOf).
const ComponentTimes& KeyOf(CalendarComponent* record)
{
  static const ComponentTimes c_None;
  if (!record)
    return c_None;
  ComponentTimes& key = record->m_Times;
  if (key.m_KeyReady)
    return key;
  key.m_KeyReady = true;
  icalcomponent* component = record->m_Component.get();
  // UidOf may have made it first.
  if (!key.m_SortTexts)
    key.m_SortTexts = std::make_unique<ComponentSortTexts>();
  ComponentSortTexts& texts = *key.m_SortTexts;
  // A list that read the fields (the task list reads every task's) has the
  // summary already.
  const ComponentFields* fields = key.m_Fields && key.m_Fields->m_Complete ? key.m_Fields.get() : nullptr;
  const bool textsKnown = fields && fields->m_HasSummary;
  const bool wantStart = !key.m_Ready && !key.m_StartKeyReady;
  KeyProperties first;
  if (!textsKnown || wantStart)
    first = FindKeyProperties(component, wantStart);
  if (textsKnown)
  {
    texts.m_BriefText = fields->m_Brief;
    CUtil::CleanText(texts.m_BriefText, false);
  }
  else if (component)
    texts.m_BriefText = CUtil::GetBriefText(first.summary, first.summary ? nullptr : first.description, false, true);
  // Folded once: the order compares texts without case many times per item.
  std::wstring folded = texts.m_BriefText.ToStdWstring();
  for (wchar_t& c : folded)
    c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  texts.m_FoldedText = folded;
  // Each character as the texts' comparison orders it (wchar_t is signed
  // here), above 0, which stands for the end.
  for (size_t i = 0; i < 2; ++i)
    key.m_FoldedPrefix = key.m_FoldedPrefix << 32 |
                         (i < folded.size() ? (static_cast<std::uint32_t>(folded[i]) ^ 0x80000000u) : 0u);
  if (!key.m_StartKeyReady)
    ReadStartKey(record, first.start);
  return key;
}

// The record's first UID as CUtil::GetGUID reads it, kept in its times;
// empty for a null record.
const wxString& UidOf(CalendarComponent* record)
{
  static const wxString c_None;
  if (!record)
    return c_None;
  ComponentTimes& key = record->m_Times;
  if (key.m_UidReady)
    return key.Uid();
  key.m_UidReady = true;
  if (!key.m_SortTexts)
    key.m_SortTexts = std::make_unique<ComponentSortTexts>();
  wxString& uid = key.m_SortTexts->m_Uid;
  if (key.m_Fields && key.m_Fields->m_Complete)
    uid = key.m_Fields->m_Uid;
  else if (icalcomponent* component = record->m_Component.get())
    CUtil::GetPropertyText(icalcomponent_get_first_property(component, ICAL_UID_PROPERTY), uid);
  return uid;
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

using ical_walk::c_WarmBatch;

// Warms, from `records[from]` on, the property lists of up to c_WarmBatch
// records for which `wanted` holds, each up to a property of kind `until`.
template <typename Wanted>
void WarmRecords(CalendarComponent* const* records, size_t count, size_t from, icalproperty_kind until, Wanted wanted)
{
  icalcomponent* components[c_WarmBatch];
  size_t taken = 0;
  for (size_t i = from; i < count && i < from + c_WarmBatch; ++i)
    if (CalendarComponent* record = records[i]; record && record->m_Component && wanted(*record))
      components[taken++] = record->m_Component.get();
  if (taken > 1)
    ical_walk::WarmProperties(components, taken, until);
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

// What the order compares before the texts, copied out of the record so
// that sorting a day's entries reads the records' texts only on ties.
struct TimeKey
{
  explicit TimeKey(const ComponentTimes& key, bool repeats)
      : hasStart(key.m_HasStart), repeats(repeats), startValid(key.m_SortStart.IsValid()),
        minuteOfDay(key.m_MinuteOfDay), start(startValid ? key.m_SortStart.GetValue().GetValue() : 0)
  {
  }
  bool hasStart;
  bool repeats;
  bool startValid;
  int minuteOfDay;
  wxLongLong_t start;
};

// The start-time part of the order; 0 when the texts decide.
int CompareTimes(const TimeKey& first, const TimeKey& second)
{
  if (first.hasStart != second.hasStart)
    return first.hasStart ? 1 : -1;
  if (first.hasStart)
  {
    if (first.repeats || second.repeats)
      return first.minuteOfDay - second.minuteOfDay;
    if (first.startValid && second.startValid && first.start != second.start)
      return first.start < second.start ? -1 : 1;
  }
  return 0;
}

// A key not made (a null record's) has empty texts.
const ComponentSortTexts& TextsOf(const ComponentTimes& key)
{
  static const ComponentSortTexts c_Empty;
  return key.m_SortTexts ? *key.m_SortTexts : c_Empty;
}

int CompareTexts(const ComponentTimes& first, CalendarComponent* firstRecord, const ComponentTimes& second,
                 CalendarComponent* secondRecord)
{
  if (first.m_FoldedPrefix != second.m_FoldedPrefix)
    return first.m_FoldedPrefix < second.m_FoldedPrefix ? -1 : 1;
  const ComponentSortTexts& firstTexts = TextsOf(first);
  const ComponentSortTexts& secondTexts = TextsOf(second);
  // As CmpNoCase orders the texts.
  if (const int byText = firstTexts.m_FoldedText.compare(secondTexts.m_FoldedText))
    return byText;
  // A total tie-break, so that equal-looking items keep one order.
  if (const int byCase = firstTexts.m_BriefText.Cmp(secondTexts.m_BriefText))
    return byCase;
  return UidOf(firstRecord).Cmp(UidOf(secondRecord));
}

int CompareKeys(CalendarComponent* first, bool firstRepeats, CalendarComponent* second, bool secondRepeats)
{
  const ComponentTimes& firstKey = KeyOf(first);
  const ComponentTimes& secondKey = KeyOf(second);
  if (const int byTime = CompareTimes(TimeKey(firstKey, firstRepeats), TimeKey(secondKey, secondRepeats)))
    return byTime;
  return CompareTexts(firstKey, first, secondKey, second);
}

bool Repeats(CalendarComponent* record)
{
  return record && record->m_Component && HasRule(record->m_Component.get());
}

// One record's entries of a day query: one per instance under way on the
// day for a caller that takes them apart, else one for the item.
void AddDayEntries(CalendarComponent* record, bool perInstance, CComponentArray& out,
                   std::vector<ComponentOccurrence>& instances)
{
  if (!perInstance || record->m_DayOccurrences.empty())
  {
    out.Add(record);
    instances.push_back({record->m_OccurrenceStart, record->m_OccurrenceDuration});
    return;
  }
  for (const ComponentOccurrence& instance : record->m_DayOccurrences)
  {
    out.Add(record);
    instances.push_back(instance);
  }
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
        if (HasRule(component) &&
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

// Sorts a day query's result: the first `kept` entries of `out` came with
// their instances in `occurrences` (when given), the rest with `added`.
// A stable sort: the order's start-time rule is not transitive when
// recurring and single items mix, and a stable merge sort never leaves the
// array whatever the comparison says. Keys are read once per record. Two
// instances of one item keep their order, earliest first.
template <typename RepeatsOf>
void SortDayEntries(CComponentArray& out, std::vector<ComponentOccurrence>* occurrences, size_t kept,
                    const std::vector<ComponentOccurrence>& added, RepeatsOf repeats)
{
  // What the sort moves is kept small (a busy day has thousands of
  // entries); the rest is looked up by place.
  struct Keyed
  {
    TimeKey time;
    unsigned long long prefix;  // the key's m_FoldedPrefix: most ties end here
    std::uint32_t at;           // the entry's place before the sort
  };
  const size_t count = out.GetCount();
  std::vector<Keyed> keyed;
  keyed.reserve(count);
  std::vector<const ComponentTimes*> keys(count);
  std::vector<CalendarComponent*> records(count);
  for (size_t i = 0; i < count; ++i)
  {
    // The entries first shown walk their properties to the summary.
    if (i % c_WarmBatch == 0)
      WarmRecords(&out[0], count, i, ICAL_SUMMARY_PROPERTY,
                  [](const CalendarComponent& record) { return !record.m_Times.m_KeyReady; });
    CalendarComponent* record = out[i];
    const ComponentTimes& key = KeyOf(record);
    records[i] = record;
    keys[i] = &key;
    // Whether it repeats is compared only between two items with a start.
    keyed.push_back({TimeKey(key, key.m_HasStart && repeats(record)), key.m_FoldedPrefix, static_cast<std::uint32_t>(i)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&keys, &records](const Keyed& a, const Keyed& b) {
    if (const int byTime = CompareTimes(a.time, b.time))
      return byTime < 0;
    if (a.prefix != b.prefix)
      return a.prefix < b.prefix;
    return CompareTexts(*keys[a.at], records[a.at], *keys[b.at], records[b.at]) < 0;
  });
  for (size_t i = 0; i < count; ++i) out[i] = records[keyed[i].at];
  if (!occurrences)
    return;
  std::vector<ComponentOccurrence> instances(count);
  for (size_t i = 0; i < count; ++i) instances[i] = i < kept ? (*occurrences)[i] : added[i - kept];
  occurrences->resize(count);
  for (size_t i = 0; i < count; ++i) (*occurrences)[i] = instances[keyed[i].at];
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
      // An all-day item keeps its length in ms, as a single one does; an
      // RDATE period has its own.
      const wxLongLong_t length =
          times.m_AllDay ? times.m_LengthMs : (occurrenceEnd - occurrence).GetMilliseconds().GetValue();
      take(k, ComponentOccurrence{occurrence, length});
    }
  }
}

// What a filter test reads besides the record, worked out when first
// needed and kept for every record one query tests.
struct FilterContext
{
  ComponentFilter* filter;
  CCategoryManager* categories;

  const wxString& Translated(const wchar_t* text, wxString& kept)
  {
    if (kept.empty())
      kept = wxGetTranslation(text);
    return kept;
  }
  // "<Hidden>" translated reads otherwise: categories must be compared.
  bool HiddenTranslatedApart()
  {
    if (hiddenApart < 0)
      hiddenApart = Translated(L"<Hidden>", hidden) != L"<Hidden>" ? 1 : 0;
    return hiddenApart == 1;
  }
  const CStringMap& Names()
  {
    if (!namesRead && categories)
      names = categories->GetAllCategories();
    namesRead = true;
    return names;
  }

  wxString hidden{};  // "<Hidden>" translated
  int hiddenApart = -1;  // HiddenTranslatedApart; -1: not asked yet
  wxString none{};    // "[None]" translated
  bool namesRead = false;
  CStringMap names{};  // the stored names of translated categories
};

// A CATEGORIES property's value into `text`; true when it is a category (not
// empty).
bool CategoryText(icalproperty* property, wxString& text)
{
  text.clear();
  return CUtil::GetPropertyText(property, text) && !text.empty();
}

// The category that marks its item hidden, as stored.
bool IsHiddenMark(const wxString& category)
{
  return category == L"<Hidden>";
}

// One CATEGORIES property into the fields.
void AddCategory(icalproperty* property, ComponentFields& fields, wxString& text)
{
  if (CategoryText(property, text))
  {
    // Most records have one: the array's first growth makes room for
    // sixteen strings, for each record a query or a list reads.
    if (fields.m_Categories.IsEmpty())
      fields.m_Categories.Alloc(1);
    fields.m_Categories.Add(text);
    fields.m_HiddenCategory = fields.m_HiddenCategory || IsHiddenMark(text);
  }
}

// The record's categories as GetFields lists them, kept in the record: the
// filter asks for them on every query, the other fields are a list's.
const ComponentFields& CategoriesOf(CalendarComponent* record)
{
  ComponentTimes& times = record->m_Times;
  if (!times.m_Fields)
  {
    times.m_Fields = std::make_unique<ComponentFields>();
    wxString text;
    // One walk, with no list made: a first query after a load asks this of
    // every record it lists, whose memory is cold, and counting them first
    // walked each record's properties twice.
    ical_walk::EachProperty(record->m_Component.get(), ICAL_CATEGORIES_PROPERTY,
                            [&](icalproperty* property) { AddCategory(property, *times.m_Fields, text); });
  }
  times.m_CategoriesKnown = true;
  times.m_NoCategories = times.m_Fields->m_Categories.IsEmpty();
  times.m_HiddenCategory = times.m_Fields->m_HiddenCategory;
  return *times.m_Fields;
}

// The flags beside the record's times that a filter without category
// conditions reads (ComponentTimes::m_NoCategories, m_HiddenCategory), with
// the categories themselves left unkept where no list has read them: a
// large calendar's first month queries thousands of records no list shows.
void NoteCategoryFlags(CalendarComponent* record)
{
  ComponentTimes& times = record->m_Times;
  if (times.m_Fields)
  {
    CategoriesOf(record);
    return;
  }
  bool any = false, hidden = false;
  wxString text;
  ical_walk::EachProperty(record->m_Component.get(), ICAL_CATEGORIES_PROPERTY, [&](icalproperty* property) {
    if (CategoryText(property, text))
    {
      any = true;
      hidden = hidden || IsHiddenMark(text);
    }
  });
  times.m_CategoriesKnown = true;
  times.m_NoCategories = !any;
  times.m_HiddenCategory = hidden;
}

bool PassesFilter(FilterContext& context, CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return false;
  ComponentFilter* filter = context.filter;
  if (!filter)
    return true;
  if (!filter->m_IncludedCalendars.IsEmpty() || !filter->m_ExcludedCalendars.IsEmpty())
  {
    wxArrayString calendars;
    for (CCalendarHandler* handler : record->m_Handlers) calendars.Add(handler->m_CalendarId);
    if (calendars.IsEmpty())
      calendars.Add(context.Translated(L"[None]", context.none));
    if (!PassesCalendars(*filter, calendars))
      return false;
  }
  const bool anyCategory = !filter->m_IncludedCategories.IsEmpty() || !filter->m_ExcludedCategories.IsEmpty();
  // Without category conditions only a hidden item fails: a busy month
  // asks this of thousands of records, answered from the flags beside
  // their times where "<Hidden>" reads the same translated.
  const ComponentTimes& times = record->m_Times;
  if (!times.m_CategoriesKnown)
    NoteCategoryFlags(record);
  if (!anyCategory && (times.m_NoCategories || times.m_HiddenCategory))
    return !times.m_HiddenCategory;
  if (!anyCategory && !context.HiddenTranslatedApart())
    return true;
  const ComponentFields& fields = CategoriesOf(record);
  const wxArrayString& categories = fields.m_Categories;
  if (fields.m_HiddenCategory)
    return false;
  if (context.HiddenTranslatedApart())
    for (const wxString& category : categories)
      if (category == context.hidden)
        return false;
  if (!anyCategory)
    return true;

  const CStringMap& names = context.Names();
  auto decide = [&](const wxString& name) {
    int decision = CategoryDecision(*filter, name);
    if (decision >= 0)
      return decision;
    auto stored = names.find(name);
    return stored == names.end() ? -1 : CategoryDecision(*filter, stored->second);
  };
  // The calendar's visual category is looked at before the item's own.
  for (CCalendarHandler* handler : record->m_Handlers)
    if (const int decision = decide(handler->m_VisualCategory); decision >= 0)
      return decision == 1;
  for (const wxString& category : categories)
    if (const int decision = decide(category); decision >= 0)
      return decision == 1;
  return filter->m_IncludedCategories.IsEmpty();
}

void WalkSubTasks(const CComponentArray& tasks, const wxString& uid, bool recursive,
                  std::unordered_set<wxString, wxStringHash, wxStringEqual>& visited, CComponentArray& out)
{
  for (CalendarComponent* task : tasks)
  {
    if (CCalendarManager::GetFields(task).m_RelatedTo != uid)
      continue;
    const wxString& child = UidOf(task);
    // Tasks may name each other in a ring, or themselves: each is listed once.
    if (!visited.insert(child).second)
      continue;
    out.Add(task);
    if (recursive)
      WalkSubTasks(tasks, child, recursive, visited, out);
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
      KeyOf(record);
    AddDayEntries(record, perInstance, out, instances);
  };
  FileQueued();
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
  ListDayTasks(*this, TaskSource{m_Settings, m_Tasks, m_MarkedTasks, true}, kinds, date, dayStart, dayEnd,
               filter, inDay, add);
  if ((kinds & KIND_EVENTS) && date.IsValid())
  {
    std::vector<CalendarComponent*> events;
    m_EventsBySpan.Find(LocalDayNumber(dayStart), events);
    // Most of a large calendar's candidates are series that do not fall on
    // the day, each checked in a few steps once its record is in the cache:
    // the records a few places ahead are asked for while one is checked.
    // A series not listed yet reads its rule: the first query after a
    // load lists every open series of the calendar.
    const size_t ahead = 8;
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
      if (CheckComponentInDay(dayStart, dayEnd, event) && CheckFilter(filter, event))
        add(event);
    }
  }
  // Without a day no task's times were read: their rules are looked for
  // instead (SortsAsSeries).
  SortDayEntries(out, occurrences, kept, instances,
                 [this](CalendarComponent* record) { return SortsAsSeries(record); });
  return !out.IsEmpty();
}

bool CCalendarManager::SortsAsSeries(CalendarComponent* record)
{
  return record->m_Times.m_Ready ? Times(record).m_Repeats : Repeats(record);
}

bool CCalendarManager::GetTasks(CComponentArray& out, ComponentFilter* filter)
{
  FileQueued();
  const wxDateTime none;
  ListDayTasks(*this, TaskSource{m_Settings, m_Tasks, m_MarkedTasks}, KIND_TASKS, none, none, none, filter,
               [](const wxDateTime&, const wxDateTime&, CalendarComponent*) { return true; },
               [&out](CalendarComponent* task) { out.Add(task); });
  return !out.IsEmpty();
}

void CCalendarManager::SortAsQueried(CComponentArray& records, const CComponentArray& listed)
{
  // GetComponent's sort of a query without a date.
  const auto repeats = [this](CalendarComponent* record) { return SortsAsSeries(record); };
  // The order compares each item's own keys one after the other, unless a
  // series (by its time of day) or a start that could not be read (by none)
  // meets items with a start: only then is where a few items go among
  // themselves not where the whole result's sort puts them.
  bool plain = true;
  for (size_t i = 0; plain && i < listed.GetCount(); ++i)
  {
    // The all-tasks query leaves the keys unread: a list with no ties
    // never needs them, one with ties reads their starts here after a load.
    if (i % c_WarmBatch == 0)
      WarmRecords(&listed[0], listed.GetCount(), i, ICAL_NO_PROPERTY,
                  [](const CalendarComponent& task) { return !task.m_Times.m_StartKeyReady; });
    // Only the start: the texts of the order are made for the tasks it sorts.
    const ComponentTimes& key = StartKeyOf(listed[i]);
    plain = !key.m_HasStart || (key.m_SortStart.IsValid() && !repeats(listed[i]));
  }
  if (plain)
  {
    SortDayEntries(records, nullptr, 0, {}, repeats);
    return;
  }
  CComponentArray sorted = listed;
  SortDayEntries(sorted, nullptr, 0, {}, repeats);
  const std::unordered_set<const CalendarComponent*> wanted(records.begin(), records.end());
  records.Clear();
  for (CalendarComponent* record : sorted)
    if (wanted.count(record))
      records.Add(record);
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
  FileQueued();
  std::vector<std::vector<ComponentOccurrence>> added(count);
  auto inDay = [this](const wxDateTime& from, const wxDateTime& to, CalendarComponent* record) {
    return CheckComponentInDay(from, to, record);
  };
  for (size_t k = 0; k < count; ++k)
    ListDayTasks(*this, TaskSource{m_Settings, m_Tasks, m_MarkedTasks}, kinds, days[k], starts[k], ends[k], filter,
                 inDay, [&](CalendarComponent* task) { AddDayEntries(task, true, out[k], added[k]); });
  if (kinds & KIND_EVENTS)
  {
    std::vector<CEventSpanIndex::Span> candidates;
    m_EventsBySpan.FindOverlapping(numbers.front(), numbers.back(), candidates);
    FilterContext filterContext{filter, m_Categories};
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
          passes = PassesFilter(filterContext, event) ? 1 : 0;
        return passes == 1;
      };
      auto spanHolds = [&](size_t k) { return span.first <= numbers[k] && numbers[k] <= span.last; };
      ComponentTimes& times = Times(event);
      if (CannotFallIn(times, numbers.front(), numbers.back()))
        continue;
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
                            out[k].Add(event);
                            added[k].push_back(instance);
                          });
        continue;
      }
      for (size_t k = 0; k < count; ++k)
        if (spanHolds(k) && CheckComponentInDay(starts[k], ends[k], event) && passesFilter())
          AddDayEntries(event, true, out[k], added[k]);
    }
  }
  for (size_t k = 0; k < count; ++k)
    SortDayEntries(out[k], &occurrences[k], 0, added[k],
                   [this](CalendarComponent* record) { return Times(record).m_Repeats; });
}

const wxArrayString& CCalendarManager::GetCategories(CalendarComponent* record)
{
  return CategoriesOf(record).m_Categories;
}

const ComponentTimes& CCalendarManager::GetTimes(CalendarComponent* record)
{
  if (record)
  {
    Times(record);
    UidOf(record);
  }
  return KeyOf(record);
}

int CCalendarManager::SortByStartTime(CalendarComponent** a, CalendarComponent** b)
{
  return CompareKeys(*a, Repeats(*a), *b, Repeats(*b));
}

const ComponentFields& CCalendarManager::GetFields(CalendarComponent* record)
{
  static const ComponentFields c_None;
  if (!record || !record->m_Component)
    return c_None;
  ComponentTimes& times = record->m_Times;
  if (times.m_Fields && times.m_Fields->m_Complete)
    return *times.m_Fields;
  // Categories a filter read already (of this state of the component: a
  // change empties the times) are kept and the rest read beside them. A
  // large calendar's day queries read every task's categories before its
  // task list asks for the rest, and freeing and making each task's fields
  // again cost more than the walk itself on memory the parse left long ago.
  const bool categoriesRead = times.m_Fields != nullptr;
  if (!categoriesRead)
    times.m_Fields = std::make_unique<ComponentFields>();
  ComponentFields& fields = *times.m_Fields;
  fields.m_Complete = true;
  icalcomponent* component = record->m_Component.get();
  // The first property of a kind gives its field, as CUtil::GetProperty
  // reads it, value or not.
  bool uid = false, related = false, url = false, location = false, priority = false;
  icalproperty* summary = nullptr;
  wxString text;
  // Without a list of the properties first: nothing in the body reads the
  // component.
  ical_walk::EachProperty(component, ICAL_ANY_PROPERTY, [&](icalproperty* property) {
    const auto first = [property](bool& seen, wxString& field) {
      if (!std::exchange(seen, true))
        CUtil::GetPropertyText(property, field);
    };
    switch (icalproperty_isa(property))
    {
      case ICAL_SUMMARY_PROPERTY:
        if (!summary)
          summary = property;
        break;
      case ICAL_UID_PROPERTY: first(uid, fields.m_Uid); break;
      case ICAL_RELATEDTO_PROPERTY: first(related, fields.m_RelatedTo); break;
      case ICAL_URL_PROPERTY: first(url, fields.m_Url); break;
      case ICAL_LOCATION_PROPERTY: first(location, fields.m_Location); break;
      case ICAL_PRIORITY_PROPERTY:
        if (!std::exchange(priority, true))
        {
          icalvalue* value = icalproperty_get_value(property);
          if (value && icalvalue_isa(value) == ICAL_INTEGER_VALUE)
            fields.m_Priority = icalvalue_get_integer(value);
        }
        break;
      case ICAL_CATEGORIES_PROPERTY:
        if (!categoriesRead)
          AddCategory(property, fields, text);
        break;
      default:
        break;
    }
  });
  // As CUtil::GetBriefText reads it; without a summary the description,
  // shortened, is rare enough to be looked for again.
  fields.m_HasSummary = summary != nullptr;
  if (summary)
    CUtil::GetPropertyText(summary, fields.m_Brief);
  else
    fields.m_Brief = CUtil::GetBriefText(component, false, false);
  return fields;
}

wxDateTime CCalendarManager::GetDueTime(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return wxDefaultDateTime;
  ComponentTimes& times = record->m_Times;
  if (!times.m_DueReady)
  {
    times.m_DueReady = true;
    times.m_Due = CalculateDueTime(record->m_Component.get(), CTimeConverter::FindTimeZone(record));
  }
  return times.m_Due;
}

wxDateTime CCalendarManager::GetDueDay(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return wxDefaultDateTime;
  ComponentTimes& times = record->m_Times;
  if (!times.m_DueDayReady)
  {
    times.m_DueDay = GetDueTime(record);
    if (times.m_DueDay.IsValid())
      CUtil::ResetTime(times.m_DueDay);
    times.m_DueDayReady = true;
  }
  return times.m_DueDay;
}

bool CCalendarManager::CheckFilter(ComponentFilter* filter, CalendarComponent* record)
{
  FilterContext context{filter, m_Categories};
  return PassesFilter(context, record);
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
                                           CalendarComponent* record)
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
      return false;
  }
  const wxDateTime from =
      dayStart - wxTimeSpan::Milliseconds(times.m_AllDay ? (times.m_LengthDays + 1) * 90000000LL : times.m_ReachMs);
  if (!ListOccurrences(record, from, dayEnd))
    return false;
  if (times.m_Exhausted && !times.m_SpanNarrowed && !task)
    NarrowSpan(record);
  const std::vector<wxDateTime>& starts = times.m_Series->m_Occurrences;
  for (size_t i = std::lower_bound(starts.begin(), starts.end(), dayEnd) - starts.begin(); i-- > 0;)
  {
    const wxDateTime& occurrence = starts[i];
    if (occurrence < from)
      break;
    const wxDateTime& occurrenceEnd = times.m_Series->m_OccurrenceEnds[i];
    if (occurrence != dayStart && (task ? occurrenceEnd < dayStart : occurrenceEnd <= dayStart))
      continue;
    // An all-day item keeps its length in ms, as a single one does; an
    // RDATE period has its own.
    const wxLongLong_t length = times.m_AllDay ? times.m_LengthMs
                                               : (occurrenceEnd - occurrence).GetMilliseconds().GetValue();
    record->m_DayOccurrences.push_back({occurrence, length});
  }
  if (record->m_DayOccurrences.empty())
    return false;
  std::reverse(record->m_DayOccurrences.begin(), record->m_DayOccurrences.end());
  record->m_OccurrenceStart = record->m_DayOccurrences.back().m_Start;
  record->m_OccurrenceDuration = record->m_DayOccurrences.back().m_DurationMs;
  return true;
}

int CCalendarManager::GetComponentStatus(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return 0;
  // The due of a recurring task is a walk over its rule; the state stays
  // what it was until the item changes.
  ComponentTimes& times = record->m_Times;
  if (!times.m_StatusReady)
  {
    times.m_Status = static_cast<short>(ComputeStatus(record));
    times.m_StatusReady = true;
  }
  return times.m_Status;
}

int CCalendarManager::ComputeStatus(CalendarComponent* record)
{
  icalcomponent* component = record->m_Component.get();
  // One walk for the four kinds: a list's first build asks this of every
  // task, and each walk meets memory the parse left long ago.
  static const int c_Kinds[] = {ICAL_STATUS_PROPERTY, ICAL_COMPLETED_PROPERTY, ICAL_RRULE_PROPERTY,
                                ICAL_RDATE_PROPERTY};
  icalproperty* found[WXSIZEOF(c_Kinds)];
  ical_walk::FirstOfEach(component, c_Kinds, found, WXSIZEOF(c_Kinds));
  int status = found[0] ? static_cast<int>(icalproperty_get_status(found[0])) : 0;
  if (status == ICAL_STATUS_NONE)
    status = 0;
  if (status == 0 && found[1])
    status = ICAL_STATUS_COMPLETED;
  if (status == ICAL_STATUS_COMPLETED && (found[2] || found[3]))
  {
    // Done for an earlier occurrence and due again.
    icaltimezone* zone = CTimeConverter::FindTimeZone(record);
    const wxDateTime due = CalculateDueTime(component, zone);
    wxDateTime completed;
    if (due.IsValid() && CTimeConverter::GetProperty(component, ICAL_COMPLETED_PROPERTY, completed, zone) &&
        completed < due)
      return ICAL_STATUS_NEEDSACTION;
  }
  return status;
}

void CCalendarManager::SetComponentStatus(icalcomponent* component, int status, int percent,
                                          const wxDateTime& time, icaltimezone* zone)
{
  if (!component)
    return;
  // A live item changed in place shows its new state at once.
  if (auto live = m_Components.find(CUtil::GetGUID(component));
      live != m_Components.end() && live->second->m_Component.get() == component)
    live->second->m_Times.Reset();
  icalcomponent_set_status(component, static_cast<icalproperty_status>(status));
  if (status == ICAL_STATUS_INPROCESS)
  {
    CUtil::SetProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, &percent);
    return;
  }
  if (status != ICAL_STATUS_COMPLETED)
    return;
  auto setCompleted = [&](const wxDateTime& value) {
    CTimeConverter::SetProperty(component, ICAL_COMPLETED_PROPERTY, &value, false, zone);
  };
  if (!HasRule(component))
  {
    setCompleted(time.IsValid() ? time : CClock::Now());
    return;
  }
  if (!time.IsValid())
  {
    setCompleted(CalculateDueTime(component, zone));
    return;
  }
  // Every past occurrence counts as done: the task is next due at its first
  // occurrence from now on.
  const wxDateTime now = CClock::Now();
  wxDateTime due, previous;
  for (int round = 0; round < c_MaxCatchUpRounds; ++round)
  {
    previous = due;
    due = CalculateDueTime(component, zone);
    if (!due.IsValid())
      break;
    setCompleted(due);
    if (due >= now)
      break;
  }
  setCompleted(previous.IsValid() ? previous : due);
}

bool CCalendarManager::HasSubTasks(const wxString& uid)
{
  for (CalendarComponent* task : m_Tasks)
    if (GetFields(task).m_RelatedTo == uid)
      return true;
  return false;
}

CComponentArray CCalendarManager::GetSubTasks(icalcomponent* component, bool recursive)
{
  CComponentArray out;
  if (!component)
    return out;
  const wxString uid = CUtil::GetGUID(component);
  std::unordered_set<wxString, wxStringHash, wxStringEqual> visited{uid};
  WalkSubTasks(m_Tasks, uid, recursive, visited, out);
  return out;
}

wxArrayString CCalendarManager::GetSubTaskGuids(const wxString& uid, bool recursive)
{
  CComponentArray tasks;
  std::unordered_set<wxString, wxStringHash, wxStringEqual> visited{uid};
  WalkSubTasks(m_Tasks, uid, recursive, visited, tasks);
  wxArrayString uids;
  for (CalendarComponent* task : tasks) uids.Add(CUtil::GetGUID(task->m_Component.get()));
  return uids;
}
