/*
 * Turns a task element of a Toodledo reply into a libical VTODO, and a VTODO into the JSON array,
 * already percent-encoded, that an add or edit call carries. When reading, ToIcalComponent walks
 * the element's children in whatever order they come, holds back start, due and reminder until the
 * record is complete, and passes a repeat text to CreateRecurrence. When writing, ToToodledoTask
 * strings together members made by CreateField, escaping free text first for JSON and then for the
 * address. The two directions share conventions: a change to a repeat text, a status or priority
 * code or the way times are counted has to be made on both sides.
 */
#include "tasks/ToodledoConvert.h"

#include <cstdlib>
#include <ctime>

#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include "tasks/ToodledoAPI.h"
#include "tasks/ToodledoHandler.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

const char CToodledoConvert::c_PositionProperty[] = "X-PLUMETRA-TASK-POSITION";
// Holds what followed "ACK=" in the service's "meta" field. ToToodledoTask sends it back in the
// same form, so the text survives a download followed by an upload.
const char CToodledoConvert::c_AlarmAckProperty[] = "X-PLUMETRA-LASTALARMACK";

namespace
{
// Sunday comes first because libical numbers the weekdays from 1 for Sunday; DayAbbreviation
// subtracts 1 to get the index. WeekdayOf recognises the same three letters in lower case, so both
// tables must change together.
const wchar_t* const c_WeekdayNames[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
// Used in both directions: PositionOf turns a word into its index plus 1, and
// ConvertRecurrencyToRepeat picks the word at the position minus 1.
const wchar_t* const c_OrdinalWords[] = {L"first", L"second", L"third", L"fourth", L"fifth"};

// The leading decimal number, signed; 0 without one.
long long LeadingNumber(const wxString& text)
{
  // Text after the digits is ignored, so "2 weeks" gives 2. A number too large for the type is
  // held at the type's limit, which the range checks of the callers then refuse.
  return std::strtoll(text.utf8_str().data(), nullptr, 10);
}

// A timestamp field that holds a time: not "0" and not empty.
bool HasTime(const wxString& value)
{
  // Going through the number means that text without leading digits also counts as no time, not as
  // the first second of 1970.
  return !value.empty() && LeadingNumber(value) != 0;
}

// Packs weekday and position the way libical keeps them in by_day: eight times the position plus
// the weekday, with the sign of the position on the whole. The second Tuesday is 2 * 8 + 3 = 19,
// the last Friday -(1 * 8 + 6) = -14, and position 0 leaves the bare weekday, meaning every such
// day.
short EncodeDay(icalrecurrencetype_weekday day, int position)
{
  const int value = (position < 0 ? -position : position) * 8 + static_cast<int>(day);
  return static_cast<short>(position < 0 ? -value : value);
}

// The weekday a word begins with ("mon" ... "sun"), or NO_WEEKDAY.
icalrecurrencetype_weekday WeekdayOf(const wxString& word)
{
  static const struct
  {
    const wchar_t* start;
    icalrecurrencetype_weekday day;
  } c_Days[] = {{L"mon", ICAL_MONDAY_WEEKDAY},   {L"tue", ICAL_TUESDAY_WEEKDAY}, {L"wed", ICAL_WEDNESDAY_WEEKDAY},
                {L"thu", ICAL_THURSDAY_WEEKDAY}, {L"fri", ICAL_FRIDAY_WEEKDAY},  {L"sat", ICAL_SATURDAY_WEEKDAY},
                {L"sun", ICAL_SUNDAY_WEEKDAY}};
  // Only the start of the word is compared, so "tue", "tues" and "tuesday" all match. The words
  // must be in lower case already, which CreateRecurrence sees to.
  for (const auto& entry : c_Days)
    if (word.StartsWith(entry.start))
      return entry.day;
  return ICAL_NO_WEEKDAY;
}

// 1 to 5 for an ordinal word, -1 for "last", 0 for any other word.
int PositionOf(const wxString& word)
{
  static const wchar_t* const c_Short[] = {L"1st", L"2nd", L"3rd", L"4th", L"5th"};
  for (int i = 0; i < 5; ++i)
    if (word == c_OrdinalWords[i] || word == c_Short[i])
      return i + 1;
  return word == L"last" ? -1 : 0;
}

// Fills by_day with plain weekdays and closes the list. Without the closing
// ICAL_RECURRENCE_ARRAY_MAX, entries left from an earlier, longer list would still count.
void SetWeekdays(icalrecurrencetype& rule, std::initializer_list<icalrecurrencetype_weekday> days)
{
  int i = 0;
  for (icalrecurrencetype_weekday day : days) rule.by_day[i++] = EncodeDay(day, 0);
  rule.by_day[i] = ICAL_RECURRENCE_ARRAY_MAX;
}

// The monthly texts this program writes and the position texts ("the 2nd
// tue", "on the last fri of each month"); false when `text` is none.
bool ReadMonthly(wxString text, icalrecurrencetype& rule)
{
  // Dropping "on " lets the texts with and without it share one path: "on the last day of each
  // month" and "the last day of each month" both meet the comparison below.
  if (text.StartsWith(L"on "))
    text = text.Mid(3);
  // Set before the text is known to be valid, so after a false return the rule is half filled and
  // the caller has to clear it.
  rule.freq = ICAL_MONTHLY_RECURRENCE;
  if (text == L"the last day of each month")
  {
    // In BYMONTHDAY, -1 counts from the end of the month and so fits months of any length.
    rule.by_month_day[0] = -1;
    rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    return true;
  }
  const wxArrayString words = wxStringTokenize(text, L" ,");
  int position = 0;
  icalrecurrencetype_weekday day = ICAL_NO_WEEKDAY;
  bool weekday = false;
  for (const wxString& word : words)
  {
    // The first word that gives a position wins; "the" gives 0 and the search goes on.
    if (!position)
      position = PositionOf(word);
    // The first weekday found is kept as well. This matters for "the last fri of each month":
    // "month" begins with "mon" and would otherwise replace Friday with Monday.
    if (word.StartsWith(L"weekday"))
      weekday = true;
    else if (day == ICAL_NO_WEEKDAY)
      day = WeekdayOf(word);
  }
  if (!position)
    return false;
  if (weekday)
  {
    // Only the first and the last working day have a text on the writing side, so other positions
    // are refused here.
    if (position != 1 && position != -1)
      return false;
    // "The first weekday" cannot be one BYDAY entry. The rule names all five working days and
    // BYSETPOS picks one from the month's set: 1 for the first, -1 for the last.
    SetWeekdays(rule, {ICAL_MONDAY_WEEKDAY, ICAL_TUESDAY_WEEKDAY, ICAL_WEDNESDAY_WEEKDAY, ICAL_THURSDAY_WEEKDAY,
                       ICAL_FRIDAY_WEEKDAY});
    rule.by_set_pos[0] = static_cast<short>(position);
    rule.by_set_pos[1] = ICAL_RECURRENCE_ARRAY_MAX;
    return true;
  }
  if (day == ICAL_NO_WEEKDAY)
    return false;
  // "on the second tue" arrives here with position 2 and Tuesday and is stored as 19, the RRULE
  // form BYDAY=2TU.
  rule.by_day[0] = EncodeDay(day, position);
  rule.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
  return true;
}

// Ignores the position packed into the entry: 19 and 3 both give "Tue". A value without a valid
// weekday gives an empty text, which callers treat as nothing to name.
wxString DayAbbreviation(short entry)
{
  const int day = static_cast<int>(icalrecurrencetype_day_day_of_week(entry));
  return day >= 1 && day <= 7 ? wxString(c_WeekdayNames[day - 1]) : wxString();
}

// Local clock reading of the instant `t`, counted as if it were UTC.
long long LocalReading(time_t t)
{
  struct tm local;
  if (!localtime_r(&t, &local))
    return static_cast<long long>(t);
  // Adds the zone offset in force at that instant, so daylight saving follows the date and not
  // today. With an offset of two hours, 1000000 becomes 1007200, which read as UTC shows the local
  // clock time.
  return static_cast<long long>(t) + local.tm_gmtoff;
}
}  // namespace

// ---- Reading ----

wxString CToodledoConvert::GetContent(const wxXmlNode* node)
{
  // wxXmlNode keeps an element's text in a child node, not in the element itself. An empty element
  // has no such child and gives an empty text.
  if (!node || !node->GetChildren())
    return wxString();
  return node->GetChildren()->GetContent();
}

// The property takes over the value and the component takes over the property, so nothing is freed
// here; freeing the component releases them all. The same holds for the two overloads below.
void CToodledoConvert::AddIcalProperty(icalcomponent* component, icalproperty_kind kind, const wxString& text)
{
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, icalvalue_new_text(text.utf8_str().data()));
  icalcomponent_add_property(component, property);
}

