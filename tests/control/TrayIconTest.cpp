/*
 * Exercises the tray icon through its own methods and checks the number it shows, its tooltip, the
 * composed image, click actions and menu commands. The shared fixture swaps in test settings and a
 * temporary file-backed wx config, then builds a 31-frame grey strip that the images are judged
 * against. What the icon sends out ends in two places: queued events reach a recording frame once
 * pending events are processed, while immediate commands land in the host. The last test stands
 * apart from the fixture and uses the built-in strip.
 */
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include "common/BareSkin.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "control/TrayIcon.h"
#include "skin/ElementBitmap.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"
#include "windows/WindowHost.h"

namespace
{
// Receives what the status item queues for the control window.
class CActionFrame : public wxFrame
{
 public:
  CActionFrame() : wxFrame(nullptr, wxID_ANY, "actions")
  {
    // The event carries a heap-allocated Action as raw client data, so the handler takes ownership
    // and frees it on return. A null pointer is recorded as an empty string, which keeps the count
    // of received events right.
    Bind(wxEVT_CUSTOM_EVENT, [this](wxCommandEvent& event) {
      std::unique_ptr<Action> action(static_cast<Action*>(event.GetClientData()));
      m_Actions.push_back(action ? action->name : wxString());
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { m_Commands.push_back(event.GetId()); });
  }
  std::vector<wxString> m_Actions;
  std::vector<int> m_Commands;
};

class CTrayHost : public testing_seams::CQuietWindowHost
{
 public:
  wxWindow* GetCommandWindow() override { return m_Commands; }
  wxString GetApplicationTitle() override { return L"Test"; }
  // Records ids run directly, apart from those that reach the frame through the event queue, so a
  // test can tell the two routes apart.
  void RunCommand(wxCommandEvent& event) override { m_RunNow.push_back(event.GetId()); }
  wxWindow* m_Commands = nullptr;
  std::vector<int> m_RunNow;
};

// A skin whose status-item element is a strip of 31 plain frames, each
// filled with one grey, and the program's own overlays. The program's
// settings are the current ones while the test runs.
struct TrayIcon : ::testing::Test
{
  void SetUp() override
  {
    // Must come first: the strip below is built from CConfig::Current(), which is dereferenced.
    CConfig::SetCurrent(&m_Program.settings);
    m_SettingsFile = wxFileName::CreateTempFileName("tray");
    // Set returns the config object that was installed before. It is kept so that TearDown can put
    // it back.
    m_Previous = wxConfigBase::Set(
        new wxFileConfig(wxString(), wxString(), m_SettingsFile, wxString(), wxCONFIG_USE_LOCAL_FILE));
    auto* strip = new CElementBitmap(L"strip", *CConfig::Current());
    // Frames are numbered from 1, so the number shown is also the frame number, and 31 is the last
    // one that has a frame.
    for (int frame = 1; frame <= 31; ++frame)
    {
      auto* image = new wxImage(16, 16);
      image->SetRGB(wxRect(0, 0, 16, 16), 100, 100, 100);
      // SetAlpha needs an alpha channel to exist. The loops then make the frame fully opaque, so
      // its grey of 100 is what shows wherever nothing is laid over it.
      image->InitAlpha();
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image->SetAlpha(x, y, 255);
      strip->SetImage(image, frame);
    }
    m_Skin.AddElement(strip, true);
    m_Tray.Initialize(&m_Skin);
    m_Tray.SetElement(L"strip");
    m_Commands = new CActionFrame;
    m_Host.m_Commands = m_Commands;
  }
  void TearDown() override
  {
    m_Commands->Destroy();
    // Set hands back the config made in SetUp, which is deleted here. This comes before the file
    // is removed because wxFileConfig writes unsaved changes when destroyed and could create the
    // file again.
    delete wxConfigBase::Set(m_Previous);
    wxRemoveFile(m_SettingsFile);
    CConfig::SetCurrent(m_PreviousSettings);
  }

