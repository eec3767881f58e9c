#include "model/CalendarManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <libical/ical.h>

#include <wx/config.h>

#include "handlers/CalendarHandler.h"
#include "handlers/HandlerKinds.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/ComponentFilter.h"
#include "model/TimeConverter.h"
#include "util/Log.h"
#include "util/Util.h"
#include "util/IcalWalk.h"
#include "util/SeriesExceptions.h"

CCalendarManager::CCalendarManager() = default;

CCalendarManager::~CCalendarManager()
{
  Clear(wxEmptyString, true);
}

namespace
{
// Internal mark of a pending record that is a changed instance of a
// recurring item (it has a RECURRENCE-ID). Such a record is turned into an
// exception only at the flush, on the GUI thread and under m_Mutex, because
// that changes the master, which may be a live record.
const int c_PendingException = 0x40000000;
// What the add read of the component while its properties were in the
// cache, so that the flush need not walk the cold component again:
// c_ReadAtAdd says the bits below describe the record's component (a live
// record outside a flush has none of them, and is read again).
const int c_ReadAtAdd = 0x20000000;
const int c_Marked = 0x10000000;    // a task marked to show in calendars
const int c_IsTask = 0x08000000;    // a VTODO
const int c_IsEvent = 0x04000000;   // a VEVENT
const int c_NoAlarms = 0x02000000;  // no VALARM in it
const int c_ReadBits = c_ReadAtAdd | c_Marked | c_IsTask | c_IsEvent | c_NoAlarms;

int ReadAtAdd(icalcomponent* component, icalcomponent_kind kind)
{
  int bits = c_ReadAtAdd;
  if (kind == ICAL_VTODO_COMPONENT)
    bits |= c_IsTask | (CUtil::GetXProperty(component, L"X-PLUMETRA-SHOWINCALENDAR").IsSameAs(L"1", false) ? c_Marked : 0);
  else if (kind == ICAL_VEVENT_COMPONENT)
    bits |= c_IsEvent;
  if (!icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT))
    bits |= c_NoAlarms;
  return bits;
}

// The kind of the record's component, from what its add read if that
// describes it.
icalcomponent_kind KindOf(const CalendarComponent* record)
{
  const int flags = record->m_Flags;
  if (!(flags & c_ReadAtAdd))
    return icalcomponent_isa(record->m_Component.get());
  return (flags & c_IsTask) ? ICAL_VTODO_COMPONENT : (flags & c_IsEvent) ? ICAL_VEVENT_COMPONENT : ICAL_NO_COMPONENT;
}

// The UID (`property`: the first UID) as CUtil::GetGUID reads it, as the
// store's key, without its text conversions when it is plain ASCII (the
// usual UID); empty otherwise, and for none. A calendar's first load reads
// thousands.
CUidKey AsciiUid(icalproperty* property)
{
  icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
  const char* text = value && icalvalue_isa(value) == ICAL_TEXT_VALUE ? icalvalue_get_text(value) : nullptr;
  if (!text)
    return CUidKey();
  size_t length = 0;
  for (; text[length]; ++length)
  {
    if (static_cast<unsigned char>(text[length]) >= 0x80)
      return CUidKey();
  }
  return CUidKey::FromAscii(text, length);
}

wxString BriefText(icalcomponent* component)
{
  return CUtil::GetBriefText(component, false, true).Left(10);
}

// The RECURRENCE-ID as iCalendar text: YYYYMMDDTHHMMSS[Z] or YYYYMMDD.
wxString RecurrenceIdText(icalcomponent* component)
{
  return wxString::FromUTF8(series_exceptions::RecurrenceIdText(component));
}

// A read-only calendar never reports the write bit.
bool HasWriteSupport(CPluginManager* plugins, CCalendarHandler* handler, CalendarComponent* record)
{
  const bool task = record->m_Component && icalcomponent_isa(record->m_Component.get()) == ICAL_VTODO_COMPONENT;
  return plugins && (plugins->GetHandlerFlags(handler, task) & CCalendarHandler::SUPPORT_WRITE) != 0;
}

void CopyAlarms(CalendarComponent* to, const CalendarComponent* from)
{
  to->m_Alarms.clear();
  for (const auto& alarm : from->m_Alarms) to->m_Alarms.push_back(std::make_unique<ComponentAlarm>(*alarm));
}

// LAST-MODIFIED, else DTSTAMP, else the null time.
icaltimetype ChangeTime(icalcomponent* component)
{
  if (icalproperty* modified = icalcomponent_get_first_property(component, ICAL_LASTMODIFIED_PROPERTY))
    return icalproperty_get_lastmodified(modified);
  if (icalproperty* stamp = icalcomponent_get_first_property(component, ICAL_DTSTAMP_PROPERTY))
    return icalproperty_get_dtstamp(stamp);
  return icaltime_null_time();
}

wxString CategoriesText(icalcomponent* component)
{
  icalproperty* property = icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY);
  const char* text = property ? icalproperty_get_categories(property) : nullptr;
  return text ? wxString::FromUTF8(text) : wxString();
}

bool Contains(const CHandlerArray& handlers, CCalendarHandler* handler)
{
  return handlers.Index(handler) != wxNOT_FOUND;
}

void RemoveFromArray(CComponentArray& array, CalendarComponent* record)
{
  for (int i = static_cast<int>(array.GetCount()) - 1; i >= 0; --i)
    if (array[i] == record)
      array.RemoveAt(i);
}

// Value text and TZID text of a date-time property, so that an EXDATE is
// matched with the RECURRENCE-ID it was made from exactly as written.
wxString DateTimeKey(icalproperty* property)
{
  const char* value = icalproperty_get_value_as_string(property);
  wxString key = wxString::FromUTF8(value ? value : "");
  icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  const char* zone = tzid ? icalparameter_get_tzid(tzid) : nullptr;
  if (zone)
    key << L";" << wxString::FromUTF8(zone);
  return key;
}

bool HasExceptionDate(icalcomponent* master, icalproperty* recurrenceId)
{
  const wxString key = DateTimeKey(recurrenceId);
  for (icalproperty* property : ical_walk::Properties(master, ICAL_EXDATE_PROPERTY))
    if (DateTimeKey(property) == key)
      return true;
  return false;
}

