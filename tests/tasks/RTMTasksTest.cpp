// Tasks both ways against the service's stand-in: the upload's call
// sequence and what it writes back, deleting, the download with its merge,
// and failures that must never pass for success.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include "TasksTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "handlers/Offline.h"
#include "handlers/ThreadHelper.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "tasks/RTMAPI.h"
#include "tasks/RTMConvert.h"
#include "tasks/RTMHandler.h"
#include "tasks/RTMThread.h"
#include "util/Log.h"
#include "util/Util.h"

using testing_ical::Line;
using testing_ical::Parse;

namespace
{
using Strings = std::vector<std::string>;

class RTMTasksTest : public TasksTest
{
protected:
  void SetUp() override
  {
    TasksTest::SetUp();
    // Must come before MakeHandler, which passes m_Host.m_Store on to the handler as its store.
    m_Host.m_Store = &m_Store;
    m_Handler = MakeHandler(L"Work");
  }
  void TearDown() override
  {
    // m_Store belongs to this class and is destroyed before the base's m_Host, so the host must
    // let go of the pointer first.
    m_Host.m_Store = nullptr;
    TasksTest::TearDown();
  }
  // A client for the list (all lists when empty) with the service's token.
  std::unique_ptr<CRTMAPI> Client(const wxString& list = L"Work")
  {
    // The client works on m_Settings through a pointer, so tests can read back what a download
    // changed there. A second Client() call resets the same object under any client made earlier.
    m_Settings = m_Handler->m_KindSettings;
    m_Settings.m_AuthToken = Token();
    auto api = std::make_unique<CRTMAPI>(m_Handler.get(), &m_Settings, false);
    if (!list.empty())
    {
      // With an empty list this lookup is skipped and m_ListId stays as constructed, which is how
      // a client for all lists is made.
      EXPECT_EQ(0u, api->ReadListId(Token(), list, api->m_ListId));
    }
    // Set after the list lookup, so its calls do not show up in Since().
    m_Mark = Calls().size();
    return api;
  }
  wxString Token() { return wxString::FromUTF8(ServiceToken().c_str()); }
  // The stand-in's tasks.
  nlohmann::json Tasks() { return nlohmann::json::parse(m_Service->Get("/control/tasks")); }
  // Gives a null JSON value when no task has this series, so look up only series that Seed
  // returned or that are known to exist.
  nlohmann::json Task(const std::string& series)
  {
    for (const auto& task : Tasks())
      if (task["series"] == series)
        return task;
    return nlohmann::json();
  }
  // Makes a task on the service; its series id.
  std::string Seed(const nlohmann::json& fields)
  {
    m_Service->Control("task", fields.dump());
    std::string newest;
    for (const auto& task : Tasks())
      if (newest.empty() || std::stol(task["series"].get<std::string>()) > std::stol(newest))
        newest = task["series"];
    return newest;
  }
  // The task as the service last returned it: what the download hands the model.
  IcalComponentPtr Downloaded(CRTMAPI& api, const std::string& series)
  {
    // The null time asks for a full read, which returns incomplete tasks only. A completed task
    // therefore ends in the "not downloaded" failure below.
    EXPECT_EQ(0u, api.DownloadTasks(Token(), nullptr, icaltime_null_time()));
    const nlohmann::json task = Task(series);
    const wxString uid = wxString::FromUTF8((task["list"].get<std::string>() + ":" + series).c_str());
    CalendarComponent* record = Pending(uid);
    if (!record)
    {
      ADD_FAILURE() << "not downloaded: " << series;
      return nullptr;
    }
    // Moves the mark past the download, so Since() starts with whatever the test does to the
    // returned task.
    m_Mark = Calls().size();
    // A clone, because the record owns its component: the test may edit the copy and clear
    // m_PendingComponents without losing it.
    return IcalComponentPtr(icalcomponent_new_clone(record->m_Component.get()));
  }
  CalendarComponent* Pending(const wxString& uid)
  {
    // Uses find rather than operator[], which would insert an empty entry and upset the tests that
    // check the map's size.
    const auto found = m_Store.m_PendingComponents.find(uid);
    return found == m_Store.m_PendingComponents.end() ? nullptr : found->second.get();
  }
  Strings Since() { return MethodsSince(m_Mark); }
  std::map<std::string, std::string> Call(const std::string& method)
  {
    // Searches the whole log, not just the part after m_Mark, and takes the last match. If the
    // method was never called the map is empty, and at() on it throws, which fails the test.
    const std::vector<std::string> calls = Calls(method);
    return calls.empty() ? std::map<std::string, std::string>() : Params(calls.back());
  }
  std::vector<PostedRequest> Written() { return Of(CHostServices::REQUEST_ITEM_WRITTEN); }

