// The options dialog's Calendars page over calendars of real kinds (and one
// kind of the test's own where no built-in kind has the row or the worker a
// case needs), with the settings store over a temporary file.
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>

#include "HandlerTestSupport.h"
#include "common/LoopbackServer.h"
#include "common/TestSeams.h"
#include "common/TextHelpers.h"
#include "options/OptionsCalendarsPage.h"
#include "options/OptionsProgram.h"
#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HostFunctions.h"
#include "handlers/ThreadHelper.h"
#include "handlers/PluginManager.h"
#include "manager/ResourceLoading.h"
#include "model/CalendarManager.h"
#include "network/NetworkHandler.h"
#include "options/DialogOptions.h"
#include "shell/Plumetra.h"
#include "util/AppPaths.h"

namespace
{
using Row = CalendarHandlerSetting;

using testing_text::Names;

// A kind with the rows no built-in kind has (a hidden value, a row labelled
// like a common row, a heading) and a worker that keeps writing its offline
// copy, as an online kind's sync worker does, until the calendar is disabled.
class CWorkerKind : public CCalendarHandler
{
 public:
  // The tests reach the rows by index, so their order matters: 0 is an editable text, 1 the hidden
  // value, 2 the check labelled like a common row and 3 the heading.
  CWorkerKind(const wxString& id, const wxString& offline)
      : CCalendarHandler(nullptr, id, L"Worker Kind"), m_Rows(4), m_Offline(offline)
  {
    ++c_Alive;
    m_Rows[0].m_Label = L"Server";
    m_Rows[0].m_Type = Row::TYPE_TEXT;
    m_Rows[1].m_Label = L"Token";
    m_Rows[1].m_Type = Row::TYPE_HIDDEN;
    m_Rows[2].m_Label = L"Enabled";
    m_Rows[2].m_Type = Row::TYPE_BOOL;
    m_Rows[3].m_Label = L"Colours";
    m_Rows[3].m_Type = Row::TYPE_HEADING;
  }
  ~CWorkerKind() override
  {
    // The worker has to be joined before the members go: it uses m_Quit and m_Offline, and
    // destroying a std::thread that is still joinable ends the program.
    Stop();
    --c_Alive;
  }

  std::unique_ptr<CCalendarHandler> Duplicate() override
  {
    // The copy gets its own rows from the constructor and the same offline path, but no running
    // worker. Going through the constructor also keeps c_Alive right.
    auto copy = std::make_unique<CWorkerKind>(m_CalendarId, m_Offline);
    copy->DuplicateData(this);
    return copy;
  }
  // Hands out the rows themselves and not a copy, so an edit in the grid shows up in m_Rows at
  // once.
  CalendarHandlerSetting** GetSettings(bool) override { return m_Rows.Get(); }
  bool SettingsChanged(CalendarHandlerSetting**, const wxString& label) override
  {
    // Keeps the label of each reported change, so a test can also prove that a row was not
    // reported.
    m_Changed.Add(label);
    return false;
  }
  wxString GetOfflineCopy() override { return m_Offline; }
  // Records the force flag of each call, which gives both the number of sign-ins asked for and
  // their kind.
  void RunPreSettingsAction(bool force) override { m_SignIns.push_back(force); }
  // Switching off returns after the worker has ended, so from then on nothing writes the offline
  // copy. Switching on sets the flag alone; a worker starts through StartWorker and nowhere else.
  void SetEnabled(bool enabled) override
  {
    m_Enabled = enabled;
    if (!enabled)
      Stop();
  }

