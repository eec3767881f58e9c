/*
 * Fills the event editor's controls from a stored event or from a date, and turns them back into
 * an iCalendar event on saving. The constructor creates the frame, loads the values, sets up the
 * recurrence and clears the change flags last, so that later flags stand for edits. On saving,
 * CreateComponent extends what the base class built with times, recurrence and the busy state, and
 * OnSave files the result before the base finishes. The change flags decide what is written: an
 * untouched stored recurrence is kept, and untouched times stay out of templates. The end of an
 * all-day event is shown as its last day but stored as the day after.
 */
#include "dialogs/DialogEvent.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <libical/ical.h>

#include "config/ComponentTemplate.h"
#include "config/Config.h"
#include "dialogs/DialogComponentStores.h"
#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"

// Raised at the end of the constructor and lowered in the destructor, so ShowTitleAndPlace sees
// the number of event editors already open, 0 for the first.
int CDialogEvent::c_Instances = 0;

// A stored event takes precedence; the date is then only passed on with it. Without one, the date
// starts a new event, and an invalid date stands for now. With neither, the editor still opens and
// the log says why it is empty.
CDialogEvent::CDialogEvent(const ViewContext& context, CalendarComponent* component, const wxDateTime* date,
                           bool noTimeOfDay, const wxString& windowKey)
    : CDialogComponent(context, windowKey)
{
  if (date)
    CLog::DateTime(16, L"Event dialog opened on date", *date, false);
  const wxLongLong opened = wxGetLocalTimeMillis();

  m_DialogName = c_EventDialogName;
  m_IsTodo = false;
  m_CalendarRequirement = 0x22;
  m_NewEvent = false;
  CreateEditorFrame(L"CDialogEvent::CDialogEvent()");

  // The all-day box decides whether the time lists are shown, so a click on it has to refresh the
  // controls.
  Bind(wxEVT_CHECKBOX, &CDialogEvent::UpdateControlsHandler, this, 1007);

  InitializeControls();
  if (component && component->m_Component)
    InitializeFromEvent(component, date);
  else if (date)
  {
    ShowOwnTimeZone(nullptr);
    const wxDateTime start = date->IsValid() ? *date : CClock::Now();
    // The default template goes in before the date. With a time of day, InitializeFromDate then
    // overwrites the template's times and clears the all-day box; with noTimeOfDay they stay.
    SetDefaultTemplate();
    InitializeFromDate(start, noTimeOfDay);
    m_NewEvent = true;
  }
  else
    CLog::Message(L"Unable to open the event dialog because neither a date or the event was specified.");

  // Needs the start date already in its control, so it follows both ways of filling the editor.
  InitializeRecurrence(GetDateValue(m_datePickerStart), true);
  UpdateControls();

  ShowTitleAndPlace(_("Event"), c_Instances);
  // Filling the controls may have raised flags; from here on they stand for the user's changes.
  m_Changes = 0;
  ++c_Instances;
  CLog::DebugArgs(L"Opening event dialog took %i ms", static_cast<int>((wxGetLocalTimeMillis() - opened).GetValue()));
}

CDialogEvent::~CDialogEvent()
{
  --c_Instances;
}

// A null component is not filed, but the base's OnSave runs all the same. Only a close during the
// question ends the save early.
void CDialogEvent::OnSave(wxCommandEvent& event)
{
  m_SaveFiled = false;
  if (icalcomponent* component = CreateComponent(ICAL_VEVENT_COMPONENT, FindCalendarTimezone()))
  {
    // Closed from outside while the birthday question ran: the calendars
    // may be new ones by now, and the user confirmed nothing.
    if (m_CloseWhenIdle)
    {
      // The component was not handed to AddComponent, so this owner frees it on return.
      IcalComponentPtr dropped(component);
      return;
    }
    AddComponent(component);
  }
  CDialogComponent::OnSave(event);
}

