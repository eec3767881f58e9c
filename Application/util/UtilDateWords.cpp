#include "util/Util.h"

#include <cstdlib>

#include <wx/intl.h>

#include "util/Log.h"
#include "util/Clock.h"
#include "util/DateDigits.h"

namespace
{
const char* const c_MonthNames[] = {
    wxTRANSLATE("January"), wxTRANSLATE("February"), wxTRANSLATE("March"),     wxTRANSLATE("April"),
    wxTRANSLATE("May"),     wxTRANSLATE("June"),     wxTRANSLATE("July"),      wxTRANSLATE("August"),
    wxTRANSLATE("September"), wxTRANSLATE("October"), wxTRANSLATE("November"), wxTRANSLATE("December"),
};

// The short May is the same message as the long one.
const char* const c_ShortMonthNames[] = {
    wxTRANSLATE("Jan"), wxTRANSLATE("Feb"), wxTRANSLATE("Mar"), wxTRANSLATE("Apr"),
    wxTRANSLATE("May"), wxTRANSLATE("Jun"), wxTRANSLATE("Jul"), wxTRANSLATE("Aug"),
    wxTRANSLATE("Sep"), wxTRANSLATE("Oct"), wxTRANSLATE("Nov"), wxTRANSLATE("Dec"),
};

const char* const c_WeekdayNames[] = {
    wxTRANSLATE("Sunday"),   wxTRANSLATE("Monday"), wxTRANSLATE("Tuesday"),  wxTRANSLATE("Wednesday"),
    wxTRANSLATE("Thursday"), wxTRANSLATE("Friday"), wxTRANSLATE("Saturday"),
};

const char* const c_ShortWeekdayNames[] = {
    wxTRANSLATE("Sun"), wxTRANSLATE("Mon"), wxTRANSLATE("Tue"), wxTRANSLATE("Wed"),
    wxTRANSLATE("Thu"), wxTRANSLATE("Fri"), wxTRANSLATE("Sat"),
};

// Years of the dates a countdown keyword may name.
using date_digits::c_FirstYear;
using date_digits::c_LastYear;
using date_digits::ReadNumber;

wxString Number(long long number)
{
  return wxString::Format(L"%lld", number);
}

// "<count> <translated unit>"; the unit is never used as a format.
wxString CountWithUnit(int count, const char* one, const char* many)
{
  return Number(count) + L" " + wxGetTranslation(count == 1 ? one : many);
}

// A field of "YYYYMMDD": its placeholder stands for the current value.
enum eField
{
  FIELD_NUMBER,
  FIELD_PLACEHOLDER,
  FIELD_BAD
};

eField ReadField(const wxString& text, const wchar_t* placeholder, long current, long& value)
{
  if (text == placeholder)
  {
    value = current;
    return FIELD_PLACEHOLDER;
  }
  return ReadNumber(text, value) ? FIELD_NUMBER : FIELD_BAD;
}

bool IsRealCalendarDate(long day, long month, long year)
{
  return year >= c_FirstYear && year <= c_LastYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), static_cast<int>(year));
}

// The local time on that date; invalid when the date does not exist or the
// zone skipped that day.
wxDateTime LocalTimeOnDay(long day, long month, long year, const wxDateTime::Tm& time)
{
  if (!IsRealCalendarDate(day, month, year))
    return wxDateTime();
  const wxDateTime result(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1),
                          static_cast<int>(year), time.hour, time.min, time.sec, time.msec);
  const wxDateTime::Tm tm = result.GetTm();
  return tm.year == year && tm.mon == month - 1 && tm.mday == day ? result : wxDateTime();
}

wxDateTime::Tm Noon()
{
  wxDateTime::Tm tm;
  tm.hour = 12;
  return tm;
}

void WarnDateFormat(const wxString& text)
{
  CLog::Warning(wxString(L"Incorrect date format (YYYYMMDD): ") + text);
}

// "YYYYMMDD" with placeholders, at 12:00 local time.
wxDateTime EightCharacterDate(const wxString& text, const wxDateTime& base)
{
  const wxDateTime now = CClock::Now();
  long year = 0;
  long month = 0;
  long day = 0;
  const eField yearField = ReadField(text.Mid(0, 4), L"YYYY", now.GetYear(), year);
  const eField monthField = ReadField(text.Mid(4, 2), L"MM", now.GetMonth() + 1, month);
  const eField dayField = ReadField(text.Mid(6, 2), L"DD", now.GetDay(), day);
  if (yearField == FIELD_BAD || monthField == FIELD_BAD || dayField == FIELD_BAD)
  {
    WarnDateFormat(text);
    return wxDateTime();
  }
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < c_FirstYear)
  {
    WarnDateFormat(text);
    return base;
  }
  wxDateTime result = LocalTimeOnDay(day, month, year, Noon());
  if (!result.IsValid())
  {
    WarnDateFormat(text);
    return result;
  }
  if ((monthField == FIELD_PLACEHOLDER || yearField == FIELD_PLACEHOLDER) && result < now)
  {
    // The next such date: a month on when only the month was left open,
    // else a year on. A day the target month lacks becomes its last day,
    // as with the toolkit's date spans.
    if (yearField == FIELD_NUMBER)
    {
      year += month / 12;
      month = month % 12 + 1;
    }
    else
    {
      ++year;
    }
    if (year > c_LastYear)
      return wxDateTime();
    const long last = wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), static_cast<int>(year));
    result = LocalTimeOnDay(day < last ? day : last, month, year, Noon());
  }
  return result;
}

