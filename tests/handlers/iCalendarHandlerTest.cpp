#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <cstdlib>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/confbase.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "model/SettingsCalendars.h"
#include "util/AppPaths.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "config/ConfigStore.h"
#include "handlers/CSVFile.h"
#include "handlers/CSVFormatHandler.h"
#include "handlers/CalendarRead.h"
#include "handlers/MonitorThread.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"

namespace
{
const char* const c_Kind = "iCalendar Format";

std::string Event(const std::string& uid, const std::string& summary, const std::string& extra = "")
{
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T080000Z\r\nDTSTART:20260217T090000Z\r\nSUMMARY:" +
         summary + "\r\n" + extra + "END:VEVENT\r\n";
}

std::string Calendar(const std::string& body)
{
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The libical components a caller hands to Write, Remove and Export.
class Items
{
public:
  Items(std::initializer_list<std::string> texts)
  {
    for (const std::string& text : texts) m_Array.Add(icalcomponent_new_from_string(text.c_str()));
  }
  ~Items()
  {
    for (icalcomponent* c : m_Array) icalcomponent_free(c);
  }
  CIcalComponentArray& Get() { return m_Array; }

private:
  CIcalComponentArray m_Array;
};

// UID and SUMMARY of every child of every VCALENDAR, in file order, one
// VCALENDAR per entry.
std::vector<std::vector<std::string>> Layout(const wxString& path)
{
  std::vector<std::vector<std::string>> layout;
  icalcomponent* root = icalparser_parse_string(ReadText(path).c_str());
  if (!root)
    return layout;
  auto visit = [&](icalcomponent* calendar) {
    std::vector<std::string> children;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
    {
      const char* uid = icalcomponent_get_uid(c);
      const char* summary = icalcomponent_get_summary(c);
      children.push_back(std::string(uid ? uid : "-") + "=" + (summary ? summary : ""));
    }
    layout.push_back(children);
  };
  if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
    visit(root);
  else
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
      visit(c);
  icalcomponent_free(root);
  return layout;
}

class iCalendarHandlerTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    CAppPaths::SetConfig(m_Folder.Path());
    m_Plugins = std::make_unique<CPluginManager>();
    m_Plugins->RescanPlugins();
    // The settings make their calendars' handlers in this store.
    m_Calendars = std::make_unique<CCalendarManager>();
    m_Calendars->SetPluginManager(m_Plugins.get());
    m_Host.m_Store = m_Calendars.get();
    m_Handler = std::make_unique<CiCalendarHandler>(nullptr, L"Home", c_Kind);
    m_Handler->SetStore(m_Calendars.get());
    m_Handler->m_FileName = m_Folder.File(L"home.ics");
  }
  void TearDown() override
  {
    m_Handler.reset();
    m_Host.m_Store = nullptr;
    m_Calendars.reset();
    m_Plugins.reset();
    CAppPaths::SetConfig(wxString());
  }

  CCalendarManager& Store() { return *m_Calendars; }
  std::unique_ptr<CPluginManager> m_Plugins;
  std::unique_ptr<CCalendarManager> m_Calendars;
  CSettingsCalendars m_Model{m_Calendars, m_Plugins};
  wxString Path() const { return m_Handler->GetFullPath(); }
  void Flush()
  {
    bool allWritten = false;
    Store().FlushComponents(allWritten);
  }
  // The written results posted so far, 1 for written and 0 for failed.
  std::vector<long> Written()
  {
    std::vector<long> results;
    for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN))
    {
      EXPECT_EQ(wxString(L"Home"), request.text);
      results.push_back(request.extra);
    }
    return results;
  }

  ScopedFolder m_Folder;
  CTestHost m_Host;
  std::unique_ptr<CiCalendarHandler> m_Handler;
};
}  // namespace

TEST_F(iCalendarHandlerTest, ReadDeliversEventsTasksAndZonesOfEveryCalendar)
{
  wxCopyFile(wxString(PLUMETRA_TEST_DATA_DIR) + L"/two-calendars-with-journal.ics", Path());
  ASSERT_TRUE(m_Handler->Read());
  Flush();
  EXPECT_NE(nullptr, Store().GetComponent(L"event-1"));
  EXPECT_NE(nullptr, Store().GetComponent(L"task-1"));
  EXPECT_NE(nullptr, Store().GetComponent(L"event-2"));
  EXPECT_EQ(nullptr, Store().GetComponent(L"journal-1"));
  EXPECT_NE(nullptr, CTimeConverter::FindTimeZone(L"Plumetra/Test-Zone"));
  EXPECT_TRUE(testing_seams::LogContains(L"Home: Read 2 VEVENTs and 1 VTODOs from file"));

  // A missing file is a warning and no items.
  m_Handler->m_FileName = m_Folder.File(L"missing.ics");
  EXPECT_FALSE(m_Handler->Read());
  EXPECT_TRUE(testing_seams::LogContains(L"does not exist."));
}

// The read in halves, as the start's load runs it: parsed on another thread,
// handed on a few items at a time with a flush after each.
TEST_F(iCalendarHandlerTest, AReadInSlicesFilesWhatOneReadFiles)
{
  // A changed occurrence written before its series: in a slice of its own
  // it would have found no series in the store and been dropped.
  const std::string moved = "RECURRENCE-ID:20260218T090000Z\r\nDTSTART:20260218T150000Z\r\n";
  WriteText(Path(), Calendar(Event("daily", "Moved standup", moved) + Event("one", "One") +
                             Event("daily", "Standup", "RRULE:FREQ=DAILY;COUNT=5\r\n") + Event("two", "Two")));
  std::unique_ptr<CCalendarRead> read = m_Handler->BeginRead();
  ASSERT_TRUE(read);
  std::thread([&] { read->Parse(); }).join();
  std::vector<size_t> sizes;
  for (bool done = false; !done;)
  {
    done = read->Deliver(1);
    Flush();
    sizes.push_back(Store().m_Components.size());
  }
  EXPECT_TRUE(read->Succeeded());
  ASSERT_EQ(4u, sizes.size()) << "one item per slice";
  EXPECT_EQ((std::vector<size_t>{1, 2, 3}), std::vector<size_t>(sizes.begin(), sizes.begin() + 3));
  size_t exceptions = 0;
  for (const auto& entry : Store().m_Components)
    exceptions += icalcomponent_get_first_property(entry.second->m_Component.get(), ICAL_RECURRENCEID_PROPERTY) ? 1 : 0;
  EXPECT_EQ(1u, exceptions);
  EXPECT_TRUE(testing_seams::LogContains(L"Home: Read 4 VEVENTs and 0 VTODOs from file"));
}

