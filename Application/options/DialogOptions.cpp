// The options dialog's frame: building and laying out the pages and the
// page bar, the page switch, OK, Cancel, help, the reset of all settings
// and the release of the dialog's records. The pages are objects of their
// own (OptionsGeneralPage.cpp, ...).
#include "options/DialogOptions.h"

#include <iterator>
#include <tuple>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DropDownEscape.h"
#include "dialogs/HoverButton.h"
#include "handlers/CalendarHandler.h"
#include "manager/BitmapPanel.h"
#include "options/AdvancedSettings.h"
#include "options/CalendarRows.h"
#include "options/OptionsAdvancedPage.h"
#include "options/OptionsCalendarsPage.h"
#include "options/OptionsGeneralPage.h"
#include "options/OptionsHotkeysPage.h"
#include "options/OptionsSkinsPage.h"
#include "options/TreeData.h"
#include "options/WizardCalendar.h"
#include "util/ImageTools.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/HelpPages.h"

namespace
{
const wxSize c_MinimumSize(650, 610);

// The pages in the order of the page bar and of the pages' column.
const int c_PageOrder[] = {CDialogOptions::ID_PAGE_GENERAL, CDialogOptions::ID_PAGE_CALENDARS,
                           CDialogOptions::ID_PAGE_SKINS, CDialogOptions::ID_PAGE_ADVANCED};

// A page whose builder had nothing to build from still takes its place, so
// the frame and the other pages keep working.
wxWindow* PageOrEmpty(wxWindow* page, wxWindow* parent)
{
  return page ? page : new wxPanel(parent);
}
}  // namespace

CDialogOptions::CDialogOptions(const OptionsContext& context)
    : m_Context(context),
      m_GeneralPage(std::make_unique<COptionsGeneralPage>(*this, m_Context)),
      m_CalendarsPage(std::make_unique<COptionsCalendarsPage>(*this, m_Context)),
      m_SkinsPage(std::make_unique<COptionsSkinsPage>(*this, m_Context)),
      m_AdvancedPage(std::make_unique<COptionsAdvancedPage>(*this, m_Context)),
      m_HotkeysPage(std::make_unique<COptionsHotkeysPage>(*this, m_Context))
{
  wxStopWatch watch;
  if (!Create(nullptr, 0, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, c_WindowName))
  {
    CLog::Error(L"CDialogOptions::CDialogOptions(): Unable to create the options dialog");
    return;
  }
  SetTitle(_("Options") + L" .:. " + m_Context.applicationTitle);
  SetMinSize(c_MinimumSize);

  // Building the pages from their resources is most of the opening time:
  // only the page shown first is built now, the others on idle or when the
  // user asks for them.
  EnsurePage(ID_PAGE_GENERAL)->Show();

  BuildButtonBar();
  LayoutDialog();
  PlaceDialog();
  if (auto* general = wxDynamicCast(FindWindow(ID_PAGE_GENERAL), CHoverButton))
  {
    general->m_Pressed = true;
    general->UpdateOtherButtonStates();
  }
  m_ButtonBar->SetFocus();
  CloseDropDownsOnEscape(*this);
  BindEvents();
  Bind(wxEVT_IDLE, &CDialogOptions::OnIdleBuildPage, this);
  m_GeneralPage->UpdateControls();
  CLog::DebugArgs(L"Opening the options dialog took %i ms", static_cast<int>(watch.TimeInMicro().GetValue() / 1000));
}

CDialogOptions::~CDialogOptions()
{
  // The toolkit's part of the window outlives this one and may still report
  // a change of activation while it goes.
  Unbind(wxEVT_ACTIVATE, &CDialogOptions::OnActivate, this);
  m_SkinsPage->Release();
  m_CalendarsPage->Release();
}

