set(SUBSYSTEM_SOURCES
  CalDAVHandler.cpp
  DownloadThread.cpp
  NetworkKinds.cpp
  NetworkHandler.cpp
  NetworkThread.cpp
)
