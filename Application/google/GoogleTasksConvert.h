// CGoogleTasksConvert: one task of the Google Tasks service (a JSON object)
// to one VTODO and back, the service's date-time texts, and the task's edit
// reference (list id, "|", task address). Static only, no state; any thread.
// The handler passed in serves only as the log sink.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

#include "util/IcalHandles.h"

class CGoogleTasksHandler;

class CGoogleTasksConvert
{
public:
  CGoogleTasksConvert() = delete;

  // "GOOGLE-TASK-": a downloaded task's UID is this and the service's id.
  static const wchar_t c_UidPrefix[];
  static constexpr size_t c_UidPrefixLength = 12;
  static const char c_EditProperty[];      // "X-PLUMETRA-GOOGLE-EDIT"
  static const char c_StatusProperty[];    // "X-PLUMETRA-GOOGLE-STATUS"
  static const char c_PositionProperty[];  // "X-PLUMETRA-TASK-POSITION"
  static const char c_PreviousProperty[];  // "X-PLUMETRA-TASK-PREVIOUS"
  // The value of c_StatusProperty for a task the service reports deleted.
  static const wchar_t c_CancelledStatus[];

  // The VTODO of a task, or null (logged) when the task has no id, or
  // neither a title nor notes. `listId` is the configured list's id.
  static IcalComponentPtr ToIcalTaskComponent(const nlohmann::ordered_json& task, CGoogleTasksHandler* handler,
                                               const wxString& listId);
  // The upload body (UTF-8 JSON). `newTask`: no "id" member.
  static std::string ToGoogleTaskComponent(icalcomponent* component, CGoogleTasksHandler* handler, bool newTask);

  // "YYYY-MM-DD" gives a date; "YYYY-MM-DDThh:mm:ss[.fff](Z|+hh:mm|-hh:mm)"
  // a UTC date-time. Text too short, with a non-digit where a number
  // belongs, or naming an impossible date gives libical's null time
  // (logged "Unknown time format: %s"). `handler` may be null.
  static icaltimetype ParseTime(const wxString& text, CGoogleTasksHandler* handler);
  // A date as "YYYY-MM-DD"; any other time with its own wall-clock fields as
  // "YYYY-MM-DDThh:mm:ss.000", with "Z" only when it is marked UTC.
  static wxString FormatTime(const icaltimetype& time);

  // The address for an update or delete, or empty: no edit reference, one
  // naming another list (logged as a warning; the task counts as new) or an
  // address outside the configured service's task lists, which never gets
  // the account's token.
  static wxString GetGooglePath(icalcomponent* component, const wxString& listId, CGoogleTasksHandler* handler);
  // The service's address of a task list's tasks: "<API base>/tasks/v1/
  // lists/<list id percent-encoded>/tasks".
  static wxString ListTasksUrl(const wxString& listId);
  // `text` percent-encoded (UTF-8; only RFC 3986 unreserved characters kept).
  static wxString Encode(const wxString& text);
};
