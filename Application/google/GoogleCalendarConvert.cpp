/*
 * Translates one calendar event in either direction between the JSON of the Google Calendar API
 * and a libical VEVENT, and works out the address an update is sent to. Reading goes through
 * ToIcalEventComponent, which fills a fresh VEVENT with the help of ParseTime and CreateIcalAlarm;
 * writing goes through ToGoogleEventComponent, which builds the JSON with CreateTime,
 * CreateRecurrence and CreateGoogleAlarms. What iCalendar has no field for travels in X-
 * properties: the read side stores the edit address, etag, alarm method and acknowledgement, and
 * GetGooglePath, GetEtag and the write side take them back out. The two directions therefore have
 * to agree on property names, the UID prefix and the layout of the edit reference.
 */
#include "google/GoogleCalendarConvert.h"
#include "network/CurlTransfer.h"

#include <time.h>

#include <cstdlib>
#include <set>

#include <libical/ical.h>
#include <wx/arrstr.h>
#include <nlohmann/json.hpp>

#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarHandler.h"
#include "google/GoogleCalendarThread.h"
#include "network/LocalTimeOffset.h"
#include "handlers/HostFunctions.h"
#include "model/TimeConverter.h"
#include "util/IcalTime.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

using Json = CGoogleCalendarConvert::Json;

// ToIcalEventComponent puts this in front of the service's id and ToGoogleEventComponent cuts it
// off again, so changing it would break the link to events already stored.
const wchar_t CGoogleCalendarConvert::c_UidPrefix[] = L"GOOGLE-EVENT-";
// Events written by other installations are read through these keys: they never change.
const char CGoogleCalendarConvert::c_CategoriesKey[] = "http://www.plumetra.org/schemas/2007#categ";
const char CGoogleCalendarConvert::c_AckKey[] = "http://www.plumetra.org/schemas/2007#ack";
const char CGoogleCalendarConvert::c_UrlKey[] = "http://www.plumetra.org/schemas/2007#url";

namespace
{
// Holds the calendar id, a bar and the event's address, in the layout GetGooglePath takes apart.
const char c_EditProperty[] = "X-PLUMETRA-GOOGLE-EDIT";
const char c_StatusProperty[] = "X-PLUMETRA-GOOGLE-STATUS";
// On a changed occurrence of a series, the UID of the series it belongs to.
const char c_OriginalProperty[] = "X-PLUMETRA-GOOGLE-ORIGINAL";
// On a changed occurrence, the start it had in the series, kept as the service's own text and not
// parsed.
const char c_ExdateProperty[] = "X-PLUMETRA-GOOGLE-EXDATE";
const char c_EtagProperty[] = "X-PLUMETRA-GOOGLE-ETAG";
const char c_AlarmTypeProperty[] = "X-PLUMETRA-ALARM-TYPE";
const char c_AckProperty[] = "X-PLUMETRA-LASTALARMACK";

using curl_transfer::Utf8;

// wxString::FromUTF8 gives an empty string for bytes that are not valid UTF-8, so such a text
// reads like an absent one.
wxString TextFromUtf8(const std::string& text)
{
  return wxString::FromUTF8(text.data(), text.size());
}

// Gives null both for a missing member and for a value that is no object, so callers can look into
// unexpected JSON without an exception. The pointer refers into `object` and lasts only as long as
// that value stays unchanged.
const Json* Member(const Json& object, const char* name)
{
  if (!object.is_object())
    return nullptr;
  const auto found = object.find(name);
  return found != object.end() ? &*found : nullptr;
}

// The member's text; empty when it is absent or no string.
wxString Text(const Json& object, const char* name)
{
  const Json* member = Member(object, name);
  return member && member->is_string() ? TextFromUtf8(member->get_ref<const std::string&>()) : wxString();
}

// Skips a null property; otherwise the event takes ownership of it.
void AddText(icalcomponent* event, icalproperty* property)
{
  if (property)
    icalcomponent_add_property(event, property);
}

// Digits at [from, from + count) of `text` as a number; false when the text
// is too short there or holds anything but digits.
bool Digits(const wxString& text, size_t from, size_t count, int& value)
{
  // This length test comes first so that text[i] below is never read past the end.
  if (text.length() < from + count)
    return false;
  value = 0;
  for (size_t i = from; i < from + count; ++i)
  {
    const wxUniChar c = text[i];
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<int>(c.GetValue() - '0');
  }
  return true;
}

// The end as the component gives it: DTEND, else DTSTART plus DURATION.
icaltimetype EventEnd(icalcomponent* event, const icaltimetype& start)
{
  // A usable DTEND wins over DURATION. With a start of 09:00 and a DURATION of PT1H30M the result
  // is 10:30; with neither property it is the null time, which the caller replaces by the start.
  icaltimetype end = CTimeConverter::GetIcalTime(event, ICAL_DTEND_PROPERTY);
  if (ical_time::IsUsable(end))
    return end;
  icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
  if (duration && ical_time::IsUsable(start))
    return icaltime_add(start, icalproperty_get_duration(duration));
  return icaltime_null_time();
}

// Texts of the service go into ids and addresses: only unreserved characters
// stand there as they are.
wxString PathSegment(const wxString& text)
{
  // Works on the UTF-8 bytes, so one character may become several escapes. A slash is byte 0x2F:
  // the high half gives 2, the low half 15, hence "%2F". A percent sign passes unchanged, so text
  // that is already encoded is not encoded twice, and GetGooglePath can test an id by checking
  // that this function leaves it alone.
  static const char c_Hex[] = "0123456789ABCDEF";
  wxString out;
  for (unsigned char c : Utf8(text))
  {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '%' || c == '@')
      out += static_cast<char>(c);
    else
    {
      out += L'%';
      out += c_Hex[c >> 4];
      out += c_Hex[c & 15];
    }
  }
  return out;
}

