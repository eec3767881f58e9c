set(SUBSYSTEM_SOURCES
  KeyStoreSecret.cpp
  Launcher.cpp
  RuntimeDirUnix.cpp
  ScreenCopyX11.cpp
  CalendarStore.cpp
  CalendarStoreEds.cpp
  CalendarStoreFiles.cpp
  WindowBackendGtk.cpp
  EditFieldGtk.cpp
  DesktopNotices.cpp
  SoundPlayer.cpp
)

# The desktop store's headers need libsoup 3, while the web view's flags put
# libsoup 2.4's headers first among the system folders. GCC drops a -I that
# is also a system folder, so libsoup 3 is reached through a link of its own
# in the build tree, searched before every system folder.
foreach(dir IN LISTS LIBECAL_INCLUDE_DIRS)
  if(dir MATCHES "libsoup-3" AND EXISTS "${dir}/libsoup")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/soup3")
    file(CREATE_LINK "${dir}/libsoup" "${CMAKE_BINARY_DIR}/soup3/libsoup" SYMBOLIC)
    set_property(SOURCE platform/CalendarStoreEds.cpp APPEND PROPERTY COMPILE_OPTIONS "-I${CMAKE_BINARY_DIR}/soup3")
  endif()
endforeach()
