// CGoogleTasksHandler: the calendar kind "Google Tasks", one task list of a
// Google account kept in step by the calendar's sync worker. The handler
// keeps the settings, offers five rows, signs the user in (OAuth 2.0) and
// lists the account's task lists for the wizard. GUI thread, except
// RunSettingsAction (the wizard's action thread).
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "network/OAuthHandler.h"
#include "util/Collections.h"

// The settings of one Google task list; every worker gets its own copy.
// The tokens live in the group "Google Tasks Auth"/<e-mail>, shared by all
// calendars of one account.
struct GoogleTasksSettings : OAuthKindSettings
{
  wxString m_TaskList;      // empty: the account's first list
  int m_PollFrequency = 0;  // minutes; 0 or less: none
};

class CGoogleTasksThread;

class CGoogleTasksHandler : public COAuthHandler<CGoogleTasksHandler, GoogleTasksSettings, CGoogleTasksThread>
{
public:
  CGoogleTasksHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);

  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  wxString GetSuggestedName() override;
  wxArrayInt RunSettingsAction(wxString& error) override;
  std::unique_ptr<GoogleTasksSettings> DuplicateSettings() override;

  // The settings group of the account's codes.
  static const wchar_t c_AuthGroup[];

protected:
  wxString SignInAddress() const override;
  wxString SignInScope() const override;
};
