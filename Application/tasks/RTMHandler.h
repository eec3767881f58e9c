// CRTMHandler: the calendar kind "Remember The Milk", one task list (or all
// lists) of an account kept in step by the calendar's sync worker. The
// handler keeps the settings, offers four rows, and signs the user in (the
// service's desktop sign-in, with message boxes and the browser) when the
// wizard opens its page and before it starts the worker. GUI thread.
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "util/Collections.h"

// The settings of one Remember The Milk calendar; the worker gets its own copy.
// The token lives in the kind's group, shared by all calendars of the kind.
struct RTMSettings
{
  wxString m_List;          // empty: all lists
  int m_PollFrequency = 0;  // minutes; 0: never
  bool m_SuppressErrors = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;          // written by the download only
  ProxyParams m_Proxy;         // from the global settings
  wxFileName m_OfflineFolder;  // the backup directory
  wxString m_AuthToken;  // plain in memory; the stored form in the settings file
};

class CRTMThread;

class CRTMHandler : public CPluginHandler
{
public:
  CRTMHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CRTMHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override;
  void Initialize(void* data) override;
  void SetEnabled(bool enabled) override;
  wxString GetOfflineCopy() override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  void InitSettings(CalendarHandlerSetting** settings) override;
  wxString GetWizardDescription() override;
  wxString GetSuggestedName() override;

  void ReadSettings();
  // Nothing without a settings object or for the wizard's "Dummy" calendar.
  void WriteSettings();
  // A copy of every field for a new worker, which owns it (proxy password
  // still in stored form).
  std::unique_ptr<RTMSettings> DuplicateSettings() const;
  // Runs the sign-in on a short-lived client; its result.
  bool SignIn();
  // The running sync worker, or null.
  CRTMThread* GetThread() { return m_Thread.get(); }

  // Rows: list, poll, suppress errors, offline copy.
  CHandlerSettingRows m_Settings{4};
  RTMSettings m_RTMSettings;

private:
  std::unique_ptr<CRTMThread> m_Thread;
};
