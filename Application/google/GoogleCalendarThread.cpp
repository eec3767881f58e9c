#include "google/GoogleCalendarThread.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleReply.h"
#include "handlers/HostFunctions.h"
#include "network/CurlTransfer.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/SecretFilter.h"

using curl_transfer::CurlPtr;
using curl_transfer::IsUnreachable;
using curl_transfer::SlistPtr;
using curl_transfer::StatusOf;
using curl_transfer::Utf8;

using namespace google_reply;

wxString CGoogleCalendarThread::c_GoogleGSessionId;
wxCriticalSection CGoogleCalendarThread::c_SessionIdCriticalSection;
// A calendar list or palette is a few kilobytes; an event page far below this.
size_t CGoogleCalendarThread::c_MaxJsonBytes = 16 * 1024 * 1024;

namespace
{
const char c_TokenUserAgent[] = "Plumetra-GoogleCalendarPlugin/1.0";
const wchar_t c_OutOfBandRedirect[] = L"urn:ietf:wg:oauth:2.0:oob";
}  // namespace


CGoogleCalendarThread::CGoogleCalendarThread(CGoogleCalendarHandler* handler,
                                             std::unique_ptr<GoogleCalendarSettings> settings, bool proxyPasswordPlain)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
{
  if (!m_Settings)
    m_Settings = std::make_unique<GoogleCalendarSettings>();
  m_Simultaneous = m_Settings->m_SimultaneousTransfer;
  if (!proxyPasswordPlain)
    Plumetra_Decode(m_Settings->m_Proxy.m_Password, L"Proxy");
  InitOfflineFile(m_Settings->m_OfflineFolder.GetPath(),
                  handler->m_KindName + L"-" + handler->m_CalendarId + L"-Offline", m_Settings->m_KeepOfflineCopy);
}

CGoogleCalendarThread::~CGoogleCalendarThread() = default;

wxThread::ExitCode CGoogleCalendarThread::Entry()
{
  const int result =
      HandleOperations(m_Handler, m_Settings->m_PollFrequency, m_Settings->m_Proxy.m_RetryWithoutProxy);
  return reinterpret_cast<ExitCode>(static_cast<intptr_t>(result));
}

unsigned int CGoogleCalendarThread::Initialize(COffline*)
{
  if (m_AccessToken.empty())
  {
    const unsigned int signedIn = Authenticate();
    if (signedIn != SYNC_DONE)
      return signedIn;
  }
  unsigned int result = GetCalendarUrl(true);
  if (result == SYNC_NOT_AUTHORISED)
  {
    // The token was refused: exactly one new sign-in and one more try.
    m_AccessToken.clear();
    const unsigned int signedIn = Authenticate();
    if (signedIn != SYNC_DONE)
      return signedIn;
    result = GetCalendarUrl(false);
  }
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

void CGoogleCalendarThread::InitGeneralSettings(void* handle)
{
  CURL* curl = static_cast<CURL*>(handle);
  PrepareTransfer(curl, m_Handler);
  // Replies are judged here: a 302 may carry a gsessionid, and no address
  // other than the service's own, over https, is ever followed.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  m_CurlOptions.SetCookieJar(curl);
  if (!IsProxySkipped())
    m_CurlOptions.SetProxy(curl, m_Settings->m_Proxy);
  m_CurlOptions.SetErrorBuffer(curl);
}

void CGoogleCalendarThread::LogCurlError()
{
  const wxString error = m_CurlOptions.GetErrorText();
  if (!error.empty())
    Plumetra_Log(16, (L"Curl error: " + Hidden(error)).wc_str());
}

void CGoogleCalendarThread::ShowError(const wxString& text)
{
  if (IsQuitting())
    return;
  const wxString message = L"[" + CClock::Now().FormatTime() + L"] " +
                           wxString::Format(_("Google Calendar Error (%s)!"), m_Handler->m_CalendarId) + L"\n" + text;
  Plumetra_Message(message, 0x104, true);
}

unsigned int CGoogleCalendarThread::Request(const wxString& path, bool allowReauth, const wxString& failureText,
                                            bool showUnreachable, Reply& reply)
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(1, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());

  wxString address = CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + path;
  address += address.Find(L'?') == wxNOT_FOUND ? L"?key=" : L"&key=";
  address += wxString(CServiceAddresses::c_GoogleApiKey) + L"&pp=0";
  {
    wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
    if (!c_GoogleGSessionId.empty())
      address += L"&" + c_GoogleGSessionId;
  }
  curl_slist* list = curl_slist_append(nullptr, Utf8(L"Authorization: Bearer " + m_AccessToken).c_str());
  // Uncompressed while traced, so the trace can be read.
  if (!(Plumetra_GetLogLevel() & 16))
    list = curl_slist_append(list, "Accept-Encoding: gzip");
  SlistPtr headers(list);

  const std::string url = Utf8(address);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, c_UserAgent);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);

  m_Handler->LogArgs(4, L"Downloading: %s", Hidden(address));
  reply.transferCode = curl_easy_perform(curl.get());
  reply.status = StatusOf(curl.get());
  m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                     GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  if (reply.transferCode == CURLE_OK && reply.status == 302)
  {
    reply.body.SetDataLen(0);
    reply.transferCode = HandleRedirect(curl.get(), address, reply.headers);
    reply.status = StatusOf(curl.get());
    m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                       GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  }
  if (reply.transferCode == CURLE_OK && !UncompressResult(reply.body, reply.headers))
  {
    m_Handler->Log(2, L"The compressed reply could not be inflated.");
    reply.transferCode = CURLE_BAD_CONTENT_ENCODING;
  }
  if (IsSuccess(reply.transferCode, reply.status))
    return SYNC_DONE;

  LogCurlError();
  const bool unreachable = IsUnreachable(reply.transferCode);
  const unsigned int result = unreachable ? SYNC_UNREACHABLE : SYNC_FAILED;
  if (reply.transferCode == CURLE_OK && reply.status == 401 && allowReauth)
    return SYNC_NOT_AUTHORISED;
  const wxString text = BodyText(reply.body);
  Plumetra_Log(16, Hidden(text.Left(256)).wc_str());
  const bool retriedAtOnce = unreachable && m_RetryWithoutProxy && !m_NoProxy;
  if (failureText.empty() || m_Settings->m_SuppressErrors || retriedAtOnce || (unreachable && !showUnreachable))
    return result;
  ShowError(wxString::Format(wxGetTranslation(failureText), reply.transferCode, static_cast<int>(reply.status),
                             GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP)) +
            StripResult(text));
  return result;
}

