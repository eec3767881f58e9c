#include "handlers/TimeZoneTable.h"

#include <array>
#include <atomic>
#include <string>

#include <libical/ical.h>

#include "util/Log.h"
#include "util/Util.h"

CTimeZoneHashMap CTimeZoneTable::c_Zones;
std::mutex CTimeZoneTable::c_Mutex;

namespace
{
// A copy that converts on its own. icaltimezone_copy leaves the component
// out and a copy without one reloads the system zone of its location: right
// for a built-in zone, wrong for a calendar's VTIMEZONE, whose location
// (X-LIC-LOCATION) may be absent or name something else. Such a zone gets a
// clone of its own component.
IcalTimeZonePtr CopyZone(icaltimezone* zone)
{
  icalcomponent* component = icaltimezone_get_component(zone);
  if (!component)
    return IcalTimeZonePtr(icaltimezone_copy(zone));
  IcalTimeZonePtr copy(icaltimezone_new());
  if (!icaltimezone_set_component(copy.get(), icalcomponent_new_clone(component)))
    return nullptr;
  return copy;
}

// Day queries read the same few TZIDs thousands of times. The zones last
// found for them are kept per thread, so that a read costs a comparison
// instead of a conversion, a lock and a hash. Any change of the table
// starts a new generation, which forgets them all; names not found are not
// kept (their lookup logs).
std::atomic<unsigned> g_TableGeneration{0};

struct FoundZone
{
  std::string tzid;
  icaltimezone* zone = nullptr;
  unsigned generation = 0;
};

thread_local std::array<FoundZone, 8> t_FoundZones;
thread_local size_t t_NextFoundZone = 0;

icaltimezone* RecentlyFound(const char* tzid)
{
  const unsigned generation = g_TableGeneration.load(std::memory_order_acquire);
  for (const FoundZone& found : t_FoundZones)
    if (found.zone && found.generation == generation && found.tzid == tzid)
      return found.zone;
  return nullptr;
}

void RememberFound(const char* tzid, icaltimezone* zone, unsigned generation)
{
  FoundZone& slot = t_FoundZones[t_NextFoundZone];
  t_NextFoundZone = (t_NextFoundZone + 1) % t_FoundZones.size();
  slot.tzid = tzid;
  slot.zone = zone;
  slot.generation = generation;
}

// Under c_Mutex, after every change of the table.
void TableChanged()
{
  g_TableGeneration.fetch_add(1, std::memory_order_release);
}

icaltimezone* FindLocked(const wxString& name)
{
  auto found = CTimeZoneTable::c_Zones.find(name);
  return found == CTimeZoneTable::c_Zones.end() ? nullptr : found->second.get();
}
}  // namespace

void CTimeZoneTable::AddBuiltInZones()
{
  icalarray* builtin = icaltimezone_get_builtin_timezones();
  if (!builtin)
    return;
  std::lock_guard<std::mutex> lock(c_Mutex);
  for (size_t i = 0; i < builtin->num_elements; ++i)
  {
    auto* zone = static_cast<icaltimezone*>(icalarray_element_at(builtin, i));
    const char* location = icaltimezone_get_location(zone);
    if (!location || !*location)
      continue;
    wxString name = wxString::FromUTF8(location);
    if (c_Zones.count(name))
      continue;
    IcalTimeZonePtr copy(icaltimezone_copy(zone));
    if (copy)
      c_Zones.emplace(name, std::move(copy));
  }
  TableChanged();
}

void CTimeZoneTable::Clear()
{
  std::lock_guard<std::mutex> lock(c_Mutex);
  c_Zones.clear();
  TableChanged();
}

void CTimeZoneTable::Add(const wxString& name, icaltimezone* zone)
{
  if (!zone)
    return;
  std::lock_guard<std::mutex> lock(c_Mutex);
  if (c_Zones.count(name))
    return;
  IcalTimeZonePtr copy = CopyZone(zone);
  if (copy)
  {
    c_Zones.emplace(name, std::move(copy));
    TableChanged();
  }
}

icaltimezone* CTimeZoneTable::Find(const wxString& name)
{
  std::lock_guard<std::mutex> lock(c_Mutex);
  return FindLocked(name);
}

icaltimezone* CTimeZoneTable::ZoneOf(icalproperty* property)
{
  if (!property)
    return nullptr;
  icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  if (!parameter)
  {
    if (!icalproperty_get_value(property))
      return nullptr;
    return const_cast<icaltimezone*>(icalvalue_get_datetime(icalproperty_get_value(property)).zone);
  }
  const char* tzidText = icalparameter_get_tzid(parameter);
  if (!tzidText)
    tzidText = "";
  if (icaltimezone* zone = RecentlyFound(tzidText))
    return zone;
  const wxString tzid = wxString::FromUTF8(tzidText);
  std::lock_guard<std::mutex> lock(c_Mutex);
  const unsigned generation = g_TableGeneration.load(std::memory_order_relaxed);
  if (icaltimezone* zone = FindLocked(tzid))
  {
    RememberFound(tzidText, zone, generation);
    return zone;
  }
  wxArrayString parts = CUtil::ParseStrings(tzid, L"/");
  if (parts.GetCount() < 2)
  {
    CLog::DebugArgs(L"Unable to find timezone: %s (not enough parts)", tzid);
    return nullptr;
  }
  // Vendor prefixes come before the location, and locations have two or
  // three parts (America/Argentina/Buenos_Aires): the longest known suffix wins.
  wxString suffix;
  for (size_t first = 0; first + 2 <= parts.GetCount(); ++first)
  {
    suffix.clear();
    for (size_t i = first; i < parts.GetCount(); ++i)
      suffix += (suffix.empty() ? wxString() : wxString(L"/")) + parts[i];
    if (icaltimezone* zone = FindLocked(suffix))
    {
      RememberFound(tzidText, zone, generation);
      return zone;
    }
  }
  CLog::DebugArgs(L"Unable to find timezone: %s", parts[parts.GetCount() - 2] + L"/" + parts.Last());
  return nullptr;
}

icaltimezone* CTimeZoneTable::CheckForTimeZone(icalcomponent* component)
{
  if (!component)
    return nullptr;
  static const icalproperty_kind c_Kinds[] = {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DUE_PROPERTY};
  for (icalproperty_kind kind : c_Kinds)
    if (icaltimezone* zone = ZoneOf(icalcomponent_get_first_property(component, kind)))
      return zone;
  return nullptr;
}
