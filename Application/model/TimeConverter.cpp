#include "model/TimeConverter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <libical/ical.h>

#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "util/CalendarDay.h"
#include "util/IcalWalk.h"
#include "util/LocalClock.h"
#include "util/Util.h"
#include "util/WallClockReading.h"

CTimeZoneHashMap& CTimeConverter::c_Timezones = CTimeZoneTable::c_Zones;

namespace
{
// Components nest a few levels at most (a VCALENDAR in an XROOT); a
// deeper chain is not a calendar's.
const int c_MaxNesting = 8;

// Calendar files may hold impossible dates (20150231): they stay no time
// instead of reaching wxDateTime, which asserts on them.
bool IsPossible(const icaltimetype& t)
{
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
      t.second < 0 || t.second > 60)
    return false;
  return t.day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(t.month - 1), t.year);
}

wxDateTime LocalWallClock(const icaltimetype& t)
{
  if (!IsPossible(t))
    return wxDefaultDateTime;
  return local_clock::FromWallClock(t.year, static_cast<wxDateTime::Month>(t.month - 1), t.day, t.hour,
                                    t.minute, t.second);
}

// Counts the table's clearings: a zone freed there may leave its address to
// another zone, which the table of zone days below must not take for it.
std::atomic<unsigned> g_ZonesGeneration{1};

// One local day of one of the table's zones: `steady` when libical gives
// every wall-clock time from the day before's last second to the day
// after's first the same offset (seconds east of UTC).
struct ZoneDay
{
  const icaltimezone* zone = nullptr;  // null: a free slot
  unsigned generation = 0;
  int day = 0;  // days since 1970
  int offset = 0;
  bool steady = false;
};

// A power of two: the zones and days of a busy calendar's items, a few
// thousand, fit many times.
constexpr size_t c_ZoneDays = 8192;
// The years the table of zone days answers for; others go to libical.
constexpr int c_FirstZoneYear = 1902;
constexpr int c_LastZoneYear = 2100;

