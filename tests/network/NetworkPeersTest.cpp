// Network calendars against real peers on 127.0.0.1: nginx with WebDAV over
// HTTPS (trusted through the test CA) and pyftpdlib over FTP and FTPS.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "NetworkTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "handlers/Offline.h"
#include "handlers/ThreadHelper.h"
#include "handlers/iCalendarHandler.h"
#include "network/NetworkThread.h"
#include "util/Clock.h"
#include "util/Log.h"

namespace
{
using testing_ical::ParseText;

// Returns the permission bits, or -1 when the file cannot be examined, so a missing file matches
// no expected mode.
int ModeOf(const std::string& path)
{
  struct stat info{};
  return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

// Tests run in one of two ways. Those that initialize a handler get its background thread and must
// wait for results with WaitFor. Those that use Thread() and WriteBatch() run each step on the
// test thread and can check at once. In both, m_Server must be set before Url() is called, as the
// port comes from it.
class NetworkPeersTest : public NetworkTest
{
protected:
  void StartNginx()
  {
    if (!CLoopbackServer::HasNginx())
      GTEST_SKIP() << "nginx is not installed (tools/deps.sh installs it)";
    m_Server = CLoopbackServer::Nginx(Folder() + "/nginx", Certificates(), "anna", "secret");
    ASSERT_TRUE(m_Server->Running()) << ReadFile(Folder() + "/nginx/error.log");
  }
  std::string Www(const std::string& name) { return Folder() + "/nginx/www/" + name; }
  std::string Url(const std::string& scheme, const std::string& name)
  {
    return scheme + "://127.0.0.1:" + std::to_string(m_Server->Port()) + "/" + name;
  }
  // A thread whose batches run on the test thread.
  std::unique_ptr<CNetworkThread> Thread(const std::string& url, const std::string& user = "anna",
                                         const std::string& password = "secret", int useFtps = 0)
  {
    // The thread gets a plain pointer to the handler, so m_Handler keeps that alive. The next call
    // replaces the handler, so a thread from an earlier call must not run another batch after it.
    m_Handler = MakeHandler(L"Team", url, user, password);
    // Must be set before the next statement, which builds the thread's own settings object from
    // these.
    m_Handler->m_KindSettings.m_UseFTPS = useFtps;
    return std::make_unique<CNetworkThread>(m_Handler.get(),
                                            std::make_unique<NetworkSettings>(m_Handler->m_KindSettings));
  }
  // One batch writing `items`; the written report.
  bool WriteBatch(CNetworkThread& thread, const std::vector<std::string>& items, COffline* offline = nullptr)
  {
    // Earlier reports are dropped first, so the last one found below belongs to this batch.
    m_Host.Clear();
    EXPECT_EQ(CThreadHelper::SYNC_DONE, thread.Initialize(offline));
    for (const std::string& item : items) EXPECT_EQ(CThreadHelper::SYNC_DONE, thread.WriteItems(ParseText(item).get(), offline));
    thread.Finalize();
    const std::vector<PostedRequest> written = m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN);
    // No report at all counts as a failure, just like a report whose extra is not 1.
    return !written.empty() && written.back().extra == 1;
  }
  std::string BackupFolder() { return Folder() + "/backups"; }

  std::unique_ptr<CLoopbackServer> m_Server;
  std::unique_ptr<CNetworkHandler> m_Handler;
};
}  // namespace

