/*
 * Carries out the sync steps of one Remember The Milk calendar by passing them to a CRTMAPI client
 * together with the token from the worker's own settings. Initialize stops a worker without a
 * token before any client is needed; reads, writes and removals first call EnsureAPI and fail when
 * it yields no client.
 */
#include "tasks/RTMThread.h"

#include <cstdint>

#include <wx/intl.h>

#include "handlers/HostFunctions.h"
#include "tasks/RTMAPI.h"
#include "util/Clock.h"

CRTMThread::CRTMThread(CRTMHandler* handler, std::unique_ptr<RTMSettings> settings)
    : CTaskServiceWorker(handler, std::move(settings))
{
}

// Defined here because deleting the client needs the full CRTMAPI type, which the header only
// forward declares.
CRTMThread::~CRTMThread() = default;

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

std::unique_ptr<CRTMAPI> CRTMThread::CreateAPI(wxString listName)
{
  auto api = std::make_unique<CRTMAPI>(m_Handler, m_Settings.get(), IsProxySkipped(), this);
  if (listName.empty())
    return api;
  wxString id;
  // A failed look-up must not hand out a client without a list id, because that is the form used
  // for all lists.
  if (api->ReadListId(m_Settings->m_AuthToken, listName, id) != 0)
    return nullptr;
  api->m_ListId = id;
  return api;
}

std::unique_ptr<CRTMAPI> CRTMThread::NewAPI()
{
  return CreateAPI(m_Settings->m_List);
}

unsigned int CRTMThread::ReadItems(COffline* offline, const icaltimetype& lastRead)
{
  if (!EnsureAPI())
    return SYNC_FAILED;
  return m_API->DownloadTasks(m_Settings->m_AuthToken, offline, lastRead);
}

unsigned int CRTMThread::WriteItems(icalcomponent* component, COffline* offline)
{
  // The failure to get a client goes through the same path as a failed upload, so editors are told
  // in both cases.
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
