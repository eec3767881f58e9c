set(SUBSYSTEM_SOURCES
  Launcher.cpp
)
