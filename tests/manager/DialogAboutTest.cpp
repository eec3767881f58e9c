/*
 * Opens the About box, reads its title and page, and clicks its update button as a user would,
 * with message boxes answered and recorded by the test seams. An update check runs on a thread and
 * its outcome arrives through the event loop, so tests that wait for one pump events. The hook
 * that starts a check and the thread timings are static and outlive a test, so the fixtures put
 * them back on teardown.
 */
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>
#include <wx/xrc/xmlres.h>

#include "common/LoopbackServer.h"
#include "common/VersionServer.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "control/ControlWindow.h"
#include "handlers/PluginManager.h"
#include "handlers/ThreadHelper.h"
#include "ResourceLoading.h"
#include "control/DialogAbout.h"
#include "dialogs/HtmlWindow.h"
#include "util/AppPaths.h"
#include "util/Log.h"

namespace
{
using testing_seams::PumpUntil;

struct AboutBox : testing::Test
{
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(LoadStagedResource(L"about.xrs"));
  }
  void TearDown() override
  {
    // Destroying a top-level window only schedules its deletion, so the pumping, whose condition
    // is never met, gives the loop 100 ms to carry it out. A test whose box is already gone must
    // have set m_Box to null, or it would be destroyed twice.
    if (m_Box)
      m_Box->Destroy();
    PumpUntil(100, [] { return false; });
    CDialogAbout::c_StartUpdateCheck = &CControlWindow::StartUpdateCheckThread;
  }
  CDialogAbout* Open(const AboutContext& context)
  {
    m_Box = new CDialogAbout(context);
    m_Box->Show();
    return m_Box;
  }
  wxString PageText() const
  {
    // A missing window or one of another class gives an empty text, so the caller's text check
    // fails instead of the test crashing.
    auto* view = wxDynamicCast(m_Box->FindWindow(1000), CHtmlWindow);
    return view ? view->ToText() : wxString();
  }
  wxButton* UpdateButton() const { return wxDynamicCast(m_Box->FindWindow(1001), wxButton); }
  void ClickUpdate()
  {
    // The event goes straight to the box and is handled before this returns, so a test can look at
    // the button's waiting state right after the click.
    wxCommandEvent click(wxEVT_BUTTON, 1001);
    m_Box->GetEventHandler()->ProcessEvent(click);
  }
  testing_seams::TestProgram m_Program;
  CDialogAbout* m_Box = nullptr;
};

// The box's check against a version server on 127.0.0.1.
struct AboutBoxWithServer : AboutBox
{
  void SetUp() override
  {
    m_Server = std::make_unique<CVersionServer>();
    ASSERT_TRUE(m_Server->Running());
    // The box checks whatever the setting says.
    CConfig::Current()->m_CheckForUpdates.m_Value = 0;
    m_Timing = CThreadHelper::c_Timing;
  }
  // The box goes first, while the server still runs and the test's timings still hold, in case a
  // check is under way.
  void TearDown() override
  {
    AboutBox::TearDown();
    m_Box = nullptr;
    CThreadHelper::c_Timing = m_Timing;
    m_Server.reset();
  }
  void Serve(const std::string& text, const std::string& path)
  {
    m_Server->Serve(text);
    m_Server->PointAt(path);
  }

  std::unique_ptr<CVersionServer> m_Server;
  CThreadHelper::Timing m_Timing;
};
}  // namespace

TEST_F(AboutBox, PageNamesVersionAndEveryCalendarKind)
{
  CPluginManager& plugins = m_Program.kinds;
  plugins.RescanPlugins();
  // With no kinds the loop below would pass without checking anything.
  ASSERT_FALSE(plugins.GetPlugins().empty());
  Open(AboutContext{m_Program.Context(), nullptr, "Plumetra 64-Bit 2.13.1"});
  EXPECT_EQ("About", m_Box->GetName());
  EXPECT_EQ("About .:. Plumetra 64-Bit 2.13.1", m_Box->GetTitle());
  const wxString text = PageText();
  EXPECT_TRUE(text.Contains("Version 2.13.1 (b147) 64 bit")) << text;
  for (const auto& kind : plugins.GetPlugins())
    EXPECT_TRUE(text.Contains(kind->m_Name + " v")) << kind->m_Name;
  EXPECT_FALSE(text.Contains("Translated"));
  ASSERT_NE(nullptr, UpdateButton());
  EXPECT_TRUE(UpdateButton()->IsEnabled());
}

