// The Google Tasks worker against the Google stand-in's Tasks API: sign-in,
// task lists, download and offline merge, upload with move, delete, and the
// replies that must not be taken for success.
#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/dir.h>

#include "GoogleTestSupport.h"
#include "common/TestSeams.h"
#include "common/WriteNotices.h"
#include "config/ServiceAddresses.h"
#include "google/GoogleTasksConvert.h"
#include "google/GoogleTasksHandler.h"
#include "google/GoogleTasksThread.h"
#include "handlers/Offline.h"
#include "handlers/ThreadHelper.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Log.h"

namespace
{
// Ids with "+", "/" and "=": the stand-in finds them only when they travel percent-encoded.
const char c_Lists[] = R"([{"id":"L0","title":"Home"},{"title":"No id"},{"id":"W+k/1=","title":"Work"},)"
                       R"({"id":"L2","title":"Work"},{"id":"L3","title":"Later"}])";
// Id of the earlier of the two lists titled "Work" in c_Lists. In a request path it reads
// W%2Bk%2F1%3D, which is the form the expected request lines below use.
const char c_WorkId[] = "W+k/1=";

// Fixture for a calendar named Work whose wanted list is "work". The usual order is Start,
// MakeHandler, then ReadyWorker, after which the test calls the worker directly on its own thread.
// Results are read from three places: the store's pending components, the requests posted to
// m_Host, and the request lines the service recorded.
class GoogleTasksThreadTest : public GoogleTest
{
protected:
  // The base goes first because it prepares the host and the settings used here. The account and
  // list are written before a handler is made, as the handler loads them in its constructor.
  void SetUp() override
  {
    GoogleTest::SetUp();
    CGoogleTasksThread::ResetSessionId();
    m_Store = std::make_unique<CCalendarManager>();
    m_Host.m_Store = m_Store.get();
    m_File.Write(L"/Google Tasks/Work/Email", L"anna@mail.test");
    m_File.Write(L"/Google Tasks/Work/TaskList", L"work");
  }
  // The host lets go of the store before the store is destroyed, so it never holds a dangling
  // pointer while the base tears down.
  void TearDown() override
  {
    m_Host.m_Store = nullptr;
    m_Store.reset();
    CGoogleTasksThread::ResetSessionId();
    GoogleTest::TearDown();
  }

  // Returns false when the service did not start, so callers wrap it in ASSERT_TRUE. The lists are
  // set here, before a worker can ask for them.
  bool Start()
  {
    if (!StartService())
      return false;
    m_Service->Control("tasklists", c_Lists);
    return true;
  }
  // The code is put straight into the settings, so the worker can sign in without a dialog. Copies
  // and dumps land in "backups" below the test's own folder.
  std::unique_ptr<CGoogleTasksHandler> MakeHandler()
  {
    auto handler = std::make_unique<CGoogleTasksHandler>(&m_File, L"Work", c_GoogleTasksKind);
    handler->SetStore(m_Store.get());
    handler->m_KindSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
    handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_ServiceCode);
    return handler;
  }
  // The worker is handed a raw handler pointer, so the handler must outlive it; tests declare the
  // handler first. Settings are duplicated at this point, so a test changes m_KindSettings before
  // calling this.
  std::unique_ptr<CGoogleTasksThread> MakeWorker(CGoogleTasksHandler& handler)
  {
    return std::make_unique<CGoogleTasksThread>(&handler, handler.DuplicateSettings());
  }
  // A worker signed in with the "Work" list found.
  std::unique_ptr<CGoogleTasksThread> ReadyWorker(CGoogleTasksHandler& handler)
  {
    auto worker = MakeWorker(handler);
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
    EXPECT_EQ(wxString(c_WorkId), worker->GetTaskListId());
    return worker;
  }
  // The service keeps tasks by list id, so the array is wrapped as {"W+k/1=":[...]}, with the id
  // unencoded.
  void Tasks(const std::string& json) { m_Service->Control("tasks", std::string("{\"") + c_WorkId + "\":" + json + "}"); }

