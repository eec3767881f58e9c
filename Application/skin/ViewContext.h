// ViewContext: what every skin window and its items are handed when they are
// made: the calendar store with the alarm, task and category bookkeeping,
// the program's settings, and the host that owns the windows (menus, the
// loaded skins), which is also where the program's actions are asked for
// (CProgramActions: redraws, the displayed month, window actions, editors). The program's context is one (ProgramContext
// derives from it); tests hand real, empty services of their own. None of it
// is ever null. GUI thread only.
#pragma once

class CAlarmManager;
class CCalendarManager;
class CCategoryManager;
class CConfig;
class CTaskManager;
class CWindowHost;

struct ViewContext
{
  CCalendarManager& store;
  CAlarmManager& alarms;
  CTaskManager& tasks;
  CCategoryManager& categories;
  CConfig& settings;
  CWindowHost& windows;
};
