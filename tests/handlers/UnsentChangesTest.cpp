// The file that keeps an online calendar's changes that had not reached its
// service when its sync thread ended, for the calendar's next sync thread.
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/TextFiles.h"
#include "handlers/HostFunctions.h"
#include "handlers/TimeZoneTable.h"
#include "handlers/UnsentChanges.h"
#include "model/TimeConverter.h"
#include "util/Util.h"

namespace
{
std::unique_ptr<AsyncOperation> Operation(ASYNC_OPERATION_TYPE type, const std::string& uid,
                                          const std::string& extra = std::string())
{
  auto operation = std::make_unique<AsyncOperation>();
  operation->m_Type = type;
  if (type == ASYNC_OPERATION_READ)
    return operation;
  const std::string text = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + uid +
                           "\r\nX-PLUMETRA-CALDAV-HREF:/cal/" + uid + ".ics\r\n" + extra + "END:VEVENT\r\n";
  operation->m_Component.reset(icalcomponent_new_from_string(text.c_str()));
  return operation;
}

// "write a", "remove b", ... in the order held.
std::vector<std::string> Described(const unsent_changes::Operations& operations)
{
  std::vector<std::string> described;
  for (const auto& operation : operations)
  {
    const char* uid = operation->m_Component ? icalcomponent_get_uid(operation->m_Component.get()) : "";
    described.push_back(std::string(operation->m_Type == ASYNC_OPERATION_REMOVE ? "remove " : "write ") +
                        uid);
  }
  return described;
}

class UnsentChangesTest : public testing::Test
{
 protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }

  // In a folder the program has not made yet: no offline copy was kept.
  wxString File() const
  {
    return unsent_changes::FileFor(m_Folder.Path() + L"backups", L"CalDAV Calendar-Work-Offline");
  }

  ScopedFolder m_Folder;
};
}  // namespace

TEST_F(UnsentChangesTest, KeptChangesComeBackInTheirOrderOnceAndAsTheyWere)
{
  EXPECT_EQ(m_Folder.Path() + L"backups/CalDAV Calendar-Work-Offline.unsent", File());

  unsent_changes::Operations first;
  first.push_back(Operation(ASYNC_OPERATION_WRITE, "a"));
  first.push_back(Operation(ASYNC_OPERATION_READ, ""));
  first.push_back(Operation(ASYNC_OPERATION_REMOVE, "b"));
  ASSERT_TRUE(unsent_changes::Keep(File(), first));
  // A later end adds to what an earlier one kept.
  unsent_changes::Operations second;
  second.push_back(Operation(ASYNC_OPERATION_WRITE, "b"));
  second.push_back(Operation(ASYNC_OPERATION_WRITE, "a"));
  ASSERT_TRUE(unsent_changes::Keep(File(), second));

  unsent_changes::Operations taken = unsent_changes::Take(File());
  EXPECT_EQ((std::vector<std::string>{"write a", "remove b", "write b", "write a"}), Described(taken));
  ASSERT_EQ(4u, taken.size());
  // What the service needs of an item stays; the file's own mark goes.
  icalcomponent* item = taken.front()->m_Component.get();
  EXPECT_EQ(L"/cal/a.ics", CUtil::GetXProperty(item, L"X-PLUMETRA-CALDAV-HREF"));
  EXPECT_EQ(nullptr, CUtil::GetFirstXProperty(item, L"X-PLUMETRA-UNSENT"));
  EXPECT_FALSE(wxFileExists(File())) << "taken once, never sent twice";
  EXPECT_TRUE(unsent_changes::Take(File()).empty());
}

TEST_F(UnsentChangesTest, NothingToKeepWritesNoFile)
{
  unsent_changes::Operations reads;
  reads.push_back(Operation(ASYNC_OPERATION_READ, ""));
  EXPECT_TRUE(unsent_changes::Keep(File(), reads));
  EXPECT_TRUE(unsent_changes::Keep(File(), unsent_changes::Operations()));
  EXPECT_FALSE(wxFileExists(File()));
}

// A zone known only from the server's calendar is gone at the next start:
// without its definition the kept item would be sent in no zone at all.
TEST_F(UnsentChangesTest, AKeptItemBringsItsZoneBack)
{
  const char* zone =
      "BEGIN:VTIMEZONE\r\nTZID:Plumetra Test/Harbour\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0330\r\nTZOFFSETTO:+0330\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  Plumetra_AddTimeZone(icalcomponent_new_from_string(zone));
  ASSERT_NE(nullptr, Plumetra_FindTimeZone(L"Plumetra Test/Harbour"));
  unsent_changes::Operations kept;
  kept.push_back(
      Operation(ASYNC_OPERATION_WRITE, "a", "DTSTART;TZID=Plumetra Test/Harbour:20260301T090000\r\n"));
  kept.push_back(
      Operation(ASYNC_OPERATION_WRITE, "b", "DTSTART;TZID=Plumetra Test/Harbour:20260302T090000\r\n"));
  ASSERT_TRUE(unsent_changes::Keep(File(), kept));
  const wxString text = testing_files::ReadText(File());
  EXPECT_EQ(text.find(L"BEGIN:VTIMEZONE"), text.rfind(L"BEGIN:VTIMEZONE")) << "once for both items\n" << text;

  {
    std::lock_guard<std::mutex> lock(CTimeZoneTable::c_Mutex);
    CTimeZoneTable::c_Zones.erase(L"Plumetra Test/Harbour");
  }
  EXPECT_EQ(2u, unsent_changes::Take(File()).size());
  EXPECT_NE(nullptr, Plumetra_FindTimeZone(L"Plumetra Test/Harbour"));
}

TEST_F(UnsentChangesTest, AFileThatDoesNotReadIsNeitherTakenNorWrittenOver)
{
  const std::string damaged = "these bytes are no calendar\n";
  ASSERT_TRUE(wxFileName::Mkdir(m_Folder.Path() + L"backups"));
  testing_files::WriteText(File(), damaged);
  EXPECT_TRUE(unsent_changes::Take(File()).empty());
  unsent_changes::Operations more;
  more.push_back(Operation(ASYNC_OPERATION_WRITE, "b"));
  EXPECT_FALSE(unsent_changes::Keep(File(), more));
  EXPECT_EQ(wxString(damaged), testing_files::ReadText(File()));
}
