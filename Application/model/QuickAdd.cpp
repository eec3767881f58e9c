/*
 * Reads a line of English by searching it with one pattern after another and cutting out what was
 * understood, so that the words left over become the summary. The parse functions share the
 * shrinking text and one Parsed record, which makes their order part of the grammar. The finished
 * record is laid over a component that the template has already filled, so the text wins where it
 * names something and the template stands elsewhere. Times stay floating throughout. A phrase that
 * is refused as a time or date is left in the text.
 */
#include "model/QuickAdd.h"

#include <algorithm>
#include <climits>

#include <libical/ical.h>
#include <wx/regex.h>

#include "config/Config.h"
#include "config/ComponentTemplate.h"
#include "model/TimeConverter.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
// Every pattern below is written for the advanced syntax; the group counts
// include the whole match, as wxRegEx::GetMatchCount reports them.
const wchar_t c_RangePattern[] =
    L"(?: from)? ?(\\d?\\d):?(\\d\\d)? ?([ap]m)? ?(?:-|to) ?(\\d?\\d):?(\\d\\d)? ?([ap]m(?: |$))?(-)?";
// Three alternatives with their own groups: "10:30 pm" fills 1 to 3, " at 3 pm" fills 4 and 5,
// "3pm" fills 6 and 7. A bare number without a colon, "at" or am/pm is no time, so "Buy 3 apples"
// keeps its 3.
const wchar_t c_TimePattern[] =
    L"(?: at)? ?(\\d?\\d):(\\d\\d) ?([ap]m(?: |$))?| at (\\d?\\d) ?([ap]m(?: |$))?|(\\d?\\d) ?([ap]m(?: |$))";
// Group 1 is the whole date, without a leading " on". The words need a space, a mark or an end of
// the text beside them, so "monkey" does not match as "mon".
const wchar_t c_DatePattern[] =
    L"(?: on)?((\\d?\\d)[/\\.\\-](\\d?\\d)[/\\.\\-]?(\\d{0,4})|(?:[\\., ]|^)today(?: |$)|(?: |^)tomorrow(?:[\\., ]|$)"
    L"|(?: |^)mon(?:day)?(?:[\\., ]|$)|(?: |^)tue(?:sday)?(?:[\\., ]|$)|(?: |^)wed(?:nesday)?(?:[\\., ]|$)"
    L"|(?: |^)thu(?:rsday)?(?:[\\., ]|$)|(?: |^)fri(?:day)?(?:[\\., ]|$)|(?: |^)sat(?:urday)?(?:[\\., ]|$)"
    L"|(?: |^)sun(?:day)?(?: |$))";
// Group 1 is a number before the name, group 2 the name with the spaces around it, group 3 a
// number after it. MonthDate decides which number is the day.
const wchar_t c_MonthPattern[] =
    L"(\\d?\\d)?((?: |^)jan(?:uary)?(?: |$)|(?: |^)feb(?:ruary)?(?: |$)|(?: |^)mar(?:ch)?(?: |$)"
    L"|(?: |^)apr(?:il)?(?: |$)|(?: |^)may(?: |$)|(?: |^)jun(?:e)?(?: |$)|(?: |^)jul(?:y)?(?: |$)"
    L"|(?: |^)aug(?:ust)?(?: |$)|(?: |^)sep(?:tember)?(?: |$)|(?: |^)oct(?:ober)?(?: |$)"
    L"|(?: |^)nov(?:ember)?(?: |$)|(?: |^)dec(?:ember)?(?: |$))(\\d{1,4})?";
const wchar_t c_DurationPattern[] = L"for (\\d+) (minute|hour|day)s?";
const wchar_t c_RepeatPattern[] = L"every (\\d+ )?(day|week|month|year)s?";
// Cannot be mistaken for a duration, since c_DurationPattern wants a unit of time where this one
// wants "time".
const wchar_t c_CountPattern[] = L"for (\\d+) times?";
const wchar_t c_PlacePattern[] = L"(?:^|\\s)@([^\\s]+)(?:\\s|$)";
const wchar_t c_UrlPattern[] = L"(\\w+://[\\w#!:\\.\\?+=&%@!-/]+)";
const wchar_t c_CategoryPattern[] = L"(?:^|\\s)#([\\w\\]\\[\\<\\>]+)(?:\\s|$)";
const wchar_t c_PriorityPattern[] = L"(?:^|\\s)!([123])(?:\\s|$)";
const wchar_t c_CalendarPattern[] = L"(?:^|\\s)\\[([\\w\\s]+)\\]";

