#include "network/NetworkHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "handlers/ThreadHelper.h"
#include "network/NetworkThread.h"
#include "network/SettingRows.h"
#include "network/StoredSettings.h"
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

// In the order of the file's lines.
CStoredSettings StoredKeys(NetworkSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"Url", s.m_Url).Text(L"Username", s.m_Username).Text(L"Password", s.m_Password);
  keys.Number(L"PollFrequency", s.m_PollFrequency).Flag(L"Backup", s.m_Backup, true);
  keys.Flag(L"SuppressErrors", s.m_SuppressErrors).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  keys.Flag(L"safeUpload", s.m_SafeUpload).WorkerNumber(L"LastSync", s.m_LastSync);
  keys.Flag(L"dontSendContinue", s.m_DontSendContinue).Flag(L"disableCookies", s.m_DisableCookies);
  keys.Number(L"useFTPS", s.m_UseFTPS).Number(L"authType", s.m_AuthType);
  return keys;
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
  wxString password = m_NetworkSettings.m_Password;
  Plumetra_Decode(password, m_KindName + L"-" + (newCalendar ? wxString(L"Dummy") : m_CalendarId));

  const NetworkSettings& s = m_NetworkSettings;
  setting_rows::Text(m_Settings[ROW_URL], _("URL"), CalendarHandlerSetting::TYPE_FILE_URL, s.m_Url, true);
  setting_rows::Text(m_Settings[ROW_USERNAME], _("Username"), CalendarHandlerSetting::TYPE_TEXT, s.m_Username, true);
  setting_rows::Text(m_Settings[ROW_PASSWORD], _("Password"), CalendarHandlerSetting::TYPE_PASSWORD, password, true);
  setting_rows::Integer(m_Settings[ROW_POLL], _("Poll frequency (mins)"), s.m_PollFrequency);
  setting_rows::Check(m_Settings[ROW_BACKUP], _("Backup"), s.m_Backup);
  setting_rows::Check(m_Settings[ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
  setting_rows::Check(m_Settings[ROW_OFFLINE_COPY], _("Keep offline copy"), s.m_KeepOfflineCopy);
  setting_rows::Check(m_Settings[ROW_SAFE_UPLOAD], _("Safe upload"), s.m_SafeUpload);
  setting_rows::Choice(m_Settings[ROW_AUTHENTICATION], _("Authentication"), s.m_AuthType,
                       {_("Basic"), _("Digest"), _("GSS-Negotiate"), _("NTLM")});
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
  StoredKeys(m_NetworkSettings).Read(m_Config, m_KindName, m_CalendarId);
}

void CNetworkHandler::WriteSettings()
{
  StoredKeys(m_NetworkSettings).Write(m_Config, m_KindName, m_CalendarId);
}
