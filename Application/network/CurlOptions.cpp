/*
 * Puts the cookie jar, login, proxy and error buffer on a curl handle, which arrives untyped so
 * that the header needs no libcurl types. SetAccount runs the setters in turn; each converts its
 * text to UTF-8 in a member and gives libcurl that member's address. A setter with nothing to set
 * leaves the handle's present option alone. After the transfer, GetErrorText and LogError read
 * what libcurl left in the buffer.
 */
#include "network/CurlOptions.h"

#include <fcntl.h>
#include <unistd.h>

#include <curl/curl.h>
#include <wx/filename.h>

#include "handlers/HostFunctions.h"
#include "network/CurlTransfer.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "util/SecretFilter.h"

using curl_transfer::Utf8;

void CCurlOptions::SetCookieJar(void* handle)
{
  const wxString folder = Plumetra_GetPath(PATH_CONFIG);
  if (folder.empty())
    return;
  CURL* curl = static_cast<CURL*>(handle);
  m_CookieFile = Utf8(wxFileName(folder, L"cookies.txt").GetFullPath());
  // libcurl writes the jar with the mode of the file it finds: made
  // private before it first writes.
  const int fd = open(m_CookieFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // The file only has to exist, so it is closed at once, and without O_TRUNC earlier cookies
  // survive. A failed open does not stop the options below from being set.
  if (fd >= 0)
    close(fd);
  // COOKIEFILE loads the cookies and turns cookie handling on; COOKIEJAR has them written back
  // when the handle is cleaned up.
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, m_CookieFile.c_str());
  curl_easy_setopt(curl, CURLOPT_COOKIEJAR, m_CookieFile.c_str());
}

void CCurlOptions::SetCredentials(void* handle, const wxString& user, const wxString& password, int authType)
{
  if (user.empty())
    return;
  CURL* curl = static_cast<CURL*>(handle);
  m_Credentials = Utf8(user);
  // User "ann" with password "pw" gives "ann:pw"; without a password no colon is added.
  if (!password.empty())
    m_Credentials += ":" + Utf8(password);
  curl_easy_setopt(curl, CURLOPT_USERPWD, m_Credentials.c_str());
  long method = CURLAUTH_BASIC;
  switch (authType)
  {
    case 1: method = CURLAUTH_DIGEST; break;
    case 2: method = CURLAUTH_NEGOTIATE; break;
    case 3: method = CURLAUTH_NTLM; break;
    default: break;
  }
  curl_easy_setopt(curl, CURLOPT_HTTPAUTH, method);
}

void CCurlOptions::SetProxy(void* handle, const ProxyParams& proxy)
{
  if (proxy.m_Server.empty())
    return;
  CURL* curl = static_cast<CURL*>(handle);
  m_ProxyAddress = Utf8(proxy.m_Server);
  curl_easy_setopt(curl, CURLOPT_PROXY, m_ProxyAddress.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXYTYPE,
                   proxy.m_Type == 1 ? CURLPROXY_SOCKS4 : proxy.m_Type == 2 ? CURLPROXY_SOCKS5 : CURLPROXY_HTTP);
  // A proxy without a login is complete at this point.
  if (proxy.m_User.empty())
    return;
  m_ProxyCredentials = Utf8(proxy.m_User);
  if (!proxy.m_Password.empty())
    m_ProxyCredentials += ":" + Utf8(proxy.m_Password);
  curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, m_ProxyCredentials.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
}

void CCurlOptions::SetErrorBuffer(void* handle)
{
  // Sized once and then reused, so the address libcurl holds stays valid from one transfer to the
  // next.
  if (m_ErrorBuffer.size() < CURL_ERROR_SIZE)
    m_ErrorBuffer.resize(CURL_ERROR_SIZE);
  // libcurl writes here only on an error; without this reset a good transfer would report the
  // previous one's text.
  m_ErrorBuffer[0] = 0;
  if (Plumetra_GetLogLevel() & 16)
    curl_easy_setopt(static_cast<CURL*>(handle), CURLOPT_ERRORBUFFER, m_ErrorBuffer.data());
}

wxString CCurlOptions::GetErrorText() const
{
  if (m_ErrorBuffer.empty() || !m_ErrorBuffer[0])
    return wxString();
  return wxString::FromUTF8(m_ErrorBuffer.data());
}

void CCurlOptions::LogError() const
{
  // A copy, since the filter edits in place; GetErrorText itself returns the text unfiltered.
  wxString error = GetErrorText();
  if (error.empty())
    return;
  CSecretFilter::Hide(error);
  Plumetra_Log(CLog::LOG_DEBUG, (L"Curl error: " + error).wc_str());
}

void CCurlOptions::SetAccount(void* curl, bool cookies, const wxString& user, const wxString& password, int authType,
                              const ProxyParams* proxy)
{
  if (cookies)
    SetCookieJar(curl);
  SetCredentials(curl, user, password, authType);
  if (proxy)
    SetProxy(curl, *proxy);
  SetErrorBuffer(curl);
}
