set(SUBSYSTEM_SOURCES
  CalendarItemMaker.cpp
  EventPosition.cpp
  ItemCalendar.cpp
  ItemCalendarDrawing.cpp
  ItemCalendarLayout.cpp
  ItemSchedule.cpp
  ItemScheduleEvent.cpp)
