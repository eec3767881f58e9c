set(SUBSYSTEM_SOURCES
  CalDAVHandler.cpp
  NetworkKinds.cpp
  NetworkHandler.cpp
)