// The time's own is_date flag picks the value type, so a DATE from ParseTime stays a day and does
// not turn into midnight.
void CToodledoConvert::AddIcalProperty(icalcomponent* component, icalproperty_kind kind, const icaltimetype& time)
{
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, time.is_date ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
  icalcomponent_add_property(component, property);
}

// The pointer is read without a check and must not be null. It is not kept, so the address of a
// local variable will do.
void CToodledoConvert::AddIcalProperty(icalcomponent* component, icalproperty_kind kind, const int* value)
{
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, icalvalue_new_integer(*value));
  icalcomponent_add_property(component, property);
}

// Breaks the count down with gmtime_r, which applies no local offset; FormatTime counts zone-less
// times the same way, so a value survives both directions. "86400" gives 2 January 1970, 00:00:00,
// or just that day when dateOnly is set. If the count cannot be broken down, the result is the
// null time.
icaltimetype CToodledoConvert::ParseTime(const wxString& timestamp, bool dateOnly)
{
  const time_t seconds = static_cast<time_t>(LeadingNumber(timestamp));
  struct tm utc;
  icaltimetype time = icaltime_null_time();
  if (!gmtime_r(&seconds, &utc))
    return time;
  // struct tm counts years from 1900 and months from 0, libical uses the calendar numbers.
  time.year = utc.tm_year + 1900;
  time.month = utc.tm_mon + 1;
  time.day = utc.tm_mday;
  if (dateOnly)
    time.is_date = 1;
  else
  {
    time.hour = utc.tm_hour;
    time.minute = utc.tm_min;
    time.second = utc.tm_sec;
  }
  return time;
}

