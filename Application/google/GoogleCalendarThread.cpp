#include "google/GoogleCalendarThread.h"

#include <nlohmann/json.hpp>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleReply.h"
#include "handlers/HostFunctions.h"

using namespace google_reply;

COAuthWorker::Session CGoogleCalendarThread::c_Session;
// A calendar list or palette is a few kilobytes; an event page far below this.
size_t CGoogleCalendarThread::c_MaxJsonBytes = 16 * 1024 * 1024;

namespace
{
const char c_TokenUserAgent[] = "Plumetra-GoogleCalendarPlugin/1.0";
const wchar_t c_OutOfBandRedirect[] = L"urn:ietf:wg:oauth:2.0:oob";
}  // namespace


CGoogleCalendarThread::CGoogleCalendarThread(CGoogleCalendarHandler* handler,
                                             std::unique_ptr<GoogleCalendarSettings> settings, bool proxyPasswordPlain)
    : COAuthWorker(handler, c_UserAgent, &c_Session), m_Handler(handler), m_Settings(std::move(settings))
{
  if (!m_Settings)
    m_Settings = std::make_unique<GoogleCalendarSettings>();
  TakeSettings(*m_Settings, proxyPasswordPlain, handler->m_KindName + L"-" + handler->m_CalendarId + L"-Offline");
}

CGoogleCalendarThread::~CGoogleCalendarThread() = default;

unsigned int CGoogleCalendarThread::Initialize(COffline*)
{
  if (m_AccessToken.empty())
  {
    const unsigned int signedIn = Authenticate();
    if (signedIn != SYNC_DONE)
      return signedIn;
  }
  const unsigned int result = WithSignIn([this](bool allowReauth) { return GetCalendarUrl(allowReauth); });
  if (result != SYNC_DONE)
    return result;
  if (m_Settings->m_Palette.empty())
  {
    for (const auto& entry : m_Settings->m_ColorMap)
    {
      if (!entry.second.empty())
      {
        GetColors();
        break;
      }
    }
  }
  return SYNC_DONE;
}

unsigned int CGoogleCalendarThread::Finalize()
{
  return SYNC_DONE;
}


// ---- Transfers ----

wxString CGoogleCalendarThread::ErrorTitle() const
{
  return wxString::Format(_("Google Calendar Error (%s)!"), m_Handler->m_CalendarId);
}

unsigned int CGoogleCalendarThread::ApiGet(const wxString& path, bool allowReauth, const wxString& failureText,
                                           bool showUnreachable, Reply& reply)
{
  wxString address = CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + path;
  address += address.Find(L'?') == wxNOT_FOUND ? L"?key=" : L"&key=";
  address += wxString(CServiceAddresses::c_GoogleApiKey) + L"&pp=0";
  return Request({METHOD_GET, address}, reply, allowReauth,
                 failureText.empty() ? wxString() : wxGetTranslation(failureText), showUnreachable);
}

wxString CGoogleCalendarThread::UrlEncodeString(const wxString& text)
{
  wxString out;
  for (wxUniChar c : text) out += wxString::Format(L"%%%x", static_cast<unsigned int>(c.GetValue()));
  return out;
}

wxString CGoogleCalendarThread::GetSessionId()
{
  return c_Session.Get();
}

void CGoogleCalendarThread::ResetSessionId()
{
  c_Session.Reset();
}

// ---- Sign-in ----

unsigned int CGoogleCalendarThread::Authenticate()
{
  GoogleCalendarSettings& s = *m_Settings;
  // Every value percent-encoded: codes and tokens may hold "/", "+" or "=".
  std::string form = "client_id=" + FormValue(CServiceAddresses::c_GoogleClientId) +
                     "&client_secret=" + FormValue(CServiceAddresses::c_GoogleClientSecret);
  if (s.m_RefreshToken.empty())
    form += "&redirect_uri=" + FormValue(c_OutOfBandRedirect) + "&code=" + FormValue(s.m_AuthCode) +
            "&grant_type=authorization_code";
  else
    form += "&refresh_token=" + FormValue(s.m_RefreshToken) + "&grant_type=refresh_token";

  return RequestTokens(CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/token", form,
                       c_TokenUserAgent);
}

void CGoogleCalendarThread::StoreRefreshToken(const wxString& token)
{
  m_Settings->m_RefreshToken = token;
  CGoogleCalendarHandler::StoreTokenLater(m_Settings->m_Email, L"RefreshToken", token);
}

void CGoogleCalendarThread::ReportAuthenticationFailure(const Reply& reply, const wxString& bodyText)
{
  // The loop tries again at once without the proxy: nothing to say yet.
  if (RetriesAtOnce(reply.transferCode))
    return;
  GoogleCalendarSettings& s = *m_Settings;
  if (s.m_SuppressErrors)
    return;
  wxString text;
  if (bodyText.Contains(L"InvalidSecondFactor"))
    text = _("Unable to authenticate to Google. The 2-step verification is enabled for your account so you need to "
             "create an application specific password for Plumetra. You can do this in the Google account settings "
             "under the \"2-step verification\".");
  else if (bodyText.Contains(L"invalid_grant"))
  {
    text = _("Unable to authenticate to Google. Plumetra's access to the Google Calendar might have been revoked. "
             "Please refresh the calendar and authenticate Plumetra again to your Google account.");
    s.m_AuthCode.clear();
    s.m_RefreshToken.clear();
    CGoogleCalendarHandler::StoreTokenLater(s.m_Email, L"AuthCode", wxString());
    CGoogleCalendarHandler::StoreTokenLater(s.m_Email, L"RefreshToken", wxString());
    m_Handler->Log(CLog::LOG_DEBUG, L"Resetting AuthCode and RefreshToken.");
  }
  else
    text = wxString::Format(_("Unable to authenticate to Google.\nServer returned result: (%i) %i %s."),
                            reply.transferCode, static_cast<int>(reply.status),
                            GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP)) +
           StripResult(bodyText);
  ShowError(text);
}

