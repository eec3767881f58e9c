#include "util/Util.h"

#include <algorithm>
#include <ctime>
#include <cwchar>

#include <wx/intl.h>
#include <wx/regex.h>

#include "util/Log.h"
#include "util/Clock.h"
#include "util/DateDigits.h"

namespace
{
using date_digits::c_FirstYear;
using date_digits::c_LastYear;
using date_digits::ReadNumber;

// A zone skips at most one whole day at a time (Pacific/Apia, 30 December
// 2011); a few more tries cost nothing and bound the search.
constexpr int c_MaxSkippedDays = 7;

struct CivilDate
{
  int year;
  int month;  // 0-11
  int day;    // 1-31
};

// Checked before any toolkit setter sees the date: wxDateTime asserts on
// impossible dates instead of failing.
bool IsRealDate(int day, int month, int year)
{
  return year >= c_FirstYear && year <= c_LastYear && month >= 0 && month <= 11 && day >= 1 &&
         day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month), year);
}

bool IsOnDay(const wxDateTime& time, const CivilDate& date)
{
  if (!time.IsValid())
    return false;
  const wxDateTime::Tm tm = time.GetTm();
  return tm.year == date.year && tm.mon == date.month && tm.mday == date.day;
}

// The date must exist in the calendar. A local time that falls into a
// daylight-saving gap comes back moved forward past the gap (the toolkit
// does so on every platform).
wxDateTime LocalTime(const CivilDate& date, int hour, int minute, int second, int millisecond)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.day), static_cast<wxDateTime::Month>(date.month),
                    date.year, static_cast<wxDateTime::wxDateTime_t>(hour),
                    static_cast<wxDateTime::wxDateTime_t>(minute), static_cast<wxDateTime::wxDateTime_t>(second),
                    static_cast<wxDateTime::wxDateTime_t>(millisecond));
}

// The first instant of a local day: midnight, or the end of a gap that
// swallows midnight (America/Sao_Paulo until 2019 started summer time at
// 00:00). Invalid for a day the zone skipped entirely.
wxDateTime DayStart(const CivilDate& date)
{
  wxDateTime start = LocalTime(date, 0, 0, 0, 0);
  return IsOnDay(start, date) ? start : wxDateTime();
}

long long DayNumber(const CivilDate& date)
{
  return CUtil::GetTruncatedJDN(static_cast<unsigned short>(date.day), static_cast<wxDateTime::Month>(date.month),
                                date.year);
}

// The inverse of GetTruncatedJDN (Fliegel and Van Flandern, on the Julian
// day number of the day's noon, which is one more). False outside the
// range of years.
bool FromDayNumber(long long number, CivilDate& date)
{
  const long long a = number + 1 + 32044;
  const long long b = (4 * a + 3) / 146097;
  const long long c = a - 146097 * b / 4;
  const long long d = (4 * c + 3) / 1461;
  const long long e = c - 1461 * d / 4;
  const long long m = (5 * e + 2) / 153;
  const long long year = 100 * b + d - 4800 + m / 10;
  if (a < 0 || year < c_FirstYear || year > c_LastYear)
    return false;
  date.year = static_cast<int>(year);
  date.month = static_cast<int>(m + 2 - 12 * (m / 10));
  date.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  return true;
}

void MoveDays(wxDateTime& value, long long count)
{
  if (!value.IsValid() || count == 0)
    return;
  const wxDateTime::Tm tm = value.GetTm();
  const CivilDate from{tm.year, tm.mon, tm.mday};
  const wxDateTime fromStart = DayStart(from);
  // A whole day stays whole even where its start is not 00:00 (the start of
  // the day after a gap at midnight is 00:00 again).
  const bool wholeDay = fromStart.IsValid() && value == fromStart;
  const int step = count > 0 ? 1 : -1;
  long long number = DayNumber(from) + count;
  for (int tries = 0; tries <= c_MaxSkippedDays; ++tries, number += step)
  {
    CivilDate to;
    if (!FromDayNumber(number, to))
      break;
    const wxDateTime toStart = DayStart(to);
    if (!toStart.IsValid())
      continue;  // the zone skipped this day; whole days move on to the next one
    wxDateTime moved = wholeDay ? toStart : LocalTime(to, tm.hour, tm.min, tm.sec, tm.msec);
    if (moved.GetHour() != (wholeDay ? 0 : tm.hour))
      CLog::DateTime(CLog::LOG_DEBUG, L"CUtil::AddDays: DST problem. ", moved, false);
    value = moved;
    return;
  }
  value = wxDateTime();
}

