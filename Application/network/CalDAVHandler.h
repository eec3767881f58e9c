// CCalDAVHandler: the calendar kind "CalDAV Calendar", one calendar on a
// CalDAV server kept in step by the calendar's sync thread. The handler keeps
// the settings, offers nine rows, lists the server's calendars for the
// wizard, and says whether the calendar takes events, tasks or both. GUI
// thread, except RunSettingsAction (the wizard's action thread).
#pragma once

#include <atomic>
#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "util/Collections.h"

class CCalDAVThread;

// The settings of one CalDAV calendar; every sync thread gets its own copy.
struct CalDAVSettings
{
  wxString m_Url;  // server, principal, calendar home or calendar address
  wxString m_Username;
  wxString m_Password;         // stored form
  wxString m_Calendar;         // display name of the chosen calendar
  int m_PollFrequency = 0;     // minutes; 0: no automatic reads
  wxFileName m_OfflineFolder;  // the backup directory
  ProxyParams m_Proxy;         // from the global settings
  bool m_SuppressErrors = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;  // seconds since 1970; written by the sync thread only
  bool m_DontSendContinue = false;
  bool m_DisableCookies = false;
  int m_AuthType = 0;  // 0 Basic, 1 Digest, 2 GSS-Negotiate, 3 NTLM
  int m_Support = 0;   // 0 automatic, 1 events, 2 tasks, 3 both
};

class CCalDAVHandler : public CPluginHandler
{
public:
  CCalDAVHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CCalDAVHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override;
  void Initialize(void* data) override;
  void SetEnabled(bool enabled) override;
  wxString GetOfflineCopy() override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  wxString GetWizardDescription() override;
  wxString GetSuggestedName() override;
  wxString GetWizardButtonText() override;
  wxArrayInt RunSettingsAction(wxString& error) override;
  bool IsValidCalendar(int flags, int required) override;

  void ReadSettings();
  // Nothing without a settings object or for the wizard's "Dummy" calendar.
  void WriteSettings();
  // A copy of every field for a new worker, which owns it.
  std::unique_ptr<CalDAVSettings> DuplicateSettings();
  // The program's X- properties of a component ("X-PLUMETRA-CALDAV-HREF",
  // "X-PLUMETRA-CALDAV-ETAG"); `name` is the ASCII property name.
  static icalproperty* GetFirstXProperty(icalcomponent* component, const char* name);
  static void RemoveXProperty(icalcomponent* component, const char* name);
  // Replaces every property of that name.
  static void CreateXProperty(icalcomponent* component, const char* name, const wxString& value);
  // Empty when there is none.
  static wxString GetXProperty(icalcomponent* component, const char* name);
  static wxString ConvertString(const char* text);
  // The running sync thread, or null.
  CCalDAVThread* GetThread() { return m_Thread.get(); }

  // Rows: URL, user, password, calendar, poll, suppress errors, offline copy, authentication, support.
  CHandlerSettingRows m_Settings{9};
  CalDAVSettings m_CalDAVSettings;
  // 1 events, 2 tasks, 3 both: "support", or what discovery found while it
  // is 0. Written by the sync thread, read by the GUI thread.
  std::atomic<int> m_EffectiveSupport{1};

private:
  // Quits and joins the thread, then deletes it.
  void StopThread();

  std::unique_ptr<CCalDAVThread> m_Thread;
};
