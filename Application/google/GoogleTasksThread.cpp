/*
 * Keeps one task list in step with the service: it finds the list, downloads its tasks, and
 * uploads, places and deletes single tasks. GetTaskListUrl has to set m_TaskListId first; while
 * that is empty, reading, writing and removing fail without a request. A download gathers all
 * pages in a map by UID, splits off the deleted tasks, then merges into the offline copy and files
 * the result. An upload takes two requests, one for the content and one for the place among the
 * other tasks, and the service's answer to each is converted and filed. The allowReauth flag
 * travels from WithSignIn down to the requests.
 */
#include "google/GoogleTasksThread.h"

#include <cstdlib>
#include <cstring>

#include <curl/curl.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleTasksConvert.h"
#include "handlers/ConflictFile.h"
#include "handlers/DownloadFiling.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "model/CalendarManager.h"
#include "network/CurlTransfer.h"
#include "util/AtomicFile.h"
#include "util/IcalOutput.h"
#include "util/JsonReply.h"
#include "util/Clock.h"
#include "util/Util.h"

using curl_transfer::IsUnreachable;
using curl_transfer::Utf8;

using Json = nlohmann::ordered_json;

// Bounds both paging loops, so a service that keeps naming a next page cannot hold the worker
// forever. At up to 100 tasks a page this allows 100,000 tasks.
int CGoogleTasksThread::c_MaxPages = 1000;

namespace
{
const char c_TasksUserAgent[] = "Plumetra-GoogleTasksPlugin/1.0";
const wchar_t c_DumpName[] = L"GoogleTasksDump.json";

// Missing, null and non-object all give an empty text, which callers take as "not there": a null
// nextPageToken ends the paging just like an absent one. Other values come as their JSON text, so
// the number 5 gives "5".
wxString TaskStringMember(const Json& object, const char* name)
{
  if (!object.is_object())
    return wxString();
  const auto found = object.find(name);
  if (found == object.end() || found->is_null())
    return wxString();
  if (found->is_string())
    return CUtil::ConvertString(found->get_ref<const std::string&>().c_str());
  return wxString::FromUTF8(found->dump().c_str());
}

// The reply as JSON: false (logged) when it is none. `items` becomes the
// reply's "items" array, an empty array for a listing without one (the
// service leaves "items" out of an empty page), or the root object alone.
bool ExtractJsonResults(CGoogleTasksHandler* handler, const wxMemoryBuffer& body, Json& items, wxString& nextPage)
{
  const std::string text = curl_transfer::BodyUtf8(body);
  Json root = CJsonReply::Parse(text);
  if (root.is_discarded() || !root.is_object())
  {
    handler->Log(CLog::LOG_WARNING, L"Failed to parse the JSON result.");
    return false;
  }
  // Read before `root` is moved away below. When the reply is no JSON object, `nextPage` keeps its
  // old value.
  nextPage = TaskStringMember(root, "nextPageToken");
  const auto found = root.find("items");
  if (found != root.end() && found->is_array())
    items = std::move(*found);
  else if (found == root.end() && (root.value("kind", std::string()) == "tasks#tasks" ||
                                   root.value("kind", std::string()) == "tasks#taskLists"))
    items = Json::array();
  else
  {
    // An upload is answered with the bare task. Wrapped as a list of one, it goes through the same
    // loops as a page of a listing.
    items = Json::array();
    items.push_back(std::move(root));
  }
  return true;
}

wxString Summary(icalcomponent* component)
{
  const wxString summary = CUtil::ConvertString(icalcomponent_get_summary(component));
  return summary.empty() ? wxString(L"*Empty*") : summary;
}

wxString ApiKey()
{
  return CServiceAddresses::c_GoogleApiKey;
}
}  // namespace

CGoogleTasksThread::CGoogleTasksThread(CGoogleTasksHandler* handler, std::unique_ptr<GoogleTasksSettings> settings,
                                       bool proxyPasswordPlain)
    : CGoogleWorker(handler, std::move(settings), proxyPasswordPlain, c_TasksUserAgent, c_TasksUserAgent)
{
}