// The locale's designator for a time in the morning (hour 0) or afternoon
// (hour 13); may be empty.
wxString LocaleDesignator(int hour)
{
  const time_t now = CClock::Now().GetTicks();
  struct tm broken = {};
  localtime_r(&now, &broken);
  broken.tm_hour = hour;
  wchar_t buffer[64];
  const size_t length = wcsftime(buffer, WXSIZEOF(buffer), L"%p", &broken);
  return wxString(buffer, length);
}

// The toolkit hands a whole format to strftime() with a buffer of 4096
// characters and asserts when the text does not fit, which a long format
// from the settings or a skin reaches. Pieces of at most this many codes and
// characters stay far below it whatever the locale's names (a code gives at
// most some dozens of characters); results are the same, since every code
// is formatted on its own anyway.
constexpr size_t c_MaxFormatPiece = 64;

// `format` as EncodeDateString made it: every "%" starts a two-character code.
wxString FormatInPieces(const wxDateTime& value, const wxString& format)
{
  if (format.length() <= c_MaxFormatPiece)
    return value.Format(format, wxDateTime::Local);
  wxString result;
  size_t start = 0;
  while (start < format.length())
  {
    size_t end = std::min(start + c_MaxFormatPiece, format.length());
    // A piece never ends between "%" and its letter: count the run of "%"
    // before the cut; an odd run leaves one opening a code.
    size_t percents = 0;
    while (end - percents > start && format[end - percents - 1] == L'%')
      ++percents;
    if (percents % 2 == 1 && end < format.length())
      ++end;
    result += value.Format(format.Mid(start, end - start), wxDateTime::Local);
    start = end;
  }
  return result;
}

wxString FormatWithSetting(const wxDateTime& value, wxString format, const wchar_t* defaultFormat)
{
  if (!value.IsValid())
    return wxString();
  // The toolkit hands the format to strftime() as a C string: a NUL ends it
  // there, and one at the start of a piece makes strftime() fail, which the
  // toolkit asserts on. A NUL formats nothing, so it is dropped.
  if (format.find(L'\0') != wxString::npos)
  {
    wxString kept;
    kept.reserve(format.length());
    for (wxUniChar ch : format)
      if (ch != L'\0')
        kept += ch;
    format = kept;
  }
  if (format.empty() || format == wxGetTranslation(L"Default") || format == L"Default")
    format = defaultFormat;
  format.Replace(L"#", wxEmptyString);
  // A list formats the times of hundreds of rows with one format: it is
  // encoded once.
  thread_local wxString lastFormat, lastEncoded;
  if (lastEncoded.empty() || format != lastFormat)
  {
    lastEncoded = CUtil::EncodeDateString(format);
    lastFormat = format;
  }
  try
  {
    return FormatInPieces(value, lastEncoded);
  }
  catch (...)
  {
    CLog::ErrorArgs(L"wxDateTime::Format() crashed. Format: %s", format);
    return wxString();
  }
}

// Group 1 is the whole date, 2 and 3 the two numbers, 4 the optional year.
const wchar_t c_DatePattern[] =
    L"((\\d?\\d)[/\\.\\-](\\d?\\d)[/\\.\\-]?(\\d{0,4})|(?:[\\., ]|^)today(?: |$)|(?: |^)tomorrow(?:[\\., ]|$)"
    L"|(?: |^)mon(?:day)?(?:[\\., ]|$)|(?: |^)tue(?:sday)?(?:[\\., ]|$)|(?: |^)wed(?:nesday)?(?:[\\., ]|$)"
    L"|(?: |^)thu(?:rsday)?(?:[\\., ]|$)|(?: |^)fri(?:day)?(?:[\\., ]|$)|(?: |^)sat(?:urday)?(?:[\\., ]|$)"
    L"|(?: |^)sun(?:day)?(?: |$))";

