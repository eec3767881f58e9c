set(SUBSYSTEM_SOURCES
  KeyStoreSecret.cpp
  Launcher.cpp
  RuntimeDirUnix.cpp
  ScreenCopyX11.cpp
  CalendarStoreFiles.cpp
  WindowBackendGtk.cpp
)
