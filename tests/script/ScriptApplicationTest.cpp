// The application and display functions.
#include <libical/ical.h>
#include <lua.hpp>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "ScriptTestSupport.h"
#include "common/BareSkin.h"
#include "common/TestSeams.h"
#include "control/ControlWindow.h"
#include "windows/CustomEvent.h"
#include "model/CalendarManager.h"
#include "model/CalendarComponent.h"
#include "platform/SoundPlayer.h"
#include "script/ScriptInterface.h"
#include "util/IcalHandles.h"
#include "util/Util.h"
#include "windows/SoundSupport.h"
#include "windows/WindowContainer.h"
#include "common/TestViews.h"

using script_test::ScriptTest;

TEST_F(ScriptTest, LogWritesTheTextAsItStands)
{
  // The percent signs would be lost or misread if the text were used as a format string; the last
  // text checks that UTF-8 from the script survives.
  for (const char* text : {"100%", "%s and %i", "Grüße"})
  {
    SCOPED_TRACE(text);
    testing_seams::Reset();
    ASSERT_EQ("", Run(std::string("Plumetra_Log('") + text + "')"));
    EXPECT_TRUE(testing_seams::LogContains(wxString::FromUTF8(text))) << wxJoin(testing_seams::LogLines(), L'\n');
  }
}

TEST_F(ScriptTest, MessageReturnsThePressedButton)
{
  // The answer has to be waiting before the script runs, because the box is asked for inside Run.
  testing_seams::PrepareAnswer(wxID_NO);
  ASSERT_EQ("", Run("pressed = Plumetra_Message('Really?', " + std::to_string(wxYES_NO | wxICON_QUESTION) + ")"));
  EXPECT_EQ(std::to_string(wxID_NO), Global("pressed"));
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Really?", testing_seams::ShownMessages()[0].text);
  EXPECT_EQ(wxYES_NO | wxICON_QUESTION, testing_seams::ShownMessages()[0].plainStyle);
}

// March is written as 2 by the script function, while day and year are plain numbers.
// wxDateTime::Mar has the same zero-based value.
TEST_F(ScriptTest, TheDisplayedMonthIsReadWithItsMonthCountedFromZero)
{
  m_Host.m_Month = wxDateTime(1, wxDateTime::Mar, 2015);
  ASSERT_EQ("", Run("d, m, y = Plumetra_GetDisplayDate()"));
  EXPECT_EQ("1", Global("d"));
  EXPECT_EQ("2", Global("m"));
  EXPECT_EQ("2015", Global("y"));
}

TEST_F(ScriptTest, SetDisplayDateTakesWholeDatesOnlyAndRedrawsNothing)
{
  const struct
  {
    const char* arguments;
    bool valid;
  } rows[] = {
      {"15, 0, 2016", true},   {"15.9, 0.2, 2016", true}, {"29, 1, 2016", true},
      {"0, 0, 2016", false},   {"1, 12, 2016", false},    {"31, 1, 2015", false},
      {"29, 1, 2015", false},  {"1, -1, 2016", false},    {"1, 0, 0", false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.arguments);
    testing_seams::Reset();
    // Cleared for each row, so the count below is 1 for a date that was taken and 0 for a refused
    // one. The redraws are not cleared, which lets the check at the end cover all the calls.
    m_Host.m_MonthsSet.clear();
    ASSERT_EQ("", Run(std::string("Plumetra_SetDisplayDate(") + row.arguments + ")"));
    EXPECT_EQ(row.valid ? 1u : 0u, m_Host.m_MonthsSet.size());
    EXPECT_EQ(!row.valid, testing_seams::LogContains(L"Lua_SetDisplayDate(): The date"));
  }
  ASSERT_EQ("", Run("Plumetra_SetDisplayDate(15, 0, 2016)"));
  EXPECT_EQ(wxDateTime(15, wxDateTime::Jan, 2016), m_Host.m_MonthsSet.back());
  EXPECT_TRUE(m_Host.m_Redraws.empty());
}

