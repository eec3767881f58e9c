// A local calendar's save that fails on the background writer, as the
// program saves: the store tells the real outcome, keeps the change and
// tries it again, and what no try could save is handed over for a
// recovery calendar instead of being lost with the run.
#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/SaveAnswers.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "model/UnsavedRecovery.h"
#include "util/AppPaths.h"

namespace failed_saves_test
{
std::string Item(const std::string& uid, const std::string& summary, const std::string& start = "DTSTART:20260217T090000Z")
{
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T080000Z\r\n" + start + "\r\nSUMMARY:" + summary +
         "\r\nEND:VEVENT\r\n";
}

// "UID=SUMMARY" of every item of the file, in file order.
std::vector<std::string> Items(const wxString& path)
{
  std::vector<std::string> items;
  if (!wxFileExists(path))
    return items;
  IcalComponentPtr root(icalparser_parse_string(ReadText(path).c_str()));
  if (!root)
    return items;
  for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT))
    items.push_back(std::string(icalcomponent_get_uid(c)) + "=" + icalcomponent_get_summary(c));
  return items;
}

// Default's file lies in a folder that is missing until the test makes it.
struct FailedSaves : testing::Test
{
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    CAppPaths::SetConfig(m_Folder.Path());
    m_Kinds.RescanPlugins();
    m_Store.SetPluginManager(&m_Kinds);
    m_Store.SaveInBackground(true);
    m_Default = MakeHandler(File());
  }
  void TearDown() override
  {
    m_Store.Clear(wxEmptyString, true);
    CAppPaths::SetConfig(wxString());
  }

  CCalendarHandler* MakeHandler(const wxString& file)
  {
    auto handler = std::make_unique<CiCalendarHandler>(nullptr, L"Default", L"iCalendar Format");
    handler->m_FileName = file;
    return m_Store.AdoptHandler(std::move(handler));
  }
  wxString File() const { return m_Folder.File(L"gone/Default.ics"); }
  void MendFolder() { ASSERT_TRUE(wxFileName::Mkdir(m_Folder.File(L"gone"))); }

  void Save(const std::string& text)
  {
    m_Store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(text.c_str())), m_Default,
                         CCalendarManager::MODE_SAVE);
    bool allWritten = false;
    m_Store.FlushComponents(allWritten);
  }
  // What AfterSaves answers on the GUI thread; empty when it never did.
  std::optional<bool> Answer()
  {
    auto answer = std::make_shared<std::optional<bool>>();
    m_Store.AfterSaves(m_Default, [answer](bool saved) { *answer = saved; });
    save_answers::Await(m_Store, m_Default);
    return *answer;
  }

  ScopedFolder m_Folder;
  CTestHost m_Host{&m_Store};
  CPluginManager m_Kinds;
  CCalendarManager m_Store;
  CCalendarHandler* m_Default = nullptr;
};

// A save left to the background counted as written: an import said
// "Imported 5 items successfully." beside "Write error!", and the items
// were gone at the next start. Each way the calendar is saved again takes
// the change that failed, in order with what came after it.
TEST_F(FailedSaves, AFailedSaveIsToldAndGoesOutWithTheCalendarsNextSave)
{
  const struct
  {
    const char* name;
    // Mends the calendar and saves it again; the file it saves to then.
    std::function<wxString(FailedSaves&)> then;
    std::vector<std::string> file;
  } rows[] = {
      {"a later version of the item",
       [](FailedSaves& t) {
         t.MendFolder();
         t.Save(Item("first", "Second version"));
         return t.File();
       },
       {"first=Second version"}},
      {"another item",
       [](FailedSaves& t) {
         t.MendFolder();
         t.Save(Item("other", "Other"));
         return t.File();
       },
       {"first=First version", "other=Other"}},
      {"the item's deletion",
       [](FailedSaves& t) {
         t.MendFolder();
         EXPECT_TRUE(t.m_Store.DeleteComponent(L"first", nullptr, true, false));
         return t.File();
       },
       {}},
      {"the end of the run",
       [](FailedSaves& t) {
         t.MendFolder();
         EXPECT_TRUE(t.m_Store.FinishSaves());
         return t.File();
       },
       {"first=First version"}},
      {"a new handler of the calendar with its path set right (a refresh)",
       [](FailedSaves& t) {
         t.m_Default = t.MakeHandler(t.m_Folder.File(L"Default.ics"));
         EXPECT_TRUE(t.m_Store.WaitForWrites(t.m_Default));
         return t.m_Folder.File(L"Default.ics");
       },
       {"first=First version"}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Host.Clear();
    Save(Item("first", "First version"));
    EXPECT_EQ(std::optional<bool>(false), Answer());
    EXPECT_FALSE(m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE).empty()) << "the writer's own error box";
    ASSERT_NE(nullptr, m_Store.GetComponent(L"first")) << "still shown";

    const wxString file = row.then(*this);
    EXPECT_EQ(std::optional<bool>(true), Answer());
    EXPECT_EQ(row.file, Items(file));
    EXPECT_TRUE(m_Store.TakeUnsaved().empty());

    m_Store.Clear(wxEmptyString, false);
    if (wxDirExists(m_Folder.File(L"gone")))
    {
      ASSERT_TRUE(wxFileName::Rmdir(m_Folder.File(L"gone"), wxPATH_RMDIR_RECURSIVE));
    }
  }
}

