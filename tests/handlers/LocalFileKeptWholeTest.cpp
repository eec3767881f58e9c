// A local calendar file as the program keeps it, in the program's mode (the
// store saves in the background): a change reaches the file as the item
// the person changed and nothing else, and a file the program cannot keep
// whole is never written and is said to be read only when it is read.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include "HandlerTestSupport.h"
#include "handlers/CalendarTextParse.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/AppPaths.h"

namespace
{
const char c_LocalMark[] = "\xEF\xBB\xBF";

std::string LocalEvent(const std::string& lines, const std::string& summary)
{
  return "BEGIN:VEVENT\r\n" + lines + "DTSTAMP:20260101T080000Z\r\nDTSTART:20260217T090000Z\r\nSUMMARY:" + summary +
         "\r\nEND:VEVENT\r\n";
}

std::string LocalCalendar(const std::string& body)
{
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The SUMMARY of each item, in file order, as the program reads the file.
std::vector<std::string> LocalSummaries(const std::string& text)
{
  std::vector<std::string> summaries;
  std::vector<IcalComponentPtr> roots = calendar_text::Parse(text);
  calendar_text::TakeItems(roots, [&](icalcomponent* taken) {
    IcalComponentPtr item(taken);
    const char* summary = icalcomponent_get_summary(taken);
    if (icalcomponent_isa(taken) != ICAL_VTIMEZONE_COMPONENT)
      summaries.push_back(summary ? summary : "");
  });
  return summaries;
}

class LocalCalendarFile : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    CAppPaths::SetConfig(m_Folder.Path());
    m_Plugins.RescanPlugins();
    m_Store.SetPluginManager(&m_Plugins);
    m_Store.SaveInBackground(true);
    m_Host.m_Store = &m_Store;
    m_Handler.SetStore(&m_Store);
    m_Handler.m_FileName = m_Folder.File(L"home.ics");
  }
  void TearDown() override
  {
    m_Store.WaitForWrites(nullptr);
    m_Handler.SetStore(nullptr);
    m_Host.m_Store = nullptr;
    CAppPaths::SetConfig(wxString());
  }

  std::string File() { return ReadText(m_Handler.GetFullPath()); }
  void Load(const std::string& text)
  {
    WriteText(m_Handler.GetFullPath(), text);
    m_Handler.Read();
    Flush();
  }
  void Flush()
  {
    bool allWritten = false;
    m_Store.FlushComponents(allWritten);
  }
  // A change as the editor saves it, on the disk when this returns.
  bool Save(const std::string& item)
  {
    m_Store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(item.c_str())), &m_Handler,
                         CCalendarManager::MODE_SAVE);
    Flush();
    return m_Store.WaitForWrites(&m_Handler);
  }
  bool Delete(const wxString& uid)
  {
    m_Store.DeleteComponent(uid, nullptr, true, false);
    Flush();
    return m_Store.WaitForWrites(&m_Handler);
  }
  std::vector<PostedRequest> Messages() { return m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE); }
  bool Writable() { return (m_Plugins.GetHandlerFlags(&m_Handler, false) & CCalendarHandler::SUPPORT_WRITE) != 0; }

  ScopedFolder m_Folder;
  CTestHost m_Host;
  CPluginManager m_Plugins;
  CCalendarManager m_Store;
  CiCalendarHandler m_Handler{nullptr, L"Home", L"iCalendar Format"};
};
}  // namespace

// Regression: the writer read the last UID line where the program reads the
// first, so deleting "victim" also deleted the item the program knows as
// "other"; an item with a UID parameter or an escape could not be deleted,
// and saving it added a second copy.
TEST_F(LocalCalendarFile, ADeletionOrASaveTouchesTheItemThePersonChose)
{
  Load(LocalCalendar(LocalEvent("UID:other\r\nUID:victim\r\n", "Other") + LocalEvent("UID:victim\r\n", "Victim") +
                LocalEvent("UID;param\r\n", "Param") + LocalEvent("UID:tab\\there\r\n", "Escaped")));
  ASSERT_NE(nullptr, m_Store.GetComponent(L"other"));
  ASSERT_NE(nullptr, m_Store.GetComponent(L"tab\there"));

  ASSERT_TRUE(Delete(L"victim"));
  EXPECT_EQ((std::vector<std::string>{"Other", "Param", "Escaped"}), LocalSummaries(File()));
  ASSERT_TRUE(Save(LocalEvent("UID:param\r\nLAST-MODIFIED:20260301T080000Z\r\n", "Param changed")));
  ASSERT_TRUE(Save(LocalEvent("UID:tab\\there\r\nLAST-MODIFIED:20260301T080000Z\r\n", "Escaped changed")));
  EXPECT_EQ((std::vector<std::string>{"Other", "Param changed", "Escaped changed"}), LocalSummaries(File()));
  ASSERT_TRUE(Delete(L"param"));
  ASSERT_TRUE(Delete(L"tab\there"));
  EXPECT_EQ((std::vector<std::string>{"Other"}), LocalSummaries(File()));
}

