/*
 * Converts between the values of a repeat form and a libical rule, in both directions. Reading
 * goes through FromRule, which picks the options nearest to the rule and keeps the rule's own text
 * whenever the form would lose or change part of it. ToRule writes only BY parts that FromRule can
 * recognise again, so a change to one side needs the matching change in the other. Both depend on
 * the anchor, whose local and UTC dates may differ by a day. NextOccurrence runs the written rule
 * through libical's iterator, and the last two methods read and write a component's EXDATEs.
 */
#include "model/RecurrenceForm.h"

#include <algorithm>

#include <libical/ical.h>

#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
// libical's weekday numbers count 1 Sunday .. 7 Saturday; a position p is
// folded in as p * 8 + weekday, negative when counted from the month's end.
short EncodeDay(int weekday, int position)
{
  // The sign goes on the whole sum, so the weekday stays the remainder of the absolute value: the
  // second Tuesday is 2 * 8 + 3 = 19, the last Friday -(1 * 8 + 6) = -14.
  return static_cast<short>(position >= 0 ? position * 8 + weekday : -((-position) * 8 + weekday));
}

int CountEntries(const short* values, int size)
{
  // The marker ends a list that is not full; a full one has no marker, so the size must stop the
  // loop first.
  int count = 0;
  while (count < size && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
    ++count;
  return count;
}

// Days between the anchor's date in UTC and its local date: -1, 0 or +1.
int UtcDayShift(const wxDateTime& anchor)
{
  // With local time two hours ahead of UTC, 00:30 on 10 May is 22:30 on 9 May in UTC, which gives
  // -1.
  const wxDateTime::Tm local = anchor.GetTm(wxDateTime::Local);
  const wxDateTime::Tm utc = anchor.GetTm(wxDateTime::UTC);
  const wxDateTime localDay(local.mday, local.mon, local.year);
  const wxDateTime utcDay(utc.mday, utc.mon, utc.year);
  return static_cast<int>((utcDay - localDay).GetDays());
}

icaltimetype ToDate(const wxDateTime& date)
{
  // Not libical's null date: its time fields make the recurrence iterator
  // repeat the start for ever.
  icaltimetype time = icaltime_null_time();
  time.year = date.GetYear();
  // wxDateTime counts months from 0, libical from 1.
  time.month = date.GetMonth() + 1;
  time.day = date.GetDay();
  time.is_date = 1;
  return time;
}

icaltimetype ToUtc(const wxDateTime& instant)
{
  // The 0 says the result is a date with a time, not a bare date.
  return icaltime_from_timet_with_zone(instant.GetTicks(), 0, icaltimezone_get_utc_timezone());
}

// The monthly option a rule with BYDAY entries shows, MONTHLY_NONE for none.
int MonthlyByDayOption(const icalrecurrencetype& rule, int byDay)
{
  if (byDay == 1 && icalrecurrencetype_day_position(rule.by_day[0]) == -1)
    return RecurrenceForm::MONTHLY_LAST_WEEKDAY;
  // The entries must begin with Monday to Friday in that order. Five workdays listed otherwise
  // fall to MONTHLY_NTH_WEEKDAY, which ShowsMonthlyDays refuses for more than one entry, so the
  // rule ends up kept as text.
  bool workdays = byDay >= 5;
  for (int i = 0; i < 5 && workdays; ++i)
    workdays = icalrecurrencetype_day_day_of_week(rule.by_day[i]) == ICAL_MONDAY_WEEKDAY + i;
  if (!workdays)
    return RecurrenceForm::MONTHLY_NTH_WEEKDAY;
  // 0 stands for no BYSETPOS; the list's end marker must not be taken for a position.
  const int setPos = rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX ? rule.by_set_pos[0] : 0;
  const int position = icalrecurrencetype_day_position(rule.by_day[0]);
  if (setPos == 1 || position == 1)
    return RecurrenceForm::MONTHLY_FIRST_WORKING_DAY;
  if (setPos == -1 || position == -1)
    return RecurrenceForm::MONTHLY_LAST_WORKING_DAY;
  // Five workdays without a first or last position, such as BYSETPOS=2, match no option;
  // ShowsMonthlyDays then answers false and the rule's text is kept.
  return RecurrenceForm::MONTHLY_NONE;
}

// Local weekday bits of a weekly rule's BYDAY entries.
int WeeklyDays(const icalrecurrencetype& rule, int byDay, const RecurrenceAnchor& anchor)
{
  // Offset added to libical's day (1 Sunday) modulo 7: 6 takes it as it is;
  // 7 and 5 move a UTC day one later or earlier into the local one.
  int shift = 6;
  if (anchor.m_UtcDays && anchor.m_Start.IsValid() && UtcDayShift(anchor.m_Start) != 0)
  {
    // The hours tell the direction only because the two dates are known to differ: a larger UTC
    // hour means UTC is still on the day before. A start on Monday 00:30 local, 22:30 Sunday in
    // UTC, takes 7, and the rule's Sunday becomes (1 + 7) % 7 = 1, Monday's bit.
    const int utcHour = anchor.m_Start.GetHour(wxDateTime::UTC);
    const int localHour = anchor.m_Start.GetHour(wxDateTime::Local);
    shift = utcHour > localHour ? 7 : 5;
  }
  int days = 0;
  for (int i = 0; i < byDay; ++i)
    days |= 1 << ((icalrecurrencetype_day_day_of_week(rule.by_day[i]) + shift) % 7);
  return days;
}

// Whether the BYDAY entries of a monthly rule are the ones `option` writes
// for the anchor; otherwise saving the form would move the series to other
// days. The working-day options also take a position on the first entry.
bool ShowsMonthlyDays(const icalrecurrencetype& rule, int byDay, int option, const wxDateTime& anchor)
{
  if (!anchor.IsValid())
    return false;
  const int weekday = anchor.GetWeekDay() + 1;
  switch (option)
  {
    case RecurrenceForm::MONTHLY_NTH_WEEKDAY:
      // Days 1 to 7 are position 1, 8 to 14 position 2: the 15th gives 14 / 7 + 1 = 3.
      return byDay == 1 && rule.by_day[0] == EncodeDay(weekday, (anchor.GetDay() - 1) / 7 + 1);
    // The count needs no test here, since MonthlyByDayOption gives this option for a single entry
    // only.
    case RecurrenceForm::MONTHLY_LAST_WEEKDAY: return rule.by_day[0] == EncodeDay(weekday, -1);
    case RecurrenceForm::MONTHLY_FIRST_WORKING_DAY:
    case RecurrenceForm::MONTHLY_LAST_WORKING_DAY: return true;
    default: return false;
  }
}

wxString RuleText(const icalrecurrencetype& rule)
{
  return wxString::FromUTF8(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&rule)));
}