wxArrayString CToodledoConvert::ParseStrings(const wxString& text, const wxString& delimiters)
{
  wxArrayString pieces;
  // The loop variable is a copy because Trim changes the string it is called on.
  for (wxString piece : wxStringTokenize(text, delimiters, wxTOKEN_STRTOK))
    pieces.Add(piece.Trim(true).Trim(false));
  return pieces;
}

// Builds the VTODO while walking the children and decides at the end whether it is kept. A
// component that is returned belongs to the caller; on the two refusals it is freed here. The
// handler serves only for logging and may be null.
icalcomponent* CToodledoConvert::ToIcalComponent(wxXmlNode* task, CToodledoHandler* handler, const wxString& folderId)
{
  if (!task)
    return nullptr;
  // From here on every way out has to return this component or free it.
  icalcomponent* component = icalcomponent_new(ICAL_VTODO_COMPONENT);
  bool hasId = false, folderMatches = true, dateOnly = false, completed = false, hasRemind = false;
  long long remind = 0;
  wxString title, start, due;
  for (wxXmlNode* node = task->GetChildren(); node; node = node->GetNext())
  {
    if (node->GetType() != wxXML_ELEMENT_NODE)
      continue;
    const wxString name = node->GetName();
    const wxString value = GetContent(node);
    if (name == L"id" && !value.empty())
    {
      // The prefix marks the task as one the service knows: id 123 becomes "TOODLEDO-123", and
      // ToToodledoTask recognises the prefix and cuts it off again.
      AddIcalProperty(component, ICAL_UID_PROPERTY, CToodledoAPI::c_UidPrefix + value);
      hasId = true;
    }
    else if (name == L"title")
    {
      title = value;
      if (!value.empty())
        AddIcalProperty(component, ICAL_SUMMARY_PROPERTY, value);
    }
    else if (name == L"modified" && !value.empty())
      AddIcalProperty(component, ICAL_LASTMODIFIED_PROPERTY, ParseTime(value, false));
    else if (name == L"duetime" && HasTime(value))
    {
      // A due time replaces a due date seen earlier, and the date branch below only fills an empty
      // value, so the time's value is kept in either order. The start fields follow the same
      // pattern.
      due = value;
      dateOnly = false;
    }
    else if (name == L"duedate" && due.empty() && HasTime(value))
    {
      due = value;
      dateOnly = true;
    }
    else if (name == L"starttime" && HasTime(value))
    {
      start = value;
      dateOnly = false;
    }
    else if (name == L"startdate" && start.empty() && HasTime(value))
    {
      start = value;
      dateOnly = true;
    }
    else if (name == L"tag" && !value.empty())
    {
      // Each tag gets a CATEGORIES property of its own, and the writing side joins them again with
      // commas: "home, work" becomes two properties.
      for (const wxString& tag : ParseStrings(value, L","))
        AddIcalProperty(component, ICAL_CATEGORIES_PROPERTY, tag);
    }
    else if (name == L"parent" && !value.empty())
      AddIcalProperty(component, ICAL_RELATEDTO_PROPERTY, CToodledoAPI::c_UidPrefix + value);
    else if (name == L"order" && !value.empty())
      CUtil::AddXProperty(component, c_PositionProperty, value);
    else if (name == L"note" && !value.empty())
      AddIcalProperty(component, ICAL_DESCRIPTION_PROPERTY, value);
    else if (name == L"status" && !value.empty())
    {
      // Codes other than these leave the VTODO without a STATUS, and the writing side then sends
      // "0".
      if (value == L"2" || value == L"3")
        icalcomponent_set_status(component, ICAL_STATUS_INPROCESS);
      else if (value == L"9")
        icalcomponent_set_status(component, ICAL_STATUS_CANCELLED);
    }
    else if (name == L"completed" && HasTime(value))
    {
      AddIcalProperty(component, ICAL_COMPLETED_PROPERTY, ParseTime(value, false));
      completed = true;
    }
    else if (name == L"priority")
    {
      // iCalendar priorities run from 1, the highest, to 9, the lowest, with 0 for undefined. So
      // "0" becomes 9, "1" becomes 5, "2" and "3" both become 1, and other values stay undefined.
      int priority = 0;
      if (value == L"0")
        priority = 9;
      else if (value == L"1")
        priority = 5;
      else if (value == L"2" || value == L"3")
        priority = 1;
      AddIcalProperty(component, ICAL_PRIORITY_PROPERTY, &priority);
    }
    else if (name == L"remind" && !value.empty())
    {
      hasRemind = true;
      remind = LeadingNumber(value);
    }
    else if (name == L"meta" && !value.empty())
    {
      for (const wxString& piece : ParseStrings(value, L";"))
      {
        // Only a piece with exactly two parts and the key "ACK" is taken over; other entries in
        // the field are skipped.
        const wxArrayString parts = ParseStrings(piece, L"=");
        if (parts.size() == 2 && parts[0] == L"ACK")
          CUtil::AddXProperty(component, c_AlarmAckProperty, parts[1]);
      }
    }
    else if (name == L"repeat" && !value.empty())
      CreateRecurrence(component, value, handler);
    else if (name == L"folder" && !folderId.empty() && value != folderId)
      folderMatches = false;
  }
  // A completed task stays completed whichever of "status" and "completed"
  // came first.
  if (completed)
    icalcomponent_set_status(component, ICAL_STATUS_COMPLETED);
  // Start and due are added only now because their date and time elements can come in any order,
  // and adding them inside the loop could give the VTODO two DTSTART or DUE properties.
  if (!start.empty())
    AddIcalProperty(component, ICAL_DTSTART_PROPERTY, ParseTime(start, dateOnly));
  if (!due.empty())
    AddIcalProperty(component, ICAL_DUE_PROPERTY, ParseTime(due, dateOnly));
  // Zero means no reminder. The bound of 2^24 minutes keeps the product below within an int:
  // 16777216 * 60 is 1006632960, under the limit of 2147483647.
  if (hasRemind && !due.empty() && remind != 0 && remind > -(1LL << 24) && remind < (1LL << 24))
  {
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
    icaltriggertype trigger;
    // The null time tells libical that the trigger is a duration and not a fixed moment.
    trigger.time = icaltime_null_time();
    // The service counts minutes ahead, iCalendar wants a negative duration: a remind value of 30
    // becomes -1800 seconds. ToToodledoTask does the reverse.
    trigger.duration = icaldurationtype_from_int(static_cast<int>(-remind * 60));
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_component(component, alarm);
  }
  // Checked after the loop so that the title is known for the message wherever it stood in the
  // record. It also comes before the id check, so a record of another folder is never reported as
  // a parsing error.
  if (!folderMatches)
  {
    if (handler)
      handler->LogArgs(CLog::LOG_DEBUG, L"Ignored the task \"%s\" because it belongs to a different folder.",
                       title);
    icalcomponent_free(component);
    return nullptr;
  }
  if (!hasId)
  {
    if (handler)
      handler->Log(CLog::LOG_ERROR, L"Parsing of the task failed.");
    icalcomponent_free(component);
    return nullptr;
  }
  return component;
}