  wxString m_SettingsFile;
  wxConfigBase* m_Previous = nullptr;
  CBareSkin m_Skin{L"Tray"};
  CTrayHost m_Host;
  testing_seams::TestProgram m_Program{&m_Host};
  // Read while the fixture is being constructed, before SetUp replaces the current settings.
  CConfig* m_PreviousSettings = CConfig::Current();
  // Declared after the skin, host and program it works with: members are destroyed in reverse
  // order, so the icon goes before them.
  CTrayIcon m_Tray{m_Program.Context()};
  CActionFrame* m_Commands = nullptr;
};
}  // namespace

TEST_F(TrayIcon, TheNumberIsTheDayOrTheWeekOfTheWeeksFirstDay)
{
  CConfig& config = *CConfig::Current();
  struct Row
  {
    const char* name;
    // Content 0 asks for the day and 1 for the week; first weekday 0 is Sunday and 1 is Monday;
    // delta is added to the week number.
    int content, firstWeekday, delta;
    int expected;
  };
  // Sunday 15 February 2026: ISO week 7; its Monday-first week began on the 9th.
  const Row rows[] = {{"day of the month", 0, 1, 0, 15},
                      {"week, Monday first", 1, 1, 0, 7},
                      {"week, Monday first, one ahead", 1, 1, 1, 8},
                      {"week, Sunday first", 1, 0, 0, 7}};
  // Noon on a Sunday separates the cases. With Sunday first, the week starts on the 15th itself,
  // which still lies in ISO week 7; counting from the following Monday would give 8.
  CClock::Set(wxDateTime(15, wxDateTime::Feb, 2026, 12, 0));
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    config.m_TrayContent.m_Value = row.content;
    config.m_FirstWeekday.m_Value = row.firstWeekday;
    config.m_WeekNumberDelta.m_Value = row.delta;
    EXPECT_EQ(row.expected, CTrayIcon::NumberForToday(config));
  }
}

TEST_F(TrayIcon, TheTooltipCarriesTheFormatAndEachCalendarsState)
{
  CConfig& config = *CConfig::Current();
  config.m_TooltipFormat.m_Value = L"";
  EXPECT_EQ("", m_Tray.GetIconText());
  config.m_TooltipFormat.m_Value = L"Plumetra";
  m_Tray.SetStatus(CTrayIcon::STATUS_OFFLINE, L"Home");
  m_Tray.SetStatus(CTrayIcon::STATUS_SYNC, L"Work");
  // An idle calendar gets no line in the tooltip, so Quiet is absent from the expected text.
  m_Tray.SetStatus(CTrayIcon::STATUS_IDLE, L"Quiet");
  EXPECT_EQ("Plumetra v2.13.1 b147\nHome: Offline\nWork: Synchronizing", m_Tray.GetIconText());
}

TEST_F(TrayIcon, OnlyASynchronisingCalendarAnimatesAndItsOverlayWins)
{
  ASSERT_TRUE(m_Tray.m_SyncImage.IsOk() && m_Tray.m_OfflineImage.IsOk()) << "the overlays of resources.zrc";
  m_Tray.UpdateIcon(5, false);
  const wxImage plain = m_Tray.CreateTrayImage();
  m_Tray.SetStatus(CTrayIcon::STATUS_OFFLINE, L"Home");
  const wxImage offline = m_Tray.CreateTrayImage();
  EXPECT_FALSE(m_Tray.m_AnimationTimer.IsRunning());
  m_Tray.SetStatus(CTrayIcon::STATUS_SYNC, L"Work");
  EXPECT_TRUE(m_Tray.m_AnimationTimer.IsRunning());
  const wxImage syncing = m_Tray.CreateTrayImage();
  wxTimerEvent step(m_Tray.m_AnimationTimer);
  // Calling the handler directly moves the animation from step 0 to 1 without waiting for a
  // running event loop.
  m_Tray.OnTimer(step);
  EXPECT_EQ(1, m_Tray.m_AnimationStep);
  const wxImage nextStep = m_Tray.CreateTrayImage();

  const auto bytes = [](const wxImage& image) {
    // GetData holds three bytes per pixel, red, green and blue, so these comparisons do not see
    // alpha.
    return std::string(reinterpret_cast<const char*>(image.GetData()), image.GetWidth() * image.GetHeight() * 3);
  };
  EXPECT_NE(bytes(plain), bytes(offline));
  EXPECT_NE(bytes(offline), bytes(syncing)) << "the synchronising overlay alone";
  EXPECT_NE(bytes(syncing), bytes(nextStep)) << "the next frame of the animation";
  // Overlays sit at the bottom left: the top right keeps the element's grey.
  EXPECT_EQ(100, syncing.GetRed(15, 0));

  // Work stops synchronising, which ends the animation, but Home is still offline and keeps the
  // offline flag set.
  m_Tray.SetStatus(CTrayIcon::STATUS_IDLE, L"Work");
  EXPECT_FALSE(m_Tray.m_AnimationTimer.IsRunning());
  EXPECT_TRUE(m_Tray.m_Offline);

  CConfig::Current()->m_ShowTrayStatusIcons.m_Value = false;
  // With status icons switched off, a new status is not stored and both flags are cleared, so the
  // image returns to the plain frame.
  m_Tray.SetStatus(CTrayIcon::STATUS_SYNC, L"Other");
  EXPECT_FALSE(m_Tray.m_Offline || m_Tray.m_Syncing);
  EXPECT_EQ(0u, m_Tray.m_Status.count(L"Other"));
  EXPECT_EQ(bytes(plain), bytes(m_Tray.CreateTrayImage()));
}