TEST_F(iCalendarHandlerTest, AReadInHalvesReportsAFailureAndKnowsWhenItIsStale)
{
  // A missing file: reported as Read reports it, once the result is handed on.
  m_Handler->m_FileName = m_Folder.File(L"missing.ics");
  std::unique_ptr<CCalendarRead> missing = m_Handler->BeginRead();
  missing->Parse();
  EXPECT_FALSE(testing_seams::LogContains(L"does not exist."));
  EXPECT_TRUE(missing->Deliver(100));
  EXPECT_FALSE(missing->Succeeded());
  EXPECT_TRUE(testing_seams::LogContains(L"does not exist."));

  // A newer read, or the calendar switched off, leaves an older one stale.
  m_Handler->m_FileName = m_Folder.File(L"home.ics");
  WriteText(Path(), Calendar(Event("one", "One")));
  std::unique_ptr<CCalendarRead> older = m_Handler->BeginRead();
  EXPECT_FALSE(older->IsSuperseded());
  ASSERT_TRUE(m_Handler->Read());
  EXPECT_TRUE(older->IsSuperseded());
  std::unique_ptr<CCalendarRead> newest = m_Handler->BeginRead();
  m_Handler->m_Enabled = false;
  EXPECT_TRUE(newest->IsSuperseded());
}

TEST_F(iCalendarHandlerTest, WriteReplacesWhereFoundAndAppendsNewItemsToTheFirstCalendar)
{
  WriteText(Path(), Calendar(Event("a", "A") + Event("b", "B")) + Calendar(Event("c", "C") + Event("d", "D")));
  chmod(Path().fn_str(), 0600);
  Items items{Event("c", "C2"), Event("new", "N")};
  ASSERT_TRUE(m_Handler->Write(items.Get()));
  // The file replaced by the working copy keeps its mode.
  struct stat info;
  ASSERT_EQ(0, stat(Path().fn_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777u);
  // A replaced item keeps its place in the file.
  const std::vector<std::vector<std::string>> expected = {{"a=A", "b=B", "new=N"}, {"c=C2", "d=D"}};
  EXPECT_EQ(expected, Layout(Path()));
  const std::string text = ReadText(Path());
  EXPECT_NE(std::string::npos, text.find("X-WR-CALNAME:Home"));
  EXPECT_FALSE(wxFileName::FileExists(Path() + L"-bak"));
  EXPECT_EQ(std::vector<long>{1}, Written());
}

TEST_F(iCalendarHandlerTest, FirstWriteCreatesTheFileWithOneCalendar)
{
  Items items{Event("a", "A")};
  ASSERT_TRUE(m_Handler->Write(items.Get()));
  const std::string text = ReadText(Path());
  for (const char* line : {"PRODID:-//Plumetra/iCalendarPlugin V1.13//EN", "VERSION:2.0", "METHOD:PUBLISH",
                           "X-WR-CALNAME:Home"})
    EXPECT_NE(std::string::npos, text.find(line)) << line;
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"a=A"}}), Layout(Path()));
}

TEST_F(iCalendarHandlerTest, RemoveTakesEveryChildWithTheUidAndCreatesAMissingFile)
{
  WriteText(Path(), Calendar(Event("a", "A1") + Event("a", "A2") + Event("b", "B")) + Calendar(Event("a", "A3")));
  Items items{Event("a", "")};
  ASSERT_TRUE(m_Handler->Remove(items.Get()));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"b=B"}, {}}), Layout(Path()));

  m_Handler->m_FileName = m_Folder.File(L"new.ics");
  ASSERT_TRUE(m_Handler->Remove(items.Get()));
  EXPECT_TRUE(wxFileName::FileExists(m_Folder.File(L"new.ics")));
  EXPECT_EQ((std::vector<long>{1, 1}), Written());
}

// Each failure leaves the file as it was, tells the user and posts the
// failed result, so an editor waiting for the write does not wait for ever.
TEST_F(iCalendarHandlerTest, AFailedWriteLeavesTheFileWholeAndPostsTheFailure)
{
  struct Row
  {
    const char* name;
    const char* message;  // a part of the text shown
    std::function<void(const wxString& folder, const wxString& file)> prepare;
  } rows[] = {
      {"read-only folder", "Unable to make a temporary copy",
       [](const wxString& folder, const wxString&) { chmod(folder.fn_str(), 0555); }},
      {"read-only file", "for writing", [](const wxString&, const wxString& file) { chmod(file.fn_str(), 0444); }},
      {"missing folder", "does not exits", nullptr},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    ScopedFolder folder;
    wxString file = folder.File(L"cal.ics");
    const std::string original = Calendar(Event("a", "A"));
    WriteText(file, original);
    if (row.prepare)
      row.prepare(folder.Path(), file);
    else
      file = folder.File(L"gone/cal.ics");
    m_Handler->m_FileName = file;
    m_Host.Clear();
    for (bool remove : {false, true})
    {
      ScopedFileModesApply modes;
      Items items{Event("a", "changed")};
      EXPECT_FALSE(remove ? m_Handler->Remove(items.Get()) : m_Handler->Write(items.Get()));
    }
    if (row.prepare)
    {
      EXPECT_EQ(original, ReadText(file));
    }
    EXPECT_FALSE(wxFileName::FileExists(file + L"-bak"));
    EXPECT_EQ((std::vector<long>{0, 0}), Written());
    const std::vector<PostedRequest> messages = m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE);
    ASSERT_EQ(2u, messages.size());
    EXPECT_TRUE(messages[0].text.StartsWith(L"Write error!\n")) << messages[0].text;
    EXPECT_TRUE(messages[0].text.Contains(row.message)) << messages[0].text;
    EXPECT_EQ(516, messages[0].extra);
  }
}

