/*
 * Runs the GET requests of the task services' clients on one reused libcurl handle. Get has
 * Prepare reset the handle and apply transfer rules, cookies and proxy, then adds the options of
 * this request, performs it and decodes the body. The options point at locals of Get, so they are
 * valid for that one transfer only.
 */
#include "tasks/TaskServiceClient.h"

#include <string>

#include <curl/curl.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "handlers/ThreadHelper.h"
#include "network/CurlTransfer.h"
#include "util/SecretFilter.h"

namespace
{
struct Sink
{
  std::string* body;
  size_t limit;
};

// Takes nothing once the body would pass its limit, so the transfer fails.
size_t WriteCapped(char* data, size_t size, size_t count, void* user)
{
  Sink* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  // With a limit of 10 and 8 bytes held, a block of 3 is refused whole. Returning fewer bytes than
  // were offered makes libcurl end the transfer with a write error.
  if (sink->body->size() + bytes > sink->limit)
    return 0;
  sink->body->append(data, bytes);
  return bytes;
}
}  // namespace

// The user agent is kept as a bare pointer, so its text must outlive the client. The handle may be
// null if libcurl cannot create one; Get checks for that.
CTaskServiceClient::CTaskServiceClient(CPluginHandler* handler, const ProxyParams* proxy, bool bypassProxy,
                                       CThreadHelper* worker, const char* userAgent)
    : m_BypassProxy(bypassProxy),
      m_Worker(worker),
      m_Client(handler),
      m_Proxy(proxy),
      m_UserAgent(userAgent),
      m_Curl(curl_easy_init(), [](void* curl) {
        if (curl)
          curl_easy_cleanup(static_cast<CURL*>(curl));
      })
{
}

CTaskServiceClient::~CTaskServiceClient() = default;

bool CTaskServiceClient::IsQuitting() const
{
  // Without a worker there is nothing to ask, so such a client never counts as quitting.
  return m_Worker && m_Worker->IsQuitting();
}

void CTaskServiceClient::Prepare(void* handle)
{
  CURL* curl = static_cast<CURL*>(handle);
  // Must come first: the reset drops the options of the previous call, and would drop those set
  // below as well.
  curl_easy_reset(curl);
  if (m_Worker)
    m_Worker->PrepareTransfer(curl, m_Client);
  else
  {
    CThreadHelper::ApplyTransferRules(curl, nullptr);
    if (Plumetra_GetLogLevel() & 16)
    {
      curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &CThreadHelper::DebugWrite);
      curl_easy_setopt(curl, CURLOPT_DEBUGDATA, m_Client);
      curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    }
  }
  m_CurlOptions.SetCookieJar(curl);
  if (!m_Proxy || m_Proxy->m_Server.empty() || m_BypassProxy)
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // direct, whatever the environment names
  else
    m_CurlOptions.SetProxy(curl, *m_Proxy);
  m_CurlOptions.SetErrorBuffer(curl);
}

int CTaskServiceClient::Get(const wxString& url, const wxString& logged, size_t limit, wxString& reply, long& status)
{
  CURL* curl = static_cast<CURL*>(m_Curl.get());
  // Neither `reply` nor `status` is touched on this path, so callers should give `status` a value
  // beforehand.
  if (!curl)
  {
    if (m_Client)
      m_Client->Log(CLog::LOG_ERROR, L"Unable to initialize the network library.");
    return CURLE_FAILED_INIT;
  }
  std::string body;
  wxMemoryBuffer headers(1024);
  Sink sink{&body, limit};
  Prepare(curl);
  CThreadHelper::SetAddress(curl, curl_transfer::Utf8(url));
  // The token, the password and the signature travel in the address: never
  // to plain http, whatever the address's own scheme.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, m_UserAgent);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteCapped);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
  if (m_Client)
    m_Client->LogArgs(CLog::LOG_MESSAGE, L"Url: %s", logged);
  const int code = curl_easy_perform(curl);
  status = curl_transfer::StatusOf(curl);
  if (m_Client)
    m_Client->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", code, static_cast<int>(status),
                      CThreadHelper::GetError(code, static_cast<int>(status), PROTOCOL_HTTP));
  reply = wxString::FromUTF8(body.data(), body.size());
  // FromUTF8 yields an empty string for invalid input, so empty text from a non-empty body means
  // it was not UTF-8. A lone byte 0xE9 then becomes "é".
  if (reply.empty() && !body.empty())
    reply = wxString(body.data(), wxConvISO8859_1, body.size());
  m_CurlOptions.LogError();
  return code;
}
