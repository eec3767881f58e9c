// The in-place writer's reading of a calendar file against the program's:
// the writer finds an item by the UID and RECURRENCE-ID the store knows it
// by, which come from libical's parse of the same file. Over every calendar
// the tests hold and over hand-made edges, the two readings must name the
// same items in the same order.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "common/BenchCalendar.h"
#include "handlers/CalendarFileText.h"
#include "handlers/CalendarTextParse.h"
#include "model/TimeConverter.h"
#include "util/SeriesExceptions.h"

namespace
{
using calendar_file_text::Key;

// What the program makes of the file: the local calendar's read (parsed as
// it parses it, items taken as it takes them), each item known by the UID
// and RECURRENCE-ID its saves hand the writer.
struct ProgramItem
{
  Key key;
  std::string summary;
};

std::vector<ProgramItem> ProgramReading(const std::string& text)
{
  std::vector<ProgramItem> items;
  std::vector<IcalComponentPtr> roots = calendar_text::Parse(text);
  calendar_text::TakeItems(roots, [&](icalcomponent* taken) {
    IcalComponentPtr item(taken);
    if (icalcomponent_isa(taken) == ICAL_VTIMEZONE_COMPONENT)
      return;
    const char* uid = icalcomponent_get_uid(taken);
    const char* summary = icalcomponent_get_summary(taken);
    items.push_back({{uid ? uid : "", series_exceptions::RecurrenceIdText(taken)}, summary ? summary : ""});
  });
  return items;
}

std::vector<Key> ProgramKeys(const std::vector<ProgramItem>& items)
{
  std::vector<Key> keys;
  for (const ProgramItem& item : items) keys.push_back(item.key);
  return keys;
}

std::string PrintedKeys(const std::vector<Key>& keys)
{
  std::string text;
  for (const Key& key : keys)
  {
    text += "[";
    for (char c : key.uid + "|" + key.recurrenceId)
    {
      if (static_cast<unsigned char>(c) < 0x20)
      {
        char escaped[8];
        snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
        text += escaped;
      }
      else
        text += c;
    }
    text += "] ";
  }
  return text;
}

// Both readings of one file: the same items, in the same order, under the
// same keys. A file the writer refuses has no keys to compare; `keepable`
// says whether it was taken.
void ExpectTheSameItems(const std::string& text, bool& keepable)
{
  calendar_file_text::Verdict verdict;
  const std::vector<Key> writer = calendar_file_text::Keys(text, &verdict);
  keepable = verdict.Keepable();
  if (!keepable)
    return;
  const std::vector<Key> program = ProgramKeys(ProgramReading(text));
  EXPECT_EQ(PrintedKeys(program), PrintedKeys(writer));
}

std::string KeysCalendar(const std::string& body)
{
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string KeysEvent(const std::string& lines, const std::string& summary)
{
  return "BEGIN:VEVENT\r\n" + lines + "DTSTART:20260302T090000Z\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CalendarFileKeys : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
};
}  // namespace

TEST_F(CalendarFileKeys, TheWriterKnowsEveryItemOfTheTestsCalendarsAsTheProgramDoes)
{
  namespace fs = std::filesystem;
  const fs::path tests(PLUMETRA_TESTS_DIR);
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tests))
  {
    if (!entry.is_regular_file())
      continue;
    const fs::path& path = entry.path();
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    // The fuzz drivers' inputs of calendar readers carry no extension.
    const std::string folder = path.parent_path().filename().string();
    const std::string above = path.parent_path().parent_path().parent_path().filename().string();
    if (extension == ".ics" || (above == "fuzz" && (folder == "icalendar" || folder == "calendarsplit")))
      files.push_back(path);
  }
  ASSERT_GE(files.size(), 10u) << "the tests' calendars are not where the test looks: " << tests;
  for (const fs::path& path : files)
  {
    SCOPED_TRACE(path.string());
    bool keepable = false;
    ExpectTheSameItems(ReadWholeFile(path), keepable);
    EXPECT_TRUE(keepable);
  }

  // The benchmarks' calendars, as another program writes them.
  for (const std::string& text : {bench_calendar::CalendarText(), bench_calendar::BusyCalendarText(3000)})
  {
    SCOPED_TRACE(text.substr(0, 200));
    bool keepable = false;
    ExpectTheSameItems(text, keepable);
    EXPECT_TRUE(keepable);
  }
}