void CDialogOptions::BuildButtonBar()
{
  m_ButtonBar = new CBitmapPanel(this, true, wxDefaultSize);
  m_ButtonBar->SetCenterImage(L"button-settings-bg-normal.png");
  auto* bar = new wxBoxSizer(wxVERTICAL);
  const struct
  {
    int id;
    wxString label;
    const wchar_t* image;
  } pages[] = {{ID_PAGE_GENERAL, _("General"), L"res/button-settings-general"},
               {ID_PAGE_CALENDARS, _("Calendars"), L"res/button-settings-calendars"},
               {ID_PAGE_SKINS, _("Skins"), L"res/button-settings-skins"},
               {ID_PAGE_ADVANCED, _("Advanced"), L"res/button-settings-advanced"}};
  for (const auto& page : pages)
  {
    auto* button = new CHoverButton(page.label, m_ButtonBar, page.id, page.image, L"res/button-settings-bg", false);
    // The picture sits over the centred label, whatever the bar's width.
    if (button->m_Background.IsOk() && button->m_IconNormal.IsOk())
      button->m_IconX = (button->m_Background.GetWidth() - button->m_IconNormal.GetWidth()) / 2;
    bar->Add(button);
  }
  bar->Add(new CHoverButton(wxEmptyString, m_ButtonBar, wxID_ANY, wxEmptyString, L"res/button-settings-bg", true));

  // Help and Reset share a sizer of their own: a toggle group apart from
  // the pages, so pressing them leaves the shown page's button marked.
  auto* tools = new wxBoxSizer(wxHORIZONTAL);
  for (const auto& [id, label, image] :
       {std::make_tuple(int(ID_HELP), _("Help"), L"res/button-settings-help"),
        std::make_tuple(int(ID_RESET_SETTINGS), _("Reset all settings"), L"res/button-settings-reset")})
  {
    auto* button = new CHoverButton(label, m_ButtonBar, id, image, L"res/button-settings-smallbg", false);
    // Too small for a label: the tooltip names it, the icon sits centred.
    button->m_Plain = true;
    if (button->m_Background.IsOk() && button->m_IconNormal.IsOk())
    {
      button->m_IconX = (button->m_Background.GetWidth() - button->m_IconNormal.GetWidth()) / 2;
      button->m_IconY = (button->m_Background.GetHeight() - button->m_IconNormal.GetHeight()) / 2;
    }
    tools->Add(button, 0, wxALL | wxALIGN_BOTTOM, 5);
  }
  bar->Add(tools, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
  m_ButtonBar->SetSizer(bar);
  bar->Layout();
  bar->Fit(m_ButtonBar);
}

wxWindow** CDialogOptions::PageSlot(int id)
{
  switch (id)
  {
    case ID_PAGE_GENERAL: return &m_GeneralPanel;
    case ID_PAGE_CALENDARS: return &m_CalendarsPanel;
    case ID_PAGE_SKINS: return &m_SkinsPanel;
    case ID_PAGE_ADVANCED: return &m_AdvancedPanel;
    default: return nullptr;
  }
}

wxWindow* CDialogOptions::EnsurePage(int id)
{
  wxWindow** slot = PageSlot(id);
  if (!slot)
    return nullptr;
  if (*slot)
    return *slot;

  wxWindow* page = nullptr;
  switch (id)
  {
    case ID_PAGE_GENERAL: page = m_GeneralPage->Create(); break;
    case ID_PAGE_CALENDARS: page = m_CalendarsPage->Create(); break;
    case ID_PAGE_SKINS: page = m_SkinsPage->Create(); break;
    default: page = m_AdvancedPage->Create(); break;
  }
  *slot = PageOrEmpty(page, this);
  (*slot)->Hide();
  // A page built after the frame takes the place, in the column and in the
  // tab order (before the page bar), that it would have had if it had been
  // built with the dialog.
  if (m_PageSizer)
  {
    size_t index = 0;
    for (int other : c_PageOrder)
    {
      if (other == id)
        break;
      if (*PageSlot(other))
        ++index;
    }
    m_PageSizer->Insert(index, *slot, 1, wxEXPAND | wxALL, 5);
  }
  if (m_ButtonBar)
    (*slot)->MoveBeforeInTabOrder(m_ButtonBar);
  return *slot;
}

void CDialogOptions::EnsureAllPages()
{
  for (int id : c_PageOrder) EnsurePage(id);
}

void CDialogOptions::OnIdleBuildPage(wxIdleEvent& event)
{
  event.Skip();
  // Nothing is built under the wizard's modal loop or for a dialog on its
  // way out.
  if (m_CalendarsPage->RunningWizard() || m_CalendarsPage->IsGoing())
    return;
  for (int id : c_PageOrder)
  {
    if (!*PageSlot(id))
    {
      // Each build is one stop of the GUI thread: the log shows how long.
      wxStopWatch watch;
      EnsurePage(id);
      const wchar_t* name = id == ID_PAGE_CALENDARS ? L"calendars" : id == ID_PAGE_SKINS ? L"skins" : L"advanced";
      CLog::DebugArgs(L"Building the options dialog's %s page on idle took %i ms", name,
                      static_cast<int>(watch.TimeInMicro().GetValue() / 1000));
      event.RequestMore();
      return;
    }
  }
  Unbind(wxEVT_IDLE, &CDialogOptions::OnIdleBuildPage, this);
}

void CDialogOptions::LayoutDialog()
{
  auto* pages = new wxBoxSizer(wxVERTICAL);
  m_PageSizer = pages;
  for (wxWindow* page : {m_GeneralPanel, m_CalendarsPanel, m_SkinsPanel, m_AdvancedPanel})
    if (page)
      pages->Add(page, 1, wxEXPAND | wxALL, 5);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  auto* resetOffline = new wxButton(this, ID_RESET_OFFLINE, _("Reset offline copy"));
  resetOffline->Hide();
  bottom->Add(resetOffline, 0, wxRIGHT, 5);
  auto* authenticate = new wxButton(this, ID_AUTHENTICATE, _("Authenticate"));
  authenticate->Hide();
  bottom->Add(authenticate, 0, 0, 0);
  bottom->AddStretchSpacer(1);
  auto* buttons = new wxStdDialogButtonSizer();
  auto* ok = new wxButton(this, wxID_OK, _("OK"));
  ok->SetDefault();
  buttons->AddButton(ok);
  buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
  buttons->Realize();
  bottom->Add(buttons, 0, 0, 0);
  pages->Add(bottom, 0, wxEXPAND | wxALL, 10);

  auto* whole = new wxBoxSizer(wxHORIZONTAL);
  whole->Add(m_ButtonBar, 0, wxEXPAND, 0);
  whole->Add(pages, 1, wxEXPAND, 0);
  SetSizer(whole);
  Layout();
  Fit();
}

void CDialogOptions::PlaceDialog()
{
  RestoreDialogPlace(this, m_Context.program.settings, c_WindowName);
}

void CDialogOptions::BindEvents()
{
  for (int id : {ID_PAGE_GENERAL, ID_PAGE_CALENDARS, ID_PAGE_SKINS, ID_PAGE_HOTKEYS, ID_PAGE_ADVANCED})
    Bind(wxEVT_BUTTON, &CDialogOptions::OnChangePanel, this, id);
  Bind(wxEVT_TEXT, &CDialogOptions::UpdateControlsHandler, this, 1302);
  Bind(wxEVT_LIST_ITEM_SELECTED, &CDialogOptions::UpdateControlsListHandler, this, 1300);
  Bind(wxEVT_LIST_ITEM_DESELECTED, &CDialogOptions::UpdateControlsListHandler, this, 1300);
  Bind(wxEVT_BUTTON, &CDialogOptions::OnResetSettings, this, ID_RESET_SETTINGS);
  Bind(wxEVT_BUTTON, &CDialogOptions::OnHelp, this, ID_HELP);
  Bind(wxEVT_BUTTON, &CDialogOptions::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDialogOptions::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogOptions::OnClose, this);
  Bind(wxEVT_ACTIVATE, &CDialogOptions::OnActivate, this);
}

bool CDialogOptions::Destroy()
{
  Unbind(wxEVT_IDLE, &CDialogOptions::OnIdleBuildPage, this);
  // A full refresh while the wizard runs: its loop is still on the stack in
  // OnCalendarsAdd, which must not return into a deleted dialog. The
  // wizard's action is waited for and its handler dropped now, before the
  // refresh replaces what they use; the dialog itself goes when Add returns.
  if (m_CalendarsPage->AbortWizard())
  {
    Hide();
    return true;
  }
  // Emptied as they are released: the application's closing of all dialogs
  // may call this again on a dialog already on its way out.
  m_SkinsPage->Release();
  m_CalendarsPage->Release();
  // A dialog that goes while it is active hears of no deactivation: the
  // menu bar would stay off.
  if (Unbind(wxEVT_ACTIVATE, &CDialogOptions::OnActivate, this))
    m_Context.host.EnableMenuBar(true);
  return wxDialog::Destroy();
}

void CDialogOptions::SavePlace()
{
  if (KeepDialogPlace(this, m_Context.program.settings, c_WindowName))
    m_Context.program.settings.Save(false);
}

void CDialogOptions::HandleClose()
{
  SavePlace();
  Destroy();
}

void CDialogOptions::ShowPage(wxWindow* page)
{
  for (wxWindow* each : {m_GeneralPanel, m_CalendarsPanel, m_SkinsPanel, m_AdvancedPanel})
    if (each)
      each->Show(each == page);
}

void CDialogOptions::OnChangePanel(wxCommandEvent& event)
{
  switch (event.GetId())
  {
    case ID_PAGE_GENERAL:
    case ID_PAGE_SKINS:
    case ID_PAGE_ADVANCED:
      ShowPage(EnsurePage(event.GetId()));
      break;
    case ID_PAGE_CALENDARS:
      ShowPage(EnsurePage(ID_PAGE_CALENDARS));
      m_CalendarsPage->UpdateControls();
      break;
    case ID_PAGE_HOTKEYS:
      ShowPage(nullptr);
      break;
    default:
      break;
  }
  if (m_ButtonBar)
    m_ButtonBar->SetFocus();
  Layout();
}

void CDialogOptions::RequestRefresh()
{
  m_Context.host.RequestRefresh();
}

void CDialogOptions::TellSettingsNotWritten()
{
  CDialogMessage::Error(this, _("Unable to save the settings!"),
                        _("The settings file cannot be written (the log names it), so the changes would be gone at "
                          "the next start. Make it writable and press OK again, or press Cancel."));
}

void CDialogOptions::OnOK(wxCommandEvent& /*event*/)
{
  EnsureAllPages();
  if (m_ButtonBar)
    m_ButtonBar->SetFocus();
  // Values taken without being kept would be lost at the next start while
  // the closed dialog said they were taken: the dialog stays, nothing taken.
  if (!CConfig::CanWriteStore())
  {
    TellSettingsNotWritten();
    return;
  }
  Hide();
  m_GeneralPage->Write();
  m_CalendarsPage->Save();
  m_SkinsPage->Write();
  m_AdvancedPage->Write();
  // The file could still fail now (a full disk): the values are taken,
  // but the user hears that they are not kept and may try again.
  if (!m_Context.program.settings.Save(true))
  {
    Show();
    TellSettingsNotWritten();
    return;
  }
  m_SkinsPage->SaveCategories();
  RequestRefresh();
  HandleClose();
}

void CDialogOptions::OnCancel(wxCommandEvent& /*event*/)
{
  HandleClose();
}

void CDialogOptions::OnClose(wxCloseEvent& /*event*/)
{
  HandleClose();
}

void CDialogOptions::OnActivate(wxActivateEvent& event)
{
  m_Context.host.EnableMenuBar(!event.GetActive());
  event.Skip();
}

void CDialogOptions::OnHelp(wxCommandEvent& /*event*/)
{
  wxString page = help_pages::c_Options;
  const wxWindow* panels[] = {m_GeneralPanel, m_CalendarsPanel, m_SkinsPanel, m_AdvancedPanel};
  for (size_t i = 0; i < std::size(panels); ++i)
  {
    if (panels[i] && panels[i]->IsShown())
    {
      page = help_pages::c_OptionsPages[i];
      break;
    }
  }
  m_Context.host.ShowHelp(page, *this);
}

void CDialogOptions::OnResetSettings(wxCommandEvent& /*event*/)
{
  // The calendar list lives in the settings file and goes with it; the
  // calendars' own files stay where they are.
  EnsurePage(ID_PAGE_CALENDARS);
  const size_t calendars = calendar_rows::RemovedByReset(m_CalendarsPage->Rows()) +
                           m_Context.program.settings.m_UnloadedCalendars.size();
  wxString text = _("This will reset all settings to default values. The default settings are applied immediately.");
  if (calendars > 0)
    text += L" " + wxString::Format(wxPLURAL("The calendar list goes too: %i calendar is removed from it.",
                                             "The calendar list goes too: %i calendars are removed from it.",
                                             calendars),
                                    static_cast<int>(calendars));
  text += L" " + _("Do you want to continue?");
  const int answer = CDialogMessage::Question(this, _("Do you want to reset all settings?"), text);
  if (answer != wxID_YES)
    return;
  m_Context.program.settings.ResetAllSettings();
  RequestRefresh();
  Destroy();
}

void CDialogOptions::SetArrowBitmaps(wxBitmapButton* button, const wxString& name)
{
  if (!button)
    return;
  std::unique_ptr<wxFSFile> file(CUtil::OpenResource(name));
  if (!file)
    return;
  wxImage image(*file->GetStream(), wxBITMAP_TYPE_PNG);
  if (!image.IsOk())
    return;
  wxImage disabled = image.Copy();
  CImageTools::ChangeImage(disabled, 0, 0, 0, 0.5, 0);
  button->SetBitmapLabel(wxBitmap(image));
  button->SetBitmapDisabled(wxBitmap(disabled));
}

void CDialogOptions::UpdateControlsHandler(wxCommandEvent& /*event*/)
{
  m_GeneralPage->UpdateControls();
}

void CDialogOptions::UpdateControlsListHandler(wxListEvent& /*event*/)
{
  m_GeneralPage->UpdateControls();
}