// Tries the fixed keywords, then the "every ..." texts, then the monthly position texts. The
// rule's frequency doubles as the success flag: it stays ICAL_NO_RECURRENCE until a text is
// recognised, and only a rule with a frequency reaches the component.
void CToodledoConvert::CreateRecurrence(icalcomponent* component, wxString repeat, CToodledoHandler* handler)
{
  icalrecurrencetype rule;
  // Also marks every BY list as empty, which SetWeekdays and ReadMonthly rely on when they fill
  // only the lists they need.
  icalrecurrencetype_clear(&rule);
  rule.interval = 1;
  // The comparisons below are all in lower case, while the texts this converter writes begin with
  // a capital, such as "Biweekly".
  repeat.MakeLower();
  static const struct
  {
    const wchar_t* word;
    icalrecurrencetype_frequency freq;
    short interval;
  } c_Keywords[] = {{L"daily", ICAL_DAILY_RECURRENCE, 1},        {L"weekly", ICAL_WEEKLY_RECURRENCE, 1},
                    {L"biweekly", ICAL_WEEKLY_RECURRENCE, 2},    {L"monthly", ICAL_MONTHLY_RECURRENCE, 1},
                    {L"bimonthly", ICAL_MONTHLY_RECURRENCE, 2},  {L"quarterly", ICAL_MONTHLY_RECURRENCE, 3},
                    {L"semiannually", ICAL_MONTHLY_RECURRENCE, 6}, {L"yearly", ICAL_YEARLY_RECURRENCE, 1}};
  bool known = false;
  for (const auto& keyword : c_Keywords)
  {
    // The whole text has to match. The intervals mirror those in ConvertRecurrencyToRepeat:
    // "quarterly" is monthly with interval 3, and interval 3 is written as "Quarterly".
    if (repeat == keyword.word)
    {
      rule.freq = keyword.freq;
      rule.interval = keyword.interval;
      known = true;
      break;
    }
  }
  if (!known && repeat.StartsWith(L"every"))
  {
    // Six characters are "every" and the space after it, so "every 3 weeks" leaves "3 weeks".
    const wxString rest = repeat.Mid(6);
    const icalrecurrencetype_weekday day = WeekdayOf(rest);
    // "weekend", "weekday" and day names have to be tested before the units: "weekday" contains
    // "day", and the search below would take it for a daily rule.
    if (rest.StartsWith(L"weekend"))
    {
      rule.freq = ICAL_WEEKLY_RECURRENCE;
      SetWeekdays(rule, {ICAL_SUNDAY_WEEKDAY, ICAL_SATURDAY_WEEKDAY});
    }
    else if (rest.StartsWith(L"weekday"))
    {
      rule.freq = ICAL_WEEKLY_RECURRENCE;
      SetWeekdays(rule, {ICAL_MONDAY_WEEKDAY, ICAL_TUESDAY_WEEKDAY, ICAL_WEDNESDAY_WEEKDAY, ICAL_THURSDAY_WEEKDAY,
                         ICAL_FRIDAY_WEEKDAY});
    }
    else if (day != ICAL_NO_WEEKDAY)
    {
      rule.freq = ICAL_WEEKLY_RECURRENCE;
      SetWeekdays(rule, {day});
    }
    else
    {
      const long long count = LeadingNumber(rest);
      static const struct
      {
        const wchar_t* unit;
        icalrecurrencetype_frequency freq;
      } c_Units[] = {{L"day", ICAL_DAILY_RECURRENCE},
                     {L"week", ICAL_WEEKLY_RECURRENCE},
                     {L"month", ICAL_MONTHLY_RECURRENCE},
                     {L"year", ICAL_YEARLY_RECURRENCE}};
      for (const auto& unit : c_Units)
      {
        // A search inside the text accepts singular and plural alike: "3 weeks" contains "week"
        // and gives a weekly rule with interval 3.
        if (rest.Contains(unit.unit))
        {
          rule.freq = unit.freq;
          // "every day" has no number; a count the rule cannot hold is no rule.
          rule.interval = static_cast<short>(count <= 0 ? 1 : count);
          if (count > 0x7fff)
            rule.freq = ICAL_NO_RECURRENCE;
          break;
        }
      }
    }
  }
  else if (!known && (repeat.StartsWith(L"the") || repeat.StartsWith(L"on the")))
  {
    if (!ReadMonthly(repeat, rule))
    {
      // ReadMonthly may already have set the monthly frequency. Clearing it keeps the check at the
      // end from adding a plain monthly rule for a text that was not understood.
      icalrecurrencetype_clear(&rule);
      if (handler)
        handler->LogArgs(CLog::LOG_ERROR, L"Unknown repeat pattern: %s.", repeat);
    }
  }
  else if (!known)
  {
    if (handler)
      handler->LogArgs(CLog::LOG_ERROR, L"Unknown repeat pattern: %s.", repeat);
  }
  if (rule.freq != ICAL_NO_RECURRENCE)
    icalcomponent_add_property(component, icalproperty_new_rrule(rule));
}

