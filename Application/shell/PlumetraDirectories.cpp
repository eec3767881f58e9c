// The program's directories, the check of the settings file before anything
// reads it, and the replacement of the settings object after the file was
// changed behind the program's back.
#include "shell/Plumetra.h"

#include <sys/stat.h>

#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "config/BackupHelper.h"
#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/MessagePresenter.h"
#include "shell/Log.h"

namespace
{
const wchar_t* const kSettingsFileName = L"plumetra2.ini";

wxString WithSeparator(const wxString& path)
{
  if (path.empty() || wxFileName::IsPathSeparator(path.Last()))
    return path;
  return path + wxFileName::GetPathSeparator();
}

int PresenterIcon(long style)
{
  if (style & wxICON_ERROR)
    return CDialogMessage::ICON_ERROR;
  if (style & wxICON_WARNING)
    return CDialogMessage::ICON_WARNING;
  if (style & wxICON_QUESTION)
    return CDialogMessage::ICON_QUESTION;
  return CDialogMessage::ICON_INFORMATION;
}
}  // namespace

wxString CPlumetra::GetPath(PATH_TYPE kind) const
{
  wxString program = WithSeparator(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
  switch (kind)
  {
  case PATH_PROGRAM: return program;
  case PATH_RESOURCES: return program + L"resources/";
  case PATH_SKINS_PROGRAM: return program + L"skins/";
  case PATH_SKINS_CONFIG: return m_ConfigPath + L"skins/";
  case PATH_PLUGINS: return program + L"plugins/";
  case PATH_LOCALE_PROGRAM: return program + L"locale/";
  case PATH_LOCALE_CONFIG: return m_ConfigPath + L"locale/";
  case PATH_SCRIPTS_PROGRAM: return program + L"scripts/";
  case PATH_SCRIPTS_CONFIG: return m_ConfigPath + L"scripts/";
  case PATH_CONFIG: return m_ConfigPath;
  case PATH_LOG: return m_LogPath;
  case PATH_BACKUP: return m_BackupPath;
  }
  return program;
}

int CPlumetra::PlainMessage(const wxString& text, const wxString& caption, long style)
{
  int answer = wxID_CANCEL;
  if (CMessagePresenter::Intercept({PresenterIcon(style), caption, text, {}}, answer))
    return answer;
  wxMessageDialog box(nullptr, text, caption, style | wxCENTRE);
  return box.ShowModal();
}

wxString CPlumetra::VerifyConfigurationFile(wxFileName directory)
{
  return VerifyConfigurationFile(directory, wxGetKeyState(WXK_SHIFT) && wxGetKeyState(WXK_CONTROL));
}

wxString CPlumetra::VerifyConfigurationFile(wxFileName directory, bool offerReset)
{
  directory.SetFullName(kSettingsFileName);
  const wxString file = directory.GetFullPath();

  bool reset = false;
  if (offerReset)
  {
    wxString question = _("Do you want to reset all settings?") + L"\n" +
                        _("Note that your events and tasks will be left untouched.");
    if (PlainMessage(question, L"Plumetra", wxYES_NO | wxICON_QUESTION) == wxID_YES)
    {
      wxRemoveFile(file);
      reset = true;
    }
  }

  if (!reset)
  {
    wxString latest = CBackupHelper::GetLatestBackup(GetPath(PATH_BACKUP));
    bool empty = !directory.FileExists() || directory.GetSize() == 0;
    if (empty && !latest.empty() &&
        PlainMessage(_("The settings file is missing or empty.\nDo you want to restore it from the latest "
                       "back up file?"),
                     L"Plumetra", wxYES_NO | wxICON_WARNING) == wxID_YES)
      CBackupHelper::ExtractBackedUpSettings(latest, file);
  }

  if (!directory.FileExists())
  {
    // The store writes its file 0600 on every save; an empty file made here
    // must not be readable by others in the meantime.
    mode_t old = umask(0077);
    {
      wxLogNull quiet;
      wxFFile create(file, "w");
    }
    umask(old);
  }
  if (!directory.FileExists())
  {
    PlainMessage(wxString::Format(_("Unable to create configuration file:\n\n%s\n\nMake sure that the folder "
                                    "has write permissions."),
                                  file),
                 L"Plumetra", wxOK | wxICON_ERROR);
    return wxString();
  }

  wxDateTime::SetCountry(wxDateTime::Country_Default);

  if (!directory.IsFileWritable())
    PlainMessage(wxString::Format(_("The configuration file is not writable:\n\n%s\n\nMake sure that it has "
                                    "correct permissions."),
                                  file) +
                     L"\n\n" + _("You won't be able to store any settings permanently."),
                 L"Plumetra", wxOK | wxICON_ERROR);
  return file;
}

void CPlumetra::ReloadConfig()
{
  m_Config.reset();
  wxConfigBase* previous = wxConfigBase::Set(CConfig::CreateStore(m_ConfigFile).release());
  // The file was just replaced (a restored backup): the old store must not
  // write its stale contents over it when it goes.
  if (auto* file = dynamic_cast<wxFileConfig*>(previous))
    file->DisableAutoSave();
  delete previous;
  m_Config = std::make_unique<CConfig>(m_Portable);
}
