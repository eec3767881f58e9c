// A refresh that stopped after the skins were loaded: the next start offers a
// reset, a backup or keeping the settings, and each does what it says.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>
#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "TestFiles.h"
#include "util/AppPaths.h"
#include "common/AppManagers.h"
#include "common/IcalText.h"
#include "common/QuietControlHost.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/BackupHelper.h"
#include "config/Config.h"
#include "control/ControlWindow.h"
#include "windows/CustomEvent.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "items/ItemSchedule.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "shell/IPCServer.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "windows/skinset/SkinManager.h"
#include "util/Util.h"
#include "windows/ItemGroupScroll.h"
#include "windows/WindowManager.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DropTarget.h"
#include "common/TestProgram.h"
#include "handlers/CalendarRead.h"
#include "model/CalendarComponent.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "skin/TestSkin.h"
#include "windows/WindowContainer.h"

using testing_seams::PrepareAnswer;
using testing_seams::ShownMessages;

namespace
{
// The ids that answer the recovery's question. They are handed to PrepareAnswer in the order the
// boxes come up, and the test table shows that closing the question with wxID_CANCEL counts as
// keeping the settings.
const int kReset = wxID_YES;
const int kUseBackup = wxID_OK;
const int kKeep = wxID_NO;

// Points the program's settings folder, settings file and backup folder at a fresh temporary
// folder for each test and puts the old paths back afterwards. The tests share the one application
// object, so whatever a test sets there must be undone before the next one starts. The fixtures
// for whole refreshes, first-run setup and calendar loads build on it.
class UnfinishedRefresh : public testing::Test
{
protected:
  void SetUp() override
  {
    // Shown messages and prepared answers are shared by the whole test program, so they are
    // cleared before and after each test; otherwise the counts of ShownMessages would include
    // earlier boxes.
    testing_seams::Reset();
    CPlumetra& app = wxGetApp();
    // The order is settings folder, settings file, backup folder. TearDown puts them back by
    // index, so both places must change together.
    m_Saved = {CAppPaths::Get(PATH_CONFIG), app.m_ConfigFile, CAppPaths::Get(PATH_BACKUP)};
    wxString file = wxFileName::CreateTempFileName(L"plumetra-refresh");
    // CreateTempFileName makes an empty file to reserve the name. That file has to go before a
    // folder can take its name, or Mkdir fails.
    wxRemoveFile(file);
    ASSERT_TRUE(wxFileName::Mkdir(file, 0700));
    // The slash belongs to the value, since all paths below are made by joining a name straight
    // onto m_Dir.
    m_Dir = file + L"/";
    CAppPaths::SetConfig(m_Dir);
    app.m_ConfigFile = m_Dir + L"plumetra2.ini";
    CAppPaths::SetBackup(m_Dir + L"backup/");  // no backups in it
    wxFileName::Mkdir(CAppPaths::Get(PATH_BACKUP), 0700);
  }
  void TearDown() override
  {
    // Set(nullptr) takes the global config object out and returns it, and the caller then owns it.
    // A wxFileConfig writes its pending changes when it is destroyed, so it goes first, while its
    // folder still exists. Deleting null does no harm when a test set none.
    delete wxConfigBase::Set(nullptr);
    CPlumetra& app = wxGetApp();
    // A refresh switches to the language its settings name (58); the tests
    // after this one read and write numbers and help files in the C locale.
    app.m_Locale.reset();
    CAppPaths::SetConfig(m_Saved[0]);
    app.m_ConfigFile = m_Saved[1];
    CAppPaths::SetBackup(m_Saved[2]);
    // Removed last, after the paths have been turned away from it; the folder holds files by now,
    // so a plain Rmdir would fail.
    wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
    testing_seams::Reset();
  }

  // Every manager the refresh works through, fresh.
  void InstallManagers() { test_app::InstallManagers(wxGetApp()); }
  // A test that calls InstallManagers directly on this fixture must call this itself before it
  // ends, because TearDown here does not. FullRefresh and FirstRunSetup do it in their own
  // TearDown.
  void ReleaseManagers() { test_app::ReleaseManagers(wxGetApp()); }

  // Settings as a run left them that ended at the given step.
  void LeaveSettings(int step)
  {
    // FirstRun=0 and Language=58 serve as marks: tests look for them to tell kept settings from
    // reset ones. The whole file is replaced, so nothing from an earlier case survives in it.
    WriteTextFile(wxGetApp().m_ConfigFile,
                  wxString::Format(L"[GlobalSettings]\nRefreshStep=%i\nFirstRun=0\nLanguage=58\n", step));
    // The file was replaced behind the program's config object, so that object is made to read it
    // anew before Load takes the values over into m_Config. With the two swapped, Load would still
    // see the old contents.
    wxGetApp().ReloadConfig();
    wxGetApp().m_Config->Load();
  }

  wxString m_Dir;
  std::array<wxString, 3> m_Saved;
};
}  // namespace

TEST_F(UnfinishedRefresh, OnlyARefreshStoppedAfterTheSkinsLoadedAsks)
{
  // Step 0 is a finished refresh and step 1 one that stopped while the skin loaded. Both come back
  // unchanged and without a box; the question that belongs to step 1 is asked later, inside
  // RefreshSettings.
  for (int step : {0, 1})
  {
    LeaveSettings(step);
    EXPECT_EQ(step, wxGetApp().RecoverUnfinishedRefresh());
  }
  EXPECT_TRUE(ShownMessages().empty());
}

