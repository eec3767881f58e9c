#include "live/MicrosoftLiveThread.h"

#include <cstdint>

#include <curl/curl.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "handlers/HostFunctions.h"
#include "live/LiveJson.h"
#include "network/CurlTransfer.h"
#include "util/Clock.h"
#include "util/SecretFilter.h"

using curl_transfer::CurlPtr;
using curl_transfer::IsUnreachable;
using curl_transfer::SlistPtr;
using curl_transfer::StatusOf;
using curl_transfer::Utf8;
using live_json::BodyText;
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

bool IsSuccess(int code, long status)
{
  return code == CURLE_OK && curl_transfer::IsSuccess(status);
}

// Log text of an address or body: every credential hidden.
wxString Hidden(wxString text)
{
  CSecretFilter::Hide(text);
  return text;
}

wxString DesktopRedirect()
{
  return CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS) + L"/oauth20_desktop.srf";
}
}  // namespace

CMicrosoftLiveThread::CMicrosoftLiveThread(CMicrosoftLiveHandler* handler,
                                           std::unique_ptr<MicrosoftLiveSettings> settings, bool proxyPasswordPlain)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
{
  if (!m_Settings)
    m_Settings = std::make_unique<MicrosoftLiveSettings>();
  m_Simultaneous = m_Settings->m_SimultaneousTransfer;
  if (!proxyPasswordPlain)
    Plumetra_Decode(m_Settings->m_Proxy.m_Password, L"Proxy");
  InitOfflineFile(m_Settings->m_OfflineFolder.GetPath(), handler->OfflineName(), m_Settings->m_KeepOfflineCopy);
}

CMicrosoftLiveThread::~CMicrosoftLiveThread() = default;

wxThread::ExitCode CMicrosoftLiveThread::Entry()
{
  const int result =
      HandleOperations(m_Handler, m_Settings->m_PollFrequency, m_Settings->m_Proxy.m_RetryWithoutProxy);
  return reinterpret_cast<ExitCode>(static_cast<intptr_t>(result));
}

unsigned int CMicrosoftLiveThread::Initialize(COffline*)
{
  if (m_AccessToken.empty())
  {
    const unsigned int signedIn = Authenticate();
    if (signedIn != SYNC_DONE)
      return signedIn;
  }
  const unsigned int result = GetCalendarUrl(true);
  if (result != SYNC_NOT_AUTHORISED)
    return result;
  // The token was refused: exactly one new sign-in and one more try.
  const unsigned int signedIn = Authenticate();
  if (signedIn != SYNC_DONE)
    return signedIn;
  return GetCalendarUrl(false);
}

unsigned int CMicrosoftLiveThread::Finalize()
{
  return SYNC_DONE;
}

// ---- The request frame ----

void CMicrosoftLiveThread::InitGeneralSettings(void* handle)
{
  CURL* curl = static_cast<CURL*>(handle);
  PrepareTransfer(curl, m_Handler);
  // The bearer token and the client secret travel in every request: never
  // in clear text, not even after a redirect.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  m_CurlOptions.SetCookieJar(curl);
  if (!IsProxySkipped())
    m_CurlOptions.SetProxy(curl, m_Settings->m_Proxy);
  m_CurlOptions.SetErrorBuffer(curl);
}

void CMicrosoftLiveThread::LogCurlError()
{
  const wxString error = m_CurlOptions.GetErrorText();
  if (!error.empty())
    Plumetra_Log(16, (L"Curl error: " + Hidden(error)).wc_str());
}

void CMicrosoftLiveThread::ShowError(const wxString& text)
{
  if (IsQuitting())
    return;
  const wxString message = L"[" + CClock::Now().FormatTime() + L"] " +
                           wxString::Format(_("Outlook.com Error (%s)!"), m_Handler->m_CalendarId) + L"\n" + text;
  Plumetra_Message(message, 0x104, true);
}

