/*
 * Moves a task between its iCalendar component and the editor's controls. The constructor finds
 * the controls, fills them from a stored task or from the default template plus a preset value,
 * and then clears the change flags. While the editor is open, UpdateControls settles what can be
 * used from the ticked boxes, the status and the limits of the selected calendar. Saving runs the
 * other way: CreateComponent lets the base build the component and then writes the task's own
 * properties over it. The change flags in m_Changes decide whether the recurrence is rebuilt and
 * whether the completion time is dropped.
 */
#include "dialogs/DialogTodo.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <libical/ical.h>

#include "config/ComponentTemplate.h"
#include "dialogs/DialogComponentStores.h"
#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"

int CDialogTodo::c_Instances = 0;

namespace
{
// Only the value 1 ticks the box on reading; a task that is not to be shown is written without the
// property.
constexpr const wchar_t* c_ShowInCalendar = L"X-PLUMETRA-SHOWINCALENDAR";

// Choice index -> PRIORITY written: none, low, medium, high.
constexpr int c_PriorityWritten[] = {0, 9, 5, 1};
// Choice index -> STATUS written.
constexpr int c_StatusWritten[] = {ICAL_STATUS_NEEDSACTION, ICAL_STATUS_INPROCESS, ICAL_STATUS_COMPLETED,
                                   ICAL_STATUS_CANCELLED};

// A null handler, as for an unknown calendar, counts as not Google.
bool IsGoogleKind(const CCalendarHandler* handler)
{
  return handler && (handler->m_KindName == L"Google Calendar" || handler->m_KindName == L"Google Calendar (v3)");
}

// A control missing from the dialog resource counts as not ticked, so callers need no null check.
bool Ticked(const wxCheckBox* box)
{
  return box && box->GetValue();
}

// An index outside the list leaves the selection as it was. SetSelection sends no event, so
// filling a list this way does not run the change handlers.
void Select(wxComboBox* list, int index)
{
  if (list && index >= 0 && index < static_cast<int>(list->GetCount()))
    list->SetSelection(index);
}

void EnableWindow(wxWindow* window, bool enable)
{
  if (window)
    window->Enable(enable);
}
}  // namespace

// iCalendar counts priorities from 1, the highest, to 9, the lowest, with 0 for none. So 1 to 4
// give high, 5 gives medium and 6 upwards gives low: a stored 7 is shown as choice 1.
int CDialogTodo::PriorityChoice(int priority)
{
  if (priority <= 0)
    return 0;
  if (priority <= 4)
    return 3;
  if (priority == 5)
    return 2;
  return 1;
}

// Not an exact inverse of PriorityChoice: each choice stands for a range but writes one value, so
// a stored 3 is shown as high and written as 1. The range check also covers the -1 of a list
// without a selection.
int CDialogTodo::PriorityValue(int choice)
{
  return choice >= 0 && choice < 4 ? c_PriorityWritten[choice] : 0;
}

// Collects digits up to the first other character: "40 %" gives "40" and so 40. A text such as "%"
// or "-5" yields no digits, the conversion fails and the result is 0.
int CDialogTodo::LeadingNumber(const wxString& text)
{
  long value = 0;
  wxString digits;
  for (wxUniChar c : text.Strip(wxString::leading))
  {
    if (c < '0' || c > '9')
      break;
    digits += c;
  }
  return digits.ToLong(&value) ? static_cast<int>(value) : 0;
}