CGoogleTasksThread::~CGoogleTasksThread() = default;

// ---- Transfers ----

wxString CGoogleTasksThread::ErrorTitle() const
{
  return wxString::Format(_("Google Tasks Error (%s)!"), m_Handler->m_CalendarId);
}

unsigned int CGoogleTasksThread::TasksRequest(eMethod method, wxString address, const std::string& body,
                                              Reply& reply, bool allowReauth, const wxString& detail,
                                              bool showUnreachable)
{
  // The address starts with the configured base; should that be an http one, the request still
  // goes out over https.
  address.Replace(L"http://", L"https://");
  return Request(Call(method, address, body, false), reply, allowReauth, FailureFormat(detail), showUnreachable);
}

// ---- Sign-in ----

wxString CGoogleTasksThread::RevokedText() const
{
  return _("Unable to authenticate to Google. Plumetra's access to the Google Task list might have been revoked. "
             "Please refresh the calendar and authenticate Plumetra again to your Google account.");
}

// ---- Task lists ----

unsigned int CGoogleTasksThread::GetTaskLists(CGoogleTaskListArray& lists, bool allowReauth)
{
  // `lists` is emptied here and again on each failing exit, so a caller finds either the full set
  // or nothing.
  lists.clear();
  wxString page;
  for (int pages = 0; pages < c_MaxPages; ++pages)
  {
    wxString address = CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + L"/tasks/v1/users/@me/lists?key=" +
                       ApiKey() + L"&pp=0";
    if (!page.empty())
      address += L"&pageToken=" + CGoogleTasksConvert::Encode(page);
    Reply reply;
    const unsigned int result = TasksRequest(METHOD_GET, address, std::string(), reply, allowReauth,
                                             _("Unable to download the task lists."), false);
    if (result != SYNC_DONE)
    {
      lists.clear();
      return result;
    }
    Json items;
    if (!ExtractJsonResults(m_Handler, reply.body, items, page))
    {
      lists.clear();
      return SYNC_BAD_REPLY;
    }
    for (const Json& item : items)
    {
      auto list = std::make_unique<GoogleTaskList>();
      list->m_Title = TaskStringMember(item, "title");
      list->m_Id = TaskStringMember(item, "id");
      // Without an id no address can be built for the list, so it is not offered.
      if (!list->m_Id.empty())
        lists.push_back(std::move(list));
    }
    // An empty token marks the last page. An account with no usable list counts as a failure, so
    // GetTaskListUrl does not go on to search an empty set.
    if (page.empty())
      return lists.empty() ? SYNC_FAILED : SYNC_DONE;
  }
  m_Handler->LogArgs(CLog::LOG_ERROR, L"The task lists did not end after %i pages.", c_MaxPages);
  lists.clear();
  return SYNC_FAILED;
}

// Looks up the configured title among the account's lists and keeps the match's title and id for
// the later requests.
unsigned int CGoogleTasksThread::GetTaskListUrl(bool allowReauth)
{
  CGoogleTaskListArray lists;
  const unsigned int result = GetTaskLists(lists, allowReauth);
  if (result != SYNC_DONE)
    return result;
  const wxString& name = m_Settings->m_TaskList;
  std::vector<std::pair<wxString, wxString>> entries;
  // Entries are added in the order of `lists`, so the index FindConfigured returns can be used on
  // `lists` directly.
  for (const auto& list : lists) entries.emplace_back(list->m_Title, list->m_Id);
  // Lists are found by their title alone.
  const int found = FindConfigured(
      entries, name, wxString(),
      _("It seems that you have entered a URL as the task list name.\nYou need to use one of the names below "
        "instead:\n"),
      wxString::Format(_("Unable to find the chosen task list (%s).\n\nAvailable lists are:\n"), name));
  if (found >= 0)
  {
    m_TaskListTitle = lists[static_cast<size_t>(found)]->m_Title;
    m_TaskListId = lists[static_cast<size_t>(found)]->m_Id;
  }
  // Also returned when no list matched. The id is then left as it was, and if it is empty,
  // ReadItems, WriteItems and RemoveItems report the failure themselves.
  return SYNC_DONE;
}

