// The sync framework driven by a small online kind of the tests' own, which
// talks to a calendar service that the tests start on 127.0.0.1
// (data/sync_server.py) and stop again.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/LoopbackServer.h"
#include "common/PeerIo.h"
#include "common/TestSeams.h"
#include "common/TextFiles.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "handlers/PluginHandler.h"
#include "handlers/ThreadHelper.h"
#include "handlers/UnsentChanges.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Log.h"
#include "util/Clock.h"

namespace
{
using Clock = std::chrono::steady_clock;

using testing_peers::MillisSince;

// Lets a unique_ptr own the easy handle, so that each of Transfer's returns cleans it up.
struct CurlDeleter
{
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;


class CTestKindHandler;

// The sync thread of the test kind: the whole calendar at GET /calendar,
// one item per PUT or DELETE at /items/<uid>.
class CTestSyncThread : public wxThread, public CThreadHelper
{
public:
  // One call of a hook, as the sync thread saw it. "at" measures gaps within one thread; "when" is
  // on the shared steady clock, so it can be compared between the threads of two calendars.
  struct Attempt
  {
    std::string what;
    bool proxySkipped;
    long long at;  // ms since the thread was made
    Clock::time_point when;
  };

  // Only makes the thread; it runs once the handler's Initialize calls Run. Tests that need
  // nothing but Transfer never run it and call Transfer from their own thread.
  CTestSyncThread(CPluginHandler* handler, const std::string& baseUrl, const wxString& folder, bool keepOffline,
                  int pollMinutes, bool retryWithoutProxy, bool simultaneous = false)
      : wxThread(wxTHREAD_JOINABLE),
        m_Handler(handler),
        m_BaseUrl(baseUrl),
        m_Poll(pollMinutes),
        m_Retry(retryWithoutProxy),
        m_Made(Clock::now())
  {
    // The name carries the calendar's id, so calendars sharing one folder keep separate copies.
    // With keepOffline false, a copy left from earlier is deleted here.
    InitOfflineFile(folder, L"Test Kind-" + handler->m_CalendarId + L"-Offline", keepOffline);
    m_Simultaneous = simultaneous;
  }

  // The thread's whole life is HandleOperations, which works through the handler's queue and calls
  // back into the overrides below: Initialize, then reads, writes and removals, then Finalize for
  // each batch.
  ExitCode Entry() override
  {
    return reinterpret_cast<ExitCode>(static_cast<intptr_t>(HandleOperations(m_Handler, m_Poll, m_Retry)));
  }

