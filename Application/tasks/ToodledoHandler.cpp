#include "tasks/ToodledoHandler.h"

CToodledoHandler::CToodledoHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the Toodledo kind (stops and deletes the worker first).
CToodledoHandler::~CToodledoHandler() = default;

// TODO: filled in with the Toodledo kind.
std::unique_ptr<CCalendarHandler> CToodledoHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the Toodledo kind.
void CToodledoHandler::Initialize(void*) {}

// TODO: filled in with the Toodledo kind.
void CToodledoHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the Toodledo kind.
wxString CToodledoHandler::GetOfflineCopy()
{
  return wxString();
}

// TODO: filled in with the Toodledo kind.
CalendarHandlerSetting** CToodledoHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the Toodledo kind.
void CToodledoHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the Toodledo kind.
wxString CToodledoHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the Toodledo kind.
wxString CToodledoHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the Toodledo kind.
void CToodledoHandler::ReadSettings() {}

// TODO: filled in with the Toodledo kind.
void CToodledoHandler::WriteSettings() {}

// TODO: filled in with the Toodledo kind.
void CToodledoHandler::SetUserId(const wxString&) {}

// TODO: filled in with the Toodledo kind.
void CToodledoHandler::SetSessionToken(const wxString&) {}
