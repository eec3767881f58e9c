// CDialogComponent: the alarm rows under the description field, how many
// the target calendars allow, and their VALARM children.
#include <algorithm>
#include <memory>

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <libical/ical.h>

#include "dialogs/DialogAlarm.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogComponentStores.h"
#include "handlers/CalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "util/AlarmProgram.h"
#include "util/AlarmProgramRecords.h"
#include "util/Util.h"
#include "windows/WindowHost.h"
#include "util/IcalWalk.h"

namespace
{
constexpr unsigned int c_MaxAlarmRows = 5;
constexpr int c_SecondsPerUnit[] = {60, 3600, 86400};
// The longest lead time a Google Calendar keeps: 28 days.
constexpr int c_GoogleLimit = 2419200;
// Below this height the description field is too short to give up room for
// a further row, so the window grows instead.
constexpr int c_DescriptionHeight = 100;
constexpr int c_RowHeight = 30;
// What a row adds to the window's height: the designed step, or the row's
// own height where GTK's controls are taller, so that the description never
// gives up room a row takes.
int RowHeight(const AlarmControl* alarm)
{
  wxSizer* row = alarm && alarm->m_Value ? alarm->m_Value->GetContainingSizer() : nullptr;
  return std::max(c_RowHeight, row ? row->GetMinSize().GetHeight() : 0);
}

wxString SoundTip(const AlarmControl& alarm)
{
  return alarm.m_Sound.empty() ? _("Set alarm sound") : _("Current alarm: ") + alarm.m_Sound;
}

bool IsGoogleKind(const CCalendarHandler* handler)
{
  return handler && (handler->m_KindName == L"Google Calendar" || handler->m_KindName == L"Google Calendar (v3)");
}
}  // namespace

unsigned int CDialogComponent::GetMaxAlarmCount()
{
  CCalendarManager& store = m_Stores.Calendars();
  unsigned int result = 1;
  int position = -1;
  for (const wxString& id : CUtil::ParseStrings(GetSelectedCalendars(), L";"))
  {
    ++position;
    CCalendarHandler* handler = store.FindHandler(id);
    if (!handler)
      continue;
    const int flags = m_Stores.HandlerFlags(handler, m_IsTodo);
    if (flags & CCalendarHandler::SUPPORT_NO_ALARMS)
      result = 0;
    else if (flags & CCalendarHandler::SUPPORT_MULTIPLE_ALARMS)
      result = position == 0 ? c_MaxAlarmRows : std::min(result, c_MaxAlarmRows);
    else
      result = std::min(result, 1u);
  }
  return result;
}

void CDialogComponent::ReserveAlarmRowWidth()
{
  if (!m_textCtrlDescription)
    return;
  // A row built and taken out again tells how wide one is (without the
  // method choice, which only Google calendars show and which widens the
  // window when it comes); the panel keeps that room from the start, so
  // adding the first alarm never widens the window.
  wxWindow* parent = m_textCtrlDescription->GetParent();
  CAlarmControlArray probe;
  AlarmControl* row = CreateNewAlarm(parent, 15, 0, ALARM_TYPE_ALERT, wxString(), m_IsTodo, m_ImageRemove,
                                     m_ImageSpeaker, -1, false);
  if (!row)
    return;
  probe.Add(row);
  if (row->m_Method)
    row->m_Method->Hide();
  const int width = row->m_Method && row->m_Method->GetContainingSizer()
                        ? row->m_Method->GetContainingSizer()->GetMinSize().GetWidth()
                        : 0;
  RemoveAlarm(parent, probe, row);
  // A spacer of no height, so that a wider row (with the method) still
  // widens the panel.
  if (m_AlarmRowSpace)
    m_AlarmRowSpace->AssignSpacer(wxSize(width, 0));
  else if (wxSizer* sizer = parent->GetSizer())
    m_AlarmRowSpace = sizer->Add(width, 0);
}

void CDialogComponent::RemoveAllAlarms(bool keep)
{
  wxWindow* parent = m_textCtrlDescription ? m_textCtrlDescription->GetParent() : nullptr;
  const size_t keepCount = keep ? 1 : 0;
  while (m_Alarms.GetCount() > keepCount)
  {
    const size_t before = m_Alarms.GetCount();
    RemoveAlarm(parent, m_Alarms, m_Alarms[0]);
    // A row that could not be taken out (no parent sizer) would loop for ever.
    if (m_Alarms.GetCount() == before)
    {
      delete m_Alarms[0];
      m_Alarms.RemoveAt(0);
    }
  }
}

