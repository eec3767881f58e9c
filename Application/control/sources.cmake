set(SUBSYSTEM_SOURCES
  ControlCommands.cpp
  ControlItemCommands.cpp
  ControlManagerHost.cpp
  ControlMenus.cpp
  ControlWindow.cpp
  DialogAbout.cpp
  TrayIcon.cpp)
