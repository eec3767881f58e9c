// CMicrosoftLiveHandler: the calendar kind "Outlook.com", one calendar of a
// Microsoft account kept in step by the calendar's sync worker. The handler
// keeps the settings, offers five rows, signs the user in (OAuth 2.0) and
// lists the account's calendars for the wizard. GUI thread, except
// RunSettingsAction (the wizard's action thread).
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "network/OAuthCalendar.h"
#include "util/Collections.h"

// The settings of one Outlook.com calendar; every worker gets its own copy.
// The tokens live in the group "Microsoft Live Auth"/<e-mail>, shared by all
// calendars of one account. No row edits KeepOfflineCopy: clearing it would
// delete the offline copy with the edits not yet uploaded.
struct MicrosoftLiveSettings : OAuthCalendarSettings
{
};

class CMicrosoftLiveThread;

class CMicrosoftLiveHandler
    : public COAuthCalendarHandler<CMicrosoftLiveHandler, MicrosoftLiveSettings, CMicrosoftLiveThread>
{
public:
  CMicrosoftLiveHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);

  // Written with its ".ics", as it always was, so existing offline copies
  // keep their names.
  wxString OfflineName() const override;

  // The settings group of the account's tokens.
  static const wchar_t c_AuthGroup[];
  // GUI thread. Asks for one token of the account to be written in its
  // stored form (an empty value deletes the key).
  static void StoreToken(const wxString& email, const wchar_t* key, const wxString& plain);

protected:
  wxString SignInAddress() const override;
  wxString SignInScope() const override;
  // The Live service checks the redirect against its registration.
  bool SignInLoopback() const override { return false; }
  // A new sign-in stands for the account now: a refresh token of an older
  // grant (perhaps revoked, perhaps of another user) would otherwise win.
  void SignedIn() override;
};