long long FloorDiv(long long value, long long by)
{
  return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// The zone's offset east of UTC, in seconds, at an instant in seconds since
// 1970: an instant names one wall clock, so libical's answer is the zone's.
long long ZoneOffsetAt(icaltimezone* zone, long long instant)
{
  icaltimetype utc = icaltime_null_time();
  const long long day = FloorDiv(instant, 86400);
  const long long second = instant - day * 86400;
  calendar_day::DateOfDay(day, utc.year, utc.month, utc.day);
  utc.hour = static_cast<int>(second / 3600);
  utc.minute = static_cast<int>(second / 60 % 60);
  utc.second = static_cast<int>(second % 60);
  utc.zone = icaltimezone_get_utc_timezone();
  int daylight = 0;
  return icaltimezone_get_utc_offset_of_utc_time(zone, &utc, &daylight);
}

// The instant, in seconds since 1970, of a possible time that carries its
// zone (UTC or another), in the program's one reading of a skipped or
// repeated wall-clock time. libical's own conversion reads both the other
// way: 02:30 on the night the clocks skip to 03:00 as 00:30 of the old
// offset, and a repeated 02:30 as the second one.
long long ZonedSeconds(const icaltimetype& t)
{
  const long long wall = calendar_day::DayNumber(t.year, t.month, t.day) * 86400 + t.hour * 3600LL +
                         t.minute * 60LL + t.second;
  if (icaltime_is_utc(t))
    return wall;
  icaltimezone* zone = const_cast<icaltimezone*>(t.zone);
  return wall_clock_reading::Instant(wall, [zone](long long at) { return ZoneOffsetAt(zone, at); });
}

// The wall-clock time of `zone` at an instant in seconds since 1970, as the
// program's local wall-clock time.
wxDateTime WallClockIn(icaltimezone* zone, long long instant)
{
  const long long wall = instant + ZoneOffsetAt(zone, instant);
  const long long day = FloorDiv(wall, 86400);
  const long long second = wall - day * 86400;
  icaltimetype local = icaltime_null_time();
  calendar_day::DateOfDay(day, local.year, local.month, local.day);
  local.hour = static_cast<int>(second / 3600);
  local.minute = static_cast<int>(second / 60 % 60);
  local.second = static_cast<int>(second % 60);
  return LocalWallClock(local);
}

int OffsetOn(icaltimezone* zone, long long day, int hour, int minute, int second)
{
  icaltimetype local = icaltime_null_time();
  calendar_day::DateOfDay(day, local.year, local.month, local.day);
  local.hour = hour;
  local.minute = minute;
  local.second = second;
  return icaltimezone_get_utc_offset(zone, &local, nullptr);
}

// The instant of `t`, a wall-clock time in `t.zone`, as DateTimeFromIcalTime
// gives it, where its day in that zone is steady; false elsewhere. libical
// walks the zone's changes for every conversion, twice for each timed item
// of a calendar's load, for a few hundred distinct days per zone. `t.zone`
// must be one of the table's zones, which live until the table is cleared:
// a zone of a calendar's own goes with the calendar, and another may take
// its address. Any thread; each keeps a table of its own.
bool SteadyZoneInstant(const icaltimetype& t, wxDateTime& instant)
{
  if (!t.zone || t.is_date || t.year < c_FirstZoneYear || t.year > c_LastZoneYear || t.month < 1 || t.month > 12 ||
      t.day < 1 || t.day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(t.month - 1), t.year) ||
      t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60)
    return false;
  // Made at a thread's first zoned time: most threads never read one.
  thread_local std::unique_ptr<ZoneDay[]> days;
  if (!days)
    days.reset(new ZoneDay[c_ZoneDays]);
  const int day = static_cast<int>(calendar_day::DayNumber(t.year, t.month, t.day));
  const unsigned generation = g_ZonesGeneration.load(std::memory_order_relaxed);
  const size_t at = (static_cast<size_t>(day) * 31 + (reinterpret_cast<uintptr_t>(t.zone) >> 4)) & (c_ZoneDays - 1);
  ZoneDay& slot = days[at];
  if (slot.zone != t.zone || slot.day != day || slot.generation != generation)
  {
    // A slot taken by another day stays: a calendar of more days than the
    // table holds would otherwise have each day worked out again and again,
    // at four times what a conversion costs.
    if (slot.zone && slot.generation == generation)
      return false;
    icaltimezone* zone = const_cast<icaltimezone*>(t.zone);
    slot.zone = t.zone;
    slot.day = day;
    slot.generation = generation;
    slot.offset = OffsetOn(zone, day, 0, 0, 0);
    // A change within a day of it would give one of these another offset
    // (two that cancel out within the day would go unseen).
    slot.steady = OffsetOn(zone, day - 1, 23, 59, 59) == slot.offset &&
                  OffsetOn(zone, day, 23, 59, 59) == slot.offset && OffsetOn(zone, day + 1, 0, 0, 0) == slot.offset;
  }
  if (!slot.steady)
    return false;
  const long long seconds = day * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second - slot.offset;
  instant = wxDateTime(wxLongLong(seconds * 1000));
  return true;
}

using TimeProperties = CTimeConverter::TimeProperties;

// The property's own value. libical would resolve its TZID by a linear
// search of the built-in zones on every read; for an item outside a calendar
// TimeOrNothing finds the zone in our table instead, by hash.
icaltimetype ValueOf(icalproperty* property)
{
  icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
  return value ? icalvalue_get_datetime(value) : icaltime_null_time();
}

// Within a calendar, libical's own reading is kept: it resolves a TZID
// against the calendar's VTIMEZONEs.
bool Standalone(icalcomponent* component)
{
  return icalcomponent_get_parent(component) == nullptr;
}

// `property` is where a time without zone takes its TZID from.
wxDateTime TimeOrNothing(icaltimetype t, icalproperty* property, icaltimezone* zone, bool& allDay)
{
  if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
    return wxDefaultDateTime;
  allDay = t.is_date != 0;
  // A standalone component's TZID reaches the table only here.
  if (!t.is_date && !t.zone)
  {
    t.zone = CTimeZoneTable::ZoneOf(property);
    wxDateTime instant;
    if (!zone && SteadyZoneInstant(t, instant))
      return instant;
  }
  return CTimeConverter::DateTimeFromIcalTime(t, zone);
}

icaltimetype StartValue(icalcomponent* component, icalproperty* start)
{
  return Standalone(component) ? ValueOf(start) : icalcomponent_get_dtstart(component);
}

wxDateTime StartTime(icalcomponent* component, const TimeProperties& found, icaltimezone* zone, bool& allDay)
{
  return TimeOrNothing(StartValue(component, found.start), found.start, zone, allDay);
}

