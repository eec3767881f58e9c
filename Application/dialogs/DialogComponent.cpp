#include "dialogs/DialogComponent.h"

#include "config/ComponentTemplate.h"

CBitmapMap CDialogComponent::c_CategoryBitmaps;
wxBitmap CDialogComponent::c_DefaultCategoryBitmap;
CItemCalendar* CDialogComponent::c_CalendarItem = nullptr;

CDialogComponent::CDialogComponent(const wxString& windowKey) : m_WindowKey(windowKey)
{
  // TODO: filled in with the editor base (registers with the control window)
}

CDialogComponent::~CDialogComponent()
{
  // TODO: filled in with the editor base (unregisters from the control window)
  for (AlarmControl* alarm : m_Alarms) delete alarm;
  m_Alarms.Clear();
}

void CDialogComponent::OnSave(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::InitializeControls()
{
  // TODO: filled in with the editor base
}

void CDialogComponent::UpdateControls()
{
  // TODO: filled in with the editor base
}

icalcomponent* CDialogComponent::CreateComponent(int /*kind*/, icaltimezone* /*zone*/)
{
  // TODO: filled in with the editor base
  return nullptr;
}

void CDialogComponent::AddComponent(icalcomponent* component)
{
  // TODO: filled in with the editor base; until then the component is freed
  IcalComponentPtr owned(component);
}

void CDialogComponent::CreateAlarm(icalcomponent* /*component*/, icaltimezone* /*zone*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::ParseAlarm(icalcomponent* /*component*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::SetFromTemplate(ComponentTemplate* /*preset*/)
{
  // TODO: filled in with the editor base
}

ComponentTemplate* CDialogComponent::CreateTemplate(const wxString& name)
{
  // TODO: filled in with the editor base
  ComponentTemplate* preset = new ComponentTemplate();
  preset->m_Name = name;
  return preset;
}

void CDialogComponent::CreateNewAlarm(int /*value*/, int /*unit*/, eAlarmType /*method*/,
                                      const wxString& /*sound*/, bool /*noSound*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::InitializeFromComponent(CalendarComponent* /*item*/, const wxDateTime* /*occurrence*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::EnableMenuItems()
{
  // TODO: filled in with the editor base
}

void CDialogComponent::InitializeRecurrence(const wxDateTime& /*date*/, bool /*keepWeekdays*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::ParseRecurrence(icalcomponent* /*component*/, const wxDateTime& /*base*/,
                                       bool /*allDay*/, bool /*baseInUtc*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::CreateRecurrence(icalcomponent* /*component*/, const wxDateTime& /*base*/,
                                        bool /*allDay*/, icaltimezone* /*zone*/)
{
  // TODO: filled in with the editor base
}

wxDateTime CDialogComponent::GetStart()
{
  // TODO: filled in with the editor base
  return wxDateTime();
}

wxDateTime CDialogComponent::GetEnd(bool /*forceTime*/)
{
  // TODO: filled in with the editor base
  return wxDateTime();
}

void CDialogComponent::SetStart(wxDateTime /*date*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::SetEnd(wxDateTime /*date*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::SetDateValue(wxDatePickerCtrl* /*picker*/, const wxDateTime& /*date*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::SetTimeToControl(wxComboBox* /*list*/, const wxDateTime& /*time*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::GetTimeFromControl(wxComboBox* /*list*/, wxDateTime& /*time*/)
{
  // TODO: filled in with the editor base
}

wxString CDialogComponent::FilterCalendars(wxString /*list*/)
{
  // TODO: filled in with the editor base
  return wxString();
}

wxArrayString CDialogComponent::GetEnabledCalendars()
{
  // TODO: filled in with the editor base
  return wxArrayString();
}

wxString CDialogComponent::GetSelectedCalendars()
{
  // TODO: filled in with the editor base
  return wxString();
}

icaltimezone* CDialogComponent::FindCalendarTimezone()
{
  // TODO: filled in with the editor base
  return nullptr;
}

wxString CDialogComponent::GetSelectedCategories()
{
  // TODO: filled in with the editor base
  return wxString();
}

void CDialogComponent::SetSelectedCategories(const wxString& /*list*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::FillCategories(wxTextCtrl*& /*text*/, wxStaticText* /*label*/,
                                      wxBitmapComboBox*& /*combo*/, wxButton* /*button*/)
{
  // TODO: filled in with the editor base
}

bool CDialogComponent::SelectCategories(CStringMap& /*categories*/, wxTextCtrl* /*text*/,
                                        wxWindow* /*parent*/)
{
  // TODO: filled in with the editor base
  return false;
}

wxBitmap* CDialogComponent::GetCategoryBitmap(const wxString& /*name*/)
{
  // TODO: filled in with the editor base
  return &c_DefaultCategoryBitmap;
}

void CDialogComponent::CreateCategoryBitmaps()
{
  // TODO: filled in with the editor base
}

void CDialogComponent::ClearCategoryBitmaps()
{
  c_CategoryBitmaps.clear();
  c_DefaultCategoryBitmap = wxBitmap();
  c_CalendarItem = nullptr;
}

int CDialogComponent::SaveChanges()
{
  // TODO: filled in with the editor base
  return 5104;
}

void CDialogComponent::WaitForWrite()
{
  // TODO: filled in with the editor base
}

void CDialogComponent::SetEventWritten(bool /*success*/, const wxString& /*calendarId*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::SaveToFile(icalcomponent* /*component*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::ShowInfoText(wxString /*text*/, bool /*upper*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::RefreshTemplateMenu()
{
  // TODO: filled in with the editor base
}

void CDialogComponent::SetDefaultTemplate()
{
  // TODO: filled in with the editor base
}

unsigned int CDialogComponent::GetMaxAlarmCount()
{
  // TODO: filled in with the editor base
  return 0;
}

void CDialogComponent::RemoveAllAlarms(bool /*keep*/)
{
  // TODO: filled in with the editor base
}

AlarmControl* CDialogComponent::CreateNewAlarm(wxWindow* /*parent*/, int /*value*/, int /*unit*/,
                                               eAlarmType /*method*/, const wxString& /*sound*/,
                                               bool /*isTodo*/, const wxImage& /*removeImage*/,
                                               const wxImage& /*soundImage*/, int /*index*/, bool /*noSound*/)
{
  // TODO: filled in with the editor base
  return nullptr;
}

void CDialogComponent::RemoveAlarm(wxWindow* /*parent*/, CAlarmControlArray& /*alarms*/,
                                   AlarmControl* /*alarm*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::EnableAlarmControls(wxComboBox* /*method*/, bool /*enable*/)
{
  // TODO: filled in with the editor base
}

bool CDialogComponent::ChooseAlarmSound(wxObject* /*source*/, CAlarmControlArray& /*alarms*/,
                                        wxWindow* /*parent*/, bool /*allowCustom*/)
{
  // TODO: filled in with the editor base
  return false;
}

void CDialogComponent::CreateAlarms(icalcomponent* /*component*/, CAlarmControlArray& /*alarms*/,
                                    bool /*changed*/, bool /*google*/, icaltimezone* /*zone*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnClose(wxCloseEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnRightUp(wxMouseEvent& /*event*/)
{
  // Consumed, so that it is not passed on.
}

void CDialogComponent::OnContextMenu(wxContextMenuEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnStartDateChanged(wxDateEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnEndDateChanged(wxDateEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnStartTimeChanged(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnEndTimeChanged(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnKillFocusStartTime(wxFocusEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnKillFocusEndTime(wxFocusEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::UpdateControlsHandler(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_FIELD;
  UpdateControls();
}

void CDialogComponent::OnFieldChanged(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_FIELD;
}

void CDialogComponent::OnCalendarChanged(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_CALENDAR;
  UpdateControls();
}

void CDialogComponent::OnExceptionAdd(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnExceptionDelete(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnSelectCalendars(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnSelectCategories(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnAddAlarm(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnEditAlarm(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnRemoveAlarm(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnAlarmSound(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnAlarmMethodChanged(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnOK(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnCancel(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnDelete(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnPrint(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnSaveTemplate(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnDeleteTemplate(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnSetTemplate(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnTemplate(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the editor base
}

void CDialogComponent::OnCharHook(wxKeyEvent& event)
{
  // TODO: filled in with the editor base (Escape closes)
  event.Skip();
}

void CDialogComponent::OnDescriptionKey(wxKeyEvent& event)
{
  // TODO: filled in with the editor base
  event.Skip();
}

void CDialogComponent::OnTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the editor base
}
