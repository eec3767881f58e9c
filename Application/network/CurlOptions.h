// The libcurl options every calendar kind's thread sets the same way: the
// cookie jar, credentials, proxy and the error text. libcurl keeps pointers
// to the strings, so they live here as long as the thread's transfers do.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

struct ProxyParams;

class CCurlOptions
{
public:
  // The jar is cookies.txt in the configuration folder; nothing without one.
  void SetCookieJar(void* curl);
  // Nothing for an empty user; `authType` 1 digest, 2 negotiate, 3 NTLM, else basic.
  void SetCredentials(void* curl, const wxString& user, const wxString& password, int authType);
  // Nothing for an empty server.
  void SetProxy(void* curl, const ProxyParams& proxy);
  // Cleared for each transfer; libcurl fills it only when detailed logging is on.
  void SetErrorBuffer(void* curl);
  // What every account of a calendar asks of a transfer, in this order:
  // cookies unless switched off, credentials, the proxy (null when this
  // pass goes without it) and the error buffer.
  void SetAccount(void* curl, bool cookies, const wxString& user, const wxString& password, int authType,
                  const ProxyParams* proxy);
  // The last transfer's libcurl error text; empty when there is none.
  wxString GetErrorText() const;
  // Logs that text (debug level, secrets hidden) when there is one.
  void LogError() const;

private:
  std::string m_Credentials;
  std::string m_ProxyAddress;
  std::string m_ProxyCredentials;
  std::string m_CookieFile;
  std::vector<char> m_ErrorBuffer;
};
