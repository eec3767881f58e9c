/*
 * Gathers records between flushes: Place files them one by one, and TakeAll hands over the whole
 * table and resets the delete-and-move count. The count of announced records outlives a flush;
 * only clear resets it.
 */
#include "model/PendingComponents.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "model/CalendarComponent.h"

CalendarComponent* CPendingComponents::Place(CUidKey key, std::unique_ptr<CalendarComponent>& record,
                                             bool deletesOrMoves)
{
  // Counted before the lookup, so an add that ends up merged into a pending record counts too.
  if (deletesOrMoves)
    ++m_DeletesAndMoves;
  const std::pair<CComponentMap::iterator, bool> placed = m_Items.try_emplace(std::move(key));
  if (!placed.second)
    return placed.first->second.get();
  placed.first->second = std::move(record);
  // Unannounced adds come here too; the unsigned count must not wrap below zero.
  if (m_Expected > 0)
    --m_Expected;
  return nullptr;
}

void CPendingComponents::Reserve(size_t count)
{
  m_Items.reserve(m_Items.size() + count);
  m_Expected += count;
}

CComponentMap CPendingComponents::TakeAll(bool& onlyAdds)
{
  onlyAdds = m_DeletesAndMoves == 0;
  m_DeletesAndMoves = 0;
  CComponentMap taken;
  taken.swap(m_Items);
  // Reserve(1000), then a flush after 200 new records: 800 expected, 200 taken, room for 200.
  if (m_Expected > 0)
    m_Items.reserve(std::min(m_Expected, taken.size()));
  return taken;
}

void CPendingComponents::DropHandler(CCalendarHandler* handler)
{
  for (auto it = m_Items.begin(); it != m_Items.end();)
  {
    CHandlerArray& handlers = it->second->m_Handlers;
    if (handlers.Index(handler) == wxNOT_FOUND)
    {
      ++it;
      continue;
    }
    handlers.Remove(handler);
    // erase already returns the following entry.
    it = handlers.IsEmpty() ? m_Items.erase(it) : std::next(it);
  }
}

CalendarComponent* CPendingComponents::Find(const CUidKey& uid) const
{
  const auto found = m_Items.find(uid);
  return found == m_Items.end() ? nullptr : found->second.get();
}

void CPendingComponents::clear()
{
  m_Items.clear();
  m_Expected = 0;
  m_DeletesAndMoves = 0;
}
