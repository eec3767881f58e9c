#include "google/GoogleCalendarHandler.h"

CGoogleCalendarHandler::CGoogleCalendarHandler(wxConfigBase* config, const wxString& calendarId,
                                               const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the Google Calendar kind (stops and deletes the worker first).
CGoogleCalendarHandler::~CGoogleCalendarHandler() = default;

// TODO: filled in with the Google Calendar kind.
std::unique_ptr<CCalendarHandler> CGoogleCalendarHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the Google Calendar kind.
void CGoogleCalendarHandler::Initialize(void*) {}

// TODO: filled in with the Google Calendar kind.
void CGoogleCalendarHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the Google Calendar kind.
wxString CGoogleCalendarHandler::GetOfflineCopy()
{
  return wxString();
}

// TODO: filled in with the Google Calendar kind.
CalendarHandlerSetting** CGoogleCalendarHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the Google Calendar kind.
void CGoogleCalendarHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the Google Calendar kind.
wxString CGoogleCalendarHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the Google Calendar kind.
wxString CGoogleCalendarHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the Google Calendar kind.
wxString CGoogleCalendarHandler::GetWizardButtonText()
{
  return wxString();
}

// TODO: filled in with the Google Calendar kind.
void CGoogleCalendarHandler::RunPreSettingsAction(bool) {}

// TODO: filled in with the Google Calendar kind.
wxArrayInt CGoogleCalendarHandler::RunSettingsAction(wxString&)
{
  return wxArrayInt();
}

// TODO: filled in with the Google Calendar kind.
void CGoogleCalendarHandler::ReadSettings() {}

// TODO: filled in with the Google Calendar kind.
void CGoogleCalendarHandler::WriteSettings() {}

std::unique_ptr<GoogleCalendarSettings> CGoogleCalendarHandler::DuplicateSettings()
{
  return std::make_unique<GoogleCalendarSettings>(m_GoogleCalendarSettings);
}

// TODO: filled in with the Google Calendar kind.
wxArrayString CGoogleCalendarHandler::ParseStrings(const wxString&, const wchar_t*)
{
  return wxArrayString();
}
