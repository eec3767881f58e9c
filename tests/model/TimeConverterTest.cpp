#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
#include "common/TestSeams.h"
#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"
#include "util/Log.h"

namespace
{
class TimeConverterTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
};

wxString Wall(const wxDateTime& time)
{
  return time.IsValid() ? time.Format(L"%Y-%m-%d %H:%M:%S") : wxString(L"none");
}

icaltimetype Time(const char* text, const char* zone = nullptr)
{
  icaltimetype time = icaltime_from_string(text);
  if (zone)
    time.zone = CTimeConverter::FindTimeZone(zone);
  return time;
}
}  // namespace

TEST_F(TimeConverterTest, BuiltInZonesComeFromTheSystemDatabaseOncePerLocation)
{
  ASSERT_NE(nullptr, CTimeConverter::FindTimeZone(L"Europe/Helsinki"));
  ASSERT_NE(nullptr, CTimeConverter::FindTimeZone(L"America/Argentina/Buenos_Aires"));
  const size_t size = CTimeConverter::c_Timezones.size();
  icaltimezone* helsinki = CTimeConverter::FindTimeZone(L"Europe/Helsinki");
  CTimeConverter::Initialize();
  EXPECT_EQ(size, CTimeConverter::c_Timezones.size());
  // Handed-out pointers stay valid across a second Initialize.
  EXPECT_EQ(helsinki, CTimeConverter::FindTimeZone(L"Europe/Helsinki"));
}

// Each row: the machine's TZ, the libical value, the target zone, the result's
// local wall-clock text and, for instants, the seconds since 1970.
struct FromIcalCase
{
  const char* name;
  const char* tz;
  const char* value;
  const char* valueZone;
  const char* target;
  const char* wall;
  long long ticks;  // -1: not checked
};

TEST_F(TimeConverterTest, DateTimeFromIcalTimeUnderSeveralMachineZones)
{
  const FromIcalCase cases[] = {
      {"utc instant, Berlin machine", "Europe/Berlin", "20150101T120000Z", nullptr, nullptr, "2015-01-01 13:00:00",
       1420113600},
      {"utc instant, New York machine", "America/New_York", "20150101T120000Z", nullptr, nullptr,
       "2015-01-01 07:00:00", 1420113600},
      {"utc instant, Kolkata machine", "Asia/Kolkata", "20150101T120000Z", nullptr, nullptr, "2015-01-01 17:30:00",
       1420113600},
      {"utc into Helsinki wall clock", "America/New_York", "20150101T120000Z", nullptr, "Europe/Helsinki",
       "2015-01-01 14:00:00", -1},
      {"zoned summer value as instant", "UTC", "20150701T120000", "America/New_York", nullptr,
       "2015-07-01 16:00:00", 1435766400},
      {"zoned value into another zone", "UTC", "20150701T120000", "America/New_York", "Europe/Helsinki",
       "2015-07-01 19:00:00", -1},
      {"three-part zone", "UTC", "20150101T120000", "America/Argentina/Buenos_Aires", nullptr,
       "2015-01-01 15:00:00", 1420124400},
      {"floating stays local", "Asia/Kolkata", "20150101T120000", nullptr, nullptr, "2015-01-01 12:00:00", -1},
      {"floating is only labelled by a target", "Asia/Kolkata", "20150101T120000", nullptr, "Europe/Helsinki",
       "2015-01-01 12:00:00", -1},
      {"date is local midnight", "America/New_York", "20150101", nullptr, "Europe/Helsinki", "2015-01-01 00:00:00",
       -1},
      {"before 1970", "Europe/Berlin", "19600501T120000Z", nullptr, nullptr, "1960-05-01 13:00:00", -305121600},
      {"null time", "Europe/Berlin", "", nullptr, nullptr, "none", -1},
      {"impossible date", "Europe/Berlin", "20150231T120000", nullptr, nullptr, "none", -1},
      {"impossible zoned date", "Europe/Berlin", "20150230T120000Z", nullptr, nullptr, "none", -1},
      {"impossible hour", "Europe/Berlin", "20150201T250000", nullptr, "Europe/Helsinki", "none", -1},
      // The spring gap and the autumn overlap of a Berlin machine.
      {"instant after the gap", "Europe/Berlin", "20150329T010000Z", nullptr, nullptr, "2015-03-29 03:00:00",
       1427590800},
      {"first 02:30 of the overlap", "Europe/Berlin", "20151025T003000Z", nullptr, nullptr,
       "2015-10-25 02:30:00", 1445733000},
      {"second 02:30 of the overlap", "Europe/Berlin", "20151025T013000Z", nullptr, nullptr,
       "2015-10-25 02:30:00", 1445736600},
      {"Helsinki wall clock across its own change", "America/New_York", "20150329T010000Z", nullptr,
       "Europe/Helsinki", "2015-03-29 04:00:00", -1},
  };
  for (const FromIcalCase& row : cases)
  {
    SCOPED_TRACE(row.name);
    ScopedTimeZone tz(row.tz);
    icaltimetype value = *row.value ? Time(row.value, row.valueZone) : icaltime_null_time();
    icaltimezone* target = row.target ? CTimeConverter::FindTimeZone(row.target) : nullptr;
    const wxDateTime result = CTimeConverter::DateTimeFromIcalTime(value, target);
    EXPECT_EQ(wxString(row.wall), Wall(result));
    if (row.ticks != -1)
    {
      EXPECT_EQ(row.ticks, static_cast<long long>(result.GetValue().GetValue() / 1000));
    }
  }
}

