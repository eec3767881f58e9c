/*
 * Runs one download from construction to disposal. The constructor gathers all the thread needs,
 * Start launches Entry, and Entry waits out the start-up delay, calls DownloadData, queues the
 * event and then idles, which keeps the object alive for the receiver. The atomic m_Stop links the
 * two threads: Dispose sets it, and the waiting loops, DownloadData and the transfer's stop
 * callback read it. The result and the data are written before the event is queued, so the
 * receiver may read them once it arrives.
 */
#include "network/DownloadThread.h"
#include "network/CurlTransfer.h"

#include <curl/curl.h>

#include "util/Log.h"

namespace
{
const char c_DownloadUserAgent[] = "Plumetra-Calendar/1.1";
// Also about the longest that Dispose waits for a thread that has finished its download.
const int c_IdleStepMs = 100;

// Unlike the function of this name in CurlTransfer.h, it leaves out CURLE_ABORTED_BY_CALLBACK, so
// a stopped transfer is neither logged as a failed connection nor retried without the proxy.
bool IsUnreachable(CURLcode code)
{
  return code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST ||
         code == CURLE_COULDNT_CONNECT || code == CURLE_RECV_ERROR;
}

using curl_transfer::Utf8;
}  // namespace

// The strings are cloned so that the thread shares no string buffer with the caller's copies.
CDownloadThread::CDownloadThread(wxEvtHandler* receiver, const wxString& address, int tag,
                                 const wxString& firstText, const wxString& secondText, const wxString& extraText,
                                 wxEventType eventType, int eventId)
    : wxThread(wxTHREAD_JOINABLE),
      m_Address(DecodeUrl(address).Clone()),
      m_Tag(tag),
      m_ExtraText(extraText.Clone()),
      m_FirstText(firstText.Clone()),
      m_SecondText(secondText.Clone()),
      m_Data(1024),
      m_EventType(eventType),
      m_EventId(eventId),
      m_Receiver(receiver)
{
  Plumetra_GetNetworkParameters(&m_Proxy, nullptr);
  // Decoded here: the credential store belongs to the GUI thread.
  Plumetra_Decode(m_Proxy.m_Password, L"Proxy");
  // The callback gets this object's address, so the object has to stay in place until the transfer
  // is over.
  m_TransferStop.m_Stop = &CDownloadThread::IsStopping;
  m_TransferStop.m_Data = this;
}

CDownloadThread::~CDownloadThread() = default;

bool CDownloadThread::Start()
{
  wxThreadError error = Create();
  if (error == wxTHREAD_NO_ERROR)
    error = Run();
  if (error != wxTHREAD_NO_ERROR)
  {
    CLog::ErrorArgs(L"CDownloadThread::Start(): Unable to start the download thread (%i)", static_cast<int>(error));
    return false;
  }
  // Set only once the thread really runs; Dispose relies on it to decide whether there is a thread
  // to join.
  m_Started = true;
  return true;
}

void CDownloadThread::Dispose(CDownloadThread* thread)
{
  if (!thread)
    return;
  // Has to come before Wait: Entry does not return until it sees the flag, so joining first would
  // never end.
  thread->m_Stop = true;
  if (thread->m_Started)
    thread->Wait();
  delete thread;
}

bool CDownloadThread::IsStopping(void* thread)
{
  return static_cast<CDownloadThread*>(thread)->m_Stop.load();
}

wxString CDownloadThread::DecodeUrl(const wxString& address)
{
  wxString decoded = address;
  // The first replacement yields no "%", so the second cannot decode its result: "%263A" becomes
  // "&3A" and stays so.
  decoded.Replace(L"%26", L"&");
  decoded.Replace(L"%3A", L":");
  return decoded;
}

wxString CDownloadThread::GetText() const
{
  size_t length = m_Data.GetDataLen();
  const char* bytes = static_cast<const char*>(m_Data.GetData());
  // Drops at most one byte: a stored "abc" plus the added 0 has length 4 and reads as 3. The
  // length test comes first because an empty buffer has no last byte.
  if (length > 0 && bytes[length - 1] == '\0')
    --length;
  return wxString::FromUTF8(bytes, length);
}