// A control that is missing or of another class gives null here, which is why the other methods
// check these pointers before use.
void CDialogEvent::InitializeControls()
{
  CDialogComponent::InitializeControls();
  m_checkBoxAllDay = wxDynamicCast(FindWindow(1007), wxCheckBox);
  m_checkBoxBusy = wxDynamicCast(FindWindow(1058), wxCheckBox);
  Layout();
}

void CDialogEvent::UpdateControls()
{
  CCalendarManager& store = m_Stores.Calendars();
  CCalendarHandler* handler = store.FindHandler(GetSelectedCalendars());
  // Without a handler no flag is set, so nothing is restricted.
  const int flags = handler ? m_Stores.HandlerFlags(handler, false) : 0;
  const bool allDay = m_checkBoxAllDay && m_checkBoxAllDay->GetValue();
  if (m_comboBoxStartTime)
  {
    m_comboBoxStartTime->Enable(!allDay && !(flags & CCalendarHandler::SUPPORT_NO_START));
    m_comboBoxStartTime->Show(!allDay);
  }
  if (m_comboBoxEndTime)
  {
    m_comboBoxEndTime->Enable(!allDay);
    m_comboBoxEndTime->Show(!allDay);
  }
  CDialogComponent::UpdateControls();
  // Set after the base's update, so the calendar kind's limit has the last word on this box.
  if (m_checkBoxBusy)
    m_checkBoxBusy->Enable(!(flags & CCalendarHandler::SUPPORT_NO_BUSY));
}

icalcomponent* CDialogEvent::CreateComponent(int kind, icaltimezone* zone)
{
  icalcomponent* component = CDialogComponent::CreateComponent(kind, zone);
  if (!component)
    return nullptr;
  const bool allDay = m_checkBoxAllDay && m_checkBoxAllDay->GetValue();
  const wxDateTime start = GetStart();
  wxDateTime end = GetEnd(false);
  // The editor shows the last day, while an all-day DTEND is the day after it: 10 to 12 June is
  // stored with the end 13 June. A single day thus also ends after it starts and passes the test
  // below.
  if (allDay)
    CUtil::AddDays(end, 1);
  CLog::DateTime(16, L"Event start:", start, false);

  // Has to come before the recurrence test: a yes sets the controls and CHANGED_RECURRENCE, which
  // make CreateRecurrence write the yearly rule.
  AskForYearlyRepeat(component);
  // A stored rule and its exceptions stay as they were until the recurrence
  // controls change.
  if (!m_BuiltFromStored || (m_Changes & CHANGED_RECURRENCE))
    CreateRecurrence(component, start, allDay, zone);

  CTimeConverter::SetProperty(component, ICAL_DTSTART_PROPERTY, &start, allDay, zone);
  // DTEND and DURATION must not both be present; the end the editor shows
  // is the one written.
  CUtil::RemoveProperty(component, ICAL_DURATION_PROPERTY);
  // An end that equals or precedes the start is not written; from 9:00 to 9:00 leaves an event
  // with a start only.
  if (start.IsValid() && end.IsValid() && start < end)
    CTimeConverter::SetProperty(component, ICAL_DTEND_PROPERTY, &end, allDay, zone);
  else
    CUtil::RemoveProperty(component, ICAL_DTEND_PROPERTY);

  if (m_checkBoxBusy)
  {
    // An existing property is reused so that the event doesn't end up with two; a new one belongs
    // to the component once added.
    icalproperty* transp = icalcomponent_get_first_property(component, ICAL_TRANSP_PROPERTY);
    if (!transp)
    {
      transp = icalproperty_new(ICAL_TRANSP_PROPERTY);
      icalcomponent_add_property(component, transp);
    }
    icalproperty_set_transp(transp, m_checkBoxBusy->GetValue() ? ICAL_TRANSP_OPAQUE : ICAL_TRANSP_TRANSPARENT);
  }
  CUtil::DumpEvent(component);
  return component;
}

