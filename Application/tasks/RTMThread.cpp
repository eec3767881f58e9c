#include "tasks/RTMThread.h"

#include <cstdint>

#include <wx/intl.h>

#include "handlers/HostFunctions.h"
#include "tasks/RTMAPI.h"
#include "util/Clock.h"

CRTMThread::CRTMThread(CRTMHandler* handler, std::unique_ptr<RTMSettings> settings)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
{
  m_SkipCompleted = true;
  if (!m_Settings)
    m_Settings = std::make_unique<RTMSettings>();
  m_Simultaneous = m_Settings->m_SimultaneousTransfer;
  Plumetra_Decode(m_Settings->m_Proxy.m_Password, L"Proxy");
  InitOfflineFile(m_Settings->m_OfflineFolder.GetPath(),
                  handler->m_KindName + L"-" + handler->m_CalendarId + L"-Offline", m_Settings->m_KeepOfflineCopy);
}

// The client goes before the settings it points at.
CRTMThread::~CRTMThread()
{
  m_API.reset();
}

wxThread::ExitCode CRTMThread::Entry()
{
  const int result = HandleOperations(m_Handler, m_Settings->m_PollFrequency, m_Settings->m_Proxy.m_RetryWithoutProxy);
  return reinterpret_cast<ExitCode>(static_cast<intptr_t>(result));
}

unsigned int CRTMThread::Initialize(COffline*)
{
  if (!m_Settings->m_AuthToken.empty())
    return SYNC_DONE;
  // Shown whatever "SuppressErrors" says: nothing syncs until the user acts.
  const wxString message =
      L"[" + CClock::Now().FormatTime() + L"] " +
      wxString::Format(_("Remember The Milk Error (%s)!"), m_Handler->m_CalendarId) + L"\n" +
      _("Authentication token is missing. You need to give Plumetra access to your Remember The Milk account.");
  Plumetra_Message(message, 0x104, true);
  return SYNC_FAILED;
}

unsigned int CRTMThread::Finalize()
{
  return SYNC_DONE;
}

std::unique_ptr<CRTMAPI> CRTMThread::CreateAPI(wxString listName)
{
  auto api = std::make_unique<CRTMAPI>(m_Handler, m_Settings.get(), IsProxySkipped(), this);
  if (listName.empty())
    return api;
  wxString id;
  if (api->ReadListId(m_Settings->m_AuthToken, listName, id) != 0)
    return nullptr;
  api->m_ListId = id;
  return api;
}

bool CRTMThread::EnsureAPI()
{
  if (!m_API)
    m_API = CreateAPI(m_Settings->m_List);
  return m_API != nullptr;
}

unsigned int CRTMThread::ReadItems(COffline* offline, const icaltimetype& lastRead)
{
  if (!EnsureAPI())
    return SYNC_FAILED;
  return m_API->DownloadTasks(m_Settings->m_AuthToken, offline, lastRead);
}

unsigned int CRTMThread::WriteItems(icalcomponent* component, COffline* offline)
{
  const unsigned int result =
      EnsureAPI() ? m_API->UploadTask(m_Settings->m_AuthToken, component, offline) : SYNC_FAILED;
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

unsigned int CRTMThread::RemoveItems(icalcomponent* component)
{
  const unsigned int result = EnsureAPI() ? m_API->DeleteTask(m_Settings->m_AuthToken, component) : SYNC_FAILED;
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}
