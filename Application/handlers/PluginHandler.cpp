#include "handlers/PluginHandler.h"

#include <libical/ical.h>

CPluginHandler::CPluginHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CCalendarHandler(config, calendarId, kindName),
      m_LastRead(std::make_unique<icaltimetype>(icaltime_null_time()))
{
}

CPluginHandler::~CPluginHandler()
{
  wxMutexLocker lock(m_QueueMutex);
  m_OnlineQueue.clear();
  m_OfflineQueue.clear();
}

// TODO: filled in with the operation queues.
bool CPluginHandler::Read()
{
  return true;
}

// TODO: filled in with the operation queues.
bool CPluginHandler::Write(CIcalComponentArray&)
{
  return true;
}

// TODO: filled in with the operation queues.
bool CPluginHandler::Remove(CIcalComponentArray&)
{
  return true;
}

// TODO: filled in with the operation queues.
void CPluginHandler::CreateOperation(bool, ASYNC_OPERATION_TYPE, IcalComponentPtr) {}

// TODO: filled in with the operation queues.
void CPluginHandler::PrependOperation(bool, std::unique_ptr<AsyncOperation>) {}

// TODO: filled in with the operation queues.
std::unique_ptr<AsyncOperation> CPluginHandler::GetOperation(bool)
{
  return nullptr;
}

// TODO: filled in with the operation queues.
int CPluginHandler::GetOperationCount(bool)
{
  return 0;
}

// TODO: filled in with the operation queues.
bool CPluginHandler::HasOperation(bool, ASYNC_OPERATION_TYPE)
{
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

// TODO: filled in with the operation queues.
bool CPluginHandler::IsComponentReadOnly(icalcomponent*)
{
  return false;
}

// TODO: filled in with the operation queues.
void CPluginHandler::SetComponentAsReadOnly(icalcomponent*) {}

// TODO: filled in with the operation queues.
void CPluginHandler::Log(int, const wxString&) {}