AlarmControl* CDialogComponent::CreateNewAlarm(wxWindow* parent, int value, int unit, eAlarmType method,
                                               const wxString& sound, bool isTodo, const wxImage& removeImage,
                                               const wxImage& soundImage, int index, bool noSound)
{
  wxSizer* sizer = parent ? parent->GetSizer() : nullptr;
  if (!sizer)
    return nullptr;
  auto alarm = std::make_unique<AlarmControl>();
  alarm->m_Sound = sound;
  alarm->m_NoSound = noSound;

  // Every control of a row takes its own best size: GTK draws a spin
  // control's and a drop-down's buttons inside the width it is given, so a
  // fixed width below the control's own (the designed 70 and 100 pixels are
  // both below GTK's) clips the number and the arrows and makes GTK complain
  // about a negative size. A best size read before the control is styled is
  // too small, so none is pinned: the sizers ask again at each layout.
  const wxBitmap removeBitmap = removeImage.IsOk() ? wxBitmap(removeImage) : wxBitmap(16, 16);
  alarm->m_RemoveButton = new wxBitmapButton(parent, 1065, removeBitmap, wxDefaultPosition, wxDefaultSize,
                                             wxBU_AUTODRAW | wxBORDER_NONE);
  alarm->m_RemoveButton->SetToolTip(_("Remove alarm"));
  alarm->m_Label = new wxStaticText(parent, wxID_ANY, _("Alarm") + L":");
  alarm->m_Value = new wxSpinCtrl(parent, 1009, wxString::Format(L"%i", value), wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS | wxALIGN_RIGHT, -999, 999, value);
  const wxString units[] = {_("Minutes"), _("Hours"), _("Days")};
  alarm->m_Unit = new wxComboBox(parent, 1010, wxString(), wxDefaultPosition, wxDefaultSize, 3, units,
                                 wxCB_READONLY | wxCB_DROPDOWN);
  alarm->m_Unit->SetSelection(std::clamp(unit, 0, 2));
  auto* text = new wxStaticText(parent, wxID_ANY,
                                isTodo ? _("before the task is due.") : _("before the event starts."));
  const wxBitmap soundBitmap = soundImage.IsOk() ? wxBitmap(soundImage) : wxBitmap(16, 16);
  alarm->m_SoundButton = new wxBitmapButton(parent, 1011, soundBitmap);
  alarm->m_SoundButton->SetToolTip(SoundTip(*alarm));
  const wxString methods[] = {_("Alert"), _("Email"), _("SMS")};
  alarm->m_Method = new wxComboBox(parent, 1008, wxString(), wxDefaultPosition, wxDefaultSize, 3, methods,
                                   wxCB_READONLY | wxCB_DROPDOWN);
  alarm->m_Method->SetSelection(std::clamp(static_cast<int>(method), 0, 2));

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* window : std::initializer_list<wxWindow*>{alarm->m_RemoveButton, alarm->m_Label, alarm->m_Value,
                                                           alarm->m_Unit, text, alarm->m_SoundButton,
                                                           alarm->m_Method})
    row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  const int count = static_cast<int>(sizer->GetItemCount());
  const int at = index < 0 ? std::max(0, count - 1) : std::min(index, count);
  sizer->Insert(static_cast<size_t>(at), row, 0, wxEXPAND, 0);
  sizer->Layout();
  EnableAlarmControls(alarm->m_Method, true);
  return alarm.release();
}

