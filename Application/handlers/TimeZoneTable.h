// CTimeZoneTable: the program's table of known time zones by name: libical's
// built-in zones and the VTIMEZONEs of the calendars read, which the calendar
// kinds and their sync threads add. Static only; every function may be called
// from any thread (one mutex guards the table). A stored zone is never
// replaced and stays until Clear at shutdown, so the pointers handed out stay
// valid meanwhile.
#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>

#include <wx/hashmap.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

// Zone name (case-sensitive) -> zone, owned by the table.
using CTimeZoneHashMap = std::unordered_map<wxString, IcalTimeZonePtr, wxStringHash, wxStringEqual>;

class CTimeZoneTable
{
public:
  CTimeZoneTable() = delete;

  // Adds libical's built-in zones under their locations; names already
  // present keep their zone (other code may hold pointers to it).
  static void AddBuiltInZones();
  static void Clear();
  // Stores a copy under the name unless the name is already taken; the
  // caller keeps `zone`.
  static void Add(const wxString& name, icaltimezone* zone);
  // Null for an unknown name; never adds to the table.
  static icaltimezone* Find(const wxString& name);
  // The zone named by the property's TZID (the name itself, else its
  // longest known suffix of two or more parts, as vendors put prefixes
  // before the location), else the zone of its value; null for neither.
  static icaltimezone* ZoneOf(icalproperty* property);
  // The zone named by the TZID of DTSTART, else DTEND, else DUE.
  static icaltimezone* CheckForTimeZone(icalcomponent* component);

  // Guarded by c_Mutex.
  static CTimeZoneHashMap c_Zones;
  static std::mutex c_Mutex;
};