  // Opens a batch. Scripted results are used up one per call, oldest first; with none left it
  // succeeds, so a single scripted SYNC_UNREACHABLE spoils one batch and the retry goes through.
  unsigned int Initialize(COffline*) override
  {
    Record("initialize");
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_InitializeResults.empty())
      return SYNC_DONE;
    const unsigned int result = m_InitializeResults.front();
    m_InitializeResults.pop_front();
    return result;
  }
  // The time is stored before the count goes up, so a test that has waited for the count finds the
  // end time of that batch already in place.
  unsigned int Finalize() override
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_FinalizedAt = Clock::now();
    }
    ++m_Finalized;
    return SYNC_DONE;
  }

  // Downloads the whole calendar, merges it with the offline copy if there is one, and then posts
  // every item to the store. A failed transfer returns before the copy or the store is touched, so
  // what is shown stays as it was.
  unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) override
  {
    Record("read");
    std::string body;
    const unsigned int result = Transfer("GET", m_ReadPath, std::string(), body);
    if (result != SYNC_DONE)
      return result;
    // Null when the body holds no component. Going on would treat such a reply like a calendar
    // without items.
    IcalComponentPtr calendar(icalparser_parse_string(body.c_str()));
    if (!calendar)
      return SYNC_BAD_REPLY;
    // "items" owns the clones and "downloaded" only points at them, so "items" has to outlive the
    // merge. If an id comes twice, the map keeps the later one while both stay in "items".
    std::vector<IcalComponentPtr> items;
    CIcalComponentMap downloaded;
    for (icalcomponent* child = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT))
    {
      // The id is the key for matching an item with the offline copy, so a component without one
      // cannot take part.
      const wxString id = COffline::GetFullID(child);
      if (id.empty())
        continue;
      items.emplace_back(icalcomponent_new_clone(child));
      downloaded[id] = items.back().get();
    }
    if (offline)
    {
      // The third argument is false on the first read, when there is no last-read time yet. The
      // merge must come first: it decides what the loops below find in m_Upload and m_Drop.
      offline->MergeCalendars(downloaded, CIcalComponentArray(), !icaltime_is_null_time(lastRead), m_LastSync);
      offline->SaveChanges(m_SkipCompleted);
      // Items that only the offline copy has right are queued as ordinary writes, so they go
      // through WriteItems with the same retry and failure handling as a change made by the user.
      // They are cloned because the offline copy owns the originals.
      for (const IcalComponentPtr& upload : offline->m_Upload)
        m_Handler->CreateOperation(true, ASYNC_OPERATION_WRITE,
                                   IcalComponentPtr(icalcomponent_new_clone(upload.get())));
      for (const IcalComponentPtr& drop : offline->m_Drop)
        Plumetra_AddComponent(icalcomponent_new_clone(drop.get()), m_Handler,
                              CCalendarManager::MODE_DELETE | CCalendarManager::MODE_OVERWRITE |
                                  CCalendarManager::MODE_FROM_HANDLER);
      // Set after the merge, which has to compare with the time of the sync before this one.
      m_LastSync = static_cast<long>(time(nullptr));
      m_Handler->LogArgs(16, L"Online and offline synced on %i", static_cast<int>(m_LastSync));
    }
    // Done with or without an offline copy. Each item is cloned again because "items" frees its
    // own on return, while the store handles the posted one later on the GUI thread.
    for (const IcalComponentPtr& item : items)
      Plumetra_AddComponent(icalcomponent_new_clone(item.get()), m_Handler, CCalendarManager::MODE_MERGE);
    return SYNC_DONE;
  }

  // Sends one item as a calendar of its own. The offline copy is updated here only once the
  // service has accepted the item.
  unsigned int WriteItems(icalcomponent* component, COffline* offline) override
  {
    Record(std::string("write ") + icalcomponent_get_uid(component));
    // The "_r" form returns memory that the caller must free, unlike the plain call, whose buffer
    // belongs to libical.
    char* text = icalcomponent_as_ical_string_r(component);
    const std::string body = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n") + text + "END:VCALENDAR\r\n";
    free(text);
    std::string reply;
    const unsigned int result =
        Transfer("PUT", std::string("/items/") + icalcomponent_get_uid(component), body, reply);
    if (result == SYNC_DONE && offline)
      offline->WriteComponent(component);
    // An unreachable service leaves the operation queued for another try, so nothing is reported
    // yet. The report comes with the final outcome: true when sent, false when the item is
    // dropped.
    if (result != SYNC_UNREACHABLE)
      Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
    return result;
  }

  // A removal needs only the uid in the path; it sends no body and posts no "written" report.
  unsigned int RemoveItems(icalcomponent* component) override
  {
    Record(std::string("remove ") + icalcomponent_get_uid(component));
    std::string reply;
    return Transfer("DELETE", std::string("/items/") + icalcomponent_get_uid(component), std::string(), reply);
  }

  // One transfer as every kind runs it. Unreachable: no connection or the
  // service answers 503; any other failure is reported and dropped.
  unsigned int Transfer(const std::string& method, const std::string& path, const std::string& body,
                        std::string& reply, const std::function<void(CURL*)>& configure = nullptr)
  {
    CurlPtr curl(curl_easy_init());
    // Sets the options common to all kinds first; those below and the caller's "configure" come
    // later and so can override them.
    PrepareTransfer(curl.get(), m_Handler);
    const std::string url = m_BaseUrl + path;
    wxMemoryBuffer received, headers;
    // The upload needs the body twice: "reading" is what MemRead hands to libcurl, "whole" stays
    // complete. MemSeek gets both through "pair", so the body can be sent again from the start
    // when libcurl has to rewind, for example after a redirect.
    wxMemoryBuffer whole, reading;
    whole.AppendData(body.data(), body.size());
    reading.AppendData(body.data(), body.size());
    wxMemoryBuffer* pair[2] = {&reading, &whole};
    // libcurl keeps only the pointer to a header list, so the list must live until the transfer is
    // over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> noContinue(nullptr, &curl_slist_free_all);
    SetAddress(curl.get(), url);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &headers);
    if (method == "PUT")
    {
      curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &CThreadHelper::MemRead);
      curl_easy_setopt(curl.get(), CURLOPT_READDATA, &reading);
      curl_easy_setopt(curl.get(), CURLOPT_SEEKFUNCTION, &CThreadHelper::MemSeek);
      curl_easy_setopt(curl.get(), CURLOPT_SEEKDATA, pair);
      // With the size known, libcurl announces it in Content-Length; otherwise the upload would go
      // out in chunks.
      curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
      // The service never answers "100 Continue"; without this every upload waits a second.
      noContinue.reset(curl_slist_append(nullptr, "Expect:"));
      curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, noContinue.get());
    }
    else if (method != "GET")
      curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    // Runs last, so a test can replace anything set above, the address included.
    if (configure)
      configure(curl.get());
    const CURLcode code = curl_easy_perform(curl.get());
    // Stays 0 when no response arrived at all, which is why the curl code has to be looked at as
    // well.
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    m_LastCode = code;
    reply.assign(static_cast<const char*>(received.GetData()), received.GetDataLen());
    // The service's clock is taken from any answer with headers, an error status included, but not
    // from a broken transfer.
    if (code == CURLE_OK)
      *m_ServerTime = GetServerTime(headers);
    // An HTTP error is still CURLE_OK to libcurl: a 500 arrives here as code 0 with status 500.
    // Both have to be good for the operation to count as done.
    if (code == CURLE_OK && status < 400)
      return SYNC_DONE;
    const wxString text = GetError(code, static_cast<int>(status), PROTOCOL_HTTP);
    m_Handler->LogArgs(1, L"Result: (%i) %i %s.", static_cast<int>(code), static_cast<int>(status), text);
    // These outcomes may pass by themselves, so the operation is kept. A failed certificate check,
    // a low-speed timeout or a 500 is not among them: it ends in the message below and
    // SYNC_FAILED.
    if (code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
        code == CURLE_RECV_ERROR || status == 503)
      return SYNC_UNREACHABLE;
    Plumetra_Message(m_Handler->m_CalendarId + L"\n" + text, wxICON_ERROR, true);
    return SYNC_FAILED;
  }

  // Returns a copy made under the lock, because the sync thread may be adding to the list while a
  // test looks at it.
  std::vector<Attempt> Attempts()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Attempts;
  }
  // Call it before queueing work; otherwise the batch may have passed Initialize already.
  void ScriptInitialize(unsigned int result)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_InitializeResults.push_back(result);
  }
  icaltimetype ServerTime() const { return *m_ServerTime; }
  // When the last batch ended (its Finalize, still under the transfer lock).
  Clock::time_point FinalizedAt()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_FinalizedAt;
  }

  // Read by the sync thread without a lock, so set it before queueing the read that is to use it.
  std::string m_ReadPath = "/calendar";
  std::atomic<int> m_Finalized{0};
  // The curl code of the latest Transfer. It tells apart failures that all return SYNC_FAILED,
  // such as a refused certificate and a timeout.
  CURLcode m_LastCode = CURLE_OK;

