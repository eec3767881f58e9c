set(SUBSYSTEM_SOURCES
  LiveJson.cpp
  LiveKinds.cpp
  MicrosoftLiveHandler.cpp
  MicrosoftLiveThread.cpp
)
