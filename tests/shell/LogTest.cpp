/*
 * Checks logging from the level mask down to the bytes on disk. Most tests write through CLog and
 * read the captured lines back with LogLines and LogContains, or compare the strings that the
 * formatting and describing functions return. The LogFile tests work on a real file instead, and
 * where they log they make a CLogStream the toolkit's active target. The mask CLog::c_Mask, the
 * active target, the C locale and the umask are all process-wide, so a test that depends on one
 * sets it first, and those it borrows are put back.
 */
#include <clocale>
#include <cstdio>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include "common/TestSeams.h"
#include "util/Log.h"
#include "util/LogStream.h"
#include "TestFiles.h"

using testing_seams::LogContains;
using testing_seams::LogLines;

namespace
{
// The text a line carries after the toolkit's own time stamp.
wxString LastLineText()
{
  const wxArrayString& lines = LogLines();
  // With nothing logged the caller compares against an empty text, instead of Last() being called
  // on an empty array.
  if (lines.empty())
    return wxString();
  wxString line = lines.Last();
  // The first "] " closes the elapsed stamp: "[0:00:01.234] ERROR: x" gives "ERROR: x". Later
  // brackets belong to the message and stay.
  int bracket = line.Find(L"] ");
  return bracket == wxNOT_FOUND ? line : line.Mid(bracket + 2);
}

class LogFile : public testing::Test
{
protected:
  void SetUp() override
  {
    // This also creates the file, so a test that wants OpenLogFile to create it must remove it
    // first.
    m_Path = wxFileName::CreateTempFileName(L"plumetra-log");
    m_Previous = wxLog::GetActiveTarget();
  }
  void TearDown() override
  {
    // SetActiveTarget hands back the old target without deleting it. The comparison keeps the
    // original alive when a test never installed one of its own.
    wxLog* replaced = wxLog::SetActiveTarget(m_Previous);
    if (replaced != m_Previous)
      delete replaced;
    wxRemoveFile(m_Path);
  }
  wxString m_Path;
  wxLog* m_Previous = nullptr;
};
}  // namespace