private:
  // Notes whether the proxy was being skipped at that moment, since the retry logic switches this
  // between attempts.
  void Record(const std::string& what)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Attempts.push_back({what, IsProxySkipped(), MillisSince(m_Made), Clock::now()});
  }

  CPluginHandler* m_Handler;
  std::string m_BaseUrl;
  int m_Poll;
  bool m_Retry;
  Clock::time_point m_Made;
  // Seconds of the last merge with the offline copy, 0 before the first. It lives in memory only,
  // so a new handler starts from 0 again.
  long m_LastSync = 0;
  std::mutex m_Mutex;
  std::vector<Attempt> m_Attempts;
  std::deque<unsigned int> m_InitializeResults;
  Clock::time_point m_FinalizedAt;
};

// The handler of the test kind: owns its sync thread from Initialize on.
class CTestKindHandler : public CPluginHandler
{
public:
  // The thread is made here but not started, which leaves time to set the store, the unsent file
  // or the read path before Initialize.
  CTestKindHandler(const wxString& id, const std::string& baseUrl, const wxString& folder, bool keepOffline = false,
                   int pollMinutes = 0, bool retryWithoutProxy = false, bool simultaneous = false)
      : CPluginHandler(nullptr, id, L"Test Kind")
  {
    m_KeepOffline = keepOffline;
    // As the program's kinds name it.
    SetUnsentFile(unsent_changes::FileFor(folder, L"Test Kind-" + id + L"-Offline"));
    m_Thread = std::make_unique<CTestSyncThread>(this, baseUrl, folder, keepOffline, pollMinutes, retryWithoutProxy,
                                                 simultaneous);
  }
  // The thread holds a plain pointer to this handler, so it has to end before any part of the
  // handler goes away.
  ~CTestKindHandler() override { Stop(); }

  void Initialize(void*) override { m_Thread->Run(); }
  // Disabling ends the thread for good: enabling again does not make a new one.
  void SetEnabled(bool enabled) override
  {
    CCalendarHandler::SetEnabled(enabled);
    if (!enabled)
      Stop();
  }
  void Stop()
  {
    // Already stopped. This is what lets a test call Stop itself and the destructor call it again.
    if (!m_Thread)
      return;
    // Must come before reset(), which frees the object the thread is running on.
    m_Thread->QuitThread(m_Thread.get());
    m_Thread.reset();
    Plumetra_SetTrayStatus(0, m_CalendarId);
  }

  std::unique_ptr<CTestSyncThread> m_Thread;
};

// Gives every test a folder, a store and a host that records what the sync code posts to the
// program. The service and the handler are started by the tests themselves, since many set the
// service up to fail first.
class SyncFrameworkTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // Has to happen before any sync thread makes its first easy handle, as it is not meant to run
    // beside other libcurl use.
    curl_global_init(CURL_GLOBAL_ALL);
    CTimeConverter::Initialize();
  }

  void SetUp() override
  {
    // Named after the running test, so offline copies and unsent files of one test are never found
    // by another.
    m_Folder = wxFileName::GetHomeDir() + L"/sync-" +
               wxString::FromUTF8(testing::UnitTest::GetInstance()->current_test_info()->name());
    wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
    // Back to the program's values first, then shortened. A "minute" of 400 ms spans four passes
    // of 100 ms, and the retry wait of 1500 ms is long enough to be told from an immediate retry,
    // so tests check for gaps of at least 1400 ms.
    CThreadHelper::c_Timing = CThreadHelper::Timing();
    CThreadHelper::c_Timing.m_PassMs = 100;
    CThreadHelper::c_Timing.m_StartupStepMs = 10;
    CThreadHelper::c_Timing.m_MinuteMs = 400;
    CThreadHelper::c_Timing.m_RetryWaitMs = 1500;
    CThreadHelper::c_Timing.m_ConnectTimeoutMs = 5000;
    m_Store = std::make_unique<CCalendarManager>();
    m_Host.m_Store = m_Store.get();
    // The start-up delay counts from a time before the pinned clock.
    m_Host.m_StartTime = CClock::Now().GetTicks() - 3600;
  }

  // The order matters. The handler goes first, so its thread ends while the service and store
  // still exist. Events it posted are then run while the store can take them, and the host forgets
  // the store before it is freed.
  void TearDown() override
  {
    m_Handler.reset();
    m_Server.reset();
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    m_Host.m_Store = nullptr;
    m_Store.reset();
    CThreadHelper::c_Timing = CThreadHelper::Timing();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  void StartServer()
  {
    m_Server = CLoopbackServer::SyncServer(PLUMETRA_TEST_DATA_DIR "/sync_server.py");
    ASSERT_NE(0, m_Server->Port()) << "the loopback service did not start";
  }

  // Needs a running service for its address. When m_Handler is still set, the new handler is made
  // before the old one is freed, so tests that restart a calendar reset m_Handler first: the old
  // thread must have saved its unsent changes by then.
  CTestKindHandler& StartHandler(bool keepOffline = false, int pollMinutes = 0, bool retryWithoutProxy = false)
  {
    m_Handler = std::make_unique<CTestKindHandler>(L"Cal", m_Server->Url(""), m_Folder, keepOffline, pollMinutes,
                                                   retryWithoutProxy);
    m_Handler->SetStore(m_Store.get());
    m_Handler->Initialize(nullptr);
    return *m_Handler;
  }

  // Runs the GUI thread's queued events until `done` holds.
  bool WaitFor(const std::function<bool()>& done, int ms = 10000) { return testing_seams::WaitForEvents(done, ms); }

  // The statuses posted for "Cal", oldest first: 2 while a batch transfers, 0 when idle, 1 when
  // the service could not be reached and the work is waiting.
  std::vector<int> Statuses()
  {
    std::vector<int> statuses;
    for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_CALENDAR_STATUS))
      if (request.text == L"Cal")
        statuses.push_back(request.number);
    return statuses;
  }
  // Gives an empty string when there is no file, so it can be polled before the copy is first
  // written.
  std::string ReadOfflineCopy()
  {
    const wxString file = CThreadHelper::CreateOfflineFilePath(m_Folder, L"Test Kind-Cal-Offline").GetFullPath();
    std::ifstream stream(std::string(file.utf8_str()));
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
  }
  std::string ReadUnsent()
  {
    return testing_files::ReadText(unsent_changes::FileFor(m_Folder, L"Test Kind-Cal-Offline")).utf8_string();
  }
  // True once the store has taken in the item. The sync thread only posts it, so this changes
  // while WaitFor runs the GUI thread's events.
  bool Pending(const wchar_t* uid) { return m_Store->m_PendingComponents.count(uid) > 0; }

  // "extra" goes in just before END:VEVENT, so it has to be whole lines, each ending in CRLF.
  static IcalComponentPtr Event(const std::string& uid, const std::string& extra = std::string())
  {
    const std::string text = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" +
                             "DTSTART:20260217T100000Z\r\nSUMMARY:" + uid + "\r\n" + extra + "END:VEVENT\r\n";
    return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
  }
  // The service's version of an item. It has no SUMMARY while Event() writes one, so finding
  // "SUMMARY:x" at the service proves that the local version arrived.
  static std::string EventText(const std::string& uid)
  {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260217T100000Z\r\nEND:VEVENT\r\n";
  }
  void Write(const std::string& uid, bool remove = false)
  {
    IcalComponentPtr item = Event(uid);
    CIcalComponentArray items;
    items.Add(item.get());
    if (remove)
      m_Handler->Remove(items);
    else
      m_Handler->Write(items);
  }

  wxString m_Folder;
  std::unique_ptr<CLoopbackServer> m_Server;
  std::unique_ptr<CTestKindHandler> m_Handler;
  std::unique_ptr<CCalendarManager> m_Store;
  CTestHost m_Host;
};
}  // namespace

