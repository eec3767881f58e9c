/*
 * Turns the rows of a CSV file into libical events and tasks, and such items back into rows. On
 * import the file is read and checked, one pass over the start dates settles the day and month
 * order in m_DateOrder, and only then does CreateItem build a component from each row. On export
 * the first item picks the column set, CreateItemRows expands a repeating item into one row per
 * occurrence, and CreateRow lays out the cells. The day range from SetSettings limits what is
 * exported. BeginExport copies that range and the items, so that the writing can happen later,
 * apart from the handler.
 */
#include "handlers/CSVFormatHandler.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <langinfo.h>

#include <libical/ical.h>
#include <wx/intl.h>
#include <wx/regex.h>

#include "handlers/CSVFile.h"
#include "handlers/CalendarRead.h"
#include "handlers/HostFunctions.h"
#include "util/IcalTime.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

namespace
{
// The order must match the order in which CreateRow adds its cells for an event, 14 in all. Import
// finds columns by name, so there the order does not matter.
const wchar_t* const kEventColumns[] = {L"Subject",  L"Location",    L"Url",          L"Start Date",
                                        L"Start Time", L"End Date",  L"End Time",     L"All day event",
                                        L"Categories", L"Description", L"Private",    L"Reminder on/off",
                                        L"Reminder Date", L"Reminder Time"};
// Same rule as above for CreateRow's task cells, 17 in all. These columns have no "End Date", and
// it is that which makes CreateItem read the rows back as tasks.
const wchar_t* const kTaskColumns[] = {L"Subject",       L"Location",    L"Url",        L"Start Date",
                                       L"Start Time",    L"Due Date",    L"Due Time",   L"Date Completed",
                                       L"% Complete",    L"Status",      L"Priority",   L"Categories",
                                       L"Description",   L"Private",     L"Reminder on/off",
                                       L"Reminder Date", L"Reminder Time"};

// Three runs of digits, each pair separated by any one character.
struct Triple
{
  bool matched = false;
  long a = 0, b = 0, c = 0;
  size_t firstLength = 0;
};

// Serves dates and times alike; what each number means is left to the caller. At most nine digits
// are taken for each number, which fits even a 32-bit long. firstLength tells a year-first date (4
// digits) from the others, and is also the index of the first separator when the text begins with
// the date.
Triple FindTriple(const wxString& text)
{
  static const wxRegEx pattern(L"([0-9]+).([0-9]+).([0-9]+)", wxRE_ADVANCED);
  Triple triple;
  if (!pattern.Matches(text))
    return triple;
  wxString a = pattern.GetMatch(text, 1);
  // Numbers too long for a date part fall out as unmatched.
  if (a.length() > 9 || pattern.GetMatch(text, 2).length() > 9 || pattern.GetMatch(text, 3).length() > 9)
    return triple;
  a.ToLong(&triple.a);
  pattern.GetMatch(text, 2).ToLong(&triple.b);
  pattern.GetMatch(text, 3).ToLong(&triple.c);
  triple.firstLength = a.length();
  triple.matched = true;
  return triple;
}

// The value of the first property of the kind; null when there is none.
icalvalue* FirstValue(icalcomponent* component, int kind)
{
  icalproperty* property = icalcomponent_get_first_property(component, static_cast<icalproperty_kind>(kind));
  return property ? icalproperty_get_value(property) : nullptr;
}

// Packs a day into one number that sorts like the calendar: 6 May 2024 gives 20240506. Time of day
// and zone play no part, so comparisons of keys are by whole days as stored.
long DayKey(const icaltimetype& time)
{
  return time.year * 10000L + time.month * 100L + time.day;
}

// wxDateTime counts months from 0 and libical from 1; the + 1 makes both kinds of key comparable.
long DayKey(const wxDateTime& date)
{
  return date.GetYear() * 10000L + (date.GetMonth() + 1) * 100L + date.GetDay();
}

std::string Utf8(const wxString& text)
{
  return std::string(text.utf8_str());
}

// Occurrences of one series looked at in an export at most: a series that
// repeats every minute for ever, or one that starts decades before the
// range, would otherwise take minutes.
const long c_MaxOccurrences = 1000000;
// A series without end is looked at for fewer: ten years of an hourly one
// fit, and an export through Export alone runs on the GUI thread.
const long c_MaxEndlessOccurrences = 100000;
// Without a last day in the range, a series without end is exported for
// this many years from the range's first day (else from its own start): as
// far as anyone would export, where the library would go on to its last year.
const int c_EndlessExportYears = 10;

// The locale's date format (what "%x" writes) with four-digit years: a
// two-digit year reads back as 20yy, so 1999 would come back as 2099.
wxString FullYearDateFormat()
{
  // The result follows the locale in force at the call. For example "%m/%d/%y" becomes "%m/%d/%Y",
  // and "%D", which also hides a two-digit year, is spelled out.
  const wxString format(nl_langinfo(D_FMT), wxConvLibc);
  wxString full;
  for (size_t i = 0; i < format.length(); i++)
  {
    // Plain characters are copied, and so is a lone "%" at the very end, which has no code after
    // it to look at.
    if (format[i] != L'%' || i + 1 == format.length())
    {
      full += format[i];
      continue;
    }
    // Taking the code together with its "%" keeps "%%y" intact: the pair "%%" is copied first, and
    // the "y" after it is then plain text.
    const wxUniChar code = format[++i];
    if (code == L'y')
      full += L"%Y";
    else if (code == L'D')
      full += L"%m/%d/%Y";
    else
      full << L'%' << code;
  }
  return full.empty() ? wxString(L"%Y-%m-%d") : full;
}

// Any other text, an empty one included, counts as false, so an absent column simply means "no".
bool IsTrue(const wxString& text)
{
  return text.CmpNoCase(L"True") == 0;
}

// The start, or the end (a task's due time, an event's end) when it is not
// set; for an event without end or duration, the start.
icaltimetype EventEnd(icalcomponent* component, const icaltimetype& start)
{
  // libical works the end out from start and duration when the event has a DURATION in place of a
  // DTEND.
  icaltimetype end = icalcomponent_get_dtend(component);
  return ical_time::IsUsable(end) ? end : start;
}
}  // namespace