  // Gives the pending component of a uid as iCalendar text, or an empty string when there is no
  // entry, the entry is null or it has no component. In those cases mode is left untouched, so a
  // caller that reuses the variable still sees the previous value. The lock is held throughout
  // because a running worker may change the map.
  std::string PendingText(const wxString& uid, int* mode = nullptr)
  {
    wxMutexLocker lock(m_Store->m_Mutex);
    const auto found = m_Store->m_PendingComponents.find(uid);
    if (found == m_Store->m_PendingComponents.end() || !found->second || !found->second->m_Component)
      return std::string();
    if (mode)
      *mode = CCalendarManager::ModeOf(*found->second);
    // The _r variant returns memory the caller owns, hence the copy and the free.
    char* text = icalcomponent_as_ical_string_r(found->second->m_Component.get());
    const std::string copy = text ? text : "";
    free(text);
    return copy;
  }
  size_t PendingCount()
  {
    wxMutexLocker lock(m_Store->m_Mutex);
    return m_Store->m_PendingComponents.size();
  }
  // Used between two reads, so that what is pending afterwards comes from the second read alone.
  void ClearPending()
  {
    wxMutexLocker lock(m_Store->m_Mutex);
    m_Store->m_PendingComponents.clear();
  }
  // Messages are posted as events. Without processing the pending ones first, the host would not
  // have received them and the list could look empty.
  std::vector<PostedRequest> Messages()
  {
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    return m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE);
  }
  // The latest recorded request that starts with the prefix, or an empty string if there is none.
  // The search from position 0 matches only at the start of a line.
  std::string LastRequest(const std::string& prefix)
  {
    std::string last;
    for (const std::string& line : m_Service->Requests())
      if (line.rfind(prefix, 0) == 0)
        last = line;
    return last;
  }
  // END:VTODO is appended directly, so each property line passed in must bring its own line break.
  static IcalComponentPtr Todo(const std::string& lines)
  {
    return IcalComponentPtr(icalcomponent_new_from_string(("BEGIN:VTODO\r\n" + lines + "END:VTODO\r\n").c_str()));
  }
  // The edit reference of task `id` in the Work list, as a download writes it.
  std::string Edit(const std::string& id)
  {
    // The form is list id, a bar, then the task's address. The id before the bar is plain while
    // both ids in the address are encoded: "p/1" would end the address as "p%2F1".
    return "X-PLUMETRA-GOOGLE-EDIT:" + std::string(c_WorkId) + "|" +
           std::string(CGoogleTasksConvert::ListTasksUrl(c_WorkId).utf8_str()) + "/" +
           std::string(CGoogleTasksConvert::Encode(wxString::FromUTF8(id.c_str())).utf8_str()) + "\r\n";
  }

  std::unique_ptr<CCalendarManager> m_Store;
};
}  // namespace

TEST_F(GoogleTasksThreadTest, SignsInWithEncodedValuesAndFindsTheListAcrossPages)
{
  ASSERT_TRUE(Start());
  // Two entries to a page: the five lists of c_Lists take three pages, with the wanted "Work" on
  // the second and "Later" alone on the last.
  m_Service->Control("taskpage", "2");
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  // The code holds "/", "+" and "=": it is accepted only when percent-encoded.
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(1, Count("POST /o/oauth2/token 0 authorization_code"));
  // "work" finds "Work"; of two lists of that title the earlier wins.
  EXPECT_EQ(wxString(c_WorkId), worker->GetTaskListId());
  EXPECT_EQ(L"Work", worker->GetTaskListTitle());
  EXPECT_TRUE(Messages().empty());

  // The refresh token goes to the settings in its stored form only.
  const std::vector<wxString> writes = Writes();
  // A single write also shows that neither the short-lived access token nor the code is sent to
  // the settings.
  ASSERT_EQ(1u, writes.size());
  EXPECT_TRUE(writes[0].StartsWith(L"Google Tasks Auth/anna@mail.test;RefreshToken;")) << writes[0];
  EXPECT_FALSE(writes[0].Contains(L"1//rt-")) << writes[0];

  // Every page is read: the titles of the last page are among the lists.
  CGoogleTaskListArray lists;
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->GetTaskLists(lists, false));
  ASSERT_EQ(4u, lists.size());  // the one without an id is left out
  EXPECT_EQ(L"Later", lists[3]->m_Title);
}

TEST_F(GoogleTasksThreadTest, AListThatIsNotFoundIsReportedEvenWithErrorsSuppressed)
{
  ASSERT_TRUE(Start());
  struct Row
  {
    const wchar_t* taskList;
    const wchar_t* lead;
  };
  const Row rows[] = {
      {L"Garden", L"Unable to find the chosen task list (Garden)."},
      {L"https://tasks.test/list", L"It seems that you have entered a URL as the task list name."},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.taskList).utf8_str().data());
    // Messages are counted per row, so those of the previous row must go first.
    m_Host.Clear();
    auto handler = MakeHandler();
    handler->m_KindSettings.m_TaskList = row.taskList;
    handler->m_KindSettings.m_SuppressErrors = true;
    auto worker = MakeWorker(*handler);
    // A missing list is not a failed start: Initialize still reports success, and the empty list
    // id is what tells a caller that there is nothing to work on.
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
    EXPECT_TRUE(worker->GetTaskListId().empty());
    const std::vector<PostedRequest> messages = Messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_TRUE(messages[0].text.Contains(row.lead)) << messages[0].text;
    // The user is shown the titles to choose from, one to a line. Both lists named Work appear,
    // and the one without an id does not, which leaves four of five.
    EXPECT_TRUE(messages[0].text.EndsWith(L"Home\nWork\nWork\nLater\n")) << messages[0].text;
    // "Work" here is the calendar's name; neither row asks for a list of that title.
    EXPECT_TRUE(messages[0].text.Contains(L"Google Tasks Error (Work)!")) << messages[0].text;
  }
  // An empty name takes the account's first list.
  auto handler = MakeHandler();
  handler->m_KindSettings.m_TaskList.clear();
  auto worker = MakeWorker(*handler);
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(L"L0", worker->GetTaskListId());
}

