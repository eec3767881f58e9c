// CGoogleCalendarHandler: the calendar kind "Google Calendar (v3)", one
// calendar of a Google account kept in step by the calendar's sync worker.
// The handler keeps the settings (with the colour-to-category map), offers
// twenty rows, signs the user in (OAuth 2.0) and lists the account's
// calendars for the wizard. GUI thread, except RunSettingsAction (the
// wizard's action thread).
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "network/OAuthCalendar.h"
#include "util/Collections.h"

// The settings of one Google calendar; every worker gets its own copy.
// The tokens live in the group "Google Calendar Auth"/<e-mail>, shared by all
// calendars of one account.
struct GoogleCalendarSettings : OAuthCalendarSettings
{
  bool m_IgnorePrivate = false;
  int m_ImportLimit = 0;  // 0-5, index into the import-limit choices
  CStringMap m_ColorMap;  // colour name -> category name (empty: none)
  CStringMap m_Palette;   // colour name -> the provider's colour id; never stored
};

class CGoogleCalendarThread;

class CGoogleCalendarHandler
    : public COAuthCalendarHandler<CGoogleCalendarHandler, GoogleCalendarSettings, CGoogleCalendarThread>
{
public:
  CGoogleCalendarHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);

  std::unique_ptr<GoogleCalendarSettings> DuplicateSettings() override;

  // The eleven colour names, in the order they are read.
  static const wchar_t* const c_ColorNames[11];
  // The settings group of the account's tokens.
  static const wchar_t c_AuthGroup[];

protected:
  wxString SignInAddress() const override;
  wxString SignInScope() const override;
  // Offline copy, private events, import limit and the colour map.
  void FillOwnRows() override;
  void ReadOwnRows() override;
  // The colour map follows the keys, in a group of its own.
  void ReadKindKeys() override;
  void WriteKindKeys() override;
};
