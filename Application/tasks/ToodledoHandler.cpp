#include "tasks/ToodledoHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "handlers/ThreadHelper.h"
#include "network/SettingRows.h"
#include "network/StoredSettings.h"
#include "network/WorkerThread.h"
#include "tasks/ToodledoThread.h"
#include "util/AppPaths.h"
#include "util/SettingsGroup.h"

namespace
{
const wchar_t c_Dummy[] = L"Dummy";

enum eRow
{
  ROW_EMAIL,
  ROW_PASSWORD,
  ROW_FOLDER,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY
};

// In the order of the file's lines.
CStoredSettings StoredKeys(ToodledoSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"Email", s.m_Email).Text(L"Password", s.m_Password).Text(L"Folder", s.m_Folder);
  keys.Flag(L"PollForChanges", s.m_PollForChanges, true).Flag(L"SuppressErrors", s.m_SuppressErrors);
  keys.Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy).WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}

// A value the credential store made: kept in the key store ("os:") or
// enciphered under the random seed ("rs:").
bool IsStoredForm(const wxString& value)
{
  return value.StartsWith(L"os:") || value.StartsWith(L"rs:");
}

wxString EncodedGroup(const wxString& name)
{
  wxString group;
  return CConfig::EncodeGroupName(name, group) ? group : wxString();
}
}  // namespace

CToodledoHandler::CToodledoHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  Plumetra_GetNetworkParameters(&m_ToodledoSettings.m_Proxy, &m_ToodledoSettings.m_SimultaneousTransfer);
  m_ToodledoSettings.m_OfflineFolder = wxFileName::DirName(Plumetra_GetPath(PATH_BACKUP));
  ReadSettings();
  m_KeepOffline = m_ToodledoSettings.m_KeepOfflineCopy;
}

CToodledoHandler::~CToodledoHandler()
{
  worker_thread::Stop(m_Thread);
}

std::unique_ptr<CCalendarHandler> CToodledoHandler::Duplicate()
{
  auto copy = std::make_unique<CToodledoHandler>(m_Config, m_CalendarId, m_KindName);
  copy->DuplicateData(this);
  copy->m_Settings.CopyFrom(m_Settings);
  return copy;
}

void CToodledoHandler::Initialize(void*)
{
  if (!m_Enabled || m_Thread || m_CalendarId == c_Dummy)
    return;
  m_Thread = std::make_unique<CToodledoThread>(this, DuplicateSettings());
  worker_thread::Start(m_Thread, *this, L"Toodledo");
}

void CToodledoHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (enabled)
    return;
  worker_thread::Stop(m_Thread);
  Plumetra_SetTrayStatus(0, m_CalendarId);
}

wxString CToodledoHandler::GetOfflineCopy()
{
  return CThreadHelper::CreateOfflineFilePath(m_ToodledoSettings.m_OfflineFolder.GetPath(),
                                              m_KindName + L"-" + m_CalendarId + L"-Offline")
      .GetFullPath();
}

