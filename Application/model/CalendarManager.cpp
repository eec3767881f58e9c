#include "model/CalendarManager.h"

#include <algorithm>

#include <libical/ical.h>

#include <wx/config.h>

#include "handlers/CalendarHandler.h"
#include "handlers/HandlerKinds.h"
#include "handlers/PluginHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CategoryManager.h"
#include "model/PendingComponents.h"
#include "util/Log.h"
#include "util/Util.h"
#include "util/IcalWalk.h"
#include "util/SeriesExceptions.h"

CCalendarManager::CCalendarManager() = default;

CCalendarManager::~CCalendarManager()
{
  // What is still pending goes with the store: its owner saves first
  // (FinishSaves).
  DropAll(true);
}

namespace
{
int ReadAtAdd(icalcomponent* component, icalcomponent_kind kind)
{
  int bits = CPendingComponents::c_ReadAtAdd;
  if (kind == ICAL_VTODO_COMPONENT)
    bits |= CPendingComponents::c_IsTask | (CCalendarManager::IsMarkedForCalendars(component) ? CPendingComponents::c_Marked : 0);
  else if (kind == ICAL_VEVENT_COMPONENT)
    bits |= CPendingComponents::c_IsEvent;
  if (!icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT))
    bits |= CPendingComponents::c_NoAlarms;
  return bits;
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

// The RECURRENCE-ID as iCalendar text: YYYYMMDDTHHMMSS[Z] or YYYYMMDD.
wxString RecurrenceIdText(icalcomponent* component)
{
  return wxString::FromUTF8(series_exceptions::RecurrenceIdText(component));
}

// A WEEKLY rule without BYDAY repeats on its start's weekday, which is
// written into it. A YEARLY rule with BYDAY in its start's month only is
// held as every twelfth month; any other such rule (the first Monday of the
// year, or of several months) means something else as a monthly one and
// stays as it is.
// `property`: the record's first RRULE, or null; `startProperty`: its
// first DTSTART, or null.
void FixRule(icalproperty* property, icalproperty* startProperty)
{
  if (!property)
    return;
  const auto Listed = [](const short* list) { return list[0] != ICAL_RECURRENCE_ARRAY_MAX; };
  icalrecurrencetype rule = icalproperty_get_rrule(property);
  if (rule.interval <= 0)
    rule.interval = 1;
  const bool hasByDay = Listed(rule.by_day);
  // The start as written: its weekday is the one in its own zone (UTC for
  // a UTC time), where the rule counts.
  const icaltimetype start = CTimeConverter::GetIcalTime(startProperty);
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

CStringMap CCalendarManager::GetAllCategories()
{
  return m_Categories ? m_Categories->GetAllCategories() : CStringMap();
}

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

void CCalendarManager::NotifyChanged(const CStoreChange& change)
{
  TellObservers(*m_Observers, [&change](CCalendarObserver& observer) { observer.OnCalendarsChanged(change); });
}

void CCalendarManager::ForgetAlarms(const wxString& uid, const CStoreChange& change)
{
  if (m_Alarms)
    m_Alarms->SetAlarmSnoozeTime(wxDefaultDateTime, uid);
  TellObservers(*m_Observers,
                [&uid, &change](CCalendarObserver& observer) { observer.OnComponentRemoved(uid, change); });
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
  m_PendingComponents.Reserve(count);
}

bool CCalendarManager::AddRecord(std::unique_ptr<CalendarComponent> record, int mode)
{
  icalcomponent* raw = record->m_Component.get();
  // The UID, RECURRENCE-ID and RRULE in the walk that finds what the times
  // are read from: a calendar's load adds every item just after the parse,
  // whose tree by then lies far outside the caches, and each further walk
  // reads it again.
  static const int c_Read[] = {ICAL_UID_PROPERTY, ICAL_RECURRENCEID_PROPERTY, ICAL_RRULE_PROPERTY};
  icalproperty* read[3];
  const CTimeConverter::TimeProperties found = CTimeConverter::FindTimeProperties(raw, c_Read, read, 3);
  const bool exception = read[1] != nullptr;
  // The record is not shared before it is pending: its rule is mended
  // outside the lock.
  FixRule(read[2], found.start);
  CUidKey key = exception ? CUidKey() : AsciiUid(read[0]);
  // Every item the GUI thread adds (every item of the start's load, which
  // comes in slices) has its event's times read here, just after the walk
  // above has brought its properties into the cache: the flush files every
  // event by its times, and reading them there walks the whole parsed tree
  // once more, long out of the cache. An item already live (a reload)
  // merges, which drops them; a merge, a move or a change before the flush
  // drops them as it always does. Reading them for a reload costs about what
  // asking the live table whether the UID is new cost every item of a first
  // load: a large table lies far out of the cache, and the flush looks each
  // UID up there anyway. Only the GUI thread reads times (zones, settings).
  // So are the times of the tasks marked to show in calendars: every day
  // query of the first view checks each of them.
  const icalcomponent_kind kind = icalcomponent_isa(raw);
  const int marks = ReadAtAdd(raw, kind);
  if (wxThread::IsMain() && !(mode & (MODE_DELETE | MODE_MOVE)) &&
      (kind == ICAL_VEVENT_COMPONENT || (marks & CPendingComponents::c_Marked)))
  {
    // A series' span too, whose rule the walk above has just passed.
    if (Times(record.get(), &found).m_Series && kind == ICAL_VEVENT_COMPONENT)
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
    CLog::DebugArgs(L"AddComponent: \"%s\"", CUtil::GetBriefText(raw, false, true).Left(10));
    CLog::DateTime(16, L"AddComponent: Start:", icalcomponent_get_dtstart(raw));
    if (icalcomponent_isa(raw) == ICAL_VEVENT_COMPONENT)
      CLog::DateTime(16, L"AddComponent: End:", icalcomponent_get_dtend(raw));
    else
      CLog::DateTime(16, L"AddComponent: Due:", icalcomponent_get_due(raw));
  }
  record->m_Flags = mode | (exception ? CPendingComponents::c_Exception : 0) | marks;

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
  if (CalendarComponent* pending =
          m_PendingComponents.Place(std::move(key), record, (mode & (MODE_DELETE | MODE_MOVE)) != 0))
  {
    CHandlerArray dropped;
    MergeComponent(pending, std::move(record), dropped);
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
  if (m_Flushing)
    NoteChange(master, m_Change);
  // Its EXDATEs change.
  master->m_Times.Reset();
  series_exceptions::MarkReadOnly(component);
  icalproperty* ridProperty = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
  // Online calendars deliver the same instance at every poll: one EXDATE
  // per instance, or the master would grow without end.
  if (!series_exceptions::FindExclusion(master->m_Component.get(), ridProperty))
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

CalendarComponent* CCalendarManager::GetComponent(const wxString& uid)
{
  auto live = m_Components.find(uid);
  if (live != m_Components.end())
    return live->second.get();
  wxMutexLocker lock(m_Mutex);
  return m_PendingComponents.Find(uid);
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
  m_Filing.Remove(record, icalcomponent_isa(record->m_Component.get()));
}

void CCalendarManager::Clear(const wxString& calendarId, bool deleteHandlers)
{
  // An entry or a script's change waits for the next tick: a refresh or a
  // reload that came first would drop it unsaved.
  bool allWritten = true;
  FlushComponents(allWritten);
  if (calendarId.empty())
  {
    DropAll(deleteHandlers);
    return;
  }
  CCalendarHandler* handler = FindHandler(calendarId);
  if (!handler)
    CLog::WarningArgs(L"The handler for calendar \"%s\" was not found", calendarId);
  else
    DetachHandler(handler);
  NotifyChanged(CStoreChange::Everything());
}

void CCalendarManager::DropAll(bool deleteHandlers)
{
  // Handlers first: deleting one stops its threads, so nothing adds to the
  // pending store while it is emptied.
  if (deleteHandlers)
  {
    SettleSaves(nullptr);
    m_Handlers.clear();
  }
  m_Filing.Clear();
  ForgetItemsWithAlarms();
  m_Components.clear();
  if (m_Alarms)
    m_Alarms->NoteAllAlarmsChanged();
  {
    wxMutexLocker lock(m_Mutex);
    m_PendingComponents.clear();
  }
  NotifyChanged(CStoreChange::Everything());
}

void CCalendarManager::DetachHandler(CCalendarHandler* handler)
{
  // Its items leave without a notice of their own.
  if (m_Alarms)
    m_Alarms->NoteAllAlarmsChanged();
  {
    wxMutexLocker lock(m_Mutex);
    m_PendingComponents.DropHandler(handler);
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
  // What the calendar's earlier handler could not save goes out first (a
  // refresh makes new handlers, maybe with the file's path mended); its
  // read waits for it. An online calendar queues it for its service.
  const bool background = m_SaveInBackground && adopted->SavesInBackground();
  const bool online = dynamic_cast<CPluginHandler*>(adopted) != nullptr;
  if (background || online)
    for (auto save = m_Unsaved.begin(); save != m_Unsaved.end();)
    {
      if (save->calendarId != calendarId)
      {
        ++save;
        continue;
      }
      const CBackgroundWrites::eKind kind = save->removal ? CBackgroundWrites::REMOVE : CBackgroundWrites::WRITE;
      if (background)
        m_Writes.Queue(adopted, kind, std::move(save->items));
      else
        Save(adopted, kind, std::move(save->items));
      save = m_Unsaved.erase(save);
    }
  return adopted;
}

void CCalendarManager::KeepUnsaved(const wxString& calendarId, bool removal, std::vector<IcalComponentPtr> items)
{
  if (!items.empty())
    m_Unsaved.push_back({calendarId, removal, std::move(items)});
}

void CCalendarManager::DeleteHandler(const wxString& calendarId)
{
  auto found = m_Handlers.find(calendarId);
  if (found == m_Handlers.end())
    return;
  // Deleting the handler stops its threads first; then no record may keep
  // a pointer to it, pending or live.
  CCalendarHandler* handler = found->second.get();
  SettleSaves(handler);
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

void CCalendarManager::SettleFiles()
{
  bool allWritten = true;
  FlushComponents(allWritten);
  m_Writes.Settle(nullptr);
}

void CCalendarManager::AfterSaves(CCalendarHandler* handler, std::function<void(bool saved)> done)
{
  // Always through the event queue, also when nothing is queued: the
  // answers come in the order they were asked for, and never inside the
  // caller.
  m_Writes.WhenDone(handler, [this, done = std::move(done)](bool saved) {
    m_SavesAnswered.CallAfter([done, saved] { done(saved); });
  });
}

void CCalendarManager::RetryKept(CCalendarHandler* handler)
{
  if (handler)
    m_Writes.Retry(handler);
  else
    for (auto& entry : m_Handlers) m_Writes.Retry(entry.second.get());
}

void CCalendarManager::TakeKept(CCalendarHandler* handler, std::vector<unsaved_recovery::UnsavedSave>& into)
{
  for (CBackgroundWrites::Unsaved& save : m_Writes.TakeUnsaved(handler))
  {
    // A handler someone else deleted cannot even be named; only a test
    // does that.
    const bool owned = std::any_of(m_Handlers.begin(), m_Handlers.end(),
                                   [&](const auto& entry) { return entry.second.get() == save.handler; });
    if (!owned)
    {
      CLog::Error(L"CCalendarManager::TakeKept(): Unsaved changes of a calendar no longer known are dropped");
      continue;
    }
    into.push_back({save.handler->m_CalendarId, save.kind == CBackgroundWrites::REMOVE, std::move(save.items)});
  }
}

void CCalendarManager::SettleSaves(CCalendarHandler* handler)
{
  m_Writes.Wait(handler);
  if (!m_Writes.HasUnsaved(handler))
    return;
  RetryKept(handler);
  m_Writes.Wait(handler);
  TakeKept(handler, m_Unsaved);
}

bool CCalendarManager::FinishSaves()
{
  bool allWritten = true;
  FlushComponents(allWritten);
  // A save that failed while the program ran gets its last try here.
  m_Writes.Wait(nullptr);
  RetryKept(nullptr);
  m_Writes.Wait(nullptr);
  return allWritten && !m_Writes.HasUnsaved(nullptr) && m_Unsaved.empty();
}

std::vector<unsaved_recovery::UnsavedSave> CCalendarManager::TakeUnsaved()
{
  std::vector<unsaved_recovery::UnsavedSave> taken = std::move(m_Unsaved);
  m_Unsaved.clear();
  TakeKept(nullptr, taken);
  return taken;
}

bool CCalendarManager::NamesEveryCalendar(int mode)
{
  return (mode & (MODE_SAVE | MODE_KEEP_HANDLERS)) == MODE_SAVE;
}

int CCalendarManager::ModeOf(const CalendarComponent& record)
{
  return record.m_Flags & ~(CPendingComponents::c_Exception | CPendingComponents::c_ReadBits);
}
