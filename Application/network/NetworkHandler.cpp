#include "network/NetworkHandler.h"

CNetworkHandler::CNetworkHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the network calendar kind (stops and deletes the worker first).
CNetworkHandler::~CNetworkHandler() = default;

// TODO: filled in with the network calendar kind.
std::unique_ptr<CCalendarHandler> CNetworkHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the network calendar kind.
void CNetworkHandler::Initialize(void*) {}

// TODO: filled in with the network calendar kind.
void CNetworkHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the network calendar kind.
wxString CNetworkHandler::GetOfflineCopy()
{
  return wxString();
}

// TODO: filled in with the network calendar kind.
CalendarHandlerSetting** CNetworkHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the network calendar kind.
void CNetworkHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the network calendar kind.
wxString CNetworkHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the network calendar kind.
wxString CNetworkHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the network calendar kind.
void CNetworkHandler::ReadSettings() {}

// TODO: filled in with the network calendar kind.
void CNetworkHandler::WriteSettings() {}
