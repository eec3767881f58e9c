set(SUBSYSTEM_SOURCES
  Clock.cpp
  MathOperation.cpp
  MathParser.cpp
  UtilAction.cpp
  UtilText.cpp
)
