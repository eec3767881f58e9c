// The options dialog's hotkey page. Global hotkeys are inert on this
// platform, so the dialog does not build the page; its operations work on
// the page's own hotkey list wherever the page is built.
#include "options/OptionsHotkeysPage.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "options/DialogOptions.h"
#include "options/HotkeyControl.h"
#include "util/Log.h"
#include "util/Util.h"

COptionsHotkeysPage::COptionsHotkeysPage(wxWindow& dialog, const OptionsContext& context)
    : m_Dialog(dialog), m_Context(context)
{
}

// Loads the panel, puts a hotkey edit field in place of its placeholder and copies the settings'
// hotkeys into the page, so that later edits touch only the copy.
wxWindow* COptionsHotkeysPage::Create()
{
  wxPanel* panel = wxXmlResource::Get()->LoadPanel(&m_Dialog, L"HotkeysPanel");
  if (!panel)
  {
    CLog::Error(L"COptionsHotkeysPage::Create(): Unable to load the panel HotkeysPanel");
    return nullptr;
  }
  m_HotkeysList = wxDynamicCast(panel->FindWindow(1300), wxListCtrl);
  m_HotkeysFunction = wxDynamicCast(panel->FindWindow(1301), wxChoice);
  wxWindow* placeholder = panel->FindWindow(1302);
  wxSizer* sizer = placeholder ? placeholder->GetContainingSizer() : nullptr;
  // The panel is still returned, but nothing is filled or bound. m_HotkeyEdit stays null, which is
  // what OnSet, OnAdd and OnRemove test before they touch the list.
  if (!m_HotkeysList || !m_HotkeysFunction || !sizer)
  {
    CLog::Error(L"COptionsHotkeysPage::Create(): The panel HotkeysPanel lacks 1300, 1301 or 1302");
    return panel;
  }
  // The placeholder's parent is read before the placeholder goes. It is detached first, so that
  // index 1 below counts only the items left in the sizer.
  m_HotkeyEdit = new CHotkeyControl(placeholder->GetParent(), 1302);
  sizer->Detach(placeholder);
  placeholder->Destroy();
  sizer->Insert(1, m_HotkeyEdit, 1, wxALL, 5);
  m_HotkeyEdit->SetToolTip(
      _("Activate the edit field and press the hotkey combination. Note that the hotkeys are global and will affect "
        "other applications too so don't make them too simple."));

  // The choice shows the adjusted names, while this array keeps the raw ones at the same indexes.
  // ChosenFunction relies on that pairing.
  m_HotkeyFunctions = m_Context.hotkeyFunctions;
  for (const wxString& function : m_HotkeyFunctions)
    m_HotkeysFunction->Append(CUtil::FixHotkeyString(function));
  if (!m_HotkeyFunctions.empty())
    m_HotkeysFunction->SetSelection(0);

  // The columns must exist before the rows, because SetItem fills column 1 of each row.
  m_HotkeysList->InsertColumn(0, _("Hotkey"), wxLIST_FORMAT_LEFT, 160);
  m_HotkeysList->InsertColumn(1, _("Function"), wxLIST_FORMAT_LEFT, 200);
  // From here on row i of the list and m_Hotkeys[i] are the same hotkey, so the handlers change
  // both together.
  m_Hotkeys.clear();
  for (const HotkeyDefinition& hotkey : m_Context.program.settings.m_Hotkeys)
  {
    m_Hotkeys.push_back(hotkey);
    const long row = m_HotkeysList->InsertItem(m_HotkeysList->GetItemCount(),
                                               CHotkeyControl::ConvertHotkeyDefinitionToString(hotkey));
    m_HotkeysList->SetItem(row, 1, CUtil::FixHotkeyString(hotkey.m_Function));
  }
  // Bound on the dialog by button id and not unbound here, so the page has to outlive the dialog's
  // event delivery.
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsHotkeysPage::OnSet, this, 1303);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsHotkeysPage::OnAdd, this, 1304);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsHotkeysPage::OnRemove, this, 1305);
  return panel;
}

wxString COptionsHotkeysPage::ChosenFunction() const
{
  const int chosen = m_HotkeysFunction ? m_HotkeysFunction->GetSelection() : wxNOT_FOUND;
  if (chosen == wxNOT_FOUND || static_cast<size_t>(chosen) >= m_HotkeyFunctions.GetCount())
    return wxString();
  return m_HotkeyFunctions[chosen];
}

long COptionsHotkeysPage::SelectedRow() const
{
  return m_HotkeysList ? m_HotkeysList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
}

// An empty edit field means removal. Otherwise the selected row takes the new combination and
// function; with no row selected only the field is cleared.
void COptionsHotkeysPage::OnSet(wxCommandEvent& event)
{
  if (!m_HotkeyEdit || !m_HotkeysList)
    return;
  if (m_HotkeyEdit->GetValue().empty())
  {
    OnRemove(event);
    return;
  }
  const long row = SelectedRow();
  if (row >= 0 && static_cast<size_t>(row) < m_Hotkeys.size())
  {
    const wxString function = ChosenFunction();
    m_HotkeysList->SetItem(row, 0, CHotkeyControl::ConvertHotkeyDefinitionToString(m_HotkeyEdit->m_Definition));
    m_HotkeysList->SetItem(row, 1, CUtil::FixHotkeyString(function));
    // A reference, so the assignments change the page's own entry and it keeps its place in the
    // list.
    HotkeyDefinition& hotkey = m_Hotkeys[row];
    hotkey.m_KeyCode = m_HotkeyEdit->m_Definition.m_KeyCode;
    hotkey.m_Modifier = m_HotkeyEdit->m_Definition.m_Modifier;
    hotkey.m_Function = function;
  }
  m_HotkeyEdit->ChangeValue(wxEmptyString);
}

// Appends to the end of the list and of the array, which keeps their indexes equal. A combination
// added twice gets two rows.
void COptionsHotkeysPage::OnAdd(wxCommandEvent& /*event*/)
{
  if (!m_HotkeyEdit || !m_HotkeysList)
    return;
  HotkeyDefinition hotkey = m_HotkeyEdit->m_Definition;
  hotkey.m_Function = ChosenFunction();
  const long row = m_HotkeysList->InsertItem(m_HotkeysList->GetItemCount(),
                                             CHotkeyControl::ConvertHotkeyDefinitionToString(hotkey));
  m_HotkeysList->SetItem(row, 1, CUtil::FixHotkeyString(hotkey.m_Function));
  m_Hotkeys.push_back(hotkey);
  m_HotkeyEdit->ChangeValue(wxEmptyString);
}

void COptionsHotkeysPage::OnRemove(wxCommandEvent& /*event*/)
{
  if (!m_HotkeyEdit || !m_HotkeysList)
    return;
  const long row = SelectedRow();
  if (row >= 0 && static_cast<size_t>(row) < m_Hotkeys.size())
  {
    // Both erase the same index, so the later entries move up alike: with three hotkeys, removing
    // row 1 makes the former row 2 row 1 in both.
    m_HotkeysList->DeleteItem(row);
    m_Hotkeys.erase(m_Hotkeys.begin() + row);
  }
  m_HotkeyEdit->ChangeValue(wxEmptyString);
}
