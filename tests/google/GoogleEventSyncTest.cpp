// Google Calendar events both ways against the stand-in: full and
// incremental reads with recurring series, pages, the offline merge, and
// uploads, edits and deletions with their notices, re-sign-in and conflicts.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <nlohmann/json.hpp>

#include "GoogleTestSupport.h"
#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarConvert.h"
#include "google/GoogleCalendarHandler.h"
#include "google/GoogleCalendarThread.h"
#include "handlers/Offline.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Log.h"

namespace
{
using Json = nlohmann::ordered_json;

// Every check compares the whole mode for equality, so an extra bit such as MODE_OVERWRITE has to
// be or-ed in where it is expected.
const int c_Deleted = CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER;

class GoogleEventSyncTest : public GoogleTest
{
 protected:
  static void SetUpTestSuite()
  {
    // Hides the base's static method of the same name, so the base's part runs only because it is
    // called here.
    GoogleTest::SetUpTestSuite();
    CTimeConverter::Initialize();
  }
  void SetUp() override
  {
    GoogleTest::SetUp();
    m_Store = std::make_unique<CCalendarManager>();
    // The host gets a plain pointer while m_Store stays the owner. TearDown therefore sets it to
    // null before the store is destroyed.
    m_Host.m_Store = m_Store.get();
    // The section is made of the kind and the name that the handler is constructed with in Start.
    // Both spellings have to stay the same, or the handler would look in another section.
    m_File.Write(L"/Google Calendar (v3)/Work/Email", L"anna@mail.test");
    m_File.Write(L"/Google Calendar (v3)/Work/Calendar", L"Work");
    m_File.Write(L"/Google Calendar (v3)/Work/KeepOfflineCopy", 1);
  }
  void TearDown() override
  {
    // Taken down in the reverse order of creation: the worker holds a pointer to the handler, and
    // the handler was given one to the store. The base's tear-down comes last because m_Host
    // belongs to it.
    m_Worker.reset();
    m_Handler.reset();
    m_Host.m_Store = nullptr;
    m_Store.reset();
    GoogleTest::TearDown();
  }

  // Starts the stand-in with `events` and a worker signed in and resolved.
  bool Start(const std::string& events = "[]", const std::string& colours = "")
  {
    // Nothing below is built when this fails, so callers wrap Start in ASSERT_TRUE; going on would
    // dereference a null m_Worker.
    if (!StartService())
      return false;
    m_Service->Control("events", events);
    if (!colours.empty())
      m_Service->Control("colors", colours);
    m_Handler = std::make_unique<CGoogleCalendarHandler>(&m_File, L"Work", L"Google Calendar (v3)");
    m_Handler->SetStore(m_Store.get());
    // The folder and the sign-in code are filled in before DuplicateSettings is called, since the
    // worker is constructed from what that returns.
    m_Handler->m_KindSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
    m_Handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_ServiceCode);
    m_Worker = std::make_unique<CGoogleCalendarThread>(m_Handler.get(), m_Handler->DuplicateSettings());
    // This name is the fixture's own choice and is reached only through the COffline objects
    // opened here. A handler running by itself uses a longer one, as the last test shows.
    m_Offline = wxFileName(m_Folder + L"/backups/Work-Offline.ics");
    const bool ready = m_Worker->Initialize(nullptr) == CThreadHelper::SYNC_DONE;
    // The failure is reported here, and the value returned lets the caller's ASSERT_TRUE stop the
    // test as well.
    EXPECT_TRUE(ready);
    Writes();  // the sign-in's own requests arrive first
    // Has to follow the call above, so that whatever arrived during the sign-in is dropped too.
    // Notices and messages counted later then come from the test's own calls.
    m_Host.Clear();
    return ready;
  }
  unsigned int FullRead()
  {
    COffline offline(m_Offline);
    // The null time asks for a full read: the request then carries timeMin, whereas a real time
    // leads to updatedMin and showDeleted. The offline object is destroyed on return, before a
    // test opens the same file again.
    return m_Worker->ReadItems(&offline, icaltime_null_time());
  }
  // The pending change of `uid`, or null; its mode bits in `mode`.
  IcalComponentPtr Pending(const wxString& uid, int* mode = nullptr)
  {
    // The lock matters in the last test, where the handler's thread fills the map while WaitFor
    // keeps calling this method.
    wxMutexLocker lock(m_Store->m_Mutex);
    const auto found = m_Store->m_PendingComponents.find(uid);
    // An entry without a component counts as absent. `mode` is left untouched then, which is why
    // callers preset it to -1, a value that none of the expected modes equals.
    if (found == m_Store->m_PendingComponents.end() || !found->second || !found->second->m_Component)
      return IcalComponentPtr();
    if (mode)
      *mode = CCalendarManager::ModeOf(*found->second);
    // The caller gets its own clone, which stays valid after the lock is released and may be
    // edited without changing the store.
    return IcalComponentPtr(icalcomponent_new_clone(found->second->m_Component.get()));
  }
  // Used between two reads, so that a later Pending cannot find an entry left by the earlier one.
  void ClearPending()
  {
    wxMutexLocker lock(m_Store->m_Mutex);
    m_Store->m_PendingComponents.clear();
  }
  // Counts the raw entries, deletions included, and also those for which Pending would return
  // null.
  size_t PendingCount()
  {
    wxMutexLocker lock(m_Store->m_Mutex);
    return m_Store->m_PendingComponents.size();
  }
  std::vector<wxString> OfflineUids()
  {
    // Opens the file anew, so the result shows what was stored and not what an earlier COffline
    // object held in memory.
    COffline offline(m_Offline);
    std::vector<wxString> uids;
    for (const auto& entry : offline.m_Items) uids.push_back(entry.first);
    // Sorted so that expected lists can be written in alphabetical order, whatever order m_Items
    // is walked in.
    std::sort(uids.begin(), uids.end());
    return uids;
  }
  Json ServiceEvent(const std::string& id)
  {
    for (const Json& event : Json::parse(m_Service->Get("/control/events")))
      if (event.value("id", std::string()) == id)
        return event;
    return Json();
  }
  std::vector<PostedRequest> Messages() { return m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE); }
  // The item-written notices: 1 success, 0 failure.
  std::vector<long> Notices()
  {
    // Reading does not use the notices up: the create, edit and delete test first sees {1} and at
    // its end {1, 1, 1, 0}. Only m_Host.Clear() starts a new list.
    std::vector<long> notices;
    for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN))
      notices.push_back(request.extra);
    return notices;
  }
  // Gives the first match, so a test with several reads needs a prefix that fits just the one it
  // means. When nothing matches the result is empty, and a check that some text is absent would
  // then pass by itself; each test therefore also looks for a text that must be present.
  std::string RequestWith(const std::string& prefix)
  {
    for (const std::string& line : m_Service->Requests())
      if (line.rfind(prefix, 0) == 0)
        return line;
    return std::string();
  }

  std::unique_ptr<CCalendarManager> m_Store;
  std::unique_ptr<CGoogleCalendarHandler> m_Handler;
  std::unique_ptr<CGoogleCalendarThread> m_Worker;
  wxFileName m_Offline;
};

