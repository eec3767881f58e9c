// CGoogleTasksHandler: the calendar kind "Google Tasks", one task list of a
// Google account kept in step by the calendar's sync worker. The handler
// keeps the settings, offers five rows, signs the user in (OAuth 2.0) and
// lists the account's task lists for the wizard. GUI thread, except
// RunSettingsAction (the wizard's action thread).
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "util/Collections.h"

// The settings of one Google task list; every worker gets its own copy.
// The tokens live in the group "Google Tasks Auth"/<e-mail>, shared by all
// calendars of one account.
struct GoogleTasksSettings
{
  wxString m_TaskList;  // empty: the account's first list
  wxString m_Email;
  int m_PollFrequency = 0;  // minutes; 0 or less: none
  bool m_SuppressErrors = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;          // seconds since 1970; written by the worker only
  ProxyParams m_Proxy;         // from the global settings
  wxFileName m_OfflineFolder;  // the backup directory
  wxString m_AuthCode;      // plain in memory; the stored form in the settings file
  wxString m_RefreshToken;  // likewise
};

class CGoogleTasksThread;

class CGoogleTasksHandler : public CPluginHandler
{
public:
  CGoogleTasksHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CGoogleTasksHandler() override;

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
  std::unique_ptr<GoogleTasksSettings> DuplicateSettings();

  // The running sync worker, or null.
  CGoogleTasksThread* GetThread() { return m_Thread.get(); }

  // The settings group of the account's codes.
  static const wchar_t c_AuthGroup[];

  // Rows: e-mail, task list, poll, suppress errors, offline copy.
  CHandlerSettingRows m_Settings{5};
  GoogleTasksSettings m_GoogleTasksSettings;

private:
  // Quits and joins the worker, then deletes it.
  void StopThread();

  std::unique_ptr<CGoogleTasksThread> m_Thread;
  // The proxy password in plain text, decoded on the GUI thread for the
  // wizard's worker, which is made on the wizard's action thread.
  wxString m_PlainProxyPassword;
};
