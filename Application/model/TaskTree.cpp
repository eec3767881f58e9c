#include "model/TaskTree.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskManager.h"
#include "util/Collections.h"
#include "util/Log.h"

namespace
{
// By the two keys alone.
int CompareKeys(const SortableTodoItem* a, const SortableTodoItem* b)
{
  int result = CTaskSortKey::Compare(a->m_PrimaryKey, a->m_PrimarySort, b->m_PrimarySort, a->m_EmptyAtTop);
  if (a->m_ReversePrimary)
    result = -result;
  if (result != 0)
    return result;
  result = CTaskSortKey::Compare(a->m_SecondaryKey, a->m_SecondarySort, b->m_SecondarySort, a->m_EmptyAtTop);
  return a->m_ReverseSecondary ? -result : result;
}

// Calls `run` with each run of records of one level equal on both keys,
// [first, last), at every level.
template <typename Records, typename Run>
void EachTieRun(Records& records, Run run)
{
  for (size_t first = 0; first < records.size();)
  {
    size_t last = first + 1;
    while (last < records.size() && CompareKeys(records[first], records[last]) == 0) ++last;
    if (last - first > 1)
      run(records, first, last);
    first = last;
  }
  for (SortableTodoItem* record : records) EachTieRun(record->m_Children, run);
}
}  // namespace

void CTaskTree::Sort(CSortableTodoItemArray& records)
{
  std::stable_sort(records.begin(), records.end(), [](const SortableTodoItem* a, const SortableTodoItem* b) {
    if (const int result = CompareKeys(a, b))
      return result < 0;
    return a->m_Order < b->m_Order;
  });
  for (SortableTodoItem* record : records) Sort(record->m_Children);
}

CSortableTodoItemArray CTaskTree::Ties(const CSortableTodoItemArray& records)
{
  CSortableTodoItemArray tied;
  EachTieRun(records, [&tied](const CSortableTodoItemArray& level, size_t first, size_t last) {
    tied.insert(tied.end(), level.begin() + first, level.begin() + last);
  });
  return tied;
}

void CTaskTree::SortTies(CSortableTodoItemArray& records)
{
  EachTieRun(records, [](CSortableTodoItemArray& level, size_t first, size_t last) {
    std::stable_sort(level.begin() + first, level.begin() + last,
                     [](const SortableTodoItem* a, const SortableTodoItem* b) { return a->m_Order < b->m_Order; });
  });
}

void CTaskTree::Organize(CSortableTodoItemArray& records, CTaskManager* states, const PositionOf& position,
                         const std::vector<const wxString*>* parents)
{
  // A debug log names the first few tasks of each kind and counts the rest:
  // a line per task made a large list's every redraw write megabytes.
  const bool debug = (CLog::c_Mask & CLog::LOG_DEBUG) != 0;
  const size_t sample = 3;
  size_t topLevel = 0, nested = 0, collapsed = 0, orphaned = 0;
  // The positions in the log lines cost a lookup each.
  auto at = [&position](const wxString& uid) {
    return static_cast<unsigned long long>(position ? position(uid) : 0);
  };
  // The places of the listings by their UID's hash, each hash's in order:
  // a parent is looked up for every sub-task. One sorted array; a map made
  // a node per record.
  const size_t none = records.size();
  std::vector<std::pair<size_t, size_t>> places;  // hash, place
  places.reserve(records.size());
  const CTextHash hashOf;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i])
      places.emplace_back(hashOf(*records[i]->m_Uid), i);
  std::sort(places.begin(), places.end());
  // The places of the listings of `uid` still in place, in order, to `visit`
  // until it answers true.
  const auto findListings = [&](const wxString& uid, const auto& visit) {
    const size_t hash = hashOf(uid);
    for (auto k = std::lower_bound(places.begin(), places.end(), std::make_pair(hash, size_t{0}));
         k != places.end() && k->first == hash; ++k)
      if (records[k->second] && *records[k->second]->m_Uid == uid && visit(k->second))
        return;
  };
  // Looked up from the few sub-tasks' side: each row asking for its own UID
  // hashed every listed task's again.
  if (parents)
    for (const wxString* parent : *parents)
      findListings(*parent, [&](size_t place) {
        records[place]->m_HasSubtasks = true;
        return false;
      });
  for (size_t i = 0; i < records.size(); ++i)
  {
    SortableTodoItem* record = records[i];
    if (!record)
      continue;
    const wxString& uid = *record->m_Uid;
    const wxString& parent = CCalendarManager::GetFields(record->m_Component).m_RelatedTo;
    if (parent.empty())
    {
      if (debug && topLevel++ < sample)
        CLog::DebugArgs(L"Task: %s (%i - %llu) \"%s\" has no parent.", uid, static_cast<int>(i), at(uid),
                        record->m_Text);
      continue;
    }
    if (states && states->AreSubtasksCollapsed(parent))
    {
      if (debug && collapsed++ < sample)
        CLog::DebugArgs(L"Task: %s \"%s\" has collapsed parent %s.", uid, record->m_Text, parent);
      records[i] = nullptr;
      continue;
    }
    // The parent's first listing still in place, other than the record.
    size_t found = none;
    findListings(parent, [&](size_t place) {
      if (place == i)
        return false;
      found = place;
      return true;
    });
    if (found == none)
    {
      if (debug && orphaned++ < sample)
        CLog::DebugArgs(L"Task: %s \"%s\": its parent %s was not found. It is probably collapsed.", uid,
                        record->m_Text, parent);
      records[i] = nullptr;
      continue;
    }
    if (debug && nested++ < sample)
      CLog::DebugArgs(L"Task: %s (%i - %llu) \"%s\" is a child of item %i (%s).", uid, static_cast<int>(i), at(uid),
                      record->m_Text, static_cast<int>(found), parent);
    records[found]->m_Children.push_back(record);
    record->m_ParentRecord = records[found];
  }
  if (debug)
    CLog::DebugArgs(L"Tasks organized: %llu top-level, %llu sub-tasks, %llu under collapsed parents, %llu without "
                    L"their parent.",
                    static_cast<unsigned long long>(topLevel), static_cast<unsigned long long>(nested),
                    static_cast<unsigned long long>(collapsed), static_cast<unsigned long long>(orphaned));
  // Sub-tasks of a dropped record go with it: no top-level record reaches
  // them. The list owns every record all the same.
  records.erase(std::remove_if(records.begin(), records.end(),
                               [](SortableTodoItem* record) { return !record || record->m_ParentRecord; }),
                records.end());
}
