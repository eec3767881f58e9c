// The to-do service's worker and client against its stand-in: sign-in and
// the session kept alive, the folder, download with the offline copy,
// upload, edit and delete, and the replies that must not pass for success.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/log.h>

#include "ToodledoTestSupport.h"
#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "handlers/Offline.h"
#include "handlers/ThreadHelper.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "tasks/ToodledoAPI.h"
#include "tasks/ToodledoHandler.h"
#include "tasks/ToodledoThread.h"
#include "util/Log.h"

namespace
{
const char c_UserId[] = "td5f0e1d2c3b4a";
// Two tasks of "Work" (id 101) and one of "Inbox" (id 100).
const char c_Seed[] =
    R"([{"id":"7","title":"Buy milk","folder":"101","duedate":"1433160000","duetime":"1433167200","remind":"15",)"
    R"("priority":"2","tag":"home,shop","repeat":"Every 2 weeks","completed":"0"},)"
    R"({"id":"8","title":"Call Bob","folder":"101","completed":"0"},)"
    R"({"id":"9","title":"Elsewhere","folder":"100","completed":"0"}])";

// Drives a worker against a local test service. Most tests call Initialize, ReadItems and
// WriteItems directly, on the test's own thread; only the stopping and outage tests start the
// handler's real thread. Results are read from the service's request list and tasks, from the
// pending components in m_Store and from the requests posted to m_Host.
class ToodledoSyncTest : public ToodledoTest
{
protected:
  void SetUp() override
  {
    ToodledoTest::SetUp();
    m_Store = std::make_unique<CCalendarManager>();
    m_Host.m_Store = m_Store.get();
    m_File.Write(L"/Toodledo/Work/Email", wxString::FromUTF8(c_ToodledoEmail));
    wxString stored = wxString::FromUTF8(c_ToodledoPassword);
    // Encoded under the calendar's name, since the handler expects the password in stored form.
    Plumetra_Encode(stored, L"Toodledo-Work");
    m_File.Write(L"/Toodledo/Work/Password", stored);
    // Lower case on purpose: the service's folder is "Work", so the reads succeed only if names
    // are compared without regard to case.
    m_File.Write(L"/Toodledo/Work/Folder", L"work");
  }
  void TearDown() override
  {
    // Cleared before the store is destroyed, so that the host never points at a dead one.
    m_Host.m_Store = nullptr;
    m_Store.reset();
    ToodledoTest::TearDown();
  }
  bool Start()
  {
    if (!StartToodledo())
      return false;
    m_Service->Control("seed", c_Seed);
    return true;
  }
  std::unique_ptr<CToodledoHandler> MakeHandler(bool offline = false)
  {
    // Has to be in the file before the constructor runs, because the handler loads its settings
    // there.
    m_File.Write(L"/Toodledo/Work/KeepOfflineCopy", offline);
    auto handler = std::make_unique<CToodledoHandler>(&m_File, L"Work", c_ToodledoKind);
    handler->SetStore(m_Store.get());
    handler->m_KindSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
    wxFileName::Mkdir(m_Folder + L"/backups", 0700, wxPATH_MKDIR_FULL);
    return handler;
  }
  std::unique_ptr<CToodledoThread> MakeWorker(CToodledoHandler& handler)
  {
    // The worker gets a duplicate of the settings as they are now, so a test changes
    // m_KindSettings before this call.
    return std::make_unique<CToodledoThread>(&handler, handler.DuplicateSettings());
  }
  // A worker that has read the folder once.
  std::unique_ptr<CToodledoThread> ReadyWorker(CToodledoHandler& handler)
  {
    auto worker = MakeWorker(handler);
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
    // The null time asks for a full read. It also gives the worker the folder's id, which later
    // uploads send.
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(nullptr, icaltime_null_time()));
    return worker;
  }
  // The service's calls of `method` (a path such as "tasks/get.php").
  std::vector<std::string> Calls(const std::string& method)
  {
    std::vector<std::string> calls;
    for (const std::string& line : m_Service->Requests())
      if (line.rfind(method + " ", 0) == 0)
        calls.push_back(line);
    return calls;
  }
  std::string Last(const std::string& method)
  {
    const auto calls = Calls(method);
    return calls.empty() ? std::string() : calls.back();
  }
  // The tasks as the service holds them, an object keyed by task id.
  nlohmann::json Stored() { return nlohmann::json::parse(m_Service->Get("/control/tasks")); }
  // The pending component of one uid as text, empty if there is none. In that case mode keeps its
  // old value, so it means something only after a non-empty result.
  std::string PendingText(const wxString& uid, int* mode = nullptr)
  {
    // Tests with a running worker call this while its thread may be filling the same map.
    wxMutexLocker lock(m_Store->m_Mutex);
    const auto found = m_Store->m_PendingComponents.find(uid);
    if (found == m_Store->m_PendingComponents.end() || !found->second || !found->second->m_Component)
      return std::string();
    if (mode)
      *mode = CCalendarManager::ModeOf(*found->second);
    return IcalText(found->second->m_Component.get());
  }
  size_t PendingCount()
  {
    wxMutexLocker lock(m_Store->m_Mutex);
    return m_Store->m_PendingComponents.size();
  }
  std::vector<PostedRequest> Settings() { return Of(CHostServices::REQUEST_WRITE_SETTING); }
  std::vector<PostedRequest> Written() { return Of(CHostServices::REQUEST_ITEM_WRITTEN); }
  std::vector<PostedRequest> Messages() { return Of(CHostServices::REQUEST_SHOW_MESSAGE); }