// The fault it pins: libical's conversion read a zoned time in the spring
// gap with the offset after it (02:30 as 00:30Z, shown at 01:30) and a
// repeated one as the second, while floating times and a calendar's own
// zone went through the C library, whose answer for a repeated time depends
// on the conversions asked before it. RFC 5545 reads a skipped time with
// the offset before the gap and a repeated one as the first; the UTC times
// are written out, since neither library can be the oracle. In order: a
// row may follow one that left the C library on the other offset.
TEST_F(TimeConverterTest, SkippedAndRepeatedWallClocksHaveTheRfcsInstants)
{
  struct Row
  {
    const char* name;
    const char* value;
    const char* valueZone;  // null: floating
    const char* target;     // the calendar's zone
    const char* utc;        // the instant, for a result without a target or in the machine's zone
    const char* wall;       // else the target zone's wall clock
  };
  const Row rows[] = {
      {"zoned, before the gap", "20270328T015900", "Europe/Berlin", nullptr, "20270328T005900Z", nullptr},
      {"zoned, skipped 02:30", "20270328T023000", "Europe/Berlin", nullptr, "20270328T013000Z", nullptr},
      {"zoned, 03:30 after the gap", "20270328T033000", "Europe/Berlin", nullptr, "20270328T013000Z", nullptr},
      {"zoned, repeated 02:30", "20261025T023000", "Europe/Berlin", nullptr, "20261025T003000Z", nullptr},
      {"zoned, after the repeated hour", "20261025T033000", "Europe/Berlin", nullptr, "20261025T023000Z", nullptr},
      {"floating, skipped 02:30", "20270328T023000", nullptr, nullptr, "20270328T013000Z", nullptr},
      {"floating, after the repeated hour", "20261025T033000", nullptr, nullptr, "20261025T023000Z", nullptr},
      {"floating, repeated 02:30", "20261025T023000", nullptr, nullptr, "20261025T003000Z", nullptr},
      {"in its calendar's zone, skipped", "20270328T023000", "Europe/Berlin", "Europe/Berlin", "20270328T013000Z",
       nullptr},
      {"in its calendar's zone, after the repeated hour", "20261025T033000", "Europe/Berlin", "Europe/Berlin",
       "20261025T023000Z", nullptr},
      {"in its calendar's zone, repeated", "20261025T023000", "Europe/Berlin", "Europe/Berlin", "20261025T003000Z",
       nullptr},
      {"New York, skipped 02:30", "20260308T023000", "America/New_York", nullptr, "20260308T073000Z", nullptr},
      {"New York, repeated 01:30", "20261101T013000", "America/New_York", nullptr, "20261101T053000Z", nullptr},
      {"repeated in Berlin, seen in a New York calendar", "20261025T023000", "Europe/Berlin", "America/New_York",
       nullptr, "2026-10-24 20:30:00"},
      {"skipped in Berlin, seen in a New York calendar", "20270328T023000", "Europe/Berlin", "America/New_York",
       nullptr, "2027-03-27 21:30:00"},
  };
  ScopedTimeZone tz("Europe/Berlin");
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    icaltimezone* target = row.target ? CTimeConverter::FindTimeZone(row.target) : nullptr;
    const wxDateTime result = CTimeConverter::DateTimeFromIcalTime(Time(row.value, row.valueZone), target);
    ASSERT_TRUE(result.IsValid());
    if (row.utc)
    {
      const icaltimetype utc =
          icaltime_from_timet_with_zone(result.GetTicks(), 0, icaltimezone_get_utc_timezone());
      EXPECT_STREQ(row.utc, icaltime_as_ical_string(utc));
    }
    else
    {
      EXPECT_EQ(wxString(row.wall), Wall(result));
    }
  }
}

