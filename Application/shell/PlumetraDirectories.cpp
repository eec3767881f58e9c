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
#include "control/ControlWindow.h"
#include "dialogs/DialogMessage.h"
#include "util/MessagePresenter.h"
#include "util/AppPaths.h"
#include "util/Log.h"

namespace
{
const wchar_t* const kSettingsFileName = L"plumetra2.ini";


}  // namespace

wxString CPlumetra::GetPath(PATH_TYPE kind) const
{
  return CAppPaths::Get(kind);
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
    if (CMessagePresenter::Plain(question, L"Plumetra", wxYES_NO | wxICON_QUESTION) == wxID_YES)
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
        CMessagePresenter::Plain(_("The settings file is missing or empty.\nDo you want to restore it from the latest "
                       "back up file?"),
                     L"Plumetra", wxYES_NO | wxICON_WARNING) == wxID_YES)
      CBackupHelper::ExtractBackedUpSettings(m_ControlWindow, latest, file);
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
    CMessagePresenter::Plain(wxString::Format(_("Unable to create configuration file:\n\n%s\n\nMake sure that the folder "
                                    "has write permissions."),
                                  file),
                 L"Plumetra", wxOK | wxICON_ERROR);
    return wxString();
  }

  wxDateTime::SetCountry(wxDateTime::Country_Default);

  if (!directory.IsFileWritable())
    CMessagePresenter::Plain(wxString::Format(_("The configuration file is not writable:\n\n%s\n\nMake sure that it has "
                                    "correct permissions."),
                                  file) +
                     L"\n\n" + _("You won't be able to store any settings permanently."),
                 L"Plumetra", wxOK | wxICON_ERROR);
  return file;
}

void CPlumetra::ReloadConfig()
{
  // The settings object stays: the windows hold it by reference.
  m_Config->Clear();
  wxConfigBase* previous = wxConfigBase::Set(CConfig::CreateStore(m_ConfigFile).release());
  // The file was just replaced (a restored backup): the old store must not
  // write its stale contents over it when it goes.
  if (auto* file = dynamic_cast<wxFileConfig*>(previous))
    file->DisableAutoSave();
  delete previous;
  m_Config->Reset();
}