TEST_F(GoogleTasksThreadTest, ARefusedTokenBringsExactlyOneNewSignInPerRequest)
{
  ASSERT_TRUE(Start());
  auto handler = MakeHandler();
  auto worker = ReadyWorker(*handler);
  Tasks(R"([{"id":"t1","title":"One","status":"needsAction"}])");

  // The number is how many of the following requests are refused. With 1, the repeat after the new
  // sign-in gets through.
  m_Service->Control("unauthorized", "1");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // One sign-in from ReadyWorker and one for the refused request.
  EXPECT_EQ(2, Count("POST /o/oauth2/token"));

  // An update refused once: one sign-in, then both the update and the move.
  m_Service->Control("unauthorized", "1");
  IcalComponentPtr task = Todo("UID:GOOGLE-TASK-t1\r\nSUMMARY:One done\r\nSTATUS:COMPLETED\r\n" + Edit("t1"));
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(task.get(), nullptr));
  EXPECT_EQ(3, Count("POST /o/oauth2/token"));
  // The refused update and its repeat. The move that follows uses the new token and is sent once.
  EXPECT_EQ(2, Count("PUT /tasks/v1/lists/W%2Bk%2F1%3D/tasks/t1?key="));
  EXPECT_EQ(1, Count("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks/t1/move?key="));
  EXPECT_TRUE(Messages().empty());

  // Refused again after the new sign-in: reported, and no third sign-in.
  m_Service->Control("unauthorized", "2");
  m_Host.Clear();
  // Both the delete and its repeat are refused. The sign-in count goes from 3 to 4 and stops
  // there, which keeps a permanently refused account from looping.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->RemoveItems(task.get()));
  EXPECT_EQ(4, Count("POST /o/oauth2/token"));
  const std::vector<PostedRequest> messages = Messages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"Unable to delete the task: One done\n")) << messages[0].text;
  // The service's own error text closes the message, after the line that names the task.
  EXPECT_TRUE(messages[0].text.EndsWith(L"\nInvalid Credentials")) << messages[0].text;
}

