// The manager window's commands over a store with local calendar files:
// copy and move, delete, edit, the list's alarm and status resets, search,
// sort, show mode and the right-click menus. Files are checked by parsing
// them with libical.
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "ManagerTestHosts.h"
#include "ResourceLoading.h"
#include "common/IcalText.h"
#include "common/RestartedStore.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "dialogs/HoverButton.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "manager/ComponentListBox.h"
#include "manager/DialogNewManager.h"
#include "manager/ToolButton.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Clock.h"

namespace
{
using testing_seams::PumpUntil;
using Uids = std::set<std::string>;

// A local calendar file that counts its writes.
class CCountingCalendar : public CiCalendarHandler
{
 public:
  // The base constructor gets no path, so it is set here, before the store takes the handler.
  CCountingCalendar(const wxString& id, const wxString& path) : CiCalendarHandler(nullptr, id, L"iCalendar Format")
  {
    m_FileName = path;
  }
  bool Write(CIcalComponentArray& components) override
  {
    // Counted before the base class writes, so a save that fails counts as well.
    ++m_Writes;
    return CiCalendarHandler::Write(components);
  }
  std::atomic<int> m_Writes{0};  // counted on the store's save worker
};

// An online calendar that never goes online: it keeps what it is given.
class COnlineCalendar : public CCalendarHandler
{
 public:
  // The kind text matters to the window: the calendar made with "CalDAV Calendar" is offered on
  // the tasks tab, the one made with "Google Calendar (v3)" is not.
  COnlineCalendar(const wxString& id, const wxString& kind) : CCalendarHandler(nullptr, id, kind) {}
  bool Write(CIcalComponentArray& components) override
  {
    ++m_Writes;
    for (icalcomponent* component : components)
      m_Written.insert(icalcomponent_get_uid(component));
    return true;
  }
  // Reports success and leaves m_Written alone, so a UID stays in that set after its item was
  // removed.
  bool Remove(CIcalComponentArray& /*components*/) override { return true; }
  // A set, so a UID handed over twice shows up once; m_Writes is what reveals a second upload.
  Uids m_Written;
  std::atomic<int> m_Writes{0};  // counted on the store's save worker
};

// Records what the window asks of the program around it.
class CRecordingManagerHost : public CManagerHost
{
 public:
  void ResetSnooze(const wxString& uid) override { m_Snoozes.push_back(uid.ToStdString()); }
  void ExtractAlarms() override { ++m_Extracts; }
  // A null component means a new item. The names add up over the calls until a test clears them,
  // while the date is that of the last call.
  void OpenEventEditor(CalendarComponent* component, const wxDateTime& date) override
  {
    m_Editors.push_back(component ? "event " + Uid(component) : "new event");
    m_NewEventDate = date;
  }
  void OpenTodoEditor(CalendarComponent* component) override
  {
    m_Editors.push_back(component ? "task " + Uid(component) : "new task");
  }
  int ChangeFields(wxWindow* /*parent*/, const CComponentArray& components, bool events) override
  {
    // Unlike the snooze and editor lists, this one starts afresh on each call and holds the last
    // selection handed over, in its order.
    m_Changed.clear();
    for (CalendarComponent* component : components)
      m_Changed.push_back(Uid(component));
    m_ChangedEvents = events;
    return m_ChangeFieldsAnswer;
  }
  // libical owns the text it returns; the copy in a std::string stays valid after the component is
  // deleted.
  static std::string Uid(CalendarComponent* component) { return icalcomponent_get_uid(component->m_Component.get()); }

  int m_Extracts = 0;
  std::vector<std::string> m_Snoozes;
  std::vector<std::string> m_Editors;
  wxDateTime m_NewEventDate;
  std::vector<std::string> m_Changed;
  bool m_ChangedEvents = false;
  int m_ChangeFieldsAnswer = wxID_CANCEL;
};

// The desktop windows' redraws as the program brings them: every notice of
// the store within one turn of the event loop gives one redraw after it.
class CRedrawCounter : public CCalendarObserver
{
 public:
  explicit CRedrawCounter(CCalendarManager& store) : m_Registration(store.AddObserver(this)) {}
  void OnCalendarsChanged(const CStoreChange& /*change*/) override { Queue(); }
  void OnComponentRemoved(const wxString&, const CStoreChange&) override { Queue(); }
  // The redraws so far, the one the last turn queued included.
  int Redraws()
  {
    // Runs what CallAfter has queued. Without this the redraw caused by the command just sent
    // would still be waiting and would be missing from the count.
    wxTheApp->ProcessPendingEvents();
    return m_State->redraws;
  }

 private:
  struct State
  {
    bool queued = false;
    int redraws = 0;
  };
  void Queue()
  {
    // Three notices in a row give one redraw: the first queues it, the other two return here.
    if (m_State->queued)
      return;
    m_State->queued = true;
    // The state outlives the counter while a redraw is still queued.
    wxTheApp->CallAfter([state = m_State] {
      // Lowered as the redraw runs, so the next notice queues a new one instead of being
      // swallowed.
      state->queued = false;
      ++state->redraws;
    });
  }

  // Stays ahead of the registration: members are built in this order and destroyed in reverse, so
  // the state is there before the first notice and until the registration has ended.
  std::shared_ptr<State> m_State = std::make_shared<State>();
  CCalendarObserverRegistration m_Registration;
};

std::vector<std::string> Strings(const wxArrayString& texts)
{
  std::vector<std::string> out;
  for (const wxString& text : texts)
    out.push_back(text.ToStdString());
  return out;
}

// The UIDs of a calendar file, as libical reads it.
Uids FileUids(const wxString& path)
{
  std::ifstream in(path.ToStdString());
  std::stringstream text;
  text << in.rdbuf();
  Uids uids;
  IcalComponentPtr root(icalparser_parse_string(text.str().c_str()));
  // A text that yields no component counts as a calendar without items, so callers compare with an
  // empty set and need no case of their own.
  if (!root)
    return uids;
  // Looks at the direct children of the root, events first and then tasks. A series and its moved
  // occurrence share a UID and so count once in the set.
  for (icalcomponent_kind kind : {ICAL_VEVENT_COMPONENT, ICAL_VTODO_COMPONENT})
    for (icalcomponent* item = icalcomponent_get_first_component(root.get(), kind); item;
         item = icalcomponent_get_next_component(root.get(), kind))
      uids.insert(icalcomponent_get_uid(item));
  return uids;
}

// Two local calendars (Home, Work), a read-only one (Locked) and a CalDAV
// one, in a temporary folder; the clock on 10 June 2026.
struct ManagerCommands : testing::Test
{
  static void SetUpTestSuite() { ASSERT_TRUE(LoadStagedResource(L"newmanager.xrs")); }