// Each line in `lines` has to end with CRLF, the last one too, because END:VEVENT is appended
// directly.
IcalComponentPtr Vevent(const std::string& lines)
{
  const std::string text = "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

// Only the value is returned, without parameters: a DTSTART with TZID=Europe/Berlin gives the bare
// wall-clock time. libical hands out the text in a temporary buffer, so it is copied into the
// vector at once.
std::vector<std::string> Values(icalcomponent* component, icalproperty_kind kind)
{
  std::vector<std::string> values;
  for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
       p = icalcomponent_get_next_property(component, kind))
    values.push_back(icalproperty_get_value_as_string(p));
  return values;
}

// The series runs daily from 16 to 20 February at 09:00 Berlin time. Its instance of the 17th is
// moved to 11:00 and the one of the 18th is cancelled; "one" is a plain all-day event, and "old"
// ended on 1 January 2025.
const char c_Series[] = R"js([
  {"id": "s1", "summary": "Standup", "status": "confirmed", "updated": "2026-02-10T08:00:00.000Z",
   "start": {"dateTime": "2026-02-16T09:00:00+01:00", "timeZone": "Europe/Berlin"},
   "end": {"dateTime": "2026-02-16T09:15:00+01:00", "timeZone": "Europe/Berlin"},
   "recurrence": ["RRULE:FREQ=DAILY;COUNT=5"], "reminders": {"useDefault": true}},
  {"id": "s1_moved", "summary": "Standup (late)", "status": "confirmed", "updated": "2026-02-11T08:00:00.000Z",
   "recurringEventId": "s1", "originalStartTime": {"dateTime": "2026-02-17T09:00:00+01:00"},
   "start": {"dateTime": "2026-02-17T11:00:00+01:00", "timeZone": "Europe/Berlin"},
   "end": {"dateTime": "2026-02-17T11:15:00+01:00", "timeZone": "Europe/Berlin"}},
  {"id": "s1_gone", "status": "cancelled", "updated": "2026-02-12T08:00:00.000Z",
   "recurringEventId": "s1", "originalStartTime": {"dateTime": "2026-02-18T09:00:00+01:00"}},
  {"id": "one", "summary": "Dentist", "status": "confirmed", "updated": "2026-02-01T08:00:00.000Z",
   "start": {"date": "2026-02-20"}, "end": {"date": "2026-02-21"}},
  {"id": "old", "summary": "Long ago", "status": "confirmed", "updated": "2024-12-01T08:00:00.000Z",
   "start": {"date": "2024-12-31"}, "end": {"date": "2025-01-01"}}
])js";
}  // namespace

