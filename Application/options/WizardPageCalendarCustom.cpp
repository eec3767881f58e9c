/*
 * Builds a settings form from the rows of a freshly made calendar handler and writes the user's
 * input back into them. m_Fields pairs each shown row with its control; going forward, or pressing
 * the action button, validates the fields and hands the rows to the handler. The button then
 * starts a CActionThread, whose queued event brings the result back to the GUI thread, where
 * further rows may get controls. A set m_Action means the thread may be using the handler, so page
 * changes, combo selections and rebuilds are refused until it has been joined.
 */
#include "options/WizardPageCalendarCustom.h"

#include <algorithm>
#include <system_error>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filesys.h>
#include <wx/animate.h>
#include <wx/generic/animate.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "options/CalendarRows.h"
#include "options/WizardCalendar.h"
#include "options/WizardRules.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "windows/CustomEvent.h"

using namespace wizard_rules;

namespace
{
// The handler is created before the user has named the calendar, so it starts with this id; the
// name page writes the real one.
const wchar_t* const c_ProvisionalId = L"Dummy";
const wchar_t* const c_FileDialogKind = L"CalendarFile";

// The empty label cell beside the action's button, throbber and message.
void Filler(wxWindow* parent, wxSizer* grid)
{
  // A grid sizer places items by their order, so the hidden text still takes up the first column
  // and pushes the next item into the second.
  auto* filler = new wxStaticText(parent, wxID_ANY, wxString());
  grid->Add(filler);
  filler->Hide();
}

// A selection outside the list leaves the combo box without one: with three choices, -1 and 3
// select nothing. Setting it from code sends no event, so refilling from OnComboSelect does not
// re-enter it.
void FillCombo(wxComboBox* combo, const CalendarHandlerSetting& row, int selection)
{
  combo->Clear();
  combo->Append(calendar_rows::ShownChoices(row));
  if (selection >= 0 && static_cast<unsigned int>(selection) < combo->GetCount())
    combo->SetSelection(selection);
}
}  // namespace

// ---- CActionThread ----

CActionThread::CActionThread(wxEvtHandler* page, CCalendarHandler* handler) : m_Page(page), m_Handler(handler)
{
  CLog::Debug(L"Action thread created.");
}

CActionThread::~CActionThread()
{
  // Destroying a std::thread that is still joinable ends the program, and Entry uses this object's
  // members until it returns.
  Join();
  CLog::Debug(L"Action thread deleted.");
}

// When the thread cannot be started, m_Thread stays unjoinable, so a later Join returns at once.
bool CActionThread::Run()
{
  try
  {
    m_Thread = std::thread(&CActionThread::Entry, this);
  }
  catch (const std::system_error& error)
  {
    CLog::ErrorArgs(L"CActionThread::Run(): Unable to start the action thread (%i)", error.code().value());
    return false;
  }
  return true;
}

// Does not interrupt the action; it only keeps Entry from queuing its event if it has not yet
// reached that check. Callers follow it with Join, which waits for the action to return.
void CActionThread::Cancel()
{
  CLog::Debug(L"Action thread cancel started.");
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Cancelled = true;
  }
  CLog::Debug(L"Action thread cancel finished.");
}

bool CActionThread::IsCancelled() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Cancelled;
}

// May be called repeatedly, as after the first join the thread is no longer joinable. It blocks
// the calling thread for as long as the action still takes.
void CActionThread::Join()
{
  if (m_Thread.joinable())
    m_Thread.join();
}

void CActionThread::Entry()
{
  CLog::Debug(L"Started the action thread.");
  wxString message;
  // The results are written without the mutex, which covers only m_Cancelled. OnThreadQuit
  // therefore joins the thread before it reads them.
  m_Rows = m_Handler->RunSettingsAction(message);
  m_Message = message;
  // Queued, never handled here: the page's windows are the GUI thread's. A
  // page that goes takes its queued events with it.
  if (!IsCancelled())
    wxQueueEvent(m_Page, new wxCommandEvent(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_WIZARD_ACTION_DONE));
  CLog::Debug(L"Stopped the action thread.");
}

// ---- CWizardPageCalendarCustom ----

