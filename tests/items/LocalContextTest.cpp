// A month window made from a view context of local objects while no
// settings object is current and no host services are installed: it finds
// its items in the store it was handed and lays its weeks out by the
// settings it was handed, so nothing on the way reads a process-wide
// look-up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <libical/ical.h>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/HostServices.h"
#include "items/ItemCalendar.h"
#include "MonthWindowSupport.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "util/Clock.h"
#include "windows/SkinItemsSupport.h"

namespace
{
using skin_items_test::CItemsSkin;
using skin_items_test::CRecordingHost;

// Puts the program's current settings and host services aside for the
// test's life.
class CNoGlobals
{
 public:
  CNoGlobals() : m_Config(CConfig::Current()), m_Services(CHostServices::Install(nullptr))
  {
    CConfig::SetCurrent(nullptr);
  }
  ~CNoGlobals()
  {
    CHostServices::Install(m_Services);
    CConfig::SetCurrent(m_Config);
  }

 private:
  CConfig* m_Config;
  CHostServices* m_Services;
};

icalcomponent* Event(const char* uid, const char* start, const char* end)
{
  const std::string text = std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" +
                           uid + "\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\nEND:VEVENT\r\n";
  return icalcomponent_new_from_string(text.c_str());
}

TEST(LocalViewContext, MonthWindowReadsItsOwnStoreAndSettings)
{
  CClock::Set(wxDateTime(10, wxDateTime::Mar, 2026, 12, 0, 0));
  CNoGlobals noGlobals;
  CConfig config(false);
  CCalendarManager store;
  CRecordingHost host;
  host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
  ASSERT_TRUE(store.AddComponent(IcalComponentPtr(Event("review", "20260312T090000", "20260312T100000")),
                                 CHandlerArray(), 0));
  bool allWritten = true;
  store.FlushComponents(allWritten);

  CAlarmManager alarms;
  CTaskManager tasks;
  CCategoryManager categories;
  const ViewContext context{store, alarms, tasks, categories, config, host};

  // Weeks start on Sunday for this window only (0 = Sunday).
  config.m_FirstWeekday.Set(L"Items", L"Calendar", 0);

  CItemsSkin skin(context);
  auto window = std::make_unique<CWindowContainer>(L"Calendar", &skin, context);
  auto item = month_window_test::FillingMonth(&skin, window.get());
  CItemCalendar& calendar = *item;
  window->AddItem(std::move(item));
  window->Create();
  ASSERT_TRUE(window->Initialize(false));

  // March 2026 begins on a Sunday: a Sunday-first month starts on the 1st.
  EXPECT_EQ(wxDateTime(1, wxDateTime::Mar, 2026), calendar.GetFirstDrawnDate());
  EXPECT_EQ(std::vector<int>{2026 * 10000 + wxDateTime::Mar * 100 + 12}, month_window_test::MarkedDays(calendar));
  CClock::Set(wxDateTime());
}
}  // namespace
