#include "live/MicrosoftLiveHandler.h"

CMicrosoftLiveHandler::CMicrosoftLiveHandler(wxConfigBase* config, const wxString& calendarId,
                                             const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  ReadSettings();
}

// TODO: filled in with the Outlook.com kind (stops and deletes the worker first).
CMicrosoftLiveHandler::~CMicrosoftLiveHandler() = default;

// TODO: filled in with the Outlook.com kind.
std::unique_ptr<CCalendarHandler> CMicrosoftLiveHandler::Duplicate()
{
  return nullptr;
}

// TODO: filled in with the Outlook.com kind.
void CMicrosoftLiveHandler::Initialize(void*) {}

// TODO: filled in with the Outlook.com kind.
void CMicrosoftLiveHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

// TODO: filled in with the Outlook.com kind.
wxString CMicrosoftLiveHandler::GetOfflineCopy()
{
  return wxString();
}

// TODO: filled in with the Outlook.com kind.
CalendarHandlerSetting** CMicrosoftLiveHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the Outlook.com kind.
void CMicrosoftLiveHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the Outlook.com kind.
wxString CMicrosoftLiveHandler::GetWizardDescription()
{
  return wxString();
}

// TODO: filled in with the Outlook.com kind.
wxString CMicrosoftLiveHandler::GetSuggestedName()
{
  return wxString();
}

// TODO: filled in with the Outlook.com kind.
wxString CMicrosoftLiveHandler::GetWizardButtonText()
{
  return wxString();
}

// TODO: filled in with the Outlook.com kind.
void CMicrosoftLiveHandler::RunPreSettingsAction(bool) {}

// TODO: filled in with the Outlook.com kind.
wxArrayInt CMicrosoftLiveHandler::RunSettingsAction(wxString&)
{
  return wxArrayInt();
}

// TODO: filled in with the Outlook.com kind.
void CMicrosoftLiveHandler::ReadSettings() {}

// TODO: filled in with the Outlook.com kind.
void CMicrosoftLiveHandler::WriteSettings() {}

std::unique_ptr<MicrosoftLiveSettings> CMicrosoftLiveHandler::DuplicateSettings()
{
  return std::make_unique<MicrosoftLiveSettings>(m_MicrosoftLiveSettings);
}

// TODO: filled in with the Outlook.com kind.
wxArrayString CMicrosoftLiveHandler::ParseStrings(const wxString&, const wchar_t*)
{
  return wxArrayString();
}
