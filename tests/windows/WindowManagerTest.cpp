// Where desktop windows were left: positions per screen size, sizes with
// the nearest size as fallback, the "windows.ini" file, and the links and
// screen edges derived from the windows' rectangles.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/filename.h>

#include "common/AppSession.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "util/AppPaths.h"
#include "config/Config.h"
#include "shell/Plumetra.h"
#include "shell/TestFiles.h"
#include "windows/skinset/SkinData.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"

namespace
{
const wxRect kNotFound(-1, -1, -1, -1);

class WindowPlaces : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    char folder[] = "/tmp/plumetra-windows-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Dir = wxString::FromUTF8(folder) + L"/";
    m_SavedConfigPath = CAppPaths::Get(PATH_CONFIG);
    CAppPaths::SetConfig(m_Dir);
    test_app::InstallSession(wxGetApp());
  }
  void TearDown() override
  {
    m_Manager.reset();
    wxGetApp().m_Session.reset();
    CAppPaths::SetConfig(m_SavedConfigPath);
    wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
    testing_seams::Reset();
  }

  CWindowManager& Manager()
  {
    if (!m_Manager)
    {
      m_Manager = std::make_unique<CWindowManager>(*CConfig::Current());
      m_Manager->Reload();
    }
    return *m_Manager;
  }
  wxString File() const { return m_Dir + L"windows.ini"; }

  // A desktop window of the loaded set; skinless windows have the key "::name".
  CWindowContainer* AddWindow(const wxString& name, const wxRect& rect)
  {
    auto window = std::make_unique<CWindowContainer>(name, nullptr, testing_seams::Views());
    window->m_Position = rect.GetPosition();
    window->m_Size = rect.GetSize();
    return test_app::AddWindow(wxGetApp(), std::move(window));
  }

  wxString m_Dir;
  std::unique_ptr<CWindowManager> m_Manager;

 private:
  wxString m_SavedConfigPath;
};
}  // namespace

TEST_F(WindowPlaces, AnUnknownScreenSizeFallsBackToTheNearestThatHoldsAPosition)
{
  CWindowManager& manager = Manager();
  const wxString key = L"Blue::Month";
  manager.UpdateRect(L"1280x800", key, wxRect(10, 20, 200, 100));
  manager.UpdateRect(L"1920x1080", key, wxRect(30, 40, 200, 100));
  manager.UpdateRect(L"1400x900", key, wxRect(-1, -1, 200, 100));  // only a size: never a fallback
  manager.UpdateRect(L"1024x768", L"Blue::Other", wxRect(1, 2, 3, 4));
  manager.UpdateRect(L"Default", key, wxRect(5, 6, 7, 8));

  const struct
  {
    const wchar_t* group;
    bool nearest;
    wxRect expected;
  } cases[] = {
      {L"1440x900", true, wxRect(10, 20, 200, 100)},  // 260 away against 660
      {L"1440x900", false, kNotFound},
      {L"2560x1440", true, wxRect(30, 40, 200, 100)},
      {L"1024x768", true, kNotFound},  // the group exists: no fallback
      {L"Default", true, wxRect(5, 6, 7, 8)},
      {L"Unknown", true, kNotFound},  // not a screen size
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, manager.FindRect(c.group, key, c.nearest)) << c.group << " " << c.nearest;

  // A window kept in one place for every screen size never looks elsewhere.
  wxGetApp().m_Config->m_SaveWindowPosition.Set(L"Blue", L"Side", 2);
  manager.UpdateRect(L"1280x800", L"Blue::Side", wxRect(10, 20, 200, 100));
  EXPECT_EQ(L"Default", manager.GetGroup(L"Blue", L"Side"));
  EXPECT_FALSE(manager.HasValue(L"Blue", L"Side"));
}