// ---- Writing ----

wxString CToodledoConvert::EscapeJson(const wxString& text)
{
  wxString out;
  for (wxUniChar c : text)
  {
    const unsigned int code = c.GetValue();
    if (c == L'\\')
      out += L"\\\\";
    else if (c == L'"')
      out += L"\\\"";
    else if (c == L'\n')
      out += L"\\n";
    else if (c == L'\r')
      out += L"\\r";
    else if (c == L'\t')
      out += L"\\t";
    else if (code < 0x20 || code == 0x7f)
      out += wxString::Format(L"\\u%04x", code);
    else
      out += c;
  }
  return out;
}

wxString CToodledoConvert::EncodeText(const wxString& text, size_t limit)
{
  // The cut comes first, so the limit counts characters as the user typed them and no escape is
  // split. A quote counts as one character, then becomes \" for JSON and %5C%22 for the address.
  return CToodledoAPI::EncodeString(EscapeJson(text.Left(limit)));
}

// Colon and comma are written in their percent form because the result goes into the address as it
// is. CreateField with "status" and "2" gives "status"%3A"2"%2C. The trailing separator is always
// three characters long, which ToToodledoTask relies on when it removes the last one.
wxString CToodledoConvert::CreateField(const wxString& name, const wxString& value)
{
  wxString spaced = value;
  spaced.Replace(L" ", L"%20");
  return L"\"" + name + L"\"%3A\"" + spaced + L"\"%2C";
}

