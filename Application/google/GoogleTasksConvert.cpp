/*
 * Translates one task between the service's JSON and a VTODO, in both directions. Two things
 * stored in the VTODO tie the directions together: the UID, which is a fixed prefix plus the
 * service's id, and the edit property, which holds the list id, a bar and the task's address.
 * ToIcalTaskComponent writes both; on the way back ToGoogleTaskComponent cuts the id out of the
 * UID, and GetGooglePath checks and returns the address. Times pass through ParseTime and
 * FormatTime, and addresses are built with ListTasksUrl and Encode, so the stored and the
 * requested forms agree.
 */
#include "google/GoogleTasksConvert.h"

#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include "config/ServiceAddresses.h"
#include "google/GoogleTasksHandler.h"
#include "network/CurlTransfer.h"
#include "util/Util.h"

using Json = nlohmann::ordered_json;

// Twelve characters, the number c_UidPrefixLength gives. Code that recovers an id cuts by that
// length, so text and number have to change together.
const wchar_t CGoogleTasksConvert::c_UidPrefix[] = L"GOOGLE-TASK-";
const char CGoogleTasksConvert::c_EditProperty[] = "X-PLUMETRA-GOOGLE-EDIT";
const char CGoogleTasksConvert::c_StatusProperty[] = "X-PLUMETRA-GOOGLE-STATUS";
const char CGoogleTasksConvert::c_PositionProperty[] = "X-PLUMETRA-TASK-POSITION";
const char CGoogleTasksConvert::c_PreviousProperty[] = "X-PLUMETRA-TASK-PREVIOUS";
const wchar_t CGoogleTasksConvert::c_CancelledStatus[] = L"http://schemas.google.com/g/2005#event.canceled";

using curl_transfer::Utf8;

namespace
{
// The text form of a member: a string as it stands, anything else as the
// JSON library writes it (true, false, numbers).
wxString MemberText(const Json& value)
{
  if (value.is_string())
    return CUtil::ConvertString(value.get_ref<const std::string&>().c_str());
  // Without this case a JSON null would be dumped as the word "null" and taken for real text.
  if (value.is_null())
    return wxString();
  return wxString::FromUTF8(value.dump().c_str());
}

// The pointer leads into `object` and is good only as long as that lives. A member that is present
// but null still gives a pointer; a missing member, or an `object` that is no JSON object, gives
// null.
const Json* TaskMember(const Json& object, const char* name)
{
  if (!object.is_object())
    return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

void Log(CGoogleTasksHandler* handler, int level, const wxString& text)
{
  if (handler)
    handler->Log(level, text);
}

// The number of `count` digits at `at`, or -1 when a character there is no digit.
int Digits(const wxString& text, size_t at, size_t count)
{
  // Lets callers ask for positions past the end: they get -1, and no character outside the text is
  // read.
  if (at + count > text.length())
    return -1;
  int value = 0;
  for (size_t i = at; i < at + count; ++i)
  {
    const wxUniChar c = text[i];
    if (c < '0' || c > '9')
      return -1;
    value = value * 10 + static_cast<int>(c.GetValue() - '0');
  }
  return value;
}

// The property takes over the value and the component takes over the property, so nothing is freed
// here. Passing the kind lets one helper write DUE, LAST-MODIFIED and COMPLETED.
void AddTime(icalcomponent* component, icalproperty_kind kind, const icaltimetype& time)
{
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, icalvalue_new_datetime(time));
  icalcomponent_add_property(component, property);
}

void AddText(icalcomponent* component, icalproperty_kind kind, const wxString& text)
{
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, icalvalue_new_text(Utf8(text).c_str()));
  icalcomponent_add_property(component, property);
}
}  // namespace

