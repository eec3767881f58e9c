// CDialogComponent: the repeat section: the controls prepared for the anchor
// date (the event's start, the task's due date), the RRULE built from them
// and read back into them, and the exception dates.
#include <algorithm>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include <libical/ical.h>

#include "config/Config.h"
#include "dialogs/DialogComponent.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
// libical's weekday numbers count 1 Sunday .. 7 Saturday; a position p is
// folded in as p * 8 + weekday, negative when counted from the month's end.
short EncodeDay(int weekday, int position)
{
  return static_cast<short>(position >= 0 ? position * 8 + weekday : -((-position) * 8 + weekday));
}

int CountEntries(const short* values, int size)
{
  int count = 0;
  while (count < size && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
    ++count;
  return count;
}

int DaysInMonth(const wxDateTime& date)
{
  return wxDateTime::GetNumberOfDays(date.GetMonth(), date.GetYear());
}

// The day `mday` of the anchor's month, at its start.
wxDateTime DayOfMonth(const wxDateTime& anchor, int mday)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(mday), anchor.GetMonth(), anchor.GetYear());
}

// Days between the anchor's date in UTC and its local date: -1, 0 or +1.
int UtcDayShift(const wxDateTime& anchor)
{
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
  time.month = date.GetMonth() + 1;
  time.day = date.GetDay();
  time.is_date = 1;
  return time;
}

icaltimetype ToUtc(const wxDateTime& instant)
{
  return icaltime_from_timet_with_zone(instant.GetTicks(), 0, icaltimezone_get_utc_timezone());
}
}  // namespace

void CDialogComponent::InitializeRecurrence(const wxDateTime& date, bool keepWeekdays)
{
  if (!m_radioMonthly[0] || !date.IsValid())
    return;
  for (wxRadioButton* option : m_radioMonthly)
    if (option)
      option->Hide();
  if (!keepWeekdays)
    for (wxCheckBox* box : m_checkBoxWeekdays)
      if (box)
        box->SetValue(false);

  const int weekday = date.GetWeekDay();
  m_StartWeekday = weekday;
  if (m_checkBoxWeekdays[weekday])
  {
    m_checkBoxWeekdays[weekday]->SetValue(true);
    m_checkBoxWeekdays[weekday]->Disable();
  }
  const int mday = date.GetDay();
  const int days = DaysInMonth(date);
  m_MonthlyOptions = 0;

  m_radioMonthly[0]->SetLabel(wxString::Format(_("On the %s day of the month"), CUtil::GetOrdinalNumber(mday)));
  m_MonthlyOptions |= 1;
  const wxString ordinal = mday <= 7    ? _("first")
                           : mday <= 14 ? _("second")
                           : mday <= 21 ? _("third")
                           : mday <= 28 ? _("fourth")
                                        : _("fifth");
  const wxString dayName = CUtil::GetWeekdayName(weekday, false, false, true);
  if (m_radioMonthly[1])
  {
    m_radioMonthly[1]->SetLabel(wxString::Format(_("On the %s %s of the month"), ordinal, dayName));
    m_radioMonthly[1]->Show();
  }
  m_MonthlyOptions |= 2;
  if (days - mday <= 6)
  {
    if (m_radioMonthly[2])
      m_radioMonthly[2]->SetLabel(wxString::Format(_("On the last %s of the month"), dayName));
    m_MonthlyOptions |= 4;
  }
  if (m_radioMonthly[3])
    m_radioMonthly[3]->SetLabel(_("On the first weekday of the month"));
  if (m_radioMonthly[4])
    m_radioMonthly[4]->SetLabel(_("On the last weekday of the month"));
  if (m_radioMonthly[5])
    m_radioMonthly[5]->SetLabel(_("On the last day of the month"));
  CConfig* config = m_Stores.Context().config;
  const int weekend = config ? config->m_WeekendDays.m_Value : 0x41;
  auto weekendDay = [&](int day) { return CUtil::IsWeekend(DayOfMonth(date, day).GetWeekDay(), weekend); };
  const bool workingDay = !CUtil::IsWeekend(weekday, weekend);
  if (workingDay && (mday == 1 || (mday == 2 && weekendDay(1)) || (mday == 3 && weekendDay(1) && weekendDay(2))))
    m_MonthlyOptions |= 8;
  if (workingDay && (mday == days || (mday == days - 1 && weekendDay(days)) ||
                     (mday == days - 2 && weekendDay(days) && weekendDay(days - 1))))
    m_MonthlyOptions |= 16;
  if (mday == days)
    m_MonthlyOptions |= 32;

  if (m_datePickerUntil && GetDateValue(m_datePickerUntil) < date)
    SetDateValue(m_datePickerUntil, date);
  UpdateControls();
}