// A duration beyond this many units is not taken (it would leave the years
// libical and the toolkit can hold).
constexpr long c_MaxDurationUnits = 1000000;

// Lower case and three letters long, because MonthDate cuts the found name to that form before
// comparing.
const wchar_t* const c_MonthNames[] = {L"jan", L"feb", L"mar", L"apr", L"may", L"jun",
                                       L"jul", L"aug", L"sep", L"oct", L"nov", L"dec"};

// One compiled pattern and its first match in the text as it stands.
class CMatch
{
public:
  // `groups` guards the callers' fixed group numbers: if a pattern is edited and its count no
  // longer fits, this is logged and Find reports no match from then on.
  CMatch(const wchar_t* pattern, size_t groups)
      : m_Pattern(pattern, wxRE_ADVANCED | wxRE_ICASE), m_Groups(groups)
  {
    if (!m_Pattern.IsValid() || m_Pattern.GetMatchCount() != m_Groups)
      CLog::ErrorArgs(L"CQuickAdd: unusable pattern %s", pattern);
  }

  bool Find(const wxString& text)
  {
    // The match is kept as offsets, so Group needs the text as it was searched, even after the
    // caller has cut its own copy. The cutting methods need the opposite: the caller's text must
    // still be the one given to Find.
    m_Text = text;
    return m_Pattern.IsValid() && m_Pattern.GetMatchCount() == m_Groups && m_Pattern.Matches(text);
  }
  wxString Group(size_t index) const { return m_Pattern.GetMatch(m_Text, index); }

  // For patterns that swallow the spaces around their words: the one space put back keeps the
  // neighbours apart. Doubled spaces are collapsed in FillComponent.
  void ReplaceWithSpace(wxString& text) const { Cut(text, 0, 0, L" "); }
  void RemoveWhole(wxString& text) const { Cut(text, 0, 0, wxEmptyString); }
  // From the mark before group 1 to the end of group 1 and `after` more
  // characters; the white space around stays.
  void RemoveMarked(wxString& text, size_t after) const
  {
    // Group 1 must follow directly after a mark of one character. In "Milk #shopping now" the
    // group starts at 6 with length 8, so Left(5) and Mid(14) remain. The space left behind lets a
    // following "#tag" match, as its pattern wants white space in front.
    size_t start = 0;
    size_t length = 0;
    m_Pattern.GetMatch(&start, &length, 1);
    text = text.Left(start - 1) + text.Mid(start + length + after);
  }

private:
  void Cut(wxString& text, size_t index, size_t after, const wxString& replacement) const
  {
    size_t start = 0;
    size_t length = 0;
    m_Pattern.GetMatch(&start, &length, index);
    text = text.Left(start) + replacement + text.Mid(start + length + after);
  }

  wxRegEx m_Pattern;
  size_t m_Groups;
  wxString m_Text;
};

// The captured digits; 0 for an empty or oversized group.
long Number(const wxString& text)
{
  long value = 0;
  wxString trimmed = text;
  trimmed.Trim(true).Trim(false);
  // Nine digits fit a 32-bit long. The 0 for an empty group is what callers build on: "3pm" has no
  // minutes and gets 0, "every week" has no number and is raised to 1.
  if (trimmed.empty() || trimmed.length() > 9 || !trimmed.ToLong(&value))
    return 0;
  return value;
}

bool IsValidTimeOfDay(const icaltimetype& time)
{
  // Two captured digits can reach 99, and pm adds 12, so "13pm" arrives here as 25 and is refused.
  return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59;
}

bool IsRealDay(int year, int month, int day)
{
  // The month is tested before icaltime_days_in_month is asked, so that function gets a month from
  // 1 to 12.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= icaltime_days_in_month(month, year);
}

// Every field 0 and date-only: a year of 0 means no date yet. (libical's
// own null date has -1 in its time fields.)
icaltimetype EmptyDate()
{
  icaltimetype time = icaltime_null_time();
  time.hour = time.minute = time.second = 0;
  time.is_date = 1;
  return time;
}

void SetDate(icaltimetype& time, int year, int month, int day)
{
  // `month` counts from 1, while wxDateTime counts from 0, hence the + 1 at callers that take it
  // from there. The time of day and the date-only flag stay as they are.
  time.year = year;
  time.month = month;
  time.day = day;
}