  void SetUp() override
  {
    // Set before anything below reads the time. The items of 11 to 14 June then lie ahead of the
    // clock, whatever day the tests run on.
    CClock::Set(wxDateTime(10, wxDateTime::Jun, 2026, 12, 0));
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the six
    // X characters.
    char folder[] = "/tmp/plumetra-manager-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Folder = wxString::FromUTF8(folder);
    m_Plugins.RescanPlugins();
    m_Alarms.ReloadAlarms();
    m_Home = Local(L"Home");
    m_Work = Local(L"Work");
    m_Locked = Local(L"Locked");
    m_Locked->m_ReadOnly = true;
    m_Dav = static_cast<COnlineCalendar*>(
        m_Store.AdoptHandler(std::make_unique<COnlineCalendar>(L"Dav", L"CalDAV Calendar")));
    CConfig* config = &m_Settings;
    // The order of the ids decides the answers the tests prepare. The choice of calendars lists
    // them in this order without the read-only one, so Home is 0, Work is 1 and Dav is 2; a
    // calendar added by a test comes after them as 3.
    config->m_Calendars.Clear();
    for (const wchar_t* id : {L"Home", L"Work", L"Locked", L"Dav"})
      config->m_Calendars.Add(id);
    // The window takes its show mode and sort order from the settings. Fixed values make the row
    // order known, with e1 first, which tests that select by row number rely on.
    config->m_ManagerActiveFilter.m_Value = 1014;
    config->m_ManagerEventSortColumn.m_Value = 1;
    config->m_ManagerTodoSortColumn.m_Value = 2;
    // A delete asks first unless the test turns this off, and the question uses up a prepared
    // answer.
    config->m_ShowDeleteConfirmations.m_Value = true;

    Add("VEVENT", {"UID:e1", "SUMMARY:Alpha", "DTSTART:20260611T100000"}, m_Home);
    Add("VEVENT", {"UID:e2", "SUMMARY:Beta", "DTSTART:20260612T100000"}, m_Home);
    Add("VEVENT", {"UID:e3", "SUMMARY:Gamma", "DTSTART:20260613T100000"}, m_Home);
    Flush();
    // Read-only calendars are never written: their items arrive by a read.
    for (const char* uid : {"r1", "r2", "r3"})
      Add("VEVENT", {std::string("UID:") + uid, "SUMMARY:Fixed", "DTSTART:20260614T100000"}, m_Locked,
          CCalendarManager::MODE_MERGE);
    Flush();
  }