int CGoogleCalendarThread::HandleRedirect(void* handle, wxString address, wxMemoryBuffer& headers)
{
  CURL* curl = static_cast<CURL*>(handle);
  const wxString text = BodyText(headers);
  headers.SetDataLen(0);
  const size_t start = text.Lower().find(L"gsessionid");
  bool follow = true;
  if (start == wxString::npos)
    m_Handler->Log(2, L"The gsessionid was not found from the redirect.");
  else
  {
    const size_t end = text.find(L"\r\n", start);
    const wxString session = end == wxString::npos ? wxString() : text.Mid(start, end - start);
    // It becomes part of every later address: only URL-safe text is taken.
    bool safe = !session.empty() && session.Lower().StartsWith(L"gsessionid=");
    for (wxUniChar c : session)
      if (!(wxIsalnum(c) && c.IsAscii()) && wxString(L"=._~-").Find(c) == wxNOT_FOUND)
        safe = false;
    if (!safe)
      m_Handler->Log(2, L"Unable to parse the gsessionid from the redirect.");
    else
    {
      wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
      c_GoogleGSessionId = session.Clone();
      const int present = address.Find(L"gsessionid");
      if (present != wxNOT_FOUND)
        address = address.Left(present) + session;
      else
        address += (address.Find(L'?') == wxNOT_FOUND ? L"?" : L"&") + session;
      follow = false;
    }
  }
  const std::string url = Utf8(address);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The rules of every transfer still hold: https only, the redirect limit.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  m_Handler->LogArgs(4, L"Retry with url %s", Hidden(address));
  return curl_easy_perform(curl);
}

bool CGoogleCalendarThread::UncompressResult(wxMemoryBuffer& body, const wxMemoryBuffer& headers)
{
  wxString encoding;
  if (!FindHeader(headers, L"Content-Encoding", encoding) || !encoding.Lower().Contains(L"gzip"))
    return true;
  return body.GetDataLen() == 0 || Inflate(body);
}

wxString CGoogleCalendarThread::StripResult(const wxString& reply)
{
  wxString text = reply;
  if (reply.StartsWith(L"{"))
  {
    const int found = reply.Find(L"message");
    if (found != wxNOT_FOUND)
    {
      // Past the key, its closing quote, the colon and the value's opening
      // quote of compact JSON.
      const size_t from = static_cast<size_t>(found) + 10;
      text = from < reply.length() ? reply.Mid(from) : wxString();
      const int quote = text.Find(L'"');
      if (quote != wxNOT_FOUND)
        text.Truncate(static_cast<size_t>(quote));
    }
  }
  return text.empty() ? wxString() : L"\n" + text;
}

