// The helpers that read the screen or place real windows: they need a
// display, and run in their own binary under the test display.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include "common/TestSeams.h"
#include "platform/ScreenCopy.h"
#include "util/Util.h"

// ---- Keeping rectangles on the screen ----

TEST(UtilScreen, KeepOnScreenOffLeavesRectanglesWhereTheyAre)
{
  EXPECT_EQ(wxPoint(90000, 90), CUtil::MapRectangleToScreen(wxRect(90000, 90, 300, 200), 100, 100, false));
  EXPECT_NE(wxPoint(90000, 90), CUtil::MapRectangleToScreen(wxRect(90000, 90, 300, 200), 100, 100, true));
}

// ---- Dialog places ----

TEST(UtilScreen, DialogsRememberTheirPlace)
{
  wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, L"Probe", wxDefaultPosition, wxSize(200, 120));
  // First opening: no saved place, a low dialog is made 300 high.
  CUtil::PlaceDialog(dialog, DialogPlace(), 0, wxSize(0, 0), false, true);
  EXPECT_EQ(300, dialog->GetSize().y);

  DialogPlace saved;
  saved.position = wxPoint(100, 120);
  saved.size = wxSize(400, 250);
  // The third editor of a kind opens 40 px right of and below the saved place.
  CUtil::PlaceDialog(dialog, saved, 2, wxSize(0, 0), false, true);
  EXPECT_EQ(wxPoint(140, 160), dialog->GetPosition());
  EXPECT_EQ(wxSize(400, 250), dialog->GetSize());

  DialogPlace place;
  ASSERT_TRUE(CUtil::SaveWindowPosition(dialog, place));
  EXPECT_EQ(wxPoint(140, 160), place.position);
  EXPECT_EQ(wxSize(400, 250), place.size);
  EXPECT_FALSE(place.maximized);
  dialog->Destroy();
}

// ---- Screen copies ----

TEST(ImageToolsDesktop, CopiesWhatIsOnTheScreen)
{
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, L"", wxPoint(10, 10), wxSize(60, 40),
                               wxFRAME_NO_TASKBAR | wxBORDER_NONE | wxSTAY_ON_TOP);
  wxPanel* panel = new wxPanel(frame);
  panel->SetBackgroundColour(wxColour(200, 30, 90));
  frame->Show();
  wxImage copy;
  for (int i = 0; i < 100; i++)
  {
    wxYield();
    copy = platform::CopyScreenArea(wxRect(30, 25, 4, 3));
    if (copy.IsOk() && copy.GetRed(0, 0) == 200)
      break;
    wxMilliSleep(20);
  }
  frame->Destroy();
  wxYield();

  ASSERT_TRUE(copy.IsOk());
  EXPECT_EQ(wxSize(4, 3), copy.GetSize());
  EXPECT_EQ(200, copy.GetRed(3, 2));
  EXPECT_EQ(30, copy.GetGreen(3, 2));
  EXPECT_EQ(90, copy.GetBlue(3, 2));
  EXPECT_EQ(255, copy.GetAlpha(3, 2));
}

TEST(ImageToolsDesktop, OffScreenOrUnreachableGivesEmptyOrBlack)
{
  // Partly off the screen: full size, the off-screen part black and opaque.
  wxImage partly = platform::CopyScreenArea(wxRect(-3, -3, 5, 5));
  ASSERT_TRUE(partly.IsOk());
  EXPECT_EQ(wxSize(5, 5), partly.GetSize());
  EXPECT_EQ(0, partly.GetRed(0, 0));
  EXPECT_EQ(255, partly.GetAlpha(0, 0));

  EXPECT_FALSE(platform::CopyScreenArea(wxRect(-50, -50, 10, 10)).IsOk());
  EXPECT_FALSE(platform::CopyScreenArea(wxRect(100000, 10, 10, 10)).IsOk());
  EXPECT_FALSE(platform::CopyScreenArea(wxRect(2147483000, 2147483000, 4000, 4000)).IsOk());
  EXPECT_FALSE(platform::CopyScreenArea(wxRect(0, 0, 10, 10), L"unix:54321").IsOk());
}