// The fault it pins: an end made of DTSTART and DURATION was the duration
// added to the start's wall clock, so half an hour from 02:30 on the night
// the clocks skip to 03:00 ended at 03:00, before its start (shown "03:30 -
// 03:00"), and two hours from the first 01:30 of the repeated hour lasted
// three. Hours pass; days and weeks move the date on the calendar.
TEST_F(TimeConverterTest, DurationsAcrossAChangeOfTheClocks)
{
  struct Row
  {
    const char* name;
    const char* kind;
    const char* start;
    const char* duration;
    const char* end;  // UTC
  };
  const Row rows[] = {
      {"half an hour from the skipped 02:30", "VEVENT", "20270328T023000", "PT30M", "20270328T020000Z"},
      {"two hours from the first 01:30", "VEVENT", "20261025T013000", "PT2H", "20261025T013000Z"},
      {"a day over the spring change", "VEVENT", "20270327T100000", "P1D", "20270328T080000Z"},
      {"a day and an hour over the autumn change", "VEVENT", "20261024T100000", "P1DT1H", "20261025T100000Z"},
      {"a task's due half an hour from the skipped 02:30", "VTODO", "20270328T023000", "PT30M",
       "20270328T020000Z"},
  };
  ScopedTimeZone tz("Europe/Berlin");
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CalendarComponent record(ParseComponent(
        row.kind, {"UID:x", std::string("DTSTART;TZID=Europe/Berlin:") + row.start,
                   std::string("DURATION:") + row.duration}));
    wxDateTime start, end;
    bool allDay = true;
    ASSERT_TRUE(CTimeConverter::GetStartAndEndTimes(&record, start, end, allDay, false));
    EXPECT_FALSE(allDay);
    ASSERT_TRUE(end.IsValid());
    EXPECT_STREQ(row.end,
                 icaltime_as_ical_string(icaltime_from_timet_with_zone(end.GetTicks(), 0, icaltimezone_get_utc_timezone())));
  }
}

