#include "skin/SkinCalendarItems.h"

namespace
{
CSkinCalendarItems* g_Installed = nullptr;  // GUI thread only
}  // namespace

CSkinCalendarItems* CSkinCalendarItems::Install(CSkinCalendarItems* calendars)
{
  CSkinCalendarItems* previous = g_Installed;
  g_Installed = calendars;
  return previous;
}

CSkinCalendarItems* CSkinCalendarItems::Get()
{
  return g_Installed;
}