// Serves the settings dialog: signs in first when there is no access token yet, then returns just
// the titles. A filled `error` is the sign of failure, and the array is empty in that case.
wxArrayString CGoogleTasksThread::GetTaskLists(wxString& error, bool allowReauth)
{
  if (m_AccessToken.empty() && Authenticate() != SYNC_DONE)
  {
    error = _("Unable to authenticate to Google.\nPlease verify that your email\nand password are correct.");
    return wxArrayString();
  }
  CGoogleTaskListArray lists;
  if (GetTaskLists(lists, allowReauth) != SYNC_DONE)
  {
    error = _("Unable to read the task lists.");
    return wxArrayString();
  }
  wxArrayString titles;
  for (const auto& list : lists) titles.Add(list->m_Title);
  return titles;
}

// ---- Download ----

unsigned int CGoogleTasksThread::ReadItems(COffline* offline, const icaltimetype& lastRead)
{
  if (m_TaskListId.empty())
  {
    // Nothing is known of the list: merging "nothing" would drop the offline copy.
    m_Handler->Log(CLog::LOG_DEBUG, L"Unable to download the task list because getting the url has failed.");
    return SYNC_FAILED;
  }
  CIcalComponentMap tasks;
  // DownloadTaskList adds to `tasks` only after its last page succeeded, so a failed attempt
  // leaves nothing behind for a further one.
  const unsigned int result =
      WithSignIn([&](bool allowReauth) { return DownloadTaskList(lastRead, tasks, allowReauth); });
  if (result != SYNC_DONE)
    return result;
  return UpdateOffline(offline, lastRead, tasks);
}

// A null or invalid `lastRead` asks for the whole list, any other time for the changes since then.
// The pages collect in a map of their own and reach `tasks` once the read is complete.
unsigned int CGoogleTasksThread::DownloadTaskList(const icaltimetype& lastRead, CIcalComponentMap& tasks,
                                                  bool allowReauth)
{
  if (m_TaskListId.empty())
  {
    m_Handler->Log(CLog::LOG_DEBUG, L"Unable to download the task list because getting the url has failed.");
    return SYNC_FAILED;
  }
  // Tasks completed in other clients are hidden: without showHidden a
  // full read would drop them.
  wxString address = CGoogleTasksConvert::ListTasksUrl(m_TaskListId) + L"?maxResults=100&key=" + ApiKey() +
                     L"&pp=0&showCompleted=true&showHidden=true";
  // Deleted tasks are requested only with a partial read: in a full read a task is known to be
  // gone by its absence, but among mere changes it has to be named. UpdateOffline applies the same
  // test for `partial`, and the two must agree, or a list of changes would be merged as if it were
  // the whole list.
  if (!icaltime_is_null_time(lastRead) && icaltime_is_valid_time(lastRead))
    address += L"&updatedMin=" + CGoogleTasksConvert::Encode(CGoogleTasksConvert::FormatTime(lastRead)) +
               L"&showDeleted=true";

  // The map holds raw pointers that it owns, so whoever leaves early or replaces an entry has to
  // free the component.
  CIcalComponentMap downloaded;
  wxString page;
  unsigned int result = SYNC_DONE;
  int pages = 0;
  do
  {
    if (++pages > c_MaxPages)
    {
      m_Handler->LogArgs(CLog::LOG_ERROR, L"The task list did not end after %i pages.", c_MaxPages);
      result = SYNC_FAILED;
      break;
    }
    // The token is added to the first page's address, not to the previous page's, so tokens do not
    // pile up. DownloadItems replaces `page` with the next token or empties it, which ends the
    // loop.
    const wxString pageAddress = page.empty() ? address : address + L"&pageToken=" + CGoogleTasksConvert::Encode(page);
    result = DownloadItems(pageAddress, downloaded, allowReauth, page);
  } while (result == SYNC_DONE && !page.empty());

  if (result != SYNC_DONE)
  {
    // A read that did not reach the end merges nothing.
    for (auto& entry : downloaded) icalcomponent_free(entry.second);
    return result;
  }
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i tasks from task list: %s",
                     static_cast<int>(downloaded.size()), m_TaskListTitle);
  // Ownership moves over to `tasks`; a component already there under the same UID is freed before
  // its pointer is overwritten.
  for (auto& entry : downloaded)
  {
    const auto found = tasks.find(entry.first);
    if (found != tasks.end())
      icalcomponent_free(found->second);
    tasks[entry.first] = entry.second;
  }
  return SYNC_DONE;
}

