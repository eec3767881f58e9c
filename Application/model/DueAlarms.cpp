/*
 * Treats the due alarms as a prefix of the sorted entries that grows as time passes. Update finds
 * its end by binary search and hands each newly due entry to Take, which keeps the first one per
 * UID. When the old prefix can't be extended, Reset empties the lists and the whole prefix is read
 * again.
 */
#include "model/DueAlarms.h"

#include <algorithm>

#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"

int CompareAlarms(const AlarmComponent& first, const AlarmComponent& second)
{
  if (first.time < second.time)
    return -1;
  if (first.time > second.time)
    return 1;
  const int order = first.guid.compare(second.guid);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool EarlierAlarm(const std::unique_ptr<AlarmComponent>& first, const std::unique_ptr<AlarmComponent>& second)
{
  return CompareAlarms(*first, *second) < 0;
}

wxDateTime NextDueTextChange(const wxDateTime& now)
{
  // 10:59:40 becomes 11:00:40, then 11:00:00; an exact 11:00:00 gives 11:01:00, so the result is
  // later than now.
  wxDateTime next = now + wxTimeSpan::Minute();
  next.SetSecond(0);
  next.SetMillisecond(0);
  return next;
}

wxDateTime AlarmOccurrence(const CalendarComponent* record)
{
  if (!record)
    return wxDateTime();
  if (record->m_AlarmBaseTime.IsValid())
    return record->m_AlarmBaseTime;
  if (!record->m_Component)
    return wxDateTime();
  wxDateTime start, end;
  bool allDay = false;
  CTimeConverter::GetStartAndEndTimes(const_cast<CalendarComponent*>(record), start, end, allDay, false);
  // Matters to non-tasks only: a task without a due time still returns an invalid one.
  if (!start.IsValid())
    start = end;
  return icalcomponent_isa(record->m_Component.get()) == ICAL_VTODO_COMPONENT ? end : start;
}

void CDueAlarms::Reset()
{
  m_DueCount = 0;
  m_Uids.Clear();
  m_Seen.clear();
  m_Sounding.clear();
}

bool CDueAlarms::Take(const AlarmComponent& entry)
{
  ++m_LastRead;
  // A silent first alarm also keeps its component's later audible ones out of m_Sounding.
  if (!m_Seen.insert(entry.guid).second)
    return false;
  m_Uids.Add(entry.guid);
  if (!entry.noSound)
    m_Sounding.push_back(&entry);
  return true;
}

bool CDueAlarms::Update(const AlarmEntries& entries, const wxDateTime& now)
{
  // The first entry later than now; everything before it is due.
  const auto firstLater = std::upper_bound(entries.begin(), entries.end(), now,
                                           [](const wxDateTime& time, const std::unique_ptr<AlarmComponent>& entry) {
                                             return time < entry->time;
                                           });
  const size_t due = static_cast<size_t>(firstLater - entries.begin());
  m_LastRead = 0;

  bool changed = false;
  if (!m_Valid || entries.size() != m_EntryCount || due < m_DueCount)
  {
    // Compared by content, so a rebuild that finds the same UIDs reports no change.
    const wxArrayString before = m_Uids;
    Reset();
    for (size_t i = 0; i < due; ++i) Take(*entries[i]);
    changed = m_Uids != before;
  }
  else
  {
    // With 3 due before and 5 now, reads entries 3 and 4.
    for (size_t i = m_DueCount; i < due; ++i) changed |= Take(*entries[i]);
  }
  m_DueCount = due;
  m_EntryCount = entries.size();
  m_Valid = true;
  return changed;
}
