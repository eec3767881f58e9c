// The wizard's calendar choice for the kinds that ask a service or the
// desktop which calendars there are: the online kinds sign in (the sign-in
// window answered by the test host) and list their calendars from their
// stand-ins on 127.0.0.1 while the throbber plays; the system store kind
// lists the store's calendars on its settings page.
#include "WizardFixture.h"

#include <cstdlib>
#include <string>

#include <wx/animate.h>
#include <wx/combobox.h>
#include <wx/generic/animate.h>

#include "common/LoopbackServer.h"
#include "common/OnlineTestSupport.h"
#include "google/GoogleTestSupport.h"
#include "handlers/ThreadHelper.h"
#include "live/LiveTestSupport.h"
#include "platform/CalendarStoreBackends.h"

namespace
{
// Each test hands Add a lambda that drives the modal wizard from inside its loop, then checks what
// the settings page's combo box offers. For the online kinds a WizardKindRow decides everything:
// SetUp pins the matching sign-in host, StartService starts and fills the local server, and the
// test body clicks the action and finishes the wizard. The store and CalDAV tests find the same
// combo box through ChoiceOf, the first without an action and the second after a login to a real
// server. Servers, pinned seams and environment variables outlast a single wizard, so they have to
// be set before it opens and undone after it has gone.
struct WizardKindRow
{
  const char* name;
  const wchar_t* kind;
  const wchar_t* button;   // the action button's label
  bool live;               // the Live stand-in, else the Google one
  // Read only when listJson is not empty, so in the rows without a list of their own it has no
  // effect.
  const char* listKey;     // what the stand-in lists, set through its control
  std::string listJson;    // empty: the stand-in's own calendars
  const wchar_t* offered;  // a label the calendar choice must offer
  const wchar_t* hidden;   // a label it must not offer, or null
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of WizardKindRow. Without it a failure would show the row as raw
// bytes.
void PrintTo(const WizardKindRow& row, std::ostream* out)
{
  *out << row.name;
}

// The combo box of the page's calendar choice, or null.
wxComboBox* ChoiceOf(CWizardPageCalendarCustom& page)
{
  // The fields hold their controls by base class, so the cast skips text boxes and the like. With
  // several combo boxes on a page the first one in field order is returned.
  for (const auto& field : page.GetFields())
    if (auto* combo = dynamic_cast<wxComboBox*>(field.control))
      return combo;
  return nullptr;
}

// The row is available in SetUp as well as in the test body, so the right host can be pinned
// before the dialog opens.
class WizardOnlineTest : public WizardTest, public testing::WithParamInterface<WizardKindRow>
{
 protected:
  void SetUp() override
  {
    WizardTest::SetUp();
    const WizardKindRow& row = GetParam();
    if (row.live)
    {
      auto host = std::make_unique<CLiveSignInHost>();
      host->m_Code = wxString::FromUTF8(c_LiveServiceCode);
      m_Host = std::move(host);
    }
    else
    {
      auto host = std::make_unique<CSignInHost>();
      host->m_Code = wxString::FromUTF8(c_ServiceCode);
      m_Host = std::move(host);
    }
    // The host is passed by reference and stays owned by m_Host, which therefore has to live until
    // the seams are unpinned.
    online_test::PinSeams(*m_Host);
  }
  void TearDown() override
  {
    // The base fixture is torn down first, while the service and the pinned host still exist. The
    // service stops next, and the seams are released before the host they refer to is destroyed.
    WizardTest::TearDown();
    m_Service.reset();
    online_test::UnpinSeams();
    m_Host.reset();
  }

  // Starts the server that belongs to the row and loads its lists. It returns false when the
  // server did not start, and the test asserts on that before it opens the dialog.
  bool StartService(const WizardKindRow& row)
  {
    // m_Folder is joined without a slash here and in the other tests, so it must end in a
    // separator.
    const std::string certs = m_Folder.utf8_string() + "certs";
    const char* code = row.live ? c_LiveServiceCode : c_ServiceCode;
    m_Service = row.live ? online_test::StartStandIn(certs, PLUMETRA_LIVE_SERVER, {}, 0,
                                                     {CServiceAddresses::LIVE_ACCOUNTS, CServiceAddresses::LIVE_API},
                                                     "the Live stand-in", m_Certificates)
                         : online_test::StartStandIn(certs, PLUMETRA_GOOGLE_SERVER, {}, 0,
                                                     {CServiceAddresses::GOOGLE_ACCOUNTS, CServiceAddresses::GOOGLE_API},
                                                     "the Google stand-in", m_Certificates);
    if (!m_Service)
      return false;
    // The default calendars go in first and a row's own list after them. For the Google Tasks row,
    // calendars keeps the defaults while tasklists becomes Home and Errands.
    m_Service->Control("calendars", row.live ? LiveCalendarsJson() : CalendarsJson());
    m_Service->Control("code", code);
    if (!row.listJson.empty())
      m_Service->Control(row.listKey, row.listJson);
    return true;
  }

