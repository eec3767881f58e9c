/*
 * Keeps the alarm chooser's radio buttons, file field and preview buttons in step. The choice has
 * no field of its own: GetChoice reads it from the radio buttons, and UpdateControls derives from
 * it which other controls are enabled, so code that changes a button or the file text must run
 * UpdateControls afterwards. Previews go through the static PlaySound to a single player shared by
 * the whole process, which can therefore be stopped or queried without a dialog. Browsing also
 * remembers the chosen file's folder in the settings.
 */
#include "dialogs/DialogAlarm.h"

#include <memory>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "platform/Launcher.h"
#include "platform/SoundPlayer.h"
#include "util/Log.h"
#include "windows/WindowHost.h"

std::function<wxString(wxWindow*, const wxString&)> CDialogAlarm::c_FileChooser;

namespace
{
// The one player of the previews: a new preview replaces the old one, and a
// preview outlives the dialog until it ends.
std::unique_ptr<CSoundPlayer>& PreviewPlayer()
{
  static std::unique_ptr<CSoundPlayer> player;
  return player;
}
}  // namespace

CDialogAlarm::CDialogAlarm(wxWindow* parent, const ViewContext& context) : m_Stores(context)
{
  // A failed load is only logged. The lookups below then give null pointers, which is why the
  // methods test each control before using it.
  if (!wxXmlResource::Get()->LoadDialog(this, parent, c_WindowName))
    CLog::Error(L"CDialogAlarm::CDialogAlarm(): Unable to load the dialog AlarmSound");
  SetName(c_WindowName);
  CWindowHost& host = m_Stores.Context().windows;
  SetTitle(_("Choose Alarm") + L" .:. " + (host.GetApplicationTitle()));

  m_radioDefault = wxDynamicCast(FindWindow(1000), wxRadioButton);
  m_radioCustom = wxDynamicCast(FindWindow(1001), wxRadioButton);
  m_radioNoSound = wxDynamicCast(FindWindow(1002), wxRadioButton);
  m_buttonPreviewDefault = wxDynamicCast(FindWindow(1004), wxButton);
  m_textCtrlFile = wxDynamicCast(FindWindow(1005), wxTextCtrl);
  m_buttonBrowse = wxDynamicCast(FindWindow(1006), wxButton);
  m_buttonPreviewCustom = wxDynamicCast(FindWindow(1007), wxButton);

  // The handlers are bound on the dialog by id: command events travel up from the child controls.
  Bind(wxEVT_BUTTON, &CDialogAlarm::OnCustomBrowse, this, 1006);
  Bind(wxEVT_BUTTON, &CDialogAlarm::OnCustomPreview, this, 1007);
  Bind(wxEVT_BUTTON, &CDialogAlarm::OnDefaultPreview, this, 1004);
  for (int id : {1000, 1001, 1002})
    Bind(wxEVT_RADIOBUTTON, &CDialogAlarm::OnRadioButton, this, id);
  Bind(wxEVT_TEXT, &CDialogAlarm::OnTextChanged, this, 1005);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(5100); }, 5100);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(5101); }, 5101);
  // Escape acts as a click on button 5101, so both end the dialog with the same result.
  SetEscapeId(5101);
  if (GetSizer())
    GetSizer()->SetSizeHints(this);
  UpdateControls();
}

// Setting a radio button from code sends no event, so the dependent controls are refreshed by
// hand.
void CDialogAlarm::SetChoice(eAlarmChoice choice)
{
  if (m_radioDefault) m_radioDefault->SetValue(choice == ALARM_CHOICE_DEFAULT);
  if (m_radioCustom) m_radioCustom->SetValue(choice == ALARM_CHOICE_CUSTOM);
  if (m_radioNoSound) m_radioNoSound->SetValue(choice == ALARM_CHOICE_NONE);
  UpdateControls();
}

// The default sound is the fallback, also when no button is set or the buttons are missing.
eAlarmChoice CDialogAlarm::GetChoice() const
{
  if (m_radioCustom && m_radioCustom->GetValue())
    return ALARM_CHOICE_CUSTOM;
  if (m_radioNoSound && m_radioNoSound->GetValue())
    return ALARM_CHOICE_NONE;
  return ALARM_CHOICE_DEFAULT;
}

void CDialogAlarm::EnableCustom(bool enable)
{
  if (m_radioCustom) m_radioCustom->Enable(enable);
  if (m_radioNoSound) m_radioNoSound->Enable(enable);
  // A disabled button can stay selected and GetChoice would still report it, so the choice is
  // moved to the default. Enabling again does not bring the earlier choice back.
  if (!enable && m_radioDefault)
    m_radioDefault->SetValue(true);
  UpdateControls();
}