  // Declared before m_Handler, which holds a pointer to it, so that it is destroyed after the
  // handler.
  CCalendarManager m_Store;
  std::unique_ptr<CRTMHandler> m_Handler;
  RTMSettings m_Settings;
  size_t m_Mark = 0;
};

// A property line for Parse with a UID that has no list:series form. Tasks made from it carry no
// service ids, so an upload adds them instead of changing an existing one.
const char c_New[] = "UID:4f1e0c3a-9b7d-4e2a-8c61-guid";
}  // namespace

TEST_F(RTMTasksTest, ANewTaskIsAddedWithEveryFieldAndComesBackUnderTheServicesIds)
{
  ASSERT_TRUE(StartService());
  auto api = Client();
  IcalComponentPtr local = Parse("VTODO", {c_New, "SUMMARY:Buy milk", "PRIORITY:1"});
  COffline offline(wxFileName(m_Folder + L"/offline.ics"));
  // Puts the task into the offline copy under its GUID, so the checks below can see that entry
  // replaced by one under the service's uid.
  offline.WriteComponent(local.get());

  ASSERT_EQ(0u, api->UploadTask(Token(), local.get(), &offline));
  // Recurrence, tags and URL are sent although the task has none of them, while the missing due
  // date causes no call at all. The status call comes last.
  EXPECT_EQ((Strings{"rtm.timelines.create", "rtm.tasks.add", "rtm.tasks.setPriority", "rtm.tasks.setRecurrence",
                     "rtm.tasks.setTags", "rtm.tasks.setURL", "rtm.tasks.notes.add", "rtm.tasks.uncomplete"}),
            Since());
  const auto add = Call("rtm.tasks.add");
  EXPECT_EQ("101", add.at("list_id"));
  EXPECT_EQ("Buy milk", add.at("name"));
  EXPECT_EQ("", Call("rtm.tasks.setTags").at("tags"));  // sent empty too
  EXPECT_EQ("P2:data", Call("rtm.tasks.notes.add").at("note_title"));
  EXPECT_EQ("Status: 0\n", Call("rtm.tasks.notes.add").at("note_text"));

  const nlohmann::json tasks = Tasks();
  ASSERT_EQ(1u, tasks.size());
  EXPECT_EQ("1", tasks[0]["priority"]);
  const std::string uid = "101:" + tasks[0]["series"].get<std::string>();
  // The program's copy now carries the service's ids; the GUID one is gone.
  CalendarComponent* returned = Pending(wxString::FromUTF8(uid.c_str()));
  ASSERT_NE(nullptr, returned);
  // The modes are compared as whole values, so a missing flag and an extra one both fail.
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE, CCalendarManager::ModeOf(*returned));
  EXPECT_EQ(
      tasks[0]["task"].get<std::string>(),
      std::string(CUtil::GetXProperty(returned->m_Component.get(), L"X-PLUMETRA-RTM-TASK-ID").utf8_str()));
  CalendarComponent* old = Pending(L"4f1e0c3a-9b7d-4e2a-8c61-guid");
  ASSERT_NE(nullptr, old);
  EXPECT_EQ(CCalendarManager::MODE_DELETE | CCalendarManager::MODE_KEEP_HANDLERS | CCalendarManager::MODE_FROM_HANDLER,
            CCalendarManager::ModeOf(*old));
  EXPECT_EQ(1u, offline.m_Items.count(wxString::FromUTF8(uid.c_str())));
  EXPECT_EQ(0u, offline.m_Items.count(L"4f1e0c3a-9b7d-4e2a-8c61-guid"));
  EXPECT_TRUE(testing_seams::LogContains(L"Removed old component since the new uid doesn't match"));

  // A due date and a description: the due right after the add, the
  // description note after the data note.
  IcalComponentPtr dated = Parse("VTODO", {"UID:other-guid", "SUMMARY:Pay", "DUE;VALUE=DATE:20150307",
                                           "DESCRIPTION:Rent", "STATUS:COMPLETED"});
  // Drops the first upload's calls from Since(), so the second sequence is checked on its own.
  m_Mark = Calls().size();
  ASSERT_EQ(0u, api->UploadTask(Token(), dated.get(), nullptr));
  EXPECT_EQ((Strings{"rtm.timelines.create", "rtm.tasks.add", "rtm.tasks.setDueDate", "rtm.tasks.setPriority",
                     "rtm.tasks.setRecurrence", "rtm.tasks.setTags", "rtm.tasks.setURL", "rtm.tasks.notes.add",
                     "rtm.tasks.notes.add", "rtm.tasks.complete"}),
            Since());
  // A DUE of type DATE, 20150307, goes out as 2015-03-07 with has_due_time 0, so the service does
  // not take it for midnight.
  EXPECT_EQ("2015-03-07", Call("rtm.tasks.setDueDate").at("due"));
  EXPECT_EQ("0", Call("rtm.tasks.setDueDate").at("has_due_time"));
  // Two notes were added and Call returns the later one, so finding the description here also
  // proves that the data note went first.
  EXPECT_EQ("P2:description", Call("rtm.tasks.notes.add").at("note_title"));
  EXPECT_EQ("Rent", Call("rtm.tasks.notes.add").at("note_text"));
}