// What a calendar is handed of a record: the item as its source has it,
// without the marks the store adds to show a moved occurrence apart.
IcalComponentPtr StoredCopy(const icalcomponent* component)
{
  IcalComponentPtr copy(icalcomponent_new_clone(const_cast<icalcomponent*>(component)));
  series_exceptions::ToStoredForm(copy.get());
  return copy;
}

bool Listed(const short* list)
{
  return list[0] != ICAL_RECURRENCE_ARRAY_MAX;
}


// A WEEKLY rule without BYDAY repeats on its start's weekday, which is
// written into it. A YEARLY rule with BYDAY in its start's month only is
// held as every twelfth month; any other such rule (the first Monday of the
// year, or of several months) means something else as a monthly one and
// stays as it is.
// `property`: the record's first RRULE, or null.
void FixRule(CalendarComponent* record, icalproperty* property)
{
  icalcomponent* component = record->m_Component.get();
  if (!property)
    return;
  icalrecurrencetype rule = icalproperty_get_rrule(property);
  if (rule.interval <= 0)
    rule.interval = 1;
  const bool hasByDay = Listed(rule.by_day);
  // The start as written: its weekday is the one in its own zone (UTC for
  // a UTC time), where the rule counts.
  const icaltimetype start = CTimeConverter::GetIcalTime(component, ICAL_DTSTART_PROPERTY);
  if (rule.freq == ICAL_WEEKLY_RECURRENCE && !hasByDay)
  {
    if (icaltime_is_null_time(start))
      return;
    rule.by_day[0] = static_cast<short>(icaltime_day_of_week(start));
    rule.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    icalproperty_set_rrule(property, rule);
  }
  else if (rule.freq == ICAL_YEARLY_RECURRENCE && hasByDay && !icaltime_is_null_time(start) &&
           rule.by_month[0] == start.month && !Listed(rule.by_month + 1) && !Listed(rule.by_week_no) &&
           !Listed(rule.by_year_day))
  {
    rule.freq = ICAL_MONTHLY_RECURRENCE;
    rule.interval = static_cast<short>(rule.interval * 12);
    icalproperty_set_rrule(property, rule);
  }
}

// A counted rule whose every period surely holds an occurrence (a date
// that every month or year has, a weekday without a position that some
// month lacks) is over within one period per count and one more (a start
// off the rule's days leaves its own period empty): the days from the
// start's day to that end. -1 where a period may hold none (the 31st, a
// fifth Friday, BYSETPOS, BYMONTH, ...) or the count reaches too far; such
// a series is filed as open.
int CountedRuleDays(const icalrecurrencetype& rule, const icaltimetype& start)
{
  // Past this a bound saves nothing: the index files such a span in its
  // long list, as an open one.
  static const long long c_MostDays = 100 * 366;
  if (rule.count <= 0 || rule.rscale || icaltime_is_null_time(start) || Listed(rule.by_second) ||
      Listed(rule.by_minute) || Listed(rule.by_hour) || Listed(rule.by_year_day) || Listed(rule.by_week_no) ||
      Listed(rule.by_month) || Listed(rule.by_set_pos))
    return -1;
  // Positions of BYDAY within a month that every month has: -4..4, 0 for
  // every such weekday.
  auto everyMonthHasDays = [&rule](int most) {
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
      if (std::abs(icalrecurrencetype_day_position(rule.by_day[i])) > most)
        return false;
    return true;
  };
  auto everyMonthHasMonthDays = [&rule] {
    for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && rule.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
      if (rule.by_month_day[i] == 0 || std::abs(rule.by_month_day[i]) > 28)
        return false;
    return true;
  };
  const bool byDay = Listed(rule.by_day);
  const bool byMonthDay = Listed(rule.by_month_day);
  long long periodDays = 0;
  switch (rule.freq)
  {
  case ICAL_DAILY_RECURRENCE:
    if (byDay || byMonthDay)
      return -1;
    periodDays = 1;
    break;
  case ICAL_WEEKLY_RECURRENCE:
    if (byMonthDay || !everyMonthHasDays(0))
      return -1;
    periodDays = 7;
    break;
  case ICAL_MONTHLY_RECURRENCE:
    if ((byDay && byMonthDay) || (byDay && !everyMonthHasDays(4)) || (byMonthDay && !everyMonthHasMonthDays()) ||
        (!byDay && !byMonthDay && start.day > 28))
      return -1;
    periodDays = 31;
    break;
  case ICAL_YEARLY_RECURRENCE:
    if (byDay || byMonthDay || (start.month == 2 && start.day == 29))
      return -1;
    periodDays = 366;
    break;
  default:
    return -1;
  }
  const long long interval = rule.interval > 0 ? rule.interval : 1;
  const long long days = (static_cast<long long>(rule.count) + 1) * interval * periodDays;
  return days > c_MostDays ? -1 : static_cast<int>(days);
}

int ZeroBasedDayOfYear(const wxDateTime::Tm& tm)
{
  static const int c_DaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leapDay = tm.mon > wxDateTime::Feb && wxDateTime::IsLeapYear(tm.year);
  return c_DaysBefore[tm.mon] + (leapDay ? 1 : 0) + tm.mday - 1;
}

struct LocalDay
{
  int year;
  int day;  // of the year, 0-365
};

// Within time_t's range the toolkit's local broken-down time is the C
// library's, which gives the day of the year at less cost; this runs twice
// for every event of every flush.
LocalDay LocalDayOf(const wxDateTime& time)
{
  const time_t ticks = time.GetTicks();  // -1 outside the range, as the toolkit checks
  struct tm local;
  if (ticks != static_cast<time_t>(-1) && localtime_r(&ticks, &local))
    return {local.tm_year + 1900, local.tm_yday};
  const wxDateTime::Tm tm = time.GetTm();
  return {tm.year, ZeroBasedDayOfYear(tm)};
}

// Calls every registered observer. Over a copy: an observer may end its own
// or another registration meanwhile, and one that has ended is not called.
template <class Call>
void TellObservers(const CCalendarObserverList& registered, Call call)
{
  const CCalendarObserverList observers = registered;
  for (CCalendarObserver* observer : observers)
  {
    if (std::find(registered.begin(), registered.end(), observer) != registered.end())
      call(*observer);
  }
}
}  // namespace

CCalendarObserverRegistration CCalendarManager::AddObserver(CCalendarObserver* observer)
{
  if (!observer)
    return CCalendarObserverRegistration();
  m_Observers->push_back(observer);
  return CCalendarObserverRegistration(m_Observers, observer);
}

