set(SUBSYSTEM_SOURCES
  KeyStoreSecret.cpp
  Launcher.cpp
  RuntimeDirUnix.cpp
  RequestSenderUnix.cpp
  ScreenCopyX11.cpp
  CalendarStore.cpp
  CalendarStoreEds.cpp
  CalendarStoreFiles.cpp
  HelperProcess.cpp
  calendarstore/StoreItems.cpp
  calendarstore/StoreProtocol.cpp
  WindowBackendGtk.cpp
  EditFieldGtk.cpp
  DesktopNotices.cpp
  SoundPlayer.cpp
  PrintToPdf.cpp
)

# The desktop store's client looks for its helper (calendarstore/, built by
# Application/CMakeLists.txt) beside the program, then where it is installed.
include(GNUInstallDirs)
set_property(SOURCE platform/CalendarStoreEds.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "PLUMETRA_HELPER_DIR=\"${CMAKE_INSTALL_FULL_LIBEXECDIR}/plumetra\"")

# They call the toolkit's GUI library (see ../CMakeLists.txt).
set(SUBSYSTEM_OWN_OBJECTS PrintToPdf.cpp)
