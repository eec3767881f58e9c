// CToodledoHandler: the calendar kind "Toodledo", the tasks of one account
// (optionally one folder) kept in step by the calendar's sync worker. The
// handler keeps the settings and offers six rows. GUI thread, except
// SetUserId and SetSessionToken, which the worker calls.
#pragma once

#include <memory>
#include <mutex>

#include <wx/filename.h>
#include <wx/string.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "util/Collections.h"

// The settings of one Toodledo calendar; the worker gets its own copy.
// The user id and session token belong to the account group <kind>/<e-mail>.
struct ToodledoSettings
{
  bool m_PollForChanges = true;  // read the service every 60 minutes
  bool m_SuppressErrors = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;          // seconds since 1970; written by the download only
  ProxyParams m_Proxy;         // from the global settings
  wxFileName m_OfflineFolder;  // the backup directory
  wxString m_Folder;           // empty: all tasks
  wxString m_UserId;
  wxString m_SessionToken;  // plain in memory; the stored form in the settings file
  wxString m_Email;
  wxString m_Password;  // stored form in the handler; plain in the worker's copy
};

class CToodledoThread;

class CToodledoHandler : public CPluginHandler
{
public:
  CToodledoHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CToodledoHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override;
  void Initialize(void* data) override;
  void SetEnabled(bool enabled) override;
  wxString GetOfflineCopy() override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  wxString GetWizardDescription() override;
  wxString GetSuggestedName() override;

  void ReadSettings();
  // Nothing without a settings object or for the wizard's "Dummy" calendar.
  void WriteSettings();
  // Worker thread. Store the value and post it to the account group
  // (nothing for the wizard's "Dummy" calendar).
  void SetUserId(const wxString& value);
  void SetSessionToken(const wxString& value);
  // A copy of every field for a new worker, which owns it; the account's
  // values are taken under the lock the worker's setters hold.
  std::unique_ptr<ToodledoSettings> DuplicateSettings();
  // The account group "<kind>/<e-mail>" as a settings request names it;
  // false when the address cannot name a group. Off the GUI thread, only
  // under the account lock.
  bool GetAccountSection(wxString& section) const;
  // The name the session token's stored form is made under.
  wxString TokenSecretName() const;
  // The running sync worker, or null.
  CToodledoThread* GetThread() { return m_Thread.get(); }

  // Rows: e-mail, password, folder, poll for changes, suppress errors, offline copy.
  CHandlerSettingRows m_Settings{6};
  ToodledoSettings m_ToodledoSettings;

private:
  // Guards the user id and session token of m_ToodledoSettings, which the
  // worker's thread changes.
  std::mutex m_AccountGuard;
  std::unique_ptr<CToodledoThread> m_Thread;
};
