#include "handlers/PluginHandler.h"

#include <strings.h>

#include <libical/ical.h>

#include "handlers/HostFunctions.h"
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
  wxMutexLocker lock(m_QueueMutex);
  if (!m_OnlineQueue.empty())
    LogArgs(CLog::LOG_MESSAGE, L"%i queued operations were not carried out.",
            static_cast<int>(m_OnlineQueue.size()));
  m_OnlineQueue.clear();
  m_OfflineQueue.clear();
}

bool CPluginHandler::Read()
{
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
  auto operation = std::make_unique<AsyncOperation>();
  operation->m_Type = type;
  operation->m_Component = std::move(component);
  wxMutexLocker lock(m_QueueMutex);
  (online ? m_OnlineQueue : m_OfflineQueue).push_back(std::move(operation));
}

void CPluginHandler::PrependOperation(bool online, std::unique_ptr<AsyncOperation> operation)
{
  if (!operation)
    return;
  wxMutexLocker lock(m_QueueMutex);
  (online ? m_OnlineQueue : m_OfflineQueue).push_front(std::move(operation));
}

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

icaltimetype CPluginHandler::GetLastReadTime()
{
  wxMutexLocker lock(m_QueueMutex);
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
