/*
 * Runs three chained pages that pick a calendar kind, edit the settings of a handler made for it,
 * and name it. Each page finds its predecessor through GetPrev: the settings page asks the first
 * for the kind, and the name page asks the settings page for the handler. The handler stays with
 * the settings page until TakeHandler moves it out after Run. While that page's action thread
 * runs, closing and cancelling are vetoed, because the thread is using the handler.
 */
#include "options/WizardCalendar.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/display.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "options/CalendarRows.h"
#include "options/WizardPageCalendarCustom.h"
#include "options/WizardRules.h"
#include "util/Util.h"
#include "windows/ProgramContext.h"

namespace
{
// Wrap breaks the label once, at 250 pixels, so a long sentence cannot dictate the width of the
// wizard.
wxStaticText* Wrapped(wxWindow* parent, const wxString& text)
{
  auto* label = new wxStaticText(parent, wxID_ANY, text);
  label->Wrap(250);
  return label;
}

// A missing or undecodable picture yields a null bitmap, and the wizard then opens without a side
// image. The image is decoded while the file, which owns the stream, is still alive.
wxBitmap SideImage()
{
  std::unique_ptr<wxFSFile> file(CUtil::OpenResource(L"wizard.png"));
  if (!file)
    return wxNullBitmap;
  wxImage image(*file->GetStream(), wxBITMAP_TYPE_PNG);
  return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}
}  // namespace

// ---- CWizardPageCalendarPlugin ----

CWizardPageCalendarPlugin::CWizardPageCalendarPlugin(wxWizard* parent, CPluginManager& kinds)
    : wxWizardPageSimple(parent)
{
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(Wrapped(this, _("Please select the type of the calendar.")), 0, wxALL, 5);
  sizer->Add(Wrapped(this, _("The calendar type defines the format of the events and where they are stored.")), 0,
             wxALL, 5);

  std::vector<wizard_rules::RegisteredKind> registered;
  for (const auto& plugin : kinds.GetPlugins())
    registered.push_back({plugin->m_Name, plugin->m_EventFlags, plugin->m_TaskFlags});
  // Labels and names grow in the same loop, so a radio box position is also the index of the
  // kind's name.
  wxArrayString labels;
  for (const wizard_rules::OfferedKind& kind : wizard_rules::OfferedKinds(registered))
  {
    labels.Add(kind.label);
    m_Names.Add(kind.name);
  }
  // With nothing to offer there is no radio box. m_Kinds stays null, which GetPlugin and the page
  // change handler both test for.
  if (!labels.empty())
  {
    m_Kinds = new wxRadioBox(this, wxID_ANY, _("Type"), wxDefaultPosition, wxDefaultSize, labels, 1,
                             wxRA_SPECIFY_COLS);
    sizer->Add(m_Kinds, 0, wxEXPAND | wxALL, 5);
  }
  SetSizerAndFit(sizer);
  Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizardPageCalendarPlugin::OnWizardPageChanging, this);
}

wxString CWizardPageCalendarPlugin::GetPlugin() const
{
  const int selection = m_Kinds ? m_Kinds->GetSelection() : wxNOT_FOUND;
  if (selection < 0 || static_cast<size_t>(selection) >= m_Names.size())
    return wxString();
  return m_Names[selection];
}

// Only a step forward with a radio box but no selection is held back.
void CWizardPageCalendarPlugin::OnWizardPageChanging(wxWizardEvent& event)
{
  if (!event.GetDirection() || !m_Kinds || m_Kinds->GetSelection() != wxNOT_FOUND)
    return;
  CDialogMessage::Error(this, _("No calendar selected!"), _("You need to select a calendar type."));
  event.Veto();
}

// ---- CWizardPageCalendarName ----

