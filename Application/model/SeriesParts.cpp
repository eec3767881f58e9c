#include "model/SeriesParts.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/SeriesExceptions.h"
#include "util/Util.h"

namespace
{
bool IsMovedOccurrence(const CalendarComponent* record)
{
  return record && record->m_Component &&
         icalcomponent_get_first_property(record->m_Component.get(), ICAL_RECURRENCEID_PROPERTY);
}

bool Repeats(const CalendarComponent* record)
{
  icalcomponent* component = record->m_Component.get();
  return component && (icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) ||
                       icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY));
}

// Whether `text` is a RECURRENCE-ID as the store appends it to a series'
// UID (series_exceptions::RecurrenceIdText): YYYYMMDD, YYYYMMDDTHHMMSS or
// YYYYMMDDTHHMMSSZ.
bool IsRecurrenceIdText(std::string_view text)
{
  if (text.size() != 8 && text.size() != 15 && text.size() != 16)
    return false;
  for (size_t i = 0; i < text.size(); ++i)
  {
    const char c = text[i];
    const bool fits = i == 8 ? c == 'T' : i == 15 ? c == 'Z' : c >= '0' && c <= '9';
    if (!fits)
      return false;
  }
  return true;
}

// Of the live store, the moved occurrences of each series in `series`
// (keyed by the bytes of its UID's key). A moved occurrence is filed under
// its series' UID followed by its RECURRENCE-ID's text, so one pass over
// the keys finds them without reading any item that is not one.
std::unordered_map<std::string, CComponentArray> MovedOccurrences(
    CCalendarManager& store, const std::unordered_map<std::string, CalendarComponent*>& series)
{
  std::unordered_map<std::string, CComponentArray> found;
  for (const auto& entry : store.m_Components)
  {
    const std::string_view key = entry.first.Bytes();
    for (size_t tail : {8u, 15u, 16u})
    {
      if (key.size() <= tail || !IsRecurrenceIdText(key.substr(key.size() - tail)))
        continue;
      const std::string seriesKey(key.substr(0, key.size() - tail));
      const auto owner = series.find(seriesKey);
      CalendarComponent* record = entry.second.get();
      if (owner != series.end() && IsMovedOccurrence(record) &&
          series_parts::SeriesOf(store, record) == owner->second)
        found[seriesKey].Add(record);
    }
  }
  return found;
}

std::string KeyBytes(CalendarComponent* record)
{
  const CUidKey key(CUtil::GetGUID(record->m_Component.get()));
  return std::string(key.Bytes());
}
}  // namespace

namespace series_parts
{
CalendarComponent* SeriesOf(CCalendarManager& store, CalendarComponent* record)
{
  if (!IsMovedOccurrence(record))
    return nullptr;
  const std::string uid = series_exceptions::SeriesUid(record->m_Component.get());
  if (uid.empty())
    return nullptr;
  auto live = store.m_Components.find(wxString::FromUTF8(uid));
  if (live == store.m_Components.end() || !live->second->m_Component || IsMovedOccurrence(live->second.get()))
    return nullptr;
  return live->second.get();
}

CComponentArray WithWholeSeries(CCalendarManager& store, const CComponentArray& records)
{
  // Each record stands for its series: the series itself, or the one it
  // was moved out of.
  std::vector<CalendarComponent*> heads;
  std::unordered_map<std::string, CalendarComponent*> series;
  for (CalendarComponent* record : records)
  {
    CalendarComponent* head = record;
    if (CalendarComponent* owner = SeriesOf(store, record))
      head = owner;
    heads.push_back(head);
    if (head->m_Component && Repeats(head))
      series.emplace(KeyBytes(head), head);
  }
  std::unordered_map<std::string, CComponentArray> moved;
  if (!series.empty())
    moved = MovedOccurrences(store, series);

  CComponentArray out;
  std::unordered_set<CalendarComponent*> seen;
  const auto add = [&](CalendarComponent* record) {
    if (seen.insert(record).second)
      out.Add(record);
  };
  for (size_t i = 0; i < records.size(); ++i)
  {
    CalendarComponent* head = heads[i];
    if (head != records[i])
      add(head);
    add(records[i]);
    if (!head->m_Component || !Repeats(head))
      continue;
    auto parts = moved.find(KeyBytes(head));
    if (parts == moved.end())
      continue;
    std::vector<std::pair<std::string, CalendarComponent*>> ordered;
    for (CalendarComponent* part : parts->second)
      ordered.emplace_back(series_exceptions::RecurrenceIdText(part->m_Component.get()), part);
    std::sort(ordered.begin(), ordered.end());
    for (const auto& part : ordered) add(part.second);
  }
  return out;
}

IcalComponentPtr SeriesWithout(const CalendarComponent& series, const CalendarComponent& occurrence)
{
  IcalComponentPtr copy(icalcomponent_new_clone(series.m_Component.get()));
  if (icalproperty* recurrenceId =
          icalcomponent_get_first_property(occurrence.m_Component.get(), ICAL_RECURRENCEID_PROPERTY))
    series_exceptions::KeepExclusion(copy.get(), recurrenceId);
  return copy;
}
}  // namespace series_parts
