/*
 * Keeps one process-wide pointer to the calendar model; nested installs must end in reverse order,
 * as each restores its predecessor.
 */
#include "config/ConfigCalendars.h"

namespace
{
CConfigCalendars* g_Installed = nullptr;  // GUI thread only
}  // namespace

CConfigCalendars* CConfigCalendars::Current()
{
  return g_Installed;
}

CConfigCalendars::CScopedInstall::CScopedInstall(CConfigCalendars* calendars) : m_Previous(g_Installed)
{
  g_Installed = calendars;
}

CConfigCalendars::CScopedInstall::~CScopedInstall()
{
  g_Installed = m_Previous;
}