TEST_F(GoogleTasksThreadTest, FullReadTakesEveryPageAndIncrementalReadRemovesDeletedTasks)
{
  ASSERT_TRUE(Start());
  m_Service->Control("taskpage", "2");
  Tasks(R"([{"id":"t1","title":"One","status":"needsAction","updated":"2026-01-01T10:00:00.000Z"},)"
        R"({"id":"t2","title":"Two","parent":"t1","updated":"2026-01-01T10:00:00.000Z"},)"
        R"({"id":"t3","title":"Three","status":"completed","updated":"2026-01-01T10:00:00.000Z"},)"
        R"({"id":"t4","title":"Gone","deleted":true,"updated":"2026-01-01T10:00:00.000Z"},)"
        // Completed in another client: the service hides it unless asked.
        R"({"id":"t6","title":"Done elsewhere","status":"completed","hidden":true,)"
        R"("updated":"2026-01-01T10:00:00.000Z"},)"
        R"({"id":"t5","title":"Five","updated":"2026-01-01T10:00:00.000Z"}])");
  auto handler = MakeHandler();
  handler->m_KindSettings.m_KeepOfflineCopy = true;
  auto worker = ReadyWorker(*handler);
  COffline offline(CThreadHelper::CreateOfflineFilePath(m_Folder, L"tasks-offline"));
  CLog::c_Mask |= 16;

  // A null time asks for the full read. It sends no lower time bound and no showDeleted, unlike
  // the incremental read further down.
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(&offline, icaltime_null_time()));
  // Five tasks shown (the deleted one is not asked for), two to a page.
  EXPECT_EQ(3, Count("GET /tasks/v1/lists/W%2Bk%2F1%3D/tasks?maxResults=100&key="));
  const std::string full = LastRequest("GET /tasks/v1/lists/");
  // The token 4 belongs to the third page: two pages of two tasks came before it. Hidden tasks
  // must be asked for, or t6 would be missing.
  EXPECT_NE(std::string::npos, full.find("&pp=0&showCompleted=true&showHidden=true&pageToken=4")) << full;
  EXPECT_EQ(std::string::npos, full.find("showDeleted")) << full;
  int mode = -1;
  // The page past the first ones arrives: a full merge never drops it.
  EXPECT_NE(std::string::npos, PendingText(L"GOOGLE-TASK-t5", &mode).find("SUMMARY:Five"));
  EXPECT_EQ(0, mode);
  EXPECT_NE(std::string::npos, PendingText(L"GOOGLE-TASK-t2").find("RELATED-TO:GOOGLE-TASK-t1"));
  EXPECT_NE(std::string::npos, PendingText(L"GOOGLE-TASK-t6").find("STATUS:COMPLETED"));
  // t1, t2, t3, t5 and t6; t4 was already deleted and never enters the calendar.
  EXPECT_EQ(5u, PendingCount());
  EXPECT_EQ(5u, offline.m_Items.size());
  bool lastSync = false;
  // The writes may include others, such as the refresh token from signing in, so it is enough that
  // one of them records the read time.
  for (const wxString& write : Writes()) lastSync |= write.StartsWith(L"Google Tasks/Work;LastSync;");
  EXPECT_TRUE(lastSync);
  // With debug logging the reply is kept for reading, for the user alone.
  const wxString dump = m_Folder + L"/backups/GoogleTasksDump.json";
  ASSERT_TRUE(wxFileExists(dump));
  EXPECT_NE(std::string::npos, ReadText(dump).find("\"Five\""));
  struct stat info;
  ASSERT_EQ(0, stat(dump.utf8_str(), &info));
  // Read and write for the owner and nothing for others; the mask drops the file type bits that
  // st_mode also holds.
  EXPECT_EQ(0600u, info.st_mode & 0777);

  // t1 deleted on the service meanwhile: the next poll takes it away.
  ClearPending();
  // Only t1 has a newer change time. t5 keeps its old one, so the incremental read should not
  // bring it again.
  Tasks(R"([{"id":"t1","title":"One","deleted":true,"updated":"2026-01-02T10:00:00.000Z"},)"
        R"({"id":"t5","title":"Five","updated":"2026-01-01T10:00:00.000Z"}])");
  icaltimetype lastRead = icaltime_from_timet_with_zone(1767261600, 0, icaltimezone_get_utc_timezone());  // 2026-01-01T10:00Z
  // One second past 10:00:00 makes the lower bound 10:00:01. t5, changed at exactly 10:00:00,
  // falls outside it.
  lastRead.second += 1;
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(&offline, lastRead));
  const std::string incremental = LastRequest("GET /tasks/v1/lists/");
  EXPECT_NE(std::string::npos,
            incremental.find("&showCompleted=true&showHidden=true&updatedMin=2026-01-01T10%3A00%3A01.000Z"
                             "&showDeleted=true"))
      << incremental;
  EXPECT_NE(std::string::npos, PendingText(L"GOOGLE-TASK-t1", &mode).find("UID:GOOGLE-TASK-t1"));
  // The removal travels as a component with the delete flag, marked as coming from the handler
  // rather than from the user.
  EXPECT_EQ(CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER, mode);
  // t2, t3 and t6 are missing from this reply too, yet no removal is pending for them. In an
  // incremental read absence means unchanged, and only an explicit deleted mark removes a task.
  EXPECT_EQ(1u, PendingCount());
  // Gone from the offline copy (a removed entry stays only as an empty slot).
  const auto found = offline.m_Items.find(L"GOOGLE-TASK-t1");
  EXPECT_TRUE(found == offline.m_Items.end() || !found->second);
  EXPECT_EQ(1u, offline.m_Items.count(L"GOOGLE-TASK-t5"));
}