bool CStoreChangeWatch::Follow(CCalendarManager* store)
{
  if (store == m_Store)
    return false;
  m_Registration = store ? store->AddObserver(this) : CCalendarObserverRegistration();
  m_Store = store;
  return true;
}

void CCalendarManager::NotifyChanged()
{
  TellObservers(*m_Observers, [](CCalendarObserver& observer) { observer.OnCalendarsChanged(); });
}

void CCalendarManager::ForgetAlarms(const wxString& uid)
{
  if (m_Alarms)
    m_Alarms->SetAlarmSnoozeTime(wxDefaultDateTime, uid);
  TellObservers(*m_Observers, [&uid](CCalendarObserver& observer) { observer.OnComponentRemoved(uid); });
}

bool CCalendarManager::AddComponent(IcalComponentPtr component, const CHandlerArray& handlers, int mode)
{
  if (!component)
    return false;
  auto record = std::make_unique<CalendarComponent>(std::move(component));
  record->m_Handlers = handlers;
  // The array's first growth holds sixteen calendars; an item is in one or two.
  record->m_Handlers.Shrink();
  return AddRecord(std::move(record), mode);
}

bool CCalendarManager::AddComponent(IcalComponentPtr component, CCalendarHandler* handler, int mode)
{
  if (!component)
    return false;
  auto record = std::make_unique<CalendarComponent>(std::move(component));
  if (handler)
  {
    record->m_Handlers.Add(handler);
    record->m_Handlers.Shrink();
  }
  return AddRecord(std::move(record), mode);
}

void CCalendarManager::ExpectComponents(size_t count)
{
  wxMutexLocker lock(m_Mutex);
  m_PendingComponents.reserve(m_PendingComponents.size() + count);
}

bool CCalendarManager::AddRecord(std::unique_ptr<CalendarComponent> record, int mode)
{
  icalcomponent* raw = record->m_Component.get();
  // The UID, RECURRENCE-ID and RRULE in one walk: a calendar's load adds
  // every item just after the parse, whose tree by then lies far outside
  // the caches, and each further walk reads it again.
  static const int c_Read[] = {ICAL_UID_PROPERTY, ICAL_RECURRENCEID_PROPERTY, ICAL_RRULE_PROPERTY};
  icalproperty* read[3];
  ical_walk::FirstOfEach(raw, c_Read, read, 3);
  const bool exception = read[1] != nullptr;
  // The record is not shared before it is pending: its rule is mended
  // outside the lock.
  FixRule(record.get(), read[2]);
  // A store's first load (the start) reads each event's times here, just
  // after the walk above has brought its properties into the cache: the
  // flush files every event by its times, and reading them there walks the
  // whole parsed tree once more, long out of the cache. Only the GUI thread
  // reads times (zones, settings); a merge, a move or a change before the
  // flush drops them as it always does.
  // So are the times of the tasks marked to show in calendars: every day
  // query of the first view checks each of them.
  const icalcomponent_kind kind = icalcomponent_isa(raw);
  const int marks = ReadAtAdd(raw, kind);
  if (wxThread::IsMain() && m_Components.empty() && (kind == ICAL_VEVENT_COMPONENT || (marks & c_Marked)))
  {
    // A series' span too, whose rule the walk above has just passed.
    if (Times(record.get()).m_Series && kind == ICAL_VEVENT_COMPONENT)
    {
      int first = 0, last = 0;
      GetSpan(record.get(), &first, &last);
    }
  }

  wxMutexLocker lock(m_Mutex);
  // A load brings its items one by one before the next flush: the first
  // few of each batch are a sample; the flush counts them all.
  if ((CLog::c_Mask & 16) && m_PendingComponents.size() < c_LoggedItemsPerBatch)
  {
    CLog::DebugArgs(L"AddComponent: \"%s\"", BriefText(raw));
    CLog::DateTime(16, L"AddComponent: Start:", icalcomponent_get_dtstart(raw));
    if (icalcomponent_isa(raw) == ICAL_VEVENT_COMPONENT)
      CLog::DateTime(16, L"AddComponent: End:", icalcomponent_get_dtend(raw));
    else
      CLog::DateTime(16, L"AddComponent: Due:", icalcomponent_get_due(raw));
  }
  record->m_Flags = mode | (exception ? c_PendingException : 0) | marks;
  if (mode & (MODE_DELETE | MODE_MOVE))
    ++m_PendingDeletesAndMoves;

  CUidKey key = exception ? CUidKey() : AsciiUid(read[0]);
  if (key.IsEmpty())
  {
    wxString uid = CUtil::GetGUID(raw);
    if (uid.empty())
    {
      CLog::Warning(L"The item doesn't have any UID.");
      return false;
    }
    // An exception waits under the UID it will have, so it never merges
    // with its master.
    if (exception)
      uid += RecurrenceIdText(raw);
    key = uid;
  }
  const std::pair<CComponentMap::iterator, bool> pending = m_PendingComponents.try_emplace(std::move(key));
  if (pending.second)
    pending.first->second = std::move(record);
  else
  {
    CHandlerArray dropped;
    MergeComponent(pending.first->second.get(), std::move(record), dropped);
  }
  return true;
}

bool CCalendarManager::HandleRecurrenceId(icalcomponent* component)
{
  wxMutexLocker lock(m_Mutex);
  // A copy of an occurrence the store shows apart (a copy to another
  // calendar, a paste) comes back with the store's marks, and earlier
  // versions wrote occurrences under the UID the store gives them: either
  // is filed as the source has it.
  series_exceptions::ToStoredForm(component);
  const wxString uid = CUtil::GetGUID(component);
  CalendarComponent* master = GetComponent(uid);
  if (!master || !master->m_Component)
  {
    CLog::WarningArgs(L"Unable to find the original component \"%s\"", uid);
    return false;
  }
  series_exceptions::MarkReadOnly(master->m_Component.get());
  // Its EXDATEs change.
  master->m_Times.Reset();
  series_exceptions::MarkReadOnly(component);
  icalproperty* ridProperty = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
  // Online calendars deliver the same instance at every poll: one EXDATE
  // per instance, or the master would grow without end.
  if (!HasExceptionDate(master->m_Component.get(), ridProperty))
  {
    icalcomponent_add_property(master->m_Component.get(), series_exceptions::NewExclusion(ridProperty));
    // The occurrence is the instance's now: an alarm the series set for it
    // would ring at the time the instance left. Fewer occurrences never
    // give a series alarms it did not have.
    if (!master->m_Alarms.empty())
      UpdateAlarm(master);
  }
  if (!m_FlushNotes.counting || m_FlushNotes.exceptions++ < c_LoggedItemsPerBatch)
    CLog::DebugArgs(L"Created an exception for event \"%s\" on %s", uid,
                    wxString::FromUTF8(series_exceptions::RecurrenceIdText(component)));
  series_exceptions::GiveOwnUid(component, std::string(uid.utf8_str()));
  return true;
}

