// The Outlook.com event record to a VEVENT and back, the service's time
// texts in pinned zones, and the edit reference.
#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "LiveTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "live/MicrosoftLiveConvert.h"
#include "model/TimeConverter.h"

namespace
{
using Json = nlohmann::ordered_json;

// A fixed REST base, so the edit references can be compared whole.
class MicrosoftLiveConvertTest : public testing::Test
{
protected:
  void SetUp() override { setenv(CServiceAddresses::Variable(CServiceAddresses::LIVE_API), "https://api.live.test", 1); }
  // The environment belongs to the whole process, so the variable is removed again, or later tests
  // would see this address.
  void TearDown() override { unsetenv(CServiceAddresses::Variable(CServiceAddresses::LIVE_API)); }
};

// Unfolded, so that long lines can be found whole.
std::string Text(icalcomponent* component)
{
  // The "_r" variant hands over memory that the caller must free, so the text is copied before the
  // release; a null result reads as an empty text.
  char* text = icalcomponent_as_ical_string_r(component);
  std::string copy = text ? text : "";
  free(text);
  // A fold is a line break followed by one space, three characters in all. The search resumes at
  // the position of the erased fold, because the next one can begin right there. "SUMM\r\n ARY"
  // becomes "SUMMARY".
  for (size_t fold = copy.find("\r\n "); fold != std::string::npos; fold = copy.find("\r\n ", fold))
    copy.erase(fold, 3);
  return copy;
}

// Marks whatever is not UTC with "(local)", dates included, so that a lost UTC flag fails the
// comparison: 1 May as a date reads "20130501(local)", while a UTC time ends in "Z". The string
// from libical lies in its own buffers and is not freed here.
std::string TimeText(const icaltimetype& time)
{
  if (icaltime_is_null_time(time))
    return "null";
  return std::string(icaltime_as_ical_string(time)) + (icaltime_is_utc(time) ? "" : "(local)");
}

using testing_ical::Event;

// Turns the upload bytes into JSON, taking their length from the buffer instead of looking for a
// terminator. An empty buffer, which is how the converter refuses an event, becomes a null Json
// that callers can test for.
Json Body(icalcomponent* event, bool newEvent)
{
  const wxMemoryBuffer bytes = CMicrosoftLiveConvert::ToLiveEventComponent(event, nullptr, newEvent, nullptr);
  if (bytes.GetDataLen() == 0)
    return Json();
  return Json::parse(std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen()));
}
}  // namespace

TEST(MicrosoftLiveTimes, ServiceTimeTextsReadAsUtcOrDates)
{
  struct Row
  {
    const wchar_t* text;
    bool allDay;
    const char* time;
    // Whether the "Unknown time format" message is expected. It is separate from the time, since
    // some texts are reported and still give a usable one: "+05" is too short for an offset, so
    // 10:00 is kept as UTC and the message is logged.
    bool error;
  };
  // The offset is subtracted to reach UTC: 10:00 at -0700 is 17:00Z, and 10:00 at +0530 is 04:30Z.
  // A full time without an offset counts as UTC. The all-day flag drops both clock and offset, so
  // the day stays 1 May, and a text without seconds is also read as a date.
  const Row rows[] = {
      {L"2013-05-01T10:00:00-0700", false, "20130501T170000Z", false},
      {L"2013-05-01T23:30:00-0100", false, "20130502T003000Z", false},  // carries into the next day
      {L"2013-05-01T10:00:00+0530", false, "20130501T043000Z", false},
      {L"2013-05-01T10:00:00+05:30", false, "20130501T043000Z", false},
      {L"2013-05-01T10:00:00.000Z", false, "20130501T100000Z", false},
      {L"2013-05-01T10:00:00", false, "20130501T100000Z", false},
      {L"2013-05-01T00:00:00-0700", true, "20130501(local)", false},
      {L"2013-05-01", false, "20130501(local)", false},
      {L"2013-05-01T10:00", false, "20130501(local)", false},
      {L"2013-05", false, "null", true},
      {L"2013-05-01T10:00:00+05", false, "20130501T100000Z", true},
      {L"2013-05-01T10:00:00*0100", false, "20130501T110000Z", true},  // an unknown sign counts as "-"
      // Cut to what is there: no read past the end of the text.
      {L"2013-05-01T10:00:00.0", false, "20130501T100000Z", true},
      {L"2013-05-01T10:00:00.00", false, "20130501T100000Z", true},
      // Impossible dates and times stay no time.
      {L"2013-02-30T10:00:00Z", false, "null", true},
      {L"2013-05-01T25:00:00Z", false, "null", true},
      {L"2013-xx-01T10:00:00Z", false, "null", true},
      {L"2013-05-01Tab:00:00Z", false, "null", true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_str().data());
    // Starts each row afresh, because the log is searched by substring: a message left over for
    // "10:00:00.00" would also match the search for "10:00:00.0".
    testing_seams::Reset();
    EXPECT_EQ(row.time, TimeText(CMicrosoftLiveConvert::ParseTime(row.text, row.allDay, nullptr)));
    EXPECT_EQ(row.error, testing_seams::LogContains(wxString(L"Unknown time format: ") + row.text));
  }
}

