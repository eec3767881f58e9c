#include "live/MicrosoftLiveHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "handlers/ThreadHelper.h"
#include "live/MicrosoftLiveThread.h"
#include "network/AccountTokens.h"
#include "network/OnlineSettings.h"
#include "network/SettingRows.h"
#include "network/StoredSettings.h"
#include "network/WorkerThread.h"
#include "util/AppPaths.h"

const wchar_t CMicrosoftLiveHandler::c_AuthGroup[] = L"Microsoft Live Auth";

namespace
{
const wchar_t c_Dummy[] = L"Dummy";
const wchar_t c_Scope[] = L"wl.calendars_update%20wl.offline_access";

enum eRow
{
  ROW_EMAIL,
  ROW_CALENDAR,
  ROW_UID,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS
};

// In the order of the file's lines.
CStoredSettings StoredKeys(MicrosoftLiveSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"Calendar", s.m_Calendar).Text(L"UID", s.m_UID).Text(L"Email", s.m_Email);
  keys.Number(L"PollFrequency", s.m_PollFrequency).Flag(L"SuppressErrors", s.m_SuppressErrors);
  keys.Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy).WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}
}  // namespace

CMicrosoftLiveHandler::CMicrosoftLiveHandler(wxConfigBase* config, const wxString& calendarId,
                                             const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  Plumetra_GetNetworkParameters(&m_MicrosoftLiveSettings.m_Proxy, &m_MicrosoftLiveSettings.m_SimultaneousTransfer);
  m_MicrosoftLiveSettings.m_OfflineFolder = wxFileName::DirName(Plumetra_GetPath(PATH_BACKUP));
  ReadSettings();
  m_KeepOffline = m_MicrosoftLiveSettings.m_KeepOfflineCopy;
}

CMicrosoftLiveHandler::~CMicrosoftLiveHandler()
{
  StopThread();
}

std::unique_ptr<CCalendarHandler> CMicrosoftLiveHandler::Duplicate()
{
  auto copy = std::make_unique<CMicrosoftLiveHandler>(m_Config, m_CalendarId, m_KindName);
  copy->DuplicateData(this);
  copy->m_Settings.CopyFrom(m_Settings);
  return copy;
}

void CMicrosoftLiveHandler::Initialize(void*)
{
  // The wizard's calendar is only being set up: it never syncs.
  if (!m_Enabled || m_Thread || m_CalendarId == c_Dummy)
    return;
  m_Thread = std::make_unique<CMicrosoftLiveThread>(this, DuplicateSettings());
  worker_thread::Start(m_Thread, *this, L"Microsoft Live");
}

void CMicrosoftLiveHandler::StopThread()
{
  worker_thread::Stop(m_Thread);
}

void CMicrosoftLiveHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (enabled)
    return;
  StopThread();
  Plumetra_SetTrayStatus(0, m_CalendarId);
}

wxString CMicrosoftLiveHandler::OfflineName() const
{
  // Written with its ".ics", as it always was, so existing offline copies
  // keep their names.
  return m_KindName + L"-" + m_CalendarId + L"-Offline.ics";
}

wxString CMicrosoftLiveHandler::GetOfflineCopy()
{
  return CThreadHelper::CreateOfflineFilePath(m_MicrosoftLiveSettings.m_OfflineFolder.GetPath(), OfflineName())
      .GetFullPath();
}