  void TearDown() override
  {
    if (m_Window)
      m_Window->Destroy();
    // The condition never holds, so this just runs the event loop for a while. The destroyed
    // window can then be deleted before the store is cleared and the folder removed.
    PumpUntil(100, [] { return false; });
    m_Store.Clear(wxEmptyString, true);
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  // The store takes ownership of the handler. The pointer returned is good only as long as the
  // store keeps it, and the cast gives back the type created here so that tests can read its
  // counter.
  CCountingCalendar* Local(const wxString& id)
  {
    return static_cast<CCountingCalendar*>(
        m_Store.AdoptHandler(std::make_unique<CCountingCalendar>(id, Path(id))));
  }
  // The id is put in lower case, so Work is kept in work.ics. Tests read the file through the same
  // function.
  wxString Path(const wxString& id) const { return m_Folder + L"/" + id.Lower() + L".ics"; }

  // Puts one item into the store for a single calendar. Tests call Flush after their last Add and
  // before they open the window.
  void Add(const std::string& kind, const std::vector<std::string>& lines, CCalendarHandler* calendar,
           int mode = CCalendarManager::MODE_WRITE)
  {
    CHandlerArray handlers;
    handlers.Add(calendar);
    m_Store.AddComponent(testing_ical::Parse(kind, lines), handlers, mode);
  }
  void Flush()
  {
    // The store needs somewhere to put this result, which is ignored here; tests that care whether
    // a save worked ask WaitForWrites.
    bool allWritten = true;
    m_Store.FlushComponents(allWritten);
  }
  // The UIDs of the calendar's file once the store's saves, which the
  // program leaves to its worker, have reached it.
  Uids Saved(const wxString& id)
  {
    // Without the wait the file could be read before the worker has written it, and the test would
    // pass or fail by chance.
    m_Store.WaitForWrites(nullptr);
    return FileUids(Path(id));
  }
  // A calendar's writes once the saves left to the worker are done.
  template <class Calendar>
  int Writes(const Calendar* calendar)
  {
    m_Store.WaitForWrites(nullptr);
    return calendar->m_Writes;
  }

  CDialogNewManager* Open()
  {
    // The counting starts here, so the items that SetUp and the test put into the store beforehand
    // add no redraws.
    m_Windows.emplace(m_Store);
    m_Window = new CDialogNewManager(ManagerContext{m_Program.Context(), m_Host, m_Files, L"Plumetra"});
    m_Window->Show();
    PumpUntil(200, [] { return false; });
    return m_Window;
  }

  // Sends a command as the window's own buttons and menu entries do. ProcessEvent returns when the
  // handlers are done, and their message boxes come up within it, so answers have to be prepared
  // before this call.
  void Send(wxEventType type, int id)
  {
    wxCommandEvent event(type, id);
    event.SetEventObject(m_Window);
    m_Window->GetEventHandler()->ProcessEvent(event);
  }
  // Sends an event of the kind that comes from the list. Where a command needs them, the text
  // carries a UID or a search text and the number tells which reset was chosen.
  void Custom(int id, const wxString& text, int value)
  {
    wxCommandEvent event(wxEVT_CUSTOM_EVENT, id);
    event.SetString(text);
    event.SetInt(value);
    m_Window->GetEventHandler()->ProcessEvent(event);
  }
  void Select(const std::vector<std::string>& uids)
  {
    CComponentListBox* list = m_Window->m_ListBox;
    // The old selection goes first, so the call leaves just the given rows selected. A UID that
    // has no row is passed over without an error.
    list->DeselectAll();
    for (size_t row = 0; row < list->GetItemCount(); ++row)
      for (const std::string& uid : uids)
        if (list->GetItemGuid(row) == wxString(uid))
          list->Select(row, true);
  }
  // Answers from the store's record and not from any file, which is what Saved is for. An unknown
  // UID gives an empty set.
  Uids Calendars(const std::string& uid)
  {
    Uids ids;
    if (CalendarComponent* record = m_Store.GetComponent(uid))
      for (CCalendarHandler* handler : record->m_Handlers)
        ids.insert(handler->m_CalendarId.ToStdString());
    return ids;
  }
  std::vector<std::string> Shown() const
  {
    std::vector<std::string> uids;
    for (size_t i = 0; i < m_Window->m_ListBox->GetItemCount(); ++i)
      uids.push_back(m_Window->m_ListBox->GetItemGuid(i).ToStdString());
    return uids;
  }
  // Needs at least one message to have been shown, since it takes the last element without a
  // check.
  const PresentedMessage& Last() const { return testing_seams::ShownMessages().back(); }

  wxString m_Folder;
  // Has to stay ahead of the references below, which are bound to its members in the order of
  // declaration.
  testing_seams::TestProgram m_Program;
  CPluginManager& m_Plugins = m_Program.kinds;
  CAlarmManager& m_Alarms = m_Program.alarms;
  CCalendarManager& m_Store = m_Program.store;
  CConfig& m_Settings = m_Program.settings;
  std::optional<CRedrawCounter> m_Windows;  // from the window's opening on
  manager_testing::CQuietFilesHost m_Files;
  CCountingCalendar* m_Home = nullptr;
  CCountingCalendar* m_Work = nullptr;
  CCountingCalendar* m_Locked = nullptr;
  COnlineCalendar* m_Dav = nullptr;
  std::shared_ptr<CRecordingManagerHost> m_Host = std::make_shared<CRecordingManagerHost>();
  CDialogNewManager* m_Window = nullptr;
};

TEST_F(ManagerCommands, CopyAddsTheTargetToEachItemAndWritesItThere)
{
  Open();
  Select({"e1", "e2", "e3"});
  // Writes waits for the saves still under way, so Home's save from SetUp is in this number and
  // cannot be taken for one made by the copy.
  const int homeWrites = Writes(m_Home);
  // Answers are used up in the order they are prepared: this one picks the calendar, the next
  // closes the report.
  testing_seams::PrepareAnswer(1);  // Work
  testing_seams::PrepareAnswer(wxID_OK);
  Send(wxEVT_MENU, 1011);
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  const PresentedMessage& choice = testing_seams::ShownMessages()[0];
  EXPECT_EQ(L"Select the calendar where the items should be copied to:", choice.text);
  // Locked is read-only: not offered.
  EXPECT_EQ((std::vector<std::string>{"Home", "Work", "Dav"}), Strings(choice.choices));
  EXPECT_EQ(L"Operation finished!", Last().headline);
  EXPECT_EQ(L"Copied 3 items to these calendars:\nWork\n", Last().text);
  for (const char* uid : {"e1", "e2", "e3"})
    EXPECT_EQ((Uids{"Home", "Work"}), Calendars(uid)) << uid;
  EXPECT_EQ((Uids{"e1", "e2", "e3"}), Saved(L"Work"));
  EXPECT_EQ((Uids{"e1", "e2", "e3"}), Saved(L"Home"));
  // A copy used to rewrite every calendar that held the items as well.
  EXPECT_EQ(homeWrites, Writes(m_Home));
  // Three records changed, but within one turn of the event loop, so the windows redraw once.
  EXPECT_EQ(1, m_Windows->Redraws());
}

TEST_F(ManagerCommands, MoveTakesItemsOutOfTheirCalendarsButCopiesReadOnlyOnes)
{
  Open();
  Select({"e1", "r1"});
  testing_seams::PrepareAnswer(1);  // Work: local, so no safety question
  testing_seams::PrepareAnswer(wxID_OK);
  Send(wxEVT_BUTTON, 1012);
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  // The report counts both items as moved, though r1 could not leave Locked: it gains Work and
  // stays where it was, while e1 gives up Home.
  EXPECT_EQ(L"Moved 2 items to these calendars:\nWork\n\nSome items were set as read-only and were copied instead moved.",
            Last().text);
  EXPECT_EQ((Uids{"Work"}), Calendars("e1"));
  EXPECT_EQ((Uids{"Locked", "Work"}), Calendars("r1"));
  EXPECT_EQ((Uids{"e2", "e3"}), Saved(L"Home"));
  EXPECT_EQ((Uids{"e1", "r1"}), Saved(L"Work"));
}

// A copy handed over only the selected records: a moved occurrence reached
// the target alone and its next read dropped it ("Unable to find the
// original component"); a series went without its moved occurrence.
TEST_F(ManagerCommands, ASeriesAndItsMovedOccurrenceReachTheTargetTogether)
{
  // Weekly from 15 June with a count of 4 gives 15, 22 and 29 June and 6 July. The second
  // component replaces the one on the 22nd by 23 June at 14:00, so four occurrences remain and
  // none falls on the 22nd.
  Add("VEVENT", {"UID:standup", "SUMMARY:Standup", "DTSTART:20260615T090000", "RRULE:FREQ=WEEKLY;COUNT=4"}, m_Home);
  Add("VEVENT", {"UID:standup", "SUMMARY:Standup moved", "RECURRENCE-ID:20260622T090000",
                 "DTSTART:20260623T140000"},
      m_Home);
  Flush();
  ASSERT_TRUE(m_Store.WaitForWrites(nullptr));
  const wxDateTime first(15, wxDateTime::Jun, 2026);
  const std::vector<std::string> shown = {"Standup at 2026-06-15 09:00", "Standup at 2026-06-29 09:00",
                                          "Standup at 2026-07-06 09:00", "Standup moved at 2026-06-23 14:00"};
  // The source file has to read back right before anything is copied, or a failure further down
  // would say nothing about the copy.
  ASSERT_EQ(shown, testing_restart::OccurrencesAfterRestart({Path(L"Home")}, first, 23));
  Open();
  const struct
  {
    const char* name;
    // The id of the row in the list. A moved occurrence has the UID followed by its RECURRENCE-ID,
    // so standup20260622T090000 is the occurrence and standup the series.
    std::string selected;
    int command;
    const wchar_t* report;
  } rows[] = {
      {"the occurrence copied", "standup20260622T090000", 1011, L"Copied 2 items to these calendars:\nWork\n"},
      {"the series copied", "standup", 1011, L"Copied 2 items to these calendars:\nWork\n"},
      // Both are read-only in the store, so a move copies them.
      {"the occurrence moved", "standup20260622T090000", 1012,
       L"Moved 2 items to these calendars:\nWork\n\nSome items were set as read-only and were copied instead moved."},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    Select({row.selected});
    testing_seams::PrepareAnswer(1);  // Work
    testing_seams::PrepareAnswer(wxID_OK);
    Send(wxEVT_MENU, row.command);
    ASSERT_TRUE(m_Store.WaitForWrites(nullptr));
    EXPECT_EQ(row.report, Last().text);
    // Reads the files back as a restart would. The target must hold both the series and its moved
    // occurrence, whichever was selected, and the source must have lost neither.
    EXPECT_EQ(shown, testing_restart::OccurrencesAfterRestart({Path(L"Work")}, first, 23));
    EXPECT_EQ(shown, testing_restart::OccurrencesAfterRestart({Path(L"Home")}, first, 23));
    EXPECT_FALSE(testing_seams::LogContains(L"Unable to find the original component"));
    // Work as it was before the row.
    m_Store.Clear(L"Work", false);
    // The file has to go along with the store's items. Left in place, it could let the next row
    // pass on what this one wrote.
    wxRemoveFile(Path(L"Work"));
  }
}

TEST_F(ManagerCommands, MovingToAnOnlineCalendarAsksAndNoChangesNothing)
{
  Open();
  Select({"e1"});
  const int homeWrites = Writes(m_Home);
  testing_seams::PrepareAnswer(2);  // Dav
  // Answers the safety question that a move to an online calendar brings up. No ends the command
  // there, so no report follows and two messages are all there are.
  testing_seams::PrepareAnswer(wxID_NO);
  Send(wxEVT_BUTTON, 1012);
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Are you sure you want to do this?", Last().headline);
  EXPECT_EQ((Uids{"Home"}), Calendars("e1"));
  EXPECT_TRUE(m_Dav->m_Written.empty());
  EXPECT_EQ(homeWrites, Writes(m_Home));
  EXPECT_EQ(0, m_Windows->Redraws());
}

// An online calendar only queues what it is given: a second upload of an
// item not yet sent could make two of it there.
TEST_F(ManagerCommands, MovingToAnOnlineCalendarAfterYesHandsEachItemOverOnce)
{
  Open();
  Select({"e1", "e2"});
  // Three answers this time: the calendar, the safety question and the report.
  testing_seams::PrepareAnswer(2);  // Dav
  testing_seams::PrepareAnswer(wxID_YES);
  testing_seams::PrepareAnswer(wxID_OK);
  Send(wxEVT_BUTTON, 1012);
  ASSERT_EQ(3u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Moved 2 items to these calendars:\nDav\n\nImportant! Copying items to an online calendar takes some "
            L"time so they won't be available until after a while.",
            Last().text);
  // Writes waits for the worker first, so the set on the next line is complete. One write holding
  // both items is what rules out a second upload.
  EXPECT_EQ(1, Writes(m_Dav));
  EXPECT_EQ((Uids{"e1", "e2"}), m_Dav->m_Written);
  EXPECT_EQ((Uids{"Dav"}), Calendars("e1"));
  EXPECT_EQ((Uids{"e3"}), Saved(L"Home"));
}

TEST_F(ManagerCommands, CopyingToAnOnlineCalendarDoesNotAskButWarnsOfTheDelay)
{
  Open();
  Select({"e2"});
  testing_seams::PrepareAnswer(2);  // Dav
  testing_seams::PrepareAnswer(wxID_OK);
  Send(wxEVT_BUTTON, 1011);
  // The choice and the report. A copy leaves the item in Home, and there is no safety question
  // between the two.
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Copied 1 items to these calendars:\nDav\n\nImportant! Copying items to an online calendar takes some "
            L"time so they won't be available until after a while.",
            Last().text);
  EXPECT_EQ((Uids{"e2"}), m_Dav->m_Written);
  EXPECT_EQ((Uids{"Home", "Dav"}), Calendars("e2"));
}

// A move used to take the item out of its calendars before the target had
// written it: a failing target lost the item from every file. A copy said
// "Operation finished!" while the target's save, left to the background,
// failed.
TEST_F(ManagerCommands, ACopyOrMoveWhoseTargetCannotWriteSaysSoAndLeavesTheItemWhereItWas)
{
  // The target's file lies under a plain file: no write can succeed.
  std::ofstream(Path(L"Blocker").ToStdString()) << "x";
  // The path comes out as blocker.ics/broken.ics. A plain file cannot serve as a folder, so the
  // save fails whatever rights the user running the tests has.
  m_Store.AdoptHandler(std::make_unique<CCountingCalendar>(L"Broken", Path(L"Blocker") + L"/broken.ics"));
  m_Settings.m_Calendars.Add(L"Broken");
  Open();
  const struct
  {
    const char* name;
    wxEventType type;
    int command;
    const wchar_t* told;
  } rows[] = {
      {"copy", wxEVT_MENU, 1011, L"The calendar Broken could not store the items."},
      {"move", wxEVT_BUTTON, 1012, L"The calendar Broken could not store the items.\nNo item was moved."},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Messages add up over the rows, so each row counts from here: the choice of calendar and the
    // failure report make two.
    const size_t shown = testing_seams::ShownMessages().size();
    Select({"e1"});
    testing_seams::PrepareAnswer(3);  // Home, Work, Dav, Broken
    testing_seams::PrepareAnswer(wxID_OK);
    Send(row.type, row.command);
    ASSERT_EQ(shown + 2, testing_seams::ShownMessages().size());
    EXPECT_EQ(wxString(L"Operation failed!"), Last().headline);
    EXPECT_EQ(wxString(row.told), Last().text);
    // Asks just whether Home is still among the item's calendars and leaves open whether the
    // record names Broken as well.
    EXPECT_TRUE(Calendars("e1").count("Home"));
    // Asked about Home alone, so that the failed save of Broken has no say in the answer.
    EXPECT_TRUE(m_Store.WaitForWrites(m_Home));
    EXPECT_EQ((Uids{"e1", "e2", "e3"}), Saved(L"Home"));
  }
}

TEST_F(ManagerCommands, TheTasksTabOffersOnlyCalendarsThatStoreTasks)
{
  m_Store.AdoptHandler(std::make_unique<COnlineCalendar>(L"Mail", L"Google Calendar (v3)"));
  auto off = std::make_unique<CCountingCalendar>(L"Off", Path(L"Off"));
  // A calendar that is switched off is missing from the choice on both tabs.
  off->m_Enabled = false;
  m_Store.AdoptHandler(std::move(off));
  m_Settings.m_Calendars.Add(L"Mail");
  m_Settings.m_Calendars.Add(L"Off");
  Open();
  // The answer of a choice that was cancelled: nothing is copied and no report appears, which is
  // why two commands end in two messages below.
  testing_seams::PrepareAnswer(wxNOT_FOUND);
  Send(wxEVT_BUTTON, 1011);
  EXPECT_EQ((std::vector<std::string>{"Home", "Work", "Dav", "Mail"}), Strings(Last().choices));
  // Turns to the tasks tab. Mail was offered for events and must now drop out.
  Send(wxEVT_BUTTON, 101);
  testing_seams::PrepareAnswer(wxNOT_FOUND);
  Send(wxEVT_BUTTON, 1011);
  EXPECT_EQ((std::vector<std::string>{"Home", "Work", "Dav"}), Strings(Last().choices));
  EXPECT_EQ(2u, testing_seams::ShownMessages().size());
}

TEST_F(ManagerCommands, CopyingWithNothingSelectedChangesNothingAndSaysNothing)
{
  Open();
  const int homeWrites = Writes(m_Home);
  testing_seams::PrepareAnswer(1);
  Send(wxEVT_MENU, 1011);
  // The calendar is still asked for, but no report follows the choice.
  EXPECT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(0, Writes(m_Work));
  EXPECT_EQ(homeWrites, Writes(m_Home));
  EXPECT_EQ(0, m_Windows->Redraws());
}

TEST_F(ManagerCommands, DeletingATaskTakesItsSubTasksAtEveryDepth)
{
  // RELATED-TO names the parent, so this makes a chain of top, mid and leaf, with other standing
  // outside it.
  Add("VTODO", {"UID:top", "SUMMARY:Top"}, m_Home);
  Add("VTODO", {"UID:mid", "SUMMARY:Mid", "RELATED-TO:top"}, m_Home);
  Add("VTODO", {"UID:leaf", "SUMMARY:Leaf", "RELATED-TO:mid"}, m_Home);
  Add("VTODO", {"UID:other", "SUMMARY:Other"}, m_Home);
  Flush();
  Open();
  Send(wxEVT_BUTTON, 101);
  // Here leaf is reached twice, by its own selection and as a sub-task below top, while mid is
  // reached through top alone. The question speaks of the 2 selected items although three tasks
  // go.
  Select({"top", "leaf"});
  testing_seams::PrepareAnswer(wxID_YES);
  Custom(CUSTOM_EVENT_MANAGER_DELETE, wxString(), 0);
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Do you want to delete the selected 2 items?", Last().text);
  for (const char* uid : {"top", "mid", "leaf"})
    EXPECT_EQ(nullptr, m_Store.GetComponent(uid)) << uid;
  EXPECT_EQ((std::vector<std::string>{"other"}), Shown());
  EXPECT_EQ((Uids{"e1", "e2", "e3", "other"}), Saved(L"Home"));
}

TEST_F(ManagerCommands, DeletingReportsTheReadOnlyItemsLeft)
{
  // With no question asked first, the one message of each row is the report.
  m_Settings.m_ShowDeleteConfirmations.m_Value = false;
  struct Row
  {
    const char* name;
    std::vector<std::string> selected;
    const wchar_t* report;
  } rows[] = {
      {"one read-only", {"r1"}, L"The selected item is read only and cannot be deleted."},
      {"three read-only of five", {"e1", "e2", "r1", "r2", "r3"},
       L"There were 3 read only items which were not deleted."},
  };
  Open();
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Select(row.selected);
    testing_seams::PrepareAnswer(wxID_OK);
    const size_t before = testing_seams::ShownMessages().size();
    Send(wxEVT_BUTTON, 1006);
    ASSERT_EQ(before + 1, testing_seams::ShownMessages().size());
    EXPECT_EQ(L"Unable to delete some items.", Last().headline);
    EXPECT_EQ(row.report, Last().text);
    EXPECT_NE(nullptr, m_Store.GetComponent(L"r1"));
  }
  // The second row deleted e1 and e2 in spite of the read-only items selected with them. Nothing
  // selected e3, so it is what remains in the file.
  EXPECT_EQ(nullptr, m_Store.GetComponent(L"e1"));
  EXPECT_EQ((Uids{"e3"}), Saved(L"Home"));
}

