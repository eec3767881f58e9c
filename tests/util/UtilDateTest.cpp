#include <clocale>
#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "LocalDates.h"
#include "common/ScopedTimeZone.h"
#include "common/TestSeams.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{

// The C library's time names ("AM", "%x" as 02/17/26) for one test.
class CTimeLocale
{
public:
  CTimeLocale()
  {
    m_Previous = setlocale(LC_TIME, nullptr);
    setlocale(LC_TIME, "C");
  }
  ~CTimeLocale() { setlocale(LC_TIME, m_Previous.c_str()); }

private:
  std::string m_Previous;
};

using util_test::Local;

// Local wall-clock text, or "invalid".
std::string Text(const wxDateTime& time)
{
  return time.IsValid() ? time.Format(L"%Y-%m-%d %H:%M:%S").utf8_string() : "invalid";
}
}  // namespace

// ---- Typed times ----

TEST(UtilDateParseTime, ReadsDigitsDesignatorsAndClamps)
{
  struct Row
  {
    const wchar_t* text;
    int hour;
    int minute;
  };
  const Row rows[] = {
      {L"9:30", 9, 30},       {L"930", 9, 30},        {L"9", 9, 0},           {L"09", 9, 0},
      {L"12:15 am", 0, 15},   {L"12 pm", 12, 0},      {L"1:05 p.m.", 13, 5},  {L"11 P.M", 23, 0},
      {L"7 AM", 7, 0},        {L"15:00 pm", 15, 0},   {L"24", 0, 24},         {L"75", 0, 59},
      {L"2599", 23, 59},      {L"12:30:45", 12, 30},  // digits after the fourth are ignored
      {L"", 0, 0},            {L"9 Pm", 9, 0},        // mixed case is no designator
      {L"at 8h15", 8, 15},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_string());
    wxDateTime value(21, wxDateTime::Apr, 2012, 17, 45, 33, 250);
    CUtil::ParseTime(value, row.text);
    EXPECT_EQ(row.hour, value.GetHour());
    EXPECT_EQ(row.minute, value.GetMinute());
    // Only hour and minute change.
    EXPECT_EQ("2012-04-21", value.Format(L"%Y-%m-%d").utf8_string());
    EXPECT_EQ(33, value.GetSecond());
    EXPECT_EQ(250, value.GetMillisecond());
  }
}

TEST(UtilDateParseTime, InvalidValueStaysInvalid)
{
  wxDateTime value;
  CUtil::ParseTime(value, L"9:30");
  EXPECT_FALSE(value.IsValid());
}

// ---- Formatting ----

TEST(UtilDateFormat, UsesTheUserFormatOrTheDefault)
{
  CTimeLocale locale;
  struct Row
  {
    const char* name;
    bool date;  // DateFormat, else TimeFormat
    const wchar_t* format;
    wxDateTime value;
    const char* expected;
  };
  const Row rows[] = {
      {"empty time format", false, L"", Local(2012, 4, 21, 7, 5), "07:05"},
      {"\"#\" dropped, leading zero kept", false, L"%#I:%M %p", Local(2012, 4, 21, 7, 5), "07:05 AM"},
      {"literal text kept", false, L"%H.%M h", Local(2012, 4, 21, 19, 5), "19.05 h"},
      {"empty date format", true, L"", Local(2012, 4, 21), "04/21/12"},
      {"\"Default\" date format", true, L"Default", Local(2012, 4, 21), "04/21/12"},
      {"\"#\" in the date format", true, L"%d.%#m.%Y", Local(2012, 4, 21), "21.04.2012"},
      {"unknown code and lone percent", true, L"%d%Q 100%", Local(2012, 4, 21), "21%Q 100%"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, (row.date ? CUtil::FormatDate(row.value, row.format)
                                      : CUtil::FormatTime(row.value, row.format)).utf8_string());
  }
}