TEST_F(SyncFrameworkTest, ReadsAndWritesRunOnTheCalendarsThreadInOrder)
{
  StartServer();
  m_Server->Control("items", EventText("a") + EventText("b"));
  // The service's clock runs ten minutes behind ours.
  m_Server->Control("clock", "-600");
  CTestKindHandler& handler = StartHandler();
  handler.Read();
  ASSERT_TRUE(WaitFor([&] { return Pending(L"a") && Pending(L"b"); }));
  ASSERT_TRUE(WaitFor([&] { return !Statuses().empty() && Statuses().back() == 0; }));
  // One read is one batch: transfer, then idle.
  EXPECT_EQ((std::vector<int>{2, 0}), Statuses());

  // The read moved the last-read time back to the service's clock.
  const icaltimetype server = handler.m_Thread->ServerTime();
  ASSERT_FALSE(icaltime_is_null_time(server));
  // The service runs 600 seconds behind, so a last-read time taken from the local clock would be
  // ten minutes later and fail this.
  EXPECT_EQ(0, icaltime_compare(server, handler.GetLastReadTime()));

  Write("c");
  Write("a", true);
  // The removal was queued last, so once it has arrived the write before it must have arrived too.
  ASSERT_TRUE(WaitFor([&] { return m_Server->Count("DELETE /items/a") == 1; }));
  const std::vector<std::string> requests = m_Server->Requests();
  ASSERT_EQ(3u, requests.size());
  // The number at the end tells whether the request carried credentials: 0 here, 1 in the redirect
  // test, which sends some.
  EXPECT_EQ("PUT /items/c 0", requests[1]);
  EXPECT_EQ("DELETE /items/a 0", requests[2]);
  EXPECT_EQ(0, handler.GetOperationCount(true));
  // Every batch reports "transfer" and then "idle", once Finalize has run.
  EXPECT_TRUE(WaitFor([&] {
    const std::vector<int> statuses = Statuses();
    // The write and the removal may share a batch or get one each, so the total is tied to the
    // number of batches: with the read, two batches give four statuses and three give six.
    return static_cast<int>(statuses.size()) == 2 * handler.m_Thread->m_Finalized.load() && statuses.back() == 0;
  }));
}

TEST_F(SyncFrameworkTest, PollIntervalQueuesReadsOnlyWhenSet)
{
  StartServer();
  StartHandler(false, 0);
  // Each pass of the loop (100 ms here) asks whether the start-up delay has
  // passed, and a read it queued is on the server before the next ask:
  // fifteen passes span several poll minutes. Regression: a fixed wait
  // passed whatever the loop did when it had not run yet.
  ASSERT_TRUE(WaitForStartupAsks(m_Host, 15));
  EXPECT_EQ(0, m_Server->Count("GET /calendar"));
  m_Handler.reset();

  StartHandler(false, 1);  // one "minute" is 400 ms here
  EXPECT_TRUE(WaitFor([&] { return m_Server->Count("GET /calendar") >= 2; }, 5000));
  const std::vector<CTestSyncThread::Attempt> attempts = m_Handler->m_Thread->Attempts();
  ASSERT_GE(attempts.size(), 2u);
  // Counted from the making of the thread. One interval is 400 ms; the 50 ms less leaves room for
  // timing.
  EXPECT_GE(attempts[0].at, 350);  // not before one interval has passed
}