  std::unique_ptr<CTestHost> m_Host;
  std::unique_ptr<CTestCertificates> m_Certificates;
  // Declared after the certificates, so it is destroyed before them even without the reset in
  // TearDown.
  std::unique_ptr<CLoopbackServer> m_Service;
};
}  // namespace

TEST_P(WizardOnlineTest, SelectCalendarSignsInAndOffersTheServicesCalendars)
{
  const WizardKindRow& row = GetParam();
  ASSERT_TRUE(StartService(row));
  Open();
  // Lives outside the lambda because the state is only visible while the action runs, but is
  // checked after Add has returned.
  bool throbbed = false;
  // A failed ASSERT inside the lambda leaves only the lambda, not the test.
  ASSERT_TRUE(Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, row.kind);
    Press(wizard, wxID_FORWARD);
    CWizardPageCalendarCustom& page = *wizard.GetSettingsPage();
    ASSERT_EQ(&page, wizard.GetCurrentPage());
    ASSERT_NE(nullptr, page.GetActionButton()) << "the kind has its button";
    // The row holds the untranslated text, so it is translated before it is compared with the
    // label on screen.
    EXPECT_EQ(wxGetTranslation(row.button), page.GetActionButton()->GetLabel());
    // Not every kind need have an e-mail row, so the loop fills what it finds. The address
    // contains an @, without which the e-mail check would refuse it.
    for (const auto& field : page.GetFields())
      if (field.row->m_Type == CalendarHandlerSetting::TYPE_EMAIL)
        static_cast<wxTextCtrl*>(field.control)->SetValue(L"anna@mail.test");

    ClickAction(wizard);
    wxGenericAnimationCtrl* animation = page.GetAnimation();
    // Has to be read between the click and WaitForAction, since the throbber stops with the
    // action. A missing animation gives false instead of a null access.
    throbbed = animation && animation->IsShown() && animation->IsPlaying();
    ASSERT_TRUE(WaitForAction(wizard));
    EXPECT_FALSE(page.GetMessageText()->IsShown()) << page.GetMessageText()->GetLabel();
    EXPECT_TRUE(Enabled(wizard, wxID_FORWARD)) << "the buttons come back after the action";

    wxComboBox* choice = ChoiceOf(page);
    ASSERT_NE(nullptr, choice) << "the calendar choice is added after the action";
    const int offered = choice->FindString(row.offered);
    // EXPECT lets the check for the hidden label run even when this one fails. The selection below
    // is then wxNOT_FOUND, which selects nothing.
    EXPECT_NE(wxNOT_FOUND, offered) << "offered: " << choice->GetStrings().size();
    if (row.hidden)
    {
      EXPECT_EQ(wxNOT_FOUND, choice->FindString(row.hidden));
    }
    choice->SetSelection(offered);
    Press(wizard, wxID_FORWARD);
    ASSERT_EQ(wizard.GetNamePage(), wizard.GetCurrentPage());
    EXPECT_FALSE(wizard.GetNamePage()->GetNameText()->GetValue().empty()) << "a name is proposed";
    Press(wizard, wxID_FORWARD);
  }));
  EXPECT_TRUE(throbbed) << "the throbber plays while the calendars are looked up";
  // The fixture starts with one calendar, so two rows mean exactly one was added, and the new one
  // is at the back.
  ASSERT_EQ(2u, m_Dialog->CalendarsPage().Rows().size()) << "the wizard finished with the new calendar";
  EXPECT_EQ(row.kind, m_Dialog->CalendarsPage().Rows().back().m_Handler->m_KindName);
}

// The row names become the test name suffixes, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WizardOnlineTest,
    testing::Values(WizardKindRow{"GoogleCalendar", L"Google Calendar (v3)", L"Select calendar", false, "calendars", "", L"Holidays",
                               L"Hidden one"},
                    WizardKindRow{"GoogleTasks", L"Google Tasks", L"Select task list", false, "tasklists",
                               R"([{"id":"a","title":"Home"},{"id":"b","title":"Errands"}])", L"Errands", nullptr},
                    WizardKindRow{"Live", L"Outlook.com", L"Select calendar", true, "calendars", "", L"Birthdays", nullptr}),
    [](const testing::TestParamInfo<WizardKindRow>& info) { return std::string(info.param.name); });

// The system store kind needs no action: its settings page offers the
// store's calendars at once (here the folder store, as on a desktop without
// the calendar service).
namespace
{
class WizardStoreTest : public WizardTest
{
};
}  // namespace

