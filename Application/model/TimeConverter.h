// CTimeConverter: every conversion between libical times and wxDateTime,
// and the program's access to its table of known time zones
// (CTimeZoneTable). Static only. The GUI thread builds, reads and clears the
// table; sync threads add zones and look them up through Plumetra_AddTimeZone
// and Plumetra_FindTimeZone.
//
// A wxDateTime made without a target zone is an absolute instant; made with
// one, it is that zone's wall-clock time held as a local time. Floating and
// date-only values are local wall-clock values. No time is wxDefaultDateTime.
#pragma once

#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "handlers/TimeZoneTable.h"
#include "util/IcalHandles.h"

class CalendarComponent;

// Dates read from a component, in property order.
using CDateArray = std::vector<std::unique_ptr<wxDateTime>>;

class CTimeConverter
{
public:
  CTimeConverter() = delete;

  // Rebuilds the table from libical's built-in zones; call once libical's
  // zone directory is set.
  static void Initialize();
  static void Clear();
  // Stores a copy under the name unless the name is already taken (a stored
  // zone is never replaced: pointers to it are handed out); the caller keeps
  // `zone`. Any thread.
  static void AddTimeZone(const wxString& name, icaltimezone* zone);
  // Null for an unknown name; never adds to the table. Any thread.
  static icaltimezone* FindTimeZone(const wxString& name);
  // The zone configured for the first of the record's calendars that names one.
  static icaltimezone* FindTimeZone(CalendarComponent* record);
  // The zone named by the TZID of DTSTART, else DTEND, else DUE.
  static icaltimezone* CheckForTimeZone(icalcomponent* component);
  // `kind` is libical's icalproperty_kind.
  static icaltimezone* GetTimeZoneFromDateTime(icalcomponent* component, int kind);
  static icaltimezone* GetTimeZoneFromTime(CalendarComponent* record);
  // `zone` may be null; allDay is left alone when there is no time.
  static wxDateTime GetStartTime(icalcomponent* component, icaltimezone* zone, bool& allDay);
  // The due time for a VTODO.
  static wxDateTime GetEndTime(icalcomponent* component, icaltimezone* zone, bool& allDay);
  // Which of the recurrence properties an item has, seen in the same walk
  // over its properties as its times, and what its DTSTART gave.
  struct RecurrenceKinds
  {
    bool rule = false;        // an RRULE
    bool dates = false;       // an RDATE
    bool exceptions = false;  // an EXDATE
    bool startGiven = false;  // DTSTART holds a time other than libical's null one, possible or not
    bool startRead = false;   // the start read is DTSTART's own, not the end standing in for it
  };
  // The first property of each kind that the time readers look at, as one
  // walk over an item's properties finds them.
  struct TimeProperties
  {
    icalproperty* start = nullptr;
    icalproperty* end = nullptr;
    icalproperty* duration = nullptr;
    icalproperty* due = nullptr;
    RecurrenceKinds kinds;  // without the start's fields
  };
  // Up to c_MostExtraKinds further kinds (icalproperty_kind values) are
  // found in the same walk, the first of each into `extra` (null for none):
  // for a reader that walks the item anyway. Null component: none.
  static constexpr size_t c_MostExtraKinds = 8;
  static TimeProperties FindTimeProperties(icalcomponent* component, const int* extraKinds = nullptr,
                                           icalproperty** extra = nullptr, size_t extraCount = 0);
  // True when the start or the end is a time. `kinds` may be null. `found`:
  // FindTimeProperties of the record's component, if the caller has it.
  static bool GetStartAndEndTimes(CalendarComponent* record, wxDateTime& start, wxDateTime& end, bool& allDay,
                                  bool useOwnZone, RecurrenceKinds* kinds = nullptr,
                                  const TimeProperties* found = nullptr);
  // The start of `component` read from `property` (its first DTSTART, or
  // null) in `zone` as GetStartAndEndTimes reads it; `given` as
  // RecurrenceKinds::startGiven. For a reader that found the property in a
  // walk of its own.
  static wxDateTime GetStartFrom(icalcomponent* component, icalproperty* property, icaltimezone* zone, bool& given);
  // The first property of the kind as libical's time, its TZID resolved
  // against the table as the readers above resolve it; the null time when
  // there is none. Recurrence rules count in this time's own zone.
  static icaltimetype GetIcalTime(icalcomponent* component, int kind);
  // The same of the property itself (null: the null time).
  static icaltimetype GetIcalTime(icalproperty* property);
  static wxDateTime DateTimeFromIcalTime(const icaltimetype& time, icaltimezone* zone);
  // No time gives libical's null time.
  static icaltimetype IcalTimeFromDateTime(const wxDateTime& time, bool allDay, icaltimezone* zone);

  // ---- Date-valued properties ----
  // `kind` is libical's icalproperty_kind; `zone` (may be null) is the zone
  // the time is read or written in. A null component reads as one without
  // properties and is never written.
  // `date` is set whenever the property has a date value; true only for a
  // valid date.
  static bool GetProperty(icalcomponent* component, int kind, wxDateTime& date, icaltimezone* zone);
  // `time` (a value of `property`, which belongs to `component`) with the
  // zone its TZID names: a VTIMEZONE of the calendar the component is still
  // part of, else the table (which holds the zones of the calendar files
  // read, under their TZIDs). A date, a time that has its zone and a TZID
  // that names no known zone (floating) come back as they are.
  static icaltimetype WithPropertyZone(icalcomponent* component, icalproperty* property, icaltimetype time);
  // Every valid date of the kind, in property order, each time in the zone
  // its TZID names (WithPropertyZone); `dates` is emptied first.
  static void GetAllProperties(icalcomponent* component, int kind, CDateArray& dates, icaltimezone* zone);
  // Replaces every property of the kind. A null pointer or an invalid date
  // only removes. A zone adds its TZID to a date-time value, never to a
  // date-only one.
  static void SetProperty(icalcomponent* component, int kind, const wxDateTime* date, bool dateOnly,
                          icaltimezone* zone);

  // The table itself (CTimeZoneTable::c_Zones, guarded by its mutex);
  // entries are only added while the program runs and freed by Clear at
  // shutdown.
  static CTimeZoneHashMap& c_Timezones;
};
