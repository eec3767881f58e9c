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
#include "model/RecurrenceForm.h"
#include "util/Util.h"

namespace
{
// Runs the repeat section of the editor. InitializeRecurrence fits the controls to the anchor
// date, and a RecurrenceForm carries their state in both directions: GetRecurrenceForm collects it
// for CreateRecurrence to write as a rule, and ParseRecurrence reads a stored rule into a form
// that ShowRecurrenceForm displays. Exception dates live apart from the form in m_ExceptionDates,
// which the list box mirrors row by row.
int DaysInMonth(const wxDateTime& date)
{
  return wxDateTime::GetNumberOfDays(date.GetMonth(), date.GetYear());
}

// The day `mday` of the anchor's month, at its start.
wxDateTime DayOfMonth(const wxDateTime& anchor, int mday)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(mday), anchor.GetMonth(), anchor.GetYear());
}
}  // namespace

// Must run again whenever the anchor date moves, since labels, offered choices and the fixed
// weekday all derive from it. Without monthly buttons or a valid date it does nothing.
// `keepWeekdays` saves the user's ticks; otherwise only the anchor's weekday is left ticked.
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

  // wxDateTime counts weekdays from Sunday as 0, and the check boxes and the bits of m_Weekdays
  // use the same index.
  const int weekday = date.GetWeekDay();
  m_StartWeekday = weekday;
  if (m_checkBoxWeekdays[weekday])
  {
    // The anchor's own weekday is ticked and locked, so that a weekly rule cannot leave out the
    // day it starts on.
    m_checkBoxWeekdays[weekday]->SetValue(true);
    m_checkBoxWeekdays[weekday]->Disable();
  }
  const int mday = date.GetDay();
  const int days = DaysInMonth(date);
  // Bit n stands for m_radioMonthly[n], so the values 1, 2, 4, 8, 16 and 32 belong to buttons 0 to
  // 5.
  m_MonthlyOptions = 0;

  m_radioMonthly[0]->SetLabel(wxString::Format(_("On the %s day of the month"), CUtil::GetOrdinalNumber(mday)));
  m_MonthlyOptions |= 1;
  // Each block of seven days holds every weekday once, so the 15th is always the third of its
  // weekday, and the 29th to 31st are the fifth.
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
  // True when the same weekday does not come again this month. With 31 days the 25th passes (31 -
  // 25 = 6), while the 24th is followed by the 31st.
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
  CConfig& config = m_Stores.Context().settings;
  const int weekend = config.m_WeekendDays.m_Value;
  auto weekendDay = [&](int day) { return CUtil::IsWeekend(DayOfMonth(date, day).GetWeekDay(), weekend); };
  const bool workingDay = !CUtil::IsWeekend(weekday, weekend);
  // The first working day can be no later than the 3rd with a two-day weekend: if the 1st is a
  // Saturday and the 2nd a Sunday, Monday the 3rd gets the option.
  if (workingDay && (mday == 1 || (mday == 2 && weekendDay(1)) || (mday == 3 && weekendDay(1) && weekendDay(2))))
    m_MonthlyOptions |= 8;
  // The same test from the month's end: in a month of 30 days ending on a Sunday, Friday the 28th
  // qualifies because the 29th and 30th are weekend days.
  if (workingDay && (mday == days || (mday == days - 1 && weekendDay(days)) ||
                     (mday == days - 2 && weekendDay(days) && weekendDay(days - 1))))
    m_MonthlyOptions |= 16;
  if (mday == days)
    m_MonthlyOptions |= 32;

  // The series may not end before it begins, so an earlier until date is moved up to the anchor.
  if (m_datePickerUntil && GetDateValue(m_datePickerUntil) < date)
    SetDateValue(m_datePickerUntil, date);
  UpdateControls();
}

// Missing controls give plain defaults: frequency row 0 and interval 1. The count or until date is
// taken only when its radio button is chosen.
RecurrenceForm CDialogComponent::GetRecurrenceForm()
{
  RecurrenceForm form;
  form.m_Repeat = m_checkBoxRepeatEvery && m_checkBoxRepeatEvery->GetValue();
  form.m_Frequency = m_comboBoxRecurrence ? m_comboBoxRecurrence->GetSelection() : 0;
  form.m_Interval = m_spinCtrlInterval ? m_spinCtrlInterval->GetValue() : 1;
  // One bit per day: Monday and Wednesday give 2 + 8 = 10.
  for (int day = 0; day < 7; ++day)
    if (m_checkBoxWeekdays[day] && m_checkBoxWeekdays[day]->GetValue())
      form.m_Weekdays |= 1 << day;
  for (int option = 0; option < 6; ++option)
    if (m_radioMonthly[option] && m_radioMonthly[option]->GetValue())
      form.m_Monthly = option;
  if (m_radioButtonNumber && m_radioButtonNumber->GetValue() && m_spinCtrlNumber)
  {
    form.m_End = RecurrenceForm::END_COUNT;
    form.m_Count = m_spinCtrlNumber->GetValue();
  }
  else if (m_radioButtonUntil && m_radioButtonUntil->GetValue() && m_datePickerUntil)
  {
    form.m_End = RecurrenceForm::END_UNTIL;
    form.m_Until = GetDateValue(m_datePickerUntil);
  }
  return form;
}

