set(SUBSYSTEM_SOURCES
  GoogleCalendarConvert.cpp
  GoogleCalendarEvents.cpp
  GoogleCalendarHandler.cpp
  GoogleCalendarThread.cpp
  GoogleKinds.cpp
  GoogleTasksHandler.cpp
)