TEST_F(GoogleTasksThreadTest, ReadsThatFailMergeNothingAndRecordNoReadTime)
{
  ASSERT_TRUE(Start());
  Tasks(R"([{"id":"t1","title":"One"}])");
  auto handler = MakeHandler();
  handler->m_KindSettings.m_KeepOfflineCopy = true;
  COffline offline(CThreadHelper::CreateOfflineFilePath(m_Folder, L"tasks-offline"));
  // This task exists only in the offline copy. A failed read mistaken for an empty list would
  // remove it, so its survival is the proof that nothing was merged.
  IcalComponentPtr kept = Todo("UID:kept\r\nSUMMARY:Kept\r\n");
  offline.WriteComponent(kept.get());

  {
    // Before the list is known there is nothing to read: not a successful empty read.
    auto worker = MakeWorker(*handler);
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->ReadItems(&offline, icaltime_null_time()));
  }
  auto worker = ReadyWorker(*handler);
  // Signing in has already posted requests; they are cleared so that the checks below see only
  // what the reads cause.
  m_Host.Clear();
  struct Row
  {
    const char* field;
    unsigned int result;
  };
  const Row rows[] = {
      {"notjson", CThreadHelper::SYNC_BAD_REPLY},  // a 200 with a page that is no JSON
      {"unauthorized", CThreadHelper::SYNC_FAILED},  // refused before and after a new sign-in
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.field);
    // Two bad replies, so that for "unauthorized" both the first try and the repeat after the new
    // sign-in are refused.
    m_Service->Control(row.field, "2");
    EXPECT_EQ(row.result, worker->ReadItems(&offline, icaltime_null_time()));
    EXPECT_EQ(1u, offline.m_Items.count(L"kept"));
    EXPECT_EQ(0u, PendingCount());
    // A recorded read time would make the next poll incremental and skip the changes this read
    // missed.
    for (const wxString& write : Writes()) EXPECT_FALSE(write.Contains(L"LastSync")) << write;
    // Ends the fault even if part of its count was not used up, so the next row meets only its
    // own.
    m_Service->Control(row.field, "0");
  }
}

TEST_F(GoogleTasksThreadTest, NewSubTaskIsCreatedMovedUnderItsParentAndTakesTheServicesUid)
{
  ASSERT_TRUE(Start());
  Tasks(R"([{"id":"p/1","title":"Parent","updated":"2026-01-01T10:00:00.000Z"},)"
        R"({"id":"s 2","title":"Sibling","parent":"p/1","updated":"2026-01-01T10:00:00.000Z"}])");
  auto handler = MakeHandler();
  handler->m_KindSettings.m_KeepOfflineCopy = true;
  auto worker = ReadyWorker(*handler);
  COffline offline(CThreadHelper::CreateOfflineFilePath(m_Folder, L"tasks-offline"));
  // The links to parent and sibling are calendar uids. The GOOGLE-TASK- prefix marks the rest as a
  // service id, and the upload has to strip it: "GOOGLE-TASK-p/1" is sent as parent p/1.
  IcalComponentPtr task = Todo("UID:local-7\r\nSUMMARY:Child\r\nPRIORITY:1\r\nRELATED-TO:GOOGLE-TASK-p/1\r\n"
                               "X-PLUMETRA-TASK-PREVIOUS:GOOGLE-TASK-s 2\r\n");
  offline.WriteComponent(task.get());

  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(task.get(), &offline));
  EXPECT_EQ(1, Count("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks?key="));
  // Parent and previous sibling travel percent-encoded.
  EXPECT_EQ(1, Count("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks/T1%2Bx%2F%3D/move?key="));
  const std::string move = LastRequest("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks/T1");
  // "p/1" becomes p%2F1 and "s 2" becomes s%202.
  EXPECT_NE(std::string::npos, move.find("&parent=p%2F1&previous=s%202")) << move;

  int mode = -1;
  const std::string stored = PendingText(L"GOOGLE-TASK-T1+x/=", &mode);
  EXPECT_NE(std::string::npos, stored.find("RELATED-TO:GOOGLE-TASK-p/1")) << stored;
  EXPECT_EQ(std::string::npos, stored.find("PRIORITY")) << stored;  // the reply's task replaces ours
  // The service's version goes in under the new uid with the overwrite mode, so it replaces what
  // is there instead of being merged with it.
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE, mode);
  // The service chose another uid, so the local one has to be removed in the store and in the
  // offline copy. Otherwise the task would show up twice.
  EXPECT_NE(std::string::npos, PendingText(L"local-7", &mode).find("UID:local-7"));
  EXPECT_EQ(CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER, mode);
  EXPECT_EQ(0u, offline.m_Items.count(L"local-7"));
  EXPECT_EQ(1u, offline.m_Items.count(L"GOOGLE-TASK-T1+x/="));
  // One notice for the write, though it took the create and the move.
  const std::vector<PostedRequest> written = m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN);
  ASSERT_EQ(1u, written.size());
  // In these notices extra is 1 for a write that succeeded and 0 for one that failed.
  EXPECT_EQ(1, written[0].extra);

  // Without a parent or with a previous value that is no service id, the move goes bare.
  IcalComponentPtr plain = Todo("UID:local-8\r\nSUMMARY:Plain\r\nX-PLUMETRA-TASK-PREVIOUS:local-3\r\n");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(plain.get(), nullptr));
  // T2 is the start of the id the service gives to the second task created in this test.
  const std::string bare = LastRequest("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks/T2");
  EXPECT_NE(std::string::npos, bare.find("/move?key=")) << bare;
  EXPECT_EQ(std::string::npos, bare.find("parent=")) << bare;
  EXPECT_EQ(std::string::npos, bare.find("previous=")) << bare;
}