unsigned int CMicrosoftLiveThread::Request(const wxString& address, eMethod method, const wxMemoryBuffer& body,
                                           bool allowReauth, const wxString& failureText, bool showUnreachable,
                                           Reply& reply, long quietStatus)
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(1, method == METHOD_GET ? L"Unable to initialize the network library."
                                           : L"The network library is not initialized.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());

  curl_slist* list = curl_slist_append(nullptr, Utf8(L"Authorization: Bearer " + m_AccessToken).c_str());
  if (method == METHOD_POST || method == METHOD_PUT)
    list = curl_slist_append(list, "Content-Type: application/json");
  // Uncompressed while traced, so the trace can be read.
  if (!(Plumetra_GetLogLevel() & 16))
    list = curl_slist_append(list, "Accept-Encoding: gzip");
  SlistPtr headers(list);

  // The upload reads its own copy; the whole body stays for a rewind.
  wxMemoryBuffer whole, reading;
  if (body.GetDataLen() > 0)
  {
    whole.AppendData(body.GetData(), body.GetDataLen());
    reading.AppendData(body.GetData(), body.GetDataLen());
  }
  wxMemoryBuffer* pair[2] = {&reading, &whole};
  const std::string url = Utf8(address);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, c_UserAgent);
  const wchar_t* line = L"Downloading: %s";
  switch (method)
  {
    case METHOD_GET: curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L); break;
    case METHOD_POST:
      curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
      curl_easy_setopt(curl.get(), CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
      curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, whole.GetData());
      curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(whole.GetDataLen()));
      line = L"Uploading: %s";
      break;
    case METHOD_PUT:
      curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &CThreadHelper::MemRead);
      curl_easy_setopt(curl.get(), CURLOPT_READDATA, &reading);
      curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(whole.GetDataLen()));
      curl_easy_setopt(curl.get(), CURLOPT_SEEKFUNCTION, &CThreadHelper::MemSeek);
      curl_easy_setopt(curl.get(), CURLOPT_SEEKDATA, pair);
      line = L"Uploading: %s";
      break;
    case METHOD_DELETE:
      curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
      curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "DELETE");
      line = L"Deleting: %s";
      break;
  }
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);

  m_Handler->LogArgs(4, line, Hidden(address));
  reply.transferCode = curl_easy_perform(curl.get());
  reply.status = StatusOf(curl.get());
  m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                     GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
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
  if (quietStatus != 0 && reply.transferCode == CURLE_OK && reply.status == quietStatus)
    return result;
  // The loop tries again at once without the proxy: nothing to say yet.
  const bool retriedAtOnce = unreachable && m_RetryWithoutProxy && !m_NoProxy;
  if (failureText.empty() || m_Settings->m_SuppressErrors || retriedAtOnce || (unreachable && !showUnreachable))
    return result;
  ShowError(wxString::Format(failureText, reply.transferCode, static_cast<int>(reply.status),
                             GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP)) +
            StripResult(text));
  return result;
}

bool CMicrosoftLiveThread::UncompressResult(wxMemoryBuffer& body, const wxMemoryBuffer& headers)
{
  wxString encoding;
  if (!FindHeader(headers, L"Content-Encoding", encoding) || !encoding.Lower().Contains(L"gzip"))
    return true;
  return body.GetDataLen() == 0 || Inflate(body);
}

wxString CMicrosoftLiveThread::StripResult(const wxString& reply)
{
  wxString text = reply;
  if (reply.StartsWith(L"{"))
  {
    const int found = reply.Find(L"message");
    if (found != wxNOT_FOUND)
    {
      // Past the key, its closing quote, the colon and the value's opening
      // quote of compact JSON; a reply that ends sooner leaves nothing.
      const size_t from = static_cast<size_t>(found) + 10;
      text = from < reply.length() ? reply.Mid(from) : wxString();
      const int quote = text.Find(L'"');
      if (quote != wxNOT_FOUND)
        text.Truncate(static_cast<size_t>(quote));
    }
  }
  return text.empty() ? wxString() : L"\n" + text;
}

std::string CMicrosoftLiveThread::FormValue(const wxString& text)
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

// ---- Sign-in ----

