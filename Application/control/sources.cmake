set(SUBSYSTEM_SOURCES
  ControlMenus.cpp
  ControlWindow.cpp
  DropTarget.cpp
  TrayIcon.cpp)