CDialogTodo::CDialogTodo(const ViewContext& context, CalendarComponent* component, eTodoListSorting sorting,
                         const wxVariant* value, const wxString& windowKey, const wxString& parentUid)
    : CDialogComponent(context, windowKey), m_ParentUID(parentUid)
{
  m_DialogName = c_TodoDialogName;
  m_IsTodo = true;
  m_CalendarRequirement = 0x42;
  CreateEditorFrame(L"CDialogTodo::CDialogTodo()");

  // These boxes, and the status list below, change which other controls can be used, so they run
  // UpdateControls again.
  for (int id : {1007, 1042, 1043})
    Bind(wxEVT_CHECKBOX, &CDialogTodo::UpdateControlsHandler, this, id);
  Bind(wxEVT_COMBOBOX, &CDialogTodo::UpdateControlsHandler, this, 1045);
  Bind(wxEVT_COMBOBOX, &CDialogTodo::OnFieldChanged, this, 1046);
  Bind(wxEVT_COMBOBOX, &CDialogTodo::OnFieldChanged, this, 1048);
  // The percent can be typed as well as picked from the list, so both events are bound.
  Bind(wxEVT_TEXT, &CDialogTodo::OnFieldChanged, this, 1048);
  Bind(wxEVT_TEXT, &CDialogTodo::OnFieldChanged, this, 1004);
  Bind(wxEVT_TEXT, &CDialogTodo::OnDueChanged, this, 1006);

  // Called from this constructor, the virtual call reaches the override below; from the base's
  // constructor it would not. It has to come before any filling, which goes through the control
  // pointers set there.
  InitializeControls();
  // A record without iCalendar data is treated like a new task.
  if (component && component->m_Component)
    InitializeFromTodo(component);
  else
  {
    ShowOwnTimeZone(nullptr);
    // The template goes first, so that the value of the list's group wins over it where both set
    // the same field.
    SetDefaultTemplate();
    InitializeFromData(sorting, value);
  }

  // Needs the due picker in its final state, so it follows both ways of filling.
  InitializeRecurrence(GetDateValue(m_datePickerEnd), true);
  UpdateControls();

  // The count is passed before it is raised, so the first editor passes 0 and a second one opened
  // beside it passes 1.
  ShowTitleAndPlace(_("Task"), c_Instances);
  // Filling the controls fires the same events as the user's typing, and UpdateControls may flag
  // the alarms. Without this reset an untouched task would count as changed, and saving it could
  // drop its completion time.
  m_Changes = 0;
  ++c_Instances;
}

CDialogTodo::~CDialogTodo()
{
  --c_Instances;
}

void CDialogTodo::OnSave(wxCommandEvent& event)
{
  m_SaveFiled = false;
  // CreateComponent may return null; then nothing is added, but the base's save handling still
  // runs.
  if (icalcomponent* component = CreateComponent(ICAL_VTODO_COMPONENT, FindCalendarTimezone()))
    AddComponent(component);
  CDialogComponent::OnSave(event);
}

void CDialogTodo::InitializeControls()
{
  CDialogComponent::InitializeControls();
  // wxDynamicCast gives null for a control that is absent or of another class, hence the null
  // checks throughout the other methods.
  m_checkBoxStart = wxDynamicCast(FindWindow(1042), wxCheckBox);
  m_checkBoxDue = wxDynamicCast(FindWindow(1043), wxCheckBox);
  m_comboBoxPriority = wxDynamicCast(FindWindow(1046), wxComboBox);
  m_labelPercent = wxDynamicCast(FindWindow(1047), wxStaticText);
  m_comboBoxPercent = wxDynamicCast(FindWindow(1048), wxComboBox);
  m_comboBoxStatus = wxDynamicCast(FindWindow(1045), wxComboBox);
  m_checkBoxShowInCalendar = wxDynamicCast(FindWindow(1049), wxCheckBox);
  m_checkBoxAllDay = wxDynamicCast(FindWindow(1007), wxCheckBox);
  if (m_labelPercent) m_labelPercent->Hide();
  if (m_comboBoxPercent) m_comboBoxPercent->Hide();
  Select(m_comboBoxStatus, 0);
  Select(m_comboBoxPercent, 0);
  Select(m_comboBoxPriority, 0);
  Layout();
}