CCSVFormatHandler::CCSVFormatHandler(wxConfigBase* config, const wxString& calendarId,
                                     const wxString& kindName)
    : CCalendarHandler(config, calendarId, kindName)
{
}

CCSVFormatHandler::~CCSVFormatHandler() = default;

// Looks at the last three characters of the name only, without case. Whether the content is usable
// is found out in Import.
bool CCSVFormatHandler::CanImport(const wxString& path)
{
  return path.length() >= 3 && path.Right(3).CmpNoCase(L"CSV") == 0;
}

wxString CCSVFormatHandler::GetImportString()
{
  return wxGetTranslation(L"Comma Separated Values (*.csv)|*.csv");
}

wxString CCSVFormatHandler::GetExportString()
{
  return wxGetTranslation(L"Comma Separated Values (*.csv)|*.csv");
}

// The order, start then end, is the one SetSettings relies on when it reads the values back by
// index.
CalendarHandlerSetting** CCSVFormatHandler::GetSettings(bool)
{
  m_Settings[0].m_Label = _("Start date");
  m_Settings[0].m_Type = 11;
  m_Settings[1].m_Label = _("End date");
  m_Settings[1].m_Type = 11;
  return m_Settings.Get();
}

// Accepts an array that ends early with a null entry. A value counts only if the whole text is a
// date in year-month-day form; an empty or malformed one leaves that bound of the range as it was.
// The time is cut to midnight because the range works in whole days.
void CCSVFormatHandler::SetSettings(CalendarHandlerSetting** settings)
{
  if (!settings)
    return;
  wxDateTime* targets[] = {&m_StartDate, &m_EndDate};
  for (int i = 0; i < 2 && settings[i]; i++)
  {
    wxDateTime parsed;
    wxString::const_iterator end;
    const wxString& value = settings[i]->m_StringValue;
    if (parsed.ParseFormat(value, L"%Y-%m-%d", &end) && end == value.end())
      *targets[i] = parsed.ResetTime();
  }
}

// ---- Import ----

bool CCSVFormatHandler::Import(CIcalComponentArray& components, const wxString& path)
{
  CCSVFile file(path);
  if (!file.Read())
  {
    LogArgs(CLog::LOG_WARNING, L"Unable to open file: %s", path);
    return false;
  }
  unsigned long line = 0;
  if (!file.IsValid(line))
  {
    LogArgs(CLog::LOG_WARNING, L"Error in line: %i", static_cast<int>(line));
    return false;
  }
  // These two columns are the least a file must have. The others are optional, since GetItem gives
  // an empty text for an absent column.
  if (!file.HasField(L"Subject") || !file.HasField(L"Start Date"))
  {
    Log(CLog::LOG_WARNING, L"The file's header doesn't contain known fields.");
    return false;
  }

  // The order must be known before the first item is built. "03/04/2024" in the first row says
  // nothing, but "25/12/2024" further down shows that the day comes first, and this then holds for
  // the whole file. The first row that decides ends the search.
  for (unsigned long row = 0; row < file.m_Rows.size(); row++)
  {
    const wxString& start = file.GetItem(row, L"Start Date");
    if (start.empty())
      continue;
    int verdict = ShouldMonthAndDateBeReversed(start);
    if (verdict != 0)
    {
      m_DateOrder = verdict;
      break;
    }
  }

  for (unsigned long row = 0; row < file.m_Rows.size(); row++)
    components.Add(CreateItem(file, row).release());  // the caller owns them
  return true;
}