wxDateTime UntilDate(const icaltimetype& until, icaltimezone* fallback)
{
  if (until.is_date)
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(until.day),
                      static_cast<wxDateTime::Month>(until.month - 1), until.year);
  // The time's own zone comes first, then UTC, then the caller's fallback; a null fallback makes
  // libical read the time as UTC.
  icaltimezone* zone = const_cast<icaltimezone*>(until.zone);
  if (!zone && icaltime_is_utc(until))
    zone = icaltimezone_get_utc_timezone();
  if (!zone)
    zone = fallback;
  return wxDateTime(static_cast<time_t>(icaltime_as_timet_with_zone(until, zone)));
}
// The rule's text when a form cannot show all of it, else "". `day` and
// `month` (1-12): the anchor's date in the frame DTSTART is written in.
wxString UnshownParts(const icalrecurrencetype& rule, int day, int month)
{
  auto count = [](const short* values, int size) { return CountEntries(values, size); };
  const int byDay = count(rule.by_day, ICAL_BY_DAY_SIZE);
  const int byMonthDay = count(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
  const int byMonth = count(rule.by_month, ICAL_BY_MONTH_SIZE);
  const int bySetPos = count(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
  const bool timeParts = count(rule.by_second, ICAL_BY_SECOND_SIZE) || count(rule.by_minute, ICAL_BY_MINUTE_SIZE) ||
                         count(rule.by_hour, ICAL_BY_HOUR_SIZE) || count(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
                         count(rule.by_week_no, ICAL_BY_WEEKNO_SIZE);
  // Year days and week numbers are in timeParts too; the form has no control for them at any
  // frequency.
  bool unshown = timeParts;
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE:
      unshown = unshown || byDay || byMonthDay || byMonth || bySetPos;
      break;
    case ICAL_WEEKLY_RECURRENCE:
      unshown = unshown || byMonthDay || byMonth || bySetPos;
      // A weekday bit has no room for a position, so an entry such as 2TU cannot be shown.
      for (int i = 0; i < byDay; ++i)
        unshown = unshown || icalrecurrencetype_day_position(rule.by_day[i]) != 0;
      break;
    case ICAL_MONTHLY_RECURRENCE:
      unshown = unshown || byMonth;
      // Without BYDAY the form can say only the anchor's own day or the last one: BYMONTHDAY=15 is
      // shown for a start on the 15th, but kept as text for one on the 14th.
      if (byDay == 0)
        unshown = unshown || bySetPos || byMonthDay > 1 ||
                  (byMonthDay == 1 && rule.by_month_day[0] != -1 && rule.by_month_day[0] != day);
      else if (byDay == 1)
        unshown = unshown || byMonthDay || bySetPos || icalrecurrencetype_day_position(rule.by_day[0]) == 0;
      else
        unshown = unshown || byDay != 5 || byMonthDay || bySetPos > 1;
      break;
    case ICAL_YEARLY_RECURRENCE:
      // The form writes the anchor's date and nothing else, so other dates are unshown. Without an
      // anchor, day and month are 0 and match no named date.
      unshown = unshown || byDay || bySetPos || byMonth > 1 || byMonthDay > 1 ||
                (byMonth == 1 && rule.by_month[0] != month) ||
                (byMonthDay == 1 && rule.by_month_day[0] != day);
      break;
    default:
      unshown = true;
      break;
  }
  return unshown ? RuleText(rule) : wxString();
}
}  // namespace

RecurrenceForm RecurrenceForm::FromRule(const icalrecurrencetype& rule, const RecurrenceAnchor& anchor)
{
  RecurrenceForm form;
  // Without an anchor (a task without a due date) no named day matches.
  int day = 0, month = 0;
  if (anchor.m_Start.IsValid())
  {
    const wxDateTime::Tm date = anchor.m_Start.GetTm(anchor.m_UtcDays ? wxDateTime::UTC : wxDateTime::Local);
    day = date.mday;
    month = date.mon + 1;
  }
  form.m_Unshown = UnshownParts(rule, day, month);
  const int byDay = CountEntries(rule.by_day, ICAL_BY_DAY_SIZE);
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE: form.m_Frequency = FREQUENCY_DAILY; break;
    case ICAL_WEEKLY_RECURRENCE:
      form.m_Frequency = FREQUENCY_WEEKLY;
      form.m_Weekdays = WeeklyDays(rule, byDay, anchor);
      break;
    case ICAL_MONTHLY_RECURRENCE:
      form.m_Frequency = FREQUENCY_MONTHLY;
      // An empty BYMONTHDAY holds the end marker, which is not -1, and so reads as the anchor's
      // day of the month.
      if (byDay == 0)
        form.m_Monthly = rule.by_month_day[0] == -1 ? MONTHLY_LAST_DAY : MONTHLY_DAY_OF_MONTH;
      else
      {
        form.m_Monthly = MonthlyByDayOption(rule, byDay);
        if (form.m_Unshown.empty() && !ShowsMonthlyDays(rule, byDay, form.m_Monthly, anchor.m_Start))
          form.m_Unshown = RuleText(rule);
      }
      break;
    case ICAL_YEARLY_RECURRENCE: form.m_Frequency = FREQUENCY_YEARLY; break;
    // UnshownParts has already put the text of such a rule, HOURLY for one, into m_Unshown.
    default: return form;
  }
  form.m_Repeat = true;
  form.m_Interval = std::max<int>(1, rule.interval);
  // COUNT is looked at first and wins if a rule carries UNTIL as well.
  if (rule.count != 0)
  {
    form.m_End = END_COUNT;
    form.m_Count = rule.count;
  }
  else if (!icaltime_is_null_time(rule.until))
  {
    form.m_End = END_UNTIL;
    form.m_Until = UntilDate(rule.until, anchor.m_Zone);
  }
  return form;
}

