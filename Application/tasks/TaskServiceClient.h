// CTaskServiceClient: what the task services' REST clients (Remember The
// Milk, Toodledo) share: one libcurl handle kept for the client's life and
// reset before each call, the transfer rules every call runs under, the
// calendar's proxy (or none once it was bypassed) and the GET itself. A
// client derives from it and keeps its signing, its methods and its
// replies. Used on the thread that made the client.
#pragma once

#include <cstddef>
#include <memory>

#include <wx/string.h>

#include "network/CurlOptions.h"

class CPluginHandler;
class CThreadHelper;
struct ProxyParams;

class CTaskServiceClient
{
public:
  CTaskServiceClient(const CTaskServiceClient&) = delete;
  CTaskServiceClient& operator=(const CTaskServiceClient&) = delete;

  bool IsProxyBypassed() const { return m_BypassProxy; }

protected:
  // No pointer is owned; each may be null. `proxy` holds its password in
  // plain text; `worker` lets a quit request abort a transfer.
  CTaskServiceClient(CPluginHandler* handler, const ProxyParams* proxy, bool bypassProxy, CThreadHelper* worker,
                     const char* userAgent);
  ~CTaskServiceClient();

  bool IsQuitting() const;
  // One GET of `url` (sent as it is; `logged` is how the log shows it).
  // The body, at most `limit` bytes (more fails the transfer), is decoded
  // as UTF-8, else ISO 8859-1, into `reply`. libcurl's result code;
  // `status` gets the HTTP status.
  int Get(const wxString& url, const wxString& logged, size_t limit, wxString& reply, long& status);

  bool m_BypassProxy;
  CThreadHelper* m_Worker;  // not owned; may be null

private:
  void Prepare(void* curl);

  CPluginHandler* m_Client;    // not owned; may be null
  const ProxyParams* m_Proxy;  // not owned; may be null
  const char* m_UserAgent;
  std::unique_ptr<void, void (*)(void*)> m_Curl;
  CCurlOptions m_CurlOptions;
};
