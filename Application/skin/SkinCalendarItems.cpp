/*
 * Keeps one non-owning pointer to the installed object, so the installer must keep that object
 * alive until it is replaced.
 */
#include "skin/SkinCalendarItems.h"

namespace
{
CSkinCalendarItems* g_InstalledCalendars = nullptr;  // GUI thread only
}  // namespace

CSkinCalendarItems* CSkinCalendarItems::Install(CSkinCalendarItems* calendars)
{
  CSkinCalendarItems* previous = g_InstalledCalendars;
  g_InstalledCalendars = calendars;
  return previous;
}

CSkinCalendarItems* CSkinCalendarItems::Get()
{
  return g_InstalledCalendars;
}
