set(SUBSYSTEM_SOURCES
  RTMHandler.cpp
  ToodledoHandler.cpp
)