void CDialogTodo::UpdateControls()
{
  // Without the start box, which includes any call made before InitializeControls has looked it
  // up, only the base's part runs. The code below uses the pointer unchecked.
  if (!m_checkBoxStart)
  {
    CDialogComponent::UpdateControls();
    return;
  }
  CCalendarManager& store = m_Stores.Calendars();
  CCalendarHandler* handler = store.FindHandler(GetSelectedCalendars());
  // A set bit takes something away, so 0 for a calendar without a handler means no limits.
  const int flags = handler ? m_Stores.HandlerFlags(handler, true) : 0;
  auto restricted = [flags](int bit) { return (flags & bit) != 0; };

  const bool noStart = restricted(CCalendarHandler::SUPPORT_NO_START);
  m_checkBoxStart->Enable(!noStart);
  const bool start = Ticked(m_checkBoxStart);
  EnableWindow(m_datePickerStart, start && !noStart);
  EnableWindow(m_comboBoxStartTime, start && !noStart);

  const bool due = Ticked(m_checkBoxDue);
  EnableWindow(m_datePickerEnd, due);
  EnableWindow(m_comboBoxEndTime, due);
  EnableWindow(m_checkBoxShowInCalendar, due);
  if (!due && m_checkBoxRepeatEvery)
    m_checkBoxRepeatEvery->SetValue(false);

  if (m_checkBoxAllDay)
  {
    // A calendar that keeps dates only forces the all-day tick and locks it. Otherwise the box can
    // be used once there is a start or a due date for it to apply to.
    if (restricted(CCalendarHandler::SUPPORT_DATES_ONLY))
    {
      m_checkBoxAllDay->SetValue(true);
      m_checkBoxAllDay->Disable();
    }
    else
      m_checkBoxAllDay->Enable(start || due);
  }
  // Read after the forced tick above, so that a calendar with dates only hides the time lists as
  // well.
  const bool allDay = Ticked(m_checkBoxAllDay);
  if (allDay)
  {
    EnableWindow(m_comboBoxStartTime, false);
    EnableWindow(m_comboBoxEndTime, false);
  }
  if (m_comboBoxStartTime) m_comboBoxStartTime->Show(!allDay);
  if (m_comboBoxEndTime) m_comboBoxEndTime->Show(!allDay);

  // Selection 1 is the in-process status, the only one for which a percentage is shown.
  const bool inProcess = m_comboBoxStatus && m_comboBoxStatus->GetSelection() == 1;
  if (m_labelPercent) m_labelPercent->Show(inProcess);
  if (m_comboBoxPercent)
  {
    m_comboBoxPercent->Show(inProcess);
    // Showing or hiding a control does not move its neighbours; the sizer has to lay them out
    // again.
    if (wxSizer* sizer = m_comboBoxPercent->GetContainingSizer())
      sizer->Layout();
  }

  CDialogComponent::UpdateControls();

  // The base enables the repeat box for any calendar that keeps rules; a
  // task repeats only from its due date.
  if (!due && m_checkBoxRepeatEvery)
  {
    m_checkBoxRepeatEvery->SetValue(false);
    m_checkBoxRepeatEvery->Disable();
    UpdateRecurrenceControls(true);
  }
  // One note is shown at a time, and the calendar's lack of recurrence goes before the notes about
  // the due date.
  if (restricted(CCalendarHandler::SUPPORT_NO_RECURRENCE))
    ShowInfoText(_("The selected calendar does not support recurrence."), true);
  else if (due)
    ShowInfoText(UnshownNote(), true);
  else
  {
    // Rows that go with the due date are a change of the alarms, so the
    // saved task does not keep them either.
    if (!m_Alarms.IsEmpty())
      m_Changes |= CHANGED_ALARMS;
    RemoveAllAlarms(false);
    ShowInfoText(_("The due date needs to be set before recurrence can be defined."), true);
  }

  EnableWindow(m_comboBoxPriority, !restricted(CCalendarHandler::SUPPORT_NO_PRIORITY));
  // The box was enabled above only with a due date. This step may take that away but must not give
  // it back, hence the check that it is enabled.
  if (m_checkBoxShowInCalendar && m_checkBoxShowInCalendar->IsEnabled())
    m_checkBoxShowInCalendar->Enable(!restricted(CCalendarHandler::SUPPORT_NO_SHOW_IN_CALENDAR));
  EnableWindow(m_checkBoxPrivate, !restricted(CCalendarHandler::SUPPORT_NO_PRIVATE));
  EnableWindow(m_comboBoxPercent, !restricted(CCalendarHandler::SUPPORT_NO_PERCENT));
}

