// The Google event conversion both ways: the service's time texts, event
// resources to VEVENTs, VEVENTs to upload bodies, and the edit references
// the access token may be sent to.
#include <cstdlib>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/fileconf.h>
#include <nlohmann/json.hpp>

#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarConvert.h"
#include "google/GoogleCalendarHandler.h"
#include "google/GoogleCalendarThread.h"
#include "model/TimeConverter.h"
#include "util/Log.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

namespace
{
using Json = nlohmann::ordered_json;

// The tests build their expected addresses from this base, so it has to be the same text that
// SetUp puts into the environment.
const char c_Base[] = "https://api.google.test";

// Each test gets a fresh object of this class, so settings, palette and calendar changed in one
// test do not reach the next. Read turns a service reply into a component and Write turns property
// lines into an upload body, both through the same handler and settings.
class GoogleCalendarConvertTest : public testing::Test
{
 protected:
  // Runs once, before the first test of the suite; the rows name zones such as Europe/Helsinki,
  // which must be known by then.
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    // The members, m_Handler among them, are already constructed when this runs, so the variable
    // counts only for addresses looked up afterwards. The last argument makes it replace a value
    // that is already set.
    setenv(CServiceAddresses::Variable(CServiceAddresses::GOOGLE_API), c_Base, 1);
    m_Calendar.m_Id = L"work@group.test";
    m_Calendar.m_Name = L"Work";
    m_Calendar.m_TimeZone = L"Europe/Berlin";
    // Adds one bit to the mask and keeps the others. The mask is static and TearDown leaves it
    // alone, so the bit stays set after the test.
    CLog::c_Mask |= 16;
  }
  // The environment belongs to the whole process, so the variable is removed lest later tests see
  // the test address.
  void TearDown() override { unsetenv(CServiceAddresses::Variable(CServiceAddresses::GOOGLE_API)); }

  // Gives an empty pointer when the conversion drops the event. The text must be valid JSON, since
  // parse throws otherwise. `defaults` holds the reminders for an event that asks for the default
  // ones; null means there are none.
  IcalComponentPtr Read(const char* json, const Json* defaults = nullptr)
  {
    return CGoogleCalendarConvert::ToIcalEventComponent(Json::parse(json), &m_Handler, m_Calendar.m_Id,
                                                        &m_Settings, m_Calendar, defaults);
  }
  // The upload body of a VEVENT given by its property lines.
  Json Write(const std::string& lines, bool newEvent = false)
  {
    // Each property line in `lines` must bring its own CRLF, because END:VEVENT is appended
    // directly after it.
    const std::string text = "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
    IcalComponentPtr event(icalcomponent_new_from_string(text.c_str()));
    EXPECT_TRUE(event) << text;
    // An ASSERT cannot be used in a function that returns a value, so the failed expectation is
    // followed by an explicit return before the null event is used.
    if (!event)
      return Json();
    // The body is parsed into ordered JSON, which keeps the members in the order they were
    // written. Expectations that compare dump() therefore depend on that order too.
    return Json::parse(
        CGoogleCalendarConvert::ToGoogleEventComponent(event.get(), &m_Handler, newEvent, m_Settings));
  }

  // With empty file names and neither the local nor the global file flag, these settings live in
  // memory and touch no disk. The object is declared before m_Handler, which takes its address
  // when it is constructed.
  wxFileConfig m_File{wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_RELATIVE_PATH};
  CGoogleCalendarHandler m_Handler{&m_File, L"Work", L"Google Calendar (v3)"};
  GoogleCalendarSettings m_Settings;
  GoogleCalendar m_Calendar;
};

// Makes the kind of time visible in one text: UTC ends in Z, a time in another zone is followed by
// the zone's location, and a date or floating time stands bare. A null time gives "null", so a row
// can expect it.
std::string IcalText(const icaltimetype& time)
{
  if (icaltime_is_null_time(time))
    return "null";
  std::string text = icaltime_as_ical_string(time);
  if (time.zone && !icaltime_is_utc(time))
    text += std::string(" ") + icaltimezone_get_location(const_cast<icaltimezone*>(time.zone));
  return text;
}

// Looks at the first property of the kind only. A missing one gives "(none)", so that it differs
// from one with an empty value.
std::string Property(icalcomponent* component, icalproperty_kind kind)
{
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  return property ? icalproperty_get_value_as_string(property) : "(none)";
}