  std::unique_ptr<CCalendarManager> m_Store;
};
}  // namespace

TEST_F(ToodledoSyncTest, SignInFetchesTheUserAndASessionAndReadsTheFoldersTasks)
{
  ASSERT_TRUE(Start());
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // A space and "&" in both the address and the password reach the service whole.
  const std::string lookup = Last("account/lookup.php");
  EXPECT_EQ(c_ToodledoEmail, QueryValue(lookup, "email"));
  EXPECT_EQ(c_ToodledoPassword, QueryValue(lookup, "pass"));
  EXPECT_EQ(2, std::count(lookup.begin(), lookup.end(), ' ')) << lookup;  // nothing bare in the query
  EXPECT_EQ(c_UserId, worker->GetSettings().m_UserId);

  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(nullptr, icaltime_null_time()));
  EXPECT_EQ(1u, Calls("account/token.php").size());
  EXPECT_EQ(1u, Calls("folders/get.php").size());
  const std::string read = Last("tasks/get.php");
  // The "ok" is the service's own verdict on the key that was sent.
  EXPECT_NE(std::string::npos, read.find("tasks/get.php key=ok ")) << read;
  EXPECT_EQ("0", QueryValue(read, "comp"));
  // A null last-read time means everything is wanted, so no starting point is sent, and for the
  // same reason the deleted tasks are not asked for below.
  EXPECT_EQ("", QueryValue(read, "modafter"));
  EXPECT_EQ("tag,duedate,startdate,duetime,starttime,remind,repeat,status,priority,note,meta,folder",
            QueryValue(read, "fields"));
  EXPECT_TRUE(Calls("tasks/deleted.php").empty());

  // The service's values after conversion: the due time of 14:00 wins over the date's noon, and
  // priority 2 becomes 1.
  const std::string milk = PendingText(L"TOODLEDO-7");
  for (const char* part : {"SUMMARY:Buy milk", "DUE:20150601T140000", "TRIGGER:-PT15M", "PRIORITY:1",
                           "CATEGORIES:home", "CATEGORIES:shop", "RRULE:FREQ=WEEKLY;INTERVAL=2"})
    EXPECT_NE(std::string::npos, milk.find(part)) << part << "\n" << milk;
  EXPECT_FALSE(PendingText(L"TOODLEDO-8").empty());
  EXPECT_TRUE(PendingText(L"TOODLEDO-9").empty());  // another folder

  // Both values went to the account's group; the session in its stored form.
  const auto posted = Settings();
  ASSERT_EQ(2u, posted.size());
  EXPECT_EQ(wxString(L"Toodledo/") + wxString::FromUTF8(c_ToodledoEmail) + L";UserId;" + c_UserId, posted[0].text);
  // The plain session would show its first letters here.
  EXPECT_FALSE(posted[1].text.Contains(L"s3ss")) << posted[1].text;
  // The handler itself has the plain session, not just the worker's duplicate.
  EXPECT_EQ(L"s3ss0001tok", handler->m_KindSettings.m_SessionToken);
  // Replies are kept on disk only while debug output is on.
  EXPECT_FALSE(wxFileExists(m_Folder + L"/backups/ToodledoDump.xml"));
  EXPECT_FALSE(wxFileExists(m_Folder + L"/backups/ToodledoFoldersDump.xml"));
}

