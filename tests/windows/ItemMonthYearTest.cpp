// The month and year items: which month they show, month pictures from a
// strip, the size they take when the skin leaves it open, and the wheel
// that moves the displayed month.
#include <gtest/gtest.h>

#include "SkinItemsSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "skin/ElementBitmapFont.h"
#include "windows/ItemMonth.h"
#include "windows/ItemYear.h"

namespace
{
using namespace skin_items_test;
using testing_seams::LogContains;

using Keys = std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>;

// Lets a month or year item draw itself in a 100 by 100 window and reports what it drew. The
// displayed month is set in m_Host, items are added, and Drawn lays out, repaints and returns the
// texts the block font recorded. Picture tests read m_Composite instead.
class ItemMonthYearTest : public testing::Test
{
 protected:
  ItemMonthYearTest() : m_Window(L"Month", &m_Skin), m_Font(m_Skin.Add<CBlockFont>(L"font"))
  {
    CConfig::Current()->m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    m_Window.m_State = CWindowBase::STATE_SHOWN;
    m_Window.m_SkinSize = wxSize(100, 100);
  }

  template <typename Item>
  Item& Add(Keys keys)
  {
    auto item = std::make_unique<Item>(&m_Skin, &m_Window);
    Item& added = *item;
    // The corner is set first, so a test's own keys can still replace it.
    item->Set(L"x1", L"0");
    item->Set(L"y1", L"0");
    for (const auto& key : keys) item->Set(key.first, key.second);
    m_Window.AddItem(std::move(item));
    return added;
  }

  // The texts drawn by a full redraw.
  std::vector<wxString> Drawn()
  {
    // Texts recorded by earlier redraws would otherwise be returned as well.
    m_Font.m_Drawn.clear();
    EXPECT_TRUE(m_Window.Initialize(false));
    m_Window.RedrawWindow(true, false);
    return m_Font.Texts();
  }