// Regression: libical drops the result of the write it does on release, so a
// short write (a full disk) replaced the calendar by a cut-off copy.
TEST_F(iCalendarHandlerTest, AShortWriteIsCaughtBeforeTheFileIsReplaced)
{
  const std::string original = Calendar(Event("a", "A"));
  WriteText(Path(), original);
  Items items{Event("big", "B", "DESCRIPTION:" + std::string(64 * 1024, 'x') + "\r\n")};
  {
    // Writes past 16 KiB fail as they would on a full disk.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_FALSE(m_Handler->Write(items.Get()));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(original, ReadText(Path()));
  EXPECT_FALSE(wxFileName::FileExists(Path() + L"-bak"));
  EXPECT_EQ(std::vector<long>{0}, Written());
  const std::vector<PostedRequest> messages = m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE);
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"Unable to make a temporary copy")) << messages[0].text;
}

// Regression: libical reads a calendar cut off before its last line as
// empty, and writing one item replaced all the others.
TEST_F(iCalendarHandlerTest, AFileThatDoesNotParseIsNeverOverwritten)
{
  const std::string cut = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + Event("a", "A") + Event("b", "B");
  WriteText(Path(), cut);
  Items items{Event("c", "C")};
  EXPECT_FALSE(m_Handler->Write(items.Get()));
  EXPECT_FALSE(m_Handler->Remove(items.Get()));
  EXPECT_EQ(cut, ReadText(Path()));
  EXPECT_EQ((std::vector<long>{0, 0}), Written());
  EXPECT_EQ(2u, m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE).size());

  // An empty or blank file is a calendar without items.
  WriteText(Path(), " \r\n");
  EXPECT_TRUE(m_Handler->Write(items.Get()));
}

// Regression: libical keeps a component without a name (an empty "BEGIN:",
// or an X- one whose name its parser drops) but cannot write it out: the
// write crashed, or for a nested one failed, and the change was lost.
TEST_F(iCalendarHandlerTest, ComponentsWithoutANameDoNotStopAWrite)
{
  const struct
  {
    const char* name;
    std::string text;
  } rows[] = {
      {"the 13 bytes after the calendar", Calendar(Event("a", "A")) + "\r\nBEGIN:\nEND:"},
      {"the 13 bytes alone", "\r\nBEGIN:\nEND:"},
      {"an empty component in the calendar", Calendar("BEGIN:\r\nEND:\r\n" + Event("a", "A"))},
      {"an X- component after the calendar",
       Calendar(Event("a", "A")) + "BEGIN:X-OTHER\r\nX-NOTE:kept?\r\nEND:X-OTHER\r\n"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    WriteText(Path(), row.text);
    m_Host.Clear();
    Items changed{Event("a", "changed")};
    EXPECT_TRUE(m_Handler->Write(changed.Get()));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"a=changed"}}), Layout(Path()));
    Items removed{Event("a", "")};
    EXPECT_TRUE(m_Handler->Remove(removed.Get()));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{}}), Layout(Path()));
    EXPECT_EQ((std::vector<long>{1, 1}), Written());
  }
}