// Fills the component first and decides at the end whether it may be returned: an id and some
// content are both required. Members the task lacks simply add no property.
IcalComponentPtr CGoogleTasksConvert::ToIcalTaskComponent(const Json& task, CGoogleTasksHandler* handler,
                                                          const wxString& listId)
{
  IcalComponentPtr component(icalcomponent_new_vtodo());
  const Json* idMember = TaskMember(task, "id");
  const wxString id = idMember ? MemberText(*idMember) : wxString();
  bool content = false;

  const Json* title = TaskMember(task, "title");
  if (title && !title->is_null())
  {
    const wxString text = MemberText(*title);
    if (!text.empty())
    {
      AddText(component.get(), ICAL_SUMMARY_PROPERTY, text);
      content = true;
    }
  }
  // The presence of the member is enough to count as content, even with empty text, whereas an
  // empty title does not count.
  if (const Json* notes = TaskMember(task, "notes"))
  {
    wxString text = MemberText(*notes);
    text.Replace(L"\\n", L"\n");
    text.Replace(L"\\\"", L"\"");
    text.Replace(L"\\\\", L"\\");
    AddText(component.get(), ICAL_DESCRIPTION_PROPERTY, text);
    content = true;
  }
  // Any status other than "completed" becomes NEEDS-ACTION; a task without the member gets no
  // STATUS property at all.
  if (const Json* status = TaskMember(task, "status"))
    icalcomponent_add_property(component.get(), icalproperty_new_status(MemberText(*status) == L"completed"
                                                                            ? ICAL_STATUS_COMPLETED
                                                                            : ICAL_STATUS_NEEDSACTION));
  const std::pair<const char*, icalproperty_kind> times[] = {
      {"due", ICAL_DUE_PROPERTY}, {"updated", ICAL_LASTMODIFIED_PROPERTY}, {"completed", ICAL_COMPLETED_PROPERTY}};
  for (const auto& entry : times)
  {
    const Json* member = TaskMember(task, entry.first);
    const wxString text = member ? MemberText(*member) : wxString();
    if (text.empty())
      continue;
    icaltimetype time = ParseTime(text, handler);
    // LAST-MODIFIED and COMPLETED take date-times only; libical would write
    // a date there as a broken value.
    if (time.is_date && entry.second != ICAL_DUE_PROPERTY)
    {
      // ParseTime left the clock fields at zero, so a completion given as 2024-05-01 becomes
      // midnight UTC, 20240501T000000Z.
      time.is_date = 0;
      time.zone = icaltimezone_get_utc_timezone();
    }
    AddTime(component.get(), entry.second, time);
  }
  // MemberText gives "true" for a JSON boolean as well as for a string. The mark set here is what
  // the worker's CreateExceptions looks for when it separates deleted tasks from live ones.
  if (const Json* deleted = TaskMember(task, "deleted"))
    if (MemberText(*deleted).Lower() == L"true")
      CUtil::AddXProperty(component.get(), c_StatusProperty, c_CancelledStatus);
  if (const Json* position = TaskMember(task, "position"))
  {
    const wxString text = MemberText(*position);
    if (!text.empty())
      CUtil::AddXProperty(component.get(), c_PositionProperty, text);
  }
  // The prefix makes RELATED-TO equal to the UID the parent task gets from this same method. The
  // upload cuts it off again.
  if (const Json* parent = TaskMember(task, "parent"))
  {
    const wxString text = MemberText(*parent);
    if (!text.empty())
      icalcomponent_add_property(component.get(), icalproperty_new_relatedto(Utf8(c_UidPrefix + text).c_str()));
  }
  if (!id.empty())
  {
    icalcomponent_add_property(component.get(), icalproperty_new_uid(Utf8(c_UidPrefix + id).c_str()));
    // The list id stands raw before the bar, because GetGooglePath compares it with the raw
    // configured id, and encoded in the address. List "L1" and id "a b" give "L1|", the list's
    // address, then "/a%20b".
    CUtil::AddXProperty(component.get(), c_EditProperty,
                        listId + L"|" + ListTasksUrl(listId) + L"/" + Encode(id));
    if (content)
      return component;
  }
  else
    Log(handler, 1, L"Unable to create the task because the ID is missing.");
  // Reached for a missing id, after its own message, and for a task with an id but no content,
  // where this is the sole message.
  Log(handler, 1, L"Parsing of the Google event failed.");
  return nullptr;
}