TEST_F(SyncFrameworkTest, UnreachableServiceKeepsTheOperationAndRetriesAfterTheWait)
{
  StartServer();
  m_Server->Control("unavailable", "1");
  CTestKindHandler& handler = StartHandler();
  Write("x");
  ASSERT_TRUE(WaitFor([&] { return m_Server->Count("PUT /items/x") == 1; }));
  // Status 1, not 0: the calendar is waiting and its operation is still queued, as the count below
  // confirms.
  ASSERT_TRUE(WaitFor([&] { return !Statuses().empty() && Statuses().back() == 1; }));
  EXPECT_EQ(1, handler.GetOperationCount(true));
  // No read succeeded, so there must be no last-read time; a later read still counts as the first.
  EXPECT_TRUE(icaltime_is_null_time(handler.GetLastReadTime()));

  m_Server->Control("unavailable", "0");
  ASSERT_TRUE(WaitFor([&] { return m_Server->Count("PUT /items/x") == 2; }));
  ASSERT_TRUE(WaitFor([&] { return Statuses().back() == 0; }));
  const std::vector<CTestSyncThread::Attempt> attempts = handler.m_Thread->Attempts();
  std::vector<long long> writes;
  for (const auto& attempt : attempts)
    if (attempt.what == "write x")
    {
      writes.push_back(attempt.at);
      EXPECT_FALSE(attempt.proxySkipped);  // "RetryIfProxyFails" is off
    }
  ASSERT_EQ(2u, writes.size());
  // The wait is 1500 ms; the slack covers the time between the two records and the wait itself.
  EXPECT_GE(writes[1] - writes[0], 1400);
  EXPECT_EQ(0, handler.GetOperationCount(true));
}

TEST_F(SyncFrameworkTest, RetryIfProxyFailsTriesAtOnceWithoutTheProxyThenWaits)
{
  // The line about retrying at once is a debug message and would not be logged otherwise.
  CLog::c_Mask |= CLog::LOG_DEBUG;
  StartServer();
  m_Server->Control("unavailable", "1");
  CTestKindHandler& handler = StartHandler(false, 0, true);
  Write("x");
  // Three attempts show the whole cycle: through the proxy, at once without it, then after the
  // wait through the proxy again.
  ASSERT_TRUE(WaitFor([&] { return m_Server->Count("PUT /items/x") >= 3; }));
  std::vector<CTestSyncThread::Attempt> writes;
  for (const auto& attempt : handler.m_Thread->Attempts())
    if (attempt.what == "write x")
      writes.push_back(attempt);
  ASSERT_GE(writes.size(), 3u);
  EXPECT_FALSE(writes[0].proxySkipped);
  EXPECT_TRUE(writes[1].proxySkipped);
  EXPECT_TRUE(testing_seams::LogContains(L"Cal: Retrying at once without the proxy."));
  EXPECT_FALSE(writes[2].proxySkipped);
  // Measured from the second attempt, because the wait starts only after the try without the proxy
  // has failed too.
  EXPECT_GE(writes[2].at - writes[1].at, 1400);
}

TEST_F(SyncFrameworkTest, UnreachableAtInitializeLeavesEverythingQueued)
{
  StartServer();
  CTestKindHandler& handler = StartHandler();
  // Nothing is queued yet, so the batch made for the write below is the first to ask and gets this
  // result.
  handler.m_Thread->ScriptInitialize(CThreadHelper::SYNC_UNREACHABLE);
  Write("x");
  ASSERT_TRUE(WaitFor([&] { return !Statuses().empty() && Statuses().back() == 1; }));
  // A batch that fails in Initialize ends there: it has no Finalize, and its operations are not
  // tried.
  EXPECT_EQ(0, handler.m_Thread->m_Finalized.load());
  EXPECT_EQ(1, handler.GetOperationCount(true));
  EXPECT_EQ(0, m_Server->Count("PUT"));
  ASSERT_TRUE(WaitFor([&] { return m_Server->Count("PUT /items/x") == 1; }));
  EXPECT_TRUE(WaitFor([&] { return handler.m_Thread->m_Finalized.load() == 1; }));
}

TEST_F(SyncFrameworkTest, FailedOperationIsDroppedWithAMessage)
{
  StartServer();
  m_Server->Control("fail", "500");
  CTestKindHandler& handler = StartHandler();
  Write("x");
  ASSERT_TRUE(WaitFor([&] { return !Statuses().empty() && Statuses().back() == 0; }));
  EXPECT_EQ(0, handler.GetOperationCount(true));
  // Code 0 is CURLE_OK: the transfer itself worked and the status 500 is what failed it.
  EXPECT_TRUE(testing_seams::LogContains(L"Cal: Result: (0) 500 Internal Server Error."));
  bool messaged = false, reported = false;
  for (const PostedRequest& request : m_Host.All())
  {
    // The host records every request posted so far, so the message and the report are searched for
    // among the others, in either order.
    messaged |= request.id == CHostServices::REQUEST_SHOW_MESSAGE && request.text == L"Cal\nInternal Server Error";
    reported |= request.id == CHostServices::REQUEST_ITEM_WRITTEN;
  }
  EXPECT_TRUE(messaged);
  EXPECT_TRUE(reported);

  m_Server->Control("fail", "0");
  Write("y");
  ASSERT_TRUE(WaitFor([&] { return m_Server->Count("PUT /items/y") == 1; }));
  // The queue runs in order, so a kept "x" would have been sent again before "y". Still one
  // request means it was dropped.
  EXPECT_EQ(1, m_Server->Count("PUT /items/x"));
}