TEST_F(NetworkPeersTest, EditedEventReachesTheServerThroughSafeUploadWithAPrivateDatedBackup)
{
  StartNginx();
  WriteFile(Www("team.ics"), Vcalendar(Vevent("a", "Standup") + Vevent("b", "Review")));
  std::unique_ptr<CNetworkHandler> handler = MakeHandler(L"Team", Url("webcals", "team.ics"), "anna", "secret");
  // The upload then goes to team.ics.tmp and a MOVE puts it in place, which the access log below
  // must show.
  handler->m_KindSettings.m_SafeUpload = true;
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  handler->Read();
  ASSERT_TRUE(WaitFor([&] { return Pending(L"a") && Pending(L"b"); }));

  IcalComponentPtr edited = ParseText(Vevent("a", "Standup moved", "LAST-MODIFIED:20260217T090000Z\r\n"));
  CIcalComponentArray items;
  items.Add(edited.get());
  handler->Write(items);
  // Waiting on the served file rather than on a report shows that the edit came through both
  // steps.
  ASSERT_TRUE(WaitFor([&] { return ReadFile(Www("team.ics")).find("SUMMARY:Standup moved") != std::string::npos; }));
  const std::string file = ReadFile(Www("team.ics"));
  // The event that was not edited must survive, since the upload replaces the whole file.
  EXPECT_NE(std::string::npos, file.find("SUMMARY:Review"));
  EXPECT_NE(std::string::npos, file.find("X-WR-CALNAME:Team"));
  EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(Www("team.ics.tmp").c_str())));
  const std::string log = ReadFile(Folder() + "/nginx/access.log");
  EXPECT_NE(std::string::npos, log.find("PUT /team.ics.tmp anna 201"));
  // The status is matched by its first two digits, because a MOVE answers 201 or 204 depending on
  // whether the target existed.
  EXPECT_NE(std::string::npos, log.find("MOVE /team.ics.tmp anna 20"));

  // The backup's name is the day's date, a hyphen and the name of the offline copy.
  const std::string backup = BackupFolder() + "/" + std::string(CClock::Now().Format(L"%Y%m%d-").utf8_str()) +
                             "Network Shared Calendar-Team-Offline-team.ics";
  EXPECT_NE(std::string::npos, ReadFile(backup).find("SUMMARY:Standup moved"));
  // The backup holds the user's calendar, so no other account may read it.
  EXPECT_EQ(0600, ModeOf(backup));
  // The report can arrive later than the file changes, so it needs a wait of its own.
  ASSERT_TRUE(WaitFor([&] { return !m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN).empty(); }));
  EXPECT_EQ(1, m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN).back().extra);
  handler.reset();  // stopped and joined
}

TEST_F(NetworkPeersTest, MissingFileIsCreatedByTheFirstWrite)
{
  StartNginx();
  std::unique_ptr<CNetworkThread> thread = Thread(Url("https", "new.ics"));
  ASSERT_EQ(CThreadHelper::SYNC_DONE, thread->Initialize(nullptr));
  // A missing file does not fail Initialize, but there is nothing to read. A batch that only
  // writes can therefore go on and create the file.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, thread->ReadItems(nullptr, icaltime_null_time()));
  thread->Finalize();
  // The same thread object takes a second batch; the failed read before must not block it.
  EXPECT_TRUE(WriteBatch(*thread, {Vevent("n", "New")}));
  const std::string file = ReadFile(Www("new.ics"));
  // With no file on the server to take them from, the calendar's own properties come from the
  // program.
  EXPECT_NE(std::string::npos, file.find("PRODID:-//Plumetra/NetworkPlugin V1.13//EN"));
  EXPECT_NE(std::string::npos, file.find("METHOD:PUBLISH"));
  EXPECT_NE(std::string::npos, file.find("UID:n"));

  // A refused password fails the download, so the batch writes nothing.
  std::unique_ptr<CNetworkThread> intruder = Thread(Url("https", "new.ics"), "anna", "wrong");
  // Here Initialize itself fails, unlike with the missing file: taking a refusal for a missing
  // file would replace the calendar with a new one.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, intruder->Initialize(nullptr));
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, intruder->WriteItems(ParseText(Vevent("x", "Intruder")).get(), nullptr));
  intruder->Finalize();
  // The whole content is compared, so any write would show, not just the intruder's event.
  EXPECT_EQ(file, ReadFile(Www("new.ics")));
}

