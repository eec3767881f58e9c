// A CalDAV calendar against Xandikos, a second real server beside Radicale,
// on 127.0.0.1 over HTTP: once as it runs and once without collection tags,
// as several servers run. Either way the program's writes reach the server
// and another client's changes and deletions arrive at the next poll.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include "NetworkTestSupport.h"
#include "common/IcalText.h"
#include "network/CalDAVThread.h"

namespace
{
struct XandikosRow
{
  const char* name;
  bool collectionTags;
};

class CalDAVXandikosTest : public NetworkTest, public testing::WithParamInterface<XandikosRow>
{
protected:
  void SetUp() override
  {
    NetworkTest::SetUp();
    if (!CLoopbackServer::HasPythonModule("xandikos"))
      GTEST_SKIP() << "Xandikos is not installed (tools/deps.sh installs it)";
    m_Server = CLoopbackServer::Xandikos(PLUMETRA_TEST_DATA_DIR "/xandikos_server.py", Folder() + "/xandikos", GetParam().collectionTags);
    ASSERT_TRUE(m_Server->Running()) << ReadFile(Folder() + "/xandikos/xandikos.log");
    ASSERT_EQ(2, Dav("PUT", "meeting.ics", Vcalendar(Vevent("meeting", "Meeting"))) / 100);
    ASSERT_EQ(2, Dav("PUT", "cancelled.ics", Vcalendar(Vevent("cancelled", "Cancelled"))) / 100);
  }
  // A request of another client on the default calendar; the HTTP status.
  long Dav(const std::string& method, const std::string& name, const std::string& body = "",
           std::string* reply = nullptr)
  {
    return DavRequest(method, m_Server->Url("/user/calendars/calendar/" + name), body, "", "", reply);
  }
  std::string Stored(const std::string& name)
  {
    std::string reply;
    return Dav("GET", name, "", &reply) == 200 ? reply : std::string();
  }

  std::unique_ptr<CLoopbackServer> m_Server;
};

using testing_ical::ParseText;
}  // namespace

TEST_P(CalDAVXandikosTest, WritesReachTheServerAndItsChangesArriveAtThePoll)
{
  std::unique_ptr<CCalDAVHandler> handler = MakeCalDAVHandler(L"Work", m_Server->Url("/"), "calendar");
  handler->m_KindSettings.m_PollFrequency = 1;
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  handler->Read();
  ASSERT_TRUE(WaitFor([&] { return Contains(Live(L"meeting"), "X-PLUMETRA-CALDAV-ETAG") && Live(L"cancelled") != ""; }));

  IcalComponentPtr created = ParseText(Vevent("lunch", "Lunch"));
  CIcalComponentArray items;
  items.Add(created.get());
  handler->Write(items);
  ASSERT_TRUE(WaitFor([&] { return Contains(Stored("lunch.ics"), "SUMMARY:Lunch"); }));

  // Another client's change and deletion: without collection tags only
  // the entity tags tell of them.
  ASSERT_EQ(2, Dav("PUT", "meeting.ics", Vcalendar(Vevent("meeting", "Meeting moved"))) / 100);
  ASSERT_EQ(2, Dav("DELETE", "cancelled.ics") / 100);
  EXPECT_TRUE(
      WaitFor([&] { return Contains(Live(L"meeting"), "SUMMARY:Meeting moved") && Live(L"cancelled").empty(); }));
  EXPECT_TRUE(Contains(Live(L"lunch"), "SUMMARY:Lunch"));
  handler.reset();
}

INSTANTIATE_TEST_SUITE_P(Servers, CalDAVXandikosTest,
                         testing::Values(XandikosRow{"WithCollectionTags", true},
                                         XandikosRow{"WithoutCollectionTags", false}),
                         [](const testing::TestParamInfo<XandikosRow>& info) { return info.param.name; });
