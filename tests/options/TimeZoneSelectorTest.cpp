// The time-zone row, its selector and the world map, driven on a real grid
// with the pictures the build generated.
#include <memory>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stopwatch.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "common/TestSeams.h"
#include "options/TimeZoneMap.h"
#include "options/TimeZoneProperty.h"
#include "options/TimeZoneSelector.h"
#include "util/AppPaths.h"
#include "windows/CustomEvent.h"

// Last: X11's macros (None, Bool, Status) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace
{
const int W = 1800, H = 900;  // the generated world map

// The archive the program reads its pictures from, with the map's three
// pictures. Written once: the toolkit keeps an archive's directory once read.
void WriteArchive()
{
  static bool written = false;
  if (written)
    return;
  const wxString folder = CAppPaths::Get(PATH_RESOURCES);
  ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  wxFFileOutputStream file(folder + L"resources.zrc");
  wxZipOutputStream zip(file);
  for (const wchar_t* name : {L"worldmap.png", L"timezones.png", L"target.png"})
  {
    wxFFileInputStream picture(wxString(PLUMETRA_WORLDMAP_DIR) + L"/" + name);
    ASSERT_TRUE(picture.IsOk()) << name;
    zip.PutNextEntry(wxString(L"res/") + name);
    zip.Write(picture);
  }
  ASSERT_TRUE(zip.Close());
  ASSERT_TRUE(file.Close());
  written = true;
}

void Pump(int ms)
{
  wxStopWatch watch;
  while (watch.Time() < ms)
  {
    wxYield();
    wxMilliSleep(10);
  }
}

void Mouse(wxWindow* window, wxEventType type, int x, int y)
{
  wxMouseEvent event(type);
  event.SetEventObject(window);
  event.SetPosition(wxPoint(x, y));
  event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
  window->GetEventHandler()->ProcessEvent(event);
  wxTheApp->ProcessPendingEvents();
}

// Moves the real pointer, which the selector asks when it loses the focus.
void PointerTo(const wxPoint& screen)
{
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
  XFlush(display);
  Pump(100);
}

bool HasWindowManager()
{
  return wxString(gdk_x11_screen_get_window_manager_name(gdk_screen_get_default())) != L"unknown";
}

// A window manager frames a new window after it is shown, and the toolkit
// hears of its new place and size in separate notices: both are read once
// they agree for a while.
void Settle(wxWindow* window)
{
  wxRect last = window->GetRect();
  for (int same = 0, round = 0; same < 3 && round < 100; ++round)
  {
    Pump(30);
    const wxRect now = window->GetRect();
    same = now == last ? same + 1 : 0;
    last = now;
  }
}

// Without a window manager the focus follows the pointer, so the selector
// may have heard of it already; then it is gone and nothing is sent.
void Deactivate(wxWindow* window)
{
  if (!window)
    return;
  wxActivateEvent away(wxEVT_ACTIVATE, false);
  away.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(away);
  Pump(50);
}

class TimeZoneSelectorTest : public testing::Test
{
 protected:
  void SetUp() override
  {
    WriteArchive();
    CTimeZoneMap::UnloadImages();
    OpenFrame(wxPoint(20, 20));
  }

  void TearDown() override
  {
    if (m_Frame)
      m_Frame->Destroy();
    Pump(50);
  }

  void OpenFrame(const wxPoint& at)
  {
    if (m_Frame)
      m_Frame->Destroy();
    m_Frame = new wxFrame(nullptr, wxID_ANY, L"Zones", at, wxSize(500, 200));
    m_Grid = new wxPropertyGrid(m_Frame, 115, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER);
    m_Row = m_Grid->Append(new wxTimeZoneProperty(L"Time zone", wxPG_LABEL, wxString()));
    m_Frame->Bind(wxEVT_PG_CHANGED,
                  [this](wxPropertyGridEvent& event)
                  {
                    // The toolkit's copy of a queued grid event drops its
                    // value; handlers read the property.
                    ASSERT_EQ(m_Row, event.GetProperty());
                    m_Changes.push_back(event.GetProperty()->GetValueAsString());
                  },
                  115);
    m_Frame->Show();
    Pump(100);
    // A window manager activates a new frame a moment after it appears; a
    // selector opened before that would be deactivated by it and close.
    if (HasWindowManager())
      testing_seams::PumpUntil(2000, [this] { return m_Frame->IsActive(); });
  }

  // What a click on the row's button does: the grid runs the adapter.
  CDialogTimeZoneSelector* PressButton()
  {
    EXPECT_TRUE(m_Grid->SelectProperty(m_Row, true));
    wxWindow* button = m_Grid->GetEditorControlSecondary();
    EXPECT_NE(nullptr, button);
    if (!button)
      return nullptr;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    Pump(100);
    // Real pointer events need the selector where it finally stands.
    if (CDialogTimeZoneSelector* selector = Selector())
      Settle(selector);
    return Selector();
  }

  CDialogTimeZoneSelector* Selector()
  {
    for (wxWindow* child : m_Grid->GetChildren())
      if (auto* selector = dynamic_cast<CDialogTimeZoneSelector*>(child))
        if (!selector->IsBeingDeleted() && !wxPendingDelete.Member(selector))
          return selector;
    return nullptr;
  }

  // Berlin's pixel in the map control's overview.
  static wxPoint Berlin(CTimeZoneMap* map)
  {
    for (const TimeZoneCity& city : map->GetCities())
      if (city.name == L"Europe/Berlin")
        return wxPoint(city.position.x / 3, city.position.y / 3);
    ADD_FAILURE() << "no Berlin";
    return wxPoint();
  }

  wxFrame* m_Frame = nullptr;
  wxPropertyGrid* m_Grid = nullptr;
  wxPGProperty* m_Row = nullptr;
  std::vector<wxString> m_Changes;
};
}  // namespace

