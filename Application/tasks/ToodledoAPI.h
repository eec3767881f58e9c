// CToodledoAPI: the client of the Toodledo REST interface (version 2) for one
// calendar's settings. Every call is a GET whose parameters travel in the
// address separated by ";" and whose answer is XML. It looks up the user id
// and fetches session tokens (the worker decides when), signs the calls,
// reports failures to the user or the log, and moves the folder's tasks:
// download with the offline merge, add, edit and delete. Lives on the
// worker's thread for the worker's life; the worker's Initialize makes a
// short-lived one.
#pragma once

#include <map>
#include <memory>

#include <wx/string.h>

#include "tasks/TaskServiceClient.h"
#include "tasks/XmlReply.h"
#include "util/Collections.h"
#include <libical/ical.h>

class COffline;
class CThreadHelper;
class CToodledoHandler;
struct ToodledoSettings;
class wxXmlNode;

class CToodledoAPI : public CTaskServiceClient
{
public:
  // Our UIDs of the service's tasks: the prefix and then the service's id.
  static constexpr wchar_t c_UidPrefix[] = L"TOODLEDO-";
  static constexpr size_t c_UidPrefixLength = 9;

  // Neither pointer is owned; `settings` holds the password and the proxy
  // password in plain text. `worker` (may be null) lets a quit request abort
  // a transfer.
  CToodledoAPI(CToodledoHandler* handler, ToodledoSettings* settings, bool bypassProxy,
               CThreadHelper* worker = nullptr);
  ~CToodledoAPI();
  CToodledoAPI(const CToodledoAPI&) = delete;
  CToodledoAPI& operator=(const CToodledoAPI&) = delete;

  // The account lookup; empty on any failure.
  wxString GetUserId();
  // A new session token; empty on any failure.
  wxString GetSessionToken();

  // 0 when the folder id is known or found now; else the call's result (0
  // after telling the user which folders there are).
  unsigned int DownloadFolderId();
  // One read of the tasks (full when `lastRead` is null), merged with the
  // offline copy when there is one. 0 only when every call of the read
  // gave a readable reply; otherwise nothing is merged or handed on.
  unsigned int DownloadTasks(COffline* offline, const icaltimetype& lastRead);
  // Adds a task without a service id, else edits it. 0 when the service
  // took it.
  unsigned int UploadTask(icalcomponent* component, COffline* offline);
  // 0 without a call for a task the service never had.
  unsigned int DeleteTask(icalcomponent* component);

  // The address of `method` with `params` (values as sent); 0 or
  // SYNC_UNREACHABLE. `reply` keeps the body in every case.
  unsigned int CallMethod(const wxString& method, const CStringMap& params, wxString& reply);
  // The reply's root element, or null after a failure (reported where the
  // user should know). The service's error 2 sets `result` to
  // SYNC_NOT_AUTHORISED. The node lives until the next check.
  wxXmlNode* CheckMethodResult(unsigned int& result, const wxString& method, const wxString& reply);
  // "[time] Toodledo Error (<id>)!", the text and, for a transfer failure,
  // the server's result; to the log when errors are suppressed.
  void ShowError(const wxString& text, int code, long status);
  // One GET; libcurl's result code. `status` gets the HTTP status.
  int CallUrl(const wxString& url, wxString& reply, long& status);

  // A value ready for the address: UTF-8 bytes, with every byte other than
  // ASCII letters, digits and "-._~" written as "%XX" (so neither the
  // parameter separators nor spaces or control bytes pass as they are).
  static wxString EncodeString(const wxString& text);
  // MD5 of the UTF-8 bytes, 32 lower-case hex digits.
  static wxString MD5(const wxString& text);
  // The address as the log shows it: the values of "pass", "key" and "sig"
  // and every other secret removed.
  static wxString LogSafe(const wxString& url);
  // The session key of the settings' password and session token.
  wxString SessionKey() const;

  wxString m_FolderId;  // empty until DownloadFolderId found it

  static const wchar_t c_AppId[];
  static const wchar_t c_AppToken[];
  static const wchar_t c_Version[];

private:
  // The raw reply as `name` in the offline folder, when debug output is on.
  void Dump(const wxString& name, const wxString& reply);
  // The top-level elements named `name` and their children named `child`.
  static std::vector<wxXmlNode*> TopLevelChildren(wxXmlNode* root, const wxString& name, const wxString& child);

  ToodledoSettings* m_Settings;  // not owned
  CToodledoHandler* m_Handler;   // not owned
  CXmlReply m_Reply;
};
