// The CalDAV thread against the tests' calendar service, which answers with
// canned WebDAV replies what Radicale never sends: 501 to PROPFIND, foreign
// addresses, resources without calendar data, no collection tag, raw header
// lines and refused preconditions.
#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "NetworkTestSupport.h"
#include "common/IcalText.h"
#include "handlers/Offline.h"
#include "model/CalendarManager.h"
#include "network/CalDAVThread.h"
#include "util/Util.h"

namespace
{
using testing_ical::ParseText;

// Binds the prefixes D, C and CS that the other builders put into their elements. A reply built
// without this wrapper would hold unbound prefixes and not be well-formed namespace XML.
std::string CalendarServerMultistatus(const std::string& responses)
{
  return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" "
         "xmlns:CS=\"http://calendarserver.org/ns/\">" +
         responses + "</D:multistatus>";
}

// Both arguments go in as they are, so a caller must escape XML characters itself: the file
// a&b.ics has to be passed as a&amp;b.ics.
std::string Response(const std::string& href, const std::string& props)
{
  return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + props +
         "</D:prop></D:propstat></D:response>";
}

// The inner href is the answer a discovery step follows. The outer one is a fixed "/", whatever
// path the reply is canned for.
std::string Home(const std::string& element, const std::string& href)
{
  return CalendarServerMultistatus(Response("/", "<" + element + "><D:href>" + href + "</D:href></" + element + ">"));
}

// `components` is searched for the two names as plain text: "VTODO" gives a set of one, a text
// with both names gives both, and any other text gives an empty set. The collection tag is always
// c1.
std::string Calendar(const std::string& href, const std::string& name, const std::string& components)
{
  std::string set;
  for (const std::string& c : {std::string("VEVENT"), std::string("VTODO")})
    if (components.find(c) != std::string::npos)
      set += "<C:comp name=\"" + c + "\"/>";
  return Response(href, "<D:displayname>" + name +
                            "</D:displayname><D:resourcetype><D:collection/><C:calendar/></D:resourcetype>"
                            "<C:supported-calendar-component-set>" + set +
                            "</C:supported-calendar-component-set><CS:getctag>c1</CS:getctag>");
}

// Without `ics` the reply has an entity tag but no calendar-data, which makes the thread ask for
// the item in a REPORT. The text is not escaped, so it must hold no & or <.
std::string Item(const std::string& href, const std::string& etag, const std::string& ics = "")
{
  return Response(href, "<D:getetag>" + etag + "</D:getetag>" +
                            (ics.empty() ? "" : "<C:calendar-data>" + ics + "</C:calendar-data>"));
}

// The search resumes one character after each hit, so overlapping hits would count too. `part`
// must not be empty.
size_t Occurrences(const std::string& text, const std::string& part)
{
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The tests call the thread's methods directly instead of starting it, so they can check results,
// requests and posted messages as soon as a call returns, without waiting.
class CalDAVServerTest : public NetworkTest
{
protected:
  void SetUp() override
  {
    NetworkTest::SetUp();
    m_Server = CLoopbackServer::SyncServer(PLUMETRA_SYNC_SERVER);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // server.
    ASSERT_TRUE(m_Server->Running());
  }
  // "METHOD PATH STATUS [DEPTH]"; `headers` are raw lines.
  void Can(const std::string& request, const std::string& body, const std::string& headers = "")
  {
    // The message is the request line, any raw header lines, an empty line and then the body. A
    // later reply for the same method, path and depth takes the place of the earlier one, even
    // with another status; the tests use this to change the server's state halfway.
    m_Server->Control("canned", request + (headers.empty() ? "" : "\n" + headers) + "\n\n" + body);
  }
  std::unique_ptr<CCalDAVThread> Thread(const std::string& path, const std::string& calendar = "Work")
  {
    // This destroys the handler of the previous call, to which that call's thread was given a
    // plain pointer. A test must therefore be done with one thread before it asks for the next, as
    // the loop over the discovery rows is.
    m_Handler = MakeCalDAVHandler(L"Work", m_Server->Url(path), calendar, "anna", "secret");
    return std::make_unique<CCalDAVThread>(m_Handler.get(), m_Handler->DuplicateSettings());
  }
  wxString Address(const std::string& path) { return wxString::FromUTF8(m_Server->Url(path).c_str()); }
  // Negative numbers count from the latest request, -1 being the last. Fetches through /control/
  // are not counted themselves, so -3, -2 and -1 can be read one after another.
  std::string LastRequest() { return m_Server->Get("/control/request?n=-1"); }
  std::vector<std::string> Written()
  {
    std::vector<std::string> texts;
    // One entry for each finished write, in the order posted; a nonzero `extra` means success. A
    // write that still waits for the server adds nothing.
    for (const PostedRequest& r : m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN)) texts.push_back(r.extra ? "ok" : "failed");
    return texts;
  }

  std::unique_ptr<CLoopbackServer> m_Server;
  // Declared after the server, so it is destroyed first and the server outlives the handler.
  std::unique_ptr<CCalDAVHandler> m_Handler;
};
}  // namespace

