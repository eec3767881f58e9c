// The new-calendar wizard as the Calendars page's Add runs it, modally, with
// the test driving its pages from inside its loop: a local calendar end to
// end, the checks that keep a page, a kind whose action is held on its
// thread (for what must not happen while it runs), the "Dummy" calendars of
// the kinds that sync, and a CalDAV calendar against Radicale.
#include "WizardFixture.h"

#include <chrono>
#include <thread>

#include <wx/animate.h>
#include <wx/combobox.h>
#include <wx/generic/animate.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include "common/LoopbackServer.h"
#include "handlers/ThreadHelper.h"
#include "network/CalDAVHandler.h"
#include "network/NetworkHandler.h"

// The tests open the dialog, drive the wizard in a lambda run by Add, and afterwards look at the
// rows of the Calendars page and at the headlines of the messages shown. Answers to messages are
// prepared before the press that triggers them, because the message appears inside that press. The
// held kind has static switches: Hold keeps its action on the worker thread until Release, so the
// tests can look at the wizard in between. Where the GUI thread itself is blocked waiting for the
// action, a second thread does the release.
TEST_F(WizardTest, LocalCalendarIsAddedAndSavedWithItsFile)
{
  Open();
  EXPECT_TRUE(m_Dialog->FindWindow(1202)->IsEnabled());
  // Left without an extension, so that the .ics seen in the stored settings must have been added
  // by the wizard.
  const wxString file = m_Folder + L"Holidays";
  ASSERT_TRUE(Add([&](CWizardCalendar& wizard) {
    wxRadioBox* kinds = wizard.GetKindPage()->GetKinds();
    EXPECT_EQ(L"iCalendar Format (local)", kinds->GetString(0));
    EXPECT_EQ(L"iCalendar Format", wizard.GetKindPage()->GetPlugin()) << "the local kind is preselected";
    Press(wizard, wxID_FORWARD);
    ASSERT_EQ(wizard.GetSettingsPage(), wizard.GetCurrentPage());
    ASSERT_EQ(1u, wizard.GetSettingsPage()->GetFields().size());
    // Until the name page is finished the handler carries this placeholder id; the added calendar
    // below has its real one.
    EXPECT_EQ(L"Dummy", wizard.GetSettingsPage()->GetHandler()->m_CalendarId);

    // A folder is refused and the page stays.
    Type(wizard, 0, m_Folder);
    testing_seams::PrepareAnswer(wxID_OK);
    Press(wizard, wxID_FORWARD);
    EXPECT_EQ(wizard.GetSettingsPage(), wizard.GetCurrentPage());

    Type(wizard, 0, file);
    Press(wizard, wxID_FORWARD);
    ASSERT_EQ(wizard.GetNamePage(), wizard.GetCurrentPage());
    // The file name suggests Holidays, which clashes with the fixture's holidays when case is
    // ignored, so a 2 is appended.
    EXPECT_EQ(L"Holidays2", wizard.GetNamePage()->GetNameText()->GetValue()) << "beside \"holidays\"";
    Press(wizard, wxID_FORWARD);
  }));
  EXPECT_EQ(Strings({L"The file name is missing."}), Headlines());

  ASSERT_EQ(2u, m_Dialog->CalendarsPage().Rows().size());
  const CalendarItem& added = m_Dialog->CalendarsPage().Rows().back();
  EXPECT_EQ(L"Holidays2", added.m_Name);
  // The new handler belongs to this item until the settings are stored.
  EXPECT_TRUE(added.m_OwnsHandler);
  EXPECT_EQ(L"Holidays2", added.m_Handler->m_CalendarId);
  EXPECT_EQ(file + L".ics", added.m_Settings[0]->m_StringValue);
  EXPECT_EQ(1, m_Dialog->CalendarsPage().List()->GetSelection());

  // OK stores the calendar; made from the stored settings it writes its file.
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  m_Dialog->OnOK(ok);
  // Cleared so that nothing uses the dialog once OnOK has ended it.
  m_Dialog = nullptr;
  EXPECT_EQ(file + L".ics", m_Store->Read(L"/iCalendar Format/Holidays2/Filename", wxString()));
  // A second handler, built from the store alone, proves that the saved settings are enough to
  // find the file.
  CCalendarHandler* stored = m_Calendars.CreateHandler(L"Holidays2", L"iCalendar Format");
  ASSERT_NE(nullptr, stored);
  // Writing no components at all must still create the file.
  CIcalComponentArray none;
  EXPECT_TRUE(stored->Write(none));
  EXPECT_TRUE(wxFileExists(file + L".ics"));
}

