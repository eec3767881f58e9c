// A CalDAV calendar against Radicale on 127.0.0.1 over HTTPS: the wizard's
// calendar list, reads, writes, changes made on the server, the cost of an
// unchanged collection, a wrong password and a server that goes away.
#include <algorithm>
#include <fstream>
#include <set>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <libical/ical.h>

#include "NetworkTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/SeriesParts.h"
#include "network/CalDAVThread.h"
#include "util/Util.h"

namespace
{
using testing_ical::ParseText;

class CalDAVRadicaleTest : public NetworkTest
{
protected:
  void SetUp() override
  {
    NetworkTest::SetUp();
    if (!CLoopbackServer::HasPythonModule("radicale"))
      GTEST_SKIP() << "Radicale is not installed (tools/deps.sh installs it)";
    m_Server = CLoopbackServer::Radicale(Folder() + "/radicale", Certificates(), "anna", "secret");
    ASSERT_TRUE(m_Server->Running()) << ReadFile(Folder() + "/radicale/radicale.log");
    ASSERT_EQ(201, Dav("MKCALENDAR", "/anna/work/", Mkcalendar("Work")));
    ASSERT_EQ(201, Dav("MKCALENDAR", "/anna/home/", Mkcalendar("Home")));
    ASSERT_EQ(201, Dav("PUT", "/anna/work/meeting.ics", Vcalendar(Vevent("meeting", "Meeting"))));
    ASSERT_EQ(201, Dav("PUT", "/anna/work/report.ics",
                       Vcalendar("BEGIN:VTODO\r\nUID:report\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Report\r\n"
                                 "END:VTODO\r\n")));
  }
  static std::string Mkcalendar(const std::string& name)
  {
    return "<?xml version=\"1.0\"?><C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set>"
           "<D:prop><D:displayname>" + name + "</D:displayname></D:prop></D:set></C:mkcalendar>";
  }
  // A request of another client; the HTTP status.
  long Dav(const std::string& method, const std::string& path, const std::string& body = "")
  {
    return DavRequest(method, m_Server->Url(path), body, "anna:secret", Certificates().CaFile());
  }
  std::string Stored(const std::string& name)
  {
    return ReadFile(Folder() + "/radicale/collections/collection-root/anna/work/" + name);
  }
  int Logged(const std::string& request)
  {
    const std::string log = ReadFile(Folder() + "/radicale/radicale.log");
    int count = 0;
    for (size_t at = log.find(request); at != std::string::npos; at = log.find(request, at + 1)) ++count;
    return count;
  }
  std::unique_ptr<CCalDAVHandler> Started(const std::string& password = "secret", bool keepOffline = false)
  {
    auto handler = MakeCalDAVHandler(L"Work", m_Server->Url("/"), "work", "anna", password);
    handler->m_KindSettings.m_PollFrequency = 1;
    handler->m_KindSettings.m_KeepOfflineCopy = keepOffline;
    handler->m_KeepOffline = keepOffline;
    handler->Initialize(nullptr);
    EXPECT_NE(nullptr, handler->GetThread());
    handler->Read();
    return handler;
  }
  void Write(CCalDAVHandler& handler, icalcomponent* item)
  {
    CIcalComponentArray items;
    items.Add(item);
    handler.Write(items);
  }
  static bool Has(const std::string& text, const std::string& part) { return Contains(text, part); }
  bool Told(const std::string& part)
  {
    for (const std::string& text : Messages())
      if (Has(text, part))
        return true;
    return false;
  }
  // The password the server takes from anna from now on.
  void ServerPassword(const std::string& password)
  {
    std::ofstream(Folder() + "/radicale/users") << "anna:" << password << "\n";
  }

  std::unique_ptr<CLoopbackServer> m_Server;
};
}  // namespace

TEST_F(CalDAVRadicaleTest, WizardListsTheCalendarsOfTheRootAndRefusesAWrongPassword)
{
  std::unique_ptr<CCalDAVHandler> handler =
      MakeCalDAVHandler(L"Dummy", m_Server->Url("/"), "", "anna", "secret");
  wxString error;
  const wxArrayInt rows = handler->RunSettingsAction(error);
  EXPECT_EQ(L"", error);
  ASSERT_EQ(1u, rows.size());
  const CalendarHandlerSetting& row = handler->m_Settings[rows[0]];
  EXPECT_EQ(CalendarHandlerSetting::TYPE_CHOICE, row.m_Type);
  EXPECT_NE(wxNOT_FOUND, row.m_Choices.Index(L"Work"));
  EXPECT_NE(wxNOT_FOUND, row.m_Choices.Index(L"Home"));
  EXPECT_EQ(2u, row.m_Choices.size());

  std::unique_ptr<CCalDAVHandler> intruder = MakeCalDAVHandler(L"Dummy", m_Server->Url("/"), "", "anna", "wrong");
  EXPECT_TRUE(intruder->RunSettingsAction(error).empty());
  EXPECT_EQ(L"Unable to authenticate to the server.", error);
}