// Calendars and exports hold the user's items: a file made for them is the
// user's only, whatever the umask; one that exists keeps its mode.
TEST_F(iCalendarHandlerTest, FilesOfItemsAreMadeForTheUserOnly)
{
  const mode_t savedMask = umask(022);
  CCSVFormatHandler csv(nullptr, wxString(), L"Comma Separated Values");
  const struct
  {
    const char* name;
    std::function<bool(CiCalendarHandler& handler, const wxString& path, CIcalComponentArray& items)> write;
  } rows[] = {
      {"calendar",
       [](CiCalendarHandler& handler, const wxString& path, CIcalComponentArray& items) {
         handler.m_FileName = path;
         return handler.Write(items);
       }},
      {"iCalendar export",
       [](CiCalendarHandler& handler, const wxString& path, CIcalComponentArray& items) {
         return handler.Export(items, path);
       }},
      {"CSV export",
       [&csv](CiCalendarHandler&, const wxString& path, CIcalComponentArray& items) {
         return csv.Export(items, path);
       }},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const wxString path = m_Folder.File(wxString(row.name) + L".file");
    Items items{Event("a", "Doctor")};
    ASSERT_TRUE(row.write(*m_Handler, path, items.Get()));
    struct stat info;
    ASSERT_EQ(0, stat(path.fn_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777);

    ASSERT_EQ(0, chmod(path.fn_str(), 0644));
    ASSERT_TRUE(row.write(*m_Handler, path, items.Get()));
    ASSERT_EQ(0, stat(path.fn_str(), &info));
    EXPECT_EQ(0644u, info.st_mode & 07777);
  }
  umask(savedMask);
}

TEST_F(iCalendarHandlerTest, ARelativeNameLivesInTheConfigurationFolder)
{
  m_Handler->m_FileName = L"relative.ics";
  Items items{Event("a", "A")};
  ASSERT_TRUE(m_Handler->Write(items.Get()));
  EXPECT_TRUE(wxFileName::FileExists(m_Folder.File(L"relative.ics")));
  EXPECT_EQ(wxString(L"relative.ics"), m_Handler->GetBackupFile());
  EXPECT_EQ(wxString(L"relative"), m_Handler->GetSuggestedName());
  EXPECT_TRUE(m_Handler->Read());
}

TEST_F(iCalendarHandlerTest, ImportsIcsAndVcsNamesAndGivesItemsWithoutUidANewOne)
{
  struct Row
  {
    const wchar_t* path;
    bool accepted;
  } rows[] = {{L"a.ics", true}, {L"A.ICS", true}, {L"b.vcs", true}, {L"c.ical", false}, {L"ics", true}};
  for (const Row& row : rows) EXPECT_EQ(row.accepted, m_Handler->CanImport(row.path)) << row.path;

  WriteText(m_Folder.File(L"in.ics"), Calendar(Event("kept", "K") + "BEGIN:VTODO\r\nSUMMARY:no uid\r\nEND:VTODO\r\n" +
                                               "BEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\n"));
  CIcalComponentArray imported;
  ASSERT_TRUE(m_Handler->Import(imported, m_Folder.File(L"in.ics")));
  ASSERT_EQ(2u, imported.GetCount());
  EXPECT_STREQ("kept", icalcomponent_get_uid(imported[0]));
  const char* fresh = icalcomponent_get_uid(imported[1]);
  ASSERT_NE(nullptr, fresh);
  EXPECT_GT(strlen(fresh), 10u);
  for (icalcomponent* c : imported) icalcomponent_free(c);
  EXPECT_FALSE(m_Handler->Import(imported, m_Folder.File(L"none.ics")));
}

// The import's file is read and parsed on a thread of its own; its items
// reach the filing on this one, a series before the item that changes one
// of its occurrences (whatever the file's order) and each with a UID.
TEST_F(iCalendarHandlerTest, AnImportParsedOnAnotherThreadFilesSeriesFirstAndReportsAFileItCannotRead)
{
  const std::string moved = "BEGIN:VEVENT\r\nUID:series\r\nRECURRENCE-ID:20260224T090000Z\r\nDTSTAMP:20260101T080000Z\r\n"
                            "DTSTART:20260225T090000Z\r\nSUMMARY:Moved\r\nEND:VEVENT\r\n";
  const std::string zone = "BEGIN:VTIMEZONE\r\nTZID:Plumetra/Import-Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                           "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  WriteText(m_Folder.File(L"in.ics"),
            Calendar(moved + zone + Event("series", "Weekly", "RRULE:FREQ=WEEKLY\r\n") +
                     "BEGIN:VTODO\r\nSUMMARY:no uid\r\nEND:VTODO\r\nBEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\n") +
                Calendar(Event("second", "In the second calendar")));
  wxMkdir(m_Folder.File(L"folder.ics"));
  const struct
  {
    const char* name;
    const wchar_t* file;
    std::vector<std::string> filed;  // SUMMARYs in the order filed; empty: the read fails
  } rows[] = {
      {"file", L"in.ics", {"Weekly", "no uid", "In the second calendar", "Moved"}},
      {"missing", L"none.ics", {}},
      {"folder", L"folder.ics", {}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<std::string> filed;
    int failures = 0;
    ImportFiling filing;
    filing.file = [&](IcalComponentPtr item) {
      const char* uid = icalcomponent_get_uid(item.get());
      EXPECT_TRUE(uid && *uid);
      filed.push_back(icalcomponent_get_summary(item.get()));
    };
    filing.failed = [&] { ++failures; };
    CiCalendarHandler importer(nullptr, wxString(), c_Kind);
    std::unique_ptr<CCalendarRead> read = importer.BeginImport(m_Folder.File(row.file), filing);
    ASSERT_NE(nullptr, read);
    std::thread parse([&] { read->Parse(); });
    parse.join();
    // A slice at a time, as the program hands them on.
    int slices = 0;
    while (!read->Deliver(1) && ++slices < 100)
    {
    }
    EXPECT_EQ(row.filed, filed);
    EXPECT_EQ(row.filed.empty() ? 1 : 0, failures);
  }
  EXPECT_NE(nullptr, CTimeConverter::FindTimeZone(L"Plumetra/Import-Zone"));
}

TEST_F(iCalendarHandlerTest, ExportWritesCleanItemsAndReplacesTheTargetOnlyWhenComplete)
{
  Items items{"BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:S\r\nX-PLUMETRA-READONLY:1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
              "TRIGGER:-PT5M\r\nX-PLUMETRA-ALARM-NOSOUND:1\r\nEND:VALARM\r\nEND:VEVENT\r\n"};
  WriteText(m_Folder.File(L"out.ics"), "old content");
  CiCalendarHandler exporter(nullptr, wxString(), c_Kind);
  ASSERT_TRUE(exporter.Export(items.Get(), m_Folder.File(L"out")));
  const std::string text = ReadText(m_Folder.File(L"out.ics"));
  EXPECT_EQ(std::string::npos, text.find("X-")) << text;
  EXPECT_NE(std::string::npos, text.find("DTSTAMP:20260217T093000Z")) << text;
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"x=S"}}), Layout(m_Folder.File(L"out.ics")));
  // The caller's items are untouched.
  EXPECT_NE(nullptr, icalcomponent_get_first_property(items.Get()[0], ICAL_X_PROPERTY));
  EXPECT_EQ(nullptr, icalcomponent_get_first_property(items.Get()[0], ICAL_DTSTAMP_PROPERTY));

  // A folder that takes no new file: the old export stays whole.
  chmod(m_Folder.Path().fn_str(), 0555);
  {
    ScopedFileModesApply modes;
    EXPECT_FALSE(exporter.Export(items.Get(), m_Folder.File(L"out.ics")));
  }
  chmod(m_Folder.Path().fn_str(), 0755);
  EXPECT_EQ(text, ReadText(m_Folder.File(L"out.ics")));
  ASSERT_EQ(1u, m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE).size());
}

