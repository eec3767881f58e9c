/*
 * Runs the task operations of one calendar through a REST client, keeping the sign-in values in
 * the worker's own settings copy. Reading, writing and removing follow one path: get the client,
 * make sure there is a session token, then make the call through WithRenewal.
 */
#include "tasks/ToodledoThread.h"

#include <cstdint>

#include "handlers/HostFunctions.h"
#include "tasks/ToodledoAPI.h"

CToodledoThread::CToodledoThread(CToodledoHandler* handler, std::unique_ptr<ToodledoSettings> settings)
    : CTaskServiceWorker(handler, std::move(settings))
{
  // The name must match the one the password was stored under: kind name, "-", calendar id.
  Plumetra_Decode(m_Settings->m_Password, handler->m_KindName + L"-" + handler->m_CalendarId);
}

CToodledoThread::~CToodledoThread() = default;

unsigned int CToodledoThread::Initialize(COffline*)
{
  if (!m_Settings->m_UserId.empty())
    return SYNC_DONE;
  // This client serves only the id lookup and is gone when Initialize returns.
  CToodledoAPI api(m_Handler, m_Settings.get(), IsProxySkipped(), this);
  const wxString id = api.GetUserId();
  m_Settings->m_UserId = id;
  if (id.empty())
    return SYNC_FAILED;
  m_Handler->SetUserId(id);
  return SYNC_DONE;
}

std::unique_ptr<CToodledoAPI> CToodledoThread::CreateAPI()
{
  auto api = std::make_unique<CToodledoAPI>(m_Handler, m_Settings.get(), IsProxySkipped(), this);
  if (m_Settings->m_UserId.empty())
    m_Settings->m_UserId = api->GetUserId();
  if (m_Settings->m_UserId.empty())
    return nullptr;
  return api;
}

std::unique_ptr<CToodledoAPI> CToodledoThread::NewAPI()
{
  return CreateAPI();
}

void CToodledoThread::RenewSessionToken()
{
  // Overwrites the old token even when the fetch yields nothing, so callers test for an empty
  // token afterwards. m_API must exist by now, hence EnsureAPI comes first in each operation.
  m_Settings->m_SessionToken = m_API->GetSessionToken();
  if (!m_Settings->m_SessionToken.empty())
    m_Handler->SetSessionToken(m_Settings->m_SessionToken);
}

// `call` may run twice, so it must be repeatable. A second SYNC_NOT_AUTHORISED is returned as it
// is, which rules out an endless loop.
unsigned int CToodledoThread::WithRenewal(const std::function<unsigned int()>& call)
{
  const unsigned int result = call();
  if (result != SYNC_NOT_AUTHORISED)
    return result;
  RenewSessionToken();
  if (m_Settings->m_SessionToken.empty())
    return SYNC_NOT_AUTHORISED;
  return call();
}

unsigned int CToodledoThread::ReadItems(COffline* offline, const icaltimetype& lastRead)
{
  if (!EnsureAPI())
    return SYNC_FAILED;
  if (m_Settings->m_SessionToken.empty())
    RenewSessionToken();
  if (m_Settings->m_SessionToken.empty())
    return SYNC_FAILED;
  if (!m_Settings->m_Folder.empty())
  {
    // The folder lookup and the download each have their own renewal, so one read can renew the
    // token twice.
    const unsigned int found = WithRenewal([this] { return m_API->DownloadFolderId(); });
    if (found != SYNC_DONE)
      return found;
  }
  return WithRenewal([&] { return m_API->DownloadTasks(offline, lastRead); });
}

unsigned int CToodledoThread::WriteItems(icalcomponent* component, COffline* offline)
{
  unsigned int result = SYNC_FAILED;
  if (EnsureAPI())
  {
    if (m_Settings->m_SessionToken.empty())
      RenewSessionToken();
    if (!m_Settings->m_SessionToken.empty())
      result = WithRenewal([&] { return m_API->UploadTask(component, offline); });
  }
  // Reached on every path, so a missing client or token is reported as a failed write too.
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

unsigned int CToodledoThread::RemoveItems(icalcomponent* component)
{
  unsigned int result = SYNC_FAILED;
  if (EnsureAPI())
  {
    if (m_Settings->m_SessionToken.empty())
      RenewSessionToken();
    if (!m_Settings->m_SessionToken.empty())
      result = WithRenewal([&] { return m_API->DeleteTask(component); });
  }
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}