TEST(Log, LevelsFollowTheMask)
{
  struct Row
  {
    const char* name;
    // 0x800F differs from 0x8007 by the single bit 0x08, and that is enough to let verbose lines
    // through.
    int mask;
    void (*write)(const wchar_t*);
    const wchar_t* prefix;
    bool written;
  };
  const Row rows[] = {
      {"error at start", 0x8007, &CLog::Error, L"ERROR: ", true},
      {"warning at start", 0x8007, &CLog::Warning, L"WARNING: ", true},
      {"message at start", 0x8007, &CLog::Message, L"", true},
      {"verbose off at start", 0x8007, &CLog::Verbose, L"", false},
      {"debug off at start", 0x8007, &CLog::Debug, L"DEBUG: ", false},
      {"verbose switched on", 0x800F, &CLog::Verbose, L"", true},
      {"debug switched on", 0x8018, &CLog::Debug, L"DEBUG: ", true},
      {"nolog silences errors", 0, &CLog::Error, L"ERROR: ", false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Each row writes the same text, so a line left from the row before would make a silenced
    // level look written.
    testing_seams::Reset();
    CLog::c_Mask = row.mask;
    row.write(L"level probe");
    EXPECT_EQ(row.written, LogContains(L"level probe"));
    if (row.written)
    {
      EXPECT_EQ(wxString(row.prefix) + L"level probe", LastLineText());
    }
  }
}

TEST(Log, LogItselfIgnoresTheMask)
{
  CLog::c_Mask = 0;
  CLog::Log(L"", L"direct line");
  CLog::ErrorArgs(L"formatted %i", 5);
  CLog::DateTime(CLog::LOG_DEBUG | CLog::LOG_MESSAGE, L"dump", wxDateTime::Now(), false);
  EXPECT_TRUE(LogContains(L"direct line"));
  // One line in all means that the mask stopped both ErrorArgs and DateTime, while Log wrote
  // without asking it.
  EXPECT_EQ(1u, LogLines().size());
}

TEST(Log, PlainTextIsNeverAFormat)
{
  // A plain text with conversions in it must come out literally, not read
  // arguments that were never passed.
  CLog::Error(L"100%s done %n %d");
  EXPECT_EQ(L"ERROR: 100%s done %n %d", LastLineText());
  // A null text counts as empty, so the level word still comes out.
  CLog::Warning(static_cast<const wchar_t*>(nullptr));
  EXPECT_EQ(L"WARNING: ", LastLineText());
}

TEST(Log, FormatConversions)
{
  struct Row
  {
    const char* name;
    // Computed while the table is built, so the row's name is traced for the comparison only, not
    // for the FormatArgs call.
    wxString text;
    wxString expected;
  };
  const wxString wide = L"wide \u00e9";
  // %s stands for wide text and %S for 8-bit text, the reverse of the C library's wide printf, so
  // the format is rewritten before use. The rewriting does not skip "%%": in "100%%s" the second
  // percent and the s become "%ls", and printing then halves the percent signs to give "100%ls".
  // Widths count decoded characters, so "ab" in %-4hs gets two spaces. %n would write through its
  // argument, so a format holding it yields an empty text.
  const Row rows[] = {
      {"%S takes 8-bit UTF-8",
       CLog::FormatArgs(L"Removed old component since the new uid doesn't match. (%S)", "uid-\xc3\xa9"),
       L"Removed old component since the new uid doesn't match. (uid-\u00e9)"},
      {"%s takes a wxString", CLog::FormatArgs(L"[%s]", wide), L"[wide \u00e9]"},
      {"%s takes wchar_t*", CLog::FormatArgs(L"[%s]", L"abc"), L"[abc]"},
      {"%hs takes 8-bit", CLog::FormatArgs(L"[%hs]", "caf\xc3\xa9"), L"[caf\u00e9]"},
      {"numbers pass unchanged", CLog::FormatArgs(L"%i|%d|%u|%x|%5.2f|%%|%03i", 7, -2, 3u, 255, 1.5, 4),
       L"7|-2|3|ff| 1.50|%|004"},
      {"wide and narrow together", CLog::FormatArgs(L"%s=%S", wxString(L"key"), std::string("v")),
       L"key=v"},
      {"width applies to decoded text", CLog::FormatArgs(L"[%-4hs][%3ls]", "ab", L"c"), L"[ab  ][  c]"},
      {"null text", CLog::FormatArgs(L"[%S]", static_cast<const char*>(nullptr)), L"[(null)]"},
      {"%n refuses the whole format", CLog::FormatArgs(L"a %n b", nullptr), L""},
      {"null format", CLog::FormatArgs(nullptr), L""},
      {"doubled percent before s is rewritten", CLog::FormatArgs(L"100%%s"), L"100%ls"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, row.text);
  }
}

TEST(Log, EightBitArgumentsSurviveACLocale)
{
  // Under LC_CTYPE=C the C library would drop every non-ASCII text.
  std::string previous = setlocale(LC_CTYPE, nullptr);
  // setlocale may reuse the buffer it returned, which is why the previous name was copied into a
  // string before this call.
  setlocale(LC_CTYPE, "C");
  wxString text = CLog::FormatArgs(L"%S / %hs", "caf\xc3\xa9", "\xe6\x97\xa5");
  setlocale(LC_CTYPE, previous.c_str());
  EXPECT_EQ(L"caf\u00e9 / \u65e5", text);
}

TEST(Log, ElapsedStamp)
{
  // Hours are not wrapped into days: 27 h plus 62003 ms, which is 1 min 2.003 s, gives
  // 27:01:02.003. The last row is one millisecond short of an hour and must not round up.
  const struct
  {
    wxLongLong_t ms;
    const wchar_t* expected;
  } rows[] = {
      {0, L"0:00:00.000"},
      {1234, L"0:00:01.234"},
      {27LL * 3600000 + 62003, L"27:01:02.003"},
      {59LL * 60000 + 59999, L"0:59:59.999"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(row.expected, CLog::FormatElapsed(row.ms));
}

TEST(Log, DumpOfAnIcalTime)
{
  // The null time has zero in each field and no zone; the seconds are never set, hence the ":00"
  // below.
  icaltimetype time = icaltime_null_time();
  time.year = 2015;
  time.month = 3;
  time.day = 9;
  time.hour = 14;
  time.minute = 5;
  EXPECT_EQ(L"AddComponent: Start: Date: 09-03-2015 | Time: 14:05:00 | DST: No | UTC: No | Zone: null",
            CLog::DescribeTime(L"AddComponent: Start:", time));

  // Only the zone changes, and it alone has to turn both the UTC and the Zone part.
  time.zone = icaltimezone_get_utc_timezone();
  wxString utc = CLog::DescribeTime(L"T", time);
  EXPECT_TRUE(utc.Contains(L"| UTC: Yes | Zone: UTC")) << utc;
}

TEST(Log, DumpOfADateTime)
{
  wxDateTime winter(9, wxDateTime::Mar, 2015, 14, 5, 0);
  wxString local = CLog::DescribeTime(L"Start:", winter, false);
  EXPECT_EQ(wxString::Format(L"Start: Ticks: %i Date: 09-03-2015 Time: 14:05:00 DST: No",
                             static_cast<int>(winter.GetTicks())),
            local);
  // The last argument asks for UTC. 14:05 becoming 13:05 means the test needs a local zone one
  // hour ahead of UTC in winter, and the July case needs that zone to keep summer time.
  EXPECT_TRUE(CLog::DescribeTime(L"Start:", winter, true).EndsWith(L"Time: 13:05:00 DST: No"));
  wxDateTime summer(1, wxDateTime::Jul, 2015, 12, 0, 0);
  EXPECT_TRUE(CLog::DescribeTime(L"S", summer, false).EndsWith(L"DST: Yes"));

  EXPECT_EQ(L"Bad Invalid time", CLog::DescribeTime(L"Bad", wxDefaultDateTime, false));
  // 1969 lies before the epoch and 2040 beyond January 2038, where a signed 32-bit count of
  // seconds ends. Both are described like a missing date.
  EXPECT_EQ(L"Old Invalid time",
            CLog::DescribeTime(L"Old", wxDateTime(31, wxDateTime::Dec, 1969, 12, 0, 0), true));
  EXPECT_EQ(L"Far Invalid time",
            CLog::DescribeTime(L"Far", wxDateTime(1, wxDateTime::Jan, 2040), false));
}

TEST(Log, DumpsTestTheirLevelsAgainstTheMask)
{
  CLog::c_Mask = CLog::LOG_MESSAGE;
  // One level in common with the mask is enough: LOG_DEBUG is off here, but LOG_MESSAGE lets the
  // dump through.
  CLog::DateTime(CLog::LOG_MESSAGE | CLog::LOG_DEBUG, L"Local Time:", wxDateTime::Now(), false);
  EXPECT_TRUE(LogContains(L"Local Time:"));
  CLog::DateTime(CLog::LOG_DEBUG, L"Hidden:", icaltime_null_time());
  EXPECT_FALSE(LogContains(L"Hidden:"));
  // A dump carries no level word, whatever level let it through.
  EXPECT_TRUE(LastLineText().StartsWith(L"Local Time: Ticks:"));
}

TEST_F(LogFile, LinesReachTheFileAtOnceInTheDesignedFormat)
{
  FILE* file = CLogStream::OpenLogFile(m_Path);
  ASSERT_NE(nullptr, file);
  // The fixture's TearDown deletes this target once the previous one is active again.
  wxLog::SetActiveTarget(new CLogStream(file));
  wxLog::SetTimestamp(L"%X");
  wxDateTime before = wxDateTime::Now();
  CLog::Warning(L"Unknown align: CENTER_RIGHT");
  CLog::MessageArgs(L"caf%S", "\xc3\xa9");

  // No flush or close: each line must already be on disk.
  wxString content = ReadTextFile(m_Path);
  // Cutting at the last newline avoids an empty third entry. The final 0 turns off wxSplit's
  // escape character, so backslashes in a line stay as they are.
  wxArrayString lines = wxSplit(content.BeforeLast(L'\n'), L'\n', 0);
  ASSERT_EQ(2u, lines.size()) << content;
  // Matches a line such as "12:34:56: [0:00:01.234] text"; group 1 is the text after both stamps.
  wxRegEx format(L"^[0-9]{2}:[0-9]{2}:[0-9]{2}: \\[[0-9]+:[0-9]{2}:[0-9]{2}\\.[0-9]{3}\\] (.*)$",
                 wxRE_ADVANCED);
  ASSERT_TRUE(format.IsValid());
  ASSERT_TRUE(format.Matches(lines[0])) << lines[0];
  EXPECT_EQ(L"WARNING: Unknown align: CENTER_RIGHT", format.GetMatch(lines[0], 1));
  // The toolkit's stamp is the time of day the line was written.
  wxString timeOfDay = lines[0].Left(8);
  // The clock may tick between the write and this check, so the time before and the time now are
  // both accepted.
  EXPECT_TRUE(timeOfDay == before.Format(L"%X") || timeOfDay == wxDateTime::Now().Format(L"%X"))
      << lines[0];
  ASSERT_TRUE(format.Matches(lines[1])) << lines[1];
  EXPECT_EQ(L"caf\u00e9", format.GetMatch(lines[1], 1));
}

TEST_F(LogFile, FileIsPrivateAndStartsEmpty)
{
  {
    wxFFile old(m_Path, "wb");
    old.Write(wxString(L"stale line\n"));
  }
  chmod(m_Path.fn_str(), 0600);
  // The file has to be created anew for its mode to tell anything, since opening an existing file
  // keeps the mode it had.
  wxRemoveFile(m_Path);
  // With no umask in force, the 0600 checked below can come only from OpenLogFile itself. The old
  // mask is put back before an ASSERT could leave the test.
  mode_t previousMask = umask(0);
  FILE* file = CLogStream::OpenLogFile(m_Path);
  umask(previousMask);
  ASSERT_NE(nullptr, file);
  fclose(file);
  struct stat info;
  ASSERT_EQ(0, stat(m_Path.fn_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);

  {
    // The inner scope closes the file, so the stale line is on disk before OpenLogFile has to
    // empty it.
    wxFFile old(m_Path, "wb");
    old.Write(wxString(L"stale line\n"));
  }
  file = CLogStream::OpenLogFile(m_Path);
  ASSERT_NE(nullptr, file);
  fclose(file);
  EXPECT_EQ(L"", ReadTextFile(m_Path));
  EXPECT_EQ(nullptr, CLogStream::OpenLogFile(L"/nonexistent-dir/plumetra2.log"));
}

TEST_F(LogFile, TargetWithoutFileDiscardsLines)
{
  wxLog::SetActiveTarget(new CLogStream(nullptr));
  CLog::Error(L"goes nowhere");
  // The line does not reach the captured log either: CLogStream does not pass lines on to the
  // target it replaced.
  EXPECT_FALSE(LogContains(L"goes nowhere"));
}