TEST_F(GoogleTasksThreadTest, AConflictKeepsTheServicesTaskAndOursInANamedFile)
{
  ASSERT_TRUE(Start());
  Tasks(R"([{"id":"t1","title":"Theirs","updated":"2026-01-01T10:00:00.000Z"}])");
  auto handler = MakeHandler();
  handler->m_KindSettings.m_KeepOfflineCopy = true;
  auto worker = ReadyWorker(*handler);
  COffline offline(CThreadHelper::CreateOfflineFilePath(m_Folder, L"tasks-offline"));
  IcalComponentPtr task = Todo("UID:GOOGLE-TASK-t1\r\nSUMMARY:Mine\r\n" + Edit("t1"));

  // The service refuses the next update as a conflict, as if the task had changed there since it
  // was last read.
  m_Service->Control("conflict", "1");
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->WriteItems(task.get(), &offline));
  // The move comes after a successful update only; a refused change must not shift the task
  // either.
  EXPECT_EQ(0, Count("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks/t1/move"));
  int mode = -1;
  EXPECT_NE(std::string::npos, PendingText(L"GOOGLE-TASK-t1", &mode).find("SUMMARY:Theirs"));
  // Overwrite puts the service's version in place of the user's edit in the store, where a merge
  // might keep parts of both.
  EXPECT_EQ(CCalendarManager::MODE_FROM_HANDLER | CCalendarManager::MODE_KEEP_HANDLERS |
                CCalendarManager::MODE_OVERWRITE,
            mode);
  EXPECT_EQ(1u, offline.m_Items.count(L"GOOGLE-TASK-t1"));

  const std::vector<PostedRequest> messages = Messages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"due to a conflict")) << messages[0].text;
  wxArrayString files;
  wxDir::GetAllFiles(m_Folder + L"/backups", &files, L"*-conflict.ics");
  // Exactly one file, and the message must name it: it is where the user finds the edit that lost.
  ASSERT_EQ(1u, files.GetCount());
  EXPECT_TRUE(messages[0].text.Contains(files[0])) << messages[0].text;
  EXPECT_NE(std::string::npos, ReadText(files[0]).find("SUMMARY:Mine"));
  const std::vector<PostedRequest> written = m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN);
  ASSERT_EQ(1u, written.size());
  // The edit never reached the service, so the write is told as failed even though a copy was
  // saved.
  EXPECT_EQ(0, written[0].extra);
}

TEST_F(GoogleTasksThreadTest, DeleteReachesOnlyTasksWithAReferenceToTheConfiguredService)
{
  ASSERT_TRUE(Start());
  Tasks(R"([{"id":"t1","title":"One"}])");
  auto handler = MakeHandler();
  auto worker = ReadyWorker(*handler);

  IcalComponentPtr task = Todo("UID:GOOGLE-TASK-t1\r\nSUMMARY:One\r\n" + Edit("t1"));
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->RemoveItems(task.get()));
  EXPECT_EQ(1, Count("DELETE /tasks/v1/lists/W%2Bk%2F1%3D/tasks/t1?key="));

  // Never uploaded, or pointing elsewhere: no request, and the token stays home.
  m_Host.Clear();
  CLog::c_Mask |= 16;
  // The first task has no edit reference at all. The second has the right list id but an address
  // on another host, so the id alone must not be enough: the request would carry the account's
  // token there.
  for (const std::string& lines :
       {std::string("UID:local\r\nSUMMARY:Local\r\n"),
        std::string("UID:GOOGLE-TASK-t1\r\nX-PLUMETRA-GOOGLE-EDIT:") + c_WorkId +
            "|https://attacker.test/tasks/v1/lists/x/tasks/t1\r\n"})
  {
    IcalComponentPtr other = Todo(lines);
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->RemoveItems(other.get()));
  }
  // Still the one delete from the start of the test. The short prefix counts deletes on any path.
  EXPECT_EQ(1, Count("DELETE "));
  // Each refused delete is told as failed.
  const std::vector<PostedRequest> written = m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN);
  ASSERT_EQ(2u, written.size());
  EXPECT_EQ(0, written[0].extra);
  EXPECT_EQ(0, written[1].extra);
  // wxWidgets may hold log messages back, so they are flushed before the log is searched.
  wxLog::FlushActive();
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to delete the task since the Google path is missing from it."));
}

