set(SUBSYSTEM_SOURCES
  ControlCommands.cpp
  ControlItemCommands.cpp
  ControlMenus.cpp
  ControlWindow.cpp
  DropTarget.cpp
  TrayIcon.cpp)
