set(SUBSYSTEM_SOURCES
  GoogleCalendarHandler.cpp
  GoogleCalendarThread.cpp
  GoogleKinds.cpp
  GoogleTasksHandler.cpp
)