// A month name with its day and perhaps its year ("5 jan", "jan 5 2030").
// False when the words form no real day: a month name alone has no day.
bool MonthDate(const CMatch& match, icaltimetype& start)
{
  // Group 2 carries the spaces the pattern matched, so it is trimmed before cutting: " January "
  // becomes "jan".
  wxString name = match.Group(2);
  name.Trim(true).Trim(false);
  name = name.Lower().Left(3);
  int month = 0;
  for (int i = 0; i < 12; ++i)
    if (name == c_MonthNames[i])
      month = i + 1;
  const wxDateTime now = CClock::Now();
  const long a = Number(match.Group(1));
  const long b = Number(match.Group(3));
  const bool dayFirst = !match.Group(1).empty();
  // A number before the name is the day. Otherwise the number after it is the day up to 31 and a
  // year above that: "jan 5" gives day 5, while "jan 2030" gives day 0, which IsRealDay refuses.
  long day = dayFirst ? a : (b > 31 ? 0 : b);
  long year = dayFirst ? b : (b > 31 ? b : 0);
  const bool yearGiven = year != 0;
  if (!yearGiven)
  {
    // Without a year the next such month is meant, judged by the month alone: in March "5 jan"
    // falls in the next year, while "1 mar" stays in this year even on the 20th.
    year = now.GetYear();
    if (month < static_cast<int>(now.GetMonth()) + 1)
      ++year;
  }
  if (!IsRealDay(static_cast<int>(year), month, static_cast<int>(day)))
    return false;
  SetDate(start, static_cast<int>(year), month, static_cast<int>(day));
  return true;
}

// Taken from the parse as the component is filled in.
struct Parsed
{
  bool event = true;
  // Neither time has a default value. ParseString sets both to EmptyDate before the first parse
  // function reads them.
  icaltimetype start;
  icaltimetype end;
  // Set by a range or a duration; it decides whether `end` is written at all. With a single time
  // `end` is filled too, but just as the base for a duration.
  bool endGiven = false;
  bool singleTime = false;
  // Also set by a duration, even one in days, so that a task with nothing but "for 2 days" still
  // gets its dates.
  bool timeFound = false;
  bool dateFound = false;
  wxString location;
  wxString url;
  wxArrayString categories;
  int priority = 0;
  icalrecurrencetype_frequency frequency = ICAL_NO_RECURRENCE;
  long interval = 1;
  // 0 means no COUNT, so the repetition has no end.
  long count = 0;
};

void ParseKind(wxString& text, Parsed& parsed)
{
  // The space is part of the comparison, so "eventful" or "tasks" at the start remains summary
  // text. Without a prefix the entry is an event.
  const wxString head = text.Left(6).Lower();
  if (head == L"event ")
  {
    text.Remove(0, 6);
  }
  else if (head.Left(5) == L"todo " || head.Left(5) == L"task ")
  {
    parsed.event = false;
    text.Remove(0, 5);
  }
}

void ParseTimes(wxString& text, Parsed& parsed)
{
  // The range goes first, since the single pattern would take "10:00" out of "10:00-11:00" and
  // leave the rest behind. Group 7 catches a hyphen after the second number: "12-05-2030" matches
  // here as "12-05-" and is left for ParseDate.
  CMatch range(c_RangePattern, 8);
  if (range.Find(text) && range.Group(7).empty())
  {
    // Filled in as copies, because CreateTime writes the hour before its range is known. A refused
    // range thus leaves `parsed` untouched for the single-time attempt below.
    icaltimetype start = parsed.start;
    icaltimetype end = parsed.end;
    CQuickAdd::CreateTime(range.Group(1), range.Group(2), range.Group(3), start);
    CQuickAdd::CreateTime(range.Group(4), range.Group(5), range.Group(6), end);
    // "25-26" or "10pm-13pm" are no times; the words stay in the summary.
    if (IsValidTimeOfDay(start) && IsValidTimeOfDay(end))
    {
      parsed.start = start;
      parsed.end = end;
      range.ReplaceWithSpace(text);
      parsed.endGiven = parsed.timeFound = true;
      return;
    }
  }

  CMatch single(c_TimePattern, 8);
  if (!single.Find(text))
    return;
  // The hour group that is filled tells which alternative matched; the forms without a colon pass
  // no minute and get 0.
  icaltimetype start = parsed.start;
  if (!single.Group(1).empty())
    CQuickAdd::CreateTime(single.Group(1), single.Group(2), single.Group(3), start);
  else if (!single.Group(4).empty())
    CQuickAdd::CreateTime(single.Group(4), wxEmptyString, single.Group(5), start);
  else
    CQuickAdd::CreateTime(single.Group(6), wxEmptyString, single.Group(7), start);
  if (!IsValidTimeOfDay(start))
    return;
  parsed.start = start;
  single.ReplaceWithSpace(text);
  parsed.singleTime = parsed.timeFound = true;
}