CalendarHandlerSetting** CMicrosoftLiveHandler::GetSettings(bool)
{
  const MicrosoftLiveSettings& s = m_MicrosoftLiveSettings;
  const auto text = [this](eRow row, const wxString& label, int type, const wxString& value, bool wizard) {
    setting_rows::Text(m_Settings[row], label, type, value, wizard);
  };
  // Row 1 keeps its choices ("Select calendar" may have filled them).
  text(ROW_CALENDAR, _("Calendar name"), CalendarHandlerSetting::TYPE_TEXT, s.m_Calendar, false);
  text(ROW_UID, _("UID"), CalendarHandlerSetting::TYPE_TEXT, s.m_UID, false);
  text(ROW_EMAIL, _("Email"), CalendarHandlerSetting::TYPE_EMAIL, s.m_Email, true);
  online_settings::PollRow(m_Settings[ROW_POLL], s.m_PollFrequency);
  setting_rows::Check(m_Settings[ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
  return m_Settings.Get();
}

void CMicrosoftLiveHandler::SetSettings(CalendarHandlerSetting** settings)
{
  if (settings)
  {
    MicrosoftLiveSettings& s = m_MicrosoftLiveSettings;
    const CalendarHandlerSetting& calendar = m_Settings[ROW_CALENDAR];
    wxString name = calendar.m_StringValue;
    wxString id = m_Settings[ROW_UID].m_StringValue;
    if (calendar.m_Type == CalendarHandlerSetting::TYPE_LABELLED_CHOICE)
    {
      if (calendar.m_IntValue >= 0 && static_cast<size_t>(calendar.m_IntValue) < calendar.m_Choices.GetCount())
      {
        const wxString entry = calendar.m_Choices[calendar.m_IntValue];
        if (!SplitChoice(entry, name, id))
          name = entry;
      }
      else
        LogArgs(2, L"Microsoft Live index is incorrect (%i)", calendar.m_IntValue);
    }
    s.m_Calendar = name;
    s.m_UID = id;
    s.m_Email = m_Settings[ROW_EMAIL].m_StringValue;
    s.m_PollFrequency = online_settings::ChosenMinutes(m_Settings[ROW_POLL]);
    s.m_SuppressErrors = m_Settings[ROW_SUPPRESS_ERRORS].m_BoolValue;
    // KeepOfflineCopy stays as it was: no row edits it, and clearing it
    // would delete the offline copy with the edits not yet uploaded.
  }
  WriteSettings();
}

wxString CMicrosoftLiveHandler::GetWizardDescription()
{
  return _("Enter your Microsoft account email address and click the \"Select calendar\" button and choose the "
           "calendar you want to access.");
}

wxString CMicrosoftLiveHandler::GetSuggestedName()
{
  return m_MicrosoftLiveSettings.m_Calendar.empty() ? _("Outlook.com") : m_MicrosoftLiveSettings.m_Calendar;
}

wxString CMicrosoftLiveHandler::GetWizardButtonText()
{
  return _("Select calendar");
}

void CMicrosoftLiveHandler::RunPreSettingsAction(bool force)
{
  MicrosoftLiveSettings& s = m_MicrosoftLiveSettings;
  s.m_AuthCode = CAccountTokens::Read(m_Config, c_AuthGroup, s.m_Email, L"AuthCode");
  s.m_RefreshToken = CAccountTokens::Read(m_Config, c_AuthGroup, s.m_Email, L"RefreshToken");
  // The wizard's worker is made on the action thread, where the key store
  // must not be asked.
  m_PlainProxyPassword = s.m_Proxy.m_Password;
  Plumetra_Decode(m_PlainProxyPassword, L"Proxy");
  if (!CAccountTokens::SignIn(
          c_AuthGroup, s.m_Email,
          CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS) + L"/oauth20_authorize.srf", c_Scope,
          force, s.m_AuthCode))
    return;
  // A new sign-in stands for the account now: a refresh token of an older
  // grant (perhaps revoked, perhaps of another user) would otherwise win.
  if (!s.m_AuthCode.empty() && !s.m_RefreshToken.empty())
  {
    s.m_RefreshToken.clear();
    StoreToken(s.m_Email, L"RefreshToken", wxString());
  }
}

wxArrayInt CMicrosoftLiveHandler::RunSettingsAction(wxString& error)
{
  std::unique_ptr<MicrosoftLiveSettings> settings = DuplicateSettings();
  settings->m_Proxy.m_Password = m_PlainProxyPassword.Clone();
  CMicrosoftLiveThread worker(this, std::move(settings), true);
  CMicrosoftLiveArray calendars = worker.GetCalendars(error, false);
  if (!error.empty())
    return wxArrayInt();
  wxArrayString choices;
  for (const auto& calendar : calendars) choices.Add(calendar->m_Name + L"||" + calendar->m_Id);
  return online_settings::OfferChoices(m_Settings[ROW_CALENDAR], ROW_CALENDAR,
                                       CalendarHandlerSetting::TYPE_LABELLED_CHOICE, choices);
}

void CMicrosoftLiveHandler::ReadSettings()
{
  if (!m_Config)
    return;
  MicrosoftLiveSettings& s = m_MicrosoftLiveSettings;
  StoredKeys(s).Read(m_Config, m_KindName, m_CalendarId);
  s.m_AuthCode = CAccountTokens::Read(m_Config, c_AuthGroup, s.m_Email, L"AuthCode");
  s.m_RefreshToken = CAccountTokens::Read(m_Config, c_AuthGroup, s.m_Email, L"RefreshToken");

  // The wizard suggests the account of an Outlook.com calendar that exists.
  if (m_CalendarId == c_Dummy && s.m_Email.empty())
    s.m_Email = online_settings::FirstEmail(*m_Config, m_KindName);
}

void CMicrosoftLiveHandler::WriteSettings()
{
  if (!m_Config || m_CalendarId == c_Dummy)
    return;
  MicrosoftLiveSettings& s = m_MicrosoftLiveSettings;
  {
    CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, true);
    if (!group.Entered())
      return;
    StoredKeys(s).WriteKeys(*m_Config);
  }
  CAccountTokens::Write(m_Config, c_AuthGroup, s.m_Email, L"AuthCode", s.m_AuthCode);
}

std::unique_ptr<MicrosoftLiveSettings> CMicrosoftLiveHandler::DuplicateSettings()
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  const MicrosoftLiveSettings& s = m_MicrosoftLiveSettings;
  auto copy = std::make_unique<MicrosoftLiveSettings>(s);
  for (wxString* text : {&copy->m_UID, &copy->m_Calendar, &copy->m_Email, &copy->m_AuthCode, &copy->m_RefreshToken,
                         &copy->m_Proxy.m_Server, &copy->m_Proxy.m_User, &copy->m_Proxy.m_Password})
    *text = text->Clone();
  copy->m_OfflineFolder = wxFileName::DirName(s.m_OfflineFolder.GetPath().Clone());
  return copy;
}

bool CMicrosoftLiveHandler::SplitChoice(const wxString& entry, wxString& name, wxString& id)
{
  // Live ids hold no "|"; names may ("A|B"), so the last separator is the one.
  const size_t at = entry.rfind(L"||");
  if (at == wxString::npos || at == 0 || at + 2 >= entry.length())
    return false;
  name = entry.Left(at);
  id = entry.Mid(at + 2);
  return true;
}

void CMicrosoftLiveHandler::StoreToken(const wxString& email, const wchar_t* key, const wxString& plain)
{
  CAccountTokens::Store(c_AuthGroup, email, key, plain);
}

void CMicrosoftLiveHandler::StoreTokenLater(const wxString& email, const wchar_t* key, const wxString& plain)
{
  CAccountTokens::StoreLater(c_AuthGroup, email, key, plain);
}