TEST_F(WizardTest, NamePageRefusesNamesThatCannotBeIds)
{
  Open();
  Add([&](CWizardCalendar& wizard) {
    Press(wizard, wxID_FORWARD);
    Type(wizard, 0, m_Folder + L"work.ics");
    Press(wizard, wxID_FORWARD);
    wxTextCtrl* name = wizard.GetNamePage()->GetNameText();
    // The proposal is the file name without its extension and with a capital first letter.
    EXPECT_EQ(L"Work", name->GetValue());
    // Regression for the last two: they passed here, and the settings store
    // then dropped the calendar at the next start.
    for (const wchar_t* refused : {L"HOLIDAYS", L"", L"Work/Home", L"..", L"Work\tHome"})
    {
      name->SetValue(refused);
      // One answer for each round, since each refused name shows one message. That is why five
      // headlines are expected below, in the order of the names.
      testing_seams::PrepareAnswer(wxID_OK);
      Press(wizard, wxID_FORWARD);
      EXPECT_EQ(wizard.GetNamePage(), wizard.GetCurrentPage()) << refused;
    }
    Press(wizard, wxID_BACKWARD);
    EXPECT_EQ(wizard.GetSettingsPage(), wizard.GetCurrentPage()) << "back is never checked";
    Press(wizard, wxID_CANCEL);
  });
  EXPECT_EQ(Strings({L"The calendar already exists!", L"The calendar name is empty!", L"Illegal character!",
                     L"Illegal character!", L"Illegal character!"}),
            Headlines());
  // The name with the tab is tried last, so its message is the last one shown.
  EXPECT_EQ(L"It's not allowed to use the tab character in the name.", testing_seams::ShownMessages().back().text);
  EXPECT_EQ(1u, m_Dialog->CalendarsPage().Rows().size()) << "a cancelled wizard adds nothing";
}

TEST_F(WizardTest, NothingMovesWhileTheActionRunsAndItsRowsComeAfter)
{
  Open();
  Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, c_HeldKindName);
    Press(wizard, wxID_FORWARD);
    CWizardPageCalendarCustom& page = *wizard.GetSettingsPage();
    ASSERT_EQ(4u, page.GetFields().size());
    // A reference to the container and not to a row, so it stays valid when the action adds a
    // fifth row.
    CHandlerSettingRows& rows = static_cast<CHeldKind*>(page.GetHandler())->m_Rows;

    // Has to come before the click, or the action could finish before the checks below look at the
    // running state.
    CHeldKind::Hold();
    ClickAction(wizard);
    ASSERT_TRUE(page.IsActionRunning());
    for (int id : {wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL}) EXPECT_FALSE(Enabled(wizard, id)) << id;
    EXPECT_FALSE(page.GetActionButton()->IsEnabled());
    ASSERT_NE(nullptr, page.GetAnimation()) << "throbber.gif is staged";
    // More than one frame, because a still picture could not show progress.
    EXPECT_GT(page.GetAnimation()->GetAnimation().GetFrameCount(), 1u);
    EXPECT_TRUE(page.GetAnimation()->IsPlaying());
    EXPECT_EQ(L"Downloading...", page.GetMessageText()->GetLabel());
    // Should a move get through all the same, it is refused.
    Press(wizard, wxID_FORWARD);
    Press(wizard, wxID_CANCEL);
    // Closing the window is a separate way out beside the Cancel button. The event allows a veto,
    // so the wizard is able to refuse it.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, wizard.GetId());
    close.SetCanVeto(true);
    wizard.ProcessWindowEvent(close);
    EXPECT_EQ(&page, wizard.GetCurrentPage());
    EXPECT_TRUE(wizard.IsModal());

    CHeldKind::Release();
    ASSERT_TRUE(WaitForAction(wizard));
    for (int id : {wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL}) EXPECT_TRUE(Enabled(wizard, id)) << id;
    EXPECT_FALSE(page.GetActionButton()->IsShown());
    EXPECT_FALSE(page.GetAnimation()->IsPlaying());
    // The calendar choice is appended after the four rows that were there, which puts it at index
    // 4.
    ASSERT_EQ(5u, page.GetFields().size());
    auto* combo = static_cast<wxComboBox*>(page.GetFields()[4].control);
    EXPECT_EQ(6004, combo->GetId()) << "after four controls";
    EXPECT_EQ(Strings({L"Team", L"Home"}), combo->GetStrings());

    // A choice in a combo box past the first three ids reaches its row.
    combo->SetSelection(1);
    // SetSelection sends no event, so the one a user's click would cause is sent by hand.
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(chosen);
    // The event stores the index at once; the text of the choice is checked only after Next.
    EXPECT_EQ(1, rows[4].m_IntValue);
    EXPECT_EQ(Strings({L"Calendar"}), CHeldKind::c_Changed);

    Press(wizard, wxID_FORWARD);
    EXPECT_EQ(L"Home", rows[4].m_StringValue) << "no question once the action has run";
    EXPECT_EQ(L"Team", wizard.GetNamePage()->GetNameText()->GetValue());
    Press(wizard, wxID_FORWARD);
  });
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
  ASSERT_EQ(2u, m_Dialog->CalendarsPage().Rows().size());
  EXPECT_EQ(L"Team", m_Dialog->CalendarsPage().Rows().back().m_Handler->m_CalendarId);
}