TEST_F(CalDAVServerTest, DiscoveryFollowsHomeAndPrincipalAndNeverLeavesTheServer)
{
  const std::string list = CalendarServerMultistatus(Calendar("/dav/anna/tasks/", "Work", "VTODO"));
  // A depth 0 request asks where the calendars are, a depth 1 request lists them. /home/ names the
  // calendar home directly, while /principal/ needs one more step: principal, then home, then the
  // list.
  Can("PROPFIND /home/ 207 0", Home("C:calendar-home-set", "/dav/anna/"));
  Can("PROPFIND /dav/anna/ 207 1", list);
  Can("PROPFIND /principal/ 207 0", Home("D:current-user-principal", "/principals/anna/"));
  Can("PROPFIND /principals/anna/ 207 0", Home("C:calendar-home-set", "/dav/anna/"));
  Can("PROPFIND /plain/ 501", "");
  Can("PROPFIND /foreign-home/ 207 0", Home("C:calendar-home-set", "http://127.0.0.2:1/dav/anna/"));
  // This home names itself, so one path needs two replies, told apart by depth. Discovery gets as
  // far as the list here, and it is the calendar's own address that lies on another host.
  Can("PROPFIND /foreign-cal/ 207 0", Home("C:calendar-home-set", "/foreign-cal/"));
  Can("PROPFIND /foreign-cal/ 207 1", CalendarServerMultistatus(Calendar("http://127.0.0.2:1/x/", "Work", "VEVENT")));
  const struct
  {
    const char* path;
    const char* calendar;
    unsigned int result;
    const char* address;  // relative to the server; empty: none
    // A bit set: 1 for events, 2 for tasks. The task list found through /dav/anna/ gives 2; the
    // rows that find no calendar stay at 1.
    int support;
  } rows[] = {
      {"/home/", "work", 0, "/dav/anna/tasks/", 2},  // names compare without case
      {"/principal/", "Work", 0, "/dav/anna/tasks/", 2},
      {"/plain/", "Work", CCalDAVThread::SYNC_NOT_IMPLEMENTED, "/plain/", 1},
      // A home elsewhere is not asked: the configured address is used.
      {"/foreign-home/", "Work", CCalDAVThread::SYNC_FAILED, "/foreign-home/", 1},
      {"/foreign-cal/", "Work", CCalDAVThread::SYNC_FAILED, "", 1},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.path);
    std::unique_ptr<CCalDAVThread> thread = Thread(row.path, row.calendar);
    EXPECT_EQ(row.result, thread->Initialize(nullptr));
    // An empty address in a row means the thread must end up with none. That is the foreign
    // calendar's case: unlike the foreign home, it does not fall back to the configured address.
    EXPECT_EQ(*row.address ? Address(row.address) : wxString(), thread->GetCalendarAddress());
    EXPECT_EQ(row.support, m_Handler->m_EffectiveSupport.load());
  }
  for (const std::string& line : m_Server->Requests())
    EXPECT_EQ(std::string::npos, line.find("127.0.0.2")) << line;

  // The wizard offers the one entry "Default" where PROPFIND is missing.
  std::unique_ptr<CCalDAVThread> wizard = Thread("/plain/");
  // With PROPFIND answered by 501, the DAV header of this OPTIONS reply is what shows that the
  // server speaks CalDAV.
  Can("OPTIONS /plain/ 200", "", "DAV: 1, calendar-access");
  wxString error;
  const wxArrayString names = wizard->GetCalendarList(error);
  EXPECT_EQ(L"", error);
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ(L"Default", names[0]);
}

