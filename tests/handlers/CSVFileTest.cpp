/*
 * Checks how CCSVFile parses, looks up and writes rows, using real files in a temporary folder.
 * Reading is tested from exact bytes, so quoting, line ends and encodings are under the test's
 * control, and writing is compared byte for byte before the file is read again. The last tests
 * make the write fail, through a blocked target, a read-only folder and a file size limit, and
 * then look at what is left in the folder.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/CSVFile.h"

namespace
{
class CSVFileTest : public testing::Test
{
protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test writes to a path that
  // starts with an empty folder name.
  void SetUp() override { ASSERT_FALSE(m_Folder.empty()); }

  wxString WriteBytes(const std::string& bytes, const wxString& name = L"in.csv")
  {
    WriteText(m_Folder + name, bytes);
    return m_Folder + name;
  }
  std::string ReadBytes(const wxString& path) { return ReadText(path); }

  ScopedFolder m_Temp;
  // Refers to the path kept by m_Temp, so it has to be declared after it: members are initialised
  // in order of declaration.
  const wxString& m_Folder = m_Temp.Path();
};

wxArrayString Row(std::initializer_list<const wchar_t*> values)
{
  wxArrayString row;
  for (const wchar_t* value : values)
    row.Add(value);
  return row;
}
}  // namespace

TEST_F(CSVFileTest, ReadsRowsAsDesigned)
{
  const struct
  {
    const char* name;
    // A std::string, because the UTF-16 case holds zero bytes that would end a C string. Its
    // length is given as 10: two bytes of BOM and four characters of two bytes each.
    std::string bytes;
    wxArrayString headers;
    std::vector<wxArrayString> rows;
  } cases[] = {
      {"doubled quotes inside quotes", "A,B\n\"say \"\"hi\"\"\",x\n", Row({L"A", L"B"}),
       {Row({L"say \"hi\"", L"x"})}},
      {"quoted line feed and comma", "A,B\n\"one\ntwo, three\",x\nlast,y\n", Row({L"A", L"B"}),
       {Row({L"one\ntwo, three", L"x"}), Row({L"last", L"y"})}},
      {"spaces trimmed, also inside quotes", "A,B\n  a  ,\"  b \"\n", Row({L"A", L"B"}), {Row({L"a", L"b"})}},
      {"quote stretch in the middle of a value", "A\nab\"c,d\"e\n", Row({L"A"}), {Row({L"abc,de"})}},
      {"CR LF like LF", "A,B\r\n1,2\r\n", Row({L"A", L"B"}), {Row({L"1", L"2"})}},
      {"blank line is a row of empty values", "A,B\n1,2\n\n3,4\n", Row({L"A", L"B"}),
       {Row({L"1", L"2"}), Row({L"", L""}), Row({L"3", L"4"})}},
      {"last line without line feed", "A,B\n1,2", Row({L"A", L"B"}), {Row({L"1", L"2"})}},
      {"header only", "A,B\n", Row({L"A", L"B"}), {}},
      {"empty file", "", Row({}), {}},
      {"short row padded", "A,B,C\n1\n", Row({L"A", L"B", L"C"}), {Row({L"1", L"", L""})}},
      {"unterminated quote takes the rest", "A,B\n\"x,\ny\n", Row({L"A", L"B"}), {Row({L"x,\ny", L""})}},
      {"UTF-8 BOM", "\xEF\xBB\xBF" "A\n\xC3\xA9t\xC3\xA9\n", Row({L"A"}), {Row({L"\u00E9t\u00E9"})}},
      {"UTF-16LE BOM", std::string("\xFF\xFE" "A\0\n\0x\0\n\0", 10), Row({L"A"}), {Row({L"x"})}},
      {"Latin-1 file", "A\n\xE9t\xE9\n", Row({L"A"}), {Row({L"\u00E9t\u00E9"})}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    CCSVFile file(WriteBytes(c.bytes));
    ASSERT_TRUE(file.Read());
    EXPECT_EQ(c.headers, file.m_Headers);
    // The counts must agree before the loop, which indexes both lists by the expected size.
    ASSERT_EQ(c.rows.size(), file.m_Rows.size());
    for (size_t i = 0; i < c.rows.size(); i++)
      EXPECT_EQ(c.rows[i], *file.m_Rows[i]) << "row " << i;
  }
}

TEST_F(CSVFileTest, ChecksAndLooksUp)
{
  CCSVFile file(WriteBytes("Subject,Start Date,Subject\nLunch,1.2.2026,second\n"));
  ASSERT_TRUE(file.Read());
  // 77 is a marker: a valid file must leave the caller's line number untouched.
  unsigned long line = 77;
  EXPECT_TRUE(file.IsValid(line));
  EXPECT_EQ(77u, line);
  EXPECT_TRUE(file.HasField(L"start date"));
  EXPECT_FALSE(file.HasField(L"End Date"));
  EXPECT_EQ(L"Lunch", file.GetItem(0, L"subject"));  // the first of duplicate names
  EXPECT_EQ(L"", file.GetItem(0, L"Location"));
  // The file has one data row, so row 1 lies past the end and gives an empty text, just as an
  // unknown column does.
  EXPECT_EQ(L"", file.GetItem(1, L"Subject"));

  CCSVFile wide(WriteBytes("A,B\n1,2\n1,2,3\n", L"wide.csv"));
  ASSERT_TRUE(wide.Read());
  EXPECT_FALSE(wide.IsValid(line));
  EXPECT_EQ(3u, line);  // the header is row 1
  EXPECT_TRUE(testing_seams::LogContains(L"Line 3 contains incorrect number of items."));

  CCSVFile missing(m_Folder + L"absent.csv");
  EXPECT_FALSE(missing.Read());
  EXPECT_TRUE(missing.m_Headers.empty());
}

TEST_F(CSVFileTest, WritesQuotedUtf8AndReadsBackTheSame)
{
  wxString path = m_Folder + L"out.csv";
  CCSVFile out(path);
  out.m_Headers = Row({L"Subject", L"Notes", L"Place"});
  wxArrayString first = Row({L"say \"hi\"", L"", L"Caf\u00E9, upstairs\nroom 2"});
  // Rows are fitted to the three headers: the fourth value is cut off here, and the row with one
  // value is filled up with two empty ones. Empty values are written without quotes, so that row
  // becomes "only",, in the file.
  wxArrayString longer = Row({L"a", L"b", L"c", L"dropped"});
  wxArrayString shorter = Row({L"only"});
  out.AddRow(first);
  out.AddRow(longer);
  out.AddRow(shorter);
  ASSERT_TRUE(out.Write());
  EXPECT_EQ(
      "\"Subject\",\"Notes\",\"Place\"\n"
      "\"say \"\"hi\"\"\",,\"Caf\xC3\xA9, upstairs\nroom 2\"\n"
      "\"a\",\"b\",\"c\"\n"
      "\"only\",,\n",
      ReadBytes(path));

  CCSVFile in(path);
  ASSERT_TRUE(in.Read());
  EXPECT_EQ(out.m_Headers, in.m_Headers);
  ASSERT_EQ(3u, in.m_Rows.size());
  EXPECT_EQ(first, *in.m_Rows[0]);
  EXPECT_EQ(Row({L"only", L"", L""}), *in.m_Rows[2]);
}

TEST_F(CSVFileTest, FailedWriteLeavesTheOldFileAndSaysSo)
{
  // A target that cannot be replaced: the write says so and leaves nothing behind.
  ASSERT_TRUE(wxFileName::Mkdir(m_Folder + L"taken.csv"));
  // The target's name belongs to a directory, which a file cannot replace. The search below lists
  // files only, so the directory itself doesn't count, while a hidden temporary file would.
  CCSVFile blocked(m_Folder + L"taken.csv");
  blocked.m_Headers = Row({L"A"});
  EXPECT_FALSE(blocked.Write());
  wxArrayString left;
  wxDir::GetAllFiles(m_Folder, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
  EXPECT_TRUE(left.empty()) << left[0];

  wxString path = WriteBytes("old\n", L"keep.csv");
  // Mode 0500 takes away the right to create or rename files in the folder, though keep.csv itself
  // stays writable. The mode is set back before the fixture goes, as removing the folder's files
  // needs that right too.
  ASSERT_EQ(0, chmod(m_Folder.fn_str(), 0500));
  CCSVFile out(path);
  out.m_Headers = Row({L"A"});
  {
    ScopedFileModesApply modes;
    EXPECT_FALSE(out.Write());
  }
  chmod(m_Folder.fn_str(), 0700);
  EXPECT_EQ("old\n", ReadBytes(path));
}

// Regression: an export that filled the disk closed its file twice, so the
// program aborted and left its temporary file filling the disk. Rows kept
// and rows streamed from a producer end the same way.
TEST_F(CSVFileTest, AFullDiskFailsTheWriteAndLeavesNothingBehind)
{
  // Each row takes 43 bytes in the file: 40 digits, two quotes and a line feed. 2000 of them make
  // 86,000 bytes, well past the limit of 16,384 set below.
  const wxArrayString row = Row({L"0123456789012345678901234567890123456789"});
  const struct
  {
    const char* name;
    std::function<bool(CCSVFile& file)> write;
  } ways[] = {
      {"rows kept",
       [&row](CCSVFile& file) {
         for (int i = 0; i < 2000; i++)
         {
           wxArrayString copy = row;
           file.AddRow(copy);
         }
         return file.Write();
       }},
      {"rows streamed",
       [&row](CCSVFile& file) {
         // Here the rows are added from inside Write, by the producer it calls, so the failure can
         // strike while rows are still being made.
         return file.Write([&] {
           for (int i = 0; i < 2000; i++)
           {
             wxArrayString copy = row;
             file.AddRow(copy);
           }
         });
       }},
  };
  for (const auto& way : ways)
  {
    SCOPED_TRACE(way.name);
    const wxString path = WriteBytes("old\n", L"full.csv");
    CCSVFile out(path);
    out.m_Headers = Row({L"A"});
    // Writes past 16 KiB fail as they would on a full disk.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 16 * 1024;
    // By default SIGXFSZ ends the process. Once ignored, a write past the limit returns an error
    // instead, which is what the code under test has to handle.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = way.write(out);
    // The limit is lifted before anything is checked, as it holds for every file this process
    // writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ("old\n", ReadBytes(path));
    wxArrayString left;
    wxDir::GetAllFiles(m_Folder, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    // The one file left is full.csv with its old content; a second one would be a forgotten
    // temporary file.
    EXPECT_EQ(1u, left.size()) << left.back();
  }
}
