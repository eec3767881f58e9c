// The pending alarms of the store's live items as the alarm window's tick
// reads them: one entry per computed alarm that has a time (the item's
// snooze raising it), sorted by CompareAlarms. Built whole from the store,
// then kept up to date item by item from what the alarm bookkeeping noted
// (CAlarmManager::TakeAlarmChanges): at 100,000 items a whole rebuild on
// the GUI thread after every change to one item cost tens of milliseconds.
// Window-free; GUI thread, like the store.
#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "model/DueAlarms.h"
#include "model/ModelTypes.h"

class CAlarmManager;

// How one extraction or update went, for the debug log.
struct PendingAlarmsChange
{
  bool whole = false;   // every item was read
  size_t items = 0;     // items read again (one no longer live: taken out)
  size_t snoozed = 0;   // entries of those items that a snooze raised
  // The items read again when not `whole`; each once.
  std::vector<wxString> uids;
};

class CPendingAlarms
{
public:
  // `alarms` gives the snooze times and the noted changes; it must be the
  // one the store reports to (CCalendarManager::SetAlarmManager), or Update
  // misses changes. Null: every Update reads every item.
  explicit CPendingAlarms(CAlarmManager* alarms) : m_Alarms(alarms) {}

  // Empties `entries` and fills them from every live item. `withAlarms`,
  // when given, names every item of `items` whose record holds alarms
  // (CCalendarManager::ItemsWithAlarms): only those are read.
  PendingAlarmsChange Extract(AlarmEntries& entries, const CComponentMap& items,
                              const CComponentEntries* withAlarms = nullptr) const;
  // Gives the items named in `uids` (each once) the entries their live
  // records carry now, in place of the ones they had: none for an item no
  // longer live. The other entries keep their places; `entries` must be
  // sorted and stays so, equal to what Extract would give.
  PendingAlarmsChange Replace(AlarmEntries& entries, const std::vector<wxString>& uids,
                              const CComponentMap& items) const;
  // Extract when the bookkeeping lost count of the changes (or there is
  // none), Replace with the items it noted otherwise. `whole` forces
  // Extract; `withAlarms` is Extract's.
  PendingAlarmsChange Update(AlarmEntries& entries, const CComponentMap& items, bool whole,
                             const CComponentEntries* withAlarms = nullptr) const;

private:
  // Appends the item's entries in its alarms' order; returns how many a
  // snooze raised.
  size_t Append(AlarmEntries& entries, const wxString& uid, const CalendarComponent& record) const;
  // Extract's step for one item.
  void AppendItem(AlarmEntries& entries, const CComponentMap::value_type& item, PendingAlarmsChange& change) const;

  CAlarmManager* m_Alarms;
};
