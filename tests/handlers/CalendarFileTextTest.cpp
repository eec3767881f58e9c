// The calendar file's text edited in place: items found by UID and
// RECURRENCE-ID wherever they stand, everything else kept byte for byte, and
// files that do not read as calendars refused.
#include <gtest/gtest.h>

#include "handlers/CalendarFileText.h"

namespace
{
using calendar_file_text::Apply;
using calendar_file_text::Edit;
using calendar_file_text::Item;

// Builds a write whose key (uid, rid) and text agree. An empty rid means the item itself rather
// than one occurrence, so no RECURRENCE-ID line is put into the text. remove is left at its
// default.
Item Write(const std::string& uid, const std::string& rid, const std::string& summary)
{
  Item item;
  item.uid = uid;
  item.recurrenceId = rid;
  // The text ends its lines in CRLF whatever file it will go into, so the tests with LF files also
  // show that Apply converts it. The uid goes in as given, without escaping: "a,b" is written with
  // a bare comma.
  item.text = "BEGIN:VEVENT\r\nUID:" + uid + "\r\n" + (rid.empty() ? "" : "RECURRENCE-ID:" + rid + "\r\n") +
              "SUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
  return item;
}

// Carries a key and no text. Leaving rid out asks for the whole series, occurrences included; with
// a rid only that occurrence is meant.
Item Remove(const std::string& uid, const std::string& rid = "")
{
  Item item;
  item.uid = uid;
  item.recurrenceId = rid;
  item.remove = true;
  return item;
}

// Wraps the items, in the order given, into an edit without zones or a calendar name; tests that
// need those set them afterwards.
Edit EditOf(std::initializer_list<Item> items)
{
  Edit edit;
  edit.items = items;
  // Used only when the file has no calendar yet. It has no END:VCALENDAR because Apply puts the
  // name, zones and items behind it and then closes the calendar itself.
  edit.newCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  return edit;
}
}  // namespace

