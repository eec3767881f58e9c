#include "handlers/iCalMacHandler.h"

#include "handlers/iCalMonitorThread.h"

CiCalMacHandler::CiCalMacHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CCalendarHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the system-store kind (stops the monitor first).
CiCalMacHandler::~CiCalMacHandler() = default;

// TODO: filled in with the system-store kind.
std::unique_ptr<CCalendarHandler> CiCalMacHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the system-store kind.
void CiCalMacHandler::Initialize(void*)
{
  m_Initialized = true;
}

// TODO: filled in with the system-store kind.
void CiCalMacHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the system-store kind.
bool CiCalMacHandler::Read()
{
  return true;
}

// TODO: filled in with the system-store kind.
bool CiCalMacHandler::Write(CIcalComponentArray&)
{
  return true;
}

// TODO: filled in with the system-store kind.
bool CiCalMacHandler::Remove(CIcalComponentArray&)
{
  return true;
}

// TODO: filled in with the system-store kind.
CalendarHandlerSetting** CiCalMacHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the system-store kind.
void CiCalMacHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the system-store kind.
wxString CiCalMacHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the system-store kind.
wxString CiCalMacHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the system-store kind.
void CiCalMacHandler::ReadSettings() {}

// TODO: filled in with the system-store kind.
void CiCalMacHandler::WriteSettings() {}

// TODO: filled in with the system-store kind.
void CiCalMacHandler::StartMonitor() {}

// TODO: filled in with the system-store kind.
void CiCalMacHandler::StopMonitor() {}

// TODO: filled in with the system-store kind.
wxString CiCalMacHandler::ConvertString(const char*)
{
  return wxString();
}

// TODO: filled in with the system-store kind.
void CiCalMacHandler::Log(int, const wxString&) {}
