// CNetworkHandler: the calendar kind "Network Shared Calendar", one
// iCalendar file at an http(s) or ftp(s) address, read and written whole by
// the calendar's sync thread. The handler keeps the settings and offers nine
// rows to the options dialog and the wizard; reading, writing and removing
// only queue operations (CPluginHandler). GUI thread.
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "network/OnlineHandler.h"
#include "util/Collections.h"

class CNetworkThread;

// The settings of one network calendar; every sync thread gets its own copy.
// The offline folder also holds the dated backups.
struct NetworkSettings : OnlineKindSettings
{
  wxString m_Url;
  wxString m_Username;
  wxString m_Password;      // stored form in the handler; plain in a thread's copy
  int m_PollFrequency = 0;  // minutes; 0: no automatic reads
  bool m_Backup = true;     // a dated backup before every upload
  bool m_SafeUpload = false;
  bool m_DontSendContinue = false;
  bool m_DisableCookies = false;
  int m_UseFTPS = 0;   // TLS level for ftp addresses
  int m_AuthType = 0;  // 0 Basic, 1 Digest, 2 GSS-Negotiate, 3 NTLM
};

class CNetworkHandler : public COnlineHandler<CNetworkHandler, NetworkSettings, CNetworkThread>
{
public:
  CNetworkHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);

  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  wxString GetSuggestedName() override;
  std::unique_ptr<NetworkSettings> DuplicateSettings() override;
  wxString OfflineName() const override;

  // The offline copy's name without folder and extension; also the stem of
  // the dated backups.
  static wxString OfflineName(const wxString& kindName, const wxString& calendarId, const wxString& url);
};