void CDialogComponent::CreateNewAlarm(int value, int unit, eAlarmType method, const wxString& sound, bool noSound)
{
  if (!m_textCtrlDescription)
    return;
  wxWindow* parent = m_textCtrlDescription->GetParent();
  // Right under the description field, so the newest row is the topmost.
  int index = 2;
  if (wxSizer* sizer = parent->GetSizer())
    for (size_t i = 0; i < sizer->GetItemCount(); ++i)
      if (sizer->GetItem(i)->GetWindow() == m_textCtrlDescription)
        index = static_cast<int>(i) + 1;
  AlarmControl* alarm = CreateNewAlarm(parent, value, unit, method, sound, m_IsTodo, m_ImageRemove,
                                       m_ImageSpeaker, index, noSound);
  if (!alarm)
    return;
  // Shown by UpdateControls below where a Google calendar is a target; shown
  // until then it would widen the window for nothing.
  if (alarm->m_Method)
    alarm->m_Method->Hide();
  wxWindow* previous = m_textCtrlDescription;
  for (wxWindow* window : std::initializer_list<wxWindow*>{alarm->m_RemoveButton, alarm->m_Value, alarm->m_Unit,
                                                           alarm->m_SoundButton, alarm->m_Method})
  {
    window->MoveAfterInTabOrder(previous);
    previous = window;
  }
  alarm->m_RemoveButton->Bind(wxEVT_BUTTON, &CDialogComponent::OnRemoveAlarm, this);
  alarm->m_SoundButton->Bind(wxEVT_BUTTON, &CDialogComponent::OnAlarmSound, this);
  alarm->m_Value->Bind(wxEVT_TEXT, &CDialogComponent::OnEditAlarm, this);
  alarm->m_Value->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) {
    wxCommandEvent edit;
    OnEditAlarm(edit);
  });
  alarm->m_Unit->Bind(wxEVT_COMBOBOX, &CDialogComponent::OnEditAlarm, this);
  m_Alarms.Add(alarm);

  if (m_textCtrlDescription->GetSize().GetHeight() < c_DescriptionHeight)
  {
    const wxSize size = GetSize();
    const int grow = RowHeight(alarm);
    SetMinSize(wxSize(GetMinSize().GetWidth(), GetMinSize().GetHeight() + grow));
    SetSize(wxSize(size.GetWidth(), size.GetHeight() + grow));
  }
  RelayoutAround(m_textCtrlDescription);
  UpdateControls();
  // GTK styles the new controls only after this event, and their best
  // sizes grow with it: the row is laid out again then.
  CallAfter([this] {
    GrowToContent();
    if (m_textCtrlDescription)
      m_textCtrlDescription->GetParent()->Layout();
  });
}

void CDialogComponent::RemoveAlarm(wxWindow* parent, CAlarmControlArray& alarms, AlarmControl* alarm)
{
  wxSizer* sizer = parent ? parent->GetSizer() : nullptr;
  if (!alarm || !sizer || alarms.Index(alarm) == wxNOT_FOUND)
    return;
  alarms.Remove(alarm);
  std::unique_ptr<AlarmControl> owned(alarm);
  wxSizer* row = alarm->m_Method ? alarm->m_Method->GetContainingSizer() : nullptr;
  if (row)
  {
    row->Clear(true);
    sizer->Remove(row);
  }
  sizer->Layout();
}

void CDialogComponent::EnableAlarmControls(wxComboBox* method, bool enable)
{
  wxSizer* row = method ? method->GetContainingSizer() : nullptr;
  if (!row)
    return;
  for (wxSizerItem* item : row->GetChildren())
    if (wxWindow* window = item->GetWindow(); window && window->GetId() != 1008 && window->GetId() != 1065)
      window->Enable(enable);
}

bool CDialogComponent::ChooseAlarmSound(const CDialogStores& stores, wxObject* source, CAlarmControlArray& alarms, wxWindow* parent,
                                        bool allowCustom)
{
  AlarmControl* alarm = nullptr;
  for (AlarmControl* row : alarms)
    if (row->m_SoundButton && row->m_SoundButton == source)
      alarm = row;
  if (!alarm)
    return false;
  // Destroyed before returning; a closing editor ends its modal run first.
  auto* dialog = new CDialogAlarm(parent, stores.Context());
  dialog->CentreOnParent();
  if (dialog->m_textCtrlFile)
    dialog->m_textCtrlFile->ChangeValue(alarm->m_Sound);
  dialog->SetChoice(!alarm->m_Sound.empty() ? ALARM_CHOICE_CUSTOM
                                            : (alarm->m_NoSound ? ALARM_CHOICE_NONE : ALARM_CHOICE_DEFAULT));
  dialog->EnableCustom(allowCustom);
  const bool confirmed = dialog->ShowModal() == 5100;
  if (confirmed)
  {
    switch (dialog->GetChoice())
    {
      case ALARM_CHOICE_CUSTOM:
        alarm->m_NoSound = false;
        alarm->m_Sound = dialog->m_textCtrlFile ? dialog->m_textCtrlFile->GetValue() : wxString();
        alarm->m_ChosenHere = true;
        break;
      case ALARM_CHOICE_NONE:
        alarm->m_NoSound = true;
        alarm->m_Sound.clear();
        break;
      default:
        alarm->m_NoSound = false;
        alarm->m_Sound.clear();
        break;
    }
  }
  // The row may have gone while the dialog ran (the editor closed).
  if (alarms.Index(alarm) != wxNOT_FOUND && alarm->m_SoundButton)
    alarm->m_SoundButton->SetToolTip(SoundTip(*alarm));
  dialog->Destroy();
  return confirmed;
}