struct WeekdayWord
{
  const wchar_t* shortName;
  const wchar_t* longName;
  int weekday;
};

const WeekdayWord c_WeekdayWords[] = {
    {L"sun", L"sunday", 0},   {L"mon", L"monday", 1}, {L"tue", L"tuesday", 2},  {L"wed", L"wednesday", 3},
    {L"thu", L"thursday", 4}, {L"fri", L"friday", 5}, {L"sat", L"saturday", 6},
};

// "24.12.", "12/24", "24-12-2016": the start of that day, or invalid when
// the date does not exist. Without a year the date is the next such day.
wxDateTime NumericDate(const wxRegEx& pattern, const wxString& text, const wxString& found,
                       const wxDateTime& today)
{
  long first = 0;
  long second = 0;
  if (!ReadNumber(pattern.GetMatch(text, 2), first) || !ReadNumber(pattern.GetMatch(text, 3), second))
    return wxDateTime();
  const bool monthFirst = found.Contains(L"/");
  const long day = monthFirst ? second : first;
  const long month = (monthFirst ? first : second) - 1;
  long year = today.GetYear();
  const wxString yearText = pattern.GetMatch(text, 4);
  const bool yearGiven = !yearText.empty();
  if (yearGiven && !ReadNumber(yearText, year))
    return wxDateTime();
  if (!IsRealDate(day, month, year))
    return wxDateTime();
  wxDateTime date = DayStart({static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)});
  if (yearGiven || !date.IsValid() || date >= today)
    return date;
  // Next year's; 29 February becomes 28 February as with the toolkit's spans.
  CivilDate next{static_cast<int>(year) + 1, static_cast<int>(month), static_cast<int>(day)};
  if (!IsRealDate(next.day, next.month, next.year))
    next.day = wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(next.month), next.year);
  return IsRealDate(next.day, next.month, next.year) ? DayStart(next) : wxDateTime();
}
}  // namespace

void CUtil::ParseTime(wxDateTime& value, const wxString& text)
{
  if (!value.IsValid())
    return;

  int number = 0;
  int digits = 0;
  for (wxUniChar ch : text)
  {
    if (ch >= L'0' && ch <= L'9' && digits < 4)
    {
      number = number * 10 + (ch.GetValue() - L'0');
      ++digits;
    }
  }
  int hour = number;
  int minute = 0;
  if (digits > 2 || number >= 24)
  {
    hour = number / 100;
    minute = number % 100;
  }

  // Searched in this order, with case and anywhere in the text; the first
  // one found decides ("9 Pm" is no designator).
  const wxString morning = LocaleDesignator(0);
  const wxString afternoon = LocaleDesignator(13);
  struct Designator
  {
    wxString text;
    bool afternoon;
  };
  const Designator designators[] = {
      {morning, false}, {afternoon, true}, {L"am", false},  {L"AM", false}, {L"pm", true},
      {L"PM", true},    {L"a.m", false},   {L"A.M", false}, {L"p.m", true}, {L"P.M", true},
  };
  for (const Designator& designator : designators)
  {
    if (designator.text.empty() || !text.Contains(designator.text))
      continue;
    if (!designator.afternoon && hour == 12)
      hour = 0;
    else if (designator.afternoon && hour < 12)
      hour += 12;
    break;
  }

  value.SetHour(static_cast<wxDateTime::wxDateTime_t>(hour > 23 ? 23 : hour));
  value.SetMinute(static_cast<wxDateTime::wxDateTime_t>(minute > 59 ? 59 : minute));
}

wxString CUtil::FormatTime(const wxDateTime& value, const wxString& format)
{
  return FormatWithSetting(value, format, L"%#H:%M");
}

wxString CUtil::FormatDate(const wxDateTime& value, const wxString& format)
{
  return FormatWithSetting(value, format, L"%x");
}