TEST_F(CalDAVRadicaleTest, CalendarStaysInStepBothWaysAndAnUnchangedOneCostsOneRequest)
{
  std::unique_ptr<CCalDAVHandler> handler = Started();
  ASSERT_TRUE(WaitFor([&] { return Live(L"meeting") != "" && Live(L"report") != ""; }));
  EXPECT_EQ(3, handler->m_EffectiveSupport.load());  // Work holds events and tasks

  // Created, then edited in the program.
  IcalComponentPtr created = ParseText(Vevent("lunch", "Lunch"));
  Write(*handler, created.get());
  ASSERT_TRUE(WaitFor([&] { return Has(Stored("lunch.ics"), "SUMMARY:Lunch"); }));
  ASSERT_TRUE(WaitFor([&] { return Has(Live(L"lunch"), "X-PLUMETRA-CALDAV-ETAG"); }));
  IcalComponentPtr edited = ParseText(Live(L"lunch"));
  icalcomponent_set_summary(edited.get(), "Lunch with Ben");
  Write(*handler, edited.get());
  ASSERT_TRUE(WaitFor([&] { return Has(Stored("lunch.ics"), "SUMMARY:Lunch with Ben"); }));

  // Changed and deleted by another client: seen at the next poll.
  ASSERT_EQ(2, Dav("PUT", "/anna/work/meeting.ics", Vcalendar(Vevent("meeting", "Meeting moved"))) / 100);
  ASSERT_EQ(2, Dav("DELETE", "/anna/work/report.ics") / 100);
  ASSERT_TRUE(WaitFor([&] { return Has(Live(L"meeting"), "SUMMARY:Meeting moved") && Live(L"report").empty(); }));
  EXPECT_TRUE(Has(Live(L"lunch"), "SUMMARY:Lunch with Ben"));

  // Nothing changes now: each poll asks for the collection tag only.
  WaitFor([] { return false; }, 600);
  const int tags = Logged("PROPFIND request for '/anna/work/' with depth '0'");
  const int listings = Logged("with depth '1'");
  const int reports = Logged("REPORT request");
  WaitFor([] { return false; }, 1500);
  EXPECT_GE(Logged("PROPFIND request for '/anna/work/' with depth '0'"), tags + 2);
  EXPECT_EQ(listings, Logged("with depth '1'"));
  EXPECT_EQ(reports, Logged("REPORT request"));
  handler.reset();
}

TEST_F(CalDAVRadicaleTest, WrongPasswordIsReportedAndAnEditWaitsForTheServer)
{
  {
    std::unique_ptr<CCalDAVHandler> intruder = Started("wrong");
    ASSERT_TRUE(WaitFor([&] { return Told("The server refused the user name or password"); }));
  }
  std::unique_ptr<CCalDAVHandler> handler = Started();
  ASSERT_TRUE(WaitFor([&] { return Has(Live(L"meeting"), "X-PLUMETRA-CALDAV-HREF"); }));
  IcalComponentPtr edited = ParseText(Live(L"meeting"));
  icalcomponent_set_summary(edited.get(), "Meeting offline");
  m_Server->Stop();
  Write(*handler, edited.get());
  WaitFor([] { return false; }, 800);
  ASSERT_TRUE(m_Server->Restart()) << ReadFile(Folder() + "/radicale/radicale.log");
  EXPECT_TRUE(WaitFor([&] { return Has(Stored("meeting.ics"), "SUMMARY:Meeting offline"); }));
  handler.reset();
}