TEST_F(NetworkPeersTest, EditsWaitOfflineWhileTheServerIsDownAndGoUpLater)
{
  StartNginx();
  WriteFile(Www("team.ics"), Vcalendar(Vevent("a", "Standup")));
  std::unique_ptr<CNetworkHandler> handler = MakeHandler(L"Team", Url("https", "team.ics"), "anna", "secret");
  handler->m_KindSettings.m_KeepOfflineCopy = true;
  // The handler's own flag is set beside the setting, and before Initialize starts the thread.
  handler->m_KeepOffline = true;
  handler->Initialize(nullptr);
  handler->Read();
  ASSERT_TRUE(WaitFor([&] { return Pending(L"a"); }));
  // The first round must have ended well before the server stops, so that the later 1 is a change
  // of state. The check for an empty list guards back().
  ASSERT_TRUE(WaitFor([&] { return !Statuses(L"Team").empty() && Statuses(L"Team").back() == 0; }));

  m_Server->Stop();
  // The date lies far ahead, so the edit is newer than anything it could be compared with.
  IcalComponentPtr item = ParseText(Vevent("late", "Made offline", "LAST-MODIFIED:20990101T000000Z\r\n"));
  CIcalComponentArray items;
  items.Add(item.get());
  handler->Write(items);
  // The tray's offline state for this calendar, and the edit kept.
  ASSERT_TRUE(WaitFor([&] { return Statuses(L"Team").back() == 1; }));
  EXPECT_TRUE(WaitFor([&] { return ReadFile(std::string(handler->GetOfflineCopy().utf8_str())).find("UID:late") !=
                                   std::string::npos; }));
  // Confirms that the edit exists in the offline copy alone before the server returns.
  EXPECT_EQ(std::string::npos, ReadFile(Www("team.ics")).find("UID:late"));

  ASSERT_TRUE(m_Server->Restart());
  // There is no second Write: the thread has to try again by itself and take the edit from what it
  // kept.
  EXPECT_TRUE(WaitFor([&] { return ReadFile(Www("team.ics")).find("UID:late") != std::string::npos; }));
  EXPECT_TRUE(WaitFor([&] { return Statuses(L"Team").back() == 0; }));
}

TEST_F(NetworkPeersTest, EditLeftUnsentAtCloseIsUploadedAfterTheNextStart)
{
  StartNginx();
  // The server's version is dated 2026 and the edit below 2099, so the edit is the newer one when
  // the two meet after the restart.
  WriteFile(Www("team.ics"), Vcalendar(Vevent("a", "Standup", "LAST-MODIFIED:20260101T000000Z\r\n")));
  // Used for both starts: the same name, address and settings lead the second handler to the
  // offline copy the first one left.
  const auto start = [&] {
    std::unique_ptr<CNetworkHandler> handler = MakeHandler(L"Team", Url("https", "team.ics"), "anna", "secret");
    handler->m_KindSettings.m_KeepOfflineCopy = true;
    handler->m_KeepOffline = true;
    handler->Initialize(nullptr);
    handler->Read();
    return handler;
  };
  std::unique_ptr<CNetworkHandler> handler = start();
  ASSERT_TRUE(WaitFor([&] { return !Statuses(L"Team").empty() && Statuses(L"Team").back() == 0; }));
  // The path is kept as a string because the handler is gone when the copy is first read.
  const std::string copy = std::string(handler->GetOfflineCopy().utf8_str());

  m_Server->Stop();
  IcalComponentPtr edited = ParseText(Vevent("a", "Standup moved", "LAST-MODIFIED:20990101T000000Z\r\n"));
  CIcalComponentArray items;
  items.Add(edited.get());
  handler->Write(items);
  ASSERT_TRUE(WaitFor([&] { return Statuses(L"Team").back() == 1; }));
  handler.reset();  // closed with the edit unsent
  ASSERT_NE(std::string::npos, ReadFile(copy).find("SUMMARY:Standup moved"));

  ASSERT_TRUE(m_Server->Restart());
  // Checked before the second start, so the upload seen afterwards can come only from the new
  // handler reading the copy.
  EXPECT_EQ(std::string::npos, ReadFile(Www("team.ics")).find("SUMMARY:Standup moved"));
  handler = start();
  EXPECT_TRUE(WaitFor([&] { return ReadFile(Www("team.ics")).find("SUMMARY:Standup moved") != std::string::npos; }));
  // The new handler also downloads the old version at its start, which must not overwrite the edit
  // in the copy.
  EXPECT_NE(std::string::npos, ReadFile(copy).find("SUMMARY:Standup moved"));
}