// Title, notes and due are sent only when the component has them, while the status is written in
// either case. A completed task without a usable completion time is sent with its status alone.
std::string CGoogleTasksConvert::ToGoogleTaskComponent(icalcomponent* component, CGoogleTasksHandler* handler,
                                                      bool newTask)
{
  Json task = Json::object();
  if (icalcomponent_get_first_property(component, ICAL_SUMMARY_PROPERTY))
    task["title"] = Utf8(CUtil::ConvertString(icalcomponent_get_summary(component)));
  if (icalcomponent_get_first_property(component, ICAL_DESCRIPTION_PROPERTY))
    task["notes"] = Utf8(CUtil::ConvertString(icalcomponent_get_description(component)));
  if (icalcomponent_get_status(component) == ICAL_STATUS_COMPLETED)
  {
    task["status"] = "completed";
    if (icalproperty* completed = icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY))
    {
      const icaltimetype time = icalproperty_get_completed(completed);
      if (icaltime_is_valid_time(time) && !icaltime_is_null_time(time))
        task["completed"] = Utf8(FormatTime(time));
    }
  }
  else
    task["status"] = "needsAction";
  icaltimetype due = icalcomponent_get_due(component);
  if (icaltime_is_valid_time(due) && !icaltime_is_null_time(due))
  {
    if (due.is_date)
    {
      // FormatTime would write a bare date for a date value. Turned into midnight UTC, a due date
      // of 2024-05-01 is sent as 2024-05-01T00:00:00.000Z.
      due.hour = due.minute = due.second = 0;
      due.is_date = 0;
      due.zone = icaltimezone_get_utc_timezone();
    }
    task["due"] = Utf8(FormatTime(due));
  }
  if (!newTask)
  {
    // The id is the UID without its prefix: GOOGLE-TASK-abc gives "abc". With a missing UID, or
    // one that lacks the prefix, the body is still built, just without "id".
    const char* uid = icalcomponent_get_uid(component);
    if (!uid)
      Log(handler, 1, L"The task is missing an UID.");
    else
    {
      const wxString text = CUtil::ConvertString(uid);
      if (text.StartsWith(c_UidPrefix))
        task["id"] = Utf8(text.Mid(c_UidPrefixLength));
    }
  }
  return task.dump(3);
}

// Reads numbers at fixed positions and does not check the separators between them. In
// 2024-05-01T14:30:00.000+02:00 the hour is at 11, the minute at 14, the second at 17, the
// offset's sign at 23, its hours at 24 and its minutes at 27.
icaltimetype CGoogleTasksConvert::ParseTime(const wxString& text, CGoogleTasksHandler* handler)
{
  icaltimetype time = icaltime_null_time();
  const auto unknown = [&text, handler] {
    if (handler)
      handler->LogArgs(CLog::LOG_ERROR, L"Unknown time format: %s", text);
  };
  const size_t length = text.length();
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  // The order matters: the month is known to be 1 to 12 before libical is asked for its number of
  // days.
  if (length < 10 || year < 1 || month < 1 || month > 12 || day < 1 || day > icaltime_days_in_month(month, year))
  {
    unknown();
    return icaltime_null_time();
  }
  time.year = year;
  time.month = month;
  time.day = day;
  time.is_date = 1;
  // Whole seconds end at the 19th character. Anything shorter, such as 2024-05-01T14:30, counts as
  // a date and its clock part is ignored.
  if (length <= 18)
    return time;

  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
  {
    unknown();
    return icaltime_null_time();
  }
  int offsetMinutes = 0;
  if (length >= 24 && text[23] != 'Z')
  {
    // An offset that is cut short or out of range is logged but leaves offsetMinutes at 0, so the
    // time is kept as UTC and not rejected.
    if (length < 29)
      unknown();
    else
    {
      const int hours = Digits(text, 24, 2), minutes = Digits(text, 27, 2);
      if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59)
        unknown();
      else
      {
        // +02:00 gives 120 and then -120, so 14:30 local becomes 12:30 UTC; -02:00 stays 120 and
        // gives 16:30.
        offsetMinutes = hours * 60 + minutes;
        // Local time is ahead of UTC by a "+" offset: UTC is earlier.
        if (text[23] == '+')
          offsetMinutes = -offsetMinutes;
        else if (text[23] != '-')
          unknown();
      }
    }
  }
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  // Has to be cleared before the adjustment, since libical leaves the clock fields of a date
  // alone. The adjustment carries over day and month: 2024-05-01 00:30 at +02:00 becomes
  // 2024-04-30 22:30 UTC.
  time.is_date = 0;
  icaltime_adjust(&time, 0, 0, offsetMinutes, 0);
  time.zone = icaltimezone_get_utc_timezone();
  return time;
}

