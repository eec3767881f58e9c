/*
 * Signs in to a Microsoft account, downloads its calendar list as JSON and picks the configured
 * calendar from it. Authenticate sends the token form; GetCalendarUrl then hands a listing
 * callback to ListAndChooseCalendar, together with m_Calendar for the result. The two GetCalendars
 * share one download: the first gives a result code, the second signs in when no access token is
 * held and gives the list or an error text. ParseCalendars turns the reply body into the list that
 * both return.
 */
#include "live/MicrosoftLiveThread.h"

#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "handlers/HostFunctions.h"
#include "live/LiveJson.h"

using live_json::ExtractJsonResults;
using live_json::Json;
using live_json::StringMember;

// A calendar list is a few kilobytes; an event page far below this.
size_t CMicrosoftLiveThread::c_MaxJsonBytes = 16 * 1024 * 1024;
const wchar_t CMicrosoftLiveThread::c_DownloadFailure[] =
    L"Unable to download the calendars.\nServer returned result: (%i) %i %s.";

namespace
{
const char c_UserAgent[] = "Plumetra-MicrosoftLivePlugin/1.0 (gzip)";
const char c_TokenUserAgent[] = "Plumetra-MicrosoftLivePlugin/1.0";

// OAuth requires the redirect sent with an authorisation code to equal the one used when the code
// was requested, so a change here must be matched where the sign-in page is opened.
wxString DesktopRedirect()
{
  return CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS) + L"/oauth20_desktop.srf";
}
}  // namespace

CMicrosoftLiveThread::CMicrosoftLiveThread(CMicrosoftLiveHandler* handler,
                                           std::unique_ptr<MicrosoftLiveSettings> settings, bool proxyPasswordPlain)
    : COAuthKindWorker(handler, std::move(settings), proxyPasswordPlain, c_UserAgent, nullptr,
                       handler->OfflineName())
{
}

CMicrosoftLiveThread::~CMicrosoftLiveThread() = default;

wxString CMicrosoftLiveThread::ErrorTitle() const
{
  return wxString::Format(_("Outlook.com Error (%s)!"), m_Handler->m_CalendarId);
}

// ---- Sign-in ----

unsigned int CMicrosoftLiveThread::Authenticate()
{
  CServiceAddresses::NoteSignIn(CServiceAddresses::KEYS_LIVE);
  const std::string form =
      TokenForm(CServiceAddresses::c_LiveClientId, CServiceAddresses::c_LiveClientSecret, DesktopRedirect(), true);
  return RequestTokens(CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS) + L"/oauth20_token.srf", form,
                       c_TokenUserAgent);
}

void CMicrosoftLiveThread::ReportAuthenticationFailure(const Reply& reply, const wxString& bodyText)
{
  // "invalid_grant" is OAuth's error code for a code or refresh token that is expired, revoked or
  // otherwise not accepted. It is searched for as plain text, so the body need not parse as JSON.
  const bool refused = bodyText.Contains(L"invalid_grant");
  // Forgotten whatever "Suppress errors" says: sending a refused grant
  // again can never succeed, and only a new sign-in mends it.
  if (refused)
    ForgetGrant();
  // The loop tries again at once without the proxy: nothing to say yet.
  if (RetriesAtOnce(reply.transferCode))
    return;
  if (m_Settings->m_SuppressErrors)
    return;
  if (refused)
    ShowError(_("Unable to authenticate to Microsoft account. Plumetra's access to the Outlook.com calendar might "
                "have been revoked. Please refresh the calendar and authenticate Plumetra again to your Microsoft "
                "account."));
  else
    ShowError(wxString::Format(_("Unable to authenticate to Microsoft account.\nServer returned result: (%i) %i %s."),
                               reply.transferCode, static_cast<int>(reply.status),
                               GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP)) +
              StripResult(bodyText));
}

// ---- The calendar list ----

unsigned int CMicrosoftLiveThread::GetCalendars(CMicrosoftLiveArray& calendars, bool allowReauth)
{
  Reply reply;
  const wxString address = CServiceAddresses::Get(CServiceAddresses::LIVE_API) + L"/v5.0/me/calendars?pretty=false";
  const unsigned int result = Request({METHOD_GET, address}, reply, allowReauth, wxGetTranslation(c_DownloadFailure), false);
  if (result != SYNC_DONE)
    return result;
  // The caller's list is replaced only after a good reply; when the request fails it stays as it
  // was.
  calendars = ParseCalendars(reply.body);
  // A good reply that yields no usable calendar counts as a failure too, so after SYNC_DONE a
  // caller can rely on at least one entry.
  return calendars.empty() ? SYNC_FAILED : SYNC_DONE;
}

CMicrosoftLiveArray CMicrosoftLiveThread::GetCalendars(wxString& error, bool allowReauth)
{
  // A token already held is used as it is. The two error texts tell a failed sign-in from a failed
  // listing; the result code itself is not passed on.
  if (m_AccessToken.empty() && Authenticate() != SYNC_DONE)
  {
    error = _("Unable to authenticate to Microsoft account.\nPlease verify that your email\nand password are correct.");
    return CMicrosoftLiveArray();
  }
  CMicrosoftLiveArray calendars;
  if (GetCalendars(calendars, allowReauth) != SYNC_DONE)
  {
    error = _("Unable to read the calendars.");
    return CMicrosoftLiveArray();
  }
  return calendars;
}

CMicrosoftLiveArray CMicrosoftLiveThread::ParseCalendars(const wxMemoryBuffer& body)
{
  CMicrosoftLiveArray calendars;
  for (const Json& item : ExtractJsonResults(m_Handler, body, c_MaxJsonBytes))
  {
    auto calendar = std::make_unique<MicrosoftLive>();
    calendar->m_Name = StringMember(item, "name");
    calendar->m_Id = StringMember(item, "id");
    // In an address "#" begins the fragment, which is not sent to the server. An id "calendar.1#2"
    // therefore becomes "calendar.1%232".
    calendar->m_Id.Replace(L"#", L"%23");
    calendar->m_ReadOnly = StringMember(item, "permissions") == L"read";
    // The id is what later requests are built from, so an entry without one is dropped.
    if (!calendar->m_Id.empty())
      calendars.push_back(std::move(calendar));
  }
  return calendars;
}

unsigned int CMicrosoftLiveThread::GetCalendarUrl(bool allowReauth)
{
  const auto list = [&](CMicrosoftLiveArray& calendars) { return GetCalendars(calendars, allowReauth); };
  return ListAndChooseCalendar<CMicrosoftLiveArray>(list, m_Settings->m_Calendar, m_Settings->m_UID, m_Calendar);
}
