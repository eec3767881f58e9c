/*
 * Carries the API calls and token requests of the sync workers over libcurl. Request() sends a
 * call through Send() and passes an unsuccessful reply to Fail(), which picks the result code and
 * decides whether the user is told. WithSignIn() wraps such calls: a refused token leads to one
 * Authenticate() by the derived class and one repeat. A shared Session keeps the parameter taken
 * from a 302, so that later calls carry it from the start. TakeSettings() must have run before the
 * thread starts, since Entry() reads the settings through pointers it sets.
 */
#include "network/OAuthWorker.h"

#include <cstdint>

#include <curl/curl.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>
#include <wx/intl.h>

#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "handlers/PluginHandler.h"
#include "model/CalendarManager.h"
#include "network/CurlTransfer.h"
#include "util/Clock.h"
#include "util/JsonReply.h"
#include "util/SecretFilter.h"

using curl_transfer::BodyText;
using curl_transfer::CurlPtr;
using curl_transfer::IsUnreachable;
using curl_transfer::SlistPtr;
using curl_transfer::StatusOf;
using curl_transfer::Utf8;

namespace
{
// A token reply is a few hundred bytes.
const size_t c_MaxTokenReplyBytes = 1024 * 1024;

wxString Result(const wxString& format, int code, long status)
{
  return wxString::Format(format, code, static_cast<int>(status),
                          CThreadHelper::GetError(code, static_cast<int>(status), PROTOCOL_HTTP));
}
}  // namespace

wxString COAuthWorker::Session::Get() const
{
  wxCriticalSectionLocker lock(m_Lock);
  // Clone() makes a deep copy, so no string buffer is shared between threads once the lock is
  // gone.
  return m_Text.Clone();
}

void COAuthWorker::Session::Set(const wxString& text)
{
  wxCriticalSectionLocker lock(m_Lock);
  m_Text = text.Clone();
}

COAuthWorker::COAuthWorker(CPluginHandler* handler, const char* userAgent, Session* session)
    : wxThread(wxTHREAD_JOINABLE), m_PluginHandler(handler), m_UserAgent(userAgent), m_Session(session)
{
}

COAuthWorker::~COAuthWorker() = default;

wxThread::ExitCode COAuthWorker::Entry()
{
  const int result = HandleOperations(m_PluginHandler, *m_PollMinutes, Proxy().m_RetryWithoutProxy);
  return reinterpret_cast<ExitCode>(static_cast<intptr_t>(result));
}

// ---- Transfers ----

