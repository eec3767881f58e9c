/*
 * Talks to Toodledo's web service: it signs in, finds the chosen folder, and reads, adds, changes
 * and deletes tasks. A request goes through CallMethod, which builds the address and retries
 * without the proxy if allowed, and its reply through CheckMethodResult, which parses it into
 * m_Reply and returns the root or null. GetUserId needs the e-mail and password, GetSessionToken
 * the user id, and the folder and task calls a key made from the session token. When a folder is
 * set, DownloadFolderId must have found its id before DownloadTasks can run. XML nodes belong to
 * m_Reply and are used up before the next reply is loaded.
 */
#include "tasks/ToodledoAPI.h"

#include <string>
#include <vector>

#include <curl/curl.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/regex.h>
#include <wx/xml/xml.h>

#include "ApplicationKeys.h"
#include "config/ServiceAddresses.h"
#include "handlers/DownloadFiling.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "handlers/ThreadHelper.h"
#include "model/CalendarManager.h"
#include "network/CurlTransfer.h"
#include "tasks/ToodledoConvert.h"
#include "tasks/ToodledoHandler.h"
#include "tasks/ServiceError.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/SecretFilter.h"
#include "util/Util.h"

using curl_transfer::Utf8;

const wchar_t CToodledoAPI::c_AppId[] = PLUMETRA_KEY_TOODLEDO_APP_ID;
const wchar_t CToodledoAPI::c_AppToken[] = PLUMETRA_KEY_TOODLEDO_APP_TOKEN;
const wchar_t CToodledoAPI::c_Version[] = L"2131147";

namespace
{
const char c_ToodledoUserAgent[] = "Plumetra-ToodledoPlugin/1.0";
const wchar_t c_Fields[] = L"tag,duedate,startdate,duetime,starttime,remind,repeat,status,priority,note,meta,folder";

// Accepts null and ignores case, so callers can pass a missing root or sibling straight in.
bool SameName(const wxXmlNode* node, const wxString& name)
{
  return node && node->GetType() == wxXML_ELEMENT_NODE && node->GetName().IsSameAs(name, false);
}

// Seconds since 1970 as text: midnight UTC on 2 January 1970 gives "86400". The cast fits the
// format whatever the width of time_t.
wxString Seconds(const icaltimetype& time)
{
  return wxString::Format(L"%lld", static_cast<long long>(icaltime_as_timet(time)));
}
}  // namespace

// The settings are not copied: m_Settings and the proxy inside them are read during later calls,
// so they must outlive the client.
CToodledoAPI::CToodledoAPI(CToodledoHandler* handler, ToodledoSettings* settings, bool bypassProxy,
                           CThreadHelper* worker)
    : CTaskServiceClient(handler, settings ? &settings->m_Proxy : nullptr, bypassProxy, worker, c_ToodledoUserAgent),
      m_Settings(settings),
      m_Handler(handler)
{
}

CToodledoAPI::~CToodledoAPI() = default;

// ---- Texts ----

wxString CToodledoAPI::EncodeString(const wxString& text)
{
  return wxString::FromAscii(curl_transfer::PercentEncoded(text).c_str());
}

wxString CToodledoAPI::MD5(const wxString& text)
{
  // The digest is taken over the UTF-8 bytes, so text outside ASCII hashes the same on platforms
  // with different wide characters. The result is lower case because SessionKey hashes it again as
  // text, where the case of the letters matters.
  const std::string bytes = Utf8(text);
  wxString digest;
  Plumetra_CalculateMD5(bytes.data(), static_cast<int>(bytes.size()), &digest);
  return digest.Lower();
}

wxString CToodledoAPI::LogSafe(const wxString& url)
{
  wxString safe = url;
  // Matches a value from its "=" up to the next separator and keeps the name: in
  // "?f=xml;key=abc;fields=tag" only "abc" is replaced. The leading separator keeps longer names
  // that merely end in "key" from matching.
  static wxRegEx c_Secret(L"([?;&](pass|key|sig)=)[^;&]*", wxRE_ADVANCED | wxRE_ICASE);
  c_Secret.ReplaceAll(&safe, wxString(L"\\1") + CSecretFilter::c_Removed);
  return CSecretFilter::Hidden(safe);
}