// Whether a log line written after the first `from` lines holds `fragment`.
bool LoggedSince(size_t from, const wxString& fragment)
{
  // Messages still held by the log target must be delivered first, or a line just written could be
  // missed.
  wxLog::FlushActive();
  const wxArrayString& lines = testing_seams::LogLines();
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].Contains(fragment))
      return true;
  return false;
}

// Property sees just the first match, so this count is what reveals a duplicate or a property kept
// with an empty value.
int CountOf(icalcomponent* component, icalproperty_kind kind)
{
  return icalcomponent_count_properties(component, kind);
}
}  // namespace

// Each text is read with an event zone and a calendar zone, and both the resulting time and the
// presence or absence of the log message are compared.
TEST_F(GoogleCalendarConvertTest, ParseTimeReadsDatesOffsetsAndZones)
{
  struct Row
  {
    const char* text;
    const wchar_t* eventZone;
    const wchar_t* calendarZone;
    const char* expected;
    // Independent of `expected`: "2012-05-01T10:00:00+02" is reported as unknown and still gives
    // 10:00 UTC.
    bool unknownFormat;
  };
  // Without a usable event zone the offset counts: 10:00 at -05:30 is 15:30 UTC. With
  // Europe/Helsinki and a calendar in Europe/Berlin the digits 10:00 are Berlin time, thus 08:00
  // UTC in May and 11:00 in Helsinki. If the calendar is in Helsinki too, 10:00 stays 10:00
  // although the text says +02:00. A zone nobody knows, such as Mars/Olympus, falls back to the
  // offset.
  const Row rows[] = {
      {"2012-05-01", L"Europe/Helsinki", L"", "20120501", false},
      {"2012-05-01T10:00:00.000Z", L"", L"", "20120501T100000Z", false},
      {"2012-05-01T10:00:00+02:00", L"", L"", "20120501T080000Z", false},
      {"2012-05-01T10:00:00-05:30", L"", L"", "20120501T153000Z", false},
      {"2012-05-01T10:00:00.250+02:00", L"", L"", "20120501T080000Z", false},
      {"2012-05-01T10:00:00", L"", L"", "20120501T100000Z", false},
      // A known zone keeps the wall-clock digits, read in the calendar's zone.
      {"2012-05-01T10:00:00+02:00", L"Europe/Helsinki", L"Europe/Helsinki", "20120501T100000 Europe/Helsinki",
       false},
      {"2012-05-01T10:00:00+02:00", L"Europe/Helsinki", L"Europe/Berlin", "20120501T110000 Europe/Helsinki",
       false},
      {"2012-05-01T10:00:00Z", L"Europe/Helsinki", L"", "20120501T130000 Europe/Helsinki", false},
      {"2012-05-01T10:00:00+02:00", L"UTC", L"Europe/Berlin", "20120501T080000Z", false},
      {"2012-05-01T10:00:00+02:00", L"Mars/Olympus", L"", "20120501T080000Z", false},
      // Malformed texts: lengths are checked before anything is cut.
      {"", L"", L"", "null", true},
      {"2012-5-1", L"", L"", "null", true},
      {"2012-05-0x", L"", L"", "null", true},
      {"2012-05-01T1x:00:00Z", L"", L"", "null", true},
      {"2012-05-01T10:00:00+02", L"", L"", "20120501T100000Z", true},
      {"2012-05-01T10:00:00*02:00", L"", L"", "20120501T120000Z", true},
      {"2012-05-01T10:00:00.", L"", L"", "20120501T100000Z", false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.text) + " " + wxString(row.eventZone).ToStdString());
    // Taken before the call, so that a message logged by an earlier row cannot satisfy this one.
    const size_t before = testing_seams::LogLines().size();
    const icaltimetype time =
        CGoogleCalendarConvert::ParseTime(row.text, &m_Handler, row.eventZone, row.calendarZone);
    EXPECT_EQ(row.expected, IcalText(time));
    EXPECT_EQ(row.unknownFormat, LoggedSince(before, L"Unknown time format"));
  }
  // The rows look only for the fixed part of the message; this also checks that it quotes the text
  // it could not read.
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown time format: 2012-05-01T10:00:00*02:00"));
}

