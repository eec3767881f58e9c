#include "handlers/ThreadHelper.h"

#include <libical/ical.h>

#include "handlers/Offline.h"
#include "handlers/PluginHandler.h"

wxCriticalSection CThreadHelper::c_AccessCriticalSection;

CThreadHelper::CThreadHelper() : m_ServerTime(std::make_unique<icaltimetype>(icaltime_null_date())) {}

CThreadHelper::~CThreadHelper() = default;

// TODO: filled in with the sync loop.
int CThreadHelper::HandleOperations(CPluginHandler*, int, bool retryWithoutProxy)
{
  m_RetryWithoutProxy = retryWithoutProxy;
  return 0;
}

// TODO: filled in with the sync loop.
void CThreadHelper::QuitThread(wxThread*)
{
  wxMutexLocker lock(m_QuitMutex);
  m_Quit = true;
}

// TODO: filled in with the sync loop.
void CThreadHelper::InitOfflineFile(const wxString&, const wxString&, bool keep)
{
  m_KeepOffline = keep;
}

// TODO: filled in with the sync loop.
wxFileName CThreadHelper::CreateOfflineFilePath(const wxString&, const wxString&)
{
  return wxFileName();
}

// TODO: filled in with the sync loop.
void CThreadHelper::FlushOfflineQueue(CPluginHandler*, COffline*) {}

// TODO: filled in with the transfer callbacks.
size_t CThreadHelper::MemWrite(char*, size_t, size_t, void*)
{
  return 0;
}

// TODO: filled in with the transfer callbacks.
size_t CThreadHelper::MemRead(char*, size_t, size_t, void*)
{
  return 0;
}

// TODO: filled in with the transfer callbacks.
int CThreadHelper::MemSeek(void*, long long, int)
{
  return 2;  // cannot seek
}

// TODO: filled in with the transfer callbacks.
int CThreadHelper::DebugWrite(void*, int, char*, size_t, void*)
{
  return 0;
}

// TODO: filled in with the transfer callbacks.
void CThreadHelper::RemoveFromString(wxString&, const wxString&, const wxString&) {}

// TODO: filled in with the transfer callbacks.
icaltimetype CThreadHelper::GetServerTime(wxMemoryBuffer&)
{
  return icaltime_null_time();
}

// TODO: filled in with the transfer error texts.
wxString CThreadHelper::GetErrorText(int, int, PROTOCOL_TYPE)
{
  return wxString();
}