TEST_F(TimeConverterTest, IcalTimeFromDateTimeUndoesTheConversion)
{
  icaltimezone* helsinki = CTimeConverter::FindTimeZone(L"Europe/Helsinki");
  for (const char* tz : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe"})
  {
    SCOPED_TRACE(tz);
    ScopedTimeZone scoped(tz);
    // An instant through UTC, also one before 1970 and one in a summer.
    for (const char* text : {"20150501T100000Z", "19600501T120000Z", "20260329T013000Z"})
    {
      SCOPED_TRACE(text);
      const wxDateTime instant = CTimeConverter::DateTimeFromIcalTime(Time(text), nullptr);
      icaltimetype back = CTimeConverter::IcalTimeFromDateTime(instant, false, nullptr);
      EXPECT_TRUE(icaltime_is_utc(back));
      EXPECT_STREQ(text, icaltime_as_ical_string(back));
    }
    // A wall-clock time keeps its fields and takes the zone.
    const wxDateTime wall(1, wxDateTime::May, 2015, 12, 0, 0);
    icaltimetype zoned = CTimeConverter::IcalTimeFromDateTime(wall, false, helsinki);
    EXPECT_EQ(helsinki, zoned.zone);
    EXPECT_STREQ("20150501T120000", icaltime_as_ical_string(zoned));
    EXPECT_EQ(Wall(wall), Wall(CTimeConverter::DateTimeFromIcalTime(zoned, helsinki)));
    // A date.
    icaltimetype date = CTimeConverter::IcalTimeFromDateTime(wall, true, helsinki);
    EXPECT_TRUE(date.is_date);
    EXPECT_STREQ("20150501", icaltime_as_ical_string(date));
    // ...and it reads back as that day, as a date parsed from a file does.
    EXPECT_EQ(0, icaltime_compare(icaltime_from_string("20150501"), date));
    EXPECT_EQ(Wall(wxDateTime(1, wxDateTime::May, 2015)), Wall(CTimeConverter::DateTimeFromIcalTime(date, nullptr)));
  }
  EXPECT_TRUE(icaltime_is_null_time(CTimeConverter::IcalTimeFromDateTime(wxDefaultDateTime, false, nullptr)));
}

TEST_F(TimeConverterTest, TzidResolvesToTheLongestKnownSuffix)
{
  CLog::c_Mask |= 16;
  struct Row
  {
    const char* tzid;
    const char* expected;  // null: no zone
    const char* log;
  } rows[] = {
      {"/vendor/20050126_1/Europe/Helsinki", "Europe/Helsinki", nullptr},
      // Three-part locations used to be cut to their last two parts.
      {"/x/America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires", nullptr},
      {"/softwarestudio.org/Olson_20011030_5/America/Indiana/Indianapolis", "America/Indiana/Indianapolis",
       nullptr},
      {"Helsinki", nullptr, "Unable to find timezone: Helsinki (not enough parts)"},
      {"/vendor/Nowhere/Land", nullptr, "Unable to find timezone: Nowhere/Land"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.tzid);
    const size_t size = CTimeConverter::c_Timezones.size();
    IcalComponentPtr event = ParseComponent(
        "VEVENT", {"UID:a", std::string("DTSTART;TZID=") + row.tzid + ":20150101T120000", "DTEND:20150101T130000"});
    for (int pass = 0; pass < 2; ++pass)
    {
      icaltimezone* expected = row.expected ? CTimeConverter::FindTimeZone(row.expected) : nullptr;
      EXPECT_EQ(expected, CTimeConverter::GetTimeZoneFromDateTime(event.get(), ICAL_DTSTART_PROPERTY));
      EXPECT_EQ(expected, CTimeConverter::CheckForTimeZone(event.get()));
    }
    EXPECT_EQ(size, CTimeConverter::c_Timezones.size());
    if (row.log)
    {
      EXPECT_TRUE(testing_seams::LogContains(row.log));
    }
  }
}

TEST_F(TimeConverterTest, CalendarZoneIsDecidedByTheFirstHandlerNamingOne)
{
  CRecordingHandler none(L"none"), unknown(L"unknown"), known(L"known");
  unknown.m_TimeZone = L"Mars/Olympus";
  known.m_TimeZone = L"Europe/Helsinki";
  CalendarComponent record(ParseComponent("VEVENT", {"UID:a", "DTSTART:20150101T120000Z"}));
  record.m_Handlers.Add(&none);
  record.m_Handlers.Add(&known);
  EXPECT_EQ(CTimeConverter::FindTimeZone(L"Europe/Helsinki"), CTimeConverter::FindTimeZone(&record));
  record.m_Handlers.Insert(&unknown, 1);
  EXPECT_EQ(nullptr, CTimeConverter::FindTimeZone(&record));
}

TEST_F(TimeConverterTest, StartAndEndFollowTheKindOfItem)
{
  struct Row
  {
    const char* name;
    const char* kind;
    std::vector<std::string> lines;
    const char* start;
    const char* end;
    bool allDay;
    bool result;
  } rows[] = {
      {"all-day event with start only", "VEVENT", {"DTSTART;VALUE=DATE:20150101"}, "2015-01-01 00:00:00",
       "2015-01-02 00:00:00", true, true},
      {"timed event with start only", "VEVENT", {"DTSTART:20150101T120000"}, "2015-01-01 12:00:00",
       "2015-01-01 12:00:00", false, true},
      {"event with end only", "VEVENT", {"DTEND:20150101T120000"}, "2015-01-01 12:00:00", "2015-01-01 12:00:00",
       false, true},
      {"event with duration takes the start's TZID", "VEVENT",
       {"DTSTART;TZID=/vendor/America/New_York:20150101T120000", "DURATION:PT1H"}, "2015-01-01 18:00:00",
       "2015-01-01 19:00:00", false, true},
      {"zoned event", "VEVENT",
       {"DTSTART;TZID=Europe/Helsinki:20150101T120000", "DTEND;TZID=America/New_York:20150101T120000"},
       "2015-01-01 11:00:00", "2015-01-01 18:00:00", false, true},
      {"task with zoned start and due", "VTODO",
       {"DTSTART;TZID=Europe/Helsinki:20150101T120000", "DUE;TZID=Asia/Tokyo:20150101T230000"},
       "2015-01-01 11:00:00", "2015-01-01 15:00:00", false, true},
      {"task with start and duration", "VTODO", {"DTSTART:20150101T120000Z", "DURATION:PT2H"},
       "2015-01-01 13:00:00", "2015-01-01 15:00:00", false, true},
      {"task with due only", "VTODO", {"DUE:20150101T120000Z"}, "none", "2015-01-01 13:00:00", false, true},
      {"task with neither", "VTODO", {"SUMMARY:x"}, "none", "none", false, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = row.lines;
    lines.push_back("UID:x");
    CalendarComponent record(ParseComponent(row.kind, lines));
    wxDateTime start, end;
    bool allDay = false;
    EXPECT_EQ(row.result, CTimeConverter::GetStartAndEndTimes(&record, start, end, allDay, false));
    EXPECT_EQ(wxString(row.start), Wall(start));
    EXPECT_EQ(wxString(row.end), Wall(end));
    EXPECT_EQ(row.allDay, allDay);
  }
}

namespace
{
// The instant a wall-clock time of `zone` names: away from a change of
// offset, libical's; near one, found by trying every minute within 26
// hours of it: the only one, the first of two, or for none (a skipped
// time) the time read with the offset two days before.
long long ZoneInstantByScan(const icaltimetype& local, icaltimezone* zone)
{
  icaltimetype asUtc = local;
  asUtc.zone = icaltimezone_get_utc_timezone();
  const long long wall = icaltime_as_timet_with_zone(asUtc, icaltimezone_get_utc_timezone());
  auto offsetAt = [zone](long long instant) {
    icaltimetype utc = icaltime_from_timet_with_zone(static_cast<time_t>(instant), 0, icaltimezone_get_utc_timezone());
    int daylight = 0;
    return static_cast<long long>(icaltimezone_get_utc_offset_of_utc_time(zone, &utc, &daylight));
  };
  const long long libical = icaltime_as_timet_with_zone(local, zone);
  if (offsetAt(wall - 2 * 86400) == offsetAt(wall + 2 * 86400) && libical + offsetAt(libical) == wall)
    return libical;
  std::vector<long long> named;
  for (long long instant = wall - 26 * 3600; instant <= wall + 26 * 3600; instant += 60)
    if (instant + offsetAt(instant) == wall)
      named.push_back(instant);
  if (named.size() == 1)
  {
    EXPECT_EQ(named[0], static_cast<long long>(icaltime_as_timet_with_zone(local, zone)))
        << "libical: " << icaltime_as_ical_string(local);
  }
  return named.empty() ? wall - offsetAt(wall - 2 * 86400) : named.front();
}
}  // namespace

// A standalone item's zoned times are the instants they name, on days next
// to each kind of change of offset the zones know and around them, and in
// the years where the readers stop keeping their own table.
TEST_F(TimeConverterTest, ZonedTimesOfStandaloneItemsAreTheirZonesInstants)
{
  struct Row
  {
    const char* zone;
    int year, month, day;  // the change's day, swept every seven minutes
    const char* edge;
  } rows[] = {
      {"Europe/Berlin", 2026, 3, 29, "02:00 goes to 03:00"},
      {"America/New_York", 2026, 11, 1, "01:00-02:00 happens twice"},
      {"Australia/Lord_Howe", 2026, 4, 5, "a half-hour change"},
      {"America/Santiago", 2026, 9, 6, "midnight does not exist"},
      {"America/Havana", 2026, 3, 8, "midnight goes to 01:00"},
      {"America/St_Johns", 2011, 3, 13, "a change at 00:01"},
      {"Pacific/Apia", 2011, 12, 30, "a day skipped whole"},
      {"Asia/Kolkata", 2026, 6, 1, "no change"},
  };
  ScopedTimeZone tz("Europe/Berlin");
  IcalComponentPtr item = ParseComponent("VEVENT", {"UID:x", "DTSTART;TZID=Europe/Berlin:20260101T000000"});
  icalproperty* start = icalcomponent_get_first_property(item.get(), ICAL_DTSTART_PROPERTY);
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.zone);
    icaltimezone* zone = CTimeConverter::FindTimeZone(row.zone);
    ASSERT_NE(nullptr, zone);
    icalproperty_set_parameter(start, icalparameter_new_tzid(row.zone));
    auto check = [&](icaltimetype local) {
      local.zone = nullptr;
      icalproperty_set_dtstart(start, local);
      bool given = false;
      const wxDateTime got = CTimeConverter::GetStartFrom(item.get(), start, nullptr, given);
      ASSERT_TRUE(got.IsValid()) << row.edge << ": " << icaltime_as_ical_string(local);
      ASSERT_EQ(ZoneInstantByScan(local, zone) * 1000, got.GetValue().GetValue())
          << row.edge << ": " << icaltime_as_ical_string(local);
    };
    // Every day of the change's year at a few times, the days around the
    // change every seven minutes, and days at the readers' bounds.
    icaltimetype day = icaltime_from_day_of_year(1, row.year);
    for (; day.year == row.year; icaltime_adjust(&day, 1, 0, 0, 0))
      for (int hour : {0, 1, 2, 3, 12, 23})
      {
        icaltimetype local = day;
        local.is_date = 0;
        local.hour = hour;
        local.minute = hour == 23 ? 59 : 30;
        local.second = hour == 23 ? 59 : 0;
        check(local);
      }
    icaltimetype edge = icaltime_null_time();
    edge.year = row.year;
    edge.month = row.month;
    edge.day = row.day;
    icaltime_adjust(&edge, -2, 0, 0, 0);
    for (int step = 0; step < 5 * 24 * 60 / 7; ++step)
    {
      check(edge);
      icaltime_adjust(&edge, 0, 0, 7, 0);
    }
    for (const char* text : {"19020101T120000", "21001231T120000", "21010101T120000", "18991231T235959"})
      check(icaltime_from_string(text));
  }
}