CalendarHandlerSetting** CToodledoHandler::GetSettings(bool newCalendar)
{
  const ToodledoSettings& s = m_ToodledoSettings;
  wxString password = s.m_Password;
  Plumetra_Decode(password, m_KindName + L"-" + (newCalendar ? wxString(c_Dummy) : m_CalendarId));
  setting_rows::Text(m_Settings[ROW_EMAIL], _("Email"), CalendarHandlerSetting::TYPE_EMAIL, s.m_Email, true);
  setting_rows::Text(m_Settings[ROW_PASSWORD], _("Password"), CalendarHandlerSetting::TYPE_PASSWORD, password, true);
  setting_rows::Text(m_Settings[ROW_FOLDER], _("Folder"), CalendarHandlerSetting::TYPE_TEXT, s.m_Folder, true);
  setting_rows::Check(m_Settings[ROW_POLL], _("Poll for changes"), s.m_PollForChanges);
  setting_rows::Check(m_Settings[ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
  setting_rows::Check(m_Settings[ROW_OFFLINE_COPY], _("Keep offline copy"), s.m_KeepOfflineCopy);
  return m_Settings.Get();
}

void CToodledoHandler::SetSettings(CalendarHandlerSetting** settings)
{
  if (settings)
  {
    ToodledoSettings& s = m_ToodledoSettings;
    {
      // The worker's setters read the address to name the account's group.
      std::lock_guard<std::mutex> lock(m_AccountGuard);
      s.m_Email = m_Settings[ROW_EMAIL].m_StringValue;
    }
    s.m_Password = m_Settings[ROW_PASSWORD].m_StringValue;
    Plumetra_Encode(s.m_Password, m_KindName + L"-" + m_CalendarId);
    s.m_Folder = m_Settings[ROW_FOLDER].m_StringValue;
    s.m_PollForChanges = m_Settings[ROW_POLL].m_BoolValue;
    s.m_SuppressErrors = m_Settings[ROW_SUPPRESS_ERRORS].m_BoolValue;
    s.m_KeepOfflineCopy = m_Settings[ROW_OFFLINE_COPY].m_BoolValue;
  }
  WriteSettings();
}

wxString CToodledoHandler::GetWizardDescription()
{
  return _("Please enter your email address and password for Toodledo.");
}

wxString CToodledoHandler::GetSuggestedName()
{
  return L"Toodledo";
}

void CToodledoHandler::ReadSettings()
{
  if (!m_Config)
    return;
  ToodledoSettings& s = m_ToodledoSettings;
  StoredKeys(s).Read(m_Config, m_KindName, m_CalendarId);
  wxString section;
  if (!s.m_Email.empty() && GetAccountSection(section) && m_Config->HasGroup(L"/" + section))
  {
    wxString user, token;
    {
      const CSettingsGroup account(*m_Config, L"/" + section);
      m_Config->Read(L"UserId", &user, wxString());
      m_Config->Read(L"SessionToken", &token, wxString());
    }
    if (IsStoredForm(token))
      Plumetra_Decode(token, TokenSecretName());
    std::lock_guard<std::mutex> lock(m_AccountGuard);
    s.m_UserId = user;
    s.m_SessionToken = token;
  }
  if (m_CalendarId != c_Dummy || !s.m_Email.empty() || !s.m_Password.empty())
    return;
  // The wizard's calendar borrows the credentials of the first Toodledo
  // calendar that has any.
  const wxString kindGroup = EncodedGroup(m_KindName);
  if (kindGroup.empty() || !m_Config->HasGroup(L"/" + kindGroup))
    return;
  const CSettingsGroup kind(*m_Config, L"/" + kindGroup);
  wxArrayString groups;
  wxString name;
  long index = 0;
  for (bool more = m_Config->GetFirstGroup(name, index); more; more = m_Config->GetNextGroup(name, index))
    groups.Add(name);
  for (const wxString& group : groups)
  {
    const CSettingsGroup calendar(*m_Config, group);
    m_Config->Read(L"Email", &s.m_Email, wxString());
    m_Config->Read(L"Password", &s.m_Password, wxString());
    if (!s.m_Email.empty() || !s.m_Password.empty())
      break;
  }
}

void CToodledoHandler::WriteSettings()
{
  StoredKeys(m_ToodledoSettings).Write(m_Config, m_KindName, m_CalendarId);
}

bool CToodledoHandler::GetAccountSection(wxString& section) const
{
  const wxString kind = EncodedGroup(m_KindName);
  const wxString email = EncodedGroup(m_ToodledoSettings.m_Email);
  // ";" separates the parts of a settings request.
  if (kind.empty() || email.empty() || m_ToodledoSettings.m_Email.Find(L';') != wxNOT_FOUND)
    return false;
  section = kind + L"/" + email;
  return true;
}

wxString CToodledoHandler::TokenSecretName() const
{
  return m_KindName + L"-" + m_ToodledoSettings.m_Email + L"-SessionToken";
}

void CToodledoHandler::SetUserId(const wxString& value)
{
  if (!m_Config || m_CalendarId == c_Dummy)
    return;
  wxString section;
  bool named = false;
  {
    std::lock_guard<std::mutex> lock(m_AccountGuard);
    m_ToodledoSettings.m_UserId = value.Clone();
    named = GetAccountSection(section);
  }
  if (named)
    Plumetra_WriteSetting(section, L"UserId", value);
}

void CToodledoHandler::SetSessionToken(const wxString& value)
{
  if (!m_Config || m_CalendarId == c_Dummy)
    return;
  wxString section, secretName;
  bool named = false;
  {
    std::lock_guard<std::mutex> lock(m_AccountGuard);
    m_ToodledoSettings.m_SessionToken = value.Clone();
    named = GetAccountSection(section);
    secretName = TokenSecretName();
  }
  if (!named)
    return;
  wxString stored = value;
  Plumetra_Encode(stored, secretName);
  if (stored.empty() && !value.empty())
  {
    Log(1, L"CToodledoHandler::SetSessionToken(): the credential store refused the session token.");
    return;
  }
  Plumetra_WriteSetting(section, L"SessionToken", stored);
}

std::unique_ptr<ToodledoSettings> CToodledoHandler::DuplicateSettings()
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  auto copy = std::make_unique<ToodledoSettings>();
  {
    std::lock_guard<std::mutex> lock(m_AccountGuard);
    *copy = m_ToodledoSettings;
    copy->m_UserId = m_ToodledoSettings.m_UserId.Clone();
    copy->m_SessionToken = m_ToodledoSettings.m_SessionToken.Clone();
  }
  for (wxString* text : {&copy->m_Folder, &copy->m_Email, &copy->m_Password, &copy->m_Proxy.m_Server,
                         &copy->m_Proxy.m_User, &copy->m_Proxy.m_Password})
    *text = text->Clone();
  copy->m_OfflineFolder = wxFileName::DirName(m_ToodledoSettings.m_OfflineFolder.GetPath().Clone());
  return copy;
}
