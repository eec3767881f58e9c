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
  if (const int byTime = CompareTimes(TimeKey(firstKey, firstRepeats), TimeKey(secondKey, secondRepeats)))
    return byTime;
  return CompareTexts(firstKey, first, secondKey, second);
}

void SortDayEntries(CComponentArray& out, std::vector<ComponentOccurrence>* occurrences, size_t kept,
                    const std::vector<ComponentOccurrence>& added,
                    const std::function<bool(CalendarComponent*)>& repeats)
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
}  // namespace query_order
