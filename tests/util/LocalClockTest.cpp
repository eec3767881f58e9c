#include "util/LocalClock.h"

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "common/ScopedTimeZone.h"

namespace
{
struct ZoneRow
{
  const char* zone;
  int year;  // a year with the edge, swept whole
  wxDateTime::Month month;
  int day;  // the edge's day, swept every ten minutes
  const char* edge;
};

const ZoneRow c_Zones[] = {
    {"Europe/Berlin", 2026, wxDateTime::Mar, 29, "02:00 goes to 03:00"},
    {"America/New_York", 2011, wxDateTime::Nov, 6, "01:00-02:00 happens twice"},
    {"Australia/Lord_Howe", 2026, wxDateTime::Apr, 5, "a half-hour change"},
    {"Pacific/Apia", 2011, wxDateTime::Dec, 30, "a day skipped whole"},
    {"America/Santiago", 2026, wxDateTime::Sep, 6, "midnight does not exist"},
    {"America/Havana", 2026, wxDateTime::Mar, 8, "midnight goes to 01:00"},
    {"America/St_Johns", 2011, wxDateTime::Mar, 13, "a change at 00:01, offset -3:30"},
    {"Africa/Casablanca", 2026, wxDateTime::Feb, 15, "summer time suspended for a month"},
    {"Asia/Kolkata", 2026, wxDateTime::Jun, 1, "no change, offset +5:30"},
    {"Pacific/Kiritimati", 2026, wxDateTime::Jan, 1, "offset +14"},
    {"UTC", 2026, wxDateTime::Jan, 1, "no zone rules"},
};

std::string Describe(const wxDateTime& time)
{
  return time.IsValid() ? (time.FormatISOCombined() + wxString::Format(" (%lld)", time.GetValue().GetValue()))
                              .ToStdString()
                        : "invalid";
}

long long WallSeconds(time_t instant)
{
  std::tm parts{};
  localtime_r(&instant, &parts);
  return static_cast<long long>(instant) + parts.tm_gmtoff;
}

// The C library's answer for a wall-clock time that happens twice depends
// on the conversions asked before it, so the toolkit's own answer does too:
// no other answer can be held to it.
bool HappensTwice(const wxDateTime& time)
{
  const time_t instant = time.GetTicks();
  for (long long apart : {1800, 3600, 7200})
    if (WallSeconds(instant + apart) == WallSeconds(instant) ||
        WallSeconds(instant - apart) == WallSeconds(instant))
      return true;
  return false;
}
}  // namespace

// Every answer must equal the toolkit's own, in zones whose days change
// their offset in each way the C library knows, and at the years where
// the toolkit stops asking it.
TEST(LocalClock, WallClockTimesGiveTheToolkitsInstants)
{
  const int times[][3] = {{0, 0, 0},  {0, 0, 30}, {0, 30, 0}, {1, 30, 0},  {2, 0, 0},
                          {2, 30, 0}, {3, 0, 0},  {12, 0, 0}, {23, 30, 0}, {23, 59, 59}};
  for (const ZoneRow& row : c_Zones)
  {
    ScopedTimeZone zone(row.zone);
    SCOPED_TRACE(row.zone);
    const int years[] = {row.year, 1970, 1971, 2036, 2037, 2040};
    for (int year : years)
    {
      // Edge years are asked about their first and last days only.
      const bool whole = year == row.year;
      for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month)
      {
        const auto m = static_cast<wxDateTime::Month>(month);
        for (int day = 1; day <= wxDateTime::GetNumberOfDays(m, year); ++day)
        {
          if (!whole && !(month == wxDateTime::Jan && day <= 2) && !(month == wxDateTime::Dec && day >= 30))
            continue;
          for (const auto& t : times)
          {
            const wxDateTime expected(static_cast<wxDateTime::wxDateTime_t>(day), m, year,
                                      static_cast<wxDateTime::wxDateTime_t>(t[0]),
                                      static_cast<wxDateTime::wxDateTime_t>(t[1]),
                                      static_cast<wxDateTime::wxDateTime_t>(t[2]), 250);
            const wxDateTime got = local_clock::FromWallClock(year, m, day, t[0], t[1], t[2], 250);
            if (expected.IsValid() && HappensTwice(expected))
              continue;
            ASSERT_EQ(Describe(expected), Describe(got))
                << row.edge << ": " << year << "-" << month + 1 << "-" << day << " " << t[0] << ":" << t[1]
                << ":" << t[2];
          }
        }
      }
    }
  }
}

