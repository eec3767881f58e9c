// CContextMenu: the one menu type of every context menu of the program. It
// keeps the tooltip window it is handed quiet while it exists and offers two
// helpers that append an item or a submenu with an icon from the image
// archive. Built, shown and destroyed on the GUI thread; the creator deletes
// it after the pop-up.
#pragma once

#include <wx/menu.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "windows/WindowTooltip.h"

class CWindowContainer;

class CContextMenu : public wxMenu
{
 public:
  // Disables the tooltip window (null: none) while the menu lives.
  explicit CContextMenu(CWindowTooltip* quiet = nullptr);
  ~CContextMenu() override;

  // label: already translated. icon: a PNG file name in the image archive,
  // or "". A shortcut text (a key of the desktop windows) is shown beside
  // the label; the caller leaves it empty while the user's
  // "DisableShortcuts" is on, as the windows then ignore their keys. A
  // window gives its name as help text. Returns the appended item, now at
  // the end of the menu.
  static wxMenuItem* AppendMenuItem(wxMenu* menu, int id, wxString label, wxString icon, wxString shortcut,
                                    bool checkable, CWindowContainer* window);
  // The parent menu takes the submenu.
  static wxMenuItem* AppendSubMenu(wxMenu* menu, wxString label, wxString icon, wxMenu* submenu);

  // Set on main context menus; only then are ids 10000-19999 script items.
  bool m_HasScriptItems = false;

 private:
  // A refresh run from the menu's command may take the window down first.
  wxWeakRef<CWindowTooltip> m_Quiet;
};
