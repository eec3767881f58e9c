// COAuthWorker: the base of the sync workers of the online services that
// sign in with OAuth 2.0 and answer in JSON. It holds the access token and
// the transfer options, sends every API call with the bearer token, turns a
// failed reply into its result code and the user's message, and exchanges
// the authorisation code or the refresh token at the token endpoint. Each
// service's worker derives from it and keeps its own addresses, fields and
// texts. Created and deleted by the worker's handler on the GUI thread;
// everything else runs on the worker's thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/buffer.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "handlers/ThreadHelper.h"
#include "model/ModelTypes.h"
#include "network/CurlOptions.h"

class CPluginHandler;
struct ProxyParams;

class COAuthWorker : public wxThread, public CThreadHelper
{
public:
  // A parameter a redirect of the service handed out, which every later
  // request of that service carries. Any thread.
  class Session
  {
  public:
    wxString Get() const;
    void Set(const wxString& text);
    void Reset() { Set(wxString()); }

  private:
    mutable wxCriticalSection m_Lock;
    wxString m_Text;
  };

  ~COAuthWorker() override;

  // The sync loop, polling as the settings say.
  ExitCode Entry() override;

  // Exchanges the authorisation code, or the refresh token when one is
  // stored, for an access token. 0, SYNC_FAILED, SYNC_UNREACHABLE or
  // SYNC_BAD_REPLY; never SYNC_NOT_AUTHORISED.
  virtual unsigned int Authenticate() = 0;

  const wxString& GetAccessToken() const { return m_AccessToken; }

  // The suffix of a failure message taken from an error reply: "\n" and the
  // first "message" value of a compact JSON reply, or the whole reply when
  // it is no JSON object; empty when nothing is left.
  static wxString StripResult(const wxString& reply);
  // `text` percent-encoded as a form value (UTF-8, RFC 3986 unreserved kept).
  static std::string FormValue(const wxString& text);
  // Inflates the body when the reply's headers announce gzip (any case).
  // False when an announced body does not inflate within the size cap.
  static bool UncompressResult(wxMemoryBuffer& body, const wxMemoryBuffer& headers);
  // A failure format whose first line is the literal `line`, followed by the
  // server's result (transfer code, status, error text).
  static wxString FailureFormat(wxString line);

protected:
  enum eMethod
  {
    METHOD_GET,
    METHOD_POST,  // `body` as JSON
    METHOD_PUT,   // `body` as JSON
    METHOD_DELETE
  };
  struct Reply
  {
    int transferCode = 0;
    long status = 0;
    wxMemoryBuffer body{1024};
    wxMemoryBuffer headers{1024};
  };
  struct Call
  {
    // `compressed`: asks for a gzip reply (not while traced, so the trace
    // can be read) and inflates one.
    Call(eMethod method, const wxString& address, const std::string& body = std::string(), bool compressed = true)
        : method(method), address(address), body(body), compressed(compressed)
    {
    }
    eMethod method;
    wxString address;  // complete, but for the session parameter
    std::string body;
    bool compressed;
    // Sent as If-Match when not empty: the write applies only to that version.
    wxString ifMatch;
  };

  // Joinable. `session` (static, may be null): the worker judges redirects
  // itself, takes the session parameter a 302 names and adds it to every
  // address; null lets the transfer follow redirects, on https only.
  COAuthWorker(CPluginHandler* handler, const char* userAgent, Session* session);

  // What every worker does with its settings copy when made: the transfer
  // lock rule, the proxy password decoded in place (unless
  // `proxyPasswordPlain`: the caller did) and the offline copy `offlineName`.
  // `settings` (the worker's own) is read from then on; called once, in the
  // worker's constructor.
  template <class Settings>
  void TakeSettings(Settings& settings, bool proxyPasswordPlain, const wxString& offlineName)
  {
    m_Proxy = &settings.m_Proxy;
    m_SuppressErrors = &settings.m_SuppressErrors;
    m_PollMinutes = &settings.m_PollFrequency;
    m_Simultaneous = settings.m_SimultaneousTransfer;
    if (!proxyPasswordPlain)
      DecodeProxyPassword(settings.m_Proxy);
    InitOfflineFile(settings.m_OfflineFolder.GetPath(), offlineName, settings.m_KeepOfflineCopy);
  }

  const ProxyParams& Proxy() const { return *m_Proxy; }
  bool SuppressErrors() const { return *m_SuppressErrors; }
  // The first line of every message, e.g. "Outlook.com Error (Work)!".
  virtual wxString ErrorTitle() const = 0;
  // A refresh token the token endpoint handed out: kept for later sign-ins.
  virtual void StoreRefreshToken(const wxString& token) = 0;
  // The token step's failure report.
  virtual void ReportAuthenticationFailure(const Reply& reply, const wxString& bodyText) = 0;