// A refused password said "Authentication failed" at the start and only the
// HTTP status at an upload, without naming the calendar's settings, and the
// log blamed the calendar home.
TEST_F(CalDAVRadicaleTest, ARefusedPasswordIsToldWithItsCalendarAndWhereToChangeIt)
{
  enum class When
  {
    Start,
    Upload,
    Read
  };
  const struct
  {
    const char* name;
    When when;
  } rows[] = {{"AtTheStart", When::Start}, {"AtAnUpload", When::Upload}, {"AtARead", When::Read}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Host.Clear();
    const int refusals = testing_seams::CountLogLines(L"Work: The server refused the user name or password");
    const int homes = testing_seams::CountLogLines(L"calendar-home-set");
    std::unique_ptr<CCalDAVHandler> handler;
    if (row.when == When::Start)
    {
      ServerPassword("changed");
      handler = Started();
    }
    else
    {
      handler = Started();
      ASSERT_TRUE(WaitFor([&] { return Has(Live(L"meeting"), "X-PLUMETRA-CALDAV-HREF"); }));
      ServerPassword("changed");
      if (row.when == When::Upload)
      {
        IcalComponentPtr edited = ParseText(Live(L"meeting"));
        icalcomponent_set_summary(edited.get(), "Meeting refused");
        Write(*handler, edited.get());
      }
      else
        handler->Read();
    }
    EXPECT_TRUE(
        WaitFor([&] { return Told("The server refused the user name or password of the calendar \"Work\""); }));
    EXPECT_TRUE(Told("on the Calendars page: select \"Work\" and edit its Username and Password"));
    EXPECT_LT(refusals, testing_seams::CountLogLines(L"Work: The server refused the user name or password"));
    EXPECT_EQ(homes, testing_seams::CountLogLines(L"calendar-home-set"));
    handler.reset();
    m_Store->Clear(wxEmptyString, false);
    ServerPassword("secret");
  }
}

// An edit made while the server was down waited in the queue until its
// handler went (a refresh makes new handlers, a quit ends them): it was
// dropped then, and the next read put the server's version back.
TEST_F(CalDAVRadicaleTest, AnEditMadeWhileTheServerIsDownReachesItThroughTheNextHandler)
{
  for (const bool keepOffline : {false, true})
  {
    SCOPED_TRACE(keepOffline ? "WithOfflineCopy" : "WithoutOfflineCopy");
    const std::string summary = keepOffline ? "Meeting kept offline" : "Meeting kept";
    std::unique_ptr<CCalDAVHandler> handler = Started("secret", keepOffline);
    ASSERT_TRUE(WaitFor([&] { return Has(Live(L"meeting"), "X-PLUMETRA-CALDAV-ETAG"); }));
    IcalComponentPtr edited = ParseText(Live(L"meeting"));
    icalcomponent_set_summary(edited.get(), summary.c_str());
    m_Server->Stop();
    const auto offline = [&] {
      const std::vector<int> statuses = Statuses(L"Work");
      return std::count(statuses.begin(), statuses.end(), 1);
    };
    const auto before = offline();
    Write(*handler, edited.get());
    // The queue met the server gone (a poll's read may stand before the edit).
    ASSERT_TRUE(WaitFor([&] { return offline() > before; }));
    m_Store->Clear(wxEmptyString, false);
    handler.reset();

    ASSERT_TRUE(m_Server->Restart()) << ReadFile(Folder() + "/radicale/radicale.log");
    handler = Started("secret", keepOffline);
    EXPECT_TRUE(WaitFor([&] { return Has(Stored("meeting.ics"), "SUMMARY:" + summary); }))
        << wxJoin(testing_seams::LogLines(), L'\n');
    EXPECT_TRUE(WaitFor([&] { return Has(Live(L"meeting"), "SUMMARY:" + summary); })) << "shown as sent";
    EXPECT_EQ(0, Logged("412 Precondition")) << "sent as the change of the server's version it was made to";
    m_Store->Clear(wxEmptyString, false);
    handler.reset();
  }
}

