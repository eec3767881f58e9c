#include "dialogs/DropDownEscape.h"

#include <wx/combo.h>
#include <wx/dialog.h>

wxComboCtrl* ShownDropDown(wxWindow* top)
{
  for (wxWindow* child : top->GetChildren())
  {
    if (auto* combo = wxDynamicCast(child, wxComboCtrl); combo && combo->IsPopupShown())
      return combo;
    if (child->IsTopLevel())
      continue;
    if (wxComboCtrl* inner = ShownDropDown(child))
      return inner;
  }
  return nullptr;
}

void CloseDropDownsOnEscape(wxDialog& dialog)
{
  // Taken for Cancel, the key closed the whole dialog with the changes made
  // in it, and the list with it.
  dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      if (wxComboCtrl* combo = ShownDropDown(&dialog))
      {
        combo->Dismiss();
        return;
      }
    event.Skip();
  });
}
