// The default skins' "Event List" window as the build stages them, on a
// pinned Saturday over a local calendar: the list their XML describes lists
// the week under its day words, dresses today's, past and categorised rows,
// shows its empty text, and draws. With PLUMETRA_LIST_SHOTS set to a folder
// the composed windows are saved there as PNGs to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "windows/skinset/SkinXML.h"

namespace
{
using list_test::CEditorHost;
using list_test::CLocalCalendar;
using list_test::CStoreServices;
using list_test::Event;

// Saturday 21 February 2026: next Friday is in the next week.
const wxDateTime c_EventListNow(21, wxDateTime::Feb, 2026, 10, 30, 0);

const std::string c_Events =
    Event("standup@x", "Stand-up", "DTSTART:20260221T090000\r\nDTEND:20260221T091500\r\n") +
    Event("lunch@x", "Lunch with Ana", "DTSTART:20260221T123000\r\nDTEND:20260221T133000\r\nCATEGORIES:Personal\r\n") +
    Event("dentist@x", "Dentist", "DTSTART:20260221T160000\r\nDTEND:20260221T164500\r\nLOCATION:Main Street\r\n") +
    Event("release@x", "Release day", "DTSTART;VALUE=DATE:20260222\r\nDTEND;VALUE=DATE:20260223\r\nCATEGORIES:Work\r\n") +
    Event("fair@x", "Book fair", "DTSTART:20260225T100000\r\nDTEND:20260226T170000\r\n") +
    Event("film@x", "Film night", "DTSTART:20260227T200000\r\nDTEND:20260227T223000\r\n");

class EventListSkin : public testing::TestWithParam<const wchar_t*>
{
 protected:
  void SetUp() override { m_Scope = std::make_unique<list_test::CSkinListScope>(c_EventListNow); }
  void TearDown() override { m_Scope.reset(); }

  static std::unique_ptr<skin_items_test::CCompositeWindow> Draw(CSkinXML& skin)
  {
    return list_test::ShowSkinWindow(skin, L"Event List");
  }
  static CItemListEvent* List(CWindowContainer& window)
  {
    return list_test::FindList<CItemListEvent>(window.m_Items);
  }

  void Save(const wxImage& image, const wxString& what)
  {
    const char* folder = getenv("PLUMETRA_LIST_SHOTS");
    if (folder && *folder && image.IsOk())
      image.SaveFile(wxString::FromUTF8(folder) + L"/" + GetParam() + L"-" + what + L".png", wxBITMAP_TYPE_PNG);
  }

