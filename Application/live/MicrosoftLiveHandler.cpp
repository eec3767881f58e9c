#include "live/MicrosoftLiveHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "live/MicrosoftLiveThread.h"
#include "network/AccountTokens.h"
#include "network/OnlineSettings.h"
#include "network/OnlineWorkerStart.h"
#include "network/SettingRows.h"

const wchar_t CMicrosoftLiveHandler::c_AuthGroup[] = L"Microsoft Live Auth";

namespace
{
const wchar_t c_Scope[] = L"wl.calendars_update%20wl.offline_access";

enum eRow
{
  ROW_EMAIL,
  ROW_CALENDAR,
  ROW_UID,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_COUNT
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

const OnlineKind<MicrosoftLiveSettings> c_Kind{
    L"Microsoft Live",
    ROW_COUNT,
    StoredKeys,
    false,
    wxTRANSLATE(
        "Enter your Microsoft account email address and click the \"Select calendar\" button and choose the "
        "calendar you want to access."),
    wxTRANSLATE("Select calendar")};
}  // namespace

template class COnlineHandler<CMicrosoftLiveHandler, MicrosoftLiveSettings, CMicrosoftLiveThread>;

CMicrosoftLiveHandler::CMicrosoftLiveHandler(wxConfigBase* config, const wxString& calendarId,
                                             const wxString& kindName)
    : COAuthHandler(config, calendarId, kindName, c_Kind, c_AuthGroup)
{
  Load();
}

wxString CMicrosoftLiveHandler::OfflineName() const
{
  return COnlineHandler::OfflineName() + L".ics";
}

CalendarHandlerSetting** CMicrosoftLiveHandler::GetSettings(bool)
{
  const MicrosoftLiveSettings& s = m_KindSettings;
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
    MicrosoftLiveSettings& s = m_KindSettings;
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
        LogArgs(CLog::LOG_WARNING, L"Microsoft Live index is incorrect (%i)", calendar.m_IntValue);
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

wxString CMicrosoftLiveHandler::GetSuggestedName()
{
  return m_KindSettings.m_Calendar.empty() ? _("Outlook.com") : m_KindSettings.m_Calendar;
}

wxString CMicrosoftLiveHandler::SignInAddress() const
{
  return CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS) + L"/oauth20_authorize.srf";
}

wxString CMicrosoftLiveHandler::SignInScope() const
{
  return c_Scope;
}

void CMicrosoftLiveHandler::SignedIn()
{
  MicrosoftLiveSettings& s = m_KindSettings;
  if (!s.m_AuthCode.empty() && !s.m_RefreshToken.empty())
  {
    s.m_RefreshToken.clear();
    StoreToken(s.m_Email, L"RefreshToken", wxString());
  }
}

wxArrayInt CMicrosoftLiveHandler::RunSettingsAction(wxString& error)
{
  CMicrosoftLiveThread worker(this, WizardSettings(), true);
  CMicrosoftLiveArray calendars = worker.GetCalendars(error, false);
  if (!error.empty())
    return wxArrayInt();
  wxArrayString choices;
  for (const auto& calendar : calendars) choices.Add(calendar->m_Name + L"||" + calendar->m_Id);
  return online_settings::OfferChoices(m_Settings[ROW_CALENDAR], ROW_CALENDAR,
                                       CalendarHandlerSetting::TYPE_LABELLED_CHOICE, choices);
}

std::unique_ptr<MicrosoftLiveSettings> CMicrosoftLiveHandler::DuplicateSettings()
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  std::unique_ptr<MicrosoftLiveSettings> copy = CopySettings();
  CloneAccountTexts(*copy);
  for (wxString* text : {&copy->m_UID, &copy->m_Calendar}) *text = text->Clone();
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
