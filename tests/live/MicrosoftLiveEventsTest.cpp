// Outlook.com events against the Live stand-in: the download with its
// offline merge, upload with the service's reply, conflicts and deletion.
#include <unistd.h>

#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "LiveTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "common/WriteNotices.h"
#include "handlers/Offline.h"
#include "handlers/ThreadHelper.h"
#include "live/MicrosoftLiveConvert.h"
#include "live/MicrosoftLiveHandler.h"
#include "live/MicrosoftLiveThread.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Log.h"

namespace
{
using ServiceJson = nlohmann::json;

const int c_ModeDropped = CCalendarManager::MODE_DELETE | CCalendarManager::MODE_OVERWRITE |
                          CCalendarManager::MODE_FROM_HANDLER;
const int c_ModeOldUid = CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER;
const int c_ModeConflict = CCalendarManager::MODE_FROM_HANDLER | CCalendarManager::MODE_KEEP_HANDLERS |
                           CCalendarManager::MODE_OVERWRITE;

using testing_ical::Event;

class MicrosoftLiveEventsTest : public LiveTest
{
protected:
  void SetUp() override
  {
    LiveTest::SetUp();
    m_Store = std::make_unique<CCalendarManager>();
    m_Host.m_Store = m_Store.get();
    m_File.Write(L"/Outlook.com/Work/KeepOfflineCopy", true);
  }
  void TearDown() override
  {
    m_Host.m_Store = nullptr;
    m_Store.reset();
    LiveTest::TearDown();
  }

  // A worker that has signed in and resolved "calendar.1%23main".
  std::unique_ptr<CMicrosoftLiveThread> Ready(CMicrosoftLiveHandler& handler)
  {
    handler.m_KindSettings.m_AuthCode = wxString::FromUTF8(c_LiveServiceCode);
    auto worker = std::make_unique<CMicrosoftLiveThread>(&handler, handler.DuplicateSettings());
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
    EXPECT_EQ(L"calendar.1%23main", worker->GetCalendar().m_Id);
    return worker;
  }
  // The component filed for the model under `uid` as text; "" when none.
  std::string Pending(const wxString& uid, int* mode = nullptr)
  {
    wxMutexLocker lock(m_Store->m_Mutex);
    const auto found = m_Store->m_PendingComponents.find(uid);
    if (found == m_Store->m_PendingComponents.end() || !found->second || !found->second->m_Component)
      return std::string();
    if (mode)
      *mode = CCalendarManager::ModeOf(*found->second);
    char* text = icalcomponent_as_ical_string_r(found->second->m_Component.get());
    std::string copy = text ? text : "";
    free(text);
    for (size_t fold = copy.find("\r\n "); fold != std::string::npos; fold = copy.find("\r\n ", fold))
      copy.erase(fold, 3);
    return copy;
  }
  size_t PendingCount()
  {
    wxMutexLocker lock(m_Store->m_Mutex);
    return m_Store->m_PendingComponents.size();
  }
  // The item-written notices so far, true for success.
  std::vector<bool> Notices()
  {
    std::vector<bool> notices;
    for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN))
      notices.push_back(request.extra != 0);
    return notices;
  }
  // The settings requests for "LastSync" (sign-ins store tokens beside them).
  std::vector<wxString> LastSyncWrites()
  {
    std::vector<wxString> writes;
    for (const wxString& write : Writes())
      if (write.Contains(L";LastSync;"))
        writes.push_back(write);
    return writes;
  }
  ServiceJson ServiceEvents() { return ServiceJson::parse(m_Service->Get("/control/events")); }
  std::string Base() { return m_Service->Url(""); }
  std::string OfflineText(CMicrosoftLiveHandler& handler) { return ReadText(handler.GetOfflineCopy()); }

  std::unique_ptr<CCalendarManager> m_Store;
};

