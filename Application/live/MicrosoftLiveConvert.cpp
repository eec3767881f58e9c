/*
 * Converts events between the service's JSON and iCalendar components. ToIcalEventComponent builds
 * a VEVENT and stores in it a prefixed UID and an edit property holding the calendar and the
 * event's address. When a change is sent back, GetLivePath reads that property and
 * ToLiveEventComponent writes the JSON, cutting the prefix off again. ParseTime and FormatTime do
 * the same pair of jobs for times, with UTC as the common ground for clock times. No state is kept
 * between calls.
 */
#include "live/MicrosoftLiveConvert.h"
#include "network/CurlTransfer.h"

#include <cstdlib>
#include <ctime>

#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include "config/ServiceAddresses.h"
#include "handlers/HostFunctions.h"
#include "live/MicrosoftLiveHandler.h"
#include "model/TimeConverter.h"
#include "util/IcalTime.h"
#include "util/Util.h"

using Json = nlohmann::ordered_json;

// Put before the service's id on import and removed on export. Events stored with a different
// prefix would be sent without an "id".
const char CMicrosoftLiveConvert::c_UidPrefix[] = "LIVE-EVENT-";
const char CMicrosoftLiveConvert::c_EditProperty[] = "X-PLUMETRA-LIVE-EDIT";

namespace
{
const char c_ReadOnlyProperty[] = "X-PLUMETRA-READONLY";
// Far beyond any reminder the service offers; keeps -60 * minutes in range.
const long long c_MaxReminderMinutes = 10 * 366 * 24 * 60;

// Through the calendar's own log prefix when there is a handler.
void Log(CMicrosoftLiveHandler* handler, int level, const wxString& text)
{
  if (handler)
    handler->Log(level, text);
  else
    Plumetra_Log(level, text.wc_str());
}

using curl_transfer::Utf8;

// The member, or null when it is missing or JSON null: both mean "absent".
const Json* Member(const Json& item, const char* name)
{
  // Lets callers pass any JSON value: one that is not an object simply has no members.
  if (!item.is_object())
    return nullptr;
  const auto found = item.find(name);
  return found == item.end() || found->is_null() ? nullptr : &*found;
}

// A member's value as text; numbers and booleans as JSON writes them.
wxString Text(const Json& value)
{
  if (value.is_string())
  {
    const std::string& text = value.get_ref<const std::string&>();
    // The length is passed along, so a text with a zero character inside is not cut short.
    return wxString::FromUTF8(text.data(), text.size());
  }
  if (value.is_number() || value.is_boolean())
    return wxString::FromUTF8(value.dump().c_str());
  // Objects and arrays have no text form here and count as empty.
  return wxString();
}

void AddIcalProperty(icalcomponent* component, icalproperty* property, const wxString& text)
{
  // The property takes over the value and the component takes over the property, so nothing is
  // freed here. The value copies the text, so the temporary string may go away.
  icalproperty_set_value(property, icalvalue_new_text(Utf8(text).c_str()));
  icalcomponent_add_property(component, property);
}

void AddIcalProperty(icalcomponent* component, icalproperty_kind kind, const icaltimetype& time)
{
  icalproperty* property = icalproperty_new(kind);
  // A time without a clock part has to be stored as a DATE value, or the event would no longer be
  // all-day.
  icalproperty_set_value(property, time.is_date ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
  icalcomponent_add_property(component, property);
}

// A run of decimal digits at [from, from + count) of `text`, or -1.
int Digits(const wxString& text, size_t from, size_t count)
{
  // Checking the range here lets ParseTime ask for any position before it has tested the length.
  if (from + count > text.length())
    return -1;
  int value = 0;
  for (size_t i = from; i < from + count; ++i)
  {
    const wxUniChar c = text[i];
    if (c < L'0' || c > L'9')
      return -1;
    value = value * 10 + static_cast<int>(c.GetValue() - L'0');
  }
  return value;
}

bool IsPossibleDate(int year, int month, int day)
{
  if (year < 1 || month < 1 || month > 12 || day < 1)
    return false;
  // The number of days depends on the year: 29 February passes for 2024 and fails for 2023.
  return day <= icaltime_days_in_month(month, year);
}

// The time of the first property of `kind`, its TZID resolved against the
// program's zone table. `unknownZone` is set when a TZID names no known zone.
icaltimetype TimeOf(icalcomponent* component, icalproperty_kind kind, bool& unknownZone)
{
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  if (!property)
    return icaltime_null_time();
  icaltimetype time = CTimeConverter::GetIcalTime(component, kind);
  // The flag is set and never cleared, so one variable can collect the result for both start and
  // end.
  if (!time.is_date && !time.zone && icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER))
    unknownZone = true;
  return time;
}
}  // namespace

