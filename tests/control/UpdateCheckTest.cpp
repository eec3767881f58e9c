/*
 * Tests the update check at two levels. The first tests hand version texts straight to
 * ComparePlumetraVersion and read back the recorded message headlines and launches. The
 * UpdateServer fixture instead lets a control window run its own check thread against a local
 * server and pumps events until the outcome shows. An answer to a message box has to be queued
 * with PrepareAnswer before the call that shows it, and the table rows call Reset first so that
 * one row's messages do not count in the next.
 */
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "common/LoopbackServer.h"
#include "common/QuietControlHost.h"
#include "common/TestProgram.h"
#include "common/VersionServer.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "network/DownloadThread.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"

namespace
{
using testing_seams::PumpUntil;

// Keeps the messages in the order shown, so comparing the whole list also catches an unexpected
// extra one.
std::vector<wxString> Headlines()
{
  std::vector<wxString> headlines;
  for (const auto& message : testing_seams::ShownMessages()) headlines.push_back(message.headline);
  return headlines;
}
}  // namespace

TEST(UpdateCheck, VersionTextsCompareWithTheRunningVersion)
{
  struct Row
  {
    const char* text;
    bool newer;
  };
  // The rows lie on both sides of the running version: build 147 of 2.13.1 is not newer, build 148
  // is. They have to move along when the program's version changes.
  const Row rows[] = {
      {"2.13.1", false},
      {"2.13.2", true},
      {"2.14", true},
      {"3.0", true},
      {" 2.14\n", true},
      {"2.13.1.b148", true},
      {"2.13.1.b147", false},
      {"2.13.b150", true},
      {"", false},
      {"2", false},
      {"2.12.70000", false},  // a large patch number does not make a newer minor
      {"8.0", true},          // nor does a large major wrap around
      {"2.13.1                                     .b999", false},  // cut after 37 characters
      {"not a version", false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.text);
    testing_seams::Reset();
    // Only a newer version asks a question. Answering No keeps the launch list empty, which is
    // checked for each row below.
    if (row.newer)
      testing_seams::PrepareAnswer(wxID_NO);
    CControlWindow::ComparePlumetraVersion(row.text, nullptr, false);
    EXPECT_EQ(row.newer ? std::vector<wxString>{"New version found!"} : std::vector<wxString>{}, Headlines());
    EXPECT_TRUE(testing_seams::Launches().empty());
  }
}

TEST(UpdateCheck, AnsweringYesOpensTheBetaPageOnlyForABuild)
{
  for (const char* text : {"2.13.1.b148", "2.14"})
  {
    SCOPED_TRACE(text);
    testing_seams::Reset();
    testing_seams::PrepareAnswer(wxID_YES);
    CControlWindow::ComparePlumetraVersion(text, nullptr, false);
    // An ASSERT, because the next line indexes the first launch.
    ASSERT_EQ(1u, testing_seams::Launches().size());
    const wxString address = testing_seams::Launches()[0].arguments[0];
    // Both sides are booleans: "2.13.1.b148" contains a "b", so its address must contain "beta";
    // "2.14" does not, so its address must not.
    EXPECT_EQ(wxString(text).Contains("b"), address.Contains("beta")) << address;
    EXPECT_TRUE(address.StartsWith("https://")) << address;
  }
}

// At start-up nothing is said; the about box says what happened.
TEST(UpdateCheck, OnlyTheUserAskingHearsThatThereIsNothingOrThatItFailed)
{
  struct Row
  {
    const char* text;
    bool verbose;
    std::vector<wxString> headlines;
  };
  // The empty text and "2.13.1" occur with both values of verbose, so the flag alone accounts for
  // the different outcome.
  const Row rows[] = {{"2.13.1", true, {"No updates available."}},
                      {"", true, {"Unable to check for updates."}},
                      {"<html>Not found</html>", true, {"Unable to check for updates."}},
                      {"", false, {}},
                      {"2.13.1", false, {}}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.text) + (row.verbose ? " asked" : " at start-up"));
    testing_seams::Reset();
    // One OK for each expected headline; the silent rows queue none.
    for (size_t i = 0; i < row.headlines.size(); ++i) testing_seams::PrepareAnswer(wxID_OK);
    CControlWindow::ComparePlumetraVersion(row.text, nullptr, row.verbose);
    EXPECT_EQ(row.headlines, Headlines());
  }
}

