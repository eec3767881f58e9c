set(SUBSYSTEM_SOURCES
  CurlLibrary.cpp
  SharedLibrary.cpp
  GStreamerLibrary.cpp
  CryptoLibrary.cpp
  SecretLibrary.cpp
  IcalSetLibrary.cpp
  KeyStoreSecret.cpp
  Launcher.cpp
  RuntimeDirUnix.cpp
  RequestSenderUnix.cpp
  ScreenCopyX11.cpp
  CalendarStore.cpp
  CalendarStoreEds.cpp
  CalendarStoreFiles.cpp
  HelperProcess.cpp
  HelperFiles.cpp
  calendarstore/StoreItems.cpp
  calendarstore/StoreNames.cpp
  calendarstore/StoreProtocol.cpp
  WindowBackendGtk.cpp
  DesktopSessionGtk.cpp
  EditFieldGtk.cpp
  ListRowsGtk.cpp
  WindowPlaceGtk.cpp
  DesktopNotices.cpp
  DisplayLossX11.cpp
  SoundPlayer.cpp
  PrintToPdf.cpp
  GraphicsPrintout.cpp
  WordMeasure.cpp
)

# The desktop store's helper (calendarstore/) and the web page module
# (dialogs/webpage/), built by Application/CMakeLists.txt, are looked for
# beside the program, then where they are installed.
include(GNUInstallDirs)
set_property(SOURCE platform/HelperFiles.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "PLUMETRA_HELPER_DIR=\"${CMAKE_INSTALL_FULL_LIBEXECDIR}/plumetra\"")

# They call the toolkit's GUI library (see ../CMakeLists.txt).
set(SUBSYSTEM_OWN_OBJECTS PrintToPdf.cpp GraphicsPrintout.cpp ListRowsGtk.cpp WindowPlaceGtk.cpp WordMeasure.cpp)

# They define the libraries' functions themselves, beside whatever a
# batch-mate includes or names.
set_property(SOURCE platform/CurlLibrary.cpp platform/GStreamerLibrary.cpp platform/CryptoLibrary.cpp
  platform/SecretLibrary.cpp platform/IcalSetLibrary.cpp PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