const char c_Events[] = R"([
  {"id":"e1","calendar_id":"calendar.1%23main","name":"Standup","start_time":"2013-05-01T10:00:00+0200",
   "end_time":"2013-05-01T10:15:00+0200","updated_time":"2013-04-01T00:00:00+0000"},
  {"id":"e2","calendar_id":"calendar.1%23main","name":"Holiday","is_all_day_event":true,
   "start_time":"2013-05-09T00:00:00+0200","end_time":"2013-05-10T00:00:00+0200"},
  {"id":"e3","calendar_id":"calendar.1%23main","name":"Weekly","start_time":"2013-05-02T09:00:00Z",
   "end_time":"2013-05-02T10:00:00Z","recurrence":{"frequency":"weekly"}},
  {"id":"e4","calendar_id":"calendar.1%23main","name":"Twice first"},
  {"id":"e4","calendar_id":"calendar.1%23main","name":"Twice later"},
  {"id":"x1","calendar_id":"calendar.2","name":"Other calendar"}
])";
}  // namespace

TEST_F(MicrosoftLiveEventsTest, ADownloadReachesTheModelAndTheOfflineCopy)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("events", c_Events);
  // Two items only offline: one older than the last sync (gone at the
  // service), one made here since (still to upload).
  m_File.Write(L"/Outlook.com/Work/LastSync", 1400000000);  // 2014-05-13
  auto handler = MakeHandler();
  auto worker = Ready(*handler);
  {
    COffline offline(wxFileName(handler->GetOfflineCopy()));
    offline.WriteComponent(Event("UID:LIVE-EVENT-gone\r\nSUMMARY:Gone\r\nLAST-MODIFIED:20130101T000000Z\r\n").get());
    offline.WriteComponent(Event("UID:local-new\r\nSUMMARY:New here\r\nLAST-MODIFIED:20200101T000000Z\r\n").get());
  }
  COffline offline(wxFileName(handler->GetOfflineCopy()));
  m_Host.Clear();
  // Traced: the reply is asked for uncompressed and kept for reading.
  m_Service->Control("gzip", "1");
  CLog::c_Mask |= 16;

  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(&offline, icaltime_null_time()));
  EXPECT_EQ(1, Count("GET /v5.0/calendar.1%23main/events?pretty=false 1"));
  const std::string dump = ReadText(m_Folder + L"/backups/MicrosoftLiveDump.json");
  EXPECT_EQ(0u, dump.find("{\"data\":[{\"id\":\"e1\"")) << dump;
  int mode = -1;
  const std::string standup = Pending(L"LIVE-EVENT-e1", &mode);
  EXPECT_EQ(0, mode);
  EXPECT_NE(std::string::npos, standup.find("DTSTART:20130501T080000Z")) << standup;
  EXPECT_NE(std::string::npos, standup.find("X-PLUMETRA-LIVE-EDIT:calendar.1%23main|" + Base() + "/v5.0/e1"))
      << standup;
  EXPECT_NE(std::string::npos, Pending(L"LIVE-EVENT-e2").find("DTSTART;VALUE=DATE:20130509"));
  const std::string weekly = Pending(L"LIVE-EVENT-e32013-05-02T09:00:00Z");
  EXPECT_NE(std::string::npos, weekly.find("X-PLUMETRA-READONLY:1")) << weekly;
  EXPECT_NE(std::string::npos, Pending(L"LIVE-EVENT-e4").find("SUMMARY:Twice later"));
  EXPECT_EQ("", Pending(L"LIVE-EVENT-x1"));
  EXPECT_TRUE(testing_seams::LogContains(L"Read 5 events from calendar: Calendar"));

  // The full merge: the old offline-only item leaves the model too, the new
  // one waits to be uploaded.
  EXPECT_NE("", Pending(L"LIVE-EVENT-gone", &mode));
  EXPECT_EQ(c_ModeDropped, mode);
  EXPECT_EQ(1, handler->GetOperationCount(true));
  const std::string file = OfflineText(*handler);
  EXPECT_NE(std::string::npos, file.find("UID:LIVE-EVENT-e1"));
  EXPECT_EQ(std::string::npos, file.find("LIVE-EVENT-gone"));
  const std::vector<wxString> writes = LastSyncWrites();
  ASSERT_EQ(1u, writes.size());
  EXPECT_TRUE(writes[0].StartsWith(L"Outlook.com/Work;LastSync;")) << writes[0];
}

