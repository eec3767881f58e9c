#include "model/QueryOrder.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <memory>
#include <string>

#include <libical/ical.h>

#include "model/TimeConverter.h"
#include "util/Util.h"

namespace query_order
{
namespace
{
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

// What the order compares before the texts, copied out of the record so
// that sorting a day's entries reads the records' texts only on ties: one
// rank and one value per entry, compared in that order, so that the order
// is the same whatever order the entries came in.
struct TimeKey
{
  enum eRank : unsigned char
  {
    NO_START,        // no DTSTART: first
    UNREAD_START,    // a DTSTART that could not be read
    TIME_OF_DAY,     // a series without a day: by its minute of the day
    INSTANT          // by a start as a point in time
  };
  unsigned char rank = NO_START;
  wxLongLong_t value = 0;
};

// The key of an entry of a day: the start of its instance on that day
// (`instance`, invalid when not known), so that a series is placed by its
// own occurrence, which is its time of day on that day unless it began on
// an earlier day, as a single item is.
TimeKey DayTimeKey(const ComponentTimes& key, const wxDateTime& instance)
{
  TimeKey time;
  if (!key.m_HasStart)
    return time;
  if (!key.m_SortStart.IsValid())
  {
    time.rank = TimeKey::UNREAD_START;
    return time;
  }
  time.rank = TimeKey::INSTANT;
  time.value = (instance.IsValid() ? instance : key.m_SortStart).GetValue().GetValue();
  return time;
}

// The key of an entry of a query without a day: a series' start long ago
// tells nothing, so series come by their time of day, ahead of the single
// items by their start.
TimeKey UndatedTimeKey(const ComponentTimes& key, bool repeats)
{
  TimeKey time = DayTimeKey(key, wxDefaultDateTime);
  if (time.rank == TimeKey::INSTANT && repeats)
  {
    time.rank = TimeKey::TIME_OF_DAY;
    time.value = key.m_MinuteOfDay;
  }
  return time;
}

// The start-time part of the order; 0 when the texts decide.
int CompareTimes(const TimeKey& first, const TimeKey& second)
{
  if (first.rank != second.rank)
    return first.rank < second.rank ? -1 : 1;
  if (first.value != second.value)
    return first.value < second.value ? -1 : 1;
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
}  // namespace

bool HasRule(icalcomponent* component)
{
  return icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) != nullptr ||
         icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY) != nullptr;
}

bool Repeats(CalendarComponent* record)
{
  return record && record->m_Component && HasRule(record->m_Component.get());
}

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
  const bool wantStart = !key.m_Ready;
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
  ReadStartKey(record, first.start);
  return key;
}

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

int CompareKeys(CalendarComponent* first, bool firstRepeats, CalendarComponent* second, bool secondRepeats)
{
  const ComponentTimes& firstKey = KeyOf(first);
  const ComponentTimes& secondKey = KeyOf(second);
  if (const int byTime =
          CompareTimes(UndatedTimeKey(firstKey, firstRepeats), UndatedTimeKey(secondKey, secondRepeats)))
    return byTime;
  return CompareTexts(firstKey, first, secondKey, second);
}

namespace
{
// Sorts `out` by the time key `timeOf` gives each entry (its record's key
// and its place), then by the texts; `occurrences` (when given) follows,
// its first `kept` instances its own, the rest `added`.
template <typename TimeOf>
void SortEntries(CComponentArray& out, std::vector<ComponentOccurrence>* occurrences, size_t kept,
                 const std::vector<ComponentOccurrence>& added, TimeOf timeOf)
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
    if (i % ical_walk::c_WarmBatch == 0)
      WarmRecords(&out[0], count, i, ICAL_SUMMARY_PROPERTY,
                  [](const CalendarComponent& record) { return !record.m_Times.m_KeyReady; });
    CalendarComponent* record = out[i];
    const ComponentTimes& key = KeyOf(record);
    records[i] = record;
    keys[i] = &key;
    keyed.push_back({timeOf(record, key, i), key.m_FoldedPrefix, static_cast<std::uint32_t>(i)});
  }
  // Stable: entries that tie to the UID (two instances of one item, a
  // moved instance beside its series) keep the order they came in.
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
}  // namespace

void SortDayEntries(CComponentArray& out, std::vector<ComponentOccurrence>* occurrences, size_t kept,
                    const std::vector<ComponentOccurrence>& added)
{
  SortEntries(out, occurrences, kept, added, [&](CalendarComponent*, const ComponentTimes& key, size_t i) {
    const ComponentOccurrence* instance =
        i >= kept ? &added[i - kept] : occurrences && i < occurrences->size() ? &(*occurrences)[i] : nullptr;
    return DayTimeKey(key, instance ? instance->m_Start : wxDefaultDateTime);
  });
}

void SortUndatedEntries(CComponentArray& out, std::vector<ComponentOccurrence>* occurrences, size_t kept,
                        const std::vector<ComponentOccurrence>& added,
                        const std::function<bool(CalendarComponent*)>& repeats)
{
  // Whether it repeats is asked only of an item with a start.
  SortEntries(out, occurrences, kept, added, [&](CalendarComponent* record, const ComponentTimes& key, size_t) {
    return UndatedTimeKey(key, key.m_HasStart && repeats(record));
  });
}
}  // namespace query_order