TEST_F(ToodledoSyncTest, AnAddedTaskArrivesWithItsFieldsAndTakesTheServicesId)
{
  ASSERT_TRUE(Start());
  auto handler = MakeHandler(true);
  // The full read comes first so that the folder's id, 101, is known when the task is added.
  auto worker = ReadyWorker(*handler);
  COffline offline(wxFileName(m_Folder + L"/backups/Toodledo-Work-Offline.ics"));
  // Backslash, quotes and a line break in the title.
  IcalComponentPtr task = MakeTodo(
      "UID:local-1\r\nSUMMARY:C:\\\\temp \"now\"\\nthen\r\nDUE:20150601T100000Z\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\n"
      "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n");
  // Puts the task into the offline copy under its local uid, so that the upload has an entry to
  // rename.
  offline.WriteComponent(task.get());
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(task.get(), &offline));
  ASSERT_EQ(1u, Calls("tasks/add.php").size());
  // 42 is the id the service gave the new task.
  const nlohmann::json added = Stored()["42"];
  EXPECT_EQ("C:\\temp \"now\"\nthen", added["title"]);
  // 10:00Z is noon in Berlin, and that clock reading is what gets counted.
  EXPECT_EQ("1433160000", added["duedate"]);
  EXPECT_EQ("15", added["remind"]);
  EXPECT_EQ("Biweekly", added["repeat"]);
  EXPECT_EQ("0", added["repeatfrom"]);
  EXPECT_EQ("101", added["folder"]);

  int mode = 0;
  const std::string renamed = PendingText(L"TOODLEDO-42", &mode);
  EXPECT_NE(std::string::npos, renamed.find("SUMMARY:C:\\\\temp \"now\"\\nthen")) << renamed;
  // The upload leaves two entries in the store: the task under its new uid, replacing what is
  // there, and the local uid marked for deletion. Without the second the task would show twice.
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE, mode);
  PendingText(L"local-1", &mode);
  EXPECT_TRUE(mode & CCalendarManager::MODE_DELETE);
  EXPECT_TRUE(offline.m_Items.count(L"TOODLEDO-42"));
  // The count is tested first because operator[] on a missing key would add it. An entry that is
  // present but null also counts as gone.
  EXPECT_FALSE(offline.m_Items.count(L"local-1") && offline.m_Items[L"local-1"]);

  // Read back, the title is the one sent.
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(nullptr, icaltime_null_time()));
  EXPECT_NE(std::string::npos, PendingText(L"TOODLEDO-42").find("SUMMARY:C:\\\\temp \"now\"\\nthen"));

  // Edits and deletes reach the service under the new id.
  IcalComponentPtr edited = MakeTodo("UID:TOODLEDO-42\r\nSUMMARY:Renamed\r\n");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(edited.get(), nullptr));
  EXPECT_EQ("Renamed", Stored()["42"]["title"]);
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->RemoveItems(edited.get()));
  // Deleting sends a JSON list of ids, here with a single string in it.
  EXPECT_EQ("[\"42\"]", QueryValue(Last("tasks/delete.php"), "tasks"));
  EXPECT_FALSE(Stored().contains("42"));
  // Never uploaded, or not our prefix: no call.
  for (const char* uid : {"UID:local-2\r\n", "UID:toodledo-8\r\n"})
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->RemoveItems(MakeTodo(uid).get()));
  EXPECT_EQ(1u, Calls("tasks/delete.php").size());
  const auto written = Written();
  // One result each for the add, the edit, the delete and the two removals that needed no call.
  // All five report success, as a task the service never had is as good as deleted.
  ASSERT_EQ(5u, written.size());
  for (const PostedRequest& item : written) EXPECT_EQ(1, item.extra);
}