TEST(MicrosoftLiveTimes, UploadedTimesCarryTheComputersOffsetOrTheirOwnZone)
{
  CTimeConverter::Initialize();
  struct Row
  {
    const char* tz;
    const char* lines;
    const char* start;
    const char* end;
  };
  // Zone names of the "Etc/GMT" kind have their sign reversed: "Etc/GMT-2" is two hours ahead of
  // UTC and "Etc/GMT+5" five behind, so 10:00 there is 15:00Z. An all-day event without an end, or
  // ending on its start date, is sent as ending the next midnight, while a timed one without an
  // end finishes when it starts. New York is at -0400 in May, so 10:00 becomes 14:00Z, and 90
  // minutes later is 15:30Z.
  const Row rows[] = {
      // Dates: local midnight with the offset of that date.
      {"Etc/GMT-2", "DTSTART;VALUE=DATE:20130501\r\n", "2013-05-01T00:00:00+0200", "2013-05-02T00:00:00+0200"},
      {"Asia/Kolkata", "DTSTART;VALUE=DATE:20130501\r\nDTEND;VALUE=DATE:20130501\r\n", "2013-05-01T00:00:00+0530",
       "2013-05-02T00:00:00+0530"},
      {"America/St_Johns", "DTSTART;VALUE=DATE:20130115\r\nDTEND;VALUE=DATE:20130117\r\n", "2013-01-15T00:00:00-0330",
       "2013-01-17T00:00:00-0330"},
      // Floating: the computer's clock; UTC stays.
      {"Etc/GMT+5", "DTSTART:20130501T100000\r\n", "2013-05-01T15:00:00Z", "2013-05-01T15:00:00Z"},
      {"Asia/Kolkata", "DTSTART:20130501T100000\r\nDTEND:20130501T110000Z\r\n", "2013-05-01T04:30:00Z",
       "2013-05-01T11:00:00Z"},
      // A TZID is converted with its own zone, whatever the computer's is.
      {"Asia/Kolkata", "DTSTART;TZID=America/New_York:20130501T100000\r\nDURATION:PT90M\r\n",
       "2013-05-01T14:00:00Z", "2013-05-01T15:30:00Z"},
      {"Etc/GMT-2", "DTSTART;TZID=Europe/London:20130115T100000\r\nDTEND;TZID=Asia/Tokyo:20130115T230000\r\n",
       "2013-01-15T10:00:00Z", "2013-01-15T14:00:00Z"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.tz) + " " + row.lines);
    // The zone has to be in force while Body converts, since dates and floating times take their
    // offset from it.
    ScopedTimeZone zone(row.tz);
    IcalComponentPtr event = Event(row.lines);
    const Json body = Body(event.get(), true);
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(row.start, body.value("start_time", ""));
    EXPECT_EQ(row.end, body.value("end_time", ""));
    // The all-day member has to be there for the date rows and absent from the others, not merely
    // false.
    EXPECT_EQ(std::string(row.lines).find("VALUE=DATE") != std::string::npos, body.contains("is_all_day_event"));
  }
  {
    // A zone nobody knows cannot be told from local time: nothing is sent.
    IcalComponentPtr event = Event("DTSTART;TZID=Nowhere/Else:20130501T100000\r\n");
    EXPECT_TRUE(Body(event.get(), true).is_null());
  }
  struct Offset
  {
    const char* tz;
    int month;
    int minutes;
  };
  // Minutes ahead of UTC, negative to the west: -210 is three and a half hours behind. Berlin
  // appears twice because the offset must follow the date passed in, 120 in July and 60 in
  // January, and not today's.
  const Offset offsets[] = {{"Etc/GMT-2", 5, 120},         {"Etc/GMT+5", 5, -300},      {"Asia/Kolkata", 5, 330},
                            {"America/St_Johns", 1, -210}, {"Europe/Berlin", 7, 120}, {"Europe/Berlin", 1, 60}};
  for (const Offset& row : offsets)
  {
    SCOPED_TRACE(row.tz);
    ScopedTimeZone zone(row.tz);
    // Starts from the null time, whose fields are zero, and fills in noon on the 15th, well away
    // from the clock changes at the end of March and October.
    icaltimetype time = icaltime_null_time();
    time.year = 2013;
    time.month = row.month;
    time.day = 15;
    time.hour = 12;
    EXPECT_EQ(row.minutes, CMicrosoftLiveConvert::GetLocalTimeOffset(&time));
  }
}