icalrecurrencetype CDialogComponent::CreateRecurrenceType(const wxDateTime& base, bool allDay, icaltimezone* zone)
{
  icalrecurrencetype rule;
  icalrecurrencetype_clear(&rule);
  rule.interval = static_cast<short>(m_spinCtrlInterval ? std::max(1, m_spinCtrlInterval->GetValue()) : 1);
  if (m_radioButtonNumber && m_radioButtonNumber->GetValue() && m_spinCtrlNumber)
    rule.count = m_spinCtrlNumber->GetValue();
  else if (m_radioButtonUntil && m_radioButtonUntil->GetValue() && m_datePickerUntil)
  {
    const wxDateTime until = GetDateValue(m_datePickerUntil);
    if (allDay)
      rule.until = ToDate(until);
    else
    {
      // A date-only UNTIL drops an occurrence on the until day itself when the
      // series has a time of day; the end of that local day keeps it.
      wxDateTime end = until;
      CUtil::ResetTime(end);
      end.SetHour(23).SetMinute(59).SetSecond(59);
      rule.until = ToUtc(end);
    }
  }

  const int frequency = m_comboBoxRecurrence ? m_comboBoxRecurrence->GetSelection() : 0;
  const int weekday = base.GetWeekDay() + 1;
  switch (frequency)
  {
    case 1:
    {
      rule.freq = ICAL_WEEKLY_RECURRENCE;
      const int shift = (zone || allDay) ? 0 : UtcDayShift(base);
      int next = 0;
      for (int box = 0; box < 7; ++box)
        if (m_checkBoxWeekdays[box] && m_checkBoxWeekdays[box]->GetValue())
          rule.by_day[next++] = static_cast<short>(((box + shift + 7) % 7) + 1);
      break;
    }
    case 2:
    {
      rule.freq = ICAL_MONTHLY_RECURRENCE;
      int option = -1;
      for (int i = 0; i < 6; ++i)
        if (m_radioMonthly[i] && m_radioMonthly[i]->GetValue())
          option = i;
      const int mday = base.GetDay();
      switch (option)
      {
        case 1: rule.by_day[0] = EncodeDay(weekday, (mday - 1) / 7 + 1); break;
        case 2: rule.by_day[0] = EncodeDay(weekday, -1); break;
        case 3:
        case 4:
          for (int day = 0; day < 5; ++day)
            rule.by_day[day] = static_cast<short>(ICAL_MONDAY_WEEKDAY + day);
          rule.by_set_pos[0] = static_cast<short>(option == 3 ? 1 : -1);
          break;
        case 5: rule.by_month_day[0] = -1; break;
        default: break;
      }
      break;
    }
    case 3:
    {
      rule.freq = ICAL_YEARLY_RECURRENCE;
      const wxDateTime::Tm reference = base.GetTm(allDay ? wxDateTime::Local : wxDateTime::UTC);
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

void CDialogComponent::CreateRecurrence(icalcomponent* component, const wxDateTime& base, bool allDay,
                                        icaltimezone* zone)
{
  for (icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_EXDATE_PROPERTY})
    while (icalproperty* old = icalcomponent_get_first_property(component, kind))
    {
      icalcomponent_remove_property(component, old);
      icalproperty_free(old);
    }
  if (!m_checkBoxRepeatEvery || !m_checkBoxRepeatEvery->GetValue() || !base.IsValid())
    return;
  icalcomponent_add_property(component, icalproperty_new_rrule(CreateRecurrenceType(base, allDay, zone)));
  // Events that are all-day keep their exceptions as dates; the others are
  // written at the anchor's local time of day, in UTC.
  const bool asDate = allDay && !m_IsTodo;
  for (const wxDateTime& exception : m_ExceptionDates)
  {
    if (asDate)
    {
      icalcomponent_add_property(component, icalproperty_new_exdate(ToDate(exception)));
      continue;
    }
    wxDateTime at = exception;
    CUtil::ResetTime(at);
    at.SetHour(base.GetHour()).SetMinute(base.GetMinute());
    icalcomponent_add_property(component, icalproperty_new_exdate(ToUtc(at)));
  }
}

wxString CDialogComponent::UnshownRuleParts(const icalrecurrencetype& rule, const wxDateTime& base)
{
  auto count = [](const short* values, int size) { return CountEntries(values, size); };
  const int byDay = count(rule.by_day, ICAL_BY_DAY_SIZE);
  const int byMonthDay = count(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
  const int byMonth = count(rule.by_month, ICAL_BY_MONTH_SIZE);
  const int bySetPos = count(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
  const bool timeParts = count(rule.by_second, ICAL_BY_SECOND_SIZE) || count(rule.by_minute, ICAL_BY_MINUTE_SIZE) ||
                         count(rule.by_hour, ICAL_BY_HOUR_SIZE) || count(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
                         count(rule.by_week_no, ICAL_BY_WEEKNO_SIZE);
  bool unshown = timeParts;
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE:
      unshown = unshown || byDay || byMonthDay || byMonth || bySetPos;
      break;
    case ICAL_WEEKLY_RECURRENCE:
      unshown = unshown || byMonthDay || byMonth || bySetPos;
      for (int i = 0; i < byDay; ++i)
        unshown = unshown || icalrecurrencetype_day_position(rule.by_day[i]) != 0;
      break;
    case ICAL_MONTHLY_RECURRENCE:
      unshown = unshown || byMonth;
      if (byDay == 0)
        unshown = unshown || bySetPos || byMonthDay > 1 ||
                  (byMonthDay == 1 && rule.by_month_day[0] != -1 && rule.by_month_day[0] != base.GetDay());
      else if (byDay == 1)
        unshown = unshown || byMonthDay || bySetPos || icalrecurrencetype_day_position(rule.by_day[0]) == 0;
      else
        unshown = unshown || byDay != 5 || byMonthDay || bySetPos > 1;
      break;
    case ICAL_YEARLY_RECURRENCE:
      unshown = unshown || byDay || bySetPos || byMonth > 1 || byMonthDay > 1 ||
                (byMonth == 1 && rule.by_month[0] != base.GetMonth() + 1) ||
                (byMonthDay == 1 && rule.by_month_day[0] != base.GetDay());
      break;
    default:
      unshown = true;
      break;
  }
  return unshown ? wxString::FromUTF8(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&rule)))
                 : wxString();
}

void CDialogComponent::ParseRecurrence(icalcomponent* component, const wxDateTime& base, bool /*allDay*/,
                                       bool baseInUtc)
{
  m_UnshownRule.clear();
  icalproperty* property = component ? icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) : nullptr;
  if (property && m_checkBoxRepeatEvery)
  {
    const icalrecurrencetype rule = icalproperty_get_rrule(property);
    m_UnshownRule = UnshownRuleParts(rule, base);
    // Only the first of several rules can be shown.
    if (m_UnshownRule.empty() && icalcomponent_count_properties(component, ICAL_RRULE_PROPERTY) > 1)
      m_UnshownRule = wxString::FromUTF8(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&rule)));
    bool known = true;
    auto select = [this](int frequency) {
      m_checkBoxRepeatEvery->SetValue(true);
      if (m_comboBoxRecurrence && static_cast<int>(m_comboBoxRecurrence->GetCount()) > frequency)
        m_comboBoxRecurrence->SetSelection(frequency);
    };
    auto option = [this](int index) {
      if (m_radioMonthly[index])
        m_radioMonthly[index]->SetValue(true);
    };
    const int byDay = CountEntries(rule.by_day, ICAL_BY_DAY_SIZE);
    switch (rule.freq)
    {
      case ICAL_DAILY_RECURRENCE: select(0); break;
      case ICAL_WEEKLY_RECURRENCE:
      {
        select(1);
        int shift = 6;
        if (baseInUtc && base.IsValid() && UtcDayShift(base) != 0)
        {
          const int utcHour = base.GetHour(wxDateTime::UTC);
          const int localHour = base.GetHour(wxDateTime::Local);
          shift = utcHour > localHour ? 7 : 5;
        }
        for (int i = 0; i < byDay; ++i)
        {
          const int day = icalrecurrencetype_day_day_of_week(rule.by_day[i]);
          if (wxCheckBox* box = m_checkBoxWeekdays[(day + shift) % 7])
            box->SetValue(true);
        }
        break;
      }
      case ICAL_MONTHLY_RECURRENCE:
      {
        select(2);
        if (byDay == 0)
          option(rule.by_month_day[0] == -1 ? 5 : 0);
        else if (byDay == 1 && icalrecurrencetype_day_position(rule.by_day[0]) == -1)
          option(2);
        else
        {
          bool workdays = byDay >= 5;
          for (int i = 0; i < 5 && workdays; ++i)
            workdays = icalrecurrencetype_day_day_of_week(rule.by_day[i]) == ICAL_MONDAY_WEEKDAY + i;
          if (workdays)
          {
            const int setPos = rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX ? rule.by_set_pos[0] : 0;
            const int position = icalrecurrencetype_day_position(rule.by_day[0]);
            if (setPos == 1 || position == 1)
              option(3);
            else if (setPos == -1 || position == -1)
              option(4);
          }
          else
            option(1);
        }
        break;
      }
      case ICAL_YEARLY_RECURRENCE: select(3); break;
      default:
        known = false;
        m_checkBoxRepeatEvery->SetValue(false);
        break;
    }
    if (known)
    {
      if (m_spinCtrlInterval)
        m_spinCtrlInterval->SetValue(std::max<int>(1, rule.interval));
      if (rule.count != 0)
      {
        if (m_radioButtonNumber) m_radioButtonNumber->SetValue(true);
        if (m_spinCtrlNumber) m_spinCtrlNumber->SetValue(rule.count);
      }
      else if (icaltime_is_null_time(rule.until))
      {
        if (m_radioButtonForever) m_radioButtonForever->SetValue(true);
      }
      else
      {
        if (m_radioButtonUntil) m_radioButtonUntil->SetValue(true);
        wxDateTime until;
        if (rule.until.is_date)
          until = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(rule.until.day),
                             static_cast<wxDateTime::Month>(rule.until.month - 1), rule.until.year);
        else
        {
          icaltimezone* zone = const_cast<icaltimezone*>(rule.until.zone);
          if (!zone && icaltime_is_utc(rule.until))
            zone = icaltimezone_get_utc_timezone();
          if (!zone)
            zone = m_TimeZone;
          until = wxDateTime(static_cast<time_t>(icaltime_as_timet_with_zone(rule.until, zone)));
        }
        SetDateValue(m_datePickerUntil, until);
      }
    }
  }

  m_ExceptionDates.clear();
  for (icalproperty* exdate = component ? icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY) : nullptr;
       exdate; exdate = icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY))
  {
    const icaltimetype time = icalproperty_get_exdate(exdate);
    if (icaltime_is_null_time(time))
      continue;
    wxDateTime date;
    if (time.is_date)
      date = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(time.day), static_cast<wxDateTime::Month>(time.month - 1),
                        time.year);
    else
    {
      icaltimezone* zone = const_cast<icaltimezone*>(time.zone);
      if (!zone && icaltime_is_utc(time))
        zone = icaltimezone_get_utc_timezone();
      if (!zone)
        if (const char* tzid = icalparameter_get_tzid(icalproperty_get_first_parameter(exdate, ICAL_TZID_PARAMETER)))
          zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
      date = wxDateTime(static_cast<time_t>(icaltime_as_timet_with_zone(time, zone)));
    }
    AddExceptionDate(new wxDateTime(date));
  }
  RefreshExceptionList();
}

