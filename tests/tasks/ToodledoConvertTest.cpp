// The to-do service's task records and VTODOs, both ways, and its repeat
// texts and RRULEs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/xml/xml.h>

#include "ToodledoTestSupport.h"
#include "tasks/ToodledoAPI.h"
#include "tasks/ToodledoConvert.h"
#include "tasks/ToodledoHandler.h"
#include "tasks/XmlReply.h"
#include "common/TestSeams.h"
#include "util/Log.h"
#include <wx/log.h>

namespace
{
const char c_Noon[] = "1433160000";     // 2015-06-01 12:00:00 UTC
const char c_TwoPm[] = "1433167200";    // 2015-06-01 14:00:00 UTC

// Runs the converter on its own, with no service, worker or handler. Read goes from a record to
// iCalendar text, Written from a VTODO to the decoded task object, and Repeat covers only the
// recurrence text.
class ToodledoConvertTest : public testing::Test
{
protected:
  // The VTODO of one "<task>" record, as iCalendar text; empty when rejected.
  IcalComponentPtr ReadTask(const std::string& fields, const wxString& folderId = wxString())
  {
    CXmlReply reply;
    if (!reply.Load(std::string("<task>") + fields + "</task>"))
    {
      // A fragment that does not parse is a mistake in the test itself, so it is reported here and
      // not left to look like a rejected record, which is also null.
      ADD_FAILURE() << fields;
      return nullptr;
    }
    return IcalComponentPtr(CToodledoConvert::ToIcalComponent(reply.GetRoot(), nullptr, folderId));
  }
  std::string Read(const std::string& fields, const wxString& folderId = wxString())
  {
    // A rejected record leaves a null pointer, which comes out as the empty string that the
    // rejection test compares with.
    return IcalText(ReadTask(fields, folderId).get());
  }
  // The task text sent for a VTODO, decoded as the service decodes it.
  nlohmann::ordered_json Written(const std::string& lines, bool* isNew = nullptr,
                                 const wxString& folderId = wxString())
  {
    IcalComponentPtr todo = MakeTodo(lines);
    bool created = false;
    const wxString text = CToodledoConvert::ToToodledoTask(todo.get(), nullptr, created, folderId);
    if (isNew)
      *isNew = created;
    // The text is percent-encoded for the address, so that layer has to come off before the JSON
    // below can be parsed.
    const std::string decoded = PercentDecoded(std::string(text.utf8_str()));
    // With exceptions off, bad JSON yields a discarded value that is not an array, so the next
    // check catches it together with a wrong number of tasks. The ordered type keeps the members
    // as sent, which the order test needs.
    auto list = nlohmann::ordered_json::parse(decoded, nullptr, false);
    if (!list.is_array() || list.size() != 1)
    {
      ADD_FAILURE() << decoded;
      return nlohmann::ordered_json::object();
    }
    return list[0];
  }
  std::string Repeat(const std::string& lines)
  {
    IcalComponentPtr todo = MakeTodo(lines);
    return std::string(CToodledoConvert::ConvertRecurrencyToRepeat(todo.get()).utf8_str());
  }

  // Pins local time for the whole test. In June Berlin is two hours ahead of UTC, so 10:00Z is
  // expected as the count for 12:00, 1433160000.
  ScopedTimeZone m_Zone{"Europe/Berlin"};
};

// A plain substring search. Expectations that must match a whole value end in "\r", since
// "PRIORITY:1" alone would also be found in a longer number.
bool Has(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}
}  // namespace

