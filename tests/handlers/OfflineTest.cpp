/*
 * Tests the offline copy of a calendar: how it keys items, merges them with a download, saves them
 * and loads them again. The tests build components from text, hand them to a COffline on a file in
 * a folder of their own, and then check its item map, its upload and drop lists, the saved text or
 * the log. Saving also happens in the COffline destructor, so several tests use an inner block to
 * fix the moment the file is written before they read it or open it a second time.
 */
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/Offline.h"
#include "handlers/PluginHandler.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Log.h"

namespace
{
// 2026-01-10 12:00:00 UTC
const long c_LastSync = 1768046400;

// `extra` goes in as raw property lines, so each must bring its own CRLF. DTSTAMP is the same for
// every item; a test that needs a LAST-MODIFIED has to pass it in `extra`.
IcalComponentPtr Item(const std::string& uid, const std::string& extra, const std::string& summary = "s")
{
  const std::string text =
      "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\nDTSTAMP:20250101T000000Z\r\n" + extra + "END:VEVENT\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

// An emptied entry (null component) and an item without SUMMARY both give "", so a caller that
// must tell them apart needs a further check.
std::string Summary(icalcomponent* component)
{
  const char* text = component ? icalcomponent_get_summary(component) : nullptr;
  return text ? text : "";
}

// A file that is missing or can't be opened reads as "", so a check that some text is absent would
// pass on it too; the tests pair such checks with one for text that must be there.
std::string ReadFile(const wxString& path)
{
  std::ifstream stream(std::string(path.utf8_str()), std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Every entry of `folder`, hidden ones included.
wxArrayString Entries(const wxString& folder)
{
  // The names come in directory order, unsorted. "." and ".." are left out because wxDIR_DOTDOT is
  // not asked for, so a folder with one file gives exactly one name.
  wxArrayString names;
  wxDir dir(folder);
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
    names.Add(name);
  return names;
}

class OfflineTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    // The test's name is part of the path, so one test never loads a copy that another has saved.
    m_Folder = wxFileName::GetHomeDir() + L"/offline-" +
               wxString::FromUTF8(testing::UnitTest::GetInstance()->current_test_info()->name());
    wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
    m_File = wxFileName(m_Folder, L"Kind-Cal-Offline.ics");
    CLog::c_Mask |= 16;
  }
  // Runs after the test body has ended, so the COffline objects local to it have been destroyed,
  // and have done their last save, before the folder goes.
  void TearDown() override { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }

  wxString m_Folder;
  wxFileName m_File;
};
}  // namespace

// An exception shares its master's UID, so the recurrence time is what keeps their keys apart:
// "u1" at 20260105T090000Z becomes "u1-20260105T090000Z", and a date-only one "u1-20260105". An
// empty UID or a null component gives an empty ID.
TEST_F(OfflineTest, FullIdAddsTheRecurrenceIdInIcalendarForm)
{
  struct Row
  {
    const char* name;
    std::string extra;
    const char* uid;
    const char* expected;
  } rows[] = {
      {"plain", "", "u1", "u1"},
      {"UTC exception", "RECURRENCE-ID:20260105T090000Z\r\n", "u1", "u1-20260105T090000Z"},
      {"date exception", "RECURRENCE-ID;VALUE=DATE:20260105\r\n", "u1", "u1-20260105"},
      {"empty UID", "", "", ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr item = Item(row.uid, row.extra);
    EXPECT_EQ(wxString(row.expected), COffline::GetFullID(item.get()));
  }
  EXPECT_EQ(wxString(), COffline::GetFullID(nullptr));
}

// Each row merges one offline item "x" with a download and states where it ends up. When both
// sides have "x", the later LAST-MODIFIED wins and a tie keeps the copy without uploading it. When
// a full download lacks "x", the last sync decides: changed at 12:00:00 or later it is uploaded,
// at 11:59:59 it is dropped.
TEST_F(OfflineTest, MergeFollowsTheDecisionTable)
{
  const std::string before = "LAST-MODIFIED:20260110T115959Z\r\n";  // one second before the last sync
  const std::string at = "LAST-MODIFIED:20260110T120000Z\r\n";
  const std::string after = "LAST-MODIFIED:20260111T000000Z\r\n";
  const std::string older = "LAST-MODIFIED:20260101T000000Z\r\n";
  const std::string readOnly = "X-PLUMETRA-READONLY:0\r\n";
  struct Row
  {
    const char* name;
    std::string copy;        // the offline item "x"
    bool downloaded;         // whether "x" is downloaded too
    std::string online;      // its downloaded version
    bool emptyDownload;      // nothing else is downloaded either
    // In a partial download a missing item proves nothing, so the row that a full download would
    // drop is kept here and not uploaded either.
    bool partial;
    bool uploaded;
    bool dropped;
    const char* kept;  // SUMMARY of the copy's "x" afterwards ("" = empty entry)
  } rows[] = {
      {"copy newer", after, true, older, false, false, true, false, "copy"},
      {"download newer", older, true, after, false, false, false, false, "online"},
      {"same time, other contents", at, true, at, false, false, false, false, "copy"},
      {"offline only, after last sync", after, false, "", false, false, true, false, "copy"},
      {"offline only, at last sync", at, false, "", false, false, true, false, "copy"},
      {"offline only, one second before", before, false, "", false, false, false, true, ""},
      {"offline only, no LAST-MODIFIED, read-only", readOnly, false, "", false, false, true, false, "copy"},
      {"offline only, read-only, after last sync", readOnly + after, false, "", false, false, false, true, ""},
      // An empty download once dropped every item, also those made here since the last sync.
      {"empty download, made after last sync", after, false, "", true, false, true, false, "copy"},
      {"empty download, made before last sync", before, false, "", true, false, false, true, ""},
      {"partial download, offline only", before, false, "", false, true, false, false, "copy"},
      {"partial download, download newer", older, true, after, false, true, false, false, "online"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The previous row's COffline saved to this same path when it was destroyed; without the
    // removal its items would be loaded into this row.
    wxRemoveFile(m_File.GetFullPath());
    COffline offline(m_File);
    IcalComponentPtr copy = Item("x", row.copy, "copy");
    offline.WriteComponent(copy.get());

    IcalComponentPtr online = Item("x", row.online, "online");
    IcalComponentPtr other = Item("other", "", "other");
    CIcalComponentMap downloaded;
    if (row.downloaded)
      downloaded[L"x"] = online.get();
    if (!row.emptyDownload)
      downloaded[L"other"] = other.get();

    offline.MergeCalendars(downloaded, CIcalComponentArray(), row.partial, c_LastSync);
    // The sizes are exact, so they also show that "other", which comes from the download alone, is
    // queued in neither list.
    EXPECT_EQ(row.uploaded ? 1u : 0u, offline.m_Upload.size());
    EXPECT_EQ(row.dropped ? 1u : 0u, offline.m_Drop.size());
    // Has to come before the lookup below: operator[] would insert an empty entry for a missing
    // key and make a lost "x" look like a dropped one.
    ASSERT_EQ(1u, offline.m_Items.count(L"x"));
    EXPECT_EQ(std::string(row.kept), Summary(offline.m_Items[L"x"].get()));
    if (!row.emptyDownload)
    {
      // The copy never held "other", so finding it here shows that the merge takes in new items
      // from the download.
      EXPECT_EQ("other", Summary(offline.m_Items[L"other"].get()));
    }
  }
}

// A deleted exception was matched by its bare UID and emptied its master.
TEST_F(OfflineTest, DeletedExceptionLeavesItsMaster)
{
  COffline offline(m_File);
  IcalComponentPtr master = Item("series", "RRULE:FREQ=DAILY\r\n");
  IcalComponentPtr first = Item("series", "RECURRENCE-ID:20260105T090000Z\r\n");
  IcalComponentPtr second = Item("series", "RECURRENCE-ID:20260106T090000Z\r\n");
  for (icalcomponent* item : {master.get(), first.get(), second.get()}) offline.WriteComponent(item);
  // Three items with one UID stay three entries, since the map is keyed by the full ID.
  ASSERT_EQ(3u, offline.m_Items.size());

  CIcalComponentMap downloaded;
  downloaded[L"series"] = master.get();
  downloaded[L"series-20260106T090000Z"] = second.get();
  CIcalComponentArray deleted;
  deleted.Add(first.get());
  // The merge is partial, so absence from the download drops nothing and the emptied entry below
  // can come only from the `deleted` list.
  offline.MergeCalendars(downloaded, deleted, true, c_LastSync);

  EXPECT_NE(nullptr, offline.m_Items[L"series"].get());
  EXPECT_EQ(nullptr, offline.m_Items[L"series-20260105T090000Z"].get());
  EXPECT_NE(nullptr, offline.m_Items[L"series-20260106T090000Z"].get());
}

TEST_F(OfflineTest, SavedCopyLoadsAgainWithItsZonesAndWithoutDroppedItems)
{
  {
    COffline offline(m_File);
    IcalComponentPtr zoned = Item("zoned", "DTSTART;TZID=Europe/Berlin:20260105T090000\r\n" + std::string(
                                               "LAST-MODIFIED:20260101T000000Z\r\n"));
    IcalComponentPtr gone = Item("gone", "LAST-MODIFIED:20260101T000000Z\r\n");
    IcalComponentPtr exception = Item("zoned", "RECURRENCE-ID:20260106T080000Z\r\n");
    for (icalcomponent* item : {zoned.get(), gone.get(), exception.get()}) offline.WriteComponent(item);
    IcalComponentPtr other = Item("other", "");
    CIcalComponentMap downloaded;
    downloaded[L"other"] = other.get();
    // "zoned" is as old as "gone" and survives only because the download has it too.
    downloaded[L"zoned"] = zoned.get();
    downloaded[L"zoned-20260106T080000Z"] = exception.get();
    offline.MergeCalendars(downloaded, CIcalComponentArray(), false, c_LastSync);
    ASSERT_EQ(1u, offline.m_Drop.size());  // "gone": made before the last sync
  }  // the destructor saves

  const std::string text = ReadFile(m_File.GetFullPath());
  EXPECT_NE(std::string::npos, text.find("PRODID:-//Plumetra/OfflineFile//EN"));
  EXPECT_NE(std::string::npos, text.find("METHOD:PUBLISH"));
  // The item passed in merely names its TZID; the zone's definition is added by the save.
  EXPECT_NE(std::string::npos, text.find("BEGIN:VTIMEZONE"));
  EXPECT_LT(text.find("BEGIN:VTIMEZONE"), text.find("UID:zoned"));
  EXPECT_EQ(std::string::npos, text.find("UID:gone"));
  struct stat info;
  ASSERT_EQ(0, stat(m_File.GetFullPath().utf8_str(), &info));
  // The mask strips the file type bits; what is left must let the owner alone read and write the
  // calendar.
  EXPECT_EQ(0600u, info.st_mode & 0777u);
  EXPECT_EQ(wxArrayString(1, m_File.GetFullName()), Entries(m_Folder)) << "no temporary file is left";

  COffline loaded(m_File);
  // "zoned", its exception and "other"; the VTIMEZONE in the file is not counted as an item.
  EXPECT_EQ(3u, loaded.m_Items.size());
  for (const wchar_t* id : {L"zoned", L"zoned-20260106T080000Z", L"other"})
    EXPECT_EQ(1u, loaded.m_Items.count(id)) << id;
  // Loading is no change. Were the flag set here, merely opening a copy would lead to a rewrite of
  // its file.
  EXPECT_FALSE(loaded.m_Changed);
}

TEST_F(OfflineTest, SkippingCompletedTasksStillWritesTheirZone)
{
  COffline offline(m_File);
  IcalComponentPtr task(icalcomponent_new_from_string(
      "BEGIN:VTODO\r\nUID:done\r\nSTATUS:COMPLETED\r\nDUE;TZID=America/New_York:20260105T090000\r\nEND:VTODO\r\n"));
  offline.WriteComponent(task.get());
  // With true the completed task is left out of the file, yet the zone its DUE refers to is still
  // written.
  offline.SaveChanges(true);
  const std::string text = ReadFile(m_File.GetFullPath());
  EXPECT_NE(std::string::npos, text.find("BEGIN:VTIMEZONE"));
  EXPECT_NE(std::string::npos, text.find("America/New_York"));
  EXPECT_EQ(std::string::npos, text.find("UID:done"));
}

// No item was written or removed, so the save must not even create the file.
TEST_F(OfflineTest, CleanCopyWritesNothing)
{
  COffline offline(m_File);
  offline.SaveChanges(false);
  EXPECT_FALSE(m_File.FileExists());
}

// A failed write cleared the dirty flag and the change was never written.
TEST_F(OfflineTest, FailedWriteKeepsTheOldFileAndRetries)
{
  {
    COffline offline(m_File);
    IcalComponentPtr first = Item("first", "");
    offline.WriteComponent(first.get());
  }
  // Taken after the block's destructor has saved "first"; it is the reference for the
  // byte-for-byte comparison after the failed save.
  const std::string before = ReadFile(m_File.GetFullPath());
  ASSERT_NE(std::string::npos, before.find("UID:first"));

  COffline offline(m_File);
  IcalComponentPtr second = Item("second", "");
  offline.WriteComponent(second.get());
  // A folder that takes no new file makes the write fail.
  chmod(m_Folder.fn_str(), 0500);
  {
    ScopedFileModesApply modes;
    offline.SaveChanges(false);
  }
  // Write permission must be back before the retry below, and for TearDown to be able to delete
  // the folder's contents.
  chmod(m_Folder.fn_str(), 0700);
  EXPECT_TRUE(offline.m_Changed);
  EXPECT_EQ(before, ReadFile(m_File.GetFullPath()));
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to write the offline file"));

  // Nothing is changed between the two saves, so this one writes only because the failed one left
  // m_Changed set.
  offline.SaveChanges(false);
  EXPECT_FALSE(offline.m_Changed);
  EXPECT_NE(std::string::npos, ReadFile(m_File.GetFullPath()).find("UID:second"));
}

// A component without a UID has no key, so both writing and removing it are refused and the copy
// stays unchanged. Removing by an ID that is not found is logged as well, but does mark the copy
// as changed.
TEST_F(OfflineTest, ChangesWithoutUidOrToMissingItemsAreLogged)
{
  COffline offline(m_File);
  IcalComponentPtr nameless = Item("", "");
  offline.WriteComponent(nameless.get());
  offline.RemoveComponent(nameless.get());
  EXPECT_TRUE(offline.m_Items.empty());
  EXPECT_FALSE(offline.m_Changed);
  EXPECT_TRUE(testing_seams::LogContains(L"Kind-Cal-Offline: The UID is missing from the component."));

  offline.RemoveComponent(L"absent");
  EXPECT_TRUE(offline.m_Changed);
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to find component: absent"));
}

TEST_F(OfflineTest, UnreadableFileGivesAnEmptyCopy)
{
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before COffline reads it.
  std::ofstream(std::string(m_File.GetFullPath().utf8_str())) << "not a calendar";
  COffline offline(m_File);
  EXPECT_TRUE(offline.m_Items.empty());
  EXPECT_TRUE(testing_seams::LogContains(L"for reading."));
}

TEST_F(OfflineTest, AddComponentsHandsEveryItemToTheStore)
{
  // Declared first so that it is destroyed last: the host and the handler are both given its
  // address.
  CCalendarManager store;
  CTestHost host(&store);
  CCalendarHandler handler(nullptr, L"Cal", L"Test");
  handler.SetStore(&store);
  {
    COffline offline(m_File);
    IcalComponentPtr a = Item("a", "");
    IcalComponentPtr b = Item("b", "");
    offline.WriteComponent(a.get());
    offline.WriteComponent(b.get());
    offline.AddComponents(&handler);
  }
  // Counted after the offline copy is gone; both items are waiting in the store's pending list.
  EXPECT_EQ(2u, store.m_PendingComponents.size());
}