bool CDialogComponent::AddExceptionDate(wxDateTime* date)
{
  std::unique_ptr<wxDateTime> owned(date);
  if (!date || !date->IsValid())
    return false;
  for (const wxDateTime& listed : m_ExceptionDates)
    if (listed.GetValue() == date->GetValue())
      return false;
  m_ExceptionDates.push_back(*date);
  return true;
}

void CDialogComponent::RefreshExceptionList()
{
  if (!m_listBoxExceptions)
    return;
  m_listBoxExceptions->Clear();
  for (const wxDateTime& date : m_ExceptionDates)
    m_listBoxExceptions->Append(date.Format(L"%x"));
}

void CDialogComponent::OnExceptionAdd(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_FIELD | CHANGED_RECURRENCE;
  const wxDateTime date = GetDateValue(m_datePickerException);
  if (!date.IsValid())
    return;
  AddExceptionDate(new wxDateTime(date));
  // The picker walks on to the series' next occurrence, so repeated presses
  // take the following ones.
  const icalrecurrencetype rule = CreateRecurrenceType(date, true, nullptr);
  if (icalrecur_iterator* iterator = icalrecur_iterator_new(rule, ToDate(date)))
  {
    icalrecur_iterator_next(iterator);
    const icaltimetype next = icalrecur_iterator_next(iterator);
    if (!icaltime_is_null_time(next))
      SetDateValue(m_datePickerException,
                   wxDateTime(static_cast<wxDateTime::wxDateTime_t>(next.day),
                              static_cast<wxDateTime::Month>(next.month - 1), next.year));
    icalrecur_iterator_free(iterator);
  }
  RefreshExceptionList();
}

void CDialogComponent::OnExceptionDelete(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_FIELD | CHANGED_RECURRENCE;
  if (!m_listBoxExceptions)
    return;
  wxArrayInt selected;
  m_listBoxExceptions->GetSelections(selected);
  std::sort(selected.begin(), selected.end());
  for (auto row = selected.rbegin(); row != selected.rend(); ++row)
    if (*row >= 0 && *row < static_cast<int>(m_ExceptionDates.size()))
      m_ExceptionDates.erase(m_ExceptionDates.begin() + *row);
  RefreshExceptionList();
  UpdateControls();
}