TEST_F(TimeConverterTest, AddedZonesAreNeverReplacedAndConvertOnTheirOwn)
{
  // A zone from a calendar's VTIMEZONE: fixed +05:00, under a private name.
  IcalComponentPtr vtimezone = ParseComponent(
      "VTIMEZONE", {"TZID:Test/Plus5", "BEGIN:STANDARD", "DTSTART:19700101T000000", "TZOFFSETFROM:+0500",
                    "TZOFFSETTO:+0500", "END:STANDARD"});
  icaltimezone* built = icaltimezone_new();
  ASSERT_TRUE(icaltimezone_set_component(built, icalcomponent_new_clone(vtimezone.get())));
  CTimeConverter::AddTimeZone(L"Test/Plus5", built);
  icaltimezone_free(built, 1);  // the table keeps its own copy
  icaltimezone* stored = CTimeConverter::FindTimeZone(L"Test/Plus5");
  ASSERT_NE(nullptr, stored);
  ScopedTimeZone tz("UTC");
  EXPECT_EQ(L"2015-01-01 07:00:00", Wall(CTimeConverter::DateTimeFromIcalTime(Time("20150101T120000", "Test/Plus5"),
                                                                             nullptr)));
  // A calendar's zone whose X-LIC-LOCATION names a system zone with other
  // rules converts by its own definition.
  IcalComponentPtr labelled = ParseComponent(
      "VTIMEZONE", {"TZID:Test/Labelled", "X-LIC-LOCATION:Europe/Helsinki", "BEGIN:STANDARD",
                    "DTSTART:19700101T000000", "TZOFFSETFROM:+0500", "TZOFFSETTO:+0500", "END:STANDARD"});
  icaltimezone* labelledZone = icaltimezone_new();
  ASSERT_TRUE(icaltimezone_set_component(labelledZone, labelled.release()));
  CTimeConverter::AddTimeZone(L"Test/Labelled", labelledZone);
  icaltimezone_free(labelledZone, 1);
  EXPECT_EQ(L"2015-07-01 07:00:00",
            Wall(CTimeConverter::DateTimeFromIcalTime(Time("20150701T120000", "Test/Labelled"), nullptr)));
  // A second zone under the same name leaves the first in place.
  CTimeConverter::AddTimeZone(L"Test/Plus5", CTimeConverter::FindTimeZone(L"Europe/Helsinki"));
  EXPECT_EQ(stored, CTimeConverter::FindTimeZone(L"Test/Plus5"));
}