TEST_F(TimeZoneSelectorTest, RowsAndMapAreMadeByClassName)
{
  std::unique_ptr<wxObject> row(wxCreateDynamicObject(L"wxTimeZoneProperty"));
  auto* property = dynamic_cast<wxTimeZoneProperty*>(row.get());
  ASSERT_NE(nullptr, property);
  EXPECT_EQ(L"", property->GetValue().GetString());
  EXPECT_TRUE(property->HasFlag(wxPG_PROP_NOEDITOR)) << "the row offers only its button";
  EXPECT_TRUE(property->IsKindOf(wxCLASSINFO(wxLongStringProperty)));
  std::unique_ptr<wxPGEditorDialogAdapter> adapter(property->GetEditorDialog());
  EXPECT_NE(nullptr, dynamic_cast<wxPGTimeZoneDialogAdapter*>(adapter.get()));

  std::unique_ptr<wxObject> map(wxCreateDynamicObject(L"CTimeZoneMap"));
  ASSERT_NE(nullptr, dynamic_cast<CTimeZoneMap*>(map.get()));
  EXPECT_TRUE(static_cast<CTimeZoneMap*>(map.get())->GetCities().empty());
}

TEST_F(TimeZoneSelectorTest, ListHoldsLocalThenEveryZoneSorted)
{
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  wxChoice* list = selector->GetChoice();
  ASSERT_EQ(selector->GetMap()->GetCities().size() + 1, list->GetCount());
  EXPECT_EQ(L"Local", list->GetString(0));
  for (unsigned i = 2; i < list->GetCount(); i++) EXPECT_LE(list->GetString(i - 1), list->GetString(i));
  EXPECT_EQ(wxSize(599, 299), selector->GetMap()->GetBestSize()) << "0.333 of 1800 x 900";
}

struct OpeningRow
{
  const char* name;
  const wchar_t* value;
  const wchar_t* listShows;
  bool mapZoomed;
};