bool CCalendarManager::MergeComponent(CalendarComponent* existing, std::unique_ptr<CalendarComponent> added,
                                      CHandlerArray& droppedHandlers)
{
  icalcomponent* newComponent = added->m_Component.get();
  if (CLog::c_Mask & 16)
  {
    wxString summary;
    CUtil::GetProperty(newComponent, ICAL_SUMMARY_PROPERTY, summary);
    CLog::DebugArgs(L"Merging component %s \"%s\"", CUtil::GetGUID(existing->m_Component.get()), summary.Left(10));
  }
  auto takeOver = [&] {
    ForgetItemsWithAlarms();
    existing->m_Component = std::move(added->m_Component);
    existing->m_Times.Reset();
    existing->m_Flags = added->m_Flags;
    CopyAlarms(existing, added.get());
  };
  bool changed = false;
  if (added->m_Flags & MODE_OVERWRITE)
  {
    takeOver();
    CLog::Debug(L"The existing component was overwritten with the new component.");
    changed = true;
    if (NamesEveryCalendar(added->m_Flags))
    {
      for (CCalendarHandler* handler : existing->m_Handlers)
        if (!Contains(added->m_Handlers, handler))
          droppedHandlers.Add(handler);
      existing->m_Handlers = added->m_Handlers;
      existing->m_Handlers.Shrink();
      return changed;
    }
    // A calendar's read speaks for that calendar alone, and an import or a
    // copy for the calendars chosen: the item stays in the others.
  }
  else
  {
    const icaltimetype existingTime = ChangeTime(existing->m_Component.get());
    const icaltimetype newTime = ChangeTime(newComponent);
    const int order = icaltime_compare(existingTime, newTime);
    if (order > 0 ||
        (order == 0 && CategoriesText(existing->m_Component.get()) == CategoriesText(newComponent)))
    {
      CLog::Debug(L"The new component is older -> do nothing.");
    }
    else
    {
      takeOver();
      changed = true;
      CLog::Debug(L"The existing component was replaced with the new one.");
    }
  }
  for (CCalendarHandler* handler : added->m_Handlers)
  {
    if (!Contains(existing->m_Handlers, handler))
    {
      existing->m_Handlers.Add(handler);
      // A calendar of its own zone may now be the one its times are read in.
      existing->m_Times.Reset();
      changed = true;
    }
  }
  return changed;
}

struct CCalendarManager::FlushBatch
{
  std::map<CCalendarHandler*, std::vector<IcalComponentPtr>> writes;
  std::vector<CCalendarHandler*> writeOrder;  // handlers in the order of their first write
  size_t added = 0;   // items new to the store
  size_t logged = 0;  // of them, the ones the debug log shows whole
};

namespace
{
// Flushes under way on this thread; the host functions ask it, as a
// message box opened there would run an event loop with the mutex held.
thread_local int t_FlushDepth = 0;

struct FlushDepthGuard
{
  FlushDepthGuard() { ++t_FlushDepth; }
  ~FlushDepthGuard() { --t_FlushDepth; }
};

// Warms what setting the alarms of a first load's records reads, for up to
// ical_walk::c_WarmBatch of them: each one's calendar list, and of those
// holding an alarm their first alarm's properties and, when the marks of a
// dismissal are read (`readsMarks`; they lie at the end), their own. The
// flush meets the records in the table's order, scattered over memory long
// after their parse, and would wait for each of those reads in turn.
void WarmAlarmReads(CalendarComponent* const* records, size_t count, bool readsMarks)
{
  icalcomponent* components[ical_walk::c_WarmBatch];
  size_t taken = 0;
  for (size_t i = 0; i < count && i < ical_walk::c_WarmBatch; ++i)
  {
    const CalendarComponent* record = records[i];
    if (!record->m_Handlers.IsEmpty())
      __builtin_prefetch(&record->m_Handlers[0]);
    if (record->m_Component && (record->m_Flags & (c_ReadAtAdd | c_NoAlarms)) == c_ReadAtAdd)
      components[taken++] = record->m_Component.get();
  }
  if (taken == 0)
    return;
  if (readsMarks)
    ical_walk::WarmProperties(components, taken, ICAL_NO_PROPERTY);
  for (size_t i = 0; i < taken; ++i)
    components[i] = icalcomponent_get_first_component(components[i], ICAL_VALARM_COMPONENT);
  ical_walk::WarmProperties(components, taken, ICAL_NO_PROPERTY);
}
}  // namespace

bool CCalendarManager::IsFlushingOnThisThread()
{
  return t_FlushDepth > 0;
}