TEST_F(GoogleTasksThreadTest, ASessionRedirectIsFollowedWithoutItsBodyAndKeptForLaterRequests)
{
  ASSERT_TRUE(Start());
  Tasks(R"([{"id":"t1","title":"One"}])");
  auto handler = MakeHandler();
  auto worker = ReadyWorker(*handler);
  // From now on the service answers with a redirect that hands out this session id, until a
  // request brings it along.
  m_Service->Control("gsessionid", "S3ss-ion");

  // The 302 carries a JSON body of its own; only the repeat's reply is read.
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(nullptr, icaltime_null_time()));
  EXPECT_NE(std::string::npos, PendingText(L"GOOGLE-TASK-t1").find("SUMMARY:One"));
  // Kept as a ready query parameter in static state, which is how the later update can send it
  // without another redirect.
  EXPECT_EQ(L"gsessionid=S3ss-ion", CGoogleTasksThread::GetSessionId());

  IcalComponentPtr task = Todo("UID:GOOGLE-TASK-t1\r\nSUMMARY:One more\r\n" + Edit("t1"));
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(task.get(), nullptr));
  EXPECT_NE(std::string::npos, LastRequest("PUT ").find("&gsessionid=S3ss-ion")) << LastRequest("PUT ");
  EXPECT_NE(std::string::npos, PendingText(L"GOOGLE-TASK-t1").find("SUMMARY:One more"));
}

TEST_F(GoogleTasksThreadTest, NoCodeTokenSecretOrKeyReachesTheLogOrTheSettingsRequests)
{
  ASSERT_TRUE(Start());
  CLog::c_Mask |= 8 | 16;  // with the transfer traced
  Tasks(R"([{"id":"t1","title":"One"}])");
  auto handler = MakeHandler();
  auto worker = ReadyWorker(*handler);
  // Refusing one request forces a new sign-in during the traced read, so that exchange is covered
  // by the scan as well.
  m_Service->Control("unauthorized", "1");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(nullptr, icaltime_null_time()));
  wxLog::FlushActive();
  wxArrayString scanned = testing_seams::LogLines();
  // An empty log would let the scan below pass without having looked at anything.
  ASSERT_FALSE(scanned.IsEmpty());
  for (const wxString& write : Writes()) scanned.Add(write);
  scanned.Add(wxString::FromUTF8(ReadText(m_Folder + L"/backups/GoogleTasksDump.json").c_str()));
  // Values are sought plain and percent-encoded, since a traced request holds the encoded form:
  // "1//rt-" would appear there as "1%2F%2Frt-". Token beginnings are enough to match whatever the
  // service appends.
  for (const wxString& secret : {wxString::FromUTF8(c_ServiceCode), wxString(L"4%2F0Ab"), wxString(L"1//rt-"),
                                 wxString(L"1%2F%2Frt-"), wxString(L"ya29.at-"), wxString(L"Tb7kWm-Rp2NcYv5LdJf8GsQu"),
                                 wxString(L"Qm3vTr8yLp-KdW2nXc_7HbZj5Ft9Rg4Ks6VeJ1a")})
    for (const wxString& line : scanned) EXPECT_FALSE(line.Contains(secret)) << line;
}

TEST_F(GoogleTasksThreadTest, ARunningCalendarKeepsChangesUntilTheServiceIsBack)
{
  ASSERT_TRUE(Start());
  Tasks(R"([{"id":"t1","title":"One","updated":"2026-01-01T10:00:00.000Z"}])");
  // A short wait between retries, so that the queued change is sent soon after the service returns
  // and within the time WaitFor allows.
  CThreadHelper::c_Timing.m_RetryWaitMs = 200;
  m_File.Write(L"/Google Tasks/Work/KeepOfflineCopy", true);
  auto handler = MakeHandler();
  // The flag is taken from the settings when the handler is built, which is why it was written to
  // m_File before MakeHandler.
  ASSERT_TRUE(handler->m_KeepOffline);
  // Unlike the other tests, this one lets the handler run its own worker thread. Results arrive at
  // any time from here on, so they are awaited with WaitFor.
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  handler->Read();
  ASSERT_TRUE(WaitFor([this] { return !PendingText(L"GOOGLE-TASK-t1").empty(); }));

  // The service cannot be reached: the change waits in the queue.
  IcalComponentPtr done = Todo("UID:GOOGLE-TASK-t1\r\nSUMMARY:One\r\nSTATUS:COMPLETED\r\n" + Edit("t1"));
  // The real address is saved before the variable is pointed at a local port where nothing is
  // expected to answer; it is needed to bring the service back.
  const std::string base = m_Service->Url("");
  setenv(CServiceAddresses::Variable(CServiceAddresses::GOOGLE_API), "https://127.0.0.1:9", 1);
  CIcalComponentArray changes;
  changes.Add(done.get());
  handler->Write(changes);
  // Status 1 is what the worker reports once the upload has failed. Checking the queue earlier
  // could pass simply because the change had not been tried yet.
  ASSERT_TRUE(WaitFor([this] {
    for (const PostedRequest& status : m_Host.Of(CHostServices::REQUEST_CALENDAR_STATUS))
      if (status.number == 1)
        return true;
    return false;
  }));
  // The failed write stays counted as waiting, and the next check shows that no update got
  // through.
  EXPECT_EQ(1, handler->GetOperationCount(true));
  EXPECT_EQ(0, Count("PUT "));

  // Back again: it arrives, completed.
  setenv(CServiceAddresses::Variable(CServiceAddresses::GOOGLE_API), base.c_str(), 1);
  // The move is sent after the update, so its arrival shows that the whole upload went through.
  ASSERT_TRUE(WaitFor([this] { return Count("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks/t1/move") == 1; }));
  EXPECT_NE(std::string::npos, m_Service->Get("/control/tasks").find("\"status\":\"completed\""));
  // Stops the worker while the handler and the store still exist; the thread must not outlive
  // either.
  handler->SetEnabled(false);
  EXPECT_EQ(nullptr, handler->GetThread());
}