// Returns 1 for month first, 2 for not month first and 0 when the text does not tell. "12/25/2024"
// gives 1, "25.12.2024" gives 2 and "03/04/2024" gives 0. "2024-05-06" also gives 2, because its
// year is above 12; ParseDateTime then knows the year by its four digits.
int CCSVFormatHandler::ShouldMonthAndDateBeReversed(const wxString& date)
{
  Triple triple = FindTriple(date);
  if (!triple.matched)
    return 0;
  if (triple.a > 12)
    return 2;
  if (triple.b > 12)
    return 1;
  return 0;
}

// Returns the null time when the date can't be used, so callers must test for it before adding a
// property. With an empty time the result is a date only; otherwise it is a date-time without a
// zone.
icaltimetype CCSVFormatHandler::ParseDateTime(const wxString& date, const wxString& time)
{
  icaltimetype result = icaltime_null_time();
  Triple day = FindTriple(date);
  if (!day.matched)
  {
    LogArgs(CLog::LOG_WARNING, L"Unknown date value: %s", date);
    return result;
  }
  // With an undecided order the first separator settles it: "3/4/2024" is read as 4 March,
  // "3.4.2024" as 3 April.
  bool monthFirst = m_DateOrder == 1 ||
                    (m_DateOrder == 0 && day.firstLength < date.length() && date[day.firstLength] == L'/');
  long year, month, dayOfMonth;
  if (monthFirst && day.firstLength == 4)
    year = day.a, month = day.c, dayOfMonth = day.b;
  else if (monthFirst)
    month = day.a, dayOfMonth = day.b, year = day.c;
  else if (day.firstLength == 4)
    year = day.a, month = day.b, dayOfMonth = day.c;
  else
    dayOfMonth = day.a, month = day.b, year = day.c;
  // Two-digit years belong to this century: 24 becomes 2024 and 99 becomes 2099. Year 0 becomes
  // 2000 and so passes the range check below.
  if (year <= 99)
    year += 2000;
  // A day that does not exist (month 13, 31 April) is no date at all: the
  // property is left out rather than written as an invalid time.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1 ||
      dayOfMonth > icaltime_days_in_month(static_cast<int>(month), static_cast<int>(year)))
  {
    LogArgs(CLog::LOG_WARNING, L"Unknown date value: %s", date);
    return result;
  }
  result.year = static_cast<int>(year);
  result.month = static_cast<int>(month);
  result.day = static_cast<int>(dayOfMonth);
  if (time.empty())
  {
    result.is_date = 1;
    return result;
  }
  result.is_date = 0;
  // A time that can't be read does not cost the item its date: the result stays a date-time at
  // 00:00:00, and a warning is logged.
  Triple clock = FindTriple(time);
  if (clock.matched && clock.a <= 23 && clock.b <= 59 && clock.c <= 59)
  {
    result.hour = static_cast<int>(clock.a);
    result.minute = static_cast<int>(clock.b);
    result.second = static_cast<int>(clock.c);
  }
  else
    LogArgs(CLog::LOG_WARNING, L"Unknown time value: %s", time);
  return result;
}

// For text kinds and the URL. libical gives a URL property a URI value rather than a text value,
// hence the choice by kind. The value passes to the property and the property to the component, so
// nothing is freed here.
void CCSVFormatHandler::AddProperty(icalcomponent* component, int kind, const wxString& value)
{
  icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
  std::string text = Utf8(value);
  icalproperty_set_value(property, kind == ICAL_URL_PROPERTY ? icalvalue_new_uri(text.c_str())
                                                             : icalvalue_new_text(text.c_str()));
  icalcomponent_add_property(component, property);
}

// The is_date flag decides between a DATE and a DATE-TIME value, which is how an all-day item
// stays all-day in the component.
void CCSVFormatHandler::AddProperty(icalcomponent* component, int kind, const icaltimetype& value)
{
  icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
  icalproperty_set_value(property, value.is_date ? icalvalue_new_date(value) : icalvalue_new_datetime(value));
  icalcomponent_add_property(component, property);
}

// The value is narrowed to int; the callers pass a percentage from 0 to 100 or a priority of 1, 5
// or 9.
void CCSVFormatHandler::AddProperty(icalcomponent* component, int kind, long value)
{
  icalproperty* property = icalproperty_new(static_cast<icalproperty_kind>(kind));
  icalproperty_set_value(property, icalvalue_new_integer(static_cast<int>(value)));
  icalcomponent_add_property(component, property);
}