// Only for a new event without recurrence whose first categories property contains one of the
// words. The comparison is case-sensitive and finds parts of names, so "Birthdays" matches too.
void CDialogEvent::AskForYearlyRepeat(icalcomponent* component)
{
  if (!m_NewEvent || !m_checkBoxRepeatEvery || m_checkBoxRepeatEvery->GetValue())
    return;
  icalproperty* first = icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY);
  const wxString category = first ? CUtil::ConvertString(icalproperty_get_categories(first)) : wxString();
  if (category.empty())
    return;
  bool yearly = false;
  // A category may carry the English or the translated name, so both are tried.
  for (const wxString& word : {wxString(L"Birthday"), wxString(L"Anniversary"), wxGetTranslation(L"Birthday"),
                               wxGetTranslation(L"Anniversary")})
    yearly = yearly || category.Contains(word);
  if (!yearly)
    return;
  const int answer = RunModal([this] {
    return CDialogMessage::Question(this, L"Plumetra",
                                    _("You have created a birthday or anniversary but didn't define any "
                                      "recurrence.\nDo you want to make the event repeat every year?"));
  });
  if (answer != 5103)
    return;
  m_checkBoxRepeatEvery->SetValue(true);
  if (m_spinCtrlInterval) m_spinCtrlInterval->SetValue(1);
  // Entry 3 must be the yearly one, so the order of this list matters; the count check skips a
  // shorter list.
  if (m_comboBoxRecurrence && m_comboBoxRecurrence->GetCount() > 3) m_comboBoxRecurrence->SetSelection(3);
  if (m_radioButtonForever) m_radioButtonForever->SetValue(true);
  // Set by hand, because values set from code don't count as the user's change on their own.
  m_Changes |= CHANGED_RECURRENCE;
}

// SetValue on a check box sends no event, so the time lists follow the all-day state only when the
// caller runs UpdateControls, as OnTemplate does.
void CDialogEvent::SetFromTemplate(ComponentTemplate* preset)
{
  if (!preset)
    return;
  if (m_checkBoxAllDay) m_checkBoxAllDay->SetValue(preset->m_AllDayEvent);
  if (m_checkBoxBusy) m_checkBoxBusy->SetValue(preset->m_Busy);
  CDialogComponent::SetFromTemplate(preset);
}

ComponentTemplate* CDialogEvent::CreateTemplate(const wxString& name)
{
  ComponentTemplate* preset = CDialogComponent::CreateTemplate(name);
  preset->m_AllDayEvent = m_checkBoxAllDay && m_checkBoxAllDay->GetValue();
  preset->m_Busy = m_checkBoxBusy && m_checkBoxBusy->GetValue();
  // Fields this editor doesn't read from a control get fixed values.
  preset->m_StartDefined = true;
  preset->m_DueDefined = false;
  preset->m_ShowInCalendar = true;
  preset->m_Priority = 0;
  preset->m_Status = 0;
  preset->m_Progress = 0;
  // Times the user never chose are the day's defaults; a template keeps
  // them out so that it does not move every new event.
  if ((m_Changes & CHANGED_TIME) && !preset->m_AllDayEvent)
  {
    wxDateTime time = CClock::Now();
    if (m_comboBoxStartTime)
    {
      GetTimeFromControl(m_comboBoxStartTime, time);
      // Minutes since midnight: 14:45 is stored as 14 * 60 + 45 = 885, which the base's
      // SetFromTemplate splits again.
      preset->m_StartTime = time.GetHour() * 60 + time.GetMinute();
    }
    if (m_comboBoxEndTime)
    {
      GetTimeFromControl(m_comboBoxEndTime, time);
      preset->m_EndTime = time.GetHour() * 60 + time.GetMinute();
    }
  }
  return preset;
}

