set(SUBSYSTEM_SOURCES
  Log.cpp
  LogStream.cpp
  Plumetra.cpp
)
