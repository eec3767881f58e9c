// How the changes waiting in the pending table enter the live store: the
// merge of two versions of an item, the flush, and deletes.
#include "model/CalendarManager.h"

#include <algorithm>
#include <map>

#include <libical/ical.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/PendingComponents.h"
#include "util/Log.h"
#include "util/Util.h"
#include "util/IcalWalk.h"
#include "util/SeriesExceptions.h"

namespace
{
wxString BriefText(icalcomponent* component)
{
  return CUtil::GetBriefText(component, false, true).Left(10);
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

// What a calendar is handed of a record: the item as its source has it,
// without the marks the store adds to show a moved occurrence apart.
IcalComponentPtr StoredCopy(const icalcomponent* component)
{
  IcalComponentPtr copy(icalcomponent_new_clone(const_cast<icalcomponent*>(component)));
  series_exceptions::ToStoredForm(copy.get());
  return copy;
}
}  // namespace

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
    if (record->m_Component && (record->m_Flags & (CPendingComponents::c_ReadAtAdd | CPendingComponents::c_NoAlarms)) == CPendingComponents::c_ReadAtAdd)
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

// Warms what filing the next pending entries (up to ical_walk::c_WarmBatch,
// from `from` on) into the live table reads: each key's text, which the
// table hashes again, its bucket and the bucket's first entry; and what
// setting their alarms reads (WarmAlarmReads). A large table lies far out
// of the cache, as do records added a slice ago, and each insert would wait
// for those reads in turn.
void WarmFiling(const CComponentMap& live, CComponentMap::const_iterator from, CComponentMap::const_iterator end,
                bool readsMarks)
{
  const CComponentMap::value_type* coming[ical_walk::c_WarmBatch];
  size_t taken = 0;
  for (; from != end && taken < ical_walk::c_WarmBatch; ++from) coming[taken++] = &*from;
  for (size_t i = 0; i < taken; ++i) __builtin_prefetch(coming[i]->first.Bytes().data());
  size_t buckets[ical_walk::c_WarmBatch];
  for (size_t i = 0; i < taken; ++i) buckets[i] = live.bucket(coming[i]->first);
  for (size_t i = 0; i < taken; ++i)
  {
    const auto first = live.begin(buckets[i]);
    if (first != live.end(buckets[i]))
      __builtin_prefetch(&*first);
  }
  CalendarComponent* records[ical_walk::c_WarmBatch];
  for (size_t i = 0; i < taken; ++i) records[i] = coming[i]->second.get();
  WarmAlarmReads(records, taken, readsMarks);
}
}  // namespace

bool CCalendarManager::FlushComponents(bool& allWritten)
{
  allWritten = true;
  wxMutexLocker lock(m_Mutex);
  if (m_Flushing || m_PendingComponents.empty())
    return false;
  m_Flushing = true;
  const FlushingScope depth;

  FlushBatch batch;
  bool changed = false;
  m_Change = CStoreChange();
  m_FlushNotes = FlushNotes();
  m_FlushNotes.counting = true;

  // Plain records first, so that every master is live before its exceptions.
  bool onlyAdds = false;
  CComponentMap pending = m_PendingComponents.TakeAll(onlyAdds);
  const bool allNew = m_Components.empty() && onlyAdds;
  if (allNew)
    m_Change = CStoreChange::Everything();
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
      if (entry->second->m_Flags & CPendingComponents::c_Exception)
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
    for (size_t walked = 0; !pending.empty(); ++walked)
    {
      if (walked % ical_walk::c_WarmBatch == 0)
        WarmFiling(m_Components, pending.cbegin(), pending.cend(), m_Alarms != nullptr);
      CComponentMap::node_type entry = pending.extract(pending.begin());
      if (entry.mapped()->m_Flags & CPendingComponents::c_Exception)
        exceptions.push_back(std::move(entry));
      else
        changed |= ApplyPending(std::move(entry), batch);
    }
  }
  for (CComponentMap::node_type& entry : exceptions)
  {
    CalendarComponent* record = entry.mapped().get();
    record->m_Flags &= ~CPendingComponents::c_Exception;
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
  m_Filing.FileQueued();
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
  NotifyChanged(m_Change);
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
    NoteChange(live, m_Change);
    for (CCalendarHandler* handler : CHandlerArray(live->m_Handlers))
      if (!Contains(record->m_Handlers, handler))
        DeleteComponent(uid, handler, false, false);
    live->m_Handlers = record->m_Handlers;
    live->m_Handlers.Shrink();
    // The calendars decide the zone its times are read in, so an event's
    // days move with them.
    const icalcomponent_kind kind = icalcomponent_isa(live->m_Component.get());
    if (kind == ICAL_VEVENT_COMPONENT)
      m_Filing.Remove(live, kind);
    live->m_Times.Reset();
    if (kind == ICAL_VEVENT_COMPONENT)
      m_Filing.Add(live);
    NoteChange(live, m_Change);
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
      // What it was shown under, for the notice should the merge change it.
      CStoreChange was;
      if (!m_Change.everything)
        NoteChange(live, was);
      changed = MergeComponent(live, std::move(placed.node.mapped()), dropped);
      // A handler sees the day index whole.
      if (!dropped.IsEmpty())
        m_Filing.FileQueued();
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
        m_Filing.Remove(live, filedAs);
        m_Filing.Add(live);
        m_Change.Add(was);
        NoteChange(live, m_Change);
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
    live->m_Flags = live->m_Component.get() == added ? flags : flags & ~CPendingComponents::c_ReadBits;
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
  m_Filing.Add(live);
  NoteChange(live, m_Change);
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
  UpdateAlarm(live, (live->m_Flags & (CPendingComponents::c_ReadAtAdd | CPendingComponents::c_NoAlarms)) == (CPendingComponents::c_ReadAtAdd | CPendingComponents::c_NoAlarms));
  live->m_Flags = 0;
}