// Adds one CATEGORIES property for each piece between semicolons, so "Work;;Home" gives two. The
// zero escape character switches off wxSplit's backslash handling, which would otherwise swallow
// backslashes in front of a separator.
void AddCategories(icalcomponent* event, const wxString& text)
{
  for (const wxString& piece : wxSplit(text + L";", L';', L'\0'))
    if (!piece.empty())
      icalcomponent_add_property(event, icalproperty_new_categories(Utf8(piece).c_str()));
}

// The calendar's defaults are added only when useDefault is a JSON true; the event's own overrides
// are added in any case. release() hands each alarm to the event, which frees it from then on.
void AddReminders(icalcomponent* event, const Json& reminders, const Json* defaults)
{
  const Json* useDefault = Member(reminders, "useDefault");
  if (useDefault && useDefault->is_boolean() && useDefault->get<bool>() && defaults && defaults->is_array())
    for (const Json& reminder : *defaults)
      icalcomponent_add_component(event, CGoogleCalendarConvert::CreateIcalAlarm(reminder).release());
  const Json* overrides = Member(reminders, "overrides");
  if (overrides && overrides->is_array())
    for (const Json& reminder : *overrides)
      icalcomponent_add_component(event, CGoogleCalendarConvert::CreateIcalAlarm(reminder).release());
}

// Each string of the array is parsed as one iCalendar property line; entries that are no string or
// do not parse are skipped and the rest are still read.
void AddRecurrence(icalcomponent* event, const Json& recurrence)
{
  if (!recurrence.is_array())
    return;
  for (const Json& line : recurrence)
  {
    if (!line.is_string())
      continue;
    icalproperty* property = icalproperty_new_from_string(line.get_ref<const std::string&>().c_str());
    if (!property)
      continue;
    // Only the recurrence belongs here, whatever else a line may name.
    const icalproperty_kind kind = icalproperty_isa(property);
    // A property that is not added to the event still belongs to this function, hence the free in
    // the other branch.
    if (kind == ICAL_RRULE_PROPERTY || kind == ICAL_EXRULE_PROPERTY || kind == ICAL_RDATE_PROPERTY ||
        kind == ICAL_EXDATE_PROPERTY)
      icalcomponent_add_property(event, property);
    else
      icalproperty_free(property);
  }
}

// An all-day event carries "date" and a timed one "dateTime"; "date" wins if both are there. With
// neither, ParseTime gets an empty text, logs it and returns the null time.
icaltimetype TimeOf(const Json& member, CGoogleCalendarHandler* handler, const GoogleCalendar& calendar)
{
  wxString text = Text(member, "date");
  if (text.empty())
    text = Text(member, "dateTime");
  return CGoogleCalendarConvert::ParseTime(text, handler, Text(member, "timeZone"), calendar.m_TimeZone);
}
}  // namespace