TEST_F(CalDAVServerTest, FullDownloadFetchesMissingDataInBatchesAndFailsWhole)
{
  // The first entry is the collection itself, which must not be fetched as an item. With a&b.ics
  // and the 249 numbered ones, 250 items are left, all without data.
  std::string listing = Item("/cal/", "\"folder\"") + Item("/cal/a&amp;b.ics", "\"x\"");
  for (int i = 0; i < 249; ++i) listing += Item("/cal/r" + std::to_string(i) + ".ics", "\"" + std::to_string(i) + "\"");
  Can("PROPFIND /cal/ 207 1", CalendarServerMultistatus(listing));
  // Every batch gets this same reply, so r1 is the only item that arrives with data. The read
  // still counts as done.
  Can("REPORT /cal/ 207 1", CalendarServerMultistatus(Item("/cal/r1.ics", "\"1\"", Vcalendar(Vevent("r1", "One")))));
  std::unique_ptr<CCalDAVThread> thread = Thread("/cal/");

  // A null time asks for a full read. Without a calendar address it has to fail before any request
  // goes out.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, thread->ReadItems(nullptr, icaltime_null_time()));  // no address yet
  EXPECT_EQ(0, m_Server->Count("PROPFIND"));

  thread->SetCalendarAddress(Address("/cal/"));
  ASSERT_EQ(CThreadHelper::SYNC_DONE, thread->ReadItems(nullptr, icaltime_null_time()));
  EXPECT_TRUE(Pending(L"r1"));
  EXPECT_EQ(3, m_Server->Count("REPORT /cal/"));
  std::vector<size_t> counts;
  std::string bodies;
  for (int n = -3; n < 0; ++n)
  {
    const std::string request = m_Server->Get("/control/request?n=" + std::to_string(n));
    counts.push_back(Occurrences(request, "<D:href>"));
    bodies += request;
  }
  // Sorted so that the check does not depend on the order of the batches: 101 + 101 + 48 = 250,
  // the listing's 251 entries less the collection.
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ((std::vector<size_t>{48, 101, 101}), counts);
  EXPECT_NE(std::string::npos, bodies.find("<D:href>/cal/a&amp;b.ics</D:href>"));  // escaped again

  // A failed batch, or a reply that does not parse, reaches no merge: the
  // offline copy keeps its items and nothing is handed to the model.
  COffline offline(CThreadHelper::CreateOfflineFilePath(m_Folder, L"work-offline"));
  // This item is not in the server's listing, so a merge with an incomplete download could drop it
  // as deleted.
  offline.WriteComponent(ParseText(Vevent("kept", "Kept")).get());
  for (const std::string& failure : {std::string("REPORT /cal/ 500 1"), std::string("PROPFIND /cal/ 207 1")})
  {
    SCOPED_TRACE(failure);
    // rfind with position 0 tests only the start of the text. The PROPFIND case gets a 207 whose
    // XML breaks off, so the status alone looks like success; the REPORT case fails by its status.
    if (failure.rfind("PROPFIND", 0) == 0)
      Can(failure, "<D:multistatus xmlns:D=\"DAV:\"><D:response>");
    else
      Can(failure, "");
    // r1 is still pending from the successful read above and would make the checks below fail.
    m_Store->m_PendingComponents.clear();
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, thread->ReadItems(&offline, icaltime_null_time()));
    EXPECT_EQ(1u, offline.m_Items.count(L"kept"));
    EXPECT_FALSE(Pending(L"r1"));
    EXPECT_FALSE(Pending(L"kept"));
  }
}

