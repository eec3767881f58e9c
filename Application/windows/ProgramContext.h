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

#include "skin/ViewContext.h"

class CPluginManager;
class CSkinManager;

// Handed wherever a view wants its ViewContext.
struct ProgramContext : ViewContext
{
  CPluginManager& kinds;
  CSkinManager& skins;
};
