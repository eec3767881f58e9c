/*
 * Turns calendar reads, writes and removals into queued operations and saves the changes that were
 * never sent. Read, Write and Remove add to the tail through CreateOperation; the consumer takes
 * from the head with GetOperation and can return an operation with PrependOperation.
 * TakeBackUnsent refills the online queue from the unsent file, and KeepUnsent empties its changes
 * into that file. One mutex guards both queues and the last read time.
 */
#include "handlers/PluginHandler.h"

#include <strings.h>

#include <libical/ical.h>

#include "handlers/HandlerStore.h"
#include "handlers/HostFunctions.h"
#include "handlers/UnsentChanges.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

namespace
{
const char c_ReadOnlyProperty[] = "X-PLUMETRA-READONLY";
}  // namespace

CPluginHandler::CPluginHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CCalendarHandler(config, calendarId, kindName),
      m_LastRead(std::make_unique<icaltimetype>(icaltime_null_time()))
{
}

CPluginHandler::~CPluginHandler()
{
  // Each kind's destructor has stopped its sync thread.
  KeepUnsent(true);
  // KeepUnsent has already moved the online changes out, so what is discarded here is reads and
  // the offline queue. Clearing first would lose those changes.
  wxMutexLocker lock(m_QueueMutex);
  m_OnlineQueue.clear();
  m_OfflineQueue.clear();
}

bool CPluginHandler::Read()
{
  // The time is reset before the read is queued; in the other order the sync thread could take the
  // read and still see the old time.
  SetLastReadTime(icaltime_null_time());
  CreateOperation(true, ASYNC_OPERATION_READ, nullptr);
  if (m_KeepOffline)
    CreateOperation(false, ASYNC_OPERATION_READ, nullptr);
  return true;
}

bool CPluginHandler::Write(CIcalComponentArray& components)
{
  for (icalcomponent* component : components)
  {
    // Each queue gets its own clone because an operation owns its component and the two queues are
    // emptied independently.
    CreateOperation(true, ASYNC_OPERATION_WRITE, IcalComponentPtr(icalcomponent_new_clone(component)));
    if (m_KeepOffline)
      CreateOperation(false, ASYNC_OPERATION_WRITE, IcalComponentPtr(icalcomponent_new_clone(component)));
  }
  return true;
}

bool CPluginHandler::Remove(CIcalComponentArray& components)
{
  for (icalcomponent* component : components)
  {
    // Removals share the queue with writes, so removing an item just written is carried out after
    // that write.
    CreateOperation(true, ASYNC_OPERATION_REMOVE, IcalComponentPtr(icalcomponent_new_clone(component)));
    if (m_KeepOffline)
      CreateOperation(false, ASYNC_OPERATION_REMOVE, IcalComponentPtr(icalcomponent_new_clone(component)));
  }
  return true;
}

void CPluginHandler::CreateOperation(bool online, ASYNC_OPERATION_TYPE type, IcalComponentPtr component)
{
  if (type != ASYNC_OPERATION_READ && !component)
    return;
  // The operation is built before the lock is taken, which keeps the critical section down to the
  // push.
  auto operation = std::make_unique<AsyncOperation>();
  operation->m_Type = type;
  operation->m_Component = std::move(component);
  wxMutexLocker lock(m_QueueMutex);
  (online ? m_OnlineQueue : m_OfflineQueue).push_back(std::move(operation));
}

// With B and C queued, putting A back gives A, B, C. Several operations must be put back last one
// first to keep their order.
void CPluginHandler::PrependOperation(bool online, std::unique_ptr<AsyncOperation> operation)
{
  if (!operation)
    return;
  wxMutexLocker lock(m_QueueMutex);
  (online ? m_OnlineQueue : m_OfflineQueue).push_front(std::move(operation));
}

// The empty check and the pop share one lock, so callers should test for null rather than rely on
// an earlier count. An operation taken out is invisible to KeepUnsent; one that failed is kept
// only if it is put back.
std::unique_ptr<AsyncOperation> CPluginHandler::GetOperation(bool online)
{
  wxMutexLocker lock(m_QueueMutex);
  auto& queue = online ? m_OnlineQueue : m_OfflineQueue;
  if (queue.empty())
    return nullptr;
  std::unique_ptr<AsyncOperation> operation = std::move(queue.front());
  queue.pop_front();
  return operation;
}

int CPluginHandler::GetOperationCount(bool online)
{
  wxMutexLocker lock(m_QueueMutex);
  return static_cast<int>((online ? m_OnlineQueue : m_OfflineQueue).size());
}

