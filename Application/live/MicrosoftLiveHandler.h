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
  wxString m_AuthCode;         // plain in memory; the stored form in the settings file
  wxString m_RefreshToken;     // likewise
};

class CMicrosoftLiveThread;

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
  // A calendar choice "name||id" split at its last "||", so a name may hold
  // "|"; false (and nothing set) when either side would be empty.
  static bool SplitChoice(const wxString& entry, wxString& name, wxString& id);

  // The settings group of the account's tokens.
  static const wchar_t c_AuthGroup[];
  // GUI thread. Asks for one token of the account to be written in its
  // stored form (an empty value deletes the key).
  static void StoreToken(const wxString& email, const wchar_t* key, const wxString& plain);
  // Any thread: StoreToken on the GUI thread, so the plain value never
  // travels in a settings request.
  static void StoreTokenLater(const wxString& email, const wchar_t* key, const wxString& plain);

  // The offline copy's name as the path helper takes it (GetOfflineCopy and
  // the worker agree on it).
  wxString OfflineName() const;
  // The running sync worker, or null.
  CMicrosoftLiveThread* GetThread() { return m_Thread.get(); }

  // Rows: e-mail, calendar, UID, poll, suppress errors.
  CHandlerSettingRows m_Settings{5};
  MicrosoftLiveSettings m_MicrosoftLiveSettings;

private:
  // Quits and joins the worker, then deletes it.
  void StopThread();

  std::unique_ptr<CMicrosoftLiveThread> m_Thread;
  // The proxy password in plain text, decoded on the GUI thread for the
  // wizard's worker, which is made on the wizard's action thread.
  wxString m_PlainProxyPassword;
};
