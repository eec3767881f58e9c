#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "common/TestSeams.h"
#include "manager/BitmapPanel.h"
#include "manager/ToolButton.h"
#include "manager/ToolButtonLabel.h"
#include "platform/ScreenCopy.h"

namespace
{
// Six pixels a character, ten a line: the widest line and all the lines.
wxSize Measure(const wxString& text)
{
  const wxArrayString lines = wxSplit(text, L'\n', L'\0');
  size_t widest = 0;
  for (const wxString& line : lines) widest = std::max(widest, line.length());
  return wxSize(static_cast<int>(widest) * 6, static_cast<int>(lines.size()) * 10);
}

struct LabelRow
{
  const char* label;
  const char* expected;
  int width;  // with its 10 pixels of padding
};

struct ToolsFrame
{
  ToolsFrame() : frame(new wxFrame(nullptr, wxID_ANY, "tools")) {}
  ~ToolsFrame() { frame->Destroy(); }
  wxFrame* frame;
};
}  // namespace

TEST(ToolButtonLabel, BreaksOnceAfterTheWordsThatFit)
{
  const LabelRow rows[] = {
      {"", "", 10},
      {"NEW", "NEW", 28},
      {"SEVEN C", "SEVEN C", 52},               // 42 wide: fits
      {"SHOW ALL", "SHOW\nALL", 34},            // 48 wide: breaks
      {"GO TO TODAY", "GO TO\nTODAY", 40},      // "GO TO" fits 45
      {"ONE TWO THREE FOUR", "ONE TWO\nTHREE FOUR", 70},  // the second line stays whole
      {"SYNCHRONISATION", "SYNCHRONISATION", 100},        // one word never breaks
      {"SYNCHRONISATION NOW", "SYNCHRONISATION\nNOW", 100},  // even the first word is too wide
  };
  for (const LabelRow& row : rows)
  {
    SCOPED_TRACE(row.label);
    wxSize size;
    EXPECT_EQ(row.expected, BreakToolButtonLabel(row.label, Measure, size));
    EXPECT_EQ(row.width, size.x);
  }
  // Under a 32-pixel picture: the least size, and taller for two lines.
  EXPECT_EQ(wxSize(45, 57), ToolButtonBestSize(wxSize(10, 0), 32));
  EXPECT_EQ(wxSize(60, 57), ToolButtonBestSize(wxSize(60, 12), 32));
  EXPECT_EQ(wxSize(100, 70), ToolButtonBestSize(wxSize(100, 30), 32));
  EXPECT_EQ(wxSize(45, 57), ToolButtonBestSize(wxSize(10, 30), 0));
}

TEST(ToolButton, DisabledPictureIsFadedAndGetsAlphaFirst)
{
  wxImage opaque(2, 1);
  opaque.SetRGB(0, 0, 10, 20, 30);
  const wxImage faded = CToolButton::MakeDisabledImage(opaque);
  ASSERT_TRUE(faded.HasAlpha());
  EXPECT_EQ(51, faded.GetAlpha(0, 0));
  EXPECT_EQ(10, faded.GetRed(0, 0));
  EXPECT_FALSE(opaque.HasAlpha());  // the normal picture stays as it was

  wxImage translucent(1, 1);
  translucent.InitAlpha();
  translucent.SetAlpha(0, 0, 99);
  EXPECT_EQ(19, CToolButton::MakeDisabledImage(translucent).GetAlpha(0, 0));
  EXPECT_FALSE(CToolButton::MakeDisabledImage(wxImage()).IsOk());
}

TEST(ToolButton, PicturesComeFromTheArchive)
{
  ToolsFrame frame;
  auto* add = new CToolButton("New", frame.frame, 3001, "res/toolbutton-add");
  EXPECT_EQ(wxSize(32, 32), add->m_ImageNormal.GetSize());
  EXPECT_EQ(wxSize(32, 32), add->m_ImageHover.GetSize());
  EXPECT_TRUE(add->m_ImageDisabled.HasAlpha());
  auto* missing = new CToolButton("", frame.frame, 3002, "res/no-such-picture");
  EXPECT_FALSE(missing->m_ImageNormal.IsOk());
  EXPECT_EQ(wxSize(45, 57), missing->GetBestSize());
  EXPECT_EQ("New", add->GetToolTipText());
  EXPECT_EQ("", missing->GetToolTipText());
  // Painting an empty picture draws nothing and survives.
  frame.frame->Show();
  missing->Update();
}

