#include "tasks/RTMHandler.h"

#include <cwctype>

#include <wx/intl.h>

#include "handlers/ThreadHelper.h"
#include "network/OnlineSettings.h"
#include "network/SettingRows.h"
#include "network/StoredSettings.h"
#include "network/WorkerThread.h"
#include "tasks/RTMAPI.h"
#include "tasks/RTMThread.h"
#include "util/AppPaths.h"

namespace
{
const wchar_t c_Dummy[] = L"Dummy";

enum eRow
{
  ROW_LIST,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY
};

// In the order of the file's lines.
CStoredSettings StoredKeys(RTMSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"List", s.m_List).Number(L"PollFrequency", s.m_PollFrequency);
  keys.Flag(L"SuppressErrors", s.m_SuppressErrors).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  keys.WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}

// The leading decimal number of `text` ("45 min" gives 45); 0 without one
// or past the range of minutes a setting can hold.
int LeadingMinutes(const wxString& text)
{
  long long minutes = 0;
  bool any = false;
  for (wxUniChar c : text)
  {
    if (!c.IsAscii() || !std::iswdigit(static_cast<wint_t>(c.GetValue())))
      break;
    any = true;
    minutes = minutes * 10 + (c.GetValue() - L'0');
    if (minutes > 0x7fffffffLL)
      return 0;
  }
  return any ? static_cast<int>(minutes) : 0;
}
}  // namespace

CRTMHandler::CRTMHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  Plumetra_GetNetworkParameters(&m_RTMSettings.m_Proxy, &m_RTMSettings.m_SimultaneousTransfer);
  m_RTMSettings.m_OfflineFolder = wxFileName::DirName(Plumetra_GetPath(PATH_BACKUP));
  ReadSettings();
  m_KeepOffline = m_RTMSettings.m_KeepOfflineCopy;
}

CRTMHandler::~CRTMHandler()
{
  worker_thread::Stop(m_Thread);
}

std::unique_ptr<CCalendarHandler> CRTMHandler::Duplicate()
{
  auto copy = std::make_unique<CRTMHandler>(m_Config, m_CalendarId, m_KindName);
  copy->DuplicateData(this);
  copy->m_Settings.CopyFrom(m_Settings);
  return copy;
}

bool CRTMHandler::SignIn()
{
  RTMSettings copy = m_RTMSettings;
  Plumetra_Decode(copy.m_Proxy.m_Password, L"Proxy");
  CRTMAPI api(this, &copy, false);
  return api.CheckAuthentication();
}

void CRTMHandler::Initialize(void*)
{
  // The wizard's calendar signs in from InitSettings and never syncs.
  if (!m_Enabled || m_Thread || m_CalendarId == c_Dummy)
    return;
  if (!SignIn() && !m_RTMSettings.m_KeepOfflineCopy)
    return;
  // The sign-in may just have stored a new token.
  m_RTMSettings.m_AuthToken = CRTMAPI::ReadAuthKey(m_Config, m_KindName, L"AuthToken");
  m_Thread = std::make_unique<CRTMThread>(this, DuplicateSettings());
  worker_thread::Start(m_Thread, *this, L"RTM");
}

void CRTMHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (enabled)
    return;
  worker_thread::Stop(m_Thread);
  Plumetra_SetTrayStatus(0, m_CalendarId);
}

wxString CRTMHandler::GetOfflineCopy()
{
  return CThreadHelper::CreateOfflineFilePath(m_RTMSettings.m_OfflineFolder.GetPath(),
                                              m_KindName + L"-" + m_CalendarId + L"-Offline")
      .GetFullPath();
}

CalendarHandlerSetting** CRTMHandler::GetSettings(bool)
{
  const RTMSettings& s = m_RTMSettings;
  setting_rows::Text(m_Settings[ROW_LIST], _("List"), CalendarHandlerSetting::TYPE_TEXT, s.m_List, true);
  online_settings::PollRow(m_Settings[ROW_POLL], s.m_PollFrequency);
  setting_rows::Check(m_Settings[ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
  setting_rows::Check(m_Settings[ROW_OFFLINE_COPY], _("Keep offline copy"), s.m_KeepOfflineCopy);
  return m_Settings.Get();
}

void CRTMHandler::SetSettings(CalendarHandlerSetting** settings)
{
  if (settings)
  {
    RTMSettings& s = m_RTMSettings;
    s.m_List = m_Settings[ROW_LIST].m_StringValue;
    s.m_PollFrequency = LeadingMinutes(online_settings::ChosenText(m_Settings[ROW_POLL]));
    s.m_SuppressErrors = m_Settings[ROW_SUPPRESS_ERRORS].m_BoolValue;
    s.m_KeepOfflineCopy = m_Settings[ROW_OFFLINE_COPY].m_BoolValue;
  }
  WriteSettings();
}

void CRTMHandler::InitSettings(CalendarHandlerSetting**)
{
  SignIn();
}

wxString CRTMHandler::GetWizardDescription()
{
  return _("Choose the name of the task list from the Remember The Milk. You can also leave the field empty if you "
           "want to get all your lists.");
}

wxString CRTMHandler::GetSuggestedName()
{
  return m_RTMSettings.m_List.empty() ? wxString(L"Remember The Milk") : m_RTMSettings.m_List;
}

void CRTMHandler::ReadSettings()
{
  if (!m_Config)
    return;
  m_RTMSettings.m_AuthToken = CRTMAPI::ReadAuthKey(m_Config, m_KindName, L"AuthToken");
  StoredKeys(m_RTMSettings).Read(m_Config, m_KindName, m_CalendarId);
}

void CRTMHandler::WriteSettings()
{
  StoredKeys(m_RTMSettings).Write(m_Config, m_KindName, m_CalendarId);
}

std::unique_ptr<RTMSettings> CRTMHandler::DuplicateSettings() const
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  auto copy = std::make_unique<RTMSettings>(m_RTMSettings);
  for (wxString* text : {&copy->m_List, &copy->m_AuthToken, &copy->m_Proxy.m_Server, &copy->m_Proxy.m_User,
                         &copy->m_Proxy.m_Password})
    *text = text->Clone();
  copy->m_OfflineFolder = wxFileName::DirName(m_RTMSettings.m_OfflineFolder.GetPath().Clone());
  return copy;
}