// The end of an item that gives DTSTART and DURATION: the start's date
// moved by the duration's days and weeks on the calendar, then its hours,
// minutes and seconds added as time that passes (RFC 5545 §3.3.6). libical
// adds them all to the start's wall clock: half an hour from 02:30 on the
// night the clocks skip to 03:00 would end at 03:00, before its start.
wxDateTime StartPlusDuration(icalcomponent* component, const TimeProperties& found, icaltimezone* zone,
                             bool& allDay)
{
  icaltimetype start = StartValue(component, found.start);
  if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
    return wxDefaultDateTime;
  const icaldurationtype length = icalproperty_get_duration(found.duration);
  const int sign = length.is_neg ? -1 : 1;
  icaltime_adjust(&start, sign * static_cast<int>(length.days + 7 * length.weeks), 0, 0, 0);
  const wxDateTime day = TimeOrNothing(start, found.start, zone, allDay);
  if (!day.IsValid())
    return day;
  return day + wxTimeSpan::Seconds(sign * (length.hours * 3600LL + length.minutes * 60LL + length.seconds));
}

wxDateTime EndTime(icalcomponent* component, const TimeProperties& found, icaltimezone* zone, bool& allDay)
{
  const bool hasDuration = found.duration != nullptr;
  if (icalcomponent_isa(component) == ICAL_VTODO_COMPONENT)
  {
    const bool hasDue = found.due != nullptr;
    if (!hasDue && hasDuration && found.start)
      return StartPlusDuration(component, found, zone, allDay);
    const icaltimetype due = Standalone(component) && hasDue ? ValueOf(found.due) : icalcomponent_get_due(component);
    return TimeOrNothing(due, hasDue || !hasDuration ? found.due : found.start, zone, allDay);
  }
  const bool hasEnd = found.end != nullptr;
  if (!hasEnd && hasDuration && found.start)
    return StartPlusDuration(component, found, zone, allDay);
  const icaltimetype end = Standalone(component) && hasEnd && !hasDuration ? ValueOf(found.end)
                                                                           : icalcomponent_get_dtend(component);
  return TimeOrNothing(end, hasEnd ? found.end : found.start, zone, allDay);
}
// The time a date-valued property holds; false for any other value kind.
bool ValueTime(icalproperty* property, icaltimetype& time)
{
  icalvalue* value = icalproperty_get_value(property);
  if (!value)
    return false;
  switch (icalvalue_isa(value))
  {
    case ICAL_DATE_VALUE: time = icalvalue_get_date(value); return true;
    case ICAL_DATETIME_VALUE: time = icalvalue_get_datetime(value); return true;
    case ICAL_DATETIMEPERIOD_VALUE:
    {
      // RDATE; a period has no single date.
      icaldatetimeperiodtype both = icalvalue_get_datetimeperiod(value);
      if (icaltime_is_null_time(both.time))
        return false;
      time = both.time;
      return true;
    }
    default: return false;
  }
}
}  // namespace

void CTimeConverter::Initialize()
{
  // With TZ unset, glibc checks /etc/localtime again (a stat) on every
  // local-time conversion; named explicitly, the same file is read once.
  // Runs at start-up, before any other thread reads the environment.
  if (!getenv("TZ"))
  {
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
  }
  // Entries already present stay: other code may hold pointers to them.
  CTimeZoneTable::AddBuiltInZones();
}

void CTimeConverter::Clear()
{
  ++g_ZonesGeneration;
  CTimeZoneTable::Clear();
}

void CTimeConverter::AddTimeZone(const wxString& name, icaltimezone* zone)
{
  CTimeZoneTable::Add(name, zone);
}

icaltimezone* CTimeConverter::FindTimeZone(const wxString& name)
{
  return CTimeZoneTable::Find(name);
}

icaltimezone* CTimeConverter::FindTimeZone(CalendarComponent* record)
{
  if (!record)
    return nullptr;
  for (size_t i = 0; i < record->m_Handlers.GetCount(); ++i)
  {
    const CCalendarHandler* handler = record->m_Handlers[i];
    if (handler && !handler->m_TimeZone.empty())
      return FindTimeZone(handler->m_TimeZone);
  }
  return nullptr;
}

icaltimezone* CTimeConverter::CheckForTimeZone(icalcomponent* component)
{
  return CTimeZoneTable::CheckForTimeZone(component);
}

icaltimezone* CTimeConverter::GetTimeZoneFromDateTime(icalcomponent* component, int kind)
{
  if (!component)
    return nullptr;
  return CTimeZoneTable::ZoneOf(icalcomponent_get_first_property(component, static_cast<icalproperty_kind>(kind)));
}

icaltimezone* CTimeConverter::GetTimeZoneFromTime(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return nullptr;
  icalcomponent* component = record->m_Component.get();
  const icaltimezone* zone = icalcomponent_get_dtstart(component).zone;
  if (!zone)
    zone = icalcomponent_get_dtend(component).zone;
  if (!zone)
    zone = icalcomponent_get_due(component).zone;
  return const_cast<icaltimezone*>(zone);
}