TEST_F(GoogleCalendarConvertTest, AnEventResourceBecomesAVevent)
{
  m_Settings.m_IgnorePrivate = false;
  // The reply below sets useDefault to true, which is what brings these two reminders into the
  // event beside its own override.
  const Json defaults = Json::parse(R"([{"method":"popup","minutes":10},{"method":"email","minutes":60}])");
  IcalComponentPtr event = Read(R"({
    "id": "abc123", "summary": "Planning", "location": "Room 4", "description": "",
    "start": {"dateTime": "2012-05-01T09:00:00+02:00", "timeZone": "Europe/Helsinki"},
    "end": {"date": "2012-05-02", "timeZone": "Europe/Helsinki"},
    "updated": "2012-04-30T08:15:42.123Z", "visibility": "confidential", "transparency": "tentative",
    "sequence": 3, "status": "confirmed", "recurringEventId": "series9",
    "originalStartTime": {"date": "2012-05-01", "dateTime": "2012-05-01T09:00:00Z"},
    "recurrence": ["RRULE:FREQ=DAILY;COUNT=3", "this is no line", "EXDATE;VALUE=DATE:20120502", "SUMMARY:sneaked in"],
    "reminders": {"useDefault": true, "overrides": [{"method": "sms"}]},
    "extendedProperties": {"shared": {"http://www.plumetra.org/schemas/2007#ack": "20120501T080000Z",
                                      "http://www.plumetra.org/schemas/2007#url": "https://example.test/a"}}
  })",
                                &defaults);
  ASSERT_TRUE(event);
  icalcomponent* e = event.get();
  EXPECT_STREQ("GOOGLE-EVENT-abc123", icalcomponent_get_uid(e));
  // The reference is the calendar id, a bar, and the event's address. GetGooglePath, tested at the
  // end, takes this form apart again.
  EXPECT_EQ(L"work@group.test|https://api.google.test/calendar/v3/calendars/work@group.test/events/abc123",
            CUtil::GetXProperty(e, "X-PLUMETRA-GOOGLE-EDIT"));
  EXPECT_EQ("Planning", Property(e, ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("Room 4", Property(e, ICAL_LOCATION_PROPERTY));
  EXPECT_EQ(1, CountOf(e, ICAL_DESCRIPTION_PROPERTY));  // kept although empty
  // The calendar of the fixture is in Europe/Berlin, so 09:00 is Berlin time: 07:00 UTC, which is
  // 10:00 in Helsinki.
  EXPECT_EQ("20120501T100000 Europe/Helsinki", IcalText(icalcomponent_get_dtstart(e)));
  // The end is a bare date although the start has a time; each is converted by its own form, and a
  // date carries no zone.
  EXPECT_EQ("20120502", IcalText(icalcomponent_get_dtend(e)));
  // The fraction .123 of the service's time is dropped.
  EXPECT_EQ("20120430T081542Z", Property(e, ICAL_LASTMODIFIED_PROPERTY));
  // "confidential" is expected as PUBLIC, whereas "private" gives PRIVATE, as the next test shows.
  EXPECT_EQ("PUBLIC", Property(e, ICAL_CLASS_PROPERTY));
  EXPECT_EQ("TRANSPARENT", Property(e, ICAL_TRANSP_PROPERTY));
  EXPECT_EQ("3", Property(e, ICAL_SEQUENCE_PROPERTY));
  EXPECT_EQ("https://example.test/a", Property(e, ICAL_URL_PROPERTY));
  // This value and the URL above come from the shared extended properties, where the reply stores
  // them under schema addresses as keys.
  EXPECT_EQ(L"20120501T080000Z", CUtil::GetXProperty(e, "X-PLUMETRA-LASTALARMACK"));
  EXPECT_EQ(L"confirmed", CUtil::GetXProperty(e, "X-PLUMETRA-GOOGLE-STATUS"));
  // The series id gets the same prefix as a UID, so it equals the UID the series itself receives.
  EXPECT_EQ(L"GOOGLE-EVENT-series9", CUtil::GetXProperty(e, "X-PLUMETRA-GOOGLE-ORIGINAL"));
  // One per member of the original start, the date first.
  std::vector<std::string> exdates;
  // libical files every X- property under one kind, so the name has to be compared to pick out
  // these.
  for (icalproperty* p : ical_walk::Properties(e, ICAL_X_PROPERTY))
    if (std::string(icalproperty_get_x_name(p)) == "X-PLUMETRA-GOOGLE-EXDATE")
      exdates.push_back(icalproperty_get_x(p));
  // The values are the service's own texts, not converted to iCalendar times.
  EXPECT_EQ((std::vector<std::string>{"2012-05-01", "2012-05-01T09:00:00Z"}), exdates);
  // The unreadable line and a line that is no recurrence are dropped, the rest read.
  EXPECT_EQ(1, CountOf(e, ICAL_RRULE_PROPERTY));
  EXPECT_EQ(1, CountOf(e, ICAL_EXDATE_PROPERTY));
  EXPECT_EQ(1, CountOf(e, ICAL_SUMMARY_PROPERTY));
  // The defaults first, then the override: one without minutes triggers at the start.
  std::vector<std::pair<wxString, int>> alarms;
  for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a;
       a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT))
    alarms.emplace_back(
        CUtil::GetXProperty(a, "X-PLUMETRA-ALARM-TYPE"),
        icaldurationtype_as_int(
            icalproperty_get_trigger(icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)).duration));
  // Minutes before the start become negative seconds: 10 gives -600 and 60 gives -3600.
  const std::vector<std::pair<wxString, int>> expected = {{L"popup", -600}, {L"email", -3600}, {L"sms", 0}};
  EXPECT_EQ(expected, alarms);
}