TEST_F(ToodledoSyncTest, AnExpiredSessionIsRenewedOnceAndOnlyOnce)
{
  ASSERT_TRUE(Start());
  auto handler = MakeHandler();
  auto worker = ReadyWorker(*handler);
  m_Service->Control("expire", "1");
  IcalComponentPtr edited = MakeTodo("UID:TOODLEDO-8\r\nSUMMARY:Call Bob today\r\n");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(edited.get(), nullptr));
  // One session from the sign-in and one renewal.
  EXPECT_EQ(2u, Calls("account/token.php").size());
  const auto edits = Calls("tasks/edit.php");
  // The same edit goes out twice, first with the old key and then with one made from the new
  // session.
  ASSERT_EQ(2u, edits.size());
  EXPECT_NE(std::string::npos, edits[0].find(" key=bad "));
  EXPECT_NE(std::string::npos, edits[1].find(" key=ok "));
  EXPECT_EQ("Call Bob today", Stored()["8"]["title"]);
  EXPECT_EQ(L"s3ss0002tok", handler->m_KindSettings.m_SessionToken);
  // A renewal that works is not worth a message to the user.
  EXPECT_TRUE(Messages().empty());

  // Refused even with a new session: one renewal, two downloads.
  m_Service->Control("refuse", "tasks/get.php");
  // The renewal succeeds but the call is refused again, and the worker gives up with its own
  // result instead of going round in a loop.
  EXPECT_EQ(CThreadHelper::SYNC_NOT_AUTHORISED, worker->ReadItems(nullptr, icaltime_null_time()));
  EXPECT_EQ(3u, Calls("account/token.php").size());
  // One download from ReadyWorker, then the first try and its single repeat.
  EXPECT_EQ(1u + 2u, Calls("tasks/get.php").size());
}

TEST_F(ToodledoSyncTest, AFailedOrUnreadableReadLeavesTheCalendarAndItsLastSync)
{
  ASSERT_TRUE(Start());
  struct Case
  {
    const char* control;
    const char* method;
  };
  const Case cases[] = {{"fail", "tasks/get.php"},
                        {"garble", "tasks/get.php"},
                        {"fail", "tasks/deleted.php"},
                        {"garble", "tasks/deleted.php"}};
  // The starting point for the incremental reads, written before the handler loads its settings.
  m_File.Write(L"/Toodledo/Work/LastSync", 1000L);
  auto handler = MakeHandler(true);
  handler->m_KindSettings.m_SuppressErrors = true;
  auto worker = ReadyWorker(*handler);
  // Signing in has already posted the user id and the session, so only growth beyond this count
  // matters.
  const size_t settingsBefore = Settings().size();
  COffline offline(wxFileName(m_Folder + L"/backups/Toodledo-Work-Offline.ics"));
  // The same moment as LastSync, passed as the time of the last read; it is what turns on modafter
  // and the call for deleted tasks.
  const icaltimetype lastRead = icaltime_from_timet_with_zone(1000, 0, nullptr);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.control) + " " + c.method);
    // An empty method name switches a failure off. Both are cleared so that each case has only its
    // own.
    m_Service->Control("fail", "");
    m_Service->Control("garble", "");
    m_Service->Control(c.control, c.method);
    {
      wxMutexLocker lock(m_Store->m_Mutex);
      // Drops what the first read left behind, so that the count below belongs to this read alone.
      m_Store->m_PendingComponents.clear();
    }
    // An incremental read needs both replies. If only the deleted list fails, the good download
    // must not be applied either, and LastSync has to stay at 1000 or the changes since then would
    // not be asked for again.
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->ReadItems(&offline, lastRead));
    EXPECT_EQ(0u, PendingCount());
    EXPECT_EQ(1000, worker->GetSettings().m_LastSync);
    EXPECT_EQ(settingsBefore, Settings().size());
    EXPECT_TRUE(offline.m_Items.empty());
  }
  // Back to normal: both calls with the same count, and the merge moves LastSync on.
  m_Service->Control("garble", "");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(&offline, lastRead));
  EXPECT_EQ("1000", QueryValue(Last("tasks/get.php"), "modafter"));
  EXPECT_EQ("1000", QueryValue(Last("tasks/deleted.php"), "after"));
  EXPECT_LT(1000, worker->GetSettings().m_LastSync);
  // The new time is posted to the calendar's own group, not to the account's.
  EXPECT_TRUE(Settings().back().text.StartsWith(L"Toodledo/Work;LastSync;"));
  EXPECT_TRUE(offline.m_Items.count(L"TOODLEDO-7"));
}

