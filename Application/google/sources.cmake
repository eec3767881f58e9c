set(SUBSYSTEM_SOURCES
  DialogAuthenticate.cpp
  GoogleCalendarHandler.cpp
  GoogleTasksHandler.cpp
)