wxString CToodledoAPI::SessionKey() const
{
  // Computed afresh for each request, so a changed password or session token takes effect with the
  // next call.
  return MD5(MD5(m_Settings->m_Password) + c_AppToken + m_Settings->m_SessionToken);
}

// ---- Transfers ----

unsigned int CToodledoAPI::CallMethod(const wxString& method, const CStringMap& params, wxString& reply)
{
  // Parameters are joined with semicolons, and the last one is cut off below: key=K alone gives
  // "?f=xml;appid=ID;key=K". Values go in as they are, so callers must encode whatever could
  // contain a separator.
  wxString url = CServiceAddresses::Get(CServiceAddresses::TOODLEDO_API) + L"/2/" + method + L"?f=xml;appid=" +
                 c_AppId + L";";
  for (const auto& entry : params) url += entry.first + L"=" + entry.second + L";";
  url.RemoveLast();
  // Runs a second time only for the switch from the proxy to a direct connection. That switch sets
  // m_BypassProxy, which rules out a third round.
  for (;;)
  {
    // Starts at 0 in each round because Get leaves it alone when there is no network handle.
    long status = 0;
    const int code = CallUrl(url, reply, status);
    Plumetra_Log(CLog::LOG_DEBUG, CSecretFilter::Hidden(reply.Left(1024)).wc_str());
    if (code == CURLE_OK && curl_transfer::IsSuccess(status))
      return 0;
    // Checked before the connection errors, so a transfer ended by a quit request neither leads to
    // a retry without the proxy nor shows a message.
    if (IsQuitting())
      return CThreadHelper::SYNC_FAILED;
    if (curl_transfer::IsUnreachable(code))
    {
      if (m_Settings && m_Settings->m_Proxy.m_RetryWithoutProxy && !m_BypassProxy)
      {
        // Once direct, this client stays direct.
        m_BypassProxy = true;
        continue;
      }
      return CThreadHelper::SYNC_UNREACHABLE;
    }
    ShowError(wxString::Format(_("Call to method \"%s\" failed."), method), 0, status);
    return 0;
  }
}

// Returns the root of the parsed reply, or null after a failure. A null root can come with
// `result` still 0, for unreadable XML or an error the service reported, so callers must test the
// root as well and choose their own failure code. The root belongs to m_Reply and lasts until the
// next reply is loaded.
wxXmlNode* CToodledoAPI::CheckMethodResult(unsigned int& result, const wxString& method, const wxString& reply)
{
  if (result != 0)
  {
    ShowError(wxString::Format(_("Call to method \"%s\" failed."), method), static_cast<int>(result), 200);
    return nullptr;
  }
  if (!m_Reply.Load(reply))
  {
    if (m_Handler)
      m_Handler->LogArgs(CLog::LOG_WARNING, L"The reply to \"%s\" is no readable XML.", method);
    return nullptr;
  }
  wxXmlNode* root = m_Reply.GetRoot();
  wxXmlNode* error = nullptr;
  // An error arrives either as the root itself or as the first element inside "tasks"; a "tasks"
  // root with any other first element is a normal reply.
  if (SameName(root, L"error"))
    error = root;
  else if (SameName(root, L"tasks") && SameName(CXmlReply::FirstElement(root), L"error"))
    error = CXmlReply::FirstElement(root);
  if (!error)
    return root;
  const wxString id = CXmlReply::GetAttribute(error, L"id");
  // This error is passed on through `result` without a message, so that the caller can react to
  // it; other ids are shown to the user and leave `result` as it was.
  if (id == L"2")
  {
    result = CThreadHelper::SYNC_NOT_AUTHORISED;
    return nullptr;
  }
  ShowError(wxString::Format(_("Call \"%s\" failed:\n%s"), method, CToodledoConvert::GetContent(error)), 0, 200);
  return nullptr;
}

void CToodledoAPI::ShowError(const wxString& text, int code, long status)
{
  // A worker that is being stopped reports nothing, since its calls may fail merely because they
  // were cut short.
  if (IsQuitting())
    return;
  const wxString id = m_Handler ? m_Handler->m_CalendarId : wxString();
  task_service::ShowError(wxString::Format(_("Toodledo Error (%s)!"), id), text, code, status,
                          m_Settings && m_Settings->m_SuppressErrors);
}

