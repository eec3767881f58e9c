set(SUBSYSTEM_SOURCES
  MicrosoftLiveHandler.cpp
)