// What no try could save, at the end of the run: the last version of each
// item goes into a calendar of its own with its zone, a deletion is named,
// and nothing of it is lost silently.
TEST_F(FailedSaves, WhatNoTryCouldSaveIsKeptInARecoveryCalendar)
{
  Save(Item("dentist", "Dentist"));
  Save(Item("dentist", "Dentist moved", "DTSTART;TZID=Europe/Helsinki:20260218T100000"));
  Save(Item("plumber", "Plumber"));
  Save(Item("choir", "Choir"));
  EXPECT_TRUE(m_Store.DeleteComponent(L"choir", nullptr, true, false));
  EXPECT_FALSE(m_Store.FinishSaves());

  const std::vector<unsaved_recovery::UnsavedSave> unsaved = m_Store.TakeUnsaved();
  EXPECT_TRUE(m_Store.TakeUnsaved().empty()) << "handed over once";
  const wxDateTime now(17, wxDateTime::Dec, 2026, 2, 30, 5);
  const unsaved_recovery::Kept kept = unsaved_recovery::Keep(unsaved, m_Folder.Path(), now);
  ASSERT_EQ(1u, kept.calendars.size());
  EXPECT_EQ(L"Default", kept.calendars[0].calendarId);
  EXPECT_EQ((wxArrayString{2, std::array<wxString, 2>{L"Dentist moved", L"Plumber"}.data()}), kept.calendars[0].changed);
  EXPECT_EQ((wxArrayString{1, std::array<wxString, 1>{L"Choir"}.data()}), kept.calendars[0].deleted);
  EXPECT_TRUE(kept.written);
  EXPECT_EQ(m_Folder.File(L"unsaved-20261217-023005.ics"), kept.file);
  EXPECT_EQ((std::vector<std::string>{"dentist=Dentist moved", "plumber=Plumber"}), Items(kept.file));
  EXPECT_NE(std::string::npos, ReadText(kept.file).find("BEGIN:VTIMEZONE")) << ReadText(kept.file);

  // A second end within the same second keeps the first file.
  const std::string first = ReadText(kept.file);
  Save(Item("late", "Late"));
  EXPECT_FALSE(m_Store.FinishSaves());
  const unsaved_recovery::Kept again = unsaved_recovery::Keep(m_Store.TakeUnsaved(), m_Folder.Path(), now);
  EXPECT_NE(kept.file, again.file);
  EXPECT_EQ(first, ReadText(kept.file));
  EXPECT_EQ((std::vector<std::string>{"late=Late"}), Items(again.file));
}
// Regression: an item without a UID was left out of the recovery calendar
// and of the notice without a word, two such items would have stood for
// one, and a summary that is not UTF-8 was named as an empty line. Every
// changed item is in the file, and every item is named.
TEST_F(FailedSaves, EveryUnsavedItemIsKeptAndNamedWhateverItsUidAndBytes)
{
  auto saveOf = [](bool removal, std::initializer_list<std::string> texts) {
    unsaved_recovery::UnsavedSave save{L"Default", removal, {}};
    for (const std::string& text : texts)
      save.items.emplace_back(icalcomponent_new_from_string(text.c_str()));
    return save;
  };
  auto nameless = [](const std::string& summary) {
    return "BEGIN:VEVENT\r\nDTSTAMP:20260101T080000Z\r\nDTSTART:20260217T090000Z\r\n" + summary +
           "END:VEVENT\r\n";
  };
  std::vector<unsaved_recovery::UnsavedSave> saves;
  saves.push_back(saveOf(false, {nameless("SUMMARY:First without UID\r\n"), nameless("SUMMARY:Second without UID\r\n"),
                                 nameless("UID:\r\nSUMMARY:Empty UID\r\n"), nameless(""),
                                 Item("cafe", "Caf\xE9 (not UTF-8)"), Item("plain", "")}));
  saves.push_back(saveOf(true, {nameless("SUMMARY:Deleted without UID\r\n")}));
  const unsaved_recovery::Kept kept =
      unsaved_recovery::Keep(saves, m_Folder.Path(), wxDateTime(17, wxDateTime::Dec, 2026, 2, 30, 5));

  ASSERT_EQ(1u, kept.calendars.size());
  wxArrayString changed = kept.calendars[0].changed;
  changed.Sort();
  EXPECT_EQ(wxJoin(wxArrayString{6, std::array<wxString, 6>{L"Caf\u00e9 (not UTF-8)", L"Empty UID",
                                                             L"First without UID", L"Second without UID",
                                                             L"an event without a summary or UID", L"plain"}
                                        .data()},
                   L'|'),
            wxJoin(changed, L'|'));
  EXPECT_EQ(L"Deleted without UID", wxJoin(kept.calendars[0].deleted, L'|'));
  ASSERT_TRUE(kept.written);
  IcalComponentPtr file(icalparser_parse_string(ReadText(kept.file).c_str()));
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(6, icalcomponent_count_components(file.get(), ICAL_VEVENT_COMPONENT)) << ReadText(kept.file);
}

// A restore unpacks calendar files on another thread while the person may
// still change items. A save running beside it read the file before the
// restore replaced it and put that text back, or the restore wrote over a
// change saved a moment before: file work waits for the saves asked for
// before it, and the saves asked for after it wait for it.
TEST_F(FailedSaves, FileWorkRunsBetweenTheSavesAskedForBeforeAndAfterIt)
{
  MendFolder();
  Save(Item("before", "Asked for before"));
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<bool> started{false};
  std::vector<std::string> seen;
  m_Store.RunBesideSaves([&, open] {
    seen = Items(File());
    started = true;
    open.wait();
    WriteText(File(), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + Item("restored", "Restored") +
                          "END:VCALENDAR\r\n");
  });
  Save(Item("after", "Asked for after"));
  for (int i = 0; i < 500 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(started);
  gate.set_value();
  ASSERT_EQ(std::optional<bool>(true), Answer());
  EXPECT_EQ(std::vector<std::string>{"before=Asked for before"}, seen);
  EXPECT_EQ((std::vector<std::string>{"restored=Restored", "after=Asked for after"}), Items(File()));
}
}  // namespace failed_saves_test