TEST_F(GoogleEventSyncTest, AFullReadShowsTheSeriesWithItsMovedInstanceAndWithoutItsCancelledOne)
{
  // Written before Start, which constructs the handler from m_File. The timeMin checked below is
  // the effect of this value.
  m_File.Write(L"/Google Calendar (v3)/Work/importLimit", 3);
  ASSERT_TRUE(Start(c_Series));
  EXPECT_EQ(CThreadHelper::SYNC_DONE, FullRead());

  // Six months back from the pinned 17 February 2026.
  const std::string query = RequestWith("GET /calendar/v3/calendars/work@group.test/events");
  EXPECT_NE(std::string::npos, query.find("&timeMin=2025-08-17T00:00:00.000Z")) << query;
  // Deleted events are not asked for in a full read, yet the cancelled instance of a series still
  // arrives; the checks on s1_gone depend on that.
  EXPECT_EQ(std::string::npos, query.find("showDeleted")) << query;

  int mode = -1;
  IcalComponentPtr master = Pending(L"GOOGLE-EVENT-s1", &mode);
  ASSERT_TRUE(master);
  EXPECT_EQ(0, mode);
  std::vector<std::string> exdates = Values(master.get(), ICAL_EXDATE_PROPERTY);
  std::sort(exdates.begin(), exdates.end());
  // Both the moved and the cancelled instance are cut out of the series by their original start,
  // given in UTC: 09:00+01:00 becomes 080000Z on the 17th and on the 18th. Without the first one
  // the moved meeting would show twice.
  EXPECT_EQ((std::vector<std::string>{"20260217T080000Z", "20260218T080000Z"}), exdates);
  // The service gave 08:00:00 for the series, and the master carries 08:00:02, two seconds more
  // with two instances cut out. The later stamps of the instances themselves, 11 and 12 February,
  // are not taken over.
  EXPECT_EQ(std::vector<std::string>{"20260210T080002Z"}, Values(master.get(), ICAL_LASTMODIFIED_PROPERTY));
  EXPECT_TRUE(CPluginHandler::IsComponentReadOnly(master.get()));
  // The calendar's default reminder, since the series asks for the defaults.
  EXPECT_EQ(1, icalcomponent_count_components(master.get(), ICAL_VALARM_COMPONENT));

  IcalComponentPtr moved = Pending(L"GOOGLE-EVENT-s1_moved");
  ASSERT_TRUE(moved);
  EXPECT_TRUE(CPluginHandler::IsComponentReadOnly(moved.get()));
  EXPECT_TRUE(Pending(L"GOOGLE-EVENT-one"));
  EXPECT_FALSE(Pending(L"GOOGLE-EVENT-old"));  // ended before the import limit

  // The cancelled instance only leaves the model.
  IcalComponentPtr gone = Pending(L"GOOGLE-EVENT-s1_gone", &mode);
  ASSERT_TRUE(gone);
  EXPECT_EQ(c_Deleted, mode);
  EXPECT_FALSE(CPluginHandler::IsComponentReadOnly(gone.get()));

  // Neither the cancelled instance nor the event before the import limit may reach the file.
  const std::vector<wxString> offline = {L"GOOGLE-EVENT-one", L"GOOGLE-EVENT-s1", L"GOOGLE-EVENT-s1_moved"};
  EXPECT_EQ(offline, OfflineUids());
  const std::vector<wxString> writes = Writes();
  // A read leaves one configuration write, the time of the sync. ASSERT, because writes[0] is used
  // next.
  ASSERT_EQ(1u, writes.size());
  EXPECT_TRUE(writes[0].StartsWith(L"Google Calendar (v3)/Work;LastSync;")) << writes[0];
}