// ---- From the service ----

IcalComponentPtr CGoogleCalendarConvert::ToIcalEventComponent(
    const Json& event, CGoogleCalendarHandler* handler, const wxString& calendarId,
    const GoogleCalendarSettings* settings, const GoogleCalendar& calendar, const Json* defaultReminders)
{
  // The VEVENT is filled completely before the id and privacy are judged at the end; the owning
  // pointer frees it when null is returned instead. The handler must not be null, since the
  // failing paths log through it.
  IcalComponentPtr result(icalcomponent_new_vevent());
  icalcomponent* vevent = result.get();
  const wxString id = Text(event, "id");
  const wxString summary = Text(event, "summary");
  if (!summary.empty())
    AddText(vevent, icalproperty_new_summary(Utf8(summary).c_str()));

  // The colour is looked up backwards: the palette entry whose value is the colorId gives a key,
  // and m_ColorMap gives the category for that key. If palette key K has the value "11" and
  // m_ColorMap maps K to "Work", an event with colorId "11" gets the category "Work".
  bool colourGaveCategory = false;
  const Json* colour = Member(event, "colorId");
  if (colour && colour->is_string() && settings)
  {
    const wxString colourId = TextFromUtf8(colour->get_ref<const std::string&>());
    for (const auto& entry : settings->m_Palette)
    {
      if (entry.second != colourId)
        continue;
      const auto category = settings->m_ColorMap.find(entry.first);
      if (category != settings->m_ColorMap.end() && !category->second.empty())
      {
        icalcomponent_add_property(vevent, icalproperty_new_categories(Utf8(category->second).c_str()));
        colourGaveCategory = true;
      }
      // Only the first palette entry with this colour counts, even when no category is mapped to
      // it.
      break;
    }
  }

  const Json* extended = Member(event, "extendedProperties");
  const Json* shared = extended ? Member(*extended, "shared") : nullptr;
  if (shared && shared->is_object())
  {
    // The stored categories are a fallback: once the colour has given a category they are ignored,
    // so a mapped colour picked at the service decides the category here.
    if (!colourGaveCategory && Member(*shared, c_CategoriesKey))
      AddCategories(vevent, Text(*shared, c_CategoriesKey));
    if (Member(*shared, c_AckKey))
      CUtil::AddXProperty(vevent, c_AckProperty, Text(*shared, c_AckKey));
    if (Member(*shared, c_UrlKey))
      AddText(vevent, icalproperty_new_url(Utf8(Text(*shared, c_UrlKey)).c_str()));
  }

  for (const auto& part :
       {std::make_pair("start", ICAL_DTSTART_PROPERTY), std::make_pair("end", ICAL_DTEND_PROPERTY)})
  {
    const Json* member = Member(event, part.first);
    if (!member)
      continue;
    const icaltimetype time = TimeOf(*member, handler, calendar);
    // A time that did not parse says nothing: no property rather than year 0.
    if (!ical_time::IsUsable(time))
      continue;
    if (part.second == ICAL_DTSTART_PROPERTY)
      icalcomponent_set_dtstart(vevent, time);
    else
      icalcomponent_set_dtend(vevent, time);
  }

  if (Member(event, "description"))
    AddText(vevent, icalproperty_new_description(Utf8(Text(event, "description")).c_str()));
  const wxString updated = Text(event, "updated");
  if (!updated.empty())
  {
    // Without zones ParseTime returns UTC, the form iCalendar requires for LAST-MODIFIED.
    const icaltimetype modified = ParseTime(updated, handler, wxString(), wxString());
    if (ical_time::IsUsable(modified))
      icalcomponent_add_property(vevent, icalproperty_new_lastmodified(modified));
  }

  bool drop = false;
  if (Member(event, "visibility"))
  {
    // Any visibility other than "private" becomes PUBLIC. Without the member there is no CLASS
    // property and the event cannot be dropped as private.
    const bool isPrivate = Text(event, "visibility") == L"private";
    icalcomponent_add_property(vevent,
                               icalproperty_new_class(isPrivate ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
    drop = isPrivate && settings && settings->m_IgnorePrivate;
  }
  const wxString location = Text(event, "location");
  if (!location.empty())
    AddText(vevent, icalproperty_new_location(Utf8(location).c_str()));
  const Json* sequence = Member(event, "sequence");
  if (sequence && sequence->is_number_integer())
    icalcomponent_add_property(vevent, icalproperty_new_sequence(sequence->get<int>()));
  if (const Json* reminders = Member(event, "reminders"))
    AddReminders(vevent, *reminders, defaultReminders);
  // When the member is present, every value but "opaque" counts as transparent; when it is absent
  // no TRANSP is written, which iCalendar reads as opaque.
  if (Member(event, "transparency"))
    icalcomponent_add_property(
        vevent, icalproperty_new_transp(Text(event, "transparency") == L"opaque" ? ICAL_TRANSP_OPAQUE
                                                                                 : ICAL_TRANSP_TRANSPARENT));
  if (const Json* recurrence = Member(event, "recurrence"))
    AddRecurrence(vevent, *recurrence);
  const wxString status = Text(event, "status");
  if (!status.empty())
    CUtil::AddXProperty(vevent, c_StatusProperty, status);
  // Built with the same prefix as the UID below, so the value equals the UID of the series event
  // and the two can be matched by comparing texts.
  const wxString series = Text(event, "recurringEventId");
  if (!series.empty())
    CUtil::AddXProperty(vevent, c_OriginalProperty, c_UidPrefix + series);
  if (const Json* original = Member(event, "originalStartTime"))
  {
    if (Member(*original, "date"))
      CUtil::AddXProperty(vevent, c_ExdateProperty, Text(*original, "date"));
    if (Member(*original, "dateTime"))
      CUtil::AddXProperty(vevent, c_ExdateProperty, Text(*original, "dateTime"));
  }

  // An id that is the literal text "null" is treated like a missing one.
  if (!id.empty() && id != L"null" && !drop)
  {
    AddText(vevent, icalproperty_new_uid(Utf8(c_UidPrefix + id).c_str()));
    // GetGooglePath splits this at the first bar, so the calendar id must not contain one.
    CUtil::AddXProperty(vevent, c_EditProperty, calendarId + L"|" + EventAddress(calendarId, id));
    // The version the service handed out: an update names it, so a newer
    // change made elsewhere is never overwritten unseen.
    const wxString etag = Text(event, "etag");
    if (!etag.empty())
      CUtil::AddXProperty(vevent, c_EtagProperty, etag);
    return result;
  }
  // Privacy is tested first, so an ignored event without an id is logged as private and not as an
  // error.
  if (drop)
    handler->LogArgs(CLog::LOG_DEBUG, L"The event %s is private and will be ignored.", id);
  else
    handler->Log(CLog::LOG_ERROR, L"Unable to create the task because the ID is missing.");
  return IcalComponentPtr();
}

// Reads the parts by fixed position: year at 0, month at 5, day at 8, hour at 11, minute at 14,
// second at 17, and from 19 on an optional fraction followed by Z or an offset. The zone arguments
// then decide whether the offset is used at all.
icaltimetype CGoogleCalendarConvert::ParseTime(const wxString& text, CGoogleCalendarHandler* handler,
                                               const wxString& eventZone, const wxString& calendarZone)
{
  icaltimetype time = icaltime_null_time();
  const auto unknown = [&]() { handler->LogArgs(CLog::LOG_ERROR, L"Unknown time format: %s", text); };
  int year = 0, month = 0, day = 0;
  if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day))
  {
    unknown();
    return icaltime_null_time();
  }
  time.year = year;
  time.month = month;
  time.day = day;
  time.is_date = 1;
  // Anything shorter than a full "yyyy-mm-ddThh:mm:ss" counts as a date, so "2024-03-05T14:30"
  // loses its time of day.
  if (text.length() < 19)
    return time;

  wxString rest = text;
  int offsetHours = 0, offsetMinutes = 0;
  bool subtract = false, utc = false;
  if (rest.length() >= 20)
  {
    if (rest[19] == L'.')
    {
      // The fraction of a second: the point and every digit after it.
      size_t end = 20;
      while (end < rest.length() && rest[end] >= L'0' && rest[end] <= L'9') ++end;
      // Moves the zone mark to position 19, where the tests below look for it. In
      // "2024-03-05T14:30:00.250Z" the digits end at 23, so four characters go and Z takes the
      // place of the point.
      rest.erase(19, end - 19);
    }
    // The length is tested again because the fraction may have been the end of the text.
    if (rest.length() >= 20 && rest[19] == L'Z')
      utc = true;
    else if (rest.length() >= 20)
    {
      // An offset needs all six characters, as in "+02:00". A malformed one is logged and counted
      // as zero, so the time itself is still returned.
      if (rest.length() < 25 || !Digits(rest, 20, 2, offsetHours) || !Digits(rest, 23, 2, offsetMinutes))
      {
        unknown();
        offsetHours = offsetMinutes = 0;
      }
      else if (rest[19] == L'+')
        subtract = true;
      else if (rest[19] != L'-')
        unknown();
    }
  }
  int hour = 0, minute = 0, second = 0;
  if (!Digits(rest, 11, 2, hour) || !Digits(rest, 14, 2, minute) || !Digits(rest, 17, 2, second))
  {
    unknown();
    return icaltime_null_time();
  }
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.is_date = 0;

  // With a known event zone the numeric offset is not used; the clock time is placed by zone names
  // alone. An unknown zone is logged and falls through to the offset arithmetic at the end.
  if (!eventZone.empty() && eventZone != L"UTC")
  {
    if (icaltimezone* zone = Plumetra_FindTimeZone(eventZone))
    {
      // A Z time is a fixed instant, so it is converted straight to the event's zone: 17:00Z in
      // January becomes 12:00 in America/New_York.
      if (utc)
      {
        time.zone = icaltimezone_get_utc_timezone();
        return icaltime_convert_to_zone(time, zone);
      }
      // The clock time is taken to be in the calendar's zone and moved to the event's. With a
      // Europe/Berlin calendar and an America/New_York event, 18:00 in January becomes 12:00. If
      // both zones are the same, or the calendar's is unknown, the digits stand as they are.
      icaltimezone* calendar = calendarZone != eventZone ? Plumetra_FindTimeZone(calendarZone) : nullptr;
      if (calendar)
      {
        time.zone = calendar;
        time = icaltime_convert_to_zone(time, zone);
      }
      // Only attaches the zone; the clock time does not change here.
      time.zone = zone;
      return time;
    }
    handler->LogArgs(CLog::LOG_ERROR, L"Unknown time zone: %s", eventZone);
  }
  // An offset says how far local time is ahead of UTC, so a plus sign is subtracted: 14:30+02:00
  // becomes 12:30 UTC and 14:30-05:00 becomes 19:30. icaltime_adjust carries over midnight, so
  // 01:00+02:00 lands at 23:00 on the day before. A text without a zone mark is taken as UTC.
  const int sign = subtract ? -1 : 1;
  icaltime_adjust(&time, 0, sign * offsetHours, sign * offsetMinutes, 0);
  time.zone = icaltimezone_get_utc_timezone();
  return time;
}