bool CCalendarManager::FlushComponents(bool& allWritten)
{
  allWritten = true;
  wxMutexLocker lock(m_Mutex);
  if (m_Flushing || m_PendingComponents.empty())
    return false;
  m_Flushing = true;
  const FlushDepthGuard depth;

  FlushBatch batch;
  bool changed = false;
  m_FlushNotes = FlushNotes();
  m_FlushNotes.counting = true;

  // Plain records first, so that every master is live before its exceptions.
  CComponentMap pending;
  pending.swap(m_PendingComponents);
  const bool allNew = m_Components.empty() && m_PendingDeletesAndMoves == 0;
  m_PendingDeletesAndMoves = 0;
  std::vector<CComponentMap::node_type> exceptions;
  // A first load notes its items with alarms as it meets them.
  CComponentEntries withAlarms;
  bool withAlarmsWhole = allNew;
  if (allNew)
  {
    // A store's first load (the start): every pending item is new, so the
    // pending table becomes the live one whole, in the order it would have
    // been walked, instead of each of thousands of entries leaving one
    // table for the other.
    m_Components.swap(pending);
    size_t walked = 0;
    for (auto entry = m_Components.begin(); entry != m_Components.end(); ++walked)
    {
      if (walked % ical_walk::c_WarmBatch == 0)
      {
        CalendarComponent* coming[ical_walk::c_WarmBatch];
        size_t taken = 0;
        for (auto next = entry; next != m_Components.end() && taken < ical_walk::c_WarmBatch; ++next)
          coming[taken++] = next->second.get();
        WarmAlarmReads(coming, taken, m_Alarms != nullptr);
      }
      if (entry->second->m_Flags & c_PendingException)
      {
        exceptions.push_back(m_Components.extract(entry++));
        continue;
      }
      ApplyNew(entry->second.get(), batch);
      if (!entry->second->m_Alarms.empty())
        withAlarms.push_back(&*entry);
      ++entry;
      changed = true;
    }
  }
  else
  {
    // A calendar's first load brings thousands of items: grow the map once.
    // Only ever grown, and by at least half: reserving what it holds
    // already rehashed the whole table to fit, at every flush of a load
    // that comes in slices.
    const size_t needed = m_Components.size() + pending.size();
    if (needed > m_Components.bucket_count() * m_Components.max_load_factor())
      m_Components.reserve(std::max(needed, m_Components.size() + m_Components.size() / 2));
    // Each pending entry moves over whole, key and all: no copy, no
    // allocation per item.
    while (!pending.empty())
    {
      CComponentMap::node_type entry = pending.extract(pending.begin());
      if (entry.mapped()->m_Flags & c_PendingException)
        exceptions.push_back(std::move(entry));
      else
        changed |= ApplyPending(std::move(entry), batch);
    }
  }
  for (CComponentMap::node_type& entry : exceptions)
  {
    CalendarComponent* record = entry.mapped().get();
    record->m_Flags &= ~c_PendingException;
    if (!HandleRecurrenceId(record->m_Component.get()))
      continue;
    entry.key() = CUtil::GetGUID(record->m_Component.get());
    if (!withAlarmsWhole)
    {
      changed |= ApplyPending(std::move(entry), batch);
      continue;
    }
    // An exception merging with a live item would be noted twice.
    const CUidKey key = entry.key();
    withAlarmsWhole = m_Components.count(key) == 0;
    changed |= ApplyPending(std::move(entry), batch);
    const auto placed = m_Components.find(key);
    if (placed != m_Components.end() && !placed->second->m_Alarms.empty())
      withAlarms.push_back(&*placed);
  }
  if (withAlarmsWhole)
  {
    m_WithAlarms.swap(withAlarms);
    m_WithAlarmsKnown = true;
  }
  FileQueued();
  if ((CLog::c_Mask & 16) && batch.added > 0)
    CLog::DebugArgs(L"%i new items in the store; the first %i are shown above", static_cast<int>(batch.added),
                    static_cast<int>(std::min(batch.added, c_LoggedItemsPerBatch)));
  if (m_FlushNotes.exceptions > c_LoggedItemsPerBatch)
    CLog::DebugArgs(L"%i exceptions created for events; the first %i are shown above",
                    static_cast<int>(m_FlushNotes.exceptions), static_cast<int>(c_LoggedItemsPerBatch));
  if (m_FlushNotes.alarmsBeforeAck > c_LoggedItemsPerBatch)
    CLog::DebugArgs(L"%i alarm times were not set because they are before the ack time; the first %i are shown above",
                    static_cast<int>(m_FlushNotes.alarmsBeforeAck), static_cast<int>(c_LoggedItemsPerBatch));
  m_FlushNotes.counting = false;

  for (CCalendarHandler* handler : batch.writeOrder)
  {
    if (handler->m_ReadOnly)
      continue;
    if (!Save(handler, CBackgroundWrites::WRITE, std::move(batch.writes[handler])))
      allWritten = false;
  }
  m_Flushing = false;
  NotifyChanged();
  return changed;
}

bool CCalendarManager::ApplyPending(CComponentMap::node_type entry, FlushBatch& batch)
{
  std::unique_ptr<CalendarComponent>& record = entry.mapped();
  const int flags = record->m_Flags;
  const icalcomponent* added = record->m_Component.get();
  // Only a delete or a move reads it: an add moves in key and all.
  const wxString uid = (flags & (MODE_DELETE | MODE_MOVE)) ? entry.key().Text() : wxString();
  if (flags & MODE_DELETE)
  {
    if (record->m_Handlers.IsEmpty())
      DeleteComponent(uid, nullptr, true, false);
    else
      for (CCalendarHandler* handler : CHandlerArray(record->m_Handlers))
        DeleteComponent(uid, handler, true, (flags & MODE_FROM_HANDLER) != 0);
    return true;
  }
  bool changed = false;
  CalendarComponent* live = nullptr;
  if (flags & MODE_MOVE)
  {
    auto found = m_Components.find(entry.key());
    if (found == m_Components.end())
    {
      CLog::WarningArgs(L"Unable to move the component %s since it's cannot be found", uid);
      return false;
    }
    live = found->second.get();
    for (CCalendarHandler* handler : CHandlerArray(live->m_Handlers))
      if (!Contains(record->m_Handlers, handler))
        DeleteComponent(uid, handler, false, false);
    live->m_Handlers = record->m_Handlers;
    live->m_Handlers.Shrink();
    // The calendars decide the zone its times are read in, so an event's
    // days move with them.
    const icalcomponent_kind kind = icalcomponent_isa(live->m_Component.get());
    if (kind == ICAL_VEVENT_COMPONENT)
      UnfileComponent(live, kind);
    live->m_Times.Reset();
    if (kind == ICAL_VEVENT_COMPONENT)
      FileComponent(live);
    live->m_Flags = MODE_WRITE;
    changed = true;
  }
  else
  {
    // One look-up: an entry of a new UID moves in whole, key and all; one
    // of a known UID comes back to be merged.
    auto placed = m_Components.insert(std::move(entry));
    live = placed.position->second.get();
    // The calendars a merged add is written to; the merge may leave the
    // item in more of them.
    CHandlerArray named;
    if (!placed.inserted)
    {
      const icalcomponent_kind filedAs = icalcomponent_isa(live->m_Component.get());
      if (filedAs == ICAL_VTODO_COMPONENT && m_Tasks.Index(live) == wxNOT_FOUND)
        CLog::WarningArgs(L"Todo item %s was not found from the sorted array!", placed.position->first.Text());
      if (flags & MODE_WRITE)
        named = placed.node.mapped()->m_Handlers;
      CHandlerArray dropped;
      changed = MergeComponent(live, std::move(placed.node.mapped()), dropped);
      // A handler sees the day index whole.
      if (!dropped.IsEmpty())
        FileQueued();
      for (CCalendarHandler* handler : dropped)
      {
        if (!HasWriteSupport(m_Plugins, handler, live))
          continue;
        std::vector<IcalComponentPtr> one;
        one.push_back(StoredCopy(live->m_Component.get()));
        Save(handler, CBackgroundWrites::REMOVE, std::move(one));
      }
      // Online calendars deliver every item again at each poll: an item the
      // merge left as it was (same component, same calendars) keeps its place.
      if (changed)
      {
        live->m_Times.Reset();
        UnfileComponent(live, filedAs);
        FileComponent(live);
      }
    }
    else
    {
      // Placed whole: its flags are the add's.
      ApplyNew(live, batch);
      return true;
    }
    // What the add read describes the added component only: a merge may
    // have kept the one that was live.
    live->m_Flags = live->m_Component.get() == added ? flags : flags & ~c_ReadBits;
    if ((flags & MODE_WRITE) && named.GetCount() < live->m_Handlers.GetCount())
    {
      FinishApplied(live, batch, &named);
      return changed;
    }
  }
  FinishApplied(live, batch);
  return changed;
}