// ---- Calendar list and colours ----

unsigned int CGoogleCalendarThread::GetCalendars(CGoogleCalendarArray& calendars, bool allowReauth)
{
  Reply reply;
  const unsigned int result = ApiGet(L"/calendar/v3/users/me/calendarList", allowReauth, c_CalendarsFailure,
                                     false, reply);
  if (result != SYNC_DONE)
    return result;
  calendars = ParseCalendars(reply.body);
  return calendars.empty() ? SYNC_FAILED : SYNC_DONE;
}

CGoogleCalendarArray CGoogleCalendarThread::GetCalendars(wxString& error, bool allowReauth)
{
  if (m_AccessToken.empty())
  {
    if (Authenticate() != SYNC_DONE)
    {
      error = _("Unable to authenticate to Google.\nPlease verify that your email\nand password are correct.");
      return CGoogleCalendarArray();
    }
    if (m_AccessToken.empty())
    {
      error = _("Authentication failed.");
      return CGoogleCalendarArray();
    }
  }
  CGoogleCalendarArray calendars;
  if (GetCalendars(calendars, allowReauth) != SYNC_DONE)
  {
    error = _("Unable to read the calendars.");
    return CGoogleCalendarArray();
  }
  return calendars;
}

CGoogleCalendarArray CGoogleCalendarThread::ParseCalendars(const wxMemoryBuffer& body)
{
  CGoogleCalendarArray calendars;
  const Json items = ExtractJsonResults(m_Handler, body);
  if (!items.is_array())
    return calendars;
  for (const Json& item : items)
  {
    if (!item.is_object())
      continue;
    const auto hidden = item.find("hidden");
    if (hidden != item.end() && hidden->is_boolean() && hidden->get<bool>())
    {
      m_Handler->LogArgs(CLog::LOG_DEBUG, L"Ignored calendar \"%s\" because it is hidden.",
                         StringMember(item, "summary"));
      continue;
    }
    auto calendar = std::make_unique<GoogleCalendar>();
    calendar->m_Name = StringMember(item, "summary");
    calendar->m_Id = StringMember(item, "id");
    calendar->m_Id.Replace(L"#", L"%23");
    calendar->m_TimeZone = StringMember(item, "timeZone");
    if (!calendar->m_Id.empty())
      calendars.push_back(std::move(calendar));
  }
  return calendars;
}

unsigned int CGoogleCalendarThread::GetCalendarUrl(bool allowReauth)
{
  CGoogleCalendarArray calendars;
  const unsigned int result = GetCalendars(calendars, allowReauth);
  if (result != SYNC_DONE)
    return result;
  ChooseCalendar(calendars, m_Settings->m_Calendar, m_Settings->m_UID, m_Calendar);
  return SYNC_DONE;
}

unsigned int CGoogleCalendarThread::GetColors()
{
  Reply reply;
  const unsigned int result = ApiGet(L"/calendar/v3/colors", false, wxString(), false, reply);
  if (result == SYNC_DONE)
    ParseColors(reply.body);
  return result;
}

void CGoogleCalendarThread::ParseColors(const wxMemoryBuffer& body)
{
  static const wchar_t* const c_Backgrounds[][2] = {
      {L"#a4bdfc", L"Blue"},      {L"#7ae7bf", L"Green"},     {L"#dbadff", L"Purple"},   {L"#ff887c", L"Red"},
      {L"#fbd75b", L"Yellow"},    {L"#ffb878", L"Orange"},    {L"#46d6db", L"Turquoise"}, {L"#e1e1e1", L"Gray"},
      {L"#5484ed", L"Bold blue"}, {L"#51b749", L"Bold green"}, {L"#dc2127", L"Bold red"}};
  const Json items = ExtractJsonResults(m_Handler, body);
  if (!items.is_array() || items.size() != 1)
  {
    m_Handler->Log(CLog::LOG_DEBUG, L"The reply contains more than one root element");
    return;
  }
  const Json& root = items[0];
  const auto event = root.find("event");
  if (event == root.end() || !event->is_object())
    return;
  for (auto member = event->begin(); member != event->end(); ++member)
  {
    const wxString background = StringMember(member.value(), "background");
    bool known = false;
    for (const auto& entry : c_Backgrounds)
    {
      if (background.IsSameAs(entry[0], false))
      {
        m_Settings->m_Palette[entry[1]] = FromUtf8(member.key());
        known = true;
        break;
      }
    }
    if (!known)
      m_Handler->LogArgs(CLog::LOG_DEBUG, L"Unknown color definition: %s", background);
  }
}
