set(SUBSYSTEM_SOURCES
  LiveKinds.cpp
  MicrosoftLiveHandler.cpp
)