void CDialogEvent::InitializeFromEvent(CalendarComponent* record, const wxDateTime* date)
{
  icalcomponent* component = record->m_Component.get();
  ShowOwnTimeZone(record);

  wxDateTime start, end;
  bool allDay = true;
  CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, m_TimeZone != nullptr);
  // Without a usable end the event ends at its start. An all-day event gets one day more, which
  // the subtraction below takes off again: a start on the 10th gives the 11th and shows the 10th.
  if (!end.IsValid() || end < start)
  {
    end = start;
    if (allDay)
      CUtil::AddDays(end, 1);
  }

  if (m_checkBoxBusy)
  {
    icalproperty* transp = icalcomponent_get_first_property(component, ICAL_TRANSP_PROPERTY);
    // A missing TRANSP means opaque, the iCalendar default, so the event shows as busy.
    const icalproperty_transp value = transp ? icalproperty_get_transp(transp) : ICAL_TRANSP_OPAQUE;
    m_checkBoxBusy->SetValue(value != ICAL_TRANSP_TRANSPARENT && value != ICAL_TRANSP_TRANSPARENTNOCONFLICT);
  }

  if (allDay)
  {
    if (m_checkBoxAllDay) m_checkBoxAllDay->SetValue(true);
    // The lists are hidden for an all-day event, but have an entry ready if the user clears the
    // box.
    if (m_comboBoxStartTime && m_comboBoxStartTime->GetCount()) m_comboBoxStartTime->SetSelection(0);
    if (m_comboBoxEndTime && m_comboBoxEndTime->GetCount()) m_comboBoxEndTime->SetSelection(0);
    // An all-day DTEND is the day after the last day.
    CUtil::SubtractDays(end, 1);
  }
  else
    SetTimeControls(start, end);
  SetDateValue(m_datePickerStart, start);
  SetDateValue(m_datePickerEnd, end);

  InitializeFromComponent(record, date);
  icalproperty* dtstart = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
  const bool startInUtc = dtstart && icaltime_is_utc(icalproperty_get_dtstart(dtstart));
  ParseRecurrence(component, start, allDay, startInUtc);
  // Read back from the controls, so that both hold what the editor really shows.
  m_Start = GetStart();
  m_End = GetEnd(false);
}

void CDialogEvent::InitializeFromDate(const wxDateTime& date, bool noTimeOfDay)
{
  if (date.IsValid())
  {
    SetDateValue(m_datePickerStart, date);
    SetDateValue(m_datePickerEnd, date);
    if (!noTimeOfDay)
      SetTimeControls(date, date);
  }
  m_Start = GetStart();
  m_End = GetEnd(false);
  // The default duration applies only while start and end are equal; a different end, such as one
  // from the default template, is kept.
  if (!m_Start.IsValid() || m_End != m_Start)
    return;
  wxDateTime end = GetEnd(true);
  CConfig& config = m_Stores.Context().settings;
  // A negative setting counts as no duration.
  const int minutes = std::max(0, config.m_DefaultEventDuration.m_Value);
  // With 60 minutes, 10:00 gives an end at 11:00; 23:30 would give 00:30 on the next day, so the
  // end stays at 23:30.
  end += wxTimeSpan::Minutes(minutes);
  // An end that would fall on the next day leaves the end as it is.
  if (date.IsValid() && end.GetDay() == date.GetDay())
  {
    SetTimeToControl(m_comboBoxEndTime, end);
    SetDateValue(m_datePickerEnd, end);
    m_End = GetEnd(false);
  }
}

void CDialogEvent::SetTimeControls(const wxDateTime& start, const wxDateTime& end)
{
  CLog::DateTime(16, L"Start date for the event", start, false);
  CLog::DateTime(16, L"End date for the event", end, false);
  // A time of day rules out an all-day event, even if a template had ticked the box.
  if (m_checkBoxAllDay)
    m_checkBoxAllDay->SetValue(false);
  SetTimeToControl(m_comboBoxStartTime, start);
  SetTimeToControl(m_comboBoxEndTime, end);
}