// A row with an end date becomes an event and any other row a task, decided row by row. An
// exported event with a usable start always has an end date, as EventEnd falls back to the start,
// so it comes back as an event. Cells that can't be understood are left out and do not stop the
// row.
IcalComponentPtr CCSVFormatHandler::CreateItem(CCSVFile& file, unsigned long row)
{
  auto item = [&](const wchar_t* column) -> const wxString& { return file.GetItem(row, column); };
  const bool event = !item(L"End Date").empty();
  IcalComponentPtr component(icalcomponent_new(event ? ICAL_VEVENT_COMPONENT : ICAL_VTODO_COMPONENT));
  icalcomponent* c = component.get();

  // Each row gets an identifier of its own. Occurrences that were exported as separate rows
  // therefore come back as separate items, and importing a file twice gives new items.
  wxString guid;
  Plumetra_CreateGUID(guid);
  AddProperty(c, ICAL_UID_PROPERTY, guid);
  const struct
  {
    const wchar_t* column;
    icalproperty_kind kind;
  } texts[] = {{L"Subject", ICAL_SUMMARY_PROPERTY},
               {L"Description", ICAL_DESCRIPTION_PROPERTY},
               {L"Location", ICAL_LOCATION_PROPERTY},
               {L"Url", ICAL_URL_PROPERTY}};
  for (const auto& text : texts)
    if (!item(text.column).empty())
      AddProperty(c, text.kind, item(text.column));

  // For an event this drops the time columns even when they are filled, so that both ends become
  // plain dates. Tasks do not look at it.
  const bool allDay = IsTrue(item(L"All day event"));
  // The moment the reminder is measured from: the start for an event, and for a task its due time,
  // or its start when the due date is empty.
  icaltimetype reference = icaltime_null_time();
  wxString referenceDate;
  if (!item(L"Start Date").empty())
  {
    icaltimetype start = ParseDateTime(item(L"Start Date"), event && allDay ? wxString() : item(L"Start Time"));
    if (!icaltime_is_null_time(start))
      AddProperty(c, ICAL_DTSTART_PROPERTY, start);
    reference = start;
    referenceDate = item(L"Start Date");
  }
  if (!event)
  {
    if (!item(L"Due Date").empty())
    {
      icaltimetype due = ParseDateTime(item(L"Due Date"), item(L"Due Time"));
      if (!icaltime_is_null_time(due))
        AddProperty(c, ICAL_DUE_PROPERTY, due);
      // Assigned even if the due date could not be read. The reference is then null, and the check
      // further down leaves the alarm out instead of measuring it from the start.
      reference = due;
      referenceDate = item(L"Due Date");
    }
  }
  else
  {
    icaltimetype end = ParseDateTime(item(L"End Date"), allDay ? wxString() : item(L"End Time"));
    if (!icaltime_is_null_time(end))
      AddProperty(c, ICAL_DTEND_PROPERTY, end);
  }

  // Each name becomes a property of its own, and empty parts are dropped: "Work;;Home" gives two.
  // The 0 turns off the escape character, as in the wxJoin of CreateRow.
  if (!item(L"Categories").empty())
    for (const wxString& part : wxSplit(item(L"Categories"), L';', 0))
      if (!part.empty())
        AddProperty(c, ICAL_CATEGORIES_PROPERTY, part);

  if (!event)
  {
    if (!item(L"Date Completed").empty())
    {
      // The empty time makes this a date without a time of day; the column holds nothing finer.
      icaltimetype completed = ParseDateTime(item(L"Date Completed"), wxString());
      if (!icaltime_is_null_time(completed))
        AddProperty(c, ICAL_COMPLETED_PROPERTY, completed);
    }
    if (!item(L"% Complete").empty())
    {
      // The column holds a fraction, so "0.5" means 50 percent.
      std::string text = Utf8(item(L"% Complete"));
      double fraction = strtod(text.c_str(), nullptr);
      // strtod follows the locale. Where the decimal sign is a comma, "0.5" stops at the point and
      // gives 0, so the text is tried again as "0,5". A real zero just gives 0 twice.
      if (fraction == 0)
      {
        std::replace(text.begin(), text.end(), '.', ',');
        fraction = strtod(text.c_str(), nullptr);
      }
      // PERCENT-COMPLETE only holds 0 to 100.
      double percent = std::clamp(fraction * 100, 0.0, 100.0);
      AddProperty(c, ICAL_PERCENTCOMPLETE_PROPERTY, static_cast<long>(percent));
    }
    const wxString& status = item(L"Status");
    if (!status.empty())
    {
      // Compared without case. A status not listed here is logged, and the task is left without a
      // STATUS.
      const struct
      {
        const wchar_t* text;
        icalproperty_status status;
      } statuses[] = {{L"Canceled", ICAL_STATUS_CANCELLED},
                      {L"In Progress", ICAL_STATUS_INPROCESS},
                      {L"Completed", ICAL_STATUS_COMPLETED},
                      {L"Not Started", ICAL_STATUS_NEEDSACTION}};
      bool known = false;
      for (const auto& entry : statuses)
        if (status.CmpNoCase(entry.text) == 0)
        {
          icalcomponent_add_property(c, icalproperty_new_status(entry.status));
          known = true;
          break;
        }
      if (!known)
        LogArgs(CLog::LOG_WARNING, L"Unknown status: %s", status);
    }
    const wxString& priority = item(L"Priority");
    if (!priority.empty())
    {
      // The three words map to 1, 5 and 9. CreateRow writes 1 to 4 as High, 5 as Normal and 6 or
      // more as Low, so each word survives an export and a new import.
      if (priority.CmpNoCase(L"Low") == 0)
        AddProperty(c, ICAL_PRIORITY_PROPERTY, 9L);
      else if (priority.CmpNoCase(L"High") == 0)
        AddProperty(c, ICAL_PRIORITY_PROPERTY, 1L);
      else if (priority.CmpNoCase(L"Normal") == 0)
        AddProperty(c, ICAL_PRIORITY_PROPERTY, 5L);
      else
        LogArgs(CLog::LOG_WARNING, L"Unknown priority: %s", priority);
    }
  }

  if (IsTrue(item(L"Private")))
    icalcomponent_add_property(c, icalproperty_new_class(ICAL_CLASS_PRIVATE));

  if (IsTrue(item(L"Reminder on/off")))
  {
    const wxString& reminderDate = item(L"Reminder Date");
    icaltimetype reminder = ParseDateTime(reminderDate, item(L"Reminder Time"));
    if (FindTriple(reminderDate).matched && FindTriple(referenceDate).matched && ical_time::IsUsable(reminder) &&
        ical_time::IsUsable(reference))
    {
      // Both are floating: their difference needs no zone.
      icaltimezone* utc = icaltimezone_get_utc_timezone();
      // Negative when the reminder comes first: a start at 10:00 and a reminder at 09:45 on the
      // same day give -900, a trigger 15 minutes before. A date without a time counts from
      // midnight.
      long long seconds = static_cast<long long>(icaltime_as_timet_with_zone(reminder, utc)) -
                          static_cast<long long>(icaltime_as_timet_with_zone(reference, utc));
      icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
      icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
      icaltriggertype trigger = icaltriggertype_from_int(static_cast<int>(seconds));
      icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
      // From here on the component owns the alarm and frees it along with itself.
      icalcomponent_add_component(c, alarm);
    }
  }
  return component;
}