void CCalendarManager::ApplyNew(CalendarComponent* live, FlushBatch& batch)
{
  ++batch.added;
  if ((CLog::c_Mask & 16) && batch.logged++ < c_LoggedItemsPerBatch)
    CLog::DebugArgs(icalcomponent_isa(live->m_Component.get()) == ICAL_VTODO_COMPONENT ? L"New task \"%s\": %s"
                                                                                         : L"New event \"%s\": %s",
                    BriefText(live->m_Component.get()), CUtil::ComponentAsCompressedText(live->m_Component.get()));
  FileComponent(live);
  FinishApplied(live, batch);
}

void CCalendarManager::FinishApplied(CalendarComponent* live, FlushBatch& batch, const CHandlerArray* writtenTo)
{
  if (live->m_Flags & MODE_WRITE)
  {
    for (CCalendarHandler* handler : live->m_Handlers)
    {
      if (!HasWriteSupport(m_Plugins, handler, live) || (writtenTo && !Contains(*writtenTo, handler)))
        continue;
      IcalComponentPtr clone = StoredCopy(live->m_Component.get());
      if (handler->m_TimeOffset != 0)
        CUtil::AddTimeOffset(clone.get(), -handler->m_TimeOffset);
      if (!batch.writes.count(handler))
        batch.writeOrder.push_back(handler);
      batch.writes[handler].push_back(std::move(clone));
    }
  }
  UpdateAlarm(live, (live->m_Flags & (c_ReadAtAdd | c_NoAlarms)) == (c_ReadAtAdd | c_NoAlarms));
  live->m_Flags = 0;
}

void CCalendarManager::FileComponent(CalendarComponent* record)
{
  const icalcomponent_kind kind = KindOf(record);
  if (kind == ICAL_VTODO_COMPONENT)
  {
    m_Tasks.Add(record);
    const bool marked = (record->m_Flags & c_ReadAtAdd) ? (record->m_Flags & c_Marked) != 0
                                                        : IsMarkedForCalendars(record->m_Component.get());
    if (marked)
      m_MarkedTasks.push_back(record);
    return;
  }
  if (kind != ICAL_VEVENT_COMPONENT)
    return;
  m_FilingQueue.push_back(record);
}

void CCalendarManager::FileQueued()
{
  if (m_FilingQueue.empty())
    return;
  std::vector<CalendarComponent*> queue;
  queue.swap(m_FilingQueue);
  // A load files every event at once: the index's lists grow once.
  std::vector<CEventSpanIndex::Span> spans;
  spans.reserve(queue.size());
  // The queue's records lie scattered over memory: each one's times, and a
  // series' state held apart from it, are asked for a few places ahead.
  const size_t ahead = 16;
  for (size_t i = 0; i < queue.size(); ++i)
  {
    if (i + ahead < queue.size())
    {
      __builtin_prefetch(&queue[i + ahead]->m_Times);
      __builtin_prefetch(&queue[i + ahead]->m_Times.m_Start);
    }
    if (i + ahead / 2 < queue.size())
      if (const ComponentSeries* series = queue[i + ahead / 2]->m_Times.m_Series.get())
        __builtin_prefetch(&series->m_SpanKnown);
    CalendarComponent* record = queue[i];
    int first = 0, last = 0;
    if (GetSpan(record, &first, &last))
      spans.push_back({record, first, last});
  }
  m_EventsBySpan.Add(spans);
}

void CCalendarManager::UnfileComponent(CalendarComponent* record, int kind)
{
  FileQueued();
  if (kind == ICAL_VTODO_COMPONENT)
  {
    RemoveFromArray(m_Tasks, record);
    m_MarkedTasks.erase(std::remove(m_MarkedTasks.begin(), m_MarkedTasks.end(), record), m_MarkedTasks.end());
    return;
  }
  if (kind == ICAL_VEVENT_COMPONENT)
    m_EventsBySpan.Remove(record);
}

CalendarComponent* CCalendarManager::GetComponent(const wxString& uid)
{
  auto live = m_Components.find(uid);
  if (live != m_Components.end())
    return live->second.get();
  wxMutexLocker lock(m_Mutex);
  auto pending = m_PendingComponents.find(uid);
  return pending == m_PendingComponents.end() ? nullptr : pending->second.get();
}

bool CCalendarManager::DeleteComponent(const wxString& uid, CCalendarHandler* handler, bool removeFromStore,
                                       bool doNotTellHandler)
{
  FileQueued();
  auto found = m_Components.find(uid);
  if (found == m_Components.end())
    return false;
  CalendarComponent* live = found->second.get();
  for (size_t i = 0; i < live->m_Handlers.GetCount(); ++i)
  {
    CCalendarHandler* entry = live->m_Handlers[i];
    if (handler && entry != handler)
      continue;
    if (!doNotTellHandler && !entry->m_ReadOnly && HasWriteSupport(m_Plugins, entry, live))
    {
      CLog::Debug(L"Deleting component: " + uid);
      std::vector<IcalComponentPtr> one;
      one.push_back(StoredCopy(live->m_Component.get()));
      Save(entry, CBackgroundWrites::REMOVE, std::move(one));
    }
    if (handler)
    {
      live->m_Handlers.RemoveAt(i);
      live->m_Times.Reset();
      break;
    }
  }
  if (removeFromStore)
  {
    if (handler && !live->m_Handlers.IsEmpty())
      return true;
    RemoveComponentFromManager(live);
    m_Components.erase(found);
    ForgetAlarms(uid);
  }
  return true;
}