TEST_F(ToodledoConvertTest, ARecordBecomesAVtodoWithItsFields)
{
  struct Case
  {
    std::string fields;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::string noon = c_Noon, twoPm = c_TwoPm;
  // A lone duedate becomes a whole-day DUE, while a time element, even a starttime of 0, makes a
  // date-time: startdate at noon then reads 12:00. An alarm needs both a due date and a non-zero
  // remind. Empty tags between commas are dropped and the blank after a comma is trimmed. An ACK
  // entry with a second "=" is ignored, and status 1 sets no STATUS.
  const Case cases[] = {
      {"<id>12</id><title>Buy milk</title>",
       {"UID:TOODLEDO-12", "SUMMARY:Buy milk"},
       {"DUE", "DTSTART", "PRIORITY", "STATUS", "CATEGORIES", "VALARM", "RRULE"}},
      // The time wins over the date whichever comes first.
      {"<id>1</id><duetime>" + twoPm + "</duetime><duedate>" + noon + "</duedate>", {"DUE:20150601T140000\r"}, {}},
      {"<id>1</id><startdate>" + noon + "</startdate><starttime>0</starttime><duedate>" + noon +
           "</duedate><duetime>" + twoPm + "</duetime>",
       {"DTSTART:20150601T120000\r", "DUE:20150601T140000\r"},
       {"VALUE=DATE"}},
      {"<id>1</id><duedate>" + noon + "</duedate>", {"DUE;VALUE=DATE:20150601\r"}, {}},
      {"<id>1</id><duedate>" + noon + "</duedate><remind>15</remind>",
       {"BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-PT15M"},
       {}},
      {"<id>1</id><duedate>" + noon + "</duedate><remind>0</remind>", {}, {"VALARM"}},
      {"<id>1</id><remind>15</remind>", {}, {"VALARM"}},
      {"<id>1</id><tag>home, work,,errand</tag>",
       {"CATEGORIES:home\r", "CATEGORIES:work\r", "CATEGORIES:errand\r"},
       {"CATEGORIES: "}},
      {"<id>1</id><meta>ACK=first;X=second</meta>", {"X-PLUMETRA-LASTALARMACK:first"}, {"second"}},
      {"<id>1</id><meta>ACK=a=b</meta>", {}, {"X-PLUMETRA-LASTALARMACK"}},
      {"<id>1</id><parent>0</parent><order>7</order>",
       {"RELATED-TO:TOODLEDO-0", "X-PLUMETRA-TASK-POSITION:7"},
       {}},
      {"<id>1</id><status>9</status>", {"STATUS:CANCELLED"}, {}},
      {"<id>1</id><status>1</status>", {}, {"STATUS"}},
      {"<id>1</id><completed>" + noon + "</completed>", {"COMPLETED:20150601T120000", "STATUS:COMPLETED"}, {}},
      {"<id>1</id><completed>0</completed>", {}, {"COMPLETED"}},
      // Completed stays completed whatever the element order.
      {"<id>1</id><completed>" + noon + "</completed><status>2</status>", {"STATUS:COMPLETED"}, {"IN-PROCESS"}},
      {"<id>1</id><status>2</status><completed>" + noon + "</completed>", {"STATUS:COMPLETED"}, {"IN-PROCESS"}},
      {"<id>1</id><note>two\nlines</note>", {"DESCRIPTION:two\\nlines"}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fields);
    const std::string text = Read(c.fields);
    // An empty text would pass each of the absent checks, so a rejected record has to stop the
    // test here.
    ASSERT_FALSE(text.empty());
    for (const std::string& part : c.present) EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    for (const std::string& part : c.absent) EXPECT_FALSE(Has(text, part)) << part << "\n" << text;
  }
}

TEST_F(ToodledoConvertTest, PriorityMapsFromTheServicesScale)
{
  // The two scales run in opposite directions: 3 and 2 both read as 1, the highest in iCalendar, 1
  // as 5 and 0 as 9. Both -1 and an empty element give 0, which is iCalendar's "undefined".
  const std::pair<std::string, std::string> cases[] = {
      {"<priority>-1</priority>", "PRIORITY:0"}, {"<priority>3</priority>", "PRIORITY:1"},
      {"<priority>2</priority>", "PRIORITY:1"},  {"<priority>1</priority>", "PRIORITY:5"},
      {"<priority>0</priority>", "PRIORITY:9"},  {"<priority/>", "PRIORITY:0"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Has(Read("<id>1</id>" + c.first), c.second + "\r")) << c.first;
  // A missing element differs from an empty one: no PRIORITY property is made at all.
  EXPECT_FALSE(Has(Read("<id>1</id>"), "PRIORITY"));
}

TEST_F(ToodledoConvertTest, RecordsOfOtherFoldersAndWithoutIdAreRejected)
{
  // The same record is refused when folder 7 is asked for and accepted when the folder id is
  // empty, because an empty id turns the filter off.
  EXPECT_EQ("", Read("<id>3</id><title>Elsewhere</title><folder>5</folder>", L"7"));
  EXPECT_NE("", Read("<id>3</id><title>Elsewhere</title><folder>5</folder>", wxString()));
  EXPECT_NE("", Read("<id>3</id><folder>7</folder>", L"7"));
  // The id forms the UID (12 becomes TOODLEDO-12), so a record with a missing or empty id is
  // refused whatever else it holds.
  EXPECT_EQ("", Read("<title>No id</title>"));
  EXPECT_EQ("", Read("<id></id><title>Empty id</title>"));
}

TEST_F(ToodledoConvertTest, RepeatTextsReadAsRulesAndWriteBack)
{
  struct Case
  {
    const char* text;
    const char* rule;     // the RRULE line read, "" for none
    const char* written;  // the text written back with a due date
  };
  // Reading ignores case, and writing gives one fixed wording, so the text may change on the way:
  // "every 2 weeks" becomes INTERVAL=2 and goes back as "Biweekly", and "The 3rd thu of each
  // month" goes back as "On the third Thu". Days are listed from Sunday on, hence "Every Sun, Sat"
  // for the weekend. A text that is not understood leaves neither a rule nor a text.
  const Case cases[] = {
      {"Weekly", "RRULE:FREQ=WEEKLY\r", "Weekly"},
      {"wEEkly", "RRULE:FREQ=WEEKLY\r", "Weekly"},
      {"Every 3 days", "RRULE:FREQ=DAILY;INTERVAL=3\r", "Every 3 days"},
      {"every 2 weeks", "RRULE:FREQ=WEEKLY;INTERVAL=2\r", "Biweekly"},
      {"Every Tue", "RRULE:FREQ=WEEKLY;BYDAY=TU\r", "Weekly"},
      {"Every weekend", "RRULE:FREQ=WEEKLY;BYDAY=SU,SA\r", "Every Sun, Sat"},
      {"Every weekday", "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r", "Every Mon, Tue, Wed, Thu, Fri"},
      {"Every Mon, Wed", "RRULE:FREQ=WEEKLY;BYDAY=MO\r", "Weekly"},
      {"Quarterly", "RRULE:FREQ=MONTHLY;INTERVAL=3\r", "Quarterly"},
      {"Semiannually", "RRULE:FREQ=MONTHLY;INTERVAL=6\r", "Semiannually"},
      {"Yearly", "RRULE:FREQ=YEARLY\r", "Yearly"},
      {"Every 2 years", "RRULE:FREQ=YEARLY;INTERVAL=2\r", "Every 2 years"},
      {"every day", "RRULE:FREQ=DAILY\r", "Daily"},
      // The monthly texts this program writes read back as they were.
      {"On the last day of each month", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r", "On the last day of each month"},
      {"On the last weekday of each month", "BYSETPOS=-1", "On the last weekday of each month"},
      {"On the first weekday of each month", "BYSETPOS=1", "On the first weekday of each month"},
      {"On the second Mon", "RRULE:FREQ=MONTHLY;BYDAY=2MO\r", "On the second Mon"},
      {"The 3rd thu of each month", "RRULE:FREQ=MONTHLY;BYDAY=3TH\r", "On the third Thu"},
      {"On the last Fri of each month", "RRULE:FREQ=MONTHLY;BYDAY=-1FR\r", "On the last Fri of each month"},
      {"Fortnightly", "", ""},
      {"every now and then", "", ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Each record carries a due date because a rule without one is written back as an empty text.
    IcalComponentPtr task =
        ReadTask(std::string("<id>1</id><duedate>") + c_Noon + "</duedate><repeat>" + c.text + "</repeat>");
    ASSERT_NE(nullptr, task);
    const std::string read = IcalText(task.get());
    // An empty expectation means that no RRULE of any kind may appear, not just that the text is
    // unchecked.
    if (*c.rule)
      EXPECT_TRUE(Has(read, c.rule)) << read;
    else
      EXPECT_FALSE(Has(read, "RRULE")) << read;
    EXPECT_EQ(c.written, std::string(CToodledoConvert::ConvertRecurrencyToRepeat(task.get()).utf8_str()));
  }
}

TEST_F(ToodledoConvertTest, RulesWithoutATextOrWithoutDueDateSendNoRepeat)
{
  // Only some intervals have a name of their own: two weeks is "Biweekly" but three is "Every 3
  // weeks", and twelve months stays "Every 12 months". Of the weekday sets by position, the second
  // has no wording, and neither has an hourly rule, so both give an empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"RRULE:FREQ=WEEKLY;INTERVAL=3", "Every 3 weeks"},
      {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR", "Every Mon, Fri"},
      {"RRULE:FREQ=MONTHLY;INTERVAL=12", "Every 12 months"},
      {"RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "On the last weekday of each month"},
      {"RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=2", ""},
      {"RRULE:FREQ=HOURLY", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, Repeat(std::string("DUE:20150601T100000Z\r\n") + c.first + "\r\n"));
  // The rule alone would be "Daily"; without DUE the result is empty.
  EXPECT_EQ("", Repeat("RRULE:FREQ=DAILY\r\n"));
  const auto task = Written("UID:x\r\nRRULE:FREQ=DAILY\r\n");
  // Both members are left out entirely, so repeatfrom never travels without repeat.
  EXPECT_FALSE(task.contains("repeat") || task.contains("repeatfrom"));
}

TEST_F(ToodledoConvertTest, UnknownRepeatTextIsLoggedWithTheLoweredText)
{
  auto handler = std::make_unique<CToodledoHandler>(nullptr, L"Tasks", c_ToodledoKind);
  // The bit has to be set before the conversion, as the message is looked for in the log
  // afterwards.
  CLog::c_Mask |= 1;
  IcalComponentPtr todo(icalcomponent_new(ICAL_VTODO_COMPONENT));
  CToodledoConvert::CreateRecurrence(todo.get(), L"Fortnightly", handler.get());
  // Pushes out what wxLog still holds back, so that the lines read next are complete.
  wxLog::FlushActive();
  bool logged = false;
  for (const wxString& line : testing_seams::LogLines()) logged |= line.Contains(L"Unknown repeat pattern: fortnightly.");
  EXPECT_TRUE(logged);
  // The VTODO started out empty, so this shows that the unknown text added no rule.
  EXPECT_EQ(nullptr, icalcomponent_get_first_property(todo.get(), ICAL_RRULE_PROPERTY));
}

TEST_F(ToodledoConvertTest, ANewTaskSendsTheAlwaysPresentMembersInOrder)
{
  bool isNew = false;
  const auto task = Written("UID:4F2A-77\r\n", &isNew);
  EXPECT_TRUE(isNew);
  // Comparing the dumped text checks the order as well as the values. Numbers travel as strings,
  // and with neither a prefixed UID nor a folder given there is no id or folder member.
  EXPECT_EQ(R"({"title":"","tag":"","duedatemod":"0","note":"","remind":"0","status":"0"})", task.dump());

  // The TOODLEDO- prefix marks a task the service already has: the rest of the UID, 815, is sent
  // as its id in first place, and the task does not count as new.
  const auto known = Written("UID:TOODLEDO-815\r\nSUMMARY:Call Bob\r\n", &isNew, L"100");
  EXPECT_FALSE(isNew);
  EXPECT_EQ("815", known.begin().value());
  EXPECT_EQ("id", known.begin().key());
  EXPECT_EQ("Call Bob", known["title"]);
  EXPECT_EQ("100", known["folder"]);
}

TEST_F(ToodledoConvertTest, TextsSurviveTheTripThroughTheAddress)
{
  // iCalendar escapes: "\\" a backslash, "\n" a line break, "\;" and "\," themselves.
  const auto task = Written("UID:x\r\nSUMMARY:back\\\\slash \"quoted\"\\nline two 100% & more\\;=?#+\r\n"
                            "DESCRIPTION:caf\xc3\xa9 \\, ok\r\n");
  // Three layers are undone here: four backslashes in the source are two in iCalendar, which stand
  // for the single one that the service must receive.
  EXPECT_EQ("back\\slash \"quoted\"\nline two 100% & more;=?#+", task["title"]);
  EXPECT_EQ("caf\xc3\xa9 , ok", task["note"]);

  // Straight from the escaper: every control character comes back, and
  // nothing that would end a parameter or the address is left bare.
  const wxString raw = wxString::FromUTF8("a\\b\"c\nd\re\x01" "f\x1f g\t");
  // The limit of 100 is well above the 15 characters given, so nothing is cut. The literal above
  // is split after \x01 because a hex escape would otherwise take the following f as one more
  // digit.
  const std::string sent = std::string(CToodledoConvert::EncodeText(raw, 100).utf8_str());
  EXPECT_EQ(std::string::npos, sent.find_first_of(" \"\\\n\r\t;&")) << sent;
  // EncodeText gives only the inside of a JSON string, so the quotes are added here.
  // Percent-decoding comes first and the JSON parser then undoes the backslash escapes, the
  // reverse of the order of writing.
  EXPECT_EQ(std::string(raw.utf8_str()),
            nlohmann::json::parse("\"" + PercentDecoded(sent) + "\"").get<std::string>());
}

TEST_F(ToodledoConvertTest, LengthLimitsCutWholeCharactersBeforeEscaping)
{
  // Character 256 is a quote, 257 a letter outside ASCII: the cut keeps the
  // quote whole (escaped) and drops the rest.
  std::string summary(255, 'a');
  // The two bytes \xc3\xa9 are one character. The quote is number 256, the last that fits.
  summary += "\"\xc3\xa9zzz";
  const auto task = Written("UID:x\r\nSUMMARY:" + summary + "\r\n");
  // Counting after the escaping would make the quote two characters long and cut between them,
  // leaving a lone backslash that spoils the JSON.
  EXPECT_EQ(std::string(255, 'a') + "\"", task["title"]);

  std::string longNote;
  // 32010 characters of two bytes each, 64020 bytes, so a limit counted in bytes would show up as
  // a much shorter note.
  for (int i = 0; i < 32010; ++i) longNote += "\xc3\xa9";
  const auto noted = Written("UID:x\r\nDESCRIPTION:" + longNote + "\r\n");
  // Converted back to a wxString to count characters; the std::string's size would be 64000.
  EXPECT_EQ(32000u, wxString::FromUTF8(std::string(noted["note"]).c_str()).length());

  // Tags are limited to 64 characters as written, separators included.
  const auto tagged = Written("UID:x\r\nCATEGORIES:" + std::string(40, 't') + "\r\nCATEGORIES:50%\\,off" +
                              std::string(30, 'x') + "\r\n");
  const std::string tags = tagged["tag"];
  // The full list is 40 + 1 + 7 + 30 = 78 characters, so 16 of the 30 x remain. The percent sign
  // counts once, not as its three-character escape.
  EXPECT_EQ(64u, tags.size()) << tags;
  EXPECT_EQ(std::string(40, 't') + ",50%,off", tags.substr(0, 48));
}

TEST_F(ToodledoConvertTest, FieldsAreWrittenOnTheServicesScale)
{
  struct Case
  {
    std::string lines;
    std::vector<std::pair<std::string, std::string>> members;  // value "" for absent
  };
  // PRIORITY 1 and 4 both become 2, 5 becomes 1 and 9 becomes 0. Reminders are whole minutes
  // before the due time: 90 seconds give 1, 30 seconds give 0, and a trigger after it is negative.
  // COMPLETED is sent only along with STATUS:COMPLETED, and 12:00Z goes out as 14:00 local,
  // 1433167200. A whole-day date is midnight's count with no time member, and a parent is sent
  // only if it has the service's prefix.
  const Case cases[] = {
      {"PRIORITY:0\r\n", {{"priority", "-1"}}},
      {"PRIORITY:1\r\n", {{"priority", "2"}}},
      {"PRIORITY:4\r\n", {{"priority", "2"}}},
      {"PRIORITY:5\r\n", {{"priority", "1"}}},
      {"PRIORITY:9\r\n", {{"priority", "0"}}},
      {"", {{"priority", ""}}},
      {"STATUS:CANCELLED\r\n", {{"status", "9"}}},
      {"STATUS:NEEDS-ACTION\r\n", {{"status", "0"}}},
      {"STATUS:IN-PROCESS\r\n", {{"status", "2"}}},
      {"STATUS:COMPLETED\r\nCOMPLETED:20150601T120000Z\r\n", {{"status", "2"}, {"completed", "1433167200"}}},
      {"STATUS:NEEDS-ACTION\r\nCOMPLETED:20150601T120000Z\r\n", {{"completed", ""}}},
      {"DUE:20150601T100000Z\r\nBEGIN:VALARM\r\nTRIGGER:-PT90S\r\nEND:VALARM\r\n", {{"remind", "1"}}},
      {"DUE:20150601T100000Z\r\nBEGIN:VALARM\r\nTRIGGER:-PT30S\r\nEND:VALARM\r\n", {{"remind", "0"}}},
      {"DUE:20150601T100000Z\r\nBEGIN:VALARM\r\nTRIGGER:PT15M\r\nEND:VALARM\r\n", {{"remind", "-15"}}},
      {"BEGIN:VALARM\r\nACTION:AUDIO\r\nEND:VALARM\r\n", {{"remind", ""}}},
      // A UTC time is sent as its local clock reading (Berlin: two hours ahead).
      {"DUE:20150601T100000Z\r\n", {{"duedate", "1433160000"}, {"duetime", "1433160000"}}},
      {"DUE;VALUE=DATE:20150601\r\n", {{"duedate", "1433116800"}, {"duetime", ""}}},
      {"DTSTART:20150601T120000\r\n", {{"startdate", "1433160000"}, {"starttime", "1433160000"}}},
      // From 2038 on the count needs more than 32 bits and is sent whole.
      {"DUE:20400101T000000\r\n", {{"duedate", "2208988800"}}},
      {"RELATED-TO:ABC\r\n", {{"parent", ""}}},
      {"RELATED-TO:TOODLEDO-7\r\n", {{"parent", "7"}}},
      {"X-PLUMETRA-LASTALARMACK:20150601T120000Z\r\n", {{"meta", "ACK=20150601T120000Z"}}},
      {"DUE;VALUE=DATE:20150601\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\n", {{"repeat", "Biweekly"}, {"repeatfrom", "0"}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.lines);
    const auto task = Written("UID:x\r\n" + c.lines);
    for (const auto& member : c.members)
    {
      if (member.second.empty())
        EXPECT_FALSE(task.contains(member.first)) << member.first << " " << task.dump();
      else
        EXPECT_EQ(member.second, task.value(member.first, std::string("<none>"))) << member.first;
    }
  }
}

TEST_F(ToodledoConvertTest, TimesKeepTheirCountOnTheWayBackAndOnlyInvalidOnesAreMinusOne)
{
  EXPECT_EQ(L"-1", CToodledoConvert::FormatTime(icaltime_null_time()));
  // February has no 31st, so this is a filled-in time that still names no moment.
  EXPECT_EQ(L"-1", CToodledoConvert::FormatTime(icaltime_from_string("20150231T100000")));
  // Two of the counts exceed 2147483647, the largest signed 32-bit value, and 100 is 1970-01-01
  // 00:01:40, which survives only if the seconds are kept.
  for (const char* count : {"1433160000", "2208988800", "4102444800", "100"})
  {
    const icaltimetype time = CToodledoConvert::ParseTime(wxString::FromUTF8(count), false);
    EXPECT_EQ(wxString::FromUTF8(count), CToodledoConvert::FormatTime(time)) << count;
  }
}
