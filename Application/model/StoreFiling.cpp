#include "model/StoreFiling.h"

#include <algorithm>

#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/PendingComponents.h"

namespace
{
// The kind of the record's component, from what its add read if that
// describes it.
icalcomponent_kind KindOf(const CalendarComponent* record)
{
  const int flags = record->m_Flags;
  if (!(flags & CPendingComponents::c_ReadAtAdd))
    return icalcomponent_isa(record->m_Component.get());
  return (flags & CPendingComponents::c_IsTask)    ? ICAL_VTODO_COMPONENT
         : (flags & CPendingComponents::c_IsEvent) ? ICAL_VEVENT_COMPONENT
                                                   : ICAL_NO_COMPONENT;
}
}  // namespace

void CStoreFiling::Add(CalendarComponent* record)
{
  const icalcomponent_kind kind = KindOf(record);
  if (kind == ICAL_VTODO_COMPONENT)
  {
    m_Tasks.Add(record);
    const bool marked = (record->m_Flags & CPendingComponents::c_ReadAtAdd)
                            ? (record->m_Flags & CPendingComponents::c_Marked) != 0
                            : CCalendarManager::IsMarkedForCalendars(record->m_Component.get());
    if (marked)
      m_MarkedTasks.push_back(record);
    return;
  }
  if (kind != ICAL_VEVENT_COMPONENT)
    return;
  m_Queue.push_back(record);
}

void CStoreFiling::FileQueued()
{
  if (m_Queue.empty())
    return;
  std::vector<CalendarComponent*> queue;
  queue.swap(m_Queue);
  // A load files every event at once: the index's lists grow once.
  std::vector<CEventSpanIndex::Span> spans;
  spans.reserve(queue.size());
  // The queue's records lie scattered over memory: each one's times, and a
  // series' state held apart from it, are asked for a few places ahead.
  const size_t ahead = 16;
  for (size_t i = 0; i < queue.size(); ++i)
  {
    if (i + ahead < queue.size())
    {
      __builtin_prefetch(&queue[i + ahead]->m_Times);
      __builtin_prefetch(&queue[i + ahead]->m_Times.m_Start);
    }
    if (i + ahead / 2 < queue.size())
      if (const ComponentSeries* series = queue[i + ahead / 2]->m_Times.m_Series.get())
        __builtin_prefetch(&series->m_SpanKnown);
    CalendarComponent* record = queue[i];
    int first = 0, last = 0;
    if (m_SpanOf(record, &first, &last))
      spans.push_back({record, first, last});
  }
  m_EventsBySpan.Add(spans);
}

void CStoreFiling::Remove(CalendarComponent* record, int kind)
{
  FileQueued();
  if (kind == ICAL_VTODO_COMPONENT)
  {
    for (int i = static_cast<int>(m_Tasks.GetCount()) - 1; i >= 0; --i)
      if (m_Tasks[i] == record)
        m_Tasks.RemoveAt(i);
    m_MarkedTasks.erase(std::remove(m_MarkedTasks.begin(), m_MarkedTasks.end(), record), m_MarkedTasks.end());
    return;
  }
  if (kind == ICAL_VEVENT_COMPONENT)
    m_EventsBySpan.Remove(record);
}

void CStoreFiling::Clear()
{
  m_Tasks.Clear();
  m_MarkedTasks.clear();
  m_Queue.clear();
  m_EventsBySpan.Clear();
}