wxString CUtil::EncodeDateString(const wxString& format)
{
  // The codes the formatter knows; any other "%" is printed as it stands.
  static const wchar_t c_Codes[] = L"aAbBcdHIjmMpPSUwWxXyYzZ%#";
  wxString result;
  for (size_t i = 0; i < format.length(); ++i)
  {
    const wxUniChar ch = format[i];
    result += ch;
    if (ch != L'%')
      continue;
    if (i + 1 == format.length())
    {
      result += L'%';
      break;
    }
    const wchar_t next = format[i + 1].GetValue();
    if (next != L'\0' && wcschr(c_Codes, next))
    {
      result += next;
      ++i;
    }
    else
    {
      result += L'%';
    }
  }
  // The list headers' own codes, where they were escaped above.
  for (const wchar_t* code : {L"%%D", L"%%HS", L"%%HE", L"%%HF"}) result.Replace(code, wxEmptyString);
  if (result.empty())
    result = L" ";
  return result;
}

void CUtil::ParseDate(wxDateTime& value, const wxString& text)
{
  wxRegEx pattern(c_DatePattern, wxRE_ADVANCED | wxRE_ICASE);
  if (!pattern.IsValid() || !pattern.Matches(text))
    return;
  wxString found = pattern.GetMatch(text, 1);
  found.Trim(true).Trim(false);
  if (found.EndsWith(L".") || found.EndsWith(L","))
    found.RemoveLast();

  wxDateTime today = CClock::Now();
  ResetTime(today);
  const wxString word = found.Lower();
  if (word == L"today")
  {
    value = today;
    return;
  }
  if (word == L"tomorrow")
  {
    AddDays(today, 1);
    value = today;
    return;
  }
  for (const WeekdayWord& weekday : c_WeekdayWords)
  {
    if (word == weekday.shortName || word == weekday.longName)
    {
      AddDays(today, (weekday.weekday + 7 - today.GetWeekDay()) % 7);
      value = today;
      return;
    }
  }
  // Also reached by a match that is neither a word nor a number (".today"),
  // whose number groups are empty.
  const wxDateTime date = NumericDate(pattern, text, found, today);
  if (date.IsValid())
    value = date;
}

wxDateTime& CUtil::ResetTime(wxDateTime& value)
{
  if (!value.IsValid())
    return value;
  const wxDateTime::Tm tm = value.GetTm();
  const wxDateTime start = DayStart({tm.year, tm.mon, tm.mday});
  if (!start.IsValid())
  {
    value.ResetTime();
    return value;
  }
  if (start.GetHour() != 0)
    CLog::DateTime(CLog::LOG_DEBUG, L"ResetTime() failure", start, false);
  value = start;
  return value;
}

void CUtil::AddDays(wxDateTime& value, int count)
{
  MoveDays(value, count);
}

void CUtil::SubtractDays(wxDateTime& value, int count)
{
  // Negated in 64 bits: -INT_MIN does not fit an int.
  MoveDays(value, -static_cast<long long>(count));
}

int CUtil::GetTruncatedJDN(unsigned short day, wxDateTime::Month month, int year)
{
  // 64-bit steps so that no year overflows on the way.
  long long m = 0;
  long long y = 0;
  if (month >= 2)
  {
    m = month - 2;
    y = static_cast<long long>(year) + 4800;
  }
  else
  {
    m = month + 10;
    y = static_cast<long long>(year) + 4799;
  }
  return static_cast<int>(day + (y / 100 * 146097) / 4 + ((y % 100) * 1461) / 4 + (m * 153 + 2) / 5 - 32046);
}

bool CUtil::IsWeekend(int weekday, int weekendDays)
{
  if (weekday < 0 || weekday > 6)
    return false;
  return (weekendDays >> weekday) & 1;
}

bool CUtil::IsWeekend(const wxDateTime& date, int weekendDays)
{
  if (!date.IsValid())
    return false;
  const int weekday = date.GetWeekDay();
  if ((weekendDays >> weekday) & 1)
    return true;
  const int dayOfMonth = date.GetDay();
  return weekday == wxDateTime::Sat && (weekendDays & 128) && dayOfMonth >= 8 && dayOfMonth <= 14;
}
