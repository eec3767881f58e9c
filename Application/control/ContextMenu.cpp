#include "control/ContextMenu.h"

CContextMenu::CContextMenu() : wxMenu(0)
{
  // TODO: filled in with the context menu type (disables the tooltip window)
}

CContextMenu::~CContextMenu()
{
  // TODO: filled in with the context menu type (enables the tooltip window)
}

wxMenuItem* CContextMenu::AppendMenuItem(wxMenu* menu, int id, wxString label, wxString /*icon*/,
                                         wxString /*shortcut*/, bool checkable, CWindowContainer* /*window*/)
{
  // TODO: filled in with the context menu type (icon and help text)
  return menu->Append(id, label, wxString(), checkable ? wxITEM_CHECK : wxITEM_NORMAL);
}

wxMenuItem* CContextMenu::AppendSubMenu(wxMenu* menu, wxString label, wxString /*icon*/, wxMenu* submenu)
{
  // TODO: filled in with the context menu type (icon)
  return menu->AppendSubMenu(submenu, label);
}