// ---- Export ----

namespace
{
// The export in two halves: the items are copied as they are added, and
// the rows are made and written by a handler of the export's own, with the
// day range of the one that began it, on whichever thread writes.
class CCSVExport : public CCalendarExport
{
public:
  // Takes what it needs from the handler and keeps no reference to it, so the handler may be gone
  // by the time Write runs. The path is rebuilt from its characters so that it shares no buffer
  // with the caller's string.
  CCSVExport(const CCSVFormatHandler& handler, const wxString& path)
      : m_Writer(nullptr, handler.m_CalendarId, handler.m_KindName), m_Path(path.wc_str())
  {
    m_Writer.m_StartDate = handler.m_StartDate;
    m_Writer.m_EndDate = handler.m_EndDate;
  }
  ~CCSVExport() override
  {
    // The array holds bare pointers, so the clones made in Add have to be freed one by one.
    for (icalcomponent* item : m_Items)
      icalcomponent_free(item);
  }
  CCSVExport(const CCSVExport&) = delete;
  CCSVExport& operator=(const CCSVExport&) = delete;

  // Cloning lets the caller change or free its item as soon as this returns. A null item is
  // skipped.
  void Add(icalcomponent* item) override
  {
    if (item)
      m_Items.Add(icalcomponent_new_clone(item));
  }
  // Returns false when no item was added, because Export refuses an empty list.
  bool Write() override { return m_Writer.Export(m_Items, m_Path); }

private:
  CCSVFormatHandler m_Writer;
  const wxString m_Path;
  CIcalComponentArray m_Items;  // owned copies
};
}  // namespace

std::unique_ptr<CCalendarExport> CCSVFormatHandler::BeginExport(const wxString& path)
{
  return std::make_unique<CCSVExport>(*this, path);
}

// The first component alone decides between event and task columns, and every row is then laid out
// that way, so the list should hold one kind. An empty list returns false before the file is
// touched.
bool CCSVFormatHandler::Export(const CIcalComponentArray& components, const wxString& path)
{
  if (components.IsEmpty())
  {
    Log(CLog::LOG_WARNING, L"Nothing to export");
    return false;
  }
  icalcomponent* first = components[0];
  const bool task = first && icalcomponent_isa(first) == ICAL_VTODO_COMPONENT;
  // The headers must be complete before Write is called, since it writes them ahead of the rows.
  CCSVFile file(path);
  if (task)
    for (const wchar_t* name : kTaskColumns) file.m_Headers.Add(name);
  else
    for (const wchar_t* name : kEventColumns) file.m_Headers.Add(name);
  // The rows go to the file as they are made: a long series is never held
  // in memory whole.
  return file.Write([&] {
    for (icalcomponent* component : components)
      CreateItemRows(file, component, task);
  });
}