TEST_F(ToodledoSyncTest, ARefusedWriteOrDeleteIsReportedAsFailed)
{
  ASSERT_TRUE(Start());
  auto handler = MakeHandler();
  auto worker = ReadyWorker(*handler);
  struct Case
  {
    const char* control;
    const char* method;
    const char* uid;
    bool remove;
  };
  // A garbled reply counts as a failure just like a refusal, because it does not show that the
  // service accepted the change.
  const Case cases[] = {{"fail", "tasks/add.php", "local-9", false},
                        {"garble", "tasks/add.php", "local-9", false},
                        {"fail", "tasks/edit.php", "TOODLEDO-8", false},
                        {"fail", "tasks/delete.php", "TOODLEDO-8", true},
                        {"garble", "tasks/delete.php", "TOODLEDO-8", true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.control) + " " + c.method);
    m_Service->Control("fail", "");
    m_Service->Control("garble", "");
    m_Service->Control(c.control, c.method);
    // Forgets the requests of the case before, so that exactly one result is expected each time.
    m_Host.Clear();
    IcalComponentPtr task = MakeTodo(std::string("UID:") + c.uid + "\r\nSUMMARY:Changed\r\n");
    const unsigned int result = c.remove ? worker->RemoveItems(task.get()) : worker->WriteItems(task.get(), nullptr);
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, result);
    const auto written = Written();
    ASSERT_EQ(1u, written.size());
    // The 0 marks the item as not written, where a success carries 1.
    EXPECT_EQ(0, written[0].extra);
  }
  EXPECT_EQ("Call Bob", Stored()["8"]["title"]);
  EXPECT_TRUE(Stored().contains("8"));
}

TEST_F(ToodledoSyncTest, AWrongFolderNameTellsTheFoldersThereAre)
{
  ASSERT_TRUE(Start());
  m_Service->Control("folders", "Inbox,Work");
  // Written before the handler is made; the service offers only Inbox and Work.
  m_File.Write(L"/Toodledo/Work/Folder", L"Errands");
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  // Signing in does not depend on the folder, so it succeeds here.
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // The read cannot go on without the folder's id.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->ReadItems(nullptr, icaltime_null_time()));
  const auto messages = Messages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"Unable to find folder \"Errands\".\n\nThe available folders are:\nInbox\nWork"))
      << messages[0].text;
  // With no folder id the converter would accept tasks from all folders, so the download must not
  // even start.
  EXPECT_TRUE(Calls("tasks/get.php").empty());
}

TEST_F(ToodledoSyncTest, NoPasswordKeySignatureOrSessionReachesTheLog)
{
  ASSERT_TRUE(Start());
  // Switched on before signing in, so that the first requests are logged too. With this output on,
  // the replies are also saved to the dump files read below.
  CLog::c_Mask |= 4 | 8 | 16;
  auto handler = MakeHandler();
  auto worker = ReadyWorker(*handler);
  // Forces a renewal, so that two sessions and the keys made from them pass through the code under
  // test.
  m_Service->Control("expire", "1");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(MakeTodo("UID:TOODLEDO-8\r\nSUMMARY:x\r\n").get(), nullptr));
  wxLog::FlushActive();
  wxArrayString scanned = testing_seams::LogLines();
  ASSERT_FALSE(scanned.IsEmpty());
  bool sawUrl = false;
  for (const wxString& line : scanned) sawUrl |= line.Contains(L"Url: ");
  // Shows that addresses really were logged; otherwise the search below could succeed for want of
  // anything to find.
  EXPECT_TRUE(sawUrl);
  for (const PostedRequest& setting : Settings()) scanned.Add(setting.text);
  for (const wchar_t* dump : {L"ToodledoDump.xml", L"ToodledoFoldersDump.xml"})
  {
    ASSERT_TRUE(wxFileExists(m_Folder + L"/backups/" + dump)) << dump;
    scanned.Add(wxString::FromUTF8(ReadText(m_Folder + L"/backups/" + dump).c_str()));
  }
  // The password is looked for by a fragment, plain and percent-encoded, so that neither spelling
  // slips through.
  std::vector<std::string> secrets = {"pa ss", "pa%20ss", "s3ss0001tok", "s3ss0002tok"};
  for (const std::string& line : m_Service->Requests())
    for (const char* name : {"key", "sig"})
      if (!QueryValue(line, name).empty())
        secrets.push_back(QueryValue(line, name));
  for (const std::string& secret : secrets)
    for (const wxString& line : scanned)
      EXPECT_FALSE(line.Contains(wxString::FromUTF8(secret.c_str()))) << secret << ": " << line;
}