// Runs the recovery from step 2 once for each way of answering, then compares three views of the
// settings: the values in memory, the text on disk and what a new Load makes of that text.
TEST_F(UnfinishedRefresh, EachAnswerDoesWhatItSays)
{
  const struct
  {
    const char* what;
    // One answer for each box, used up in order. In the last row kUseBackup answers the question,
    // wxID_OK closes the notice that there are no backups, and kKeep answers the question asked
    // again, hence three boxes.
    std::vector<int> answers;
    size_t boxes;
    bool settingsKept;
  } cases[] = {
      {"keep", {kKeep}, 1, true},
      {"closed", {wxID_CANCEL}, 1, true},
      {"reset", {kReset}, 1, false},
      // No backups: told so, then asked again.
      {"backup, none there, then keep", {kUseBackup, wxID_OK, kKeep}, 3, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Clears the boxes of the row before, so that the count and front() below speak of this row
    // alone.
    testing_seams::Reset();
    LeaveSettings(2);
    for (int answer : c.answers)
      PrepareAnswer(answer);

    // The step found at the start comes back in each row, after a reset too.
    EXPECT_EQ(2, wxGetApp().RecoverUnfinishedRefresh());

    ASSERT_EQ(c.boxes, ShownMessages().size());
    EXPECT_EQ(L"Startup error!", ShownMessages().front().headline);
    EXPECT_EQ(CDialogMessage::ICON_QUESTION, ShownMessages().front().icon);
    // With one box this is the same box as front(). With three it shows that the last one is the
    // startup question again and not the notice about missing backups.
    EXPECT_EQ(L"Startup error!", ShownMessages().back().headline);
    // A reset turns FirstRun back on, so the program would set itself up as on a first start;
    // keeping the settings leaves the 0 written by LeaveSettings.
    EXPECT_EQ(!c.settingsKept, wxGetApp().m_Config->m_FirstRun.m_Value);
    const wxString onDisk = ReadTextFile(wxGetApp().m_ConfigFile);
    EXPECT_EQ(c.settingsKept, onDisk.Contains(L"Language=58")) << onDisk;
    // Loads once more to show that memory and file agree. A reset made in memory alone would pass
    // the check above and be lost at the next start.
    wxGetApp().m_Config->Load();
    EXPECT_EQ(!c.settingsKept, wxGetApp().m_Config->m_FirstRun.m_Value) << "as the next load sees it";
  }
}

// ---- The whole refresh, as far as it goes without skins ----

TEST_F(UnfinishedRefresh, ARefreshWithoutSkinsAsksFirstThenTellsAndStops)
{
  CPlumetra& app = wxGetApp();
  InstallManagers();
  LeaveSettings(2);
  // The answers go to the boxes in this order: first the recovery's question, since the file says
  // step 2, then the notice that no skins were found. This fixture makes no skins folder, so the
  // refresh cannot get past that point.
  PrepareAnswer(kKeep);
  PrepareAnswer(wxID_OK);

  EXPECT_FALSE(app.RefreshSettings());

  ASSERT_EQ(2u, ShownMessages().size());
  EXPECT_EQ(L"Startup error!", ShownMessages()[0].headline);
  EXPECT_TRUE(ShownMessages()[1].text.StartsWith(L"There are no skins in path:\n")) << ShownMessages()[1].text;
  // The flag must be cleared on the failing way out as well, or the program would go on behaving
  // as if a refresh were running.
  EXPECT_FALSE(app.m_Refreshing);
  EXPECT_EQ(2, app.m_Config->GetRefreshStep()) << "the recovery's value stays for the next start";
  ReleaseManagers();
}

// A box of the refresh runs its own loop: a forwarded request or a tick
// delivered there would act on a model the refresh has just cleared.
TEST_F(UnfinishedRefresh, RequestsAndTicksArrivingWhileItsBoxIsUpWaitUntilItEnds)
{
  CPlumetra& app = wxGetApp();
  InstallManagers();
  testing_seams::CQuietControlHost host;
  // The application is given a plain pointer here and the test keeps the ownership, deleting the
  // window at the end.
  auto* window = new CControlWindow(host, *app.m_Program);
  app.m_ControlWindow = window;
  // The application object outlives the test, so its former state is noted here and put back
  // below.
  const bool wasInitialized = app.m_Initialized;
  app.m_Initialized = true;
  std::vector<int> delivered;
  // Handlers bound at run time are tried before those of a class's event table, and neither of
  // these calls Skip. The events are therefore written down in order of arrival without the
  // window's own handlers acting on them.
  window->Bind(wxEVT_CUSTOM_EVENT, [&](wxCommandEvent& event) { delivered.push_back(event.GetId()); });
  window->Bind(wxEVT_TIMER, [&](wxTimerEvent& event) { delivered.push_back(event.GetId()); });
  // The timer is not started. It lends its id and owner to the events that ticks() sends, so the
  // number of ticks depends on the test and not on the clock.
  wxTimer tick(window, CControlWindow::TIMER_TICK);
  auto ticks = [&](int count) {
    for (int i = 0; i < count; ++i)
    {
      wxTimerEvent event(tick);
      window->GetEventHandler()->ProcessEvent(event);
    }
  };

  LeaveSettings(2);
  PrepareAnswer(kKeep);
  // The next box is the recovery's question, which kKeep answers. The block runs while that box is
  // up, in the middle of RefreshSettings.
  testing_seams::WhileNextBoxIsShown([&] {
    CIPCConnection connection;
    connection.SetConnected(false);  // no socket behind it to say goodbye on
    // The leading 'a' is the command and the rest is the item's text; it arrives at the window as
    // CUSTOM_EVENT_ADD_ITEM. The size passed below is sizeof, so it counts the closing zero byte
    // too.
    const char request[] = "aLunch with Anna tomorrow 12:00";
    EXPECT_TRUE(connection.OnExecute(c_IPCTopic, request, sizeof request, wxIPC_UTF8TEXT));
    wxTheApp->ProcessPendingEvents();  // what the box's own loop does
    ticks(3);
    // One request and three ticks have been sent by now, and none may have reached the handlers.
    // The request was still accepted: OnExecute returned true, so the sender is not told to try
    // again.
    EXPECT_TRUE(delivered.empty());
  });
  PrepareAnswer(wxID_OK);  // "There are no skins in path"
  EXPECT_FALSE(app.RefreshSettings());
  // Gives the events held back during the refresh their chance to be delivered, as the program's
  // main loop would.
  wxTheApp->ProcessPendingEvents();

  EXPECT_EQ((std::vector<int>{CUSTOM_EVENT_ADD_ITEM, CControlWindow::TIMER_TICK}), delivered)
      << "in the order they came, one tick for all the missed ones, after the refresh";
  // Emptied so that the second half counts for itself: two ticks sent outside a refresh must
  // arrive as two, where the three sent during it were merged into one.
  delivered.clear();
  ticks(2);
  EXPECT_EQ((std::vector<int>{CControlWindow::TIMER_TICK, CControlWindow::TIMER_TICK}), delivered)
      << "outside a refresh nothing waits";

  app.m_Initialized = wasInitialized;
  // The application's pointer is cleared before the window is deleted, so that nothing can reach
  // the window through it afterwards.
  app.m_ControlWindow = nullptr;
  delete window;
  ReleaseManagers();
}

// Backs up one set of settings (language 77), then leaves another (language 58) at step 2, so the
// language in the file tells which of the two the recovery ended with.
TEST_F(UnfinishedRefresh, UseBackupRestoresTheChosenSettings)
{
  CPlumetra& app = wxGetApp();
  // The backup holds the settings of a run that finished.
  WriteTextFile(app.m_ConfigFile, L"[GlobalSettings]\nRefreshStep=0\nFirstRun=0\nLanguage=77\n");
  // The date in the name, 20261130, is what the chooser must show below as 30 November 2026.
  const wxString backup = CAppPaths::Get(PATH_BACKUP) + L"20261130Plumetra2Backup.zip";
  ASSERT_FALSE(CBackupHelper::CreateBackup(backup, app.m_ConfigFile, {}).empty());

  const struct
  {
    const char* what;
    // The second answer goes to the chooser and is an index into its list: 0 takes the one backup
    // there is, wxNOT_FOUND cancels. After a cancel the first question comes up again and needs a
    // third answer.
    std::vector<int> answers;
    // The step returned belongs to the settings in force afterwards: 0 from the restored backup, 2
    // where the interrupted settings were kept.
    int step;
    size_t boxes;
    const wchar_t* language;
  } cases[] = {
      {"the backup chosen", {kUseBackup, 0}, 0, 2, L"Language=77"},
      {"the chooser cancelled, then keep", {kUseBackup, wxNOT_FOUND, kKeep}, 2, 3, L"Language=58"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    testing_seams::Reset();
    LeaveSettings(2);
    for (int answer : c.answers)
      PrepareAnswer(answer);

    EXPECT_EQ(c.step, app.RecoverUnfinishedRefresh());

    ASSERT_EQ(c.boxes, ShownMessages().size());
    // Box 0 is the startup question and box 1 the chooser. The count was asserted just above, so
    // the index is within range.
    const PresentedMessage& chooser = ShownMessages()[1];
    EXPECT_EQ(L"Choose the backup file:", chooser.text);
    ASSERT_EQ(1u, chooser.choices.size());
    // The list names a backup by its date, written in the user's own date format and not as a file
    // name.
    EXPECT_EQ(CUtil::FormatDate(wxDateTime(30, wxDateTime::Nov, 2026), app.m_Config->m_DateFormat.m_Value), chooser.choices[0]);
    EXPECT_TRUE(ReadTextFile(app.m_ConfigFile).Contains(c.language));
  }
}

// ---- A whole refresh with a skin ----

class FullRefresh : public UnfinishedRefresh
{
protected:
  // Adds what a refresh needs to run to its end: a skin folder on disk for the scan to find, and a
  // test factory that stands in for loading that skin and gives it a Month window. The folder
  // comes after the base's SetUp, which makes m_Dir.
  void SetUp() override
  {
    UnfinishedRefresh::SetUp();
    ASSERT_TRUE(wxFileName::Mkdir(m_Dir + L"skins/Plain", 0700, wxPATH_MKDIR_FULL));
    WriteTextFile(m_Dir + L"skins/Plain/skin.xml", L"<skin/>");
    m_Factory = std::make_unique<CTestSkinFactory>();
    // Add returns the entry for a skin. Tests call it again with the same name to change that
    // entry, and the Month window added here stays in it.
    m_Factory->Add(L"Plain").windows.Add(L"Month");
    InstallManagers();
    // Tests switch on debug output by adding bits to this global mask, so TearDown puts the former
    // value back.
    m_SavedMask = CLog::c_Mask;
  }
  void TearDown() override
  {
    CLog::c_Mask = m_SavedMask;
    CPlumetra& app = wxGetApp();
    // The windows and the Lua state go before the managers they work with, then the factory, and
    // the base's TearDown comes last because it deletes the folder with the skin in it.
    app.m_SkinData.reset();
    app.m_LuaState.reset();
    ReleaseManagers();
    m_Factory.reset();
    UnfinishedRefresh::TearDown();
  }

  // Settings of a finished run that show the skin's month window; `extra`
  // goes into the global group.
  void LeaveSettingsShowingTheSkin(int step, const wxString& extra = wxString())
  {
    // `extra` is put straight after the lines of [GlobalSettings], so keys in it belong to that
    // group. It must end in a line break, or the [ActiveSkins] heading would run on in its last
    // line.
    WriteTextFile(wxGetApp().m_ConfigFile,
                  wxString::Format(L"[GlobalSettings]\nRefreshStep=%i\nFirstRun=0\nLanguage=58\n", step) + extra +
                      L"[ActiveSkins]\nCount=1\n[ActiveSkins/Window1]\nSkin=Plain\nName=Month\n");
    wxGetApp().ReloadConfig();
    wxGetApp().m_Config->Load();
  }

  // The step as the next start would read it from the file.
  static long StepOnDisk()
  {
    // Opens the file with a config object of its own, so a step that the program has changed in
    // memory but not yet written does not count. A missing key gives -1, which no test expects as
    // a step.
    wxFileConfig file(wxEmptyString, wxEmptyString, wxGetApp().m_ConfigFile, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    return file.Read(L"GlobalSettings/RefreshStep", -1L);
  }

  std::unique_ptr<CTestSkinFactory> m_Factory;
  int m_SavedMask = 0;
};

// Watches the step from inside the refresh. It must be on disk before the dangerous part begins,
// since a program that dies there leaves nothing but the file for the next start to judge by.
TEST_F(FullRefresh, TheStepOnDiskGoesOneTwoZeroAndTheDebugLogShowsWhatWasLoaded)
{
  CPlumetra& app = wxGetApp();
  // Two settings whose values must not reach the log. Their names are expected there with the
  // value replaced, and the checks below also look for the values themselves, in case they turn up
  // on some other line.
  LeaveSettingsShowingTheSkin(0, L"ProxyPassword=rs:c2VjcmV0\nAuthToken=abc123\n");
  std::vector<long> steps;
  TestSkinBehaviour& skin = m_Factory->Add(L"Plain");
  // The two callbacks run within RefreshSettings, one while the skin loads and one while its
  // scripts load. Both append to the same list, so its order also proves which of them came first.
  skin.whileLoading = [&] { steps.push_back(StepOnDisk()); };
  skin.whileLoadingScripts = [&] { steps.push_back(StepOnDisk()); };
  CLog::c_Mask |= CLog::LOG_DEBUG | CLog::LOG_VERBOSE;

  ASSERT_TRUE(app.RefreshSettings());

  EXPECT_EQ((std::vector<long>{1, 2}), steps) << "1 while the skin loads, 2 once it has";
  EXPECT_EQ(0, StepOnDisk());
  EXPECT_FALSE(app.m_Refreshing);
  ASSERT_TRUE(app.m_SkinData);
  ASSERT_EQ(1u, app.m_SkinData->windows.size());
  EXPECT_EQ(L"Month", app.m_SkinData->windows[0]->m_Name);
  EXPECT_TRUE(app.m_LuaState);
  EXPECT_TRUE(testing_seams::LogContains(L"\tSkins (config): " + m_Dir + L"skins/"));
  EXPECT_TRUE(testing_seams::LogContains(L"Available plugins:"));
  EXPECT_TRUE(testing_seams::LogContains(L"--------SETTINGS--------"));
  EXPECT_TRUE(testing_seams::LogContains(L"ProxyPassword=<REMOVED FROM LOG>"));
  EXPECT_TRUE(testing_seams::LogContains(L"AuthToken=<REMOVED FROM LOG>"));
  EXPECT_FALSE(testing_seams::LogContains(L"abc123"));
  EXPECT_FALSE(testing_seams::LogContains(L"c2VjcmV0"));
  EXPECT_TRUE(testing_seams::LogContains(L"--------LUA GLOBALS--------"));
  EXPECT_TRUE(ShownMessages().empty());
}

// Goes through two starts in one test: the first fails in the skin and leaves step 1 behind, and
// the second finds that step and asks before loading.
TEST_F(FullRefresh, ASkinThatFailsToLoadLeavesStepOneAndTheNextStartOffersTheDefaultSkin)
{
  CPlumetra& app = wxGetApp();
  LeaveSettingsShowingTheSkin(0);
  m_Factory->Add(L"Plain").loadFails = true;
  PrepareAnswer(wxID_YES);  // "&Ok" under the warning

  EXPECT_FALSE(app.RefreshSettings());

  ASSERT_EQ(1u, ShownMessages().size());
  EXPECT_EQ(L"Unable to load the skin!", ShownMessages()[0].headline);
  EXPECT_EQ(CDialogMessage::ICON_WARNING, ShownMessages()[0].icon);
  // The failure was handled and reported, yet the step stays at 1 on disk, because it is what
  // makes the next start ask.
  EXPECT_EQ(1, StepOnDisk());

  // The next start: the skin loads again, and the user keeps it.
  testing_seams::Reset();
  // Drops what the first run holds in memory and takes the settings from the file, as a newly
  // started program would.
  app.ReloadConfig();
  app.m_Config->Load();
  m_Factory->Add(L"Plain").loadFails = false;
  // wxID_NO turns the default skin down. The load no longer fails, so the refresh runs through and
  // the step ends at 0.
  PrepareAnswer(wxID_NO);
  EXPECT_TRUE(app.RefreshSettings());
  ASSERT_EQ(1u, ShownMessages().size());
  EXPECT_EQ(L"Startup error!", ShownMessages()[0].headline);
  EXPECT_TRUE(ShownMessages()[0].text.Contains(L"default skin")) << ShownMessages()[0].text;
  EXPECT_EQ(0, StepOnDisk());
}

// ---- First-run setup ----

// A setting saved for the next tick was read over from the file by the
// refresh that came first, and the change was gone.
TEST_F(FullRefresh, ASettingWaitingForTheNextTickIsKept)
{
  CPlumetra& app = wxGetApp();
  LeaveSettingsShowingTheSkin(0);
  app.m_Config->m_AutomaticBackups.m_Value = 7;
  // With false the change is held in memory for a later tick and no tick comes in this test, so
  // writing it out is up to the refresh.
  app.m_Config->Save(false);

  ASSERT_TRUE(app.RefreshSettings());

  EXPECT_EQ(7, app.m_Config->m_AutomaticBackups.m_Value);
  // Read with a separate config object: the value in memory could be right while the file still
  // lacked it.
  wxFileConfig file(wxEmptyString, wxEmptyString, app.m_ConfigFile, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  EXPECT_EQ(7, file.Read(L"GlobalSettings/AutomaticBackups", -1L));
}

// Scrolled to the early morning, the Day and Week windows were back at the
// current time after every full refresh (Options' OK, the Refresh command, a
// script's refresh): the refresh makes the windows anew.
TEST_F(FullRefresh, ThePlaceAPersonScrolledTheScheduleToOutlivesARefreshUntilOtherDaysShow)
{
  CPlumetra& app = wxGetApp();
  // These two skins are copied as they are staged, since the test needs real schedules with a
  // layout and a scrolling grid. The copy creates the last folder of its target but not the
  // parents; skins/ is there because SetUp made skins/Plain.
  for (const wchar_t* skin : {L"Tintabria", L"Nivelle4"})
    std::filesystem::copy(std::string(PLUMETRA_STAGE_DIR) + "/skins/" + wxString(skin).ToStdString(),
                          (m_Dir + L"skins/" + skin).ToStdString(), std::filesystem::copy_options::recursive);
  // One window of each skin is scrolled, Day in one and Week in the other. A place remembered by
  // skin alone or by window name alone would therefore move a window that was left as it was.
  const struct
  {
    const wchar_t* skin;
    const wchar_t* window;
    bool scrolled;  // the wheel turned over its grid up to 05:00
  } views[] = {
      {L"Tintabria", L"Day", true},
      {L"Tintabria", L"Week", false},
      {L"Nivelle4", L"Day", false},
      {L"Nivelle4", L"Week", true},
  };
  wxString settings = L"[GlobalSettings]\nRefreshStep=0\nFirstRun=0\nLanguage=58\n[ActiveSkins]\nCount=4\n";
  for (size_t i = 0; i < 4; ++i)
    settings << wxString::Format(L"[ActiveSkins/Window%i]\nSkin=%s\nName=%s\n", static_cast<int>(i + 1),
                                 views[i].skin, views[i].window);
  WriteTextFile(app.m_ConfigFile, settings);
  app.ReloadConfig();
  app.m_Config->Load();
  // Finds the schedule by skin and window name. It has to be called again after each refresh,
  // because the windows are made anew and a pointer from before is no longer valid. Null means
  // that the window or its schedule is missing, and the callers assert on that.
  const auto schedule = [&](size_t i) -> CItemSchedule* {
    for (const auto& window : app.m_SkinData->windows)
      if (window && window->GetSkinName() == views[i].skin && window->m_Name == views[i].window)
        for (const auto& item : window->m_Items)
          if (auto* found = dynamic_cast<CItemSchedule*>(item.get()))
            return found;
    return nullptr;
  };
  // How far below the grid's top the current time stands, in tenths of
  // the grid's height: about 3 where the grid follows the current time.
  const auto nowInTenths = [](CItemSchedule& view) {
    const wxDateTime now = CClock::Now();
    const CItemGroupScroll& grid = *view.m_GridGroup;
    // Takes the current time's height in the contents and subtracts how far they are scrolled. At
    // 15:10 that is the height of 910 minutes plus the top margin. A result of 120 in a grid 400
    // high gives 3.0; the factor 10.0 keeps the division from dropping the fraction.
    const int below = view.m_TimeTopMargin + view.MinsToHeight(now.GetHour() * 60 + now.GetMinute()) -
                      grid.GetContentOffset();
    return 10.0 * below / grid.m_Rect.height;
  };

  // Wednesday 11 March 2026 in the afternoon.
  CClock::Set(wxDateTime(11, wxDateTime::Mar, 2026, 15, 10, 0));
  ASSERT_TRUE(app.RefreshSettings());
  int chosen[4] = {};
  for (size_t i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(wxString(views[i].skin) + L"::" + views[i].window);
    CItemSchedule* view = schedule(i);
    ASSERT_NE(nullptr, view);
    CItemGroupScroll& grid = *view->m_GridGroup;
    // If all the hours fitted into the grid there would be nothing to scroll, and the checks that
    // follow would say nothing about the place being kept.
    ASSERT_GT(grid.m_ContentsHeight, grid.m_Rect.height) << "the grid must scroll";
    EXPECT_NEAR(3.0, nowInTenths(*view), 0.5);
    if (!views[i].scrolled)
      continue;
    // 05:00 as a position in the contents: the top margin plus the height of 300 minutes.
    const int five = view->m_TimeTopMargin + view->MinsToHeight(5 * 60);
    const wxPoint over(grid.m_Rect.x + grid.m_Rect.width / 2, grid.m_Rect.y + grid.m_Rect.height / 2);
    // Stops as soon as 05:00 is at the grid's top or below it. The limit of 40 turns a grid that
    // does not react into a failed assertion instead of an endless loop.
    for (int notch = 0; notch < 40 && grid.GetContentOffset() > five; ++notch)
    {
      wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
      // The pointer is placed in the middle of the grid so that the wheel turn meets the grid and
      // not another part of the window.
      wheel.m_x = over.x;
      wheel.m_y = over.y;
      // A rotation equal to the delta is one notch, and a positive one scrolls up, towards earlier
      // hours.
      wheel.m_wheelRotation = wheel.m_wheelDelta = 120;
      view->m_Window->OnMouseWheel(wheel);
    }
    // The last notch may go past 05:00, so the offset actually reached is kept for comparison and
    // not the one aimed at.
    chosen[i] = grid.GetContentOffset();
    ASSERT_LE(chosen[i], five);
  }

  // An hour later, a refresh: the places chosen hold; the other windows
  // follow the current time as before.
  CClock::Set(CClock::Now() + wxTimeSpan::Hour());
  // It is now 16:10 on the same day, so the windows show the same days as before while the current
  // time has moved on. A scrolled grid must keep its exact offset; the others must have moved
  // along with the time.
  ASSERT_TRUE(app.RefreshSettings());
  for (size_t i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(wxString(views[i].skin) + L"::" + views[i].window + L", refreshed");
    CItemSchedule* view = schedule(i);
    ASSERT_NE(nullptr, view);
    if (views[i].scrolled)
      EXPECT_EQ(chosen[i], view->m_GridGroup->GetContentOffset());
    else
      EXPECT_NEAR(3.0, nowInTenths(*view), 0.5);
  }

  // Monday 16 March: every window shows other days after the next refresh,
  // and each brings the current time into view.
  CClock::Set(wxDateTime(16, wxDateTime::Mar, 2026, 9, 30, 0));
  // The 11th and the 16th are different days and lie in different weeks, whether a week starts on
  // Sunday or on Monday, so the chosen places no longer apply in the Day or in the Week window.
  ASSERT_TRUE(app.RefreshSettings());
  for (size_t i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(wxString(views[i].skin) + L"::" + views[i].window + L", other days");
    CItemSchedule* view = schedule(i);
    ASSERT_NE(nullptr, view);
    EXPECT_NEAR(3.0, nowInTenths(*view), 0.5);
  }
}

// Prepares the two skins that the setup chooses between and calls SetupInitialConfig without a
// refresh around it. The scans for plugins and skins, which a refresh would otherwise do, are
// therefore part of SetUp.
class FirstRunSetup : public UnfinishedRefresh
{
protected:
  void SetUp() override
  {
    UnfinishedRefresh::SetUp();
    m_Factory = std::make_unique<CTestSkinFactory>();
    for (const wchar_t* skin : {L"Nivelle4", L"Tintabria"})
    {
      ASSERT_TRUE(wxFileName::Mkdir(m_Dir + L"skins/" + skin, 0700, wxPATH_MKDIR_FULL));
      WriteTextFile(m_Dir + L"skins/" + skin + L"/skin.xml", L"<skin/>");
      TestSkinBehaviour& behaviour = m_Factory->Add(skin);
      behaviour.windows.Add(L"Calendar");
      behaviour.windows.Add(L"Event List");
    }
    // Nivelle4 offers more windows than it marks for a first start, among
    // them the large calendar the large choice would name a second time;
    // Tintabria marks none, so all it declares start.
    TestSkinBehaviour& marked = m_Factory->Add(L"Nivelle4");
    // The loop above gave this skin two windows already and Add returns that same entry, so the
    // list is emptied before it is filled again; Calendar and Event List would otherwise stand in
    // it twice.
    marked.windows = wxArrayString();
    for (const wchar_t* name : {L"Calendar", L"Clock", L"Event List", L"Large Calendar"})
      marked.windows.Add(name);
    marked.defaultWindows.Add(L"Calendar");
    marked.defaultWindows.Add(L"Event List");
    InstallManagers();
    // The scans come after the skin folders are written and the managers installed, as they fill
    // the managers from what is on disk.
    wxGetApp().m_PluginManager->RescanPlugins();
    wxGetApp().m_SkinManager->RescanSkins();
  }
  void TearDown() override
  {
    ReleaseManagers();
    m_Factory.reset();
    UnfinishedRefresh::TearDown();
  }

  // The active windows as "skin::window" and the calendars as "name=file",
  // as the settings file holds them.
  static wxString ActiveWindows()
  {
    // Lists what m_Config holds in memory. The test calls it before and after a new Load, and the
    // second call shows what reached the file. The order of the windows counts, as the text is
    // compared as a whole.
    wxString list;
    for (const SkinConfig& window : wxGetApp().m_Config->m_ActiveSkins)
      list << window.m_Skin << L"::" << window.m_Window << L";";
    return list;
  }
  static wxString Calendars()
  {
    wxFileConfig file(wxEmptyString, wxEmptyString, wxGetApp().m_ConfigFile, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    wxString list;
    // The numbering starts at 1. A file without a Count reads as 0 and gives an empty text.
    for (long i = 1; i <= file.Read(L"Calendars/Count", 0L); ++i)
    {
      const wxString name = file.Read(wxString::Format(L"Calendars/Calendar%ld/Name", i), wxString());
      // The file name is not kept with the calendar's number. The Plugin value names a group, and
      // the calendar's own name a group below it, so "Work" of "iCalendar Format" is looked up at
      // "iCalendar Format/Work/Filename".
      const wxString kind = file.Read(wxString::Format(L"Calendars/Calendar%ld/Plugin", i), wxString());
      list << name << L"=" << file.Read(kind + L"/" + name + L"/Filename", wxString()) << L";";
    }
    return list;
  }

  std::unique_ptr<CTestSkinFactory> m_Factory;
};

TEST_F(FirstRunSetup, MakesTheDefaultCalendarAndTheDefaultSkinsWindows)
{
  // The first four windows are not declared by the test skin and come from the setup itself; the
  // last two are those the skin marks for a first start. Clock is declared but not marked, so it
  // must not appear.
  const wxString small = L"Nivelle4::Alarm;Nivelle4::Tooltip;Nivelle4::TrayIcon;Nivelle4::Today;"
                         L"Nivelle4::Calendar;Nivelle4::Event List;";
  // The rows vary one condition at a time: the question comes up at 2560 pixels with transparency
  // but not at 1920, and without transparency the other skin is used and nothing is asked. The
  // Large answer puts Large Calendar, once, in the place of both Today and Calendar.
  const struct
  {
    const char* name;
    int width;
    bool transparent;
    int answer;  // 0: no question
    bool skinOnly;
    bool portable;
    wxString windows;
  } rows[] = {
      {"1920 pixels", 1920, true, 0, false, false, small},
      {"wide, answered Large", 2560, true, wxID_YES, false, false,
       L"Nivelle4::Alarm;Nivelle4::Tooltip;Nivelle4::TrayIcon;Nivelle4::Large Calendar;Nivelle4::Event List;"},
      {"wide, answered Small", 2560, true, wxID_NO, false, false, small},
      {"wide, without transparency", 2560, false, 0, false, false,
       L"Tintabria::Alarm;Tintabria::Tooltip;Tintabria::TrayIcon;Tintabria::Today;Tintabria::Calendar;"
       L"Tintabria::Event List;"},
      {"portable", 1920, true, 0, false, true, small},
      {"only the skin", 1920, true, 0, true, false, small},
  };
  CPlumetra& app = wxGetApp();
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    // The skin-only case follows a failed skin load of an older installation.
    WriteTextFile(app.m_ConfigFile, row.skinOnly ? L"[Calendars]\nCount=1\n[Calendars/Calendar1]\nName=Work\n"
                                                   L"Plugin=iCalendar Format\n[iCalendar Format/Work]\n"
                                                   L"Filename=/data/work.ics\n"
                                                 : L"");
    app.ReloadConfig();
    app.m_Config->Load();
    if (row.answer)
      PrepareAnswer(row.answer);
    // Making the settings folder the same as the program's folder is what makes an installation
    // portable here. The effect shows below: the calendar is entered as plain "Default.ics",
    // without a path.
    if (row.portable)
      CAppPaths::SetConfig(CAppPaths::Get(PATH_PROGRAM));
    const wxString created = CAppPaths::Get(PATH_CONFIG) + L"Default.ics";
    // In the portable row this is the program's real folder. A Default.ics that was there before
    // the test is neither checked nor deleted.
    const bool there = wxFileName::FileExists(created);

    app.SetupInitialConfig(row.skinOnly, row.width, row.transparent);

    // The new calendar is an empty file at once, so its first read and the
    // start's backup find it instead of warning of a lost file.
    if (!there)
    {
      const wxString text = ReadTextFile(created);
      // Setting up only the skin must not create a calendar; a full setup leaves the frame of a
      // calendar with no events in it.
      EXPECT_EQ(!row.skinOnly, text.StartsWith(L"BEGIN:VCALENDAR")) << text;
      EXPECT_FALSE(text.Contains(L"BEGIN:VEVENT")) << text;
      // Removed so that the next row starts without it and nothing stays behind in the program's
      // folder.
      wxRemoveFile(created);
    }

    // Undoes the portable row. The settings file itself stayed in m_Dir the whole time, so the
    // checks below read the same file for each row.
    CAppPaths::SetConfig(m_Dir);
    EXPECT_EQ(row.windows, ActiveWindows());
    app.m_Config->Load();
    EXPECT_EQ(row.windows, ActiveWindows()) << "as the file holds them";
    // A full setup ends the first run. With only the skin replaced the flag is left alone, and
    // since this file has no FirstRun entry its default of true remains.
    EXPECT_EQ(row.skinOnly, app.m_Config->m_FirstRun.m_Value);
    const wxString file = row.portable ? wxString(L"Default.ics") : m_Dir + L"Default.ics";
    // The skin-only row must still have the Work calendar it began with and no Default beside it.
    EXPECT_EQ(row.skinOnly ? wxString(L"Work=/data/work.ics;") : L"Default=" + file + L";", Calendars());
    // Large changes more than the calendar window: fonts go to 150 percent and the event list gets
    // a width of 330 as an overridden setting. With the other answers neither is touched.
    EXPECT_EQ(row.answer == wxID_YES ? 150 : 100, app.m_Config->m_FontScale.m_Value);
    EXPECT_EQ(row.answer == wxID_YES ? L"330" : L"",
              wxConfigBase::Get()->Read(L"/OverriddenSettings/Nivelle4/Event List/WindowSizeX", wxString()));
    ASSERT_EQ(row.answer ? 1u : 0u, ShownMessages().size());
    if (row.answer)
    {
      const PresentedMessage& question = ShownMessages()[0];
      EXPECT_EQ(L"Use large default skin?", question.headline);
      EXPECT_EQ(PresentedMessage::ICON_QUESTION, question.icon);
      const std::vector<std::pair<int, wxString>> buttons = {{wxID_YES, L"&Large"}, {wxID_NO, L"&Small"}};
      EXPECT_EQ(buttons, question.buttons);
    }
  }
}

// ---- What the debug log shows ----

TEST_F(UnfinishedRefresh, TheGlobalsDumpNamesEveryGlobalWithoutChangingNumericKeys)
{
  CPlumetra& app = wxGetApp();
  app.m_LuaState.reset(luaL_newstate());
  lua_State* state = app.m_LuaState.get();
  luaL_openlibs(state);
  // Makes one global for each kind of key the dump has to cope with: text, a number and a boolean.
  // luaL_dostring returns 0 when the script ran.
  ASSERT_EQ(0, luaL_dostring(state, "MyGlobal = 1; _G[42] = 'answer'; _G[true] = 1"));
  CLog::c_Mask |= CLog::LOG_VERBOSE;

  app.LogScriptGlobals();

  EXPECT_TRUE(testing_seams::LogContains(L"--------LUA GLOBALS--------"));
  EXPECT_TRUE(testing_seams::LogContains(L"MyGlobal"));
  EXPECT_TRUE(testing_seams::LogContains(L"42"));
  // A boolean key has no text of its own to print, so it shows up by the name of its type.
  EXPECT_TRUE(testing_seams::LogContains(L"boolean"));
  // Fetches the globals table from the registry and then its entry 42. lua_tostring turns a number
  // on the stack into a string in place, which upsets lua_next when done to a key, so a dump has
  // to convert a copy.
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_rawgeti(state, -1, 42);
  EXPECT_STREQ("answer", lua_tostring(state, -1)) << "the numeric key is still a number";
  // Takes away the two values pushed above, so that the stack must be empty now. If it is not, the
  // dump left something on it.
  lua_pop(state, 2);
  EXPECT_EQ(0, lua_gettop(state));
  EXPECT_TRUE(CLog::c_Mask & CLog::LOG_EXTERNAL);
  app.m_LuaState.reset();
}

TEST_F(UnfinishedRefresh, PluginVersionsShowMajorMinorAndBuild)
{
  CPlumetra& app = wxGetApp();
  app.m_PluginManager = std::make_unique<CPluginManager>();
  app.m_PluginManager->RescanPlugins();
  ASSERT_FALSE(app.m_PluginManager->GetPlugins().empty());
  auto& first = *app.m_PluginManager->GetPlugins().front();
  // The top four bits are the major number, bits 16 to 23 the minor one and the low 16 the build:
  // 0x2F0A0007 gives 2, 0x0A = 10 and 7, so "2.10.7". The F in between must leave no trace in the
  // text.
  first.m_Version = 0x2F0A0007u;  // bits 24-27 are not shown
  app.LogPlugins();
  EXPECT_TRUE(testing_seams::LogContains(L"Available plugins:"));
  EXPECT_TRUE(testing_seams::LogContains(L"\t" + first.m_Name + L" (2.10.7)"));
  // The top four bits are 8, which read as a signed number is -8; the rest gives 1 and 2.
  first.m_Version = 0x80010002u;  // a set top bit reads as a negative major
  app.LogPlugins();
  EXPECT_TRUE(testing_seams::LogContains(L"\t" + first.m_Name + L" (-8.1.2)"));
  // This test made the plugin manager by itself and the fixture's TearDown does not release it.
  app.m_PluginManager.reset();
}

// ---- The calendars' load ----

namespace
{
// What the store holds at each of its change notices.
class CStoreSizes : public CCalendarObserver
{
public:
  // Members are set up in the order of their declaration. The registration is declared last, so
  // the list exists before a first notice can arrive, and on the way out the registration goes
  // before the list.
  explicit CStoreSizes(CCalendarManager& store) : m_Store(store), m_Registration(store.AddObserver(this)) {}
  void OnCalendarsChanged(const CStoreChange& /*change*/) override { m_Sizes.push_back(m_Store.m_Components.size()); }
  void OnComponentRemoved(const wxString&, const CStoreChange&) override {}

  CCalendarManager& m_Store;
  std::vector<size_t> m_Sizes;
  CCalendarObserverRegistration m_Registration;
};

// Loads real calendar files in the background after a refresh. RefreshSettings returns while the
// load is still going on, so a test must turn the event loop with TurnUntil before it can expect
// the items in the store.
class CalendarLoad : public FullRefresh
{
protected:
  void TearDown() override
  {
    // A test may end in the middle of a load. The load is dropped before the base releases the
    // managers it files its items into.
    wxGetApp().m_CalendarLoad.reset();
    FullRefresh::TearDown();
  }

  // A local calendar of `count` events, "<prefix><i>", one a day.
  void WriteCalendar(const wxString& file, const wxString& prefix, int count)
  {
    wxString text = L"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
    // The uid counts on with i, while the date starts over after 3000 days: item 3000 is on 1
    // March 2026 again, as item 0 is. Large counts thus give distinct items without running far
    // into the future.
    for (int i = 0; i < count; ++i)
      text << L"BEGIN:VEVENT\r\nUID:" << prefix << i << L"\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:"
           << (wxDateTime(1, wxDateTime::Mar, 2026) + wxDateSpan::Days(i % 3000)).Format(L"%Y%m%d")
           << L"\r\nSUMMARY:Item " << i << L"\r\nEND:VEVENT\r\n";
    text << L"END:VCALENDAR\r\n";
    WriteTextFile(m_Dir + file, text);
  }

  // Settings that show the skin's month window (or the named skin's
  // window), with these local calendars (name and file in the settings
  // folder).
  void LeaveSettingsWithCalendars(const std::vector<std::pair<wxString, wxString>>& calendars,
                                  const wxString& skin = L"Plain", const wxString& window = L"Month")
  {
    // Calendars are numbered from 1, and each needs two groups: the numbered one with its name and
    // plugin, and one under the plugin's name that holds the file.
    wxString extra = wxString::Format(L"[Calendars]\nCount=%i\n", static_cast<int>(calendars.size()));
    for (size_t i = 0; i < calendars.size(); ++i)
      extra << wxString::Format(L"[Calendars/Calendar%i]\nName=%s\nPlugin=iCalendar Format\nEnabled=1\n",
                                static_cast<int>(i + 1), calendars[i].first)
            << L"[iCalendar Format/" << calendars[i].first << L"]\nFilename=" << calendars[i].second << L"\n";
    WriteTextFile(wxGetApp().m_ConfigFile,
                  L"[GlobalSettings]\nRefreshStep=0\nFirstRun=0\nLanguage=58\n[ActiveSkins]\nCount=1\n"
                  L"[ActiveSkins/Window1]\nSkin=" + skin + L"\nName=" + window + L"\n" + extra);
    wxGetApp().ReloadConfig();
    wxGetApp().m_Config->Load();
  }

  // Turns the event loop until `done` holds; false when it never did.
  template <typename Predicate>
  static bool TurnUntil(Predicate done)
  {
    // Posted events are handled only while a loop is active, and a test has none of its own. The
    // activator makes this one current and puts the former one back on return.
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    // A steady clock, so the limit of 60 seconds holds whatever happens to the system time.
    // DispatchTimeout gives up after 20 ms without an event, and the condition is then looked at
    // again.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < bound)
      loop.DispatchTimeout(20);
    // Asked once more, so a condition that came true just as the time ran out still counts.
    return done();
  }
};
}  // namespace

TEST_F(CalendarLoad, TheWindowsShowWithTheScriptsBeforeALargeCalendarIsIn)
{
  CPlumetra& app = wxGetApp();
  const int count = 5000;
  WriteCalendar(L"large.ics", L"large-", count);
  LeaveSettingsWithCalendars({{L"Large", L"large.ics"}});
  std::vector<size_t> atScripts;
  // Notes how many items the store holds each time the scripts load. The list then shows both how
  // often that happened and that the store was still empty.
  m_Factory->Add(L"Plain").whileLoadingScripts = [&] { atScripts.push_back(app.m_CalendarManager->m_Components.size()); };
  // Registered before the refresh, so that it hears the first slice as well.
  CStoreSizes notices(*app.m_CalendarManager);

  ASSERT_TRUE(app.RefreshSettings());

  EXPECT_TRUE(app.IsLoadingCalendars());
  ASSERT_TRUE(app.m_SkinData && app.m_SkinData->windows.size() == 1);
  EXPECT_EQ(CWindowBase::STATE_SHOWN, app.m_SkinData->windows[0]->m_State) << "shown with the store still empty";
  EXPECT_EQ(0u, app.m_CalendarManager->m_Components.size());
  EXPECT_EQ(std::vector<size_t>{0}, atScripts) << "the scripts are in before the windows show";
  // Step 2 remains on disk until the load has ended. A program that dies in between would have its
  // next start ask, as after any refresh that stopped there.
  EXPECT_EQ(2, StepOnDisk()) << "the create actions have not run yet";

  ASSERT_TRUE(TurnUntil([&] { return !app.IsLoadingCalendars(); }));
  EXPECT_EQ(static_cast<size_t>(count), app.m_CalendarManager->m_Components.size());
  EXPECT_EQ(std::vector<size_t>{0}, atScripts) << "read once";
  EXPECT_EQ(0, StepOnDisk());
  // The windows heard of the items as they came, slice by slice.
  ASSERT_GE(notices.m_Sizes.size(), 2u);
  // The first notice came with part of the items and the last with all 5000. Together with the
  // sorted check this shows a store that grew in steps and did not shrink on the way.
  EXPECT_LT(notices.m_Sizes.front(), static_cast<size_t>(count));
  EXPECT_EQ(static_cast<size_t>(count), notices.m_Sizes.back());
  EXPECT_TRUE(std::is_sorted(notices.m_Sizes.begin(), notices.m_Sizes.end()));
}

TEST_F(CalendarLoad, ARefreshDuringTheLoadEndsWithEveryItemOnceInTheNewCalendars)
{
  CPlumetra& app = wxGetApp();
  const int count = 5000;
  WriteCalendar(L"large.ics", L"large-", count);
  WriteCalendar(L"small.ics", L"small-", 10);
  LeaveSettingsWithCalendars({{L"Large", L"large.ics"}, {L"Small", L"small.ics"}});
  ASSERT_TRUE(app.RefreshSettings());
  // Waits for the first slice only. The second refresh must meet a half-filled store, and the
  // assertion after this one makes sure the load has not finished already.
  ASSERT_TRUE(TurnUntil([&] { return !app.m_CalendarManager->m_Components.empty(); }));
  ASSERT_TRUE(app.IsLoadingCalendars()) << "the first slice is not the whole calendar";

  ASSERT_TRUE(app.RefreshSettings());
  ASSERT_TRUE(TurnUntil([&] { return !app.IsLoadingCalendars(); }));

  EXPECT_EQ(static_cast<size_t>(count + 10), app.m_CalendarManager->m_Components.size());
  // Looked up after the second refresh, as these are the new calendars. Comparing the items'
  // handlers with these pointers also shows that no item is still tied to a calendar of the first
  // refresh.
  CCalendarHandler* large = app.m_CalendarManager->FindHandler(L"Large");
  CCalendarHandler* small = app.m_CalendarManager->FindHandler(L"Small");
  for (const auto& entry : app.m_CalendarManager->m_Components)
  {
    const CHandlerArray& handlers = entry.second->m_Handlers;
    // An item filed by both the abandoned load and the new one would have two handlers here, even
    // though the total of 5010 would still be right.
    ASSERT_EQ(1u, handlers.size()) << entry.first.Text();
    EXPECT_EQ(entry.first.Text().StartsWith(L"large-") ? large : small, handlers[0]) << entry.first.Text();
  }
  EXPECT_EQ(0, StepOnDisk());
}

TEST_F(CalendarLoad, ACalendarThatCannotBeReadIsReportedAndTheOthersStillLoad)
{
  CPlumetra& app = wxGetApp();
  WriteCalendar(L"here.ics", L"here-", 20);
  // gone.ics is not written, and its calendar comes first in the list, so the failure happens
  // before the good calendar is reached.
  LeaveSettingsWithCalendars({{L"Gone", L"gone.ics"}, {L"Here", L"here.ics"}});
  bool scriptsRan = false;
  m_Factory->Add(L"Plain").whileLoadingScripts = [&] { scriptsRan = true; };

  ASSERT_TRUE(app.RefreshSettings());
  ASSERT_TRUE(TurnUntil([&] { return !app.IsLoadingCalendars(); }));

  EXPECT_TRUE(testing_seams::LogContains(L"Gone: The file \"" + m_Dir + L"gone.ics\" does not exist."));
  EXPECT_TRUE(testing_seams::LogContains(L"Here: Read 20 VEVENTs and 0 VTODOs from file"));
  EXPECT_EQ(20u, app.m_CalendarManager->m_Components.size());
  // A calendar that fails must not hold up the rest of the start: the scripts ran and the step got
  // to 0.
  EXPECT_TRUE(scriptsRan);
  EXPECT_EQ(0, StepOnDisk());
}

// "Running function "Initialised" failed: attempt to call a nil value": the
// windows were laid out, running their initialise actions, while the
// calendars loaded and before the skin's script that defines the function.
TEST_F(CalendarLoad, ASkinsScriptIsInBeforeItsWindowsInitialiseActionsRun)
{
  CPlumetra& app = wxGetApp();
  ASSERT_TRUE(wxFileName::Mkdir(m_Dir + L"skins/InitSkin", 0700, wxPATH_MKDIR_FULL));
  // This skin is a real one with a script that writes to the log, so its own lines tell in which
  // order things happened.
  for (const wchar_t* name : {L"skin.xml", L"script.lua"})
    ASSERT_TRUE(wxCopyFile(wxString(PLUMETRA_TEST_DATA_DIR) + L"/InitSkin/" + name, m_Dir + L"skins/InitSkin/" + name));
  const int count = 5000;
  WriteCalendar(L"large.ics", L"large-", count);
  LeaveSettingsWithCalendars({{L"Large", L"large.ics"}}, L"InitSkin", L"Panel");
  // Collects the skin's log lines from "InitSkin: " on, without what the log puts before them.
  // Messages about running a function are kept whole, so a failed call turns up in the list and
  // spoils the exact comparison below.
  const auto reports = [] {
    std::vector<std::string> lines;
    for (const wxString& line : testing_seams::LogLines())
    {
      const int at = line.Find(L"InitSkin: ");
      if (at != wxNOT_FOUND)
        lines.push_back(line.Mid(at).ToStdString());
      else if (line.Contains(L"Running function"))
        lines.push_back(line.ToStdString());
    }
    return lines;
  };

  ASSERT_TRUE(app.RefreshSettings());
  ASSERT_TRUE(app.IsLoadingCalendars());
  // Both lines say 0 items, so the script and the window's initialise action ran before the first
  // slice was filed, and in this order.
  EXPECT_EQ((std::vector<std::string>{"InitSkin: the script sees 0 items",
                                      "InitSkin: InitSkin::Panel initialised with 0 items"}),
            reports())
      << "the script, run while the store is still empty, then the window";

  ASSERT_TRUE(TurnUntil([&] { return !app.IsLoadingCalendars(); }));
  EXPECT_EQ(static_cast<size_t>(count), app.m_CalendarManager->m_Components.size());
  const std::vector<std::string> atTheEnd = reports();
  ASSERT_FALSE(atTheEnd.empty());
  EXPECT_EQ("InitSkin: InitSkin::Panel initialised with " + std::to_string(count) + " items", atTheEnd.back())
      << "laid out again once every calendar is in";
}

// A refresh, and the reload of every calendar after a wake, emptied the
// store with the changes that waited for the next tick: an entry made just
// before never reached its calendar.
TEST_F(CalendarLoad, AChangeJustBeforeTheStoreIsEmptiedIsSavedAndReadBack)
{
  CPlumetra& app = wxGetApp();
  testing_seams::CQuietControlHost host;
  // Declared after the host it refers to, so it is destroyed before it.
  auto window = std::make_unique<CControlWindow>(host, *app.m_Program);
  const struct
  {
    const char* name;
    std::function<void()> empty;
  } rows[] = {
      {"refresh", [&] { ASSERT_TRUE(app.RefreshSettings()); }},
      {"reload of every calendar", [&] { window->ReloadComponents(wxEmptyString); }},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const std::string uid = std::string("entered-before-") + row.name;
    // Written anew for each row. The file then starts with three items again and the final count
    // is four in both.
    WriteCalendar(L"small.ics", L"small-", 3);
    LeaveSettingsWithCalendars({{L"Small", L"small.ics"}});
    ASSERT_TRUE(app.RefreshSettings());
    ASSERT_TRUE(TurnUntil([&] { return !app.IsLoadingCalendars(); }));
    CCalendarHandler* small = app.m_CalendarManager->FindHandler(L"Small");
    ASSERT_NE(nullptr, small);
    // The new item is in the store but not yet in small.ics when the store is emptied; no tick
    // comes in between that would write it.
    ASSERT_TRUE(app.m_CalendarManager->AddComponent(
        testing_ical::Event("UID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260305T090000Z\r\n"),
        small, CCalendarManager::MODE_SAVE));

    row.empty();
    ASSERT_TRUE(TurnUntil([&] { return !app.IsLoadingCalendars(); }));

    // First the file, then the store: the entry was written out before the store was emptied, and
    // the load that followed brought it back from there.
    EXPECT_TRUE(ReadTextFile(m_Dir + L"small.ics").Contains(L"UID:" + uid));
    EXPECT_NE(nullptr, app.m_CalendarManager->GetComponent(uid)) << "read back";
    EXPECT_EQ(4u, app.m_CalendarManager->m_Components.size());
  }
}

// ---- An import beside the running program ----

namespace
{
// The program's window host as far as an import reaches it: its reads run
// in the program's own loads.
class CProgramReads : public testing_seams::CProgramsQuietHost
{
public:
  using CProgramsQuietHost::CProgramsQuietHost;
  // Passes the read on to the application, which owns it from here and calls `done` when it has
  // ended. The import then shares the background loads that the calendars use.
  void RunRead(std::unique_ptr<CCalendarRead> read, std::function<void(bool)> done) override
  {
    wxGetApp().RunRead(std::move(read), std::move(done));
  }
};
}  // namespace

// An import read and filed its whole file on the GUI thread, a byte per
// system call, and told its count before the calendar's save was done.
TEST_F(CalendarLoad, AnImportComesInSliceBySliceAndIsToldOnceItsSaveIsDone)
{
  // Imports a file into the second of two calendars and looks at the moment the result is told: by
  // then the items must be in that calendar's file and not just in the store.
  CPlumetra& app = wxGetApp();
  const int count = 4000;
  const struct
  {
    const char* name;
    bool removedWhileChoosing;  // the file is gone by the time it is read
  } rows[] = {{"read", false}, {"gone", true}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    WriteCalendar(L"home.ics", L"home-", 3);
    WriteCalendar(L"work.ics", L"work-", 3);
    LeaveSettingsWithCalendars({{L"Home", L"home.ics"}, {L"Work", L"work.ics"}});
    ASSERT_TRUE(app.RefreshSettings());
    ASSERT_TRUE(TurnUntil([&] { return !app.IsLoadingCalendars(); }));
    WriteCalendar(L"import.ics", L"imported-", count);
    CCalendarManager& store = *app.m_CalendarManager;
    CProgramReads host(store, *app.m_AlarmManager, *app.m_TaskManager);
    const ProgramContext program{
        ViewContext{store, *app.m_AlarmManager, *app.m_TaskManager, *app.m_CategoryManager, *app.m_Config, host},
        *app.m_PluginManager, *app.m_SkinManager};
    // Made after the calendars are loaded, so the sizes it notes come from the import alone.
    CStoreSizes notices(store);
    wxString atReport;  // the chosen calendar's file when the count is told
    // The first box is the choice of a calendar and the second the report. The inner block is set
    // up while the first box is open, so it applies to the second and reads work.ics just as the
    // count is told.
    testing_seams::WhileNextBoxIsShown([&] {
      if (row.removedWhileChoosing)
        wxRemoveFile(m_Dir + L"import.ics");
      testing_seams::WhileNextBoxIsShown([&] { atReport = ReadTextFile(m_Dir + L"work.ics"); });
    });
    // An index into the offered calendars: Home is 0 and Work is 1.
    PrepareAnswer(1);  // Work
    PrepareAnswer(wxID_OK);

    // Install returns true as soon as the import is under way, in the "gone" row as well. How it
    // ended is told later in the second box.
    ASSERT_TRUE(CDropTarget::Install(program, wxFileName(m_Dir + L"import.ics"), wxFileName(), false));
    // Three items from each of the two calendars, and none of the import yet.
    EXPECT_EQ(6u, store.m_Components.size()) << "read and filed in the background";
    ASSERT_TRUE(TurnUntil([&] { return ShownMessages().size() == 2; }));
    EXPECT_FALSE(app.IsLoadRunning());
    if (row.removedWhileChoosing)
    {
      EXPECT_EQ(PresentedMessage::ICON_ERROR, ShownMessages()[1].icon);
      EXPECT_EQ("Import failed!", ShownMessages()[1].text);
      // A failed read leaves the store as it was, with the six items of the two calendars.
      EXPECT_EQ(6u, store.m_Components.size());
      continue;
    }
    EXPECT_EQ("Imported 4000 items successfully.", ShownMessages()[1].text);
    EXPECT_EQ(static_cast<size_t>(count + 6), store.m_Components.size());
    size_t onDisk = 0;
    // Counts the imported items in the file by their uid lines, going on one character after each
    // match until find gives npos.
    for (size_t at = atReport.find(L"UID:imported-"); at != wxString::npos; at = atReport.find(L"UID:imported-", at + 1))
      ++onDisk;
    EXPECT_EQ(static_cast<size_t>(count), onDisk) << "every item on disk before the report";
    ASSERT_GE(notices.m_Sizes.size(), 2u);
    EXPECT_LT(notices.m_Sizes.front(), static_cast<size_t>(count + 6)) << "filed in slices";
    CCalendarHandler* work = store.FindHandler(L"Work");
    const CalendarComponent* first = store.GetComponent(L"imported-0");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(work, first->m_Handlers[0]);
  }
}
