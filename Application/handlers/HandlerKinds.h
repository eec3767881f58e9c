// CHandlerKinds: the makers of calendar handlers, by kind name. The kinds of
// this folder (iCalendar Format, Comma Separated Values, Mac iCal) are always
// known; the kinds that talk to services join when their folder's
// registration function runs, which the application does at start-up and
// tests do when they need them. Process-wide; GUI thread only.
#pragma once

#include <memory>

#include <wx/string.h>

class CCalendarHandler;
class wxConfigBase;

class CHandlerKinds
{
public:
  // Makes the handler of calendar `calendarId` of the given kind over the
  // settings store (which may be null).
  using Factory = std::unique_ptr<CCalendarHandler> (*)(wxConfigBase* config, const wxString& calendarId,
                                                        const wxString& kind);

  // A maker for the handler class: what most registrations pass.
  template <class Handler>
  static std::unique_ptr<CCalendarHandler> Make(wxConfigBase* config, const wxString& calendarId,
                                                const wxString& kind)
  {
    return std::make_unique<Handler>(config, calendarId, kind);
  }

  // Replaces an earlier maker of the same name; registering again is harmless.
  static void Register(const wxString& kind, Factory factory);
  // Null for a kind without a maker; names compare with case.
  static std::unique_ptr<CCalendarHandler> Create(const wxString& kind, wxConfigBase* config,
                                                  const wxString& calendarId);
};