TEST_F(MicrosoftLiveConvertTest, RecordsBecomeEvents)
{
  struct Row
  {
    const char* name;
    const char* record;
    // Both lists are searched as plain substrings of the unfolded event. A bare name such as
    // "CLASS" in the absent list therefore rules out the property whatever its value, and
    // "DESCRIPTION:\r\n" demands an empty one.
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // The edit reference joins the calendar id, a "|" and the REST address of the event. A
  // "recurrence" object, even an empty one, makes the record an occurrence: its start text is
  // appended to the id in both the UID and the address, and the event becomes read-only. An
  // unreadable start is left out without losing the end.
  const Row rows[] = {
      {"a timed event",
       R"({"id":"event.1","name":"Meeting","start_time":"2013-05-01T10:00:00-0700",
           "end_time":"2013-05-01T11:00:00-0700","updated_time":"2013-04-30T08:00:00+0000","description":""})",
       {"SUMMARY:Meeting", "DTSTART:20130501T170000Z", "DTEND:20130501T180000Z", "LAST-MODIFIED:20130430T080000Z",
        "DESCRIPTION:\r\n", "UID:LIVE-EVENT-event.1",
        "X-PLUMETRA-LIVE-EDIT:cal.1|https://api.live.test/v5.0/event.1"},
       {"VALARM", "X-PLUMETRA-READONLY", "CLASS", "TRANSP", "DTSTAMP"}},
      {"all day", R"({"id":"d","is_all_day_event":true,"start_time":"2013-05-01T00:00:00-0700",
                      "end_time":"2013-05-02T00:00:00-0700"})",
       {"DTSTART;VALUE=DATE:20130501", "DTEND;VALUE=DATE:20130502"},
       {}},
      {"an occurrence of a series", R"({"id":"s","start_time":"2013-05-01T10:00:00-0700","recurrence":{}})",
       {"UID:LIVE-EVENT-s2013-05-01T10:00:00-0700", "X-PLUMETRA-READONLY:1",
        "X-PLUMETRA-LIVE-EDIT:cal.1|https://api.live.test/v5.0/s2013-05-01T10:00:00-0700"},
       {}},
      {"flags and reminder",
       R"({"id":"f","visibility":"private","availability":"free","location":"Room 2","reminder_time":15})",
       {"CLASS:PRIVATE", "TRANSP:TRANSPARENT", "LOCATION:Room 2", "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-PT15M"},
       {}},
      {"other texts", R"({"id":"o","visibility":"friends","availability":"tentative","location":""})",
       {"CLASS:PUBLIC", "TRANSP:OPAQUE"},
       {"LOCATION"}},
      // JSON null is an absent member: no text "null", no zero-time start.
      {"nulls", R"({"id":"n","name":null,"description":null,"location":null,"visibility":null,"availability":null,
                    "start_time":null,"end_time":null,"updated_time":null,"recurrence":null,"reminder_time":null})",
       {"UID:LIVE-EVENT-n"},
       {"SUMMARY", "DESCRIPTION", "LOCATION", "CLASS", "TRANSP", "DTSTART", "DTEND", "LAST-MODIFIED", "READONLY",
        "VALARM", "null"}},
      {"a short start", R"({"id":"t","name":"","start_time":"2013-05","end_time":"2013-05-01T11:00:00Z"})",
       {"DTEND:20130501T110000Z"},
       {"DTSTART", "SUMMARY"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr event =
        CMicrosoftLiveConvert::ToIcalEventComponent(Json::parse(row.record), nullptr, L"cal.1", nullptr, nullptr);
    // Stops here on a null event, which the text conversion below could not take.
    ASSERT_TRUE(event);
    const std::string text = Text(event.get());
    for (const std::string& line : row.present) EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
    for (const std::string& line : row.absent) EXPECT_EQ(std::string::npos, text.find(line)) << line << "\n" << text;
  }
  // An absent id, an empty one, the text "null" and a JSON null all count as missing: no event
  // comes back and the reason is logged.
  for (const char* record : {R"({"name":"x"})", R"({"id":""})", R"({"id":"null"})", R"({"id":null})"})
  {
    SCOPED_TRACE(record);
    testing_seams::Reset();
    EXPECT_FALSE(CMicrosoftLiveConvert::ToIcalEventComponent(Json::parse(record), nullptr, L"cal.1", nullptr, nullptr));
    EXPECT_TRUE(testing_seams::LogContains(L"Unable to create the task because the ID is missing."));
  }
}