TEST_F(WizardStoreTest, SystemStoreKindOffersTheStoresCalendars)
{
  const wxString data = m_Folder + L"data";
  const wxString calendars = data + L"/plumetra2/calendars/";
  // The full flag creates the missing parents too, as nothing below m_Folder/data exists yet.
  ASSERT_TRUE(wxFileName::Mkdir(calendars, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before the wizard lists them. The file name without .ics is the label expected later.
  for (const wchar_t* name : {L"Errands", L"Home"})
    std::ofstream(wxString(calendars + name + L".ics").utf8_string())
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nEND:VCALENDAR\r\n";
  const char* previous = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. The pointer itself
  // is used afterwards only to tell an unset variable from an empty one.
  const std::string kept = previous ? previous : "";
  setenv("XDG_DATA_HOME", data.utf8_string().c_str(), 1);
  calendar_store::SetChoice(calendar_store::eChoice::Folder);
  Open();
  ASSERT_TRUE(Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, L"Mac iCal");
    Press(wizard, wxID_FORWARD);
    CWizardPageCalendarCustom& page = *wizard.GetSettingsPage();
    ASSERT_EQ(&page, wizard.GetCurrentPage());
    wxComboBox* choice = ChoiceOf(page);
    ASSERT_NE(nullptr, choice);
    EXPECT_NE(wxNOT_FOUND, choice->FindString(L"Errands"));
    EXPECT_NE(wxNOT_FOUND, choice->FindString(L"Home"));
    // The list is all this test is about, so no calendar is added. Add returns true for a
    // cancelled wizard as well.
    Press(wizard, wxID_CANCEL);
  }));
  if (previous)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// The CalDAV kind against Radicale on 127.0.0.1: the calendar chosen from
// the server's list names the new calendar.
namespace
{
class WizardCalDAVTest : public WizardTest
{
 protected:
  void TearDown() override
  {
    // The dialog goes before the server it may talk to. The variable is cleared here and not in
    // the test, so that an early ASSERT or a skip clears it too.
    WizardTest::TearDown();
    m_Server.reset();
    unsetenv(CThreadHelper::c_CaFileVariable);
  }
  // A calendar collection of anna's, as Radicale keeps it on disk.
  void MakeCollection(const std::string& root, const std::string& path, const std::string& title)
  {
    // The anna part has to match the user the server is started with and the one typed into the
    // wizard.
    const wxString folder = wxString::FromUTF8(root + "/collections/collection-root/anna/" + path);
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // The title is put into the JSON unescaped, so it must not contain quotes or backslashes.
    std::ofstream(wxString(folder + L"/.Radicale.props").utf8_string())
        << R"({"D:displayname": ")" << title << R"(", "tag": "VCALENDAR"})";
  }

  std::unique_ptr<CTestCertificates> m_Certificates;
  std::unique_ptr<CLoopbackServer> m_Server;
};
}  // namespace

// Fault pinned: the name page stayed empty for a CalDAV calendar, whose
// address names a folder, and Finish refused the empty name.
TEST_F(WizardCalDAVTest, NamePageProposesTheCalendarChosenOnTheServer)
{
  if (!CLoopbackServer::HasPythonModule("radicale"))
    GTEST_SKIP() << "Radicale is not installed (tools/deps.sh installs it)";
  const std::string root = m_Folder.utf8_string() + "radicale";
  ASSERT_TRUE(wxFileName::Mkdir(m_Folder + L"certs", 0700));
  m_Certificates = std::make_unique<CTestCertificates>(m_Folder.utf8_string() + "certs");
  ASSERT_TRUE(m_Certificates->Ok());
  setenv(CThreadHelper::c_CaFileVariable, m_Certificates->CaFile().c_str(), 1);
  MakeCollection(root, "home", "Home");
  // Folder name and display name differ on purpose of the check: a name taken from the path would
  // be work, one taken from the list is Work DAV.
  MakeCollection(root, "work", "Work DAV");
  m_Server = CLoopbackServer::Radicale(root, *m_Certificates, "anna", "secret");
  ASSERT_TRUE(m_Server->Running());

  Open();
  ASSERT_TRUE(Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, L"CalDAV Calendar");
    Press(wizard, wxID_FORWARD);
    CWizardPageCalendarCustom& page = *wizard.GetSettingsPage();
    ASSERT_EQ(&page, wizard.GetCurrentPage());
    Type(wizard, 0, wxString::FromUTF8(m_Server->Url("/").c_str()));
    Type(wizard, 1, L"anna");
    Type(wizard, 2, L"secret");
    ClickAction(wizard);
    ASSERT_TRUE(WaitForAction(wizard));
    wxComboBox* choice = ChoiceOf(page);
    ASSERT_NE(nullptr, choice) << page.GetMessageText()->GetLabel();
    const int work = choice->FindString(L"Work DAV");
    ASSERT_NE(wxNOT_FOUND, work);
    // SetSelection sends no event, so the page has to pick the choice up from the control when
    // Next is pressed.
    choice->SetSelection(work);

    Press(wizard, wxID_FORWARD);
    ASSERT_EQ(wizard.GetNamePage(), wizard.GetCurrentPage());
    EXPECT_EQ(L"Work DAV", wizard.GetNamePage()->GetNameText()->GetValue());
    Press(wizard, wxID_FORWARD);
  }));
  // The streamed part is evaluated only when the check fails, so indexing the list is fine when it
  // is empty.
  EXPECT_TRUE(Headlines().empty()) << Headlines()[0];
  ASSERT_EQ(2u, m_Dialog->CalendarsPage().Rows().size()) << "the wizard finished with the new calendar";
  EXPECT_EQ(L"Work DAV", m_Dialog->CalendarsPage().Rows().back().m_Handler->m_CalendarId);
}