// Regression: a format whose text passed 4096 characters made the toolkit
// assert and give nothing.
TEST(UtilDateFormat, LongFormatsComeOutWhole)
{
  CTimeLocale locale;
  const wxDateTime value = Local(2012, 4, 21, 7, 5);
  const wxString pad(L'x', 63);  // puts the next code across the first piece's end
  struct Row
  {
    const char* name;
    wxString format;
    wxString expected;
  };
  wxString years, yearsText, across, acrossText;
  for (int i = 0; i < 2100; ++i)
  {
    years += L"%Y";
    yearsText += L"2012";
  }
  for (int i = 0; i < 100; ++i)
  {
    across += pad + L"%d" + pad + L"%%";
    acrossText += pad + L"21" + pad + L"%";
  }
  const Row rows[] = {
      {"plain text", wxString(L'x', 5000), wxString(L'x', 5000)},
      {"codes", years, yearsText},
      {"codes and percent signs across pieces", across, acrossText},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, CUtil::FormatDate(value, row.format));
  }
}

// A date format starting with a NUL made strftime() fail and the toolkit assert.
TEST(UtilDateFormat, NulCharactersInAFormatAreDropped)
{
  CTimeLocale locale;
  const wxDateTime value = Local(2012, 4, 21, 7, 5);
  const wxString nul(L'\0');
  const struct
  {
    const char* name;
    bool date;
    wxString format;
    const char* expected;
  } rows[] = {
      {"a NUL alone is the default date format", true, nul, "04/21/12"},
      {"a NUL alone is the default time format", false, nul, "07:05"},
      {"a NUL before a code", true, nul + L"%Y", "2012"},
      {"a NUL between codes keeps the rest", true, L"%d" + nul + L".%m", "21.04"},
      {"a NUL after a percent sign", true, L"%" + nul + L"d", "21"},
      {"a NUL where a long format is cut in pieces", true, wxString(L'x', 64) + nul + L"%Y",
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx2012"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected,
              (row.date ? CUtil::FormatDate(value, row.format) : CUtil::FormatTime(value, row.format))
                  .utf8_string());
  }
}

TEST(UtilDateFormat, InvalidValueGivesEmptyText)
{
  EXPECT_EQ("", CUtil::FormatTime(wxDateTime(), L"%H:%M").utf8_string());
  EXPECT_EQ("", CUtil::FormatDate(wxDateTime(), L"").utf8_string());
}

TEST(UtilDateFormat, EncodeDateStringEscapesUnknownCodes)
{
  struct Row
  {
    const wchar_t* format;
    const wchar_t* expected;
  };
  const Row rows[] = {
      {L"%d.%m.%Y", L"%d.%m.%Y"},
      {L"100%", L"100%%"},
      {L"%Q", L"%%Q"},
      {L"%%", L"%%"},
      {L"%%Q", L"%%Q"},
      {L"%#H:%M", L"%#H:%M"},
      {L"%D", L" "},
      {L"", L" "},
      {L"Week %D", L"Week "},
      {L"%HS", L"%HS"},  // the hour followed by S; the list items replace it before
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.format).utf8_string());
    EXPECT_EQ(wxString(row.expected).utf8_string(), CUtil::EncodeDateString(row.format).utf8_string());
  }
}

TEST(UtilDateFormat, EncodedTextWithoutCodesFormatsAsItself)
{
  const wxDateTime value = Local(2026, 2, 17, 10, 30);
  for (const wchar_t* text : {L"100%", L"50% off", L"%Q%E%", L"a%"})
  {
    SCOPED_TRACE(wxString(text).utf8_string());
    EXPECT_EQ(wxString(text).utf8_string(), value.Format(CUtil::EncodeDateString(text)).utf8_string());
  }
}

// ---- Dates in free text ----

