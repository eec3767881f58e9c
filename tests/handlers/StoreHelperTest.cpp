// The desktop store's helper process as the program sees it: a helper that
// stops answering or ends in the middle of a call fails that call within
// its bound, is stopped, and the next call starts a new one. Stand-in
// helpers (shell scripts) play the faults; no store is needed.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "common/TestSeams.h"
#include "platform/CalendarStore.h"
#include "platform/CalendarStoreBackends.h"
#include "util/IcalHandles.h"

namespace
{
// Every helper started appends its process id to $PLUMETRA_TEST_HELPER_PIDS.
// Greets, takes one request and never answers.
const char c_MuteHelper[] =
    "#!/bin/sh\necho $$ >> \"$PLUMETRA_TEST_HELPER_PIDS\"\necho ready\nread -r line\nexec sleep 30\n";
// The first one ends on its first request; later ones answer "list".
const char c_EndingHelper[] =
    "#!/bin/sh\necho $$ >> \"$PLUMETRA_TEST_HELPER_PIDS\"\necho ready\n"
    "starts=$(wc -l < \"$PLUMETRA_TEST_HELPER_PIDS\")\n"
    "while read -r line; do\n  [ \"$starts\" -eq 1 ] && exit 0\n  printf 'ok\\tFrom helper %s\\n' \"$starts\"\ndone\n";

class StoreHelperTest : public testing::Test
{
protected:
  void SetUp() override
  {
    testing_seams::Reset();
    std::string pattern = std::string(getenv("HOME")) + "/helper-XXXXXX";
    m_Folder = mkdtemp(&pattern[0]);
    m_Pids = m_Folder + "/pids";
    setenv("PLUMETRA_TEST_HELPER_PIDS", m_Pids.c_str(), 1);
    // Any address will do: the stand-ins never reach a bus.
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    m_SavedAddress = address ? address : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_Folder + "/no-bus").c_str(), 1);
  }
  void TearDown() override
  {
    calendar_store::SetChoice(calendar_store::eChoice::Folder);
    for (int pid : Started())  // only if a test failed half-way
      kill(pid, SIGKILL);
    unsetenv("PLUMETRA_CALENDAR_STORE_HELPER");
    unsetenv("PLUMETRA_TEST_HELPER_PIDS");
    if (m_SavedAddress.empty())
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      setenv("DBUS_SESSION_BUS_ADDRESS", m_SavedAddress.c_str(), 1);
  }

  void UseHelper(const char* script)
  {
    const std::string path = m_Folder + "/helper.sh";
    std::ofstream(path) << script;
    chmod(path.c_str(), 0700);
    setenv("PLUMETRA_CALENDAR_STORE_HELPER", path.c_str(), 1);
    calendar_store::SetChoice(calendar_store::eChoice::Automatic);
    ASSERT_STREQ("desktop", calendar_store::ChosenBackend().name);
  }

  std::vector<int> Started()
  {
    std::vector<int> pids;
    std::ifstream file(m_Pids);
    int pid;
    while (file >> pid)
      pids.push_back(pid);
    return pids;
  }

  std::string m_Folder, m_Pids, m_SavedAddress;
};

bool Gone(int pid)
{
  return kill(pid, 0) != 0 && errno == ESRCH;
}
}  // namespace

// Fault pinned: a helper that stopped answering would have held the calling
// (GUI) thread for good; every call now fails after its bound instead.
TEST_F(StoreHelperTest, AHelperThatStopsAnsweringFailsTheCallAndIsStopped)
{
  UseHelper(c_MuteHelper);
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  EXPECT_EQ(STORE_UNREADABLE, iCalReadEvents("Personal", 1, calendar.get()));
  EXPECT_TRUE(testing_seams::LogContains(L"Cannot read \"Personal\": the helper did not answer in time"));
  ASSERT_EQ(1u, Started().size());
  EXPECT_TRUE(Gone(Started()[0]));  // killed and reaped: no orphan, no zombie
  EXPECT_EQ(-1, calendar_store::SystemHelperPid());

  // The next call runs a new helper, with the same bound.
  IcalComponentPtr item(icalcomponent_new_from_string(
      "BEGIN:VEVENT\r\nUID:mute\r\nDTSTART:20260301T090000Z\r\nEND:VEVENT\r\n"));
  EXPECT_EQ(STORE_WRITE_FAILED, iCalWriteEvent("Personal", item.get()));
  EXPECT_TRUE(testing_seams::LogContains(L"Cannot write \"mute\" to \"Personal\": the helper did not answer"));
  ASSERT_EQ(2u, Started().size());
  EXPECT_TRUE(Gone(Started()[1]));
}

TEST_F(StoreHelperTest, AHelperThatEndsMidCallFailsItAndTheNextCallGetsANewOne)
{
  UseHelper(c_EndingHelper);
  EXPECT_TRUE(iCalGetCalendars().empty());
  EXPECT_TRUE(testing_seams::LogContains(L"Cannot list the calendars: the helper has ended"));
  EXPECT_EQ(-1, calendar_store::SystemHelperPid());

  EXPECT_EQ(std::vector<std::string>{"From helper 2"}, iCalGetCalendars());
  ASSERT_EQ(2u, Started().size());
  EXPECT_EQ(Started()[1], calendar_store::SystemHelperPid());
  EXPECT_TRUE(Gone(Started()[0]));
}