  // Good for one run of a handler: assigning to a std::thread that is still joinable ends the
  // program, and m_Quit is not cleared after a stop, so a later worker would leave its loop at
  // once.
  void StartWorker()
  {
    m_Worker = std::thread([this] {
      while (!m_Quit)
      {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the pause. Since it is written again about every millisecond, a copy deleted while the
        // worker runs comes back almost at once.
        std::ofstream(m_Offline.utf8_string()) << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  // True from StartWorker until Stop has joined the thread, so it tells whether the handler was
  // stopped.
  bool WorkerRunning() const { return m_Worker.joinable(); }

  CHandlerSettingRows m_Rows;
  wxArrayString m_Changed;
  std::vector<bool> m_SignIns;
  // Counts the living handlers of this kind. It is shared by all tests of the program, so a test
  // compares it with a value it took itself and not with a fixed number.
  static inline int c_Alive = 0;

 private:
  // The flag has to be set before the join, or the join would wait for a loop that does not end. A
  // second call finds nothing to join and does no harm, as when the destructor follows
  // SetEnabled(false).
  void Stop()
  {
    m_Quit = true;
    if (m_Worker.joinable())
      m_Worker.join();
  }

  // The worker reads this from its own thread without a lock, which works because it is not
  // changed after construction.
  wxString m_Offline;
  std::atomic<bool> m_Quit{false};
  std::thread m_Worker;
};

// Gives each test a temporary folder with a settings file, a store for the handlers and the
// program's settings. A test adds calendars first and opens the dialog afterwards, because the
// page takes its rows from what exists then. Button handlers are called directly, and messages and
// name prompts are answered by prepared answers, so no test waits for a user.
class CalendarsPageTest : public testing::Test
{
 protected:
  // Runs once before the first test of the suite: the dialog resources and the registered kinds
  // are shared by all of its tests.
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(LoadStagedResource(L"options.xrs"));
    CPlumetra::RegisterCalendarKinds();
  }

  void SetUp() override
  {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/plumetra-calendars-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    // The slash at the end is needed because the paths below are made by simply appending a file
    // name.
    m_Folder = wxString(pattern) + L"/";
    m_PreviousBackup = CAppPaths::Get(PATH_BACKUP);
    CAppPaths::SetBackup(m_Folder);
    // Each group is named after the kind and the calendar, so a handler added with the same kind
    // and id finds its values here. The temporary stream closes at the end of the statement, which
    // puts the text on disk before the store opens the file.
    std::ofstream(wxString(m_Folder + L"plumetra2.ini").utf8_string())
        << "[iCalendar Format/Work]\nFilename=" << m_Folder.utf8_string() << "work.ics\n"
        << "[Network Shared Calendar/Web]\nURL=https://cal.test/web.ics\nUsername=ann\n"
        << "[Google Calendar (v3)/Team]\nCalendar=Team\nEmail=ann@mail.test\n";
    m_Store = CConfig::CreateStore(m_Folder + L"plumetra2.ini");
    // Set returns the configuration object used so far. It is kept so that TearDown can put it
    // back.
    m_PreviousStore = wxConfigBase::Set(m_Store.get());
    m_Plugins.RescanPlugins();
    m_Calendars.SetPluginManager(&m_Plugins);
  }

  void TearDown() override
  {
    // Tests that close the dialog themselves set the pointer to null, so this handles a dialog
    // that is still open.
    if (m_Dialog)
      m_Dialog->Destroy();
    // The condition is never met, so events are handled for the full 50 ms. What the dialog left
    // waiting runs while the calendars and the settings store still exist.
    testing_seams::PumpUntil(50, [] { return false; });
    m_Calendars.Clear(wxString(), true);
    m_Program.settings.m_Calendars.Clear();
    // The prompt is static and outlives the test, while the function set by AnswerNames holds a
    // pointer to this fixture.
    COptionsCalendarsPage::c_NamePrompt = nullptr;
    // The previous object has to be back in place before m_Store goes, or the global pointer would
    // lead to a deleted store.
    wxConfigBase::Set(m_PreviousStore);
    // Without this the store would write its changes to the file when it is destroyed.
    m_Store->DisableAutoSave();
    m_Store.reset();
    CAppPaths::SetBackup(m_PreviousBackup);
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  // A calendar needs both halves to be listed by the page: a handler in the store and its id in
  // the settings. The id alone gives no row.
  CCalendarHandler* Add(const wxString& id, const wxString& kind)
  {
    CCalendarHandler* handler = m_Calendars.CreateHandler(id, kind);
    EXPECT_NE(nullptr, handler) << kind;
    m_Program.settings.m_Calendars.Add(id);
    return handler;
  }
  CWorkerKind* AddWorkerKind(const wxString& id)
  {
    // The store takes ownership and returns the base type. The cast back is valid because the
    // object was created as a CWorkerKind in the same statement.
    auto* handler = static_cast<CWorkerKind*>(
        m_Calendars.AdoptHandler(std::make_unique<CWorkerKind>(id, m_Folder + id + L"-Offline.ics")));
    m_Program.settings.m_Calendars.Add(id);
    return handler;
  }

  // The dialog as the user first meets it: only its first page built.
  CDialogOptions& OpenUnbuilt()
  {
    m_Dialog = new CDialogOptions(testing_seams::OptionsOf(m_Program));
    return *m_Dialog;
  }
  // Opens the dialog with all pages built and the Calendars page filled, the state most tests
  // start from.
  CDialogOptions& Open()
  {
    OpenUnbuilt().EnsureAllPages();
    m_Dialog->CalendarsPage().UpdateControls();
    return *m_Dialog;
  }
  wxListBox& List() { return *m_Dialog->CalendarsPage().List(); }
  wxPropertyGrid& Grid() { return *m_Dialog->CalendarsPage().Grid(); }
  wxWindow* Window(int id) { return m_Dialog->FindWindow(id); }
  // SetSelection sends no event in wxWidgets, so the page has to be told to follow the new
  // selection. The search minds case.
  void Select(const wxString& name)
  {
    List().SetSelection(List().FindString(name, true));
    m_Dialog->CalendarsPage().UpdateControls();
  }
  // Calls the handler directly, without asking whether its button is enabled. That lets a test
  // check the handler's own limits behind a disabled button.
  void Click(void (CDialogOptions::*handler)(wxCommandEvent&))
  {
    wxCommandEvent event(wxEVT_BUTTON);
    (m_Dialog->*handler)(event);
  }
  void Click(void (COptionsCalendarsPage::*handler)(wxCommandEvent&))
  {
    wxCommandEvent event(wxEVT_BUTTON);
    (m_Dialog->CalendarsPage().*handler)(event);
  }
  // The first row of that label, in the grid's order; null when none.
  wxPGProperty* Property(const wxString& label)
  {
    // The iteration includes the captions, which is why the name of a kind can be looked up like a
    // row. Of two rows with the same label the earlier one is returned.
    for (wxPropertyGridIterator it = Grid().GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
      if ((*it)->GetLabel() == label)
        return *it;
    return nullptr;
  }
  wxArrayString Labels()
  {
    wxArrayString labels;
    for (wxPropertyGridIterator it = Grid().GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
      labels.Add((*it)->GetLabel());
    return labels;
  }
  // Returns the names in the page's array and checks on each call that the list box shows the same
  // ones in the same order.
  wxArrayString Listed()
  {
    wxArrayString names;
    for (const CalendarItem& item : m_Dialog->CalendarsPage().Rows()) names.Add(item.m_Name);
    EXPECT_EQ(names, List().GetStrings()) << "the list shows the array";
    return names;
  }
  // Answers the name prompt with `names`, in order, and records what it
  // proposed each time.
  void AnswerNames(std::vector<wxString> names)
  {
    // The position is kept inside the function, so each AnswerNames starts with its first name.
    // Once the names are used up the answer is empty, like a cancelled prompt, and that ends a
    // handler that would go on asking.
    COptionsCalendarsPage::c_NamePrompt = [this, names, next = size_t(0)](wxWindow*,
                                                                          const wxString& proposed) mutable {
      m_Proposed.Add(proposed);
      return next < names.size() ? names[next++] : wxString();
    };
  }

  wxString m_Folder;
  wxString m_PreviousBackup;
  std::unique_ptr<wxFileConfig> m_Store;
  wxConfigBase* m_PreviousStore = nullptr;
  // Has to stand before the two references below, which are bound to its members while the fixture
  // is constructed.
  testing_seams::TestProgram m_Program;
  CPluginManager& m_Plugins = m_Program.kinds;
  CCalendarManager& m_Calendars = m_Program.store;
  // Null while no dialog is open. wxWidgets windows are freed through Destroy and not by a smart
  // pointer, so whoever closes the dialog has to reset this, or TearDown would destroy it a second
  // time.
  CDialogOptions* m_Dialog = nullptr;
  wxArrayString m_Proposed;
};
}  // namespace

TEST_F(CalendarsPageTest, SingleCalendarIsSelectedWithBothArrowsOff)
{
  Add(L"Work", L"iCalendar Format");
  Open();
  // Nothing was clicked, so the page itself has to select the first calendar.
  EXPECT_EQ(0, List().GetSelection());
  EXPECT_FALSE(m_Dialog->CalendarsPage().UpButton()->IsEnabled());
  EXPECT_FALSE(m_Dialog->CalendarsPage().DownButton()->IsEnabled());
  EXPECT_TRUE(Grid().IsEnabled());
  EXPECT_NE(nullptr, Property(L"Enabled"));
  EXPECT_TRUE(Window(1202)->IsEnabled()) << "Add opens the wizard";
}

TEST_F(CalendarsPageTest, WithoutSelectionTheGridIsEmptyAndTheKindButtonsHidden)
{
  Add(L"Work", L"iCalendar Format");
  Add(L"Team", L"Google Calendar (v3)");
  Open();
  // The sign-in button is brought up first, so the check at the end proves that it was hidden and
  // not merely never shown.
  Select(L"Team");
  EXPECT_TRUE(Window(129)->IsShown());
  List().SetSelection(wxNOT_FOUND);
  m_Dialog->CalendarsPage().UpdateControls();
  // The grid has to be emptied and not just disabled, or it would still show the rows of the
  // calendar selected before.
  EXPECT_EQ(0u, Grid().GetRoot()->GetChildCount());
  EXPECT_FALSE(Grid().IsEnabled());
  for (int id : {1203, 1205, 1206, 1207}) EXPECT_FALSE(Window(id)->IsEnabled()) << id;
  EXPECT_FALSE(Window(128)->IsShown());
  EXPECT_FALSE(Window(129)->IsShown());
}

TEST_F(CalendarsPageTest, KindsShowTheirTimeZoneSignInAndOfflineRows)
{
  struct Case
  {
    const wchar_t* name;
    const wchar_t* kind;
    bool timeZone;
    bool authenticate;
    bool offline;
  };
  // One kind has all three features and another has none, so a page that showed or hid them for
  // every kind would fail. The mixed kinds prove that the three are decided separately.
  const Case cases[] = {
      {L"Work", L"iCalendar Format", true, false, false},
      {L"Web", L"Network Shared Calendar", true, false, true},
      {L"Dav", L"CalDAV Calendar", true, false, true},
      {L"Team", L"Google Calendar (v3)", true, true, true},
      {L"Chores", L"Google Tasks", false, true, true},
      {L"Sheet", L"Comma Separated Values", false, false, false},
  };
  for (const Case& c : cases) Add(c.name, c.kind);
  Open();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(wxString(c.kind).utf8_string());
    // All calendars share one dialog, so each selection also has to remove what the previous kind
    // had shown.
    Select(c.name);
    EXPECT_EQ(c.timeZone, Property(L"Time zone") != nullptr);
    EXPECT_EQ(c.authenticate, Window(129)->IsShown());
    EXPECT_EQ(c.offline, Window(128)->IsShown());
    EXPECT_NE(nullptr, Property(c.kind)) << "the kind's rows under its name";
  }
}

TEST_F(CalendarsPageTest, KindRowsShowTheirValuesWithThePasswordMasked)
{
  Add(L"Web", L"Network Shared Calendar");
  Open();
  wxPGProperty* url = Property(L"URL");
  ASSERT_NE(nullptr, url);
  // The address comes from the settings file written in SetUp, so this covers the way from the
  // store through the handler and its rows to the grid.
  EXPECT_EQ(L"https://cal.test/web.ics", url->GetValueAsString());
  EXPECT_EQ(L"ann", Property(L"Username")->GetValueAsString());
  wxPGProperty* password = Property(L"Password");
  ASSERT_NE(nullptr, password);
  EXPECT_TRUE(password->HasFlag(wxPG_PROP_PASSWORD));
  EXPECT_FALSE(url->HasFlag(wxPG_PROP_PASSWORD));
  wxPGProperty* authentication = Property(L"Authentication");
  ASSERT_NE(nullptr, authentication);
  EXPECT_EQ(L"Basic", authentication->GetValueAsString());

  // A choice is changed by its index. Index 1 has to arrive in the row twice, as the number 1 and
  // as the entry "Digest".
  Grid().ChangePropertyValue(authentication, 1L);
  Grid().ChangePropertyValue(url, wxString(L"https://cal.test/other.ics"));
  // The settings are an array of pointers that ends with a null pointer, which is what the loop
  // below stops at.
  CalendarHandlerSetting** rows = m_Dialog->CalendarsPage().Rows()[0].m_Settings;
  // Without this flag the loop would also pass if no row were labelled "Authentication".
  bool seen = false;
  for (size_t i = 0; rows[i]; ++i)
  {
    if (rows[i]->m_Label == L"Authentication")
    {
      seen = true;
      EXPECT_EQ(1, rows[i]->m_IntValue);
      EXPECT_EQ(L"Digest", rows[i]->m_StringValue);
    }
    else if (rows[i]->m_Label == L"URL")
    {
      EXPECT_EQ(L"https://cal.test/other.ics", rows[i]->m_StringValue);
    }
  }
  EXPECT_TRUE(seen);
}

TEST_F(CalendarsPageTest, DuplicateProposesACopyAndRefusesNamesInUseOrWithSeparators)
{
  Add(L"Work", L"iCalendar Format");
  Add(L"Web", L"Network Shared Calendar");
  Open();
  Select(L"Work");

  // "work" is taken: asked again with it; Cancel then ends.
  AnswerNames({L"work"});
  // 5101 answers the message with Cancel and 5100 with OK. After Cancel the prompt does not come
  // back, so there is one proposal.
  testing_seams::PrepareAnswer(5101);
  Click(&COptionsCalendarsPage::OnDuplicate);
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Choose another name.", testing_seams::ShownMessages()[0].headline);
  EXPECT_EQ(L"A calendar called \"work\" already exists.", testing_seams::ShownMessages()[0].text);
  EXPECT_EQ(1u, m_Proposed.size());
  EXPECT_EQ(L"Copy of Work", m_Proposed[0]);

  for (const wchar_t* name : {L"Home/Family", L"a;b"})
  {
    SCOPED_TRACE(wxString(name).utf8_string());
    // OK leads back to the prompt, which has no name left and answers with an empty one. That ends
    // the attempt without a new calendar.
    AnswerNames({name});
    testing_seams::PrepareAnswer(5100);
    Click(&COptionsCalendarsPage::OnDuplicate);
    EXPECT_EQ(L"Illegal character!", testing_seams::ShownMessages().back().headline);
  }
  EXPECT_EQ(Names({L"Work", L"Web"}), Listed());

  // OK on the clash asks again, proposing the name entered last.
  m_Proposed.Clear();
  // "WEB" clashes with "Web" because case is ignored. The second prompt therefore proposes "WEB",
  // and "Work 2" is then accepted, with one message in between.
  AnswerNames({L"WEB", L"Work 2"});
  testing_seams::PrepareAnswer(5100);
  Click(&COptionsCalendarsPage::OnDuplicate);
  ASSERT_EQ(2u, m_Proposed.size());
  EXPECT_EQ(L"WEB", m_Proposed[1]);
  EXPECT_EQ(Names({L"Work", L"Web", L"Work 2"}), Listed());
  // The copy is added at the end and selected, although its source is the first row.
  EXPECT_EQ(2, List().GetSelection());
  const CalendarItem& copy = m_Dialog->CalendarsPage().Rows()[2];
  // The copy has a handler of its own that belongs to the row. Sharing the source's handler would
  // let edits of one calendar change the other.
  EXPECT_TRUE(copy.m_OwnsHandler);
  EXPECT_EQ(L"Work 2", copy.m_Handler->m_CalendarId);
  EXPECT_NE(m_Dialog->CalendarsPage().Rows()[0].m_Handler, copy.m_Handler);

  // Regression: "Team:A" and "Team_A" were both taken, and shared one
  // offline copy file.
  AnswerNames({L"Team:A"});
  // No message is expected here, so none is answered: the name is free and has no refused
  // character.
  Click(&COptionsCalendarsPage::OnDuplicate);
  AnswerNames({L"Team_A"});
  testing_seams::PrepareAnswer(5101);
  Click(&COptionsCalendarsPage::OnDuplicate);
  EXPECT_EQ(L"Choose another name.", testing_seams::ShownMessages().back().headline);
  // The entered name and the existing one differ, so the message has to name the existing one for
  // the user to see what it clashes with.
  EXPECT_TRUE(testing_seams::ShownMessages().back().text.Contains(L"\"Team:A\"")) << "names the clash";
  EXPECT_EQ(Names({L"Work", L"Web", L"Work 2", L"Team:A"}), Listed());
}

TEST_F(CalendarsPageTest, DuplicateCopiesEditsAndRowsWithoutAGridRow)
{
  CWorkerKind* source = AddWorkerKind(L"Sync");
  // Both values are set before the dialog opens. One belongs to a visible row and the other to the
  // hidden one, so a copy made from the grid alone would lose the second.
  source->m_Rows[0].m_StringValue = L"https://sync.test";
  source->m_Rows[1].m_StringValue = L"refresh-token";
  Open();
  // The edit is not confirmed by OK yet. The duplicate has to take it from the page's row and not
  // from the stored calendar.
  Grid().ChangePropertyValue(Property(L"Time offset (mins)"), 45L);
  EXPECT_EQ(nullptr, Property(L"Token")) << "a hidden value has no row";

  AnswerNames({L"Sync copy"});
  Click(&COptionsCalendarsPage::OnDuplicate);
  ASSERT_EQ(2u, m_Dialog->CalendarsPage().Rows().size());
  const CalendarItem& copy = m_Dialog->CalendarsPage().Rows()[1];
  EXPECT_EQ(45, copy.m_TimeOffset);
  ASSERT_NE(nullptr, copy.m_Settings);
  // The copy needs rows of its own: with a shared array, editing the copy would also change the
  // source.
  EXPECT_NE(source->m_Rows.Get(), copy.m_Settings);
  EXPECT_EQ(L"refresh-token", copy.m_Settings[1]->m_StringValue);
  EXPECT_EQ(L"https://sync.test", copy.m_Settings[0]->m_StringValue);
}

// A handler the page made goes with its row, or with the dialog; the
// store's handlers stay the store's.
TEST_F(CalendarsPageTest, HandlersThePageMadeGoWithTheirRowsOrTheDialog)
{
  CWorkerKind* stored = AddWorkerKind(L"Sync");
  Open();
  // Taken after the dialog has opened, so it includes the stored handler. Measured from here the
  // count goes to +2 after the two additions, +1 once the copy is removed, stays at +1 when the
  // stored calendar's row goes, and is back at 0 without the dialog.
  const int before = CWorkerKind::c_Alive;
  AnswerNames({L"Sync copy"});
  Click(&COptionsCalendarsPage::OnDuplicate);
  // The wizard's handler is handed over by unique_ptr, so from here on the page has to free it.
  m_Dialog->CalendarsPage().AddFromWizard(std::make_unique<CWorkerKind>(L"Fresh", m_Folder + L"fresh.ics"));
  ASSERT_EQ(Names({L"Sync", L"Sync copy", L"Fresh"}), Listed());
  EXPECT_EQ(before + 2, CWorkerKind::c_Alive);

  Select(L"Sync copy");
  Click(&COptionsCalendarsPage::OnRemove);
  EXPECT_EQ(before + 1, CWorkerKind::c_Alive) << "the copy went with its row";
  Select(L"Sync");
  Click(&COptionsCalendarsPage::OnRemove);
  EXPECT_EQ(Names({L"Fresh"}), Listed());
  EXPECT_EQ(before + 1, CWorkerKind::c_Alive) << "the stored calendar's handler is the store's";
  // Removing the row changes the page's list alone; before OK the store still has the calendar.
  EXPECT_EQ(stored, m_Calendars.FindHandler(L"Sync"));

  m_Dialog->Destroy();
  m_Dialog = nullptr;
  EXPECT_EQ(before, CWorkerKind::c_Alive) << "the wizard's handler went with the dialog";
}

TEST_F(CalendarsPageTest, MovesReorderTheListAndStopAtTheEnds)
{
  for (const wchar_t* name : {L"A", L"B", L"C"}) Add(name, L"iCalendar Format");
  Open();
  const wxArrayString start = Listed();
  Select(L"A");
  EXPECT_FALSE(m_Dialog->CalendarsPage().UpButton()->IsEnabled());
  // The handler runs although its button is off, so it has to stop at the end of the list by
  // itself.
  Click(&COptionsCalendarsPage::OnUp);
  EXPECT_EQ(start, Listed());
  Select(L"C");
  EXPECT_FALSE(m_Dialog->CalendarsPage().DownButton()->IsEnabled());
  Click(&COptionsCalendarsPage::OnDown);
  EXPECT_EQ(start, Listed());

  // C moves from index 2 to 1 and the selection goes with it. In the middle of three calendars
  // both arrows are on.
  Click(&COptionsCalendarsPage::OnUp);
  EXPECT_EQ(Names({L"A", L"C", L"B"}), Listed());
  EXPECT_EQ(1, List().GetSelection());
  EXPECT_TRUE(m_Dialog->CalendarsPage().UpButton()->IsEnabled());
  EXPECT_TRUE(m_Dialog->CalendarsPage().DownButton()->IsEnabled());

  // Removes C, which is right only if the selection followed the move.
  Click(&COptionsCalendarsPage::OnRemove);
  EXPECT_EQ(Names({L"A", L"B"}), Listed());
}

TEST_F(CalendarsPageTest, AKindRowLabelledLikeACommonRowIsShadowed)
{
  CWorkerKind* handler = AddWorkerKind(L"Sync");
  Open();
  // The kind's own "Enabled" row comes after the common one.
  wxPGProperty* own = nullptr;
  // The loop does not stop at a match, so it ends with the last row of that label, while Property
  // returns the first.
  for (wxPropertyGridIterator it = Grid().GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
    if ((*it)->GetLabel() == L"Enabled")
      own = *it;
  ASSERT_NE(nullptr, own);
  ASSERT_NE(Property(L"Enabled"), own);
  // The edit is made in the kind's row but has to land in the common field of the calendar,
  // because the label decides.
  Grid().ChangePropertyValue(own, false);
  EXPECT_FALSE(m_Dialog->CalendarsPage().Rows()[0].m_Enabled);
  EXPECT_FALSE(handler->m_Rows[2].m_BoolValue);
  EXPECT_TRUE(handler->m_Changed.empty()) << "the kind hears nothing of a shadowed row";

  // The counterpart: a label that is no common one goes into the handler's row and is reported to
  // the kind once.
  Grid().ChangePropertyValue(Property(L"Server"), wxString(L"https://b.test"));
  EXPECT_EQ(L"https://b.test", handler->m_Rows[0].m_StringValue);
  EXPECT_EQ(Names({L"Server"}), handler->m_Changed);
  EXPECT_NE(nullptr, Property(L"Colours")) << "a heading shows its label";
}

TEST_F(CalendarsPageTest, VisualCategoryTypedTextIsStoredAndOfferedNextTime)
{
  Add(L"Work", L"iCalendar Format");
  Open();
  m_Dialog->CalendarsPage().SetCategories({{L"Geschäft", L"Business"}});
  // The choices are made when the grid is filled, so new categories show up after another update.
  m_Dialog->CalendarsPage().UpdateControls();
  // The grid shows the key and the calendar keeps the value, so choosing "Geschäft" has to store
  // "Business".
  Grid().ChangePropertyValue(Property(L"Visual category"), wxString(L"Geschäft"));
  EXPECT_EQ(L"Business", m_Dialog->CalendarsPage().Rows()[0].m_VisualCategory);
  Grid().ChangePropertyValue(Property(L"Visual category"), wxString(L"Garden"));
  EXPECT_EQ(L"Garden", m_Dialog->CalendarsPage().Rows()[0].m_VisualCategory);

  m_Dialog->CalendarsPage().UpdateControls();
  const wxPGChoices& choices = Property(L"Visual category")->GetChoices();
  wxArrayString offered;
  for (unsigned i = 0; i < choices.GetCount(); ++i) offered.Add(choices.GetLabel(i));
  EXPECT_EQ(Names({L"", L"Garden", L"Geschäft"}), offered);
  // "Garden" was typed and now maps to itself, so the stored value also finds its way back to the
  // shown one.
  EXPECT_EQ(L"Garden", Property(L"Visual category")->GetValueAsString());

  Grid().ChangePropertyValue(Property(L"Visual category"), wxString());
  EXPECT_EQ(L"", m_Dialog->CalendarsPage().Rows()[0].m_VisualCategory);
}

TEST_F(CalendarsPageTest, AKindWithoutTimeZonesKeepsItsZone)
{
  CCalendarHandler* sheet = Add(L"Sheet", L"Comma Separated Values");
  // Set before the dialog opens, because the page takes the zone over from the handler into its
  // row.
  sheet->m_TimeZone = L"Europe/Paris";
  Open();
  EXPECT_EQ(nullptr, Property(L"Time zone"));
  // Changing another common row must not write the missing zone row back as an empty value.
  Grid().ChangePropertyValue(Property(L"Read only"), true);
  EXPECT_EQ(L"Europe/Paris", m_Dialog->CalendarsPage().Rows()[0].m_TimeZone);
  EXPECT_TRUE(m_Dialog->CalendarsPage().Rows()[0].m_ReadOnly);
}

TEST_F(CalendarsPageTest, CalendarsOfAMissingKindAreHiddenAndTheirNamesTaken)
{
  Add(L"Work", L"iCalendar Format");
  CalendarItem lost;
  lost.m_Name = L"Lost";
  m_Program.settings.m_UnloadedCalendars.push_back(lost);
  m_Program.settings.m_UnloadedKinds.Add(L"No Such Kind");
  m_Program.settings.m_Calendars.Add(L"Gone");  // listed, but no handler
  Open();
  EXPECT_EQ(Names({L"Work"}), Listed());

  // Differs from the unloaded "Lost" in case alone. The list shows just "Work", so the clash can
  // come from nothing but the hidden names.
  AnswerNames({L"lost"});
  testing_seams::PrepareAnswer(5101);
  Click(&COptionsCalendarsPage::OnDuplicate);
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Choose another name.", testing_seams::ShownMessages()[0].headline);
  EXPECT_EQ(1u, m_Dialog->CalendarsPage().Rows().size());
}

TEST_F(CalendarsPageTest, AddingTakesTheWizardsHandlerAndSelectsIt)
{
  Add(L"Work", L"iCalendar Format");
  Open();
  auto made = std::make_unique<CWorkerKind>(L"Fresh", m_Folder + L"fresh.ics");
  // Kept because the unique_ptr is empty after the move and the row's handler is compared with it.
  CWorkerKind* handler = made.get();
  m_Dialog->CalendarsPage().AddFromWizard(std::move(made));
  ASSERT_EQ(2u, m_Dialog->CalendarsPage().Rows().size());
  const CalendarItem& item = m_Dialog->CalendarsPage().Rows()[1];
  EXPECT_EQ(L"Fresh", item.m_Name);
  EXPECT_EQ(handler, item.m_Handler);
  EXPECT_TRUE(item.m_OwnsHandler);
  EXPECT_TRUE(item.m_Enabled);
  EXPECT_FALSE(item.m_ReadOnly);
  EXPECT_EQ(0, item.m_TimeOffset);
  // The row uses the settings array of the new handler directly, so edits in the grid reach the
  // handler without another copy.
  EXPECT_EQ(handler->m_Rows.Get(), item.m_Settings);
  EXPECT_EQ(1, List().GetSelection());
  EXPECT_NE(nullptr, Property(L"Server"));

  // Null means that there is no calendar to add, and the list has to stay as it is.
  m_Dialog->CalendarsPage().AddFromWizard(nullptr);
  EXPECT_EQ(2u, m_Dialog->CalendarsPage().Rows().size());
}

TEST_F(CalendarsPageTest, AResetOfflineCopyStaysDeletedWhileTheCalendarKeepsItsState)
{
  CWorkerKind* handler = AddWorkerKind(L"Sync");
  handler->StartWorker();
  const wxString offline = handler->GetOfflineCopy();
  // Waits for the worker's first write, because the reset is about a copy that exists.
  ASSERT_TRUE(testing_seams::PumpUntil(5000, [&] { return wxFileExists(offline); }));
  Open();
  EXPECT_TRUE(Window(128)->IsShown());
  EXPECT_TRUE(Window(128)->IsEnabled());

  // The click just notes the reset. The disabled button is its visible sign, and worker and file
  // stay untouched until OK.
  Click(&COptionsCalendarsPage::OnResetOffline);
  EXPECT_FALSE(Window(128)->IsEnabled());
  EXPECT_TRUE(handler->WorkerRunning()) << "nothing happens before OK";
  // The worker has to end before the file is deleted. In the other order it would write the copy
  // again within about a millisecond.
  Click(&CDialogOptions::OnOK);
  m_Dialog = nullptr;
  // Nothing is left that could write the copy again.
  EXPECT_FALSE(handler->WorkerRunning());
  EXPECT_FALSE(wxFileExists(offline));
  // The worker ends through SetEnabled(false), which also clears m_Enabled, so the flag has to be
  // set again after the file is gone.
  EXPECT_TRUE(handler->m_Enabled) << "the calendar stays switched on";
}

// Regression: the reset stopped the sync worker at once, and Cancel left the
// calendar shown as on but without one: every edit until the end of the run
// only waited in memory and was lost at exit.
TEST_F(CalendarsPageTest, ResetOfflineCopyOfANetworkCalendarWaitsForOkAndReadsTheServerAfresh)
{
  if (!CLoopbackServer::HasNginx())
    GTEST_SKIP() << "nginx is not installed (tools/deps.sh installs it)";
  const std::string folder = m_Folder.utf8_string();
  wxFileName::Mkdir(m_Folder + L"certs", 0700);
  CTestCertificates certificates(folder + "certs");
  ASSERT_TRUE(certificates.Ok());
  setenv(CThreadHelper::c_CaFileVariable, certificates.CaFile().c_str(), 1);
  std::unique_ptr<CLoopbackServer> server = CLoopbackServer::Nginx(folder + "nginx", certificates, "anna", "secret");
  ASSERT_TRUE(server->Running());
  // The file behind the address the server offers. Writing it directly plays another client, and
  // reading it shows what really reached the server.
  const std::string served = folder + "nginx/www/team.ics";
  const auto serve = [&](const std::string& items) {
    std::ofstream(served) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Peer//EN\r\n" << items
                          << "END:VCALENDAR\r\n";
  };
  const auto event = [](const char* uid) {
    return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + uid +
           "\r\nDTSTART:20260301T090000Z\r\nEND:VEVENT\r\n";
  };
  const auto servedText = [&] {
    std::ifstream in(served);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  serve(event("standup"));

  // The program above the handlers: the workers hand their items to the store.
  CTestHost host(&m_Calendars);
  // The handler is set up completely before the store adopts it and before Initialize and Read, so
  // the worker does not meet half-filled settings.
  auto made = std::make_unique<CNetworkHandler>(nullptr, L"Team", L"Network Shared Calendar");
  NetworkSettings& settings = made->m_KindSettings;
  settings.m_Url = wxString::FromUTF8("https://127.0.0.1:" + std::to_string(server->Port()) + "/team.ics");
  settings.m_Username = L"anna";
  settings.m_Password = L"secret";
  Plumetra_Encode(settings.m_Password, L"Network Shared Calendar-Team");
  settings.m_OfflineFolder = wxFileName::DirName(m_Folder);
  settings.m_KeepOfflineCopy = true;
  made->m_KeepOffline = true;
  auto* handler = static_cast<CNetworkHandler*>(m_Calendars.AdoptHandler(std::move(made)));
  m_Program.settings.m_Calendars.Add(L"Team");
  handler->Initialize(nullptr);
  handler->Read();
  const wxString offline = handler->GetOfflineCopy();
  // The worker writes the copy from its own thread, so the file is read again and again, for up to
  // 15 seconds, while events are handled.
  const auto copyHolds = [&](const char* uid) {
    return testing_seams::PumpUntil(15000, [&] {
      std::ifstream in(offline.utf8_string());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return text.find(std::string("UID:") + uid) != std::string::npos;
    });
  };
  // From here on a copy of the server's state exists; without one there would be nothing to reset.
  ASSERT_TRUE(copyHolds("standup"));

  // Cancel: the calendar is as it was, its worker running and syncing.
  Open();
  Select(L"Team");
  ASSERT_TRUE(Window(128)->IsEnabled());
  Click(&COptionsCalendarsPage::OnResetOffline);
  Click(&CDialogOptions::OnCancel);
  m_Dialog = nullptr;
  EXPECT_TRUE(handler->m_Enabled);
  // The flag alone does not prove much, since a calendar can be shown as on without a worker. The
  // thread has to exist as well.
  ASSERT_NE(nullptr, handler->GetThread());
  EXPECT_TRUE(wxFileExists(offline));
  IcalComponentPtr edit(icalcomponent_new_from_string(event("edited").c_str()));
  CIcalComponentArray items;
  // The array gets the plain pointer while edit stays the owner, so edit has to live until Write
  // has returned.
  items.Add(edit.get());
  // Sends an edit through the same worker that ran before the dialog opened, which proves that it
  // still synchronises.
  handler->Write(items);
  EXPECT_TRUE(testing_seams::PumpUntil(15000, [&] { return servedText().find("UID:edited") != std::string::npos; }))
      << "an edit after Cancel reaches the server";

  // OK: the copy goes and is read again from the server, which another
  // client changed meanwhile.
  serve(event("replaced"));
  Open();
  Select(L"Team");
  Click(&COptionsCalendarsPage::OnResetOffline);
  Click(&CDialogOptions::OnOK);
  m_Dialog = nullptr;
  EXPECT_TRUE(handler->m_Enabled);
  EXPECT_NE(nullptr, handler->GetThread());
  // "replaced" was put on the server just before the reset, so finding it in the copy shows that
  // the copy was read anew.
  EXPECT_TRUE(copyHolds("replaced"));
  std::ifstream in(offline.utf8_string());
  const std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The server no longer has "edited" either, so a trace of it could come only from what was kept
  // on this side.
  EXPECT_EQ(std::string::npos, copy.find("UID:edited")) << "nothing of the old copy is kept";
  // The handler lives in the store until TearDown, while the host and the server go at the end of
  // this test. It is switched off while both still exist.
  handler->SetEnabled(false);
}

TEST_F(CalendarsPageTest, AuthenticateAsksForASignInEvenWithAToken)
{
  CWorkerKind* handler = AddWorkerKind(L"Sync");
  Open();
  Click(&COptionsCalendarsPage::OnAuthenticate);
  // The list holds one entry, so this checks that there was exactly one call and that it forced
  // the sign-in.
  EXPECT_EQ(std::vector<bool>{true}, handler->m_SignIns);
}

// Fault pinned: the reset's question spoke of settings only, and the whole
// calendar list went with them unannounced.
TEST_F(CalendarsPageTest, ResetSaysTheCalendarListGoesAndHowManyCalendars)
{
  // The cases build on each other, since calendars and unloaded entries are kept from one to the
  // next. The last one has Default, Work, Web, Team and Lost; without the default calendar that
  // makes 4. The second has Default and Work, which makes 1, and the first makes 0 and so has no
  // sentence.
  const struct
  {
    std::vector<std::pair<const wchar_t*, const wchar_t*>> added;  // id, kind
    const wchar_t* unloaded;  // a calendar of a missing kind, or null
    const wchar_t* sentence;  // null: none about the calendar list
  } cases[] = {
      // The first start after the reset makes the default calendar again;
      // it had counted as removed.
      {{{L"Default", L"iCalendar Format"}}, nullptr, nullptr},
      {{{L"Work", L"iCalendar Format"}}, nullptr, L"The calendar list goes too: 1 calendar is removed from it."},
      // Calendars of a missing kind are in the list the reset empties too.
      {{{L"Web", L"Network Shared Calendar"}, {L"Team", L"Google Calendar (v3)"}},
       L"Lost",
       L"The calendar list goes too: 4 calendars are removed from it."},
  };
  m_Program.settings.m_UnloadedCalendars.clear();
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.sentence);
    for (const auto& [id, kind] : row.added) Add(id, kind);
    if (row.unloaded)
    {
      CalendarItem lost;
      lost.m_Name = row.unloaded;
      m_Program.settings.m_UnloadedCalendars.push_back(lost);
    }
    // Pressed before the Calendars page was ever shown.
    OpenUnbuilt();
    // Answering No leaves the settings as they are, so the next case can add to the same list.
    testing_seams::PrepareAnswer(wxID_NO);
    Click(&CDialogOptions::OnResetSettings);
    ASSERT_FALSE(testing_seams::ShownMessages().empty());
    const wxString text = testing_seams::ShownMessages().back().text;
    EXPECT_TRUE(row.sentence ? text.Contains(row.sentence) : !text.Contains(L"calendar list")) << text;
    EXPECT_TRUE(text.EndsWith(L"Do you want to continue?")) << text;
    // No keeps the dialog open, so it is closed here before the next case opens another.
    m_Dialog->Destroy();
    m_Dialog = nullptr;
  }
  m_Program.settings.m_UnloadedCalendars.clear();
}

// Fault pinned: OK pressed before the other pages were built would write
// their empty state: no calendar list (and with it the calendars' own
// settings groups), the simple skin view, the advanced values unread.
TEST_F(CalendarsPageTest, OkStraightAfterOpeningWritesWhatOkWithEveryPageBuiltWrites)
{
  Add(L"Work", L"iCalendar Format");
  Add(L"Web", L"Network Shared Calendar");
  CConfig& config = m_Program.settings;
  // The two settings changed below are kept and put back at the end of the test.
  const bool advancedSkin = config.m_AdvancedSkin.m_Value;
  const CSkinConfigArray activeSkins = config.m_ActiveSkins;
  config.m_AdvancedSkin.m_Value = true;
  // Two windows, so that the written list also has a second entry that could get lost.
  config.m_ActiveSkins = {{L"Nivelle", L"Month"}, {L"Nivelle", L"Clock.1"}};

  // The settings file's lines after OK, each with its group, in any order;
  // the dialog's own place is left out (it is stored as the dialog goes). No
  // event is handled between opening and OK.
  const auto okAndRead = [&](bool everyPage) {
    CDialogOptions& dialog = OpenUnbuilt();
    if (everyPage)
      dialog.EnsureAllPages();
    Click(&CDialogOptions::OnOK);
    m_Dialog = nullptr;
    std::set<std::string> settings;
    // Reads the file itself and not the store, because what counts is what OK has put on disk.
    std::ifstream in((m_Folder + L"plumetra2.ini").utf8_string());
    std::string group;
    // Each line is stored with its group in front, such as "[Calendars/Calendar2]Name=Web",
    // because the same key occurs in several groups. rfind with position 0 looks for the text at
    // the start of the group only, which leaves the dialog's own place out.
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '[')
        group = line;
      else if (group.rfind("[OverriddenSettings/Dialog", 0) != 0)
        settings.insert(group + line);
    return settings;
  };
  const std::set<std::string> built = okAndRead(true);
  // The second run starts from what the first one wrote, so an empty value from a page that was
  // not built would replace a right one and show as a difference.
  const std::set<std::string> unbuilt = okAndRead(false);
  EXPECT_EQ(built, unbuilt);
  EXPECT_EQ(Names({L"Work", L"Web"}), config.m_Calendars);
  // Equal sets alone would also come out if both runs lost the same lines. These four stand for
  // the calendar list, a calendar's own group, the skins and an advanced value.
  for (const char* kept : {"[Calendars/Calendar2]Name=Web", "[Network Shared Calendar/Web]URL=https://cal.test/web.ics",
                           "[ActiveSkins/Window2]Name=Clock.1", "[GlobalSettings]AdvancedSkin=1"})
    EXPECT_EQ(1u, unbuilt.count(kept)) << kept;
  EXPECT_TRUE(config.m_AdvancedSkin.m_Value);

  config.m_AdvancedSkin.m_Value = advancedSkin;
  config.m_ActiveSkins = activeSkins;
}