int CToodledoAPI::CallUrl(const wxString& url, wxString& reply, long& status)
{
  return Get(url, LogSafe(url), CThreadHelper::c_MaxTransferBytes, reply, status);
}

// ---- Sign-in ----

wxString CToodledoAPI::GetUserId()
{
  CServiceAddresses::NoteSignIn(CServiceAddresses::KEYS_TOODLEDO);
  CStringMap params;
  params[L"email"] = EncodeString(m_Settings->m_Email);
  params[L"pass"] = EncodeString(m_Settings->m_Password);
  // The signature covers the plain e-mail address, while the parameter carries the encoded one;
  // hashing the encoded text would give another digest.
  params[L"sig"] = MD5(m_Settings->m_Email + c_AppToken);
  const wxString method = L"account/lookup.php";
  wxString reply;
  unsigned int result = CallMethod(method, params, reply);
  wxXmlNode* root = CheckMethodResult(result, method, reply);
  // Failures of any kind come back as an empty string; `result` is not passed on.
  return SameName(root, L"userid") ? CToodledoConvert::GetContent(root) : wxString();
}

wxString CToodledoAPI::GetSessionToken()
{
  CServiceAddresses::NoteSignIn(CServiceAddresses::KEYS_TOODLEDO);
  CStringMap params;
  params[L"userid"] = EncodeString(m_Settings->m_UserId);
  params[L"appid"] = c_AppId;
  params[L"vers"] = c_Version;
  // As in GetUserId, the signature is made from the unencoded value followed by the application
  // token.
  params[L"sig"] = MD5(m_Settings->m_UserId + c_AppToken);
  const wxString method = L"account/token.php";
  wxString reply;
  unsigned int result = CallMethod(method, params, reply);
  wxXmlNode* root = CheckMethodResult(result, method, reply);
  return SameName(root, L"token") ? CToodledoConvert::GetContent(root) : wxString();
}

// ---- Folders and tasks ----

std::vector<wxXmlNode*> CToodledoAPI::TopLevelChildren(wxXmlNode* root, const wxString& name, const wxString& child)
{
  std::vector<wxXmlNode*> found;
  // Walks the root's siblings too, so matching children are gathered from several top elements of
  // the same name. A null root gives an empty list, which lets callers pass on a failed check
  // directly.
  for (wxXmlNode* top = root; top; top = top->GetNext())
  {
    if (!SameName(top, name))
      continue;
    for (wxXmlNode* node = top->GetChildren(); node; node = node->GetNext())
      if (SameName(node, child))
        found.push_back(node);
  }
  return found;
}

void CToodledoAPI::Dump(const wxString& name, const wxString& reply)
{
  // Replies are written to disk only at this log level, and with a private file mode because they
  // hold the user's tasks. A failed write is logged and does not affect the sync.
  if (!(Plumetra_GetLogLevel() & 16) || !m_Settings)
    return;
  wxFileName file(m_Settings->m_OfflineFolder.GetPath(), name);
  if (!CAtomicFile::Replace(file.GetFullPath(), Utf8(reply), CAtomicFile::c_PrivateMode) && m_Handler)
    m_Handler->LogArgs(CLog::LOG_WARNING, L"Unable to write the reply to %s.", file.GetFullPath());
}