TEST_F(AboutBox, GermanCatalogueNamesItsTranslator)
{
  // The catalogue lies in the program's short language folder only.
  wxLocale locale;
  {
    wxLogNull quiet;  // the system may lack a German C locale
    locale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
  }
  wxFileTranslationsLoader::AddCatalogLookupPathPrefix(PLUMETRA_MANAGER_CATALOGUE_DIR);
  locale.AddCatalog("plumetra2");
  const wxString program = CAppPaths::Get(PATH_LOCALE_PROGRAM);
  wxFileName::Mkdir(program + "de", 0700, wxPATH_MKDIR_FULL);
  ASSERT_TRUE(wxCopyFile(PLUMETRA_MANAGER_DATA_DIR "/locale/de/plumetra2.po", program + "de/plumetra2.po"));

  Open(AboutContext{m_Program.Context(), &locale, wxString()});
  // The page is read only after the file is gone, so the translator's name must have been taken
  // from it while the box opened.
  wxRemoveFile(program + "de/plumetra2.po");
  const wxString text = PageText();
  EXPECT_TRUE(text.Contains("Greta Beispiel")) << text;
  EXPECT_TRUE(text.Contains(wxString::FromUTF8("Übersetzt (German) von"))) << text;
  EXPECT_TRUE(m_Box->GetTitle().StartsWith(wxString::FromUTF8("Über .:. ")));
}

TEST_F(AboutBox, ACheckThatCannotStartGivesTheButtonBack)
{
  CDialogAbout::c_StartUpdateCheck = [](wxEvtHandler*, bool) -> CDownloadThread* { return nullptr; };
  Open(AboutContext{m_Program.Context(), nullptr, wxString()});
  // The answer has to be ready before the click, because the message is shown and closed within
  // it; nothing is pumped before the checks.
  testing_seams::PrepareAnswer(wxID_OK);
  ClickUpdate();
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ("Unable to check for updates.", testing_seams::ShownMessages()[0].headline);
  EXPECT_TRUE(UpdateButton()->IsEnabled());
  EXPECT_EQ("Check for update", UpdateButton()->GetLabel());
  EXPECT_EQ(nullptr, m_Box->m_UpdateThread);
}

TEST_F(AboutBoxWithServer, CheckSaysWhatTheServerOffers)
{
  struct Row
  {
    const char* served;
    int answer;
    const char* headline;
  };
  // The running version, 2.13.1, is no update, while 2.14 is one. Answering No to the offer must
  // launch nothing.
  const Row rows[] = {{"2.13.1\n", wxID_OK, "No updates available."}, {"2.14\n", wxID_NO, "New version found!"}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.served);
    // Messages add up over the rows, so each row waits for the count to pass the one it started
    // with.
    const size_t before = testing_seams::ShownMessages().size();
    Serve(row.served, "/download/version");
    Open(AboutContext{m_Program.Context(), nullptr, wxString()});
    bool waitedDisabled = false;
    // Runs while the message is up: the button must stay disabled until the message has been
    // answered, and only then come back.
    testing_seams::WhileNextBoxIsShown([&] { waitedDisabled = !UpdateButton()->IsEnabled(); });
    testing_seams::PrepareAnswer(row.answer);
    ClickUpdate();
    EXPECT_FALSE(UpdateButton()->IsEnabled());
    EXPECT_EQ("Please wait...", UpdateButton()->GetLabel());
    ASSERT_TRUE(PumpUntil(15000, [before] { return testing_seams::ShownMessages().size() > before; }));
    EXPECT_EQ(before + 1, testing_seams::ShownMessages().size());
    EXPECT_EQ(row.headline, testing_seams::ShownMessages().back().headline);
    EXPECT_TRUE(waitedDisabled);
    EXPECT_TRUE(UpdateButton()->IsEnabled());
    EXPECT_EQ("Check for update", UpdateButton()->GetLabel());
    EXPECT_EQ(nullptr, m_Box->m_UpdateThread);
    EXPECT_TRUE(testing_seams::Launches().empty());
    // Each row opens its own box; clearing the pointer keeps the teardown from destroying this one
    // again.
    m_Box->Destroy();
    m_Box = nullptr;
  }
}

TEST_F(AboutBoxWithServer, ClosingDuringACheckAbortsTheDownload)
{
  // Aborted by the close (42); a transfer deaf to it would run on to the
  // low-speed limit (28), well before the server answers.
  CThreadHelper::c_Timing.m_LowSpeedSeconds = 20;
  CLog::c_Mask |= CLog::LOG_DEBUG;
  Serve("2.14\n", "/slow");
  const wxString address = wxString::FromUTF8(m_Server->Url("/slow"));
  Open(AboutContext{m_Program.Context(), nullptr, wxString()});
  ClickUpdate();
  ASSERT_NE(nullptr, m_Box->m_UpdateThread);
  ASSERT_TRUE(PumpUntil(15000, [&] { return testing_seams::LogContains(L"Downloading: " + address); }));
  // The log line only shows that the download was begun; the pause lets the request get under way,
  // so that the close interrupts a running transfer.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  m_Box->Close();
  // Checked without pumping, so the transfer must have ended before Close returned.
  EXPECT_TRUE(testing_seams::LogContains(L"Download finished: " + address + L" (42) "));
  m_Box = nullptr;  // destroyed by its close
  // The close joined the thread: what it posted is queued by now.
  testing_seams::RunQueuedWork();
  // A result posted by the aborted check must not open a message for a box that is gone.
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}