bool CCalendarManager::DeleteComponent(const wxString& uid, CCalendarHandler* handler, bool removeFromStore,
                                       bool doNotTellHandler)
{
  m_Filing.FileQueued();
  auto found = m_Components.find(uid);
  if (found == m_Components.end())
    return false;
  CalendarComponent* live = found->second.get();
  // What the item was shown under; a flush's notice names it too.
  CStoreChange change;
  NoteChange(live, change);
  if (m_Flushing)
    m_Change.Add(change);
  // A read-only calendar refuses the delete and its file keeps the item:
  // so does the store, or every window would show the item gone until the
  // calendar is read again. A calendar that says itself the item is gone
  // (doNotTellHandler) is taken at its word.
  CHandlerArray refused;
  for (size_t i = 0; i < live->m_Handlers.GetCount(); ++i)
  {
    CCalendarHandler* entry = live->m_Handlers[i];
    if (handler && entry != handler)
      continue;
    if (!doNotTellHandler && entry->m_ReadOnly)
    {
      refused.Add(entry);
      if (handler)
        break;
      continue;
    }
    if (!doNotTellHandler && HasWriteSupport(m_Plugins, entry, live))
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
  if (!refused.IsEmpty())
  {
    for (CCalendarHandler* entry : refused)
      CLog::WarningArgs(L"CCalendarManager::DeleteComponent(): The calendar \"%s\" is read only; the item %s stays in it",
                        entry->m_CalendarId, uid);
    // The other calendars were told to let it go: it stays in the refusing ones alone.
    if (!handler && removeFromStore && refused.GetCount() < live->m_Handlers.GetCount())
    {
      live->m_Handlers = refused;
      live->m_Handlers.Shrink();
      live->m_Times.Reset();
    }
    return true;
  }
  if (removeFromStore)
  {
    if (handler && !live->m_Handlers.IsEmpty())
      return true;
    RemoveComponentFromManager(live);
    m_Components.erase(found);
    ForgetAlarms(uid, change);
  }
  return true;
}

void CCalendarManager::NoteChange(CalendarComponent* record, CStoreChange& into)
{
  if (into.everything || !record || !record->m_Component)
    return;
  if (++into.items > CStoreChange::c_MostNamedItems)
  {
    into = CStoreChange::Everything();
    return;
  }
  icalcomponent* component = record->m_Component.get();
  switch (icalcomponent_isa(component))
  {
    case ICAL_VTODO_COMPONENT:
      into.tasks = true;
      into.taskUids.push_back(CUtil::GetGUID(component));
      // As the day queries choose the tasks they list.
      if (IsMarkedForCalendars(component) ||
          (m_Settings && m_Settings->m_ShowTasksInCalendar.Get(wxEmptyString, wxEmptyString)))
        into.calendarTasks = true;
      break;
    case ICAL_VEVENT_COMPONENT:
    {
      // An event without a start is under way on no day: no day shows it.
      int first = 0, last = 0;
      if (GetSpan(record, &first, &last))
        into.AddDays(first, last);
      break;
    }
    default:
      into = CStoreChange::Everything();
      break;
  }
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
    CStoreChange change;
    if (found != m_Components.end())
    {
      if (CUtil::IsReadOnly(found->second->m_Component.get(), nullptr, true))
      {
        failed.Add(uid);
        continue;
      }
      NoteChange(found->second.get(), change);
      RemoveComponentFromManager(found->second.get());
      m_Components.erase(found);
      changed = true;
    }
    ForgetAlarms(uid, change);
  }
  uids = failed;
  return changed;
}