TEST_F(MicrosoftLiveConvertTest, EventsBecomeBodies)
{
  // The rows use UTC times in a zone two hours ahead, so a conversion that wrongly applied the
  // computer's offset would show in the bodies.
  ScopedTimeZone zone("Etc/GMT-2");
  struct Row
  {
    const char* name;
    const char* lines;
    bool newEvent;
    const char* expected;  // the whole body
  };
  // The id is the UID without its "LIVE-EVENT-" prefix, and it is sent only for a change, never
  // for a new event. A missing description goes out as "-". Reminders count whole minutes before
  // the start: -PT10M30S gives 10, and a trigger five minutes after the start gives -5.
  // CONFIDENTIAL has no counterpart, so no visibility is sent.
  const Row rows[] = {
      {"a bare new event", "UID:LIVE-EVENT-event.1\r\nDTSTART:20130501T100000Z\r\n", true,
       R"({"description":"-","start_time":"2013-05-01T10:00:00Z","end_time":"2013-05-01T10:00:00Z"})"},
      {"a change keeps the id",
       "UID:LIVE-EVENT-event.1\r\nSUMMARY:Meeting\r\nDESCRIPTION:Notes\r\nDTSTART:20130501T100000Z\r\n"
       "DTEND:20130501T110000Z\r\nTRANSP:TRANSPARENT\r\nLOCATION:Room 2\r\nCLASS:PRIVATE\r\n"
       "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT10M30S\r\nEND:VALARM\r\n",
       false,
       R"({"name":"Meeting","description":"Notes","start_time":"2013-05-01T10:00:00Z",
           "end_time":"2013-05-01T11:00:00Z","availability":"free","location":"Room 2","visibility":"private",
           "reminder_time":10,"id":"event.1"})"},
      {"a local uid sends no id",
       "UID:local-1\r\nDTSTART:20130501T100000Z\r\nTRANSP:OPAQUE\r\nCLASS:CONFIDENTIAL\r\n"
       "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;RELATED=START:PT5M\r\nEND:VALARM\r\n",
       false,
       R"({"description":"-","start_time":"2013-05-01T10:00:00Z","end_time":"2013-05-01T10:00:00Z",
           "availability":"busy","visibility":null,"reminder_time":-5})"},
      {"no start, no times", "UID:LIVE-EVENT-x\r\n", false, R"({"description":"-","id":"x"})"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr event = Event(row.lines);
    // Erasing invalidates the iterator, so the loop below goes on from the one that erase returns.
    // Both sides are then parsed again as plain nlohmann::json, which sorts its members, because
    // the ordered kind used here compares them in sequence.
    Json expected = Json::parse(row.expected);
    // null in a row: the member is not sent at all.
    for (auto it = expected.begin(); it != expected.end();)
      it = it->is_null() ? expected.erase(it) : std::next(it);
    // The order of the members carries no meaning.
    EXPECT_EQ(nlohmann::json::parse(expected.dump()), nlohmann::json::parse(Body(event.get(), row.newEvent).dump()));
  }
  {
    // An empty summary is still sent, as an empty name.
    IcalComponentPtr event = Event("UID:e\r\n");
    // The event takes over the new property and frees it with itself.
    icalcomponent_add_property(event.get(), icalproperty_new_summary(""));
    // The fallback "missing" tells an absent name from an empty one.
    EXPECT_EQ("", Body(event.get(), true).value("name", "missing"));
  }
  // "free" and "busy" survive a download followed by an upload.
  for (const char* availability : {"free", "busy"})
  {
    Json record = {{"id", "r"}, {"availability", availability}};
    IcalComponentPtr event = CMicrosoftLiveConvert::ToIcalEventComponent(record, nullptr, L"c", nullptr, nullptr);
    // A member lost on either way reads as "" and fails the comparison.
    EXPECT_EQ(availability, Body(event.get(), false).value("availability", ""));
  }
}