// A dropped event yields an empty pointer and a log line that gives the reason.
TEST_F(GoogleCalendarConvertTest, EventsWithoutAUsableIdOrPrivateOnesAreDropped)
{
  m_Settings.m_IgnorePrivate = true;
  struct Row
  {
    const char* json;
    const wchar_t* logged;
  };
  // The text "null" and the number 17 count as a missing id, just like an empty or absent one.
  const Row rows[] = {
      {R"({"summary": "no id"})", L"Unable to create the task because the ID is missing."},
      {R"({"id": "", "summary": "empty"})", L"Unable to create the task because the ID is missing."},
      {R"({"id": "null"})", L"Unable to create the task because the ID is missing."},
      {R"({"id": 17})", L"Unable to create the task because the ID is missing."},
      {R"({"id": "p1", "visibility": "private"})", L"The event p1 is private and will be ignored."},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.json);
    const size_t before = testing_seams::LogLines().size();
    EXPECT_FALSE(Read(row.json));
    EXPECT_TRUE(LoggedSince(before, row.logged));
  }
  // The same private event is kept once the setting is off, which proves that the setting, not the
  // visibility alone, dropped it above.
  m_Settings.m_IgnorePrivate = false;
  IcalComponentPtr kept = Read(R"({"id": "p1", "visibility": "private"})");
  ASSERT_TRUE(kept);
  EXPECT_EQ("PRIVATE", Property(kept.get(), ICAL_CLASS_PROPERTY));
}

TEST_F(GoogleCalendarConvertTest, ColourWinsOverTheStoredCategories)
{
  // The palette leads from a colour name to the service's colour id, the colour map from a colour
  // name to categories. Id 9 is thus Blue and gives Work, while 11 is Red, which has no entry in
  // the colour map.
  m_Settings.m_Palette[L"Blue"] = L"9";
  m_Settings.m_Palette[L"Red"] = L"11";
  m_Settings.m_ColorMap[L"Blue"] = L"Work";
  struct Row
  {
    const char* colour;
    std::vector<std::string> categories;
  };
  const Row rows[] = {
      {"9", {"Work"}},
      {"11", {"Work", "Home"}},  // a colour without a category
      {"5", {"Work", "Home"}},   // not in the palette
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.colour);
    // The stored text holds an empty part between its two semicolons, and no row expects an empty
    // category from it. With colour 9 the stored Home must vanish as well.
    const std::string json =
        std::string(R"({"id": "c1", "colorId": ")") + row.colour +
        R"(", "extendedProperties": {"shared": {"http://www.plumetra.org/schemas/2007#categ": "Work;;Home"}}})";
    IcalComponentPtr event = Read(json.c_str());
    ASSERT_TRUE(event);
    std::vector<std::string> categories;
    for (icalproperty* p = icalcomponent_get_first_property(event.get(), ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(event.get(), ICAL_CATEGORIES_PROPERTY))
      categories.push_back(icalproperty_get_categories(p));
    EXPECT_EQ(row.categories, categories);
  }
}

