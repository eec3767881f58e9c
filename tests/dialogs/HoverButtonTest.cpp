#include <memory>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/HoverButton.h"

using namespace dialog_test;

namespace
{
class CHoverButtonTest : public testing::Test
{
 protected:
  void SetUp() override
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, L"Buttons", wxPoint(20, 20), wxSize(500, 200));
    m_Sizer = new wxBoxSizer(wxHORIZONTAL);
    m_Frame->SetSizer(m_Sizer);
    m_Frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_Clicks.push_back(event.GetId()); });
  }
  void TearDown() override { m_Frame->Destroy(); }

  CHoverButton* Add(const wxString& label, int id, const wxString& icon = L"res/test-icon",
                    const wxString& background = L"res/test-bg", bool inactive = false)
  {
    auto* button = new CHoverButton(label, m_Frame, id, icon, background, inactive);
    m_Sizer->Add(button);
    return button;
  }

  static void Mouse(CHoverButton* button, wxEventType type)
  {
    wxMouseEvent event(type);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }

  // The button drawn on white.
  static wxImage Drawn(CHoverButton* button)
  {
    wxBitmap bitmap(100, 80);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    button->Draw(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
  }

  static wxColour At(const wxImage& image, int x, int y)
  {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  }

  wxFrame* m_Frame = nullptr;
  wxBoxSizer* m_Sizer = nullptr;
  std::vector<int> m_Clicks;
};
}  // namespace

// What a button asks its sizer for.
TEST_F(CHoverButtonTest, BestSize)
{
  EXPECT_EQ(wxSize(100, 80), Add(L"General", 1)->GetBestSize());
  // An inactive piece: the background's width, 10 pixels tall.
  EXPECT_EQ(wxSize(100, 10), Add(wxString(), 2, wxString(), L"res/test-bg", true)->GetBestSize());
  EXPECT_EQ(wxSize(100, 10), m_Sizer->GetItem(size_t(1))->GetMinSize());
  // Without a background: the normal icon's size.
  EXPECT_EQ(wxSize(20, 20), Add(L"Help", 3, L"res/test-icon", wxString())->GetBestSize());
  // Missing entries leave the images empty.
  CHoverButton* missing = Add(L"None", 4, L"res/no-such", L"res/no-such");
  EXPECT_FALSE(missing->m_IconNormal.IsOk());
  EXPECT_FALSE(missing->m_Background.IsOk());
}

// Every press sends the click, a double-click once more; an inactive piece
// sends nothing and never becomes pressed.
TEST_F(CHoverButtonTest, ClicksReachTheParent)
{
  CHoverButton* button = Add(L"General", 11);
  CHoverButton* inactive = Add(wxString(), 12, wxString(), L"res/test-bg", true);
  Mouse(button, wxEVT_LEFT_DOWN);
  Mouse(button, wxEVT_LEFT_DCLICK);
  Mouse(inactive, wxEVT_LEFT_DOWN);
  EXPECT_EQ((std::vector<int>{11, 11}), m_Clicks);
  EXPECT_TRUE(button->m_Pressed);
  EXPECT_FALSE(inactive->m_Pressed);
}

// Buttons of one sizer act as tabs: the clicked one is pressed, the next
// hover button is marked "after pressed", all others are released. Other
// windows between them do not count.
TEST_F(CHoverButtonTest, ButtonsOfOneSizerActAsTabs)
{
  CHoverButton* a = Add(L"General", 1);
  m_Sizer->Add(new wxStaticText(m_Frame, wxID_ANY, L"between"));
  CHoverButton* b = Add(L"Calendars", 2);
  CHoverButton* c = Add(L"Reset all", 3);
  c->m_Pressed = true;

  Mouse(a, wxEVT_LEFT_DOWN);
  EXPECT_TRUE(a->m_Pressed);
  EXPECT_FALSE(b->m_Pressed);
  EXPECT_TRUE(b->m_AfterPressed);
  EXPECT_FALSE(c->m_Pressed);
  EXPECT_FALSE(c->m_AfterPressed);

  m_Frame->Layout();
  m_Frame->Show();
  Mouse(b, wxEVT_ENTER_WINDOW);
  Screenshot(L"hover-tabs.png");
  Mouse(b, wxEVT_LEAVE_WINDOW);

  Mouse(c, wxEVT_LEFT_DOWN);
  EXPECT_FALSE(a->m_Pressed);
  EXPECT_FALSE(b->m_Pressed);
  EXPECT_FALSE(b->m_AfterPressed);
  EXPECT_FALSE(a->m_AfterPressed);
  EXPECT_TRUE(c->m_Pressed);
}

// What is drawn for each state: background, icon and label.
TEST_F(CHoverButtonTest, DrawsItsState)
{
  const wxColour blue(0, 0, 255), green(0, 160, 0), magenta(255, 0, 255), orange(255, 128, 0);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  struct Case
  {
    const char* name;
    bool pressed, afterPressed, hovered, plain, inactive;
    wxColour background, icon;  // icon: at (25, 15); invalid for none
  };
  const Case cases[] = {
      {"normal", false, false, false, false, false, blue, magenta},
      {"hovered", false, false, true, false, false, blue, orange},
      {"pressed shows the hover icon", true, false, false, false, false, face, orange},
      {"pressed plain keeps its look", true, false, false, true, false, blue, magenta},
      {"after the pressed one", false, true, false, false, false, green, magenta},
      {"inactive draws no icon", false, false, true, true, true, blue, wxNullColour},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CHoverButton* button = Add(L"X", wxID_ANY, L"res/test-icon", L"res/test-bg", c.inactive);
    button->m_Pressed = c.pressed;
    button->m_AfterPressed = c.afterPressed;
    button->m_Hovered = c.hovered;
    button->m_Plain = c.plain;
    const wxImage image = Drawn(button);
    EXPECT_EQ(c.background, At(image, 2, 2));
    EXPECT_EQ(c.icon.IsOk() ? c.icon : c.background, At(image, 30, 20));
  }
}

// The label is drawn in capitals near the bottom, dark over a pale edge;
// a plain button draws none.
TEST_F(CHoverButtonTest, LabelIsDrawnUnlessPlain)
{
  auto darkPixels = [](const wxImage& image) {
    int dark = 0;
    for (int y = 40; y < 80; y++)
      for (int x = 0; x < 100; x++)
        if (image.GetRed(x, y) < 120 && image.GetBlue(x, y) < 120)
          dark++;
    return dark;
  };
  CHoverButton* labelled = Add(L"gen", 1);
  EXPECT_GT(darkPixels(Drawn(labelled)), 20);
  CHoverButton* plain = Add(L"gen", 2);
  plain->m_Plain = true;
  EXPECT_EQ(0, darkPixels(Drawn(plain)));
}

// A label too wide breaks at its first space, or loses letters before
// "..."; it ends at an empty text when even "..." does not fit.
TEST(HoverButtonLabel, ShortensToFit)
{
  const auto tenPerLetter = [](const wxString& text) { return int(text.length()) * 10; };
  struct Case
  {
    const char* name;
    const wchar_t* label;
    int width;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"fits", L"GENERAL", 70, L"GENERAL"},
      {"first space only", L"RESET ALL SETTINGS", 100, L"RESET\nALL SETTINGS"},
      {"cut before the dots", L"CALENDARS", 60, L"CAL..."},
      {"one letter left", L"CALENDARS", 40, L"C..."},
      {"dots alone do not fit", L"CALENDARS", 20, L""},
      {"no background", L"CALENDARS", 0, L""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wxString(c.expected), CHoverButton::ShortenLabel(c.label, c.width, tenPerLetter));
  }
}
