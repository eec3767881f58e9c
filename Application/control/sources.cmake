set(SUBSYSTEM_SOURCES
  ContextMenu.cpp
  ControlWindow.cpp
  DropTarget.cpp
  TrayIcon.cpp)