wxString CGoogleTasksConvert::FormatTime(const icaltimetype& time)
{
  if (time.is_date)
    return wxString::Format(L"%04d-%02d-%02d", time.year, time.month, time.day);
  wxString text = wxString::Format(L"%04d-%02d-%02dT%02d:%02d:%02d.000Z", time.year, time.month, time.day, time.hour,
                                   time.minute, time.second);
  if (!icaltime_is_utc(time))
    text.RemoveLast();
  return text;
}

wxString CGoogleTasksConvert::GetGooglePath(icalcomponent* component, const wxString& listId,
                                            CGoogleTasksHandler* handler)
{
  const wxString value = CUtil::GetXProperty(component, c_EditProperty);
  if (value.empty())
    return wxString();
  if (handler)
    handler->LogArgs(CLog::LOG_DEBUG, L"The edit url for the event: %s", value);
  wxString address = value;
  // A value without a bar is taken as a bare address; it skips the list comparison but still has
  // to pass the address check below.
  const int bar = value.Find(L'|');
  if (bar != wxNOT_FOUND)
  {
    const wxString storedList = value.Left(static_cast<size_t>(bar));
    if (storedList != listId)
    {
      if (handler)
        handler->LogArgs(CLog::LOG_WARNING,
                         L"The calendar in the edit url does not match %s - %s. Creating a new event...",
                         storedList, listId);
      return wxString();
    }
    address = value.Mid(static_cast<size_t>(bar) + 1);
  }
  // The account's token goes to the configured service only, and only to a
  // task of its lists: a reference edited elsewhere is no reference.
  const wxString lists = CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + L"/tasks/v1/lists/";
  // Mid gives an empty text when the address is shorter than the base, so it may run before
  // StartsWith is tested. A "?" or "#" in the rest is refused because callers append "/move" and
  // "?key=" to the result, which would then no longer belong to the path.
  const wxString rest = address.Mid(lists.length());
  if (!address.StartsWith(lists) || rest.empty() || rest.find_first_of(L"?#\r\n ") != wxString::npos)
  {
    Log(handler, 2, L"The edit url of the task is not an address of the Google Tasks service; the task counts as new.");
    return wxString();
  }
  return address;
}

wxString CGoogleTasksConvert::ListTasksUrl(const wxString& listId)
{
  return CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + L"/tasks/v1/lists/" + Encode(listId) + L"/tasks";
}

wxString CGoogleTasksConvert::Encode(const wxString& text)
{
  // Percent-encoded text is pure ASCII, so the conversion loses nothing. A slash inside an id
  // becomes %2F and cannot split the path.
  return wxString::FromAscii(curl_transfer::PercentEncoded(text).c_str());
}
