set(SUBSYSTEM_SOURCES
  LiveJson.cpp
  LiveKinds.cpp
  MicrosoftLiveConvert.cpp
  MicrosoftLiveEvents.cpp
  MicrosoftLiveHandler.cpp
  MicrosoftLiveThread.cpp
)
