set(SUBSYSTEM_SOURCES
  RTMAPI.cpp
  RTMHandler.cpp
  RTMThread.cpp
  TaskServiceKinds.cpp
  ToodledoHandler.cpp
  XmlReply.cpp
)