  std::unique_ptr<list_test::CSkinListScope> m_Scope;
  CStoreServices m_Store;
  CEditorHost m_Host;
};

TEST_P(EventListSkin, ListsTheWeekAndDressesItsRows)
{
  CLocalCalendar calendar(m_Store.m_Store, L"local", c_Events);
  CSkinXML skin(wxString(PLUMETRA_STAGE_DIR) + L"/skins/" + GetParam() + L"/skin.xml", GetParam(), false, testing_seams::Views());
  ASSERT_TRUE(skin.LoadSkin(false));
  ASSERT_TRUE(skin.ReadElements());
  ASSERT_TRUE(skin.ReadColors());
  skin.ReadCategories(false);
  std::unique_ptr<skin_items_test::CCompositeWindow> window = Draw(skin);
  ASSERT_TRUE(window);
  CItemListEvent* list = List(*window);
  ASSERT_TRUE(list);

  std::vector<std::string> rows;
  for (const auto& row : list->m_Groups)
    rows.push_back(row->m_Separator ? "S"
                                    : std::string(list_test::KindLetters(row->m_Kind)) + ":" +
                                          row->m_Text.utf8_string());
  const std::vector<std::string> expected = {
      "TH:Today", "PI:09:00 - 09:15 Stand-up", "TI:12:30 - 13:30 Lunch with Ana",
      "TI:16:00 - 16:45 Dentist (Main Street)", "S",
      "H:Tomorrow", "I:Release day", "S",
      "H:Wednesday next week (2 days)", "I:10:00 - 17:00 Book fair", "S",
      "H:Friday next week", "I:20:00 - 22:30 Film night"};
  EXPECT_EQ(expected, rows);
  // The categorised rows carry their category's mark in front of the text.
  const auto hasLook = [&](size_t index, const wxString& element) {
    for (const auto& look : list->m_Groups[index]->Appearance())
      if (look->element == element)
        return true;
    return false;
  };
  EXPECT_TRUE(hasLook(2, L"category.personal.row"));
  EXPECT_TRUE(hasLook(6, L"category.work.row"));
  // The mark comes with the text, not in its place.
  EXPECT_TRUE(hasLook(2, L"font.small"));
  EXPECT_TRUE(hasLook(6, L"font.small"));
  EXPECT_FALSE(hasLook(3, L"category.work.row"));
  // Rows fill the list from its top, one under the other.
  ASSERT_GE(list->m_Groups.size(), 2u);
  EXPECT_EQ(list->m_Rect.y, list->m_Groups[0]->m_Rect.y);
  EXPECT_EQ(list->m_Groups[0]->m_Rect.GetBottom() + 1, list->m_Groups[1]->m_Rect.y);
  EXPECT_GT(list->m_Groups[0]->m_Rect.height, 8);
  ASSERT_TRUE(window->m_Composite.IsOk());
  EXPECT_EQ(window->m_SkinSize, window->m_Composite.GetSize());
  // The orange "Personal" dot is painted in front of the lunch row's text.
  // Rows lie in the space of the group that holds the list, not scrolled yet.
  const wxRect text = list->m_Groups[2]->GetTextRect();
  const wxPoint at = list->m_Groups[2]->ConvertToWindow(text.GetTopLeft());
  const wxImage& shown = window->m_Composite;
  const int dotX = at.x + 3, dotY = at.y + 7;
  ASSERT_TRUE(wxRect(shown.GetSize()).Contains(dotX, dotY));
  EXPECT_GT(shown.GetRed(dotX, dotY), shown.GetBlue(dotX, dotY) + 60) << dotX << "," << dotY;
  Save(window->m_Composite, L"week");
}

TEST_P(EventListSkin, ShowsItsEmptyText)
{
  CSkinXML skin(wxString(PLUMETRA_STAGE_DIR) + L"/skins/" + GetParam() + L"/skin.xml", GetParam(), false, testing_seams::Views());
  ASSERT_TRUE(skin.LoadSkin(false));
  ASSERT_TRUE(skin.ReadElements());
  ASSERT_TRUE(skin.ReadColors());
  std::unique_ptr<skin_items_test::CCompositeWindow> window = Draw(skin);
  ASSERT_TRUE(window);
  CItemListEvent* list = List(*window);
  ASSERT_TRUE(list);
  ASSERT_EQ(1u, list->m_Groups.size());
  EXPECT_EQ(L"No events", list->m_Groups[0]->m_Text);
  Save(window->m_Composite, L"empty");
}

// Saturday 21 February 2026 again: a trip from yesterday and the stand-up
// end in the morning, lunch (categorised) is the day's last, Sunday has an
// all-day fair and an evening film.
const std::string c_Day =
    Event("trip@x", "Trip", "DTSTART:20260220T090000\r\nDTEND:20260221T103500\r\n") +
    Event("standup@x", "Stand-up", "DTSTART:20260221T100000\r\nDTEND:20260221T104000\r\n") +
    Event("lunch@x", "Lunch with Ana", "DTSTART:20260221T123000\r\nDTEND:20260221T133000\r\nCATEGORIES:Personal\r\n") +
    Event("fair@x", "Book fair", "DTSTART;VALUE=DATE:20260222\r\nDTEND;VALUE=DATE:20260223\r\nCATEGORIES:Work\r\n") +
    Event("film@x", "Film night", "DTSTART:20260222T200000\r\nDTEND:20260222T223000\r\n") +
    Event("review@x", "Review", "DTSTART:20260224T100000\r\nDTEND:20260224T110000\r\n");

// What a list shows: each row's kind, text and place, and the window's pixels.
struct Shown
{
  std::vector<std::string> rows;
  wxImage image;
};
Shown Show(CWindowContainer& window, const wxImage& composite)
{
  Shown shown;
  CItemListEvent* list = list_test::FindList<CItemListEvent>(window.m_Items);
  EXPECT_TRUE(list);
  for (size_t i = 0; list && i < list->m_Groups.size(); ++i)
  {
    const CItemGroupItem* row = list->Row(i);
    const wxRect& rect = row->m_Rect;
    shown.rows.push_back((row->m_Separator ? std::string("S") : std::string(list_test::KindLetters(row->m_Kind))) +
                         ":" + row->m_Text.utf8_string() + wxString::Format(" @%d,%d %dx%d", rect.x, rect.y,
                                                                            rect.width, rect.height)
                                                                   .utf8_string());
  }
  shown.image = composite.Copy();
  return shown;
}

// A list laid out again after the clock moved (as a redraw of every window
// does: an event's end or a script's redraw) shows what a list built at that
// moment shows: the rows of what ended dimmed or gone, a day's header gone
// with its last event, a new day's list, and what the store or the settings
// changed meanwhile.
TEST_P(EventListSkin, LaidOutAgainAfterTheClockMovedShowsAFreshBuild)
{
  enum Change
  {
    NONE,
    ADD_EVENT,  // a second calendar's event is read into the store
    HIDE_PAST,  // "hide past events" is switched on
    BUSY_DAY    // with a busy calendar read before: rows far down are kept as models
  };
  const struct
  {
    const char* name;
    wxDateTime from, to;
    bool hidePast;
    int group;     // "EventListGroupMultidayEvents"
    int pastDays;  // "EventListShowPastEvents"
    Change change;
    const char* gone;  // a summary the list no longer shows at `to`, or ""
  } cases[] = {
      {"an event ends while its day goes on, dimmed", c_EventListNow, wxDateTime(21, wxDateTime::Feb, 2026, 10, 41, 0),
       false, 2, 0, NONE, ""},
      {"an event ends while its day goes on, hidden", c_EventListNow, wxDateTime(21, wxDateTime::Feb, 2026, 10, 41, 0),
       true, 2, 0, NONE, "Stand-up"},
      {"a multi-day event ends, listed per day", c_EventListNow, wxDateTime(21, wxDateTime::Feb, 2026, 10, 41, 0), true,
       0, 1, NONE, "Trip"},
      {"a multi-day event ends, grouped with yesterday shown", c_EventListNow,
       wxDateTime(21, wxDateTime::Feb, 2026, 10, 36, 0), true, 1, 1, NONE, "Trip"},
      {"the day's last event ends, dimmed", wxDateTime(21, wxDateTime::Feb, 2026, 13, 0, 0),
       wxDateTime(21, wxDateTime::Feb, 2026, 13, 31, 0), false, 2, 0, NONE, ""},
      {"the day's last event ends and its header goes", wxDateTime(21, wxDateTime::Feb, 2026, 13, 0, 0),
       wxDateTime(21, wxDateTime::Feb, 2026, 13, 31, 0), true, 2, 0, NONE, "Lunch"},
      {"an all-day event ends at midnight", wxDateTime(22, wxDateTime::Feb, 2026, 23, 59, 30),
       wxDateTime(23, wxDateTime::Feb, 2026, 0, 0, 30), false, 2, 1, NONE, ""},
      {"an all-day event ends at midnight, hidden", wxDateTime(22, wxDateTime::Feb, 2026, 23, 59, 30),
       wxDateTime(23, wxDateTime::Feb, 2026, 0, 0, 30), true, 2, 1, NONE, "Book fair"},
      {"nothing ends but the store gains an event", c_EventListNow, wxDateTime(21, wxDateTime::Feb, 2026, 10, 31, 0),
       false, 2, 0, ADD_EVENT, ""},
      {"nothing ends but past events are hidden now", wxDateTime(21, wxDateTime::Feb, 2026, 10, 50, 0),
       wxDateTime(21, wxDateTime::Feb, 2026, 10, 51, 0), false, 2, 0, HIDE_PAST, "Stand-up"},
      {"twenty of a busy afternoon's wrapped rows end", wxDateTime(21, wxDateTime::Feb, 2026, 16, 20, 0),
       wxDateTime(21, wxDateTime::Feb, 2026, 16, 40, 0), false, 2, 0, BUSY_DAY, ""},
      {"twenty of a busy afternoon's wrapped rows end, hidden", wxDateTime(21, wxDateTime::Feb, 2026, 16, 20, 0),
       wxDateTime(21, wxDateTime::Feb, 2026, 16, 40, 0), true, 2, 0, BUSY_DAY, "Session 25 "},
  };
  CLocalCalendar calendar(m_Store.m_Store, L"local", c_Day);
  CSkinXML skin(wxString(PLUMETRA_STAGE_DIR) + L"/skins/" + GetParam() + L"/skin.xml", GetParam(), false,
                testing_seams::Views());
  ASSERT_TRUE(skin.LoadSkin(false));
  ASSERT_TRUE(skin.ReadElements());
  ASSERT_TRUE(skin.ReadColors());
  skin.ReadCategories(false);
  CConfig& config = *CConfig::Current();
  // Their items point at their handlers: they outlive them.
  std::unique_ptr<CLocalCalendar> added, busy;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    config.m_EventListHidePastEvents.Set(GetParam(), L"Event List", c.hidePast && c.change != HIDE_PAST);
    config.m_EventListGroupMultidayEvents.Set(GetParam(), L"Event List", c.group);
    config.m_EventListShowPastEvents.Set(GetParam(), L"Event List", c.pastDays);
    if (c.change == BUSY_DAY && !busy)
    {
      // A session a minute from 16:00, ten minutes long, each summary long
      // enough to wrap.
      std::string sessions;
      for (int i = 0; i < 80; ++i)
      {
        const wxDateTime start(21, wxDateTime::Feb, 2026, static_cast<wxDateTime::wxDateTime_t>(16 + i / 60),
                               static_cast<wxDateTime::wxDateTime_t>(i % 60), 0);
        const wxDateTime end = start + wxTimeSpan::Minutes(10);
        sessions += Event("session" + std::to_string(i) + "@x",
                          "Session " + std::to_string(i) + " of the long afternoon's workshop in the big hall",
                          (start.Format(L"DTSTART:%Y%m%dT%H%M%S\r\n") + end.Format(L"DTEND:%Y%m%dT%H%M%S\r\n"))
                              .utf8_string());
      }
      busy = std::make_unique<CLocalCalendar>(m_Store.m_Store, L"busy", sessions);
    }
    CClock::Set(c.from);
    std::unique_ptr<skin_items_test::CCompositeWindow> window = Draw(skin);
    ASSERT_TRUE(window);
    if (c.change == ADD_EVENT)
      added = std::make_unique<CLocalCalendar>(
          m_Store.m_Store, L"other", Event("call@x", "Call", "DTSTART:20260221T150000\r\nDTEND:20260221T153000\r\n"));
    if (c.change == HIDE_PAST)
      config.m_EventListHidePastEvents.Set(GetParam(), L"Event List", true);

    CClock::Set(c.to);
    ASSERT_TRUE(window->Initialize(false));
    window->RedrawContents(true);
    const Shown again = Show(*window, window->m_Composite);
    std::unique_ptr<skin_items_test::CCompositeWindow> fresh = Draw(skin);
    ASSERT_TRUE(fresh);
    const Shown built = Show(*fresh, fresh->m_Composite);
    EXPECT_EQ(built.rows, again.rows);
    ASSERT_TRUE(again.image.IsOk() && built.image.IsOk());
    ASSERT_EQ(built.image.GetSize(), again.image.GetSize());
    EXPECT_TRUE(std::equal(built.image.GetData(),
                           built.image.GetData() + built.image.GetWidth() * built.image.GetHeight() * 3,
                           again.image.GetData()))
        << "the pixels differ";
    // The cases move something the list shows.
    const std::string all = [&] {
      std::string text;
      for (const std::string& row : again.rows)
        text += row + "\n";
      return text;
    }();
    if (*c.gone)
    {
      EXPECT_EQ(std::string::npos, all.find(c.gone)) << all;
    }
    if (c.change == ADD_EVENT)
    {
      EXPECT_NE(std::string::npos, all.find("Call")) << all;
    }
    if (!c.hidePast && c.change == NONE)
    {
      EXPECT_NE(std::string::npos, all.find("PI:")) << all;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DefaultSkins, EventListSkin, testing::Values(L"Nivelle4", L"Tintabria"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                           return wxString(info.param).utf8_string();
                         });
}  // namespace
