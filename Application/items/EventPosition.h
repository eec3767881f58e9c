// EventPosition: one occurrence of an event or task that the schedule or
// the calendar lays out beside the others it overlaps. Whoever fills a
// CEventPositionArray owns its records. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/dynarray.h>

class CalendarComponent;

struct EventPosition
{
  CalendarComponent* component = nullptr;  // borrowed from the model
  wxDateTime start;
  wxDateTime end;     // exclusive
  bool allDay = false;  // as the day query that returned it worked out
  int column = 0;     // 1-based column (lane), 0 until laid out
  int span = 0;       // columns covered from `column` rightwards
  wxArrayInt overlaps;  // indices of the records this one overlaps
};

using CEventPositionArray = std::vector<std::unique_ptr<EventPosition>>;

