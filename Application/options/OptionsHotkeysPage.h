// COptionsHotkeysPage: the options dialog's hotkey page, a working copy of
// the settings' hotkeys edited in a list. Global hotkeys are inert on this
// platform, so the dialog does not build the page; its operations work on
// the page's own list wherever it is built. Made and owned by
// CDialogOptions. GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "config/ConfigTypes.h"

class wxChoice;
class wxCommandEvent;
class wxListCtrl;
class wxWindow;
class CHotkeyControl;
struct OptionsContext;

class COptionsHotkeysPage
{
 public:
  // `dialog` and `context` outlive the page.
  COptionsHotkeysPage(wxWindow& dialog, const OptionsContext& context);
  COptionsHotkeysPage(const COptionsHotkeysPage&) = delete;
  COptionsHotkeysPage& operator=(const COptionsHotkeysPage&) = delete;

  // The page from its resource, listing the settings' hotkeys; null when
  // the resources have no such panel.
  wxWindow* Create();

  const CHotkeyArray& Hotkeys() const { return m_Hotkeys; }
  wxListCtrl* List() const { return m_HotkeysList; }
  CHotkeyControl* Edit() const { return m_HotkeyEdit; }

 private:
  void OnSet(wxCommandEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  // The "Hotkey_" function chosen in 1301, or "".
  wxString ChosenFunction() const;
  // The first selected row of 1300, or -1.
  long SelectedRow() const;

  wxWindow& m_Dialog;
  const OptionsContext& m_Context;
  CHotkeyArray m_Hotkeys;
  wxListCtrl* m_HotkeysList = nullptr;     // 1300
  wxChoice* m_HotkeysFunction = nullptr;   // 1301
  CHotkeyControl* m_HotkeyEdit = nullptr;  // 1302
  wxArrayString m_HotkeyFunctions;         // behind the choice's entries
};