TEST_F(GoogleEventSyncTest, PagesAreReadUntilTheyEndOrTheAllowanceRunsOut)
{
  struct Row
  {
    const char* name;
    int events;
    int pageSize;
    int requests;
    bool warned;
  };
  // Three events in pages of two need two requests. Fifteen events in pages of one would need
  // fifteen, but reading stops after eleven and logs a warning.
  const Row rows[] = {
      {"three events in pages of two", 3, 2, 2, false},
      {"more pages than allowed", 15, 1, 11, true},
  };
  ASSERT_TRUE(Start());
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Json events = Json::array();
    for (int i = 0; i < row.events; ++i)
      events.push_back({{"id", "p" + std::to_string(i)},
                        {"summary", "E"},
                        {"start", {{"date", "2026-03-01"}}},
                        {"end", {{"date", "2026-03-02"}}}});
    m_Service->Control("events", events.dump());
    m_Service->Control("page_size", std::to_string(row.pageSize));
    const int before = Count("GET /calendar/v3/calendars/");
    const size_t logged = testing_seams::LogLines().size();
    ClearPending();
    // Without an offline copy the events go to the store alone. Running out of pages still counts
    // as SYNC_DONE; only the log tells of it.
    EXPECT_EQ(CThreadHelper::SYNC_DONE, m_Worker->ReadItems(nullptr, icaltime_null_time()));
    EXPECT_EQ(row.requests, Count("GET /calendar/v3/calendars/") - before);
    // min(3, 2 * 2) gives 3 for the first row, so nothing is lost. min(15, 11 * 1) gives 11 for
    // the second, so what the allowed pages brought is kept.
    EXPECT_EQ(static_cast<size_t>(std::min(row.events, row.requests * row.pageSize)), PendingCount());
    // Messages still held back by wxLog have to reach the collected lines before these are
    // searched.
    wxLog::FlushActive();
    bool warned = false;
    for (size_t i = logged; i < testing_seams::LogLines().size(); ++i)
      warned |= testing_seams::LogLines()[i].Contains(L"Loop count exceeded.");
    EXPECT_EQ(row.warned, warned);
  }
  // The next page is asked for with the token the previous page gave.
  EXPECT_EQ(
      1,
      Count(
          "GET /calendar/v3/calendars/work@group.test/events?maxResults=10000&timeZone=UTC&pageToken=p10&"));
}

TEST_F(GoogleEventSyncTest, APollAsksOnlyForChangesAndDropsWhatWasDeleted)
{
  ASSERT_TRUE(Start(R"([
    {"id": "e1", "summary": "Stays", "updated": "2026-02-17T08:00:00.000Z", "start": {"date": "2026-03-01"}},
    {"id": "e2", "summary": "Goes", "updated": "2026-02-17T08:00:00.000Z", "start": {"date": "2026-03-02"}}])"));
  ASSERT_EQ(CThreadHelper::SYNC_DONE, FullRead());
  ASSERT_EQ(2u, OfflineUids().size());
  ClearPending();

  m_Service->Control("events", R"([
    {"id": "e1", "summary": "Stays", "updated": "2026-02-17T08:00:00.000Z", "start": {"date": "2026-03-01"}},
    {"id": "e2", "status": "cancelled", "updated": "2026-02-17T09:30:00.000Z"}])");
  // Lies between the two stamps: e1 last changed at 08:00, before it, and e2 was cancelled at
  // 09:30, after it.
  icaltimetype lastRead = icaltime_from_string("20260217T090000Z");
  {
    COffline offline(m_Offline);
    EXPECT_EQ(CThreadHelper::SYNC_DONE, m_Worker->ReadItems(&offline, lastRead));
  }
  // The prefix reaches as far as updatedMin because the full read above sent a request with the
  // same beginning, and that one would be found first.
  const std::string query = RequestWith(
      "GET /calendar/v3/calendars/work@group.test/events?maxResults=10000&timeZone=UTC&updatedMin=");
  EXPECT_NE(std::string::npos, query.find("&updatedMin=2026-02-17T09:00:00Z&showDeleted=true")) << query;
  EXPECT_EQ(std::string::npos, query.find("timeMin")) << query;
  int mode = -1;
  // The cancelled record has no summary and no start, and must still yield a component that names
  // what to delete.
  EXPECT_TRUE(Pending(L"GOOGLE-EVENT-e2", &mode));
  EXPECT_EQ(c_Deleted, mode);
  EXPECT_FALSE(Pending(L"GOOGLE-EVENT-e1"));  // unchanged: not sent
  // e1 was not in the reply and stays in the file. In an incremental read a missing event means
  // unchanged, not deleted.
  EXPECT_EQ(std::vector<wxString>{L"GOOGLE-EVENT-e1"}, OfflineUids());
}

// The two cases have to be told apart: taking a broken reply for an empty calendar would delete
// each event held locally.
TEST_F(GoogleEventSyncTest, AReplyThatIsNoJsonChangesNothingWhileAnEmptyCalendarReadsAsEmpty)
{
  ASSERT_TRUE(Start(R"([{"id": "e1", "summary": "Kept", "updated": "2026-02-17T08:00:00.000Z",
                         "start": {"date": "2026-03-01"}}])"));
  ASSERT_EQ(CThreadHelper::SYNC_DONE, FullRead());
  // Deals with the write of the first read, so that the empty Writes() below speaks for the failed
  // read alone.
  ApplyWrites();
  ClearPending();
  const std::string before = ReadText(m_Offline.GetFullPath());

  m_Service->Control("notjson", "1");
  EXPECT_EQ(CThreadHelper::SYNC_BAD_REPLY, FullRead());
  EXPECT_EQ(0u, PendingCount());
  EXPECT_TRUE(Writes().empty());  // LastSync stays
  EXPECT_EQ(before, ReadText(m_Offline.GetFullPath()));

  // Empty for real: the event last changed before the last sync was deleted online.
  m_Service->Control("events", "[]");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, FullRead());
  int mode = -1;
  EXPECT_TRUE(Pending(L"GOOGLE-EVENT-e1", &mode));
  // This deletion was concluded from the event missing in a full read, and it carries
  // MODE_OVERWRITE as well. A deletion reported by the service itself, as in the poll test, has
  // c_Deleted alone.
  EXPECT_EQ(c_Deleted | CCalendarManager::MODE_OVERWRITE, mode);
  EXPECT_TRUE(OfflineUids().empty());
  EXPECT_EQ(1u, Writes().size());
}

