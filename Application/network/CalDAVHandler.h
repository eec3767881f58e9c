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

#include "network/OnlineHandler.h"
#include "util/Collections.h"

class CCalDAVThread;

// The settings of one CalDAV calendar; every sync thread gets its own copy.
struct CalDAVSettings : OnlineKindSettings
{
  wxString m_Url;  // server, principal, calendar home or calendar address
  wxString m_Username;
  wxString m_Password;      // stored form
  wxString m_Calendar;      // display name of the chosen calendar
  int m_PollFrequency = 0;  // minutes; 0: no automatic reads
  bool m_DontSendContinue = false;
  bool m_DisableCookies = false;
  int m_AuthType = 0;  // 0 Basic, 1 Digest, 2 GSS-Negotiate, 3 NTLM
  int m_Support = 0;   // 0 automatic, 1 events, 2 tasks, 3 both
};

class CCalDAVHandler : public COnlineHandler<CCalDAVHandler, CalDAVSettings, CCalDAVThread>
{
public:
  CCalDAVHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CCalDAVHandler() override;

  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  // The calendar chosen on the server, else the address's last element
  // without its extension; empty for an address ending in "/".
  wxString GetSuggestedName() override;
  wxArrayInt RunSettingsAction(wxString& error) override;
  bool IsValidCalendar(int flags, int required) override;
  std::unique_ptr<CalDAVSettings> DuplicateSettings() override;

  // 1 events, 2 tasks, 3 both: "support", or what discovery found while it
  // is 0. Written by the sync thread, read by the GUI thread.
  std::atomic<int> m_EffectiveSupport{1};
};
