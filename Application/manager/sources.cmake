set(SUBSYSTEM_SOURCES
  BitmapPanel.cpp
  DialogAbout.cpp
  DialogDebugWindow.cpp
  DialogNewManager.cpp
  DialogPrint.cpp
  HtmlWindow.cpp
  HyperLink.cpp)