bool CPluginHandler::HasOperation(bool online, ASYNC_OPERATION_TYPE type)
{
  wxMutexLocker lock(m_QueueMutex);
  for (const auto& operation : online ? m_OnlineQueue : m_OfflineQueue)
    if (operation->m_Type == type)
      return true;
  return false;
}

void CPluginHandler::TakeBackUnsent()
{
  if (m_UnsentFile.empty())
    return;
  // The file is read before the lock is taken, so a thread queuing changes does not wait for the
  // disk.
  unsent_changes::Operations kept = unsent_changes::Take(m_UnsentFile);
  if (kept.empty())
    return;
  LogArgs(CLog::LOG_MESSAGE, L"%i changes that had not reached the service are sent first.",
          static_cast<int>(kept.size()));
  wxMutexLocker lock(m_QueueMutex);
  // Pushing from the back keeps the order: kept 1, 2, 3 before a queued 4 becomes 1, 2, 3, 4.
  while (!kept.empty())
  {
    m_OnlineQueue.push_front(std::move(kept.back()));
    kept.pop_back();
  }
}

void CPluginHandler::KeepUnsent(bool lastChance)
{
  unsent_changes::Operations left;
  {
    wxMutexLocker lock(m_QueueMutex);
    for (auto operation = m_OnlineQueue.begin(); operation != m_OnlineQueue.end();)
    {
      // Reads are left because they carry no change that could be lost.
      if ((*operation)->m_Type == ASYNC_OPERATION_READ)
      {
        ++operation;
        continue;
      }
      left.push_back(std::move(*operation));
      operation = m_OnlineQueue.erase(operation);
    }
  }
  if (left.empty())
    return;
  const int count = static_cast<int>(left.size());
  // Both fallbacks below rely on a failed Keep leaving the operations in `left`. The lock is not
  // held during this call.
  if (!m_UnsentFile.empty() && unsent_changes::Keep(m_UnsentFile, left))
  {
    LogArgs(CLog::LOG_MESSAGE, L"%i changes that did not reach the service are kept in \"%s\" for the next start.",
            count, m_UnsentFile);
    return;
  }
  if (!lastChance)
  {
    wxMutexLocker lock(m_QueueMutex);
    // The changes return to the head in their old order, ahead of any read that stood between
    // them: write, read, remove comes back as write, remove, read.
    while (!left.empty())
    {
      m_OnlineQueue.push_front(std::move(left.back()));
      left.pop_back();
    }
    return;
  }
  CHandlerStore* store = GetStore();
  if (!store)
  {
    LogArgs(CLog::LOG_ERROR, L"%i changes that did not reach the service were lost.", count);
    return;
  }
  LogArgs(CLog::LOG_ERROR, L"%i changes that did not reach the service could not be kept for the next start.",
          count);
  // Runs of one kind, in their order, so that a removal stays after the
  // write it follows.
  while (!left.empty())
  {
    // Write, write, remove, write gives three calls to the store: two writes, one removal, one
    // write.
    const bool removal = left.front()->m_Type == ASYNC_OPERATION_REMOVE;
    std::vector<IcalComponentPtr> items;
    while (!left.empty() && (left.front()->m_Type == ASYNC_OPERATION_REMOVE) == removal)
    {
      items.push_back(std::move(left.front()->m_Component));
      left.pop_front();
    }
    store->KeepUnsaved(m_CalendarId, removal, std::move(items));
  }
}

icaltimetype CPluginHandler::GetLastReadTime()
{
  wxMutexLocker lock(m_QueueMutex);
  // Returns a copy made under the lock, since the time has several fields and another thread could
  // be replacing them.
  return *m_LastRead;
}

void CPluginHandler::SetLastReadTime(const icaltimetype& time)
{
  wxMutexLocker lock(m_QueueMutex);
  *m_LastRead = time;
}

bool CPluginHandler::IsComponentReadOnly(icalcomponent* component)
{
  if (!component)
    return false;
  for (icalproperty* property : ical_walk::Properties(component, ICAL_X_PROPERTY))
  {
    // The comparison ignores case because iCalendar property names are case-insensitive.
    const char* name = icalproperty_get_x_name(property);
    if (name && strcasecmp(name, c_ReadOnlyProperty) == 0)
      return true;
  }
  return false;
}

void CPluginHandler::SetComponentAsReadOnly(icalcomponent* component)
{
  CUtil::AddXProperty(component, c_ReadOnlyProperty, L"1");
}

void CPluginHandler::Log(int level, const wxString& text)
{
  const wxString line = m_CalendarId + L": " + text;
  Plumetra_Log(level, line.wc_str());
}
