set(SUBSYSTEM_SOURCES
  ItemCalendar.cpp
  ItemSchedule.cpp
  ItemScheduleEvent.cpp)
