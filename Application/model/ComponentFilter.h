// ComponentFilter: which calendars and categories a window shows. Filled by
// every window that lists or draws components from its settings and passed to
// the component store's queries (GUI thread). Names compare without case; an
// empty list sets no condition and a null filter lets everything pass.
#pragma once

#include <wx/arrstr.h>

struct ComponentFilter
{
  wxArrayString m_IncludedCalendars;
  wxArrayString m_ExcludedCalendars;
  wxArrayString m_IncludedCategories;
  wxArrayString m_ExcludedCategories;
};
