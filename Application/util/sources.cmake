set(SUBSYSTEM_SOURCES
  Clock.cpp
  MathParser.cpp
  UtilAction.cpp
  UtilText.cpp
)