// A reply that is not a list of events must not pass for an empty calendar:
// the merge would drop every item that lives only offline.
TEST_F(MicrosoftLiveEventsTest, AReadReplyWithoutAnEventListChangesNothing)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("events", c_Events);
  m_File.Write(L"/Outlook.com/Work/LastSync", 1400000000);
  auto handler = MakeHandler();
  auto worker = Ready(*handler);
  {
    COffline offline(wxFileName(handler->GetOfflineCopy()));
    offline.WriteComponent(Event("UID:LIVE-EVENT-kept\r\nSUMMARY:Kept\r\nLAST-MODIFIED:20130101T000000Z\r\n").get());
  }
  const std::string before = OfflineText(*handler);
  COffline offline(wxFileName(handler->GetOfflineCopy()));
  m_Host.Clear();

  m_Service->Control("notjson", "1");
  EXPECT_EQ(CThreadHelper::SYNC_BAD_REPLY, worker->ReadItems(&offline, icaltime_null_time()));
  m_Service->Control("notjson", "0");
  // A lone event is no calendar either.
  CIcalComponentMap events;
  EXPECT_EQ(CThreadHelper::SYNC_BAD_REPLY, worker->DownloadItems(wxString::FromUTF8(Base() + "/v5.0/e1"), events, true));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(0u, PendingCount());
  EXPECT_TRUE(LastSyncWrites().empty());
  EXPECT_EQ(before, OfflineText(*handler));
  EXPECT_EQ(2u, Messages().size());

  // An empty list is an empty calendar.
  m_Service->Control("events", "[]");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(&offline, icaltime_null_time()));
  int mode = -1;
  EXPECT_NE("", Pending(L"LIVE-EVENT-kept", &mode));
  EXPECT_EQ(c_ModeDropped, mode);
  EXPECT_EQ(1u, LastSyncWrites().size());
}

TEST_F(MicrosoftLiveEventsTest, ReadsSignInAgainOnceAndWaitForACalendar)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("events", c_Events);
  auto handler = MakeHandler();
  {
    // No Live calendar id yet: nothing to read, and no request.
    CMicrosoftLiveThread unresolved(handler.get(), handler->DuplicateSettings());
    EXPECT_EQ(CThreadHelper::SYNC_DONE, unresolved.ReadItems(nullptr, icaltime_null_time()));
    EXPECT_EQ(0, Count("GET /v5.0/"));
  }
  auto worker = Ready(*handler);
  m_Service->Control("unauthorized", "1");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->ReadItems(nullptr, icaltime_null_time()));
  EXPECT_EQ(2, Count("POST /oauth20_token.srf"));
  EXPECT_NE("", Pending(L"LIVE-EVENT-e1"));
  EXPECT_TRUE(Messages().empty());
  // Without an offline copy there is no merge and no "LastSync".
  EXPECT_TRUE(LastSyncWrites().empty());

  m_Service->Control("unauthorized", "-1");
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->ReadItems(nullptr, icaltime_null_time()));
  EXPECT_EQ(3, Count("POST /oauth20_token.srf"));
  const std::vector<PostedRequest> messages = Messages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"Unable to download the calendars.\nServer returned result: (0) 401"))
      << messages[0].text;
}