// The service counts minutes before the start, while a VALARM trigger is a signed duration, so 10
// becomes -600 seconds. Without minutes the alarm is due at the start itself. The method is kept
// in an X- property because the action is AUDIO for every alarm; CreateGoogleAlarms reads it back.
IcalComponentPtr CGoogleCalendarConvert::CreateIcalAlarm(const Json& reminder)
{
  wxString method = L"alert";
  int seconds = 0;
  if (reminder.is_null())
    method = L"none";
  else
  {
    // The service sends a number; a text of digits is read the same way.
    const Json* minutes = Member(reminder, "minutes");
    if (minutes && minutes->is_number())
      seconds = minutes->get<int>() * -60;
    else if (minutes && minutes->is_string())
      seconds = std::atoi(minutes->get_ref<const std::string&>().c_str()) * -60;
    if (Member(reminder, "method"))
      method = Text(reminder, "method");
  }
  IcalComponentPtr alarm(icalcomponent_new_valarm());
  icalcomponent_add_property(alarm.get(), icalproperty_new_action(ICAL_ACTION_AUDIO));
  icaltriggertype trigger;
  // A null time marks the trigger as relative, so that the duration counts.
  trigger.time = icaltime_null_time();
  trigger.duration = icaldurationtype_from_int(seconds);
  icalcomponent_add_property(alarm.get(), icalproperty_new_trigger(trigger));
  CUtil::AddXProperty(alarm.get(), c_AlarmTypeProperty, method);
  return alarm;
}