TEST(LocalClock, AddingDaysGivesTheToolkitsAnswer)
{
  const int counts[] = {-400, -1, 1, 3, 366, 25000};
  for (const ZoneRow& row : c_Zones)
  {
    ScopedTimeZone zone(row.zone);
    SCOPED_TRACE(row.zone);
    auto check = [&](const wxDateTime& from)
    {
      for (int days : counts)
      {
        wxDateTime expected = from;
        for (int left = days; left != 0;)
        {
          const int step = left > 20000 ? 20000 : left;
          expected.Add(wxDateSpan::Days(step));
          left -= step;
        }
        if (expected.IsValid() && HappensTwice(expected))
          continue;
        ASSERT_EQ(Describe(expected), Describe(local_clock::AddDays(from, days)))
            << row.edge << ": " << Describe(from) << " + " << days << " days";
      }
    };
    // The whole year at odd steps, which fall on every hour of the day in
    // turn; the edge's days every ten minutes.
    const wxDateTime start(1, wxDateTime::Jan, row.year, 0, 0, 0, 125);
    const wxDateTime end(1, wxDateTime::Jan, row.year + 1);
    for (wxDateTime at = start; at < end; at += wxTimeSpan::Minutes(97)) check(at);
    const wxDateTime edge =
        wxDateTime(static_cast<wxDateTime::wxDateTime_t>(row.day), row.month, row.year) - wxTimeSpan::Days(2);
    for (int step = 0; step < 5 * 24 * 6; ++step) check(edge + wxTimeSpan::Minutes(10 * step));
    check(wxDateTime(1, wxDateTime::Jan, 1971, 0, 30));
    check(wxDateTime(31, wxDateTime::Dec, 2036, 23, 30));
  }
  EXPECT_FALSE(local_clock::AddDays(wxDateTime(), 1).IsValid());
}

// Where it answers, the local day is the C library's date of the instant;
// it answers for a day far from any change of offset.
TEST(LocalClock, LocalDaysAreTheCLibrarysDates)
{
  auto libraryDay = [](time_t instant) {
    std::tm parts{};
    localtime_r(&instant, &parts);
    return static_cast<long long>(timegm(&parts)) / 86400;
  };
  for (const ZoneRow& row : c_Zones)
  {
    ScopedTimeZone zone(row.zone);
    SCOPED_TRACE(row.zone);
    auto check = [&](time_t instant) {
      long long day = -1;
      if (local_clock::LocalDayNumber(wxDateTime(instant), day))
      {
        ASSERT_EQ(libraryDay(instant), day) << row.edge << ": " << Describe(wxDateTime(instant));
      }
    };
    // The whole year at odd steps, the edge's days every seven minutes,
    // and the ends of the table's years.
    const time_t start = wxDateTime(1, wxDateTime::Jan, row.year).GetTicks();
    for (time_t at = start; at < start + 366 * 86400; at += 97 * 60 + 13) check(at);
    const time_t edge =
        wxDateTime(static_cast<wxDateTime::wxDateTime_t>(row.day), row.month, row.year).GetTicks() - 2 * 86400;
    for (time_t at = edge; at < edge + 5 * 86400; at += 7 * 60) check(at);
    for (const wxDateTime& end : {wxDateTime(1, wxDateTime::Jan, 1971), wxDateTime(31, wxDateTime::Dec, 2036, 23, 59)})
      for (int apart = -2 * 86400; apart <= 2 * 86400; apart += 1800) check(end.GetTicks() + apart);
    long long day = -1;
    const wxDateTime plain(15, wxDateTime::Jul, 2030, 12, 30);
    EXPECT_TRUE(local_clock::LocalDayNumber(plain, day));
    EXPECT_EQ(libraryDay(plain.GetTicks()), day);
  }
  long long day = -1;
  EXPECT_FALSE(local_clock::LocalDayNumber(wxDateTime(), day));
}