// Adds one row for a single item and one per occurrence for a repeating one, leaving out what lies
// outside the day range.
void CCSVFormatHandler::CreateItemRows(CCSVFile& file, icalcomponent* component, bool task)
{
  if (!component)
    return;
  icaltimetype start = icalcomponent_get_dtstart(component);
  icaltimetype end = task ? icalcomponent_get_due(component) : EventEnd(component, start);

  icalproperty* ruleProperty = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
  if (!ruleProperty)
  {
    if (CheckRange(start, end))
    {
      wxArrayString row = CreateRow(component, task, start, end);
      file.AddRow(row);
    }
    return;
  }

  // Exceptions are kept as days, so an EXDATE removes what falls on its day whatever the time of
  // day.
  std::vector<long> excluded;
  for (icalproperty* exdate : ical_walk::Properties(component, ICAL_EXDATE_PROPERTY))
    excluded.push_back(DayKey(icalproperty_get_exdate(exdate)));

  // The rule is expanded from one side, the base, and the other side follows at a fixed distance.
  // Tasks repeat from their due time, events from their start, or from their end when they have no
  // usable start.
  const bool startValid = ical_time::IsUsable(start), endValid = ical_time::IsUsable(end);
  bool baseIsStart;
  if (task || !startValid)
  {
    if (!endValid)
    {
      Log(CLog::LOG_WARNING, L"The start and end dates are invalid");
      return;
    }
    baseIsStart = false;
  }
  else
    baseIsStart = true;
  icaltimetype base = baseIsStart ? start : end;
  icaltimetype other = baseIsStart ? end : start;
  const bool otherValid = baseIsStart ? endValid : startValid;
  // Signed: an event from 10:00 to 11:30 gives +90 minutes, while a task that starts two hours
  // before it is due gives -2 hours.
  icaldurationtype offset = otherValid ? icaltime_subtract(other, base) : icaldurationtype_null_duration();

  // A series stored in UTC is written in local time with one shift, taken
  // at its first day.
  int shift = 0;
  if (icaltime_is_utc(base) && !base.is_date)
  {
    // tzset fills the global timezone, which is used below. With tm_isdst at -1, mktime works out
    // by itself whether summer time holds on that day.
    tzset();
    struct tm midnight = {};
    midnight.tm_year = base.year - 1900;
    midnight.tm_mon = base.month - 1;
    midnight.tm_mday = base.day;
    midnight.tm_isdst = -1;
    mktime(&midnight);
    // timezone counts seconds west of UTC, hence the minus. In Berlin it is -3600, so a series
    // that begins in January is moved by 3600 seconds and one that begins in July by 7200.
    shift = static_cast<int>(-timezone) + (midnight.tm_isdst > 0 ? 3600 : 0);
  }

  // 0 stands for no last day; no real day has that key.
  const long lastDay = m_EndDate.IsValid() ? DayKey(m_EndDate) : 0;
  icalrecurrencetype rule = icalproperty_get_rrule(ruleProperty);
  const bool endless = rule.count <= 0 && icaltime_is_null_time(rule.until);
  const long maxSteps = endless ? c_MaxEndlessOccurrences : c_MaxOccurrences;
  // The first day no longer exported of a series without end and without a
  // last day in the range; 0: none.
  long endlessStop = 0;
  // Years sit in the ten-thousands of a key, so adding 10 * 10000 moves it ten years on: 20240506
  // becomes 20340506. The later of range start and series start counts, so a series that begins
  // after the range's first day still gets its full ten years. A 29 February may give a day that
  // does not exist, but it still compares correctly.
  if (endless && !lastDay)
    endlessStop = (m_StartDate.IsValid() ? std::max(DayKey(m_StartDate), DayKey(base)) : DayKey(base)) +
                  c_EndlessExportYears * 10000L;
  // Must be freed after the loop, so leave the loop with break and not with return.
  icalrecur_iterator* iterator = icalrecur_iterator_new(rule, base);
  if (!iterator)
    return;
  long steps = 0;
  for (icaltimetype occurrence = icalrecur_iterator_next(iterator); ical_time::IsUsable(occurrence);
       occurrence = icalrecur_iterator_next(iterator))
  {
    // Counts every occurrence the iterator yields, also those before the range or excluded. The
    // warning comes only when there is one more than the limit, so a series of exactly that length
    // is exported without it.
    if (++steps > maxSteps)
    {
      LogArgs(CLog::LOG_WARNING, L"Only the first %i occurrences of \"%s\" were looked at",
              static_cast<int>(maxSteps), CUtil::ConvertString(icalcomponent_get_summary(component)));
      break;
    }
    // Copies, because the shift below changes both sides while occurrence must keep its stored
    // value. When there is no other side, the unusable time is passed on and ends up as empty
    // cells.
    icaltimetype baseSide = occurrence;
    icaltimetype otherSide = otherValid ? icaltime_add(occurrence, offset) : other;
    // Puts the two sides back into start and end order, whichever of them the rule was expanded
    // from.
    icaltimetype& first = baseIsStart ? baseSide : otherSide;
    icaltimetype& second = baseIsStart ? otherSide : baseSide;
    // Occurrences come in time order: once one starts after the range, none
    // later can touch it. A task without start begins at its due time.
    const icaltimetype& begins = ical_time::IsUsable(first) ? first : second;
    if (lastDay && DayKey(begins) > lastDay)
      break;
    if (endlessStop && DayKey(begins) >= endlessStop)
    {
      LogArgs(CLog::LOG_WARNING,
              L"\"%s\" repeats without end: only its occurrences before %i-%02i-%02i were exported",
              CUtil::ConvertString(icalcomponent_get_summary(component)),
              static_cast<int>(endlessStop / 10000), static_cast<int>(endlessStop / 100 % 100),
              static_cast<int>(endlessStop % 100));
      break;
    }
    // An occurrence before the range is only skipped, as later ones may still fall inside it.
    if (!CheckRange(first, second))
      continue;
    // Uses the unshifted occurrence, so that its day is compared with the EXDATE days as they are
    // stored.
    if (std::find(excluded.begin(), excluded.end(), DayKey(occurrence)) != excluded.end())
      continue;
    if (icaltime_is_utc(occurrence) && !occurrence.is_date)
    {
      // Comes after all day comparisons, which work on the stored values.
      for (icaltimetype* side : {&first, &second})
      {
        if (!ical_time::IsUsable(*side))
          continue;
        *side = icaltime_add(*side, icaldurationtype_from_int(shift));
        // Without its UTC mark the time counts as local. Otherwise DateTimeFromIcalTime would
        // convert it from UTC and move it a second time.
        side->zone = nullptr;
      }
    }
    wxArrayString row = CreateRow(component, task, first, second);
    file.AddRow(row);
  }
  icalrecur_iterator_free(iterator);
}