// ---- To the service ----

std::string CGoogleCalendarConvert::ToGoogleEventComponent(icalcomponent* event,
                                                           CGoogleCalendarHandler* handler, bool newEvent,
                                                           const GoogleCalendarSettings& settings)
{
  // Only properties the event has are written, apart from the categories key and the reminders,
  // which are always sent. The event itself is not changed.
  Json body = Json::object();
  // Passed to CreateTime, because a recurring event has to name a time zone where a single one can
  // do with the offset.
  const bool single = !icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
  if (icalproperty* summary = icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY))
    body["summary"] = Utf8(CUtil::ConvertString(icalproperty_get_summary(summary)));
  if (icalproperty* description = icalcomponent_get_first_property(event, ICAL_DESCRIPTION_PROPERTY))
    body["description"] = Utf8(CUtil::ConvertString(icalproperty_get_description(description)));
  const icaltimetype start = CTimeConverter::GetIcalTime(event, ICAL_DTSTART_PROPERTY);
  if (ical_time::IsUsable(start))
  {
    body["start"] = CreateTime(start, handler, single);
    const icaltimetype end = EventEnd(event, start);
    // The service wants an end: an event without one ends where it starts.
    body["end"] = CreateTime(ical_time::IsUsable(end) ? end : start, handler, single);
  }
  if (icalproperty* transp = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY))
  {
    const icalproperty_transp value = icalproperty_get_transp(transp);
    body["transparency"] = value == ICAL_TRANSP_TRANSPARENT || value == ICAL_TRANSP_TRANSPARENTNOCONFLICT
                               ? "transparent"
                               : "opaque";
  }
  if (icalproperty* location = icalcomponent_get_first_property(event, ICAL_LOCATION_PROPERTY))
    body["location"] = Utf8(CUtil::ConvertString(icalproperty_get_location(location)));

  // The categories are joined with semicolons, the form AddCategories splits again. The joined
  // text is compared as a whole, so an event with "Work" and "Home" takes a colour only from an
  // entry whose category reads exactly "Work;Home".
  wxString categories;
  for (icalproperty* p : ical_walk::Properties(event, ICAL_CATEGORIES_PROPERTY))
  {
    const char* value = icalproperty_get_categories(p);
    if (!value)
      continue;
    if (!categories.empty())
      categories += L";";
    categories += CUtil::ConvertString(value);
  }
  Json shared = Json::object();
  shared[c_CategoriesKey] = Utf8(categories);
  for (const auto& entry : settings.m_ColorMap)
  {
    // The reverse of the lookup when reading: the category gives the key, and the key gives the
    // colour id in the palette. Only the first matching entry is tried, even if it has no colour.
    if (entry.second != categories)
      continue;
    const auto colour = settings.m_Palette.find(entry.first);
    if (colour != settings.m_Palette.end() && !colour->second.empty())
      body["colorId"] = Utf8(colour->second);
    break;
  }
  const wxString ack = CUtil::GetXProperty(event, c_AckProperty);
  if (!ack.empty())
    shared[c_AckKey] = Utf8(ack);
  if (icalproperty* url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
    if (const char* value = icalproperty_get_url(url))
      shared[c_UrlKey] = Utf8(CUtil::ConvertString(value));
  // Classes other than PUBLIC and PRIVATE send no visibility.
  if (icalproperty* klass = icalcomponent_get_first_property(event, ICAL_CLASS_PROPERTY))
  {
    const icalproperty_class value = icalproperty_get_class(klass);
    if (value == ICAL_CLASS_PUBLIC)
      body["visibility"] = "public";
    else if (value == ICAL_CLASS_PRIVATE)
      body["visibility"] = "private";
  }
  // Sends the next revision number, so a stored 3 goes out as 4; the component keeps its 3.
  if (icalproperty* sequence = icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY))
    body["sequence"] = icalproperty_get_sequence(sequence) + 1;
  CreateRecurrence(body, event);
  body["reminders"] = CreateGoogleAlarms(event);
  body["extendedProperties"] = Json{{"shared", shared}};

  // "GOOGLE-EVENT-abc123" gives the id "abc123". A UID without the prefix, or with nothing after
  // it, sends no id. A missing UID is only logged and the body is still returned.
  if (!newEvent)
  {
    const char* uid = icalcomponent_get_uid(event);
    const wxString text = CUtil::ConvertString(uid);
    if (text.empty())
      handler->Log(CLog::LOG_ERROR, L"The event is missing an UID.");
    else if (text.StartsWith(c_UidPrefix) && text.length() > wxStrlen(c_UidPrefix))
      body["id"] = Utf8(text.Mid(wxStrlen(c_UidPrefix)));
  }
  // Texts libical holds need not be UTF-8: such bytes are replaced, never thrown on.
  return body.dump(3, ' ', false, Json::error_handler_t::replace);
}

