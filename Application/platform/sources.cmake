set(SUBSYSTEM_SOURCES
  KeyStoreSecret.cpp
  Launcher.cpp
  RuntimeDirUnix.cpp
  ScreenCopyX11.cpp
  CalendarStore.cpp
  CalendarStoreNoDesktop.cpp
  CalendarStoreFiles.cpp
  WindowBackendGtk.cpp
  EditFieldGtk.cpp
  DesktopNotices.cpp
  SoundPlayer.cpp
)