TEST_F(WizardTest, FailedActionShowsItsMessageAndNextAsksForTheCalendar)
{
  Open();
  // The switch is static, so it can be set before the wizard has created its handler.
  CHeldKind::c_Fail = true;
  Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, c_HeldKindName);
    Press(wizard, wxID_FORWARD);
    CWizardPageCalendarCustom& page = *wizard.GetSettingsPage();
    ClickAction(wizard);
    ASSERT_TRUE(WaitForAction(wizard));
    EXPECT_EQ(L"Unable to reach the server.", page.GetMessageText()->GetLabel());
    EXPECT_TRUE(page.GetActionButton()->IsShown());
    EXPECT_TRUE(page.GetActionButton()->IsEnabled()) << "the action can run again";
    // A failed action adds no calendar choice, so the page keeps its four fields.
    EXPECT_EQ(4u, page.GetFields().size());

    // Next asks about the missing calendar here, and the answer No keeps the page.
    testing_seams::PrepareAnswer(wxID_NO);
    Press(wizard, wxID_FORWARD);
    EXPECT_EQ(&page, wizard.GetCurrentPage());
    Press(wizard, wxID_CANCEL);
  });
  EXPECT_EQ(Strings({L"Please select the calendar."}), Headlines());
  EXPECT_EQ(1u, m_Dialog->CalendarsPage().Rows().size());
}

TEST_F(WizardTest, WizardThatGoesWaitsForItsActionBeforeTheHandlerGoes)
{
  // Shown without its own loop, so that it can go while the action is held;
  // the release comes from elsewhere while the GUI thread waits.
  auto* wizard = new CWizardCalendar(nullptr, CCalendarArray(), m_Program.Context());
  // The kind is chosen before the first page is shown, and Next then builds the settings page for
  // it.
  ChooseKind(*wizard, c_HeldKindName);
  wizard->ShowPage(wizard->GetKindPage());
  wizard->Show();
  Press(*wizard, wxID_FORWARD);
  ASSERT_NE(nullptr, wizard->GetSettingsPage()->GetHandler());
  CHeldKind::Hold();
  ClickAction(*wizard);
  ASSERT_TRUE(wizard->GetSettingsPage()->IsActionRunning());
  // The delete below blocks this thread until the action is done, so a release placed after it
  // would never be reached. The delay gives the delete time to start waiting.
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CHeldKind::Release();
  });
  delete wizard;
  release.join();
  // No handler is left, which means the wizard waited for the action and then destroyed it.
  EXPECT_EQ(0, CHeldKind::c_Alive);
  // The finished action posts nothing to the page that went.
  testing_seams::PumpUntil(50, [] { return false; });
}

TEST_F(WizardTest, FullRefreshDuringTheWizardEndsItAndWaitsForTheAction)
{
  Open();
  Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, c_HeldKindName);
    Press(wizard, wxID_FORWARD);
    CHeldKind::Hold();
    ClickAction(wizard);
    // Destroy waits for the held action on this thread, so the release has to come from another
    // one.
    std::thread release([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      CHeldKind::Release();
    });
    // The application's closing of all dialogs at a full refresh.
    m_Dialog->Destroy();
    release.join();
    // Checked right after Destroy, still inside the lambda: action and handler must be gone by
    // now, not merely some time after the wizard's loop has ended.
    EXPECT_FALSE(CHeldKind::c_Running);
    EXPECT_EQ(0, CHeldKind::c_Alive) << "the wizard's handler is gone before the refresh goes on";
    EXPECT_FALSE(wizard.IsModal());
  });
  // Add has returned into the dialog, which then went.
  EXPECT_TRUE(m_Dialog->CalendarsPage().Rows().empty());
  // A destroyed top-level window is deleted later, from the event loop, which is why its rows
  // could still be read. The pointer is cleared before the pumping lets that happen.
  m_Dialog = nullptr;
  testing_seams::PumpUntil(50, [] { return false; });
}

