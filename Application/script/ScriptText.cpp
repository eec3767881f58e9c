// The text, file, option and backup functions.
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/dataobj.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/weakref.h>

extern "C"
{
#include <lua.h>
}

#include "config/BackupHelper.h"
#include "config/Config.h"
#include "control/ControlWindow.h"
#include "handlers/HostFunctions.h"
#include "model/CalendarManager.h"
#include "script/ScriptCall.h"
#include "script/ScriptHost.h"
#include "script/ScriptInterface.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"
#include "windows/ProgramActions.h"

namespace
{
ScriptFileChooser c_FileChooser;

// The settings store's group for the length of one read or write.
class CGroupGuard
{
 public:
  CGroupGuard(wxConfigBase* store, const wxString& group) : m_Store(store), m_Saved(store->GetPath())
  {
    m_Store->SetPath(L"/" + group);
  }
  ~CGroupGuard() { m_Store->SetPath(m_Saved); }

 private:
  wxConfigBase* m_Store;
  wxString m_Saved;
};

// The path the user chose, "" when cancelled; remembers its folder.
wxString ChooseBackupPath(CScriptHost* host, bool save)
{
  CConfig* config = CConfig::Current();
  const wxString folder = config ? config->m_PreviousBackupPath.m_Value : wxString();
  const wxString name = save ? CClock::Now().Format(L"Plumetra2 backup %Y-%m-%d.zip") : wxString();
  wxString path;
  CScriptWait wait(host);
  if (c_FileChooser)
  {
    path = c_FileChooser(save, folder, name);
  }
  else
  {
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(nullptr, _("Choose the backup path"), folder, name, _("Archive (*.zip)|*.zip"), style);
    if (dialog.ShowModal() == wxID_OK)
      path = dialog.GetPath();
  }
  if (!path.empty() && config)
    config->m_PreviousBackupPath.m_Value = CUtil::ExtractPath(path);
  return path;
}

// The bytes of a required text up to its first 0 byte.
std::string BytesToNul(CScriptCall& call, int index)
{
  const std::string bytes = call.Bytes(index);
  return bytes.substr(0, bytes.find('\0'));
}

// True when the body stops: after an argument error, or when a required
// argument is empty (`empty`), which the script function `function` warns of.
bool Stops(CScriptCall& call, bool empty, const wchar_t* function)
{
  if (call.Failed())
    return true;
  if (empty)
    CLog::WarningArgs(L"%s(): Some parameter is missing", function);
  return empty;
}

int CopyToClipboard(CScriptCall& call)
{
  const wxString text = call.Text(1);
  if (Stops(call, text.empty(), L"Lua_CopyToClipboard"))
    return 0;
  if (wxTheClipboard->Open())
  {
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
  }
  return 0;
}

int ConvertString(CScriptCall& call)
{
  const std::string bytes = BytesToNul(call, 1);
  const wxString charset = call.Text(2);
  if (Stops(call, bytes.empty() || charset.empty(), L"Lua_ConvertString"))
    return 0;
  wxCSConv converter(charset);
  call.PushText(converter.IsOk() ? wxString(bytes.c_str(), converter) : wxString());
  return 1;
}

int GetString(CScriptCall& call)
{
  const wxString text = call.Text(1);
  if (Stops(call, text.empty(), L"Lua_GetString"))
    return 0;
  call.PushText(wxGetTranslation(text));
  return 1;
}

int Md5(CScriptCall& call)
{
  const std::string bytes = BytesToNul(call, 1);
  if (Stops(call, bytes.empty(), L"Lua_Md5"))
    return 0;
  wxString digest;
  Plumetra_CalculateMD5(bytes.data(), static_cast<int>(bytes.size()), &digest);
  call.PushText(digest);
  return 1;
}

int ReadFile(CScriptCall& call)
{
  const wxString path = call.Text(1);
  if (Stops(call, path.empty(), L"Lua_ReadFile"))
    return 0;
  wxString content;
  wxFFile file;
  {
    // The failure is ours to log, in our words.
    wxLogNull quiet;
    file.Open(path, L"rb");
  }
  if (!file.IsOpened())
    CLog::WarningArgs(L"Unable to read the file: %s", path);
  else if (!file.ReadAll(&content, wxConvUTF8))
    CLog::DebugArgs(L"Reading from file %s failed.", path);
  call.PushText(content);
  return 1;
}

int GetOption(CScriptCall& call)
{
  const wxString section = call.Text(1);
  const wxString key = call.Text(2);
  wxConfigBase* store = wxConfigBase::Get(false);
  if (Stops(call, section.empty() || key.empty(), L"Lua_GetOption"))
    return 0;
  wxString value;
  if (store)
  {
    CGroupGuard group(store, section);
    value = store->Read(key, wxString());
  }
  call.PushText(value);
  return 1;
}

int SetOption(CScriptCall& call)
{
  const wxString section = call.Text(1);
  const wxString key = call.Text(2);
  const wxString value = call.Text(3);
  if (Stops(call, section.empty() || key.empty(), L"Lua_SetOption"))
    return 0;
  if (wxConfigBase* store = wxConfigBase::Get(false))
  {
    CGroupGuard group(store, section);
    store->Write(key, value);
  }
  return 0;
}

// The archive of Plumetra_Backup (`save`) or Plumetra_Restore: the
// argument, else the user's choice; "" when there is nothing to do.
wxString ArchivePath(CScriptCall& call, bool save)
{
  const wxString path = call.OptText(1);
  CScriptHost* host = call.Host();
  if (call.Failed() || !host)
    return wxString();
  return path.empty() ? ChooseBackupPath(host, save) : path;
}

int Backup(CScriptCall& call)
{
  wxString path = ArchivePath(call, true);
  CScriptHost* host = call.Host();
  if (path.empty() || !host)
    return 0;
  if (wxFileName::DirExists(path))
  {
    CUtil::AddPathSeparator(path);
    path += CClock::Now().Format(L"Plumetra2 backup %Y-%m-%d %H-%M-%S.zip");
  }
  // The calendars' files hold the script's last change only once the
  // changes waiting for the next tick are applied and their saves, left to
  // the store's worker, are done. The script may read the archive next:
  // it is written before the call returns.
  host->Program().store.SettleFiles();
  CProgramActions& program = host->Program().windows;
  CBackupHelper::CreateBackup(path, program.GetSettingsFile(), program.GetBackupCalendarFiles());
  return 0;
}

int Restore(CScriptCall& call)
{
  const wxString path = ArchivePath(call, false);
  CScriptHost* host = call.Host();
  if (path.empty() || !host)
    return 0;
  // A change still waiting for the next tick would be saved over the
  // restored files; the plan asks about the files as the saves leave them.
  host->Program().store.SettleFiles();
  auto plan = std::make_shared<CBackupHelper::RestorePlan>();
  {
    // Its questions, all asked first from the archive's listing, wait on
    // the user.
    CScriptWait wait(host);
    *plan = CBackupHelper::PlanRestore(host->GetControlWindow(), path,
                                       host->Program().windows.GetBackupCalendarFiles());
  }
  // The unpacking runs beside the windows; the settings are read again and
  // the refresh asked for once the files are written. The program's actions
  // last the whole run; the control window may be gone by then.
  auto result = std::make_shared<CBackupHelper::RestoreResult>();
  CProgramActions& program = host->Program().windows;
  program.RunFileWork([plan, result] { *result = CBackupHelper::UnpackRestore(*plan); },
                      [plan, result, &program, control = wxWeakRef<CControlWindow>(host->GetControlWindow())] {
                        CBackupHelper::ReportRestore(control.get(), *plan, *result);
                        program.ReloadSettings();
                        if (control)
                        {
                          wxCommandEvent event(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_SETTINGS);
                          control->GetEventHandler()->AddPendingEvent(event);
                        }
                      });
  return 0;
}
}  // namespace

void SetScriptFileChooser(ScriptFileChooser chooser)
{
  c_FileChooser = std::move(chooser);
}

int Lua_CopyToClipboard(lua_State* state) { return CScriptCall::Run(state, CopyToClipboard); }
int Lua_ConvertString(lua_State* state) { return CScriptCall::Run(state, ConvertString); }
int Lua_GetString(lua_State* state) { return CScriptCall::Run(state, GetString); }
int Lua_Md5(lua_State* state) { return CScriptCall::Run(state, Md5); }
int Lua_ReadFile(lua_State* state) { return CScriptCall::Run(state, ReadFile); }
int Lua_GetOption(lua_State* state) { return CScriptCall::Run(state, GetOption); }
int Lua_SetOption(lua_State* state) { return CScriptCall::Run(state, SetOption); }
int Lua_Backup(lua_State* state) { return CScriptCall::Run(state, Backup); }
int Lua_Restore(lua_State* state) { return CScriptCall::Run(state, Restore); }
