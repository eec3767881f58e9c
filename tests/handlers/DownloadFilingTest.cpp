/*
 * Checks how items from a calendar service are filed into the local store: one by one, as a batch
 * of downloads and deletions, by merging an offline copy, and as the service's answer to a write.
 * Each filing call goes through a handler that the store has adopted, and the tests flush the
 * store before they look up the result. Versions of an item differ in LAST-MODIFIED. The offline
 * merge is also judged by the handler's queue and by the requests posted to the host.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/HostileAlarms.h"
#include "handlers/DownloadFiling.h"
#include "handlers/Offline.h"
#include "handlers/PluginHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/AlarmProgram.h"
#include "util/Clock.h"

namespace
{
// 2026-01-10 12:00:00 UTC
const int c_LastSync = 1768046400;

// The caller owns the returned component. The texts go in unescaped, so they must be plain values
// without line breaks. DTSTAMP is the same for all items, which leaves LAST-MODIFIED to tell two
// versions apart.
icalcomponent* ModifiedEvent(const std::string& uid, const std::string& summary, const std::string& modified)
{
  const std::string text = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
                           "\r\nDTSTART:20260201T090000Z\r\nDTSTAMP:20250101T000000Z\r\nLAST-MODIFIED:" + modified +
                           "\r\nEND:VEVENT\r\n";
  return icalcomponent_new_from_string(text.c_str());
}

class DownloadFilingTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    // The store owns the handler; m_Handler only borrows it and is valid as long as m_Store.
    m_Handler = static_cast<CPluginHandler*>(
        m_Store.AdoptHandler(std::make_unique<CPluginHandler>(nullptr, L"Cal", L"Kind")));
  }

  void Flush()
  {
    bool allWritten = true;
    m_Store.FlushComponents(allWritten);
  }
  // The live item's summary; empty when the store does not hold it.
  std::string Summary(const wchar_t* uid)
  {
    // An item without a summary gives "" too, so items under test need a summary for "" to mean
    // absent.
    CalendarComponent* record = m_Store.GetComponent(uid);
    const char* text = record ? icalcomponent_get_summary(record->m_Component.get()) : nullptr;
    return text ? text : "";
  }

  CCalendarManager m_Store;
  // Built with the store's address, so it must stay declared after m_Store.
  CTestHost m_Host{&m_Store};
  CPluginHandler* m_Handler = nullptr;
};
}  // namespace

TEST_F(DownloadFilingTest, ReadKeepsTheNewerVersionAndDeletesWhatTheServiceDeleted)
{
  struct Row
  {
    const char* name;
    const char* stored;      // LAST-MODIFIED of the item the store holds; null: none
    const char* downloaded;  // LAST-MODIFIED of the downloaded one; null: it came as deleted
    const char* expected;    // the summary the store holds afterwards; "": none
  } rows[] = {
      {"new item", nullptr, "20260102T000000Z", "downloaded"},
      {"newer download replaces", "20260101T000000Z", "20260102T000000Z", "downloaded"},
      {"older download leaves the stored one", "20260102T000000Z", "20260101T000000Z", "stored"},
      {"deleted at the service", "20260101T000000Z", nullptr, ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    if (row.stored)
    {
      download_filing::FileItem(*m_Handler, ModifiedEvent("x", "stored", row.stored), false);
      Flush();
    }
    // The deleted copy is dated 2025-01-01, older than the stored 2026-01-01, and must still
    // remove it: a deletion is not subject to the version comparison.
    std::map<wxString, IcalComponentPtr> downloaded;
    std::vector<IcalComponentPtr> deleted;
    if (row.downloaded)
      downloaded[L"x"].reset(ModifiedEvent("x", "downloaded", row.downloaded));
    else
      deleted.emplace_back(ModifiedEvent("x", "deleted", "20250101T000000Z"));
    download_filing::File(*m_Handler, downloaded, deleted);
    // Filing uses up both containers, so nothing is left that could be filed twice.
    EXPECT_TRUE(downloaded.empty());
    EXPECT_TRUE(deleted.empty());
    Flush();
    EXPECT_EQ(std::string(row.expected), Summary(L"x"));
    // All rows share the uid x; a leftover item would take part in the next row's comparison.
    m_Store.Clear(wxString(), false);
  }
}

TEST_F(DownloadFilingTest, OfflineMergeQueuesOwedWritesAndDropsWhatTheServiceLost)
{
  // "lost" is stored in a newer version than the offline copy's: it still
  // goes, since the service no longer has it.
  download_filing::FileItem(*m_Handler, ModifiedEvent("lost", "stored", "20260111T000000Z"), false);
  Flush();
  ScopedFolder folder;
  const wxFileName file(folder.Path(), L"Kind-Cal-Offline.ics");
  int lastSync = c_LastSync;
  {
    // The offline copy and both items end with this block, so the queued write checked below
    // cannot depend on them.
    COffline offline(file);
    IcalComponentPtr owed(ModifiedEvent("owed", "made offline", "20260110T130000Z"));  // after the last sync
    IcalComponentPtr lost(ModifiedEvent("lost", "copy", "20260109T000000Z"));          // before it
    offline.WriteComponent(owed.get());
    offline.WriteComponent(lost.get());
    // The empty map and array mean the service sent neither item. The last sync was at 12:00 on 10
    // January: "owed", changed at 13:00, still has to be sent, while "lost", changed the day
    // before, counts as gone from the service.
    download_filing::MergeOffline(*m_Handler, offline, CIcalComponentMap(), CIcalComponentArray(), false, lastSync,
                                  false);
  }
  Flush();
  EXPECT_EQ("", Summary(L"lost"));
  // Exactly one write: "lost" must not be queued as well.
  ASSERT_EQ(1, m_Handler->GetOperationCount(true));
  std::unique_ptr<AsyncOperation> write = m_Handler->GetOperation(true);
  EXPECT_EQ(ASYNC_OPERATION_WRITE, write->m_Type);
  EXPECT_STREQ("owed", icalcomponent_get_uid(write->m_Component.get()));

  // The merge moves lastSync on to the current time and posts the same value as a setting.
  EXPECT_EQ(static_cast<int>(CClock::Now().GetTicks()), lastSync);
  const std::vector<PostedRequest> settings = m_Host.Of(CHostServices::REQUEST_WRITE_SETTING);
  ASSERT_EQ(1u, settings.size());
  EXPECT_EQ(wxString::Format(L"Kind/Cal;LastSync;%i", lastSync), settings[0].text);
}

// Whichever way a service's item is filed, none of its alarms can run a
// program: the item may later be copied into a local calendar.
TEST_F(DownloadFilingTest, FiledItemsKeepNoAlarmProgram)
{
  using Filing = void (*)(CPluginHandler&, icalcomponent*);
  const struct
  {
    const char* name;
    Filing file;
  } paths[] = {
      {"read", [](CPluginHandler& handler, icalcomponent* item) { download_filing::FileItem(handler, item, false); }},
      {"service's copy after a refused write",
       [](CPluginHandler& handler, icalcomponent* item) {
         download_filing::FileServerCopy(handler, IcalComponentPtr(item), nullptr, false);
       }},
      {"service's answer to a write",
       [](CPluginHandler& handler, icalcomponent* item) {
         // The answer takes ownership of item, so the sent version has to be a separate copy.
         IcalComponentPtr sent(icalcomponent_new_clone(item));
         download_filing::FileWritten(handler, sent.get(), IcalComponentPtr(item), nullptr, 0);
       }},
  };
  for (const auto& path : paths)
  {
    for (const auto& row : testing_alarms::HostileAlarms())
    {
      SCOPED_TRACE(std::string(path.name) + ": " + row.name);
      icalcomponent* item = ModifiedEvent("x", "invited", "20260102T000000Z");
      std::string alarm = "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\n";
      for (const std::string& line : row.lines) alarm += line + "\r\n";
      icalcomponent_add_component(item, icalcomponent_new_from_string((alarm + "END:VALARM\r\n").c_str()));
      path.file(*m_Handler, item);
      Flush();
      CalendarComponent* record = m_Store.GetComponent(L"x");
      ASSERT_NE(nullptr, record);
      // The alarm itself must survive. If filing dropped it, the checks below would have nothing
      // to look at.
      icalcomponent* valarm = icalcomponent_get_first_component(record->m_Component.get(), ICAL_VALARM_COMPONENT);
      ASSERT_NE(nullptr, valarm);
      EXPECT_FALSE(CAlarmProgram::IsMarked(valarm));
      // An alarm left without attachments passes; one that remains must not name a program.
      for (icalproperty* attach = icalcomponent_get_first_property(valarm, ICAL_ATTACH_PROPERTY); attach;
           attach = icalcomponent_get_next_property(valarm, ICAL_ATTACH_PROPERTY))
        EXPECT_FALSE(CAlarmProgram::IsProgram(wxString::FromUTF8(icalattach_get_url(icalproperty_get_attach(attach)))));
      m_Store.Clear(wxString(), false);
    }
  }
}