// The manager copies the items on the GUI thread and writes the file on
// another, by which time the store may have let the items go.
TEST_F(iCalendarHandlerTest, AnExportWritesItsCopiesOnAnotherThreadAfterTheItemsAreGone)
{
  std::unique_ptr<CCalendarExport> out;
  {
    Items items{Event("first", "One"), Event("second", "Two")};
    CiCalendarHandler exporter(nullptr, L"Home", c_Kind);
    out = exporter.BeginExport(m_Folder.File(L"later"));
    ASSERT_NE(nullptr, out);
    for (icalcomponent* item : items.Get()) out->Add(item);
  }
  bool written = false;
  std::thread writer([&] { written = out->Write(); });
  writer.join();
  EXPECT_TRUE(written);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"first=One", "second=Two"}}), Layout(m_Folder.File(L"later.ics")));
  EXPECT_NE(std::string::npos, ReadText(m_Folder.File(L"later.ics")).find("X-WR-CALNAME:Home"));
}

TEST_F(iCalendarHandlerTest, SettingsRoundTripThroughTheKindsGroup)
{
  wxConfigBase* store = config_store::Store();
  CiCalendarHandler writer(store, L"Work/Team", c_Kind);
  CalendarHandlerSetting** rows = writer.GetSettings(false);
  EXPECT_EQ(CalendarHandlerSetting::TYPE_FILE, rows[0]->m_Type);
  EXPECT_TRUE(rows[0]->m_ShowInWizard);
  EXPECT_EQ(CalendarHandlerSetting::TYPE_BOOL, rows[1]->m_Type);
  EXPECT_FALSE(rows[1]->m_ShowInWizard);
  EXPECT_EQ(nullptr, rows[2]);
  rows[0]->m_StringValue = L"work.ics";
  rows[1]->m_BoolValue = true;
  writer.SetSettings(rows);

  CiCalendarHandler reader(store, L"Work/Team", c_Kind);
  EXPECT_EQ(wxString(L"work.ics"), reader.m_FileName);
  EXPECT_TRUE(reader.m_Monitor);
  EXPECT_EQ(wxString(), store->GetPath());
  std::unique_ptr<CCalendarHandler> copy = reader.Duplicate();
  EXPECT_EQ(wxString(L"work.ics"), copy->GetBackupFile());

  // The wizard's calendar in the making is never stored.
  CiCalendarHandler dummy(store, L"Dummy", c_Kind);
  dummy.m_FileName = L"dummy.ics";
  dummy.WriteSettings();
  EXPECT_FALSE(store->Exists(wxString(c_Kind) + L"/Dummy"));
  store->DeleteGroup(c_Kind);
}

TEST_F(iCalendarHandlerTest, AConfiguredCalendarLoadsIsWrittenBackAndWatched)
{
  const int savedInterval = CMonitorThread::c_PollIntervalMs;
  CMonitorThread::c_PollIntervalMs = 20;
  WriteText(Path(), Calendar(Event("a", "Before", "LAST-MODIFIED:20260101T080000Z\r\n")));
  wxConfigBase* settings = config_store::Store();
  settings->Write(L"/Calendars/Count", 1);
  settings->Write(L"/Calendars/Calendar1/Name", L"Local");
  settings->Write(L"/Calendars/Calendar1/Plugin", c_Kind);
  settings->Write(L"/Calendars/Calendar1/Enabled", true);
  settings->Write(wxString(L"/") + c_Kind + L"/Local/Filename", Path());
  settings->Write(wxString(L"/") + c_Kind + L"/Local/Monitor", true);
  settings->SetPath(L"/");
  CConfig::Current()->Load();
  settings->DeleteGroup(L"/Calendars");
  settings->DeleteGroup(wxString(L"/") + c_Kind);

  CCalendarHandler* handler = Store().FindHandler(L"Local");
  ASSERT_NE(nullptr, handler);
  ASSERT_TRUE(handler->Read());
  Flush();
  ASSERT_NE(nullptr, Store().GetComponent(L"a"));

  // Changed in the model: written back at the flush, by the worker as in
  // the program.
  Store().SaveInBackground(true);
  CHandlerArray handlers;
  handlers.Add(handler);
  Store().AddComponent(IcalComponentPtr(icalcomponent_new_from_string(
                           Event("a", "After", "LAST-MODIFIED:20260201T080000Z\r\n").c_str())),
                       handlers, CCalendarManager::MODE_WRITE | CCalendarManager::MODE_OVERWRITE);
  Flush();
  EXPECT_TRUE(Store().WaitForWrites(handler));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"a=After"}}), Layout(Path()));
  auto reloaded = [this] {
    for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_RELOAD_CALENDAR))
    {
      if (request.text == L"Local")
        return true;
    }
    return false;
  };
  // The write back is our own: no reload, once the monitor has looked at
  // the file as the write left it. Regression: a fixed wait passed whatever
  // the program did when the monitor had not looked yet.
  auto* local = dynamic_cast<CiCalendarHandler*>(handler);
  ASSERT_NE(nullptr, local);
  ASSERT_NE(nullptr, local->m_MonitorThread);
  ASSERT_TRUE(WaitForFreshLook(*local->m_MonitorThread));
  EXPECT_FALSE(reloaded());

  // Changed by another program: the calendar asks to be reloaded.
  m_Host.Clear();
  WriteText(Path(), Calendar(Event("a", "Elsewhere")));
  EXPECT_TRUE(WaitUntil(reloaded));
  m_Host.m_Store = nullptr;
  m_Calendars.reset();
  CMonitorThread::c_PollIntervalMs = savedInterval;
}

