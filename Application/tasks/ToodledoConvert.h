// CToodledoConvert: the static converter between the task records of the
// Toodledo replies and the VTODOs of the calendar model, both ways, with the
// translation between the service's repeat texts and RRULEs. Keeps no
// state; runs on the calendar's worker thread.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <libical/ical.h>

class CToodledoHandler;
class wxXmlNode;

class CToodledoConvert
{
public:
  CToodledoConvert() = delete;

  // ---- Reading ----
  // A new VTODO for the task element, or null for a record of another
  // folder than `folderId` (when that is not empty) or without an id.
  static icalcomponent* ToIcalComponent(wxXmlNode* task, CToodledoHandler* handler, const wxString& folderId);
  // The content of the element's first child node; empty for null or none.
  static wxString GetContent(const wxXmlNode* node);
  static void AddIcalProperty(icalcomponent* component, icalproperty_kind kind, const wxString& text);
  static void AddIcalProperty(icalcomponent* component, icalproperty_kind kind, const icaltimetype& time);
  static void AddIcalProperty(icalcomponent* component, icalproperty_kind kind, const int* value);
  // The UTC fields of the timestamp's instant, without zone; a DATE when
  // `dateOnly`.
  static icaltimetype ParseTime(const wxString& timestamp, bool dateOnly);
  // Pieces between any of `delimiters`, trimmed; empty pieces dropped.
  static wxArrayString ParseStrings(const wxString& text, const wxString& delimiters);
  // Adds at most one RRULE for the repeat text; an unknown text is logged.
  static void CreateRecurrence(icalcomponent* component, wxString repeat, CToodledoHandler* handler);

  // ---- Writing ----
  // The "tasks" value of an add or edit call, ready for the address.
  // `isNew` tells whether the task has no service id yet.
  static wxString ToToodledoTask(icalcomponent* component, CToodledoHandler* handler, bool& isNew,
                                 const wxString& folderId);
  // One member `"name":"value"` and its separator, the value already escaped.
  static wxString CreateField(const wxString& name, const wxString& value);
  // A text as a JSON string's content: backslash first, then quotes, line
  // breaks and every other control character.
  static wxString EscapeJson(const wxString& text);
  // `text` cut to `limit` whole characters, escaped for JSON and the address.
  static wxString EncodeText(const wxString& text, size_t limit);
  // Seconds since 1970 as decimal text; "-1" only for an invalid time.
  static wxString FormatTime(const icaltimetype& time);
  // The repeat text of the first RRULE; empty when there is none to send.
  static wxString ConvertRecurrencyToRepeat(icalcomponent* component);

  static const char c_PositionProperty[];  // "X-PLUMETRA-TASK-POSITION"
  static const char c_AlarmAckProperty[];  // "X-PLUMETRA-LASTALARMACK"
  static const size_t c_TitleLimit = 256;
  static const size_t c_TagLimit = 64;
  static const size_t c_NoteLimit = 32000;
};
