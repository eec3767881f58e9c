// The options dialog's Advanced page: the advanced settings' grid under a
// search bar that narrows it. The rows and their read-back are
// CAdvancedSettings'; the page only hosts them.
#include "options/OptionsAdvancedPage.h"

#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/HoverButton.h"
#include "manager/BitmapPanel.h"
#include "options/AdvancedSettings.h"
#include "options/DialogOptions.h"
#include "options/SettingsGrid.h"

namespace
{
const int c_SearchBarHeight = 32;
}  // namespace

COptionsAdvancedPage::COptionsAdvancedPage(wxWindow& dialog, const OptionsContext& context)
    : m_Dialog(dialog), m_Context(context)
{
}

// Defined here because the header only forward-declares CAdvancedSettings, and unique_ptr needs
// the complete type to delete it.
COptionsAdvancedPage::~COptionsAdvancedPage() = default;

wxWindow* COptionsAdvancedPage::Create()
{
  auto* panel = new wxPanel(&m_Dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  auto* page = new wxBoxSizer(wxVERTICAL);
  auto* search = new wxBoxSizer(wxHORIZONTAL);
  search->Add(new wxStaticText(panel, wxID_ANY, _("Search:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  search->Add(CreateSearch(panel), 1, wxEXPAND | wxALL, 5);
  page->Add(search, 0, wxEXPAND | wxALL, 5);

  m_AdvancedGrid = new CSettingsGrid(panel, 0, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER);
  m_Advanced = std::make_unique<CAdvancedSettings>(m_Context.program.settings, m_Context.loadedSkins);
  m_Advanced->FillAdvancedSettings(m_AdvancedGrid, m_Context.windowSupportFlags);
  // The attribute reaches the rows already in the grid, so it has to follow the filling; set
  // earlier, it would leave the yes/no rows with a drop-down list.
  m_AdvancedGrid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
  page->Add(m_AdvancedGrid, 1, wxEXPAND | wxALL, 5);
  panel->SetSizer(page);
  // Command events travel from the field and button up to the dialog, which is why they can be
  // bound there; the ids keep out events from other controls.
  m_Dialog.Bind(wxEVT_TEXT, &COptionsAdvancedPage::OnSearchText, this, CDialogOptions::ID_SEARCH_TEXT);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsAdvancedPage::OnClearSearch, this, CDialogOptions::ID_CLEAR_SEARCH);
  return panel;
}

void COptionsAdvancedPage::Write()
{
  // Settings exist once Create has run, so saving a dialog whose page was not built leaves the
  // advanced settings alone.
  if (m_Advanced)
    m_Advanced->ParseAdvancedSettings(m_AdvancedGrid);
}

wxWindow* COptionsAdvancedPage::CreateSearch(wxPanel* parent)
{
  auto* bar = new CBitmapPanel(parent, false, wxDefaultSize);
  bar->SetStartImage(L"search-background-left.png");
  bar->SetCenterImage(L"search-background-center.png");
  bar->SetEndImage(L"search-background-right.png");
  bar->SetSize(-1, c_SearchBarHeight);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->SetMinSize(-1, c_SearchBarHeight);
  row->AddSpacer(30);
  m_SearchText = new wxTextCtrl(bar, CDialogOptions::ID_SEARCH_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  row->Add(m_SearchText, 1, wxALIGN_CENTER_VERTICAL, 0);
  m_ClearSearchButton = new CHoverButton(wxEmptyString, bar, CDialogOptions::ID_CLEAR_SEARCH, L"res/search-clear", wxEmptyString, false);
  // Plain: a bare icon, no label and no pressed face.
  static_cast<CHoverButton*>(m_ClearSearchButton)->m_Plain = true;
  // The member is a plain wxWindow pointer, so the button's own fields need the cast; it holds
  // because the object was made as a CHoverButton just above.
  static_cast<CHoverButton*>(m_ClearSearchButton)->m_IconX = 0;
  static_cast<CHoverButton*>(m_ClearSearchButton)->m_IconY = 0;
  row->Add(m_ClearSearchButton, 0, wxALIGN_CENTER_VERTICAL, 0);
  // The field starts empty, so there is nothing to clear yet; OnSearchText shows the button with
  // the first character.
  m_ClearSearchButton->Hide();
  row->AddSpacer(10);
  bar->SetSizer(row);
  row->Layout();
  return bar;
}

void COptionsAdvancedPage::OnSearchText(wxCommandEvent& /*event*/)
{
  if (!m_SearchText)
    return;
  const wxString text = m_SearchText->GetValue();
  if (m_ClearSearchButton)
  {
    m_ClearSearchButton->Show(!text.empty());
    // A hidden window gets no room from its sizer, so the button needs a new layout once it
    // appears.
    if (!text.empty() && m_ClearSearchButton->GetContainingSizer())
      m_ClearSearchButton->GetContainingSizer()->Layout();
  }
  // An empty text is passed on too, so that clearing the field also updates the filter.
  CAdvancedSettings::FilterAdvancedSettings(m_AdvancedGrid, text);
}

void COptionsAdvancedPage::OnClearSearch(wxCommandEvent& /*event*/)
{
  // SetValue sends a text event, unlike ChangeValue, so OnSearchText runs from here, hides the
  // button and filters again.
  if (m_SearchText)
    m_SearchText->SetValue(wxEmptyString);
}