unsigned int CGoogleTasksThread::DownloadItems(const wxString& address, CIcalComponentMap& tasks, bool allowReauth,
                                               wxString& nextPage)
{
  // Emptied first, so a failed request cannot leave the previous page's token behind.
  nextPage.clear();
  Reply reply;
  const unsigned int result =
      TasksRequest(METHOD_GET, address, std::string(), reply, allowReauth, _("Unable to download the calendars."));
  if (result != SYNC_DONE)
    return result;

  *m_ServerTime = GetServerTime(reply.headers);
  if (Plumetra_GetLogLevel() & 16)
    WriteDump(reply.body);
  Json items;
  // The transfer itself went well, but the body is no usable JSON. Fail is called for the message
  // with reauthentication off, and its result is dropped in favour of SYNC_BAD_REPLY.
  if (!ExtractJsonResults(m_Handler, reply.body, items, nextPage))
  {
    Fail(reply, false, FailureFormat(_("Unable to download the calendars.")));
    return SYNC_BAD_REPLY;
  }
  for (const Json& item : items)
  {
    IcalComponentPtr component = CGoogleTasksConvert::ToIcalTaskComponent(item, m_Handler, m_TaskListId);
    // A task that cannot be converted, for lack of an id or of content, is skipped; the rest of
    // the page still counts.
    if (!component)
      continue;
    const wxString uid = CUtil::ConvertString(icalcomponent_get_uid(component.get()));
    if (uid.empty())
      continue;
    // When a UID comes twice, on one page or across pages, the later task wins and the earlier one
    // is freed.
    const auto found = tasks.find(uid);
    if (found != tasks.end())
      icalcomponent_free(found->second);
    tasks[uid] = component.release();
  }
  return SYNC_DONE;
}

void CGoogleTasksThread::WriteDump(const wxMemoryBuffer& body)
{
  // The name is fixed and each reply replaces the file, so after a download of several pages it
  // holds the last page.
  wxFileName file(m_Settings->m_OfflineFolder.GetPath(), c_DumpName);
  const std::string bytes(static_cast<const char*>(body.GetData()), body.GetDataLen());
  if (!wxFileName::DirExists(file.GetPath()))
    wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL);
  // The tasks of the account: the user's eyes only.
  if (CAtomicFile::Replace(file.GetFullPath(), bytes, CAtomicFile::c_PrivateMode))
    m_Handler->LogArgs(CLog::LOG_MESSAGE, L"File: %s", file.GetFullPath());
  else
    m_Handler->LogArgs(CLog::LOG_WARNING, L"Unable to write the reply to %s.", file.GetFullPath());
}

// Takes the tasks marked as cancelled out of `tasks` and returns them. Nothing is freed: the
// pointers change from the map to the array.
CIcalComponentArray CGoogleTasksThread::CreateExceptions(CIcalComponentMap& tasks)
{
  CIcalComponentArray deleted;
  wxArrayString uids;
  for (auto& entry : tasks)
  {
    const wxString status = CUtil::GetXProperty(entry.second, CGoogleTasksConvert::c_StatusProperty);
    if (status.IsSameAs(CGoogleTasksConvert::c_CancelledStatus, false))
    {
      deleted.Add(entry.second);
      uids.Add(entry.first);
    }
  }
  // Erased in a second pass, because removing an entry inside the loop above would invalidate its
  // iterator.
  for (const wxString& uid : uids) tasks.erase(uid);
  return deleted;
}