// Regression: a file starting with a byte-order mark, or closing an item
// with a misspelt END, was read and shown but every save was refused, and
// each change was gone after a restart.
TEST_F(LocalCalendarFile, FilesLibicalReadsTakeChangesAndKeepTheirOddities)
{
  const struct
  {
    const char* name;
    std::string file;
    const char* kept;  // bytes of the file the save must leave
  } rows[] = {
      {"a byte-order mark", c_LocalMark + LocalCalendar(LocalEvent("UID:a\r\n", "A")), c_LocalMark},
      {"a misspelt END", LocalCalendar("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Task\r\nEND:VTOOD\r\n" + LocalEvent("UID:a\r\n", "A")),
       "END:VTOOD\r\n"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Host.Clear();
    Load(row.file);
    EXPECT_FALSE(m_Handler.m_ReadOnly);
    EXPECT_TRUE(Writable());
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(Save(LocalEvent("UID:new\r\n", "New")));
    ASSERT_TRUE(Save(LocalEvent("UID:a\r\nLAST-MODIFIED:20260301T080000Z\r\n", "A changed")));
    const std::string text = File();
    EXPECT_NE(std::string::npos, text.find(row.kept)) << text;
    const std::vector<std::string> summaries = LocalSummaries(text);
    EXPECT_NE(summaries.end(), std::find(summaries.begin(), summaries.end(), "New"));
    EXPECT_NE(summaries.end(), std::find(summaries.begin(), summaries.end(), "A changed"));
    EXPECT_TRUE(Messages().empty());
  }
}

// Regression: a file the program cannot keep whole took every change in the
// editors and refused it at the save ("Unable to open file ... for
// writing"); the change was gone after a restart.
TEST_F(LocalCalendarFile, AFileThatCannotBeKeptWholeIsReadOnlyFromItsRead)
{
  const std::string body = LocalCalendar(LocalEvent("UID:a\r\n", "A"));
  Load("Saved from the web\r\n" + body);
  EXPECT_EQ((std::vector<std::string>{"A"}), LocalSummaries(File()));
  ASSERT_NE(nullptr, m_Store.GetComponent(L"a")) << "the items are shown";
  EXPECT_TRUE(m_Handler.m_ReadOnly);
  EXPECT_FALSE(Writable()) << "editors offer the calendar";
  EXPECT_FALSE(m_Handler.GetReadOnlySetting()) << "the settings would keep it read only";
  std::vector<PostedRequest> told = Messages();
  ASSERT_EQ(1u, told.size());
  EXPECT_TRUE(told[0].text.StartsWith(L"The calendar \"Home\" cannot take changes.\n")) << told[0].text;
  EXPECT_TRUE(told[0].text.Contains(L"line 1 holds text outside any calendar")) << told[0].text;

  // Read again (the file changed, or a reload): it is not said twice; a
  // change that reaches the calendar anyway leaves the file as it is.
  m_Handler.Read();
  Flush();
  EXPECT_EQ(1u, Messages().size());
  Save(LocalEvent("UID:b\r\n", "B"));
  EXPECT_EQ("Saved from the web\r\n" + body, File());

  // Mended, it takes changes again.
  Load(body);
  EXPECT_FALSE(m_Handler.m_ReadOnly);
  EXPECT_TRUE(Writable());
  ASSERT_TRUE(Save(LocalEvent("UID:c\r\n", "C")));
  EXPECT_EQ((std::vector<std::string>{"A", "C"}), LocalSummaries(File()));

  // Its own setting holds through a refusal.
  m_Handler.m_ReadOnly = true;
  Load("Saved from the web\r\n" + body);
  EXPECT_TRUE(m_Handler.GetReadOnlySetting());
  Load(body);
  EXPECT_TRUE(m_Handler.m_ReadOnly);
}

// Regression: items written into a file of LF lines got CRLF lines, and an
// import wrote libical's notes on the lines it could not read (X-LIC-ERROR)
// into the calendar and into exports.
TEST_F(LocalCalendarFile, OnlyThePersonsChangesReachTheFile)
{
  const std::string lf = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:a\nDTSTART:20260217T090000Z\nSUMMARY:A\n"
                         "END:VEVENT\nEND:VCALENDAR\n";
  Load(lf);
  ASSERT_TRUE(Save(LocalEvent("UID:a\r\nLAST-MODIFIED:20260301T080000Z\r\n", "A changed")));
  ASSERT_TRUE(Save(LocalEvent("UID:b\r\n", "B")));
  std::string text = File();
  EXPECT_EQ(std::string::npos, text.find('\r')) << text;
  EXPECT_EQ((std::vector<std::string>{"A changed", "B"}), LocalSummaries(text));

  WriteText(m_Folder.File(L"import.ics"),
            LocalCalendar(LocalEvent("UID:i\r\nDTEND:not a time\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:soon\r\n"
                           "END:VALARM\r\n",
                           "Imported")));
  CIcalComponentArray imported;
  ASSERT_TRUE(m_Handler.Import(imported, m_Folder.File(L"import.ics")));
  ASSERT_EQ(1u, imported.GetCount());
  ASSERT_NE(std::string::npos, std::string(icalcomponent_as_ical_string(imported[0])).find("X-LIC-ERROR"))
      << "libical no longer notes the lines it cannot read: the import reads nothing to leave out";
  ASSERT_TRUE(m_Handler.Export(imported, m_Folder.File(L"export.ics")));
  m_Store.AddComponent(IcalComponentPtr(imported[0]), &m_Handler, CCalendarManager::MODE_SAVE);
  Flush();
  ASSERT_TRUE(m_Store.WaitForWrites(&m_Handler));
  text = File();
  EXPECT_EQ((std::vector<std::string>{"A changed", "B", "Imported"}), LocalSummaries(text));
  EXPECT_EQ(std::string::npos, text.find("X-LIC-ERROR")) << text;
  const std::string exported = ReadText(m_Folder.File(L"export.ics"));
  EXPECT_EQ((std::vector<std::string>{"Imported"}), LocalSummaries(exported));
  EXPECT_EQ(std::string::npos, exported.find("X-LIC-ERROR")) << exported;
}

// Regression: libical folds a value whose last part is 73 bytes (as one of
// invalid UTF-8 is) between the CR and the LF that end its line, and the
// writer turned only CRLF pairs into the file's line ends: an LF file got a
// stray CR and a CRLF file a bare LF. Exports had both.
TEST_F(LocalCalendarFile, WrittenItemsEndEveryLineAsTheFileDoes)
{
  std::string summary = "a";
  while (summary.size() < 73) summary += "\xF4\xA4\xBC\x9E";
  ASSERT_EQ(73u, summary.size());
  const struct
  {
    const char* name;
    std::string file;
    bool crlf;
  } rows[] = {
      {"LF", "BEGIN:VCALENDAR\nVERSION:2.0\nEND:VCALENDAR\n", false},
      {"CRLF", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n", true},
  };
  // Whether every line of the text ends as `crlf` says.
  auto endsAll = [](const std::string& text, bool crlf) {
    for (size_t i = 0; i < text.size(); ++i)
    {
      const bool cr = text[i] == '\r';
      if (cr && !crlf)
        return false;
      if (cr && (i + 1 == text.size() || text[i + 1] != '\n'))
        return false;
      if (text[i] == '\n' && crlf && (i == 0 || text[i - 1] != '\r'))
        return false;
    }
    return true;
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    Load(row.file);
    ASSERT_TRUE(Save(LocalEvent("UID:odd\r\n", summary)));
    const std::string text = File();
    EXPECT_TRUE(endsAll(text, row.crlf)) << text;
    EXPECT_EQ(std::vector<std::string>{summary}, LocalSummaries(text));
  }
  CIcalComponentArray items;
  items.Add(m_Store.GetComponent(L"odd")->m_Component.get());
  ASSERT_TRUE(m_Handler.Export(items, m_Folder.File(L"export.ics")));
  const std::string exported = ReadText(m_Folder.File(L"export.ics"));
  EXPECT_TRUE(endsAll(exported, true)) << exported;
  EXPECT_EQ(std::vector<std::string>{summary}, LocalSummaries(exported));
}

// Regression: another program's write between our read of the file and our
// rename was replaced by our text (a reload showed the file, but their
// change was gone). The person's change goes into what the other program
// wrote; a file that changes at every try is left to the other program, and
// the save fails and is kept.
TEST_F(LocalCalendarFile, AnotherProgramsWriteDuringASaveIsKept)
{
  const struct
  {
    const char* name;
    int writes;  // by the other program, each while a try is under way
    bool saved;
    std::vector<std::string> file;  // the summaries the file holds then
  } rows[] = {
      {"once", 1, true, {"A", "Theirs 1", "Ours"}},
      {"at every try", 1000, false, {"A", "Theirs 5"}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Host.Clear();
    Load(LocalCalendar(LocalEvent("UID:a\r\n", "A")));
    int written = 0;
    CiCalendarHandler::c_SaveStage = [&](CiCalendarHandler::eSaveStage stage) {
      if (stage != CiCalendarHandler::SAVE_WRITTEN_BESIDE || written == row.writes)
        return;
      // In place, as some editors save: the same file, another size.
      ++written;
      WriteText(m_Handler.GetFullPath(),
                LocalCalendar(LocalEvent("UID:a\r\n", "A") + LocalEvent("UID:theirs\r\n", "Theirs " + std::to_string(written))));
    };
    EXPECT_EQ(row.saved, Save(LocalEvent("UID:ours\r\n", "Ours")));
    CiCalendarHandler::c_SaveStage = nullptr;
    EXPECT_EQ(row.file, LocalSummaries(File()));
    const std::vector<PostedRequest> told = Messages();
    EXPECT_EQ(row.saved ? 0u : 1u, told.size());
    if (!row.saved && !told.empty())
    {
      EXPECT_TRUE(told[0].text.Contains(L"Unable to replace the file")) << told[0].text;
    }
  }
}
