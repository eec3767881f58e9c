set(SUBSYSTEM_SOURCES
  Log.cpp
  IPCServer.cpp
  LogStream.cpp
  Plumetra.cpp
  PlumetraCommandLine.cpp
  PlumetraLanguages.cpp
)