bool CCalendarManager::DeleteComponent(icalcomponent* component, CCalendarHandler* handler)
{
  return DeleteComponent(CUtil::GetGUID(component), handler, true, false);
}

bool CCalendarManager::DeleteComponents(wxArrayString& uids)
{
  std::map<CCalendarHandler*, std::vector<IcalComponentPtr>> byHandler;
  std::map<CCalendarHandler*, wxArrayString> keysByHandler;  // the store's UIDs, beside what the calendars get
  for (const wxString& uid : uids)
  {
    auto found = m_Components.find(uid);
    if (found == m_Components.end() || CUtil::IsReadOnly(found->second->m_Component.get(), nullptr, true))
      continue;
    for (CCalendarHandler* handler : found->second->m_Handlers)
    {
      byHandler[handler].push_back(StoredCopy(found->second->m_Component.get()));
      keysByHandler[handler].Add(uid);
    }
  }
  wxArrayString failed;
  CPluginManager* plugins = m_Plugins;
  for (auto& entry : byHandler)
  {
    const int words =
        plugins ? plugins->GetHandlerEventFlags(entry.first) | plugins->GetHandlerTaskFlags(entry.first) : 0;
    if (words & CCalendarHandler::SUPPORT_WRITE)
    {
      CLog::DebugArgs(L"Deleting %i components", static_cast<int>(entry.second.size()));
      Save(entry.first, CBackgroundWrites::REMOVE, std::move(entry.second));
    }
    else
      for (const wxString& uid : keysByHandler[entry.first]) failed.Add(uid);
  }
  bool changed = false;
  for (const wxString& uid : wxArrayString(uids))
  {
    if (failed.Index(uid) != wxNOT_FOUND)
      continue;
    auto found = m_Components.find(uid);
    if (found != m_Components.end())
    {
      if (CUtil::IsReadOnly(found->second->m_Component.get(), nullptr, true))
      {
        failed.Add(uid);
        continue;
      }
      RemoveComponentFromManager(found->second.get());
      m_Components.erase(found);
      changed = true;
    }
    ForgetAlarms(uid);
  }
  uids = failed;
  return changed;
}

void CCalendarManager::ForgetItemsWithAlarms()
{
  if (!m_WithAlarmsKnown)
    return;
  m_WithAlarmsKnown = false;
  CComponentEntries().swap(m_WithAlarms);
}

void CCalendarManager::RemoveComponentFromManager(CalendarComponent* record)
{
  ForgetItemsWithAlarms();
  UnfileComponent(record, icalcomponent_isa(record->m_Component.get()));
}

int CCalendarManager::LocalDayNumber(const wxDateTime& time)
{
  const LocalDay local = LocalDayOf(time);
  // Days from 1970 to 1 January of the year (proleptic Gregorian).
  const long long y = local.year - 1;
  const long long days = y * 365 + y / 4 - y / 100 + y / 400 - 719162;
  return static_cast<int>(days + local.day);
}

int CCalendarManager::DayNumberOf(const wxDateTime& dayStart)
{
  if (!m_NumberedDay.IsValid() || m_NumberedDay != dayStart)
  {
    m_NumberedDay = dayStart;
    m_DayNumber = LocalDayNumber(dayStart);
  }
  return m_DayNumber;
}

bool CCalendarManager::GetSpan(CalendarComponent* record, int* firstDay, int* lastDay)
{
  if (!record || !record->m_Component)
    return false;
  // A series' span reads its rule, which the flush after a large load
  // finds far out of the cache: it is kept with the series' state, which a
  // change to the item drops.
  ComponentSeries* series = Times(record).m_Series.get();
  if (series && series->m_SpanKnown)
  {
    *firstDay = series->m_SpanFirstDay;
    *lastDay = series->m_SpanLastDay;
    return true;
  }
  if (!WorkOutSpan(record, firstDay, lastDay))
    return false;
  if (series)
  {
    series->m_SpanKnown = true;
    series->m_SpanFirstDay = *firstDay;
    series->m_SpanLastDay = *lastDay;
  }
  return true;
}

bool CCalendarManager::WorkOutSpan(CalendarComponent* record, int* firstDay, int* lastDay)
{
  const ComponentTimes& times = Times(record);
  if (!times.m_Start.IsValid())
    return false;
  icalcomponent* component = record->m_Component.get();
  const wxDateTime end = times.m_End.IsValid() ? times.m_End : times.m_Start;
  *firstDay = LocalDayNumber(times.m_Start);
  *lastDay = LocalDayNumber(end);
  if (!times.m_Repeats)
  {
    // An all-day item without length takes its day.
    if (times.m_AllDay && end == times.m_Start)
      ++*lastDay;
    return true;
  }
  // An RDATE may lie before the start in what other programs write, and
  // after the rule's end.
  const bool dates = times.m_HasDates;
  if (dates)
  {
    const wxDateTime earliest = EarliestOccurrence(record);
    if (earliest.IsValid())
      *firstDay = std::min(*firstDay, LocalDayNumber(earliest));
  }
  --*firstDay;
  // A rule's UNTIL bounds it at once. The end of a COUNT is only known by
  // walking the rule, which a calendar's load cannot afford for each of its
  // series: it is bounded by counting whole periods where each of them
  // surely holds an occurrence, else filed as open; the query that lists
  // its last occurrence narrows it (NarrowSpan).
  *lastDay = CEventSpanIndex::c_Open;
  icalrecurrencetype rule;
  if (dates || !ReadRule(component, rule))
    return true;
  if (rule.freq == ICAL_YEARLY_RECURRENCE || rule.freq == ICAL_MONTHLY_RECURRENCE)
    NoteDayPattern(record->m_Times, rule, CTimeConverter::GetIcalTime(component, ICAL_DTSTART_PROPERTY));
  // Days over for a zone's shift and a move to a working day.
  const int over = static_cast<int>(times.m_ReachMs / 86400000) + 4;
  if (rule.count > 0)
  {
    const int counted = CountedRuleDays(rule, CTimeConverter::GetIcalTime(component, ICAL_DTSTART_PROPERTY));
    if (counted >= 0)
      *lastDay = LocalDayNumber(times.m_Start) + counted + over;
    return true;
  }
  if (icaltime_is_null_time(rule.until))
    return true;
  const wxDateTime until = CTimeConverter::DateTimeFromIcalTime(rule.until, CTimeConverter::FindTimeZone(record));
  // DTSTART is an occurrence whatever UNTIL says: an UNTIL before it still
  // leaves the start's own days.
  if (until.IsValid())
    *lastDay = std::max(LocalDayNumber(until), LocalDayNumber(end)) + over;
  return true;
}

