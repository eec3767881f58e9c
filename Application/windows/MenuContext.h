// CMenuContext: what the user opened a menu or an editor on (items, day,
// window, task-list group), written by whoever builds the menu and read by
// the command that runs from it. The control window holds the one the
// program uses; the window host hands it to the items. GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/variant.h>

#include "config/TodoSorting.h"

struct CMenuContext
{
  wxArrayString m_MenuComponents;  // UIDs of the items the menu was opened on
  wxDateTime m_MenuDate;           // invalid: no date
  wxString m_MenuWindow;
  wxString m_MenuSkin;
  int m_MenuSorting = TODO_SORT_NONE;  // an eTodoListSorting key
  wxVariant m_MenuGroupValue;
  wxString m_MenuWindowKey;  // skin "::" window
};