TEST_F(ScriptTest, RedrawReachesAllWindowsOrEveryWindowOfTheKey)
{
  // Two windows share one key, so a redraw by key has to reach both and not just the first.
  CBareSkin skin(L"Skin");
  CWindowContainer first(L"Month", &skin, testing_seams::Views()), second(L"Month", &skin, testing_seams::Views());
  m_Host.m_Windows[L"Skin::Month"].Add(&first);
  m_Host.m_Windows[L"Skin::Month"].Add(&second);

  ASSERT_EQ("", Run("Plumetra_Redraw(1)"));
  ASSERT_EQ("", Run("Plumetra_Redraw(2, 'Skin::Month')"));
  ASSERT_EQ("", Run("Plumetra_Redraw(1, 'Skin::Nothing')"));
  // A month step's redraw reaches the windows that follow the month; with a
  // key the window is redrawn the ordinary way.
  ASSERT_EQ("", Run("Plumetra_Redraw(6) Plumetra_Redraw(0) Plumetra_Redraw(6, 'Skin::Month')"));
  // In call order: one entry for all windows, two for the key, none for the unknown key, one for
  // the month step, one for the plain redraw, and two for the key again, 1 + 2 + 0 + 1 + 1 + 2 =
  // 7.
  ASSERT_EQ(7u, m_Host.m_Redraws.size());
  EXPECT_EQ(L"", m_Host.m_Redraws[0].window);
  EXPECT_TRUE(m_Host.m_Redraws[0].full);
  for (size_t i : {1, 2, 5, 6})
  {
    EXPECT_EQ(L"Skin::Month", m_Host.m_Redraws[i].window);
    EXPECT_FALSE(m_Host.m_Redraws[i].full);
  }
  // Without a key, 6 is recorded under the word "month" in place of a window key; entries 5 and 6
  // show that a key takes precedence over it.
  EXPECT_EQ(L"month", m_Host.m_Redraws[3].window);
  EXPECT_EQ(L"", m_Host.m_Redraws[4].window);
  EXPECT_FALSE(m_Host.m_Redraws[4].full);
  // One cascade for the windows of one call.
  ASSERT_EQ(4u, m_Host.m_Cascades.size());
  // Only the two calls with a known key add cascade positions, two each. The offset grows from 0
  // to 10 within a call and starts at 0 again in the next.
  EXPECT_EQ(wxPoint(0, 0), m_Host.m_Cascades[0]);
  EXPECT_EQ(wxPoint(0, 10), m_Host.m_Cascades[1]);
  EXPECT_EQ(wxPoint(0, 0), m_Host.m_Cascades[2]);
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_Redraw(): The window \"Skin::Nothing\" was not found."));
}

// All calls stand in one chunk, so the assignment at its end shows that neither the refresh nor
// the quit stopped the script. Quitting arrives as a menu command, the other two as custom events,
// and the empty quick add leaves only a log line.
TEST_F(ScriptTest, RefreshQuitAndQuickAddOnlyQueueTheirRequests)
{
  ASSERT_EQ("", Run("Plumetra_Refresh() Plumetra_QuitApplication() Plumetra_QuickAdd('Lunch tomorrow 12:00') "
                    "Plumetra_QuickAdd('') after = 'ran on'"));
  EXPECT_EQ("ran on", Global("after"));
  EXPECT_EQ(std::vector<int>({117}), QueuedCommands());
  const auto requests = QueuedRequests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ(CUSTOM_EVENT_REFRESH_SETTINGS, requests[0].first);
  EXPECT_EQ(CUSTOM_EVENT_ADD_ITEM, requests[1].first);
  EXPECT_EQ(L"Lunch tomorrow 12:00", requests[1].second);
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_QuickAdd(): Some parameter is missing"));
}

TEST_F(ScriptTest, OpenDialogQueuesTheCommandOfItsNameAndPreparesTheMenuContext)
{
  CCalendarManager& store = m_Program.store;
  IcalComponentPtr task(icalcomponent_new_from_string(
      "BEGIN:VTODO\r\nUID:known-task\r\nSUMMARY:Known\r\nEND:VTODO\r\n"));
  ASSERT_TRUE(task);
  // The component is only queued here, and the store owns it from now on; the flush below files
  // it, so that the lookup by UID can succeed.
  store.AddComponent(std::move(task), CHandlerArray(), 0);
  bool written = true;
  store.FlushComponents(written);
  ASSERT_NE(nullptr, store.GetComponent(L"known-task"));

  const struct
  {
    const char* chunk;
    int command;  // 0: none
    const wchar_t* components;
    const wchar_t* windowKey;
  } rows[] = {
      {"Plumetra_OpenDialog('event')", 102, L"", L""},
      {"Plumetra_OpenDialog('Todo', 'known-task')", 106, L"known-task", L""},
      {"Plumetra_OpenDialog('TODO', 'Skin::Tasks')", 105, L"", L"Skin::Tasks"},
      {"Plumetra_OpenDialog('Event', 'known-task')", 118, L"known-task", L""},
      {"Plumetra_OpenDialog('manager')", 108, L"", L""},
      {"Plumetra_OpenDialog('Options')", 100, L"", L""},
      {"Plumetra_OpenDialog('About')", 104, L"", L""},
      {"Plumetra_OpenDialog('Calendar')", 0, L"", L""},
  };
  // Commands of earlier rows stay in the list, so each row compares with the count so far and
  // looks at the last entry only.
  size_t before = 0;
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.chunk);
    testing_seams::Reset();
    m_Control->m_MenuComponents.Clear();
    m_Control->m_MenuWindowKey.clear();
    // Deliberately different from what the call should leave behind, so the checks below fail if
    // the date or the sorting is not reset.
    m_Control->m_MenuDate = wxDateTime(1, wxDateTime::Jan, 2020);
    m_Control->m_MenuSorting = 2;
    ASSERT_EQ("", Run(row.chunk));
    const std::vector<int> commands = QueuedCommands();
    if (row.command)
    {
      ASSERT_EQ(before + 1, commands.size());
      EXPECT_EQ(row.command, commands.back());
      ++before;
    }
    else
    {
      EXPECT_EQ(before, commands.size());
      EXPECT_TRUE(testing_seams::LogContains(L"Lua_OpenDialog(): The dialog \"Calendar\" was not found."));
    }
    EXPECT_EQ(wxString(row.components), wxJoin(m_Control->m_MenuComponents, L';'));
    EXPECT_EQ(wxString(row.windowKey), m_Control->m_MenuWindowKey);
    // No date or group preset for the editor, even for an unknown name.
    EXPECT_FALSE(m_Control->m_MenuDate.IsValid());
    EXPECT_EQ(9, m_Control->m_MenuSorting);
  }
}

