// CRTMAPI: the client of the Remember The Milk REST interface for one
// calendar's settings. It signs each method call (MD5 over the shared secret
// and the sorted parameters), sends it as a GET over the calendar's proxy
// settings, keeps at least c_CallIntervalMs between the end of one call and
// the start of the next across every client, reports failures to the user
// or the log and checks the XML reply. It also runs the service's desktop
// sign-in. The worker's client lives on the worker's thread for the worker's
// life; the handler makes a short-lived one on the GUI thread for the sign-in.
#pragma once

#include <memory>
#include <mutex>

#include <wx/string.h>

#include "tasks/TaskServiceClient.h"
#include "tasks/XmlReply.h"
#include "util/IcalHandles.h"
#include "util/Collections.h"

class COffline;
class CRTMHandler;
class CThreadHelper;
struct RTMSettings;
class wxConfigBase;
class wxXmlNode;

class CRTMAPI : public CTaskServiceClient
{
public:
  // Neither pointer is owned; `settings` must hold the proxy password in
  // plain text. `worker` (null for the sign-in's client) lets a quit request
  // end the call wait and abort a transfer.
  CRTMAPI(CRTMHandler* handler, RTMSettings* settings, bool bypassProxy, CThreadHelper* worker = nullptr);
  ~CRTMAPI();
  CRTMAPI(const CRTMAPI&) = delete;
  CRTMAPI& operator=(const CRTMAPI&) = delete;

  // Sends the call that `params` describes (the caller supplies "method",
  // "api_key" and, where needed, "auth_token"). 0 on success (also when a
  // failure was reported and the reply holds the server's text), 7 for the
  // service's "temporarily unavailable" page, 0x80000002 when the service
  // cannot be reached, 0x80000001 when the worker is stopping. An empty
  // "auth_token" sends nothing and gives 0 with `reply` untouched.
  unsigned int CallMethod(const CStringMap& params, wxString& reply);
  // The first child element of the reply's "rsp" root after a successful
  // call, else null (reported where the user should know). The node
  // belongs to this client and lives until the next CheckMethodResult.
  wxXmlNode* CheckMethodResult(unsigned int code, const wxString& method, const wxString& reply);
  // The text between the first "<tag>" and the first "</tag>"; empty when
  // either is missing. Raw text, no XML parsing.
  static wxString ExtractFromResponse(const wxString& reply, const wxString& tag);
  // "[time] Remember The Milk Error (<id>)!", the text and, for a transfer
  // failure, the server's result; to the log when errors are suppressed.
  void ShowError(const wxString& text, int code, long status);
  // MD5 of the shared secret followed by `text` (keys and values already
  // joined), 32 lower-case hex digits.
  static wxString SignParams(const wxString& text);
  // UTF-8 bytes; letters, digits, "." and "_" kept, every other byte "%XX".
  static wxString EncodeUrl(const wxString& value);
  // The signed query "?k=v&...&api_sig=..." of `params`, keys in code order.
  static wxString BuildQuery(const CStringMap& params);
  // One GET; libcurl's result code. `status` gets the HTTP status.
  int CallUrl(const wxString& url, wxString& reply, long& status);

  // Makes sure a token with delete permission is stored in the kind's
  // group, signing the user in through the browser when none is (GUI
  // thread: it shows two modal boxes). True when a token is held or the
  // final exchange of a new sign-in ran.
  bool CheckAuthentication();
  // The sign-in page for `frob`, signed; values not encoded.
  static wxString AuthorisationUrl(const wxString& frob);

  // 0 with `listId` set when a list of the account has that name (any
  // case); 0x80000001 (after telling the user the names there are) when
  // none has; else the call's result with `listId` untouched.
  unsigned int ReadListId(const wxString& token, const wxString& listName, wxString& listId);

  // ---- Tasks (sync thread) ----
  // Each returns 0 when the service took the whole operation, the client's
  // code when a transfer failed (0x80000002: try again later), and
  // 0x80000001 when the service refused a call or its reply could not be
  // read; calls already made are not undone.
  //
  // Fetches the list's tasks (incomplete ones only when `lastRead` is null,
  // else those changed since), merges them with `offline` (may be null) and
  // hands them to the model. Nothing is merged and "LastSync" stays after
  // a failure.
  unsigned int DownloadTasks(const wxString& token, COffline* offline, const icaltimetype& lastRead);
  // Creates the task, or changes the fields that differ from the service's
  // copy; the service's copy then replaces `component` (kept by the caller)
  // in `offline` and the model.
  unsigned int UploadTask(const wxString& token, icalcomponent* component, COffline* offline);
  // Deletes the task the UID names; 0 for a task that never reached the
  // service (no ids in its UID).
  unsigned int DeleteTask(const wxString& token, icalcomponent* component);

  // GUI thread. The kind's token keys ("AuthToken", "AuthFrob"), kept in
  // the credential store's form and handled here in plain text; a value
  // still stored plainly is stored again in its stored form.
  static wxString ReadAuthKey(wxConfigBase* config, const wxString& kind, const wchar_t* key);
  static void WriteAuthKey(wxConfigBase* config, const wxString& kind, const wchar_t* key, const wxString& plain);

  wxString m_ListId;  // empty: all lists

  // The program's registration with the service.
  static const wchar_t c_ApiKey[];
  static const wchar_t c_SharedSecret[];
  // The least time between the end of one call and the start of the next,
  // across all clients; tests shorten it.
  static int c_CallIntervalMs;
  // The largest reply body taken; a larger one fails the transfer.
  static size_t c_MaxReplyBytes;

private:
  // Waits out the rest of the interval since the last call; false when the
  // worker was asked to quit meanwhile.
  bool WaitForInterval();
  wxString ReadAuthKey(const wchar_t* key);
  void WriteAuthKey(const wchar_t* key, const wxString& plain);
  // Fills "api_key", "auth_token" and "method" (and "timeline" when not
  // empty) into `params` and makes the call; the checked reply's first
  // element, or null. `result` gets the call's result.
  wxXmlNode* CallTaskMethod(const wxString& token, const wxString& method, const wxString& timeline,
                            CStringMap& params, wxString& reply, unsigned int& result);
  // A new timeline, or empty (reported) when none came back.
  wxString CreateTimeline(const wxString& token, unsigned int& result);
  // The task as the service's reply to a write holds it: every "list"
  // element from `node` on whose first child is a "taskseries".
  IcalComponentPtr ReadReturnedTask(wxXmlNode* node, wxString& listId);
  void WriteBack(icalcomponent* local, IcalComponentPtr returned, COffline* offline);
  unsigned int CallAuthMethod(const wxString& method, const wchar_t* extraKey, const wxString& extraValue,
                              wxString& reply);

  RTMSettings* m_Settings;  // not owned
  CRTMHandler* m_Handler;   // not owned
  CXmlReply m_Reply;

  static std::mutex c_LastCallGuard;
  static long long c_LastMethodCall;  // steady clock, ms; under c_LastCallGuard
};