TEST(ToolButton, ReleaseOverTheButtonClicksOnce)
{
  ToolsFrame frame;
  auto* button = new CToolButton("Edit", frame.frame, 3003, "res/toolbutton-add");
  std::vector<int> clicks;
  frame.frame->Bind(wxEVT_BUTTON, [&clicks](wxCommandEvent& event) { clicks.push_back(event.GetId()); });
  const auto send = [button](wxEventType type)
  {
    wxMouseEvent event(type);
    button->GetEventHandler()->ProcessEvent(event);
  };

  send(wxEVT_LEFT_DOWN);
  EXPECT_TRUE(button->m_Pressed);
  send(wxEVT_LEAVE_WINDOW);  // pressed, then dragged out: no click
  EXPECT_FALSE(button->m_Pressed);
  EXPECT_TRUE(clicks.empty());

  send(wxEVT_ENTER_WINDOW);
  send(wxEVT_LEFT_UP);  // a release here counts, wherever the press began
  EXPECT_EQ(std::vector<int>{3003}, clicks);
  EXPECT_TRUE(button->m_Hover);
  EXPECT_FALSE(button->m_Pressed);
}

namespace
{
wxColour ScreenPixel(wxWindow* window, const wxPoint& point)
{
  const wxImage shot = platform::CopyScreenArea(wxRect(window->ClientToScreen(point), wxSize(1, 1)));
  return shot.IsOk() ? wxColour(shot.GetRed(0, 0), shot.GetGreen(0, 0), shot.GetBlue(0, 0)) : wxColour();
}
}  // namespace

// Buttons in each look and panels in both directions, as the manager
// window lays them out; what the screen shows is read back.
TEST(ToolButton, LooksAndPanelsReachTheScreen)
{
  ToolsFrame frame;
  auto* root = new wxPanel(frame.frame);
  root->SetBackgroundColour(wxColour(250, 250, 250));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const char* labels[] = {"Normal", "Hover", "Pressed", "Toggled", "Disabled", "Show all items"};
  std::vector<CToolButton*> buttons;
  for (const char* label : labels)
  {
    buttons.push_back(new CToolButton(label, root, wxID_ANY, "res/toolbutton-add"));
    row->Add(buttons.back(), 0, wxALL, 4);
  }
  buttons[1]->m_Hover = true;
  buttons[2]->m_Pressed = true;
  buttons[3]->m_Toggled = true;
  buttons[4]->m_Toggled = true;
  buttons[4]->m_Enabled = false;
  buttons[4]->Enable(false);

  auto* across = new CBitmapPanel(root, false, wxSize(200, 32));
  across->SetBackgroundColour(*wxRED);
  across->SetStartImage("search-background-left.png");
  across->SetCenterImage("search-background-center.png");
  across->SetEndImage("search-background-right.png");
  auto* down = new CBitmapPanel(root, true, wxSize(10, 100));
  down->SetBackgroundColour(*wxRED);
  down->SetCenterImage("search-background-center.png");
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row);
  column->Add(across, 0, wxALL, 4);
  column->Add(down, 0, wxALL, 4);
  root->SetSizer(column);
  frame.frame->SetClientSize(500, 260);
  frame.frame->Show();
  frame.frame->Raise();
  // What the screen shows is read back: a loaded X server paints late, and
  // another test's window on the same display may lie over this one for a
  // while, so the frame is raised and the screen read until it shows all of
  // it (or the wait ends and the checks below say what is missing).
  const wxColour box(200, 200, 200);
  struct Pixel
  {
    wxWindow* window;
    wxPoint point;
    wxColour colour;
    bool equal;
  };
  const Pixel pixels[] = {
      {buttons[3], wxPoint(3, 45), box, true},  // toggled: the rounded box
      {buttons[4], wxPoint(3, 45), box, true},  // disabled and toggled too
      {buttons[0], wxPoint(3, 45), box, false},
      // The field's white fill covers the middle; the background colour
      // shows only where the images leave it.
      {across, wxPoint(100, 16), *wxWHITE, true},
      {across, wxPoint(100, 1), *wxRED, true},
      {down, wxPoint(5, 80), *wxWHITE, true}};
  const auto shows = [](const Pixel& pixel) {
    return (ScreenPixel(pixel.window, pixel.point) == pixel.colour) == pixel.equal;
  };
  testing_seams::PumpUntil(15000, [&] {
    frame.frame->Raise();
    frame.frame->Update();
    return std::all_of(std::begin(pixels), std::end(pixels), shows);
  });
  for (const Pixel& pixel : pixels)
    EXPECT_TRUE(shows(pixel)) << pixel.window->GetLabel() << " at " << pixel.point.x << "," << pixel.point.y;
  wxMemoryDC measure;
  measure.SetFont(buttons[0]->m_Font);
  EXPECT_EQ(wxSize(std::max(45, measure.GetTextExtent(L"NORMAL").x + 10), 57), buttons[0]->GetBestSize());
  // "SHOW ALL ITEMS" is broken after "SHOW ALL", so it is narrower than its line.
  EXPECT_LT(buttons[5]->GetBestSize().x, 70);
}