TEST_F(WizardTest, DummyCalendarsOfSyncingKindsStartNoWorker)
{
  Open();
  Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, L"CalDAV Calendar");
    Press(wizard, wxID_FORWARD);
    auto* caldav = dynamic_cast<CCalDAVHandler*>(wizard.GetSettingsPage()->GetHandler());
    ASSERT_NE(nullptr, caldav);
    // A worker here would sync a calendar that has only its placeholder id and no complete
    // settings.
    EXPECT_EQ(nullptr, caldav->GetThread());

    Press(wizard, wxID_BACKWARD);
    ChooseKind(wizard, L"Network Shared Calendar");
    Press(wizard, wxID_FORWARD);
    // The cast fails if the page still holds the CalDAV handler from the first visit.
    auto* network = dynamic_cast<CNetworkHandler*>(wizard.GetSettingsPage()->GetHandler());
    ASSERT_NE(nullptr, network) << "another kind rebuilds the page";
    EXPECT_EQ(L"Dummy", network->m_CalendarId);
    EXPECT_EQ(nullptr, network->GetThread());
    Press(wizard, wxID_CANCEL);
  });
  // Going through the settings pages must not leave backup files behind for the placeholder
  // calendars either.
  EXPECT_TRUE(BackupFiles().empty()) << BackupFiles()[0];
}

TEST_F(WizardTest, CalDAVCalendarChecksItsAddressAndListsTheServersCalendars)
{
  if (!CLoopbackServer::HasPythonModule("radicale"))
    GTEST_SKIP() << "Radicale is not installed (tools/deps.sh installs it)";
  const std::string folder = m_Folder.utf8_string();
  ASSERT_TRUE(wxFileName::Mkdir(m_Folder + L"certs", 0700));
  CTestCertificates certificates(folder + "certs");
  ASSERT_TRUE(certificates.Ok());
  // Set before the wizard makes its first request, as the server's certificate comes from the
  // test's own authority.
  setenv(CThreadHelper::c_CaFileVariable, certificates.CaFile().c_str(), 1);
  // A calendar collection as Radicale keeps it on disk.
  const std::string work = folder + "radicale/collections/collection-root/anna/work";
  ASSERT_TRUE(wxFileName::Mkdir(work, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  // The temporary stream closes at the end of the statement, so the collection is complete before
  // the server starts.
  std::ofstream(work + "/.Radicale.props") << R"({"D:displayname": "Work", "tag": "VCALENDAR"})";
  std::unique_ptr<CLoopbackServer> server =
      CLoopbackServer::Radicale(folder + "radicale", certificates, "anna", "secret");
  ASSERT_TRUE(server->Running());
  Open();
  Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, L"CalDAV Calendar");
    Press(wizard, wxID_FORWARD);
    CWizardPageCalendarCustom& page = *wizard.GetSettingsPage();
    ASSERT_EQ(3u, page.GetFields().size());
    Type(wizard, 0, wxString::FromUTF8(server->Url("/")).AfterFirst(L'/').AfterFirst(L'/'));
    Type(wizard, 1, L"anna");
    Type(wizard, 2, L"secret");
    testing_seams::PrepareAnswer(wxID_OK);
    ClickAction(wizard);
    EXPECT_FALSE(page.IsActionRunning()) << "an address without its protocol is refused first";

    // Replaces the refused address, so the second click differs from the first only in the
    // protocol.
    Type(wizard, 0, wxString::FromUTF8(server->Url("/")));
    ClickAction(wizard);
    ASSERT_TRUE(WaitForAction(wizard));
    EXPECT_FALSE(page.GetMessageText()->IsShown()) << "a listed server hides the message and the button";
    // The three typed fields are now followed by the calendar choice at index 3.
    ASSERT_EQ(4u, page.GetFields().size());
    auto* combo = static_cast<wxComboBox*>(page.GetFields()[3].control);
    EXPECT_NE(wxNOT_FOUND, combo->FindString(L"Work"));
    Press(wizard, wxID_CANCEL);
  });
  unsetenv(CThreadHelper::c_CaFileVariable);
  // A single headline, from the first click, shows that the complete address raised no message.
  EXPECT_EQ(Strings({L"The protocol is missing!"}), Headlines());
}
