/*
 * Maps a VTODO to the texts the service's write calls take, and a "taskseries" element back to a
 * VTODO. ToRTMFields gathers the outgoing values; what has no field of its own goes as "Key:
 * value" lines into the data note, which ReadDataNote parses again, so both must agree on each
 * prefix. Inwards, ToIcalComponent walks the series' children, adds what it can at once and
 * collects the rest in a SeriesState, from which due time, status and priority are written after
 * the walk. The list and series ids travel in the UID and the other ids in X-properties, where the
 * next write finds them.
 */
#include "tasks/RTMConvert.h"

#include <time.h>

#include <libical/ical.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include "handlers/PluginHandler.h"
#include "network/LocalTimeOffset.h"
#include "tasks/XmlReply.h"
#include "util/IcalTime.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

const wchar_t CRTMConvert::c_DataNoteTitle[] = L"P2:data";
const wchar_t CRTMConvert::c_DescriptionNoteTitle[] = L"P2:description";

namespace
{
// Sunday comes first because libical numbers the weekdays from Sunday = 1; WeekdayName subtracts 1
// to index this table. The names go into the repeat text, so they stay English whatever the user's
// language.
const wchar_t* const c_Weekdays[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                     L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const c_Months[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                   L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

// The numbers stay those stored in the notes, whatever a later libical calls them.
struct StatusCode
{
  icalproperty_status status;
  int code;
};
// Searched in both directions, by StatusToCode and CodeToStatus, and the first match wins; a
// status or a code must therefore not appear twice.
const StatusCode c_StatusCodes[] = {
    {ICAL_STATUS_X, 10900},         {ICAL_STATUS_TENTATIVE, 10901}, {ICAL_STATUS_CONFIRMED, 10902},
    {ICAL_STATUS_COMPLETED, 10903}, {ICAL_STATUS_NEEDSACTION, 10904}, {ICAL_STATUS_CANCELLED, 10905},
    {ICAL_STATUS_INPROCESS, 10906}, {ICAL_STATUS_DRAFT, 10907},     {ICAL_STATUS_FINAL, 10908},
    {ICAL_STATUS_SUBMITTED, 10909}, {ICAL_STATUS_PENDING, 10910},   {ICAL_STATUS_FAILED, 10911},
    {ICAL_STATUS_NONE, 10999},
};
// These two must equal the COMPLETED and NEEDSACTION rows of the table above; ReadTask compares
// and replaces the raw code before it is turned into a status.
const int c_CompletedCode = 10903;
const int c_NeedsActionCode = 10904;

// An alarm further away than this is no alarm the service's note could
// have meant; it also keeps minutes * 60 inside an int.
const long c_MaxTriggerMinutes = 10L * 366 * 24 * 60;

// Components that already carry ids hold them under these names. After a renaming, GetRTMIds and
// ToRTMFields would no longer find the ids on them.
const char c_TaskIdProperty[] = "X-PLUMETRA-RTM-TASK-ID";
const char c_DataIdProperty[] = "X-PLUMETRA-RTM-DATA-ID";
const char c_DescriptionIdProperty[] = "X-PLUMETRA-RTM-DESCRIPTION-ID";

void LogError(CPluginHandler* handler, const wxString& text)
{
  if (handler)
    handler->Log(CLog::LOG_ERROR, text);
}

// `count` decimal digits at `pos`; false when any is missing or no digit.
bool ReadDigits(const wxString& text, size_t pos, size_t count, int& value)
{
  // Checked before any character is read, so a short text fails here instead of being indexed past
  // its end. Signs and blanks are refused too, which a general number parser would let through.
  if (pos + count > text.length())
    return false;
  // On a false return `value` may hold the digits read so far, so callers must not use it then.
  value = 0;
  for (size_t i = pos; i < pos + count; ++i)
  {
    const wxUniChar c = text[i];
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<int>(c.GetValue() - '0');
  }
  return true;
}

// A whole decimal number, else 0 (the notes' values are not checked further).
long ReadNumber(const wxString& text)
{
  long value = 0;
  return text.ToLong(&value) ? value : 0;
}

// The offset of the computer's zone at the local clock time that `utc`'s
// fields name, daylight saving included.
int LocalOffsetSeconds(const icaltimetype& utc)
{
  return local_time::OffsetSeconds(utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second);
}

wxString WeekdayName(short byDay)
{
  // A by_day entry packs a position and a weekday into one number: "2TU" is 2 * 8 + 3 = 19, from
  // which libical gives back weekday 3, Tuesday. An entry without a weekday gives an empty name.
  const int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(byDay));
  return weekday >= 1 && weekday <= 7 ? wxString(c_Weekdays[weekday - 1]) : wxString();
}

int CountEntries(const short* array, int size)
{
  // libical marks the end of a rule's list with ICAL_RECURRENCE_ARRAY_MAX. The size test comes
  // first, so a list without that mark is not read past its end.
  int count = 0;
  while (count < size && array[count] != ICAL_RECURRENCE_ARRAY_MAX) ++count;
  return count;
}

// Empty when the service could not be told this rule.
wxString MonthlyBase(const icalrecurrencetype& rule, const icaltimetype& due)
{
  const int days = CountEntries(rule.by_day, ICAL_BY_DAY_SIZE);
  if (days == 0)
  {
    const int monthDays = CountEntries(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    // BYMONTHDAY=-1 is the one day counted from the month's end that has a text. Another, such as
    // -2, fails the range test below and gives no repeat at all.
    if (monthDays > 0 && rule.by_month_day[0] == -1)
      return L"Every month on the last day";
    // Without a day of its own the rule repeats on the due date's day.
    const int day = monthDays > 0 ? rule.by_month_day[0] : due.day;
    if (day < 1 || day > 31)
      return wxString();
    return wxString::Format(L"Every month on the %i", day);
  }
  // The position is 0 for a plain weekday, positive when counted from the month's start and
  // negative from its end: "2TU" gives 2 and "on the 2 Tuesday", "-1FR" gives -1 and "on the last
  // Friday".
  const int position = icalrecurrencetype_day_position(rule.by_day[0]);
  if (position == -1 && days == 1)
    return wxString::Format(L"Every month on the last %s", WeekdayName(rule.by_day[0]));
  bool workdays = days >= 5;
  // True only when the first five entries are Monday to Friday in that order, libical's weekdays 2
  // to 6. The same days in another order are not recognised as the working week.
  for (int i = 0; workdays && i < 5; ++i)
    workdays = icalrecurrencetype_day_day_of_week(rule.by_day[i]) == static_cast<icalrecurrencetype_weekday>(i + 2);
  if (workdays)
  {
    // An absent BYSETPOS leaves the end mark here, which equals neither 1 nor -1, so the position
    // of the first weekday decides alone.
    const short setPos = rule.by_set_pos[0];
    if (setPos == 1 || position == 1)
      return L"month on the first weekday";
    if (setPos == -1 || position == -1)
      return L"month on the last weekday";
    return wxString();
  }
  // "on the 0 Monday" would name no day: every Monday of the month has no text.
  if (position == 0)
    return wxString();
  return wxString::Format(L"Every month on the %i %s", position, WeekdayName(rule.by_day[0]));
}
}  // namespace

int CRTMConvert::StatusToCode(int icalStatus)
{
  // A task without STATUS arrives as 0, matches no row and is written as "Status: 0". CodeToStatus
  // finds no row for that 0 either, so the task comes back without a STATUS.
  for (const StatusCode& entry : c_StatusCodes)
    if (static_cast<int>(entry.status) == icalStatus)
      return entry.code;
  return 0;
}

int CRTMConvert::CodeToStatus(int code)
{
  for (const StatusCode& entry : c_StatusCodes)
    if (entry.code == code)
      return static_cast<int>(entry.status);
  return 0;
}

// ---- VTODO to the service ----

wxString CRTMConvert::FormatTime(const icaltimetype& time)
{
  if (time.is_date)
    return wxString::Format(L"%04d-%02d-%02d", time.year, time.month, time.day);
  wxString text = wxString::Format(L"%04d-%02d-%02dT%02d:%02d:%02dZ", time.year, time.month, time.day, time.hour,
                                   time.minute, time.second);
  if (!icaltime_is_utc(time))
    text.RemoveLast();
  return text;
}

bool CRTMConvert::GetRTMIds(icalcomponent* component, wxString& listId, wxString& seriesId, wxString& taskId,
                            CPluginHandler* handler)
{
  const char* uidText = component ? icalcomponent_get_uid(component) : nullptr;
  if (!uidText)
  {
    LogError(handler, L"The task is missing an UID.");
    return false;
  }
  const wxString uid = CUtil::ConvertString(uidText);
  // Only the first colon splits: "12:345" gives list 12 and series 345. The three output texts are
  // left as they were when the function returns false.
  const size_t colon = uid.find(L':');
  if (colon == wxString::npos)
  {
    if (handler)
      handler->LogArgs(CLog::LOG_ERROR, L"Unable to parse the task UID: %s.", uid);
    return false;
  }
  listId = uid.Left(colon);
  seriesId = uid.Mid(colon + 1);
  // The task id is not checked, so a true result vouches for the shape of the UID only.
  taskId = CUtil::GetXProperty(component, c_TaskIdProperty);
  return true;
}

wxString CRTMConvert::ConvertRecurrencyToRepeat(icalcomponent* component)
{
  // Only the first RRULE is used; further ones are not sent.
  icalproperty* property = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
  if (!property || !ical_time::IsUsable(icalcomponent_get_due(component)))
    return wxString();
  const icaltimetype due = icalcomponent_get_due(component);
  const icalrecurrencetype rule = icalproperty_get_rrule(property);
  // An interval below 1 counts as 1, so the text never says "Every 0 day".
  const int interval = rule.interval > 0 ? rule.interval : 1;
  wxString text;
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE: text = wxString::Format(L"Every %i day", interval); break;
    case ICAL_WEEKLY_RECURRENCE:
    {
      const int days = CountEntries(rule.by_day, ICAL_BY_DAY_SIZE);
      if (days == 0)
      {
        text = interval > 1 ? wxString::Format(L"Every %i weeks", interval) : wxString(L"Every week");
        break;
      }
      // Each weekday name is followed by a blank, so a rule for Monday and Wednesday gives "Every
      // Monday Wednesday " with the blank at the end kept.
      text = L"Every ";
      for (int i = 0; i < days; ++i) text += WeekdayName(rule.by_day[i]) + L" ";
      // One weekday and an interval: the service takes the interval only.
      if (interval >= 2 && days == 1)
        text = wxString::Format(L"Every %i weeks", interval);
      break;
    }
    case ICAL_MONTHLY_RECURRENCE: text = MonthlyBase(rule, due); break;
    case ICAL_YEARLY_RECURRENCE: text = wxString::Format(L"Every %i year", interval); break;
    default: break;  // hourly and finer: the service has no such repeat
  }
  if (text.empty())
    return text;  // a bare suffix would repeat the task on the service's guess
  // A count takes precedence over an end date; libical holds 0 when the rule has none. The month
  // is range-checked because it indexes c_Months: a daily rule until 5 March 2025 gives "Every 1
  // day until 5 Mar 2025".
  if (rule.count != 0)
    text += wxString::Format(L" for %i times", rule.count);
  else if (!icaltime_is_null_time(rule.until) && rule.until.month >= 1 && rule.until.month <= 12)
    text += wxString::Format(L" until %i %s %i", rule.until.day, c_Months[rule.until.month - 1], rule.until.year);
  return text;
}

RTMFields CRTMConvert::ToRTMFields(icalcomponent* component, CPluginHandler*)
{
  // A null component returns these defaults, so even `data` is empty then, without its "Status: "
  // line.
  RTMFields fields;
  if (!component)
    return fields;
  if (const char* summary = icalcomponent_get_summary(component))
    fields.name = CUtil::ConvertString(summary);

  const icaltimetype due = icalcomponent_get_due(component);
  if (ical_time::IsUsable(due))
  {
    fields.due = FormatTime(due);
    fields.hasDueTime = due.is_date ? L"0" : L"1";
  }

  int status = 0;
  // Kept in a variable because it is used three times: for the "Status: " line, to decide whether
  // a percentage is sent, and for `completed`.
  if (icalproperty* property = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY))
    status = static_cast<int>(icalproperty_get_status(property));
  const icaltimetype start = icalcomponent_get_dtstart(component);
  if (ical_time::IsUsable(start))
    fields.data += L"Start: " + FormatTime(start) + L"\n";
  if (const char* location = icalcomponent_get_location(component))
    fields.data += L"Location: " + CUtil::ConvertString(location) + L"\n";
  fields.data += wxString::Format(L"Status: %i\n", StatusToCode(status));
  if (status == ICAL_STATUS_INPROCESS)
  {
    // The percentage is sent for a task in process only. The value test guards against a property
    // that was parsed without one.
    icalproperty* percent = icalcomponent_get_first_property(component, ICAL_PERCENTCOMPLETE_PROPERTY);
    if (percent && icalproperty_get_value(percent))
      fields.data += wxString::Format(L"Percent: %i\n", icalproperty_get_percentcomplete(percent));
  }
  const wxString lastAck = CUtil::GetXProperty(component, L"X-PLUMETRA-LASTALARMACK");
  if (!lastAck.empty())
    fields.data += L"LastAck: " + lastAck + L"\n";
  const wxString position = CUtil::GetXProperty(component, L"X-PLUMETRA-TASK-POSITION");
  if (!position.empty())
    fields.data += L"Position: " + position + L"\n";
  // Only the first alarm is kept, as minutes before its reference time: a trigger of -PT15M is
  // -900 seconds, and -900 / -60 gives "Trigger: 15". An alarm after that time gives a negative
  // number, and seconds short of a whole minute are dropped.
  if (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT))
  {
    if (icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
      fields.data +=
          wxString::Format(L"Trigger: %i\n", icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration) / -60);
  }

  // The note ids were put on the component by ReadNotes, from the service's copy of the task.
  fields.dataId = CUtil::GetXProperty(component, c_DataIdProperty);
  if (const char* description = icalcomponent_get_description(component))
    fields.description = CUtil::ConvertString(description);
  fields.descriptionId = CUtil::GetXProperty(component, c_DescriptionIdProperty);

  icalproperty* priority = icalcomponent_get_first_property(component, ICAL_PRIORITY_PROPERTY);
  if (priority && icalproperty_get_value(priority))
  {
    const int value = icalproperty_get_priority(priority);
    // iCalendar's nine levels shrink to three: 1 to 4 become "1", 5 becomes "2", 6 to 9 become
    // "3". ReadTask goes back to 1, 5 and 9, so a priority of 3 returns as 1.
    fields.priority = value <= 0 ? L"0" : value <= 4 ? L"1" : value == 5 ? L"2" : L"3";
  }

  for (icalproperty* category : ical_walk::Properties(component, ICAL_CATEGORIES_PROPERTY))
  {
    wxString tag = icalproperty_get_value(category)
                       ? CUtil::ConvertString(icalproperty_get_categories(category))
                       : wxString();
    if (tag.empty())
      continue;
    // Tags are joined by "," and carry no blanks. ToIcalComponent makes the reverse replacement,
    // so the two must change together.
    tag.Replace(L" ", L"_");
    if (!fields.tags.empty())
      fields.tags += L",";
    fields.tags += tag;
  }

  fields.repeat = ConvertRecurrencyToRepeat(component);
  if (icalproperty* url = icalcomponent_get_first_property(component, ICAL_URL_PROPERTY))
    fields.url = CUtil::ConvertString(icalproperty_get_url(url));
  fields.completed = status == ICAL_STATUS_COMPLETED;
  return fields;
}

