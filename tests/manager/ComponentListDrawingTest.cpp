// The manager list's rows as a user sees them: each row is drawn into a
// bitmap through the list's own drawing, and the test reads the pixels:
// the title's shade for rows ahead and past, the line through a cancelled
// title, the "..." of a title too long for its column, the date line and
// the taller selected row that shows its description.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "common/TestSeams.h"
#include "manager/ComponentListBox.h"
#include "model/ManagerRowOrder.h"
#include "util/Clock.h"
#include "util/TextShortening.h"

namespace
{
wxDateTime June(int day, int hour)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Jun, 2026,
                    static_cast<wxDateTime::wxDateTime_t>(hour));
}

const wxDateTime c_Now = June(10, 12);
const ManagerDateFormats c_Formats{L"%Y-%m-%d", L"%H:%M"};
const wxColour c_TitleAhead(64, 64, 64);
const wxColour c_TitlePast(110, 110, 110);
const wxColour c_DateLine(120, 120, 120);
const wxColour c_RowFill(233, 233, 233);

// WCAG's relative luminance and contrast ratio.
double Luminance(const wxColour& colour)
{
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green()) + 0.0722 * linear(colour.Blue());
}

double Contrast(const wxColour& a, const wxColour& b)
{
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far a fill stands from the rows' grey: its own hue (the spread of its
// channels) and its largest channel difference.
int Chroma(const wxColour& c)
{
  return std::max({c.Red(), c.Green(), c.Blue()}) - std::min({c.Red(), c.Green(), c.Blue()});
}

int Distance(const wxColour& a, const wxColour& b)
{
  return std::max({std::abs(a.Red() - b.Red()), std::abs(a.Green() - b.Green()), std::abs(a.Blue() - b.Blue())});
}

// The list's drawing, reachable from the test.
class CDrawnList : public CComponentListBox
{
 public:
  using CComponentListBox::CComponentListBox;
  using CComponentListBox::OnDrawBackground;
  using CComponentListBox::OnDrawItem;
  using CComponentListBox::OnMeasureItem;
};

struct RowFields
{
  wxString summary;
  wxDateTime start;
  int status = ListBoxComponent::c_NoStatus;
  wxString description = wxString();
};

// Ink: what is drawn darker than the row's fill and its light emboss.
bool IsInk(const wxImage& image, int x, int y)
{
  return std::max({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 200;
}

// One run of rows that hold ink, top to bottom: a title, the date line, a
// description.
struct Band
{
  int top = 0, bottom = 0;  // inclusive
  int left = 0, right = 0;  // the ink's extent, inclusive
};

std::vector<Band> InkBands(const wxImage& image, int width)
{
  std::vector<Band> bands;
  bool inBand = false;
  for (int y = 0; y < image.GetHeight(); ++y)
  {
    int left = -1, right = -1;
    for (int x = 0; x < width; ++x)
    {
      if (!IsInk(image, x, y))
        continue;
      if (left < 0)
        left = x;
      right = x;
    }
    if (left < 0)
    {
      inBand = false;
      continue;
    }
    if (!inBand)
      bands.push_back(Band{y, y, left, right});
    Band& band = bands.back();
    band.bottom = y;
    band.left = std::min(band.left, left);
    band.right = std::max(band.right, right);
    inBand = true;
  }
  return bands;
}

// The darkest grey in a band.
int Darkest(const wxImage& image, const Band& band)
{
  int darkest = 255;
  for (int y = band.top; y <= band.bottom; ++y)
    for (int x = band.left; x <= band.right; ++x)
      darkest = std::min(darkest, static_cast<int>(image.GetRed(x, y)));
  return darkest;
}

// A row of the band inked from its left end to its right end.
bool HasLineAcross(const wxImage& image, const Band& band)
{
  for (int y = band.top; y <= band.bottom; ++y)
  {
    bool whole = true;
    for (int x = band.left; x <= band.right && whole; ++x) whole = IsInk(image, x, y);
    if (whole)
      return true;
  }
  return false;
}

class ComponentListDrawing : public testing::Test
{
 protected:
  void SetUp() override
  {
    CClock::Set(c_Now);
    m_Frame = new wxFrame(nullptr, wxID_ANY, L"Manager", wxDefaultPosition, wxSize(640, 400));
    m_List = new CDrawnList(m_Frame, 1003);
    m_List->SetSize(wxSize(640, 400));
    m_List->SetDateFormats(c_Formats);
  }

  void TearDown() override
  {
    m_Frame->Destroy();
    testing_seams::PumpUntil(50, [] { return false; });
  }

  void Show(const std::vector<RowFields>& wanted)
  {
    CListBoxComponentRows rows;
    int n = 0;
    for (const RowFields& fields : wanted)
    {
      auto row = std::make_unique<ListBoxComponent>();
      row->m_Guid = wxString::Format(L"row-%d", n++);
      row->m_Summary = fields.summary;
      row->m_Start = fields.start;
      row->m_Status = fields.status;
      row->m_Description = fields.description;
      row->m_Frequency = ListBoxComponent::c_NoRecurrence;
      row->m_Calendars.Add(L"Home");
      rows.push_back(std::move(row));
    }
    m_List->SetListItems(std::move(rows), false, MANAGER_SORT_START);
  }

  // Shown row `index` drawn alone, as the list paints it.
  wxImage Draw(size_t index) const
  {
    const int height = m_List->OnMeasureItem(index);
    wxBitmap bitmap(m_List->GetSize().GetWidth(), height, 24);
    {
      wxMemoryDC dc(bitmap);
      const wxRect rect(0, 0, bitmap.GetWidth(), height);
      m_List->OnDrawBackground(dc, rect, index);
      m_List->OnDrawItem(dc, rect, index);
    }
    return bitmap.ConvertToImage();
  }

  // The right edge of the title's column: what the title and the date line
  // may fill.
  int TextColumnEnd(size_t index) const { return m_List->CalculateItemWidths(index, true, nullptr)[0]; }

  wxFrame* m_Frame = nullptr;
  CDrawnList* m_List = nullptr;
};
}  // namespace

TEST_F(ComponentListDrawing, TitlesAheadAreDarkPastOnesGreyAndCancelledOnesStruckThrough)
{
  const struct
  {
    const char* name;
    RowFields row;
    wxColour title;
    bool struck;
  } rows[] = {
      {"ahead", {L"Review", June(11, 9)}, c_TitleAhead, false},
      {"past", {L"Review", June(9, 9)}, c_TitlePast, false},
      {"cancelled ahead is drawn as past",
       {L"Review", June(11, 9), ICAL_STATUS_CANCELLED},
       c_TitlePast,
       true},
      {"completed ahead stays dark", {L"Review", June(11, 9), ICAL_STATUS_COMPLETED}, c_TitleAhead, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    Show({row.row});
    const wxImage image = Draw(0);
    const std::vector<Band> bands = InkBands(image, TextColumnEnd(0));
    ASSERT_EQ(2u, bands.size()) << "a title and a date line";
    EXPECT_NEAR(row.title.Red(), Darkest(image, bands[0]), 8);
    EXPECT_EQ(row.struck, HasLineAcross(image, bands[0]));
    EXPECT_NEAR(c_DateLine.Red(), Darkest(image, bands[1]), 8) << "the date line keeps its grey";
  }
}

TEST_F(ComponentListDrawing, TheDateLineShowsTheRowsDatesBelowTheTitle)
{
  Show({{L"Review", June(11, 9)}});
  const wxImage image = Draw(0);
  const std::vector<Band> bands = InkBands(image, TextColumnEnd(0));
  ASSERT_EQ(2u, bands.size());
  EXPECT_GT(bands[1].top, bands[0].bottom);
  EXPECT_NEAR(bands[0].left, bands[1].left, 3) << "both lines start at the row's indent";
  // Its width is that of the date text in the list's small font: the
  // dates and the calendar, not an empty or a cut line.
  const wxString text = CManagerRowOrder::FormatDateString(*m_List->GetShownRow(0), c_Formats);
  EXPECT_TRUE(text.Contains(L"2026-06-11")) << text;
  wxFont small = m_List->GetFont();
  small.SetPointSize(static_cast<int>(small.GetPointSize() * 0.7));
  wxMemoryDC measure;
  measure.SetFont(small);
  EXPECT_NEAR(measure.GetTextExtent(text).GetWidth(), bands[1].right - bands[1].left + 1, 3);
}

// A title too long for its column froze the manager: it was measured whole once per character cut.
TEST_F(ComponentListDrawing, LongTitlesEndInAnEllipsisInsideTheirColumn)
{
  const auto repeat = [](const wxString& piece, int times)
  {
    wxString text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const struct
  {
    const char* name;
    wxString title;
  } rows[] = {
      {"2,000 characters", repeat(L"Quarterly ", 200)},
      {"8,000 characters", repeat(L"Budget", 1334)},
      {"CJK", repeat(L"\u4F1A\u8BAE\u5BA4", 700)},
      {"emoji and accents", repeat(L"Cafe\u0301 \U0001F44D\U0001F3FD ", 600)},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    Show({{row.title, June(11, 9)}});
    const int columnEnd = TextColumnEnd(0);
    const wxImage image = Draw(0);
    const std::vector<Band> title = InkBands(image, image.GetWidth());
    ASSERT_LE(2u, title.size());
    EXPECT_LE(title[0].right, columnEnd) << "the title stays in its column";

    // The dots end the title: its last ink sits low, on the line the text
    // stands on, while the text before it reaches up.
    wxMemoryDC measure;
    measure.SetFont(m_List->GetFont().Bold());
    const int dots = measure.GetTextExtent(CTextShortening::c_Ellipsis).GetWidth() / 2;
    const int middle = (title[0].top + title[0].bottom) / 2;
    bool inkAboveMiddle = false;
    for (int x = title[0].right - dots; x <= title[0].right; ++x)
      for (int y = title[0].top; y < middle; ++y) inkAboveMiddle = inkAboveMiddle || IsInk(image, x, y);
    EXPECT_FALSE(inkAboveMiddle) << "the title ends in dots";
    EXPECT_GT(title[0].right, columnEnd - 4 * dots) << "the shortened title still fills its column";
  }
}

TEST_F(ComponentListDrawing, ASelectedRowWithADescriptionGrowsToShowIt)
{
  Show({{L"Review", June(11, 9), ListBoxComponent::c_NoStatus, L"ace\nmow\nrun"}, {L"Lunch", June(11, 12)}});
  const int plain = m_List->OnMeasureItem(1);
  EXPECT_EQ(plain, m_List->OnMeasureItem(0)) << "unselected, the description waits behind an arrow";

  m_List->Select(0, true);
  const int grown = m_List->OnMeasureItem(0);
  EXPECT_GT(grown, plain);
  const wxImage image = Draw(0);
  EXPECT_EQ(grown, image.GetHeight());
  EXPECT_EQ(5u, InkBands(image, TextColumnEnd(0)).size()) << "title, date line and three description lines";

  m_List->Select(1, true);
  EXPECT_EQ(plain, m_List->OnMeasureItem(1)) << "a row without a description keeps its height";
  m_List->SetShowDescriptions(false);
  EXPECT_EQ(plain, m_List->OnMeasureItem(0)) << "descriptions switched off";
  EXPECT_EQ(2u, InkBands(Draw(0), TextColumnEnd(0)).size());
}

// Selected rows were filled with a grey of 211 on rows of 233: hardly told apart.
TEST_F(ComponentListDrawing, SelectedRowsStandOutAndKeepTheirTextsReadable)
{
  const struct
  {
    const char* name;
    wxColour selection;
  } themes[] = {
      {"light theme's blue", wxColour(53, 132, 228)},
      {"dark theme's deep blue", wxColour(21, 83, 158)},
      {"a grey selection", wxColour(128, 128, 128)},
      {"black", wxColour(0, 0, 0)},
      {"a yellow one", wxColour(255, 215, 0)},
      {"pure blue", wxColour(0, 0, 255)},
  };
  for (const auto& theme : themes)
  {
    SCOPED_TRACE(theme.name);
    const wxColour fill = CComponentListBox::SelectedFill(theme.selection);
    EXPECT_GE(Chroma(fill), 30) << fill.GetAsString();
    EXPECT_GE(Distance(fill, c_RowFill), 30) << fill.GetAsString();
    EXPECT_GE(Contrast(c_TitleAhead, fill), 4.5) << fill.GetAsString();
    EXPECT_GE(Contrast(c_TitlePast, fill), 2.8) << fill.GetAsString();
    EXPECT_GE(Contrast(c_DateLine, fill), 2.5) << fill.GetAsString();
  }

  // The list paints selected rows in the fill of the system's colour, the
  // others in their grey, and the title stays as dark as before.
  Show({{L"Review", June(11, 9)}, {L"Lunch", June(11, 12)}});
  m_List->Select(1, true);
  const wxImage plain = Draw(0);
  const wxImage selected = Draw(1);
  const int x = plain.GetWidth() - 3, y = plain.GetHeight() / 2;
  const wxColour expected = CComponentListBox::SelectedFill(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
  EXPECT_EQ(c_RowFill, wxColour(plain.GetRed(x, y), plain.GetGreen(x, y), plain.GetBlue(x, y)));
  EXPECT_EQ(expected, wxColour(selected.GetRed(x, y), selected.GetGreen(x, y), selected.GetBlue(x, y)));
  const std::vector<Band> bands = InkBands(selected, TextColumnEnd(1));
  ASSERT_EQ(2u, bands.size());
  EXPECT_NEAR(c_TitleAhead.Red(), Darkest(selected, bands[0]), 8);
}
