set(SUBSYSTEM_SOURCES
  GoogleCalendarConvert.cpp
  GoogleCalendarHandler.cpp
  GoogleCalendarThread.cpp
  GoogleKinds.cpp
  GoogleTasksHandler.cpp
)
