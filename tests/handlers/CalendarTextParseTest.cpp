#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "handlers/CalendarTextParse.h"

// Named, not anonymous: the unity build joins this file with others that
// have their own Event and Calendar.
namespace calendar_text_test
{
std::string Event(const std::string& uid, const std::string& extra = "")
{
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T080000Z\r\nDTSTART:20260217T090000Z\r\nSUMMARY:" + uid +
         "\r\n" + extra + "END:VEVENT\r\n";
}

std::string Task(const std::string& uid, const std::string& extra = "")
{
  return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20260101T080000Z\r\nSUMMARY:" + uid + "\r\n" + extra +
         "END:VTODO\r\n";
}

const std::string c_Alarm = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:soon\r\nEND:VALARM\r\n";

std::string Zone(const std::string& tzid, const std::string& offset)
{
  return "BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:" + offset +
         "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

const std::string c_Head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n";
const std::string c_Tail = "END:VCALENDAR\r\n";

std::string Calendar(const std::string& body)
{
  return c_Head + body + c_Tail;
}

std::string BareLineEnds(std::string text)
{
  std::string out;
  for (char c : text)
    if (c != '\r')
      out += c;
  return out;
}

// What the store is handed, in order: each item's own text.
std::vector<std::string> Handed(std::vector<IcalComponentPtr>& roots)
{
  std::vector<std::string> texts;
  calendar_text::TakeItems(roots, [&](icalcomponent* item) {
    texts.push_back(icalcomponent_as_ical_string(item));
    icalcomponent_free(item);
  });
  return texts;
}

std::vector<std::string> HandedBySingleParse(const std::string& text)
{
  std::vector<IcalComponentPtr> roots;
  if (icalcomponent* root = icalparser_parse_string(text.c_str()))
    roots.emplace_back(root);
  return Handed(roots);
}

struct SplitCase
{
  const char* name;
  std::string text;
  bool split;  // whether the scan may cut it at all
};

const SplitCase c_Cases[] = {
    {"AlarmsNestedInItems", Calendar(Event("a", c_Alarm) + Task("b", c_Alarm + c_Alarm) + Event("c")), true},
    {"ZonesBeforeAndBetweenItems",
     Calendar(Zone("Here/Zone", "+0100") + Event("a", "DTEND;TZID=Here/Zone:20260217T120000\r\n") +
              Zone("There/Zone", "-0500") + Event("b", "RECURRENCE-ID;TZID=There/Zone:20260218T090000\r\n") +
              Task("c")),
     true},
    // A continuation line is text of the property before it, whatever it says.
    {"FoldedLineThatReadsLikeABoundary",
     Calendar(Event("a", "DESCRIPTION:first half\r\n BEGIN:VEVENT\r\n\tEND:VEVENT\r\n") + Event("b") + Event("c")),
     true},
    {"EscapedBoundaryInADescription",
     Calendar(Event("a", "DESCRIPTION:pasted\\nBEGIN:VEVENT\\nEND:VEVENT\\n\r\n") + Event("b")), true},
    {"BareLineEnds", BareLineEnds(Calendar(Event("a", c_Alarm) + Task("b") + Event("c"))), true},
    {"MixedLineEnds", c_Head + BareLineEnds(Event("a")) + Task("b") + BareLineEnds(Event("c")) + c_Tail, true},
    // The store merges by UID: the later item must still come later.
    {"DuplicateUids", Calendar(Event("same", "LOCATION:first\r\n") + Event("other") + Event("same", "LOCATION:second\r\n")),
     true},
    {"MovedInstanceBeforeItsMaster",
     Calendar(Event("series", "RECURRENCE-ID:20260224T090000Z\r\n") + Event("series", "RRULE:FREQ=WEEKLY;COUNT=4\r\n")),
     true},
    {"TopLevelXComponentsAndJournals",
     Calendar(Event("a") + "BEGIN:X-ELSEWHERE-NOTE\r\nX-TEXT:kept aside\r\nEND:X-ELSEWHERE-NOTE\r\n" +
              "BEGIN:VJOURNAL\r\nUID:j\r\nDTSTAMP:20260101T080000Z\r\nEND:VJOURNAL\r\n" + Task("b")),
     true},
    {"NoFinalLineEnd", c_Head + Event("a") + Event("b") + "END:VCALENDAR", true},
    // The parser's error notes on an item are written alike in every piece.
    {"MalformedPropertiesInALaterItem",
     Calendar(Event("a") + Event("b", "DTEND:not a time\r\nATTENDEE;ROLE=:\r\nno colon here\r\n") + Event("c")), true},
    {"FoldedCalendarPropertyBeforeTheItems",
     "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALDESC:a long\r\n  description\r\n" + Event("a") + Event("b") + c_Tail,
     true},
    // Lines longer than the parser reads at once, before, in and at the end of items.
    {"LinesLongerThanOneRead",
     "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALDESC:" + std::string(5000, 'h') + "\r\n" +
         Event("a", "DESCRIPTION:" + std::string(5000, 'd') + "\r\n") + Event("b") +
         Task("c", "X-LONG:" + std::string(300, 'x') + "\r\n") + "END:VCALENDAR",
     true},
    // What the scan does not cut: the single parse decides.
    {"UnbalancedBegin", Calendar(Event("a") + "BEGIN:VEVENT\r\nUID:open\r\n" + Event("b")), false},
    {"EndWithoutBegin", Calendar(Event("a") + "END:VALARM\r\n" + Event("b")), false},
    {"TwoCalendars", Calendar(Event("a") + Event("b")) + Calendar(Task("c") + Task("d")), false},
    {"EmptyCalendar", Calendar(""), false},
    {"NoCalendar", Event("a") + Event("b"), false},
    {"TextBeforeTheCalendar", "garbage\r\n" + Calendar(Event("a") + Event("b")), false},
    {"TextAfterTheCalendar", Calendar(Event("a") + Event("b")) + "\r\n", false},
    {"CalendarPropertyBetweenItems", Calendar(Event("a") + "X-WR-CALNAME:late\r\n" + Event("b")), false},
    {"UnknownTopLevelComponent", Calendar(Event("a") + "BEGIN:VSOMETHING\r\nEND:VSOMETHING\r\n" + Event("b")), false},
    {"LowerCaseBoundary", Calendar(Event("a") + "begin:vevent\r\nUID:b\r\nend:vevent\r\n" + Event("c")), false},
    {"FoldedBoundary", Calendar(Event("a") + "BEGIN:VEV\r\n ENT\r\nUID:b\r\nEND:VEVENT\r\n" + Event("c")), false},
    {"BoundaryWithParameters", Calendar(Event("a") + "BEGIN;X-P=1:VEVENT\r\nUID:b\r\nEND:VEVENT\r\n" + Event("c")),
     false},
    {"MismatchedEndInsideAnItem",
     Calendar(Event("a", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VTODO\r\n") + Event("b")), false},
};

class CalendarTextParseSplit : public testing::TestWithParam<SplitCase>
{
};

TEST_P(CalendarTextParseSplit, HandsTheStoreWhatTheSingleParseDoes)
{
  const SplitCase& row = GetParam();
  calendar_text::ParseOptions options;
  options.m_PieceBytes = 1;  // every item may be a piece of its own
  options.m_Threads = 3;
  std::vector<IcalComponentPtr> roots = calendar_text::Parse(row.text, options);
  EXPECT_EQ(row.split, roots.size() > 1) << "pieces: " << roots.size();
  const std::vector<std::string> expected = HandedBySingleParse(row.text);
  EXPECT_EQ(expected, Handed(roots));
  if (row.split)
  {
    EXPECT_GE(expected.size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CalendarTextParseSplit, testing::ValuesIn(c_Cases),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// A file above the default piece size, on real threads with many items each.
TEST(CalendarTextParse, ALargeFileIsParsedInPiecesOnThreadsAndHandedOverInOrder)
{
  std::string body = Zone("Here/Zone", "+0100");
  for (int i = 0; body.size() < (size_t(5) << 20) / 2; ++i)
  {
    const std::string uid = "item-" + std::to_string(i);
    if (i == 9000)  // in the second piece
      body += Zone("There/Zone", "-0500");
    body += i % 3 ? Event(uid, i % 7 ? "" : c_Alarm) : Task(uid, "DUE;TZID=Here/Zone:20260301T100000\r\n");
  }
  const std::string text = Calendar(body);
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_DEFAULT);
  calendar_text::ParseOptions options;
  options.m_Threads = 4;
  std::vector<IcalComponentPtr> roots = calendar_text::Parse(text, options);
  EXPECT_EQ(2u, roots.size());  // two and a half pieces' worth of text
  // The parsers' shared error state is as it was before they ran.
  EXPECT_EQ(ICAL_ERROR_DEFAULT, icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR));
  EXPECT_EQ(HandedBySingleParse(text), Handed(roots));
}
}  // namespace calendar_text_test