icalcomponent* CDialogTodo::CreateComponent(int kind, icaltimezone* zone)
{
  // The base's result is the starting point; everything below replaces or removes properties in
  // it, so this call has to come first.
  icalcomponent* component = CDialogComponent::CreateComponent(kind, zone);
  if (!component)
    return nullptr;
  const bool allDay = Ticked(m_checkBoxAllDay);

  if (Ticked(m_checkBoxStart))
  {
    wxDateTime start = GetDateValue(m_datePickerStart);
    // The picker supplies the day only; the time list adds the time of day to it.
    if (!allDay)
      GetTimeFromControl(m_comboBoxStartTime, start);
    CTimeConverter::SetProperty(component, ICAL_DTSTART_PROPERTY, &start, allDay, zone);
  }
  else
    CUtil::RemoveProperty(component, ICAL_DTSTART_PROPERTY);

  if (Ticked(m_checkBoxDue))
  {
    wxDateTime due = GetDateValue(m_datePickerEnd);
    if (!allDay)
      GetTimeFromControl(m_comboBoxEndTime, due);
    // Google keeps a task's due day only.
    bool dateOnly = allDay;
    CCalendarManager& store = m_Stores.Calendars();
    // One component serves all the selected calendars, so a single Google calendar among them
    // makes the due value a plain date for all. A plain date carries no time zone, hence the null
    // zone below.
    for (const wxString& id : CUtil::ParseStrings(GetSelectedCalendars(), L";"))
      dateOnly = dateOnly || IsGoogleKind(store.FindHandler(id));
    CTimeConverter::SetProperty(component, ICAL_DUE_PROPERTY, &due, dateOnly, dateOnly ? nullptr : zone);
    // DUE and DURATION must not both be present.
    CUtil::RemoveProperty(component, ICAL_DURATION_PROPERTY);
    // When the component was built from the stored task and the recurrence was not touched, the
    // rule already in it is left alone instead of being rebuilt from the controls.
    if (!m_BuiltFromStored || (m_Changes & CHANGED_RECURRENCE))
      CreateRecurrence(component, due, allDay, zone);
  }
  else
  {
    // A rule counts from the due date: without one the series has no anchor.
    CUtil::RemoveProperty(component, ICAL_DUE_PROPERTY);
    CUtil::RemoveProperty(component, ICAL_RRULE_PROPERTY);
    CUtil::RemoveProperty(component, ICAL_EXDATE_PROPERTY);
  }

  // OnDueChanged raises this flag: a task given a new due date loses its old completion time.
  if (m_Changes & CHANGED_END)
    CUtil::RemoveProperty(component, ICAL_COMPLETED_PROPERTY);

  int priority = PriorityValue(m_comboBoxPriority ? m_comboBoxPriority->GetSelection() : 0);
  CUtil::SetProperty(component, ICAL_PRIORITY_PROPERTY, &priority);

  const int choice = m_comboBoxStatus ? m_comboBoxStatus->GetSelection() : 0;
  // No selection (-1) falls back to needs-action.
  const int status = choice >= 0 && choice < 4 ? c_StatusWritten[choice] : ICAL_STATUS_NEEDSACTION;
  const int percent = m_comboBoxPercent ? LeadingNumber(m_comboBoxPercent->GetValue()) : 0;
  m_Stores.Calendars().SetComponentStatus(component, status, percent, wxDateTime(), nullptr);

  if (icalproperty* shown = CUtil::GetFirstXProperty(component, c_ShowInCalendar))
  {
    // Removing a property only detaches it from the component, so it has to be freed as well. It
    // goes in either case, which is how an unticked box clears the flag.
    icalcomponent_remove_property(component, shown);
    icalproperty_free(shown);
  }
  if (Ticked(m_checkBoxShowInCalendar))
    CUtil::SetXProperty(component, c_ShowInCalendar, L"1");
  // An empty parent leaves a RELATED-TO property already in the component as it is.
  if (!m_ParentUID.empty())
    CUtil::SetProperty(component, ICAL_RELATEDTO_PROPERTY, m_ParentUID);
  CUtil::DumpEvent(component);
  return component;
}