TEST(UtilDateParseDate, FindsTheFirstDate)
{
  struct Row
  {
    const wchar_t* text;
    wxDateTime now;
    const char* expected;  // "invalid": the value stays as it was
  };
  const wxDateTime tuesday = testing_seams::DefaultNow();  // 17 February 2026
  const Row rows[] = {
      {L"Lunch 24.12.", tuesday, "2026-12-24 00:00:00"},
      {L"Lunch 24.12.", Local(2026, 12, 24, 15), "2026-12-24 00:00:00"},  // today is not past
      {L"Lunch 24.12.", Local(2026, 12, 25, 9), "2027-12-24 00:00:00"},
      {L"12/24", tuesday, "2026-12-24 00:00:00"},
      {L"24-12-2016", tuesday, "2016-12-24 00:00:00"},
      {L"1.2.15", tuesday, "0015-02-01 00:00:00"},  // the year as written
      {L"29.2.", Local(2028, 3, 1), "2029-02-28 00:00:00"},
      {L"next Friday", tuesday, "2026-02-20 00:00:00"},
      {L"next Friday", Local(2026, 2, 20, 18), "2026-02-20 00:00:00"},
      {L"sun", tuesday, "2026-02-22 00:00:00"},
      {L"TOMORROW", tuesday, "2026-02-18 00:00:00"},
      {L"monday, lunch", tuesday, "2026-02-23 00:00:00"},
      {L"today", tuesday, "2026-02-17 00:00:00"},
      {L"call at 10", tuesday, "invalid"},
      // Dates that do not exist never reach the toolkit's setters.
      {L"31.4.", tuesday, "invalid"},
      {L"29.2.2027", tuesday, "invalid"},
      {L"29.2.", tuesday, "invalid"},
      {L"10.30", tuesday, "invalid"},
      {L"5.0.", tuesday, "invalid"},
      {L"0.5.", tuesday, "invalid"},
      {L"1.2.0", tuesday, "invalid"},
      {L"Meet x.today", tuesday, "invalid"},  // a match with empty number groups
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_string() + " at " + Text(row.now));
    CClock::Set(row.now);
    wxDateTime value;
    CUtil::ParseDate(value, row.text);
    EXPECT_EQ(row.expected, Text(value));
  }
}

TEST(UtilDateParseDate, TextWithoutUsableDateLeavesValueUntouched)
{
  for (const wchar_t* text : {L"no date here", L"31.4.", L"10.30"})
  {
    SCOPED_TRACE(wxString(text).utf8_string());
    wxDateTime value = Local(2001, 5, 6, 7, 8);
    CUtil::ParseDate(value, text);
    EXPECT_EQ("2001-05-06 07:08:00", Text(value));
  }
}

// ---- Whole days across daylight-saving changes ----

