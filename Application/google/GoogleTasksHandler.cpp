#include "google/GoogleTasksHandler.h"

CGoogleTasksHandler::CGoogleTasksHandler(wxConfigBase* config, const wxString& calendarId,
                                         const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the Google Tasks kind (stops and deletes the worker first).
CGoogleTasksHandler::~CGoogleTasksHandler() = default;

// TODO: filled in with the Google Tasks kind.
std::unique_ptr<CCalendarHandler> CGoogleTasksHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the Google Tasks kind.
void CGoogleTasksHandler::Initialize(void*) {}

// TODO: filled in with the Google Tasks kind.
void CGoogleTasksHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the Google Tasks kind.
wxString CGoogleTasksHandler::GetOfflineCopy()
{
  return wxString();
}

// TODO: filled in with the Google Tasks kind.
CalendarHandlerSetting** CGoogleTasksHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the Google Tasks kind.
void CGoogleTasksHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the Google Tasks kind.
wxString CGoogleTasksHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the Google Tasks kind.
wxString CGoogleTasksHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the Google Tasks kind.
wxString CGoogleTasksHandler::GetWizardButtonText()
{
  return wxString();
}

// TODO: filled in with the Google Tasks kind.
void CGoogleTasksHandler::RunPreSettingsAction(bool) {}

// TODO: filled in with the Google Tasks kind.
wxArrayInt CGoogleTasksHandler::RunSettingsAction(wxString&)
{
  return wxArrayInt();
}

// TODO: filled in with the Google Tasks kind.
void CGoogleTasksHandler::ReadSettings() {}

// TODO: filled in with the Google Tasks kind.
void CGoogleTasksHandler::WriteSettings() {}

std::unique_ptr<GoogleTasksSettings> CGoogleTasksHandler::DuplicateSettings()
{
  return std::make_unique<GoogleTasksSettings>(m_GoogleTasksSettings);
}