// Regression: the writer knew an item by its last UID line, its own
// unescaping, its text without CRs, no value for "UID;param" and a
// RECURRENCE-ID libical cannot read: deleting one item also deleted another
// from the file, a deletion removed nothing, and a save added a second copy.
// Each item here is removed, and written, by the key the program knows it
// by; exactly that item goes, or changes where it stands.
TEST_F(CalendarFileKeys, HandMadeEdgesAreReadAsLibicalReadsThem)
{
  const std::string series = "RRULE:FREQ=WEEKLY;COUNT=9\r\n";
  const struct
  {
    const char* name;
    std::string file;
  } rows[] = {
      {"two UID lines", KeysCalendar(KeysEvent("UID:other\r\nUID:victim\r\n", "two") + KeysEvent("UID:victim\r\n", "victim"))},
      {"escapes", KeysCalendar(KeysEvent("UID:a\\,b\\;c\\nd\\Ne\\tf\\qg\\\\h\\\"i\r\n", "escaped") +
                           KeysEvent("UID:a,b;c\r\n", "plain") + KeysEvent("UID:back\\\r\n", "trailing backslash"))},
      {"a bare CR in the value", KeysCalendar(KeysEvent("UID:cr\rkept\r\n", "cr") + KeysEvent("UID:crkept\r\n", "without"))},
      {"a continuation after two CRs", KeysCalendar(KeysEvent("UID:fold\r\r\n ed\r\n", "cr") + KeysEvent("UID:folded\r\n", "plain"))},
      {"parameters", KeysCalendar(KeysEvent("UID;X-A=1:param\r\n", "one") + KeysEvent("UID;abc\r\n", "no colon") +
                              KeysEvent("UID;X-A=\"q:u\";X-B=2:quoted\r\n", "quoted") +
                              KeysEvent("UID;VALUE=INTEGER:12\r\n", "value type"))},
      {"lines libical drops", KeysCalendar(KeysEvent("UID:\r\nUID:second\r\n", "empty") + KeysEvent("UID: \r\nUID:third\r\n", "blank") +
                                       KeysEvent("SUMMARY:none\r\n", "no UID"))},
      {"names", KeysCalendar(KeysEvent("uid:low\r\n", "lower") + KeysEvent("UID \t:spaced\r\n", "blanks") +
                         KeysEvent("UIDX:not\r\nUID:real\r\n", "longer name"))},
      {"blank lines and continuations",
       KeysCalendar(KeysEvent("UID:x\r\n\r\n UID:y\r\n", "crlf") + KeysEvent("\r\n UID:hidden\r\n", "hidden")) +
           "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:lf\n\n UID:z\nEND:VEVENT\nEND:VCALENDAR\n"},
      {"an alarm's UID first",
       KeysCalendar(KeysEvent("BEGIN:VALARM\r\nUID:alarm\r\nACTION:DISPLAY\r\nEND:VALARM\r\nUID:item\r\n", "alarm"))},
      {"other bytes", KeysCalendar(KeysEvent("UID:\xC3\xA9t\xC3\xA9\r\n", "accents") + KeysEvent("UID:\xC2\xA0nb\xC2\xA0\r\n", "nbsp") +
                               KeysEvent("UID:\"q\" \"u\"\r\n", "quotes") +
                               KeysEvent("UID:" + std::string(70, 'x') + "\r\n " + std::string(70, 'y') + "\r\n", "long"))},
      {"moved occurrences",
       KeysCalendar(KeysEvent("UID:s\r\n" + series, "series") + KeysEvent("UID:s\r\nRECURRENCE-ID:20260309T090000Z\r\n", "utc") +
                KeysEvent("UID:s\r\nRECURRENCE-ID:20260316t090000z\r\n", "lower case") +
                KeysEvent("UID:s\r\nRECURRENCE-ID:garbage\r\nRECURRENCE-ID:20260323T090000Z\r\n", "second line") +
                KeysEvent("UID:s\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260330T100000\r\n", "zoned") +
                KeysEvent("UID:s\r\nRECURRENCE-ID;TZID=UTC:20260406T090000\r\n", "named UTC") +
                KeysEvent("UID:s\r\nRECURRENCE-ID;TZID=GMT+05:30:20260413T090000\r\n", "colon in the zone") +
                KeysEvent("UID:s\r\nRECURRENCE-ID;VALUE=DATE:20260420\r\n", "date") +
                KeysEvent("UID:s\r\nrecurrence-id;RANGE=THISANDFUTURE:20260427T090000Z\r\n", "range") +
                KeysEvent("UID:s\r\nRECURRENCE-ID: 20260504T090000Z \r\n", "blanks") +
                KeysEvent("UID:s\r\nRECURRENCE-ID:2026-05-11T09:00:00\r\n", "separators"))},
      {"bad dates", KeysCalendar(KeysEvent("UID:d\r\n" + series, "series") +
                             KeysEvent("UID:d\r\nRECURRENCE-ID:20260230T250000\r\n", "february 30 at 25") +
                             KeysEvent("UID:d\r\nRECURRENCE-ID:20261399\r\n", "month 13") +
                             KeysEvent("UID:d\r\nRECURRENCE-ID:00000000T000000\r\n", "zero") +
                             KeysEvent("UID:d\r\nRECURRENCE-ID:20260309T0900\r\n", "short"))},
      {"components", "\xEF\xBB\xBF" + KeysCalendar("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:misspelt end\r\nEND:VTOOD\r\n" +
                                               std::string("BEGIN:VEVENTX\r\nUID:x\r\nSUMMARY:longer name\r\nEND:X\r\n") +
                                               "begin:vtodo\r\nuid:l\r\nsummary:lower case\r\nend:vtodo\r\n")},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    bool keepable = false;
    ExpectTheSameItems(row.file, keepable);
    EXPECT_TRUE(keepable);
    const std::vector<ProgramItem> before = ProgramReading(row.file);
    for (size_t i = 0; i < before.size(); ++i)
    {
      const Key& key = before[i].key;
      if (key.uid.empty())
        continue;  // the store drops an item without a UID
      SCOPED_TRACE(before[i].summary);
      calendar_file_text::Edit edit;
      edit.newCalendar = "BEGIN:VCALENDAR\r\n";

      // Removed: a series takes its moved occurrences along, an occurrence
      // goes alone.
      calendar_file_text::Item removal;
      removal.uid = key.uid;
      removal.recurrenceId = key.recurrenceId;
      removal.remove = true;
      edit.items = {removal};
      std::vector<Key> expected;
      for (const ProgramItem& other : before)
        if (key.recurrenceId.empty() ? other.key.uid != key.uid : !(other.key == key))
          expected.push_back(other.key);
      EXPECT_EQ(PrintedKeys(expected), PrintedKeys(ProgramKeys(ProgramReading(calendar_file_text::Apply(row.file, edit).text))));

      // Written: the first item of that key changes where it stands.
      calendar_file_text::Item write = removal;
      write.remove = false;
      write.text = "BEGIN:VEVENT\r\nUID:written\r\nSUMMARY:written\r\nEND:VEVENT\r\n";
      edit.items = {write};
      const std::vector<ProgramItem> after = ProgramReading(calendar_file_text::Apply(row.file, edit).text);
      size_t first = 0;
      while (!(before[first].key == key)) ++first;
      EXPECT_EQ(before.size(), after.size());
      if (after.size() != before.size())
        continue;
      for (size_t j = 0; j < before.size(); ++j)
        EXPECT_EQ(j == first ? "written" : before[j].summary, after[j].summary) << j;
    }
  }
}