CWizardPageCalendarCustom::CWizardPageCalendarCustom(wxWizard* parent, CPluginManager& kinds, CConfig& settings)
    : wxWizardPageSimple(parent), m_Kinds(kinds), m_Settings(settings)
{
  // This outer sizer lives as long as the page; Build fills it and Clear empties it.
  SetSizer(new wxBoxSizer(wxVERTICAL));
  Bind(wxEVT_WIZARD_PAGE_CHANGED, &CWizardPageCalendarCustom::OnWizardPageChanged, this);
  Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizardPageCalendarCustom::OnWizardPageChanging, this);
  Bind(wxEVT_BUTTON, &CWizardPageCalendarCustom::OnBrowse, this, ID_BROWSE);
  // Every combo box reaches the handler, however many controls precede it.
  Bind(wxEVT_COMBOBOX, &CWizardPageCalendarCustom::OnComboSelect, this, c_FirstComboId, c_LastComboId);
  Bind(wxEVT_CUSTOM_EVENT, &CWizardPageCalendarCustom::OnThreadQuit, this, CUSTOM_EVENT_WIZARD_ACTION_DONE);
}

CWizardPageCalendarCustom::~CWizardPageCalendarCustom()
{
  // The windows may already be going with the wizard: only the thread is
  // seen to, before the handler it works on is deleted with the page.
  if (m_Action)
  {
    m_Action->Cancel();
    m_Action->Join();
  }
}

// Meant for when the wizard has ended: m_Fields still points at the rows after the handler has
// moved to the caller. Returns null if no handler was made or Discard ran before.
std::unique_ptr<CCalendarHandler> CWizardPageCalendarCustom::TakeHandler()
{
  StopAction();
  m_Rows = nullptr;
  return std::move(m_Handler);
}

void CWizardPageCalendarCustom::Discard()
{
  StopAction();
  Clear();
}

// Cancel precedes Join so that an action finishing meanwhile normally queues no event. One that
// slipped through finds m_Action empty in OnThreadQuit and is ignored.
void CWizardPageCalendarCustom::StopAction()
{
  if (!m_Action)
    return;
  m_Action->Cancel();
  m_Action->Join();
  m_Action.reset();
  if (m_Animation)
    m_Animation->Stop();
  EnableWizardButtons(true);
}

// Finish shares its button with Next, so wxID_FORWARD covers both.
void CWizardPageCalendarCustom::EnableWizardButtons(bool enable)
{
  // While the action thread works on the handler and its rows, nothing may
  // move to another page, rebuild this one or end the wizard.
  for (int id : {wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL})
    if (wxWindow* button = GetParent()->FindWindow(id))
      button->Enable(enable);
}

// Requires that no action is running; Discard stops it first and OnWizardPageChanged returns
// early. The pointers are dropped along with the windows and the grid that the sizer destroys, and
// the handler goes last, after the fields that refer to its rows.
void CWizardPageCalendarCustom::Clear()
{
  m_Fields.clear();
  m_Grid = nullptr;
  m_ActionButton = nullptr;
  m_Animation = nullptr;
  m_Message = nullptr;
  GetSizer()->Clear(true);
  m_Rows = nullptr;
  m_Handler.reset();
}

void CWizardPageCalendarCustom::OnWizardPageChanged(wxWizardEvent& event)
{
  event.Skip();
  if (m_Action)
    return;
  auto* kinds = dynamic_cast<CWizardPageCalendarPlugin*>(GetPrev());
  if (!kinds)
  {
    CLog::Debug(L"No previous wizard page.");
    return;
  }
  const wxString kind = kinds->GetPlugin();
  // Returning with the same kind, from either neighbour, keeps the handler and everything typed.
  // Another kind, or an earlier failure to create a handler, leads to a rebuild.
  if (m_Handler && m_Handler->m_KindName == kind)
    return;
  Clear();
  Build(kind);
}