TEST_F(GoogleEventSyncTest, AnEventMadeInTheProgramIsCreatedEditedAndDeletedOnTheService)
{
  // Together with the colours handed to Start this ties the category Work to the service's colour
  // id 9. The upload is checked for the id, and the event coming back for the category.
  m_File.Write(L"/Google Calendar (v3)/Work/ColorMap/Blue", L"Work");
  ASSERT_TRUE(Start("[]", R"({"event":{"9":{"background":"#a4bdfc"}}})"));

  // Has neither the GOOGLE-EVENT- prefix nor an edit reference, so it is sent with POST as a new
  // event.
  IcalComponentPtr local = Vevent(
      "UID:local-1\r\nSUMMARY:Review\r\nCATEGORIES:Work\r\n"
      "DTSTART;TZID=Europe/Berlin:20260301T100000\r\n"
      "DTEND;TZID=Europe/Berlin:20260301T110000\r\n");
  {
    COffline offline(m_Offline);
    offline.WriteComponent(local.get());  // as the offline queue leaves it
    EXPECT_EQ(CThreadHelper::SYNC_DONE, m_Worker->WriteItems(local.get(), &offline));
  }
  const Json sent = Json::parse(m_Service->Get("/control/written"));
  // The service assigns the id of a new event; the later update does carry it.
  EXPECT_FALSE(sent.contains("id"));
  EXPECT_EQ("9", sent.value("colorId", std::string()));
  EXPECT_EQ(1, Count("POST /calendar/v3/calendars/work@group.test/events?key="));
  EXPECT_EQ("9", ServiceEvent("ev0001").value("colorId", std::string()));

  int mode = -1;
  // The UID changes with the upload, so the store gets two entries: local-1 is deleted and
  // GOOGLE-EVENT-ev0001 takes its place. Without the first the event would show twice.
  EXPECT_TRUE(Pending(L"local-1", &mode));
  EXPECT_EQ(c_Deleted, mode);
  IcalComponentPtr returned = Pending(L"GOOGLE-EVENT-ev0001", &mode);
  ASSERT_TRUE(returned);
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE | CCalendarManager::MODE_KEEP_HANDLERS, mode);
  EXPECT_EQ(std::vector<std::string>{"Work"}, Values(returned.get(), ICAL_CATEGORIES_PROPERTY));
  // The wall-clock time is kept. A conversion to UTC would have given 090000Z, as Berlin is one
  // hour ahead on 1 March.
  EXPECT_EQ("20260301T100000", Values(returned.get(), ICAL_DTSTART_PROPERTY).at(0));
  // The file held local-1 before the upload, so a single entry under the new UID shows that it was
  // replaced and not added to.
  EXPECT_EQ(std::vector<wxString>{L"GOOGLE-EVENT-ev0001"}, OfflineUids());
  EXPECT_EQ(std::vector<long>{1}, Notices());

  // Edited in the program: sent to its own address.
  icalcomponent_set_summary(returned.get(), "Review, moved");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, m_Worker->WriteItems(returned.get(), nullptr));
  EXPECT_EQ(1, Count("PUT /calendar/v3/calendars/work@group.test/events/ev0001?key="));
  EXPECT_EQ("Review, moved", ServiceEvent("ev0001").value("summary", std::string()));
  EXPECT_EQ("ev0001", Json::parse(m_Service->Get("/control/written")).value("id", std::string()));

  // Deleted; once more, the service says it is gone already.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, m_Worker->RemoveItems(returned.get()));
  EXPECT_EQ("cancelled", ServiceEvent("ev0001").value("status", std::string()));
  EXPECT_TRUE(Messages().empty());
  // The second deletion is answered with 410 and counts as a failure, with a message and a notice
  // of 0, although the event is indeed gone.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, m_Worker->RemoveItems(returned.get()));
  ASSERT_EQ(1u, Messages().size());
  EXPECT_TRUE(
      Messages()[0].text.Contains(L"Unable to delete the event: Review, moved\n"
                                  L"Server returned result: (0) 410 "))
      << Messages()[0].text;
  // In order: created, edited, deleted, and the repeated deletion that was refused.
  const std::vector<long> notices = {1, 1, 1, 0};
  EXPECT_EQ(notices, Notices());
}

