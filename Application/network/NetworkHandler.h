// CNetworkHandler: the calendar kind "Network Shared Calendar", one
// iCalendar file at an http(s) or ftp(s) address, read and written whole by
// the calendar's sync thread. The handler keeps the settings and offers nine
// rows to the options dialog and the wizard; reading, writing and removing
// only queue operations (CPluginHandler). GUI thread.
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "util/Collections.h"

class CNetworkThread;

// The settings of one network calendar; every sync thread gets its own copy.
struct NetworkSettings
{
  wxString m_Url;
  wxString m_Username;
  wxString m_Password;         // stored form in the handler; plain in a thread's copy
  int m_PollFrequency = 0;     // minutes; 0: no automatic reads
  bool m_Backup = true;        // a dated backup before every upload
  wxFileName m_OfflineFolder;  // offline copy and backups; the backup directory
  ProxyParams m_Proxy;         // from the global settings
  bool m_SuppressErrors = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;  // seconds since 1970; written by the sync thread only
  bool m_SafeUpload = false;
  bool m_DontSendContinue = false;
  bool m_DisableCookies = false;
  int m_UseFTPS = 0;   // TLS level for ftp addresses
  int m_AuthType = 0;  // 0 Basic, 1 Digest, 2 GSS-Negotiate, 3 NTLM
};

class CNetworkHandler : public CPluginHandler
{
public:
  CNetworkHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CNetworkHandler() override;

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
  // The offline copy's name without folder and extension; also the stem of
  // the dated backups.
  static wxString OfflineName(const wxString& kindName, const wxString& calendarId, const wxString& url);
  // The running sync thread, or null.
  CNetworkThread* GetThread() { return m_Thread.get(); }

  // Rows: URL, user, password, poll, backup, suppress errors, offline copy, safe upload, authentication.
  CHandlerSettingRows m_Settings{9};
  NetworkSettings m_NetworkSettings;

private:
  // Quits and joins the thread, then deletes it.
  void StopThread();

  std::unique_ptr<CNetworkThread> m_Thread;
};
