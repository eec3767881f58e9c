/*
 * Holds two readings of the same iCalendar text equal: one by item_text::Read or
 * calendar_text::Parse, the other by libical's own parser. Both results are written out through
 * ical_anatomy::Anatomy, so the tests compare strings and a failure shows what differs. The rows
 * of c_Items each drive a test of a single item and are joined again into one calendar for the
 * whole-file test. Parse is run with different piece sizes and thread counts and reports how many
 * items went to libical. AnatomyOfRoots takes the items out of the roots it is given, so a parse
 * result can be written out once.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "common/BenchCalendar.h"
#include "handlers/CalendarTextParse.h"
#include "handlers/ItemTextReader.h"
#include "IcalAnatomy.h"

// Named, not anonymous: the unity build joins this file with others.
namespace item_text_test
{
// The items and the calendar's own properties of the parsed roots, as the
// store and the calendar's reader meet them (every piece repeats the
// calendar's properties).
std::string AnatomyOfRoots(std::vector<IcalComponentPtr>& roots)
{
  std::string out;
  // Only the first root is asked, so a calendar cut into several pieces gives the same lines as
  // libical's single root. Without roots nothing is written.
  if (!roots.empty())
    for (icalproperty* property = icalcomponent_get_first_property(roots[0].get(), ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(roots[0].get(), ICAL_ANY_PROPERTY))
      out += std::string("calendar ") + icalproperty_as_ical_string(property);
  // The callback owns the item it is given and has to free it, which it may do only after Anatomy
  // has copied everything into its string.
  calendar_text::TakeItems(roots, [&](icalcomponent* item) {
    out += ical_anatomy::Anatomy(item);
    icalcomponent_free(item);
  });
  // Components that TakeItems did not hand over are written with a prefix, so one that is taken in
  // one reading and left behind in the other shows up as a difference.
  for (IcalComponentPtr& root : roots)
    for (icalcomponent* left = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); left;
         left = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT))
      out += "left " + ical_anatomy::Anatomy(left);
  return out;
}

std::string AnatomyOfLibicalsParse(const std::string& text)
{
  std::vector<IcalComponentPtr> roots;
  // The single root goes into a vector so that it takes the same way through TakeItems as the
  // pieces of Parse. If libical returns null, the vector stays empty and so does the text.
  if (icalcomponent* root = icalparser_parse_string(text.c_str()))
    roots.emplace_back(root);
  return AnatomyOfRoots(roots);
}

// Empty when equal, else the lines around the first difference: a whole
// calendar's texts are too long for a diff.
std::string Difference(const std::string& expected, const std::string& actual)
{
  if (expected == actual)
    return "";
  // The walk ends with the shorter text, so where one text is the beginning of the other, the
  // difference lies at the end of the shorter one.
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const size_t line = expected.rfind('\n', at);
  const size_t from = line == std::string::npos ? 0 : line + 1;
  // The excerpts start at the line of the difference and run on past it: for a difference at 120
  // in a line that begins at 100, up to 320 characters from 100 are shown of each text.
  return "libical:\n" + expected.substr(from, at - from + 300) + "\nours:\n" + actual.substr(from, at - from + 300);
}

const std::string c_Head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n";
const std::string c_Tail = "END:VCALENDAR\r\n";

// Drops every carriage return, not just those before a line feed, so a row about a lone one must
// not go through here.
std::string Bare(std::string text)
{
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The lines must end with a line end of their own, because END follows them directly. A row that
// brings its own DTSTAMP gets an item with two of them, and all events made here share one UID.
std::string Event(const std::string& lines)
{
  return "BEGIN:VEVENT\r\nUID:e@elsewhere\r\nDTSTAMP:20260101T080000Z\r\n" + lines + "END:VEVENT\r\n";
}

std::string Task(const std::string& lines)
{
  return "BEGIN:VTODO\r\nUID:t@elsewhere\r\nDTSTAMP:20260101T080000Z\r\n" + lines + "END:VTODO\r\n";
}

// Clocks go from +0100 to +0200 on the last Sunday of March and back on the last Sunday of
// October; both DTSTART dates are such Sundays in 1970. The text is a complete component, so it
// can stand as a row without Event or Task around it.
const std::string c_Zone =
    "BEGIN:VTIMEZONE\r\nTZID:Here/Zone\r\nX-LIC-LOCATION:Here/Zone\r\n"
    "BEGIN:DAYLIGHT\r\nTZNAME:HST\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZNAME:HT\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// One row holds exactly one top-level component: the test compares the first component of the
// calendar and expects a count of at most one item left to libical.
struct ItemCase
{
  // Becomes part of the test's name, so it has to be unique among the rows and made of letters,
  // digits and underscores.
  const char* name;
  std::string item;
  bool ours;  // read by item_text; else left to libical's parser
};

// Many rows come in pairs that mark where the reader stops: one CATEGORIES value is taken but a
// list is not, a quoted TZID with colons is taken but an unquoted one is not, and an X- property
// may escape a semicolon but not a comma. A change in what the reader accepts means changing the
// flag of its row. c_Zone has to be defined above this table, since static initialisation follows
// the order of definition.
const ItemCase c_Items[] = {
    {"Plain", Event("SUMMARY:Meeting\r\nDTSTART:20260217T090000Z\r\nDTEND:20260217T100000Z\r\n"), true},
    {"BareLineEnds", Bare(Event("SUMMARY:Meeting\r\nDTSTART:20260217T090000Z\r\n")), true},
    {"FoldedLines",
     Event("DESCRIPTION:first half\r\n  and a blank\r\n\tand a tab\r\nSUMMARY:fol\r\n ded\r\nLOCATION:x\r\n \r\n"), true},
    {"FoldedBareLineEnds", Bare(Event("DESCRIPTION:first\r\n  second\r\nSUMMARY:a\r\n\tb\r\n")), true},
    {"EscapedText", Event("SUMMARY:a\\, b\\; c\\n d\\\\ e\\N\r\nDESCRIPTION:line\\nline\\, \\;\r\n"), true},
    {"Utf8Text", Event("SUMMARY:Grüße – 会議\r\nLOCATION:Zürich\r\n"), true},
    {"CommasAndSemicolonsInValuesReadWhole",
     Event("SUMMARY:one, two;three\r\nLOCATION:a,b\r\nDESCRIPTION:x,y\r\nCOMMENT:p,q\r\nCONTACT:c,d\r\n"
           "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=10\r\nRELATED-TO:p,q\r\nURL:http://x.example/a,b\r\n"),
     true},
    {"CommaInUid", "BEGIN:VEVENT\r\nUID:a,b@elsewhere\r\nDTSTART:20260217T090000Z\r\nEND:VEVENT\r\n", true},
    {"DatesAndTimes",
     Event("DTSTART;VALUE=DATE:20260217\r\nDTEND;VALUE=DATE:20260218\r\nRECURRENCE-ID:20260217\r\n"
           "CREATED:20250101T000000Z\r\nLAST-MODIFIED:20250102T030405Z\r\n"),
     true},
    // What libical makes of a date-time's text, read or written.
    {"DateTimeTextsOfEveryShape",
     Event("DTSTART;VALUE=DATE:20260217T090000\r\nDTEND;VALUE=DATE-TIME:20260217\r\nDUE:20260230T090000Z\r\n"
           "RECURRENCE-ID:20261301\r\nCREATED:20260217T250000Z\r\nLAST-MODIFIED:20260217T09000Z\r\n"
           "COMPLETED:2026-02-17T09:00:00Z\r\nDTSTAMP:20260217T090060Z\r\nRDATE:30000101T000000Z\r\n"
           "EXDATE:30010101T000000\r\nCREATED:80961113T000000Z\r\nDTSTART:00000101\r\nDTEND:99991231\r\n"),
     true},
    {"DateWithoutValueParameter", Event("DTSTART:20260217\r\nDTEND:20260218\r\n"), true},
    {"FloatingAndExplicitDateTime", Event("DTSTART;VALUE=DATE-TIME:20260217T090000\r\nDTEND:20260217T100000\r\n"), true},
    {"ZoneParameters",
     Event("DTSTART;TZID=Europe/Berlin:20260217T090000\r\nDTEND;TZID=\"America/New_York\":20260217T100000\r\n"
           "RECURRENCE-ID;TZID=Here/Zone:20260217T090000\r\nEXDATE;TZID=Europe/Berlin:20260224T090000\r\n"),
     true},
    {"QuotedZoneWithColons", Event("DTSTART;TZID=\"GMT+05:30\":20260217T090000\r\n"), true},
    {"EmptyQuotedParameter", Event("ATTENDEE;CN=\"\":mailto:x@x.example\r\n"), true},
    {"SingleListValues",
     Event("CATEGORIES:Work\r\nEXDATE:20260224T090000Z\r\nRDATE:20260301T090000Z\r\nRDATE;VALUE=DATE:20260302\r\n"),
     true},
    {"QuotedParameters",
     Event("ATTENDEE;CN=\"Doe; John: the, one\";ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED;RSVP=TRUE;CUTYPE=INDIVIDUAL:"
           "mailto:j@x.example\r\nORGANIZER;CN=Boss;LANGUAGE=de:mailto:b@x.example\r\n"),
     true},
    {"EventWithAlarms",
     Event("SUMMARY:a\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:soon\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
           "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;RELATED=END:PT5M\r\nEND:VALARM\r\n"),
     true},
    {"Task",
     Task("SUMMARY:do\r\nDUE;VALUE=DATE:20260301\r\nPRIORITY:3\r\nSTATUS:IN-PROCESS\r\nPERCENT-COMPLETE:40\r\n"
          "COMPLETED:20260302T100000Z\r\nRELATED-TO;RELTYPE=PARENT:p@elsewhere\r\nSEQUENCE:2\r\n"
          "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:due\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n"),
     true},
    {"Enumerations", Event("STATUS:CONFIRMED\r\nCLASS:PRIVATE\r\nTRANSP:TRANSPARENT\r\nDURATION:PT1H30M\r\n"), true},
    {"XProperties", Task("X-PLUMETRA-SHOWINCALENDAR:1\r\nX-ESCAPED:a\\;b\\nc\r\nX-EMPTY-LOOKING:-\r\n"), true},
    {"Zone", c_Zone, true},
    // Left to libical's parser.
    {"CategoriesCutAtCommas", Event("CATEGORIES:Work,Personal\r\n"), false},
    {"ExdateList", Event("EXDATE:20260224T090000Z,20260303T090000Z\r\n"), false},
    {"RdatePeriod", Event("RDATE;VALUE=PERIOD:20260301T090000Z/PT1H\r\n"), false},
    {"XPropertyWithComma", Event("X-LIST:a,b\r\n"), false},
    {"XPropertyWithParameter", Event("X-THING;VALUE=TEXT:a\r\n"), false},
    {"XParameter", Event("SUMMARY;X-ELSEWHERE-ID=7:a\r\n"), false},
    {"LibicalsOwnXName", Event("X-LIC-ERROR:kept from an earlier read\r\n"), false},
    {"LowerCaseName", Event("summary:a\r\n"), false},
    {"MixedCaseName", Event("Summary:a\r\n"), false},
    {"LowerCaseParameter", Event("DTSTART;tzid=Europe/Berlin:20260217T090000\r\n"), false},
    {"UnknownName", Event("GEOGRAPHY:north\r\n"), false},
    {"UnknownParameter", Event("SUMMARY;FLAVOUR=sweet:a\r\n"), false},
    {"BadDateTime", Event("DTEND:not a time\r\n"), false},
    // libical reads a number that is none as a value all the same.
    {"IntegerThatIsNoNumber", Event("PRIORITY:high\r\n"), true},
    {"XPropertyWithEscapedComma", Event("X-TEXT:a\\,b\r\n"), false},
    {"EmptyValue", Event("SUMMARY:\r\n"), false},
    {"BlanksAroundValue", Event("SUMMARY: padded \r\n"), false},
    {"BlankLine", Event("SUMMARY:a\r\n\r\n"), false},
    {"NoColon", Event("no colon here\r\n"), false},
    {"EmptyParameter", Event("ATTENDEE;ROLE=:mailto:x@x.example\r\n"), false},
    {"ParameterWithoutEquals", Event("ATTENDEE;RSVP:mailto:x@x.example\r\n"), false},
    {"ColonsAfterAZone", Event("DTSTART;TZID=GMT+05:30:20260217T090000\r\n"), false},
    {"ZoneNotLast", Event("DTSTART;TZID=Europe/Berlin;VALUE=DATE-TIME:20260217T090000\r\n"), false},
    {"DuplicateParameter", Event("ATTENDEE;CN=a;CN=b:mailto:x@x.example\r\n"), false},
    {"ValueParameterOnText", Event("SUMMARY;VALUE=TEXT:a\r\n"), false},
    {"BackslashInParameter", Event("ATTENDEE;CN=a\\:b:mailto:x@x.example\r\n"), false},
    {"TextAfterAQuote", Event("ATTENDEE;CN=\"a\"b:mailto:x@x.example\r\n"), false},
    {"MultiValuedParameter", Event("ATTENDEE;DELEGATED-TO=\"mailto:a@x\",\"mailto:b@x\":mailto:x@x.example\r\n"), false},
    {"TabInsideAValue", Event("SUMMARY:a\tb\r\n"), false},
    {"LoneCarriageReturn", Event("SUMMARY:a\rb\r\n"), false},
    {"AlarmInAnAlarm",
     Event("BEGIN:VALARM\r\nACTION:DISPLAY\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\nEND:VALARM\r\nEND:VALARM\r\n"), false},
    {"ZonePartInAnEvent", Event("BEGIN:STANDARD\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"), false},
    {"XComponentInAnEvent", Event("BEGIN:X-NOTE\r\nX-TEXT:a\r\nEND:X-NOTE\r\n"), false},
    {"Journal", "BEGIN:VJOURNAL\r\nUID:j\r\nDTSTAMP:20260101T080000Z\r\nEND:VJOURNAL\r\n", false},
    {"LibicalsErrorLinesFromAnEarlierRead",
     Event("X-LIC-ERROR;X-LIC-ERRORTYPE=VALUE-PARSE-ERROR:No value for DTEND property\r\n"), false},
};

class ItemTextReaderItems : public testing::TestWithParam<ItemCase>
{
};

// Each item alone: read by the reader where it takes it, and always what
// libical reads; also inside a calendar beside items the reader takes.
TEST_P(ItemTextReaderItems, ReadsWhatLibicalReadsOrLeavesTheItemToIt)
{
  const ItemCase& row = GetParam();
  const std::string text = c_Head + row.item + c_Tail;
  icalcomponent* root = icalparser_parse_string(text.c_str());
  ASSERT_NE(nullptr, root);
  // The head holds properties only, so the first component is the row's item. It still belongs to
  // the root, which therefore has to live until the comparison is done.
  icalcomponent* expected = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT);
  ASSERT_NE(nullptr, expected);
  // The reader gets the item's text alone, without a calendar around it, and answers null for an
  // item it leaves to libical.
  IcalComponentPtr read = item_text::Read(row.item);
  EXPECT_EQ(row.ours, read != nullptr);
  if (read)
  {
    EXPECT_EQ(ical_anatomy::Anatomy(expected), ical_anatomy::Anatomy(read.get()));
  }
  icalcomponent_free(root);

  // Both neighbours are items the reader takes, so the count of items parsed by libical can only
  // come from the row in the middle.
  const std::string calendar =
      c_Head + Event("SUMMARY:before\r\n") + row.item + Task("SUMMARY:after\r\n") + c_Tail;
  for (const unsigned threads : {1u, 3u})
  {
    SCOPED_TRACE(threads);
    calendar_text::ParseOptions options;
    // The smallest piece size, so that even this short calendar may be cut between its items.
    options.m_PieceBytes = 1;
    options.m_Threads = threads;
    // Declared inside the loop so that each thread count starts from zero; Parse reaches it
    // through the pointer in the options.
    size_t parsedByLibical = 0;
    options.m_ItemsParsedByLibical = &parsedByLibical;
    std::vector<IcalComponentPtr> roots = calendar_text::Parse(calendar, options);
    EXPECT_EQ(row.ours ? 0u : 1u, parsedByLibical);
    EXPECT_EQ(AnatomyOfLibicalsParse(calendar), AnatomyOfRoots(roots));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemTextReaderItems, testing::ValuesIn(c_Items),
                         [](const testing::TestParamInfo<ItemCase>& info) { return info.param.name; });

// Binary mode keeps the line ends as they are on the disk, which matters to a reader that treats a
// lone carriage return differently. A file that cannot be opened gives an empty text.
std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whole calendars as the load reads them, on one thread and on several:
// the benchmarks' calendars and every calendar the tests hold.
TEST(ItemTextReader, WholeCalendarsComeOutAsLibicalReadsThem)
{
  std::vector<std::pair<std::string, std::string>> calendars = {
      {"default benchmark calendar", bench_calendar::CalendarText()},
      {"busy benchmark calendar", bench_calendar::BusyCalendarText(3000)},
  };
  std::string all;
  // Items the reader takes and items it leaves stand together in one text here, so their order in
  // the result is tested too.
  for (const ItemCase& row : c_Items) all += row.item;
  calendars.push_back({"every row", c_Head + all + c_Tail});
  // A file the reader takes little of, with zones among its items: the
  // rest of a run goes to libical in one parse.
  std::string mostlyLeft;
  // Events whose number is no multiple of 5 have a lower-case name, which the reader leaves: 48 of
  // the 60. Zones stand before events 7, 27 and 47.
  for (int i = 0; i < 60; ++i)
    mostlyLeft += (i % 20 == 7 ? "BEGIN:VTIMEZONE\r\nTZID:Zone" + std::to_string(i) +
                                     "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\n"
                                     "TZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                                   : "") +
                  Event(i % 5 ? "summary:lower " + std::to_string(i) + "\r\n" : "SUMMARY:upper\r\n");
  calendars.push_back({"mostly left to libical", c_Head + mostlyLeft + c_Tail});
  const std::filesystem::path tests(PLUMETRA_TESTS_DIR);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tests))
  {
    const std::string name = entry.path().filename().string();
    const std::string folder = entry.path().parent_path().filename().string();
    // An .ics file counts wherever it lies. In the three named folders files of other extensions
    // count as well, but only directly inside, as just the last folder's name is compared.
    if (entry.is_regular_file() && (entry.path().extension() == ".ics" || folder == "calendarsplit" ||
                                    folder == "icalendar" || folder == "itemtext"))
      calendars.push_back({entry.path().string(), ReadFile(entry.path())});
  }
  // Four calendars are made above, so at least three must come from the disk. Without this, a
  // wrong folder would pass unnoticed.
  ASSERT_GT(calendars.size(), 6u) << "the tests' calendars were not found under " << tests;
  for (const auto& [name, text] : calendars)
  {
    for (const unsigned threads : {1u, 2u})
    {
      SCOPED_TRACE(name + ", threads " + std::to_string(threads));
      calendar_text::ParseOptions options;
      // A third of the text asks for several pieces of a large calendar. The lower bound matters
      // for texts under 3 bytes, an empty file among them, where the division gives 0.
      options.m_PieceBytes = std::max<size_t>(1, text.size() / 3);
      options.m_Threads = threads;
      std::vector<IcalComponentPtr> roots = calendar_text::Parse(text, options);
      // Comparing the excerpt with an empty string keeps a failure's message short.
      EXPECT_EQ("", Difference(AnatomyOfLibicalsParse(text), AnatomyOfRoots(roots)));
    }
  }
}

// The benchmarks' calendars are what the reader is for: none of their
// items is left to libical.
TEST(ItemTextReader, TheBenchmarkCalendarsAreReadWhollyByTheReader)
{
  for (const std::string& text : {bench_calendar::CalendarText(), bench_calendar::BusyCalendarText(3000)})
  {
    // Piece size and threads stay at their defaults here. Only the count is checked, as the test
    // above already compares the content of both calendars.
    calendar_text::ParseOptions options;
    size_t parsedByLibical = 0;
    options.m_ItemsParsedByLibical = &parsedByLibical;
    std::vector<IcalComponentPtr> roots = calendar_text::Parse(text, options);
    EXPECT_EQ(0u, parsedByLibical);
  }
}
}  // namespace item_text_test
