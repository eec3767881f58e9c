# Every third-party library, found once; targets link what they use.
find_package(PkgConfig REQUIRED)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview propgrid aui html xrc adv xml net core base)

# The C++ library comes first on every link line. Otherwise the linker binds
# std::string's members to the first library that happens to export copies
# of them (the toolkit's GUI library, the web engine's script engine), and a
# test of the model would load GTK and WebKit for nothing.
link_libraries(stdc++)
# A program records only the libraries it calls into: the model's tests and
# benchmarks link the toolkit's whole list but load its base library alone.
add_link_options(LINKER:--as-needed)

add_library(plumetra_wx INTERFACE)
target_include_directories(plumetra_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(plumetra_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(plumetra_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(plumetra_wx INTERFACE ${wxWidgets_LIBRARIES})

pkg_check_modules(LIBICAL REQUIRED IMPORTED_TARGET libical)
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# The desktop's calendar store: only its helper process (and the tests'
# stand-in for another program) link these, never the program, as they bring
# libsoup 3, which cannot share a process with the web view's libsoup 2.4.
pkg_check_modules(LIBECAL REQUIRED IMPORTED_TARGET libecal-2.0 libedataserver-1.2)
# The web page module (the sign-in window's page) reaches its engine for
# certificate checks; only it links the engine.
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.0)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
# The toolkit's own XML parser, called directly to check a document's depth
# before the toolkit builds its tree (util/XmlLoad).
find_package(EXPAT REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

find_program(WXRC_PROGRAM NAMES wxrc wxrc-3.2 REQUIRED)