icalrecurrencetype RecurrenceForm::ToRule(const RecurrenceAnchor& anchor) const
{
  const wxDateTime& base = anchor.m_Start;
  icalrecurrencetype rule;
  // Fills the BY lists with end markers, so the entries set below need none of their own.
  icalrecurrencetype_clear(&rule);
  rule.interval = static_cast<short>(std::max(1, m_Interval));
  if (m_End == END_COUNT)
    rule.count = m_Count;
  else if (m_End == END_UNTIL)
  {
    if (anchor.m_AllDay)
      rule.until = ToDate(m_Until);
    else
    {
      // A date-only UNTIL drops an occurrence on the until day itself when the
      // series has a time of day; the end of that local day keeps it.
      wxDateTime end = m_Until;
      // For 10 May, two hours ahead of UTC, this becomes 21:59:59 UTC on 10 May.
      CUtil::ResetTime(end);
      end.SetHour(23).SetMinute(59).SetSecond(59);
      rule.until = ToUtc(end);
    }
  }

  const int weekday = base.GetWeekDay() + 1;
  switch (m_Frequency)
  {
    case FREQUENCY_WEEKLY:
    {
      rule.freq = ICAL_WEEKLY_RECURRENCE;
      // The reverse of the shift in WeeklyDays. With -1, Monday (1) is written as (1 - 1 + 7) % 7
      // + 1 = 1, Sunday; the + 7 keeps Sunday's own sum from going negative. With no day ticked
      // BYDAY stays empty and the start's weekday counts.
      const int shift = anchor.m_UtcDays ? UtcDayShift(base) : 0;
      int next = 0;
      for (int day = 0; day < 7; ++day)
        if (m_Weekdays & (1 << day))
          rule.by_day[next++] = static_cast<short>(((day + shift + 7) % 7) + 1);
      break;
    }
    case FREQUENCY_MONTHLY:
    {
      rule.freq = ICAL_MONTHLY_RECURRENCE;
      const int mday = base.GetDay();
      switch (m_Monthly)
      {
        case MONTHLY_NTH_WEEKDAY: rule.by_day[0] = EncodeDay(weekday, (mday - 1) / 7 + 1); break;
        case MONTHLY_LAST_WEEKDAY: rule.by_day[0] = EncodeDay(weekday, -1); break;
        case MONTHLY_FIRST_WORKING_DAY:
        case MONTHLY_LAST_WORKING_DAY:
          // Written in the order MonthlyByDayOption looks for; BYSETPOS then picks the first or
          // last of the month's workdays.
          for (int day = 0; day < 5; ++day)
            rule.by_day[day] = static_cast<short>(ICAL_MONDAY_WEEKDAY + day);
          rule.by_set_pos[0] = static_cast<short>(m_Monthly == MONTHLY_FIRST_WORKING_DAY ? 1 : -1);
          break;
        case MONTHLY_LAST_DAY: rule.by_month_day[0] = -1; break;
        // No BY part is written, so the day of the month comes from the series' start.
        default: break;
      }
      break;
    }
    case FREQUENCY_YEARLY:
    {
      rule.freq = ICAL_YEARLY_RECURRENCE;
      // The date in the frame DTSTART is written in: libical reads BYMONTH
      // and BYMONTHDAY there.
      const wxDateTime::Tm reference = base.GetTm(anchor.m_UtcDays ? wxDateTime::UTC : wxDateTime::Local);
      rule.by_month_day[0] = static_cast<short>(reference.mday);
      rule.by_month[0] = static_cast<short>(reference.mon + 1);
      break;
    }
    default:
      rule.freq = ICAL_DAILY_RECURRENCE;
      break;
  }
  return rule;
}