void ParseDate(wxString& text, Parsed& parsed)
{
  CMatch date(c_DatePattern, 5);
  if (date.Find(text))
  {
    // The shared reader resolves the words and numbers and refuses a day
    // that does not exist ("31.4.", "1.13.").
    // Its words are matched whole, so a "," or "." that ties the word to its
    // neighbour ("Lunch,today") goes first.
    wxString words = date.Group(1);
    words.Trim(true).Trim(false);
    if (words.StartsWith(L".") || words.StartsWith(L","))
      words.Remove(0, 1);
    // `day` stays invalid when the words are not understood; the text is then left whole and the
    // month names get their turn.
    wxDateTime day;
    CUtil::ParseDate(day, words);
    if (day.IsValid())
    {
      const wxDateTime::Tm tm = day.GetTm();
      SetDate(parsed.start, tm.year, tm.mon + 1, tm.mday);
      // A null zone makes the date floating, like the times that CreateTime sets.
      parsed.start.zone = nullptr;
      date.ReplaceWithSpace(text);
      parsed.dateFound = true;
      return;
    }
  }

  // Reached when no numeric date or day word was accepted. MonthDate changes the start only on
  // success, so a lone "may" stays in the summary.
  CMatch month(c_MonthPattern, 4);
  if (month.Find(text) && MonthDate(month, parsed.start))
  {
    month.RemoveWhole(text);
    parsed.dateFound = true;
  }
}

// Fills the start and end from today where the text named no date.
void CompleteTimes(Parsed& parsed)
{
  const wxDateTime::Tm today = CClock::Now().GetTm();
  // Year 0 still means that no date was named. A start with a time keeps it and gets today's date;
  // one without becomes today as a whole day.
  if (parsed.start.year == 0)
  {
    if (!parsed.timeFound)
      parsed.start = EmptyDate();
    SetDate(parsed.start, today.year, today.mon + 1, today.mday);
  }
  // Gives the end the start's day. A range already has its own end time; a whole day stays
  // date-only, so a duration counts on from the start.
  if (parsed.end.year == 0)
    SetDate(parsed.end, parsed.start.year, parsed.start.month, parsed.start.day);
  // The end begins equal to the start, for ParseDuration to add to: "3pm for 2 hours" has an end
  // of 15:00 here and 17:00 afterwards. endGiven stays false, so without a duration this end is
  // not written.
  if (parsed.singleTime)
  {
    parsed.end.hour = parsed.start.hour;
    parsed.end.minute = parsed.start.minute;
    parsed.end.is_date = 0;
  }
  // "10pm-2am" ends the next morning, never before it starts.
  if (parsed.endGiven && icaltime_compare(parsed.end, parsed.start) < 0)
    icaltime_adjust(&parsed.end, 1, 0, 0, 0);
}

void ParseDuration(wxString& text, Parsed& parsed)
{
  // Needs CompleteTimes to have run, since the length is added to parsed.end. A whole day on the
  // 5th with "for 3 days" ends on the 8th, which as an exclusive DTEND covers the 5th to the 7th.
  CMatch duration(c_DurationPattern, 3);
  if (!duration.Find(text))
    return;
  const long n = Number(duration.Group(1));
  if (n > c_MaxDurationUnits)
    return;
  const wxString unit = duration.Group(2).Lower();
  icaltimetype end = parsed.end;
  if (unit == L"day")
  {
    icaltime_adjust(&end, static_cast<int>(n), 0, 0, 0);
  }
  else
  {
    // Hours and minutes on a whole day make both ends times from midnight,
    // so start and end keep the same value type.
    if (end.is_date)
    {
      parsed.start.is_date = 0;
      end.is_date = 0;
    }
    icaltime_adjust(&end, 0, unit == L"hour" ? static_cast<int>(n) : 0, unit == L"hour" ? 0 : static_cast<int>(n), 0);
  }
  if (!IsRealDay(end.year, end.month, end.day))
    return;
  parsed.end = end;
  duration.RemoveWhole(text);
  parsed.endGiven = parsed.timeFound = true;
}