TEST_F(CalDAVServerTest, IncrementalReadFetchesChangesRemovesWholeItemsAndKeepsTheTagOnlyAfterSuccess)
{
  // Two components with one UID in one resource: when s.ics goes, the series and its moved
  // occurrence must go together.
  const std::string series = Vcalendar(Vevent("s", "Series", "RRULE:FREQ=DAILY;COUNT=3\r\n") +
                                       Vevent("s", "Moved", "RECURRENCE-ID:20260218T100000Z\r\n"));
  // The listing carries the calendar data itself, so this first full read learns the three entity
  // tags without a REPORT.
  Can("PROPFIND /cal/ 207 1", CalendarServerMultistatus(Item("/cal/a.ics", "\"a1\"", Vcalendar(Vevent("a", "A"))) +
                                          Item("/cal/s.ics", "\"s1\"", series) +
                                          Item("/cal/k.ics", "\"k1\"", Vcalendar(Vevent("k", "Kept")))));
  Can("PROPFIND /cal/ 207 0", CalendarServerMultistatus(Response("/cal/", "")));  // no getctag at all
  std::unique_ptr<CCalDAVThread> thread = Thread("/cal/");
  thread->SetCalendarAddress(Address("/cal/"));
  ASSERT_EQ(CThreadHelper::SYNC_DONE, thread->ReadItems(nullptr, icaltime_null_time()));
  // Any time that is not null makes the next reads incremental; they compare tags with what the
  // full read left in the thread.
  const icaltimetype read = icaltime_from_timet_with_zone(1771322400, 0, icaltimezone_get_utc_timezone());

  // No tag before, none now: the server tells nothing by tags, so the
  // entity tags are listed; all unchanged, nothing is fetched.
  const int reports = m_Server->Count("REPORT /cal/");
  const int before = static_cast<int>(m_Server->Requests().size());
  EXPECT_EQ(CThreadHelper::SYNC_DONE, thread->ReadItems(nullptr, read));
  // The two requests are the depth 0 question for the collection tag and the depth 1 listing of
  // entity tags.
  EXPECT_EQ(before + 2, static_cast<int>(m_Server->Requests().size()));
  EXPECT_EQ(reports, m_Server->Count("REPORT /cal/"));

  // a changed, s gone, n new, k unchanged; the multiget fails first.
  Can("PROPFIND /cal/ 207 0", CalendarServerMultistatus(Response("/cal/", "<CS:getctag>c2</CS:getctag>")));
  Can("PROPFIND /cal/ 207 1", CalendarServerMultistatus(Item("/cal/a.ics", "\"a2\"") + Item("/cal/n.ics", "\"n1\"") +
                                          Item("/cal/k.ics", "\"k1\"")));
  Can("REPORT /cal/ 500 0", "");
  m_Store->m_PendingComponents.clear();
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, thread->ReadItems(nullptr, read));
  // Had the failed read kept c2, the next one would find the tag unchanged and never fetch a and
  // n.
  EXPECT_EQ(L"", thread->GetCTag());
  int mode = 0;
  EXPECT_NE("", PendingText(L"s", &mode));  // the removal happened all the same
  EXPECT_EQ(CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER, mode);

  // Only the REPORT is mended. The tag and the listing stay as they were, so the second read shows
  // that the missed changes are still found.
  Can("REPORT /cal/ 207 0", CalendarServerMultistatus(Item("/cal/a.ics", "\"a2\"", Vcalendar(Vevent("a", "A changed"))) +
                                        Item("/cal/n.ics", "\"n1\"", Vcalendar(Vevent("n", "New")))));
  m_Store->m_PendingComponents.clear();
  EXPECT_EQ(CThreadHelper::SYNC_DONE, thread->ReadItems(nullptr, read));
  EXPECT_EQ(L"c2", thread->GetCTag());
  const std::string multiget = LastRequest();
  // The two are a, whose tag went from a1 to a2, and n, which is new. k still has k1 and is left
  // out.
  EXPECT_EQ(2u, Occurrences(multiget, "<D:href>"));
  EXPECT_EQ(std::string::npos, multiget.find("k.ics"));
  EXPECT_NE(std::string::npos, PendingText(L"a", &mode).find("SUMMARY:A changed"));
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE | CCalendarManager::MODE_FROM_HANDLER, mode);
  EXPECT_NE("", PendingText(L"n"));
  // The quotes are part of an entity tag and are kept, since If-Match has to send the tag back
  // exactly as the server gave it.
  EXPECT_EQ(L"\"a2\"", thread->GetEtags().at(L"/cal/a.ics"));
}

