// The manager window's Import, Export, Backup and Restore commands over a
// store of the test's own, with the file and day-range dialogs answered
// through the window's seams and the message boxes through the presenter.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "ManagerTestHosts.h"
#include "ResourceLoading.h"
#include "common/ArchiveText.h"
#include "common/SaveAnswers.h"
#include "common/TestProgram.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogPrint.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "manager/ComponentListBox.h"
#include "manager/DialogNewManager.h"
#include "manager/ManagerFilesHost.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/IcalHandles.h"

namespace
{
using testing_seams::PumpUntil;
using FileRequest = CDialogNewManager::FileRequest;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened does not fail the
// test here; it reads as an empty string.
std::string Bytes(const wxString& path)
{
  std::ifstream in(path.utf8_string(), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// function returns. An existing file is replaced, and the folder must already be there.
void Put(const wxString& path, const std::string& text)
{
  std::ofstream(path.utf8_string(), std::ios::binary) << text;
}

// What the application does for the manager: its settings file and
// calendars, and on a restore the calendars read again as the full refresh
// would read them.
struct FilesHost : CManagerFilesHost
{
  wxString GetSettingsFile() override { return m_SettingsFile; }
  CBackupCalendarFiles GetBackupCalendarFiles() override
  {
    CBackupCalendarFiles files;
    // A calendar without a backup file is left out; the others go in as pairs of the store's key
    // and the file name.
    for (const auto& entry : m_Store->m_Handlers)
      if (!entry.second->GetBackupFile().empty())
        files.emplace_back(entry.first, entry.second->GetBackupFile());
    return files;
  }
  void ReloadSettingsAndRefresh() override
  {
    // Counted so that a test can tell that a restore asked for the reload, and that it asked just
    // once.
    ++m_Reloads;
    for (const auto& entry : m_Store->m_Handlers) entry.second->Read();
    bool allWritten = false;
    // Reading alone may leave components queued; the flush applies them before the restore goes
    // on, so a test can look them up in the store right afterwards.
    m_Store->FlushComponents(allWritten);
  }

  // Borrowed from the fixture and set in SetUp. The methods above use it without a null check, so
  // it must be set before a window is opened.
  CCalendarManager* m_Store = nullptr;
  wxString m_SettingsFile;
  int m_Reloads = 0;
};

// The program's file work, which its end and its refreshes wait for: held
// when a test asks, to look at what the program would wait for.
struct FileWorkActions : testing_seams::CQuietWindowHost
{
  // Passes the work on to the base class unless m_Hold is set. While held, neither the work nor
  // its follow-up runs until RunHeld is called.
  void RunFileWork(std::function<void()> work, std::function<void()> then) override
  {
    if (!m_Hold)
    {
      CQuietWindowHost::RunFileWork(std::move(work), std::move(then));
      return;
    }
    m_Held.emplace_back(std::move(work), std::move(then));
  }
  // As the program's end does: each work, then what follows it, in turn.
  void RunHeld()
  {
    // The queue is emptied before the loop starts, so work that queues more work while running
    // cannot disturb the iteration. Such additions stay in m_Held for a later call.
    for (auto& [work, then] : std::exchange(m_Held, {}))
    {
      work();
      // The follow-up may be an empty function, and calling one would throw.
      if (then)
        then();
    }
  }
  CCalendarManager* ViewStore() override { return m_Store; }
  CAlarmManager* ViewAlarms() override { return m_Alarms; }
  CTaskManager* ViewTasks() override { return m_Tasks; }

  bool m_Hold = false;
  // Each pair is the work first and what follows it second, in the order in which they were asked
  // for.
  std::vector<std::pair<std::function<void()>, std::function<void()>>> m_Held;
  CCalendarManager* m_Store = nullptr;
  CAlarmManager* m_Alarms = nullptr;
  CTaskManager* m_Tasks = nullptr;
};

// A manager window over local calendars in a folder of the test's own,
// which is also the configuration directory; the clock on 10 June 2026.
struct ManagerFiles : testing::Test
{
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(LoadStagedResource(L"newmanager.xrs"));
    ASSERT_TRUE(LoadStagedResource(L"print.xrs"));
  }

  void SetUp() override
  {
    // The clock is fixed before any window exists, so that whatever depends on today gives the
    // same result on every run. A test that needs another day sets it again, as the backup name
    // test does.
    CClock::Set(wxDateTime(10, wxDateTime::Jun, 2026, 12, 0));
    const std::string pattern = (wxGetHomeDir() + L"/manager-files-XXXXXX").utf8_string();
    // mkdtemp writes the final name over the XXXXXX in place, so it needs a writable buffer with a
    // terminating zero, which the vector does not have by itself.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    // Both folder strings end in a slash because the tests append file names directly, as in
    // m_Folder + L"Work.ics".
    m_Folder = wxString::FromUTF8(folder.data()) + L"/";
    m_Config = m_Folder + L"config/";
    wxFileName::Mkdir(m_Config, 0700);
    CAppPaths::SetConfig(m_Config);
    m_Plugins.RescanPlugins();
    m_Host.m_Store = &m_Store;
    m_Host.m_SettingsFile = m_Config + L"plumetra2.ini";
    // The actions are handed to the program when it is constructed, before its store exists, so
    // these pointers can only be filled in here.
    m_Actions.m_Store = &m_Program.store;
    m_Actions.m_Alarms = &m_Program.alarms;
    m_Actions.m_Tasks = &m_Program.tasks;
  }

  void TearDown() override
  {
    // The choosers are static and their lambdas capture the fixture or a test's locals. Left set,
    // they would be called in a later test with those captures gone.
    CDialogNewManager::c_FileChooser = nullptr;
    CDialogNewManager::c_DayRangeChooser = nullptr;
    if (m_Window)
      m_Window->Destroy();
    // Destroy only marks the window for deletion at an idle pass. The predicate never holds, so
    // events are pumped for the whole time, and the window can go before its folder is removed.
    PumpUntil(100, [] { return false; });
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  // Creates an iCalendar calendar whose file lies in the test folder, so the id Work gives
  // Work.ics. Returns null after a recorded failure, since an ASSERT cannot be used in a function
  // that returns a value.
  CCalendarHandler* AddCalendar(const wxString& id)
  {
    auto* handler = dynamic_cast<CiCalendarHandler*>(m_Store.CreateHandler(id, L"iCalendar Format"));
    EXPECT_NE(nullptr, handler);
    if (!handler)
      return nullptr;
    handler->m_FileName = m_Folder + id + L".ics";
    m_Settings.m_Calendars.Add(id);
    return handler;
  }
  // With a calendar the component is added in save mode for that calendar. Without one the handler
  // list stays empty and it is merged into the store only. The flush applies it at once, so a
  // window opened next lists it.
  void Add(const std::string& kind, const std::vector<std::string>& lines, CCalendarHandler* calendar = nullptr)
  {
    CHandlerArray handlers;
    if (calendar)
      handlers.Add(calendar);
    m_Store.AddComponent(testing_ical::Parse(kind, lines), handlers,
                         calendar ? CCalendarManager::MODE_SAVE : CCalendarManager::MODE_MERGE);
    bool allWritten = false;
    m_Store.FlushComponents(allWritten);
  }

  // Opens the window and gives it time to settle. The toolkit deletes the window, so m_Window is a
  // plain pointer that a test must clear once the window is closed or destroyed, or TearDown would
  // destroy it a second time.
  CDialogNewManager* Open()
  {
    m_Window = new CDialogNewManager(
        ManagerContext{m_Program.Context(), std::make_shared<manager_testing::CQuietManagerHost>(), m_Host, L"Plumetra"});
    m_Window->Show();
    PumpUntil(200, [] { return false; });
    return m_Window;
  }

  // The menu id of the kind's entry in the import or export list.
  int EntryId(bool import, const wxString& kind) const
  {
    // An entry's id is the first id of its list plus its index, so the kind at index 2 of the
    // export list has c_ExportFirstId + 2. Empty slots are skipped but still count towards the
    // index. The window must be open.
    const auto& handlers = import ? m_Window->m_ImportHandlers : m_Window->m_ExportHandlers;
    for (size_t n = 0; n < handlers.size(); ++n)
      if (handlers[n] && handlers[n]->m_KindName == kind)
        return (import ? CDialogNewManager::c_ImportFirstId : CDialogNewManager::c_ExportFirstId) +
               static_cast<int>(n);
    ADD_FAILURE() << "no entry for " << kind.utf8_string();
    return -1;
  }
  void Command(int id)
  {
    // The event is processed directly, not queued, so the command's handler has returned when this
    // does. File work it started may still be running.
    wxCommandEvent event(wxEVT_MENU, id);
    m_Window->GetEventHandler()->ProcessEvent(event);
  }
  // Answers the next file dialogs with `paths` in turn, noting what each asked.
  void AnswerFiles(std::vector<wxString> paths)
  {
    // Starts the count afresh, so m_Requests holds only what was asked since the latest call.
    m_Requests.clear();
    // The paths are captured by value because the lambda is called long after this function has
    // returned.
    CDialogNewManager::c_FileChooser = [this, paths](wxWindow*, const FileRequest& request) {
      m_Requests.push_back(request);
      // The request is already counted here, so the first one takes paths[0]. With one path given,
      // a second request gets an empty string, which stands for a cancelled dialog.
      return m_Requests.size() <= paths.size() ? paths[m_Requests.size() - 1] : wxString();
    };
  }
  std::vector<wxString> Headlines() const
  {
    std::vector<wxString> headlines;
    for (const PresentedMessage& message : testing_seams::ShownMessages()) headlines.push_back(message.headline);
    return headlines;
  }
  // Backs up into the archive and waits for the report.
  void BackUp(const wxString& archive)
  {
    AnswerFiles({archive});
    // The answer has to be waiting before the command runs, because the report's message box takes
    // it when it is shown.
    testing_seams::PrepareAnswer(wxID_OK);
    Command(CDialogNewManager::c_BackupId);
    // Any message already shown would end this wait at once, so call this before the test has
    // caused one.
    ASSERT_TRUE(PumpUntil(20000, [] { return !testing_seams::ShownMessages().empty(); }));
  }
  // Restores the archive and lets the window go as the restore has it.
  void Restore(const wxString& archive)
  {
    AnswerFiles({archive});
    Command(CDialogNewManager::c_RestoreId);
    // Unpacked beside the windows; the window goes once that is done.
    PumpUntil(20000, [this] { return wxPendingDelete.Member(m_Window); });
    // Destroyed as every top-level window is: at the next idle pass.
    EXPECT_TRUE(wxPendingDelete.Member(m_Window)) << "the restore closes the window";
    // The pointer is dropped only if the window is really on its way out. Otherwise it is kept, so
    // that TearDown still destroys it.
    if (wxPendingDelete.Member(m_Window))
      m_Window = nullptr;
  }

  wxString m_Folder;
  wxString m_Config;
  CAppPaths::CScopedRestore m_Paths;
  FileWorkActions m_Actions;
  // Constructed with the address of m_Actions, which must therefore be declared before it and is
  // destroyed after it. The references below bind to its members and so must come later.
  testing_seams::TestProgram m_Program{&m_Actions};
  CPluginManager& m_Plugins = m_Program.kinds;
  CCalendarManager& m_Store = m_Program.store;
  CConfig& m_Settings = m_Program.settings;
  FilesHost m_Host;
  CDialogNewManager* m_Window = nullptr;
  std::vector<FileRequest> m_Requests;
};

// With five or more kinds importing, entry 2000 + n ran into Search, Close,
// Print, Backup and Restore.
TEST_F(ManagerFiles, EveryMenuCommandHasAnIdOfItsOwnHoweverManyKindsImport)
{
  // Every kind gets both flags before the window is opened, so the import list is as long as it
  // can be. The size check after Open confirms that none was left out.
  for (const auto& kind : m_Plugins.GetPlugins())
    kind->m_EventFlags |= CCalendarHandler::SUPPORT_IMPORT | CCalendarHandler::SUPPORT_EXPORT;
  Open();
  ASSERT_EQ(m_Plugins.GetPlugins().size(), m_Window->m_ImportHandlers.size());
  // A multiset keeps duplicates, so an id used by two entries counts 2, where a plain set would
  // hide the clash.
  std::multiset<int> ids;
  std::vector<wxMenu*> menus;
  for (size_t i = 0; i < m_Window->GetMenuBar()->GetMenuCount(); ++i) menus.push_back(m_Window->GetMenuBar()->GetMenu(i));
  // Walks the menus with a stack of its own, so nested submenus are reached at any depth. Items
  // that open a submenu are not counted, nor are separators, which share one id.
  while (!menus.empty())
  {
    wxMenu* menu = menus.back();
    menus.pop_back();
    for (wxMenuItem* item : menu->GetMenuItems())
      if (item->GetSubMenu())
        menus.push_back(item->GetSubMenu());
      else if (!item->IsSeparator())
        ids.insert(item->GetId());
  }
  for (int id : ids) EXPECT_EQ(1u, ids.count(id)) << id;
  // The loop above only sees ids that exist. This one also fails when an import entry is missing,
  // since its count is then 0.
  for (int id = CDialogNewManager::c_ImportFirstId;
       id < CDialogNewManager::c_ImportFirstId + static_cast<int>(m_Window->m_ImportHandlers.size()); ++id)
    EXPECT_EQ(1u, ids.count(id)) << id;
  for (int command : {2004, 2005, 2008, 2009}) EXPECT_EQ(1u, ids.count(command)) << command;

  AnswerFiles({});
  // With N kinds the ids run from the first to the first plus N - 1, so these two lie one past the
  // end of each list. They must be ignored, which shows in no file being asked for.
  Command(CDialogNewManager::c_ImportFirstId + static_cast<int>(m_Window->m_ImportHandlers.size()));
  Command(CDialogNewManager::c_ExportFirstId + static_cast<int>(m_Window->m_ExportHandlers.size()));
  EXPECT_TRUE(m_Requests.empty());
}

TEST_F(ManagerFiles, CsvExportWithNothingSelectedAsksForADayRangeAndWritesEveryListedEvent)
{
  // With the clock on 10 June 2026, two of the events lie just ahead, one is months past and one
  // is in December. All four must be listed, whatever their date.
  Add("VEVENT", {"UID:a", "SUMMARY:Alpha", "DTSTART:20260611T100000", "DTEND:20260611T110000"});
  Add("VEVENT", {"UID:b", "SUMMARY:Beta", "DTSTART:20260612T100000", "DTEND:20260612T110000"});
  Add("VEVENT", {"UID:old", "SUMMARY:Old", "DTSTART:20260101T100000", "DTEND:20260101T110000"});
  Add("VEVENT", {"UID:late", "SUMMARY:Late", "DTSTART:20261201T100000", "DTEND:20261201T110000"});
  Open();
  ASSERT_EQ(4u, m_Window->m_ListBox->GetRowCount());
  const int csv = EntryId(false, L"Comma Separated Values");

  // Cancelled at the day range: no file is asked for.
  int ranges = 0;
  // Counts the call and returns false, which stands for a cancelled dialog.
  CDialogNewManager::c_DayRangeChooser = [&](wxWindow*, wxDateTime&, wxDateTime&) { return ++ranges, false; };
  AnswerFiles({});
  Command(csv);
  EXPECT_EQ(1, ranges);
  EXPECT_TRUE(m_Requests.empty());
  EXPECT_FALSE(m_Window->m_Busy);

  // The range ends before the last event: it reached the exporter.
  CDialogNewManager::c_DayRangeChooser = [&](wxWindow*, wxDateTime& from, wxDateTime& to) {
    // January to June takes in Alpha, Beta and Old, while Late, on 1 December, falls outside.
    from = wxDateTime(1, wxDateTime::Jan, 2026);
    to = wxDateTime(30, wxDateTime::Jun, 2026);
    return true;
  };
  const wxString file = m_Folder + L"events.csv";
  AnswerFiles({file});
  testing_seams::PrepareAnswer(wxID_OK);
  Command(csv);
  // Written beside the windows: told once the file is whole.
  ASSERT_TRUE(testing_seams::PumpUntil(20000, [] { return !testing_seams::ShownMessages().empty(); }));
  ASSERT_EQ(1u, m_Requests.size());
  EXPECT_EQ(L"Choose a file", m_Requests[0].message);
  EXPECT_EQ(wxFD_SAVE | wxFD_OVERWRITE_PROMPT, m_Requests[0].style);
  EXPECT_TRUE(m_Requests[0].wildcard.Contains(L"*.csv"));
  const std::string written = Bytes(file);
  for (const char* summary : {"Alpha", "Beta", "Old"}) EXPECT_NE(std::string::npos, written.find(summary)) << summary;
  EXPECT_EQ(std::string::npos, written.find("Late"));
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Exported 4 events successfully.", testing_seams::ShownMessages()[0].text);
  EXPECT_FALSE(m_Window->m_Busy);
}

TEST_F(ManagerFiles, ICalendarExportOfThreeSelectedTasksReadsBackInLibical)
{
  for (const char* uid : {"t1", "t2", "t3", "t4"})
    Add("VTODO", {std::string("UID:") + uid, std::string("SUMMARY:Task ") + uid});
  Add("VEVENT", {"UID:e", "SUMMARY:Event", "DTSTART:20260611T100000"});
  Open();
  m_Window->m_ShowTodos = true;
  m_Window->RefreshList(false);
  // Four rows are the four tasks; the event is not listed once the window shows tasks.
  ASSERT_EQ(4u, m_Window->m_ListBox->GetRowCount());
  // Row 2 is left out, so the selection has a gap and cannot be mistaken for a plain run of rows.
  for (int row : {0, 1, 3}) m_Window->m_ListBox->Select(row, true);
  // The ids are taken from the list itself, so the test does not depend on how the rows are
  // sorted.
  const wxArrayString selected = m_Window->m_ListBox->GetSelectedItemGuids();
  ASSERT_EQ(3u, selected.size());

  const wxString file = m_Folder + L"tasks.ics";
  AnswerFiles({file});
  testing_seams::PrepareAnswer(wxID_OK);
  Command(EntryId(false, L"iCalendar Format"));
  // Copied a slice at a time and written beside the windows: told once the file is whole.
  EXPECT_FALSE(m_Window->m_Busy);
  ASSERT_TRUE(testing_seams::PumpUntil(20000, [] { return !testing_seams::ShownMessages().empty(); }));
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Exported 3 todo items successfully.", testing_seams::ShownMessages()[0].text);

  // The file goes through libical's own parser, so the test checks that it is well formed and not
  // just that some text is in it. The handle frees the parsed tree.
  IcalComponentPtr calendar(icalparser_parse_string(Bytes(file).c_str()));
  ASSERT_NE(nullptr, calendar.get());
  std::set<std::string> uids;
  for (icalcomponent* task = icalcomponent_get_first_component(calendar.get(), ICAL_VTODO_COMPONENT); task;
       task = icalcomponent_get_next_component(calendar.get(), ICAL_VTODO_COMPONENT))
    uids.insert(icalcomponent_get_uid(task));
  EXPECT_EQ(nullptr, icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT));
  std::set<std::string> expected;
  for (const wxString& uid : selected) expected.insert(uid.utf8_string());
  // Compared as sets, because the order in the file does not matter here.
  EXPECT_EQ(expected, uids);
}

// Print hands the dialog every row the list holds, the ones the search
// hides included, and the selected ones; the calendar table is offered on
// the Events tab only.
TEST_F(ManagerFiles, PrintOffersTheListsRowsAndItsSelection)
{
  for (const char* uid : {"a", "b", "c"})
    Add("VEVENT", {std::string("UID:") + uid, std::string("SUMMARY:Meeting ") + uid, "DTSTART:20260611T100000"});
  Open();
  ASSERT_EQ(3u, m_Window->m_ListBox->GetRowCount());
  // The filter differs in case from the summary Meeting b and still matches it. It leaves that
  // event as row 0, which is then selected.
  m_Window->m_ListBox->SetFilter(L"meeting b");
  m_Window->m_ListBox->Select(0, true);
  const wxArrayString selected = m_Window->m_ListBox->GetSelectedItemGuids();
  ASSERT_EQ(1u, selected.size());
  for (bool tasks : {false, true})
  {
    SCOPED_TRACE(tasks ? "tasks" : "events");
    if (tasks)
    {
      Add("VTODO", {"UID:t", "SUMMARY:Task"});
      m_Window->m_ShowTodos = true;
      m_Window->RefreshList(false);
    }
    wxArrayString items, chosen;
    bool table = false, shown = false;
    // The print command does not return while its modal dialog is open, so the inspection is
    // queued first and runs inside the dialog's own event loop. The locals captured by reference
    // are still alive then, and EndModal lets the command return.
    wxTheApp->CallAfter([&] {
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CDialogPrint*>(window))
        {
          shown = dialog->IsModal();
          items = dialog->m_Items;
          chosen = dialog->m_Selected;
          table = dialog->m_PrintKind->IsItemEnabled(2);
          dialog->EndModal(wxID_CANCEL);
        }
    });
    Command(2005);
    EXPECT_TRUE(shown);
    if (tasks)
    {
      // After the switch to tasks the list holds the one task, and the three events are no longer
      // offered.
      EXPECT_EQ(1u, items.size());
      EXPECT_FALSE(table);
      continue;
    }
    EXPECT_EQ(3u, items.size()) << "rows the search hides are printed too";
    EXPECT_EQ(selected, chosen);
    EXPECT_TRUE(table);
  }
}

TEST_F(ManagerFiles, ImportingACalendarFileAsksForTheCalendarAndItsItemsReachTheStore)
{
  // The order of these two calls matters: the calendars are offered as Home, Work, so the answer 1
  // given below picks Work.
  AddCalendar(L"Home");
  CCalendarHandler* work = AddCalendar(L"Work");
  const wxString file = m_Folder + L"invitations.ics";
  Put(file,
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
      "BEGIN:VEVENT\r\nUID:imp-1\r\nSUMMARY:Choir\r\nDTSTART:20260620T190000\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:imp-2\r\nSUMMARY:Market\r\nDTSTART:20260621T090000\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n");
  Open();
  AnswerFiles({file});
  testing_seams::PrepareAnswer(1);  // the second calendar offered
  testing_seams::PrepareAnswer(wxID_OK);
  Command(EntryId(true, L"iCalendar Format"));
  // The count is told once the calendar's save is done.
  EXPECT_TRUE(save_answers::Await(m_Store, work));

  ASSERT_EQ(1u, m_Requests.size());
  EXPECT_EQ(wxFD_OPEN | wxFD_FILE_MUST_EXIST, m_Requests[0].style);
  EXPECT_TRUE(m_Requests[0].wildcard.Contains(L"*.ics"));
  // The first message is the question which calendar to use, the second the report.
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  EXPECT_EQ((wxArrayString{2, std::vector<wxString>{L"Home", L"Work"}.data()}),
            testing_seams::ShownMessages()[0].choices);
  EXPECT_EQ(L"Imported 2 items successfully.", testing_seams::ShownMessages()[1].text);
  for (const wchar_t* uid : {L"imp-1", L"imp-2"})
  {
    CalendarComponent* item = m_Store.GetComponent(uid);
    ASSERT_NE(nullptr, item) << uid;
    // The item belongs to the chosen calendar alone; Home must not have taken it as well.
    ASSERT_EQ(1u, item->m_Handlers.size());
    EXPECT_EQ(work, item->m_Handlers[0]);
  }
  const wxArrayString listed = m_Window->m_ListBox->GetAllItemGuids();
  EXPECT_NE(wxNOT_FOUND, listed.Index(L"imp-1"));
  // The store was checked above; this shows that the items were also written to the calendar's
  // file.
  EXPECT_NE(std::string::npos, Bytes(m_Folder + L"Work.ics").find("Market"));
  EXPECT_FALSE(m_Window->m_Busy);
}

TEST_F(ManagerFiles, AFileNoImporterReadsIsReportedAsAFailedImport)
{
  AddCalendar(L"Home");
  const wxString file = m_Folder + L"broken.csv";
  Put(file, "no header we know\n");
  Open();
  AnswerFiles({file});
  testing_seams::PrepareAnswer(wxID_OK);
  Command(EntryId(true, L"Comma Separated Values"));
  // The headline is the application name given to the window in Open, and the failure itself
  // stands in the text. There is no wait here, because a failed import is told before the command
  // returns.
  EXPECT_EQ(std::vector<wxString>{L"Plumetra"}, Headlines());
  EXPECT_EQ(L"Import failed!", testing_seams::ShownMessages()[0].text);
  EXPECT_EQ(PresentedMessage::ICON_ERROR, testing_seams::ShownMessages()[0].icon);
}

TEST_F(ManagerFiles, BackupProposesTodaysNameInTheLastFolderAndListsWhatItStored)
{
  // Replaces the fixture's date, so the proposed name must contain 2015-06-22.
  CClock::Set(wxDateTime(22, wxDateTime::Jun, 2015, 9, 30));
  CCalendarHandler* home = AddCalendar(L"Home");
  Add("VEVENT", {"UID:d", "SUMMARY:Dentist", "DTSTART:20150623T100000"}, home);
  Put(m_Host.m_SettingsFile, "[GlobalSettings]\nFirstRun=0\n");
  // This folder is only offered in the dialog and is never created. The answer names another one,
  // so the last check can tell that the remembered path moved from earlier/ to backups/.
  m_Settings.m_PreviousBackupPath.m_Value = m_Folder + L"earlier/";
  wxFileName::Mkdir(m_Folder + L"backups", 0700);
  const wxString archive = m_Folder + L"backups/mine.zip";
  Open();

  AnswerFiles({archive});
  testing_seams::PrepareAnswer(wxID_OK);
  Command(CDialogNewManager::c_BackupId);
  // Packed beside the windows: told once the archive is written.
  EXPECT_FALSE(m_Window->m_Busy);
  ASSERT_TRUE(PumpUntil(20000, [] { return !testing_seams::ShownMessages().empty(); }));
  ASSERT_EQ(1u, m_Requests.size());
  EXPECT_EQ(L"Plumetra2 backup 2015-06-22.zip", m_Requests[0].name);
  EXPECT_EQ(m_Folder + L"earlier/", m_Requests[0].folder);
  EXPECT_EQ(L"Choose the backup path", m_Requests[0].message);
  EXPECT_EQ(L"Archive (*.zip)|*.zip", m_Requests[0].wildcard);
  EXPECT_TRUE(wxFileName::FileExists(archive));
  EXPECT_EQ(std::vector<wxString>{L"Backup was successful."}, Headlines());
  EXPECT_EQ(L"The backup contains these files:\nplumetra2.ini\nHome.ics\n", testing_seams::ShownMessages()[0].text);
  EXPECT_EQ(m_Folder + L"backups/", m_Settings.m_PreviousBackupPath.m_Value);
}

// Regression: a change still waiting for the next tick was not in the
// archive; the backup now applies it and waits for its save first.
TEST_F(ManagerFiles, TheBackupHoldsAChangeThatWaitedForTheNextTick)
{
  CCalendarHandler* home = AddCalendar(L"Home");
  // This version is flushed into the store. The one added below under the same UID is not, so it
  // is still queued when the backup starts.
  Add("VEVENT", {"UID:d", "SUMMARY:Dentist", "DTSTART:20260612T100000"}, home);
  Put(m_Host.m_SettingsFile, "[GlobalSettings]\nFirstRun=0\n");
  CHandlerArray calendars;
  calendars.Add(home);
  m_Store.AddComponent(testing_ical::Parse("VEVENT", {"UID:d", "SUMMARY:Dentist moved", "DTSTART:20260612T110000"}),
                       calendars, CCalendarManager::MODE_SAVE);
  const wxString archive = m_Folder + L"backup.zip";
  Open();
  BackUp(archive);

  // Inside the archive the calendar's file lies in a folder named after the calendar, while the
  // report lists the bare file name.
  const wxString calendar = testing_seams::ArchiveText(archive, L"Home/Home.ics");
  EXPECT_TRUE(calendar.Contains(L"SUMMARY:Dentist moved")) << calendar;
}

TEST_F(ManagerFiles, ABackupReportWarnsOnlyWithoutAnICalendarFile)
{
  const wxString warning =
      L"\nWarning! The backup file does not contain any iCalendar files. If you have any locally stored events or "
      L"tasks you need to back up them manually.";
  // Each row gives the stored names and the whole report expected for them. Settings only, for
  // instance, gives the heading, one line with the name, then a blank line and the warning,
  // because no name ends in .ics.
  const struct
  {
    const char* name;
    std::vector<wxString> stored;
    wxString report;
  } rows[] = {
      {"nothing stored, nothing said", {}, L""},
      {"a calendar file", {L"plumetra2.ini", L"Home.ics"}, L"The backup contains these files:\nplumetra2.ini\nHome.ics\n"},
      {"settings only", {L"plumetra2.ini"}, L"The backup contains these files:\nplumetra2.ini\n" + warning},
      {"the check has case", {L"plumetra2.ini", L"HOME.ICS"},
       L"The backup contains these files:\nplumetra2.ini\nHOME.ICS\n" + warning},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    wxArrayString stored;
    for (const wxString& name : row.stored) stored.Add(name);
    EXPECT_EQ(row.report, CDialogNewManager::BackupReport(stored));
  }
}

// A backup or an export writes its file beside the windows, as work the
// program holds its end for: a quit meanwhile cut it off, unannounced, with
// the toolkit going down under the thread. Once the program has taken the
// window, the outcome goes to the log, not to a message box.
TEST_F(ManagerFiles, ABackupAndAnExportAreFileWorkTheProgramsEndWaitsFor)
{
  CCalendarHandler* home = AddCalendar(L"Home");
  Add("VEVENT", {"UID:d", "SUMMARY:Dentist", "DTSTART:20260612T100000", "DTEND:20260612T110000"}, home);
  Put(m_Host.m_SettingsFile, "[GlobalSettings]\nFirstRun=0\n");
  // Each case has a file name of its own, so the check that the file is not there yet is not upset
  // by the file an earlier case wrote.
  const struct
  {
    const char* name;
    const char* file;
    bool windowStays;
  } cases[] = {
      {"backup", "backup.zip", true},
      {"backup", "gone.zip", false},
      {"export", "export.ics", true},
      {"export", "gone.ics", false},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(std::string(row.name) + " " + row.file);
    // Shown messages add up over the cases, so each case compares with the count it started from.
    const size_t toldBefore = testing_seams::ShownMessages().size();
    Open();
    const wxString path = m_Folder + row.file;
    AnswerFiles({path});
    m_Actions.m_Hold = true;
    const bool backup = std::string(row.name) == "backup";
    if (backup)
      Command(CDialogNewManager::c_BackupId);
    else
    {
      // The export is given a selection, the calendar's one event, and the file is searched for
      // its summary below.
      m_Window->m_ListBox->Select(0, true);
      Command(EntryId(false, L"iCalendar Format"));
    }
    // An export copies its items in slices before its file is written.
    ASSERT_TRUE(PumpUntil(20000, [this] { return !m_Actions.m_Held.empty(); }));
    // The work is queued but has not run, so the file cannot exist yet.
    EXPECT_FALSE(wxFileName::FileExists(path));
    if (!row.windowStays)
    {
      // As the program's end takes it: gone before the work is waited for.
      m_Window->Destroy();
      m_Window = nullptr;
      // Destroy has only marked the window. The idle pass deletes it, so the held work really runs
      // without a window.
      wxTheApp->ProcessIdle();
    }
    // Only a window that is still there shows the report, so only then is an answer needed.
    if (row.windowStays)
      testing_seams::PrepareAnswer(wxID_OK);
    m_Actions.RunHeld();
    m_Actions.m_Hold = false;
    EXPECT_TRUE(wxFileName::FileExists(path));
    if (!backup)
      EXPECT_NE(std::string::npos, Bytes(path).find("Dentist"));
    // One message more if the window stayed, none if it went; the file is written in both cases.
    EXPECT_EQ(toldBefore + (row.windowStays ? 1 : 0), testing_seams::ShownMessages().size());
    if (m_Window)
    {
      m_Window->Destroy();
      m_Window = nullptr;
      // Lets the old window be deleted before the next case opens another.
      PumpUntil(100, [] { return false; });
    }
  }
}

TEST_F(ManagerFiles, ClosingIsRefusedWhileABackupsDialogIsOpen)
{
  Open();
  bool closed = true;
  // Close is tried from inside the file dialog, while the backup command is still running. It
  // returns false when the window refuses. The empty path then cancels the backup.
  CDialogNewManager::c_FileChooser = [&](wxWindow*, const FileRequest&) {
    closed = m_Window->Close();
    return wxString();
  };
  Command(CDialogNewManager::c_BackupId);
  EXPECT_FALSE(closed);
  EXPECT_FALSE(wxPendingDelete.Member(m_Window));
  EXPECT_FALSE(m_Window->m_Busy);
  // With the backup over, the same call is accepted. The pointer is dropped so that TearDown does
  // not destroy a window that is already closing.
  EXPECT_TRUE(m_Window->Close());
  m_Window = nullptr;
}

TEST_F(ManagerFiles, RestoreBringsBackADeletedEventAndClosesTheWindow)
{
  CCalendarHandler* home = AddCalendar(L"Home");
  Add("VEVENT", {"UID:d", "SUMMARY:Dentist", "DTSTART:20260612T100000"}, home);
  Put(m_Host.m_SettingsFile, "[GlobalSettings]\nFirstRun=0\n");
  const wxString archive = m_Folder + L"backup.zip";
  Open();
  BackUp(archive);

  wxArrayString gone(1, L"d");
  ASSERT_TRUE(m_Store.DeleteComponents(gone));
  ASSERT_EQ(nullptr, m_Store.GetComponent(L"d"));
  // The deletion is saved to the file in the background, so the file is only looked at once the
  // pending writes are done. The event is then gone from store and file, and finding it later
  // proves the restore.
  ASSERT_TRUE(m_Store.WaitForWrites(nullptr));
  ASSERT_EQ(std::string::npos, Bytes(m_Folder + L"Home.ics").find("Dentist"));

  // The answers are used up in the order they are prepared: two questions about overwriting, then
  // the report.
  testing_seams::PrepareAnswer(wxID_YES);  // overwrite the settings file
  testing_seams::PrepareAnswer(wxID_YES);  // and the calendar's
  testing_seams::PrepareAnswer(wxID_OK);
  Restore(archive);
  // The backup was written into m_Folder, so that is the folder remembered and offered here.
  EXPECT_EQ(m_Folder, m_Requests.back().folder) << "the backup's folder is offered";
  EXPECT_EQ(wxFD_OPEN | wxFD_FILE_MUST_EXIST, m_Requests.back().style);
  EXPECT_EQ(L"Restore was successful.", Headlines().back());
  EXPECT_TRUE(CDialogMessage::c_RememberPositions);
  EXPECT_EQ(1, m_Host.m_Reloads);
  EXPECT_NE(std::string::npos, Bytes(m_Folder + L"Home.ics").find("Dentist"));
  EXPECT_NE(nullptr, m_Store.GetComponent(L"d"));
}

// The unpacking runs beside the windows: the window stays, refusing to
// close, until the files are written and the settings read again.
TEST_F(ManagerFiles, TheWindowStaysUntilARestoresFilesAreWritten)
{
  // The block ends the zip stream first and the file stream after it, so the archive is complete
  // on disk before the window opens it.
  const wxString archive = m_Folder + L"settings.zip";
  {
    wxFFileOutputStream file(archive, L"wb");
    wxZipOutputStream zip(file, -1, wxConvUTF8);
    auto* entry = new wxZipEntry(L"plumetra2.ini");
    // The entry's comment says where the file goes: %P2CONFIG% stands for the configuration
    // folder, so this one lands in config/plumetra2.ini, as checked at the end.
    entry->SetComment(L"P2:%P2CONFIG%plumetra2.ini");
    // The zip stream takes over the entry and deletes it, so it must not be freed here.
    zip.PutNextEntry(entry);
    const std::string text = "[GlobalSettings]\nFirstRun=0\n";
    zip.Write(text.data(), text.size());
  }
  Open();
  AnswerFiles({archive});
  testing_seams::PrepareAnswer(wxID_OK);
  Command(CDialogNewManager::c_RestoreId);
  // The command has returned but the unpacking is not finished, so the window must still count as
  // busy.
  EXPECT_TRUE(m_Window->m_Busy);
  EXPECT_FALSE(m_Window->Close()) << "closed under its running restore";
  EXPECT_EQ(0, m_Host.m_Reloads);
  // A backup meanwhile would archive half-restored files, and its end
  // cleared the busy flag the restore holds.
  Command(CDialogNewManager::c_BackupId);
  // One request is the restore's own; a second would mean that the backup had got as far as its
  // file dialog.
  EXPECT_EQ(1u, m_Requests.size()) << "the backup asked for a file";
  EXPECT_TRUE(m_Window->m_Busy);
  ASSERT_TRUE(PumpUntil(20000, [this] { return wxPendingDelete.Member(m_Window); }));
  m_Window = nullptr;
  EXPECT_EQ(1, m_Host.m_Reloads);
  EXPECT_EQ("[GlobalSettings]\nFirstRun=0\n", Bytes(m_Config + L"plumetra2.ini"));
  EXPECT_EQ(std::vector<wxString>{_("Restore was successful.")}, Headlines());
}

// The restored settings file would be saved over by the settings kept in
// memory, and an entry aimed outside the configuration folder must not land.
TEST_F(ManagerFiles, ARestoreWithUnknownEntriesWarnsRefusesThemAndStillReloadsAndCloses)
{
  const wxString archive = m_Folder + L"foreign.zip";
  {
    wxFFileOutputStream file(archive, L"wb");
    wxZipOutputStream zip(file, -1, wxConvUTF8);
    // One entry is valid, one has a path that climbs out of config/ into the test folder, and one
    // has no comment and so no destination. The last two must both be reported as unknown.
    const struct
    {
      const char* name;
      const char* comment;
      const char* data;
    } entries[] = {
        {"plumetra2.ini", "P2:%P2CONFIG%plumetra2.ini", "[GlobalSettings]\nFirstRun=0\n"},
        {"escape.txt", "P2:%P2CONFIG%../escape.txt", "outside\n"},
        {"notes.txt", "", "unknown\n"},
    };
    for (const auto& e : entries)
    {
      auto* entry = new wxZipEntry(e.name);
      entry->SetComment(e.comment);
      zip.PutNextEntry(entry);
      zip.Write(e.data, strlen(e.data));
    }
  }
  Open();
  testing_seams::PrepareAnswer(wxID_OK);
  Restore(archive);
  // The warning is the only message; no report of success follows it.
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(PresentedMessage::ICON_WARNING, testing_seams::ShownMessages()[0].icon);
  EXPECT_EQ(L"The archive contains unknown files:\nescape.txt\nnotes.txt\n", testing_seams::ShownMessages()[0].text);
  // This is where ../escape.txt would land when resolved from the configuration folder.
  EXPECT_FALSE(wxFileName::FileExists(m_Folder + L"escape.txt"));
  // The valid entry is restored even though the other two are refused, and the reload checked next
  // still happens.
  EXPECT_EQ("[GlobalSettings]\nFirstRun=0\n", Bytes(m_Config + L"plumetra2.ini"));
  EXPECT_EQ(1, m_Host.m_Reloads);
}
}  // namespace