namespace
{
// The rows of `image` from `top` down that hold ink darker than 200, as
// runs: one per line of text.
std::vector<std::pair<int, int>> InkLines(const wxImage& image, int top)
{
  std::vector<std::pair<int, int>> lines;
  bool inLine = false;
  for (int y = std::max(top, 0); y < image.GetHeight(); ++y)
  {
    bool ink = false;
    for (int x = 0; x < image.GetWidth() && !ink; ++x)
      ink = std::max({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 200;
    if (ink && !inLine)
      lines.emplace_back(y, y);
    if (ink)
      lines.back().second = y;
    inLine = ink;
  }
  return lines;
}

// What `draw` puts on a white bitmap of `size`.
template <typename Draw>
wxImage DrawnOnWhite(const wxSize& size, Draw draw)
{
  wxBitmap bitmap(size, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    draw(dc);
  }
  return bitmap.ConvertToImage();
}
}  // namespace

// The labels were drawn in a fixed 8-pixel font and came out about 5 pixels high.
TEST(ToolButton, LabelsAreDrawnReadablyInTheFontInUseAndFitTheButton)
{
  ToolsFrame frame;
  // Capitals of the font in use, as the text around the toolbar shows them.
  const wxFont inUse = frame.frame->GetFont();
  const wxImage capitals = DrawnOnWhite(wxSize(200, 60), [&inUse](wxDC& dc) {
    dc.SetFont(inUse);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(L"SHOW", 2, 2);
  });
  const auto reference = InkLines(capitals, 0);
  ASSERT_EQ(1u, reference.size());
  const int capitalHeight = reference[0].second - reference[0].first + 1;

  const struct
  {
    const char* label;
    size_t lines;
  } rows[] = {{"New", 1}, {"Show original", 2}, {"Sort by start time", 2}, {"Change fields", 2}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.label);
    auto* button = new CToolButton(row.label, frame.frame, wxID_ANY, "res/toolbutton-original");
    const wxSize best = button->GetBestSize();
    // A margin below shows a label cut at the button's bottom.
    const wxImage image = DrawnOnWhite(best + wxSize(0, 20), [button](wxDC& dc) { button->Draw(dc); });
    const int pictureHeight = button->m_ImageNormal.GetHeight();
    ASSERT_EQ(32, pictureHeight);
    const auto lines = InkLines(image, pictureHeight + 2);
    ASSERT_EQ(row.lines, lines.size());
    for (const auto& [top, bottom] : lines)
    {
      EXPECT_GE(bottom - top + 1, std::max(7, capitalHeight * 8 / 10)) << "capitals " << capitalHeight;
      EXPECT_LT(bottom, best.y) << "the label ends inside the button";
    }
  }
}