// True when the item touches the range by at least one day; both bounds belong to it. For a range
// of 10 to 12 May, an event from 8 to 10 May is kept and one that ends on 9 May is not. A bound
// that is not set is open, a missing side takes the value of the other, and an item without any
// date passes.
bool CCSVFormatHandler::CheckRange(icaltimetype start, icaltimetype end)
{
  if (!ical_time::IsUsable(start))
    start = end;
  if (!ical_time::IsUsable(end))
    end = start;
  if (m_EndDate.IsValid() && ical_time::IsUsable(start) && DayKey(start) > DayKey(m_EndDate))
    return false;
  if (!m_StartDate.IsValid() || !ical_time::IsUsable(end))
    return true;
  return DayKey(end) >= DayKey(m_StartDate);
}

// The cells carry no names, so their order and number must match the column lists at the top. Each
// branch therefore adds an empty cell where it has no value; leaving one out would move all later
// values under the wrong header.
wxArrayString CCSVFormatHandler::CreateRow(icalcomponent* component, bool task, const icaltimetype& start,
                                           const icaltimetype& end)
{
  icaltimezone* zone = Plumetra_CheckForTimeZone(component);
  wxArrayString row;
  auto addText = [&](icalproperty_kind kind)
  {
    wxString value;
    GetProperty(component, kind, value);
    row.Add(value);
  };
  // Adds two cells every time: ConvertDateTime leaves both texts empty for an unusable time, and
  // the clock empty for a date without time.
  auto addTime = [&](const icaltimetype& time)
  {
    wxString date, clock;
    ConvertDateTime(time, zone, date, clock);
    row.Add(date);
    row.Add(clock);
  };

  addText(ICAL_SUMMARY_PROPERTY);
  addText(ICAL_LOCATION_PROPERTY);
  {
    // Read with its own getter because its value is a URI, while GetProperty fetches plain text
    // values.
    icalproperty* url = icalcomponent_get_first_property(component, ICAL_URL_PROPERTY);
    row.Add(url ? CUtil::ConvertString(icalproperty_get_url(url)) : wxString());
  }
  addTime(start);
  if (task)
  {
    addTime(end);
    wxDateTime completed;
    row.Add(GetProperty(component, ICAL_COMPLETED_PROPERTY, completed) ? completed.Format(FullYearDateFormat())
                                                                        : wxString());
    int percent = 0;
    if (GetProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, percent))
    {
      // 50 percent becomes "0.500000". The locale may write a comma as decimal sign; replacing it
      // makes the file the same in every locale.
      wxString value = wxString::Format(L"%f", percent / 100.0);
      value.Replace(L",", L".");
      row.Add(value);
    }
    else
      row.Add(wxString());
    icalproperty* status = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY);
    switch (status ? icalproperty_get_status(status) : ICAL_STATUS_NONE)
    {
      case ICAL_STATUS_COMPLETED: row.Add(L"Completed"); break;
      case ICAL_STATUS_INPROCESS: row.Add(L"In Progress"); break;
      case ICAL_STATUS_CANCELLED: row.Add(L"Canceled"); break;
      default: row.Add(wxString()); break;
    }
    int priority = 0;
    // 1 to 4 is High and 6 or more is Low; the rest, 0 and 5 among them, is Normal.
    if (GetProperty(component, ICAL_PRIORITY_PROPERTY, priority))
      row.Add(priority >= 6 ? L"Low" : priority >= 1 && priority <= 4 ? L"High" : L"Normal");
    else
      row.Add(wxString());
  }
  else
  {
    addTime(end);
    // An event whose start is a plain date is an all-day one; CreateItem uses this cell to ignore
    // the times.
    row.Add(start.is_date ? L"True" : L"False");
  }

  wxArrayString categories;
  for (icalproperty* category : ical_walk::Properties(component, ICAL_CATEGORIES_PROPERTY))
    categories.Add(CUtil::ConvertString(icalproperty_get_categories(category)));
  row.Add(wxJoin(categories, L';', 0));
  addText(ICAL_DESCRIPTION_PROPERTY);
  icalproperty* privacy = icalcomponent_get_first_property(component, ICAL_CLASS_PROPERTY);
  row.Add(privacy && icalproperty_get_class(privacy) == ICAL_CLASS_PRIVATE ? L"True" : L"False");

  // There are columns for one reminder, so only the first alarm is looked at.
  icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
  icalproperty* trigger = alarm ? icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY) : nullptr;
  if (trigger)
  {
    row.Add(L"True");
    icaltriggertype value = icalproperty_get_trigger(trigger);
    icaldurationtype relative =
        icaltime_is_null_time(value.time) ? value.duration : icaldurationtype_null_duration();
    // The same points CreateItem measures from: due time for a task, start for an event. A trigger
    // of -900 seconds on a start at 10:00 gives a reminder at 09:45.
    const icaltimetype& reference = task ? end : start;
    // Without a reference there is no alarm time to write.
    addTime(ical_time::IsUsable(reference) ? icaltime_add(reference, relative) : icaltime_null_time());
  }
  else
  {
    row.Add(L"False");
    row.Add(wxString());
    row.Add(wxString());
  }
  return row;
}

