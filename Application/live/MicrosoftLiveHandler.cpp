/*
 * Supplies what is particular to Outlook.com for a calendar handler whose general behaviour comes
 * from two base templates: the stored keys, the wizard texts, and the address and scope of the
 * sign-in. The constructor passes the kind table and the token group to the base, then loads the
 * settings. After a sign-in, an outdated refresh token is dropped from the settings and from the
 * account's stored tokens.
 */
#include "live/MicrosoftLiveHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "live/MicrosoftLiveThread.h"
#include "network/AccountTokens.h"
#include "network/OAuthCalendar.h"
#include "network/OnlineSettings.h"
#include "network/OnlineWorkerStart.h"
#include "network/SettingRows.h"

const wchar_t CMicrosoftLiveHandler::c_AuthGroup[] = L"Microsoft Live Auth";

namespace
{
// Two scopes parted by a space that is already URL-encoded as %20, so encoding the text again
// would spoil it.
const wchar_t c_Scope[] = L"wl.calendars_update%20wl.offline_access";

// In the order of the file's lines.
CStoredSettings StoredKeys(MicrosoftLiveSettings& s)
{
  CStoredSettings keys = oauth_calendar::StoredKeys(s);
  // Adds this kind's two keys after the shared OAuth ones, which keeps the order of the lines.
  keys.Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy).WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}

const OnlineKind<MicrosoftLiveSettings> c_Kind{
    L"Microsoft Live",
    oauth_calendar::ROW_FIRST_OWN,
    StoredKeys,
    wxTRANSLATE(
        "Enter your Microsoft account email address and click the \"Select calendar\" button and choose the "
        "calendar you want to access."),
    wxTRANSLATE("Select calendar")};
}  // namespace

template class COnlineHandler<CMicrosoftLiveHandler, MicrosoftLiveSettings, CMicrosoftLiveThread>;
template class COAuthCalendarHandler<CMicrosoftLiveHandler, MicrosoftLiveSettings, CMicrosoftLiveThread>;

CMicrosoftLiveHandler::CMicrosoftLiveHandler(wxConfigBase* config, const wxString& calendarId,
                                             const wxString& kindName)
    : COAuthCalendarHandler(config, calendarId, kindName, c_Kind, c_AuthGroup, wxTRANSLATE("Outlook.com"),
                            L"Microsoft Live index is incorrect (%i)")
{
  Load();
}

wxString CMicrosoftLiveHandler::OfflineName() const
{
  return COnlineHandler::OfflineName() + L".ics";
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
  // Acts only when a new code and an old refresh token are both present. With no code, the token
  // is the only grant left and must stay.
  if (!s.m_AuthCode.empty() && !s.m_RefreshToken.empty())
  {
    s.m_RefreshToken.clear();
    StoreToken(s.m_Email, L"RefreshToken", wxString());
  }
}

void CMicrosoftLiveHandler::StoreToken(const wxString& email, const wchar_t* key, const wxString& plain)
{
  CAccountTokens::Store(c_AuthGroup, email, key, plain);
}