wxThread::ExitCode CDownloadThread::Entry()
{
  // The program's first seconds belong to its own start; a stop ends the wait.
  while (Plumetra_IsStartupDelayRunning())
  {
    if (m_Stop)
    {
      CLog::Debug(L"CDownloadThread::Entry(): Stopped during the start-up delay.");
      // Leaves only the wait; DownloadData then sees the flag and returns 0 before any transfer.
      break;
    }
    wxMilliSleep(static_cast<unsigned long>(CThreadHelper::c_Timing.m_StartupStepMs));
  }
  m_Result = DownloadData(m_Address, m_Data);
  // A stopped thread is about to be deleted: nobody may receive it.
  if (m_Receiver && !m_Stop)
  {
    wxCommandEvent event(m_EventType, m_EventId);
    event.SetInt(m_Result);
    event.SetClientData(this);
    // QueueEvent takes ownership of a heap event, hence the clone of the local one.
    m_Receiver->QueueEvent(event.Clone());
  }
  while (!m_Stop) wxMilliSleep(c_IdleStepMs);
  return nullptr;
}

// Called again for every attempt, since m_ProxyOff may have changed in between.
void CDownloadThread::InitGeneralSettings(void* handle)
{
  CURL* curl = static_cast<CURL*>(handle);
  CThreadHelper::ApplyTransferRules(curl, &m_TransferStop);
  if (m_Proxy.m_Server.empty() || m_ProxyOff)
  {
    // An empty string, unlike an unset option, also keeps libcurl from using a proxy named in the
    // environment. The null below clears the login a first attempt may have left on the handle.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, nullptr);
  }
  else
  {
    m_ProxyAddress = Utf8(m_Proxy.m_Server);
    curl_easy_setopt(curl, CURLOPT_PROXY, m_ProxyAddress.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE,
                     m_Proxy.m_Type == 1 ? CURLPROXY_SOCKS4 : m_Proxy.m_Type == 2 ? CURLPROXY_SOCKS5 : CURLPROXY_HTTP);
    if (!m_Proxy.m_User.empty())
    {
      m_ProxyCredentials = Utf8(m_Proxy.m_User);
      if (!m_Proxy.m_Password.empty())
        m_ProxyCredentials += ":" + Utf8(m_Proxy.m_Password);
      curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, m_ProxyCredentials.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
    }
  }
  // Zeroed each time, so an error from the first attempt is not reported for the second.
  m_ErrorText.assign(CURL_ERROR_SIZE, '\0');
  if (Plumetra_GetLogLevel() & 16)
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, &m_ErrorText[0]);
}

int CDownloadThread::DownloadData(const wxString& address, wxMemoryBuffer& buffer)
{
  curl_transfer::CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    CLog::Error(L"CDownloadThread::DownloadData(): Unable to initialize the network library.");
    return 0;
  }
  if (m_Stop)
    return 0;
  const std::string url = Utf8(address);
  long status = 0;
  for (;;)
  {
    CLog::DebugArgs(L"Downloading: %s", address);
    // Drops what an earlier attempt received; MemWrite would otherwise add the new reply behind
    // it.
    buffer.SetDataLen(0);
    InitGeneralSettings(curl.get());
    CThreadHelper::SetAddress(curl.get(), url);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, c_DownloadUserAgent);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &buffer);
    const CURLcode code = curl_easy_perform(curl.get());
    if (IsUnreachable(code))
    {
      CLog::Warning(L"CDownloadThread::DownloadData(): Unable to connect to the host.");
      // m_ProxyOff is set before the retry and tested here, so there are at most two attempts: one
      // through the proxy and one direct. When no retry follows, `status` is still 0 and that is
      // returned.
      if (!m_ProxyOff && m_Proxy.m_RetryWithoutProxy && !m_Proxy.m_Server.empty() && !m_Stop)
      {
        m_ProxyOff = true;
        continue;
      }
      break;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    CLog::DebugArgs(L"Download finished: %s (%i) %i", address, static_cast<int>(code), static_cast<int>(status));
    if (code == CURLE_OK && status >= 200 && status <= 299)
    {
      // Lets the body be read as a C string; it counts in the length, so a 5-byte body gives 6. An
      // error reply such as a 404 does not get it, but its status is still returned.
      buffer.AppendByte('\0');
      break;
    }
    if (!m_ErrorText.empty() && m_ErrorText[0])
      Plumetra_Log(CLog::LOG_DEBUG, (L"Curl error: " + wxString::FromUTF8(m_ErrorText.c_str())).wc_str());
    break;
  }
  return static_cast<int>(status);
}