TEST_F(ToodledoSyncTest, AStalledReplyFailsTheReadAndNeverHoldsUpStopping)
{
  ASSERT_TRUE(Start());
  auto handler = MakeHandler();
  handler->m_KindSettings.m_SuppressErrors = true;
  {
    auto worker = ReadyWorker(*handler);
    // No lock is needed here: this worker runs on the test's own thread.
    m_Store->m_PendingComponents.clear();
    m_Service->Control("stall", "1");
    CThreadHelper::c_Timing.m_LowSpeedSeconds = 1;
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->ReadItems(nullptr, icaltime_null_time()));
    // Ended by the low-speed limit (28, "timed out"), not by the stand-in
    // hanging up after its own stall.
    EXPECT_TRUE(testing_seams::LogContains(L"Work: Result: (28) "));
    EXPECT_EQ(0u, PendingCount());
  }
  // A running calendar stuck in a transfer stops at once: the transfer is
  // aborted by the quit flag (42). One that ignored the flag would end by
  // the low-speed limit (28) instead, well before the stand-in hangs up.
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  CThreadHelper::c_Timing.m_PassMs = 100;
  CThreadHelper::c_Timing.m_StartupStepMs = 10;
  CThreadHelper::c_Timing.m_LowSpeedSeconds = 20;
  // The service already has requests from the first part, so only growth shows that the new
  // transfer has begun.
  const size_t before = m_Service->Requests().size();
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  handler->Read();
  // Stopping before the request arrives would show nothing about a transfer that is under way.
  ASSERT_TRUE(WaitFor([&] { return m_Service->Requests().size() > before; }));
  handler->SetEnabled(false);
  // SetEnabled returns with the thread already gone.
  EXPECT_EQ(nullptr, handler->GetThread());
  EXPECT_TRUE(testing_seams::LogContains(L"Work: Result: (42) "));
}

TEST_F(ToodledoSyncTest, TheServiceIsReachedOverVerifiedHttps)
{
  // With the variable unset, Get answers with the built-in address. This comes before Start, as
  // the rest of the test needs the local service.
  unsetenv(CServiceAddresses::Variable(CServiceAddresses::TOODLEDO_API));
  EXPECT_TRUE(CServiceAddresses::Get(CServiceAddresses::TOODLEDO_API).StartsWith(L"https://"));
  ASSERT_TRUE(Start());
  // Without the test CA the stand-in's certificate is not trusted.
  unsetenv(CThreadHelper::c_CaFileVariable);
  auto handler = MakeHandler();
  handler->m_KindSettings.m_SuppressErrors = true;
  auto worker = MakeWorker(*handler);
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->Initialize(nullptr));
  EXPECT_TRUE(worker->GetSettings().m_UserId.empty());
  // The connection ends in the TLS handshake, before any request is sent, so the address and
  // password do not leave the program.
  EXPECT_TRUE(Calls("account/lookup.php").empty());
}

TEST_F(ToodledoSyncTest, ARunningCalendarKeepsChangesUntilTheServiceIsBack)
{
  ASSERT_TRUE(Start());
  // A short wait between attempts, so that the worker tries again soon after the service returns.
  CThreadHelper::c_Timing.m_RetryWaitMs = 200;
  auto handler = MakeHandler();
  handler->m_KindSettings.m_SuppressErrors = true;
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  handler->Read();
  // The task has to be read before the service goes down, which shows that the worker is signed in
  // and knows the folder.
  ASSERT_TRUE(WaitFor([this] { return !PendingText(L"TOODLEDO-8").empty(); }));

  m_Service->Stop();
  IcalComponentPtr done = MakeTodo("UID:TOODLEDO-8\r\nSUMMARY:Call Bob\r\nSTATUS:COMPLETED\r\n"
                                   "COMPLETED:20150601T120000Z\r\n");
  CIcalComponentArray changes;
  changes.Add(done.get());
  handler->Write(changes);
  // Status 1 shows that the worker has tried and failed. Restarting sooner could let the write
  // through at the first attempt and prove nothing.
  ASSERT_TRUE(WaitFor([this] {
    for (const PostedRequest& status : m_Host.Of(CHostServices::REQUEST_CALENDAR_STATUS))
      if (status.number == 1)
        return true;
    return false;
  }));
  // The failed change is still counted as waiting.
  EXPECT_EQ(1, handler->GetOperationCount(true));

  ASSERT_TRUE(m_Service->Restart());
  m_Service->Control("seed", c_Seed);
  // Set after the seed, so that a retry through this address finds task 8 in place.
  setenv(CServiceAddresses::Variable(CServiceAddresses::TOODLEDO_API), m_Service->Url("").c_str(), 1);
  ASSERT_TRUE(WaitFor([this] {
    const auto stored = Stored();
    // The seed gives task 8 no status, so a "2", the value sent for STATUS:COMPLETED, can only
    // come from the change that was held back.
    return stored.contains("8") && stored["8"].value("status", "") == "2";
  }));
  // Ends the worker's thread while the store it writes to still exists.
  handler->SetEnabled(false);
  EXPECT_EQ(nullptr, handler->GetThread());
}
