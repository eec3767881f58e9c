// The event box: its text as the window's settings compose it, its fitting
// (also with a font that measures nothing) and where it draws text beside
// or under its icons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/IcalText.h"
#include "config/Config.h"
#include "items/ItemScheduleEvent.h"
#include "model/CalendarComponent.h"
#include "windows/ItemTestSupport.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"

namespace
{
using skin_items_test::CBlockFont;
using skin_items_test::CFramesBitmap;
using skin_items_test::CItemsSkin;
using skin_items_test::Solid;

// The caller keeps the returned component alive: the boxes below hold it as a raw pointer, so each
// test declares the component before its box and it is destroyed after it.
std::unique_ptr<CalendarComponent> Event(const std::vector<std::string>& lines)
{
  return std::make_unique<CalendarComponent>(testing_ical::Parse("VEVENT", lines));
}

// The table below fills this by position, so the four flags must stay in the order start, end,
// location, calendar.
struct TextCase
{
  const char* name;
  std::vector<std::string> event;
  bool start, end, location, calendar;
  const char* expected;
};

// Restores the box settings a case changed.
struct BoxSettings
{
  // Sets all four flags, also those that are false, so that no case depends on what an earlier one
  // left in the shared configuration.
  BoxSettings(const TextCase& c)
  {
    Set(c.start, c.end, c.location, c.calendar);
  }
  // Earlier values are not remembered: false in all four is the state the other tests here expect,
  // such as those that look for the bare summary.
  ~BoxSettings() { Set(false, false, false, false); }
  static void Set(bool start, bool end, bool location, bool calendar)
  {
    CConfig& config = *CConfig::Current();
    config.m_ScheduleShowStartTime.Set(wxString(), wxString(), start);
    config.m_ScheduleShowEndTime.Set(wxString(), wxString(), end);
    config.m_ScheduleShowLocation.Set(wxString(), wxString(), location);
    config.m_ScheduleShowCalendar.Set(wxString(), wxString(), calendar);
  }
};

class EventBoxText : public ::testing::TestWithParam<TextCase>
{
};

// The settings must be in place before CreateText composes the text. Only m_Text is compared, so
// the box does without a skin.
TEST_P(EventBoxText, ComposesTheSettingsParts)
{
  const TextCase& c = GetParam();
  BoxSettings settings(c);
  auto component = Event(c.event);
  CItemScheduleEvent box(nullptr, testing_seams::DetachedWindow());
  box.m_Component = component.get();
  box.CreateText(wxDateTime(5, wxDateTime::Mar, 2024));
  EXPECT_EQ(wxString::FromUTF8(c.expected), box.m_Text) << c.name;
}

const std::vector<std::string> c_Dentist = {"UID:a", "DTSTART:20240305T090500", "DTEND:20240305T103000",
                                            "SUMMARY:Dentist", "LOCATION:Main street"};
// An all-day DTEND is exclusive, so these two dates cover the 5th alone.
const std::vector<std::string> c_Holiday = {"UID:b", "DTSTART;VALUE=DATE:20240305",
                                            "DTEND;VALUE=DATE:20240306", "SUMMARY:Holiday"};
// Holds two edge cases at once: an end equal to the start, and a LOCATION that is present but
// empty.
const std::vector<std::string> c_Call = {"UID:c", "DTSTART:20240305T090500", "DTEND:20240305T090500",
                                         "SUMMARY:Call", "LOCATION:"};

// The event vectors are copied in here during static initialization, so they must be defined above
// this table in the same file.
const TextCase c_TextCases[] = {
    {"only the summary by default", c_Dentist, false, false, false, false, "Dentist"},
    {"start time without a leading blank hour", c_Dentist, true, false, false, false, "09:05 Dentist"},
    {"start and end", c_Dentist, true, true, false, false, "09:05 - 10:30 Dentist"},
    {"an end alone shows no time", c_Dentist, false, true, false, false, "Dentist"},
    {"an all-day event never shows times", c_Holiday, true, true, false, false, "Holiday"},
    {"an end equal to the start shows the start only", c_Call, true, true, false, false, "09:05 Call"},
    {"location", c_Dentist, false, false, true, false, "Dentist (Main street)"},
    {"an empty location adds nothing", c_Call, false, false, true, false, "Call"},
    {"no calendars gives empty brackets", c_Dentist, false, false, false, true, "Dentist []"},
    {"all parts", c_Dentist, true, true, true, true, "09:05 - 10:30 Dentist (Main street) []"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EventBoxText, ::testing::ValuesIn(c_TextCases));

// Shares the suite name but takes no parameter; the "Cases/" prefix of the instantiation keeps the
// two apart in the test list.
TEST(EventBoxText, DescriptionsOffLeaveTheTextAlone)
{
  auto component = Event(c_Dentist);
  CConfig::Current()->m_ScheduleShowDescriptions.Set(wxString(), wxString(), false);
  CItemScheduleEvent box(nullptr, testing_seams::DetachedWindow());
  box.m_Component = component.get();
  // A text that differs from the summary tells "left alone" from both "composed again" and
  // "cleared".
  box.m_Text = L"kept";
  box.CreateText(wxDateTime(5, wxDateTime::Mar, 2024));
  // Switched back on before the check, because the tests that follow read the same configuration
  // and need descriptions shown.
  CConfig::Current()->m_ScheduleShowDescriptions.Set(wxString(), wxString(), true);
  EXPECT_EQ(L"kept", box.m_Text);
}

// Measures every line 0 high, as a font without glyphs can.
class CFlatFont : public CElement, public IElementTextable
{
 public:
  explicit CFlatFont(const wxString& id) : CElement(id) {}
  wxSize CalculateTextSize(const wxString& text, AppearanceItem*) override
  {
    return wxSize(10 * static_cast<int>(text.length()), 0);
  }
  int GetHeight() override { return 0; }
  wxRect DrawText(CSkin*, wxString, wxImage&, const wxRect&, AppearanceItem*, eLinkState, bool) override
  {
    return wxRect();
  }
};

// The element must equal the ID under which the test added the font or bitmap to its skin.
std::unique_ptr<AppearanceItem> ElementLook(const wxString& element)
{
  auto look = std::make_unique<AppearanceItem>();
  look->element = element;
  return look;
}

// "Dentist" is 7 letters of 10, so 70 of the 100 pixels of width: the text fits on one line, and
// only the line height of 0 is put to the test.
TEST(EventBoxFit, AFontThatMeasuresNothingStillFitsTheText)
{
  CItemsSkin skin;
  skin.Add<CFlatFont>(L"flat");
  auto component = Event(c_Dentist);
  CItemScheduleEvent box(&skin, testing_seams::DetachedWindow());
  COwnedAppearanceItems looks;
  looks.push_back(ElementLook(L"flat"));
  box.SetAppearance(std::move(looks));
  box.SetTextRect(wxRect(0, 0, 100, 5));
  box.m_Component = component.get();
  box.CreateText(wxDateTime(5, wxDateTime::Mar, 2024));
  ASSERT_NE(nullptr, box.m_FittedText);
  EXPECT_EQ(L"Dentist", box.m_FittedText->text);
}

// Three overlapping meetings left columns a few letters wide that read
// "Ov erl a", an event under way since the day before was written a letter
// or two a line, and a title cut after a word showed "Overlap ...".
TEST(EventBoxFit, CrowdedBoxesKeepWordsWholeAndEndWithTheDots)
{
  // A rectangle holds width / 10 letters and height / 20 lines, and the dots take three letters.
  // At 50 wide "Overlapping" does not fit, so "Ov" and the dots fill the five places. At 60 by 40
  // there are two lines: "Weekly" fills the first and "tea..." the second. At 110 by 20 "Overlap
  // ..." would fit with its blank, so that case proves the blank is dropped before the dots.
  struct Case
  {
    const char* summary;
    wxSize text;  // the text rectangle; the font is 10 wide a letter, 20 high
    std::vector<wxString> lines;
  } const cases[] = {
      {"Overlapping meeting", {50, 100}, {L"Ov..."}},
      {"A under way since Tuesday", {40, 100}, {L"A", L"u..."}},
      {"Team sync", {50, 100}, {L"Team", L"sync"}},
      {"Weekly team sync", {60, 40}, {L"Weekly", L"tea..."}},
      {"Overlap meeting", {110, 20}, {L"Overlap..."}},
      // Narrower than the dots: no letters spill out of the box.
      {"Overlapping meeting", {20, 100}, {L""}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.summary);
    CItemsSkin skin;
    skin.Add<CBlockFont>(L"font");
    auto component = Event({"UID:e", "DTSTART:20240305T090000", std::string("SUMMARY:") + c.summary});
    CItemScheduleEvent box(&skin, testing_seams::DetachedWindow());
    COwnedAppearanceItems looks;
    looks.push_back(ElementLook(L"font"));
    box.SetAppearance(std::move(looks));
    box.SetTextRect(wxRect(wxPoint(0, 0), c.text));
    box.m_Component = component.get();
    box.CreateText(wxDateTime(5, wxDateTime::Mar, 2024));
    // Begins with one empty line, so that back() is valid and a text fitted to nothing compares
    // equal to the {""} of the last case.
    std::vector<wxString> lines(1);
    for (const FittedText* piece = box.m_FittedText.get(); piece; piece = piece->next.get())
    {
      lines.back() += piece->text;
      // Pieces of one line are joined until lineEnd. The check on next keeps the last piece from
      // opening an empty line that the box does not have.
      if (piece->lineEnd && piece->next)
        lines.emplace_back();
    }
    EXPECT_EQ(c.lines, lines);
  }
}

struct IconCase
{
  const char* name;
  int iconWidth;  // one icon, 12 high
  int textTop;    // where the text's first line is drawn
  int textLeft;   // where its first glyph lands
};

class EventBoxDraw : public ::testing::TestWithParam<IconCase>
{
};

TEST_P(EventBoxDraw, IconsShareTheFirstLineOnlyWhenTheyFit)
{
  const IconCase& c = GetParam();
  CItemsSkin skin;
  CBlockFont& font = skin.Add<CBlockFont>(L"font");
  skin.Add<CFramesBitmap>(L"icon", std::vector<wxImage>{Solid(c.iconWidth, 12, *wxRED)}, true);
  auto component = Event({"UID:d", "DTSTART:20240305T090500", "SUMMARY:Ab"});
  CItemScheduleEvent box(&skin, testing_seams::DetachedWindow());
  box.m_Rect = wxRect(10, 10, 60, 60);
  COwnedAppearanceItems looks;
  looks.push_back(ElementLook(L"icon"));
  looks.push_back(ElementLook(L"font"));
  box.SetAppearance(std::move(looks));
  box.SetTextRect(wxRect(10, 10, 60, 60));
  box.m_Component = component.get();
  box.CreateText(wxDateTime(5, wxDateTime::Mar, 2024));

  wxImage target(80, 80);
  target.InitAlpha();
  // InitAlpha makes the image opaque; zeroing it gives the box a transparent target to draw on.
  memset(target.GetAlpha(), 0, 80 * 80);
  box.Draw(target, true);
  // Stops here if the count is wrong, since the next lines index the first drawn text.
  ASSERT_EQ(1u, font.m_Drawn.size()) << c.name;
  EXPECT_EQ(L"Ab", font.m_Drawn[0].text) << c.name;
  EXPECT_EQ(c.textTop, font.m_Drawn[0].rect.y) << c.name;
  EXPECT_EQ(c.textLeft, font.m_Drawn[0].rect.x) << c.name;
  // A new wxImage is black, so full red one pixel inside the corner at 10,10 can only come from
  // the icon.
  EXPECT_EQ(255, target.GetRed(11, 11)) << c.name << ": the icon is drawn at the text's corner";
}

// The text area starts at 10,10 and is 60 wide. An icon of 8 and "Ab" of 20 fit side by side, so
// the text starts at x 10 + 8 = 18 with its top still at 10. An icon of 70 does not fit, so the
// text goes below its 12 rows, at y 10 + 12 = 22, and back to x 10.
const IconCase c_IconCases[] = {
    {"a narrow icon stands before the text", 8, 10, 18},
    {"an icon wider than the box takes a row of its own", 70, 22, 10},
};

INSTANTIATE_TEST_SUITE_P(Cases, EventBoxDraw, ::testing::ValuesIn(c_IconCases));

TEST(EventBoxCopy, HasNoTextOrDateUntilItsOwnerSetsThem)
{
  CItemsSkin skin;
  skin.Add<CBlockFont>(L"font");
  auto component = Event(c_Dentist);
  CItemScheduleEvent box(&skin, testing_seams::DetachedWindow());
  COwnedAppearanceItems looks;
  looks.push_back(ElementLook(L"font"));
  box.SetAppearance(std::move(looks));
  box.SetTextRect(wxRect(0, 0, 200, 40));
  box.m_Component = component.get();
  // Set on the source so that the invalid date of the copy shows it was not carried over.
  box.m_Date = wxDateTime(5, wxDateTime::Mar, 2024);
  box.CreateText(box.m_Date);
  std::unique_ptr<CItem> copy = box.Duplicate();
  auto* copied = static_cast<CItemScheduleEvent*>(copy.get());
  EXPECT_TRUE(copied->m_Text.empty());
  EXPECT_FALSE(copied->m_Date.IsValid());
  // Both boxes point at the same component, which the test owns; a copy does not clone the event.
  EXPECT_EQ(component.get(), copied->m_Component);
  ASSERT_NE(nullptr, copied->m_FittedText);
  // The fitted text, unlike the component, must be a separate object for each box.
  EXPECT_NE(box.m_FittedText.get(), copied->m_FittedText.get());
}

// The text lies 2 pixels inside the box on both axes, and keeps that distance from the window's
// edge once its corner moves to 2,2. Its right and bottom edges stay put: -3 + 40 = 37 = 2 + 35,
// and -6 + 40 = 34 = 2 + 32.
TEST(EventBoxTextRect, StartingLeftOrAboveTheWindowKeepsTheTextVisible)
{
  CItemScheduleEvent box(nullptr, testing_seams::DetachedWindow());
  box.m_Rect = wxRect(-5, -8, 50, 50);
  box.SetTextRect(wxRect(-3, -6, 40, 40));
  EXPECT_EQ(wxRect(2, 2, 35, 32), box.m_TextRect);
}
}  // namespace