void CDialogAlarm::UpdateControls()
{
  const bool custom = GetChoice() == ALARM_CHOICE_CUSTOM;
  const bool fileGiven = m_textCtrlFile && !m_textCtrlFile->GetValue().empty();
  if (m_buttonBrowse) m_buttonBrowse->Enable(custom);
  if (m_textCtrlFile) m_textCtrlFile->Enable(custom);
  if (m_buttonPreviewCustom) m_buttonPreviewCustom->Enable(custom && fileGiven);
  CConfig& config = m_Stores.Context().settings;
  const bool defaultFile = !config.m_DefaultAlarmFile.m_Value.empty();
  if (m_buttonPreviewDefault)
    m_buttonPreviewDefault->Enable(GetChoice() == ALARM_CHOICE_DEFAULT && defaultFile);
}

bool CDialogAlarm::IsSoundFile(const wxString& path)
{
  // Three characters are compared without regard to case, so longer suffixes appear by their ends:
  // "song.MIDI" gives "IDI" and matches "idi", and "iff" covers ".aiff". The two-letter suffix
  // needs its dot to fill three places.
  static const wchar_t* const c_Suffixes[] = {L"wav", L"mp3", L"aac", L"aif", L"iff",
                                              L"mid", L"idi", L"mpa", L".ra", L"wma"};
  if (path.length() < 3)
    return false;
  const wxString tail = path.Right(3);
  for (const wchar_t* suffix : c_Suffixes)
    if (tail.IsSameAs(suffix, false))
      return true;
  return false;
}

void CDialogAlarm::PlaySound(const wxString& path, bool mayRun)
{
  if (path.empty())
    return;
  if (mayRun && !IsSoundFile(path))
  {
    // The whole path is the single argument, so blanks in it do not split it and no parameters can
    // be typed after it.
    wxArrayString argv;
    argv.Add(path);
    if (!CLauncher::RunProgram(argv))
      CLog::WarningArgs(L"CDialogAlarm::PlaySound(): Unable to start %s", path);
    return;
  }
  // The reference reaches the static pointer itself, so the player made here on first use serves
  // later previews too.
  std::unique_ptr<CSoundPlayer>& player = PreviewPlayer();
  if (!player)
    player = std::make_unique<CSoundPlayer>();
  wxString error;
  if (!player->Play(path, false, error))
    CLog::WarningArgs(L"CDialogAlarm::PlaySound(): Unable to play %s: %s", path, error);
}

void CDialogAlarm::StopSound()
{
  if (PreviewPlayer())
    PreviewPlayer()->Stop();
}

wxString CDialogAlarm::GetPlaying()
{
  return PreviewPlayer() ? PreviewPlayer()->GetPlaying() : wxString();
}

void CDialogAlarm::OnCustomBrowse(wxCommandEvent& /*event*/)
{
  CConfig& config = m_Stores.Context().settings;
  const wxString folder = config.GetDefaultPath(L"AlarmFile");
  wxString path;
  if (c_FileChooser)
    path = c_FileChooser(this, folder);
  else
  {
    wxFileDialog dialog(this, wxFileSelectorPromptStr, folder, wxString(), _("All files (*.*)|*.*"),
                        wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK)
      path = dialog.GetPath();
  }
  if (!path.empty())
  {
    if (m_textCtrlFile)
      m_textCtrlFile->SetValue(path);
    // Stored under the key read above, so the next browse starts in this folder.
    config.SetDefaultPath(L"AlarmFile", wxFileName(path).GetPath());
  }
  UpdateControls();
}

void CDialogAlarm::OnCustomPreview(wxCommandEvent& /*event*/)
{
  if (m_textCtrlFile)
    PlaySound(m_textCtrlFile->GetValue());
}

void CDialogAlarm::OnDefaultPreview(wxCommandEvent& /*event*/)
{
  // The settings file may come from a backup: its default sound is only
  // ever played, as the alarm window plays it.
  PlaySound(m_Stores.Context().settings.m_DefaultAlarmFile.m_Value, false);
}

void CDialogAlarm::OnRadioButton(wxCommandEvent& /*event*/)
{
  UpdateControls();
}

void CDialogAlarm::OnTextChanged(wxCommandEvent& /*event*/)
{
  UpdateControls();
}
