#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "HandlerTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "util/IcalHandles.h"
#include "platform/CalendarStore.h"
#include "platform/CalendarStoreBackends.h"
#include "util/Clock.h"

namespace
{
// Whether a request for the flock of the file waits in the kernel, which
// lists a blocked request in /proc/locks with "->" and the file's inode.
bool LockRequestWaits(const std::string& path)
{
  struct stat info;
  if (stat(path.c_str(), &info) != 0)
    return false;
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);)
    if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos)
      return true;
  return false;
}

const char* const c_Event =
    "BEGIN:VEVENT\r\nUID:%s\r\nDTSTART:20260301T100000Z\r\nDTEND:20260301T110000Z\r\nSUMMARY:%s\r\nEND:VEVENT\r\n";

std::string ItemText(const char* uid, const char* summary, const char* format = c_Event)
{
  char text[512];
  snprintf(text, sizeof(text), format, uid, summary);
  return text;
}

std::string Calendar(const std::string& items)
{
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Program//EN\r\n" + items + "END:VCALENDAR\r\n";
}

using testing_ical::ParseText;

// Gives each test an empty store of its own.
class CalendarStoreTest : public testing::Test
{
protected:
  void SetUp() override
  {
    testing_seams::Reset();
    // These tests mean the folder store, never the desktop's of the user.
    calendar_store::SetChoice(calendar_store::eChoice::Folder);
    std::string pattern = std::string(getenv("HOME")) + "/store-XXXXXX";
    m_Data = mkdtemp(&pattern[0]);
    setenv("XDG_DATA_HOME", m_Data.c_str(), 1);
    m_Folder = m_Data + "/plumetra2/calendars";
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  void Put(const std::string& file, const std::string& text)
  {
    mkdir((m_Data + "/plumetra2").c_str(), 0700);
    mkdir(m_Folder.c_str(), 0700);
    std::ofstream(m_Folder + "/" + file, std::ios::binary) << text;
  }
  std::string Get(const std::string& file)
  {
    std::ifstream in(m_Folder + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Files()
  {
    std::vector<std::string> files;
    if (DIR* dir = opendir(m_Folder.c_str()))
    {
      while (dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..") && strcmp(entry->d_name, ".lock"))
          files.push_back(entry->d_name);
      closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  // UID -> SUMMARY of what a read delivers, in file order.
  std::vector<std::string> ReadItems(const char* name, int limit = 2, int* error = nullptr)
  {
    IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    const int result = iCalReadEvents(name, limit, calendar.get());
    if (error)
      *error = result;
    std::vector<std::string> items;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT))
      items.push_back(std::string(icalcomponent_get_uid(c)) + "=" +
                      (icalcomponent_get_summary(c) ? icalcomponent_get_summary(c) : ""));
    return items;
  }

  std::string m_Data, m_Folder;
};
}  // namespace

TEST_F(CalendarStoreTest, FolderFollowsTheDataDirectoryRules)
{
  const std::string home = getenv("HOME");
  struct Row
  {
    const char* data;  // null: unset
    std::string folder;
  };
  for (const Row& row : {Row{"/srv/data", "/srv/data/plumetra2/calendars"},
                         Row{"relative/data", home + "/.local/share/plumetra2/calendars"},
                         Row{nullptr, home + "/.local/share/plumetra2/calendars"}})
  {
    SCOPED_TRACE(row.data ? row.data : "unset");
    if (row.data)
      setenv("XDG_DATA_HOME", row.data, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(wxString::FromUTF8(row.folder.c_str()), platform::CalendarStoreFolder());
  }
}

TEST_F(CalendarStoreTest, AnEmptyStoreGetsOneCalendar)
{
  EXPECT_EQ(std::vector<std::string>{"Calendar"}, iCalGetCalendars());
  EXPECT_EQ(std::vector<std::string>{"Calendar.ics"}, Files());
  struct stat info;
  ASSERT_EQ(0, stat(m_Folder.c_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777);
  int error = -1;
  EXPECT_TRUE(ReadItems("Calendar", 1, &error).empty());
  EXPECT_EQ(STORE_OK, error);
  // A second call finds it and makes nothing more.
  EXPECT_EQ(std::vector<std::string>{"Calendar"}, iCalGetCalendars());
  EXPECT_EQ(std::vector<std::string>{"Calendar.ics"}, Files());
}

TEST_F(CalendarStoreTest, NamesMapToFilesInsideTheFolder)
{
  // Names that could leave the folder or hide the file are escaped; files
  // other programs left that are no calendar of ours are not listed.
  Put("Work.ics", "");
  Put("notes.txt", "x");
  Put(".hidden.ics", "");
  Put("50%.ics", "");  // not a name the store makes: never found again by it
  Put("%2E.%2FEscape.ics", "");
  Put("%2EDot.ics", "");
  Put("Home%2FFamily.ics", "");
  Put("Prozent %25.ics", "");
  EXPECT_EQ((std::vector<std::string>{"../Escape", ".Dot", "Home/Family", "Prozent %", "Work"}), iCalGetCalendars());

  IcalComponentPtr event = ParseText(ItemText("e1", "Inside"));
  for (const char* name : {"../Escape", ".Dot", "Home/Family", "Prozent %"})
  {
    SCOPED_TRACE(name);
    EXPECT_EQ(STORE_OK, iCalWriteEvent(name, event.get()));
    EXPECT_EQ(std::vector<std::string>{"e1=Inside"}, ReadItems(name));
  }
  struct stat info;
  EXPECT_NE(0, stat((m_Data + "/plumetra2/Escape.ics").c_str(), &info));
  // Names the store cannot hold.
  EXPECT_EQ(STORE_BAD_ARGUMENT, iCalWriteEvent("", event.get()));
  EXPECT_EQ(STORE_BAD_ARGUMENT, iCalWriteEvent(nullptr, event.get()));
  EXPECT_EQ(STORE_BAD_ARGUMENT, iCalReadEvents(std::string(300, 'x').c_str(), 1, event.get()));
}

TEST_F(CalendarStoreTest, WritesCreateOrReplaceByUidAndInstance)
{
  Put("Work.ics", Calendar(ItemText("keep", "Other program's item")) + "");
  // A new item without a UID gets one from the store, in the caller's copy too.
  IcalComponentPtr fresh = ParseText("BEGIN:VTODO\r\nSUMMARY:Task\r\nEND:VTODO\r\n");
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Work", fresh.get()));
  ASSERT_NE(nullptr, icalcomponent_get_uid(fresh.get()));
  const std::string uid = icalcomponent_get_uid(fresh.get());
  EXPECT_EQ(36u, uid.size());

  IcalComponentPtr first = ParseText(ItemText("r", "First"));
  IcalComponentPtr changed = ParseText(ItemText("r", "Changed"));
  IcalComponentPtr instance = ParseText(
      "BEGIN:VEVENT\r\nUID:r\r\nRECURRENCE-ID:20260308T100000Z\r\nDTSTART:20260308T120000Z\r\n"
      "SUMMARY:Moved\r\nEND:VEVENT\r\n");
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Work", first.get()));
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Work", instance.get()));
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Work", changed.get()));
  EXPECT_EQ((std::vector<std::string>{"keep=Other program's item", uid + "=Task", "r=Moved", "r=Changed"}),
            ReadItems("Work"));
  // The other program's calendar properties survive the rewrite.
  EXPECT_NE(std::string::npos, Get("Work.ics").find("PRODID:-//Other//Program//EN"));
  EXPECT_EQ(std::vector<std::string>{"Work.ics"}, Files());

  // Only events and tasks are items.
  IcalComponentPtr journal = ParseText("BEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\n");
  EXPECT_EQ(STORE_BAD_ARGUMENT, iCalWriteEvent("Work", journal.get()));
}

TEST_F(CalendarStoreTest, RemovesAnItemWithItsInstancesOrOneInstance)
{
  const std::string instance =
      "BEGIN:VEVENT\r\nUID:r\r\nRECURRENCE-ID:20260308T100000Z\r\nDTSTART:20260308T120000Z\r\n"
      "SUMMARY:Moved\r\nEND:VEVENT\r\n";
  Put("Work.ics", Calendar(ItemText("r", "Series") + instance + ItemText("s", "Single")));
  IcalComponentPtr one = ParseText(instance);
  EXPECT_EQ(STORE_OK, iCalRemoveEvent("Work", one.get()));
  EXPECT_EQ((std::vector<std::string>{"r=Series", "s=Single"}), ReadItems("Work"));

  Put("Work.ics", Calendar(ItemText("r", "Series") + instance + ItemText("s", "Single")));
  IcalComponentPtr series = ParseText(ItemText("r", ""));
  EXPECT_EQ(STORE_OK, iCalRemoveEvent("Work", series.get()));
  EXPECT_EQ(std::vector<std::string>{"s=Single"}, ReadItems("Work"));

  // Already gone counts as removed, and the file is left as it is.
  struct stat before, after;
  stat((m_Folder + "/Work.ics").c_str(), &before);
  EXPECT_EQ(STORE_OK, iCalRemoveEvent("Work", series.get()));
  stat((m_Folder + "/Work.ics").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
  IcalComponentPtr noUid = ParseText("BEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n");
  EXPECT_EQ(STORE_BAD_ARGUMENT, iCalRemoveEvent("Work", noUid.get()));
}

TEST_F(CalendarStoreTest, MissingOrUnreadableCalendarsAreErrorsAndStayUntouched)
{
  IcalComponentPtr event = ParseText(ItemText("e", "x"));
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  // No store folder at all, then a folder without that calendar.
  for (int pass = 0; pass < 2; pass++)
  {
    SCOPED_TRACE(pass);
    EXPECT_EQ(STORE_NO_CALENDAR, iCalReadEvents("Gone", 1, calendar.get()));
    EXPECT_EQ(STORE_NO_CALENDAR, iCalWriteEvent("Gone", event.get()));
    EXPECT_EQ(STORE_NO_CALENDAR, iCalRemoveEvent("Gone", event.get()));
    Put("Other.ics", "");
  }
  EXPECT_EQ(std::vector<std::string>{"Other.ics"}, Files());

  // Not iCalendar: never overwritten by a write.
  const std::string garbage = "This is a shopping list.\n";
  Put("Broken.ics", garbage);
  EXPECT_EQ(STORE_UNREADABLE, iCalReadEvents("Broken", 1, calendar.get()));
  EXPECT_EQ(STORE_UNREADABLE, iCalWriteEvent("Broken", event.get()));
  EXPECT_EQ(garbage, Get("Broken.ics"));
  EXPECT_EQ(0, icalcomponent_count_components(calendar.get(), ICAL_ANY_COMPONENT));
}

TEST_F(CalendarStoreTest, RewritesGoThroughATemporaryFileAndKeepTheMode)
{
  Put("Work.ics", Calendar(ItemText("old", "Old")));
  chmod((m_Folder + "/Work.ics").c_str(), 0640);
  struct stat before, after;
  stat((m_Folder + "/Work.ics").c_str(), &before);
  IcalComponentPtr event = ParseText(ItemText("new", "New"));
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Work", event.get()));
  stat((m_Folder + "/Work.ics").c_str(), &after);
  EXPECT_NE(before.st_ino, after.st_ino);  // renamed over, not rewritten in place
  EXPECT_EQ(0640u, after.st_mode & 0777);
  EXPECT_EQ(std::vector<std::string>{"Work.ics"}, Files());

  // A write that fails half-way (here: the file-size limit, as a full disk
  // would) leaves the old file whole and no temporary file behind.
  const std::string whole = Get("Work.ics");
  IcalComponentPtr big = ParseText(ItemText("big", "x"));
  icalcomponent_set_summary(big.get(), std::string(4000, 'x').c_str());
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = iCalWriteEvent("Work", big.get());
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(STORE_WRITE_FAILED, result);
  EXPECT_EQ(whole, Get("Work.ics"));
  EXPECT_EQ(std::vector<std::string>{"Work.ics"}, Files());
  EXPECT_TRUE(testing_seams::LogContains(L"Cannot write"));
}

TEST_F(CalendarStoreTest, FilesOfOtherProgramsAreReadAndKept)
{
  Put("Marked.ics", "\xEF\xBB\xBF" + Calendar(ItemText("m", "After a byte-order mark")));
  EXPECT_EQ(std::vector<std::string>{"m=After a byte-order mark"}, ReadItems("Marked"));

  Put("Two.ics", Calendar(ItemText("a", "A")) + Calendar(ItemText("b", "B")));
  EXPECT_EQ((std::vector<std::string>{"a=A", "b=B"}), ReadItems("Two"));
  IcalComponentPtr changed = ParseText(ItemText("b", "B2"));
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Two", changed.get()));
  EXPECT_EQ((std::vector<std::string>{"a=A", "b=B2"}), ReadItems("Two"));
  EXPECT_EQ(std::string::npos, Get("Two.ics").find("XROOT"));
}

TEST_F(CalendarStoreTest, ImportLimitLeavesOutEventsThatEndedLongAgo)
{
  // Now is 2026-02-17: the limits reach back to 2025-08-17, 2025-02-17 and
  // 2024-02-17.
  const char* old = "BEGIN:VEVENT\r\nUID:%s\r\nDTSTART;VALUE=DATE:20250601\r\nSUMMARY:%s\r\nEND:VEVENT\r\n";
  const char* ancient =
      "BEGIN:VEVENT\r\nUID:%s\r\nDTSTART:20240301T100000Z\r\nDTEND:20240301T110000Z\r\nSUMMARY:%s\r\n"
      "END:VEVENT\r\n";
  const char* repeating =
      "BEGIN:VEVENT\r\nUID:%s\r\nDTSTART:20200101T100000Z\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:%s\r\nEND:VEVENT\r\n";
  const char* task = "BEGIN:VTODO\r\nUID:%s\r\nDUE:20200101T100000Z\r\nSUMMARY:%s\r\nEND:VTODO\r\n";
  Put("Work.ics", Calendar(ItemText("old", "", old) + ItemText("ancient", "", ancient) + ItemText("rep", "", repeating) +
                           ItemText("task", "", task) + ItemText("now", "")));
  struct Row
  {
    int limit;
    std::vector<std::string> uids;
  };
  for (const Row& row : {Row{0, {"rep=", "task=", "now="}}, Row{1, {"old=", "rep=", "task=", "now="}},
                         Row{2, {"old=", "ancient=", "rep=", "task=", "now="}},
                         Row{7, {"old=", "ancient=", "rep=", "task=", "now="}}, Row{-3, {"rep=", "task=", "now="}}})
  {
    SCOPED_TRACE(row.limit);
    EXPECT_EQ(row.uids, ReadItems("Work", row.limit));
  }
}

TEST_F(CalendarStoreTest, ChangesByOthersAreCountedOwnWritesAreNot)
{
  Put("Work.ics", Calendar(ItemText("a", "A")));
  EXPECT_EQ(0, iCalCheckForChanges("Work", false));  // not watched
  iCalStartMonitorChanges("Work");
  EXPECT_EQ(0, iCalCheckForChanges("Work", false));

  // Our own writes are already known to whoever made them.
  IcalComponentPtr b = ParseText(ItemText("b", "B"));
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Work", b.get()));
  ASSERT_EQ(STORE_OK, iCalRemoveEvent("Work", b.get()));
  EXPECT_EQ(0, iCalCheckForChanges("Work", false));

  // Another program saves twice (as editors do, through a rename): two changes.
  Put("Work.new", Calendar(ItemText("a", "A2")));
  rename((m_Folder + "/Work.new").c_str(), (m_Folder + "/Work.ics").c_str());
  EXPECT_EQ(1, iCalCheckForChanges("Work", false));
  EXPECT_EQ(1, iCalCheckForChanges("Work", false));
  Put("Work.ics", Calendar(ItemText("a", "A3 longer")));
  EXPECT_EQ(2, iCalCheckForChanges("Work", false));
  EXPECT_EQ(0, iCalCheckForChanges("Work", true));
  EXPECT_EQ(0, iCalCheckForChanges("Work", false));

  // A change by others just before one of our writes is not swallowed by it.
  Put("Work.ics", Calendar(ItemText("a", "A4 even longer")));
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Work", b.get()));
  EXPECT_EQ(1, iCalCheckForChanges("Work", false));
  iCalCheckForChanges("Work", true);

  // Deleting the file is a change too.
  unlink((m_Folder + "/Work.ics").c_str());
  EXPECT_EQ(1, iCalCheckForChanges("Work", false));

  // Starts nest: the calendar stays watched until the last stop.
  iCalStartMonitorChanges("Work");
  iCalStopMonitorChanges("Work");
  EXPECT_EQ(1, iCalCheckForChanges("Work", false));
  iCalStopMonitorChanges("Work");
  EXPECT_EQ(0, iCalCheckForChanges("Work", false));
  iCalStopMonitorChanges("Work");  // one stop too many does no harm
}

TEST_F(CalendarStoreTest, ConcurrentWritersLoseNoItem)
{
  Put("Work.ics", "");
  iCalStartMonitorChanges("Work");
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  // The monitor's checks run on their own thread meanwhile.
  std::thread monitor([&] {
    while (!done) iCalCheckForChanges("Work", false);
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; t++)
    writers.emplace_back([&, t] {
      for (int i = 0; i < 10; i++)
      {
        IcalComponentPtr event = ParseText(ItemText(("t" + std::to_string(t) + "-" + std::to_string(i)).c_str(), "x"));
        if (iCalWriteEvent("Work", event.get()) != STORE_OK)
          failures++;
      }
    });
  for (std::thread& writer : writers) writer.join();
  done = true;
  monitor.join();
  iCalStopMonitorChanges("Work");
  EXPECT_EQ(0, failures);
  EXPECT_EQ(40u, ReadItems("Work").size());
  EXPECT_EQ(std::vector<std::string>{"Work.ics"}, Files());
}

TEST_F(CalendarStoreTest, WritesWaitForAnotherProcessHoldingTheFolderLock)
{
  Put("Work.ics", "");
  // flock conflicts between separate opens, as between two processes.
  const int other = open((m_Folder + "/.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(0, flock(other, LOCK_EX));
  std::atomic<int> result{-1};
  std::thread writer([&] {
    IcalComponentPtr event = ParseText(ItemText("e", "x"));
    result = iCalWriteEvent("Work", event.get());
  });
  // Regression: a fixed wait passed whatever the writer did when it had not
  // reached the lock yet. The kernel lists the writer's request as waiting.
  EXPECT_TRUE(WaitUntil([&] { return LockRequestWaits(m_Folder + "/.lock"); }));
  EXPECT_EQ(-1, result);
  EXPECT_EQ("", Get("Work.ics"));
  close(other);
  writer.join();
  EXPECT_EQ(STORE_OK, result);
  EXPECT_EQ(std::vector<std::string>{"e=x"}, ReadItems("Work"));
}
