// The month window over a calendar of the desktop's own store: an event
// another program put there shows on its day. Runs under
// tests/handlers/eds-session.sh, which gives the store a private bus and a
// throw-away home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>
#include <string>

#include "common/DesktopStore.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalMacHandler.h"
#include "items/ItemCalendar.h"
#include "MonthWindowSupport.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "model/TimeConverter.h"
#include "platform/CalendarStoreBackends.h"
#include "util/Clock.h"
#include "windows/SkinItemsSupport.h"

namespace
{
using skin_items_test::CItemsSkin;
using skin_items_test::CRecordingHost;

// Both skips and the assertion in SetUp keep the test body from running, yet TearDown still runs
// after them, so it must cope with a SetUp that stopped at its first check.
class DesktopStoreMonth : public testing::Test
{
 protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    testing_seams::Reset();
    if (!desktop_store_test::HaveStore())
      GTEST_SKIP() << "the desktop's calendar store is not installed";
    if (!desktop_store_test::PrivateStore())
      GTEST_SKIP() << "runs under tests/handlers/eds-session.sh only";
    // The 1 replaces a value already in the environment, so the helper used is the one this build
    // names.
    setenv("PLUMETRA_CALENDAR_STORE_HELPER", PLUMETRA_CALENDAR_STORE_HELPER_PATH, 1);
    calendar_store::SetChoice(calendar_store::eChoice::Automatic);
    // Automatic may settle on another backend; without this stop the test could go on against a
    // store the outside program never wrote to.
    ASSERT_STREQ("desktop", calendar_store::ChosenBackend().name);
    CClock::Set(wxDateTime(10, wxDateTime::Mar, 2026, 12, 0, 0));
  }
  void TearDown() override
  {
    CClock::Set(wxDateTime());
    calendar_store::SetChoice(calendar_store::eChoice::Folder);
    unsetenv("PLUMETRA_CALENDAR_STORE_HELPER");
  }
};

TEST_F(DesktopStoreMonth, AnEventAnotherProgramPutInTheStoreShowsOnItsDay)
{
  desktop_store_test::OutsideProgram outside;
  outside.Create(desktop_store_test::c_PersonalUid,
                 "BEGIN:VEVENT\r\nUID:month-outside\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260312T090000Z\r\n"
                 "DTEND:20260312T100000Z\r\nSUMMARY:Planning\r\nEND:VEVENT\r\n");

  CPluginManager plugins;
  plugins.RescanPlugins();
  CCalendarManager store;
  store.SetPluginManager(&plugins);
  // The cast is unchecked: it relies on "Mac iCal" naming the type that makes a CiCalMacHandler. A
  // null result passes through it and is caught below.
  auto* handler = static_cast<CiCalMacHandler*>(store.CreateHandler(L"Desktop", L"Mac iCal"));
  ASSERT_NE(nullptr, handler);
  handler->m_CalendarName = wxString::FromUTF8(desktop_store_test::c_Personal);
  handler->Initialize(nullptr);
  ASSERT_TRUE(handler->Read());
  bool allWritten = false;
  store.FlushComponents(allWritten);
  // Tells an event that was never read from one that was read but not drawn.
  ASSERT_NE(nullptr, store.GetComponent(L"month-outside"));

  CConfig& config = *CConfig::Current();
  CRecordingHost host;
  host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
  CAlarmManager alarms;
  CTaskManager tasks;
  CCategoryManager categories;
  const ViewContext context{store, alarms, tasks, categories, config, host};
  CItemsSkin skin(context);
  auto window = std::make_unique<CWindowContainer>(L"Calendar", &skin, context);
  auto item = month_window_test::FillingMonth(&skin, window.get());
  // Taken before the move, which leaves item null; the reference holds until window.reset().
  CItemCalendar& calendar = *item;
  window->AddItem(std::move(item));
  window->Create();
  ASSERT_TRUE(window->Initialize(false));

  // wxDateTime counts months from 0, so March is 2 and the expected value is 20260212. Comparing
  // the whole vector also fails on an extra marked day.
  EXPECT_EQ(std::vector<int>{2026 * 10000 + wxDateTime::Mar * 100 + 12}, month_window_test::MarkedDays(calendar));
  // The window's items go before the handler whose events they show.
  window.reset();
  store.DeleteHandler(L"Desktop");
}
}  // namespace
