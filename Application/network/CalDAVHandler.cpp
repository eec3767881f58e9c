#include "network/CalDAVHandler.h"

CCalDAVHandler::CCalDAVHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the CalDAV kind (stops and deletes the worker first).
CCalDAVHandler::~CCalDAVHandler() = default;

// TODO: filled in with the CalDAV kind.
std::unique_ptr<CCalendarHandler> CCalDAVHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the CalDAV kind.
void CCalDAVHandler::Initialize(void*) {}

// TODO: filled in with the CalDAV kind.
void CCalDAVHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the CalDAV kind.
wxString CCalDAVHandler::GetOfflineCopy()
{
  return wxString();
}

// TODO: filled in with the CalDAV kind.
CalendarHandlerSetting** CCalDAVHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the CalDAV kind.
void CCalDAVHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the CalDAV kind.
wxString CCalDAVHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the CalDAV kind.
wxString CCalDAVHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the CalDAV kind.
wxString CCalDAVHandler::GetWizardButtonText()
{
  return wxString();
}

// TODO: filled in with the CalDAV kind.
wxArrayInt CCalDAVHandler::RunSettingsAction(wxString&)
{
  return wxArrayInt();
}

// TODO: filled in with the CalDAV kind.
bool CCalDAVHandler::IsValidCalendar(int flags, int required)
{
  return CCalendarHandler::IsValidCalendar(flags, required);
}

// TODO: filled in with the CalDAV kind.
void CCalDAVHandler::ReadSettings() {}

// TODO: filled in with the CalDAV kind.
void CCalDAVHandler::WriteSettings() {}

std::unique_ptr<CalDAVSettings> CCalDAVHandler::DuplicateSettings()
{
  return std::make_unique<CalDAVSettings>(m_CalDAVSettings);
}

// TODO: filled in with the CalDAV kind.
icalproperty* CCalDAVHandler::GetFirstXProperty(icalcomponent*, const char*)
{
  return nullptr;
}

// TODO: filled in with the CalDAV kind.
void CCalDAVHandler::RemoveXProperty(icalcomponent*, const char*) {}

// TODO: filled in with the CalDAV kind.
void CCalDAVHandler::CreateXProperty(icalcomponent*, const char*, const wxString&) {}

// TODO: filled in with the CalDAV kind.
wxString CCalDAVHandler::GetXProperty(icalcomponent*, const char*)
{
  return wxString();
}

// TODO: filled in with the CalDAV kind.
wxString CCalDAVHandler::ConvertString(const char*)
{
  return wxString();
}
