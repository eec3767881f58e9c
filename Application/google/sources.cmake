set(SUBSYSTEM_SOURCES
  DialogAuthenticate.cpp
  GoogleCalendarHandler.cpp
  GoogleKinds.cpp
  GoogleTasksHandler.cpp
)