void ParseRepetition(wxString& text, Parsed& parsed)
{
  CMatch repeat(c_RepeatPattern, 3);
  if (!repeat.Find(text))
    return;
  // Both "every week" and "every 0 weeks" give an interval of 1, "every 2 weeks" gives 2; Number
  // trims the space captured with the digits.
  parsed.interval = std::max(1L, Number(repeat.Group(1)));
  const wxString unit = repeat.Group(2).Lower();
  parsed.frequency = unit == L"day"    ? ICAL_DAILY_RECURRENCE
                     : unit == L"week" ? ICAL_WEEKLY_RECURRENCE
                     : unit == L"month" ? ICAL_MONTHLY_RECURRENCE
                                        : ICAL_YEARLY_RECURRENCE;
  repeat.RemoveWhole(text);

  // The count is looked for after a repetition was found, so "Call for 3 times" without "every"
  // keeps its words.
  CMatch count(c_CountPattern, 2);
  if (!count.Find(text))
    return;
  parsed.count = std::max(1L, Number(count.Group(1)));
  count.RemoveWhole(text);
}

void ParseMarks(wxString& text, Parsed& parsed)
{
  // Place and URL are taken once, and a second "@word" stays in the summary. Categories are
  // collected in a loop that ends because each round shortens the text.
  CMatch place(c_PlacePattern, 2);
  if (place.Find(text))
  {
    parsed.location = place.Group(1);
    place.RemoveMarked(text, 0);
  }
  CMatch url(c_UrlPattern, 2);
  if (url.Find(text))
  {
    parsed.url = url.Group(1);
    url.RemoveWhole(text);
  }
  CMatch category(c_CategoryPattern, 2);
  while (category.Find(text))
  {
    parsed.categories.Add(category.Group(1));
    category.RemoveMarked(text, 0);
  }
  CMatch priority(c_PriorityPattern, 2);
  // Events skip the search, so "!1" in an event remains part of its summary. For tasks 1, 2, 3
  // become 1, 5, 9 on the iCalendar scale, where 1 is the highest.
  if (!parsed.event && priority.Find(text))
  {
    const long level = Number(priority.Group(1));
    parsed.priority = level == 1 ? 1 : level == 2 ? 5 : 9;
    priority.RemoveMarked(text, 0);
  }
}

wxString RecurrenceRule(const char* frequency, long interval, long count)
{
  // libical keeps the interval in a short; a larger one would wrap around.
  interval = std::min(std::max(1L, interval), static_cast<long>(SHRT_MAX));
  // WEEKLY with interval 2 and count 3 gives "FREQ=WEEKLY;INTERVAL=2;COUNT=3". The BY parts of a
  // template rule are appended behind this by TemplateRule.
  wxString rule = wxString::Format(L"FREQ=%s;INTERVAL=%ld", frequency, interval);
  if (count > 0)
    rule += wxString::Format(L";COUNT=%ld", count);
  return rule;
}

void AddRecurrenceRule(icalcomponent* component, const wxString& rule)
{
  // libical reports an unreadable rule through the frequency, so it is tested before anything is
  // added to the component.
  const icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule.utf8_str());
  if (recurrence.freq == ICAL_NO_RECURRENCE)
  {
    CLog::ErrorArgs(L"CQuickAdd: unreadable rule %s", rule);
    return;
  }
  icalcomponent_add_property(component, icalproperty_new_rrule(recurrence));
}

void RemoveAll(icalcomponent* component, icalproperty_kind kind)
{
  // Asks for the first property again each time, since removing one would upset a running
  // iteration. Removal hands the property back to the caller, who must free it.
  while (icalproperty* property = icalcomponent_get_first_property(component, kind))
  {
    icalcomponent_remove_property(component, property);
    icalproperty_free(property);
  }
}