// ---- The service to VTODO ----

icaltimetype CRTMConvert::ParseTime(const wxString& text, CPluginHandler* handler)
{
  icaltimetype time = icaltime_null_time();
  const auto unknown = [&]() {
    if (handler)
      handler->LogArgs(CLog::LOG_ERROR, L"Unknown time format: %s", text);
  };
  int year = 0, month = 0, day = 0;
  // The order of the tests matters: the length test protects the fixed positions, and the month is
  // known to be 1 to 12 before the days of that month are looked up. 29 February passes in leap
  // years only.
  if (text.length() < 10 || !ReadDigits(text, 0, 4, year) || text[4] != '-' || !ReadDigits(text, 5, 2, month) ||
      text[7] != '-' || !ReadDigits(text, 8, 2, day) || month < 1 || month > 12 || day < 1 ||
      day > icaltime_days_in_month(month, year))
  {
    unknown();
    return time;
  }
  time.year = year;
  time.month = month;
  time.day = day;
  time.is_date = 1;
  // "YYYY-MM-DDThh:mm:ss" has 19 characters, so a shorter text is taken as a date and whatever
  // follows the day is ignored.
  if (text.length() <= 18)
    return time;

  int hour = 0, minute = 0, second = 0;
  // A second of 60 is let through for a leap second. A bad clock part rejects the whole text
  // instead of leaving the date standing.
  if (text[10] != 'T' || !ReadDigits(text, 11, 2, hour) || text[13] != ':' || !ReadDigits(text, 14, 2, minute) ||
      text[16] != ':' || !ReadDigits(text, 17, 2, second) || hour > 23 || minute > 59 || second > 60)
  {
    unknown();
    return icaltime_null_time();
  }

  // The offset follows a three-digit fraction of a second only.
  int offsetSeconds = 0;
  // With ".000" after the seconds, position 23 holds "Z" or the sign. The offset is subtracted to
  // reach UTC: "2024-05-01T01:30:00.000+02:00" gives -7200 seconds and so 2024-04-30T23:30:00Z.
  if (text.length() >= 24 && text[23] != 'Z')
  {
    int offsetHours = 0, offsetMinutes = 0;
    const wxUniChar sign = text[23];
    if (text.length() < 29 || (sign != '+' && sign != '-') || !ReadDigits(text, 24, 2, offsetHours) ||
        !ReadDigits(text, 27, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
      unknown();  // the clock time stands, without an offset
    else
      offsetSeconds = (sign == '+' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
  }
  time.is_date = 0;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.zone = icaltimezone_get_utc_timezone();
  if (offsetSeconds != 0)
    icaltime_adjust(&time, 0, 0, 0, offsetSeconds);
  return time;
}

void CRTMConvert::AddIcalProperty(icalcomponent* component, int kind, const icaltimetype& time)
{
  icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
  if (!property)
    return;
  // A property made from its kind alone has no value yet. Once added below, it belongs to the
  // component and must not be freed here.
  icalproperty_set_value(property, time.is_date ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
  icalcomponent_add_property(component, property);
}

void CRTMConvert::AddIcalProperty(icalcomponent* component, int kind, const wxString& text)
{
  // Holds the UTF-8 bytes alive while libical makes its own copy of them.
  const std::string bytes(text.utf8_str());
  // URL takes a URI value, not a TEXT value, so it gets its own constructor.
  if (kind == ICAL_URL_PROPERTY)
  {
    icalcomponent_add_property(component, icalproperty_new_url(bytes.c_str()));
    return;
  }
  icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
  if (!property)
    return;
  icalproperty_set_value(property, icalvalue_new_text(bytes.c_str()));
  icalcomponent_add_property(component, property);
}

void CRTMConvert::AddIcalProperty(icalcomponent* component, int kind, const int* value)
{
  icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
  if (!property || !value)
  {
    // The property was never added to a component, so nobody else would free it.
    if (property)
      icalproperty_free(property);
    return;
  }
  icalproperty_set_value(property, icalvalue_new_integer(*value));
  icalcomponent_add_property(component, property);
}

namespace
{
// What the series' children leave for the properties that come after them.
struct SeriesState
{
  // 0 while no task was taken, or when the one taken has no numeric id; in both cases the next
  // task replaces it.
  long long chosenId = 0;
  wxString taskId;
  wxString due;
  bool hasDueTime = false;
  // The null time means the task is open; ToIcalComponent picks the STATUS by this field.
  icaltimetype completion = icaltime_null_time();
  // A code from the data note's "Status: " line, not an ICAL_STATUS value; 0 when no note gave
  // one.
  int status = 0;
  int priority = 0;
};

void ReadDataNote(icalcomponent* component, const wxString& body, SeriesState& state, CPluginHandler* handler)
{
  // wxTOKEN_STRTOK skips empty lines. Lines with an unknown prefix are passed over too, so a note
  // with additional keys still reads.
  wxStringTokenizer lines(body, L"\n", wxTOKEN_STRTOK);
  while (lines.HasMoreTokens())
  {
    const wxString line = lines.GetNextToken();
    wxString rest;
    if (line.StartsWith(L"Start: ", &rest))
    {
      const icaltimetype start = CRTMConvert::ParseTime(rest, handler);
      if (!icaltime_is_null_time(start))
        CRTMConvert::AddIcalProperty(component, ICAL_DTSTART_PROPERTY, start);
    }
    else if (line.StartsWith(L"Location: ", &rest))
      CRTMConvert::AddIcalProperty(component, ICAL_LOCATION_PROPERTY, rest);
    else if (line.StartsWith(L"Status: ", &rest))
      state.status = static_cast<int>(ReadNumber(rest));
    else if (line.StartsWith(L"Percent: ", &rest))
    {
      const long percent = ReadNumber(rest);
      const int bounded = percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
      CRTMConvert::AddIcalProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, &bounded);
    }
    else if (line.StartsWith(L"LastAck: ", &rest))
      CUtil::AddXProperty(component, L"X-PLUMETRA-LASTALARMACK", rest);
    else if (line.StartsWith(L"Position: ", &rest))
      CUtil::AddXProperty(component, L"X-PLUMETRA-TASK-POSITION", rest);
    else if (line.StartsWith(L"Trigger: ", &rest))
    {
      // The reverse of the "Trigger: " line in ToRTMFields: 15 becomes -900 seconds, a quarter of
      // an hour before. A number out of range drops this alarm only, and the lines after it are
      // still read.
      const long minutes = ReadNumber(rest);
      if (minutes < -c_MaxTriggerMinutes || minutes > c_MaxTriggerMinutes)
        continue;
      icalcomponent* alarm = icalcomponent_new_valarm();
      icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
      icaltriggertype trigger = {};
      // A trigger holds either a time or a duration; libical uses the duration only when the time
      // is null.
      trigger.time = icaltime_null_time();
      trigger.duration = icaldurationtype_from_int(static_cast<int>(-minutes * 60));
      icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
      icalcomponent_add_component(component, alarm);
    }
  }
}

void ReadNotes(icalcomponent* component, const wxXmlNode* notes, SeriesState& state, CPluginHandler* handler)
{
  for (const wxXmlNode* note = CXmlReply::FirstElement(notes); note; note = note->GetNext())
  {
    // A note without content is skipped entirely, so its id is not stored on the component either.
    if (note->GetType() != wxXML_ELEMENT_NODE || !note->GetChildren())
      continue;
    const wxString id = CXmlReply::GetAttribute(note, L"id");
    if (id.empty())
      continue;
    const wxString title = CXmlReply::GetAttribute(note, L"title");
    const wxString text = note->GetChildren()->GetContent();
    // Titles match in any case. Notes with other titles, such as those the user wrote on the
    // service, do not reach the VTODO.
    if (title.IsSameAs(CRTMConvert::c_DescriptionNoteTitle, false))
    {
      CRTMConvert::AddIcalProperty(component, ICAL_DESCRIPTION_PROPERTY, text);
      CUtil::AddXProperty(component, c_DescriptionIdProperty, id);
    }
    else if (title.IsSameAs(CRTMConvert::c_DataNoteTitle, false))
    {
      ReadDataNote(component, text, state, handler);
      CUtil::AddXProperty(component, c_DataIdProperty, id);
    }
  }
}

void ReadTask(const wxXmlNode* task, SeriesState& state, CPluginHandler* handler)
{
  const wxString idText = CXmlReply::GetAttribute(task, L"id");
  long long id = 0;
  if (!idText.ToLongLong(&id))
    id = 0;
  const wxString completed = CXmlReply::GetAttribute(task, L"completed");
  // The first task is always taken; a later one replaces it only if it is open and has a lower id.
  // With 7, then 5 open, then 3 completed, the choice goes from 7 to 5 and stays there.
  if (state.chosenId != 0 && !(id < state.chosenId && completed.empty()))
    return;
  state.chosenId = id;
  state.taskId = idText;
  state.due = CXmlReply::GetAttribute(task, L"due");
  state.hasDueTime = CXmlReply::GetAttribute(task, L"has_due_time") == L"1";
  state.completion = icaltime_null_time();
  // When the task has no completed time, a code of 10903 left in the data note becomes 10904, so a
  // task reopened on the service does not come back as completed. Other codes stay. This relies on
  // the note having been read before the task element.
  if (!completed.empty())
    state.completion = CRTMConvert::ParseTime(state.due.empty() ? completed : state.due, handler);
  else if (state.status == c_CompletedCode)
    state.status = c_NeedsActionCode;
  const wxString priority = CXmlReply::GetAttribute(task, L"priority");
  if (priority == L"1")
    state.priority = 1;
  else if (priority == L"2")
    state.priority = 5;
  else if (priority == L"3")
    state.priority = 9;
}

void AddDue(icalcomponent* component, const SeriesState& state, CPluginHandler* handler)
{
  if (state.due.empty())
    return;
  // ParseTime gives UTC, which is right for a due time with a time of day. Without one, a computer
  // an hour ahead of UTC turns 2024-03-09T23:00:00Z into midnight of 10 March, and the date is
  // kept; dropping the time first would give 9 March.
  icaltimetype due = CRTMConvert::ParseTime(state.due, handler);
  if (icaltime_is_null_time(due))
    return;
  if (!state.hasDueTime && !due.is_date)
  {
    // A whole day the service keeps as the UTC time of its local midnight.
    icaltime_adjust(&due, 0, 0, 0, LocalOffsetSeconds(due));
    due.is_date = 1;
    due.hour = due.minute = due.second = 0;
    due.zone = nullptr;
  }
  CRTMConvert::AddIcalProperty(component, ICAL_DUE_PROPERTY, due);
}
}  // namespace

IcalComponentPtr CRTMConvert::ToIcalComponent(const wxXmlNode* series, const wxString& listId,
                                              CPluginHandler* handler)
{
  IcalComponentPtr component(icalcomponent_new_vtodo());
  icalcomponent* todo = component.get();
  const wxString created = CXmlReply::GetAttribute(series, L"created");
  const wxString modified = CXmlReply::GetAttribute(series, L"modified");
  const wxString name = CXmlReply::GetAttribute(series, L"name");
  const wxString url = CXmlReply::GetAttribute(series, L"url");
  if (!created.empty())
  {
    const icaltimetype time = ParseTime(created, handler);
    if (!icaltime_is_null_time(time))
      AddIcalProperty(todo, ICAL_CREATED_PROPERTY, time);
  }
  if (!modified.empty())
  {
    const icaltimetype time = ParseTime(modified, handler);
    if (!icaltime_is_null_time(time))
      AddIcalProperty(todo, ICAL_LASTMODIFIED_PROPERTY, time);
  }
  if (!name.empty())
    AddIcalProperty(todo, ICAL_SUMMARY_PROPERTY, name);
  if (!url.empty())
    AddIcalProperty(todo, ICAL_URL_PROPERTY, url);

  SeriesState state;
  // Children are handled in document order, and what a later child may still change waits in
  // `state`.
  for (const wxXmlNode* child = CXmlReply::FirstElement(series); child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE)
      continue;
    const wxString kind = child->GetName().Lower();
    if (kind == L"tags")
    {
      for (const wxXmlNode* tag = CXmlReply::FirstElement(child); tag; tag = tag->GetNext())
      {
        if (tag->GetType() != wxXML_ELEMENT_NODE || !tag->GetChildren())
          continue;
        wxString text = tag->GetChildren()->GetContent();
        if (text.empty())
          continue;
        text.Replace(L"_", L" ");
        AddIcalProperty(todo, ICAL_CATEGORIES_PROPERTY, text);
      }
    }
    else if (kind == L"notes")
      ReadNotes(todo, child, state, handler);
    else if (kind == L"rrule")
    {
      const wxString text = CXmlReply::GetText(child);
      if (text.empty())
        continue;
      // libical reports a text it cannot parse by a rule without a frequency and by its error
      // number. The task is then kept without a repeat, and the error is cleared so that a later
      // check does not take it for its own.
      const icalrecurrencetype rule = icalrecurrencetype_from_string(text.utf8_str());
      if (rule.freq != ICAL_NO_RECURRENCE)
        icalcomponent_add_property(todo, icalproperty_new_rrule(rule));
      else
        icalerror_clear_errno();
    }
    else if (kind == L"task")
      ReadTask(child, state, handler);
  }

  // Must follow the loop: only after the last task element is it settled which task's due time
  // counts.
  AddDue(todo, state, handler);
  // A completion time outranks the note's status: the VTODO then gets COMPLETED and the matching
  // STATUS together. Otherwise the note's code decides, and an unknown code adds no STATUS.
  if (icaltime_is_null_time(state.completion))
  {
    const int status = CodeToStatus(state.status);
    if (status != 0)
      icalcomponent_add_property(todo, icalproperty_new_status(static_cast<icalproperty_status>(status)));
  }
  else
  {
    AddIcalProperty(todo, ICAL_COMPLETED_PROPERTY, state.completion);
    icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_COMPLETED));
  }
  // Always written; 0 is iCalendar's value for an undefined priority, which ToRTMFields sends back
  // as "0".
  AddIcalProperty(todo, ICAL_PRIORITY_PROPERTY, &state.priority);

  const wxString seriesId = CXmlReply::GetAttribute(series, L"id");
  // Without all three ids a later write could not name the task on the service, so none is
  // returned. The task id is checked as text; it need not be a number.
  if (seriesId.empty() || state.taskId.empty() || listId.empty())
  {
    LogError(handler, L"Unable to create the task because the ID is missing.");
    LogError(handler, L"Parsing of the task failed.");
    return nullptr;
  }
  // This is the form GetRTMIds splits again: list 12 and series 345 give "12:345".
  AddIcalProperty(todo, ICAL_UID_PROPERTY, listId + L":" + seriesId);
  CUtil::AddXProperty(todo, c_TaskIdProperty, state.taskId);
  return component;
}