TEST_F(GoogleEventSyncTest, ARefusedTokenIsAnsweredByOneSignInAndOneNotice)
{
  struct Row
  {
    const char* name;
    bool remove;
    int refusals;
    unsigned int result;
    long notice;
    size_t messages;
  };
  const Row rows[] = {
      {"write, refused once", false, 1, CThreadHelper::SYNC_DONE, 1, 0},
      {"remove, refused once", true, 1, CThreadHelper::SYNC_DONE, 1, 0},
      {"write, refused twice", false, 2, CThreadHelper::SYNC_FAILED, 0, 1},
      {"remove, refused twice", true, 2, CThreadHelper::SYNC_FAILED, 0, 1},
  };
  ASSERT_TRUE(Start(R"([{"id": "a1", "summary": "A", "start": {"date": "2026-03-01"}}])"));
  IcalComponentPtr event = Vevent(
      "UID:GOOGLE-EVENT-a1\r\nSUMMARY:A\r\nDTSTART;VALUE=DATE:20260301\r\n"
      "X-PLUMETRA-GOOGLE-EDIT:work@group.test|" +
      std::string(m_Service->Url("/calendar/v3/calendars/work@group.test/events/a1")) + "\r\n");
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Put back for each row, because the row that removes a1 leaves it cancelled on the service.
    m_Service->Control("events", R"([{"id": "a1", "summary": "A", "start": {"date": "2026-03-01"}}])");
    m_Service->Control("unauthorized", std::to_string(row.refusals));
    m_Host.Clear();
    const int signIns = Count("POST /o/oauth2/token");
    const unsigned int result =
        row.remove ? m_Worker->RemoveItems(event.get()) : m_Worker->WriteItems(event.get(), nullptr);
    EXPECT_EQ(row.result, result);
    // One sign-in in each row: after the first refusal the request is repeated with a new token,
    // and a second refusal ends the attempt instead of starting another sign-in.
    EXPECT_EQ(1, Count("POST /o/oauth2/token") - signIns);
    // One notice in total, although the request itself went out twice.
    EXPECT_EQ(std::vector<long>{row.notice}, Notices());
    EXPECT_EQ(row.messages, Messages().size());
  }
}

TEST_F(GoogleEventSyncTest, AConflictKeepsTheServersCopyAndTheLocalOneInAFile)
{
  ASSERT_TRUE(Start(R"([{"id": "c1", "summary": "Server title", "updated": "2026-02-17T08:00:00.000Z",
                         "etag": "\"100\"", "start": {"date": "2026-03-01"}}])"));
  // Read before the change made elsewhere: it names the version it had.
  IcalComponentPtr local = Vevent(
      "UID:GOOGLE-EVENT-c1\r\nSUMMARY:Local title\r\nDTSTART;VALUE=DATE:20260301\r\n"
      "X-PLUMETRA-GOOGLE-ETAG:\"100\"\r\n"
      "X-PLUMETRA-GOOGLE-EDIT:work@group.test|" +
      std::string(m_Service->Url("/calendar/v3/calendars/work@group.test/events/c1")) + "\r\n");
  m_Service->Control("conflict", "1");
  {
    // The local version is put into the file first, so that finding the server's title there
    // afterwards proves a replacement. The block ends before the file is opened again.
    COffline offline(m_Offline);
    offline.WriteComponent(local.get());
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, m_Worker->WriteItems(local.get(), &offline));
  }
  EXPECT_EQ("Server title", ServiceEvent("c1").value("summary", std::string()));
  // Refused for its version alone, then the server's copy read anew.
  EXPECT_EQ(1, Count("PUT /calendar/v3/calendars/work@group.test/events/c1?key="));
  EXPECT_EQ(1, Count("GET /calendar/v3/calendars/work@group.test/events/c1?key="));

  // The server's copy, in the model and the offline copy.
  int mode = -1;
  IcalComponentPtr server = Pending(L"GOOGLE-EVENT-c1", &mode);
  ASSERT_TRUE(server);
  // A normal upload leaves the first two bits only. MODE_FROM_HANDLER is added here because the
  // content is the server's and not the user's.
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE | CCalendarManager::MODE_KEEP_HANDLERS |
                CCalendarManager::MODE_FROM_HANDLER,
            mode);
  EXPECT_STREQ("Server title", icalcomponent_get_summary(server.get()));
  {
    COffline offline(m_Offline);
    // Checked first because operator[] would add an empty entry for a missing UID, and its null
    // component would then be passed to libical.
    ASSERT_EQ(1u, offline.m_Items.count(L"GOOGLE-EVENT-c1"));
    EXPECT_STREQ("Server title", icalcomponent_get_summary(offline.m_Items[L"GOOGLE-EVENT-c1"].get()));
  }

  // The local version, in the file the message names.
  ASSERT_EQ(1u, Messages().size());
  const wxString text = Messages()[0].text;
  EXPECT_TRUE(text.Contains(L"due to a conflict")) << text;
  // The pattern leaves out the offline copy, which lies in the same folder and also ends in .ics.
  wxArrayString files;
  wxDir::GetAllFiles(m_Folder + L"/backups", &files, L"*-conflict.ics");
  ASSERT_EQ(1u, files.size());
  EXPECT_TRUE(text.Contains(files[0])) << text;
  EXPECT_NE(std::string::npos, ReadText(files[0]).find("Local title"));
  // The editor hears of a failure although the conflict was settled, since its own version did not
  // reach the service.
  EXPECT_EQ(std::vector<long>{0}, Notices());
}