// Gives the texts in the user's local time. A time in another zone goes through UTC: 10:00 in
// Berlin in July is 08:00 UTC and reads 09:00 in London. The two texts are left untouched when
// there is nothing to write, so callers pass in empty ones.
void CCSVFormatHandler::ConvertDateTime(const icaltimetype& time, icaltimezone* zone, wxString& date,
                                        wxString& clock)
{
  if (!ical_time::IsUsable(time))
    return;
  icaltimetype moment = time;
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  // Plain dates stay out of the conversion, as moving them between zones could change the day.
  if (zone && zone != utc && !icaltime_is_utc(time) && !time.is_date)
  {
    // The conversion starts from the zone held in the time itself, so that has to be set first.
    moment.zone = zone;
    moment = icaltime_convert_to_zone(moment, utc);
  }
  wxDateTime value = DateTimeFromIcalTime(moment);
  if (!value.IsValid())
    return;
  date = value.Format(FullYearDateFormat());
  if (!time.is_date)
    clock = value.FormatTime();
}

// A plain date becomes local midnight, a UTC time is converted as an absolute moment, and any
// other time has its fields taken as local time, whatever its zone. ConvertDateTime relies on the
// last two. libical months start at 1 and wxWidgets months at 0, hence the - 1.
wxDateTime CCSVFormatHandler::DateTimeFromIcalTime(const icaltimetype& time)
{
  if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
    return wxDefaultDateTime;
  if (time.is_date)
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(time.day),
                      static_cast<wxDateTime::Month>(time.month - 1), time.year);
  if (icaltime_is_utc(time))
    return wxDateTime(static_cast<time_t>(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone())));
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(time.day), static_cast<wxDateTime::Month>(time.month - 1),
                    time.year, static_cast<wxDateTime::wxDateTime_t>(time.hour),
                    static_cast<wxDateTime::wxDateTime_t>(time.minute),
                    static_cast<wxDateTime::wxDateTime_t>(time.second));
}

// Returns whether the property is there; if not, `value` keeps what the caller put in it. The kind
// must be one whose value is text.
bool CCSVFormatHandler::GetProperty(icalcomponent* component, int kind, wxString& value)
{
  icalvalue* data = FirstValue(component, kind);
  if (!data)
    return false;
  const char* text = icalvalue_get_text(data);
  if (text)
    value = CUtil::ConvertString(text);
  return true;
}

// Stricter than the other two: a property that is present but holds no valid time also gives
// false, and `value` is then an invalid date.
bool CCSVFormatHandler::GetProperty(icalcomponent* component, int kind, wxDateTime& value)
{
  icalvalue* data = FirstValue(component, kind);
  if (!data)
    return false;
  value = DateTimeFromIcalTime(icalvalue_get_datetime(data));
  return value.IsValid();
}

bool CCSVFormatHandler::GetProperty(icalcomponent* component, int kind, int& value)
{
  icalvalue* data = FirstValue(component, kind);
  if (!data)
    return false;
  value = icalvalue_get_integer(data);
  return true;
}

// Each message starts with the calendar's id, to tell calendars apart in a shared log. The joined
// text lives until the call returns, so the pointer passed is valid for that long.
void CCSVFormatHandler::Log(int level, const wxString& text)
{
  Plumetra_Log(level, (m_CalendarId + L": " + text).wc_str());
}