TEST_F(MicrosoftLiveEventsTest, AnEventIsCreatedChangedAndDeletedWithOneNoticeEach)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  auto worker = Ready(*handler);
  COffline offline(wxFileName(handler->GetOfflineCopy()));
  IcalComponentPtr local = Event("UID:local-1\r\nSUMMARY:Lunch\r\nDTSTART:20130501T110000Z\r\n"
                                 "DTEND:20130501T120000Z\r\n");
  offline.WriteComponent(local.get());
  m_Host.Clear();

  // New: POSTed to the calendar's events; the service's id becomes the UID.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(local.get(), &offline));
  const std::string posted = m_Service->Get("/control/upload");
  EXPECT_EQ(0u, posted.find("POST /v5.0/calendar.1%23main/events\n")) << posted;
  const ServiceJson body = ServiceJson::parse(posted.substr(posted.find('\n') + 1));
  EXPECT_EQ("Lunch", body.value("name", ""));
  EXPECT_EQ("2013-05-01T11:00:00Z", body.value("start_time", ""));
  EXPECT_FALSE(body.contains("id"));
  int mode = -1;
  std::string created = Pending(L"LIVE-EVENT-event.1", &mode);
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE, mode);
  EXPECT_NE(std::string::npos, created.find("X-PLUMETRA-LIVE-EDIT:calendar.1%23main|" + Base() + "/v5.0/event.1"));
  EXPECT_NE("", Pending(L"local-1", &mode));
  EXPECT_EQ(c_ModeOldUid, mode);
  EXPECT_EQ(0u, offline.m_Items.count(L"local-1"));
  EXPECT_EQ(1u, offline.m_Items.count(L"LIVE-EVENT-event.1"));
  EXPECT_EQ(std::vector<bool>{true}, Notices());

  // Changed: PUT to its item address; the service's reply replaces it.
  IcalComponentPtr edited(icalcomponent_new_from_string(created.c_str()));
  icalcomponent_set_summary(edited.get(), "Long lunch");
  m_Store->m_PendingComponents.clear();
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(edited.get(), &offline));
  EXPECT_EQ(0u, m_Service->Get("/control/upload").find("PUT /v5.0/event.1\n"));
  EXPECT_EQ("Long lunch", ServiceEvents()[0].value("name", ""));
  EXPECT_NE(std::string::npos, Pending(L"LIVE-EVENT-event.1", &mode).find("LAST-MODIFIED:"));
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE, mode);
  EXPECT_EQ(1u, PendingCount());

  // Deleted: gone from the service.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->RemoveItems(edited.get()));
  EXPECT_EQ(1, Count("DELETE /v5.0/event.1 1"));
  EXPECT_TRUE(ServiceEvents().empty());
  EXPECT_TRUE(Messages().empty());

  // Already gone: a failure, told with the event's summary.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->RemoveItems(edited.get()));
  const std::vector<PostedRequest> messages = Messages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"Unable to delete the event: Long lunch\nServer returned result: (0) 404"))
      << messages[0].text;
  EXPECT_EQ((std::vector<bool>{true, true, true, false}), Notices());

  // Large enough for the transfer to ask "Expect: 100-continue" first.
  const std::string notes(1500 * 1024, 'n');
  IcalComponentPtr large = Event("UID:local-big\r\nSUMMARY:Big\r\n");
  icalcomponent_add_property(large.get(), icalproperty_new_description(notes.c_str()));
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(large.get(), &offline));
  ASSERT_EQ(1u, ServiceEvents().size());
  EXPECT_EQ(notes, ServiceEvents()[0].value("description", ""));

  // A 2xx reply that is not an event leaves the local event as it is.
  m_Service->Control("notjson", "1");
  m_Store->m_PendingComponents.clear();
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(Event("UID:local-2\r\nSUMMARY:Tea\r\n").get(), &offline));
  EXPECT_EQ(0u, PendingCount());
  EXPECT_EQ(true, Notices().back());
}