CWizardPageCalendarName::CWizardPageCalendarName(wxWizard* parent, const CCalendarArray& calendars)
    : wxWizardPageSimple(parent), m_Calendars(calendars)
{
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(Wrapped(this, _("Please enter a name for the calendar.")), 0, wxALL, 5);
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(new wxStaticText(this, wxID_ANY, _("Name") + L":"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_Name = new wxTextCtrl(this, wxID_ANY, wxString());
  line->Add(m_Name, 1, wxALL, 5);
  sizer->Add(line, 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(sizer);
  Bind(wxEVT_WIZARD_PAGE_CHANGED, &CWizardPageCalendarName::OnWizardPageChanged, this);
  Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizardPageCalendarName::OnWizardPageChanging, this);
}

// Looked up at each use and not kept, because the settings page replaces its handler when the user
// goes back and picks another kind.
CCalendarHandler* CWizardPageCalendarName::Handler() const
{
  auto* settings = dynamic_cast<CWizardPageCalendarCustom*>(GetPrev());
  return settings ? settings->GetHandler() : nullptr;
}

// Proposes a name only into an empty field. A name typed or proposed earlier therefore survives
// going back, even if another kind has since produced a new handler.
void CWizardPageCalendarName::OnWizardPageChanged(wxWizardEvent& event)
{
  event.Skip();
  CCalendarHandler* handler = Handler();
  if (!m_Name->IsEmpty() || !handler)
    return;
  m_Name->SetValue(wizard_rules::ProposedName(handler->GetSuggestedName(), m_Calendars));
  m_Name->SelectAll();
}

// Finish also arrives here as a forward change, so this is where the name is checked and replaces
// the provisional id given to the handler. Going back leaves the name unchecked.
void CWizardPageCalendarName::OnWizardPageChanging(wxWizardEvent& event)
{
  if (!event.GetDirection())
    return;
  const wxString name = m_Name->GetValue();
  const calendar_name::Verdict verdict = calendar_rows::CheckName(name, m_Calendars, wxArrayString());
  if (!verdict.Accepted())
  {
    CDialogMessage::Error(this, verdict.Headline(), verdict.Message());
    event.Veto();
    return;
  }
  if (CCalendarHandler* handler = Handler())
    handler->m_CalendarId = name;
}

// ---- CWizardCalendar ----

CWizardCalendar::CWizardCalendar(wxWindow* parent, const CCalendarArray& calendars, const ProgramContext& program)
    : wxWizard(parent, wxID_ANY, _("Create a new calendar"), SideImage())
{
  m_KindPage = new CWizardPageCalendarPlugin(this, program.kinds);
  m_SettingsPage = new CWizardPageCalendarCustom(this, program.kinds, program.settings);
  m_NamePage = new CWizardPageCalendarName(this, calendars);
  // Chain links both directions; the GetPrev lookups of the second and third pages depend on it.
  wxWizardPageSimple::Chain(m_KindPage, m_SettingsPage);
  wxWizardPageSimple::Chain(m_SettingsPage, m_NamePage);
  // Sizes the page area from the pages. The settings page is still empty at this point, so it
  // enlarges the wizard itself once its controls exist.
  GetPageAreaSizer()->Add(m_KindPage);
  Bind(wxEVT_CLOSE_WINDOW, &CWizardCalendar::OnClose, this);
  Bind(wxEVT_WIZARD_CANCEL, &CWizardCalendar::OnCancel, this);
}

bool CWizardCalendar::Run()
{
  return RunWizard(m_KindPage);
}

int CWizardCalendar::ShowModal()
{
  // The toolkit centres a window by its outer size, which it only guesses
  // until the window manager has framed a window of the kind: the first
  // opening stood half a title bar away from the later ones, and the kinds
  // moved under the pointer. The content is centred on the screen instead,
  // which is known alike at every opening.
  const wxRect screen = wxDisplay(this).GetClientArea();
  // On a 1920x1080 area at the origin, a 500x400 content lands at (710, 340).
  const wxSize content = GetClientSize();
  wxPoint place = screen.GetPosition() + (screen.GetSize() - content) / 2;
  // The left and top limits are applied last, so they win when the wizard is larger than the
  // screen: 2000 wide on 1920 gives 1919 - 2000 = -81, raised to 0.
  place.x = std::max(screen.GetLeft(), std::min(place.x, screen.GetRight() - GetSize().GetWidth()));
  place.y = std::max(screen.GetTop(), std::min(place.y, screen.GetBottom() - GetSize().GetHeight()));
  Move(place);
  return wxWizard::ShowModal();
}

void CWizardCalendar::Abort()
{
  // Discard comes first, so the thread has ended and the handler is gone before Run returns to the
  // caller.
  m_SettingsPage->Discard();
  if (IsModal())
    EndModal(wxID_CANCEL);
}

std::unique_ptr<CCalendarHandler> CWizardCalendar::TakeHandler()
{
  return m_SettingsPage->TakeHandler();
}

// A close that cannot be vetoed goes through; the settings page's destructor then waits for the
// thread.
void CWizardCalendar::OnClose(wxCloseEvent& event)
{
  // The action thread still works on the handler the caller would delete.
  if (m_SettingsPage->IsActionRunning() && event.CanVeto())
  {
    event.Veto();
    return;
  }
  event.Skip();
}

void CWizardCalendar::OnCancel(wxWizardEvent& event)
{
  if (m_SettingsPage->IsActionRunning())
    event.Veto();
}