  // What every transfer of the worker shares: the program's transfer rules,
  // the redirect rule, cookies, the proxy and the error buffer.
  void InitGeneralSettings(void* curl);
  // Sends `call` with the bearer token into `reply`. False (logged) when no
  // transfer could be made.
  bool Send(Call call, Reply& reply);
  // The failure path of an API call: logs, tells the user `failureFormat` (a
  // translated format with the transfer code, status and error text; empty:
  // never told) with the server's result, and returns the code.
  // `allowReauth`: a 401 comes back as SYNC_NOT_AUTHORISED without a word;
  // `showUnreachable` false keeps SYNC_UNREACHABLE silent; a reply with
  // `quietStatus` is left to the caller to tell.
  unsigned int Fail(const Reply& reply, bool allowReauth, const wxString& failureFormat, bool showUnreachable = true,
                    long quietStatus = 0);
  // Send, then Fail unless the reply is a success: 0 or Fail's code.
  unsigned int Request(const Call& call, Reply& reply, bool allowReauth, const wxString& failureFormat,
                       bool showUnreachable = true, long quietStatus = 0);
  // `call(true)`; when that comes back SYNC_NOT_AUTHORISED, exactly one new
  // sign-in and `call(false)`. The failed sign-in's code otherwise.
  unsigned int WithSignIn(const std::function<unsigned int(bool allowReauth)>& call);
  // Posts the form to the token endpoint `address` (redirects are never
  // followed: the form holds the client secret). On success the access token
  // is set and a new refresh token stored.
  unsigned int RequestTokens(const wxString& address, const std::string& form, const char* userAgent);
  // The index of the configured entry among `entries` (name, id): the first
  // when `name` is empty, else the one whose id is `uid` or, without a
  // `uid`, the one named `name` in any case. -1 when none is: then told to
  // the user whatever "Suppress errors" says (the calendar cannot work like
  // this), `urlText` for a name that is an address, else `missingText`,
  // each followed by the names on offer.
  int FindConfigured(const std::vector<std::pair<wxString, wxString>>& entries, const wxString& name,
                     const wxString& uid, const wxString& urlText, const wxString& missingText);
  // FindConfigured among `calendars` (each with m_Name and m_Id), with the
  // texts of a calendar; the one found is copied to `chosen`, which
  // otherwise stays as it was.
  template <class Calendars, class Calendar>
  void ChooseCalendar(const Calendars& calendars, const wxString& name, const wxString& uid, Calendar& chosen)
  {
    std::vector<std::pair<wxString, wxString>> entries;
    for (const auto& calendar : calendars) entries.emplace_back(calendar->m_Name, calendar->m_Id);
    const int found = FindConfigured(entries, name, uid, CalendarUrlText(), CalendarMissingText(name));
    if (found >= 0)
      chosen = *calendars[static_cast<size_t>(found)];
  }
  // The account's calendars from `list` (a call filling `Calendars`), then
  // ChooseCalendar; the listing's code when it fails.
  template <class Calendars, class Calendar, class List>
  unsigned int ListAndChooseCalendar(const List& list, const wxString& name, const wxString& uid, Calendar& chosen)
  {
    Calendars calendars;
    const unsigned int result = list(calendars);
    if (result == SYNC_DONE)
      ChooseCalendar(calendars, name, uid, chosen);
    return result;
  }
  // Posts "[time] <ErrorTitle()>\n<text>" to the user, unless quitting.
  void ShowError(const wxString& text);
  void LogCurlError();
  // Whether the loop tries again at once without the proxy, so that a
  // failure has nothing to say yet.
  bool RetriesAtOnce(int transferCode) const;

  static bool IsSuccess(int code, long status);
  // Log text of an address or body: every credential hidden.
  static wxString Hidden(wxString text);
  static void DecodeProxyPassword(ProxyParams& proxy);
  static wxString CalendarUrlText();
  static wxString CalendarMissingText(const wxString& name);

  CPluginHandler* m_PluginHandler;  // not owned
  CCurlOptions m_CurlOptions;
  wxString m_AccessToken;

private:
  // Repeats the request after a 302, with the session parameter the
  // redirect's headers name; without one, following the redirect.
  int HandleRedirect(void* curl, wxString address, wxMemoryBuffer& headers);

  const char* m_UserAgent;
  Session* m_Session;
  // In the worker's settings (TakeSettings).
  const ProxyParams* m_Proxy = nullptr;
  const bool* m_SuppressErrors = nullptr;
  const int* m_PollMinutes = nullptr;
};