// Fault pinned: a home set up at 1920x1080 and started at 1366x768 had
// every window pushed against the right edge over the others, from the
// places of the larger screen.
TEST_F(WindowPlaces, APlaceKeptForAnotherScreenSizeIsNoPlaceHereAndStaysForItsReturn)
{
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const wxString here = wxString::Format(L"%ix%i", screen.width, screen.height);
  const wxString larger = wxString::Format(L"%ix%i", screen.width + 554, screen.height + 312);
  WriteTextFile(File(), wxString::Format(L"[%s/Blue::Day]\nX=%i\nY=40\nW=500\nH=600\n"
                                         L"[%s/Blue::Clock]\nX=30\nY=40\n",
                                         larger, screen.width + 100, larger));
  CWindowManager& manager = Manager();
  for (const wchar_t* window : {L"Day", L"Clock"})
  {
    SCOPED_TRACE(window);
    EXPECT_FALSE(manager.HasValue(L"Blue", window));
    EXPECT_EQ(wxPoint(-1, -1), manager.GetPosition(L"Blue", window));
  }
  EXPECT_EQ(wxSize(500, 600), manager.GetSize(L"Blue", L"Day")) << "a size kept elsewhere still serves";

  // Placed here as a new window, in this size's group only.
  manager.SetPosition(L"Blue", L"Day", wxPoint(60, 70));
  EXPECT_EQ(wxRect(60, 70, 500, 600), manager.FindRect(here, L"Blue::Day", false));
  m_Manager.reset();
  CWindowManager& reloaded = Manager();
  EXPECT_EQ(wxPoint(60, 70), reloaded.GetPosition(L"Blue", L"Day"));
  EXPECT_EQ(wxRect(screen.width + 100, 40, 500, 600), reloaded.FindRect(larger, L"Blue::Day", false));
  EXPECT_EQ(wxRect(30, 40, -1, -1), reloaded.FindRect(larger, L"Blue::Clock", false));
}

TEST_F(WindowPlaces, APositionGivenInTheSettingsServesWhereNoneIsStored)
{
  // Once placed by hand a window was always cascaded when "windows.ini" held
  // other windows but not this one.
  const wxPoint none(-1, -1);
  const struct
  {
    const char* what;
    const wchar_t* stored;  // the pair's entry in "windows.ini"
    wxPoint given;          // WindowPositionX/Y for the pair
    bool placed;
    wxPoint expected;
  } cases[] = {
      {"given, nothing stored", L"", wxPoint(70, 80), true, wxPoint(70, 80)},
      {"given, a size alone stored", L"W=300\nH=200\n", wxPoint(70, 80), true, wxPoint(70, 80)},
      {"the stored entry wins", L"X=5\nY=6\n", wxPoint(70, 80), true, wxPoint(5, 6)},
      {"stored only", L"X=5\nY=6\n", none, true, wxPoint(5, 6)},
      {"half a position given is none", L"", wxPoint(70, -1), false, none},
      {"neither", L"", none, false, none},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_Manager.reset();
    wxString file = L"[1x1]\n[1x1/Blue::Other]\nX=1\nY=1\n";
    if (*c.stored)
    {
      const wxRect screen = wxDisplay(0u).GetGeometry();
      file += wxString::Format(L"[%ix%i/Blue::Month]\n", screen.width, screen.height) + c.stored;
    }
    WriteTextFile(File(), file);
    wxGetApp().m_Config->SetDialogPosition(L"Blue", L"Month", c.given);
    CWindowManager& manager = Manager();
    EXPECT_EQ(c.placed, manager.HasValue(L"Blue", L"Month"));
    EXPECT_EQ(c.expected, manager.GetPosition(L"Blue", L"Month"));
  }
}

TEST_F(WindowPlaces, WhatIsWrittenComesBackAfterAReloadAsTheFileHoldsIt)
{
  CWindowManager& manager = Manager();
  manager.UpdateScreenSize();
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const wxString group = wxString::Format(L"%ix%i", screen.width, screen.height);
  manager.UpdateRect(L"800x600", L"Blue::Month", wxRect(40, 50, 300, 200));

  // A resize in a group that has no entry yet takes no position from
  // another size, in memory as in the file.
  manager.SetSize(L"Blue", L"Month", wxSize(320, 240));
  EXPECT_EQ(wxRect(-1, -1, 320, 240), manager.FindRect(group, L"Blue::Month", false));
  manager.SetPosition(L"Blue", L"Tasks", wxPoint(5, 6));
  manager.SetEdge(L"Blue", L"Tasks", 12);
  manager.SetLink(L"Blue", L"Tasks", L"Blue::Month");
  m_Manager.reset();  // closing writes what the timer has not

  CWindowManager& reloaded = Manager();
  EXPECT_EQ(wxRect(-1, -1, 320, 240), reloaded.FindRect(group, L"Blue::Month", false));
  EXPECT_FALSE(reloaded.HasValue(L"Blue", L"Month")) << "a size is no place";
  EXPECT_EQ(wxPoint(5, 6), reloaded.GetPosition(L"Blue", L"Tasks"));
  EXPECT_EQ(12, reloaded.GetEdge(L"Blue", L"Tasks"));
  EXPECT_EQ(L"Blue::Month", reloaded.GetLink(L"Blue", L"Tasks"));
  EXPECT_EQ(0, reloaded.GetEdge(L"Blue", L"Month"));
  EXPECT_EQ(L"", reloaded.GetLink(L"Blue", L"Month"));
}