unsigned int CToodledoAPI::DownloadFolderId()
{
  // The id is looked up once per client; later calls return here without a request.
  if (!m_FolderId.empty())
    return 0;
  CStringMap params;
  params[L"key"] = SessionKey();
  const wxString method = L"folders/get.php";
  wxString reply;
  unsigned int result = CallMethod(method, params, reply);
  Dump(L"ToodledoFoldersDump.xml", reply);
  wxXmlNode* root = CheckMethodResult(result, method, reply);
  wxArrayString names;
  for (wxXmlNode* folder : TopLevelChildren(root, L"folders", L"folder"))
  {
    wxString id, name;
    // Fields may come in any order, so the name is compared only after the whole folder has been
    // read.
    for (wxXmlNode* field = folder->GetChildren(); field; field = field->GetNext())
    {
      if (field->GetType() != wxXML_ELEMENT_NODE)
        continue;
      if (field->GetName() == L"id")
        id = CToodledoConvert::GetContent(field);
      else if (field->GetName() == L"name")
      {
        name = CToodledoConvert::GetContent(field);
        names.Add(name);
      }
    }
    // Case is ignored: the setting "work" finds the folder "Work". The first match ends the
    // search.
    if (name.IsSameAs(m_Settings->m_Folder, false))
    {
      m_Handler->LogArgs(CLog::LOG_DEBUG, L"Found folder id %s for %s", id, name);
      m_FolderId = id;
      return result;
    }
  }
  m_Handler->LogArgs(CLog::LOG_DEBUG, L"The folder id for %s could not be found.", m_Settings->m_Folder);
  // The list of folders is shown only when the request itself succeeded; otherwise the failure
  // code goes back to the caller without this message.
  if (result == 0)
  {
    wxString text = wxString::Format(_("Unable to find folder \"%s\".\n\nThe available folders are:"),
                                     m_Settings->m_Folder);
    for (const wxString& name : names) text += L"\n" + name;
    ShowError(text, 0, 200);
  }
  return result;
}

unsigned int CToodledoAPI::DownloadTasks(COffline* offline, const icaltimetype& lastRead)
{
  // Without this stop, a calendar meant for one folder would be read with no folder id to tell its
  // tasks apart.
  if (m_FolderId.empty() && !m_Settings->m_Folder.empty())
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to download the tasks because the folder id is not known.");
    return CThreadHelper::SYNC_FAILED;
  }
  // A null or invalid time means there is no earlier read to build on, so the whole list is
  // requested. Otherwise only tasks changed since then are, and deletions must be asked for
  // separately.
  const bool partial = !icaltime_is_null_time(lastRead) && icaltime_is_valid_time(lastRead);
  CStringMap params;
  if (partial)
    params[L"modafter"] = Seconds(lastRead);
  else
    params[L"comp"] = L"0";
  params[L"key"] = SessionKey();
  params[L"fields"] = EncodeString(c_Fields);
  wxString method = L"tasks/get.php";
  wxString reply;
  unsigned int result = CallMethod(method, params, reply);
  Dump(L"ToodledoDump.xml", reply);
  wxXmlNode* root = CheckMethodResult(result, method, reply);
  int count = 0;
  if (!root)
  {
    // A read the service refused or that cannot be understood leaves the
    // calendar and its read time as they were.
    m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i tasks from calendar: %s", count, m_Handler->m_CalendarId);
    return result != 0 ? result : CThreadHelper::SYNC_FAILED;
  }
  std::map<wxString, IcalComponentPtr> tasks;
  for (wxXmlNode* node : TopLevelChildren(root, L"tasks", L"task"))
  {
    // Converted at once into components of their own, because the request for deleted tasks below
    // loads its reply over these nodes.
    IcalComponentPtr task(CToodledoConvert::ToIcalComponent(node, m_Handler, m_FolderId));
    if (!task)
      continue;
    ++count;
    // The count may exceed what is filed: two tasks with the same uid count as 2, but the later
    // one replaces the earlier, and a task without a uid is counted and dropped.
    const wxString uid = CUtil::ConvertString(icalcomponent_get_uid(task.get()));
    if (!uid.empty())
      tasks[uid] = std::move(task);
  }
  if (offline)
  {
    std::vector<IcalComponentPtr> deleted;
    if (partial)
    {
      CStringMap after;
      after[L"after"] = Seconds(lastRead);
      after[L"key"] = SessionKey();
      method = L"tasks/deleted.php";
      result = CallMethod(method, after, reply);
      root = CheckMethodResult(result, method, reply);
      // Giving up here discards the changed tasks as well: neither the offline copy nor the
      // calendar has been touched yet, so the next read can cover the same span again.
      if (!root)
      {
        m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i tasks from calendar: %s", 0, m_Handler->m_CalendarId);
        return result != 0 ? result : CThreadHelper::SYNC_FAILED;
      }
      for (wxXmlNode* node : TopLevelChildren(root, L"deleted", L"task"))
        if (IcalComponentPtr task{CToodledoConvert::ToIcalComponent(node, m_Handler, wxString())})
          deleted.push_back(std::move(task));
    }
    CIcalComponentMap downloaded;
    // These collections only borrow the components. `tasks` and `deleted` own them and must stay
    // alive until the merge is done.
    for (auto& entry : tasks) downloaded[entry.first] = entry.second.get();
    CIcalComponentArray deletedArray;
    for (auto& task : deleted) deletedArray.Add(task.get());
    download_filing::MergeOffline(*m_Handler, *offline, downloaded, deletedArray, partial,
                                  m_Settings->m_LastSync, true);
  }
  download_filing::File(*m_Handler, tasks);
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i tasks from calendar: %s", count, m_Handler->m_CalendarId);
  return result;
}