// A date gives just "date". A time that is neither UTC nor tied to a zone borrows the handler's
// zone; if that is not found either, FormatTime treats it as the computer's local time and writes
// UTC.
Json CGoogleCalendarConvert::CreateTime(const icaltimetype& time, CGoogleCalendarHandler* handler,
                                        bool single)
{
  if (time.is_date)
    return Json{{"date", Utf8(FormatTime(time, nullptr))}};
  const bool utc = icaltime_is_utc(time);
  // libical stores the zone as const but its query functions take a plain pointer, hence the cast.
  icaltimezone* zone = utc ? nullptr : const_cast<icaltimezone*>(time.zone);
  if (!zone && !utc && handler)
    zone = Plumetra_FindTimeZone(handler->m_TimeZone);
  Json result = Json::object();
  result["dateTime"] = Utf8(FormatTime(time, zone));
  if (zone)
  {
    const char* name = icaltimezone_get_display_name(zone);
    if (name && *name)
      result["timeZone"] = name;
  }
  else if (!single)
    result["timeZone"] = "UTC";
  return result;
}

// A time with a zone keeps its clock time and gets that zone's offset; UTC times, and local ones
// after conversion, end in Z.
wxString CGoogleCalendarConvert::FormatTime(const icaltimetype& time, icaltimezone* zone)
{
  if (time.is_date)
    return wxString::Format(L"%04d-%02d-%02d", time.year, time.month, time.day);
  icaltimetype t = time;
  if (!icaltime_is_utc(t))
  {
    if (zone)
    {
      int daylight = 0;
      icaltimetype wall = t;
      // The offset depends on the date because of daylight saving, so it is asked for at this very
      // time. The call takes a pointer to a modifiable time, so it gets a copy.
      const int offset = icaltimezone_get_utc_offset(zone, &wall, &daylight);
      const int minutes = std::abs(offset) / 60;
      // The sign is printed apart from the absolute value: 19800 seconds are 330 minutes and give
      // "+05:30", -18000 give "-05:00". A negative offset of less than a minute comes out as
      // "+00:00", not "-00:00".
      return wxString::Format(L"%04d-%02d-%02dT%02d:%02d:%02d%s%02d:%02d", t.year, t.month, t.day, t.hour,
                              t.minute, t.second, offset < -59 ? L"-" : L"+", minutes / 60, minutes % 60);
    }
    const int offset = GetLocalTimeOffset(t);
    t.zone = nullptr;
    // Takes the local offset off again. Division and remainder both round toward zero, so hours
    // and minutes share a sign: 330 gives -5 hours and -30 minutes, turning 09:00 into 03:30, and
    // -210 gives +3 hours and +30 minutes.
    icaltime_adjust(&t, 0, offset / -60, (-offset) % 60, 0);
  }
  return wxString::Format(L"%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                          t.second);
}

int CGoogleCalendarConvert::GetLocalTimeOffset(const icaltimetype& time)
{
  return local_time::OffsetSeconds(time.year, time.month, time.day, time.hour, time.minute, time.second) / 60;
}

// Puts the first RRULE and the EXDATE lines into a single array entry. libical ends each
// property's text with a line break, which keeps the joined lines apart. Without an RRULE no
// "recurrence" member is written, whatever EXDATEs there are.
void CGoogleCalendarConvert::CreateRecurrence(Json& body, icalcomponent* event)
{
  icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
  if (!rule)
    return;
  const auto line = [](icalproperty* property)
  {
    // The _r form returns memory that the caller owns, so it is copied and freed here.
    char* text = icalproperty_as_ical_string_r(property);
    std::string copy = text ? text : "";
    free(text);
    return copy;
  };
  std::string text = line(rule);
  std::set<std::string> seen;
  for (icalproperty* p : ical_walk::Properties(event, ICAL_EXDATE_PROPERTY))
  {
    const std::string exdate = line(p);
    // Repeated EXDATE lines are sent once; they are compared as whole texts, parameters included.
    if (seen.insert(exdate).second)
      text += exdate;
  }
  body["recurrence"] = Json::array({text});
}

// The counterpart of CreateIcalAlarm: a trigger of -600 seconds becomes 10 minutes, and an alarm
// without a stored method is sent as a popup.
Json CGoogleCalendarConvert::CreateGoogleAlarms(icalcomponent* event)
{
  Json overrides = Json::array();
  for (icalcomponent* alarm : ical_walk::Children(event, ICAL_VALARM_COMPONENT))
  {
    wxString method = CUtil::GetXProperty(alarm, c_AlarmTypeProperty);
    if (method.empty())
      method = L"popup";
    // This is the type CreateIcalAlarm gives a null reminder; it stands for no alarm and has
    // nothing to send.
    if (method == L"none")
      continue;
    method.Replace(L"alert", L"popup");
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger)
      continue;
    const icaltriggertype value = icalproperty_get_trigger(trigger);
    // A trigger at an absolute time has no distance from the start and is sent as 0 minutes. Part
    // minutes are cut off below, so -90 seconds become 1.
    const int seconds = icaltime_is_null_time(value.time) ? icaldurationtype_as_int(value.duration) : 0;
    overrides.push_back(Json{{"method", Utf8(method)}, {"minutes", std::to_string(-seconds / 60)}});
  }
  Json reminders = Json::object();
  // The alarms of the event are the full list, so the calendar's defaults are declined even when
  // there are no overrides.
  reminders["useDefault"] = "false";
  if (!overrides.empty())
    reminders["overrides"] = std::move(overrides);
  return reminders;
}