TEST_F(SyncFrameworkTest, QuitDuringATransferEndsTheThreadWithinASecond)
{
  CThreadHelper::c_Timing = CThreadHelper::Timing();  // the program's own timings
  // A transfer deaf to the quit flag would end by this limit (28) instead.
  CThreadHelper::c_Timing.m_LowSpeedSeconds = 20;
  StartServer();
  CTestKindHandler& handler = StartHandler(true);
  handler.m_Thread->m_ReadPath = "/slow";
  handler.Read();
  ASSERT_TRUE(WaitFor([&] { return m_Server->Count("GET /slow") == 1; }));
  // Queued while the only sync thread is busy with the slow read, so it cannot be sent before the
  // quit.
  Write("late");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the transfer is under way

  handler.Stop();
  EXPECT_FALSE(handler.m_Thread);
  // 42 is CURLE_ABORTED_BY_CALLBACK. A transfer that ended by the low-speed limit would show 28
  // here.
  EXPECT_TRUE(testing_seams::LogContains(L"Cal: Result: (42) ")) << "aborted by the quit flag";
  // A change made just before quitting was lost for the service and the copy alike.
  EXPECT_NE(std::string::npos, ReadOfflineCopy().find("UID:late"));
  EXPECT_NE(std::string::npos, ReadUnsent().find("UID:late")) << "kept for the next start";
}

// A change that had not reached the service when its calendar's sync thread
// ended (a refresh makes new handlers, a quit ends them) was dropped, and
// the next read put the service's version back on screen.
TEST_F(SyncFrameworkTest, AChangeTheServiceDidNotGetIsSentFirstByTheCalendarsNextHandler)
{
  const struct
  {
    const char* name;
    bool remove;
    bool keepOffline;
  } rows[] = {{"Edit", false, false},
              {"Deletion", true, false},
              {"EditWithOfflineCopy", false, true},
              {"DeletionWithOfflineCopy", true, true}};
  StartServer();
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The service has "x" from the start, so a deletion that got lost would leave it visible
    // there.
    m_Server->Control("items", EventText("x"));
    m_Server->Control("unavailable", "1");
    StartHandler(row.keepOffline);
    Write("x", row.remove);
    ASSERT_TRUE(WaitFor([&] { return !Statuses().empty() && Statuses().back() == 1; }));
    // Ends the sync thread with the change still queued; this is when it goes to the unsent file.
    m_Handler.reset();
    EXPECT_NE(std::string::npos, ReadUnsent().find("UID:x"));

    m_Server->Control("unavailable", "0");
    // The failed attempts are in the list as well, so only requests from this index on belong to
    // the new handler.
    const size_t restart = m_Server->Requests().size();
    StartHandler(row.keepOffline).Read();
    ASSERT_TRUE(WaitFor([&] { return m_Server->Requests().size() >= restart + 2; }));
    const std::vector<std::string> requests = m_Server->Requests();
    // The carried-over change must go out before the read, or the download would bring back the
    // service's older version.
    EXPECT_EQ(row.remove ? "DELETE /items/x 0" : "PUT /items/x 0", requests[restart]);
    EXPECT_EQ("GET /calendar 0", requests[restart + 1]);
    const std::string calendar = m_Server->Get("/calendar");
    if (row.remove)
      EXPECT_EQ(std::string::npos, calendar.find("UID:x"));
    else
      EXPECT_NE(std::string::npos, calendar.find("SUMMARY:x"));
    EXPECT_EQ("", ReadUnsent()) << "sent once";
    m_Handler.reset();
  }
}

// Where the unsent file cannot be written, the changes go to the store,
// which hands them to the calendar's next handler (a refresh), or else to
// the recovery calendar at the end.
TEST_F(SyncFrameworkTest, AChangeNeitherSentNorKeptReachesTheCalendarsNextHandlerThroughTheStore)
{
  StartServer();
  m_Server->Control("unavailable", "1");
  // Built by hand and not by StartHandler, because the unsent file has to be redirected before the
  // thread starts.
  m_Handler = std::make_unique<CTestKindHandler>(L"Cal", m_Server->Url(""), m_Folder);
  // A folder that can never be: a file of that name is there.
  testing_files::WriteText(m_Folder + L"/taken", "a file");
  m_Handler->SetUnsentFile(m_Folder + L"/taken/Test Kind-Cal-Offline.unsent");
  m_Handler->SetStore(m_Store.get());
  m_Handler->Initialize(nullptr);
  Write("x");
  ASSERT_TRUE(WaitFor([&] { return !Statuses().empty() && Statuses().back() == 1; }));
  m_Handler.reset();

  m_Server->Control("unavailable", "0");
  auto next = std::make_unique<CTestKindHandler>(L"Cal", m_Server->Url(""), m_Folder);
  // The store takes ownership in the next line; this pointer stays usable as long as the store
  // keeps the handler.
  CTestKindHandler* adopted = next.get();
  m_Store->AdoptHandler(std::move(next));
  // Checked before Initialize, so the change cannot come from the new thread: adopting the handler
  // has already put it in the queue.
  EXPECT_EQ(1, adopted->GetOperationCount(true));
  adopted->Initialize(nullptr);
  // Two in all: the one answered with 503 for the first handler and the one that gets through now.
  EXPECT_TRUE(WaitFor([&] { return m_Server->Count("PUT /items/x") == 2; }));
  // Nothing is left over for the recovery calendar, so the change was handed on and not
  // duplicated.
  EXPECT_TRUE(m_Store->TakeUnsaved().empty());
}

