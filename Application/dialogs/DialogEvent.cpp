#include "dialogs/DialogEvent.h"

#include "config/ComponentTemplate.h"

int CDialogEvent::c_Instances = 0;

CDialogEvent::CDialogEvent(CalendarComponent* /*component*/, const wxDateTime* /*date*/, bool /*noTimeOfDay*/,
                           const wxString& windowKey)
    : CDialogComponent(windowKey)
{
  m_DialogName = c_EventDialogName;
  m_IsTodo = false;
  m_CalendarRequirement = 0x22;
  // TODO: filled in with the event editor (frame, controls, filling)
  ++c_Instances;
}

CDialogEvent::~CDialogEvent()
{
  --c_Instances;
}

void CDialogEvent::OnSave(wxCommandEvent& event)
{
  // TODO: filled in with the event editor
  CDialogComponent::OnSave(event);
}

void CDialogEvent::InitializeControls()
{
  // TODO: filled in with the event editor
  CDialogComponent::InitializeControls();
}

void CDialogEvent::UpdateControls()
{
  // TODO: filled in with the event editor
  CDialogComponent::UpdateControls();
}

icalcomponent* CDialogEvent::CreateComponent(int kind, icaltimezone* zone)
{
  // TODO: filled in with the event editor
  return CDialogComponent::CreateComponent(kind, zone);
}

void CDialogEvent::SetFromTemplate(ComponentTemplate* preset)
{
  // TODO: filled in with the event editor
  CDialogComponent::SetFromTemplate(preset);
}

ComponentTemplate* CDialogEvent::CreateTemplate(const wxString& name)
{
  // TODO: filled in with the event editor
  return CDialogComponent::CreateTemplate(name);
}

void CDialogEvent::InitializeFromEvent(CalendarComponent* /*component*/, const wxDateTime* /*date*/)
{
  // TODO: filled in with the event editor
}

void CDialogEvent::InitializeFromDate(const wxDateTime& /*date*/, bool /*noTimeOfDay*/)
{
  // TODO: filled in with the event editor
}

void CDialogEvent::SetTimeControls(const wxDateTime& /*start*/, const wxDateTime& /*end*/)
{
  // TODO: filled in with the event editor
}

void CDialogEvent::OnSaveAsNew(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the event editor
}

void CDialogEvent::OnSaveToFile(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the event editor
}