// A year applied to the base date; "YYYY" is the current year.
wxDateTime FourCharacterDate(const wxString& text, const wxDateTime& base)
{
  if (!base.IsValid())
    return base;
  const wxDateTime::Tm tm = base.GetTm();
  long year = tm.year;
  if (ReadField(text, L"YYYY", CClock::Now().GetYear(), year) == FIELD_BAD)
    return base;
  if (year < c_FirstYear)
  {
    WarnDateFormat(text);
    return base;
  }
  return LocalTimeOnDay(tm.mday, tm.mon + 1, year, tm);
}

long long DayNumber(const wxDateTime& date)
{
  const wxDateTime::Tm tm = date.GetTm();
  return CUtil::GetTruncatedJDN(tm.mday, tm.mon, tm.year);
}

// The number a countdown keyword shows; false for any other bracketed text
// and for a date that is not valid.
bool CountdownValue(const wxString& candidate, const wxDateTime& base, long long& value)
{
  const wxString keyword = candidate.Lower();
  const bool days = keyword.StartsWith(L"days");
  const bool weeks = keyword.StartsWith(L"weeks");
  const bool months = keyword.StartsWith(L"months");
  const bool years = keyword.StartsWith(L"years");
  // Decided before the date is read, so that other bracketed text (links
  // among them) never logs a date warning.
  if (!days && !weeks && !months && !years)
    return false;
  const int equals = candidate.Find(L'=');
  const wxDateTime date = equals == wxNOT_FOUND ? CClock::Now() : CUtil::ExtractDate(candidate.Mid(equals + 1), base);
  if (!date.IsValid())
    return false;
  // Whole local days between the two dates; exact across daylight-saving
  // changes since it never looks at the times.
  const long long difference = DayNumber(date) - DayNumber(base);
  const long long yearDifference = static_cast<long long>(date.GetYear()) - base.GetYear();
  if (days)
    value = std::llabs(difference);
  else if (weeks)
    value = std::llabs(difference) / 7;
  else if (months)
    value = std::llabs(12 * yearDifference + (date.GetMonth() - base.GetMonth()));
  else
    value = std::llabs(yearDifference);
  return true;
}

}  // namespace

wxString CUtil::GetMonthName(int month, bool shortName)
{
  if (month < 1 || month > 12)
    return wxString();
  return wxGetTranslation((shortName ? c_ShortMonthNames : c_MonthNames)[month - 1]);
}

wxString CUtil::GetWeekdayName(int weekday, bool shortName, bool firstLetter, bool translate)
{
  if (weekday < 0 || weekday > 6)
    return wxString();
  wxString name = (shortName ? c_ShortWeekdayNames : c_WeekdayNames)[weekday];
  if (translate)
    name = wxGetTranslation(name);
  return firstLetter ? name.Left(1) : name;
}

wxString CUtil::GetOrdinalNumber(int number)
{
  const wxString pattern = wxGetTranslation(L"%ith");
  const wxArrayString exceptions = ParseStrings(wxGetTranslation(L"11th;12th;13th;1st;2nd;3rd"), L";");
  const wxString digits = Number(number);
  for (const wxString& exception : exceptions)
  {
    wxString key;
    for (wxUniChar ch : exception)
      if (ch >= L'0' && ch <= L'9')
        key += ch;
    if (key.empty() || !digits.EndsWith(key))
      continue;
    wxString result = exception;
    result.Replace(key, digits);
    return result;
  }
  // Filled in as text: a translated pattern is never a printf format.
  wxString result = pattern;
  result.Replace(L"%i", digits);
  return result;
}

wxString CUtil::FormatMinutesToString(int minutes)
{
  if (minutes < 0)
    return wxString();
  wxArrayString parts;
  if (minutes >= 1440)
    parts.Add(CountWithUnit(minutes / 1440, wxTRANSLATE("day"), wxTRANSLATE("days")));
  const int hours = (minutes / 60) % 24;
  if (hours > 0)
    parts.Add(CountWithUnit(hours, wxTRANSLATE("hour"), wxTRANSLATE("hours")));
  const int rest = minutes % 60;
  if (rest > 0 || minutes == 0)
    parts.Add(CountWithUnit(rest, wxTRANSLATE("minute"), wxTRANSLATE("minutes")));
  return wxJoin(parts, L' ', L'\0');
}

wxString& CUtil::ReplaceKeywords(wxString& text, wxDateTime base)
{
  if (!base.IsValid())
    base = CClock::Now();
  // Every character is examined: an inserted number is never rescanned and
  // a "]" always closes the candidate it belongs to.
  size_t open = wxString::npos;
  for (size_t i = 0; i < text.length(); ++i)
  {
    if (text[i] == L'[')
    {
      open = i;
      continue;
    }
    if (text[i] != L']' || open == wxString::npos)
      continue;
    long long value = 0;
    if (CountdownValue(text.Mid(open + 1, i - open - 1), base, value))
    {
      const wxString number = Number(value);
      text.replace(open, i - open + 1, number);
      i = open + number.length() - 1;
    }
    open = wxString::npos;
  }
  return text;
}

wxDateTime CUtil::ExtractDate(wxString text, const wxDateTime& base)
{
  if (text.length() >= 2 && text[0] == L'=')
    text.erase(0, 1);
  if (text.length() == 8)
    return EightCharacterDate(text, base);
  if (text.length() == 4)
    return FourCharacterDate(text, base);
  return base;
}