void CDialogTodo::SetFromTemplate(ComponentTemplate* preset)
{
  if (!preset)
    return;
  // The due box first: the base adds the template's alarms, which a task
  // without a due date refuses.
  if (m_checkBoxStart) m_checkBoxStart->SetValue(preset->m_StartDefined);
  if (m_checkBoxDue) m_checkBoxDue->SetValue(preset->m_DueDefined);
  if (m_checkBoxShowInCalendar) m_checkBoxShowInCalendar->SetValue(preset->m_ShowInCalendar);
  // The template holds the index of the choice, not the PRIORITY value: 3 means high here. An
  // index outside the list is ignored.
  if (m_comboBoxPriority && preset->m_Priority >= 0 &&
      preset->m_Priority < static_cast<int>(m_comboBoxPriority->GetCount()))
    m_comboBoxPriority->SetSelection(preset->m_Priority);
  if (m_comboBoxStatus && preset->m_Status >= 0 && preset->m_Status < static_cast<int>(m_comboBoxStatus->GetCount()))
    m_comboBoxStatus->SetSelection(preset->m_Status);
  if (m_comboBoxPercent) m_comboBoxPercent->SetValue(wxString::Format(L"%i", preset->m_Progress));
  if (m_checkBoxAllDay) m_checkBoxAllDay->SetValue(preset->m_AllDayEvent);
  CDialogComponent::SetFromTemplate(preset);
}

ComponentTemplate* CDialogTodo::CreateTemplate(const wxString& name)
{
  ComponentTemplate* preset = CDialogComponent::CreateTemplate(name);
  preset->m_StartDefined = Ticked(m_checkBoxStart);
  preset->m_DueDefined = Ticked(m_checkBoxDue);
  preset->m_ShowInCalendar = Ticked(m_checkBoxShowInCalendar);
  preset->m_Priority = m_comboBoxPriority ? m_comboBoxPriority->GetSelection() : 0;
  preset->m_Status = m_comboBoxStatus ? m_comboBoxStatus->GetSelection() : 0;
  preset->m_Progress = m_comboBoxPercent ? LeadingNumber(m_comboBoxPercent->GetValue()) : 0;
  preset->m_AllDayEvent = Ticked(m_checkBoxAllDay);
  preset->m_Busy = false;
  // Times go into the template only if the user changed them; otherwise the base's values stay.
  // They are minutes since midnight, so 14:30 is stored as 870.
  if ((m_Changes & CHANGED_TIME) && !preset->m_AllDayEvent)
  {
    // Only a valid moment to put the hour and minute into; its date is not used.
    wxDateTime time = CClock::Now();
    if (preset->m_StartDefined && m_comboBoxStartTime)
    {
      GetTimeFromControl(m_comboBoxStartTime, time);
      preset->m_StartTime = time.GetHour() * 60 + time.GetMinute();
    }
    if (preset->m_DueDefined && m_comboBoxEndTime)
    {
      GetTimeFromControl(m_comboBoxEndTime, time);
      preset->m_EndTime = time.GetHour() * 60 + time.GetMinute();
    }
  }
  return preset;
}

