// The options dialog's General page: built from "GeneralPanel", written
// back by OK. Its rules (languages, categories, what this desktop offers)
// are general_page's.
#include "options/OptionsGeneralPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "manager/HyperLink.h"
#include "model/CategoryManager.h"
#include "options/DialogOptions.h"
#include "options/GeneralPage.h"
#include "platform/DesktopWindow.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
// Answers null when the id is missing or belongs to another class of control, so a panel that
// lacks one leaves just that member null. Each use below therefore tests its pointer first.
template <class Control>
Control* Find(wxWindow* panel, int id)
{
  return wxDynamicCast(panel->FindWindow(id), Control);
}

// Worked out afresh on every call from the transparency type in the settings and the window
// support flags, so Create, UpdateControls and Write each judge by the settings as they stand at
// that moment.
general_page::Availability Available(const OptionsContext& context)
{
  const int type = context.program.settings.m_TransparencyType.m_Value;
  return general_page::GetAvailability(type, context.windowSupportFlags);
}
}  // namespace

COptionsGeneralPage::COptionsGeneralPage(wxWindow& dialog, const OptionsContext& context)
    : m_Dialog(dialog), m_Context(context)
{
}

// Looks the controls up, fills them from the settings and binds the events last, so that nothing
// set while filling runs a handler. A missing panel is logged and answered with null before any
// control is looked up.
wxWindow* COptionsGeneralPage::Create()
{
  wxPanel* panel = wxXmlResource::Get()->LoadPanel(&m_Dialog, L"GeneralPanel");
  if (!panel)
  {
    CLog::Error(L"COptionsGeneralPage::Create(): Unable to load the panel GeneralPanel");
    return nullptr;
  }
  m_FirstWeekday = Find<wxChoice>(panel, 1001);
  m_EventsInTray = Find<wxCheckBox>(panel, 1009);
  m_AddYears = Find<wxCheckBox>(panel, 1010);
  m_SmartWindows = Find<wxCheckBox>(panel, 1003);
  m_ClickThrough = Find<wxCheckBox>(panel, 1004);
  m_LockWindows = Find<wxCheckBox>(panel, 1005);
  m_Language = Find<wxChoice>(panel, 1007);
  m_WindowPosition = Find<wxRadioBox>(panel, 1008);
  m_AddYearsCategories = panel->FindWindow(1011);
  m_NormalPercent = Find<wxStaticText>(panel, 1102);
  m_TransparencyNormal = Find<wxSlider>(panel, 1101);
  m_MouseOverPercent = Find<wxStaticText>(panel, 1104);
  m_TransparencyMouseOver = Find<wxSlider>(panel, 1103);

  if (m_Language && m_Language->GetContainingSizer())
  {
    auto* link = new CHyperLink(m_Language->GetParent(), 0, _("Get more languages..."),
                                general_page::c_LanguagesAddress);
    // Index 2 makes the link the third item, so the sizer around the language choice must already
    // hold two. The link shares the choice's parent because a sizer lays out the children of one
    // window.
    m_Language->GetContainingSizer()->Insert(2, link, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
  }

  const general_page::Availability available = Available(m_Context);
  const CConfig& config = m_Context.program.settings;
  if (m_EventsInTray) m_EventsInTray->SetValue(config.m_EventsInTray.m_Value);
  if (m_AddYears) m_AddYears->SetValue(config.m_AddYears.m_Value);
  if (m_SmartWindows) m_SmartWindows->SetValue(config.m_SmartWindows.m_Value);
  // A stored position the box has no entry for is passed over, as the toolkit rejects such an
  // index: with four entries 0 to 3 are taken, 4 and -1 are not.
  if (m_WindowPosition && config.m_WindowPosition.m_Value >= 0 &&
      static_cast<unsigned>(config.m_WindowPosition.m_Value) < m_WindowPosition->GetCount())
    m_WindowPosition->SetSelection(config.m_WindowPosition.m_Value);
  if (m_LockWindows) m_LockWindows->SetValue(config.m_LockWindows.m_Value);
  if (m_ClickThrough && available.clickThrough) m_ClickThrough->SetValue(config.m_ClickThrough.m_Value);
  // The pending copy the category picker edits. Write stores it whether or not the picker was
  // opened, so it has to start out as the stored list.
  m_AddYearsCategoryList = config.m_AddYearsCategoryList.m_Value;
  if (m_AddYearsCategories)
    m_AddYearsCategories->Enable(m_AddYears && m_AddYears->GetValue());
  if (m_ClickThrough && !available.clickThrough)
    m_ClickThrough->Disable();
  if (wxWindow* unused = panel->FindWindow(1006))
    unused->Hide();

  if (m_FirstWeekday)
  {
    for (int day = 0; day < 7; ++day)
      m_FirstWeekday->Append(CUtil::GetWeekdayName(day, false, false, true));
    // The days were appended in the order 0 to 6, so an entry's index is the stored value itself.
    // A stored 9 selects nothing here, and Write leaves the setting alone while nothing is
    // selected.
    const int first = config.m_FirstWeekday.m_Value;
    if (first >= 0 && first < 7)
      m_FirstWeekday->SetSelection(first);
  }

  // The ranges come before the values, so that a value up to 255 fits when it is set. The normal
  // slider stops at 1, while the mouse-over slider may go down to 0.
  if (m_TransparencyNormal) m_TransparencyNormal->SetRange(1, 255);
  if (m_TransparencyMouseOver) m_TransparencyMouseOver->SetRange(0, 255);
  // Without fading support both sliders stand at 255, whatever the settings hold.
  const bool fading = m_Context.windowSupportFlags & CDesktopWindow::SUPPORT_FADING;
  if (m_TransparencyNormal)
    m_TransparencyNormal->SetValue(fading ? config.m_TransparencyNormal.m_Value : 255);
  if (m_TransparencyMouseOver)
    m_TransparencyMouseOver->SetValue(fading ? config.m_TransparencyMouseOver.m_Value : 255);
  if (!available.transparency)
    for (wxWindow* control : {static_cast<wxWindow*>(m_TransparencyNormal), static_cast<wxWindow*>(m_NormalPercent),
                              static_cast<wxWindow*>(m_TransparencyMouseOver),
                              static_cast<wxWindow*>(m_MouseOverPercent)})
      if (control)
        control->Disable();

  FillLanguages();

  // Entries 2 and 3 exist only in a box of at least four, and each is enabled or disabled on its
  // own by what this desktop offers.
  if (m_WindowPosition && m_WindowPosition->GetCount() >= 4)
  {
    m_WindowPosition->Enable(2, available.onBottom);
    m_WindowPosition->Enable(3, available.onDesktop);
  }

  // Command and scroll events climb from the control to the dialog, so they are caught there by
  // id. Nothing here unbinds them: the page must live as long as the dialog delivers events, and a
  // second Create would bind every handler twice.
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsGeneralPage::OnCategories, this, 1011);
  m_Dialog.Bind(wxEVT_CHECKBOX, &COptionsGeneralPage::OnAddYears, this, 1010);
  // Dragging, paging and stepping a slider arrive as different event types, so each one is bound
  // for both sliders to keep the percent labels in step.
  for (const auto& type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                           wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                           wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
  {
    m_Dialog.Bind(type, &COptionsGeneralPage::OnSlider, this, 1101);
    m_Dialog.Bind(type, &COptionsGeneralPage::OnSlider, this, 1103);
  }
  return panel;
}

// Starts from the base languages, adds what the two catalogue folders hold, then appends label and
// id side by side. Write turns the selected index back into an id through m_LanguageIds, so the
// choice must keep its entries in the order of appending.
void COptionsGeneralPage::FillLanguages()
{
  if (!m_Language)
    return;
  general_page::LanguageList languages = general_page::BaseLanguages();
  // The program's catalogues first: a language in both folders keeps the
  // program folder's place.
  for (PATH_TYPE folder : {PATH_LOCALE_PROGRAM, PATH_LOCALE_CONFIG})
  {
    // A new list for each folder, so that the unknown names of the first are not logged again with
    // the second.
    wxArrayString unknown;
    general_page::AddLanguages(general_page::ListCatalogueFolders(CAppPaths::Get(folder)), languages, &unknown);
    for (const wxString& name : unknown)
      CLog::WarningArgs(L"Unsupported language: %s", name);
  }
  m_LanguageIds.Clear();
  for (const general_page::Language& language : languages)
  {
    m_Language->Append(language.label);
    m_LanguageIds.Add(language.id);
  }
  m_Language->SetSelection(general_page::IndexOfLanguage(languages, m_Context.currentLanguage));
}

// Enables as well as disables, so a control comes back once the settings allow it. The labels are
// set last: the sliders may just have been put to 255, and the labels must show that position.
void COptionsGeneralPage::UpdateControls()
{
  const general_page::Availability available = Available(m_Context);
  if (m_ClickThrough)
  {
    m_ClickThrough->Enable(available.clickThrough);
    if (!available.clickThrough)
      m_ClickThrough->SetValue(false);
  }
  for (wxWindow* control : {static_cast<wxWindow*>(m_TransparencyNormal), static_cast<wxWindow*>(m_NormalPercent),
                            static_cast<wxWindow*>(m_TransparencyMouseOver),
                            static_cast<wxWindow*>(m_MouseOverPercent)})
    if (control)
      control->Enable(available.transparency);
  if (!available.transparency)
  {
    if (m_TransparencyNormal) m_TransparencyNormal->SetValue(255);
    if (m_TransparencyMouseOver) m_TransparencyMouseOver->SetValue(255);
  }
  if (m_NormalPercent && m_TransparencyNormal)
    m_NormalPercent->SetLabel(general_page::PercentLabel(m_TransparencyNormal->GetValue()));
  if (m_MouseOverPercent && m_TransparencyMouseOver)
    m_MouseOverPercent->SetLabel(general_page::PercentLabel(m_TransparencyMouseOver->GetValue()));
}

void COptionsGeneralPage::OnSlider(wxScrollEvent& /*event*/)
{
  UpdateControls();
}

// The picker answers with indexes into `choices`, so the same array has to serve the preselection
// and the way back to the stored form. Cancel leaves the pending list as it was.
void COptionsGeneralPage::OnCategories(wxCommandEvent& /*event*/)
{
  const CStringMap categories = m_Context.program.categories.GetAllCategories();
  const wxArrayString choices = general_page::CategoryChoices(categories);
  wxMultiChoiceDialog picker(&m_Dialog, _("Select the categories:"), _("Categories"), choices);
  picker.SetSelections(general_page::PreselectedCategories(m_AddYearsCategoryList, choices));
  if (picker.ShowModal() != wxID_OK)
    return;
  m_AddYearsCategoryList = general_page::StoredCategories(choices, picker.GetSelections(), categories);
}

void COptionsGeneralPage::OnAddYears(wxCommandEvent& /*event*/)
{
  if (m_AddYears && m_AddYearsCategories)
    m_AddYearsCategories->Enable(m_AddYears->GetValue());
}

void COptionsGeneralPage::Write()
{
  CConfig& config = m_Context.program.settings;
  const wxString global;
  const general_page::Availability available = Available(m_Context);
  if (m_AddYears) config.m_AddYears.Set(global, global, m_AddYears->GetValue());
  if (m_EventsInTray) config.m_EventsInTray.m_Value = m_EventsInTray->GetValue();
  if (m_SmartWindows) config.m_SmartWindows.Set(global, global, m_SmartWindows->GetValue());
  // A control this desktop does not offer shows a stand-in (unchecked,
  // opaque); storing that would lose the user's value for a desktop that
  // does offer it.
  if (m_ClickThrough && available.clickThrough)
    config.m_ClickThrough.Set(global, global, m_ClickThrough->GetValue());
  if (m_LockWindows) config.m_LockWindows.Set(global, global, m_LockWindows->GetValue());
  if (m_FirstWeekday && m_FirstWeekday->GetSelection() != wxNOT_FOUND)
    config.m_FirstWeekday.Set(global, global, m_FirstWeekday->GetSelection());
  // The index is checked against the id list too, since it is that list, not the choice, that is
  // read with it.
  if (m_Language && m_Language->GetSelection() != wxNOT_FOUND &&
      static_cast<size_t>(m_Language->GetSelection()) < m_LanguageIds.GetCount())
    config.SetLanguage(m_LanguageIds[m_Language->GetSelection()]);
  if (available.transparency)
  {
    if (m_TransparencyNormal) config.m_TransparencyNormal.Set(global, global, m_TransparencyNormal->GetValue());
    if (m_TransparencyMouseOver)
      config.m_TransparencyMouseOver.Set(global, global, m_TransparencyMouseOver->GetValue());
  }
  if (m_WindowPosition && m_WindowPosition->GetSelection() != wxNOT_FOUND)
    config.m_WindowPosition.Set(global, global, m_WindowPosition->GetSelection());
  config.m_AddYearsCategoryList.m_Value = m_AddYearsCategoryList;
}
