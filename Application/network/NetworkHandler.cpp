#include "network/NetworkHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "handlers/ThreadHelper.h"
#include "network/NetworkThread.h"
#include "network/WorkerThread.h"
#include "util/AppPaths.h"

namespace
{
enum eRow
{
  ROW_URL,
  ROW_USERNAME,
  ROW_PASSWORD,
  ROW_POLL,
  ROW_BACKUP,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY,
  ROW_SAFE_UPLOAD,
  ROW_AUTHENTICATION
};

int ReadInt(wxConfigBase* config, const wchar_t* key, int fallback)
{
  long value = fallback;
  config->Read(key, &value, static_cast<long>(fallback));
  return static_cast<int>(value);
}
}  // namespace

CNetworkHandler::CNetworkHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  m_NetworkSettings.m_OfflineFolder = wxFileName::DirName(Plumetra_GetPath(PATH_BACKUP));
  Plumetra_GetNetworkParameters(&m_NetworkSettings.m_Proxy, &m_NetworkSettings.m_SimultaneousTransfer);
  ReadSettings();
  m_KeepOffline = m_NetworkSettings.m_KeepOfflineCopy;
}

CNetworkHandler::~CNetworkHandler()
{
  StopThread();
}

std::unique_ptr<CCalendarHandler> CNetworkHandler::Duplicate()
{
  auto copy = std::make_unique<CNetworkHandler>(m_Config, m_CalendarId, m_KindName);
  copy->DuplicateData(this);
  copy->m_Settings.CopyFrom(m_Settings);
  return copy;
}

void CNetworkHandler::Initialize(void*)
{
  if (!m_Enabled || m_Thread)
    return;
  // A copy whose texts share no buffer with the handler's: the thread reads
  // them while the GUI thread may change the handler's.
  auto settings = std::make_unique<NetworkSettings>(m_NetworkSettings);
  settings->m_Url = m_NetworkSettings.m_Url.Clone();
  settings->m_Username = m_NetworkSettings.m_Username.Clone();
  settings->m_Password = m_NetworkSettings.m_Password.Clone();
  settings->m_Proxy.m_Server = m_NetworkSettings.m_Proxy.m_Server.Clone();
  settings->m_Proxy.m_User = m_NetworkSettings.m_Proxy.m_User.Clone();
  settings->m_Proxy.m_Password = m_NetworkSettings.m_Proxy.m_Password.Clone();
  settings->m_OfflineFolder = wxFileName::DirName(m_NetworkSettings.m_OfflineFolder.GetPath().Clone());
  m_Thread = std::make_unique<CNetworkThread>(this, std::move(settings));
  worker_thread::Start(m_Thread, *this, L"network");
}

void CNetworkHandler::StopThread()
{
  worker_thread::Stop(m_Thread);
}

void CNetworkHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (enabled)
    return;
  StopThread();
  Plumetra_SetTrayStatus(0, m_CalendarId);
}

wxString CNetworkHandler::OfflineName(const wxString& kindName, const wxString& calendarId, const wxString& url)
{
  const wxString file = url.Find(L'/') == wxNOT_FOUND ? url : url.AfterLast(L'/');
  return kindName + L"-" + calendarId + L"-Offline" + L"-" + file;
}

wxString CNetworkHandler::GetOfflineCopy()
{
  // The thread's name comes from the URL after its scheme was rewritten;
  // that rewriting never touches the file name.
  const wxString name = OfflineName(m_KindName, m_CalendarId, m_NetworkSettings.m_Url);
  return CThreadHelper::CreateOfflineFilePath(m_NetworkSettings.m_OfflineFolder.GetPath(), name).GetFullPath();
}

CalendarHandlerSetting** CNetworkHandler::GetSettings(bool newCalendar)
{
  const auto text = [this](eRow row, const wxString& label, int type, const wxString& value, bool wizard) {
    CalendarHandlerSetting& setting = m_Settings[row];
    setting.m_Label = label;
    setting.m_Type = type;
    setting.m_StringValue = value;
    setting.m_ShowInWizard = wizard;
  };
  const auto check = [this](eRow row, const wxString& label, bool value) {
    CalendarHandlerSetting& setting = m_Settings[row];
    setting.m_Label = label;
    setting.m_Type = CalendarHandlerSetting::TYPE_BOOL;
    setting.m_BoolValue = value;
    setting.m_ShowInWizard = false;
  };
  wxString password = m_NetworkSettings.m_Password;
  Plumetra_Decode(password, m_KindName + L"-" + (newCalendar ? wxString(L"Dummy") : m_CalendarId));

  text(ROW_URL, _("URL"), CalendarHandlerSetting::TYPE_FILE_URL, m_NetworkSettings.m_Url, true);
  text(ROW_USERNAME, _("Username"), CalendarHandlerSetting::TYPE_TEXT, m_NetworkSettings.m_Username, true);
  text(ROW_PASSWORD, _("Password"), CalendarHandlerSetting::TYPE_PASSWORD, password, true);
  CalendarHandlerSetting& poll = m_Settings[ROW_POLL];
  poll.m_Label = _("Poll frequency (mins)");
  poll.m_Type = CalendarHandlerSetting::TYPE_INTEGER;
  poll.m_IntValue = m_NetworkSettings.m_PollFrequency;
  poll.m_ShowInWizard = false;
  check(ROW_BACKUP, _("Backup"), m_NetworkSettings.m_Backup);
  check(ROW_SUPPRESS_ERRORS, _("Suppress errors"), m_NetworkSettings.m_SuppressErrors);
  check(ROW_OFFLINE_COPY, _("Keep offline copy"), m_NetworkSettings.m_KeepOfflineCopy);
  check(ROW_SAFE_UPLOAD, _("Safe upload"), m_NetworkSettings.m_SafeUpload);
  CalendarHandlerSetting& authentication = m_Settings[ROW_AUTHENTICATION];
  authentication.m_Label = _("Authentication");
  authentication.m_Type = CalendarHandlerSetting::TYPE_CHOICE;
  authentication.m_IntValue = m_NetworkSettings.m_AuthType;
  authentication.m_ShowInWizard = false;
  authentication.m_Choices.Clear();
  for (const wxString& choice : {_("Basic"), _("Digest"), _("GSS-Negotiate"), _("NTLM")})
    authentication.m_Choices.Add(choice);
  return m_Settings.Get();
}

