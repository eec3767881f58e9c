// CGoogleCalendarConvert: static conversions between one event resource of
// the Google Calendar API (JSON) and one VEVENT, the service's time texts,
// and the address an event lives under. Never instantiated and without
// state; runs on the calendar's sync thread, reading only the worker's own
// settings copy and calendar entry.
#pragma once

#include <string>

#include <wx/string.h>
#include <nlohmann/json_fwd.hpp>

#include "util/IcalHandles.h"

class CGoogleCalendarHandler;
struct GoogleCalendar;
struct GoogleCalendarSettings;

class CGoogleCalendarConvert
{
 public:
  using Json = nlohmann::ordered_json;

  CGoogleCalendarConvert() = delete;

  // "GOOGLE-EVENT-": the UID of an event is this and the service's id.
  static const wchar_t c_UidPrefix[];
  // The keys of the program's shared extended properties.
  static const char c_CategoriesKey[];
  static const char c_AckKey[];
  static const char c_UrlKey[];

  // ---- From the service ----
  // A new VEVENT, or null when the event has no usable id or is private
  // while "IgnorePrivate" is set. `settings` may be null; `defaultReminders`
  // may be null (no default reminders).
  static IcalComponentPtr ToIcalEventComponent(const Json& event, CGoogleCalendarHandler* handler,
                                               const wxString& calendarId,
                                               const GoogleCalendarSettings* settings,
                                               const GoogleCalendar& calendar, const Json* defaultReminders);
  // A date ("yyyy-mm-dd") or an RFC 3339 date-time. With a known event zone
  // other than "UTC" the result is in that zone; otherwise a date-time ends
  // in UTC. A text that does not have the shape logs "Unknown time format"
  // and gives libical's null time.
  static icaltimetype ParseTime(const wxString& text, CGoogleCalendarHandler* handler,
                                const wxString& eventZone, const wxString& calendarZone);
  // One VALARM of a reminder; a null reminder gives a VALARM typed "none".
  static IcalComponentPtr CreateIcalAlarm(const Json& reminder);

  // ---- To the service ----
  // The JSON body (UTF-8, indented) of a POST (`newEvent`) or a PUT.
  static std::string ToGoogleEventComponent(icalcomponent* event, CGoogleCalendarHandler* handler,
                                            bool newEvent, const GoogleCalendarSettings& settings);
  // "start" or "end"; `single` is true for an event without RRULE.
  static Json CreateTime(const icaltimetype& time, CGoogleCalendarHandler* handler, bool single);
  // `zone` may be null: a time that is neither UTC nor a date is then the
  // computer's local time and is written in UTC.
  static wxString FormatTime(const icaltimetype& time, icaltimezone* zone);
  // The computer's offset from UTC in minutes (east positive) at that wall-clock time.
  static int GetLocalTimeOffset(const icaltimetype& time);
  static void CreateRecurrence(Json& body, icalcomponent* event);
  static Json CreateGoogleAlarms(icalcomponent* event);

  // ---- Edit references ----
  // The event's resource address for `calendarId`, or empty: when it has no
  // edit reference, when the reference names another calendar, or when its
  // address is not an event of that calendar under the configured API base
  // (the access token goes nowhere else).
  static wxString GetGooglePath(icalcomponent* event, const wxString& calendarId,
                                CGoogleCalendarHandler* handler);
  // The event's version as the service last sent it, for If-Match; empty
  // when none was kept.
  static wxString GetEtag(icalcomponent* event);
  // The address of `id` in `calendarId` (an id as the calendar list gives it).
  static wxString EventAddress(const wxString& calendarId, const wxString& id);
};