void FillComponent(icalcomponent* component, wxString text, const Parsed& parsed)
{
  // The cuts leave runs of spaces; halving them is repeated until no pair is found. An empty
  // remainder sets no summary and so keeps the one from the template.
  while (text.Replace(L"  ", L" ")) {}
  text.Trim(true).Trim(false);
  if (!text.empty())
    CUtil::SetProperty(component, ICAL_SUMMARY_PROPERTY, text);
  if (!parsed.location.empty())
    CUtil::SetProperty(component, ICAL_LOCATION_PROPERTY, parsed.location);
  if (!parsed.url.empty())
    CUtil::SetProperty(component, ICAL_URL_PROPERTY, parsed.url);
  if (!parsed.categories.empty())
    CUtil::SetProperty(component, ICAL_CATEGORIES_PROPERTY, parsed.categories);

  // Written as they were read: floating date-times or dates, never UTC.
  if (parsed.event)
  {
    RemoveAll(component, ICAL_DTSTART_PROPERTY);
    RemoveAll(component, ICAL_DTEND_PROPERTY);
    icalcomponent_add_property(component, icalproperty_new_dtstart(parsed.start));
    if (parsed.endGiven)
    {
      icalcomponent_add_property(component, icalproperty_new_dtend(parsed.end));
    }
    else if (parsed.start.is_date)
    {
      icaltimetype next = parsed.start;
      icaltime_adjust(&next, 1, 0, 0, 0);
      icalcomponent_add_property(component, icalproperty_new_dtend(next));
    }
  }
  else
  {
    // An undated task gets neither start nor due. With one time or date that value is the due:
    // "task Buy milk tomorrow" is due tomorrow. A start is written only beside a given end.
    if (parsed.dateFound || parsed.timeFound)
    {
      RemoveAll(component, ICAL_DTSTART_PROPERTY);
      RemoveAll(component, ICAL_DUE_PROPERTY);
      if (parsed.endGiven)
        icalcomponent_add_property(component, icalproperty_new_dtstart(parsed.start));
      icalcomponent_add_property(component, icalproperty_new_due(parsed.endGiven ? parsed.end : parsed.start));
    }
    if (parsed.priority != 0)
      CUtil::SetProperty(component, ICAL_PRIORITY_PROPERTY, &parsed.priority);
  }

  // A repetition in the text replaces the template's rule as a whole, so no BY parts of the old
  // one survive.
  if (parsed.frequency != ICAL_NO_RECURRENCE)
  {
    RemoveAll(component, ICAL_RRULE_PROPERTY);
    AddRecurrenceRule(component,
                      RecurrenceRule(icalrecur_freq_to_string(parsed.frequency), parsed.interval, parsed.count));
  }
}