TEST_F(iCalendarHandlerTest, WrittenAndExportedItemsCarryTheirZoneOnce)
{
  auto zoned = [](const std::string& uid) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T080000Z\r\n"
           "DTSTART;TZID=Europe/Berlin:20260217T090000\r\nEND:VEVENT\r\n";
  };
  WriteText(Path(), Calendar("X-WR-CALNAME:Old name\r\n" + Event("a", "A")));
  Items items{zoned("z1"), zoned("z2")};
  ASSERT_TRUE(m_Handler->Write(items.Get()));
  ASSERT_TRUE(m_Handler->Write(items.Get()));
  ASSERT_TRUE(m_Handler->Export(items.Get(), m_Folder.File(L"export.ics")));
  for (const wxString& file : {Path(), m_Folder.File(L"export.ics")})
  {
    const std::string text = ReadText(file);
    // The definition goes by the name the items use, so readers find it.
    const size_t first = text.find("\nTZID:Europe/Berlin\r");
    EXPECT_NE(std::string::npos, first) << text;
    EXPECT_EQ(std::string::npos, text.find("\nTZID:", first + 1)) << text;
  }
  const std::string text = ReadText(Path());
  EXPECT_NE(std::string::npos, text.find("X-WR-CALNAME:Home"));
  EXPECT_EQ(std::string::npos, text.find("Old name"));
}

TEST_F(iCalendarHandlerTest, ACalendarReachedThroughALinkStaysALink)
{
  WriteText(m_Folder.File(L"real.ics"), Calendar(Event("a", "A")));
  ASSERT_EQ(0, symlink(m_Folder.File(L"real.ics").fn_str(), Path().fn_str()));
  Items items{Event("b", "B")};
  ASSERT_TRUE(m_Handler->Write(items.Get()));
  struct stat info;
  ASSERT_EQ(0, lstat(Path().fn_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"a=A", "b=B"}}), Layout(m_Folder.File(L"real.ics")));
}

// Another iCalendar implementation must read what we write.
TEST_F(iCalendarHandlerTest, TheWrittenFileParsesWithPythonIcalendar)
{
  // The Debian package serves the system's interpreter, which another
  // python3 earlier on the PATH would not see.
  std::string python;
  for (const char* candidate : {"python3", "/usr/bin/python3"})
  {
    if (system((std::string(candidate) + " -c 'import icalendar' >/dev/null 2>&1").c_str()) == 0)
    {
      python = candidate;
      break;
    }
  }
  if (python.empty())
    GTEST_SKIP() << "python3-icalendar is not installed; the interoperability check did not run";
  WriteText(Path(), Calendar(Event("old", "Old")));
  Items items{Event("a", "Ünïcode, with; separators", "DESCRIPTION:line one\\nline two\r\n"),
              "BEGIN:VTODO\r\nUID:t\r\nDTSTAMP:20260101T080000Z\r\nSUMMARY:Task\r\nDUE;VALUE=DATE:20260220\r\n"
              "END:VTODO\r\n"};
  ASSERT_TRUE(m_Handler->Write(items.Get()));
  const std::string script =
      "import sys, icalendar\n"
      "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
      "uids = sorted(str(c['UID']) for c in cal.walk() if c.name in ('VEVENT', 'VTODO'))\n"
      "assert uids == ['a', 'old', 't'], uids\n"
      "assert [str(c['SUMMARY']) for c in cal.walk('VEVENT') if c['UID'] == 'a'] == "
      "['Ünïcode, with; separators']\n";
  WriteText(m_Folder.File(L"check.py"), script);
  const std::string command =
      python + " '" + std::string(m_Folder.File(L"check.py").fn_str()) + "' '" + std::string(Path().fn_str()) + "'";
  EXPECT_EQ(0, system(command.c_str()));
}

