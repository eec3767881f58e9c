#include "tasks/RTMHandler.h"

CRTMHandler::CRTMHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the Remember The Milk kind (stops and deletes the worker first).
CRTMHandler::~CRTMHandler() = default;

// TODO: filled in with the Remember The Milk kind.
std::unique_ptr<CCalendarHandler> CRTMHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the Remember The Milk kind.
void CRTMHandler::Initialize(void*) {}

// TODO: filled in with the Remember The Milk kind.
void CRTMHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the Remember The Milk kind.
wxString CRTMHandler::GetOfflineCopy()
{
  return wxString();
}

// TODO: filled in with the Remember The Milk kind.
CalendarHandlerSetting** CRTMHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the Remember The Milk kind.
void CRTMHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the Remember The Milk kind.
void CRTMHandler::InitSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the Remember The Milk kind.
wxString CRTMHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the Remember The Milk kind.
wxString CRTMHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the Remember The Milk kind.
void CRTMHandler::ReadSettings() {}

// TODO: filled in with the Remember The Milk kind.
void CRTMHandler::WriteSettings() {}
