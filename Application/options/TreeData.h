// CTreeData: everything the user can set for one skin window apart from the
// skin's own files: its per-window setting overrides, its variables, its
// calendar and category filters and, for the tray icon, its element and
// click actions. Item data of the options dialog's window nodes, and the
// record carried between the settings and the skin settings dialog. GUI
// thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include "config/TodoSorting.h"
#include "skin/Variable.h"
#include "util/Collections.h"

// The per-window values copied as one block between a record and the skin
// settings dialog.
struct SkinWindowValues
{
  int m_Scale = 100;                            // "WindowScale", percent
  bool m_Visible = true;                        // "WindowVisible"
  bool m_GrowUpwards = false;                   // "GrowUpwards"
  int m_WindowPosition = 0;                     // 0: no override; else the "WindowPosition" override + 1
  bool m_HasEventList = false;                  // the window as loaded holds an event list
  bool m_HideDismissedEvents = false;           // "EventListHideDismissed"
  bool m_HidePastEvents = false;                // "EventListHidePastEvents"
  bool m_ReverseEventSorting = false;           // "EventListReverseSorting"
  bool m_ShowEmptyDays = false;                 // "EventListShowEmptyDays"
  bool m_HasTodoList = false;                   // the window as loaded holds a task list
  int m_TodoSorting = TODO_SORT_ALPHABETICAL;   // "TodoListSorting"
  int m_TodoSorting2 = TODO_SORT_ALPHABETICAL;  // "TodoListSorting2"
  bool m_ReversePrimarySorting = false;         // "TodoListReversePrimarySorting"
  bool m_ReverseSecondarySorting = false;       // "TodoListReverseSecondarySorting"
  bool m_EmptyAtTop = false;                    // "TodoListEmptyAtTop"
  bool m_HideCompleted = false;                 // "TodoListHideCompleted"
  bool m_HideCanceled = false;                  // "TodoListHideCanceled"
  bool m_HideComing = false;                    // "TodoListHideComing"
};

class CTreeData : public wxTreeItemData
{
 public:
  CTreeData() = default;
  // Frees the pointer list only; the variables belong to whoever built them.
  ~CTreeData() override;

  int m_WindowIndex = 0;  // instance number; 0 = none
  wxString m_SkinName;
  wxString m_WindowName;  // without the instance number
  SkinWindowValues m_Values;
  CVariableArray m_Variables;  // not owned
  CStringMap m_Actions;        // tray icon click action name -> action text
  wxString m_TrayIconElement;  // "TrayIconElement"
  wxArrayString m_TrayElements;
  wxArrayString m_IncludedCalendars;   // "IncludedCalendars"
  wxArrayString m_ExcludedCalendars;   // "ExcludedCalendars"
  wxArrayString m_IncludedCategories;  // "IncludedCategories"
  wxArrayString m_ExcludedCategories;  // "ExcludedCategories"
};