namespace
{
// Each item of an iCalendar text as "UID|RECURRENCE-ID|DTSTART|SUMMARY|STATUS|EXDATEs", sorted: what a
// series and its moved occurrences must keep through every save, read and export.
std::vector<std::string> SeriesKeys(const std::string& text)
{
  std::vector<std::string> keys;
  icalcomponent* root = icalparser_parse_string(text.c_str());
  if (!root)
    return keys;
  for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
  {
    auto text = [c](icalproperty_kind kind) {
      icalproperty* p = icalcomponent_get_first_property(c, kind);
      const char* value = p ? icalproperty_get_value_as_string(p) : nullptr;
      return std::string(value ? value : "");
    };
    std::string key = text(ICAL_UID_PROPERTY) + "|" + text(ICAL_RECURRENCEID_PROPERTY) + "|" +
                      text(ICAL_DTSTART_PROPERTY) + "|" + text(ICAL_SUMMARY_PROPERTY) + "|" + text(ICAL_STATUS_PROPERTY);
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
      key += "|x" + std::string(icalproperty_get_value_as_string(p));
    keys.push_back(key);
  }
  icalcomponent_free(root);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The key the store files an item under: a moved occurrence's UID with its RECURRENCE-ID's text.
std::vector<wxString> StoreKeys(const std::string& text)
{
  std::vector<wxString> keys;
  icalcomponent* root = icalparser_parse_string(text.c_str());
  for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
  {
    wxString key = wxString::FromUTF8(icalcomponent_get_uid(c));
    if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
      key += wxString::FromUTF8(icaltime_as_ical_string(icalcomponent_get_recurrenceid(c)));
    keys.push_back(key);
  }
  icalcomponent_free(root);
  return keys;
}

std::string Weekly(const std::string& uid, const std::string& start, const std::string& extra = "")
{
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T080000Z\r\nDTSTART" + start +
         "\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\nSUMMARY:Meeting\r\n" + extra + "END:VEVENT\r\n";
}

std::string Moved(const std::string& uid, const std::string& rid, const std::string& start,
                  const std::string& extra = "")
{
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T080000Z\r\nRECURRENCE-ID" + rid + "\r\nDTSTART" +
         start + "\r\nSUMMARY:Meeting moved\r\n" + extra + "END:VEVENT\r\n";
}
}  // namespace

// Moved occurrences were written back under a UID of their own, marked read
// only, beside a series that excluded them: the next read found no series
// for them and dropped them.
TEST_F(iCalendarHandlerTest, MovedOccurrencesKeepTheirSeriesThroughImportRestartAndExport)
{
  const std::string berlin = ";TZID=Europe/Berlin:";
  const struct
  {
    const char* name;
    std::string items;
  } cases[] = {
      {"in the series' zone",
       Weekly("s", berlin + "20260302T090000") + Moved("s", berlin + "20260309T090000", berlin + "20260309T110000")},
      {"in another zone", Weekly("s", berlin + "20260302T090000") +
                              Moved("s", berlin + "20260309T090000", ";TZID=America/New_York:20260309T060000")},
      {"in UTC", Weekly("s", ":20260302T090000Z") + Moved("s", ":20260309T090000Z", ":20260309T110000Z")},
      {"of an all-day series",
       Weekly("s", ";VALUE=DATE:20260302") + Moved("s", ";VALUE=DATE:20260309", ";VALUE=DATE:20260310")},
      {"to another day", Weekly("s", ":20260302T090000Z") + Moved("s", ":20260309T090000Z", ":20260311T150000Z")},
      {"cancelled", Weekly("s", ":20260302T090000Z") +
                        Moved("s", ":20260309T090000Z", ":20260309T090000Z", "STATUS:CANCELLED\r\n")},
      {"several of one series", Weekly("s", ":20260302T090000Z") +
                                    Moved("s", ":20260309T090000Z", ":20260309T110000Z") +
                                    Moved("s", ":20260316T090000Z", ":20260316T070000Z") +
                                    Moved("s", ":20260323T090000Z", ":20260324T090000Z")},
      {"listed before its series",
       Moved("s", ":20260309T090000Z", ":20260309T110000Z") + Weekly("s", ":20260302T090000Z")},
      {"beside the series' own exclusion", Weekly("s", ":20260302T090000Z", "EXDATE:20260330T090000Z\r\n") +
                                               Moved("s", ":20260309T090000Z", ":20260309T110000Z")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string source = Calendar(c.items);
    const std::vector<std::string> expected = SeriesKeys(source);
    wxRemoveFile(Path());

    // Imported into the calendar, as an import hands the store each item.
    icalcomponent* parsed = icalparser_parse_string(source.c_str());
    for (icalcomponent* item = icalcomponent_get_first_component(parsed, ICAL_VEVENT_COMPONENT); item;
         item = icalcomponent_get_next_component(parsed, ICAL_VEVENT_COMPONENT))
      Store().AddComponent(IcalComponentPtr(icalcomponent_new_clone(item)), m_Handler.get(),
                           CCalendarManager::MODE_SAVE);
    icalcomponent_free(parsed);
    Flush();
    const std::string written = ReadText(Path());
    EXPECT_EQ(expected, SeriesKeys(written)) << written;
    EXPECT_EQ(std::string::npos, written.find("X-PLUMETRA-READONLY")) << written;
    for (const wxString& key : StoreKeys(source))
      EXPECT_NE(nullptr, Store().GetComponent(key)) << key;

    // The next start reads the file into a fresh store.
    CCalendarManager restarted;
    restarted.SetPluginManager(m_Plugins.get());
    m_Host.m_Store = &restarted;
    CiCalendarHandler reader(nullptr, L"Home", c_Kind);
    reader.SetStore(&restarted);
    reader.m_FileName = Path();
    ASSERT_TRUE(reader.Read());
    bool allWritten = false;
    restarted.FlushComponents(allWritten);
    EXPECT_FALSE(testing_seams::LogContains(L"Unable to find the original component"));
    CIcalComponentArray shown;
    for (const wxString& key : StoreKeys(source))
    {
      CalendarComponent* record = restarted.GetComponent(key);
      EXPECT_NE(nullptr, record) << key;
      if (record)
        shown.Add(record->m_Component.get());
    }
    // Exported from what the store shows.
    ASSERT_TRUE(reader.Export(shown, m_Folder.File(L"export.ics")));
    EXPECT_EQ(expected, SeriesKeys(ReadText(m_Folder.File(L"export.ics"))));
    // As rows, one per occurrence: a moved one at its new time only.
    CCSVFormatHandler csv(nullptr, L"csv", L"Comma Separated Values");
    csv.m_StartDate = wxDateTime(1, wxDateTime::Feb, 2026);
    csv.m_EndDate = wxDateTime(30, wxDateTime::Apr, 2026);
    ASSERT_TRUE(csv.Export(shown, m_Folder.File(L"export.csv")));
    CCSVFile rows(m_Folder.File(L"export.csv"));
    ASSERT_TRUE(rows.Read());
    const std::vector<wxString> keys = StoreKeys(source);
    const int moved = static_cast<int>(keys.size()) - 1;
    const int ownExclusions = c.items.find("EXDATE") != std::string::npos ? 1 : 0;
    int seriesRows = 0, movedRows = 0;
    for (size_t row = 0; row < rows.m_Rows.size(); ++row)
      ++(rows.GetItem(row, L"Subject") == L"Meeting moved" ? movedRows : seriesRows);
    EXPECT_EQ(moved, movedRows);
    EXPECT_EQ(5 - moved - ownExclusions, seriesRows);

    // Saved again after the restart, each item as the store shows it (a
    // copy of an occurrence carries the store's marks back in): the file
    // still holds the series as it came.
    for (icalcomponent* item : shown)
      restarted.AddComponent(IcalComponentPtr(icalcomponent_new_clone(item)), &reader, CCalendarManager::MODE_SAVE);
    restarted.FlushComponents(allWritten);
    EXPECT_EQ(expected, SeriesKeys(ReadText(Path())));
    for (const wxString& key : StoreKeys(source))
      EXPECT_NE(nullptr, restarted.GetComponent(key)) << key;

    m_Host.m_Store = m_Calendars.get();
    reader.SetStore(nullptr);
    m_Calendars = std::make_unique<CCalendarManager>();
    m_Calendars->SetPluginManager(m_Plugins.get());
    m_Host.m_Store = m_Calendars.get();
    m_Handler->SetStore(m_Calendars.get());
  }
}

// The program's store leaves saves into local files to a worker: the saves
// of one file keep their order however they are batched, each one asked for
// is told its outcome, a failure is told to the next wait, and a calendar
// goes only after its last save reached the disk.
TEST_F(iCalendarHandlerTest, BackgroundSavesKeepTheirOrderReportFailuresAndFinishBeforeTheCalendarGoes)
{
  Store().SaveInBackground(true);
  auto save = [this](CCalendarHandler* handler, const std::string& text) {
    Store().AddComponent(IcalComponentPtr(icalcomponent_new_from_string(text.c_str())), handler,
                         CCalendarManager::MODE_SAVE);
    Flush();
  };
  std::vector<std::string> expected;
  for (int n = 1; n <= 20; ++n)
  {
    save(m_Handler.get(), Event("a", "A" + std::to_string(n)));
    save(m_Handler.get(), Event("b" + std::to_string(n), "B"));
    expected.push_back("b" + std::to_string(n) + "=B");
  }
  expected.push_back("a=A20");
  EXPECT_TRUE(Store().WaitForWrites(m_Handler.get()));
  // Each item once, in its last version; how the saves were batched decides
  // where a new one stands.
  std::vector<std::vector<std::string>> layout = Layout(Path());
  ASSERT_EQ(1u, layout.size());
  std::sort(layout[0].begin(), layout[0].end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, layout[0]);
  EXPECT_EQ(std::vector<long>(40, 1), Written());

  // A failed save (its folder is gone) is told, to the wait and to the user.
  const wxString kept = m_Handler->m_FileName;
  m_Handler->m_FileName = m_Folder.File(L"gone/cal.ics");
  m_Host.Clear();
  save(m_Handler.get(), Event("c", "C"));
  EXPECT_FALSE(Store().WaitForWrites(m_Handler.get()));
  m_Handler->m_FileName = kept;
  EXPECT_EQ(std::vector<long>{0}, Written());
  EXPECT_EQ(1u, m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE).size());
  EXPECT_TRUE(Store().WaitForWrites(m_Handler.get()));
  // The failed save is kept: it goes out with the calendar's next one.
  save(m_Handler.get(), Event("e", "E"));
  EXPECT_TRUE(Store().WaitForWrites(m_Handler.get()));
  layout = Layout(Path());
  ASSERT_EQ(1u, layout.size());
  EXPECT_NE(layout[0].end(), std::find(layout[0].begin(), layout[0].end(), "c=C"));
  EXPECT_NE(layout[0].end(), std::find(layout[0].begin(), layout[0].end(), "e=E"));

  // A calendar deleted right after a save: the save is on the disk first.
  auto other = std::make_unique<CiCalendarHandler>(nullptr, L"Other", c_Kind);
  other->m_FileName = m_Folder.File(L"other.ics");
  CCalendarHandler* adopted = Store().AdoptHandler(std::move(other));
  save(adopted, Event("d", "D"));
  Store().DeleteHandler(L"Other");
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"d=D"}}), Layout(m_Folder.File(L"other.ics")));
}

