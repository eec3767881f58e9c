// ProgramContext: the services the program always has, from its start to its
// end: the calendar store, the alarm, task and category bookkeeping, the
// settings, the calendar kinds, the installed skins and the host that owns
// the skin windows. The application makes it once, when the services exist,
// and hands it to the control window; every window and dialog made from
// there gets it, or the part it needs, when it is made. Tests build one from
// real, empty services (tests/common/TestProgram.h). None of it is ever
// null: a service a caller may go without is not in here but in that
// caller's own context, as an optional. GUI thread only.
#pragma once

class CAlarmManager;
class CCalendarManager;
class CCategoryManager;
class CConfig;
class CPluginManager;
class CSkinManager;
class CTaskManager;
class CWindowHost;

struct ProgramContext
{
  CCalendarManager& store;
  CAlarmManager& alarms;
  CTaskManager& tasks;
  CCategoryManager& categories;
  CConfig& settings;
  CPluginManager& kinds;
  CSkinManager& skins;
  CWindowHost& windows;
};