void CDialogTodo::CreateNewAlarm(int value, int unit, eAlarmType method, const wxString& sound, bool noSound)
{
  if (Ticked(m_checkBoxDue))
  {
    CDialogComponent::CreateNewAlarm(value, unit, method, sound, noSound);
    return;
  }
  if (m_ReadingAlarms)
  {
    // A stored task's alarms without a due date stay as stored; opening it
    // is no attempt to add one.
    m_UnshownAlarms = true;
    return;
  }
  // The message runs its own event loop, in which the editor itself may be closed, so nothing here
  // touches the window after the check that follows.
  RunModal([] {
    CDialogMessage::Information(nullptr, _("Unable to add new alarm!"),
                                _("The due date needs to be specified for the task before it can have alarms."));
    return 0;
  });
  ClosedDuringModal();
}

void CDialogTodo::InitializeFromTodo(CalendarComponent* record)
{
  // Borrowed from the record, which keeps owning it. The constructor has made sure that it is not
  // null.
  icalcomponent* component = record->m_Component.get();
  ShowOwnTimeZone(record);
  wxDateTime start, due;
  bool allDay = true;
  CTimeConverter::GetStartAndEndTimes(record, start, due, allDay, m_TimeZone != nullptr);

  CCalendarManager& store = m_Stores.Calendars();
  switch (store.GetComponentStatus(record))
  {
    case ICAL_STATUS_INPROCESS: Select(m_comboBoxStatus, 1); break;
    case ICAL_STATUS_COMPLETED: Select(m_comboBoxStatus, 2); break;
    case ICAL_STATUS_CANCELLED: Select(m_comboBoxStatus, 3); break;
    default: Select(m_comboBoxStatus, 0); break;
  }
  int number = 0;
  // Shown as "40 %"; LeadingNumber reads the 40 back on saving.
  if (m_comboBoxPercent && CUtil::GetProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, number))
    m_comboBoxPercent->SetValue(wxString::Format(L"%i %%", number));
  if (CUtil::GetProperty(component, ICAL_PRIORITY_PROPERTY, number))
    Select(m_comboBoxPriority, PriorityChoice(number));

  if (start.IsValid())
  {
    SetDateValue(m_datePickerStart, start);
    if (m_checkBoxStart) m_checkBoxStart->SetValue(true);
    if (allDay)
    {
      if (m_checkBoxAllDay) m_checkBoxAllDay->SetValue(true);
      Select(m_comboBoxStartTime, 0);
    }
    else
      SetTimeToControl(m_comboBoxStartTime, start);
  }
  if (due.IsValid())
  {
    SetDateValue(m_datePickerEnd, due);
    if (m_checkBoxDue) m_checkBoxDue->SetValue(true);
    if (allDay)
    {
      if (m_checkBoxAllDay) m_checkBoxAllDay->SetValue(true);
      Select(m_comboBoxEndTime, 0);
    }
    else
      SetTimeToControl(m_comboBoxEndTime, due);
  }
  // Keep the two pickers in order when only one of them counts.
  const wxDateTime shownStart = GetStart();
  const wxDateTime shownDue = GetEnd(false);
  // With only the due date set, say 3 May, and the unused start picker on 10 May, the start moves
  // to 3 May; the other case moves the due picker. When both are set, the stored dates stay even
  // if they are out of order.
  if (Ticked(m_checkBoxDue) && !Ticked(m_checkBoxStart) && shownStart.IsValid() && shownDue.IsValid() &&
      shownStart > shownDue)
    SetStart(shownDue);
  else if (Ticked(m_checkBoxStart) && !Ticked(m_checkBoxDue) && shownStart.IsValid() && shownDue.IsValid() &&
           shownStart > shownDue)
    SetEnd(shownStart);

  if (m_checkBoxShowInCalendar)
    m_checkBoxShowInCalendar->SetValue(CUtil::GetXProperty(component, c_ShowInCalendar).IsSameAs(L"1", false));
  wxString text;
  // The stored parent replaces the one given to the constructor.
  if (CUtil::GetProperty(component, ICAL_RELATEDTO_PROPERTY, text) && !text.empty())
    m_ParentUID = text;

  // An alarm row created from here on passes through CreateNewAlarm, which looks at the due box,
  // so the box must have its final tick by now.
  InitializeFromComponent(record, nullptr);
  icalproperty* dueProperty = icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
  const bool dueInUtc = dueProperty && icaltime_is_utc(icalproperty_get_due(dueProperty));
  ParseRecurrence(component, due, allDay, dueInUtc);
  // Read from the controls, not from the stored dates, so that a picker moved above is taken into
  // account.
  m_Start = GetStart();
  m_End = GetEnd(false);
}

