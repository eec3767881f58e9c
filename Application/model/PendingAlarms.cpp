#include "model/PendingAlarms.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "util/Collections.h"

namespace
{
// Takes out every entry whose item `gone` names.
template <class Gone>
void EraseEntries(AlarmEntries& entries, Gone gone)
{
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&gone](const std::unique_ptr<AlarmComponent>& entry) { return gone(entry->guid); }),
                entries.end());
}
}  // namespace

size_t CPendingAlarms::Append(AlarmEntries& entries, const wxString& uid, const CalendarComponent& record) const
{
  const wxDateTime snoozedUntil = m_Alarms ? m_Alarms->GetAlarmSnoozeTime(uid) : wxDateTime();
  size_t snoozed = 0;
  for (const auto& computed : record.m_Alarms)
  {
    if (!computed || !computed->m_Time.IsValid())
      continue;
    auto alarm = std::make_unique<AlarmComponent>();
    alarm->guid = uid;
    alarm->time = computed->m_Time;
    alarm->sound = computed->m_Sound;
    alarm->soundMarked = computed->m_SoundMarked;
    alarm->noSound = computed->m_NoSound;
    if (snoozedUntil.IsValid() && snoozedUntil > alarm->time)
    {
      alarm->time = snoozedUntil;
      ++snoozed;
    }
    entries.push_back(std::move(alarm));
  }
  return snoozed;
}

void CPendingAlarms::AppendItem(AlarmEntries& entries, const CComponentMap::value_type& item,
                                PendingAlarmsChange& change) const
{
  const CalendarComponent* record = item.second.get();
  // Most items have no alarm: they cost no more than this look.
  if (!record || record->m_Alarms.empty() || !record->m_Component)
    return;
  ++change.items;
  change.snoozed += Append(entries, item.first.Text(), *record);  // the store keys its items by UID
}

PendingAlarmsChange CPendingAlarms::Extract(AlarmEntries& entries, const CComponentMap& items,
                                            const CComponentEntries* withAlarms) const
{
  PendingAlarmsChange change;
  change.whole = true;
  entries.clear();
  if (withAlarms)
  {
    entries.reserve(withAlarms->size());
    // The items lie scattered over memory, each behind its entry: the entry
    // is asked for a few items ahead, its record when the entry is in.
    const CComponentEntries& noted = *withAlarms;
    const size_t ahead = 8;
    for (size_t i = 0; i < noted.size(); ++i)
    {
      if (i + 2 * ahead < noted.size())
        __builtin_prefetch(&noted[i + 2 * ahead]->second);
      if (i + ahead < noted.size())
        __builtin_prefetch(&noted[i + ahead]->second->m_Alarms);
      AppendItem(entries, *noted[i], change);
    }
  }
  else
  {
    for (const auto& item : items) AppendItem(entries, item, change);
  }
  // Stable: alarms of one item at one time keep the item's order. The order
  // is total otherwise, so the items' order does not matter.
  std::stable_sort(entries.begin(), entries.end(), EarlierAlarm);
  return change;
}

PendingAlarmsChange CPendingAlarms::Replace(AlarmEntries& entries, const std::vector<wxString>& uids,
                                            const CComponentMap& items) const
{
  PendingAlarmsChange change;
  if (uids.empty())
    return change;
  if (uids.size() == 1)
  {
    const wxString& uid = uids.front();
    EraseEntries(entries, [&uid](const wxString& guid) { return guid == uid; });
  }
  else
  {
    const std::unordered_set<wxString, CTextHash, wxStringEqual> named(uids.begin(), uids.end());
    EraseEntries(entries, [&named](const wxString& guid) { return named.count(guid) != 0; });
  }

  AlarmEntries added;
  for (const wxString& uid : uids)
  {
    const auto found = items.find(uid);
    ++change.items;
    if (found == items.end() || !found->second || !found->second->m_Component)
      continue;
    change.snoozed += Append(added, uid, *found->second);
  }
  std::stable_sort(added.begin(), added.end(), EarlierAlarm);
  change.uids = uids;
  // The order is total but for one item's alarms of one time, which all
  // come from `added` in the item's order: the merge gives what a whole
  // extraction's sort gives.
  const auto middle = static_cast<AlarmEntries::difference_type>(entries.size());
  entries.insert(entries.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  std::inplace_merge(entries.begin(), entries.begin() + middle, entries.end(), EarlierAlarm);
  return change;
}

PendingAlarmsChange CPendingAlarms::Update(AlarmEntries& entries, const CComponentMap& items, bool whole,
                                           const CComponentEntries* withAlarms) const
{
  // Taken in every case: a whole extraction covers what was noted before it.
  std::vector<wxString> uids;
  const bool lostCount = !m_Alarms || m_Alarms->TakeAlarmChanges(uids);
  if (whole || lostCount)
    return Extract(entries, items, withAlarms);
  return Replace(entries, uids, items);
}
