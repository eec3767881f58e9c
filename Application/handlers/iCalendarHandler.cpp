#include "handlers/iCalendarHandler.h"

#include "handlers/MonitorThread.h"

CiCalendarHandler::CiCalendarHandler(wxConfigBase* config, const wxString& calendarId,
                                     const wxString& kindName)
    : CCalendarHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the iCalendar-file kind (stops the monitor first).
CiCalendarHandler::~CiCalendarHandler() = default;

// TODO: filled in with the iCalendar-file kind.
std::unique_ptr<CCalendarHandler> CiCalendarHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the iCalendar-file kind.
void CiCalendarHandler::Initialize(void*)
{
  m_Initialized = true;
}

// TODO: filled in with the iCalendar-file kind.
void CiCalendarHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the iCalendar-file kind.
bool CiCalendarHandler::Read()
{
  return false;
}

// TODO: filled in with the iCalendar-file kind.
bool CiCalendarHandler::Write(CIcalComponentArray&)
{
  return false;
}

// TODO: filled in with the iCalendar-file kind.
bool CiCalendarHandler::Remove(CIcalComponentArray&)
{
  return false;
}

// TODO: filled in with the iCalendar-file kind.
bool CiCalendarHandler::Import(CIcalComponentArray&, const wxString&)
{
  return false;
}

// TODO: filled in with the iCalendar-file kind.
bool CiCalendarHandler::CanImport(const wxString&)
{
  return false;
}

// TODO: filled in with the iCalendar-file kind.
bool CiCalendarHandler::Export(const CIcalComponentArray&, const wxString&)
{
  return false;
}

// TODO: filled in with the iCalendar-file kind.
wxString CiCalendarHandler::GetImportString()
{
  return wxString();
}

// TODO: filled in with the iCalendar-file kind.
wxString CiCalendarHandler::GetExportString()
{
  return wxString();
}

// TODO: filled in with the iCalendar-file kind.
CalendarHandlerSetting** CiCalendarHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the iCalendar-file kind.
void CiCalendarHandler::SetSettings(CalendarHandlerSetting**) {}

wxString CiCalendarHandler::GetBackupFile()
{
  return m_FileName;
}

// TODO: filled in with the iCalendar-file kind.
wxString CiCalendarHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the iCalendar-file kind.
wxString CiCalendarHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the iCalendar-file kind.
void CiCalendarHandler::ReadSettings() {}

// TODO: filled in with the iCalendar-file kind.
void CiCalendarHandler::WriteSettings() {}

// TODO: filled in with the iCalendar-file kind.
void CiCalendarHandler::StartMonitor() {}

// TODO: filled in with the iCalendar-file kind.
void CiCalendarHandler::UpdateXCalName(icalcomponent*) {}

// TODO: filled in with the iCalendar-file kind.
void CiCalendarHandler::Log(int, const wxString&) {}