// Updates once went out without If-Match and overwrote changes made elsewhere.
TEST_F(GoogleEventSyncTest, AnUpdateNamesTheVersionItWasReadWith)
{
  // The quotation marks are part of the etag, and If-Match has to repeat them exactly.
  ASSERT_TRUE(Start(R"([{"id": "v1", "summary": "Read", "etag": "\"7000\"", "start": {"date": "2026-03-01"}}])"));
  ASSERT_EQ(CThreadHelper::SYNC_DONE, FullRead());
  IcalComponentPtr read = Pending(L"GOOGLE-EVENT-v1");
  ASSERT_TRUE(read);
  icalcomponent_set_summary(read.get(), "Edited here");

  EXPECT_EQ(CThreadHelper::SYNC_DONE, m_Worker->WriteItems(read.get(), nullptr));
  const std::vector<std::string> requests = m_Service->Requests();
  ASSERT_FALSE(requests.empty());
  // The PUT is the last request: an accepted update is not followed by another read, so the new
  // version can only come from its reply.
  EXPECT_NE(std::string::npos, requests.back().find("If-Match: \"7000\"")) << requests.back();
  EXPECT_EQ("Edited here", ServiceEvent("v1").value("summary", std::string()));
  // The reply's new version is what the next update names.
  IcalComponentPtr written = Pending(L"GOOGLE-EVENT-v1");
  ASSERT_TRUE(written);
  EXPECT_EQ(wxString::FromUTF8(ServiceEvent("v1").value("etag", std::string()).c_str()),
            CGoogleCalendarConvert::GetEtag(written.get()));
  // Needed beside the check above, which would also hold if neither the service nor the component
  // had moved on from the old version.
  EXPECT_NE(L"\"7000\"", CGoogleCalendarConvert::GetEtag(written.get()));
}

TEST_F(GoogleEventSyncTest, AReferenceOutsideTheServiceNeverGetsTheToken)
{
  ASSERT_TRUE(Start());
  IcalComponentPtr event = Vevent(
      "UID:GOOGLE-EVENT-x1\r\nSUMMARY:Moved here\r\nDTSTART;VALUE=DATE:20260301\r\n"
      "X-PLUMETRA-GOOGLE-EDIT:work@group.test|https://127.0.0.2:9/calendar/v3/calendars/work@group.test/"
      "events/x1\r\n");
  // Written: made anew in this calendar.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, m_Worker->WriteItems(event.get(), nullptr));
  EXPECT_EQ(1, Count("POST /calendar/v3/calendars/work@group.test/events"));
  EXPECT_EQ(0, Count("PUT "));
  // Although the UID has the service's prefix, no id is sent: the event is created as a new one
  // and not as x1.
  EXPECT_FALSE(Json::parse(m_Service->Get("/control/written")).contains("id"));

  // Removed: nothing to delete it by.
  const size_t logged = testing_seams::LogLines().size();
  // Writing can fall back on creating the event, but a removal without a usable address has no
  // such way out and fails without sending a request.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, m_Worker->RemoveItems(event.get()));
  EXPECT_EQ(0, Count("DELETE "));
  wxLog::FlushActive();
  bool said = false;
  for (size_t i = logged; i < testing_seams::LogLines().size(); ++i)
    said |=
        testing_seams::LogLines()[i].Contains(L"Unable to delete the event since the Google path is missing");
  EXPECT_TRUE(said);
  const std::vector<long> notices = {1, 0};
  EXPECT_EQ(notices, Notices());
}

TEST_F(GoogleEventSyncTest, AnUnreachableServiceLeavesTheWriteForLater)
{
  ASSERT_TRUE(Start());
  IcalComponentPtr event = Vevent("UID:local-2\r\nSUMMARY:Offline\r\nDTSTART;VALUE=DATE:20260301\r\n");
  // Stopped only after Start, because the sign-in needs the service. The result expected below is
  // not the SYNC_FAILED of a refusal, so a write worth keeping can be told from one that was
  // turned down.
  m_Service->Stop();
  // Kept queued by the sync loop; the editor hears that it has not arrived.
  EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, m_Worker->WriteItems(event.get(), nullptr));
  EXPECT_EQ(std::vector<long>{0}, Notices());
}