TEST_F(TimeZoneSelectorTest, OpensOnTheRowValue)
{
  const OpeningRow rows[] = {
      {"a zone", L"Europe/Berlin", L"Europe/Berlin", true},
      {"letter case differs: the list matches, the map does not", L"europe/berlin", L"Europe/Berlin", false},
      {"empty", L"", L"Local", false},
      {"no such zone", L"Mars/Olympus", L"Local", false},
  };
  for (const OpeningRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Row->SetValue(wxVariant(wxString(row.value)));
    CDialogTimeZoneSelector* selector = PressButton();
    ASSERT_NE(nullptr, selector);
    EXPECT_EQ(row.listShows, selector->GetTimeZone());
    EXPECT_EQ(row.mapZoomed, selector->GetMap()->IsZoomed());
    EXPECT_EQ(row.mapZoomed, selector->GetMap()->GetSelectedCity() >= 0);
    EXPECT_EQ(row.value, m_Row->GetValueAsString()) << "opening changes nothing";
    selector->SelectTimeZone();
    EXPECT_EQ(row.listShows, m_Row->GetValueAsString()) << "leaving stores the list's text";
    selector->Destroy();
    Pump(50);
  }
}

TEST_F(TimeZoneSelectorTest, ClickNearBerlinPicksItAndDoubleClickStoresIt)
{
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  CTimeZoneMap* map = selector->GetMap();
  const wxPoint berlin = Berlin(map);

  Mouse(map, wxEVT_LEFT_DOWN, berlin.x + 1, berlin.y);
  Mouse(map, wxEVT_LEFT_UP, berlin.x + 1, berlin.y);
  EXPECT_EQ(L"Europe/Berlin", selector->GetTimeZone());
  EXPECT_TRUE(map->IsZoomed());
  EXPECT_EQ((TimeZoneMapPoint{3 * (berlin.x + 1) - W / 6, 3 * berlin.y - H / 6}), map->GetZoomOffset())
      << "the pressed point is centred";
  EXPECT_TRUE(m_Changes.empty()) << "a single click does not yet change the row";
  EXPECT_EQ(L"", m_Row->GetValueAsString());

  Mouse(map, wxEVT_LEFT_DCLICK, berlin.x + 1, berlin.y);
  Pump(100);
  EXPECT_EQ(nullptr, Selector()) << "a double click closes the selector";
  EXPECT_EQ(L"Europe/Berlin", m_Row->GetValueAsString());
  ASSERT_FALSE(m_Changes.empty()) << "the grid's parent hears of the change";
  EXPECT_EQ(L"Europe/Berlin", m_Changes.back());
}

TEST_F(TimeZoneSelectorTest, RealDoubleClickKeepsTheCityOfItsFirstPress)
{
  // The first press zooms in, so a second press at the same spot would
  // stand for another map point (Stockholm's, near Berlin's); the double
  // click confirms the first press's city.
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  CTimeZoneMap* map = selector->GetMap();
  PointerTo(map->ClientToScreen(Berlin(map)));
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  for (int i = 0; i < 2; i++)
  {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  }
  XFlush(display);
  Pump(500);
  EXPECT_EQ(nullptr, Selector());
  EXPECT_EQ(L"Europe/Berlin", m_Row->GetValueAsString());
}

TEST_F(TimeZoneSelectorTest, MapAndListFollowEachOther)
{
  m_Row->SetValue(wxVariant(wxString(L"Europe/Berlin")));
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  CTimeZoneMap* map = selector->GetMap();
  wxChoice* list = selector->GetChoice();

  const int tokyo = list->FindString(L"Asia/Tokyo", true);
  ASSERT_NE(wxNOT_FOUND, tokyo);
  list->SetSelection(tokyo);
  wxCommandEvent choice(wxEVT_CHOICE, list->GetId());
  choice.SetEventObject(list);
  list->GetEventHandler()->ProcessEvent(choice);
  ASSERT_LE(0, map->GetSelectedCity());
  EXPECT_EQ(L"Asia/Tokyo", map->GetCities()[map->GetSelectedCity()].name);
  EXPECT_TRUE(map->IsZoomed());

  list->SetSelection(0);
  list->GetEventHandler()->ProcessEvent(choice);
  EXPECT_EQ(-1, map->GetSelectedCity()) << "\"Local\" is no city";
  EXPECT_FALSE(map->IsZoomed());
}