namespace
{
// The control window's check against a version server on 127.0.0.1.
struct UpdateServer : ::testing::Test
{
  void SetUp() override
  {
    // The program's settings are the current ones while the test runs.
    CConfig::SetCurrent(&m_Program.settings);
    m_Server = std::make_unique<CVersionServer>();
    ASSERT_TRUE(m_Server->Running());
    CConfig::Current()->m_CheckForUpdates.m_Value = 1;
    // The timing is static and a test shortens it, so it is saved here and put back in TearDown.
    m_Timing = CThreadHelper::c_Timing;
  }
  // The window goes before the server and the settings it was using. Deleting a null window is
  // harmless for tests that opened none or deleted it themselves.
  void TearDown() override
  {
    CThreadHelper::c_Timing = m_Timing;
    delete m_Window;
    m_Server.reset();
    CConfig::SetCurrent(m_PreviousSettings);
  }
  void Serve(const std::string& text) { m_Server->Serve(text); }
  void CheckAt(const std::string& path)
  {
    // The address has to be set before the check starts, since the check thread takes it from
    // there.
    m_Server->PointAt(path);
    m_Window = new CControlWindow(m_Host, m_Program.Context());
    m_Window->CheckForUpdates();
    ASSERT_NE(nullptr, m_Window->m_UpdateThread);
  }

  std::unique_ptr<CVersionServer> m_Server;
  testing_seams::CQuietControlHost m_Host;
  testing_seams::TestProgram m_Program;
  CConfig* m_PreviousSettings = CConfig::Current();
  // Owned by the fixture. A test that deletes it early must set it to null, or TearDown deletes it
  // twice.
  CControlWindow* m_Window = nullptr;
  CThreadHelper::Timing m_Timing;
};
}  // namespace

TEST_F(UpdateServer, ANewerReleaseOnTheServerIsOffered)
{
  Serve("2.14\n");
  testing_seams::PrepareAnswer(wxID_NO);
  CheckAt("/download/version");
  ASSERT_TRUE(PumpUntil(15000, [&] { return !testing_seams::ShownMessages().empty(); }));
  EXPECT_EQ(std::vector<wxString>{"New version found!"}, Headlines());
  EXPECT_TRUE(testing_seams::ShownMessages()[0].text.Contains("2.14"));
  // The thread is already let go by the time the message is on record.
  EXPECT_EQ(nullptr, m_Window->m_UpdateThread);
}

TEST_F(UpdateServer, AFailedCheckAtStartUpSaysNothing)
{
  CheckAt("/download/missing");
  // A silent failure leaves no message to wait for, so the cleared thread pointer marks the end of
  // the check.
  ASSERT_TRUE(PumpUntil(15000, [&] { return m_Window->m_UpdateThread == nullptr; }));
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}

TEST_F(UpdateServer, ClosingStopsARunningCheck)
{
  // Aborted by the close (42); a transfer deaf to it would run on to the
  // low-speed limit (28), well before the server answers.
  CThreadHelper::c_Timing.m_LowSpeedSeconds = 20;
  CLog::c_Mask |= CLog::LOG_DEBUG;
  const wxString address = wxString::FromUTF8(m_Server->Url("/slow"));
  CheckAt("/slow");
  ASSERT_TRUE(PumpUntil(15000, [&] { return testing_seams::LogContains(L"Downloading: " + address); }));
  // Gives the transfer time to get under way after its log line, so that the close meets it
  // running.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  delete m_Window;
  m_Window = nullptr;
  // Looked for right after the delete without pumping, so the destructor itself must have waited
  // for the transfer to end.
  EXPECT_TRUE(testing_seams::LogContains(L"Download finished: " + address + L" (42) "));
}

TEST_F(UpdateServer, NoCheckStartsWhenTheSettingIsOff)
{
  CConfig::Current()->m_CheckForUpdates.m_Value = 0;
  m_Server->PointAt("/download/version");
  EXPECT_EQ(nullptr, CControlWindow::StartUpdateCheckThread(nullptr, false));
  // The about box forces the release text all the same.
  CDownloadThread* forced = CControlWindow::StartUpdateCheckThread(nullptr, true);
  ASSERT_NE(nullptr, forced);
  EXPECT_TRUE(forced->GetAddress().EndsWith("/download/version"));
  // No window takes this thread over, so the test disposes of it.
  CDownloadThread::Dispose(forced);
}