// Counts the clock reading as if it were UTC, the counterpart of ParseTime: the date 2 January
// 1970 gives "86400". A time with a zone is first moved to this computer's local time, so 10:00
// UTC on a machine two hours ahead is sent as 12:00.
wxString CToodledoConvert::FormatTime(const icaltimetype& time)
{
  // An impossible date (the 31st of February) has no count either.
  if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time) || time.month < 1 || time.month > 12 ||
      time.day < 1 || time.day > icaltime_days_in_month(time.month, time.year) || time.hour < 0 || time.hour > 23 ||
      time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 60)
    return L"-1";
  long long count = 0;
  if (time.is_date || !time.zone)
  {
    // Dates and zone-less times: their fields as they read, taken as UTC,
    // which is how the reading side gives them back.
    struct tm fields = {};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    if (!time.is_date)
    {
      fields.tm_hour = time.hour;
      fields.tm_min = time.minute;
      fields.tm_sec = time.second;
    }
    // timegm and not mktime, which would subtract the local offset and could move a date to the
    // day before.
    count = static_cast<long long>(timegm(&fields));
  }
  else
    count = LocalReading(icaltime_as_timet_with_zone(time, const_cast<icaltimezone*>(time.zone)));
  return wxString::Format(L"%lld", count);
}

// Returns an array with one object. The title is written whether or not it is empty, so there is
// at least one member and the final removal always finds a separator.
wxString CToodledoConvert::ToToodledoTask(icalcomponent* component, CToodledoHandler*, bool& isNew,
                                          const wxString& folderId)
{
  wxString fields;
  const wxString uid = CUtil::ConvertString(icalcomponent_get_uid(component));
  isNew = !uid.StartsWith(CToodledoAPI::c_UidPrefix);
  // The id is the UID without its prefix, "TOODLEDO-123" giving "123". A new task carries no id,
  // and isNew tells the caller that this is an add.
  if (!isNew)
    fields += CreateField(L"id", CToodledoAPI::EncodeString(uid.Mid(CToodledoAPI::c_UidPrefixLength)));

  fields += CreateField(L"title",
                        EncodeText(CUtil::ConvertString(icalcomponent_get_summary(component)), c_TitleLimit));

  // The limit counts the tags as the user wrote them, so a cut never
  // splits an escape.
  wxString tags;
  // Characters left for the tags, commas included. "home" and "work" use 4 + 1 + 4, leaving 55 of
  // 64. The count cannot wrap below zero: the loop stops at 0 before a comma is charged, and a cut
  // is never longer than what is left.
  size_t left = c_TagLimit;
  for (icalproperty* p : ical_walk::Properties(component, ICAL_CATEGORIES_PROPERTY))
  {
    if (left == 0)
      break;
    const wxString tag = CUtil::ConvertString(icalproperty_get_categories(p));
    if (tag.empty())
      continue;
    if (!tags.empty())
    {
      tags += L",";
      --left;
    }
    const wxString cut = tag.Left(left);
    // The tags are encoded one by one and the comma between them is added plain, so a comma inside
    // a tag, sent as %2C, looks different in the address from a separator.
    tags += CToodledoAPI::EncodeString(EscapeJson(cut));
    left -= cut.length();
  }
  fields += CreateField(L"tag", tags);
  fields += CreateField(L"duedatemod", L"0");

  const icaltimetype due = icalcomponent_get_due(component);
  // A missing or invalid due leaves out both members. A due with a clock time is sent under both
  // names with the same value, a DATE only as "duedate"; the start below follows the same rule.
  if (icaltime_is_valid_time(due) && !icaltime_is_null_time(due))
  {
    fields += CreateField(L"duedate", FormatTime(due));
    if (!due.is_date)
      fields += CreateField(L"duetime", FormatTime(due));
  }
  const icaltimetype start = icalcomponent_get_dtstart(component);
  if (icaltime_is_valid_time(start) && !icaltime_is_null_time(start))
  {
    fields += CreateField(L"startdate", FormatTime(start));
    if (!start.is_date)
      fields += CreateField(L"starttime", FormatTime(start));
  }
  fields += CreateField(
      L"note", EncodeText(CUtil::ConvertString(icalcomponent_get_description(component)), c_NoteLimit));

  // Only the first alarm is considered. "0" stands for none, which the reading side also takes as
  // no alarm.
  icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
  if (!alarm)
    fields += CreateField(L"remind", L"0");
  else if (icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
  {
    const icaltriggertype value = icalproperty_get_trigger(trigger);
    long long minutes = 0;
    // Turns the trigger around into minutes ahead: -1800 seconds give 30. The division drops part
    // minutes, so -90 seconds give 1, and a trigger at a fixed moment stays 0.
    if (icaltime_is_null_time(value.time))
      minutes = -static_cast<long long>(icaldurationtype_as_int(value.duration)) / 60;
    fields += CreateField(L"remind", wxString::Format(L"%lld", minutes));
  }

  if (icalproperty* related = icalcomponent_get_first_property(component, ICAL_RELATEDTO_PROPERTY))
  {
    const wxString parent = CUtil::ConvertString(icalproperty_get_relatedto(related));
    // The service knows parents only by its own ids, so a relation to a task without the prefix is
    // not sent.
    if (parent.StartsWith(CToodledoAPI::c_UidPrefix))
      fields += CreateField(L"parent", CToodledoAPI::EncodeString(parent.Mid(CToodledoAPI::c_UidPrefixLength)));
  }
  const wxString ack = CUtil::GetXProperty(component, c_AlarmAckProperty);
  if (!ack.empty())
    fields += CreateField(L"meta", CToodledoAPI::EncodeString(EscapeJson(L"ACK=" + ack)));

  const icalproperty_status status = icalcomponent_get_status(component);
  const bool isCompleted = status == ICAL_STATUS_COMPLETED;
  // A completed task shares "2" with one in process; the completion itself travels in "completed",
  // and on reading that field overrides the status.
  fields += CreateField(L"status", isCompleted || status == ICAL_STATUS_INPROCESS ? L"2"
                                   : status == ICAL_STATUS_CANCELLED              ? L"9"
                                                                                  : L"0");
  if (isCompleted)
  {
    if (icalproperty* done = icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY))
    {
      const icaltimetype when = icalproperty_get_completed(done);
      if (icaltime_is_valid_time(when) && !icaltime_is_null_time(when))
        fields += CreateField(L"completed", FormatTime(when));
    }
  }
  if (icalproperty* priority = icalcomponent_get_first_property(component, ICAL_PRIORITY_PROPERTY))
  {
    const int value = icalproperty_get_priority(priority);
    // Reverses the reading side in bands: 1 to 4 give "2", 5 gives "1", 6 and above "0", and 0,
    // the undefined priority, "-1".
    fields += CreateField(L"priority", value <= 0 ? L"-1" : value <= 4 ? L"2" : value == 5 ? L"1" : L"0");
  }
  if (!folderId.empty())
    fields += CreateField(L"folder", CToodledoAPI::EncodeString(folderId));
  const wxString repeat = ConvertRecurrencyToRepeat(component);
  if (!repeat.empty())
  {
    // The repeat texts are fixed words and numbers without quotes or backslashes, so they need
    // only the address encoding: "Every 2 weeks" becomes Every%202%20weeks.
    fields += CreateField(L"repeat", CToodledoAPI::EncodeString(repeat));
    fields += CreateField(L"repeatfrom", L"0");
  }
  // Takes off the "%2C" after the last member, as JSON allows no comma before the closing brace.
  fields.RemoveLast(3);
  return L"[{" + fields + L"}]";
}