IcalComponentPtr CMicrosoftLiveConvert::ToIcalEventComponent(const Json& item, CMicrosoftLiveHandler* handler,
                                                             const wxString& liveCalendarId, MicrosoftLiveSettings*,
                                                             MicrosoftLive*)
{
  IcalComponentPtr event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
  const Json* idMember = Member(item, "id");
  wxString id = idMember ? Text(*idMember) : wxString();

  if (const Json* name = Member(item, "name"))
    if (!Text(*name).empty())
      AddIcalProperty(event.get(), icalproperty_new(ICAL_SUMMARY_PROPERTY), Text(*name));

  const Json* allDayMember = Member(item, "is_all_day_event");
  // A value that is not a boolean counts as false instead of making get throw.
  const bool allDay = allDayMember && allDayMember->is_boolean() && allDayMember->get<bool>();

  // The raw start text also tells the occurrences of a series apart.
  wxString startText;
  const struct
  {
    const char* member;
    icalproperty_kind kind;
    bool allDay;
  } times[] = {{"start_time", ICAL_DTSTART_PROPERTY, allDay}, {"end_time", ICAL_DTEND_PROPERTY, allDay}};
  for (const auto& entry : times)
  {
    const Json* member = Member(item, entry.member);
    const wxString text = member ? Text(*member) : wxString();
    // The text is kept as it came, even when it cannot be read as a time.
    if (entry.kind == ICAL_DTSTART_PROPERTY)
      startText = text;
    if (text.empty())
      continue;
    // A text that gives no time adds no property: a zero time would put the
    // event in the year 0.
    const icaltimetype time = ParseTime(text, entry.allDay, handler);
    if (!icaltime_is_null_time(time))
      AddIcalProperty(event.get(), entry.kind, time);
  }

  if (const Json* description = Member(item, "description"))
    AddIcalProperty(event.get(), icalproperty_new(ICAL_DESCRIPTION_PROPERTY), Text(*description));
  if (const Json* updated = Member(item, "updated_time"))
  {
    const wxString text = Text(*updated);
    // Empty text is caught first, because ParseTime would log it as an unknown format.
    const icaltimetype time = text.empty() ? icaltime_null_time() : ParseTime(text, false, handler);
    if (!icaltime_is_null_time(time))
      AddIcalProperty(event.get(), ICAL_LASTMODIFIED_PROPERTY, time);
  }
  // Any value other than "private" becomes PUBLIC. Without the member the event gets no CLASS at
  // all.
  if (const Json* visibility = Member(item, "visibility"))
    icalcomponent_add_property(event.get(), icalproperty_new_class(Text(*visibility) == L"private"
                                                                       ? ICAL_CLASS_PRIVATE
                                                                       : ICAL_CLASS_PUBLIC));
  if (const Json* location = Member(item, "location"))
    if (!Text(*location).empty())
      AddIcalProperty(event.get(), icalproperty_new(ICAL_LOCATION_PROPERTY), Text(*location));
  // Only "free" leaves the time open; every other value blocks it.
  if (const Json* availability = Member(item, "availability"))
    icalcomponent_add_property(event.get(), icalproperty_new_transp(Text(*availability) == L"free"
                                                                        ? ICAL_TRANSP_TRANSPARENT
                                                                        : ICAL_TRANSP_OPAQUE));
  // Has to come before the UID and the edit property are written, since both use the id as
  // extended here.
  if (Member(item, "recurrence"))
  {
    // Occurrences share the series' id; the start keeps them apart.
    id += startText;
    CUtil::AddXProperty(event.get(), c_ReadOnlyProperty, L"1");
  }
  if (const Json* reminder = Member(item, "reminder_time"))
  {
    if (reminder->is_number())
    {
      // A fraction is dropped: 15.7 becomes 15.
      long long minutes = reminder->is_number_float() ? static_cast<long long>(reminder->get<double>())
                                                      : reminder->get<long long>();
      // The limit is 5,270,400 minutes, or 316,224,000 seconds, which fits the int that the
      // trigger's duration is made from.
      if (minutes > c_MaxReminderMinutes || minutes < -c_MaxReminderMinutes)
        minutes = minutes > 0 ? c_MaxReminderMinutes : -c_MaxReminderMinutes;
      icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
      icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
      icaltriggertype trigger;
      // A null time marks the trigger as relative, so the duration counts. ToLiveEventComponent
      // makes the same test when reading one.
      trigger.time = icaltime_null_time();
      // Reminders are positive minutes before the start, while iCalendar wants a negative offset:
      // 15 becomes -900 seconds.
      trigger.duration = icaldurationtype_from_int(static_cast<int>(-60 * minutes));
      icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
      icalcomponent_add_component(event.get(), alarm);
    }
    else
      Log(handler, 2, L"The reminder time is not a number; the event gets no alarm.");
  }

  // JSON null is already treated as absent by Member; this comparison catches the word sent as a
  // string. The event built so far is freed by its smart pointer.
  if (id.empty() || id == L"null")
  {
    Log(handler, 1, L"Unable to create the task because the ID is missing.");
    return nullptr;
  }
  icalcomponent_add_property(event.get(), icalproperty_new_uid(Utf8(c_UidPrefix + id).c_str()));
  // Calendar id, a bar, then the address. GetLivePath splits the value at the first bar, so the
  // order and the separator must match there.
  CUtil::AddXProperty(
      event.get(), c_EditProperty,
      liveCalendarId + L"|" + CServiceAddresses::Get(CServiceAddresses::LIVE_API) + L"/v5.0/" + id);
  return event;
}

