#include "tasks/ToodledoThread.h"

#include <cstdint>

#include "handlers/HostFunctions.h"
#include "tasks/ToodledoAPI.h"

CToodledoThread::CToodledoThread(CToodledoHandler* handler, std::unique_ptr<ToodledoSettings> settings)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
{
  m_SkipCompleted = true;
  if (!m_Settings)
    m_Settings = std::make_unique<ToodledoSettings>();
  m_Simultaneous = m_Settings->m_SimultaneousTransfer;
  Plumetra_Decode(m_Settings->m_Password, handler->m_KindName + L"-" + handler->m_CalendarId);
  Plumetra_Decode(m_Settings->m_Proxy.m_Password, L"Proxy");
  InitOfflineFile(m_Settings->m_OfflineFolder.GetPath(),
                  handler->m_KindName + L"-" + handler->m_CalendarId + L"-Offline", m_Settings->m_KeepOfflineCopy);
}

// The client goes before the settings it points at.
CToodledoThread::~CToodledoThread()
{
  m_API.reset();
}

wxThread::ExitCode CToodledoThread::Entry()
{
  const int result = HandleOperations(m_Handler, PollMinutes(), m_Settings->m_Proxy.m_RetryWithoutProxy);
  return reinterpret_cast<ExitCode>(static_cast<intptr_t>(result));
}

unsigned int CToodledoThread::Initialize(COffline*)
{
  if (!m_Settings->m_UserId.empty())
    return SYNC_DONE;
  CToodledoAPI api(m_Handler, m_Settings.get(), IsProxySkipped(), this);
  const wxString id = api.GetUserId();
  m_Settings->m_UserId = id;
  if (id.empty())
    return SYNC_FAILED;
  m_Handler->SetUserId(id);
  return SYNC_DONE;
}

unsigned int CToodledoThread::Finalize()
{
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

bool CToodledoThread::EnsureAPI()
{
  if (!m_API)
    m_API = CreateAPI();
  return m_API != nullptr;
}

void CToodledoThread::RenewSessionToken()
{
  m_Settings->m_SessionToken = m_API->GetSessionToken();
  if (!m_Settings->m_SessionToken.empty())
    m_Handler->SetSessionToken(m_Settings->m_SessionToken);
}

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