// Chooses the text by frequency, then by interval or BYDAY list. An empty result means the rule
// has no text here, and ToToodledoTask then leaves out both "repeat" and "repeatfrom".
wxString CToodledoConvert::ConvertRecurrencyToRepeat(icalcomponent* component)
{
  icalproperty* property = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
  if (!property)
    return wxString();
  // A repeat is sent only for tasks with a due date.
  const icaltimetype due = icalcomponent_get_due(component);
  if (icaltime_is_null_time(due) || !icaltime_is_valid_time(due))
    return wxString();
  const icalrecurrencetype rule = icalproperty_get_rrule(property);
  const int interval = rule.interval;
  wxArrayString names;
  int count = 0;
  while (count < ICAL_BY_DAY_SIZE && rule.by_day[count] != ICAL_RECURRENCE_ARRAY_MAX) ++count;
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE:
      return interval == 1 ? wxString(L"Daily") : wxString::Format(L"Every %i days", interval);
    case ICAL_WEEKLY_RECURRENCE:
    {
      for (int i = 0; i < count; ++i)
      {
        const wxString name = DayAbbreviation(rule.by_day[i]);
        if (!name.empty())
          names.Add(name);
      }
      // Two or more weekdays are listed, as in "Every Mon, Wed". With fewer, the interval alone
      // decides: 1 gives "Weekly", 2 "Biweekly" and 3 "Every 3 weeks".
      if (names.size() >= 2)
      {
        wxString text = L"Every ";
        for (size_t i = 0; i < names.size(); ++i) text += (i ? L", " : L"") + names[i];
        return text;
      }
      return interval == 1   ? wxString(L"Weekly")
             : interval == 2 ? wxString(L"Biweekly")
                             : wxString::Format(L"Every %i weeks", interval);
    }
    case ICAL_MONTHLY_RECURRENCE:
    {
      // Without weekdays, a first BYMONTHDAY of -1 means the last day, the text ReadMonthly
      // compares word for word. The named intervals match the keyword table of CreateRecurrence,
      // and others are written out, such as "Every 4 months".
      if (count == 0)
      {
        if (rule.by_month_day[0] == -1)
          return L"On the last day of each month";
        switch (interval)
        {
          case 1: return L"Monthly";
          case 2: return L"Bimonthly";
          case 3: return L"Quarterly";
          case 6: return L"Semiannually";
          default: return wxString::Format(L"Every %i months", interval);
        }
      }
      static const icalrecurrencetype_weekday c_Workdays[] = {ICAL_MONDAY_WEEKDAY, ICAL_TUESDAY_WEEKDAY,
                                                              ICAL_WEDNESDAY_WEEKDAY, ICAL_THURSDAY_WEEKDAY,
                                                              ICAL_FRIDAY_WEEKDAY};
      // The first five entries must be Monday to Friday in this order, as SetWeekdays stores them
      // for ReadMonthly; the loop stops at the first that differs.
      bool workdays = count >= 5;
      for (int i = 0; workdays && i < 5; ++i)
        workdays = icalrecurrencetype_day_day_of_week(rule.by_day[i]) == c_Workdays[i];
      const int position = icalrecurrencetype_day_position(rule.by_day[0]);
      // An empty BYSETPOS list holds ICAL_RECURRENCE_ARRAY_MAX here, which matches neither 1 nor
      // -1 below.
      const short setPos = rule.by_set_pos[0];
      if (workdays)
      {
        if (setPos == 1 || position == 1)
          return L"On the first weekday of each month";
        if (setPos == -1 || position == -1)
          return L"On the last weekday of each month";
        return wxString();
      }
      // One weekday at a position of the month.
      const wxString name = DayAbbreviation(rule.by_day[0]);
      if (name.empty())
        return wxString();
      // An entry of 19 has position 2 and gives "On the second Tue", and -14 gives "On the last
      // Fri of each month". A weekday without a position, or one counted further from the end, has
      // no text and ends in the empty result.
      if (position >= 1 && position <= 5)
        return wxString::Format(L"On the %s %s", c_OrdinalWords[position - 1], name);
      if (position == -1)
        return wxString::Format(L"On the last %s of each month", name);
      return wxString();
    }
    case ICAL_YEARLY_RECURRENCE:
      return interval == 1 ? wxString(L"Yearly") : wxString::Format(L"Every %i years", interval);
    default: return wxString();
  }
}
