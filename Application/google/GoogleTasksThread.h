// CGoogleTasksThread: the sync worker of one Google Tasks calendar. Each
// batch signs in when it holds no access token (OAuth 2.0: the
// authorisation code or the stored refresh token is exchanged at the token
// endpoint) and finds the configured task list by its title; reads download
// the list's tasks (all pages) and merge them with the offline copy, writes
// create or update a task and then place it with a move, removals delete it.
// Created and deleted by its CGoogleTasksHandler on the GUI thread;
// everything else runs on the worker's thread. The wizard's "Select task
// list" makes one that never runs and lists the task lists on its action
// thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/buffer.h>
#include <wx/string.h>

#include "google/GoogleTasksHandler.h"
#include "model/ModelTypes.h"
#include "google/GoogleWorker.h"

// One task list of the account.
struct GoogleTaskList
{
  wxString m_Title;
  wxString m_Id;  // the service's id, as the service wrote it
};

using CGoogleTaskListArray = std::vector<std::unique_ptr<GoogleTaskList>>;

class CGoogleTasksThread : public CGoogleWorker<CGoogleTasksHandler, GoogleTasksSettings>
{
public:
  // Joinable; `proxyPasswordPlain` as for COAuthKindWorker (the wizard's
  // worker, made off the GUI thread, decodes it itself).
  CGoogleTasksThread(CGoogleTasksHandler* handler, std::unique_ptr<GoogleTasksSettings> settings,
                     bool proxyPasswordPlain = false);
  ~CGoogleTasksThread() override;

  // SYNC_FAILED without a task-list id and SYNC_BAD_REPLY for a reply that
  // is no JSON: neither merges anything.
  unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) override;
  // Create (POST) or update (PUT), then a move; the reply's task replaces
  // the written one in the model and the offline copy. Each call posts
  // exactly one item-written notice with its final result.
  unsigned int WriteItems(icalcomponent* component, COffline* offline) override;
  // Deletes the task at its reference; one item-written notice.
  unsigned int RemoveItems(icalcomponent* component) override;

  // Every task list of the account (all pages), in reply order; entries
  // without an id are left out. 0 when at least one came back;
  // `allowReauth`: a 401 comes back as SYNC_NOT_AUTHORISED, silently.
  unsigned int GetTaskLists(CGoogleTaskListArray& lists, bool allowReauth);
  // Finds the configured list (title in any case; empty: the first). A list
  // that is not found is reported to the user and gives 0.
  unsigned int GetTaskListUrl(bool allowReauth);
  // The wizard's listing: signs in first when needed; on failure an empty
  // list and the user's text in `error`.
  wxArrayString GetTaskLists(wxString& error, bool allowReauth);
  // Downloads every page of the list's tasks into `tasks` (UID -> VTODO,
  // owned by the map's user). `lastRead` neither null nor invalid: only the
  // changes since then, deleted ones included.
  unsigned int DownloadTaskList(const icaltimetype& lastRead, CIcalComponentMap& tasks, bool allowReauth);
  // The tasks the service reports deleted, taken out of `tasks`.
  static CIcalComponentArray CreateExceptions(CIcalComponentMap& tasks);
  // Merges with the offline copy (may be null) and hands every task on.
  unsigned int UpdateOffline(COffline* offline, const icaltimetype& lastRead, CIcalComponentMap& tasks);

  const wxString& GetTaskListId() const { return m_TaskListId; }
  const wxString& GetTaskListTitle() const { return m_TaskListTitle; }

  // The most pages one listing follows; a service that keeps handing out
  // page tokens past this fails the read instead of looping.
  static int c_MaxPages;

private:
  // One API request on `address` (its query already holds the key), on
  // https; SYNC_DONE or Fail's code with the literal first line `detail`.
  unsigned int TasksRequest(eMethod method, wxString address, const std::string& body, Reply& reply,
                            bool allowReauth, const wxString& detail, bool showUnreachable = true);
  // One page of tasks; `nextPage` receives the reply's page token.
  unsigned int DownloadItems(const wxString& address, CIcalComponentMap& tasks, bool allowReauth,
                             wxString& nextPage);
  unsigned int UploadTask(icalcomponent* component, COffline* offline, bool allowReauth);
  unsigned int UploadItem(const wxString& address, const std::string& body, icalcomponent* component,
                          COffline* offline, bool post, wxString& parent, wxString& taskId, bool allowReauth);
  // Queues the move of a task created under `taskId` whose own move could
  // not be sent, as a write of that (now existing) task.
  void QueuePlacement(icalcomponent* component, const wxString& taskId);
  void StoreConflict(const Reply& reply, icalcomponent* component, COffline* offline);
  void AddComponent(icalcomponent* written, IcalComponentPtr converted, COffline* offline);
  unsigned int DeleteTask(icalcomponent* component, bool allowReauth);
  void WriteDump(const wxMemoryBuffer& body);

  // "Google Tasks Error (<id>)!"
  wxString ErrorTitle() const override;
  unsigned int FindTarget(bool allowReauth) override { return GetTaskListUrl(allowReauth); }
  wxString RevokedText() const override;

  wxString m_TaskListTitle;
  wxString m_TaskListId;

};