TEST_F(SyncFrameworkTest, OfflineCopyKeepsLocalChangesAndUploadsThemLater)
{
  StartServer();
  m_Server->Control("unavailable", "1");
  {
    CTestKindHandler& handler = StartHandler(true);
    handler.Read();
    IcalComponentPtr item = Event("local", "LAST-MODIFIED:20260217T090000Z\r\n");
    CIcalComponentArray items;
    items.Add(item.get());
    handler.Write(items);
    ASSERT_TRUE(WaitFor([&] { return ReadOfflineCopy().find("UID:local") != std::string::npos; }));
    ASSERT_TRUE(WaitFor([&] { return !Statuses().empty() && Statuses().back() == 1; }));
    m_Handler.reset();  // the write never reached the service
  }
  m_Server->Control("unavailable", "0");
  // Makes sure that the item can only come from this side when it shows up at the service below.
  ASSERT_EQ(std::string::npos, m_Server->Get("/calendar").find("UID:local"));
  // The host must not point at the old store while the assignment frees it. The new, empty store
  // stands for a fresh start of the program, so a pending "local" later has come from disk.
  m_Host.m_Store = nullptr;
  m_Store = std::make_unique<CCalendarManager>();
  m_Host.m_Store = m_Store.get();

  // Next start: the copy shows at once, and the empty download does not
  // drop the item made here since the last sync; it is uploaded.
  StartHandler(true).Read();
  ASSERT_TRUE(WaitFor([&] { return Pending(L"local"); }));
  EXPECT_TRUE(WaitFor([&] { return m_Server->Get("/calendar").find("UID:local") != std::string::npos; }));
}

TEST_F(SyncFrameworkTest, TransfersVerifyTlsAndTrustAnAddedCaFile)
{
  const wxString folder = m_Folder + L"/tls";
  wxFileName::Mkdir(folder, 0700);
  std::unique_ptr<CLoopbackServer> server =
      CLoopbackServer::SyncServer(PLUMETRA_TEST_DATA_DIR "/sync_server.py", std::string(folder.utf8_str()));
  ASSERT_NE(0, server->Port());
  CPluginHandler handler(nullptr, L"Cal", L"Test Kind");
  // Never run as a thread: the test calls Transfer directly and looks at its result.
  CTestSyncThread probe(&handler, server->Url(""), m_Folder, false, 0, false);

  std::string reply;
  // The service's own certificate is unknown so far, so verification has to refuse it.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, probe.Transfer("GET", "/calendar", std::string(), reply));
  EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, probe.m_LastCode);

  const std::string certificate = std::string(folder.utf8_str()) + "/cert.pem";
  // Takes effect for the same probe, so the variable is looked up for each transfer and not once
  // at start.
  setenv(CThreadHelper::c_CaFileVariable, certificate.c_str(), 1);
  EXPECT_EQ(CThreadHelper::SYNC_DONE, probe.Transfer("GET", "/calendar", std::string(), reply));
  EXPECT_NE(std::string::npos, reply.find("BEGIN:VCALENDAR"));

  // A trusted certificate for 127.0.0.1 does not vouch for another name that
  // leads to the same server: fails only while host names are verified.
  const std::string port = std::to_string(server->Port());
  const std::string url = "https://elsewhere.test:" + port + "/calendar";
  // Maps the name to the loopback address inside libcurl, so no DNS is asked. An entry has the
  // form name:port:address and applies to that port only, so it must match the port in the URL.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> resolve(
      curl_slist_append(nullptr, ("elsewhere.test:" + port + ":127.0.0.1").c_str()), &curl_slist_free_all);
  const auto byAnotherName = [&](CURL* curl) {
    // Replaces the address that Transfer has already set; the path passed in the call below no
    // longer matters.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve.get());
  };
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, probe.Transfer("GET", "/calendar", std::string(), reply, byAnotherName));
  EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, probe.m_LastCode);
  // The environment is shared by the whole process, and later tests must not inherit this
  // certificate.
  unsetenv(CThreadHelper::c_CaFileVariable);
}

TEST_F(SyncFrameworkTest, RedirectsKeepCredentialsAtHomeAndStayOnWebProtocols)
{
  StartServer();
  CPluginHandler handler(nullptr, L"Cal", L"Test Kind");
  CTestSyncThread probe(&handler, m_Server->Url(""), m_Folder, false, 0, false);
  // Another host name that still leads to the loopback service.
  const std::string other = "elsewhere.test:" + std::to_string(m_Server->Port()) + ":127.0.0.1";
  curl_slist* resolve = curl_slist_append(nullptr, other.c_str());
  const auto withCredentials = [&](CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_USERPWD, "user:secret");
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
  };
  std::string reply;
  EXPECT_EQ(CThreadHelper::SYNC_DONE, probe.Transfer("GET", "/redirect-other", std::string(), reply, withCredentials));
  // The body is the redirect target's own answer, 0 for no credentials, which agrees with the
  // request list below.
  EXPECT_EQ("0", reply);
  const std::vector<std::string> requests = m_Server->Requests();
  ASSERT_EQ(2u, requests.size());
  // The 1 shows that the credentials did go to the first host, so the 0 after the redirect means
  // they were withheld and not missing from the start.
  EXPECT_EQ("GET /redirect-other 1", requests[0]);
  EXPECT_EQ("GET /echo-auth 0", requests[1]);

  EXPECT_EQ(CThreadHelper::SYNC_FAILED, probe.Transfer("GET", "/redirect-file", std::string(), reply));
  // The redirect is followed only to web protocols; a local file must not be read because a
  // service says so.
  EXPECT_EQ(CURLE_UNSUPPORTED_PROTOCOL, probe.m_LastCode);
  curl_slist_free_all(resolve);
}

TEST_F(SyncFrameworkTest, StalledTransferEndsAfterTheLowSpeedTime)
{
  CThreadHelper::c_Timing.m_LowSpeedSeconds = 1;
  StartServer();
  CPluginHandler handler(nullptr, L"Cal", L"Test Kind");
  CTestSyncThread probe(&handler, m_Server->Url(""), m_Folder, false, 0, false);
  std::string reply;
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, probe.Transfer("GET", "/slow", std::string(), reply));
  // The timeout is not one of the codes treated as unreachable, so the call fails and is not
  // queued for a retry.
  EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, probe.m_LastCode);
}

