set(SUBSYSTEM_SOURCES
  CalDAVHandler.cpp
  NetworkHandler.cpp
)
