// CToodledoHandler: the calendar kind "Toodledo", the tasks of one account
// (optionally one folder) kept in step by the calendar's sync worker. The
// handler keeps the settings and offers six rows. GUI thread, except
// SetUserId and SetSessionToken, which the worker calls.
#pragma once

#include <memory>
#include <mutex>

#include <wx/filename.h>
#include <wx/string.h>

#include "network/OnlineHandler.h"
#include "util/Collections.h"

// The settings of one Toodledo calendar; the worker gets its own copy.
// The user id and session token belong to the account group <kind>/<e-mail>.
struct ToodledoSettings : OnlineKindSettings
{
  bool m_PollForChanges = true;  // read the service every 60 minutes
  wxString m_Folder;             // empty: all tasks
  wxString m_UserId;
  wxString m_SessionToken;  // plain in memory; the stored form in the settings file
  wxString m_Email;
  wxString m_Password;  // stored form in the handler; plain in the worker's copy
};

class CToodledoThread;

class CToodledoHandler : public COnlineHandler<CToodledoHandler, ToodledoSettings, CToodledoThread>
{
public:
  CToodledoHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CToodledoHandler() override;

  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  wxString GetSuggestedName() override;
  // With the account's user id and token from the account group.
  void ReadSettings() override;
  // Worker thread. Store the value and post it to the account group
  // (nothing for the wizard's "Dummy" calendar).
  void SetUserId(const wxString& value);
  void SetSessionToken(const wxString& value);
  // The account's values are taken under the lock the worker's setters hold.
  std::unique_ptr<ToodledoSettings> DuplicateSettings() override;
  // The account group "<kind>/<e-mail>" as a settings request names it;
  // false when the address cannot name a group. Off the GUI thread, only
  // under the account lock.
  bool GetAccountSection(wxString& section) const;
  // The name the session token's stored form is made under.
  wxString TokenSecretName() const;

private:
  // Guards the user id and session token of m_KindSettings, which the
  // worker's thread changes.
  std::mutex m_AccountGuard;
};