TEST_F(ScriptTest, ExecuteFoldsDoubledSlashesAfterTheSchemeAndHandsOverOneArgument)
{
  const struct
  {
    const char* target;
    const wchar_t* opened;
  } rows[] = {
      {"https://example.org//a//b.html", L"https://example.org/a/b.html"},
      {"http://host///x", L"http://host//x"},
      {"/home/user//notes.txt", L"/home/user//notes.txt"},
      {"file.txt; rm -rf ~", L"file.txt; rm -rf ~"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.target);
    testing_seams::Reset();
    ASSERT_EQ("", Run(std::string("Plumetra_Execute('") + row.target + "')"));
    ASSERT_EQ(1u, testing_seams::Launches().size());
    EXPECT_EQ(CLauncher::LAUNCH_BROWSER, testing_seams::Launches()[0].kind);
    EXPECT_EQ(wxArrayString(1, row.opened), testing_seams::Launches()[0].arguments);
  }
}

TEST_F(ScriptTest, ASoundLoopsOnlyWithLoopOneAndStopsOnRequest)
{
  sound_test::UseSilentOutput();
  const wxString file = wxFileName::CreateTempFileName(L"plumetra-script-sound") + L".wav";
  sound_test::WriteWave(file, 100);
  const std::string path(file.utf8_str());

  ASSERT_EQ("", Run("Plumetra_PlaySound('" + path + "', 1)"));
  // The player is asserted once here because the checks below dereference it.
  ASSERT_NE(nullptr, GetScriptSoundPlayer());
  // The same pump is long enough for the single playback further down to end, so a sound still
  // playing after it must have started again.
  sound_test::Pump(600);
  EXPECT_TRUE(GetScriptSoundPlayer()->IsPlaying()) << "a looping sound plays on";
  ASSERT_EQ("", Run("Plumetra_StopSound()"));
  EXPECT_FALSE(GetScriptSoundPlayer()->IsPlaying());

  ASSERT_EQ("", Run("Plumetra_PlaySound('" + path + "', 2)"));
  // Checked before the pump, so that the silence after it means the sound ended, not that it never
  // began.
  EXPECT_TRUE(GetScriptSoundPlayer()->IsPlaying());
  sound_test::Pump(600);
  EXPECT_FALSE(GetScriptSoundPlayer()->IsPlaying()) << "any other loop value plays once";

  // Neither a missing file nor an empty name is a script error. Loop 1 is used for the missing
  // file, as a sound wrongly started would still be playing at the check.
  ASSERT_EQ("", Run("Plumetra_PlaySound('" + path + ".missing', 1) Plumetra_PlaySound('')"));
  EXPECT_FALSE(GetScriptSoundPlayer()->IsPlaying());
  wxRemoveFile(file);
}

// A refresh run from inside the box's own loop would close the state of the
// script that is still waiting for the answer.
TEST_F(ScriptTest, RequestsArrivingWhileAScriptWaitsOnABoxRunAfterIt)
{
  bool heldDuringTheBox = false;
  testing_seams::WhileNextBoxIsShown([&] {
    wxCommandEvent refresh(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_SETTINGS);
    // AddPendingEvent queues a copy, so the local event may go out of scope before it is handled.
    m_Control->GetEventHandler()->AddPendingEvent(refresh);
    // The limit of ten passes ends the loop even if events stay pending while the box is up.
    for (int pass = 0; pass < 10 && wxTheApp->HasPendingEvents(); ++pass) wxTheApp->ProcessPendingEvents();
    // Both halves matter: the window is holding events, and the refresh has not come through as a
    // request yet.
    heldDuringTheBox = m_Control->IsHoldingEvents() && RequestsSoFar().empty();
  });
  testing_seams::PrepareAnswer(wxID_OK);
  ASSERT_EQ("", Run("Plumetra_Message('Wait', " + std::to_string(wxOK) + ")"));
  EXPECT_TRUE(heldDuringTheBox);
  EXPECT_FALSE(m_Control->IsHoldingEvents());
  // Once the script has returned, the held refresh comes through exactly once, neither dropped nor
  // doubled.
  const auto requests = QueuedRequests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ(CUSTOM_EVENT_REFRESH_SETTINGS, requests[0].first);
}
