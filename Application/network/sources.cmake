set(SUBSYSTEM_SOURCES
  AccountTokens.cpp
  CalDAVDiscovery.cpp
  CalDAVDownload.cpp
  CalDAVHandler.cpp
  CalDAVThread.cpp
  CalDAVXml.cpp
  CurlOptions.cpp
  LocalTimeOffset.cpp
  DownloadThread.cpp
  NetworkKinds.cpp
  NetworkHandler.cpp
  NetworkThread.cpp
  OAuthCalendar.cpp
  OAuthLoopback.cpp
  OAuthSignIn.cpp
  OAuthWorker.cpp
  OnlineSettings.cpp
  StoredSettings.cpp
)

# They call the toolkit's GUI library (see ../CMakeLists.txt).
set(SUBSYSTEM_OWN_OBJECTS DownloadThread.cpp)
