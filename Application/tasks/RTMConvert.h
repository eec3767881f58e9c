// CRTMConvert: static conversions between Remember The Milk task series and
// VTODO components, and the formats the program keeps on the service for
// what the service has no field of its own for: the service time text, the
// two hidden notes ("P2:data" and "P2:description") and the repeat text.
// No state; any thread. The handler passed in only receives log lines and
// may be null.
#pragma once

#include <wx/string.h>

#include "util/IcalHandles.h"

class CPluginHandler;
class wxXmlNode;

// The values the service's write calls take for one task. All texts pass
// unchanged: nothing is trimmed or escaped.
struct RTMFields
{
  wxString name;
  wxString due;  // service time text; empty without a usable due time
  wxString data;  // body of the "P2:data" note; always holds "Status: "
  wxString dataId;
  wxString description;
  wxString descriptionId;
  wxString hasDueTime;  // "1" with a time of day, "0" for a date, empty without due
  wxString priority;    // "0" to "3"; empty without PRIORITY
  wxString repeat;
  wxString tags;  // categories joined by ",", blanks as "_"
  wxString url;
  bool completed = false;
};

class CRTMConvert
{
public:
  CRTMConvert() = delete;

  // ---- VTODO to the service ----
  static RTMFields ToRTMFields(icalcomponent* component, CPluginHandler* handler);
  // "YYYY-MM-DD" for a date, else "YYYY-MM-DDThh:mm:ss" with "Z" for UTC
  // only; the fields are printed as they stand, no zone conversion.
  static wxString FormatTime(const icaltimetype& time);
  // Empty without an RRULE, without a due time, and for a rule the service
  // cannot be told (hourly and finer, or no matching text).
  static wxString ConvertRecurrencyToRepeat(icalcomponent* component);
  // Splits the UID "<list>:<series>" and reads the task id; false (logged)
  // without a UID or a colon in it.
  static bool GetRTMIds(icalcomponent* component, wxString& listId, wxString& seriesId, wxString& taskId,
                        CPluginHandler* handler);

  // ---- The service to VTODO ----
  // A new VTODO (the caller owns it) from one "taskseries" element; null,
  // logged, when the series, task or list id is missing.
  static IcalComponentPtr ToIcalComponent(const wxXmlNode* taskseries, const wxString& listId,
                                          CPluginHandler* handler);
  // A service time text as UTC (or a date); libical's null time, logged as
  // "Unknown time format", when the text is not one.
  static icaltimetype ParseTime(const wxString& text, CPluginHandler* handler);
  // A DATE value for a date, else DATE-TIME.
  static void AddIcalProperty(icalcomponent* component, int kind, const icaltimetype& time);
  // TEXT, or a URI for the URL property.
  static void AddIcalProperty(icalcomponent* component, int kind, const wxString& text);
  static void AddIcalProperty(icalcomponent* component, int kind, const int* value);

  // Codes of the "Status: " line, fixed by the notes already on the service.
  static int StatusToCode(int icalStatus);
  static int CodeToStatus(int code);  // 0 when the code is unknown

  static const wchar_t c_DataNoteTitle[];         // "P2:data"
  static const wchar_t c_DescriptionNoteTitle[];  // "P2:description"
};