void CNetworkHandler::SetSettings(CalendarHandlerSetting** settings)
{
  if (settings)
  {
    // The dialogs edit the rows GetSettings handed out, so those are read.
    m_NetworkSettings.m_Url = m_Settings[ROW_URL].m_StringValue;
    m_NetworkSettings.m_Username = m_Settings[ROW_USERNAME].m_StringValue;
    m_NetworkSettings.m_Password = m_Settings[ROW_PASSWORD].m_StringValue;
    Plumetra_Encode(m_NetworkSettings.m_Password, m_KindName + L"-" + m_CalendarId);
    m_NetworkSettings.m_PollFrequency = m_Settings[ROW_POLL].m_IntValue;
    m_NetworkSettings.m_Backup = m_Settings[ROW_BACKUP].m_BoolValue;
    m_NetworkSettings.m_SuppressErrors = m_Settings[ROW_SUPPRESS_ERRORS].m_BoolValue;
    m_NetworkSettings.m_KeepOfflineCopy = m_Settings[ROW_OFFLINE_COPY].m_BoolValue;
    m_NetworkSettings.m_SafeUpload = m_Settings[ROW_SAFE_UPLOAD].m_BoolValue;
    m_NetworkSettings.m_AuthType = m_Settings[ROW_AUTHENTICATION].m_IntValue;
  }
  WriteSettings();
}

wxString CNetworkHandler::GetWizardDescription()
{
  return _("Choose a URL, username and password for the calendar.\n\nThe URL can use http, https or ftp protocols. "
           "The username and password fields can be left empty if they are not needed.");
}

wxString CNetworkHandler::GetSuggestedName()
{
  const wxString& url = m_NetworkSettings.m_Url;
  const wxString last = url.Find(L'/') == wxNOT_FOUND ? url : url.AfterLast(L'/');
  return wxFileName(last).GetName();
}

void CNetworkHandler::ReadSettings()
{
  if (!m_Config)
    return;
  CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, false);
  if (!group.Entered())
    return;
  NetworkSettings& s = m_NetworkSettings;
  m_Config->Read(L"Url", &s.m_Url, wxString());
  m_Config->Read(L"Username", &s.m_Username, wxString());
  m_Config->Read(L"Password", &s.m_Password, wxString());
  s.m_PollFrequency = ReadInt(m_Config, L"PollFrequency", 0);
  m_Config->Read(L"Backup", &s.m_Backup, true);
  m_Config->Read(L"SuppressErrors", &s.m_SuppressErrors, false);
  m_Config->Read(L"KeepOfflineCopy", &s.m_KeepOfflineCopy, false);
  m_Config->Read(L"safeUpload", &s.m_SafeUpload, false);
  s.m_LastSync = ReadInt(m_Config, L"LastSync", 0);
  m_Config->Read(L"dontSendContinue", &s.m_DontSendContinue, false);
  m_Config->Read(L"disableCookies", &s.m_DisableCookies, false);
  s.m_UseFTPS = ReadInt(m_Config, L"useFTPS", 0);
  s.m_AuthType = ReadInt(m_Config, L"authType", 0);
}

void CNetworkHandler::WriteSettings()
{
  if (!m_Config || m_CalendarId == L"Dummy")
    return;
  CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, true);
  if (!group.Entered())
    return;
  const NetworkSettings& s = m_NetworkSettings;
  m_Config->Write(L"Url", s.m_Url);
  m_Config->Write(L"Username", s.m_Username);
  m_Config->Write(L"Password", s.m_Password);
  m_Config->Write(L"PollFrequency", static_cast<long>(s.m_PollFrequency));
  m_Config->Write(L"Backup", s.m_Backup);
  m_Config->Write(L"SuppressErrors", s.m_SuppressErrors);
  m_Config->Write(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  m_Config->Write(L"safeUpload", s.m_SafeUpload);
  m_Config->Write(L"dontSendContinue", s.m_DontSendContinue);
  m_Config->Write(L"disableCookies", s.m_DisableCookies);
  m_Config->Write(L"useFTPS", static_cast<long>(s.m_UseFTPS));
  m_Config->Write(L"authType", static_cast<long>(s.m_AuthType));
}