TEST_F(GoogleTasksThreadTest, OnlyAServiceWithAVerifiedCertificateIsSpokenTo)
{
  ASSERT_TRUE(Start());
  // The stand-in's certificate is trusted only through the added CA file.
  unsetenv(CThreadHelper::c_CaFileVariable);
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->Initialize(nullptr));
  // The connection has to fail before the request is sent. A count of zero shows that the sign-in
  // code never left the program.
  EXPECT_EQ(0, Count("POST /o/oauth2/token"));
  EXPECT_TRUE(worker->GetTaskListId().empty());
  // Signing in is no write of an item.
  EXPECT_TRUE(m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN).empty());
}

TEST_F(GoogleTasksThreadTest, EveryWriteOfABatchThatCouldNotStartIsToldAsFailed)
{
  ASSERT_TRUE(Start());
  Tasks(R"([{"id":"t1","title":"One"}])");
  IcalComponentPtr task = Todo("UID:GOOGLE-TASK-t1\r\nSUMMARY:One\r\n" + Edit("t1"));
  // Once a batch that could not find its list left its writes untold.
  write_notices::ExpectEachWriteToldAsFailed(
      *m_Service, {{"the sign-in is refused", "revoke", "1"}, {"the task lists are refused", "unauthorized", "100"}},
      [&]
      {
        // Each case gets a fresh handler and worker, so no sign-in or list id from an earlier case
        // can let the start succeed. The 100 refusals of the second case also cover the repeat
        // after a new sign-in.
        auto handler = MakeHandler();
        auto worker = MakeWorker(*handler);
        return write_notices::AfterAFailedStart(*worker, task.get(), m_Host);
      });
}

TEST_F(GoogleTasksThreadTest, ACreatedTaskWhoseMoveIsRefusedIsNeverCreatedTwice)
{
  ASSERT_TRUE(Start());
  Tasks(R"([{"id":"p1","title":"Parent"}])");
  auto handler = MakeHandler();
  auto worker = ReadyWorker(*handler);
  IcalComponentPtr task = Todo("UID:local-9\r\nSUMMARY:Child\r\nRELATED-TO:GOOGLE-TASK-p1\r\n");

  // The move is refused after the create went through: no repeat of the
  // create; the placement waits as a change of the created task.
  m_Service->Control("refusemove", "1");
  // The result is a failure because the task is not yet under its parent, although it already
  // exists on the service.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->WriteItems(task.get(), nullptr));
  EXPECT_EQ(1, Count("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks?key="));
  ASSERT_EQ(1, handler->GetOperationCount(true));
  // No worker thread runs in this test, so the queued operation is taken out and written by hand.
  std::unique_ptr<AsyncOperation> placement = handler->GetOperation(true);
  ASSERT_EQ(ASYNC_OPERATION_WRITE, placement->m_Type);

  // The queued component already refers to the created task. That is why this write goes out as an
  // update of T1+x/= followed by a move, and the create count below stays at 1.
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(placement->m_Component.get(), nullptr));
  EXPECT_EQ(1, Count("POST /tasks/v1/lists/W%2Bk%2F1%3D/tasks?key="));
  EXPECT_EQ(1, Count("PUT /tasks/v1/lists/W%2Bk%2F1%3D/tasks/T1%2Bx%2F%3D?key="));
  const std::string state = m_Service->Get("/control/tasks");
  // Asked of the service itself: the second attempt did put the task under p1.
  EXPECT_NE(std::string::npos, state.find("\"parent\":\"p1\"")) << state;
  EXPECT_NE(std::string::npos, PendingText(L"GOOGLE-TASK-T1+x/=").find("RELATED-TO:GOOGLE-TASK-p1"));
}