void CDialogComponent::CreateAlarms(const CDialogStores& stores, icalcomponent* component, CAlarmControlArray& alarms, bool changed,
                                    bool google, icaltimezone* /*zone*/)
{
  if (!component)
    return;
  while (icalcomponent* old = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT))
  {
    icalcomponent_remove_component(component, old);
    icalcomponent_free(old);
  }
  if (changed)
  {
    CAlarmManager& manager = stores.Context().alarms;
    manager.SetAlarmDismissTime(wxDateTime(), component, nullptr);
    manager.SetAlarmSnoozeTime(wxDateTime(), CUtil::GetGUID(component));
  }

  for (AlarmControl* alarm : alarms)
  {
    const int unit = alarm->m_Unit ? std::clamp(alarm->m_Unit->GetSelection(), 0, 2) : 0;
    const int value = alarm->m_Value ? alarm->m_Value->GetValue() : 0;
    int seconds = -value * c_SecondsPerUnit[unit];
    if (google && seconds < -c_GoogleLimit)
      seconds = -c_GoogleLimit;
    icalcomponent* valarm = icalcomponent_new_valarm();
    icalcomponent_add_property(valarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
    icaltriggertype trigger;
    memset(&trigger, 0, sizeof(trigger));
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(seconds);
    icalcomponent_add_property(valarm, icalproperty_new_trigger(trigger));
    if (!alarm->m_Sound.empty())
    {
      icalattach* attach = icalattach_new_from_url(alarm->m_Sound.utf8_str());
      icalcomponent_add_property(valarm, icalproperty_new_attach(attach));
      icalattach_unref(attach);
      if (alarm->m_ChosenHere && CAlarmProgram::IsProgram(alarm->m_Sound))
      {
        CAlarmProgram::Mark(valarm);
        CAlarmProgramRecords::Record(CUtil::GetGUID(component), CAlarmProgram::AlarmKey(valarm), alarm->m_Sound);
      }
    }
    if (alarm->m_NoSound)
      CUtil::SetXProperty(valarm, L"X-PLUMETRA-ALARM-NOSOUND", L"1");
    const int method = alarm->m_Method ? alarm->m_Method->GetSelection() : 0;
    CUtil::SetXProperty(valarm, L"X-PLUMETRA-ALARM-TYPE",
                        method == ALARM_TYPE_SMS ? L"sms" : (method == ALARM_TYPE_EMAIL ? L"email" : L"alert"));
    icalcomponent_add_component(component, valarm);
  }
}

void CDialogComponent::CreateAlarm(icalcomponent* component, icaltimezone* zone)
{
  CCalendarManager& store = m_Stores.Calendars();
  bool google = false;
  for (const wxString& id : CUtil::ParseStrings(GetSelectedCalendars(), L";"))
    google = google || IsGoogleKind(store.FindHandler(id));
  CreateAlarms(m_Stores, component, m_Alarms, (m_Changes & CHANGED_ALARMS) != 0, google, zone);
}

namespace
{
// Whether the row form (an AUDIO alarm at a lead time before the start)
// loses something of the VALARM.
bool RowCannotShow(icalcomponent* valarm)
{
  icalproperty* action = icalcomponent_get_first_property(valarm, ICAL_ACTION_PROPERTY);
  if (!action || icalproperty_get_action(action) != ICAL_ACTION_AUDIO)
    return true;
  icalproperty* trigger = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY);
  if (!trigger || !icaltime_is_null_time(icalproperty_get_trigger(trigger).time))
    return true;
  if (icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER) &&
      icalparameter_get_related(icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER)) ==
          ICAL_RELATED_END)
    return true;
  if (icalproperty_get_trigger(trigger).duration.seconds != 0)
    return true;
  return icalcomponent_get_first_property(valarm, ICAL_REPEAT_PROPERTY) ||
         icalcomponent_count_properties(valarm, ICAL_ATTACH_PROPERTY) > 1;
}
}  // namespace