TEST(UtilDateDays, WholeDaysStayWholeAcrossDaylightSaving)
{
  enum eOperation
  {
    RESET,
    ADD,
    SUBTRACT
  };
  struct Row
  {
    const char* zone;
    const char* name;
    eOperation operation;
    wxDateTime (*start)();
    int count;
    const char* expected;
    const char* debugLine;  // null: none
  };
  // Sao Paulo started summer time at 00:00 on 4 November 2018 (that day
  // begins at 01:00) and ended it at 00:00 on 17 February 2019; Apia skipped
  // 30 December 2011; Berlin changes at 02:00 and 03:00.
  const Row rows[] = {
      {"Europe/Berlin", "reset on the spring day", RESET, [] { return Local(2026, 3, 29, 15); }, 0,
       "2026-03-29 00:00:00", nullptr},
      {"Europe/Berlin", "reset on the autumn day", RESET, [] { return Local(2026, 10, 25, 15); }, 0,
       "2026-10-25 00:00:00", nullptr},
      {"Europe/Berlin", "midnight into the spring day", ADD, [] { return Local(2026, 3, 28); }, 1,
       "2026-03-29 00:00:00", nullptr},
      {"Europe/Berlin", "over the autumn day", ADD, [] { return Local(2026, 10, 24); }, 2, "2026-10-26 00:00:00",
       nullptr},
      {"Europe/Berlin", "back over the spring day", SUBTRACT, [] { return Local(2026, 3, 30); }, 2,
       "2026-03-28 00:00:00", nullptr},
      {"Europe/Berlin", "time inside the gap", ADD, [] { return Local(2026, 3, 28, 2, 30); }, 1,
       "2026-03-29 03:30:00", "CUtil::AddDays: DST problem."},
      {"America/Sao_Paulo", "reset on the day without midnight", RESET, [] { return Local(2018, 11, 4, 15); }, 0,
       "2018-11-04 01:00:00", "ResetTime() failure"},
      {"America/Sao_Paulo", "into the day without midnight", ADD, [] { return Local(2018, 11, 3); }, 1,
       "2018-11-04 01:00:00", "CUtil::AddDays: DST problem."},
      {"America/Sao_Paulo", "out of the day without midnight", ADD, [] { return Local(2018, 11, 4, 1); }, 1,
       "2018-11-05 00:00:00", nullptr},
      {"America/Sao_Paulo", "back into the day without midnight", SUBTRACT, [] { return Local(2018, 11, 5); }, 1,
       "2018-11-04 01:00:00", "CUtil::AddDays: DST problem."},
      {"America/Sao_Paulo", "zero days change nothing", ADD, [] { return Local(2018, 11, 4, 1); }, 0,
       "2018-11-04 01:00:00", nullptr},
      {"America/Sao_Paulo", "over the repeated hour", ADD, [] { return Local(2019, 2, 16); }, 1,
       "2019-02-17 00:00:00", nullptr},
      {"Pacific/Apia", "over the skipped day", ADD, [] { return Local(2011, 12, 29); }, 1, "2011-12-31 00:00:00",
       nullptr},
      {"Pacific/Apia", "back over the skipped day", SUBTRACT, [] { return Local(2011, 12, 31); }, 1,
       "2011-12-29 00:00:00", nullptr},
      {"Pacific/Apia", "time of day over the skipped day", ADD, [] { return Local(2011, 12, 29, 10); }, 1,
       "2011-12-31 10:00:00", nullptr},
      {"Pacific/Apia", "time of day back over the skipped day", SUBTRACT, [] { return Local(2011, 12, 31, 10); },
       1, "2011-12-29 10:00:00", nullptr},
      {"Pacific/Apia", "reset on the day after", RESET, [] { return Local(2011, 12, 31, 10); }, 0,
       "2011-12-31 00:00:00", nullptr},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.zone) + ": " + row.name);
    ScopedTimeZone zone(row.zone);
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    wxDateTime value = row.start();
    if (row.operation == RESET)
      EXPECT_EQ(&value, &CUtil::ResetTime(value));
    else if (row.operation == ADD)
      CUtil::AddDays(value, row.count);
    else
      CUtil::SubtractDays(value, row.count);
    EXPECT_EQ(row.expected, Text(value));
    if (row.debugLine)
      EXPECT_TRUE(testing_seams::LogContains(row.debugLine));
    else
      EXPECT_EQ(0u, testing_seams::LogLines().size());
  }
}

TEST(UtilDateDays, DayByDayWalkHitsTheStartOfEveryDay)
{
  struct Row
  {
    const char* zone;
    wxDateTime (*first)();
  };
  const Row rows[] = {
      {"Europe/Berlin", [] { return Local(2026, 1, 1); }},
      {"America/Sao_Paulo", [] { return Local(2018, 7, 1); }},
      {"Pacific/Apia", [] { return Local(2011, 7, 1); }},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.zone);
    ScopedTimeZone zone(row.zone);
    std::vector<wxDateTime> forward{row.first()};
    for (int i = 0; i < 400; ++i)
    {
      wxDateTime next = forward.back();
      CUtil::AddDays(next, 1);
      ASSERT_TRUE(next.IsValid());
      SCOPED_TRACE(Text(next));
      // The first instant of its own day, and the next day that exists.
      EXPECT_NE((next - wxTimeSpan::Second()).GetDay(), next.GetDay());
      const wxDateTime& previous = forward.back();
      const int step = CUtil::GetTruncatedJDN(next.GetDay(), next.GetMonth(), next.GetYear()) -
                       CUtil::GetTruncatedJDN(previous.GetDay(), previous.GetMonth(), previous.GetYear());
      const bool skippedDay = std::string(row.zone) == "Pacific/Apia" && next.GetYear() == 2011 &&
                              next.GetMonth() == wxDateTime::Dec && next.GetDay() == 31;
      EXPECT_EQ(skippedDay ? 2 : 1, step);
      forward.push_back(next);
    }
    // The same days again, backwards.
    wxDateTime back = forward.back();
    for (size_t i = forward.size() - 1; i > 0; --i)
    {
      CUtil::SubtractDays(back, 1);
      ASSERT_EQ(Text(forward[i - 1]), Text(back));
    }
  }
}

