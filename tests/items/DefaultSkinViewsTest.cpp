// The default skins' Day, Week and Large Calendar windows over a local
// calendar that saves in the background, as the program runs them, on a
// pinned clock: the place a person scrolls the schedule to holds through
// redraws and changes of the store, and only a change of the days shown
// brings the current time back into view; a busy day's boxes stay readable
// below the day's number and the day tells how many more it holds. With
// PLUMETRA_VIEW_SHOTS set to a folder the composed windows are saved there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <libical/ical.h>

#include "common/IcalText.h"
#include "common/StoreHost.h"
#include "common/LastStoreNotice.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "handlers/HostServices.h"
#include "handlers/iCalendarHandler.h"
#include "items/CalendarItemMaker.h"
#include "items/ItemCalendar.h"
#include "items/ItemSchedule.h"
#include "items/ItemScheduleEvent.h"
#include "items/LocalCalendarSupport.h"
#include "model/CalendarManager.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "windows/ItemGroupScroll.h"
#include "windows/SkinItemsSupport.h"
#include "windows/skinset/SkinXML.h"

namespace
{
using skin_items_test::CCompositeWindow;
using skin_items_test::Mouse;

// The week of Monday 9 March 2026: a few events on the Wednesday.
const char c_Calendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:early@x\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Early run\r\n"
    "DTSTART:20260311T053000\r\nDTEND:20260311T063000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:review@x\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Design review\r\n"
    "DTSTART:20260311T140000\r\nDTEND:20260311T153000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:trip@x\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Trip\r\n"
    "DTSTART;VALUE=DATE:20260312\r\nDTEND;VALUE=DATE:20260314\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Wednesday 11 March 2026, 15:10.
const wxDateTime c_Now(11, wxDateTime::Mar, 2026, 15, 10, 0);

struct View
{
  const wchar_t* skin;
  const wchar_t* window;
};

class DefaultSkinSchedule : public testing::TestWithParam<View>
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CClock::Set(c_Now);
    m_Host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
    m_Previous = CHostServices::Install(&m_Services);
    m_PreviousMaker = CSkinCalendarItems::Install(&m_Maker);
    m_Services.m_Store.SaveInBackground(true);
    m_Calendar = std::make_unique<local_calendar_test::CLocalCalendar>(m_Services.m_Store, c_Calendar);
  }

  void TearDown() override
  {
    m_Window.reset();
    m_Built.reset();
    m_Skin.reset();
    m_Services.m_Store.WaitForWrites(nullptr);
    CSkinCalendarItems::Install(m_PreviousMaker);
    CHostServices::Install(m_Previous);
    CClock::Set(wxDateTime());
    testing_seams::Reset();
    m_Calendar.reset();
  }

  // The skin's window moved into one that keeps its composed image, laid
  // out and drawn as the program shows it.
  CItemSchedule* Show() { return Show<CItemSchedule>(GetParam()); }
  template <typename Item>
  Item* Show(const View& view)
  {
    m_Skin = std::make_unique<CSkinXML>(wxString(PLUMETRA_STAGE_DIR) + L"/skins/" + view.skin + L"/skin.xml", view.skin,
                                        false, testing_seams::Views());
    if (!m_Skin->LoadSkin(false) || !m_Skin->ReadElements() || !m_Skin->ReadColors())
      return nullptr;
    m_Skin->ReadCategories(false);
    m_Built = m_Skin->CreateWindow(view.window);
    if (!m_Built)
      return nullptr;
    CWindowContainer* built = m_Built.get();
    m_Window = std::make_unique<CCompositeWindow>(view.window, m_Skin.get());
    m_Window->m_SkinSize = built->m_SkinSize;
    Item* shown = nullptr;
    for (auto& item : built->m_Items)
    {
      item->SetWindow(m_Window.get());
      if (auto* found = dynamic_cast<Item*>(item.get()))
        shown = found;
      m_Window->AddItem(std::move(item));
    }
    built->m_Items.clear();
    m_Window->Create();
    Redraw();
    return shown;
  }

  // What the program does to a window after a change of the store or at a
  // redraw of every window: lays it out again and draws it.
  void Redraw()
  {
    m_Window->Initialize(false);
    m_Window->RedrawContents(true);
  }

  void Save(const wxString& what) { Save(GetParam(), what); }
  void Save(const View& view, const wxString& what)
  {
    const char* folder = getenv("PLUMETRA_VIEW_SHOTS");
    if (folder && *folder && m_Window->m_Composite.IsOk())
      m_Window->m_Composite.SaveFile(wxString::FromUTF8(folder) + L"/" + view.skin + L"-" + view.window + L"-" + what +
                                         L".png",
                                     wxBITMAP_TYPE_PNG);
  }

  // An event as the editor saves it: added to the calendar and written.
  void SaveFromEditor(const std::string& uid, const std::string& start)
  {
    CHandlerArray handlers;
    handlers.Add(m_Calendar->m_Handler.get());
    m_Services.m_Store.AddComponent(
        testing_ical::Parse("VEVENT", {"UID:" + uid, "SUMMARY:Saved " + uid, "DTSTART:" + start,
                                       "DTEND:" + start.substr(0, 9) + "235900"}),
        handlers, CCalendarManager::MODE_SAVE);
    bool allWritten = true;
    m_Services.m_Store.FlushComponents(allWritten);
  }

  // The UIDs of the items the window's event boxes show.
  std::set<wxString> BoxUids()
  {
    std::set<wxString> uids;
    std::function<void(const std::vector<std::unique_ptr<CItem>>&)> walk = [&](const auto& items) {
      for (const auto& item : items)
      {
        auto* box = dynamic_cast<const CItemScheduleEvent*>(item.get());
        if (box && box->m_Component && box->m_Component->m_Component)
          uids.insert(CUtil::GetGUID(box->m_Component->m_Component.get()));
        if (auto* group = dynamic_cast<CItemGroup*>(item.get()))
          walk(group->m_Children);
        if (auto* month = dynamic_cast<CItemCalendar*>(item.get()))
          walk(month->m_EventBoxes);
        if (auto* schedule = dynamic_cast<CItemSchedule*>(item.get()))
        {
          walk(schedule->m_GridGroup->m_Children);
          walk(schedule->m_AllDayGroup->m_Children);
        }
      }
    };
    walk(m_Window->m_Items);
    return uids;
  }

  // Fault pinned: every change of the store laid every window out again
  // (at 100,000 items a delete held the GUI thread 215 ms). The window now
  // tells from the store's notice whether it shows the change; the program
  // lays out only those that do, so one that says no must hold nothing the
  // change touched, and one that says yes shows the change once laid out.
  void ExpectChangesShownWhereTheyFall(const std::string& shownStart)
  {
    CLastStoreNotice notice(m_Services.m_Store);
    SaveFromEditor("september", "20260911T090000");
    EXPECT_FALSE(m_Window->ShowsChange(notice.m_Change)) << "September is not shown";
    CHandlerArray handlers;
    handlers.Add(m_Calendar->m_Handler.get());
    m_Services.m_Store.AddComponent(testing_ical::Parse("VTODO", {"UID:task", "SUMMARY:Task", "DUE:20260311T170000"}),
                                    handlers, CCalendarManager::MODE_SAVE);
    bool allWritten = true;
    m_Services.m_Store.FlushComponents(allWritten);
    EXPECT_FALSE(m_Window->ShowsChange(notice.m_Change)) << "tasks are not shown in calendars";

    SaveFromEditor("shown", shownStart);
    EXPECT_TRUE(m_Window->ShowsChange(notice.m_Change));
    Redraw();
    EXPECT_EQ(1u, BoxUids().count(L"shown"));
    m_Services.m_Store.DeleteComponent(L"shown", nullptr, true, false);
    EXPECT_TRUE(m_Window->ShowsChange(notice.m_Change));
    Redraw();
    EXPECT_EQ(0u, BoxUids().count(L"shown"));
    EXPECT_EQ(0u, BoxUids().count(L"september"));
  }

  // How far below the grid's top the current time stands, in pixels.
  static int NowBelowTop(CItemSchedule& schedule)
  {
    const wxDateTime now = CClock::Now();
    return schedule.m_TimeTopMargin + schedule.MinsToHeight(now.GetHour() * 60 + now.GetMinute()) -
           schedule.m_GridGroup->GetContentOffset();
  }

  // The window host of the windows made here: it shows March 2026.
  skin_items_test::CRecordingHost m_Host;
  CStoreHost m_Services;
  CHostServices* m_Previous = nullptr;
  CCalendarItemMaker m_Maker;
  CSkinCalendarItems* m_PreviousMaker = nullptr;
  // Its handler outlives the items that point at it.
  std::unique_ptr<local_calendar_test::CLocalCalendar> m_Calendar;
  std::unique_ptr<CSkinXML> m_Skin;
  // The window the skin made: the templates inside the items keep pointing
  // at it.
  std::unique_ptr<CWindowContainer> m_Built;
  std::unique_ptr<CCompositeWindow> m_Window;  // goes first: its items point at the skin
};