void COAuthWorker::InitGeneralSettings(void* handle)
{
  CURL* curl = static_cast<CURL*>(handle);
  PrepareTransfer(curl, m_PluginHandler);
  if (m_Session)
  {
    // Replies are judged here: a 302 may carry the session parameter, and
    // no address other than the service's own, over https, is ever followed.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  }
  else
  {
    // The bearer token and the client secret travel in every request: never
    // in clear text, not even after a redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  }
  // This also covers HandleRedirect(), which may turn following on again for a session worker.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  m_CurlOptions.SetCookieJar(curl);
  if (!IsProxySkipped())
    m_CurlOptions.SetProxy(curl, Proxy());
  // The error text goes to a member, so LogCurlError() can still read it after Send() has freed
  // the handle.
  m_CurlOptions.SetErrorBuffer(curl);
}

// True only means that a transfer was attempted: a time-out also returns true, with transferCode
// 28, so the caller must judge `reply`. `call` is a copy because the session parameter is added to
// its address.
bool COAuthWorker::Send(Call call, Reply& reply)
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_PluginHandler->Log(CLog::LOG_ERROR, call.method == METHOD_GET
                                              ? L"Unable to initialize the network library."
                                              : L"The network library is not initialized.");
    return false;
  }
  InitGeneralSettings(curl.get());
  if (m_Session)
  {
    const wxString session = m_Session->Get();
    // Added last, so HandleRedirect() can replace an old value by cutting the address there.
    if (!session.empty())
      call.address += L"&" + session;
  }
  const bool withBody = call.method == METHOD_POST || call.method == METHOD_PUT;
  curl_slist* list = curl_slist_append(nullptr, Utf8(L"Authorization: Bearer " + m_AccessToken).c_str());
  if (withBody)
    list = curl_slist_append(list, "Content-Type: application/json");
  if (call.compressed && !(Plumetra_GetLogLevel() & 16))
    list = curl_slist_append(list, "Accept-Encoding: gzip");
  if (!call.ifMatch.empty())
    list = curl_slist_append(list, Utf8(L"If-Match: " + call.ifMatch).c_str());
  // The handle only points to this list, so it must live until the last transfer, the repeat in
  // HandleRedirect() included.
  SlistPtr headers(list);

  const std::string url = Utf8(call.address);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, m_UserAgent);
  const wchar_t* line = L"Downloading: %s";
  if (withBody)
  {
    // The body is given whole, so a repeat after a redirect sends it again.
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
    // libcurl does not copy the body; it reads it from `call` during each transfer.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, call.body.c_str());
    if (call.method == METHOD_PUT)
      curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "PUT");
    line = L"Uploading: %s";
  }
  else if (call.method == METHOD_DELETE)
  {
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "DELETE");
    line = L"Deleting: %s";
  }
  else
    curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);

  m_PluginHandler->LogArgs(CLog::LOG_MESSAGE, line, Hidden(call.address));
  reply.transferCode = curl_easy_perform(curl.get());
  reply.status = StatusOf(curl.get());
  m_PluginHandler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", reply.transferCode,
                           static_cast<int>(reply.status),
                           GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  // Following is off for a session worker, so a 302 arrives here as a completed transfer.
  // HandleRedirect() runs at most once per call; the reply it gets is left for the caller to
  // judge.
  if (m_Session && reply.transferCode == CURLE_OK && reply.status == 302)
  {
    // Only the repeated request's reply is read.
    reply.body.SetDataLen(0);
    reply.transferCode = HandleRedirect(curl.get(), call.address, reply.headers);
    reply.status = StatusOf(curl.get());
    m_PluginHandler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", reply.transferCode,
                             static_cast<int>(reply.status),
                             GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  }
  // A 200 whose body does not inflate becomes a transfer failure, so Request() takes the failure
  // path instead of passing on unreadable data.
  if (call.compressed && reply.transferCode == CURLE_OK && !UncompressResult(reply.body, reply.headers))
  {
    m_PluginHandler->Log(CLog::LOG_WARNING, L"The compressed reply could not be inflated.");
    reply.transferCode = CURLE_BAD_CONTENT_ENCODING;
  }
  return true;
}

