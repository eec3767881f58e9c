// CStoreFiling: the store's live items filed for its queries: each event by
// the local days it can be under way on (the span index), every task in
// filing order, and apart the tasks marked to show in calendars. Events are
// queued as the flush places them and filed by their days when first
// needed: their spans are worked out then, many at once. Owned by the store;
// GUI thread.
#pragma once

#include <functional>
#include <vector>

#include "model/EventSpanIndex.h"
#include "model/ModelTypes.h"

class CStoreFiling
{
public:
  // The local days an event can be under way on (CCalendarManager::GetSpan);
  // false: it has no start and is not filed.
  using SpanOf = std::function<bool(CalendarComponent* record, int* firstDay, int* lastDay)>;

  explicit CStoreFiling(SpanOf spanOf) : m_SpanOf(std::move(spanOf)) {}

  // A task joins the task lists at once; an event waits in the queue.
  // Anything else is not filed.
  void Add(CalendarComponent* record);
  // The queued events into the day index; the index is whole again. Runs
  // before anything reads or changes the index and before a handler is
  // called.
  void FileQueued();
  // Out of them, as filed when its component was of the given kind
  // (icalcomponent_kind).
  void Remove(CalendarComponent* record, int kind);
  void Clear();
  // The tasks of m_Tasks marked to show in calendars, in the same order: a
  // calendar's day query without the global setting reads only them
  // instead of every task of the store on every day.
  const std::vector<CalendarComponent*>& MarkedTasks() const { return m_MarkedTasks; }

  // The live events by the days they can be under way on.
  CEventSpanIndex m_EventsBySpan;
  CComponentArray m_Tasks;  // every live task, in filing order

private:
  SpanOf m_SpanOf;
  // Events placed but not yet filed by their days, in the order they were
  // placed.
  std::vector<CalendarComponent*> m_Queue;
  std::vector<CalendarComponent*> m_MarkedTasks;
};