// Scrolled up to the early morning, then an event saved in the editor a
// few minutes later: the Day and Week windows were back at the afternoon,
// as every redraw after a minute scrolled the grid to the current time.
TEST_P(DefaultSkinSchedule, ThePlaceAPersonScrolledToHoldsUntilTheShownDaysChange)
{
  CItemSchedule* schedule = Show();
  ASSERT_NE(nullptr, schedule);
  ASSERT_TRUE(schedule->m_AutoScroll);
  CItemGroupScroll& grid = *schedule->m_GridGroup;
  ASSERT_GT(grid.m_ContentsHeight, grid.m_Rect.height) << "the grid must scroll";
  // The current time about three tenths of the grid's height below its top.
  const int tenth = grid.m_Rect.height / 10;
  EXPECT_NEAR(3 * tenth, NowBelowTop(*schedule), tenth / 2);
  const int followed = grid.GetContentOffset();
  Save(L"now");

  // The wheel over the grid, up until 05:00 is in view at its top.
  const int five = schedule->m_TimeTopMargin + schedule->MinsToHeight(5 * 60);
  const wxPoint over(grid.m_Rect.x + grid.m_Rect.width / 2, grid.m_Rect.y + grid.m_Rect.height / 2);
  for (int notch = 0; notch < 40 && grid.GetContentOffset() > five; ++notch)
  {
    wxMouseEvent wheel = Mouse(wxEVT_MOUSEWHEEL, over.x, over.y, 120);
    m_Window->OnMouseWheel(wheel);
  }
  m_Window->RedrawContents(true);
  const int chosen = grid.GetContentOffset();
  ASSERT_LE(chosen, five);
  ASSERT_LT(chosen, followed - 5 * tenth);
  Save(L"scrolled");

  struct Step
  {
    const char* what;
    int minutes;     // after the last step
    bool saveEvent;  // an event saved from the editor first
  };
  const Step steps[] = {
      {"the editor saved an event", 3, true},
      {"a redraw a minute later", 1, false},
      {"a redraw within the minute", 0, false},
      {"another event saved an hour later", 60, true},
  };
  int saved = 0;
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.what);
    CClock::Set(CClock::Now() + wxTimeSpan::Minutes(step.minutes));
    if (step.saveEvent)
      SaveFromEditor("saved" + std::to_string(++saved), "20260311T160000");
    Redraw();
    EXPECT_EQ(chosen, grid.GetContentOffset());
  }
  Save(L"after-changes");

  // Other days shown: the current time comes back into view. The Day
  // window shows today, the Week window the week: the next day, the next
  // week (the schedule's menu steps a week at a time).
  CClock::Set(wxDateTime(12, wxDateTime::Mar, 2026, 9, 30, 0));
  if (schedule->m_DayCount > 1)
    m_Window->m_ScheduleOffset = 7;
  Redraw();
  EXPECT_NEAR(3 * tenth, NowBelowTop(*schedule), tenth / 2);
  Save(L"next-days");
}