unsigned int CMicrosoftLiveThread::Authenticate()
{
  MicrosoftLiveSettings& s = *m_Settings;
  // Every value percent-encoded: codes and tokens may hold "!", "*", "+" or "=".
  std::string form = "client_id=" + FormValue(CServiceAddresses::c_LiveClientId) +
                     "&client_secret=" + FormValue(CServiceAddresses::c_LiveClientSecret) +
                     "&code=" + FormValue(s.m_AuthCode);
  if (s.m_RefreshToken.empty())
    form += "&redirect_uri=" + FormValue(DesktopRedirect()) + "&grant_type=authorization_code";
  else
    form += "&refresh_token=" + FormValue(s.m_RefreshToken) + "&grant_type=refresh_token";

  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(1, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());
  // The client secret goes nowhere else.
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
  Reply reply;
  const std::string url = Utf8(CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS) + L"/oauth20_token.srf");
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
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    return IsUnreachable(reply.transferCode) ? SYNC_UNREACHABLE : SYNC_FAILED;
  }
  const Json items = ExtractJsonResults(m_Handler, reply.body, c_MaxJsonBytes);
  if (items.size() != 1)
  {
    m_Handler->Log(1, L"Failed to parse the reply.");
    ReportAuthenticationFailure(reply, text);
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    return SYNC_BAD_REPLY;
  }
  const Json& object = items[0];
  const wxString refreshToken = StringMember(object, "refresh_token");
  if (!refreshToken.empty())
  {
    s.m_RefreshToken = refreshToken;
    CMicrosoftLiveHandler::StoreTokenLater(s.m_Email, L"RefreshToken", refreshToken);
  }
  m_AccessToken = StringMember(object, "access_token");
  if (m_AccessToken.empty())
  {
    m_Handler->Log(1, L"The access token is missing from the reply.");
    ReportAuthenticationFailure(reply, text);
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    return SYNC_BAD_REPLY;
  }
  return SYNC_DONE;
}

void CMicrosoftLiveThread::ReportAuthenticationFailure(const Reply& reply, const wxString& bodyText)
{
  MicrosoftLiveSettings& s = *m_Settings;
  const bool refused = bodyText.Contains(L"invalid_grant");
  if (refused)
  {
    // Forgotten whatever "Suppress errors" says: sending a refused grant
    // again can never succeed, and only a new sign-in mends it.
    s.m_AuthCode.clear();
    s.m_RefreshToken.clear();
    CMicrosoftLiveHandler::StoreTokenLater(s.m_Email, L"AuthCode", wxString());
    CMicrosoftLiveHandler::StoreTokenLater(s.m_Email, L"RefreshToken", wxString());
    m_Handler->Log(16, L"Resetting AuthCode and RefreshToken.");
  }
  // The loop tries again at once without the proxy: nothing to say yet.
  if (IsUnreachable(reply.transferCode) && m_RetryWithoutProxy && !m_NoProxy)
    return;
  if (s.m_SuppressErrors)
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
  const unsigned int result =
      Request(address, METHOD_GET, wxMemoryBuffer(), allowReauth, wxGetTranslation(c_DownloadFailure), false, reply);
  if (result != SYNC_DONE)
    return result;
  calendars = ParseCalendars(reply.body);
  return calendars.empty() ? SYNC_FAILED : SYNC_DONE;
}

CMicrosoftLiveArray CMicrosoftLiveThread::GetCalendars(wxString& error, bool allowReauth)
{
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
    calendar->m_Id.Replace(L"#", L"%23");
    calendar->m_ReadOnly = StringMember(item, "permissions") == L"read";
    if (!calendar->m_Id.empty())
      calendars.push_back(std::move(calendar));
  }
  return calendars;
}

unsigned int CMicrosoftLiveThread::GetCalendarUrl(bool allowReauth)
{
  CMicrosoftLiveArray calendars;
  const unsigned int result = GetCalendars(calendars, allowReauth);
  if (result != SYNC_DONE)
    return result;
  const MicrosoftLiveSettings& s = *m_Settings;
  wxString names;
  const MicrosoftLive* match = nullptr;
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