wxDateTime CTimeConverter::GetStartTime(icalcomponent* component, icaltimezone* zone, bool& allDay)
{
  if (!component)
    return wxDefaultDateTime;
  return StartTime(component, FindTimeProperties(component), zone, allDay);
}

wxDateTime CTimeConverter::GetStartFrom(icalcomponent* component, icalproperty* property, icaltimezone* zone,
                                        bool& given)
{
  given = false;
  if (!component)
    return wxDefaultDateTime;
  const icaltimetype value = StartValue(component, property);
  given = !icaltime_is_null_time(value);
  bool allDay = false;
  return TimeOrNothing(value, property, zone, allDay);
}

wxDateTime CTimeConverter::GetEndTime(icalcomponent* component, icaltimezone* zone, bool& allDay)
{
  if (!component)
    return wxDefaultDateTime;
  return EndTime(component, FindTimeProperties(component), zone, allDay);
}

CTimeConverter::TimeProperties CTimeConverter::FindTimeProperties(icalcomponent* component, const int* extraKinds,
                                                                  icalproperty** extra, size_t extraCount)
{
  static const int c_Kinds[] = {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DUE_PROPERTY,
                                ICAL_DURATION_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY,
                                ICAL_EXDATE_PROPERTY};
  const size_t own = WXSIZEOF(c_Kinds);
  if (extraCount > c_MostExtraKinds)
    extraCount = c_MostExtraKinds;
  int kinds[own + c_MostExtraKinds];
  icalproperty* first[own + c_MostExtraKinds];
  std::copy(c_Kinds, c_Kinds + own, kinds);
  std::copy(extraKinds, extraKinds + extraCount, kinds + own);
  ical_walk::FirstOfEach(component, kinds, first, own + extraCount);
  std::copy(first + own, first + own + extraCount, extra);
  TimeProperties found;
  found.start = first[0];
  found.end = first[1];
  found.due = first[2];
  found.duration = first[3];
  found.kinds.rule = first[4] != nullptr;
  found.kinds.dates = first[5] != nullptr;
  found.kinds.exceptions = first[6] != nullptr;
  return found;
}

bool CTimeConverter::GetStartAndEndTimes(CalendarComponent* record, wxDateTime& start, wxDateTime& end,
                                         bool& allDay, bool useOwnZone, RecurrenceKinds* kinds,
                                         const TimeProperties* known)
{
  start = wxDefaultDateTime;
  end = wxDefaultDateTime;
  if (!record || !record->m_Component)
    return false;
  icalcomponent* component = record->m_Component.get();
  icaltimezone* zone = useOwnZone ? CheckForTimeZone(component) : nullptr;
  if (!zone)
    zone = FindTimeZone(record);
  const TimeProperties found = known ? *known : FindTimeProperties(component);
  const icaltimetype startValue = StartValue(component, found.start);
  start = TimeOrNothing(startValue, found.start, zone, allDay);
  if (kinds)
  {
    *kinds = found.kinds;
    kinds->startGiven = !icaltime_is_null_time(startValue);
    kinds->startRead = start.IsValid();
  }
  end = EndTime(component, found, zone, allDay);
  if (icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT)
  {
    if (!start.IsValid())
      start = end;
    if (!end.IsValid() && start.IsValid())
    {
      end = start;
      if (allDay)
        CUtil::AddDays(end, 1);
    }
  }
  return start.IsValid() || end.IsValid();
}

icaltimetype CTimeConverter::GetIcalTime(icalcomponent* component, int kind)
{
  return GetIcalTime(component ? icalcomponent_get_first_property(component, static_cast<icalproperty_kind>(kind))
                               : nullptr);
}

icaltimetype CTimeConverter::GetIcalTime(icalproperty* property)
{
  icaltimetype time = ValueOf(property);
  if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
    return icaltime_null_time();
  if (!time.is_date && !time.zone)
    time.zone = CTimeZoneTable::ZoneOf(property);
  return time;
}

wxDateTime CTimeConverter::DateTimeFromIcalTime(const icaltimetype& time, icaltimezone* zone)
{
  if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time) || !IsPossible(time))
    return wxDefaultDateTime;
  if (time.is_date)
  {
    icaltimetype midnight = time;
    midnight.hour = midnight.minute = midnight.second = 0;
    return LocalWallClock(midnight);
  }
  // A floating time is only labelled with a target zone, never moved.
  if (!time.zone)
    return LocalWallClock(time);
  // Into its own zone too: a skipped time comes back as the time it is.
  const long long instant = ZonedSeconds(time);
  if (zone)
    return WallClockIn(zone, instant);
  return wxDateTime(wxLongLong(instant * 1000));
}