TEST_F(TimeZoneSelectorTest, RightClickZoomsOutKeepingTheCityAndDragPans)
{
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  CTimeZoneMap* map = selector->GetMap();
  const wxPoint berlin = Berlin(map);

  Mouse(map, wxEVT_LEFT_DOWN, berlin.x, berlin.y);
  const TimeZoneMapPoint pressed = map->GetZoomOffset();
  Mouse(map, wxEVT_MOTION, berlin.x - 40, berlin.y + 10);
  EXPECT_EQ((TimeZoneMapPoint{pressed.x + 40, pressed.y - 10}), map->GetZoomOffset())
      << "dragging pans from where the press left the view";
  Mouse(map, wxEVT_MOTION, berlin.x + 4000, berlin.y + 4000);
  EXPECT_EQ((TimeZoneMapPoint{0, 0}), map->GetZoomOffset()) << "clamped at the map's edge";
  Mouse(map, wxEVT_LEFT_UP, berlin.x, berlin.y);
  const int city = map->GetSelectedCity();

  Mouse(map, wxEVT_RIGHT_DOWN, 10, 10);
  EXPECT_FALSE(map->IsZoomed());
  EXPECT_EQ(city, map->GetSelectedCity());
  EXPECT_EQ(L"Europe/Berlin", selector->GetTimeZone());
}

TEST_F(TimeZoneSelectorTest, HoverLightsTheRegionUnderThePointer)
{
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  CTimeZoneMap* map = selector->GetMap();
  const wxPoint berlin = Berlin(map);
  Mouse(map, wxEVT_MOTION, berlin.x, berlin.y);
  const int band = map->GetHoveredBand();
  EXPECT_LE(0, band);
  Mouse(map, wxEVT_MOTION, berlin.x + 1, berlin.y + 1);
  EXPECT_EQ(band, map->GetHoveredBand());
  Mouse(map, wxEVT_MOTION, 5, 295);  // the Antarctic sea
  EXPECT_EQ(-1, map->GetHoveredBand());
  Mouse(map, wxEVT_MOTION, berlin.x, berlin.y);
  Mouse(map, wxEVT_LEAVE_WINDOW, -5, -5);
  EXPECT_EQ(-1, map->GetHoveredBand());
}

TEST_F(TimeZoneSelectorTest, WithoutTheWorldMapNothingIsShownAndHoverEnds)
{
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  CTimeZoneMap* map = selector->GetMap();
  ASSERT_TRUE(CTimeZoneMap::c_TimeZones.IsOk());
  CTimeZoneMap::c_WorldMap = wxImage();  // as when it could not be read
  map->InvalidateBestSize();
  EXPECT_EQ(wxSize(0, 0), map->GetBestSize());
  Mouse(map, wxEVT_MOTION, 0, 0);  // H/3 = 0: every band would start at row 0
  EXPECT_EQ(-1, map->GetHoveredBand());
  Mouse(map, wxEVT_LEFT_DOWN, 1, 1);
  Mouse(map, wxEVT_LEFT_UP, 1, 1);
  EXPECT_LE(0, map->GetSelectedCity()) << "a press still picks a city";
  selector->Destroy();
  Pump(50);
}