// m_checkBoxRepeatEvery must exist; ParseRecurrence checks that before the call. A form that does
// not repeat only clears this box and leaves the other controls alone.
void CDialogComponent::ShowRecurrenceForm(const RecurrenceForm& form)
{
  m_checkBoxRepeatEvery->SetValue(form.m_Repeat);
  if (!form.m_Repeat)
    return;
  // A frequency without a row in the list leaves the selection as it is.
  if (m_comboBoxRecurrence && static_cast<int>(m_comboBoxRecurrence->GetCount()) > form.m_Frequency)
    m_comboBoxRecurrence->SetSelection(form.m_Frequency);
  // Only ticks: the anchor's own day stays ticked as the editor set it.
  for (int day = 0; day < 7; ++day)
    if (m_checkBoxWeekdays[day] && (form.m_Weekdays & (1 << day)))
      m_checkBoxWeekdays[day]->SetValue(true);
  if (form.m_Monthly >= 0 && form.m_Monthly < 6 && m_radioMonthly[form.m_Monthly])
    m_radioMonthly[form.m_Monthly]->SetValue(true);
  if (m_spinCtrlInterval)
    m_spinCtrlInterval->SetValue(form.m_Interval);
  switch (form.m_End)
  {
    case RecurrenceForm::END_COUNT:
      if (m_radioButtonNumber) m_radioButtonNumber->SetValue(true);
      if (m_spinCtrlNumber) m_spinCtrlNumber->SetValue(form.m_Count);
      break;
    case RecurrenceForm::END_UNTIL:
      if (m_radioButtonUntil) m_radioButtonUntil->SetValue(true);
      SetDateValue(m_datePickerUntil, form.m_Until);
      break;
    default:
      if (m_radioButtonForever) m_radioButtonForever->SetValue(true);
      break;
  }
}

icalrecurrencetype CDialogComponent::CreateRecurrenceType(const wxDateTime& base, bool allDay, icaltimezone* zone)
{
  RecurrenceAnchor anchor;
  anchor.m_Start = base;
  anchor.m_AllDay = allDay;
  // Without a zone a timed start is written in UTC, and so are its days.
  anchor.m_UtcDays = !zone && !allDay;
  return GetRecurrenceForm().ToRule(anchor);
}

void CDialogComponent::CreateRecurrence(icalcomponent* component, const wxDateTime& base, bool allDay,
                                        icaltimezone* zone)
{
  // All old rules and exceptions go first, so only what the controls express is written back, and
  // an item no longer repeated ends up with neither. The first property is fetched afresh each
  // time because the previous one has just been removed. Removing hands it back to the caller,
  // hence the free.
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
  RecurrenceForm::WriteExceptions(component, m_ExceptionDates, base, allDay && !m_IsTodo);
}

// InitializeRecurrence should have prepared the controls before this, because the form only adds
// weekday ticks. m_UnshownRule ends up empty when the controls can show the whole repetition.
void CDialogComponent::ParseRecurrence(icalcomponent* component, const wxDateTime& base, bool /*allDay*/,
                                       bool baseInUtc)
{
  m_UnshownRule.clear();
  icalproperty* property = component ? icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) : nullptr;
  if (property && m_checkBoxRepeatEvery)
  {
    const icalrecurrencetype rule = icalproperty_get_rrule(property);
    RecurrenceAnchor anchor;
    anchor.m_Start = base;
    anchor.m_UtcDays = baseInUtc;
    anchor.m_Zone = m_TimeZone;
    const RecurrenceForm form = RecurrenceForm::FromRule(rule, anchor);
    m_UnshownRule = form.m_Unshown;
    // Only the first of several rules can be shown.
    if (m_UnshownRule.empty() && icalcomponent_count_properties(component, ICAL_RRULE_PROPERTY) > 1)
      m_UnshownRule = wxString::FromUTF8(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&rule)));
    ShowRecurrenceForm(form);
  }

  // Reading starts from an empty list, and AddExceptionDate drops repeated dates on the way in.
  m_ExceptionDates.clear();
  for (const wxDateTime& date : RecurrenceForm::ReadExceptions(component))
    AddExceptionDate(new wxDateTime(date));
  RefreshExceptionList();
}

// Takes ownership of `date` whatever the result. False means null, invalid or already listed;
// dates are compared to the millisecond, so two times on one day are both kept.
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

// Rows must stay in the order of m_ExceptionDates, as OnExceptionDelete uses row numbers as
// indices into it.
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
  // A date already listed is not added twice, but the picker still moves on.
  AddExceptionDate(new wxDateTime(date));
  // The picker walks on to the series' next occurrence, so repeated presses
  // take the following ones.
  const wxDateTime next = GetRecurrenceForm().NextOccurrence(date);
  if (next.IsValid())
    SetDateValue(m_datePickerException, next);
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
  // Erasing from the highest row down keeps the remaining indices right: with rows 1 and 3
  // selected, removing 1 first would shift 3 to 2.
  for (auto row = selected.rbegin(); row != selected.rend(); ++row)
    if (*row >= 0 && *row < static_cast<int>(m_ExceptionDates.size()))
      m_ExceptionDates.erase(m_ExceptionDates.begin() + *row);
  RefreshExceptionList();
  UpdateControls();
}