TEST_F(ManagerCommands, EditOpensAnEditorPerItemAndAsksAboveTen)
{
  for (int i = 0; i < 8; ++i)
    Add("VEVENT", {"UID:x" + std::to_string(i), "SUMMARY:More", "DTSTART:20260620T100000"}, m_Home);
  Flush();
  Open();
  // The eight items added here and the six of SetUp.
  ASSERT_EQ(14u, m_Window->m_ListBox->GetItemCount());
  for (int row = 0; row < 10; ++row)
    m_Window->m_ListBox->Select(row, true);
  // Ten rows are still opened without a question; the eleventh, selected below, brings it up.
  Send(wxEVT_BUTTON, 1007);
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
  EXPECT_EQ(10u, m_Host->m_Editors.size());
  EXPECT_EQ("event e1", m_Host->m_Editors.front());

  m_Host->m_Editors.clear();
  // Adds to the ten rows already selected, which makes eleven. After No not one of them is opened.
  m_Window->m_ListBox->Select(10, true);
  testing_seams::PrepareAnswer(wxID_NO);
  Custom(CUSTOM_EVENT_MANAGER_EDIT, wxString(), 0);
  EXPECT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_TRUE(m_Host->m_Editors.empty());
}

TEST_F(ManagerCommands, NewOpensAnEmptyEditorOfTheTabsKind)
{
  Open();
  // The same command number is sent once from the menu and once from the button, with the change
  // to the tasks tab in between.
  Send(wxEVT_MENU, 1010);
  Send(wxEVT_BUTTON, 101);
  Send(wxEVT_BUTTON, 1010);
  EXPECT_EQ((std::vector<std::string>{"new event", "new task"}), m_Host->m_Editors);
  EXPECT_EQ(CClock::Now(), m_Host->m_NewEventDate);
}

