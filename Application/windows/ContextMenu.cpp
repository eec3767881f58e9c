#include "windows/ContextMenu.h"

#include "platform/WindowBackend.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

CContextMenu::CContextMenu(CWindowTooltip* quiet) : wxMenu(0), m_Quiet(quiet)
{
  platform::ShowMenuImages();
  // A tooltip popping up over an open menu would cover it.
  if (m_Quiet)
    m_Quiet->DisableTooltip();
}

CContextMenu::~CContextMenu()
{
  if (m_Quiet)
    m_Quiet->EnableTooltip(false);
}

wxMenuItem* CContextMenu::AppendMenuItem(wxMenu* menu, int id, wxString label, wxString icon, wxString shortcut,
                                         bool checkable, CWindowContainer* window)
{
  // Shown beside the label. Not after a tab: the toolkit would make it an
  // accelerator of the menu, and drops what it cannot parse (plain arrow
  // keys, translated modifier names) from the display.
  if (!shortcut.empty())
    label += L" (" + shortcut + L")";
  auto* item = new wxMenuItem(menu, id, label, wxString(), checkable ? wxITEM_CHECK : wxITEM_NORMAL);
  // The toolkit gives only normal items a bitmap on this platform.
  if (!icon.empty() && !checkable)
  {
    const wxBitmap bitmap = CUtil::ReadIcon(icon);
    if (bitmap.IsOk())
      item->SetBitmap(bitmap);
  }
  // The command dispatch finds the window a navigation command is for by it.
  if (window)
    item->SetHelp(window->m_Name);
  return menu->Append(item);
}

wxMenuItem* CContextMenu::AppendSubMenu(wxMenu* menu, wxString label, wxString icon, wxMenu* submenu)
{
  auto* item = new wxMenuItem(menu, wxID_ANY, label, wxString(), wxITEM_NORMAL, submenu);
  if (!icon.empty())
  {
    const wxBitmap bitmap = CUtil::ReadIcon(icon);
    if (bitmap.IsOk())
      item->SetBitmap(bitmap);
  }
  return menu->Append(item);
}