TEST_F(SyncFrameworkTest, DebugTraceOfATransferHidesCredentials)
{
  CLog::c_Mask |= 8 | 16;
  StartServer();
  CPluginHandler handler(nullptr, L"Cal", L"Test Kind");
  CTestSyncThread probe(&handler, m_Server->Url(""), m_Folder, false, 0, false);
  std::string reply;
  const auto withCredentials = [](CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_USERPWD, "user:hunter2");
    curl_easy_setopt(curl, CURLOPT_COOKIE, "SID=cookie42");
  };
  // Puts a secret in the address, the login and a cookie; the PUT below adds two in a form body.
  probe.Transfer("GET", "/calendar?access_token=tok42&alt=ics", std::string(), reply, withCredentials);
  probe.Transfer("PUT", "/items/form", "password=pw42&client_secret=cs42", reply);

  // These two lines prove that the trace was written; without them an empty log would pass the
  // checks for secrets.
  EXPECT_TRUE(testing_seams::LogContains(L"Cal: CURLINFO_HEADER_OUT: GET /calendar?access_token="));
  EXPECT_TRUE(testing_seams::LogContains(L"CURLINFO_DATA_OUT: password=<REMOVED FROM LOG>"));
  // "dXNlcjpodW50ZXIy" is "user:hunter2" in Base64.
  for (const wchar_t* secret : {L"dXNlcjpodW50ZXIy", L"hunter2", L"cookie42", L"tok42", L"pw42", L"cs42"})
    EXPECT_FALSE(testing_seams::LogContains(secret)) << secret;
}

TEST_F(SyncFrameworkTest, StartupWaitAppliesOfflineChangesButSendsNothing)
{
  StartServer();
  const long long startTime = m_Host.m_StartTime;
  // The delay now counts from this moment on the pinned clock, so it does not run out by itself
  // during the test.
  m_Host.m_StartTime = CClock::Now().GetTicks();  // "StartupDelaySecs" is 5
  CTestKindHandler& handler = StartHandler(true);
  Write("early");
  // The offline copy gets the change during the wait already, so a quit before the first transfer
  // would not lose it.
  EXPECT_TRUE(WaitFor([&] { return ReadOfflineCopy().find("UID:early") != std::string::npos; }));
  // Asked twice more, the loop is still in its start-up wait.
  ASSERT_TRUE(WaitForStartupAsks(m_Host));
  EXPECT_EQ(0, m_Server->Count("PUT"));
  // Applied to the copy, yet still queued for the service.
  EXPECT_EQ(1, handler.GetOperationCount(true));

  // An hour back, which is past the five seconds, so the next pass of the loop ends the wait.
  m_Host.m_StartTime = startTime;
  EXPECT_TRUE(WaitFor([&] { return m_Server->Count("PUT /items/early") == 1; }));
}

TEST_F(SyncFrameworkTest, LongGapBetweenPassesIsTakenForASleepingComputer)
{
  CLog::c_Mask |= 8;
  // Every pass takes 100 ms, so each one looks like a gap left by a suspended computer. The
  // message says 30 seconds whatever the limit is set to.
  CThreadHelper::c_Timing.m_SuspendGapMs = 50;  // shorter than one pass
  CThreadHelper::c_Timing.m_SuspendWaitMs = 10;
  StartServer();
  StartHandler();
  EXPECT_TRUE(WaitFor([&] {
    return testing_seams::LogContains(L"Cal: 30 secs has passed since the last time check which possibly means");
  }));
}

TEST_F(SyncFrameworkTest, BatchesOfCalendarsTakeTurnsUnlessSimultaneous)
{
  StartServer();
  for (const bool simultaneous : {false, true})
  {
    SCOPED_TRACE(simultaneous ? "SimultaneousTransfer" : "one at a time");
    std::vector<std::unique_ptr<CTestKindHandler>> calendars;
    for (const wchar_t* id : {L"One", L"Two"})
    {
      calendars.push_back(
          std::make_unique<CTestKindHandler>(id, m_Server->Url(""), m_Folder, false, 0, false, simultaneous));
      calendars.back()->SetStore(m_Store.get());
      // Set before Initialize, so the thread is not running yet. The long read makes two batches
      // overlap clearly when nothing keeps them apart.
      calendars.back()->m_Thread->m_ReadPath = "/delay";  // each read takes 1.5 s at the service
      calendars.back()->Initialize(nullptr);
    }
    for (auto& calendar : calendars) calendar->Read();
    ASSERT_TRUE(WaitFor([&] {
      return calendars[0]->m_Thread->m_Finalized.load() == 1 && calendars[1]->m_Thread->m_Finalized.load() == 1;
    }));
    // Each batch runs from its Initialize to its Finalize; under the transfer
    // lock the two never overlap.
    CTestSyncThread& one = *calendars[0]->m_Thread;
    CTestSyncThread& two = *calendars[1]->m_Thread;
    // Two spans overlap when each starts before the other ends. In turns, 0 to 1.5 s and 1.5 to 3
    // s: the second does not start before the first ends, so false. Together, both 0 to 1.5 s:
    // true. The first attempt is the batch's Initialize.
    const bool overlapped =
        one.Attempts().at(0).when < two.FinalizedAt() && two.Attempts().at(0).when < one.FinalizedAt();
    EXPECT_EQ(simultaneous, overlapped);
  }
}

TEST_F(SyncFrameworkTest, CalendarWithoutOfflineCopyDeletesAnOldOne)
{
  const wxFileName file = CThreadHelper::CreateOfflineFilePath(m_Folder, L"Test Kind-Cal-Offline");
  std::ofstream(std::string(file.GetFullPath().utf8_str())) << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
  ASSERT_TRUE(file.FileExists());
  CPluginHandler handler(nullptr, L"Cal", L"Test Kind");
  // Making the thread object is enough to delete the file. It is never run, so the address is not
  // contacted.
  CTestSyncThread thread(&handler, "http://127.0.0.1:1", m_Folder, false, 0, false);
  EXPECT_FALSE(file.FileExists());
}