icaltimetype CTimeConverter::IcalTimeFromDateTime(const wxDateTime& time, bool allDay, icaltimezone* zone)
{
  icaltimetype result = icaltime_null_time();
  if (!time.IsValid())
    return result;
  if (allDay)
  {
    const wxDateTime::Tm local = time.GetTm();
    // libical's null date has its clock at -1; a date read from a file has
    // it at 0, and an in-memory date must compare and convert like one (a
    // clock of -1 puts the date on the day before).
    result = icaltime_null_date();
    result.hour = result.minute = result.second = 0;
    result.year = local.year;
    result.month = local.mon + 1;
    result.day = local.mday;
    return result;
  }
  if (zone)
  {
    const wxDateTime::Tm local = time.GetTm();
    result.year = local.year;
    result.month = local.mon + 1;
    result.day = local.mday;
    result.hour = local.hour;
    result.minute = local.min;
    result.second = local.sec;
    result.zone = zone;
    return result;
  }
  const wxDateTime::Tm utc = time.GetTm(wxDateTime::GMT0);
  result.year = utc.year;
  result.month = utc.mon + 1;
  result.day = utc.mday;
  result.hour = utc.hour;
  result.minute = utc.min;
  result.second = utc.sec;
  result.zone = icaltimezone_get_utc_timezone();
  return result;
}

bool CTimeConverter::GetProperty(icalcomponent* component, int kind, wxDateTime& date, icaltimezone* zone)
{
  const icalproperty_kind propertyKind = static_cast<icalproperty_kind>(kind);
  icalproperty* property = component ? icalcomponent_get_first_property(component, propertyKind) : nullptr;
  icaltimetype time;
  if (!property || !ValueTime(property, time))
    return false;
  date = DateTimeFromIcalTime(time, zone);
  return date.IsValid();
}

icaltimetype CTimeConverter::WithPropertyZone(icalcomponent* component, icalproperty* property, icaltimetype time)
{
  if (!property || time.is_date || time.zone || icaltime_is_utc(time))
    return time;
  icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  const char* tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
  if (!tzid || !*tzid)
    return time;
  // The calendar's own definition wins over a zone of the same name.
  icalcomponent* root = component ? icalcomponent_get_parent(component) : nullptr;
  for (int depth = 0; root && icalcomponent_get_parent(root) && depth < c_MaxNesting; ++depth)
    root = icalcomponent_get_parent(root);
  if (icaltimezone* own = root ? icalcomponent_get_timezone(root, tzid) : nullptr)
    time.zone = own;
  else
    time.zone = CTimeZoneTable::ZoneOf(property);
  return time;
}

void CTimeConverter::GetAllProperties(icalcomponent* component, int kind, CDateArray& dates, icaltimezone* zone)
{
  dates.clear();
  if (!component)
    return;
  const icalproperty_kind propertyKind = static_cast<icalproperty_kind>(kind);
  for (icalproperty* property : ical_walk::Properties(component, propertyKind))
  {
    icaltimetype time;
    if (!ValueTime(property, time))
      continue;
    // An EXDATE in a zone of the calendar file would otherwise be read as
    // floating and miss its occurrence whenever that zone is not ours.
    wxDateTime date = DateTimeFromIcalTime(WithPropertyZone(component, property, time), zone);
    if (date.IsValid())
      dates.push_back(std::make_unique<wxDateTime>(date));
  }
}

void CTimeConverter::SetProperty(icalcomponent* component, int kind, const wxDateTime* date, bool dateOnly,
                                 icaltimezone* zone)
{
  if (!component)
    return;
  CUtil::RemoveProperty(component, kind);
  if (!date || !date->IsValid())
    return;
  icaltimetype time = IcalTimeFromDateTime(*date, dateOnly, zone);
  icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
  icalproperty_set_value(property, time.is_date ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
  // A UTC value ("Z") must not name a zone as well.
  const char* tzid = zone && !dateOnly && !time.is_date ? icaltimezone_get_tzid(zone) : nullptr;
  if (tzid && !icaltime_is_utc(time))
    icalproperty_add_parameter(property, icalparameter_new_tzid(tzid));
  icalcomponent_add_property(component, property);
}