// The strip has 31 frames: weeks 32 to 53 have none.
TEST_F(TrayIcon, ANumberWithoutAFrameIsDrawnAndTheItemStays)
{
  // 31 is the last number with a frame, 32 the first without. For 31 the sampled pixel must be
  // grey 100; for 32 and 53 the drawn digits must have changed it.
  for (int number : {31, 32, 53})
  {
    SCOPED_TRACE(number);
    m_Tray.UpdateIcon(number, false);
    const wxImage image = m_Tray.CreateTrayImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(wxSize(16, 16), image.GetSize());
    // The strip's own frame is plain grey; a drawn one is not.
    EXPECT_EQ(number <= 31, image.GetRed(8, 10) == 100 && image.GetGreen(8, 10) == 100);
  }
  m_Tray.SetElement(L"missing");
  EXPECT_FALSE(m_Tray.CreateTrayImage().IsOk());
}

TEST_F(TrayIcon, ClicksRunTheSkinsActionsOrFallBack)
{
  CConfig& config = *CConfig::Current();
  config.WriteVariable(L"Tray", L"TrayIcon", L"LeftClickAction", L"OnTrayLeft");
  config.WriteVariable(L"Tray", L"TrayIcon", L"DoubleLeftClickAction", L"OnTrayDouble");
  wxTaskBarIconEvent event(wxEVT_TASKBAR_LEFT_DOWN, &m_Tray);
  m_Tray.OnLeftDown(event);
  m_Tray.OnLeftDblClick(event);
  // No action is configured for this click, and the expected list shows that it adds none.
  m_Tray.OnRightDblClick(event);
  // Actions are queued to the frame, so its list stays empty until pending events are processed.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ((std::vector<wxString>{L"OnTrayLeft", L"OnTrayDouble"}), m_Commands->m_Actions);
  EXPECT_NE(wxPoint(-1, -1), m_Tray.m_LastPointer);
}

TEST_F(TrayIcon, SwitchingTheItemOffHidesIt)
{
  m_Tray.UpdateIcon(3, true);
  EXPECT_TRUE(m_Tray.IsIconInstalled());
  CConfig::Current()->m_ShowTrayIcon.m_Value = false;
  // The number is still 3, so the icon must go because of the setting and not because the number
  // changed.
  m_Tray.UpdateIcon(3, false);
  EXPECT_FALSE(m_Tray.IsIconInstalled());
  EXPECT_EQ(wxPoint(-1, -1), m_Tray.GetIconPos());
}

// A script item is found through its menu, which the pop-up deletes when it
// ends: it cannot wait in the queue as the other commands do.
TEST_F(TrayIcon, MenuCommandsGoOnToTheControlWindow)
{
  for (int id : {104, 5006, 10003})
  {
    wxCommandEvent command(wxEVT_MENU, id);
    m_Tray.ProcessEvent(command);
  }
  // Checked before pending events are processed: 10003 has already run through the host, while 104
  // and 5006 are still waiting for the frame.
  EXPECT_EQ(std::vector<int>{10003}, m_Host.m_RunNow);
  EXPECT_TRUE(m_Commands->m_Commands.empty()) << "queued, not run at once";
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ((std::vector<int>{104, 5006}), m_Commands->m_Commands);
}

// The built-in strip's frames count from 1; frame 11 shows 11.
TEST(TrayIconStrip, TheDayPicksItsOwnFrameOfTheBuiltInStrip)
{
  CBareSkin skin(L"Builtin");
  testing_seams::TestProgram program;
  CTrayIcon tray(program.Context());
  tray.Initialize(&skin);
  tray.SetElement(skin.CreateDefaultTray());
  auto* strip = dynamic_cast<CElementBitmap*>(skin.GetElement(L"default.trayicon.large"));
  // The cast gives null for a missing element as well as for one of another type, and the test
  // stops here before using it.
  ASSERT_NE(nullptr, strip);
  tray.UpdateIcon(12, false);
  const wxImage shown = tray.CreateTrayImage();
  ASSERT_TRUE(shown.IsOk() && strip->HasImage(12) && strip->HasImage(11));
  const wxImage* twelve = strip->GetImage(12);
  // Frames 11 and 12 must differ, otherwise the next check would also pass if the icon picked the
  // neighbouring frame.
  EXPECT_NE(0, memcmp(twelve->GetData(), strip->GetImage(11)->GetData(), shown.GetWidth() * shown.GetHeight() * 3));
  EXPECT_EQ(0, memcmp(shown.GetData(), twelve->GetData(), shown.GetWidth() * shown.GetHeight() * 3));
}