// The deleted tasks are split off first, so that neither the merge nor the filing takes them for
// live ones. Without an offline copy the merge is left out and the tasks are only filed.
unsigned int CGoogleTasksThread::UpdateOffline(COffline* offline, const icaltimetype& lastRead,
                                               CIcalComponentMap& tasks)
{
  CIcalComponentArray deleted = CreateExceptions(tasks);
  if (offline)
  {
    const bool partial = !icaltime_is_null_time(lastRead) && icaltime_is_valid_time(lastRead);
    download_filing::MergeOffline(*m_Handler, *offline, tasks, deleted, partial, m_Settings->m_LastSync,
                                  m_SkipCompleted);
  }
  download_filing::File(*m_Handler, tasks, deleted);
  return SYNC_DONE;
}

// ---- Upload, move and delete ----

unsigned int CGoogleTasksThread::WriteItems(icalcomponent* component, COffline* offline)
{
  // Stands for the branches that send nothing: a null component, one that is no VTODO, or a
  // missing list. They fail, yet still reach the notice at the end.
  unsigned int result = SYNC_FAILED;
  if (!component || icalcomponent_isa(component) != ICAL_VTODO_COMPONENT)
    result = SYNC_FAILED;
  else if (m_TaskListId.empty())
  {
    if (!m_Settings->m_SuppressErrors)
      ShowError(_("The task cannot be uploaded because the target task list hasn't been defined."));
  }
  else
    result = WithSignIn([&](bool allowReauth) { return UploadTask(component, offline, allowReauth); });
  // One notice per write, with its final outcome (a failed sign-in too):
  // editors wait for it.
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

// Sends the content first, as a PUT to the task's own address or a POST to the list's for a new
// task, then the place with a second POST. The second request is made only after the first
// succeeded.
unsigned int CGoogleTasksThread::UploadTask(icalcomponent* component, COffline* offline, bool allowReauth)
{
  wxString address = CGoogleTasksConvert::GetGooglePath(component, m_TaskListId, m_Handler);
  // An empty address means the task has no usable edit reference, perhaps because it names another
  // list; the task is then created in this list.
  const bool newTask = address.empty();
  if (newTask)
    address = CGoogleTasksConvert::ListTasksUrl(m_TaskListId);
  const std::string body = CGoogleTasksConvert::ToGoogleTaskComponent(component, m_Handler, newTask);
  wxString parent, taskId;
  const unsigned int result = UploadItem(address + L"?key=" + ApiKey(), body, component, offline, newTask, parent,
                                         taskId, allowReauth);
  if (result != SYNC_DONE)
    return result;
  // The address is still that of the list here. The id from the service's answer completes it, so
  // that the move can name the new task.
  if (newTask)
  {
    if (taskId.empty())
    {
      m_Handler->Log(CLog::LOG_ERROR, L"The created task came back without an id, so it cannot be placed.");
      return SYNC_FAILED;
    }
    address += L"/" + CGoogleTasksConvert::Encode(taskId);
  }
  // The move is sent even when neither a parent nor a previous task is known; those are merely
  // added when present.
  address += L"/move?key=" + ApiKey();
  if (icalproperty* related = icalcomponent_get_first_property(component, ICAL_RELATEDTO_PROPERTY))
  {
    const wxString value = CUtil::ConvertString(icalproperty_get_relatedto(related));
    // The service knows its own ids, not our UIDs: a RELATED-TO of GOOGLE-TASK-abc is sent as
    // parent=abc.
    const wxString parentId = value.Mid(CGoogleTasksConvert::c_UidPrefixLength);
    if (!parentId.empty())
      address += L"&parent=" + CGoogleTasksConvert::Encode(parentId);
  }
  const wxString previous = CUtil::GetXProperty(component, CGoogleTasksConvert::c_PreviousProperty);
  // The previous task is named only if its UID has the prefix and something after it. A UID from
  // elsewhere, or the bare prefix, adds nothing.
  if (previous.StartsWith(CGoogleTasksConvert::c_UidPrefix) &&
      previous.length() > CGoogleTasksConvert::c_UidPrefixLength)
    address += L"&previous=" + CGoogleTasksConvert::Encode(previous.Mid(CGoogleTasksConvert::c_UidPrefixLength));
  const unsigned int moved = UploadItem(address, body, component, offline, true, parent, taskId, allowReauth);
  if (newTask && (moved == SYNC_UNREACHABLE || moved == SYNC_NOT_AUTHORISED))
  {
    // The task exists on the service now: repeating the whole write would
    // create it a second time. Its placement follows as a change of it.
    QueuePlacement(component, taskId);
    // The real outcome is hidden on purpose: passed up, it would stand for the whole write,
    // including the creation that already succeeded. For a task that existed before, the outcome
    // goes up unchanged, since sending its PUT again creates nothing.
    return SYNC_FAILED;
  }
  return moved;
}

// Turns the rest of the write into an ordinary change of an existing task. It works on a clone, so
// the caller's component stays as it is, and the clone is handed over to the new operation.
// `taskId` must not be empty; UploadTask has checked that.
void CGoogleTasksThread::QueuePlacement(icalcomponent* component, const wxString& taskId)
{
  IcalComponentPtr change(icalcomponent_new_clone(component));
  icalcomponent_set_uid(change.get(), curl_transfer::Utf8(CGoogleTasksConvert::c_UidPrefix + taskId).c_str());
  // Same form as ToIcalTaskComponent writes. GetGooglePath will find the address in it, so the
  // next write uses PUT and then moves the task instead of creating another.
  CUtil::SetXProperty(change.get(), CGoogleTasksConvert::c_EditProperty,
                      m_TaskListId + L"|" + CGoogleTasksConvert::ListTasksUrl(m_TaskListId) + L"/" +
                          CGoogleTasksConvert::Encode(taskId));
  m_Handler->Log(CLog::LOG_MESSAGE,
                 L"The created task could not be placed yet; its place is sent with the next write.");
  m_Handler->CreateOperation(true, ASYNC_OPERATION_WRITE, std::move(change));
}

// Sends one request and files the task from the answer. It calls Send itself, not TasksRequest,
// because a 409 needs the conflict handling before the general failure path. `parent` and `taskId`
// change only when the answer holds a usable task.
unsigned int CGoogleTasksThread::UploadItem(const wxString& address, const std::string& body,
                                            icalcomponent* component, COffline* offline, bool post,
                                            wxString& parent, wxString& taskId, bool allowReauth)
{
  Reply reply;
  unsigned int result = SYNC_DONE;
  wxString secure = address;
  secure.Replace(L"http://", L"https://");
  if (!Send({post ? METHOD_POST : METHOD_PUT, secure, body, false}, reply))
    result = SYNC_FAILED;
  else if (IsSuccess(reply.transferCode, reply.status))
  {
    Json items;
    wxString nextPage;
    // On failure `items` is still a JSON null, which iterates as empty, so the loop below does
    // nothing and SYNC_BAD_REPLY is returned.
    if (!ExtractJsonResults(m_Handler, reply.body, items, nextPage))
      result = SYNC_BAD_REPLY;
    for (const Json& item : items)
    {
      IcalComponentPtr converted = CGoogleTasksConvert::ToIcalTaskComponent(item, m_Handler, m_TaskListId);
      if (!converted)
        continue;
      const wxString uid = CUtil::ConvertString(icalcomponent_get_uid(converted.get()));
      if (uid.StartsWith(CGoogleTasksConvert::c_UidPrefix))
        taskId = uid.Mid(CGoogleTasksConvert::c_UidPrefixLength);
      if (icalproperty* related = icalcomponent_get_first_property(converted.get(), ICAL_RELATEDTO_PROPERTY))
        parent = CUtil::ConvertString(icalproperty_get_relatedto(related));
      // Comes last in the loop because it gives `converted` away; the UID and the parent have to
      // be read before.
      AddComponent(component, std::move(converted), offline);
    }
  }
  else if (reply.transferCode == CURLE_OK && reply.status == 409)
  {
    StoreConflict(reply, component, offline);
    // The write counts as failed although the service's version has been filed, because the local
    // change did not get through.
    result = SYNC_FAILED;
  }
  else
    result = Fail(reply, allowReauth, FailureFormat(_("Unable to upload the task: ") + Summary(component)));
  return result;
}

// The local text is saved before the service's version is filed. A failed save is logged and left
// out of the message, but does not stop the rest.
void CGoogleTasksThread::StoreConflict(const Reply& reply, icalcomponent* component, COffline* offline)
{
  // The service's version wins; the local one is kept in a file the message names.
  const std::string text = ical_output::Text(component);
  const wxString kept = CConflictFile::Keep(m_Settings->m_OfflineFolder.GetPath(),
                                            m_Handler->m_KindName + L"-" + m_Handler->m_CalendarId,
                                            CUtil::ConvertString(icalcomponent_get_uid(component)), text);
  if (kept.empty())
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to keep the local version of a refused task.");
  if (!m_Settings->m_SuppressErrors)
  {
    wxString detail = _("The task cannot be uploaded to the Google Tasks due to a conflict. The updated task will be "
                        "reloaded from the Google Tasks.");
    if (!kept.empty())
      detail += L"\n\n" + wxString::Format(_("Your version of the task was saved in:\n%s"), kept);
    ShowError(detail);
  }
  Json items;
  wxString nextPage;
  // If the refusal carries no JSON, there is no version to file; the local one has already been
  // put aside by then.
  if (!ExtractJsonResults(m_Handler, reply.body, items, nextPage))
    return;
  std::vector<IcalComponentPtr> tasks;
  for (const Json& item : items)
  {
    IcalComponentPtr converted = CGoogleTasksConvert::ToIcalTaskComponent(item, m_Handler, m_TaskListId);
    if (!converted || !icalcomponent_get_uid(converted.get()))
      continue;
    // A later one of the same UID replaces an earlier one.
    for (auto& earlier : tasks)
      if (earlier && strcmp(icalcomponent_get_uid(earlier.get()), icalcomponent_get_uid(converted.get())) == 0)
        earlier.reset();
    tasks.push_back(std::move(converted));
  }
  for (IcalComponentPtr& task : tasks) download_filing::FileServerCopy(*m_Handler, std::move(task), offline, m_SkipCompleted);
  m_Handler->Log(CLog::LOG_MESSAGE, L"Updated the conflicted item from Google Calendar.");
}

void CGoogleTasksThread::AddComponent(icalcomponent* written, IcalComponentPtr converted, COffline* offline)
{
  download_filing::FileWritten(*m_Handler, written, std::move(converted), offline, 0);
}

// Sends the notice of the outcome in each case, even when nothing could be requested because the
// list is unknown or the component is no VTODO.
unsigned int CGoogleTasksThread::RemoveItems(icalcomponent* component)
{
  unsigned int result = SYNC_FAILED;
  if (!m_TaskListId.empty() && component && icalcomponent_isa(component) == ICAL_VTODO_COMPONENT)
    result = WithSignIn([&](bool allowReauth) { return DeleteTask(component, allowReauth); });
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

unsigned int CGoogleTasksThread::DeleteTask(icalcomponent* component, bool allowReauth)
{
  const wxString address = CGoogleTasksConvert::GetGooglePath(component, m_TaskListId, m_Handler);
  // Without an accepted edit reference there is no address to delete at, so no request is made and
  // the removal fails. This also covers a task whose reference names another list.
  if (address.empty())
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to delete the task since the Google path is missing from it.");
    return SYNC_FAILED;
  }
  Reply reply;
  return TasksRequest(METHOD_DELETE, address + L"?key=" + ApiKey(), std::string(), reply, allowReauth,
                      _("Unable to delete the task: ") + Summary(component));
}