TEST_F(RTMTasksTest, AnExistingTaskSendsOnlyWhatDiffersFromTheService)
{
  // The rows share one task on the service, so each row starts from what the rows before it left
  // there. STATUS has to stay last: once completed, the task is no longer part of the full read
  // that Downloaded makes.
  ASSERT_TRUE(StartService());
  auto api = Client();
  const std::string series =
      Seed({{"list", "Work"}, {"name", "Report"}, {"priority", "2"}, {"tags", {"office", "q1"}},
            {"due", "2015-03-07T09:30:00Z"}, {"has_due_time", "1"}, {"notes", {{"P2:data", "Status: 10904\n"}}}});

  struct Row
  {
    const char* change;  // what the program changed
    Strings calls;       // after the timeline and the name
    bool writtenBack;    // the reply of the last call holds the task
  };
  // The P2:data note seeded above is why LOCATION and STATUS expect notes.edit here, where a new
  // task's data went through notes.add.
  const Row rows[] = {
      {"", {}, true},
      {"PRIORITY", {"rtm.tasks.setPriority"}, true},
      {"LOCATION", {"rtm.tasks.notes.edit"}, false},
      {"CATEGORIES", {"rtm.tasks.setTags"}, true},
      {"DUE", {}, true},  // a removed due date is never sent
      {"STATUS", {"rtm.tasks.notes.edit", "rtm.tasks.complete"}, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.change);
    IcalComponentPtr task = Downloaded(*api, series);
    ASSERT_NE(nullptr, task.get());
    const std::string change = row.change;
    if (change == "PRIORITY")
      icalproperty_set_priority(icalcomponent_get_first_property(task.get(), ICAL_PRIORITY_PROPERTY), 9);
    else if (change == "LOCATION")
      icalcomponent_set_location(task.get(), "Room 4");
    else if (change == "CATEGORIES")
      while (icalproperty* tag = icalcomponent_get_first_property(task.get(), ICAL_CATEGORIES_PROPERTY))
      {
        // Removing only detaches the property and leaves it to the caller, hence the free. The
        // loop asks for the first property again each time, since the removed one can't be used to
        // step on.
        icalcomponent_remove_property(task.get(), tag);
        icalproperty_free(tag);
      }
    else if (change == "DUE")
    {
      icalproperty* due = icalcomponent_get_first_property(task.get(), ICAL_DUE_PROPERTY);
      icalcomponent_remove_property(task.get(), due);
      icalproperty_free(due);
    }
    else if (change == "STATUS")
      icalcomponent_set_status(task.get(), ICAL_STATUS_COMPLETED);
    // Throws away the record the download left, so a record found after the upload can only come
    // from the upload itself.
    m_Store.m_PendingComponents.clear();

    ASSERT_EQ(0u, api->UploadTask(Token(), task.get(), nullptr));
    // The timeline and the name are sent even when nothing changed, as the first row with its
    // empty list of calls shows.
    Strings expected{"rtm.timelines.create", "rtm.tasks.setName"};
    expected.insert(expected.end(), row.calls.begin(), row.calls.end());
    EXPECT_EQ(expected, Since());
    const auto name = Call("rtm.tasks.setName");
    EXPECT_EQ("Report", name.at("name"));
    EXPECT_EQ(series, name.at("taskseries_id"));
    const wxString uid = CUtil::ConvertString(icalcomponent_get_uid(task.get()));
    EXPECT_EQ(row.writtenBack, Pending(uid) != nullptr);
  }
  const nlohmann::json stored = Task(series);
  // The priority 9 set in the PRIORITY row is stored as 3, the service's lowest level.
  EXPECT_EQ("3", stored["priority"]);
  EXPECT_TRUE(stored["tags"].empty());
  // Still the seeded value: the DUE row removed the date from the local copy only, and the upload
  // left the service's date alone.
  EXPECT_EQ("2015-03-07T09:30:00Z", stored["due"]);
  EXPECT_NE("", stored["completed"]);
  EXPECT_EQ(1u, stored["notes"].size());  // edited, not added
  EXPECT_EQ(Call("rtm.tasks.notes.edit").at("note_id"), stored["notes"][0]["id"]);
  // The location was set two edits before the end. Finding it after the STATUS row edited the same
  // note shows that the later edit kept the fields already in it.
  EXPECT_NE(std::string::npos, stored["notes"][0]["text"].get<std::string>().find("Location: Room 4\n"));
}