TEST_F(GoogleEventSyncTest, TracedTransfersDumpTheLastPageAndHideTheToken)
{
  CLog::c_Mask |= 8 | 16;  // with the transfers traced
  ASSERT_TRUE(Start(R"([{"id": "first", "start": {"date": "2026-03-01"}},
                        {"id": "second", "start": {"date": "2026-03-02"}}])"));
  // Forces two pages. The dump is replaced with each page, so only the event of the second one may
  // be left in it.
  m_Service->Control("page_size", "1");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, m_Worker->ReadItems(nullptr, icaltime_null_time()));
  const std::string dump = ReadText(m_Folder + L"/backups/GoogleCalendarDump.json");
  EXPECT_NE(std::string::npos, dump.find("\"second\"")) << dump;
  EXPECT_EQ(std::string::npos, dump.find("\"first\"")) << dump;

  // Traced uploads and deletions keep the token and the key out of the log too.
  IcalComponentPtr event = Vevent("UID:local-4\r\nSUMMARY:Traced\r\nDTSTART;VALUE=DATE:20260301\r\n");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, m_Worker->WriteItems(event.get(), nullptr));
  IcalComponentPtr returned = Pending(L"GOOGLE-EVENT-ev0001");
  ASSERT_TRUE(returned);
  ASSERT_EQ(CThreadHelper::SYNC_DONE, m_Worker->RemoveItems(returned.get()));
  wxLog::FlushActive();
  // Shows that request headers really were traced; without this the loop below would also pass on
  // a log that has none.
  EXPECT_TRUE(testing_seams::LogContains(L"CURLINFO_HEADER_OUT"));
  for (const wxString& line : testing_seams::LogLines())
    for (const wchar_t* secret : {L"ya29.at-", L"Qm0sZj1fEd-ToM9eJy_0VoMu2Fe8Bn1Ai1CwX3x"})
      EXPECT_FALSE(line.Contains(secret)) << line;
}

TEST_F(GoogleEventSyncTest, AnEditMadeWhileTheServiceIsAwayArrivesWhenItIsBack)
{
  // Set before the handler starts, so that its repeated attempts follow each other quickly enough
  // for WaitFor.
  CThreadHelper::c_Timing.m_RetryWaitMs = 300;
  ASSERT_TRUE(StartService());
  m_Service->Control("events", R"([{"id": "e1", "summary": "Known", "start": {"date": "2026-03-01"}}])");
  m_Service->Control("refresh", "0");  // each sign-in exchanges the code, also at a restarted service
  auto handler = std::make_unique<CGoogleCalendarHandler>(&m_File, L"Work", L"Google Calendar (v3)");
  handler->SetStore(m_Store.get());
  handler->m_KindSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
  handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_ServiceCode);
  ASSERT_TRUE(handler->m_KeepOffline);
  handler->Initialize(nullptr);
  handler->Read();
  // The read runs on the handler's thread. Waiting here also makes sure that the sign-in and the
  // first read are over before the service is stopped.
  ASSERT_TRUE(WaitFor([this] { return bool(Pending(L"GOOGLE-EVENT-e1")); }));

  m_Service->Stop();
  IcalComponentPtr local = Vevent("UID:local-3\r\nSUMMARY:Made offline\r\nDTSTART;VALUE=DATE:20260302\r\n");
  CIcalComponentArray items;
  items.Add(local.get());
  handler->Write(items);
  // The handler names its file after the kind and the calendar, unlike the shorter name that the
  // fixture uses in Start.
  const wxString offlineFile = m_Folder + L"/backups/Google Calendar (v3)-Work-Offline.ics";
  // Kept in the offline copy meanwhile.
  EXPECT_TRUE(WaitFor([&] { return ReadText(offlineFile).find("Made offline") != std::string::npos; }))
      << ReadText(offlineFile);

  // Back, at another address: the waiting write arrives.
  ASSERT_TRUE(m_Service->Restart());
  setenv(CServiceAddresses::Variable(CServiceAddresses::GOOGLE_API), m_Service->Url("").c_str(), 1);
  setenv(CServiceAddresses::Variable(CServiceAddresses::GOOGLE_ACCOUNTS), m_Service->Url("").c_str(), 1);
  m_Service->Control("calendars", CalendarsJson());
  m_Service->Control("refresh", "0");
  EXPECT_TRUE(WaitFor([this] { return !ServiceEvent("ev0001").is_null(); }));
  EXPECT_EQ("Made offline", ServiceEvent("ev0001").value("summary", std::string()));
  EXPECT_TRUE(WaitFor([this] { return bool(Pending(L"GOOGLE-EVENT-ev0001")); }));
  // Disabled before the last look at the file, which was polled while the handler was still at
  // work on it. The local UID must be gone by then and the service's be there.
  handler->SetEnabled(false);
  EXPECT_EQ(std::string::npos, ReadText(offlineFile).find("UID:local-3"));
  EXPECT_NE(std::string::npos, ReadText(offlineFile).find("UID:GOOGLE-EVENT-ev0001"));
}
