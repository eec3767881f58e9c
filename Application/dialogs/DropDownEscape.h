// Escape in a dialog with drop-down lists of combo controls (date pickers'
// calendars, a property grid's lists, owner-drawn combo boxes): their lists
// are popups of their own, and the dialog sees a key before the popup does.
// GUI thread only.
#pragma once

class wxComboCtrl;
class wxDialog;
class wxWindow;

// The combo control below `top` whose list is open; null when none is. Child
// top-level windows are not searched.
wxComboCtrl* ShownDropDown(wxWindow* top);

// From now on Escape closes an open list of the dialog and nothing more; with
// no list open it goes on to the dialog, which takes it for Cancel.
void CloseDropDownsOnEscape(wxDialog& dialog);