TEST_F(RTMTasksTest, AllListsKeepATasksListAndANewTaskGoesWithoutOne)
{
  ASSERT_TRUE(StartService());
  const std::string series = Seed({{"list", "Sent"}, {"name", "Letter"}});
  // Without a list of its own, the client has to take the list id from the task, here 102 for
  // Sent.
  auto api = Client(wxString());
  IcalComponentPtr task = Downloaded(*api, series);
  ASSERT_NE(nullptr, task.get());
  icalcomponent_set_summary(task.get(), "Letter 2");
  ASSERT_EQ(0u, api->UploadTask(Token(), task.get(), nullptr));
  EXPECT_EQ("102", Call("rtm.tasks.setName").at("list_id"));
  EXPECT_EQ("Letter 2", Task(series)["name"]);

  IcalComponentPtr fresh = Parse("VTODO", {c_New, "SUMMARY:Anywhere"});
  ASSERT_EQ(0u, api->UploadTask(Token(), fresh.get(), nullptr));
  // The parameter must be absent altogether. An empty list_id would still count as 1.
  EXPECT_EQ(0u, Call("rtm.tasks.add").count("list_id"));
}

TEST_F(RTMTasksTest, AMovedTaskIsAddedHereAndNothingIsDeleted)
{
  ASSERT_TRUE(StartService());
  const std::string series = Seed({{"list", "Sent"}, {"name", "Moved"}});
  auto all = Client(wxString());
  IcalComponentPtr task = Downloaded(*all, series);
  // This resets the settings the first client points to, so that client is not used after this
  // line. The task keeps list 102 in its ids while the new client stands for 101.
  auto work = Client(L"Work");
  ASSERT_EQ(0u, work->UploadTask(Token(), task.get(), nullptr));
  EXPECT_EQ(0, Count("rtm.tasks.delete"));
  EXPECT_EQ("101", Call("rtm.tasks.add").at("list_id"));
  const nlohmann::json tasks = Tasks();
  // One task in each list: the upload makes a copy in Work and leaves the original in Sent
  // untouched.
  ASSERT_EQ(2u, tasks.size());
  for (const auto& stored : tasks) EXPECT_EQ("", stored["deleted"]) << stored.dump();
}