TEST(UtilDateDays, AbsurdCountsLeaveTheRangeAsInvalid)
{
  struct Row
  {
    const char* name;
    wxDateTime start;
    int count;
    bool subtract;
    const char* expected;
  };
  const Row rows[] = {
      {"last day of the range", Local(9999, 1, 1, 8), 364, false, "9999-12-31 08:00:00"},
      {"past the last day", Local(9999, 1, 1, 8), 365, false, "invalid"},
      {"first day of the range", Local(1, 1, 2, 8), 1, true, "0001-01-01 08:00:00"},
      {"before the first day", Local(1, 1, 1, 8), 1, true, "invalid"},
      {"largest count", Local(2026, 2, 17), INT_MAX, false, "invalid"},
      {"smallest count", Local(2026, 2, 17), INT_MIN, false, "invalid"},
      {"smallest count subtracted", Local(2026, 2, 17), INT_MIN, true, "invalid"},
      {"invalid value", wxDateTime(), 1, false, "invalid"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    wxDateTime value = row.start;
    if (row.subtract)
      CUtil::SubtractDays(value, row.count);
    else
      CUtil::AddDays(value, row.count);
    EXPECT_EQ(row.expected, Text(value));
  }
}

TEST(UtilDateDays, ResetTimeKeepsAnInvalidValue)
{
  wxDateTime value;
  EXPECT_FALSE(CUtil::ResetTime(value).IsValid());
}

TEST(UtilDateDays, TruncatedJulianDayNumbers)
{
  struct Row
  {
    unsigned short day;
    wxDateTime::Month month;
    int year;
    int expected;
  };
  const Row rows[] = {
      {1, wxDateTime::Jan, 1970, 2440587}, {1, wxDateTime::Jan, 2000, 2451544}, {31, wxDateTime::Dec, 1999, 2451543},
      {29, wxDateTime::Feb, 2000, 2451603}, {1, wxDateTime::Mar, 2000, 2451604}, {1, wxDateTime::Jan, 1900, 2415020},
      {1, wxDateTime::Mar, 1900, 2415079},  // 1900 has no 29 February
      {1, wxDateTime::Jan, 1, 1721425},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.year) + "-" + std::to_string(row.month + 1) + "-" + std::to_string(row.day));
    EXPECT_EQ(row.expected, CUtil::GetTruncatedJDN(row.day, row.month, row.year));
  }
}

// ---- Weekends ----

TEST(UtilDateWeekend, WeekdayNumbers)
{
  struct Row
  {
    int weekendDays;
    int weekday;
    bool expected;
  };
  const Row rows[] = {
      {65, 0, true},   {65, 1, false},  {65, 2, false}, {65, 3, false}, {65, 4, false},
      {65, 5, false},  {65, 6, true},   {65, 7, false}, {65, -1, false},
      {128, 6, false},  // no second-Saturday rule without a date
      {127, 3, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.weekendDays) + " / " + std::to_string(row.weekday));
    EXPECT_EQ(row.expected, CUtil::IsWeekend(row.weekday, row.weekendDays));
  }
}

TEST(UtilDateWeekend, DatesWithSecondSaturdays)
{
  struct Row
  {
    int weekendDays;
    wxDateTime date;
    bool expected;
  };
  const Row rows[] = {
      {65, Local(2026, 2, 15), true},    // Sunday
      {65, Local(2026, 2, 14), true},    // Saturday
      {65, Local(2026, 2, 17), false},   // Tuesday
      {128, Local(2026, 2, 14), true},   // Saturday on the 14th
      {128, Local(2026, 8, 8), true},    // Saturday on the 8th
      {128, Local(2026, 2, 7), false},   // first Saturday
      {128, Local(2026, 2, 21), false},  // third Saturday
      {128, Local(2026, 2, 9), false},   // Monday of the second week
      {128, wxDateTime(), false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.weekendDays) + " / " + Text(row.date));
    EXPECT_EQ(row.expected, CUtil::IsWeekend(row.date, row.weekendDays));
  }
}
