#include "dialogs/DialogBulkChange.h"

#include <libical/ical.h>

CDialogBulkChange::CDialogBulkChange(wxWindow* /*parent*/, CComponentArray components, bool events)
    : m_Components(components), m_Events(events)
{
  // TODO: filled in with the bulk change dialog (resource and controls)
}

CDialogBulkChange::~CDialogBulkChange()
{
  for (AlarmControl* alarm : m_Alarms) delete alarm;
}

void CDialogBulkChange::FindAllControls()
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::FillControlLists()
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::UpdateControls()
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::UpdateEnabledStates()
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::SetControlVisibility(bool /*events*/)
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::DisableUnsupportedFields(bool /*events*/)
{
  // TODO: filled in with the bulk change dialog
}

bool CDialogBulkChange::HasHandlerFlag(int /*bit*/, bool /*tasks*/)
{
  // TODO: filled in with the bulk change dialog
  return true;
}

unsigned int CDialogBulkChange::GetMaxAlarmCount()
{
  // TODO: filled in with the bulk change dialog
  return 0;
}

bool CDialogBulkChange::IsGoogleCalendar()
{
  // TODO: filled in with the bulk change dialog
  return false;
}

void CDialogBulkChange::RemoveAllAlarms()
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::RefreshScrollView()
{
  // TODO: filled in with the bulk change dialog
}

wxString CDialogBulkChange::GetSelectedCategories()
{
  // TODO: filled in with the bulk change dialog
  return wxString();
}

wxDateTime CDialogBulkChange::GetAbsoluteTime(wxDatePickerCtrl* /*date*/, wxComboBox* /*time*/)
{
  // TODO: filled in with the bulk change dialog
  return wxDateTime();
}

icaltimetype CDialogBulkChange::GetRelativeTime(icaltimetype time, wxSpinCtrl* /*amount*/, wxChoice* /*unit*/)
{
  // TODO: filled in with the bulk change dialog
  return time;
}

bool CDialogBulkChange::CreateNewComponent(icalcomponent* /*source*/, icalcomponent** result)
{
  // TODO: filled in with the bulk change dialog
  if (result)
    *result = nullptr;
  return false;
}

void CDialogBulkChange::ApplySelectedFields()
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::ApplySelectedFields(icalcomponent* /*component*/, icaltimezone* /*zone*/)
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::OnOK(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the bulk change dialog
}

void CDialogBulkChange::OnClose(wxCloseEvent& /*event*/)
{
  // TODO: filled in with the bulk change dialog
}