TEST_F(RTMTasksTest, ARefusedOrUnreadableCallFailsTheWriteAndStopsIt)
{
  ASSERT_TRUE(StartService());
  auto api = Client();
  struct Row
  {
    const char* control;
    const char* method;
    Strings calls;
  };
  // Each list of calls is the new-task sequence cut off right after the failing method, so any
  // call made after the failure breaks the comparison.
  const Row rows[] = {
      {"fail", "rtm.timelines.create", {"rtm.timelines.create"}},
      {"unknown", "rtm.timelines.create", {"rtm.timelines.create"}},
      {"fail", "rtm.tasks.add", {"rtm.timelines.create", "rtm.tasks.add"}},
      {"fail", "rtm.tasks.setPriority", {"rtm.timelines.create", "rtm.tasks.add", "rtm.tasks.setPriority"}},
      {"unknown", "rtm.tasks.notes.add",
       {"rtm.timelines.create", "rtm.tasks.add", "rtm.tasks.setPriority", "rtm.tasks.setRecurrence",
        "rtm.tasks.setTags", "rtm.tasks.setURL", "rtm.tasks.notes.add"}},
      {"fail", "rtm.tasks.uncomplete",
       {"rtm.timelines.create", "rtm.tasks.add", "rtm.tasks.setPriority", "rtm.tasks.setRecurrence",
        "rtm.tasks.setTags", "rtm.tasks.setURL", "rtm.tasks.notes.add", "rtm.tasks.uncomplete"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.control) + " " + row.method);
    m_Service->Control(row.control, row.method);
    // Records, host requests and mark are reset for each row, so the checks below can't be met by
    // what an earlier row left behind.
    m_Store.m_PendingComponents.clear();
    m_Host.Clear();
    m_Mark = Calls().size();
    IcalComponentPtr task = Parse("VTODO", {c_New, "SUMMARY:Refused"});
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, api->UploadTask(Token(), task.get(), nullptr));
    EXPECT_EQ(row.calls, Since());
    EXPECT_TRUE(m_Store.m_PendingComponents.empty());  // nothing written back
    EXPECT_FALSE(Of(CHostServices::REQUEST_SHOW_MESSAGE).empty());
    // The empty name lifts the fault. Otherwise the unreadable timeline of the second row would
    // also stop the third before it reached rtm.tasks.add.
    m_Service->Control(row.control, "");
  }

  // The worker tells the waiting editor that the write failed.
  m_Handler->m_KindSettings.m_AuthToken = Token();
  // Token and list must be set before DuplicateSettings, because the worker is given that copy and
  // not the handler's own settings.
  m_Handler->m_KindSettings.m_List = L"Work";
  CRTMThread worker(m_Handler.get(), m_Handler->DuplicateSettings());
  m_Service->Control("fail", "rtm.tasks.setTags");
  m_Host.Clear();
  IcalComponentPtr edited = Parse("VTODO", {c_New, "SUMMARY:Edited"});
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker.WriteItems(edited.get(), nullptr));
  ASSERT_EQ(1u, Written().size());
  // An extra of 0 reports the failure to the editor. Exactly one such answer is expected, so the
  // editor is not told twice.
  EXPECT_EQ(0, Written()[0].extra);
  m_Service->Control("fail", "");

  // Deleting: a refused delete fails; a task that never reached the service is gone at once.
  const std::string series = Seed({{"list", "Work"}, {"name", "Old"}});
  IcalComponentPtr stored = Downloaded(*api, series);
  m_Service->Control("fail", "rtm.tasks.delete");
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, api->DeleteTask(Token(), stored.get()));
  m_Service->Control("fail", "");
  IcalComponentPtr local = Parse("VTODO", {c_New});
  m_Mark = Calls().size();
  // The task has no service ids, so there is nothing to delete there and the result is success.
  // The timeline is still requested first.
  EXPECT_EQ(0u, api->DeleteTask(Token(), local.get()));
  EXPECT_EQ((Strings{"rtm.timelines.create"}), Since());
  m_Mark = Calls().size();
  // Reuses the component whose deletion was refused, which shows that the failed attempt left its
  // ids usable.
  EXPECT_EQ(0u, api->DeleteTask(Token(), stored.get()));
  EXPECT_EQ((Strings{"rtm.timelines.create", "rtm.tasks.delete"}), Since());
  const auto removed = Call("rtm.tasks.delete");
  EXPECT_EQ("101", removed.at("list_id"));
  EXPECT_EQ(series, removed.at("taskseries_id"));
  EXPECT_NE("", Task(series)["deleted"]);
}

TEST_F(RTMTasksTest, AnUnreachableServiceGivesItsCodeSoTheWriteWaits)
{
  ASSERT_TRUE(StartService());
  auto api = Client();
  const wxString token = Token();
  m_Service->Stop();
  IcalComponentPtr task = Parse("VTODO", {c_New, "SUMMARY:Later"});
  EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, api->UploadTask(token, task.get(), nullptr));
  // With the service up, deleting a task without service ids succeeds after the timeline call.
  // Here that first call already fails, so even this delete reports the service as unreachable.
  EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, api->DeleteTask(token, task.get()));
  EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, api->DownloadTasks(token, nullptr, icaltime_null_time()));
  EXPECT_TRUE(m_Store.m_PendingComponents.empty());
}

