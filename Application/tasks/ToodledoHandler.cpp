/*
 * Moves a task account's settings between the configuration, the dialog's rows and the worker's
 * copy. Calendar settings go through the table of stored keys, while the user id and session token
 * live in a group named by kind and e-mail address. ReadSettings fills both sets, and
 * DuplicateSettings hands the worker a copy. The worker reports new values through SetUserId and
 * SetSessionToken, which update memory under m_AccountGuard and post the write after releasing it.
 */
#include "tasks/ToodledoHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "network/OnlineWorkerStart.h"
#include "network/SettingRows.h"
#include "tasks/ToodledoThread.h"
#include "util/SettingsGroup.h"

namespace
{
// The calendar id of the wizard's calendar: the worker's setters ignore it, and ReadSettings may
// lend it another calendar's credentials.
const wchar_t c_Dummy[] = L"Dummy";

// Indexes into m_Settings, shared by GetSettings and SetSettings; ROW_COUNT, here 6, must stay
// last because c_Kind passes it on as the number of rows.
enum eRow
{
  ROW_EMAIL,
  ROW_PASSWORD,
  ROW_FOLDER,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY,
  ROW_COUNT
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

// An empty result means that the name cannot be encoded; callers test for that before building a
// path.
wxString EncodedGroup(const wxString& name)
{
  wxString group;
  return CConfig::EncodeGroupName(name, group) ? group : wxString();
}

const OnlineKind<ToodledoSettings> c_Kind{
    L"Toodledo",
    ROW_COUNT,
    StoredKeys,
    wxTRANSLATE("Please enter your email address and password for Toodledo."),
    nullptr};
}  // namespace

// Instantiated here because the header only forward-declares CToodledoThread, while this file
// includes its full definition.
template class COnlineHandler<CToodledoHandler, ToodledoSettings, CToodledoThread>;

CToodledoHandler::CToodledoHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : COnlineHandler(config, calendarId, kindName, c_Kind)
{
  Load();
}

// The thread has to end within this body: m_AccountGuard is destroyed right after it, before the
// base class's destructor runs.
CToodledoHandler::~CToodledoHandler()
{
  // The worker's setters take m_AccountGuard.
  StopThread();
}

CalendarHandlerSetting** CToodledoHandler::GetSettings(bool newCalendar)
{
  const ToodledoSettings& s = m_KindSettings;
  const wxString password = PlainPassword(s.m_Password, newCalendar);
  setting_rows::Text(m_Settings[ROW_EMAIL], _("Email"), CalendarHandlerSetting::TYPE_EMAIL, s.m_Email, true);
  setting_rows::Text(m_Settings[ROW_PASSWORD], _("Password"), CalendarHandlerSetting::TYPE_PASSWORD, password, true);
  setting_rows::Text(m_Settings[ROW_FOLDER], _("Folder"), CalendarHandlerSetting::TYPE_TEXT, s.m_Folder, true);
  setting_rows::Check(m_Settings[ROW_POLL], _("Poll for changes"), s.m_PollForChanges);
  setting_rows::Check(m_Settings[ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
  setting_rows::Check(m_Settings[ROW_OFFLINE_COPY], _("Keep offline copy"), s.m_KeepOfflineCopy);
  return m_Settings.Get();
}

// The argument is only tested for null; the values come from m_Settings, the rows that GetSettings
// fills. With null the current settings are written unchanged.
void CToodledoHandler::SetSettings(CalendarHandlerSetting** settings)
{
  if (settings)
  {
    ToodledoSettings& s = m_KindSettings;
    {
      // The worker's setters read the address to name the account's group.
      std::lock_guard<std::mutex> lock(m_AccountGuard);
      s.m_Email = m_Settings[ROW_EMAIL].m_StringValue;
    }
    // No lock from here on: of the settings, the worker's setters touch only the address, the user
    // id and the token.
    s.m_Password = StoredPassword(m_Settings[ROW_PASSWORD]);
    s.m_Folder = m_Settings[ROW_FOLDER].m_StringValue;
    s.m_PollForChanges = m_Settings[ROW_POLL].m_BoolValue;
    s.m_SuppressErrors = m_Settings[ROW_SUPPRESS_ERRORS].m_BoolValue;
    s.m_KeepOfflineCopy = m_Settings[ROW_OFFLINE_COPY].m_BoolValue;
  }
  WriteSettings();
}

wxString CToodledoHandler::GetSuggestedName()
{
  return L"Toodledo";
}

void CToodledoHandler::ReadSettings()
{
  if (!m_Config)
    return;
  ToodledoSettings& s = m_KindSettings;
  // Must come first, as the account group below is named by the e-mail address.
  COnlineHandler::ReadSettings();
  wxString section;
  if (!s.m_Email.empty() && GetAccountSection(section) && m_Config->HasGroup(L"/" + section))
  {
    wxString user, token;
    {
      const CSettingsGroup account(*m_Config, L"/" + section);
      m_Config->Read(L"UserId", &user, wxString());
      m_Config->Read(L"SessionToken", &token, wxString());
    }
    // A token without either prefix is used as it stands. Decoding needs the same secret name that
    // SetSessionToken encoded under.
    if (IsStoredForm(token))
      Plumetra_Decode(token, TokenSecretName());
    // Reading and decoding went into locals, so the lock covers just the two assignments.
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
  // All names are gathered before a group is entered, because wxConfig enumerates the current path
  // and the loop below moves it.
  for (bool more = m_Config->GetFirstGroup(name, index); more; more = m_Config->GetNextGroup(name, index))
    groups.Add(name);
  for (const wxString& group : groups)
  {
    const CSettingsGroup calendar(*m_Config, group);
    // Both reads default to empty and overwrite the previous group's values, so an address and a
    // password from different calendars never mix. An address alone is enough to end the search.
    m_Config->Read(L"Email", &s.m_Email, wxString());
    m_Config->Read(L"Password", &s.m_Password, wxString());
    if (!s.m_Email.empty() || !s.m_Password.empty())
      break;
  }
}

bool CToodledoHandler::GetAccountSection(wxString& section) const
{
  const wxString kind = EncodedGroup(m_KindName);
  const wxString email = EncodedGroup(m_KindSettings.m_Email);
  // ";" separates the parts of a settings request.
  if (kind.empty() || email.empty() || m_KindSettings.m_Email.Find(L';') != wxNOT_FOUND)
    return false;
  section = kind + L"/" + email;
  return true;
}

wxString CToodledoHandler::TokenSecretName() const
{
  return m_KindName + L"-" + m_KindSettings.m_Email + L"-SessionToken";
}

void CToodledoHandler::SetUserId(const wxString& value)
{
  if (!m_Config || m_CalendarId == c_Dummy)
    return;
  wxString section;
  bool named = false;
  {
    std::lock_guard<std::mutex> lock(m_AccountGuard);
    // Clone gives the handler its own buffer, as the worker goes on using `value` on its thread.
    m_KindSettings.m_UserId = value.Clone();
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
    m_KindSettings.m_SessionToken = value.Clone();
    // Section and secret name are built under one lock, so both belong to the same address even if
    // SetSettings changes it right afterwards.
    named = GetAccountSection(section);
    secretName = TokenSecretName();
  }
  if (!named)
    return;
  wxString stored = value;
  Plumetra_Encode(stored, secretName);
  // An empty token may be stored as empty; only a non-empty one that encodes to nothing counts as
  // refused. The new token then stays in memory and the stored one is not overwritten.
  if (stored.empty() && !value.empty())
  {
    Log(CLog::LOG_ERROR,
        L"CToodledoHandler::SetSessionToken(): the credential store refused the session token.");
    return;
  }
  Plumetra_WriteSetting(section, L"SessionToken", stored);
}

std::unique_ptr<ToodledoSettings> CToodledoHandler::DuplicateSettings()
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  std::unique_ptr<ToodledoSettings> copy;
  {
    std::lock_guard<std::mutex> lock(m_AccountGuard);
    copy = CopySettings();
    copy->m_UserId = m_KindSettings.m_UserId.Clone();
    copy->m_SessionToken = m_KindSettings.m_SessionToken.Clone();
  }
  // Cloned outside the lock, since the worker's setters never change these three.
  for (wxString* text : {&copy->m_Folder, &copy->m_Email, &copy->m_Password}) *text = text->Clone();
  return copy;
}