TEST_F(ManagerCommands, ChangeFieldsHandsOverTheSelectionAndFlushesOnOk)
{
  Open();
  Select({"e1", "e3"});
  // The host answers Cancel unless a test says otherwise.
  m_Host->m_ChangeFieldsAnswer = wxID_OK;
  Send(wxEVT_BUTTON, 1013);
  EXPECT_EQ((std::vector<std::string>{"e1", "e3"}), m_Host->m_Changed);
  EXPECT_TRUE(m_Host->m_ChangedEvents);
}

// The window asked for a redraw of every desktop window by hand after its
// changes; each change now reaches the windows through the store's notice.
TEST_F(ManagerCommands, EachChangeRedrawsTheWindowsOnceThroughTheStoresNotice)
{
  Add("VTODO", {"UID:done", "SUMMARY:Done", "STATUS:COMPLETED", "COMPLETED:20260601T100000Z"}, m_Home);
  Flush();
  m_Settings.m_ShowDeleteConfirmations.m_Value = false;
  Open();
  // The rows run in this order over one store and build on each other: the delete uses up e1, the
  // move takes e2 to Work, and the alarm resets work on e3. A new row needs an item that the rows
  // before it have left in place.
  const struct
  {
    const char* name;
    std::function<void()> change;
    int redraws;
  } rows[] = {
      {"a delete",
       [&] {
         Select({"e1"});
         Send(wxEVT_BUTTON, 1006);
       },
       1},
      {"a move",
       [&] {
         Select({"e2"});
         testing_seams::PrepareAnswer(1);  // Work
         testing_seams::PrepareAnswer(wxID_OK);
         Send(wxEVT_BUTTON, 1012);
       },
       1},
      {"a dismiss", [&] { Custom(CUSTOM_EVENT_MANAGER_RESET_ALARM, L"e3", 1035); }, 1},
      {"a completed time reset", [&] { Custom(CUSTOM_EVENT_MANAGER_RESET_STATUS, L"done", 1042); }, 1},
      {"a snooze reset, which no calendar keeps", [&] { Custom(CUSTOM_EVENT_MANAGER_RESET_ALARM, L"e3", 1034); }, 0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Taken anew for each row, as the counter runs on through the whole test. A move touches two
    // calendars and still adds 1.
    const int before = m_Windows->Redraws();
    row.change();
    EXPECT_EQ(before + row.redraws, m_Windows->Redraws());
  }
  EXPECT_EQ(nullptr, m_Store.GetComponent(L"e1"));
  EXPECT_EQ((Uids{"Work"}), Calendars("e2"));
}

TEST_F(ManagerCommands, AlarmResetsOfTheListWriteOnlyWhatLivesInTheCalendar)
{
  Open();
  // The snooze time is held by the alarm manager and not in the calendar file, which is why
  // resetting it below writes nothing.
  m_Alarms.SetAlarmSnoozeTime(wxDateTime(11, wxDateTime::Jun, 2026, 9, 0), L"e1");
  Select({"e1"});
  // The menu entry with the same number is "Select none".
  Send(wxEVT_MENU, 2017);
  EXPECT_EQ(0u, m_Window->m_ListBox->GetSelectedCount());
  EXPECT_TRUE(m_Alarms.GetAlarmSnoozeTime(L"e1").IsValid());

  const int writes = Writes(m_Home);
  Custom(CUSTOM_EVENT_MANAGER_RESET_ALARM, L"e1", 1034);
  EXPECT_FALSE(m_Alarms.GetAlarmSnoozeTime(L"e1").IsValid());
  // The host is told as well, so that the program around the window can drop the snooze too.
  EXPECT_EQ((std::vector<std::string>{"e1"}), m_Host->m_Snoozes);
  EXPECT_EQ(writes, Writes(m_Home));

  // Without computed alarms there is no next alarm to dismiss.
  Custom(CUSTOM_EVENT_MANAGER_RESET_ALARM, L"e1", 1037);
  EXPECT_EQ(writes, Writes(m_Home));
  EXPECT_EQ(0, m_Host->m_Extracts);

  Custom(CUSTOM_EVENT_MANAGER_RESET_ALARM, L"e1", 1035);
  // A dismissed alarm is stored with the item, so Home is written exactly once more and the host
  // is asked to collect the alarms again. The two resets before this one did neither.
  EXPECT_EQ(writes + 1, Writes(m_Home));
  EXPECT_EQ(1, m_Host->m_Extracts);
}

TEST_F(ManagerCommands, ResetCompletedTimeRemovesItAndWritesTheTask)
{
  Add("VTODO", {"UID:done", "SUMMARY:Done", "STATUS:COMPLETED", "COMPLETED:20260601T100000Z"}, m_Home);
  Flush();
  Open();
  Custom(CUSTOM_EVENT_MANAGER_RESET_STATUS, L"done", 1041);
  // Number 1041 leaves the completed time in place; 1042 below takes it out.
  EXPECT_NE("", testing_ical::Line(m_Store.GetComponent(L"done")->m_Component.get(), ICAL_COMPLETED_PROPERTY));
  Custom(CUSTOM_EVENT_MANAGER_RESET_STATUS, L"done", 1042);
  icalcomponent* task = m_Store.GetComponent(L"done")->m_Component.get();
  EXPECT_EQ("", testing_ical::Line(task, ICAL_COMPLETED_PROPERTY));
  // Just the time goes. The task stays completed, and it gets a LAST-MODIFIED line.
  EXPECT_EQ("STATUS:COMPLETED", testing_ical::Line(task, ICAL_STATUS_PROPERTY));
  EXPECT_NE("", testing_ical::Line(task, ICAL_LASTMODIFIED_PROPERTY));

  ASSERT_TRUE(m_Store.WaitForWrites(nullptr));
  std::ifstream in(Path(L"Home").ToStdString());
  std::stringstream text;
  text << in.rdbuf();
  // Searches for the start of the date as well, because the file still holds STATUS:COMPLETED and
  // the bare word would be found there.
  EXPECT_EQ(std::string::npos, text.str().find("COMPLETED:2026")) << text.str();
}

// Which rows a search text passes is the list's own affair.
TEST_F(ManagerCommands, ASearchFromTheListFillsTheSearchBoxAndClearingHidesItsButton)
{
  Open();
  Custom(CUSTOM_EVENT_MANAGER_FILTER, L"alpha", 0);
  EXPECT_EQ(L"alpha", m_Window->m_SearchText->GetValue());
  EXPECT_TRUE(m_Window->m_ClearSearchButton->IsShown());
  Send(wxEVT_BUTTON, 102);
  EXPECT_EQ(L"", m_Window->m_SearchText->GetValue());
  EXPECT_FALSE(m_Window->m_ClearSearchButton->IsShown());
  // All rows are back: three events of Home and three of Locked.
  EXPECT_EQ(6u, Shown().size());
}

// The selection commands used to leave Edit, Delete and the rest disabled
// over a selection they had just made.
TEST_F(ManagerCommands, SelectionCommandsUpdateTheCommandsThatNeedOne)
{
  Open();
  Send(wxEVT_MENU, 2016);
  EXPECT_EQ(6u, m_Window->m_ListBox->GetSelectedCount());
  EXPECT_TRUE(m_Window->m_DeleteButton->m_Enabled);
  EXPECT_EQ(L"Total: 6 (Selected: 6)", m_Window->m_DetailsText->GetLabel());
  Send(wxEVT_MENU, 2018);
  EXPECT_EQ(0u, m_Window->m_ListBox->GetSelectedCount());
  EXPECT_FALSE(m_Window->m_DeleteButton->m_Enabled);
  // r1, r2 and r3 share a summary: all but the last.
  Send(wxEVT_MENU, 2019);
  EXPECT_EQ(2u, m_Window->m_ListBox->GetSelectedCount());
  EXPECT_TRUE(m_Window->GetMenuBar()->FindItem(1012)->IsEnabled());
}

TEST_F(ManagerCommands, EscapeClosesUnlessBusy)
{
  Open();
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  m_Window->m_Busy = true;
  m_Window->GetEventHandler()->ProcessEvent(escape);
  // Closing puts the window on the list of windows to be deleted later, so the pointer is still
  // good and this list shows whether Escape had an effect.
  EXPECT_FALSE(wxPendingDelete.Member(m_Window));
  m_Window->m_Busy = false;
  m_Window->GetEventHandler()->ProcessEvent(escape);
  EXPECT_TRUE(wxPendingDelete.Member(m_Window));
  // The window is already on its way out, so TearDown must not destroy it a second time.
  m_Window = nullptr;
}

// Regression: Tab from the search field, where the window opens, went to
// Close and passed the rows by, so no row could be chosen with the keys
// short of leaving the window's commands behind.
TEST_F(ManagerCommands, ARowChosenWithTheKeysOpensWithEnterAndIsDeletedWithDelete)
{
  Open();
  m_Window->Raise();
  CComponentListBox* list = m_Window->m_ListBox;
  // Sends real key presses through the system. They reach whatever has the focus and arrive some
  // time later, so each step below waits until its effect shows before the next key is sent.
  wxUIActionSimulator keys;
  // Without a window manager the keys go where the pointer is.
  keys.MouseMove(m_Window->m_DetailsText->GetScreenRect().GetTopLeft());
  ASSERT_TRUE(PumpUntil(3000, [&] { return wxWindow::FindFocus() == m_Window->m_SearchText; }));
  keys.Char(WXK_TAB);
  ASSERT_TRUE(PumpUntil(3000, [&] { return wxWindow::FindFocus() == list; }));
  keys.Char(WXK_DOWN);
  ASSERT_TRUE(PumpUntil(3000, [&] { return list->GetSelectedCount() == 1; }));
  EXPECT_EQ(wxArrayString(1, L"e1"), list->GetSelectedItemGuids());
  keys.Char(WXK_RETURN);
  ASSERT_TRUE(PumpUntil(3000, [&] { return !m_Host->m_Editors.empty(); }));
  EXPECT_EQ((std::vector<std::string>{"event e1"}), m_Host->m_Editors);
  // Prepared before the key is sent, because the question comes up while the next line runs the
  // event loop.
  testing_seams::PrepareAnswer(wxID_YES);
  keys.Char(WXK_DELETE);
  ASSERT_TRUE(PumpUntil(3000, [&] { return !m_Store.GetComponent(L"e1"); }));
  EXPECT_EQ(L"Do you want to delete the selected item?", Last().text);
  EXPECT_EQ((std::vector<std::string>{"e2", "e3", "r1", "r2", "r3"}), Shown());
}

// Regression: the menus showed no keys, though Enter, Delete, Control+A
// and Escape run their commands.
TEST_F(ManagerCommands, TheMenusShowTheKeysOfTheirCommands)
{
  Open();
  // A menu that is attached to nothing belongs to the caller, hence the unique_ptr. With 1 as the
  // argument it offers the commands that need a selection.
  std::unique_ptr<wxMenu> list(CDialogNewManager::CreateListMenu(1));
  wxMenuBar* bar = m_Window->GetMenuBar();
  struct Row
  {
    int id;
    const wchar_t* label;
    // False for entries that are checked in the menu bar alone.
    bool inList;
  } const rows[] = {
      {1010, L"New", true},
      {1007, L"Edit (Enter)", true},
      {1006, L"Delete (Del)", true},
      {1011, L"Copy to", true},
      {2016, L"Select all (Ctrl-A)", false},
      {2017, L"Select none", false},
      {2004, L"Close (Esc)", false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.id);
    ASSERT_NE(nullptr, bar->FindItem(row.id));
    // GetItemLabelText strips accelerators and mnemonics, so a key shows up here just when it is
    // written into the label itself.
    EXPECT_EQ(row.label, bar->FindItem(row.id)->GetItemLabelText());
    if (row.inList)
    {
      EXPECT_EQ(row.label, list->FindItem(row.id)->GetItemLabelText());
    }
  }
}

// Regression: the window sees the keys of a menu bar opened with F10
// before the menu does, and Escape meant to close that menu closed the
// whole window.
TEST_F(ManagerCommands, EscapeInAnOpenMenuClosesTheMenuOnly)
{
  Open();
  m_Window->Raise();
  // Turns null when the window is deleted, so the test can notice a closed window without touching
  // a pointer to freed memory.
  wxWeakRef<wxWindow> window(m_Window);
  wxUIActionSimulator keys;
  keys.MouseMove(m_Window->m_DetailsText->GetScreenRect().GetTopLeft());
  ASSERT_TRUE(PumpUntil(3000, [&] { return wxWindow::FindFocus() == m_Window->m_SearchText; }));
  keys.Char(WXK_F10);
  ASSERT_TRUE(PumpUntil(3000, [&] { return m_Window->m_OpenMenus > 0; }));
  keys.Char(WXK_ESCAPE);
  // The weak reference is asked first, since m_Window may already point to a deleted window when
  // Escape has closed it.
  const bool menuClosed = PumpUntil(3000, [&] { return !window || m_Window->m_OpenMenus == 0; });
  // Done before the assertion, which leaves the test at once: TearDown would otherwise destroy a
  // window that is gone.
  if (!window)
    m_Window = nullptr;
  ASSERT_TRUE(window) << "Escape closed the window";
  ASSERT_TRUE(menuClosed);
  EXPECT_FALSE(wxPendingDelete.Member(m_Window));
  // With no menu open, Escape closes the window.
  keys.Char(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil(3000, [&] { return !window || wxPendingDelete.Member(m_Window); }));
  // The event loop may have deleted the window already, so it is destroyed here only if the weak
  // reference still holds it.
  if (window)
    m_Window->Destroy();
  m_Window = nullptr;
}

TEST_F(ManagerCommands, SortCommandsKeepTheDirectionPerList)
{
  CConfig* config = &m_Settings;
  // The number is the sort key and its sign the direction. Entry 1023 stands for 3, 1024 for 4 and
  // 1030 for 10, so the key is the entry's number less 1020, and -3 is the order of 3 reversed.
  config->m_ManagerEventSortColumn.m_Value = 3;
  Open();
  std::unique_ptr<wxMenu> menu(m_Window->CreateSortMenu());
  EXPECT_EQ(10u, menu->GetMenuItemCount());  // eight keys, a separator, reverse
  EXPECT_TRUE(menu->FindItem(1023)->IsChecked());
  EXPECT_FALSE(menu->FindItem(1018)->IsChecked());

  // Number 1018 reverses: 3 becomes -3, and the choice of another key keeps the sign, so 1024
  // gives -4 and not 4. Reversing once more gives 4.
  Send(wxEVT_MENU, 1018);
  EXPECT_EQ(-3, config->m_ManagerEventSortColumn.m_Value);
  // Equal summaries stay in UID order whatever the direction.
  EXPECT_EQ((std::vector<std::string>{"e3", "r1", "r2", "r3", "e2", "e1"}), Shown());
  Send(wxEVT_MENU, 1024);
  EXPECT_EQ(-4, config->m_ManagerEventSortColumn.m_Value);
  EXPECT_EQ(L"Sort by location", m_Window->m_SortButton->GetLabel());
  Send(wxEVT_MENU, 1018);
  EXPECT_EQ(4, config->m_ManagerEventSortColumn.m_Value);

  Send(wxEVT_BUTTON, 101);
  // The tasks list has a setting of its own, still at the 2 from SetUp, which the changes to the
  // events list have not touched.
  EXPECT_EQ(L"Sort by due time", m_Window->m_SortButton->GetLabel());
  menu.reset(m_Window->CreateSortMenu());
  // Ten keys, a separator and the reverse entry.
  EXPECT_EQ(12u, menu->GetMenuItemCount());
  Send(wxEVT_MENU, 1030);
  EXPECT_EQ(10, config->m_ManagerTodoSortColumn.m_Value);
  EXPECT_EQ(4, config->m_ManagerEventSortColumn.m_Value);

  // A stored value of no key marks no entry.
  config->m_ManagerTodoSortColumn.m_Value = 11;
  // By the same rule 11 would be entry 1031, one past the last, so the menu has to be built
  // without looking that entry up.
  menu.reset(m_Window->CreateSortMenu());
  for (int id = 1021; id <= 1030; ++id)
    EXPECT_FALSE(menu->FindItem(id)->IsChecked()) << id;
}

TEST_F(ManagerCommands, ShowCurrentIsStoredAndEmptiesTheSearch)
{
  Open();
  m_Window->m_SearchText->SetValue(L"alpha");
  Send(wxEVT_BUTTON, 1015);
  // The number of the button is itself the value stored as the show mode.
  EXPECT_EQ(1015, m_Settings.m_ManagerActiveFilter.m_Value);
  EXPECT_EQ(L"", m_Window->m_SearchText->GetValue());
  EXPECT_EQ(6u, Shown().size());
  // The three show buttons exclude each other, so the one chosen is on and the other two are off.
  EXPECT_TRUE(m_Window->m_ShowCurrentButton->m_Toggled);
  EXPECT_FALSE(m_Window->m_ShowOriginalButton->m_Toggled);
  EXPECT_FALSE(m_Window->m_ShowUpcomingButton->m_Toggled);
}

TEST_F(ManagerCommands, RightClickMenusOfferTheCommandsAndLeaveTheMenuBarWhole)
{
  Open();
  std::unique_ptr<wxMenu> list(CDialogNewManager::CreateListMenu(0));
  // With no row selected New stays available, while the commands that work on a selection are
  // disabled.
  EXPECT_TRUE(list->FindItem(1010)->IsEnabled());
  for (int id : {1007, 1006, 1011, 1012, 1013})
    EXPECT_FALSE(list->FindItem(id)->IsEnabled()) << id;

  wxMenuBar* bar = m_Window->GetMenuBar();
  // Counted before the right-click menu is built, as building it must not take any menu out of the
  // bar.
  const size_t menus = bar->GetMenuCount();
  std::unique_ptr<wxMenu> outside(m_Window->CreateMenuBarMenu());
  ASSERT_EQ(menus, outside->GetMenuItemCount());
  EXPECT_NE(nullptr, outside->FindItem(2019));
  // Deleting a menu deletes its submenus too. The bar is checked after that, since a submenu
  // shared with it would be gone by now and the lookup and the command below would fail.
  outside.reset();
  ASSERT_EQ(menus, bar->GetMenuCount());
  ASSERT_NE(nullptr, bar->FindItem(2016));
  Send(wxEVT_MENU, 2016);
  EXPECT_EQ(6u, m_Window->m_ListBox->GetSelectedCount());
}
}  // namespace
