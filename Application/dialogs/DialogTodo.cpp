#include "dialogs/DialogTodo.h"

#include "config/ComponentTemplate.h"

int CDialogTodo::c_Instances = 0;

CDialogTodo::CDialogTodo(CalendarComponent* /*component*/, eTodoListSorting /*sorting*/,
                         const wxVariant* /*value*/, const wxString& windowKey, const wxString& parentUid)
    : CDialogComponent(windowKey), m_ParentUID(parentUid)
{
  m_DialogName = c_TodoDialogName;
  m_IsTodo = true;
  m_CalendarRequirement = 0x42;
  // TODO: filled in with the task editor (frame, controls, filling)
  ++c_Instances;
}

CDialogTodo::~CDialogTodo()
{
  --c_Instances;
}

void CDialogTodo::OnSave(wxCommandEvent& event)
{
  // TODO: filled in with the task editor
  CDialogComponent::OnSave(event);
}

void CDialogTodo::InitializeControls()
{
  // TODO: filled in with the task editor
  CDialogComponent::InitializeControls();
}

void CDialogTodo::UpdateControls()
{
  // TODO: filled in with the task editor
  CDialogComponent::UpdateControls();
}

icalcomponent* CDialogTodo::CreateComponent(int kind, icaltimezone* zone)
{
  // TODO: filled in with the task editor
  return CDialogComponent::CreateComponent(kind, zone);
}

void CDialogTodo::SetFromTemplate(ComponentTemplate* preset)
{
  // TODO: filled in with the task editor
  CDialogComponent::SetFromTemplate(preset);
}

ComponentTemplate* CDialogTodo::CreateTemplate(const wxString& name)
{
  // TODO: filled in with the task editor
  return CDialogComponent::CreateTemplate(name);
}

void CDialogTodo::CreateNewAlarm(int value, int unit, eAlarmType method, const wxString& sound, bool noSound)
{
  // TODO: filled in with the task editor (needs a due date)
  CDialogComponent::CreateNewAlarm(value, unit, method, sound, noSound);
}

void CDialogTodo::InitializeFromTodo(CalendarComponent* /*component*/)
{
  // TODO: filled in with the task editor
}

void CDialogTodo::InitializeFromData(eTodoListSorting /*sorting*/, const wxVariant* /*value*/)
{
  // TODO: filled in with the task editor
}

void CDialogTodo::OnDueChanged(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_END;
}

void CDialogTodo::OnSaveAsNew(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the task editor
}

void CDialogTodo::OnSaveToFile(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the task editor
}