// The order matters: the handler is initialized before its rows are requested, and InitSettings
// runs before the controls, which copy their first values from the rows. If no handler can be
// made, the page stays empty and does not hold back a forward step.
void CWizardPageCalendarCustom::Build(const wxString& kind)
{
  m_Handler = m_Kinds.CreateCalendarHandler(kind, c_ProvisionalId);
  if (!m_Handler)
  {
    CLog::WarningArgs(L"Unable to create calendar handler: %s.", kind);
    return;
  }
  m_Handler->Initialize(GetHandle());

  auto* help = new wxStaticText(this, wxID_ANY, wxGetTranslation(m_Handler->GetWizardDescription()));
  help->Wrap(250);
  GetSizer()->Add(help, 0, wxEXPAND | wxALL, 5);

  m_Grid = new wxFlexGridSizer(2, 0, 0);
  m_Grid->AddGrowableCol(1);
  // The rows form an array ended by a null pointer. Those not marked for the wizard get no control
  // now, but the action's result may add them later.
  m_Rows = m_Handler->GetSettings(false);
  if (m_Rows)
  {
    m_Handler->InitSettings(m_Rows);
    for (size_t i = 0; m_Rows[i]; ++i)
      if (m_Rows[i]->m_ShowInWizard)
        CreateControl(m_Grid, m_Rows[i]);
  }
  if (!m_Handler->GetWizardButtonText().empty())
    AddActionRows(m_Grid);
  GetSizer()->Add(m_Grid, 0, wxEXPAND);
  FitToWizard();
}

// Only ever enlarges the wizard. If a 400x300 page needs 450x280, the difference is (50, 0), and
// the wizard becomes 50 pixels wider with its height unchanged.
void CWizardPageCalendarCustom::FitToWizard()
{
  // The wizard sizes every page to its page area; a page fitted to its own
  // content instead shrank its fields to their least width. Content that
  // outgrew the page makes the wizard grow by the difference.
  const wxSize needed = GetSizer()->GetMinSize();
  const wxSize size = GetSize();
  const wxSize missing(std::max(0, needed.GetWidth() - size.GetWidth()), std::max(0, needed.GetHeight() - size.GetHeight()));
  if (missing != wxSize(0, 0))
    GetParent()->SetSize(GetParent()->GetSize() + missing);
  // Needed even when the size did not change, since callers have just added, shown or hidden
  // controls.
  Layout();
}