// Keys are compared by value, not by their spelling in the file: "long-\n identifier" unfolds to
// "long-identifier" and "a\,b" unescapes to "a,b". An occurrence is also found when its UID has
// the recurrence id glued on, so the key "s" with "20260310T090000Z" reaches the item whose UID is
// "s20260310T090000Z".
TEST(CalendarFileText, ItemsAreFoundWhereverTheyStandAndTheRestIsKept)
{
  // What another program wrote: LF line ends, a folded UID, escapes, an
  // alarm with a UID of its own, a journal, and an X- component.
  const std::string foreign =
      "BEGIN:VCALENDAR\nPRODID:-//Elsewhere//EN\nX-OWN:kept\n"
      "BEGIN:VEVENT\nUID:long-\n identifier\nSUMMARY:Folded\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:a\\,b\nSUMMARY:Escaped\nEND:VEVENT\n"
      "BEGIN:VTODO\nUID:task\nBEGIN:VALARM\nUID:alarm\nACTION:DISPLAY\nEND:VALARM\nEND:VTODO\n"
      "BEGIN:VJOURNAL\nUID:journal\nEND:VJOURNAL\n"
      "BEGIN:X-THING\nX-NOTE:x\nEND:X-THING\n"
      "BEGIN:VEVENT\nUID:s\nRRULE:FREQ=DAILY\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s\nRECURRENCE-ID:20260309T090000Z\nSUMMARY:Moved\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s20260310T090000Z\nRECURRENCE-ID:20260310T090000Z\nSUMMARY:Old form\nEND:VEVENT\n"
      "END:VCALENDAR\n";
  const struct
  {
    const char* name;
    Edit edit;
    // Text that marks the written item in the result. Empty means that the edit matches nothing
    // and the file must come back unchanged.
    std::string expected;
  } rows[] = {
      {"a folded UID", EditOf({Write("long-identifier", "", "New")}), "SUMMARY:New"},
      {"an escaped UID", EditOf({Write("a,b", "", "New")}), "SUMMARY:New"},
      {"an alarm's UID is not the item's", EditOf({Remove("alarm")}), ""},
      {"one occurrence", EditOf({Write("s", "20260309T090000Z", "New")}), "SUMMARY:New"},
      {"an occurrence written by earlier versions", EditOf({Write("s", "20260310T090000Z", "New")}), "SUMMARY:New"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const calendar_file_text::Result result = Apply(foreign, row.edit);
    // An ASSERT leaves the whole test, so the rows after a refused one do not run; the position
    // arithmetic below would mean nothing without a result.
    ASSERT_TRUE(result.ok);
    if (row.expected.empty())
    {
      EXPECT_EQ(foreign, result.text);
      continue;
    }
    // The item's lines stand where the old ones stood, with the file's own
    // line ends; every other byte is as it was.
    EXPECT_EQ(std::string::npos, result.text.find('\r')) << result.text;
    // "SUMMARY:New" occurs nowhere in the original, so a hit can only be the written item. From
    // there the search goes back to its BEGIN and on to its END; 11 is the length of
    // "END:VEVENT\n".
    const size_t at = result.text.find(row.expected);
    ASSERT_NE(std::string::npos, at) << result.text;
    const size_t begin = result.text.rfind("BEGIN:VEVENT", at);
    const size_t end = result.text.find("END:VEVENT\n", at) + 11;
    // Offsets before the item are the same in both texts, so the heads compare directly.
    EXPECT_EQ(foreign.substr(0, begin), result.text.substr(0, begin));
    // The new item may be longer or shorter than the old one, which shifts everything behind it.
    // The tails are therefore lined up from the end of the file.
    const std::string after = result.text.substr(end);
    EXPECT_EQ(foreign.substr(foreign.size() - after.size()), after);
  }
}

// Removing "s" without a recurrence id takes three items: the series, its occurrence of 20260301,
// and "s20260302", whose UID is the series' UID followed by its recurrence id. "other" stays. With
// a recurrence id only the one occurrence goes. In the last row the removal cancels the write
// before it, so the file stays byte for byte the same.
TEST(CalendarFileText, RemovalsTakeASeriesWithItsOccurrencesOrOneOccurrence)
{
  const std::string file = "BEGIN:VCALENDAR\r\n"
                           "BEGIN:VEVENT\r\nUID:s\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID:20260301\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:s20260302\r\nRECURRENCE-ID:20260302\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:other\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const struct
  {
    const char* name;
    Edit edit;
    std::string expected;
  } rows[] = {
      {"the series", EditOf({Remove("s")}),
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:other\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
      {"one occurrence", EditOf({Remove("s", "20260301")}),
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:s\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:s20260302\r\nRECURRENCE-ID:20260302\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:other\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
      {"written, then removed in one save", EditOf({Write("n", "", "N"), Remove("n")}), file},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const calendar_file_text::Result result = Apply(file, row.edit);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(row.expected, result.text);
  }
}

// Two calendars in one file show where additions go: the name is replaced where it stands, and
// zones, then items, are put before the first END:VCALENDAR. The second calendar is not touched.
TEST(CalendarFileText, NewItemsZonesAndTheNameGoToTheFirstCalendar)
{
  const std::string file = "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Old\r\nEND:VCALENDAR\r\n"
                           "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Here\r\nEND:VTIMEZONE\r\nEND:VCALENDAR\r\n";
  // Two writes under one key leave one item, and the later text wins.
  Edit edit = EditOf({Write("n", "", "N"), Write("n", "", "Later")});
  // "Here" already stands in the second calendar, which is enough for it not to be added to the
  // first. "There" is listed twice but added once. In the empty file further down neither exists,
  // so both are added, in list order.
  edit.zones = {{"Here", "BEGIN:VTIMEZONE\r\nTZID:Here\r\nEND:VTIMEZONE\r\n"},
                {"There", "BEGIN:VTIMEZONE\r\nTZID:There\r\nEND:VTIMEZONE\r\n"},
                {"There", "BEGIN:VTIMEZONE\r\nTZID:There\r\nEND:VTIMEZONE\r\n"}};
  edit.calendarName = "Home";
  const calendar_file_text::Result result = Apply(file, edit);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ("BEGIN:VCALENDAR\r\nX-WR-CALNAME:Home\r\n"
            "BEGIN:VTIMEZONE\r\nTZID:There\r\nEND:VTIMEZONE\r\n"
            "BEGIN:VEVENT\r\nUID:n\r\nSUMMARY:Later\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"
            "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Here\r\nEND:VTIMEZONE\r\nEND:VCALENDAR\r\n",
            result.text);

  // A file without a calendar gets one; a removal alone leaves it as it is.
  EXPECT_EQ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Home\r\n"
            "BEGIN:VTIMEZONE\r\nTZID:Here\r\nEND:VTIMEZONE\r\nBEGIN:VTIMEZONE\r\nTZID:There\r\nEND:VTIMEZONE\r\n"
            "BEGIN:VEVENT\r\nUID:n\r\nSUMMARY:Later\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
            Apply("", edit).text);
  EXPECT_EQ(" \r\n", Apply(" \r\n", EditOf({Remove("n")})).text);
}

// Writing the items back into a file that does not read as a calendar would
// lose whatever else it holds; the reading that refuses it says where.
TEST(CalendarFileText, FilesThatDoNotReadAsCalendarsAreRefused)
{
  using calendar_file_text::Problem;
  // Each row is one file and the verdict expected for it. For a component left open, the line is
  // that of the innermost open BEGIN: 1 when only the calendar lacks its end, 2 when the event
  // inside it does too.
  const struct
  {
    const char* name;
    // The zero byte is joined on as a std::string of length 1, since a plain literal would be cut
    // off at it on conversion.
    std::string text;
    Problem problem;
    // Counted from 1; 0 where there is no problem.
    size_t line;
    // Components with an empty name that Apply leaves out without refusing the file. The row with
    // 2 has one inside the calendar and one after it, the latter without a final line end.
    int dropped;
  } rows[] = {
      {"cut off before its end", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n", Problem::LEFT_OPEN, 1, 0},
      {"an item cut off", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\n", Problem::LEFT_OPEN, 2, 0},
      {"an END alone", "END:VCALENDAR\r\n", Problem::END_WITHOUT_BEGIN, 1, 0},
      {"text outside any component", "hello\r\n", Problem::TEXT_OUTSIDE, 1, 0},
      {"a zero byte, where libical stops reading", "BEGIN:VCALENDAR\r\nX-A:" + std::string(1, '\0') + "\r\nEND:VCALENDAR\r\n",
       Problem::ZERO_BYTE, 2, 0},
      {"lines ended by a carriage return alone", "BEGIN:VCALENDAR\rBEGIN:VEVENT\rUID:a\rEND:VEVENT\rEND:VCALENDAR\r",
       Problem::CR_LINE_ENDS, 1, 0},
      {"an item begun with a parameter",
       "BEGIN:VCALENDAR\r\nBEGIN;X-A=1:VEVENT\r\nUID:a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n", Problem::UNUSUAL_BEGIN, 2, 0},
      {"an item begun with a blank before its name",
       "BEGIN:VCALENDAR\r\nBEGIN: VEVENT\r\nUID:a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n", Problem::UNUSUAL_BEGIN, 2, 0},
      {"a calendar inside another component",
       "BEGIN:X-WRAP\r\nBEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\nEND:X-WRAP\r\n",
       Problem::UNUSUAL_BEGIN, 2, 0},
      // libical's END closes the innermost component whatever it names.
      {"an END that names another", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nEND:VTOOD\r\nEND:VCALENDAR\r\n", Problem::NONE,
       0, 0},
      {"an alarm begun with a blank before its name",
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nBEGIN: VALARM\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       Problem::NONE, 0, 0},
      {"a byte-order mark", "\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", Problem::NONE, 0, 0},
      {"nameless components are left out", "BEGIN:VCALENDAR\r\nBEGIN:\r\nEND:\r\nEND:VCALENDAR\r\nBEGIN:\nEND:",
       Problem::NONE, 0, 2},
      {"blank", "\r\n \r\n", Problem::NONE, 0, 0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const calendar_file_text::Result result = Apply(row.text, EditOf({Write("n", "", "N")}));
    EXPECT_EQ(row.problem == Problem::NONE, result.ok);
    EXPECT_EQ(static_cast<int>(row.problem), static_cast<int>(result.verdict.problem));
    EXPECT_EQ(row.line, result.verdict.line);
    // Check, which is given no edit, must come to the same problem as Apply.
    EXPECT_EQ(static_cast<int>(row.problem), static_cast<int>(calendar_file_text::Check(row.text).problem));
    EXPECT_EQ(row.dropped, result.droppedNameless);
    if (!result.ok)
    {
      // A refusal returns no text at all, so a caller has to look at ok before it writes the
      // result over a file.
      EXPECT_TRUE(result.text.empty());
    }
  }
}

// Regression: a written item got CRLF line ends in a file of LF lines, and a
// file starting with a byte-order mark was refused for good.
TEST(CalendarFileText, WrittenItemsTakeTheFilesOwnLineEndsAndTheMarkStays)
{
  // None of these files has a name line, so one is added right after BEGIN:VCALENDAR. Where the
  // calendar itself is new, the name follows the whole newCalendar text, hence after VERSION. The
  // mark alone offers no line ends to copy, and the CRLF of the given texts stays.
  const struct
  {
    const char* name;
    // The byte-order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows: the B and E of BEGIN would become part of it.
    std::string file;
    std::string expected;
  } rows[] = {
      {"LF", "BEGIN:VCALENDAR\nVERSION:2.0\nEND:VCALENDAR\n",
       "BEGIN:VCALENDAR\nX-WR-CALNAME:Home\nVERSION:2.0\nBEGIN:VEVENT\nUID:n\nSUMMARY:N\nEND:VEVENT\nEND:VCALENDAR\n"},
      {"CRLF", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n",
       "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Home\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:n\r\nSUMMARY:N\r\nEND:VEVENT\r\n"
       "END:VCALENDAR\r\n"},
      {"a mark before LF lines", "\xEF\xBB\xBF" "BEGIN:VCALENDAR\nEND:VCALENDAR\n",
       "\xEF\xBB\xBF" "BEGIN:VCALENDAR\nX-WR-CALNAME:Home\nBEGIN:VEVENT\nUID:n\nSUMMARY:N\nEND:VEVENT\nEND:VCALENDAR\n"},
      {"a mark alone", "\xEF\xBB\xBF",
       "\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Home\r\nBEGIN:VEVENT\r\nUID:n\r\nSUMMARY:N\r\n"
       "END:VEVENT\r\nEND:VCALENDAR\r\n"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    Edit edit = EditOf({Write("n", "", "N")});
    // The name line is put together by Apply rather than handed in as text, so it tests the line
    // ends of that path too.
    edit.calendarName = "Home";
    const calendar_file_text::Result result = Apply(row.file, edit);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(row.expected, result.text);
  }
}