int COAuthWorker::HandleRedirect(void* handle, wxString address, wxMemoryBuffer& headers)
{
  CURL* curl = static_cast<CURL*>(handle);
  const wxString text = BodyText(headers);
  // Emptied so that it holds only the repeated reply's headers, which UncompressResult() reads
  // later.
  headers.SetDataLen(0);
  const size_t start = text.Lower().find(L"gsessionid");
  bool follow = true;
  if (start == wxString::npos)
    m_PluginHandler->Log(CLog::LOG_WARNING, L"The gsessionid was not found from the redirect.");
  else
  {
    const size_t end = text.find(L"\r\n", start);
    // Without a line end the value may be incomplete, so it becomes empty and fails the length
    // check: "gsessionid=" alone has 11 characters, and at least one must follow.
    const wxString session = end == wxString::npos ? wxString() : text.Mid(start, end - start);
    // It becomes part of every later address: only URL-safe text is taken.
    bool safe = session.length() > 11 && session.Lower().StartsWith(L"gsessionid=");
    for (wxUniChar c : session)
      if (!(wxIsalnum(c) && c.IsAscii()) && wxString(L"=._~-").Find(c) == wxNOT_FOUND)
        safe = false;
    if (!safe)
      m_PluginHandler->Log(CLog::LOG_WARNING, L"Unable to parse the gsessionid from the redirect.");
    else
    {
      m_Session->Set(session);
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
  m_PluginHandler->LogArgs(CLog::LOG_MESSAGE, L"Retry with url %s", Hidden(address));
  return curl_easy_perform(curl);
}

// Order matters: a 401 that may be retried returns before the body is logged or the user told.
// Otherwise the result is SYNC_UNREACHABLE or SYNC_FAILED, and the later checks decide only
// whether a message appears, never the code.
unsigned int COAuthWorker::Fail(const Reply& reply, bool allowReauth, const wxString& failureFormat,
                                bool showUnreachable, long quietStatus)
{
  LogCurlError();
  const bool unreachable = IsUnreachable(reply.transferCode);
  const unsigned int result = unreachable ? SYNC_UNREACHABLE : SYNC_FAILED;
  if (reply.transferCode == CURLE_OK && reply.status == 401 && allowReauth)
    return SYNC_NOT_AUTHORISED;
  const wxString text = BodyText(reply.body);
  Plumetra_Log(CLog::LOG_DEBUG, Hidden(text.Left(256)).wc_str());
  if (quietStatus != 0 && reply.transferCode == CURLE_OK && reply.status == quietStatus)
    return result;
  if (failureFormat.empty() || SuppressErrors() || RetriesAtOnce(reply.transferCode) ||
      (unreachable && !showUnreachable))
    return result;
  ShowError(Result(failureFormat, reply.transferCode, reply.status) + StripResult(text));
  return result;
}

unsigned int COAuthWorker::Request(const Call& call, Reply& reply, bool allowReauth, const wxString& failureFormat,
                                   bool showUnreachable, long quietStatus)
{
  if (!Send(call, reply))
    return SYNC_FAILED;
  if (IsSuccess(reply.transferCode, reply.status))
    return SYNC_DONE;
  return Fail(reply, allowReauth, failureFormat, showUnreachable, quietStatus);
}

// The `allowReauth` flag ends the cycle: on the first run a 401 may come back as
// SYNC_NOT_AUTHORISED, on the second Fail() treats it as SYNC_FAILED. `call` must hand the flag on
// and be fit to run twice.
unsigned int COAuthWorker::WithSignIn(const std::function<unsigned int(bool allowReauth)>& call)
{
  const unsigned int result = call(true);
  if (result != SYNC_NOT_AUTHORISED)
    return result;
  // The token was refused: exactly one new sign-in and one more try.
  m_AccessToken.clear();
  const unsigned int signedIn = Authenticate();
  if (signedIn != SYNC_DONE)
    return signedIn;
  return call(false);
}

// Goes through the whole list even after a match, as the names are collected for the error
// message; `found < 0` keeps the first match. With a `uid` the name is not compared, so a renamed
// calendar is still found: ("Work", "a1") matches uid "A1" when `name` is "Job". An empty `name`
// takes entry 0 whatever the uid; an empty list gives -1.
int COAuthWorker::FindConfigured(const std::vector<std::pair<wxString, wxString>>& entries, const wxString& name,
                                 const wxString& uid, const wxString& urlText, const wxString& missingText)
{
  wxString names;
  int found = -1;
  for (size_t i = 0; i < entries.size(); ++i)
  {
    names += entries[i].first + L"\n";
    if (found < 0 && (name.empty() || (!uid.empty() && entries[i].second.IsSameAs(uid, false)) ||
                      (uid.empty() && entries[i].first.IsSameAs(name, false))))
      found = static_cast<int>(i);
  }
  if (found < 0)
    ShowError((name.Contains(L"://") ? urlText : missingText) + names);
  return found;
}

wxString COAuthWorker::CalendarUrlText()
{
  return _("It seems that you have entered a URL as the calendar name.\nYou need to use one of the names below "
           "instead:\n");
}

wxString COAuthWorker::CalendarMissingText(const wxString& name)
{
  return wxString::Format(_("Unable to find the chosen calendar (%s).\n\nAvailable calendars are:\n"), name);
}

// ---- Sign-in ----

unsigned int COAuthWorker::RequestTokens(const wxString& address, const std::string& form, const char* userAgent)
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_PluginHandler->Log(CLog::LOG_ERROR, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());
  // The client secret goes nowhere else.
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
  Reply reply;
  const std::string url = Utf8(address);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, userAgent);
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);

  m_PluginHandler->Log(CLog::LOG_MESSAGE, L"Requesting access token...");
  reply.transferCode = curl_easy_perform(curl.get());
  reply.status = StatusOf(curl.get());
  m_PluginHandler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", reply.transferCode,
                           static_cast<int>(reply.status),
                           GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  const wxString text = BodyText(reply.body);
  // A refusal by the token endpoint, such as a 400 for an expired refresh token, ends as
  // SYNC_FAILED and not as SYNC_NOT_AUTHORISED, which would ask for another sign-in.
  if (!IsSuccess(reply.transferCode, reply.status))
  {
    Plumetra_Log(CLog::LOG_MESSAGE, Hidden(text.Left(512)).wc_str());
    LogCurlError();
    ReportAuthenticationFailure(reply, text);
    return IsUnreachable(reply.transferCode) ? SYNC_UNREACHABLE : SYNC_FAILED;
  }
  nlohmann::ordered_json root;
  // A larger reply is not parsed: `root` stays null, fails the object test below and ends as
  // SYNC_BAD_REPLY.
  if (reply.body.GetDataLen() <= c_MaxTokenReplyBytes)
  {
    const char* data = static_cast<const char*>(reply.body.GetData());
    root = CJsonReply::Parse(std::string(data ? data : "", data ? reply.body.GetDataLen() : 0));
  }
  if (!root.is_object())
  {
    m_PluginHandler->Log(CLog::LOG_ERROR, L"Failed to parse the reply.");
    ReportAuthenticationFailure(reply, text);
    return SYNC_BAD_REPLY;
  }
  // Stored before the access token is checked, so it is kept even when that one is missing. A
  // reply without a refresh token leaves the stored one alone.
  const wxString refreshToken = CJsonReply::StringMember(root, "refresh_token");
  if (!refreshToken.empty())
    StoreRefreshToken(refreshToken);
  m_AccessToken = CJsonReply::StringMember(root, "access_token");
  if (m_AccessToken.empty())
  {
    m_PluginHandler->Log(CLog::LOG_ERROR, L"The access token is missing from the reply.");
    ReportAuthenticationFailure(reply, text);
    return SYNC_BAD_REPLY;
  }
  return SYNC_DONE;
}