// The bearer token goes to the configured REST base only: an edit reference
// is calendar data, and may name any address.
TEST_F(MicrosoftLiveEventsTest, AnAddressOutsideTheRestBaseIsNeverRequested)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  auto worker = Ready(*handler);
  CLoopbackServer plain(std::vector<std::string>{access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3"
                                                                                        : "python3",
                                                 PLUMETRA_LIVE_SERVER},
                        0, "http", SIGTERM);
  ASSERT_TRUE(plain.Running());
  const std::string references[] = {
      "calendar.1%23main|" + plain.Url("/v5.0/event.9"),
      "calendar.1%23main|" + Base() + "0/v5.0/event.9",  // a longer port
      "calendar.1%23main|" + Base() + "/v5.1/event.9",
      "calendar.1%23main|" + Base() + "/v5.0/",
      "calendar.1%23main|https://live.invalid/v5.0/event.9",
      "calendar.2|" + Base() + "/v5.0/event.9",  // another Live calendar
  };
  int created = 0;
  for (const std::string& reference : references)
  {
    SCOPED_TRACE(reference);
    IcalComponentPtr event = Event("UID:LIVE-EVENT-event.9\r\nSUMMARY:Elsewhere\r\nX-PLUMETRA-LIVE-EDIT:" +
                                   reference + "\r\n");
    testing_seams::Reset();
    m_Host.Clear();
    // Written: created anew in this calendar.
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(event.get(), nullptr));
    EXPECT_EQ(++created, Count("POST /v5.0/calendar.1%23main/events 1"));
    // Deleted: fails without a request.
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->RemoveItems(event.get()));
    EXPECT_TRUE(testing_seams::LogContains(L"The event has no address on Outlook.com"));
    EXPECT_EQ((std::vector<bool>{true, false}), Notices());
  }
  EXPECT_EQ(0, Count("PUT"));
  EXPECT_EQ(0, Count("DELETE"));
  EXPECT_EQ(0, plain.Count("PUT"));
  EXPECT_EQ(0, plain.Count("DELETE"));
  EXPECT_EQ(0, plain.Count("POST"));
}

TEST_F(MicrosoftLiveEventsTest, EveryWriteAndDeletePostsOneNoticeWithItsFinalResult)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("events", c_Events);
  auto handler = MakeHandler();
  IcalComponentPtr event = Event("UID:LIVE-EVENT-e1\r\nSUMMARY:Standup\r\n");
  {
    // No Live calendar id: the write is told and fails; so does the delete.
    CMicrosoftLiveThread unresolved(handler.get(), handler->DuplicateSettings());
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, unresolved.WriteItems(event.get(), nullptr));
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, unresolved.RemoveItems(event.get()));
    const std::vector<PostedRequest> messages = Messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_TRUE(messages[0].text.Contains(L"The event cannot be uploaded because the target calendar hasn't been "
                                          L"defined."));
    EXPECT_EQ((std::vector<bool>{false, false}), Notices());
  }
  // A batch that could not start still gets its queued writes: each is told
  // once, and a refused sign-in is no notice of its own (it once was one more).
  handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_LiveServiceCode);
  write_notices::ExpectEachWriteToldAsFailed(
      *m_Service, {{"the sign-in is refused", "revoke", "1"}, {"the calendar list is refused", "unauthorized", "-1"}},
      [&]
      {
        CMicrosoftLiveThread starting(handler.get(), handler->DuplicateSettings());
        return write_notices::AfterAFailedStart(starting, event.get(), m_Host);
      });
  auto worker = Ready(*handler);
  m_Host.Clear();
  IcalComponentPtr task(icalcomponent_new_from_string("BEGIN:VTODO\r\nUID:t\r\nEND:VTODO\r\n"));
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->WriteItems(task.get(), nullptr));
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->RemoveItems(task.get()));
  EXPECT_EQ(0, Count("POST /v5.0/"));
  EXPECT_EQ((std::vector<bool>{false, false}), Notices());

  // A refused token: one new sign-in, one repeat, one notice. The address
  // was stored as http: it is requested over https all the same.
  const std::string address = "http" + Base().substr(5) + "/v5.0/e1";
  IcalComponentPtr known = Event("UID:LIVE-EVENT-e1\r\nSUMMARY:Standup\r\nX-PLUMETRA-LIVE-EDIT:calendar.1%23main|" +
                                 address + "\r\n");
  m_Host.Clear();
  m_Service->Control("unauthorized", "1");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->WriteItems(known.get(), nullptr));
  EXPECT_EQ(2, Count("PUT /v5.0/e1"));
  EXPECT_EQ(std::vector<bool>{true}, Notices());
  EXPECT_TRUE(Messages().empty());

  // Refused again after the new sign-in: told once, failed once.
  m_Host.Clear();
  m_Service->Control("unauthorized", "-1");
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->WriteItems(known.get(), nullptr));
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->RemoveItems(known.get()));
  EXPECT_EQ((std::vector<bool>{false, false}), Notices());
  const std::vector<PostedRequest> messages = Messages();
  ASSERT_EQ(2u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"Unable to upload the event: Standup\nServer returned result: (0) 401"))
      << messages[0].text;
  EXPECT_TRUE(messages[1].text.Contains(L"Unable to delete the event: Standup\n")) << messages[1].text;

  // The new sign-in itself is refused: its failure is the one notice.
  m_Host.Clear();
  m_Service->Control("unauthorized", "1");
  m_Service->Control("revoke", "1");
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->WriteItems(known.get(), nullptr));
  EXPECT_EQ(std::vector<bool>{false}, Notices());
}