TEST_F(RTMTasksTest, TheDownloadMergesChangesAndDeletionsAndKeepsTheLastSync)
{
  ASSERT_TRUE(StartService());
  const std::string open = Seed({{"list", "Work"}, {"name", "Open"}, {"priority", "1"}, {"tags", {"home_work"}},
                                 {"rrule", "FREQ=WEEKLY;INTERVAL=1"}, {"due", "2015-03-07T00:00:00Z"},
                                 {"notes", {{"P2:description", "Details"}}}});
  // Left out of the first read because it is completed, but counted in the later one, which has no
  // status filter. The next task lies in another list and must not appear in either.
  Seed({{"list", "Work"}, {"name", "Done"}, {"completed", true}});
  Seed({{"list", "Inbox"}, {"name", "Elsewhere"}});
  auto api = Client();
  CLog::c_Mask |= 16;
  m_Settings.m_KeepOfflineCopy = true;
  // This is the folder MakeHandler sets as m_OfflineFolder, where RTMDump.xml is expected after
  // the first read.
  wxFileName::Mkdir(m_Folder + L"/backups", 0700);
  COffline offline(wxFileName(m_Folder + L"/offline.ics"));

  // First read: incomplete tasks only, a full merge.
  ASSERT_EQ(0u, api->DownloadTasks(Token(), &offline, icaltime_null_time()));
  auto params = Call("rtm.tasks.getList");
  EXPECT_EQ("status:incomplete", params.at("filter"));
  EXPECT_EQ(0u, params.count("last_sync"));
  EXPECT_EQ("101", params.at("list_id"));
  ASSERT_EQ(1u, m_Store.m_PendingComponents.size());
  const wxString uid = wxString::FromUTF8(("101:" + open).c_str());
  CalendarComponent* read = Pending(uid);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(0, CCalendarManager::ModeOf(*read));
  icalcomponent* todo = read->m_Component.get();
  EXPECT_EQ("SUMMARY:Open", Line(todo, ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("PRIORITY:1", Line(todo, ICAL_PRIORITY_PROPERTY));
  // The service's tag home_work becomes the category "home work": the underscore stands for a
  // space.
  EXPECT_EQ("CATEGORIES:home work", Line(todo, ICAL_CATEGORIES_PROPERTY));
  // The due time is midnight and has_due_time was not seeded, so the result is a plain date
  // without a time.
  EXPECT_EQ("DUE;VALUE=DATE:20150307", Line(todo, ICAL_DUE_PROPERTY));
  // INTERVAL=1 is the default in iCalendar, so the rule comes back without it.
  EXPECT_EQ("RRULE:FREQ=WEEKLY", Line(todo, ICAL_RRULE_PROPERTY));
  EXPECT_EQ("DESCRIPTION:Details", Line(todo, ICAL_DESCRIPTION_PROPERTY));
  EXPECT_EQ(1u, offline.m_Items.count(uid));
  EXPECT_NE(0, m_Settings.m_LastSync);
  const std::vector<PostedRequest> settings = Of(CHostServices::REQUEST_WRITE_SETTING);
  ASSERT_EQ(1u, settings.size());
  EXPECT_TRUE(testing_seams::LogContains(L"Read 1 tasks from calendar: Work"));
  EXPECT_TRUE(wxFileName::FileExists(m_Folder + L"/backups/RTMDump.xml"));

  // A later read asks for changes since then and takes deletions too.
  const std::string second = Seed({{"list", "Work"}, {"name", "Second"}});
  m_Service->Control("remove", open);
  m_Store.m_PendingComponents.clear();
  // One minute back covers everything this test has seeded or removed so far, so the completed
  // task, the deletion and the new task all count as changes.
  const icaltimetype since = icaltime_from_timet_with_zone(time(nullptr) - 60, 0, icaltimezone_get_utc_timezone());
  ASSERT_EQ(0u, api->DownloadTasks(Token(), &offline, since));
  params = Call("rtm.tasks.getList");
  EXPECT_EQ(0u, params.count("filter"));
  EXPECT_EQ(std::string(CRTMConvert::FormatTime(since).utf8_str()), params.at("last_sync"));
  ASSERT_NE(nullptr, Pending(uid));
  // Unlike the GUID record replaced after an upload, a deletion read from the service does not
  // carry MODE_KEEP_HANDLERS.
  EXPECT_EQ(CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER, CCalendarManager::ModeOf(*Pending(uid)));
  ASSERT_NE(nullptr, Pending(wxString::FromUTF8(("101:" + second).c_str())));
  const auto kept = offline.m_Items.find(uid);
  // Both forms count as removed: no entry at all, or an entry whose component is empty.
  EXPECT_TRUE(kept == offline.m_Items.end() || !kept->second);
  EXPECT_TRUE(testing_seams::LogContains(L"Read 2 tasks from calendar: Work"));  // the done one changed too
}

TEST_F(RTMTasksTest, ARefusedOrUnreadableReadMergesNothingAndKeepsItsTimes)
{
  ASSERT_TRUE(StartService());
  Seed({{"list", "Work"}, {"name", "Open"}});
  auto api = Client();
  COffline offline(wxFileName(m_Folder + L"/offline.ics"));
  // A value other than 0, so that both a new sync time and a reset to 0 would be noticed.
  m_Settings.m_LastSync = 1234;
  for (const char* control : {"fail", "unknown"})
  {
    SCOPED_TRACE(control);
    m_Host.Clear();
    m_Service->Control(control, "rtm.tasks.getList");
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, api->DownloadTasks(Token(), &offline, icaltime_null_time()));
    m_Service->Control(control, "");
    EXPECT_TRUE(m_Store.m_PendingComponents.empty());
    EXPECT_TRUE(offline.m_Items.empty());
    EXPECT_EQ(1234, m_Settings.m_LastSync);
    EXPECT_TRUE(Of(CHostServices::REQUEST_WRITE_SETTING).empty());
  }
  // An answer without the task list is no task list either.
  m_Service->Control("nonrsp", "1");
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, api->DownloadTasks(Token(), &offline, icaltime_null_time()));
  EXPECT_TRUE(offline.m_Items.empty());
  EXPECT_EQ(1234, m_Settings.m_LastSync);
}