TEST_F(NetworkPeersTest, MergeSpansEveryCalendarAndAnEditedExceptionReplacesOnlyItself)
{
  StartNginx();
  const std::string master = Vevent("r", "Weekly", "RRULE:FREQ=DAILY;COUNT=5\r\n");
  const std::string first = Vevent("r", "Exception 18", "RECURRENCE-ID:20260218T100000Z\r\n");
  const std::string second = Vevent("r", "Exception 19", "RECURRENCE-ID:20260219T100000Z\r\n");
  // Two VCALENDAR objects stand one after the other in a single file, as some servers deliver
  // them.
  WriteFile(Www("team.ics"), Vcalendar(master + first + second) + Vcalendar(Vevent("z", "Other")));
  std::unique_ptr<CNetworkThread> thread = Thread(Url("https", "team.ics"));
  COffline offline(wxFileName(m_Folder + L"/offline.ics"));
  thread->Initialize(&offline);
  // The four are the series, its two exceptions and z from the second calendar.
  EXPECT_EQ(4u, offline.m_Items.size());
  EXPECT_EQ(1u, offline.m_Items.count(L"z"));
  EXPECT_EQ(1u, offline.m_Items.count(L"r-20260218T100000Z"));
  // The UID alone would match three events; the RECURRENCE-ID picks the one to replace.
  thread->WriteItems(ParseText(Vevent("r", "Moved 18", "RECURRENCE-ID:20260218T100000Z\r\n")).get(), nullptr);
  thread->Finalize();

  const std::string file = ReadFile(Www("team.ics"));
  for (const char* kept : {"SUMMARY:Weekly", "SUMMARY:Moved 18", "SUMMARY:Exception 19", "SUMMARY:Other"})
    EXPECT_NE(std::string::npos, file.find(kept)) << kept;
  EXPECT_EQ(std::string::npos, file.find("SUMMARY:Exception 18"));
  // For several calendars in a row libical returns a root component that holds them. Had the merge
  // joined them into one, that calendar would itself be the root and the count below would be 0.
  IcalComponentPtr parsed(icalparser_parse_string(file.c_str()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(2, icalcomponent_count_components(parsed.get(), ICAL_VCALENDAR_COMPONENT));
}

// Regression: importing into a local calendar items whose UIDs a web
// subscription also held took them out of the subscription, whose
// calendar was then uploaded without them.
TEST_F(NetworkPeersTest, AnImportIntoALocalCalendarSendsASubscriptionHoldingTheSameUidsNothing)
{
  StartNginx();
  WriteFile(Www("team.ics"), Vcalendar(Vevent("standup", "Standup") + Vevent("review", "Review")));
  RegisterKinds();
  auto file = std::make_unique<CiCalendarHandler>(nullptr, L"Default", L"iCalendar Format");
  file->m_FileName = m_Folder + L"/Default.ics";
  // Taken before the handler is moved into the store.
  const std::string path = std::string(file->GetFullPath().utf8_str());
  CCalendarHandler* local = m_Store->AdoptHandler(std::move(file));
  CCalendarHandler* team =
      m_Store->AdoptHandler(MakeHandler(L"Team", Url("https", "team.ics"), "anna", "secret"));
  team->Initialize(nullptr);
  team->Read();
  // The subscription must hold both UIDs before the import, or there would be no overlap to test.
  ASSERT_TRUE(WaitFor([&] { return Live(L"standup") != "" && Live(L"review") != ""; }));

  // What an import into Default hands the store.
  CHandlerArray chosen;
  // Default is the only calendar chosen; the subscription gets no part in the import.
  chosen.Add(local);
  for (const char* uid : {"standup", "review"})
    m_Store->AddComponent(ParseText(Vevent(uid, "Imported", "LAST-MODIFIED:20260301T000000Z\r\n")), chosen,
                          CCalendarManager::MODE_SAVE_INTO);
  Live(L"standup");
  const std::string written = ReadFile(path);
  EXPECT_TRUE(Contains(written, "UID:standup") && Contains(written, "UID:review")) << written;
  // Two handlers on each item mean that the import added Default and left the subscription in
  // place.
  for (const wchar_t* uid : {L"standup", L"review"})
    EXPECT_EQ(2u, m_Store->GetComponent(uid)->m_Handlers.GetCount()) << wxString(uid);

  // The subscription's own next upload goes after anything queued before
  // it: by then the server's file still holds its items as they were, and
  // it is the only upload.
  IcalComponentPtr own = ParseText(Vevent("own", "Own edit"));
  CIcalComponentArray items;
  items.Add(own.get());
  team->Write(items);
  ASSERT_TRUE(WaitFor([&] { return Contains(ReadFile(Www("team.ics")), "UID:own"); }));
  const std::string served = ReadFile(Www("team.ics"));
  EXPECT_TRUE(Contains(served, "SUMMARY:Standup") && Contains(served, "SUMMARY:Review")) << served;
  EXPECT_FALSE(Contains(served, "Imported")) << served;
  const std::string log = ReadFile(Folder() + "/nginx/access.log");
  int puts = 0;
  // Searching on from at + 1 counts each PUT in the log once.
  for (size_t at = log.find("PUT "); at != std::string::npos; at = log.find("PUT ", at + 1)) ++puts;
  EXPECT_EQ(1, puts) << log;
}

TEST_F(NetworkPeersTest, PruningKeepsNineOlderBackupsOfThisCalendarOnly)
{
  StartNginx();
  WriteFile(Www("team.ics"), Vcalendar(Vevent("a", "Standup")));
  wxFileName::Mkdir(wxString::FromUTF8(BackupFolder().c_str()), 0700, wxPATH_MKDIR_FULL);
  const std::string stem = "Network Shared Calendar-Team-Offline-team.ics";
  std::vector<std::string> ours;
  // The names run from 20250101 to 20250111; the padded zero keeps the date at eight digits.
  for (int day = 1; day <= 11; ++day)
  {
    ours.push_back(BackupFolder() + "/202501" + (day < 10 ? "0" : "") + std::to_string(day) + "-" + stem);
    WriteFile(ours.back(), "old");
  }
  // Names that merely contain this calendar's stem belong to others.
  const std::vector<std::string> others = {
      BackupFolder() + "/20240101-Network Shared Calendar-Team-Offline-team2.ics",
      BackupFolder() + "/20240101-Network Shared Calendar-MyTeam-Offline-team.ics",
      BackupFolder() + "/x20240101-" + stem, BackupFolder() + "/2024010-" + stem};
  // These carry dates older than the eleven, so they would be the first to go if a looser match
  // took them in.
  for (const std::string& other : others) WriteFile(other, "other");

  std::unique_ptr<CNetworkThread> thread = Thread(Url("https", "team.ics"));
  EXPECT_TRUE(WriteBatch(*thread, {Vevent("b", "New")}));
  // Nine older backups stay beside the one written today. Of the eleven, days 3 to 11 are kept,
  // and days 1 and 2 go.
  EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(ours[0].c_str())));
  EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(ours[1].c_str())));
  for (size_t i = 2; i < ours.size(); ++i)
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(ours[i].c_str()))) << ours[i];
  for (const std::string& other : others)
    EXPECT_EQ("other", ReadFile(other)) << other;
  // Nine old ones and today's.
  EXPECT_EQ(10u, thread->FindBackups().size());

  // Without backups nothing is written or pruned.
  std::unique_ptr<CNetworkThread> plain = [&] {
    m_Handler = MakeHandler(L"Team", Url("https", "team.ics"), "anna", "secret");
    m_Handler->m_KindSettings.m_Backup = false;
    return std::make_unique<CNetworkThread>(m_Handler.get(),
                                            std::make_unique<NetworkSettings>(m_Handler->m_KindSettings));
  }();
  // Both batches run on the same day and would use the same name, so a backup written by the
  // second would change this file's content.
  const std::string today = BackupFolder() + "/" + std::string(CClock::Now().Format(L"%Y%m%d-").utf8_str()) + stem;
  const std::string before = ReadFile(today);
  EXPECT_TRUE(WriteBatch(*plain, {Vevent("c", "Third")}));
  EXPECT_EQ(before, ReadFile(today));
  EXPECT_EQ(10u, plain->FindBackups().size());
}