wxDateTime RecurrenceForm::NextOccurrence(const wxDateTime& date) const
{
  RecurrenceAnchor anchor;
  anchor.m_Start = date;
  anchor.m_AllDay = true;
  wxDateTime found;
  icalrecur_iterator* iterator = icalrecur_iterator_new(ToRule(anchor), ToDate(date));
  if (!iterator)
    return found;
  // For a start that is on the rule, the first result is the start itself and is dropped. Every
  // three days from 10 May gives 10 May here and 13 May next; with a COUNT of 1 the second call
  // returns a null time and the result stays invalid.
  icalrecur_iterator_next(iterator);
  const icaltimetype next = icalrecur_iterator_next(iterator);
  if (!icaltime_is_null_time(next))
    found = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(next.day), static_cast<wxDateTime::Month>(next.month - 1),
                       next.year);
  icalrecur_iterator_free(iterator);
  return found;
}

std::vector<wxDateTime> RecurrenceForm::ReadExceptions(icalcomponent* component)
{
  std::vector<wxDateTime> dates;
  for (icalproperty* exdate : ical_walk::Properties(component, ICAL_EXDATE_PROPERTY))
  {
    const icaltimetype time = icalproperty_get_exdate(exdate);
    if (icaltime_is_null_time(time))
      continue;
    if (time.is_date)
    {
      dates.emplace_back(static_cast<wxDateTime::wxDateTime_t>(time.day),
                         static_cast<wxDateTime::Month>(time.month - 1), time.year);
      continue;
    }
    icaltimezone* zone = const_cast<icaltimezone*>(time.zone);
    if (!zone && icaltime_is_utc(time))
      zone = icaltimezone_get_utc_timezone();
    // TZID is asked only when the value has no zone and is not in UTC; if this finds none either,
    // the time is read as UTC.
    if (!zone)
      if (const char* tzid = icalparameter_get_tzid(icalproperty_get_first_parameter(exdate, ICAL_TZID_PARAMETER)))
        zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
    dates.emplace_back(static_cast<time_t>(icaltime_as_timet_with_zone(time, zone)));
  }
  return dates;
}

void RecurrenceForm::WriteExceptions(icalcomponent* component, const std::vector<wxDateTime>& dates,
                                     const wxDateTime& anchor, bool asDate)
{
  // Only adds: EXDATEs already in the component stay, so writing the same list twice doubles them.
  for (const wxDateTime& exception : dates)
  {
    if (asDate)
    {
      icalcomponent_add_property(component, icalproperty_new_exdate(ToDate(exception)));
      continue;
    }
    // An exception has to name the occurrence's exact time. For a 09:30 series two hours ahead of
    // UTC, an entry on 12 May is written as 07:30 UTC that day, whatever time the entry held.
    wxDateTime at = exception;
    CUtil::ResetTime(at);
    at.SetHour(anchor.GetHour()).SetMinute(anchor.GetMinute());
    icalcomponent_add_property(component, icalproperty_new_exdate(ToUtc(at)));
  }
}