// ---- Messages and texts ----

void COAuthWorker::ShowError(const wxString& text)
{
  if (IsQuitting())
    return;
  Plumetra_Message(L"[" + CClock::Now().FormatTime() + L"] " + ErrorTitle() + L"\n" + text, 0x104, true);
}

void COAuthWorker::LogCurlError()
{
  const wxString error = m_CurlOptions.GetErrorText();
  if (!error.empty())
    Plumetra_Log(CLog::LOG_DEBUG, (L"Curl error: " + Hidden(error)).wc_str());
}

// Once the proxy is already skipped (m_NoProxy), no such retry is left and the failure may be
// told.
bool COAuthWorker::RetriesAtOnce(int transferCode) const
{
  return IsUnreachable(transferCode) && m_RetryWithoutProxy && !m_NoProxy;
}

// {"message":"Quota"} has the key at 2, so the value starts at 12 and ends at the next quote: the
// result is "\nQuota". An object without the word "message" is returned whole, like plain text.
wxString COAuthWorker::StripResult(const wxString& reply)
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

std::string COAuthWorker::FormValue(const wxString& text)
{
  return curl_transfer::PercentEncoded(text);
}

bool COAuthWorker::UncompressResult(wxMemoryBuffer& body, const wxMemoryBuffer& headers)
{
  wxString encoding;
  if (!FindHeader(headers, L"Content-Encoding", encoding) || !encoding.Lower().Contains(L"gzip"))
    return true;
  // An empty body, as in a 204 reply, has nothing to inflate and is no error.
  return body.GetDataLen() == 0 || Inflate(body);
}

wxString COAuthWorker::FailureFormat(wxString line)
{
  // Done before the real placeholders are added: "50% done" becomes "50%% done" here and is shown
  // with one "%" again.
  line.Replace(L"%", L"%%");
  return line + L"\n" + _("Server returned result: (%i) %i %s.");
}

bool COAuthWorker::IsSuccess(int code, long status)
{
  // Both are needed: a connection cut in the middle of the body can leave status 200 with a failed
  // transfer.
  return code == CURLE_OK && curl_transfer::IsSuccess(status);
}

// Overwrites the password, so it must run once per settings copy; TakeSettings() skips it when the
// caller has decoded it.
void COAuthWorker::DecodeProxyPassword(ProxyParams& proxy)
{
  Plumetra_Decode(proxy.m_Password, L"Proxy");
}

// Works on its own copy, so Send() can log an address and still use the real one afterwards.
wxString COAuthWorker::Hidden(wxString text)
{
  CSecretFilter::Hide(text);
  return text;
}