TEST_F(NetworkPeersTest, FtpUploadsKeepThePreviousFileAsBak)
{
  if (!CLoopbackServer::HasPythonModule("pyftpdlib"))
    GTEST_SKIP() << "python3-pyftpdlib is not installed (tools/deps.sh installs it)";
  // The mask is widened before the first transfer, because the checks at the end read the log.
  CLog::c_Mask |= 8 | 16;
  struct Row
  {
    const char* tls;
    const char* scheme;
    int useFtps;
  };
  // useFTPS is handed to libcurl as its TLS level: 3 asks TLS for the
  // control and the data connections.
  for (const Row& row : {Row{"plain", "ftp", 0}, Row{"explicit", "ftp", 3}, Row{"implicit", "ftps", 0}})
  {
    SCOPED_TRACE(row.tls);
    // Each mode has its own folder, so every round begins without a calendar file.
    const std::string root = Folder() + "/ftp-" + row.tls;
    wxFileName::Mkdir(wxString::FromUTF8(root.c_str()), 0700);
    m_Server = CLoopbackServer::Ftp(PLUMETRA_TEST_DATA_DIR "/ftp_server.py", root, "anna", "secret", row.tls,
                                    &Certificates());
    ASSERT_TRUE(m_Server->Running());
    // In the implicit row the scheme "ftps" alone asks for TLS, so its level stays 0.
    const std::string url = Url(row.scheme, "team.ics");

    std::unique_ptr<CNetworkThread> thread = Thread(url, "anna", "secret", row.useFtps);
    EXPECT_TRUE(WriteBatch(*thread, {Vevent("a", "First")}));  // no file yet: 550, then created
    // This batch downloads the file with a, adds b and uploads the result; the file it replaces
    // becomes team.ics.bak. Hence a is in both files and b just in the new one.
    EXPECT_TRUE(WriteBatch(*thread, {Vevent("b", "Second")}));
    const std::string file = ReadFile(root + "/team.ics");
    EXPECT_NE(std::string::npos, file.find("UID:a"));
    EXPECT_NE(std::string::npos, file.find("UID:b"));
    const std::string previous = ReadFile(root + "/team.ics.bak");
    EXPECT_NE(std::string::npos, previous.find("UID:a"));
    EXPECT_EQ(std::string::npos, previous.find("UID:b"));
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8((root + "/team.ics.tmp").c_str())));

    // A transfer that cannot complete rotates nothing.
    wxFileName::Mkdir(wxString::FromUTF8((root + "/team.ics.tmp").c_str()), 0700);
    EXPECT_FALSE(WriteBatch(*thread, {Vevent("c", "Third")}));
    EXPECT_EQ(file, ReadFile(root + "/team.ics"));
    EXPECT_EQ(previous, ReadFile(root + "/team.ics.bak"));
    m_Server.reset();
  }
  // The masked line shows that the login was logged at all; without it the next check would pass
  // on an empty log.
  EXPECT_TRUE(testing_seams::LogContains(L"PASS <REMOVED FROM LOG>"));
  EXPECT_FALSE(testing_seams::LogContains(L"secret"));
}