// Regression: after "Copy to" a CalDAV calendar, the server's copy read back
// over the item replaced its calendars with the CalDAV one, and the local
// calendar it was copied from was told to remove it from its file.
TEST_F(CalDAVRadicaleTest, ACopyToTheServerStaysInTheLocalCalendarThroughASyncOfEachSide)
{
  RegisterKinds();
  const std::string path = Folder() + "/Default.ics";
  WriteFile(path, Vcalendar(Vevent("standup", "Standup") + Vevent("review", "Review")));
  auto file = std::make_unique<CiCalendarHandler>(nullptr, L"Default", L"iCalendar Format");
  file->m_FileName = wxString::FromUTF8(path.c_str());
  CCalendarHandler* local = m_Store->AdoptHandler(std::move(file));
  ASSERT_TRUE(local->Read());
  CCalendarHandler* work = m_Store->AdoptHandler(Started());
  ASSERT_TRUE(WaitFor([&] { return Live(L"meeting") != "" && Live(L"standup") != ""; }));
  const auto calendars = [&](const wchar_t* uid) {
    std::set<std::string> ids;
    if (CalendarComponent* record = m_Store->GetComponent(uid))
      for (CCalendarHandler* handler : record->m_Handlers) ids.insert(handler->m_CalendarId.ToStdString());
    return ids;
  };
  const std::set<std::string> both = {"Default", "Work"};

  // What the manager's "Copy to" hands the store, and its flush.
  CHandlerArray target;
  target.Add(work);
  for (const wchar_t* uid : {L"standup", L"review"})
    m_Store->AddComponent(IcalComponentPtr(icalcomponent_new_clone(m_Store->GetComponent(uid)->m_Component.get())),
                          target, CCalendarManager::MODE_WRITE);
  bool allWritten = false;
  m_Store->FlushComponents(allWritten);  // as the manager does at once
  ASSERT_TRUE(WaitFor([&] {
    return Has(Stored("standup.ics"), "SUMMARY:Standup") && Has(Live(L"standup"), "X-PLUMETRA-CALDAV-ETAG") &&
           Has(Live(L"review"), "X-PLUMETRA-CALDAV-ETAG");
  }));
  EXPECT_EQ(both, calendars(L"standup"));
  EXPECT_TRUE(Has(ReadFile(path), "UID:standup"));

  // The server side: another client changes the item, and the next poll
  // reads it back over the one in the store.
  ASSERT_EQ(2, Dav("PUT", "/anna/work/standup.ics", Vcalendar(Vevent("standup", "Standup moved"))) / 100);
  ASSERT_TRUE(WaitFor([&] { return Has(Live(L"standup"), "SUMMARY:Standup moved"); }));
  // The local side: its file read again.
  m_Store->Clear(L"Default", false);
  ASSERT_TRUE(local->Read());
  Live(L"standup");
  for (const wchar_t* uid : {L"standup", L"review"})
    EXPECT_EQ(both, calendars(uid)) << wxString(uid);
  const std::string localFile = ReadFile(path);
  EXPECT_TRUE(Has(localFile, "UID:standup") && Has(localFile, "UID:review")) << localFile;
  EXPECT_TRUE(Has(Stored("review.ics"), "UID:review"));
  EXPECT_TRUE(Has(Stored("standup.ics"), "SUMMARY:Standup moved"));
  // Neither side's read wrote to the other: the local file kept its own
  // version of the item the server changed.
  EXPECT_FALSE(Has(localFile, "Standup moved"));
}

// A series and its moved occurrence are one resource on the server: a save
// of either part sent that part alone, and the server lost the other.
TEST_F(CalDAVRadicaleTest, SavingASeriesOrItsMovedOccurrenceKeepsTheOtherOnTheServer)
{
  const std::string moved = "BEGIN:VEVENT\r\nUID:standup\r\nDTSTAMP:20260101T000000Z\r\n"
                            "RECURRENCE-ID:20260224T100000Z\r\nDTSTART:20260224T120000Z\r\nSUMMARY:Standup moved\r\n"
                            "END:VEVENT\r\n";
  ASSERT_EQ(201, Dav("PUT", "/anna/work/standup.ics",
                     Vcalendar(Vevent("standup", "Standup", "RRULE:FREQ=WEEKLY;COUNT=4\r\n") + moved)));
  CPluginManager plugins;
  plugins.RescanPlugins();
  m_Store->SetPluginManager(&plugins);
  std::unique_ptr<CCalDAVHandler> handler = Started();
  const wxString occurrenceKey = L"standup20260224T100000Z";
  ASSERT_TRUE(WaitFor([&] { return Live(L"standup") != "" && Live(occurrenceKey) != ""; }));

  // Each part saved as an editor saves it, the occurrence first.
  const struct
  {
    wxString key;
    const char* summary;
  } saves[] = {{occurrenceKey, "Standup later"}, {L"standup", "Standup of the team"}};
  auto tag = [&](const wxString& key) {
    IcalComponentPtr live = ParseText(Live(key));
    return live ? CUtil::GetXProperty(live.get(), "X-PLUMETRA-CALDAV-ETAG") : wxString();
  };
  for (const auto& save : saves)
  {
    SCOPED_TRACE(std::string(save.key.utf8_str()));
    const wxString before = tag(save.key);
    IcalComponentPtr item = ParseText(Live(save.key));
    ASSERT_NE(nullptr, item);
    icalcomponent_set_summary(item.get(), save.summary);
    m_Store->AddComponent(std::move(item), handler.get(), CCalendarManager::MODE_SAVE);
    bool allWritten = true;
    m_Store->FlushComponents(allWritten);
    ASSERT_TRUE(WaitFor([&] { return Has(Stored("standup.ics"), std::string("SUMMARY:") + save.summary); }));
    // Both parts come back with the resource's new tag, which the next save names.
    ASSERT_TRUE(WaitFor([&] {
      return Has(Live(save.key), std::string("SUMMARY:") + save.summary) && tag(L"standup") != before &&
             tag(L"standup") == tag(occurrenceKey);
    }));
  }
  const std::string stored = Stored("standup.ics");
  EXPECT_TRUE(Has(stored, "SUMMARY:Standup later")) << stored;
  EXPECT_TRUE(Has(stored, "RRULE:FREQ=WEEKLY")) << stored;
  EXPECT_TRUE(Has(stored, "RECURRENCE-ID:20260224T100000Z")) << stored;
  // The resource holds the series and the occurrence as peers write them.
  EXPECT_FALSE(Has(stored, "UID:standup2026")) << stored;
  EXPECT_FALSE(Has(stored, "EXDATE")) << stored;
  EXPECT_FALSE(Has(stored, "X-PLUMETRA-READONLY")) << stored;
  handler.reset();
  m_Store->SetPluginManager(nullptr);
}