void CDialogComponent::ParseAlarm(icalcomponent* component)
{
  m_UnshownAlarms = icalcomponent_count_components(component, ICAL_VALARM_COMPONENT) > static_cast<int>(c_MaxAlarmRows);
  for (icalcomponent* valarm : ical_walk::Children(component, ICAL_VALARM_COMPONENT))
    m_UnshownAlarms = m_UnshownAlarms || RowCannotShow(valarm);
  for (icalcomponent* valarm : ical_walk::Children(component, ICAL_VALARM_COMPONENT))
  {
    if (m_Alarms.GetCount() >= c_MaxAlarmRows)
      break;
    int seconds = 0;
    if (icalproperty* property = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY))
    {
      const icaltriggertype trigger = icalproperty_get_trigger(property);
      if (icaltime_is_null_time(trigger.time))
        seconds = icaldurationtype_as_int(trigger.duration);
    }
    int value = seconds / -60;
    int unit = 0;
    if (value != 0 && value == (seconds / 86400) * -1440)
    {
      unit = 2;
      value = seconds / -86400;
    }
    else if (value != 0 && value == (seconds / 3600) * -60)
    {
      unit = 1;
      value = seconds / -3600;
    }

    wxString sound;
    icalproperty* action = icalcomponent_get_first_property(valarm, ICAL_ACTION_PROPERTY);
    icalproperty* attachProperty = icalcomponent_get_first_property(valarm, ICAL_ATTACH_PROPERTY);
    if (action && icalproperty_get_action(action) == ICAL_ACTION_AUDIO && attachProperty)
      if (icalattach* attach = icalproperty_get_attach(attachProperty); attach && icalattach_get_is_url(attach))
        sound = wxString::FromUTF8(icalattach_get_url(attach));

    const wxString type = CUtil::GetXProperty(valarm, L"X-PLUMETRA-ALARM-TYPE");
    eAlarmType method = ALARM_TYPE_ALERT;
    if (type.IsSameAs(L"sms", false))
      method = ALARM_TYPE_SMS;
    else if (type.IsSameAs(L"email", false))
      method = ALARM_TYPE_EMAIL;
    const bool noSound = !CUtil::GetXProperty(valarm, L"X-PLUMETRA-ALARM-NOSOUND").empty();
    m_ReadingAlarms = true;
    const size_t rows = m_Alarms.GetCount();
    CreateNewAlarm(value, unit, method, sound, noSound);
    // A program keeps running only if this editor wrote and recorded it:
    // one that an older version or another program left, or a mark that
    // another writer of the file copied, stays unmarked until the user
    // chooses it again.
    if (m_Alarms.GetCount() > rows)
      m_Alarms.Last()->m_ChosenHere =
          CAlarmProgram::IsMarked(valarm) &&
          CAlarmProgramRecords::Holds(CUtil::GetGUID(component), CAlarmProgram::AlarmKey(valarm), sound);
    m_ReadingAlarms = false;
  }
}

void CDialogComponent::OnAddAlarm(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_ALARMS;
  CreateNewAlarm(15, 0, ALARM_TYPE_ALERT, wxString(), false);
}

void CDialogComponent::OnEditAlarm(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_ALARMS;
  UpdateControls();
}

void CDialogComponent::OnRemoveAlarm(wxCommandEvent& event)
{
  m_Changes |= CHANGED_ALARMS;
  if (!m_textCtrlDescription || !m_textCtrlDescription->GetContainingSizer())
    return;
  AlarmControl* alarm = nullptr;
  for (AlarmControl* row : m_Alarms)
    if (row->m_RemoveButton && row->m_RemoveButton == event.GetEventObject())
      alarm = row;
  if (!alarm)
    return;
  // The button being clicked goes with its row: it is destroyed only after
  // its own handler has returned.
  CallAfter([this, alarm] {
    if (m_Alarms.Index(alarm) == wxNOT_FOUND)
      return;
    const int shrink = RowHeight(alarm);
    RemoveAlarm(m_textCtrlDescription->GetParent(), m_Alarms, alarm);
    if (m_textCtrlDescription->GetSize().GetHeight() > c_DescriptionHeight)
    {
      const wxSize size = GetSize();
      SetMinSize(wxSize(GetMinSize().GetWidth(), std::max(0, GetMinSize().GetHeight() - shrink)));
      SetSize(wxSize(size.GetWidth(), size.GetHeight() - shrink));
    }
    RelayoutAround(m_textCtrlDescription);
    UpdateControls();
  });
}

void CDialogComponent::OnAlarmSound(wxCommandEvent& event)
{
  const bool confirmed =
      RunModal([&] { return ChooseAlarmSound(m_Stores, event.GetEventObject(), m_Alarms, this, m_AlarmSoundAllowed) ? 1 : 0; });
  if (ClosedDuringModal())
    return;
  if (confirmed)
    m_Changes |= CHANGED_ALARMS;
}

void CDialogComponent::OnAlarmMethodChanged(wxCommandEvent& event)
{
  EnableAlarmControls(wxDynamicCast(event.GetEventObject(), wxComboBox), true);
}