TEST_P(DefaultSkinSchedule, AChangeIsShownByTheWindowOnlyWhereItFalls)
{
  ASSERT_NE(nullptr, Show());
  ExpectChangesShownWhereTheyFall("20260311T160000");
}

INSTANTIATE_TEST_SUITE_P(Skins, DefaultSkinSchedule,
                         testing::Values(View{L"Tintabria", L"Day"}, View{L"Tintabria", L"Week"},
                                         View{L"Nivelle4", L"Day"}, View{L"Nivelle4", L"Week"}),
                         [](const testing::TestParamInfo<View>& info) {
                           return std::string(wxString(info.param.skin).ToStdString()) +
                                  wxString(info.param.window).ToStdString();
                         });
}  // namespace

namespace
{
class DefaultSkinMonth : public DefaultSkinSchedule
{
};

// The boxes a day of the month shows.
int BoxesOn(const CItemCalendar& month, int day)
{
  int count = 0;
  for (const auto& item : month.m_EventBoxes)
  {
    const auto* box = static_cast<const CItemScheduleEvent*>(item.get());
    if (box->m_Date.IsValid() && box->m_Date.GetDay() == day)
      ++count;
  }
  return count;
}

// The text of a day's mark, "" for none.
wxString MarkOn(const CItemCalendar& month, int day)
{
  for (const CItemCalendar::MoreMark& mark : month.m_MoreMarks)
    if (mark.day.GetDay() == day)
      return mark.text;
  return wxString();
}

// With more than about three items on a day the boxes shrank to 2-3 pixel
// strips without their titles, laid over the days' numbers.
TEST_P(DefaultSkinMonth, BusyDaysShowBoxesALineHighBelowTheNumberAndCountTheRest)
{
  // Wednesday 11 March: eight items more than its two; Thursday: four and
  // the trip that goes on into Friday.
  for (int n = 0; n < 8; ++n)
    SaveFromEditor("wed" + std::to_string(n), "20260311T0" + std::to_string(n + 1) + "0000");
  for (int n = 0; n < 4; ++n)
    SaveFromEditor("thu" + std::to_string(n), "20260312T0" + std::to_string(n + 1) + "0000");
  CItemCalendar* month = Show<CItemCalendar>(GetParam());
  ASSERT_NE(nullptr, month);
  Save(L"busy");

  const CItemCalendar::GridGeometry grid = month->GetGridGeometry();
  ASSERT_TRUE(grid.valid);
  // The day cell a point of the grid lies in.
  const auto cellAt = [&](const wxPoint& point) {
    const int left = month->m_Rect.x + CItemCalendar::CalcX(grid.firstDayColumn, grid.firstColumn, grid.column);
    const int top = month->m_Rect.y + CItemCalendar::CalcY(grid.firstDayRow, grid.firstRow, grid.row);
    return wxRect(left + (point.x - left) / grid.column * grid.column, top + (point.y - top) / grid.row * grid.row,
                  grid.column, grid.row);
  };
  // A box's text is a line high; the skins give it no margin above or below.
  const int line = month->EventLineHeight();
  ASSERT_GT(line, 0);
  struct Shown
  {
    wxRect rect;  // where it is drawn
    wxRect text;  // where its text goes
  };
  std::vector<Shown> shown;
  for (const auto& box : month->m_EventBoxes)
    shown.push_back({box->m_Rect, static_cast<const CItemScheduleEvent*>(box.get())->m_TextRect});
  for (const CItemCalendar::MoreMark& mark : month->m_MoreMarks)
    shown.push_back({mark.rect, mark.rect});
  for (const Shown& box : shown)
  {
    const wxRect cell = cellAt(box.rect.GetTopLeft());
    const wxRect number = month->DayNumberRect(cell);
    SCOPED_TRACE(testing::Message() << "box at " << box.rect.x << "," << box.rect.y << " " << box.rect.width << "x"
                                    << box.rect.height);
    EXPECT_GE(box.text.height, line);
    EXPECT_GT(box.rect.y, number.GetBottom());
    EXPECT_LE(box.rect.GetBottom(), cell.GetBottom());
  }

  // What a day shows, boxes and its mark, accounts for every item.
  const auto shownOn = [&](int day) {
    const wxString mark = MarkOn(*month, day);
    long more = 0;
    if (!mark.StartsWith(L"+") || !mark.Mid(1).ToLong(&more))
      more = 0;
    return BoxesOn(*month, day) + static_cast<int>(more);
  };
  EXPECT_EQ(10, shownOn(11));
  EXPECT_EQ(5, shownOn(12));
  EXPECT_FALSE(month->m_MoreMarks.empty());
}

// At its size the window had room for one box a day and "+N" beside it:
// nearly every day of a busy month hid its items behind the count.
TEST_P(DefaultSkinMonth, AtItsSizeADayShowsThreeOfItsItems)
{
  // Wednesday 11 March: a third item beside its two; Tuesday: nine.
  SaveFromEditor("wed", "20260311T080000");
  for (int n = 0; n < 9; ++n)
    SaveFromEditor("tue" + std::to_string(n), "20260310T0" + std::to_string(n + 1) + "0000");
  CItemCalendar* month = Show<CItemCalendar>(GetParam());
  ASSERT_NE(nullptr, month);
  EXPECT_EQ(wxSize(430, 400), m_Window->m_SkinSize);
  Save(L"three");

  EXPECT_EQ(3, BoxesOn(*month, 11));
  EXPECT_EQ(L"", MarkOn(*month, 11));
  // A busy day's third lane tells how many more it holds.
  EXPECT_EQ(2, BoxesOn(*month, 10));
  EXPECT_EQ(L"+7", MarkOn(*month, 10));
}

TEST_P(DefaultSkinMonth, AChangeIsShownByTheWindowOnlyWhereItFalls)
{
  ASSERT_NE(nullptr, Show<CItemCalendar>(GetParam()));
  ExpectChangesShownWhereTheyFall("20260325T100000");
}

INSTANTIATE_TEST_SUITE_P(Skins, DefaultSkinMonth,
                         testing::Values(View{L"Tintabria", L"Large Calendar"}, View{L"Nivelle4", L"Large Calendar"}),
                         [](const testing::TestParamInfo<View>& info) {
                           return std::string(wxString(info.param.skin).ToStdString()) + "LargeCalendar";
                         });
}  // namespace
