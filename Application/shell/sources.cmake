set(SUBSYSTEM_SOURCES
  CalendarLoad.cpp
  CalendarRelay.cpp
  HostBridge.cpp
  IPCServer.cpp
  Plumetra.cpp
  PlumetraCommandLine.cpp
  PlumetraLanguages.cpp
  PlumetraDirectories.cpp
  PlumetraInstance.cpp
  PlumetraRefresh.cpp
  PlumetraHelp.cpp
  PlumetraFirstRun.cpp
  PlumetraRedraw.cpp
  PlumetraSession.cpp
  PlumetraStale.cpp
  PlumetraWatch.cpp
  ProgramHost.cpp
  StepQueue.cpp
  UnsavedNotice.cpp
  WindowPlacement.cpp
)

# Every file here reaches the application object. In a batch with another
# folder's last files they made each program that needs one of those (a
# manager benchmark, say) link the whole application, which only the
# program and the tests that run it have.
set(SUBSYSTEM_OWN_OBJECTS ${SUBSYSTEM_SOURCES})