void CCalendarManager::NarrowSpan(CalendarComponent* record)
{
  ComponentTimes& times = Times(record);
  if (times.m_SpanNarrowed || !times.m_Exhausted || !times.m_Series || times.m_Series->m_OccurrenceEnds.empty())
    return;
  times.m_SpanNarrowed = true;
  // An RDATE period may end after a later occurrence does.
  const std::vector<wxDateTime>& ends = times.m_Series->m_OccurrenceEnds;
  const wxDateTime latest = *std::max_element(ends.begin(), ends.end());
  m_EventsBySpan.Narrow(record, LocalDayNumber(latest) + 1);
}

void CCalendarManager::Clear(const wxString& calendarId, bool deleteHandlers)
{
  if (!calendarId.empty())
  {
    bool allWritten = true;
    FlushComponents(allWritten);
    CCalendarHandler* handler = FindHandler(calendarId);
    if (!handler)
      CLog::WarningArgs(L"The handler for calendar \"%s\" was not found", calendarId);
    else
      DetachHandler(handler);
    NotifyChanged();
    return;
  }
  // Handlers first: deleting one stops its threads, so nothing adds to the
  // pending store while it is emptied.
  if (deleteHandlers)
  {
    m_Writes.Wait(nullptr);
    m_Handlers.clear();
  }
  m_Tasks.Clear();
  m_MarkedTasks.clear();
  m_FilingQueue.clear();
  m_EventsBySpan.Clear();
  ForgetItemsWithAlarms();
  m_Components.clear();
  if (m_Alarms)
    m_Alarms->NoteAllAlarmsChanged();
  {
    wxMutexLocker lock(m_Mutex);
    m_PendingComponents.clear();
    m_PendingDeletesAndMoves = 0;
  }
  NotifyChanged();
}

void CCalendarManager::DetachHandler(CCalendarHandler* handler)
{
  // Its items leave without a notice of their own.
  if (m_Alarms)
    m_Alarms->NoteAllAlarmsChanged();
  {
    wxMutexLocker lock(m_Mutex);
    for (auto it = m_PendingComponents.begin(); it != m_PendingComponents.end();)
    {
      CHandlerArray& handlers = it->second->m_Handlers;
      if (handlers.Index(handler) == wxNOT_FOUND)
      {
        ++it;
        continue;
      }
      handlers.Remove(handler);
      it = handlers.IsEmpty() ? m_PendingComponents.erase(it) : std::next(it);
    }
  }
  for (auto it = m_Components.begin(); it != m_Components.end();)
  {
    CalendarComponent* record = it->second.get();
    if (record->m_Handlers.Index(handler) == wxNOT_FOUND)
    {
      ++it;
      continue;
    }
    record->m_Handlers.Remove(handler);
    if (!record->m_Handlers.IsEmpty())
    {
      // Its times may have been read in that calendar's zone.
      record->m_Times.Reset();
      ++it;
      continue;
    }
    RemoveComponentFromManager(record);
    it = m_Components.erase(it);
  }
}

CCalendarHandler* CCalendarManager::FindHandler(const wxString& calendarId)
{
  auto found = m_Handlers.find(calendarId);
  return found == m_Handlers.end() ? nullptr : found->second.get();
}

CCalendarHandler* CCalendarManager::CreateHandler(const wxString& calendarId, const wxString& kind)
{
  return AdoptHandler(CHandlerKinds::Create(kind, wxConfigBase::Get(), calendarId));
}

CCalendarHandler* CCalendarManager::AdoptHandler(std::unique_ptr<CCalendarHandler> handler)
{
  if (!handler)
    return nullptr;
  // Two calendars of one name: the earlier handler goes the way DeleteHandler
  // takes it, so no record keeps a pointer to it.
  const wxString calendarId = handler->m_CalendarId;
  DeleteHandler(calendarId);
  handler->SetStore(this);
  CCalendarHandler* adopted = handler.get();
  m_Handlers[calendarId] = std::move(handler);
  return adopted;
}

void CCalendarManager::DeleteHandler(const wxString& calendarId)
{
  auto found = m_Handlers.find(calendarId);
  if (found == m_Handlers.end())
    return;
  // Deleting the handler stops its threads first; then no record may keep
  // a pointer to it, pending or live.
  CCalendarHandler* handler = found->second.get();
  m_Writes.Wait(handler);
  std::unique_ptr<CCalendarHandler> owned = std::move(found->second);
  m_Handlers.erase(found);
  owned.reset();
  DetachHandler(handler);
}

bool CCalendarManager::Save(CCalendarHandler* handler, CBackgroundWrites::eKind kind,
                            std::vector<IcalComponentPtr> items)
{
  if (m_SaveInBackground && handler->SavesInBackground())
  {
    m_Writes.Queue(handler, kind, std::move(items));
    return true;
  }
  CIcalComponentArray array;
  for (const IcalComponentPtr& item : items) array.Add(item.get());
  return kind == CBackgroundWrites::WRITE ? handler->Write(array) : handler->Remove(array);
}

bool CCalendarManager::WaitForWrites(CCalendarHandler* handler)
{
  return m_Writes.Wait(handler);
}

bool CCalendarManager::NamesEveryCalendar(int mode)
{
  return (mode & (MODE_SAVE | MODE_KEEP_HANDLERS)) == MODE_SAVE;
}

int CCalendarManager::ModeOf(const CalendarComponent& record)
{
  return record.m_Flags & ~(c_PendingException | c_ReadBits);
}