// A series and its moved occurrence copied to the server together, as the
// manager hands them over: the occurrence went up as a resource of its own
// name, met its series' resource there and was refused.
TEST_F(CalDAVRadicaleTest, ACopiedSeriesReachesTheServerWithItsMovedOccurrence)
{
  RegisterKinds();
  m_Store->SaveInBackground(true);
  for (const bool keepOffline : {false, true})
  {
    SCOPED_TRACE(keepOffline ? "with an offline copy" : "without an offline copy");
    const std::string uid = keepOffline ? "standup" : "review";
    const std::string path = Folder() + "/" + uid + ".ics";
    WriteFile(path, Vcalendar(Vevent(uid, "Series", "RRULE:FREQ=WEEKLY;COUNT=4\r\n") + "BEGIN:VEVENT\r\nUID:" + uid +
                              "\r\nDTSTAMP:20260101T000000Z\r\nRECURRENCE-ID:20260224T100000Z\r\n"
                              "DTSTART:20260224T120000Z\r\nSUMMARY:Moved\r\nEND:VEVENT\r\n"));
    auto file = std::make_unique<CiCalendarHandler>(nullptr, wxString::FromUTF8(uid.c_str()), L"iCalendar Format");
    file->m_FileName = wxString::FromUTF8(path.c_str());
    ASSERT_TRUE(m_Store->AdoptHandler(std::move(file))->Read());
    auto server = MakeCalDAVHandler(L"Work", m_Server->Url("/"), "work", "anna", "secret");
    server->m_KindSettings.m_KeepOfflineCopy = keepOffline;
    server->Initialize(nullptr);
    server->Read();
    CCalendarHandler* work = m_Store->AdoptHandler(std::move(server));
    const wxString occurrence = wxString::FromUTF8(uid.c_str()) + L"20260224T100000Z";
    ASSERT_TRUE(WaitFor([&] { return Live(L"meeting") != "" && Live(occurrence) != ""; }));

    CHandlerArray target;
    target.Add(work);
    CComponentArray selected;
    selected.Add(m_Store->GetComponent(occurrence));
    for (CalendarComponent* record : series_parts::WithWholeSeries(*m_Store, selected))
      m_Store->AddComponent(IcalComponentPtr(icalcomponent_new_clone(record->m_Component.get())), target,
                            CCalendarManager::MODE_WRITE);
    bool allWritten = false;
    m_Store->FlushComponents(allWritten);
    ASSERT_TRUE(WaitFor([&] {
      const std::string stored = Stored(uid + ".ics");
      return Has(stored, "SUMMARY:Moved") && Has(stored, "RRULE:FREQ=WEEKLY");
    })) << Stored(uid + ".ics");
    EXPECT_TRUE(Messages().empty()) << Messages().front();
  }
  m_Store->Clear(wxEmptyString, true);
}
