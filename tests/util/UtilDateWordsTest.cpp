/*
 * Checks how CUtil puts numbers and dates into words and how it reads the dates inside countdown
 * keywords such as "[days=YYYY1224]". The tests are mostly tables: a loop runs one call per row,
 * and SCOPED_TRACE names the row that failed. The translation tests create a CCatalogue first and
 * call CUtil while it is in scope. The countdown tables set CClock for each row, so "now" is a
 * fixed moment; ExtractDate is tested alone first, then ReplaceKeywords, which counts from a base
 * date to such a date.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "LocalDates.h"
#include "common/Catalogue.h"
#include "common/ScopedTimeZone.h"
#include "common/TestSeams.h"
#include "common/TextHelpers.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
using util_test::Local;

// Local wall-clock text to the minute, or "invalid".
std::string MinuteText(const wxDateTime& time)
{
  // An invalid wxDateTime cannot be formatted, so it gets a word of its own and the tables can
  // expect it like any other text.
  return time.IsValid() ? time.Format(L"%Y-%m-%d %H:%M").utf8_string() : "invalid";
}

using testing_text::Utf8;


}  // namespace

// ---- Names ----

TEST(UtilDateWords, MonthNames)
{
  struct Row
  {
    int month;
    bool shortName;
    const char* expected;
  };
  // Months count from 1, and a number outside 1 to 12 gives an empty text in both lengths. May
  // reads the same long and short.
  const Row rows[] = {
      {1, false, "January"}, {1, true, "Jan"},  {5, false, "May"}, {5, true, "May"},
      {9, true, "Sep"},      {12, false, "December"}, {0, false, ""}, {13, true, ""}, {-1, false, ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.month) + (row.shortName ? " short" : " long"));
    EXPECT_EQ(row.expected, Utf8(CUtil::GetMonthName(row.month, row.shortName)));
  }
}

TEST(UtilDateWords, WeekdayNames)
{
  struct Row
  {
    int weekday;
    bool shortName;
    bool firstLetter;
    const char* expected;
  };
  // Weekdays count from 0 for Sunday, so 7 is already out of range and gives an empty text. The
  // first letter wins over the short name: 4 with both flags is "T", not "Thu".
  const Row rows[] = {
      {0, false, true, "S"},  {0, false, false, "Sunday"}, {6, true, false, "Sat"}, {3, false, false, "Wednesday"},
      {4, true, true, "T"},   {7, false, false, ""},       {7, true, true, ""},     {-1, false, true, ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.weekday));
    EXPECT_EQ(row.expected, Utf8(CUtil::GetWeekdayName(row.weekday, row.shortName, row.firstLetter, false)));
  }
}

TEST(UtilDateWords, OrdinalNumbers)
{
  struct Row
  {
    int number;
    const char* expected;
  };
  // The last two digits decide before the last one: 111 ends in 11 and takes "th", while 101 takes
  // "st". The sign plays no part in the choice, so -12 becomes "-12th".
  const Row rows[] = {
      {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},   {11, "11th"}, {12, "12th"},
      {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"}, {101, "101st"}, {111, "111th"},
      {112, "112th"}, {0, "0th"},     {-1, "-1st"},   {-12, "-12th"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(row.expected, Utf8(CUtil::GetOrdinalNumber(row.number)));
  }
}

TEST(UtilDateWords, DurationsInWords)
{
  struct Row
  {
    int minutes;
    const char* expected;
  };
  // Units that are zero are left out, except that 0 itself gives "0 minutes", and days are the
  // largest unit. 1501 is 1440 + 60 + 1, so all three units appear in the singular. The largest
  // int is 1491308 * 1440 + 127, and 127 minutes are 2 hours 7 minutes. A negative number gives an
  // empty text.
  const Row rows[] = {
      {0, "0 minutes"},
      {1, "1 minute"},
      {45, "45 minutes"},
      {60, "1 hour"},
      {90, "1 hour 30 minutes"},
      {1440, "1 day"},
      {1501, "1 day 1 hour 1 minute"},
      {2880, "2 days"},
      {10080, "7 days"},
      {2147483647, "1491308 days 2 hours 7 minutes"},
      {-5, ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.minutes);
    EXPECT_EQ(row.expected, Utf8(CUtil::FormatMinutesToString(row.minutes)));
  }
}

// ---- Translated words ----

TEST(UtilDateWordsTranslated, TranslatedTextsAreFilledInNeverFormatted)
{
  // A catalogue whose texts hold printf conversions: they must come out as
  // written, never as a crash or as garbage.
  CCatalogue catalogue(CTexts{
      {"%ith", "%i.%s%n"},
      {"11th;12th;13th;1st;2nd;3rd", "1er;;x"},
      {"minute", "Minute %s"},
      {"minutes", "Minuten %n"},
      {"day", "Tag"},
      {"May", "Mai"},
      {"Monday", "Montag"},
  });
  // The actual texts are computed while the table is filled, so the catalogue has to exist before
  // it.
  struct Row
  {
    const char* name;
    wxString actual;
    const char* expected;
  };
  // Only the number goes into the pattern "%i.%s%n"; the later conversions stay as text. 21 ends
  // in the 1 of "1er" and becomes "21er". Nothing in "1er;;x" fits 12, as the empty entry and "x"
  // hold no digits, so 12 falls back to the pattern. 1441 minutes are one day and one minute, each
  // with its translated unit.
  const Row rows[] = {
      {"ordinal from the pattern", CUtil::GetOrdinalNumber(4), "4.%s%n"},
      {"ordinal from the exceptions", CUtil::GetOrdinalNumber(21), "21er"},
      {"exception without digits skipped", CUtil::GetOrdinalNumber(12), "12.%s%n"},
      {"duration units", CUtil::FormatMinutesToString(1441), "1 Tag 1 Minute %s"},
      {"duration plural", CUtil::FormatMinutesToString(2), "2 Minuten %n"},
      {"short May", CUtil::GetMonthName(5, true), "Mai"},
      {"weekday translated", CUtil::GetWeekdayName(1, false, false, true), "Montag"},
      {"weekday initial translated", CUtil::GetWeekdayName(1, false, true, true), "M"},
      {"weekday untranslated", CUtil::GetWeekdayName(1, false, false, false), "Monday"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, Utf8(row.actual));
  }
}

TEST(UtilDateWordsTranslated, TranslatedDefaultMeansTheLocaleDateFormat)
{
  CCatalogue catalogue(CTexts{{"Default", "Standard"}});
  // No time is given, which means midnight and explains the "00:00" below. The expected date is
  // formatted with %x here, so the test holds in whatever locale it runs.
  const wxDateTime value = Local(2012, 4, 21);
  EXPECT_EQ(Utf8(value.Format(L"%x")), Utf8(CUtil::FormatDate(value, L"Standard")));
  EXPECT_EQ("00:00", Utf8(CUtil::FormatTime(value, L"Standard")));
}

// ---- Countdown keywords ----

TEST(UtilDateCountdown, ExtractDate)
{
  struct Row
  {
    const wchar_t* text;
    wxDateTime base;
    wxDateTime now;
    const char* expected;
    bool warns;
  };
  const wxDateTime now = testing_seams::DefaultNow();  // 17 February 2026, 10:30
  const wxDateTime base = Local(2015, 6, 10, 8, 15);
  // Eight characters give a date at noon, four replace only the year of the base, and other
  // lengths return the base. A placeholder takes its part from now and moves on once if that noon
  // has passed: 2015MM01 starts as 1 February 2015 and becomes 1 March. 2015 applied to 29
  // February 2024 names a day that does not exist, so the result is invalid.
  const Row rows[] = {
      {L"20151224", base, now, "2015-12-24 12:00", false},
      {L"=20151224", base, now, "2015-12-24 12:00", false},
      {L"YYYY1224", base, now, "2026-12-24 12:00", false},
      {L"YYYY0217", base, now, "2026-02-17 12:00", false},
      {L"YYYY0217", base, Local(2026, 2, 17, 12, 1), "2027-02-17 12:00", false},  // past noon on the day
      {L"YYYYMMDD", base, now, "2026-02-17 12:00", false},
      {L"2015MM01", base, now, "2015-03-01 12:00", false},  // moved on by one month only
      {L"2030MM01", base, now, "2030-02-01 12:00", false},
      {L"2015MM17", base, Local(2015, 12, 20), "2016-01-17 12:00", false},  // over the year's end
      {L"YYYY0131", base, Local(2026, 2, 17), "2027-01-31 12:00", false},
      {L"2016", base, now, "2016-06-10 08:15", false},
      {L"YYYY", base, now, "2026-06-10 08:15", false},
      {L"151224", base, now, "2015-06-10 08:15", false},
      {L"", base, now, "2015-06-10 08:15", false},
      {L"=", base, now, "2015-06-10 08:15", false},
      {L"1224", base, now, "1224-06-10 08:15", false},
      {L"12ab", base, now, "2015-06-10 08:15", false},  // no number: the base's year
      {L"-999", base, now, "2015-06-10 08:15", false},
      // Out of range: the base date, with a warning.
      {L"20151301", base, now, "2015-06-10 08:15", true},
      {L"20151200", base, now, "2015-06-10 08:15", true},
      {L"00001224", base, now, "2015-06-10 08:15", true},
      {L"0000", base, now, "2015-06-10 08:15", true},
      // Dates that do not exist, and fields that are no number: invalid.
      {L"20150431", base, now, "invalid", true},
      {L"20270229", base, now, "invalid", true},
      {L"YYYY0229", base, now, "invalid", true},
      {L"2015MM31", base, now, "invalid", true},
      {L"20x51224", base, now, "invalid", true},
      {L"-0011224", base, now, "invalid", true},
      {L"2015", Local(2024, 2, 29, 9), now, "invalid", false},
      {L"2015", wxDateTime(), now, "invalid", false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(Utf8(row.text) + " from " + MinuteText(row.base) + " at " + MinuteText(row.now));
    // Later rows expect no warning after earlier ones caused it, so the log must start empty for
    // each row. The clock is set afterwards, so the row's time is the one that counts.
    testing_seams::Reset();
    CClock::Set(row.now);
    EXPECT_EQ(row.expected, MinuteText(CUtil::ExtractDate(row.text, row.base)));
    EXPECT_EQ(row.warns, testing_seams::LogContains(L"Incorrect date format (YYYYMMDD): "));
  }
}

TEST(UtilDateCountdown, ReplaceKeywords)
{
  struct Row
  {
    const wchar_t* text;
    wxDateTime base;
    wxDateTime now;
    const char* expected;
  };
  const wxDateTime now = testing_seams::DefaultNow();  // 17 February 2026, 10:30
  // Counts follow the calendar, not elapsed time. From 10 February 23:00 to 17 February 10:30 is 7
  // days, though less than 168 hours pass. December 2015 to February 2026 is 11 * 12 - 10 = 122
  // months, and the 310 days to Christmas are 44 full weeks. Two keywords side by side give "1"
  // and "2", hence "12". An unknown word or a date that does not exist leaves the bracket as it
  // was.
  const Row rows[] = {
      {L"Christmas in [days=YYYY1224] days", Local(2026, 12, 20), Local(2026, 12, 20, 10),
       "Christmas in 4 days"},
      {L"[weeks=YYYY1224]", now, now, "44"},
      {L"[WEEKS=YYYY1224]", now, now, "44"},
      {L"[Days=20260210]", now, now, "7"},  // a past date counts without sign
      {L"[days]", Local(2026, 2, 10, 23), now, "7"},
      {L"[months=20151224]", now, now, "122"},
      {L"[years=19800315]", Local(2015, 6, 1), now, "35"},
      {L"[years=2016]", now, now, "10"},
      {L"[days==20260220]", now, now, "3"},
      {L"[hours=20151224] [x]", now, now, "[hours=20151224] [x]"},
      {L"[days=20150431] stays", now, now, "[days=20150431] stays"},
      {L"[days=20151301]", now, now, "0"},  // measured from the base to itself
      // Every bracket is examined.
      {L"[days=20260218][days=20260219]", now, now, "12"},
      {L"[[days=20260218]", now, now, "[1"},
      {L"a]b[days=20260218]]", now, now, "a]b1]"},
      {L"[days=20260218", now, now, "[days=20260218"},
      {L"[[http://example.com/?a=1][label]]", now, now, "[[http://example.com/?a=1][label]]"},
      // Whole days across the change to summer time.
      {L"[days=20260330]", Local(2026, 3, 28, 23, 30), now, "2"},
      // Far dates neither overflow nor loop.
      {L"[years=99991231] [months=99991231] [days=00010101]", now, now, "7973 95686 739663"},
      {L"[days=YYYY1299]", now, now, "0"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(Utf8(row.text) + " from " + MinuteText(row.base));
    CClock::Set(row.now);
    wxString text = row.text;
    // The text is changed in place and the same object is returned, so the addresses must be
    // equal.
    EXPECT_EQ(&text, &CUtil::ReplaceKeywords(text, row.base));
    EXPECT_EQ(row.expected, Utf8(text));
  }
}

TEST(UtilDateCountdown, InvalidBaseMeansNow)
{
  // From the default now, 17 February 2026, to the 20th is 3 days.
  wxString text = L"[days=20260220]";
  EXPECT_EQ("3", Utf8(CUtil::ReplaceKeywords(text, wxDateTime())));
}

TEST(UtilDateCountdown, OnlyKeywordsReadTheirDate)
{
  // ExtractDate warns about both of these dates, so a silent log shows that they were not read
  // behind words that are no keywords.
  wxString text = L"[[file=20151301][x=20150431]]";
  CUtil::ReplaceKeywords(text, wxDateTime());
  EXPECT_EQ("[[file=20151301][x=20150431]]", Utf8(text));
  EXPECT_FALSE(testing_seams::LogContains(L"Incorrect date format"));
}