TEST_F(WindowPlaces, AWindowHangsUnderTheLastWindowWhoseBottomItsTopTouches)
{
  const struct
  {
    const char* what;
    int targetBottom;
    bool linked;
  } cases[] = {
      {"bottom at 299, one pixel off", 299, true},
      {"bottom at 298", 298, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    test_app::InstallSession(wxGetApp());
    m_Manager.reset();
    CWindowContainer* window = AddWindow(L"W", wxRect(100, 300, 50, 40));
    // Beside each other, not overlapping, but within the wider width.
    CWindowContainer* target = AddWindow(L"V", wxRect(190, c.targetBottom - 60, 120, 60));
    Manager().UpdateWindowLinks(&wxGetApp().m_Session->Skins());
    EXPECT_EQ(c.linked ? L"::V" : L"", Manager().GetLink(L"", L"W"));
    EXPECT_EQ(c.linked ? target : nullptr, Manager().GetLinkedWindow(wxGetApp().m_Session->Skins().WindowList(), window));
  }

  // Of two windows it could hang under, the later one in the list is kept;
  // a hidden window is nobody's target and keeps what it had.
  test_app::InstallSession(wxGetApp());
  m_Manager.reset();
  AddWindow(L"W", wxRect(100, 300, 50, 40));
  AddWindow(L"First", wxRect(100, 200, 50, 100));
  AddWindow(L"Second", wxRect(120, 200, 50, 100));
  AddWindow(L"Hidden", wxRect(100, 340, 50, 40));
  wxGetApp().m_Config->m_WindowVisible.Set(L"", L"Hidden", false);
  Manager().SetLink(L"", L"Hidden", L"::Elsewhere");
  Manager().UpdateWindowLinks(&wxGetApp().m_Session->Skins());
  EXPECT_EQ(L"::Second", Manager().GetLink(L"", L"W"));
  EXPECT_EQ(L"::Elsewhere", Manager().GetLink(L"", L"Hidden"));
}

TEST_F(WindowPlaces, EdgesNameTheWorkAreaSidesTheWindowTouches)
{
  const wxRect area = wxDisplay(0u).GetClientArea();
  const struct
  {
    const char* what;
    wxRect rect;
    int edge;
  } cases[] = {
      {"top-left corner", wxRect(area.x, area.y, 100, 50), CWindowManager::EDGE_LEFT | CWindowManager::EDGE_TOP},
      {"bottom-right corner, one pixel in", wxRect(area.GetRight() - 100, area.GetBottom() - 50, 100, 50),
       CWindowManager::EDGE_RIGHT | CWindowManager::EDGE_BOTTOM},
      {"in the middle", wxRect(area.x + 200, area.y + 200, 100, 50), 0},
      {"a corner off every display", wxRect(area.x - 50, area.y, 100, 50), 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    test_app::InstallSession(wxGetApp());
    m_Manager.reset();
    AddWindow(L"W", c.rect);
    Manager().UpdateWindowLinks(&wxGetApp().m_Session->Skins());
    EXPECT_EQ(c.edge, Manager().GetEdge(L"", L"W"));
  }
}

TEST_F(WindowPlaces, ALinkToItselfOrToAnotherCaseOrToAMissingWindowGivesNone)
{
  CWindowContainer* window = AddWindow(L"W", wxRect(0, 0, 10, 10));
  AddWindow(L"V", wxRect(0, 0, 10, 10));
  for (const wchar_t* link : {L"::W", L"::v", L"::Gone"})
  {
    Manager().SetLink(L"", L"W", link);
    EXPECT_EQ(nullptr, Manager().GetLinkedWindow(wxGetApp().m_Session->Skins().WindowList(), window)) << link;
  }
}

TEST_F(WindowPlaces, ASeriesOfMovesWritesTheFileOnceASecondAfterTheLast)
{
  using Clock = std::chrono::steady_clock;
  CWindowManager& manager = Manager();
  // Runs the event loop until the file appears or the time is up.
  auto runUntilWritten = [this](std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end && !wxFileExists(File()))
    {
      wxYield();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  Clock::time_point lastMove;
  for (int x : {10, 20, 30})
  {
    manager.SetPosition(L"Blue", L"Month", wxPoint(x, 5));
    lastMove = Clock::now();
    runUntilWritten(std::chrono::milliseconds(200));
  }
  runUntilWritten(std::chrono::seconds(10));
  const auto writtenAfter = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastMove);
  ASSERT_TRUE(wxFileExists(File()));
  // Never before a second has passed since the last move: the earlier
  // moves did not write it.
  EXPECT_GE(writtenAfter.count(), 1000);
  EXPECT_TRUE(ReadTextFile(File()).Contains(L"X=30"));
}