void CDialogTodo::InitializeFromData(eTodoListSorting sorting, const wxVariant* value)
{
  // Without a value the template's settings stay as they are.
  if (!value || value->IsNull())
    return;
  const wxString type = value->GetType();
  // Ticks the date's box along with setting the date, then runs UpdateControls so that the pickers
  // and times that depend on the tick become usable. An invalid date changes nothing.
  auto presetDate = [&](wxDatePickerCtrl* picker, wxComboBox* times, wxCheckBox* box) {
    const wxDateTime date = value->GetDateTime();
    if (!date.IsValid())
      return;
    if (times)
      times->SetValue(CUtil::FormatTime(date, m_Stores.TimeFormat()));
    SetTimeToControl(times, date);
    SetDateValue(picker, date);
    if (box) box->SetValue(true);
    UpdateControls();
  };
  switch (sorting)
  {
    case TODO_SORT_CATEGORY:
      if (type == L"string") SetSelectedCategories(value->GetString());
      break;
    case TODO_SORT_DUE_DATE:
      if (type == L"datetime") presetDate(m_datePickerEnd, m_comboBoxEndTime, m_checkBoxDue);
      break;
    case TODO_SORT_START_DATE:
      if (type == L"datetime") presetDate(m_datePickerStart, m_comboBoxStartTime, m_checkBoxStart);
      break;
    case TODO_SORT_STATUS:
      if (type == L"long")
      {
        // Groups 1 to 3 match the indexes of the status list; any other number selects
        // needs-action.
        const long status = value->GetLong();
        Select(m_comboBoxStatus, status >= 1 && status <= 3 ? static_cast<int>(status) : 0);
      }
      break;
    case TODO_SORT_PRIORITY:
      if (type == L"long")
      {
        // The groups of a priority list count from the highest.
        const long group = value->GetLong();
        // Group 0 becomes choice 3, which is saved as PRIORITY 1; groups after the third mean no
        // priority.
        Select(m_comboBoxPriority, group == 0 ? 3 : group == 1 ? 2 : group == 2 ? 1 : 0);
      }
      break;
    case TODO_SORT_LOCATION:
      // ChangeValue, unlike SetValue, sends no text event.
      if (type == L"string" && m_comboBoxLocation) m_comboBoxLocation->ChangeValue(value->GetString());
      break;
    case TODO_SORT_CALENDAR:
      if (type == L"string")
      {
        if (m_Stores.MultipleCalendars() && m_textCtrlCalendars)
          m_textCtrlCalendars->ChangeValue(value->GetString());
        else
          SelectCalendarEntry(value->GetString());
      }
      break;
    case TODO_SORT_NONE:
      if (type == L"datetime" && value->GetDateTime().IsValid())
      {
        // Only the pickers are set, not their boxes: the day is a suggestion that counts once the
        // user ticks start or due.
        SetDateValue(m_datePickerEnd, value->GetDateTime());
        SetDateValue(m_datePickerStart, value->GetDateTime());
      }
      break;
    default:
      break;
  }
  m_Start = GetStart();
  m_End = GetEnd(false);
}

void CDialogTodo::OnDueChanged(wxCommandEvent& /*event*/)
{
  // CreateComponent reads this flag to drop the completion time.
  m_Changes |= CHANGED_END;
}