  CRecordingHost m_Host;  // made first: the window is handed it
  CItemsSkin m_Skin;
  CCompositeWindow m_Window;
  // Refers to the element owned by m_Skin, so it must be declared after the skin that creates it.
  CBlockFont& m_Font;
};

TEST_F(ItemMonthYearTest, BothShowTheMonthTheirShowmonthNames)
{
  const struct
  {
    wxDateTime::Month displayed;
    int year;
    // A signed number counts from the displayed month, an unsigned one from January of the
    // displayed year, and empty or 0 means the displayed month. From June 2014, -1 is May, 3 is
    // March and 13 runs over into January 2015.
    const wchar_t* showMonth;
    // "1" shortens the name; "yes" does not count as on.
    const wchar_t* abbreviate;
    const wchar_t* month;
    const wchar_t* yearText;
  } cases[] = {
      {wxDateTime::Dec, 2014, L"", L"0", L"December", L"2014"},
      {wxDateTime::Dec, 2014, L"+1", L"0", L"January", L"2015"},
      {wxDateTime::Jun, 2014, L"-1", L"0", L"May", L"2014"},
      {wxDateTime::Jun, 2014, L"3", L"0", L"March", L"2014"},
      {wxDateTime::Jun, 2014, L"13", L"0", L"January", L"2015"},
      {wxDateTime::Jun, 2014, L"0", L"0", L"June", L"2014"},
      {wxDateTime::Jan, 2014, L"", L"1", L"Jan", L"2014"},
      {wxDateTime::Jan, 2014, L"", L"yes", L"January", L"2014"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(wxString::Format(L"%s %s", test.showMonth, test.abbreviate).ToStdString());
    m_Host.m_Month = wxDateTime(1, test.displayed, test.year);
    m_Window.m_Items.clear();
    Add<CItemMonth>(
        {{L"element", L"font"}, {L"showmonth", test.showMonth}, {L"abbreviate", test.abbreviate}});
    Add<CItemYear>({{L"element", L"font"}, {L"showmonth", test.showMonth}});
    // The order follows the order in which the items were added, month before year.
    EXPECT_EQ((std::vector<wxString>{test.month, test.yearText}), Drawn());
  }
}

TEST_F(ItemMonthYearTest, AMonthPictureComesFromItsFrameOfTheStrip)
{
  std::vector<wxImage> twelve;
  // The red value identifies the month: May is 5 * 20 = 100. The largest, 12 * 20 = 240, still
  // fits a colour channel.
  for (int k = 1; k <= 12; ++k) twelve.push_back(Solid(10, 10, wxColour(k * 20, 0, 0)));
  m_Skin.Add<CFramesBitmap>(L"twelve", twelve, false);
  // Leaves out the last frame, so December has no picture while the other months keep theirs.
  m_Skin.Add<CFramesBitmap>(L"eleven", std::vector<wxImage>(twelve.begin(), twelve.end() - 1), false);
  m_Skin.Add<CFramesBitmap>(L"whole", std::vector<wxImage>{Solid(10, 10, *wxGREEN)}, true);
  const struct
  {
    const wchar_t* element;
    wxDateTime::Month month;
    wxColour colour;  // alpha 0: nothing drawn
    // Whether the log reports the frame as missing. That does not settle what is drawn: "whole" is
    // reported for May and still paints its one picture, while "eleven" paints nothing for
    // December.
    bool missingFrame;
  } cases[] = {
      {L"twelve", wxDateTime::May, wxColour(100, 0, 0, 255), false},
      {L"whole", wxDateTime::May, wxColour(0, 255, 0, 255), true},
      {L"eleven", wxDateTime::Dec, wxColour(0, 0, 0, 0), true},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.element);
    testing_seams::Reset();
    // The fixture set this before the Reset above, so it is set again for the redraw.
    CConfig::Current()->m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    m_Host.m_Month = wxDateTime(1, test.month, 2014);
    m_Window.m_Items.clear();
    Add<CItemMonth>({{L"element", test.element}});
    Drawn();
    const wxImage& image = m_Window.m_Composite;
    const int alpha = image.GetAlpha(5, 5);
    EXPECT_EQ(test.colour.Alpha(), alpha);
    // A pixel that was not painted has no colour worth comparing.
    if (alpha)
    {
      EXPECT_EQ(test.colour, wxColour(image.GetRed(5, 5), image.GetGreen(5, 5), image.GetBlue(5, 5), alpha));
    }
    EXPECT_EQ(test.missingFrame, LogContains(L"couldn't be found"));
  }
}

TEST_F(ItemMonthYearTest, OpenSizesComeFromJanuaryOrFourDigits)
{
  std::vector<wxImage> twelve(12, Solid(30, 15, *wxRED));
  m_Skin.Add<CFramesBitmap>(L"twelve", twelve, false);
  m_Skin.Add<CFramesBitmap>(L"whole", std::vector<wxImage>{Solid(30, 15, *wxRED)}, true);
  auto& digits = m_Skin.Add<CElementBitmapFont>(L"digits");
  digits.SetImage(new wxImage(Solid(10, 12, *wxWHITE)), 0);
  // One glyph, 10 by 12, so the four characters "XXXX" measure 40 by 12. The year cases below
  // build on that size.
  digits.SetAlphabet(L"X");
  ASSERT_EQ(wxSize(40, 12), digits.GetSize(L"XXXX"));

  const struct
  {
    const char* name;
    bool year;
    const wchar_t* element;
    const wchar_t* align;
    // The year's size depends on the alignment: from the top left all of 40 by 12, centred half of
    // it, 20 by 6, and from the bottom right nothing. A centred month strip gets no size at all.
    wxSize size;
  } cases[] = {
      {"month strip from its corner", false, L"twelve", L"TOP-LEFT", wxSize(30, 15)},
      {"month strip centred", false, L"twelve", L"CENTER", wxSize(0, 0)},
      {"month picture not cut", false, L"whole", L"TOP-LEFT", wxSize(0, 0)},
      {"year from its corner", true, L"digits", L"TOP-LEFT", wxSize(40, 12)},
      {"year centred", true, L"digits", L"CENTER", wxSize(20, 6)},
      {"year from the far corner", true, L"digits", L"BOTTOM-RIGHT", wxSize(0, 0)},
      {"year in a font", true, L"font", L"TOP-LEFT", wxSize(0, 0)},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    m_Window.m_Items.clear();
    // The cast gives both branches the common type CItem&, since the two item classes do not
    // convert to each other.
    CItem& item =
        test.year ? static_cast<CItem&>(Add<CItemYear>({{L"element", test.element}, {L"align", test.align}}))
                  : Add<CItemMonth>({{L"element", test.element}, {L"align", test.align}});
    ASSERT_TRUE(m_Window.Initialize(false));
    EXPECT_EQ(test.size, item.m_Rect.GetSize());
  }

  // Given sides win.
  m_Window.m_Items.clear();
  // Only the width is given, so the height of 12 still comes from the digits.
  CItemYear& year = Add<CItemYear>({{L"element", L"digits"}, {L"w", L"70"}});
  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_EQ(wxSize(70, 12), year.m_Rect.GetSize());
}

TEST_F(ItemMonthYearTest, AYearCannotBeDrawnWithAPicture)
{
  m_Skin.Add<CFramesBitmap>(L"whole", std::vector<wxImage>{Solid(10, 10, *wxRED)}, true);
  Add<CItemYear>({{L"element", L"whole"}});
  // Called for its redraw; the returned texts do not matter here.
  Drawn();
  EXPECT_TRUE(LogContains(L"CItemYear::Draw(): Unsupported element \"whole\""));
  EXPECT_EQ(0, m_Window.m_Composite.GetAlpha(5, 5));
}

TEST_F(ItemMonthYearTest, TheWheelOverAMonthMovesTheDisplayedMonth)
{
  CItemMonth& month = Add<CItemMonth>({{L"element", L"font"}});
  const struct
  {
    // A step once set stays in the configuration for the later cases, so the rows that rely on the
    // default must come first.
    int step;  // 0: the default setting
    int rotation;
    // By default one notch up goes back a month, December to November. With a step of 3 it goes
    // forward three, to March 2015, and one notch down goes back to September 2014.
    wxDateTime::Month shown;
    int year;
  } cases[] = {
      {0, 120, wxDateTime::Nov, 2014},
      {0, -120, wxDateTime::Jan, 2015},
      {3, 120, wxDateTime::Mar, 2015},
      {3, -120, wxDateTime::Sep, 2014},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.step * test.rotation);
    if (test.step)
      CConfig::Current()->m_CalendarWheelScroll.Set(L"Items", L"Month", test.step);
    // Every case starts again from December, so the moves do not add up.
    m_Host.m_Month = wxDateTime(1, wxDateTime::Dec, 2014);
    EXPECT_EQ(EVENT_REDRAW_MONTH, Send(month, &CItem::OnMouseWheel, 5, 5, test.rotation));
    EXPECT_EQ(wxDateTime(1, test.shown, test.year), m_Host.m_Month);
  }
}
}  // namespace