TEST_F(TimeZoneSelectorTest, EveryApplyPostsOneChange)
{
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  selector->SelectTimeZone();
  selector->SelectTimeZone();
  Pump(50);
  EXPECT_EQ((std::vector<wxString>{L"Local", L"Local"}), m_Changes);

  // Leaving by deactivation applies too, once: under a window manager,
  // hiding the window on its way out deactivated it again and applied twice.
  PointerTo(wxPoint(1500, 1100));
  if (CDialogTimeZoneSelector* leaving = Selector())
  {
    for (int i = 0; i < 2; ++i)
    {
      wxActivateEvent away(wxEVT_ACTIVATE, false);
      away.SetEventObject(leaving);
      leaving->GetEventHandler()->ProcessEvent(away);
    }
  }
  Pump(50);
  EXPECT_EQ(3u, m_Changes.size());
  EXPECT_EQ(nullptr, Selector());
}

TEST_F(TimeZoneSelectorTest, OpeningTheListDoesNotCloseTheSelector)
{
  // The list's drop-down takes the focus from the selector, with the
  // pointer still on the list: closing then would make the list unusable.
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  wxChoice* list = selector->GetChoice();
  PointerTo(list->ClientToScreen(wxPoint(10, list->GetSize().y / 2)));
  Deactivate(Selector());
  EXPECT_EQ(selector, Selector());
  EXPECT_TRUE(m_Changes.empty());

  PointerTo(wxPoint(1500, 1100));  // a click elsewhere
  Deactivate(Selector());
  EXPECT_EQ(nullptr, Selector());
  EXPECT_EQ((std::vector<wxString>{L"Local"}), m_Changes);
}

TEST_F(TimeZoneSelectorTest, NothingIsWrittenToARowTheGridNoLongerHolds)
{
  // The grid can drop its rows (a calendar switch rebuilds them) while the
  // selector waits for its deactivation.
  CDialogTimeZoneSelector* selector = PressButton();
  ASSERT_NE(nullptr, selector);
  m_Grid->Clear();
  m_Row = nullptr;
  selector->SelectTimeZone();
  Pump(50);
  EXPECT_TRUE(m_Changes.empty());

  CDialogTimeZoneSelector unattached(m_Grid, nullptr);
  unattached.SelectTimeZone();
  Pump(50);
  EXPECT_TRUE(m_Changes.empty());
}

TEST_F(TimeZoneSelectorTest, OpensUnderTheRowOrAboveItNearTheScreenBottom)
{
  for (bool nearBottom : {false, true})
  {
    SCOPED_TRACE(nearBottom ? "near the bottom" : "room below");
    const wxRect screen = wxDisplay(0u).GetClientArea();
    OpenFrame(wxPoint(40, nearBottom ? screen.GetBottom() - 200 : 40));
    CDialogTimeZoneSelector* selector = PressButton();
    ASSERT_NE(nullptr, selector);
    const int rowHeight = m_Grid->GetRowHeight();
    const wxPoint below =
        m_Grid->ClientToScreen(wxPoint(m_Grid->GetSplitterPosition(), m_Row->GetY() + rowHeight));
    const wxPoint at = selector->GetPosition();
    EXPECT_EQ(below.x, at.x);
    // The selector is placed before it is shown; a window manager may then
    // add a border the toolkit did not know of yet. Without one it is exact.
    const int border = selector->GetSize().y - selector->GetClientSize().y;
    if (nearBottom)
      EXPECT_NEAR(below.y - selector->GetSize().y - rowHeight, at.y, border);
    else
      EXPECT_EQ(below.y, at.y);
  }
}

TEST(TimeZoneSelectorPlacement, FlipsAboveOnlyWhenTheBottomIsPassed)
{
  const wxRect area(0, 0, 1600, 1200);
  struct
  {
    const char* name;
    int belowY;
    int expectedY;
  } rows[] = {
      {"room below", 100, 100},
      {"ends on the last row", 1200 - 341, 1200 - 341},
      {"one row past", 1200 - 340, 1200 - 340 - 340 - 20},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const wxPoint at = wxPGTimeZoneDialogAdapter::PlaceSelector(wxPoint(250, row.belowY), 20, 340, area);
    EXPECT_EQ(250, at.x);
    EXPECT_EQ(row.expectedY, at.y);
  }
}

