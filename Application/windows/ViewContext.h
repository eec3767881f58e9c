// ViewContext: what every skin window and its items are handed when they are
// made: the calendar store with the alarm, task and category bookkeeping,
// the program's settings, and the host that owns the windows (menus,
// actions, redraw requests). The application fills one and keeps it for its
// lifetime; tests fill their own from local objects. Any pointer may be null
// in a test: the views then go without that service. GUI thread only.
#pragma once

class CAlarmManager;
class CCalendarManager;
class CCategoryManager;
class CConfig;
class CTaskManager;
class CWindowHost;

struct ViewContext
{
  CCalendarManager* calendars = nullptr;
  CAlarmManager* alarms = nullptr;
  CTaskManager* tasks = nullptr;
  CCategoryManager* categories = nullptr;
  CConfig* config = nullptr;
  CWindowHost* host = nullptr;
};
