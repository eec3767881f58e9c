// CRTMHandler: the calendar kind "Remember The Milk", one task list (or all
// lists) of an account kept in step by the calendar's sync worker. The
// handler keeps the settings, offers four rows, and signs the user in (the
// service's desktop sign-in, with message boxes and the browser) when the
// wizard opens its page and before it starts the worker. GUI thread.
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "network/OnlineHandler.h"
#include "util/Collections.h"

// The settings of one Remember The Milk calendar; the worker gets its own copy.
// The token lives in the kind's group, shared by all calendars of the kind.
struct RTMSettings : OnlineKindSettings
{
  wxString m_List;          // empty: all lists
  int m_PollFrequency = 0;  // minutes; 0: never
  wxString m_AuthToken;     // plain in memory; the stored form in the settings file
};

class CRTMThread;

class CRTMHandler : public COnlineHandler<CRTMHandler, RTMSettings, CRTMThread>
{
public:
  CRTMHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);

  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  void InitSettings(CalendarHandlerSetting** settings) override;
  wxString GetSuggestedName() override;
  // With the kind's token, shared by its calendars.
  void ReadSettings() override;
  // The proxy password stays in stored form.
  std::unique_ptr<RTMSettings> DuplicateSettings() override;
  // Runs the sign-in on a short-lived client; its result.
  bool SignIn();

protected:
  // Signs in first; without a token only a calendar with an offline copy
  // starts its worker.
  bool PrepareWorker() override;
};
