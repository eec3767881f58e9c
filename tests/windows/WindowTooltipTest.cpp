// The tooltip window and its texts: where a tooltip goes beside the pointer,
// how hovering arms, switches and closes it, that a replaced tray client is
// never left on show, and the header and body texts of events and tasks
// with their category looks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ItemTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Util.h"
#include "platform/WindowBackend.h"
#include "windows/TooltipContents.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "common/TestProgram.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"
#include "common/TestViews.h"

namespace
{
using item_test::CBareSkin;
using item_test::CFillItem;

// Placement numbers as the table shows them: 1 opens right of and above the anchor, 2 left and
// above, 3 right and below, 4 left and below. The choice and the resulting top-left corner are
// checked separately, since a correct side can still come with a wrong offset.
TEST(TooltipPlacement, OpensWhereTheDisplayLeavesRoom)
{
  const wxRect display(0, 0, 1920, 1080);
  // The offset enters each side differently. Right gives x = 500 - 6 = 494 and left gives 1820 -
  // 300 + 6 = 1526; above gives y = 500 - 100 + 6 = 406 and below gives 20 + 6 = 26.
  const wxPoint offset(6, 6);
  // The last two cases fit neither above nor below, so the side with more room wins. At y 700
  // there are 700 pixels above and 380 below: the tip goes above, and 700 - 900 + 6 = -194 is held
  // at 0. At y 300 it goes below at 306 and may run past the bottom edge.
  struct Case
  {
    const char* name;
    wxPoint anchor;
    wxSize size;
    int placement;
    wxPoint position;
  } cases[] = {
      {"room right and above", {500, 500}, {300, 100}, 1, {494, 406}},
      {"300 wide, 100 from the right edge, room above", {1820, 500}, {300, 100}, 2, {1526, 406}},
      {"300 wide, 100 from the right edge, 20 below the top", {1820, 20}, {300, 100}, 4, {1526, 26}},
      {"20 below the top", {500, 20}, {300, 100}, 3, {494, 26}},
      {"taller than the room above, more room above", {500, 700}, {300, 900}, 1, {494, 0}},
      {"taller than the room above, more room below", {500, 300}, {300, 900}, 3, {494, 306}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    wxPoint position;
    EXPECT_EQ(c.placement, CWindowTooltip::ChoosePlacement(c.anchor, c.size, &display, offset, position));
    EXPECT_EQ(c.position, position);
  }
  // Without a display there is nothing to fit into: placement 1 is reported and the position is
  // the anchor itself, with neither size nor offset applied.
  wxPoint position;
  EXPECT_EQ(1, CWindowTooltip::ChoosePlacement(wxPoint(-50, -50), wxSize(10, 10), nullptr, offset, position));
  EXPECT_EQ(wxPoint(-50, -50), position);
}

class WindowTooltipTest : public testing::Test
{
 protected:
  // Area a covers x 0 to 10 and b covers x 20 to 30, both 10 high, so a test can hit one, the
  // other or neither by coordinates alone. Moving the unique_ptr into the owner leaves the item at
  // its address, which is why the two client pointers are taken before the move.
  WindowTooltipTest() : m_Skin(L"Test"), m_Owner(L"Calendar", &m_Skin, testing_seams::Views()), m_Tooltip(&m_Skin, testing_seams::Views())
  {
    auto item = std::make_unique<CFillItem>(&m_Skin, &m_Owner);
    m_A = item->AddArea(wxRect(0, 0, 10, 10), L"a");
    m_B = item->AddArea(wxRect(20, 0, 10, 10), L"b");
    m_A->window = m_B->window = &m_Owner;
    m_Owner.AddItem(std::move(item));
  }

  // Hands the motion straight to the tooltip, bypassing the owner's own mouse handlers. No event
  // loop runs in these tests, so a started timer stays running and the armed state can be
  // inspected without a race.
  void Move(int x, int y, bool shift = false)
  {
    wxMouseEvent event(wxEVT_MOTION);
    event.m_x = x;
    event.m_y = y;
    event.m_shiftDown = shift;
    m_Tooltip.MouseMove(&m_Owner, event);
  }

  // Declared first because the owner and the tooltip both take its address in their constructors,
  // and so that it is destroyed after them.
  CBareSkin m_Skin;
  CWindowContainer m_Owner;
  CWindowTooltip m_Tooltip;
  TooltipClient* m_A;
  TooltipClient* m_B;
};

TEST_F(WindowTooltipTest, HoveringArmsSwitchesAndCloses)
{
  // (5, 5) lies in area a, (25, 5) in area b and (50, 50) in neither.
  Move(5, 5);
  EXPECT_EQ(m_A, m_Tooltip.m_CurrentClient);
  EXPECT_TRUE(m_Tooltip.m_OpenTimer.IsRunning());
  // Another area while only armed: the delay starts again for it.
  Move(25, 5);
  EXPECT_EQ(m_B, m_Tooltip.m_CurrentClient);
  EXPECT_TRUE(m_Tooltip.m_OpenTimer.IsRunning());
  // With Shift held nothing changes, not even leaving the area.
  Move(50, 50, true);
  EXPECT_EQ(m_B, m_Tooltip.m_CurrentClient);
  Move(50, 50);
  EXPECT_EQ(nullptr, m_Tooltip.m_CurrentClient);
  EXPECT_FALSE(m_Tooltip.m_OpenTimer.IsRunning());
}

// Disabling behaves as a depth, not a flag. Two disables followed by one enable leave one
// outstanding, so hovering still arms nothing; the second enable brings it back to zero and the
// next move arms area a. The first disable also drops a client that is already armed.
TEST_F(WindowTooltipTest, DisablingNestsUntilEachIsUndone)
{
  Move(5, 5);
  m_Tooltip.DisableTooltip();  // a context menu
  EXPECT_EQ(nullptr, m_Tooltip.m_CurrentClient);
  m_Tooltip.DisableTooltip();  // a drag inside it
  m_Tooltip.EnableTooltip(false);
  // One disable is still outstanding here, so a move over area a has to be ignored.
  Move(5, 5);
  EXPECT_EQ(nullptr, m_Tooltip.m_CurrentClient);
  m_Tooltip.EnableTooltip(false);
  Move(5, 5);
  EXPECT_EQ(m_A, m_Tooltip.m_CurrentClient);
}

// Two skin windows of one session with its tooltip window, each with one
// tooltip area over its top-left corner.
class TooltipAcrossWindows : public testing::Test
{
 protected:
  // The session takes over the skin data and with it the tooltip and the windows, so the raw
  // tooltip pointer is fetched before the move. The session has to exist before the windows are
  // added, because each one joins it.
  TooltipAcrossWindows() : m_Skin(L"Test")
  {
    auto skins = std::make_unique<SkinData>();
    skins->tooltipWindow = std::make_unique<CWindowTooltip>(&m_Skin, testing_seams::Views());
    m_Tooltip = skins->tooltipWindow.get();
    m_Session = std::make_unique<CSkinSession>(std::move(skins), nullptr);
    m_List = AddWindow(L"Event List", m_ListArea);
    m_Calendar = AddWindow(L"Calendar", m_CalendarArea);
  }
  // Ends the session, and with it the windows and the tooltip, while the skin they point to is
  // still alive. The raw pointers of the fixture dangle from here on.
  ~TooltipAcrossWindows() override { m_Session.reset(); }

  // Returns the window and, through the reference, its tooltip area. Both are borrowed: the
  // session's skin data owns the window from the push_back on, so the raw pointer is taken before
  // the move.
  CWindowContainer* AddWindow(const wxString& name, TooltipClient*& area)
  {
    auto window = std::make_unique<CWindowContainer>(name, &m_Skin, testing_seams::Views());
    // The session is the link between this window and the shared tooltip; the constructor is given
    // only the name, the skin and the views.
    window->JoinSession(*m_Session);
    auto item = std::make_unique<CFillItem>(&m_Skin, window.get());
    area = item->AddArea(wxRect(0, 0, 50, 50), name);
    area->window = window.get();
    window->AddItem(std::move(item));
    // Twice the area's width and height, so a point can be inside the window and yet outside its
    // tooltip area.
    window->m_Size = wxSize(100, 100);
    CWindowContainer* added = window.get();
    m_Session->Skins().windows.push_back(std::move(window));
    return added;
  }

  // Puts the window where the pointer is, or well away from it.
  static void PlaceWindow(CWindowContainer* window, bool underPointer)
  {
    // Works from the real pointer position, which the test cannot set, so the window is moved
    // instead. Shifted by (-10, -10), the window has the pointer at its own (10, 10), inside both
    // window and area; shifted by (500, 500), its corner lies well right of and below the pointer.
    const wxPoint pointer = platform::PointerPosition();
    window->m_Position = underPointer ? pointer - wxPoint(10, 10) : pointer + wxPoint(500, 500);
  }

  // Calls the window's handlers directly. Anything but an enter event goes to OnMouseMove,
  // including wxEVT_NULL, which stands for the move a window makes up for itself. The event
  // coordinates are independent of where PlaceWindow put the window.
  static void Mouse(CWindowContainer* window, wxEventType type, int x, int y)
  {
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    if (type == wxEVT_ENTER_WINDOW)
      window->OnMouseEnter(event);
    else
      window->OnMouseMove(event);
  }

  CBareSkin m_Skin;
  std::unique_ptr<CSkinSession> m_Session;
  CWindowTooltip* m_Tooltip = nullptr;
  CWindowContainer* m_List = nullptr;
  CWindowContainer* m_Calendar = nullptr;
  TooltipClient* m_ListArea = nullptr;
  TooltipClient* m_CalendarArea = nullptr;
};

// The first day hovered after the pointer rested on the event list showed
// no tooltip: the list's catch-up move, a second after the pointer left it,
// closed the tooltip the day had just armed.
TEST_F(TooltipAcrossWindows, TheCatchUpMoveOfAWindowLeftClosesOnlyItsOwnTooltip)
{
  PlaceWindow(m_List, false);
  PlaceWindow(m_Calendar, true);
  Mouse(m_List, wxEVT_MOTION, 5, 5);
  ASSERT_EQ(m_ListArea, m_Tooltip->m_CurrentClient);
  // Set by hand in place of a leave event, so the window is in the state from which its late move
  // comes.
  m_List->m_MouseLeft = true;  // the pointer went on to the calendar
  Mouse(m_Calendar, wxEVT_MOTION, 5, 5);
  ASSERT_EQ(m_CalendarArea, m_Tooltip->m_CurrentClient);
  // The list's late move lies outside all its areas, which would normally close the tooltip. By
  // now the current client belongs to the calendar, so it has to survive with its open timer still
  // running.
  Mouse(m_List, wxEVT_NULL, -300, -300);
  EXPECT_EQ(m_CalendarArea, m_Tooltip->m_CurrentClient);
  EXPECT_TRUE(m_Tooltip->m_OpenTimer.IsRunning());

  // Its own tooltip goes, the pointer being elsewhere.
  m_List->m_MouseLeft = false;
  // Now the pointer is over neither window; the list was already placed away at the start. The
  // same late move must then close the tooltip, because the current client is the list's own.
  PlaceWindow(m_Calendar, false);
  Mouse(m_List, wxEVT_MOTION, 5, 5);
  ASSERT_EQ(m_ListArea, m_Tooltip->m_CurrentClient);
  m_List->m_MouseLeft = true;
  Mouse(m_List, wxEVT_NULL, -300, -300);
  EXPECT_EQ(nullptr, m_Tooltip->m_CurrentClient);
}

// After a context menu, whose grab the window sees as the pointer leaving,
// the window's own moves were passed over until its next tick.
TEST_F(TooltipAcrossWindows, BackOverAWindowItsMovesArmItsTooltipAtOnce)
{
  PlaceWindow(m_Calendar, true);
  m_Calendar->m_MouseLeft = true;
  // The enter event has to come before the motion: the window is still marked as left, and the
  // motion that follows must arm the tooltip with no tick in between.
  Mouse(m_Calendar, wxEVT_ENTER_WINDOW, 5, 5);
  Mouse(m_Calendar, wxEVT_MOTION, 5, 5);
  EXPECT_EQ(m_CalendarArea, m_Tooltip->m_CurrentClient);
}

// Regression: the window kept pointing at the tray client it had just
// deleted, and its timers went on for it.
TEST_F(WindowTooltipTest, ReplacingTheTrayClientOnShowClosesItFirst)
{
  // The client needs a text, because with the tray tip set to show only when there are events, one
  // without texts would not open.
  auto tray = std::make_unique<TooltipClient>();
  tray->texts.push_back(std::make_unique<TooltipText>());
  tray->texts[0]->header = L"Today";
  m_Tooltip.SetTrayTooltip(std::move(tray));
  m_Tooltip.ShowTrayTooltip(wxPoint(100, 5), 5000);
  // Asking for the tray tip arms it like a hover does: the client becomes current while the open
  // timer is still running.
  ASSERT_EQ(m_Tooltip.m_TrayClient.get(), m_Tooltip.m_CurrentClient);
  ASSERT_TRUE(m_Tooltip.m_OpenTimer.IsRunning());

  // The replacement destroys the old client, so the current pointer must be cleared and both
  // timers stopped. The new client does not take its place on show; it waits for the next request.
  m_Tooltip.SetTrayTooltip(std::make_unique<TooltipClient>());
  EXPECT_EQ(nullptr, m_Tooltip.m_CurrentClient);
  EXPECT_FALSE(m_Tooltip.m_OpenTimer.IsRunning());
  EXPECT_FALSE(m_Tooltip.m_CheckTimer.IsRunning());
}

// A redraw of all windows hands over a maker; today's texts are made when
// the tip is first asked for, once, and a later redraw's maker replaces a
// tip on show.
TEST_F(WindowTooltipTest, TheTrayClientIsMadeOnceWhenTheTipIsFirstAskedFor)
{
  // With 1 the tip opens only if there are texts, so the empty results further down must leave it
  // closed.
  CConfig::Current()->m_ShowTrayTip.m_Value = 1;
  int made = 0;
  // The maker captures a local by reference, so it may run only while this test body is active.
  // The counter tells when and how often it ran.
  m_Tooltip.SetTrayTooltipMaker([&made]() {
    ++made;
    auto tray = std::make_unique<TooltipClient>();
    tray->texts.push_back(std::make_unique<TooltipText>());
    tray->texts[0]->header = L"Today";
    return tray;
  });
  // Handing over the maker must not run it; the cost is put off until someone asks for the tip.
  EXPECT_EQ(0, made);
  EXPECT_EQ(nullptr, m_Tooltip.m_TrayClient.get());

  m_Tooltip.ShowTrayTooltip(wxPoint(100, 5), 5000);
  EXPECT_EQ(1, made);
  ASSERT_NE(nullptr, m_Tooltip.m_TrayClient.get());
  EXPECT_EQ(m_Tooltip.m_TrayClient.get(), m_Tooltip.m_CurrentClient);
  m_Tooltip.ShowTrayTooltip(wxPoint(100, 5), 5000);
  EXPECT_EQ(1, made);

  // No events today: no client, and the maker is not asked again.
  int empty = 0;
  // Setting a new maker closes the tip on show and discards its client at once, without running
  // the new maker.
  m_Tooltip.SetTrayTooltipMaker([&empty]() {
    ++empty;
    return std::unique_ptr<TooltipClient>();
  });
  EXPECT_EQ(nullptr, m_Tooltip.m_CurrentClient);
  EXPECT_FALSE(m_Tooltip.m_OpenTimer.IsRunning());
  // A null result counts as an answer. Of the two requests only the first runs the maker, so a day
  // without events does not repeat the work on every request.
  for (int i = 0; i < 2; ++i)
  {
    m_Tooltip.ShowTrayTooltip(wxPoint(100, 5), 5000);
    EXPECT_EQ(nullptr, m_Tooltip.m_CurrentClient);
  }
  EXPECT_EQ(1, empty);

  // A client handed over directly drops a maker still waiting.
  int waiting = 0;
  m_Tooltip.SetTrayTooltipMaker([&waiting]() {
    ++waiting;
    return std::unique_ptr<TooltipClient>();
  });
  auto tray = std::make_unique<TooltipClient>();
  tray->texts.push_back(std::make_unique<TooltipText>());
  // The direct client wins over the pending maker: the request below shows this client and the
  // counter stays at 0.
  m_Tooltip.SetTrayTooltip(std::move(tray));
  m_Tooltip.ShowTrayTooltip(wxPoint(100, 5), 5000);
  EXPECT_EQ(0, waiting);
  EXPECT_EQ(m_Tooltip.m_TrayClient.get(), m_Tooltip.m_CurrentClient);
  m_Tooltip.SetTrayTooltip(nullptr);
}

// The setting decides together with the texts: 0 opens even without any, 1 needs at least one and
// 2 keeps the tip closed even with texts. It is the presence of an entry that counts, as the one
// added here has no header.
TEST_F(WindowTooltipTest, TheTrayTipOpensOnRequestOnlyAsShowTrayTipAllows)
{
  struct Case
  {
    const char* name;
    int showTrayTip;
    bool withTexts;
    bool opens;
  } cases[] = {
      {"always, no events", 0, false, true},
      {"with events, none today", 1, false, false},
      {"with events, some today", 1, true, true},
      {"never", 2, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CConfig::Current()->m_ShowTrayTip.m_Value = c.showTrayTip;
    auto tray = std::make_unique<TooltipClient>();
    if (c.withTexts)
      tray->texts.push_back(std::make_unique<TooltipText>());
    m_Tooltip.SetTrayTooltip(std::move(tray));
    m_Tooltip.ShowTrayTooltip(wxPoint(100, 5), 5000);
    EXPECT_EQ(c.opens, m_Tooltip.m_CurrentClient != nullptr);
    // Closes the tip, so that a client left current by this case cannot be mistaken for an opening
    // in the next.
    m_Tooltip.SetTrayTooltip(nullptr);
  }
}

// ---- Texts ----

class TooltipContentsTest : public testing::Test, public testing_seams::CQuietWindowHost
{
 protected:
  // Runs once before the first test of the suite, ahead of any conversion of event times.
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }

  TooltipContentsTest() : m_Skin(L"Test"), m_Home(nullptr, L"Home", L"iCalendar Format"),
                          m_Work(nullptr, L"Work", L"iCalendar Format")
  {
  }

  wxDateTime GetDisplayMonth() override { return wxDateTime(); }
  wxString GetApplicationTitle() override { return L"Test"; }
  CCalendarManager* ViewStore() override { return &m_Store; }

  // Files a parsed component in the store and returns the store's record for it, under Home unless
  // handlers are given. The store lives through a whole test, so every call within one test needs
  // its own UID.
  CalendarComponent* Add(const char* kind, const std::vector<std::string>& lines,
                         std::vector<CCalendarHandler*> handlers = {})
  {
    IcalComponentPtr component = testing_ical::Parse(kind, lines);
    // Read before the component is moved into the store, as the pointer is empty afterwards.
    const wxString uid = CUtil::GetGUID(component.get());
    CHandlerArray array;
    for (CCalendarHandler* handler : handlers.empty() ? std::vector<CCalendarHandler*>{&m_Home} : handlers)
      array.Add(handler);
    m_Store.AddComponent(std::move(component), array, 0);
    bool allWritten = true;
    m_Store.FlushComponents(allWritten);
    return m_Store.GetComponent(uid);
  }

  // A moment in March 2026. The 2nd is a Monday, which the weekly rule in the instance test relies
  // on.
  static wxDateTime At(int day, int hour, int minute = 0)
  {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Mar, 2026,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
  }
  // Expected texts built with this and Date follow the configured formats instead of fixing a date
  // layout in the test.
  static wxString Time(const wxDateTime& t) { return CUtil::FormatTime(t, CConfig::Current()->m_TimeFormat.m_Value); }
  static wxString Date(const wxDateTime& t) { return CUtil::FormatDate(t, CConfig::Current()->m_DateFormat.m_Value); }

  CBareSkin m_Skin;
  CCalendarManager m_Store;
  CCalendarHandler m_Home;
  CCalendarHandler m_Work;
};

TEST_F(TooltipContentsTest, HeadersOfEventsAndTasks)
{
  // Keeps the calendar names out of the headers, so that the table tests times, summary and
  // location alone.
  CConfig::Current()->m_EventListShowCalendar.Set(L"", L"", false);
  // An end equal to the start is left out, and an event over midnight shows the date at both ends.
  // "*Empty*" stands in for a missing summary only when there would be no other text: a timed
  // event keeps its time instead, with the separating space after it.
  struct Case
  {
    const char* name;
    const char* kind;
    std::vector<std::string> lines;
    // The day the tooltip is for, which picks the occurrence. The daily shift starting on the
    // 10th, asked for on the 13th, must read 13th 22:00 to 14th 02:00, not the dates of its
    // DTSTART.
    wxDateTime date;
    wxString header;
  } cases[] = {
      {"timed", "VEVENT", {"UID:1", "SUMMARY:Meeting", "DTSTART:20260310T100000", "DTEND:20260310T110000"},
       At(10, 0), L"10:00 - 11:00 Meeting"},
      {"end equals start", "VEVENT", {"UID:2", "SUMMARY:Call", "DTSTART:20260310T100000", "DTEND:20260310T100000"},
       At(10, 0), L"10:00 Call"},
      {"over midnight", "VEVENT", {"UID:3", "SUMMARY:Night", "DTSTART:20260310T220000", "DTEND:20260311T020000"},
       At(10, 0), Date(At(10, 22)) + L" 22:00 - " + Date(At(11, 2)) + L" " + Time(At(11, 2)) + L" Night"},
      {"a later occurrence over midnight", "VEVENT",
       {"UID:4", "SUMMARY:Shift", "DTSTART:20260310T220000", "DTEND:20260311T020000", "RRULE:FREQ=DAILY"},
       At(13, 0), Date(At(13, 22)) + L" 22:00 - " + Date(At(14, 2)) + L" " + Time(At(14, 2)) + L" Shift"},
      {"all-day without summary", "VEVENT", {"UID:5", "DTSTART;VALUE=DATE:20260310"}, At(10, 0), L"*Empty*"},
      {"task without summary", "VTODO", {"UID:6"}, At(10, 0), L"*Empty*"},
      {"timed without summary keeps its time", "VEVENT",
       {"UID:7", "DTSTART:20260310T100000", "DTEND:20260310T110000"}, At(10, 0), L"10:00 - 11:00 "},
      {"location", "VEVENT",
       {"UID:8", "SUMMARY:Lunch", "LOCATION:Canteen", "DTSTART;VALUE=DATE:20260310"}, At(10, 0), L"Lunch (Canteen)"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CalendarComponent* record = Add(c.kind, c.lines);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(c.header, CTooltipContents::BuildHeader(record, c.date, &m_Store, *CConfig::Current()));
  }

  CConfig::Current()->m_EventListShowCalendar.Set(L"", L"", true);
  // One record filed under two calendars: the header names both in a single bracket, in the order
  // the handlers were given.
  CalendarComponent* shared = Add("VEVENT", {"UID:9", "SUMMARY:Review", "DTSTART;VALUE=DATE:20260310"},
                                  {&m_Home, &m_Work});
  EXPECT_EQ(L"Review [Home, Work]", CTooltipContents::BuildHeader(shared, At(10, 0), &m_Store, *CConfig::Current()));
}

// A three-day event repeating Monday, Wednesday and Friday is under way
// twice on a Wednesday: the tooltip lists each instance with its own dates,
// where one line per item showed the nearest occurrence's dates twice over
// or not at all.
TEST_F(TooltipContentsTest, EachInstanceUnderWayOnTheDayHasItsOwnLine)
{
  CConfig::Current()->m_EventListShowCalendar.Set(L"", L"", false);
  // Each occurrence runs from 09:00 to 17:00 two days later. On Wednesday the 4th, the one begun
  // on Monday the 2nd is in its last day and the one lasting until the 6th begins.
  CalendarComponent* trip = Add("VEVENT", {"UID:trip", "SUMMARY:Trip", "DTSTART:20260302T090000",
                                           "DTEND:20260304T170000", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR"});
  ASSERT_NE(nullptr, trip);
  CComponentArray components;
  std::vector<ComponentOccurrence> instances;
  // Fills two lists that run in parallel: the same record appears once per occurrence in the
  // components, and the instances tell the entries apart by their dates.
  m_Store.GetComponent(components, At(4, 0), CCalendarManager::KIND_EVENTS, nullptr, &instances);
  ASSERT_EQ(2u, components.size());

  CWindowTooltip tooltip(&m_Skin, testing_seams::Views());
  std::unique_ptr<TooltipClient> client = tooltip.CreateTooltip(components, nullptr, wxRect(), At(4, 0), &instances);
  ASSERT_NE(nullptr, client);
  ASSERT_EQ(2u, client->texts.size());
  // Builds the expected header from the start day at 09:00 and the end day at 17:00. The earlier
  // occurrence has to come first.
  const auto line = [](int from, int to) {
    return Date(At(from, 9)) + L" " + Time(At(from, 9)) + L" - " + Date(At(to, 17)) + L" " + Time(At(to, 17)) +
           L" Trip";
  };
  EXPECT_EQ(line(2, 4), client->texts[0]->header);
  EXPECT_EQ(line(4, 6), client->texts[1]->header);

  // Without the instances (an older caller) each entry still gets a line.
  client = tooltip.CreateTooltip(components, nullptr, wxRect(), At(4, 0));
  ASSERT_NE(nullptr, client);
  EXPECT_EQ(2u, client->texts.size());
}

TEST_F(TooltipContentsTest, BodiesFollowTheTooltipSettings)
{
  CConfig& config = *CConfig::Current();
  // The escaped carriage return and line feed in the description must come out as a single line
  // break, and the two CATEGORIES lines as one list, "Work, Travel".
  CalendarComponent* linked = Add("VEVENT", {"UID:u", "DESCRIPTION:Agenda\\r\\nattached", "URL:https://example.org/a",
                                             "CATEGORIES:Work", "CATEGORIES:Travel", "RRULE:FREQ=WEEKLY",
                                             "DTSTART:20260310T100000"});
  CalendarComponent* task = Add("VTODO", {"UID:t", "SUMMARY:Report", "STATUS:IN-PROCESS", "PERCENT-COMPLETE:40"});
  struct Case
  {
    const char* name;
    // The changes are made on the shared configuration and add up from case to case, so the order
    // of the table matters. The category case expects a plain address because the case before it
    // switched formatting off.
    std::function<void()> set;
    CalendarComponent* record;
    wxString text;
  } cases[] = {
      {"event lines off by default", [] {}, linked,
       L"Agenda\nattached\nURL: [[https://example.org/a][https://example.org/a]]"},
      {"plain address", [&] { config.m_DisableTextFormatting.Set(L"Test", L"Tooltip", true); }, linked,
       L"Agenda\nattached\nURL: https://example.org/a"},
      {"category and recurrence lines", [&] { config.m_TooltipEventItems.m_Value = 3; }, linked,
       L"Agenda\nattached\nURL: https://example.org/a\nCategory: Work, Travel\nRecurrence: Weekly"},
      {"task in progress", [] {}, task, L"Status: In Progress (40 %)"},
      {"no descriptions: not even the status",
       [&] { config.m_TooltipShowDescription.Set(L"Test", L"Tooltip", false); }, task, L""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(c.text, CTooltipContents::BuildText(c.record, At(10, 0), L"Test", &m_Store, *CConfig::Current()));
  }
}

// The interval is left out, so every third day still reads "Daily". An hourly rule yields no text
// at all, the same as an event without a rule, for which the SUMMARY line is used here.
TEST_F(TooltipContentsTest, RecurrenceWordsStopAtDays)
{
  struct Case
  {
    const char* rule;
    const wchar_t* text;
  } cases[] = {{"RRULE:FREQ=DAILY;INTERVAL=3", L"Recurrence: Daily"},
               {"RRULE:FREQ=YEARLY", L"Recurrence: Yearly"},
               {"RRULE:FREQ=HOURLY", L""},
               {"SUMMARY:once", L""}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.rule);
    IcalComponentPtr component = testing_ical::Parse("VEVENT", {"DTSTART:20260310T100000", c.rule});
    EXPECT_EQ(c.text, CTooltipContents::RecurrenceText(component.get()));
  }
}

TEST_F(TooltipContentsTest, PriorityAndStatusWords)
{
  // The values sit on the edges of the ranges: 1 to 4 is High, 5 alone is Medium, 6 to 9 is Low,
  // and 0 means no priority was given.
  const std::pair<int, const wchar_t*> priorities[] = {{0, L"None"}, {1, L"High"}, {4, L"High"},
                                                        {5, L"Medium"}, {6, L"Low"}, {9, L"Low"}};
  for (const auto& p : priorities) EXPECT_EQ(p.second, CTooltipContents::PriorityText(p.first)) << p.first;
  EXPECT_EQ(L"Cancelled", CTooltipContents::StatusText(ICAL_STATUS_CANCELLED));
  // A status without a word of its own gives an empty text, which leaves nothing to print.
  EXPECT_EQ(L"", CTooltipContents::StatusText(ICAL_STATUS_CONFIRMED));
}

// Regression: the category looks were asked for no window name, so the
// looks the reader files under "Tooltip" never applied.
TEST_F(TooltipContentsTest, CategoryLooksOfTheTooltipApply)
{
  CAppearanceItemArray looks;
  auto* look = new AppearanceItem();
  // The look is found by this window name together with the category it is filed under, so a
  // lookup with an empty name would miss it.
  look->window = L"Tooltip";
  look->target = AppearanceItem::TARGET_TOOLTIP;
  look->color = L"255, 0, 0, 255";
  looks.Add(look);
  m_Skin.m_Categories.AddAppearanceItems(L"Work", looks);

  CWindowTooltip tooltip(&m_Skin, testing_seams::Views());
  CComponentArray components;
  // Only the first event has the category. The texts keep the order of the components, so the look
  // must appear on texts[0] and texts[1] must stay without any.
  components.Add(Add("VEVENT", {"UID:w", "SUMMARY:Plan", "CATEGORIES:Work", "DTSTART;VALUE=DATE:20260310"}));
  components.Add(Add("VEVENT", {"UID:p", "SUMMARY:Rest", "DTSTART;VALUE=DATE:20260310"}));
  std::unique_ptr<TooltipClient> client = tooltip.CreateTooltip(components, nullptr, wxRect(1, 2, 3, 4), At(10, 0));
  ASSERT_NE(nullptr, client);
  ASSERT_EQ(2u, client->texts.size());
  ASSERT_EQ(1u, client->texts[0]->appearances.size());
  EXPECT_EQ(L"255, 0, 0, 255", client->texts[0]->appearances[0]->color);
  EXPECT_EQ(1, client->texts[0]->appearances[0]->showAlways);
  EXPECT_TRUE(client->texts[1]->appearances.empty());
  EXPECT_EQ(wxRect(1, 2, 3, 4), client->rect);

  CComponentArray none;
  // With no components the result is null and not a client without texts, so callers have to check
  // it before use.
  EXPECT_EQ(nullptr, tooltip.CreateTooltip(none, nullptr, wxRect(), At(10, 0)));
}
}  // namespace
