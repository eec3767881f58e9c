set(SUBSYSTEM_SOURCES
  RTMHandler.cpp
  TaskServiceKinds.cpp
  ToodledoHandler.cpp
)