TEST_F(TimeConverterTest, SyncThreadsAddAndFindWhileTheGuiThreadReads)
{
  icaltimezone* helsinki = CTimeConverter::FindTimeZone(L"Europe/Helsinki");
  std::atomic<bool> wrong{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
      {
        CTimeConverter::AddTimeZone(wxString::Format(L"Thread/%d/%d", t, i % 20), helsinki);
        if (CTimeConverter::FindTimeZone(L"Europe/Helsinki") != helsinki)
          wrong = true;
      }
    });
  for (int i = 0; i < 2000; ++i)
    if (!CTimeConverter::FindTimeZone(L"Europe/Helsinki"))
      wrong = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(wrong);
  EXPECT_NE(nullptr, CTimeConverter::FindTimeZone(L"Thread/3/19"));
}

TEST_F(TimeConverterTest, ItemsInsideACalendarUseItsOwnZoneDefinitions)
{
  // The calendar defines "Europe/Helsinki" as +05:00, unlike the system zone.
  IcalComponentPtr calendar(icalparser_parse_string(
      "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Helsinki\r\nBEGIN:STANDARD\r\n"
      "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\n"
      "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:in\r\nDTSTART;TZID=Europe/Helsinki:20150101T120000\r\n"
      "END:VEVENT\r\nEND:VCALENDAR\r\n"));
  icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
  ASSERT_NE(nullptr, event);
  ScopedTimeZone tz("UTC");
  bool allDay = true;
  EXPECT_EQ(L"2015-01-01 07:00:00", Wall(CTimeConverter::GetStartTime(event, nullptr, allDay)));
  EXPECT_FALSE(allDay);
  // Taken out of the calendar it is read with the table's zone.
  icalcomponent_remove_component(calendar.get(), event);
  IcalComponentPtr standalone(event);
  EXPECT_EQ(L"2015-01-01 10:00:00", Wall(CTimeConverter::GetStartTime(event, nullptr, allDay)));
}