TEST_F(CalDAVServerTest, WritesNameNewItemsSafelyKeepConflictsAndWaitForAnUnreachableServer)
{
  std::unique_ptr<CCalDAVThread> thread = Thread("/cal/");
  // No slash at the end here, yet the item must land below /cal/, so the thread has to add the
  // separator itself.
  thread->SetCalendarAddress(Address("/cal"));

  // New here: a name from the UID that stays in the collection.
  Can("PUT /cal/a%2F..%2Fb.ics 201", "", "ETag:xyz");
  // The braces are dropped and each slash becomes %2F, so "a/../b" remains one path segment and
  // cannot climb out of the collection.
  IcalComponentPtr created = ParseText(Vevent("{a/../b}", "New"));
  EXPECT_EQ(CThreadHelper::SYNC_DONE, thread->WriteItems(created.get(), nullptr));
  // The server may store the item only if nothing has that name yet, so a new item cannot
  // overwrite an existing resource.
  EXPECT_NE(std::string::npos, LastRequest().find("If-None-Match: *"));
  EXPECT_EQ(L"xyz", CUtil::GetXProperty(created.get(), "X-PLUMETRA-CALDAV-ETAG"));
  EXPECT_EQ(L"/cal/a%2F..%2Fb.ics", CUtil::GetXProperty(created.get(), "X-PLUMETRA-CALDAV-HREF"));
  int mode = 0;
  EXPECT_NE(std::string::npos, PendingText(L"{a/../b}", &mode).find("X-PLUMETRA-CALDAV-ETAG:xyz"));
  // The item goes back to the model with its new tag and address, which its next upload needs.
  // MODE_FROM_HANDLER is not set here, unlike for items that a read brings in.
  EXPECT_EQ(CCalendarManager::MODE_OVERWRITE, mode);

  // Changed on the server meanwhile: the server's version stays, ours is kept.
  Can("PUT /cal/e.ics 412", "");
  IcalComponentPtr edited = ParseText(Vevent("e", "Mine", "X-PLUMETRA-CALDAV-HREF:/cal/e.ics\r\n"
                                                      "X-PLUMETRA-CALDAV-ETAG:\"e1\"\r\n"));
  // A conflict counts as done because sending the same edit again would be refused again. The user
  // learns of it from the message with the backup's path, and the write is posted as failed.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, thread->WriteItems(edited.get(), nullptr));
  EXPECT_NE(std::string::npos, LastRequest().find("If-Match: \"e1\""));
  wxArrayString kept;
  wxDir::GetAllFiles(m_Folder + L"/backups", &kept, L"*-conflict.ics");
  ASSERT_EQ(1u, kept.size());
  EXPECT_NE(std::string::npos, ReadText(kept[0]).find("SUMMARY:Mine"));
  struct stat info{};
  ASSERT_EQ(0, stat(kept[0].utf8_str(), &info));
  // The mask leaves the permission bits. The backup holds calendar text, so only its owner may
  // read or write it.
  EXPECT_EQ(0600, static_cast<int>(info.st_mode & 0777));
  const std::vector<std::string> messages = Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(std::string::npos, messages.back().find(std::string(kept[0].utf8_str())));
  EXPECT_EQ((std::vector<std::string>{"ok", "failed"}), Written());

  // Never uploaded, or on another server: no request at all.
  const size_t requests = m_Server->Requests().size();
  // Without an address property the item was never on the server, so there is nothing to delete
  // and the removal succeeds. An address on another host fails instead.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, thread->RemoveItems(ParseText(Vevent("local", "Local")).get()));
  EXPECT_EQ(CThreadHelper::SYNC_FAILED,
            thread->RemoveItems(ParseText(Vevent("x", "X", "X-PLUMETRA-CALDAV-HREF:http://127.0.0.2:1/cal/x.ics\r\n")).get()));
  EXPECT_EQ(requests, m_Server->Requests().size());

  m_Server->Stop();
  // Unreachable differs from failed: the item's fate is still open, so the count of posted results
  // stays at the two from above.
  EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, thread->WriteItems(ParseText(Vevent("w", "Waits")).get(), nullptr));
  EXPECT_EQ(2u, Written().size());  // nothing reported while it waits
}

// Regression: libical's notes on the lines it could not read (X-LIC-ERROR)
// went up with the item and became part of it on the server.
TEST_F(CalDAVServerTest, AnUploadCarriesNoParseNotes)
{
  std::unique_ptr<CCalDAVThread> thread = Thread("/cal/");
  thread->SetCalendarAddress(Address("/cal"));
  Can("PUT /cal/n.ics 201", "", "ETag:n1");
  // One unreadable value is in the event and one in its nested alarm, so the upload has to be free
  // of notes at both levels.
  IcalComponentPtr noted = ParseText(Vevent("n", "Noted", "DTEND:not a time\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                                          "TRIGGER:soon\r\nEND:VALARM\r\n"));
  // Checks the premise first: if libical added no notes, the last check would pass without proving
  // anything.
  ASSERT_NE(std::string::npos, std::string(icalcomponent_as_ical_string(noted.get())).find("X-LIC-ERROR"))
      << "libical no longer notes the lines it cannot read: the upload has nothing to leave out";
  EXPECT_EQ(CThreadHelper::SYNC_DONE, thread->WriteItems(noted.get(), nullptr));
  const std::string request = LastRequest();
  // Shows that the request looked at is the upload itself, so the missing note below means
  // something.
  EXPECT_NE(std::string::npos, request.find("SUMMARY:Noted")) << request;
  EXPECT_EQ(std::string::npos, request.find("X-LIC-ERROR")) << request;
}