TEST_F(MicrosoftLiveConvertTest, TheEditReferenceCountsOnlyForItsOwnCalendar)
{
  struct Row
  {
    const char* stored;
    const wchar_t* calendar;
    const wchar_t* path;
  };
  // The calendar id ends at the first "|", so a later one stays part of the path, and it is
  // compared with regard to case. A reference without any "|" names no calendar and is accepted
  // for whichever one asks; a mismatch gives an empty path.
  const Row rows[] = {
      {"cal.1|ADDR", L"cal.1", L"ADDR"},
      {"cal.1|ADDR", L"Cal.1", L""},
      {"cal.1|ADDR", L"cal.2", L""},
      {"ADDR", L"cal.2", L"ADDR"},
      {"cal.1|A|B", L"cal.1", L"A|B"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.stored);
    IcalComponentPtr event = Event(std::string("UID:x\r\nX-PLUMETRA-LIVE-EDIT:") + row.stored + "\r\n");
    EXPECT_EQ(row.path, CMicrosoftLiveConvert::GetLivePath(event.get(), row.calendar, nullptr));
  }
  // A property whose name merely begins with the right one must not be taken for the reference.
  IcalComponentPtr none = Event("UID:x\r\nX-PLUMETRA-LIVE-EDITOR:cal.1|ADDR\r\n");
  EXPECT_EQ(L"", CMicrosoftLiveConvert::GetLivePath(none.get(), L"cal.1", nullptr));
}