// Sunday first, to fit both wxDateTime's weekday numbers and the bits of m_WeeklyDays.
const char* const c_WeekdayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// The BY parts for the template's repeat type, or false for a type that has
// no frequency. The weekdays are the start's local ones: quick entry writes
// DTSTART floating, so a rule shifted to the UTC date (as for a start
// written in UTC) would move "Monday 01:00" east of Greenwich to Sunday.
bool TemplateRule(const ComponentTemplate& preset, const wxDateTime& start, wxString& rule)
{
  static const char* const c_Frequencies[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
  if (preset.m_RepeatType < 0 || preset.m_RepeatType > 3)
    return false;
  // Ending type 1 limits the rule to at least one occurrence; with other types the 0 leaves COUNT
  // out.
  rule = RecurrenceRule(c_Frequencies[preset.m_RepeatType], preset.m_RepeatCount,
                        preset.m_RepeatEnd == 1 ? std::max(1, preset.m_RepeatTimes) : 0);
  const int weekday = start.GetWeekDay();
  const int day = start.GetDay();
  switch (preset.m_RepeatType)
  {
    case 1:
    {
      // Bit 0 is Sunday: a mask of 10 has bits 1 and 3 and gives "MO,WE". An empty mask adds no
      // BYDAY, and the rule then follows the weekday of DTSTART.
      wxString days;
      for (int bit = 0; bit < 7; ++bit)
        if (preset.m_WeeklyDays & (1 << bit))
          days += wxString(days.empty() ? L"" : L",") + c_WeekdayCodes[bit];
      if (!days.empty())
        rule += L";BYDAY=" + days;
      break;
    }
    case 2:
      switch (preset.m_MonthlySelection)
      {
        // Which one of its weekday in the month the start is: day 7 gives 6 / 7 + 1 = 1, day 15
        // gives 14 / 7 + 1 = 3. A start on the 29th or later gives 5, which skips months without a
        // fifth such weekday.
        case 1: rule += wxString::Format(L";BYDAY=%i%s", (day - 1) / 7 + 1, c_WeekdayCodes[weekday]); break;
        case 2: rule += wxString::Format(L";BYDAY=-1%s", c_WeekdayCodes[weekday]); break;
        // BYSETPOS picks from the month's Mondays to Fridays: 1 is the first working day, -1 in
        // the next case the last.
        case 3: rule += L";BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"; break;
        case 4: rule += L";BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"; break;
        case 5: rule += L";BYMONTHDAY=-1"; break;
        default: break;
      }
      break;
    case 3: rule += wxString::Format(L";BYMONTHDAY=%i;BYMONTH=%i", day, start.GetMonth() + 1); break;
    default: break;
  }
  return true;
}

void AddTemplateAlarms(icalcomponent* component, const ComponentTemplate& preset)
{
  // The three lists are parallel, one entry per alarm. If their lengths differ no alarm is added,
  // as entries could not be paired; the sound and method lists may be shorter and are checked per
  // index.
  const size_t count = preset.m_AlarmTime.size();
  if (count == 0 || preset.m_AlarmChoice.size() != count || preset.m_AlarmFile.size() != count)
    return;
  for (size_t i = 0; i < count; ++i)
  {
    const int unit = preset.m_AlarmChoice[i] == 1 ? 3600 : preset.m_AlarmChoice[i] == 2 ? 86400 : 60;
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
    icaltriggertype trigger = icaltriggertype_from_int(0);
    // Negative means before the start: 15 with the minute unit gives -900 seconds.
    trigger.duration = icaldurationtype_from_int(-preset.m_AlarmTime[i] * unit);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    if (!preset.m_AlarmFile[i].empty())
    {
      icalattach* attach = icalattach_new_from_url(preset.m_AlarmFile[i].utf8_str());
      icalcomponent_add_property(alarm, icalproperty_new_attach(attach));
      // The property holds its own reference to the attachment, so the one from its creation is
      // given up here.
      icalattach_unref(attach);
    }
    if (i < preset.m_AlarmNoSound.size() && preset.m_AlarmNoSound[i] != 0)
      CUtil::SetXProperty(alarm, L"X-PLUMETRA-ALARM-NOSOUND", L"1");
    if (i < preset.m_AlarmMethod.size())
    {
      const int method = preset.m_AlarmMethod[i];
      CUtil::SetXProperty(alarm, L"X-PLUMETRA-ALARM-TYPE",
                          method == 1 ? L"email" : method == 2 ? L"sms" : method == 3 ? L"none" : L"alert");
    }
    icalcomponent_add_component(component, alarm);
  }
}

void AddTemplateTaskState(icalcomponent* component, const ComponentTemplate& preset)
{
  // The template counts the other way round from the "!" marks in the text: here 3 is the highest
  // and becomes 1. FillComponent sets the text's priority afterwards, if it has one.
  const int priority = preset.m_Priority == 3 ? 1 : preset.m_Priority == 2 ? 5 : preset.m_Priority == 1 ? 9 : 0;
  CUtil::SetProperty(component, ICAL_PRIORITY_PROPERTY, &priority);
  switch (preset.m_Status)
  {
    case 1:
      icalcomponent_add_property(component, icalproperty_new_status(ICAL_STATUS_INPROCESS));
      icalcomponent_add_property(component, icalproperty_new_percentcomplete(preset.m_Progress));
      break;
    case 2: icalcomponent_add_property(component, icalproperty_new_status(ICAL_STATUS_COMPLETED)); break;
    case 3: icalcomponent_add_property(component, icalproperty_new_status(ICAL_STATUS_CANCELLED)); break;
    default: icalcomponent_add_property(component, icalproperty_new_status(ICAL_STATUS_NEEDSACTION)); break;
  }
  if (preset.m_ShowInCalendar)
    CUtil::SetXProperty(component, L"X-PLUMETRA-SHOWINCALENDAR", L"1");
}

// Must run before FillComponent, whose values from the text take precedence over these presets.
// `calendars` is replaced even by an empty list.
void ApplyTemplate(icalcomponent* component, bool event, const ComponentTemplate& preset, const wxDateTime& start,
                   wxArrayString& calendars)
{
  CUtil::SetProperty(component, ICAL_SUMMARY_PROPERTY, preset.m_Summary);
  CUtil::SetProperty(component, ICAL_LOCATION_PROPERTY, preset.m_Location);
  CUtil::SetProperty(component, ICAL_DESCRIPTION_PROPERTY, preset.m_Description);
  icalcomponent_add_property(component,
                             icalproperty_new_transp(preset.m_Busy ? ICAL_TRANSP_OPAQUE : ICAL_TRANSP_TRANSPARENT));
  icalcomponent_add_property(component,
                             icalproperty_new_class(preset.m_Private ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
  AddTemplateAlarms(component, preset);
  if (!event)
    AddTemplateTaskState(component, preset);
  CUtil::SetProperty(component, ICAL_CATEGORIES_PROPERTY, CUtil::ParseStrings(preset.m_Categories, L";"));
  wxString rule;
  // A rule without FREQ is no valid iCalendar: an unknown type adds none.
  if (preset.m_Repeat && start.IsValid() && TemplateRule(preset, start, rule))
    AddRecurrenceRule(component, rule);
  calendars = CUtil::ParseStrings(preset.m_Calendars, L";");
}
}  // namespace

IcalComponentPtr CQuickAdd::ParseString(wxString text, wxArrayString& calendars, const CConfig* settings)
{
  calendars.Clear();
  Parsed parsed;
  parsed.start = EmptyDate();
  parsed.end = EmptyDate();

  // Times come before dates because "10-12" fits both patterns and is meant as hours.
  // CompleteTimes has to follow both and precede the duration, which needs a dated end.
  ParseKind(text, parsed);
  ParseTimes(text, parsed);
  ParseDate(text, parsed);
  CompleteTimes(parsed);
  ParseDuration(text, parsed);
  ParseRepetition(text, parsed);
  ParseMarks(text, parsed);

  wxDateTime start = CTimeConverter::DateTimeFromIcalTime(parsed.start, nullptr);
  IcalComponentPtr component =
      CreateComponentFromTemplate(parsed.event, start, parsed.start.is_date != 0, calendars, settings);
  if (!component)
    return component;

  // Bracketed names are read after the template has filled `calendars`, so that they replace its
  // list instead of adding to it. The extra 1 in RemoveMarked takes the closing bracket along:
  // "[Work] Call" leaves " Call".
  CMatch calendar(c_CalendarPattern, 2);
  wxArrayString named;
  while (calendar.Find(text))
  {
    named.Add(calendar.Group(1));
    calendar.RemoveMarked(text, 1);
  }
  if (!named.empty())
    calendars = named;

  FillComponent(component.get(), text, parsed);
  return component;
}

void CQuickAdd::CreateTime(wxString hour, wxString minute, wxString ampm, icaltimetype& time)
{
  // The pattern may capture a space behind am/pm. 12am becomes 0, 12pm stays 12, 3pm becomes 15;
  // without am/pm the hour is read on the 24-hour clock. Nothing is checked here, so callers test
  // the result with IsValidTimeOfDay.
  ampm.Trim(true).Trim(false);
  time.hour = static_cast<int>(Number(hour));
  time.minute = static_cast<int>(Number(minute));
  if (ampm.CmpNoCase(L"am") == 0 && time.hour == 12)
    time.hour = 0;
  else if (ampm.CmpNoCase(L"pm") == 0 && time.hour != 12)
    time.hour += 12;
  time.is_date = 0;
  time.zone = nullptr;
}

// The rule's days come from the start's local date for timed and all-day
// starts alike (see TemplateRule), so the all-day flag changes nothing here.
IcalComponentPtr CQuickAdd::CreateComponentFromTemplate(bool event, wxDateTime& start, bool /*allDay*/,
                                                        wxArrayString& calendars, const CConfig* settings)
{
  IcalComponentPtr component(event ? icalcomponent_new_vevent() : icalcomponent_new_vtodo());
  if (!component)
    return component;
  CUtil::SetProperty(component.get(), ICAL_UID_PROPERTY, CUtil::CreateGUID());

  if (settings)
  {
    // Events and tasks have separate template maps, so the same name can stand for different
    // presets. An entry may hold a null pointer, which counts as no template.
    const CTemplateMap& templates = event ? settings->m_EventTemplates : settings->m_TodoTemplates;
    const auto found = templates.find(L"quickadd");
    if (found != templates.end() && found->second)
      ApplyTemplate(component.get(), event, *found->second, start, calendars);
  }

  // Read once, so that both stamps of a new entry are equal.
  const wxDateTime now = CClock::Now();
  CTimeConverter::SetProperty(component.get(), ICAL_DTSTAMP_PROPERTY, &now, false, nullptr);
  CTimeConverter::SetProperty(component.get(), ICAL_LASTMODIFIED_PROPERTY, &now, false, nullptr);
  return component;
}