// The fault it pins: a table kept across a change of TZ would answer with
// the first zone's offset.
TEST(LocalClock, FollowsAChangeOfZone)
{
  wxDateTime berlin, newYork;
  {
    ScopedTimeZone zone("Europe/Berlin");
    berlin = local_clock::FromWallClock(2026, wxDateTime::Jul, 1, 12, 0, 0);
  }
  {
    ScopedTimeZone zone("America/New_York");
    newYork = local_clock::FromWallClock(2026, wxDateTime::Jul, 1, 12, 0, 0);
  }
  EXPECT_EQ(6 * 3600 * 1000LL, (newYork - berlin).GetMilliseconds().GetValue());
}

// The fault it pins: a wall-clock time that happens twice was the first or
// the second instant as the conversions asked before it had left the C
// library, and times from a skipped hour moved a day on kept their shift.
// Each is read as RFC 5545 reads it: a skipped time with the offset before
// the gap, a repeated one as the first.
TEST(LocalClock, SkippedAndRepeatedTimesHaveOneReading)
{
  struct Row
  {
    const char* name;
    const char* zone;
    int year;
    wxDateTime::Month month;
    int day, hour, minute;
    long long utc;  // seconds since 1970
  };
  const Row rows[] = {
      // 2027-03-28 01:30Z: 03:30 of summer time.
      {"Berlin, skipped 02:30", "Europe/Berlin", 2027, wxDateTime::Mar, 28, 2, 30, 1806197400},
      {"Berlin, 03:30 after the gap", "Europe/Berlin", 2027, wxDateTime::Mar, 28, 3, 30, 1806197400},
      // Asked right after a time of the second hour, as a view asks for
      // the next row.
      {"Berlin, 03:30 after the repeated hour", "Europe/Berlin", 2026, wxDateTime::Oct, 25, 3, 30, 1792895400},
      // 2026-10-25 00:30Z: the first 02:30, of summer time.
      {"Berlin, repeated 02:30", "Europe/Berlin", 2026, wxDateTime::Oct, 25, 2, 30, 1792888200},
      {"New York, skipped 02:30", "America/New_York", 2026, wxDateTime::Mar, 8, 2, 30, 1772955000},
      {"New York, repeated 01:30", "America/New_York", 2026, wxDateTime::Nov, 1, 1, 30, 1793511000},
      {"Lord Howe, repeated half hour", "Australia/Lord_Howe", 2026, wxDateTime::Apr, 5, 1, 45, 1775313900},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    ScopedTimeZone zone(row.zone);
    const wxDateTime got = local_clock::FromWallClock(row.year, row.month, row.day, row.hour, row.minute, 0);
    EXPECT_EQ(row.utc * 1000, got.GetValue().GetValue()) << Describe(got);
    // The same time of day reached from the day before.
    const wxDateTime dayBefore =
        wxDateTime(static_cast<wxDateTime::wxDateTime_t>(row.day), row.month, row.year) - wxDateSpan::Day();
    const wxDateTime before = local_clock::FromWallClock(dayBefore.GetYear(), dayBefore.GetMonth(),
                                                         dayBefore.GetDay(), row.hour, row.minute, 0);
    EXPECT_EQ(row.utc * 1000, local_clock::AddDays(before, 1).GetValue().GetValue());
  }
}
