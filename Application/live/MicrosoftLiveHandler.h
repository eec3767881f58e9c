// CMicrosoftLiveHandler: the calendar kind "Outlook.com", one calendar of a
// Microsoft account kept in step by the calendar's sync worker. The handler
// keeps the settings, offers five rows, signs the user in (OAuth 2.0) and
// lists the account's calendars for the wizard. GUI thread, except
// RunSettingsAction (the wizard's action thread).
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "util/Collections.h"

// The settings of one Outlook.com calendar; every worker gets its own copy.
// The tokens live in the group "Microsoft Live Auth"/<e-mail>, shared by all
// calendars of one account.
struct MicrosoftLiveSettings
{
  wxString m_UID;       // the Live calendar id
  wxString m_Calendar;  // its name
  wxString m_Email;
  int m_PollFrequency = 0;  // minutes; 0: only on request
  bool m_SuppressErrors = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;          // written by the worker only
  ProxyParams m_Proxy;         // from the global settings
  wxFileName m_OfflineFolder;  // the backup directory
  wxString m_AuthCode;
  wxString m_RefreshToken;
};

class CMicrosoftLiveHandler : public CPluginHandler
{
public:
  CMicrosoftLiveHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CMicrosoftLiveHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override;
  void Initialize(void* data) override;
  void SetEnabled(bool enabled) override;
  wxString GetOfflineCopy() override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  wxString GetWizardDescription() override;
  wxString GetSuggestedName() override;
  wxString GetWizardButtonText() override;
  void RunPreSettingsAction(bool force) override;
  wxArrayInt RunSettingsAction(wxString& error) override;

  void ReadSettings();
  // Nothing without a settings object or for the wizard's "Dummy" calendar.
  void WriteSettings();
  // A copy of every field for a new worker, which owns it.
  std::unique_ptr<MicrosoftLiveSettings> DuplicateSettings();
  // The non-empty pieces of `text` between any of the separator characters.
  static wxArrayString ParseStrings(const wxString& text, const wchar_t* separators);

  // Rows: e-mail, calendar, UID, poll, suppress errors.
  CHandlerSettingRows m_Settings{5};
  MicrosoftLiveSettings m_MicrosoftLiveSettings;
  // TODO: the owned sync worker is added together with its thread class.
};