TEST_F(GoogleCalendarConvertTest, StartAndEndAreWrittenInTheServicesForms)
{
  struct Row
  {
    const char* name;
    std::string lines;
    // Compared as text, so dateTime has to come before timeZone.
    const char* start;  // the "start" object as compact JSON
    const char* end;
  };
  // An event without an end gets its start as end, and a DURATION is added up: 10:00 plus 90
  // minutes is 11:30. The floating rows hold only where the computer's zone is two hours ahead of
  // UTC in May and one in January, as Europe/Berlin is: 10:00 becomes 08:00Z and 09:00Z. A
  // recurring floating event also names UTC as its zone.
  const Row rows[] = {
      {"a date without end ends where it starts", "DTSTART;VALUE=DATE:20120501\r\n",
       R"({"date":"2012-05-01"})", R"({"date":"2012-05-01"})"},
      {"a zone", "DTSTART;TZID=Europe/Helsinki:20120501T100000\r\nDURATION:PT90M\r\n",
       R"({"dateTime":"2012-05-01T10:00:00+03:00","timeZone":"Europe/Helsinki"})",
       R"({"dateTime":"2012-05-01T11:30:00+03:00","timeZone":"Europe/Helsinki"})"},
      {"a zone half an hour off", "DTSTART;TZID=America/St_Johns:20120115T100000\r\n",
       R"({"dateTime":"2012-01-15T10:00:00-03:30","timeZone":"America/St_Johns"})",
       R"({"dateTime":"2012-01-15T10:00:00-03:30","timeZone":"America/St_Johns"})"},
      {"UTC", "DTSTART:20120501T100000Z\r\nDTEND:20120501T110000Z\r\n",
       R"({"dateTime":"2012-05-01T10:00:00Z"})", R"({"dateTime":"2012-05-01T11:00:00Z"})"},
      {"floating is the computer's time", "DTSTART:20120501T100000\r\nDTEND:20120501T110000\r\n",
       R"({"dateTime":"2012-05-01T08:00:00Z"})", R"({"dateTime":"2012-05-01T09:00:00Z"})"},
      {"floating and recurring", "DTSTART:20120115T100000\r\nRRULE:FREQ=DAILY\r\n",
       R"({"dateTime":"2012-01-15T09:00:00Z","timeZone":"UTC"})",
       R"({"dateTime":"2012-01-15T09:00:00Z","timeZone":"UTC"})"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const Json body = Write("UID:x\r\n" + row.lines);
    // A missing member falls back to null and dumps as "null", so the row fails with a readable
    // difference.
    EXPECT_EQ(row.start, body.value("start", Json()).dump());
    EXPECT_EQ(row.end, body.value("end", Json()).dump());
  }
  // The end is derived from the start, so without a start there must be no end either.
  EXPECT_FALSE(Write("UID:x\r\nSUMMARY:no start\r\n").contains("end"));
}

TEST_F(GoogleCalendarConvertTest, TheUploadBodyCarriesTheEventsFields)
{
  // The categories are matched as a whole: Work alone is Blue and gives colour id 9, while Work
  // with Home is Red, for which the palette has no id, so no colorId is sent.
  m_Settings.m_ColorMap[L"Blue"] = L"Work";
  m_Settings.m_ColorMap[L"Red"] = L"Work;Home";
  m_Settings.m_Palette[L"Blue"] = L"9";
  const char c_Categ[] = "http://www.plumetra.org/schemas/2007#categ";
  struct Row
  {
    const char* name;
    std::string lines;
    const char* member;
    const char* expected;  // compact JSON; empty: the member is absent
  };
  // Reminder minutes count back from the start and travel as text: -PT30M gives "30" and PT10M,
  // after the start, gives "-10". An alarm of type none is left out, alert becomes popup, and a
  // trigger at a fixed time becomes a popup at 0 minutes. The repeated EXDATE is sent once, within
  // the same array element as the RRULE; the raw strings show \r\n because dump() escapes line
  // breaks.
  const Row rows[] = {
      {"sequence counts up", "SEQUENCE:3\r\n", "sequence", "4"},
      {"no sequence", "", "sequence", ""},
      {"public", "CLASS:PUBLIC\r\n", "visibility", R"("public")"},
      {"confidential is not sent", "CLASS:CONFIDENTIAL\r\n", "visibility", ""},
      {"transparent", "TRANSP:TRANSPARENT\r\n", "transparency", R"("transparent")"},
      {"opaque", "TRANSP:OPAQUE\r\n", "transparency", R"("opaque")"},
      {"one mapped category", "CATEGORIES:Work\r\n", "colorId", R"("9")"},
      {"a mapped colour the palette lacks", "CATEGORIES:Work\r\nCATEGORIES:Home\r\n", "colorId", ""},
      {"no alarms", "", "reminders", R"({"useDefault":"false"})"},
      {"alarm types",
       "BEGIN:VALARM\r\nTRIGGER:-PT30M\r\nX-PLUMETRA-ALARM-TYPE:email\r\nEND:VALARM\r\n"
       "BEGIN:VALARM\r\nTRIGGER:PT10M\r\nX-PLUMETRA-ALARM-TYPE:alert\r\nEND:VALARM\r\n"
       "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nX-PLUMETRA-ALARM-TYPE:none\r\nEND:VALARM\r\n"
       "BEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME:20120501T080000Z\r\nEND:VALARM\r\n",
       "reminders",
       R"({"useDefault":"false","overrides":[{"method":"email","minutes":"30"},{"method":"popup","minutes":"-10"},)"
       R"({"method":"popup","minutes":"0"}]})"},
      {"exdates once",
       "DTSTART:20120501T100000Z\r\nRRULE:FREQ=DAILY;COUNT=5\r\nEXDATE:20120502T100000Z\r\n"
       "EXDATE:20120502T100000Z\r\n",
       "recurrence", R"(["RRULE:FREQ=DAILY;COUNT=5\r\nEXDATE:20120502T100000Z\r\n"])"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const Json body = Write("UID:x\r\n" + row.lines);
    // An empty expectation demands that the member is absent, which is stricter than finding it
    // empty or null.
    if (*row.expected)
      EXPECT_EQ(row.expected, body.value(row.member, Json()).dump());
    else
      EXPECT_FALSE(body.contains(row.member)) << body.dump();
  }
  // The categories always travel as one text, also when there are none.
  EXPECT_EQ("Work;Home",
            Write("CATEGORIES:Work\r\nCATEGORIES:Home\r\n")["extendedProperties"]["shared"][c_Categ]);
  // If the member were absent, the lookup would give null, which is not equal to an empty text, so
  // this also proves that it is sent.
  EXPECT_EQ("", Write("SUMMARY:x\r\n")["extendedProperties"]["shared"][c_Categ]);
}

TEST_F(GoogleCalendarConvertTest, OnlyAnUpdateOfAServiceEventCarriesItsId)
{
  struct Row
  {
    const char* uid;
    bool newEvent;
    const char* id;  // empty: none
  };
  // The prefix is cut off to get the service's id: GOOGLE-EVENT-abc gives abc. A new event sends
  // none even if its UID has the prefix, and a UID without the prefix has no service id to send.
  const Row rows[] = {
      {"GOOGLE-EVENT-abc", false, "abc"},
      {"GOOGLE-EVENT-abc", true, ""},
      {"local-17", false, ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.uid) + (row.newEvent ? " new" : " update"));
    const Json body = Write(std::string("UID:") + row.uid + "\r\nSUMMARY:s\r\n", row.newEvent);
    // An absent id reads as empty text here, which is how the rows write "none".
    EXPECT_EQ(row.id, body.value("id", std::string()));
  }
}

TEST_F(GoogleCalendarConvertTest, AnEventRoundTripsThroughTheService)
{
  m_Settings.m_ColorMap[L"Blue"] = L"Work";
  m_Settings.m_Palette[L"Blue"] = L"9";
  // The service writes the digits in the calendar's zone; here that is the event's.
  m_Calendar.m_TimeZone = L"Europe/Helsinki";
  // Written as an update, so the body keeps the id rt1, from which reading can rebuild the same
  // UID.
  const Json body = Write(
      "UID:GOOGLE-EVENT-rt1\r\nSUMMARY:Review\r\nLOCATION:Hall\r\nCATEGORIES:Work\r\nURL:https://"
      "example.test/r\r\n"
      "DTSTART;TZID=Europe/Helsinki:20120501T100000\r\nDTEND;TZID=Europe/Helsinki:20120501T110000\r\n"
      "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\nX-PLUMETRA-ALARM-TYPE:alert\r\nEND:VALARM\r\n");
  // Apart from useDefault the reply is the upload body unchanged, so the reminder's minutes are
  // still text and the reader has to accept them in that form.
  Json served = body;
  served["reminders"]["useDefault"] = false;  // as the service sends it back
  IcalComponentPtr event = Read(served.dump().c_str());
  ASSERT_TRUE(event);
  EXPECT_STREQ("GOOGLE-EVENT-rt1", icalcomponent_get_uid(event.get()));
  EXPECT_EQ("Review", Property(event.get(), ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("Hall", Property(event.get(), ICAL_LOCATION_PROPERTY));
  EXPECT_EQ("Work", Property(event.get(), ICAL_CATEGORIES_PROPERTY));
  EXPECT_EQ("https://example.test/r", Property(event.get(), ICAL_URL_PROPERTY));
  // With the fixture's usual Europe/Berlin calendar the digits 10:00 would come back as 11:00
  // Helsinki time.
  EXPECT_EQ("20120501T100000 Europe/Helsinki", IcalText(icalcomponent_get_dtstart(event.get())));
  EXPECT_EQ("20120501T110000 Europe/Helsinki", IcalText(icalcomponent_get_dtend(event.get())));
  icalcomponent* alarm = icalcomponent_get_first_component(event.get(), ICAL_VALARM_COMPONENT);
  ASSERT_NE(nullptr, alarm);
  // The alarm type does not survive the trip: alert is uploaded as popup and stays popup when read
  // back.
  EXPECT_EQ(L"popup", CUtil::GetXProperty(alarm, "X-PLUMETRA-ALARM-TYPE"));
  EXPECT_EQ(
      -900,
      icaldurationtype_as_int(
          icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)).duration));
}

// GetGooglePath must return an address only if it lies directly in the events collection of the
// given calendar at the configured service; otherwise the result is empty.
TEST_F(GoogleCalendarConvertTest, TheTokenGoesOnlyToEventsOfThisCalendarAtTheService)
{
  // The trailing slash matters: the rows append an event id to it, and the last row uses it bare
  // to stand for an address without one.
  const std::string events = std::string(c_Base) + "/calendar/v3/calendars/work@group.test/events/";
  struct Row
  {
    const char* name;
    std::string edit;  // empty: no reference
    std::string path;  // empty: none
  };
  // The calendar id before the bar may be missing, but if present it must match. Comparing only
  // the beginning of the host would let api.google.test.evil.test through, and comparing only the
  // beginning of the path would let through ../ steps that lead to another collection.
  const Row rows[] = {
      {"no reference", "", ""},
      {"this calendar", "work@group.test|" + events + "e1", events + "e1"},
      {"without a calendar id", events + "e1", events + "e1"},
      {"another calendar of the account",
       "home@group.test|" + std::string(c_Base) + "/calendar/v3/calendars/home@group.test/events/e1", ""},
      {"another host", "work@group.test|https://evil.test/calendar/v3/calendars/work@group.test/events/e1",
       ""},
      {"a host that only starts like it",
       "work@group.test|https://api.google.test.evil.test/calendar/v3/calendars/work@group.test/events/e1",
       ""},
      {"another collection", "work@group.test|" + std::string(c_Base) + "/calendar/v3/users/me/calendarList",
       ""},
      {"a way out of the collection", "work@group.test|" + events + "../../../users/me", ""},
      {"a query", "work@group.test|" + events + "e1?key=x", ""},
      {"no event id", "work@group.test|" + events, ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The event carries nothing but the reference, and in the first row not even that, so the
    // result can depend on this property alone.
    IcalComponentPtr event(icalcomponent_new_vevent());
    if (!row.edit.empty())
      CUtil::AddXProperty(event.get(), "X-PLUMETRA-GOOGLE-EDIT", wxString::FromUTF8(row.edit));
    EXPECT_EQ(wxString::FromUTF8(row.path),
              CGoogleCalendarConvert::GetGooglePath(event.get(), L"work@group.test", &m_Handler));
  }
}
