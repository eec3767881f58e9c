set(SUBSYSTEM_SOURCES
  ControlWindow.cpp
  DropTarget.cpp
  TrayIcon.cpp)