// ---- Edit references ----

wxString CGoogleCalendarConvert::GetEtag(icalcomponent* event)
{
  // A header value: a line break in it would add headers of its own.
  const wxString etag = CUtil::GetXProperty(event, c_EtagProperty);
  // A value with a line break is discarded whole, which the caller sees as no etag kept.
  return etag.find_first_of(L"\r\n") == wxString::npos ? etag : wxString();
}

// The calendar id goes in as given while the event id is encoded. An empty id yields the part
// shared by all events of the calendar, ending in "/events/", which GetGooglePath uses as its
// prefix.
wxString CGoogleCalendarConvert::EventAddress(const wxString& calendarId, const wxString& id)
{
  return CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + L"/calendar/v3/calendars/" + calendarId +
         L"/events/" + PathSegment(id);
}

wxString CGoogleCalendarConvert::GetGooglePath(icalcomponent* event, const wxString& calendarId,
                                               CGoogleCalendarHandler* handler)
{
  const wxString value = CUtil::GetXProperty(event, c_EditProperty);
  if (value.empty())
    return wxString();
  handler->LogArgs(CLog::LOG_DEBUG, L"The edit url for the event: %s", value);
  wxString address = value;
  // A value without a bar is taken as a bare address; it skips the calendar comparison but still
  // has to pass the prefix test below.
  const int bar = value.Find(L'|');
  if (bar != wxNOT_FOUND)
  {
    const wxString named = value.Left(static_cast<size_t>(bar));
    if (named != calendarId)
    {
      handler->LogArgs(CLog::LOG_WARNING,
                       L"The calendar in the edit url does not match %s - %s. Creating a new event...", named,
                       calendarId);
      return wxString();
    }
    address = value.Mid(static_cast<size_t>(bar) + 1);
  }
  // The reference came with the item and may have been written anywhere:
  // the access token only goes to an event of this calendar at the
  // configured service.
  const wxString prefix = EventAddress(calendarId, wxString());
  // Stays empty when the address does not begin with the prefix, so the next test rejects that
  // case as well.
  const wxString id = address.StartsWith(prefix) ? address.Mid(prefix.length()) : wxString();
  // Any character PathSegment would encode, such as a slash or question mark, makes the texts
  // differ and is refused. Since it lets percent signs and dots through, an encoded slash and the
  // path steps "." and ".." need tests of their own; otherwise the address could point somewhere
  // other than a single event.
  if (id.empty() || PathSegment(id) != id || id.Contains(L"%2F") || id.Contains(L"%2f") || id == L"." ||
      id == L"..")
  {
    handler->LogArgs(CLog::LOG_WARNING, L"The edit url is not an event of this calendar: %s", address);
    return wxString();
  }
  return address;
}