wxString CGoogleCalendarThread::UrlEncodeString(const wxString& text)
{
  wxString out;
  for (wxUniChar c : text) out += wxString::Format(L"%%%x", static_cast<unsigned int>(c.GetValue()));
  return out;
}

std::string CGoogleCalendarThread::FormValue(const wxString& text)
{
  static const char c_Hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Utf8(text))
  {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~')
      out += static_cast<char>(c);
    else
    {
      out += '%';
      out += c_Hex[c >> 4];
      out += c_Hex[c & 15];
    }
  }
  return out;
}

wxString CGoogleCalendarThread::GetSessionId()
{
  wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
  return c_GoogleGSessionId.Clone();
}

void CGoogleCalendarThread::ResetSessionId()
{
  wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
  c_GoogleGSessionId.clear();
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

  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(1, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());
  Reply reply;
  const std::string url = Utf8(CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/token");
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, c_TokenUserAgent);
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);

  m_Handler->Log(4, L"Requesting access token...");
  reply.transferCode = curl_easy_perform(curl.get());
  reply.status = StatusOf(curl.get());
  m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                     GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  const wxString text = BodyText(reply.body);

  if (!IsSuccess(reply.transferCode, reply.status))
  {
    Plumetra_Log(4, Hidden(text.Left(512)).wc_str());
    LogCurlError();
    ReportAuthenticationFailure(reply, text);
    return IsUnreachable(reply.transferCode) ? SYNC_UNREACHABLE : SYNC_FAILED;
  }
  const Json items = ExtractJsonResults(m_Handler, reply.body);
  if (!items.is_array() || items.size() != 1)
  {
    m_Handler->Log(1, L"Failed to parse the reply.");
    ReportAuthenticationFailure(reply, text);
    return SYNC_BAD_REPLY;
  }
  const Json& object = items[0];
  const wxString refreshToken = StringMember(object, "refresh_token");
  if (!refreshToken.empty())
  {
    s.m_RefreshToken = refreshToken;
    CGoogleCalendarHandler::StoreTokenLater(s.m_Email, L"RefreshToken", refreshToken);
  }
  m_AccessToken = StringMember(object, "access_token");
  if (m_AccessToken.empty())
  {
    m_Handler->Log(1, L"The access token is missing from the reply.");
    ReportAuthenticationFailure(reply, text);
    return SYNC_BAD_REPLY;
  }
  return SYNC_DONE;
}

void CGoogleCalendarThread::ReportAuthenticationFailure(const Reply& reply, const wxString& bodyText)
{
  // The loop tries again at once without the proxy: nothing to say yet.
  if (IsUnreachable(reply.transferCode) && m_RetryWithoutProxy && !m_NoProxy)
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
    m_Handler->Log(16, L"Resetting AuthCode and RefreshToken.");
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
  const unsigned int result = Request(L"/calendar/v3/users/me/calendarList", allowReauth, c_CalendarsFailure,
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
      m_Handler->LogArgs(16, L"Ignored calendar \"%s\" because it is hidden.", StringMember(item, "summary"));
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
  const GoogleCalendarSettings& s = *m_Settings;
  wxString names;
  const GoogleCalendar* match = nullptr;
  for (const auto& calendar : calendars)
  {
    names += calendar->m_Name + L"\n";
    if (match)
      continue;
    if (s.m_Calendar.empty() || (!s.m_UID.empty() && calendar->m_Id.IsSameAs(s.m_UID, false)) ||
        (s.m_UID.empty() && calendar->m_Name.IsSameAs(s.m_Calendar, false)))
      match = calendar.get();
  }
  if (match)
  {
    m_Calendar = *match;
    return SYNC_DONE;
  }
  // Told whatever SuppressErrors says: the calendar cannot work like this.
  const wxString text =
      s.m_Calendar.Contains(L"://")
          ? _("It seems that you have entered a URL as the calendar name.\nYou need to use one of the names below "
              "instead:\n")
          : wxString::Format(_("Unable to find the chosen calendar (%s).\n\nAvailable calendars are:\n"), s.m_Calendar);
  ShowError(text + names);
  return SYNC_DONE;
}

unsigned int CGoogleCalendarThread::GetColors()
{
  Reply reply;
  const unsigned int result = Request(L"/calendar/v3/colors", false, wxString(), false, reply);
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
    m_Handler->Log(16, L"The reply contains more than one root element");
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
      m_Handler->LogArgs(16, L"Unknown color definition: %s", background);
  }
}
