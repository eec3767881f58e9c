set(SUBSYSTEM_SOURCES
  ScriptApplication.cpp
  ScriptCalendar.cpp
  ScriptCallbacks.cpp
  ScriptMenus.cpp
  ScriptRegistration.cpp
  ScriptText.cpp
  ScriptWindows.cpp)