// Builds the request body from the first property of each kind. An empty buffer means that the
// event cannot be sent, so it must not be taken for an empty JSON object.
wxMemoryBuffer CMicrosoftLiveConvert::ToLiveEventComponent(icalcomponent* component, CMicrosoftLiveHandler* handler,
                                                           bool newEvent, MicrosoftLiveSettings*)
{
  Json body = Json::object();
  if (icalproperty* summary = icalcomponent_get_first_property(component, ICAL_SUMMARY_PROPERTY))
    body["name"] = Utf8(CUtil::ConvertString(icalproperty_get_summary(summary)));
  icalproperty* description = icalcomponent_get_first_property(component, ICAL_DESCRIPTION_PROPERTY);
  // The key is sent for every event, with "-" when there is no DESCRIPTION property.
  body["description"] =
      description ? Utf8(CUtil::ConvertString(icalproperty_get_description(description))) : "-";

  bool unknownZone = false;
  const icaltimetype start = TimeOf(component, ICAL_DTSTART_PROPERTY, unknownZone);
  icaltimetype end = TimeOf(component, ICAL_DTEND_PROPERTY, unknownZone);
  // Without this stop, FormatTime would take the time for a floating one and convert it by the
  // computer's own zone, which would move the event.
  if (unknownZone)
  {
    Log(handler, 1, L"The event's time zone is not known, so its time cannot be sent.");
    return wxMemoryBuffer();
  }
  // An event may carry a DURATION in place of an end: a start at 10:00 with 90 minutes gives
  // 11:30.
  if (icaltime_is_null_time(end) && ical_time::IsUsable(start))
    if (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
      end = icaltime_add(start, icalproperty_get_duration(duration));
  if (ical_time::IsUsable(start))
    body["start_time"] = Utf8(FormatTime(&start));
  // With no usable end, a timed event ends when it starts. An all-day event needs an end on the
  // following day, because the end date is exclusive: 1 May gets 2 May. An all-day end equal to
  // its start is moved on in the same way.
  if (!ical_time::IsUsable(end))
  {
    end = start;
    if (start.is_date)
      icaltime_adjust(&end, 1, 0, 0, 0);
  }
  else if (start.is_date && icaltime_compare(end, start) <= 0)
    icaltime_adjust(&end, 1, 0, 0, 0);
  // Without a start there is no end to derive, and no text to send for one.
  if (ical_time::IsUsable(end))
    body["end_time"] = Utf8(FormatTime(&end));
  if (start.is_date)
    body["is_all_day_event"] = true;

  if (icalproperty* transp = icalcomponent_get_first_property(component, ICAL_TRANSP_PROPERTY))
  {
    const icalproperty_transp value = icalproperty_get_transp(transp);
    body["availability"] =
        value == ICAL_TRANSP_TRANSPARENT || value == ICAL_TRANSP_TRANSPARENTNOCONFLICT ? "free" : "busy";
  }
  if (icalproperty* location = icalcomponent_get_first_property(component, ICAL_LOCATION_PROPERTY))
    body["location"] = Utf8(CUtil::ConvertString(icalproperty_get_location(location)));
  if (icalproperty* eventClass = icalcomponent_get_first_property(component, ICAL_CLASS_PROPERTY))
  {
    // Other classes, such as CONFIDENTIAL, send no "visibility" at all.
    const icalproperty_class value = icalproperty_get_class(eventClass);
    if (value == ICAL_CLASS_PUBLIC)
      body["visibility"] = "public";
    else if (value == ICAL_CLASS_PRIVATE)
      body["visibility"] = "private";
  }
  // Only the first alarm and its first trigger are sent; further alarms are left out.
  if (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT))
    if (icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
    {
      const icaltriggertype value = icalproperty_get_trigger(trigger);
      // An absolute trigger has no offset from the start.
      const int seconds = icaltime_is_null_time(value.time) ? icaldurationtype_as_int(value.duration) : 0;
      // The reverse of the import: -900 seconds becomes 15. Division drops part minutes, so -90
      // seconds becomes 1, and a trigger after the start gives a negative number.
      body["reminder_time"] = -seconds / 60;
    }
  if (!newEvent)
  {
    const char* uid = icalcomponent_get_uid(component);
    if (!uid)
      Log(handler, 1, L"The event is missing an UID.");
    else
    {
      const wxString text = CUtil::ConvertString(uid);
      // "LIVE-EVENT-ab" sends "ab". A UID without the prefix did not come from the import, so no
      // id is sent.
      if (text.StartsWith(c_UidPrefix))
        body["id"] = Utf8(text.Mid(strlen(c_UidPrefix)));
    }
  }
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw.
  const std::string text = body.dump(3, ' ', false, Json::error_handler_t::replace);
  wxMemoryBuffer bytes;
  bytes.AppendData(text.data(), text.size());
  return bytes;
}

// Reads texts such as "2024-05-01" and "2024-05-01T09:00:00+0200" by fixed positions, without
// checking the separators between the numbers. The result is a date, a UTC time, or a null time
// when the date or the clock cannot be read. An offset that cannot be read is only logged, and the
// clock then counts as UTC.
icaltimetype CMicrosoftLiveConvert::ParseTime(const wxString& original, bool allDay, CMicrosoftLiveHandler* handler)
{
  wxString text = original;
  const auto unknown = [&]() { Log(handler, 1, wxString::Format(L"Unknown time format: %s", original)); };
  icaltimetype result = icaltime_null_time();
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  if (text.length() < 10 || !IsPossibleDate(year, month, day))
  {
    unknown();
    return icaltime_null_time();
  }
  result.year = year;
  result.month = month;
  result.day = day;
  result.is_date = 1;
  // An all-day event keeps the day as written. Applying the offset could move it: midnight at
  // +0200 is still the previous day in UTC.
  if (text.length() < 19 || allDay)
    return result;

  // Position 19 follows the seconds. Once the fraction is removed the zone starts there in either
  // form: "09:00:00.123Z" becomes "09:00:00Z".
  if (text.length() >= 20 && text[19] == L'.')
  {
    // Exactly three digits of fraction; anything shorter is cut whole.
    if (text.length() < 23)
    {
      unknown();
      text.Truncate(19);
    }
    else
      text.Remove(19, 4);
  }
  int offset = 0;  // minutes to add to the clock reading to reach UTC
  // A text that ends after the seconds is treated like one with Z, as UTC.
  if (text.length() > 19 && text[19] != L'Z')
  {
    const wxUniChar sign = text[19];
    const int hours = Digits(text, 20, 2);
    // "+0530", and "+05:30" as other services write it.
    const size_t minutesAt = text.length() >= 25 && text[22] == L':' ? 23 : 22;
    const int minutes = Digits(text, minutesAt, 2);
    if (text.length() < 24 || hours < 0 || minutes < 0)
      unknown();
    else
    {
      // A clock ahead of UTC has to go back: "+0530" gives 330, then -330, so 09:00 becomes 03:30.
      offset = hours * 60 + minutes;
      if (sign == L'+')
        offset = -offset;
      else if (sign != L'-')
        unknown();
    }
  }
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  // Second 60 is accepted as a leap second; the adjustment below carries it into the next minute.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
  {
    unknown();
    return icaltime_null_time();
  }
  // Must be cleared before icaltime_adjust, which ignores hours and minutes on a date-only value.
  result.is_date = 0;
  result.hour = hour;
  result.minute = minute;
  result.second = second;
  icaltime_adjust(&result, 0, 0, offset, 0);
  result.zone = icaltimezone_get_utc_timezone();
  return result;
}

// Writes a date as local midnight with its offset and any other time in UTC with a Z. It works on
// a copy, so the caller's value stays as it was.
wxString CMicrosoftLiveConvert::FormatTime(const icaltimetype* time)
{
  icaltimetype copy = *time;
  if (copy.is_date)
  {
    // The offset is asked for at midnight of that very day, as it may differ between summer and
    // winter. With 120 minutes, 1 May 2024 gives "2024-05-01T00:00:00+0200".
    copy.hour = copy.minute = copy.second = 0;
    const int offset = GetLocalTimeOffset(&copy);
    const int magnitude = std::abs(offset);
    return wxString::Format(L"%04d-%02d-%02dT00:00:00%s%02d%02d", copy.year, copy.month, copy.day,
                            offset >= 0 ? L"+" : L"-", magnitude / 60, magnitude % 60);
  }
  if (!icaltime_is_utc(copy))
  {
    // A zoned time is converted by its own zone. A floating 09:00 on a computer two hours ahead of
    // UTC becomes 07:00.
    if (copy.zone)
      copy = icaltime_convert_to_zone(copy, icaltimezone_get_utc_timezone());
    else
    {
      // Floating: the computer's own clock.
      icaltime_adjust(&copy, 0, 0, -GetLocalTimeOffset(&copy), 0);
      copy.zone = icaltimezone_get_utc_timezone();
    }
  }
  return wxString::Format(L"%04d-%02d-%02dT%02d:%02d:%02dZ", copy.year, copy.month, copy.day, copy.hour, copy.minute,
                          copy.second);
}

// Returns the minutes by which local time is ahead of UTC at the given clock reading, negative
// when it is behind.
int CMicrosoftLiveConvert::GetLocalTimeOffset(const icaltimetype* time)
{
  struct tm local = {};
  local.tm_year = time->year - 1900;
  local.tm_mon = time->month - 1;
  local.tm_mday = time->day;
  local.tm_hour = time->hour;
  local.tm_min = time->minute;
  local.tm_sec = time->second;
  // Leaves it to mktime to find out whether summer time applies on that date.
  local.tm_isdst = -1;
  // Copied before mktime, which may rewrite the fields it is given. Two hours ahead of UTC, 09:00
  // means the instant 07:00 UTC; the difference of 7200 seconds gives 120.
  struct tm asUtc = local;
  const time_t instant = mktime(&local);
  // A time that mktime cannot represent is treated as having no offset.
  if (instant == static_cast<time_t>(-1))
    return 0;
  // The same clock reading taken as UTC, less the instant it means here.
  return static_cast<int>((timegm(&asUtc) - instant) / 60);
}

// Finds the address for changing an event. An empty result means there is none for this calendar,
// either because the property is missing or because it names another calendar.
wxString CMicrosoftLiveConvert::GetLivePath(icalcomponent* component, const wxString& liveCalendarId,
                                            CMicrosoftLiveHandler* handler)
{
  const wxString value = CUtil::GetXProperty(component, c_EditProperty);
  if (value.empty())
    return wxString();
  Log(handler, 16, wxString::Format(L"The edit url for the event: %s", value));
  const int bar = value.Find(L'|');
  // A value without a bar names no calendar, so it is returned whole and unchecked.
  if (bar == wxNOT_FOUND)
    return value;
  const wxString calendar = value.Left(static_cast<size_t>(bar));
  if (calendar == liveCalendarId)
    return value.Mid(static_cast<size_t>(bar) + 1);
  Log(handler, 2,
      wxString::Format(L"The calendar in the edit url does not match %s - %s. Creating a new event...", calendar,
                       liveCalendarId));
  return wxString();
}