// Regression: switching a calendar off (its menu, a script's
// EnableCalendar) deleted its monitor while the worker's save still used
// it. Whatever the switch does to the monitor waits for the save.
TEST_F(iCalendarHandlerTest, SwitchingACalendarOffOrOnWaitsForItsSaveUnderWay)
{
  const int savedInterval = CMonitorThread::c_PollIntervalMs;
  CMonitorThread::c_PollIntervalMs = 20;
  Store().SaveInBackground(true);
  m_Handler->m_Monitor = true;
  m_Handler->Initialize(nullptr);
  ASSERT_NE(nullptr, m_Handler->m_MonitorThread);
  struct Row
  {
    const char* name;
    std::function<void()> change;
  };
  const Row rows[] = {
      {"off", [this] { m_Handler->SetEnabled(false); }},
      {"on", [this] { m_Handler->SetEnabled(true); }},
  };
  int saved = 0;
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The save is held with its file complete beside the calendar's until
    // the switch is over, or for a while, where the switch waits for it.
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, switched = false;
    // Whatever fails below, the save is done before what it reaches goes.
    struct Done
    {
      std::function<void()> then;
      ~Done() { then(); }
    } done{[this] {
      Store().WaitForWrites(m_Handler.get());
      CiCalendarHandler::c_SaveStage = nullptr;
    }};
    CiCalendarHandler::c_SaveStage = [&](CiCalendarHandler::eSaveStage stage) {
      if (stage != CiCalendarHandler::SAVE_WRITTEN_BESIDE)
        return;
      std::unique_lock<std::mutex> lock(mutex);
      held = true;
      changed.notify_all();
      changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return switched; });
    };
    const std::string uid = "s" + std::to_string(++saved);
    Store().AddComponent(IcalComponentPtr(icalcomponent_new_from_string(Event(uid, "Saved").c_str())),
                         m_Handler.get(), CCalendarManager::MODE_SAVE);
    Flush();
    {
      std::unique_lock<std::mutex> lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
    }
    row.change();
    const std::vector<std::vector<std::string>> onDisk = Layout(Path());
    {
      std::lock_guard<std::mutex> lock(mutex);
      switched = true;
    }
    changed.notify_all();
    EXPECT_TRUE(Store().WaitForWrites(m_Handler.get()));
    ASSERT_EQ(1u, onDisk.size());
    EXPECT_EQ(uid + "=Saved", onDisk[0].back());
  }
  EXPECT_NE(nullptr, m_Handler->m_MonitorThread);
  m_Handler.reset();
  CMonitorThread::c_PollIntervalMs = savedInterval;
}