TEST_F(MicrosoftLiveEventsTest, AConflictKeepsOurVersionInAFileAndTakesTheServices)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("events", c_Events);
  auto handler = MakeHandler();
  auto worker = Ready(*handler);
  COffline offline(wxFileName(handler->GetOfflineCopy()));
  IcalComponentPtr mine = Event("UID:LIVE-EVENT-e1\r\nSUMMARY:Mine\r\nX-PLUMETRA-LIVE-EDIT:calendar.1%23main|" +
                                Base() + "/v5.0/e1\r\n");
  m_Host.Clear();
  m_Service->Control("conflict", "1");

  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->WriteItems(mine.get(), &offline));
  EXPECT_EQ("Standup", ServiceEvents()[0].value("name", ""));
  wxArrayString kept;
  wxDir::GetAllFiles(m_Folder + L"/backups", &kept, L"*-conflict.ics");
  ASSERT_EQ(1u, kept.size());
  EXPECT_NE(std::string::npos, ReadText(kept[0]).find("SUMMARY:Mine"));
  const std::vector<PostedRequest> messages = Messages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"due to a conflict")) << messages[0].text;
  EXPECT_TRUE(messages[0].text.Contains(kept[0])) << messages[0].text;
  // The service's version, in the model and saved offline at once.
  int mode = -1;
  EXPECT_NE(std::string::npos, Pending(L"LIVE-EVENT-e1", &mode).find("SUMMARY:Standup"));
  EXPECT_EQ(c_ModeConflict, mode);
  EXPECT_NE(std::string::npos, OfflineText(*handler).find("SUMMARY:Standup"));
  EXPECT_EQ(std::vector<bool>{false}, Notices());
}

// With the offline copy on, a change made while the service is away is
// kept queued and arrives once it is back.
TEST_F(MicrosoftLiveEventsTest, ChangesMadeWhileTheServiceIsAwayArriveWhenItIsBack)
{
  ASSERT_TRUE(StartService(true));
  m_Service->Control("events", c_Events);
  CThreadHelper::c_Timing.m_RetryWaitMs = 200;
  auto handler = MakeHandler();
  handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_LiveServiceCode);
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  handler->Read();
  ASSERT_TRUE(WaitFor([this] { return Pending(L"LIVE-EVENT-e1") != ""; }));

  m_Service->Stop();
  IcalComponentPtr changed(icalcomponent_new_from_string(Pending(L"LIVE-EVENT-e1").c_str()));
  icalcomponent_set_summary(changed.get(), "Standup moved");
  IcalComponentPtr added = Event("UID:local-3\r\nSUMMARY:Retro\r\nDTSTART:20130503T150000Z\r\n");
  CIcalComponentArray writes;
  writes.Add(changed.get());
  writes.Add(added.get());
  handler->Write(writes);
  EXPECT_TRUE(WaitFor([&] { return ReadText(handler->GetOfflineCopy()).find("Standup moved") != std::string::npos; }));
  EXPECT_GT(handler->GetOperationCount(true), 0);

  ASSERT_TRUE(m_Service->Restart());
  EXPECT_TRUE(WaitFor(
      [this] {
        const ServiceJson events = ServiceEvents();
        bool moved = false, retro = false;
        for (const ServiceJson& event : events)
        {
          moved |= event.value("name", "") == "Standup moved";
          retro |= event.value("name", "") == "Retro";
        }
        return moved && retro;
      },
      20000));
  handler->SetEnabled(false);
  const ServiceJson events = ServiceEvents();
  EXPECT_EQ(7u, events.size());  // nothing doubled
}
