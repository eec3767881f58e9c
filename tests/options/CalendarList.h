// A list of configured calendars known only by their names, as the rules of
// the Calendars page and of the new-calendar wizard look at them.
#pragma once

#include <initializer_list>

#include "config/ConfigTypes.h"

inline CCalendarArray Calendars(std::initializer_list<const wchar_t*> names)
{
  CCalendarArray calendars;
  for (const wchar_t* name : names)
  {
    CalendarItem item;
    item.m_Name = name;
    calendars.push_back(item);
  }
  return calendars;
}