TEST_F(RTMTasksTest, TheWorkerKeepsChangesWhileTheServiceIsAwayAndPollsInChanges)
{
  ASSERT_TRUE(StartService(true));
  // A retry wait and a "minute" of 300 ms bring a poll frequency of 1 well within the 15 seconds
  // WaitFor allows.
  CThreadHelper::c_Timing.m_RetryWaitMs = 300;
  CThreadHelper::c_Timing.m_MinuteMs = 300;
  // The token and the Sync settings go into m_File before the handler for "Sync" is made, so it
  // finds them there and needs no sign-in.
  CRTMAPI::WriteAuthKey(&m_File, c_RTMKind, L"AuthToken", Token());
  m_File.Write(L"/Remember The Milk/Sync/KeepOfflineCopy", true);
  m_File.Write(L"/Remember The Milk/Sync/PollFrequency", 1);
  auto handler = MakeHandler(L"Sync", L"Work");
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  const std::string series = Seed({{"list", "Work"}, {"name", "From the service"}});
  const wxString uid = wxString::FromUTF8(("101:" + series).c_str());
  ASSERT_TRUE(WaitFor([&] { return Pending(uid) != nullptr; }));

  // A change on the service arrives with the next poll.
  m_Store.m_PendingComponents.clear();
  m_Service->Control("edit", nlohmann::json({{"series", series}, {"name", "Renamed"}}).dump());
  // Waits for the new name and not just for a record, since a poll that began before the edit may
  // still deliver the old one.
  ASSERT_TRUE(WaitFor([&] {
    CalendarComponent* record = Pending(uid);
    return record && Line(record->m_Component.get(), ICAL_SUMMARY_PROPERTY) == "SUMMARY:Renamed";
  }));

  // While the service is away a new task waits, then arrives.
  m_Service->Stop();
  IcalComponentPtr task = Parse("VTODO", {c_New, "SUMMARY:Made offline"});
  CIcalComponentArray items;
  items.Add(task.get());
  handler->Write(items);
  ASSERT_TRUE(WaitFor([&] { return !Written().empty(); }));
  // The editor is told 0 while the service is away, yet the change is kept: the wait below sees
  // the task arrive without a second Write.
  EXPECT_EQ(0, Written().front().extra);
  ASSERT_TRUE(m_Service->Restart());
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& stored : Tasks())
      if (stored["name"] == "Made offline")
        return true;
    return false;
  }));
  handler->SetEnabled(false);
}
