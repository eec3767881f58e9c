set(SUBSYSTEM_SOURCES
  KeyStoreSecret.cpp
  Launcher.cpp
  RuntimeDirUnix.cpp
)