// Adds three grid rows: button, throbber and message. The last two stay hidden until the button is
// pressed.
void CWizardPageCalendarCustom::AddActionRows(wxFlexGridSizer* grid)
{
  Filler(this, grid);
  m_ActionButton = new wxButton(this, ID_ACTION, m_Handler->GetWizardButtonText());
  m_ActionButton->Bind(wxEVT_BUTTON, &CWizardPageCalendarCustom::OnActionButtonClicked, this);
  grid->Add(m_ActionButton, 0, wxEXPAND | wxALL, 5);

  Filler(this, grid);
  // The generic control plays every frame; GTK's native one reports none
  // for an animated GIF.
  wxFileSystem files;
  std::unique_ptr<wxFSFile> file(files.OpenFile(CAppPaths::Get(PATH_RESOURCES) + L"throbber.gif"));
  // If the file cannot be opened, m_Animation stays null, which its users test for, and a spacer
  // takes the cell so that the message below keeps its column.
  if (file)
  {
    m_Animation = new wxGenericAnimationCtrl(this, wxID_ANY, wxNullAnimation, wxDefaultPosition, wxDefaultSize,
                                             wxAC_DEFAULT_STYLE | wxBORDER_NONE);
    wxAnimation animation = m_Animation->CreateAnimation();
    if (animation.Load(*file->GetStream(), wxANIMATION_TYPE_ANY) && animation.GetFrameCount() > 0)
      m_Animation->SetAnimation(animation);
    grid->Add(m_Animation, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_Animation->Hide();
  }
  else
    grid->AddSpacer(0);

  Filler(this, grid);
  m_Message = new wxStaticText(this, wxID_ANY, wxString());
  grid->Add(m_Message, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_Message->Hide();
}

void CWizardPageCalendarCustom::CreateControl(wxFlexGridSizer* grid, CalendarHandlerSetting* row)
{
  // Decided before the label is added; a label without a control would shift all later cells by
  // one column.
  const ControlKind kind = ControlOf(row->m_Type);
  if (kind == ControlKind::None)
  {
    CLog::Debug(L"Not implemented.");
    return;
  }
  grid->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(row->m_Label) + L":"), 0,
            wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxWindow* control = nullptr;
  switch (kind)
  {
    case ControlKind::Text:
      control = new wxTextCtrl(this, wxID_ANY, row->m_StringValue);
      grid->Add(control, 0, wxEXPAND | wxALL, 5);
      break;
    case ControlKind::Password:
      control = new wxTextCtrl(this, wxID_ANY, row->m_StringValue, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
      grid->Add(control, 0, wxEXPAND | wxALL, 5);
      break;
    case ControlKind::File:
    {
      auto* line = new wxBoxSizer(wxHORIZONTAL);
      control = new wxTextCtrl(this, wxID_ANY, wxString());
      line->Add(control, 1, wxALL, 5);
      // As wide as its label needs: GTK's padding left a fixed narrow
      // button blank.
      line->Add(new wxButton(this, ID_BROWSE, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                wxALL, 5);
      grid->Add(line, 1, wxEXPAND);
      break;
    }
    case ControlKind::Choice:
    {
      // The id is derived from the index this field is about to receive in m_Fields, and has to
      // lie in the range bound to OnComboSelect in the constructor.
      auto* combo = new wxComboBox(this, ComboId(m_Fields.size()), wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxArrayString(), wxCB_READONLY);
      FillCombo(combo, *row, 0);
      control = combo;
      grid->Add(control, 0, wxEXPAND | wxALL, 5);
      break;
    }
    case ControlKind::None:
      break;
  }
  // For a file row the stored control is the text field, not the line around it. Validation relies
  // on this: it casts every control except a choice to wxTextCtrl.
  m_Fields.push_back({row, control});
}

void CWizardPageCalendarCustom::OnWizardPageChanging(wxWizardEvent& event)
{
  if (m_Action)
  {
    event.Veto();
    return;
  }
  // Going back neither validates nor stores anything; the controls simply keep their contents.
  if (event.GetDirection() && m_Handler && m_Rows && !ValidateAndSetSettings(false))
    event.Veto();
}

// Copies the controls into the rows one by one and stops at the first refusal. Earlier rows are
// then already updated, but the handler receives them through SetSettings only once every field
// has passed. The action button passes true, because that click is itself the way to pick a
// calendar.
bool CWizardPageCalendarCustom::ValidateAndSetSettings(bool skipCalendarQuestion)
{
  if (!m_Handler)
    return false;
  for (const Field& field : m_Fields)
  {
    CalendarHandlerSetting& row = *field.row;
    if (ControlOf(row.m_Type) == ControlKind::Choice)
    {
      auto* combo = static_cast<wxComboBox*>(field.control);
      // The row keeps both the position in the list and the text shown there.
      row.m_IntValue = combo->GetSelection();
      row.m_StringValue = combo->GetStringSelection();
      continue;
    }
    // What was typed is the row's even when it is refused.
    row.m_StringValue = static_cast<wxTextCtrl*>(field.control)->GetValue();
    const TextProblem problem = CheckText(row.m_Type, row.m_StringValue);
    if (problem != TextProblem::None)
    {
      const Message message = MessageFor(problem);
      CDialogMessage::Error(this, message.headline, message.text);
      return false;
    }
    if (AddressNamesFolder(row.m_Type, row.m_StringValue) &&
        CDialogMessage::Question(this, _("The file name is missing from the url!"),
                                 _("If you are creating a new calendar you can enter anything as the name. Otherwise "
                                   "you should verify that the server really doesn't define any file for the "
                                   "url.\n\nDo you want to continue?")) != wxID_YES)
      return false;
    if (AddExtension(row.m_Type, row.m_StringValue))
      CLog::Warning(L"The extension is missing from the file name. Adding \".ics\" to the name.");
  }
  // OnThreadQuit hides the button after a lookup without an error message, so a button still
  // showing means no such lookup has happened on this form.
  if (!skipCalendarQuestion && m_ActionButton && m_ActionButton->IsShown() &&
      CDialogMessage::Question(this, _("Please select the calendar."),
                               _("You have not selected any calendar. Are you sure you want to continue?")) != wxID_YES)
    return false;
  m_Handler->SetSettings(m_Rows);
  return true;
}

// The chosen path goes into every file field on the page. The folder is remembered only when the
// dialog was confirmed, and becomes the starting folder next time.
void CWizardPageCalendarCustom::OnBrowse(wxCommandEvent& /*event*/)
{
  wxFileDialog dialog(this, wxFileSelectorPromptStr, m_Settings.GetDefaultPath(c_FileDialogKind));
  if (dialog.ShowModal() != wxID_OK)
    return;
  for (const Field& field : m_Fields)
    if (ControlOf(field.row->m_Type) == ControlKind::File)
      static_cast<wxTextCtrl*>(field.control)->SetValue(dialog.GetPath());
  m_Settings.SetDefaultPath(c_FileDialogKind, dialog.GetDirectory());
}

void CWizardPageCalendarCustom::OnComboSelect(wxCommandEvent& event)
{
  auto* combo = wxDynamicCast(event.GetEventObject(), wxComboBox);
  const auto field = std::find_if(m_Fields.begin(), m_Fields.end(), [combo](const Field& f) { return f.control == combo; });
  if (!combo || field == m_Fields.end() || m_Action)
    return;
  // Stored before the handler is asked, so that it sees the new selection in the rows.
  field->row->m_IntValue = combo->GetSelection();
  if (!m_Handler->SettingsChanged(m_Rows, field->row->m_Label))
    return;
  // One choice can alter the lists of others, so all choice fields are refilled, each with the
  // selection its row now holds.
  for (const Field& f : m_Fields)
    if (ControlOf(f.row->m_Type) == ControlKind::Choice)
      FillCombo(static_cast<wxComboBox*>(f.control), *f.row, f.row->m_IntValue);
}

void CWizardPageCalendarCustom::OnActionButtonClicked(wxCommandEvent& /*event*/)
{
  CLog::Debug(L"Action button click started.");
  if (m_Action || !ValidateAndSetSettings(true))
  {
    CLog::Debug(L"Action button click finished.");
    return;
  }
  // Disabled before the sign-in, during which m_Action is still null and the test above would not
  // stop a second click.
  m_ActionButton->Disable();
  EnableWizardButtons(false);
  m_Message->SetLabel(_("Downloading..."));
  m_Message->Show();
  if (m_Animation)
  {
    m_Animation->Show();
    m_Animation->Play();
  }
  FitToWizard();

  // The sign-in asks the user, so it runs here; only the lookup after it
  // goes to the thread.
  m_Handler->RunPreSettingsAction(false);
  // m_Action is set before the thread starts, and its event is handled only after this handler has
  // returned to the event loop, so OnThreadQuit finds it in place.
  m_Action = std::make_unique<CActionThread>(this, m_Handler.get());
  if (!m_Action->Run())
  {
    // Without a thread no event will come, so the waiting state is undone here.
    m_Action.reset();
    m_Message->Hide();
    EndAction();
  }
  CLog::Debug(L"Action button click finished.");
}

void CWizardPageCalendarCustom::OnThreadQuit(wxCommandEvent& /*event*/)
{
  // An event left over from an action that StopAction has already ended.
  if (!m_Action)
    return;
  CLog::Debug(L"Action thread finished properly.");
  // The event is queued shortly before Entry returns, so the thread may still be running; after
  // the join its results can be read.
  m_Action->Join();
  // Moving the action into a local empties m_Action, which lets page changes and combo selections
  // through again, while the results stay readable until the end of this method.
  const std::unique_ptr<CActionThread> action = std::move(m_Action);
  // A message means the lookup brought nothing to add. It stays visible, and the button remains
  // available for another try.
  if (!action->GetMessage().empty())
  {
    m_Message->SetLabel(action->GetMessage());
    m_Message->Show();
  }
  else
  {
    m_Message->Hide();
    m_ActionButton->Hide();
    size_t count = 0;
    while (m_Rows && m_Rows[count]) ++count;
    // With five rows and the result 2, 7, 2, the first 2 adds a control, 7 is out of range, and
    // the second 2 is skipped because CreateControl has already entered that row in m_Fields.
    for (int index : action->GetRows())
    {
      // An index outside the rows, or a row already shown, adds nothing.
      if (index < 0 || static_cast<size_t>(index) >= count)
        continue;
      CalendarHandlerSetting* row = m_Rows[index];
      if (std::none_of(m_Fields.begin(), m_Fields.end(), [row](const Field& field) { return field.row == row; }))
        CreateControl(m_Grid, row);
    }
  }
  EndAction();
}

// Shared by a finished action and one that failed to start. It leaves the message alone, since the
// callers decide whether it stays, and refits last, when the visible controls are settled.
void CWizardPageCalendarCustom::EndAction()
{
  EnableWizardButtons(true);
  m_ActionButton->Enable();
  if (m_Animation)
  {
    m_Animation->Stop();
    m_Animation->Hide();
  }
  FitToWizard();
}