// Sends one task and, if it was new, replaces the local component with one that carries the uid
// built from the service's reply. ToToodledoTask sets `isNew`, so it must run before the method is
// chosen.
unsigned int CToodledoAPI::UploadTask(icalcomponent* component, COffline* offline)
{
  if (!component)
    return CThreadHelper::SYNC_FAILED;
  bool isNew = false;
  CStringMap params;
  params[L"key"] = SessionKey();
  params[L"tasks"] = CToodledoConvert::ToToodledoTask(component, m_Handler, isNew, m_FolderId);
  const wxString method = isNew ? L"tasks/add.php" : L"tasks/edit.php";
  wxString reply;
  unsigned int result = CallMethod(method, params, reply);
  wxXmlNode* root = CheckMethodResult(result, method, reply);
  if (!root)
    return result != 0 ? result : CThreadHelper::SYNC_FAILED;
  // An edited task already has the service's uid, so nothing changes locally.
  if (!isNew)
    return result;
  bool placed = false;
  for (wxXmlNode* node : TopLevelChildren(root, L"tasks", L"task"))
  {
    IcalComponentPtr record(CToodledoConvert::ToIcalComponent(node, m_Handler, m_FolderId));
    if (!record)
      continue;
    // The entry under the old uid goes before the renamed one is added, both offline and in the
    // calendar; otherwise the task would appear twice. Clones are used because `component` remains
    // the caller's, and release hands each clone over to Plumetra_AddComponent.
    IcalComponentPtr old(icalcomponent_new_clone(component));
    if (offline)
      offline->RemoveComponent(old.get());
    Plumetra_AddComponent(old.release(), m_Handler,
                          CCalendarManager::MODE_DELETE | CCalendarManager::MODE_KEEP_HANDLERS |
                              CCalendarManager::MODE_FROM_HANDLER);
    IcalComponentPtr renamed(icalcomponent_new_clone(component));
    icalcomponent_set_uid(renamed.get(), icalcomponent_get_uid(record.get()));
    if (offline)
      offline->WriteComponent(renamed.get());
    Plumetra_AddComponent(renamed.release(), m_Handler, CCalendarManager::MODE_OVERWRITE);
    placed = true;
  }
  // Without the service's id the task would be added again by its next write.
  return placed ? result : CThreadHelper::SYNC_FAILED;
}

unsigned int CToodledoAPI::DeleteTask(icalcomponent* component)
{
  const wxString uid = component ? CUtil::ConvertString(icalcomponent_get_uid(component)) : wxString();
  // A uid without the prefix, or with nothing after it, holds no service id, so there is nothing
  // to delete remotely and the call counts as done.
  if (!uid.StartsWith(CToodledoAPI::c_UidPrefix) || uid.length() == CToodledoAPI::c_UidPrefixLength)
    return 0;
  CStringMap params;
  params[L"key"] = SessionKey();
  // The service expects a list even for one task: the prefix followed by 123 is sent as ["123"],
  // percent-encoded because brackets and quotes cannot stand in an address.
  params[L"tasks"] = EncodeString(L"[\"" + uid.Mid(CToodledoAPI::c_UidPrefixLength) + L"\"]");
  const wxString method = L"tasks/delete.php";
  wxString reply;
  unsigned int result = CallMethod(method, params, reply);
  wxXmlNode* root = CheckMethodResult(result, method, reply);
  if (!root)
    return result != 0 ? result : CThreadHelper::SYNC_FAILED;
  return result;
}
