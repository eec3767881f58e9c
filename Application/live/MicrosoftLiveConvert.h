// CMicrosoftLiveConvert: the Outlook.com event record (a JSON object of the
// Live REST API) to a VEVENT and back, the service's time texts, and the
// edit reference that ties a VEVENT to its item address. Static functions
// without state; any worker thread may convert at the same time.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <wx/buffer.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

class CMicrosoftLiveHandler;
struct MicrosoftLiveSettings;
struct MicrosoftLive;

class CMicrosoftLiveConvert
{
public:
  CMicrosoftLiveConvert() = delete;

  // The UID prefix of every downloaded event and its edit reference.
  static const char c_UidPrefix[];    // "LIVE-EVENT-"
  static const char c_EditProperty[];  // "X-PLUMETRA-LIVE-EDIT"

  // The VEVENT of one record: times in UTC (dates for all-day events), UID
  // "LIVE-EVENT-" + id, the edit reference `liveCalendarId` + "|" + the REST
  // prefix + id. Null (and an error line) for a record without a usable id.
  // A JSON null counts as an absent member. `handler` only logs; the
  // settings and calendar record are not consulted.
  static IcalComponentPtr ToIcalEventComponent(const nlohmann::ordered_json& item, CMicrosoftLiveHandler* handler,
                                               const wxString& liveCalendarId, MicrosoftLiveSettings* settings,
                                               MicrosoftLive* calendar);
  // The JSON body (UTF-8) that creates (`newEvent`) or changes the event on
  // the service. Empty when a time names a zone that is not known, since
  // the instant it means cannot be told.
  static wxMemoryBuffer ToLiveEventComponent(icalcomponent* component, CMicrosoftLiveHandler* handler, bool newEvent,
                                             MicrosoftLiveSettings* settings);

  // "YYYY-MM-DDTHH:MM:SS" with "Z", "+HHMM"/"-HHMM" (or "+HH:MM") or no
  // zone (UTC), an optional ".fff" after the seconds. A UTC date-time; a
  // date for `allDay` or a text of 10 to 18 characters; libical's null time
  // (and an error line) for a text that is too short or holds no possible date.
  static icaltimetype ParseTime(const wxString& text, bool allDay, CMicrosoftLiveHandler* handler);
  // A date as local midnight with the computer's offset on that date
  // ("...T00:00:00+0200"); a date-time in UTC ("...Z"): one with a zone is
  // converted with it, a floating one taken as the computer's local time.
  static wxString FormatTime(const icaltimetype* time);
  // The computer's offset from UTC, in minutes east, at the local clock
  // reading `time` (daylight saving included).
  static int GetLocalTimeOffset(const icaltimetype* time);
  // The item address of the edit reference, "" when there is none or it
  // names another Live calendar (compared with case; a warning line).
  static wxString GetLivePath(icalcomponent* component, const wxString& liveCalendarId,
                              CMicrosoftLiveHandler* handler);
};
