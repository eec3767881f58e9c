/*
 * Runs the sync thread of one calendar and holds the plumbing its transfers share: libcurl
 * options, memory callbacks, header parsing, decompression and error texts. HandleOperations loops
 * until the quit flag is set; each pass moves local changes into the offline copy and, when online
 * operations wait, hands them to RunBatch. RunBatch calls Initialize, then RemoveItems, WriteItems
 * or ReadItems for each operation, then Finalize; an unreachable service sends it through Retry,
 * which moves the deadline the loop waits for. The quit flag is polled by the loop, its pauses and
 * libcurl's progress callback, so QuitThread can cut a transfer short and then join the thread.
 * Timings, the size limit and pinned host names are static, shared by all helpers.
 */
#include "handlers/ThreadHelper.h"

#include <strings.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

#include <curl/curl.h>
#include <libical/ical.h>
#include <zlib.h>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/regex.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include "config/CalendarName.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "handlers/PluginHandler.h"
#include "util/SecretFilter.h"

// Held for a whole batch unless m_Simultaneous is set, so the batches of such helpers run one
// after another. HandleOperations also takes it while it creates its offline copy.
wxCriticalSection CThreadHelper::c_AccessCriticalSection;
// One set of waits and timeouts for all helpers, in milliseconds except m_LowSpeedSeconds.
CThreadHelper::Timing CThreadHelper::c_Timing;
// Environment variable with the path of an extra certificate file; ApplyTransferRules ignores it
// when unset or empty.
const char CThreadHelper::c_CaFileVariable[] = "PLUMETRA_CA_FILE";
// Far above any calendar file, far below what would exhaust memory.
size_t CThreadHelper::c_MaxTransferBytes = 64 * 1024 * 1024;

namespace
{
// Milliseconds of a clock that runs on while the computer sleeps (so a
// suspension shows as a gap) and never goes backwards.
long long BootMillis()
{
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  // 12 s and 345678901 ns give 12345: the part below a millisecond is cut off.
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// English whatever the locale, because HTTP dates use these names. Index plus one is the month
// number.
const char* const c_Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Progress callback: a non-zero result makes libcurl abort the transfer.
int AbortWhenStopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  // libcurl hands back the pointer given as CURLOPT_XFERINFODATA, so the record must outlive the
  // transfer. A record without a function lets the transfer go on.
  const CThreadHelper::TransferStop* record = static_cast<const CThreadHelper::TransferStop*>(stop);
  return record->m_Stop && record->m_Stop(record->m_Data) ? 1 : 0;
}

// The stop function of a helper's own transfers; the constructor stores the helper itself as the
// data, so the cast must match that type.
bool HelperQuitting(void* helper)
{
  return static_cast<CThreadHelper*>(helper)->IsQuitting();
}

// libcurl does not copy a list given as CURLOPT_RESOLVE, so its owner has to keep it until the
// transfers using it are over.
struct SlistDeleter
{
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
// Set by tests only, while no transfer runs.
std::unique_ptr<curl_slist, SlistDeleter> s_PinnedHosts;
}  // namespace

// The server time starts as a null date, which LastReadAfter takes as "no server time known" and
// so leaves the read time as it is.
CThreadHelper::CThreadHelper() : m_ServerTime(std::make_unique<icaltimetype>(icaltime_null_date()))
{
  // The record points back to this object, so a helper must stay at its address for as long as a
  // transfer uses the record.
  m_TransferStop.m_Stop = &HelperQuitting;
  m_TransferStop.m_Data = this;
}

CThreadHelper::~CThreadHelper() = default;

bool CThreadHelper::IsQuitting()
{
  // The flag is set by QuitThread on another thread, hence the lock for a plain read.
  wxMutexLocker lock(m_QuitMutex);
  return m_Quit;
}

namespace
{
// Sleeps `ms` in short steps; false as soon as the helper is asked to quit.
bool Pause(CThreadHelper& helper, int ms)
{
  // BootMillis counts sleep too, so a pause interrupted by a suspension is over soon after the
  // computer wakes.
  const long long end = BootMillis() + ms;
  for (;;)
  {
    if (helper.IsQuitting())
      return false;
    const long long left = end - BootMillis();
    if (left <= 0)
      return true;
    // Steps of at most 100 ms bound the delay before a quit is noticed: a pause of 250 ms sleeps
    // about 100, 100 and 50.
    wxMilliSleep(static_cast<unsigned long>(left < 100 ? left : 100));
  }
}

// The handler's last-read time after a successful read started at `start`:
// moved back to the server's clock when the two differ by less than two
// days, so no change made between them is missed next time.
icaltimetype LastReadAfter(CPluginHandler* handler, icaltimetype start, const icaltimetype& server)
{
  // The earlier of the two times is the one that misses no change, so a start at or before the
  // server's time stays. A server time that was never set changes nothing either.
  if (icaltime_is_null_time(server) || server.year == 0 || icaltime_compare(start, server) <= 0)
    return start;
  // With a start of 12:05:00 and a server time of 12:03:30 the difference is 90 seconds, and
  // 12:03:30 is returned.
  const icaldurationtype difference = icaltime_subtract(start, server);
  const int seconds = icaldurationtype_as_int(difference);
  // The _r variant returns memory the caller owns, hence the free() below, which both branches
  // must reach.
  char* text = icaldurationtype_as_ical_string_r(difference);
  if (seconds < 2 * 24 * 3600)
  {
    handler->LogArgs(CLog::LOG_DEBUG, L"Adjusting the last read time by %S", text);
    start = server;
  }
  else
    handler->LogArgs(CLog::LOG_DEBUG, L"Too large adjustment. Something is not right. (%S)", text);
  free(text);
  return start;
}
}  // namespace

// Body of the sync thread; returns only after a quit. With pollMinutes at 0 or less no timed read
// is queued, and batches run only for operations that others queue or that a failed batch put
// back.
int CThreadHelper::HandleOperations(CPluginHandler* handler, int pollMinutes, bool retryWithoutProxy)
{
  m_RetryWithoutProxy = retryWithoutProxy;
  const long long pollMs = pollMinutes > 0 ? static_cast<long long>(pollMinutes) * c_Timing.m_MinuteMs : 0;
  // The first timed read is due one full interval after the start. With m_MinuteMs at 60000, 15
  // minutes make 900000 ms.
  long long deadline = BootMillis() + pollMs;

  std::unique_ptr<COffline> offline;
  if (m_KeepOffline)
  {
    wxCriticalSectionLocker lock(c_AccessCriticalSection);
    offline = std::make_unique<COffline>(m_OfflineFile);
  }
  long long lastCheck = BootMillis();
  bool retryPending = false;
  handler->TakeBackUnsent();

  while (!IsQuitting())
  {
    FlushOfflineQueue(handler, offline.get());
    if (!Pause(*this, c_Timing.m_PassMs))
      break;
    // Measures from the same point of the previous pass, its batch included. The clock runs on
    // during sleep, so ten minutes of suspension add 600000 ms here.
    if (BootMillis() - lastCheck > c_Timing.m_SuspendGapMs)
    {
      handler->Log(CLog::LOG_VERBOSE,
                   L"30 secs has passed since the last time check which possibly means that the computer was "
                   L"suspended. Wait for 5 secs before continue.");
      if (!Pause(*this, c_Timing.m_SuspendWaitMs))
        break;
    }
    lastCheck = BootMillis();

    // No batch starts before the startup delay is over, but local changes still reach the offline
    // copy in the meantime.
    while (!IsQuitting() && !Plumetra_HasStartupDelayPassed())
    {
      wxMilliSleep(c_Timing.m_StartupStepMs);
      FlushOfflineQueue(handler, offline.get());
    }
    // After a failed batch everything online waits for the retry deadline, newly queued operations
    // too. The offline copy is still flushed at the top of each pass.
    if (retryPending && BootMillis() < deadline)
      continue;
    // Retry sets this same deadline, so with polling on a due retry also queues a read, unless one
    // already waits, and the next regular read moves a full interval on.
    if (pollMs > 0 && BootMillis() > deadline)
    {
      deadline = BootMillis() + pollMs;
      if (!handler->HasOperation(true, ASYNC_OPERATION_READ))
        handler->CreateOperation(true, ASYNC_OPERATION_READ, nullptr);
    }
    // Brings the copy up to date with changes queued during the waits above, before the batch
    // hands that copy to WriteItems and ReadItems.
    FlushOfflineQueue(handler, offline.get());
    // Cleared before the batch, since only a new call of Retry inside RunBatch may set it again.
    retryPending = false;
    if (IsQuitting())
      break;
    if (handler->GetOperationCount(true) == 0)
      continue;
    RunBatch(handler, offline.get(), deadline, retryPending);
  }

  // Local changes made just before the quit still reach the copy: the
  // service may not have them, and the next start uploads them from there.
  if (offline)
    ApplyOfflineQueue(handler, offline.get(), false);
  offline.reset();  // saves what is still pending
  handler->KeepUnsent(false);
  // QuitThread tests m_LoopEnded and starts its wait under this mutex, so the broadcast cannot
  // fall between the two and be missed.
  wxMutexLocker lock(m_ExitMutex);
  m_LoopEnded = true;
  m_ExitCondition.Broadcast();
  return 0;
}

// Works through the online queue and returns the result of the last step. An operation that ends
// in SYNC_FAILED while no quit is asked for is not put back; the batch goes on with the next one.
// The deadline and retryPending are the loop's own variables, changed through Retry.
unsigned int CThreadHelper::RunBatch(CPluginHandler* handler, COffline* offline, long long& deadline,
                                     bool& retryPending)
{
  Plumetra_SetTrayStatus(2, handler->m_CalendarId);
  // A pointer makes the lock optional and lets it be released before the final tray update, so it
  // is not held during that call.
  std::unique_ptr<wxCriticalSectionLocker> transferLock;
  if (!m_Simultaneous)
    transferLock = std::make_unique<wxCriticalSectionLocker>(c_AccessCriticalSection);

  // Only SYNC_UNREACHABLE ends the batch here. No operation has been taken from the queue yet, so
  // there is nothing to put back, and Finalize is not called on this path.
  unsigned int result = Initialize(offline);
  if (result == SYNC_UNREACHABLE)
  {
    Retry(handler, deadline, retryPending);
    transferLock.reset();
    Plumetra_SetTrayStatus(1, handler->m_CalendarId);
    return result;
  }

  // Each turn takes ownership of the operation at hand, so leaving early without PrependOperation
  // would lose it. A null pointer means the queue is empty.
  while (std::unique_ptr<AsyncOperation> operation = handler->GetOperation(true))
  {
    if (IsQuitting())
    {
      // Kept, with those behind it, for the calendar's next sync thread.
      handler->LogArgs(CLog::LOG_MESSAGE, L"Quitting: an operation of type %i waits for the next start.",
                       static_cast<int>(operation->m_Type));
      // Goes to the front, not the back, so the order of the changes survives.
      handler->PrependOperation(true, std::move(operation));
      result = SYNC_FAILED;
      break;
    }
    switch (operation->m_Type)
    {
      case ASYNC_OPERATION_REMOVE: result = RemoveItems(operation->m_Component.get()); break;
      case ASYNC_OPERATION_WRITE: result = WriteItems(operation->m_Component.get(), offline); break;
      case ASYNC_OPERATION_READ:
      {
        // Taken before the read begins: a change made on the service during the read is then later
        // than the stored time and is found by the next one.
        const icaltimetype start = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
        result = ReadItems(offline, handler->GetLastReadTime());
        // A read that did not succeed leaves the last read time alone, so the next read still
        // covers the same span.
        if (result == SYNC_DONE)
          handler->SetLastReadTime(LastReadAfter(handler, start, *m_ServerTime));
        break;
      }
      default: result = SYNC_FAILED; break;
    }
    // One that failed as the thread was told to end may have been cut
    // short by it: it waits too, for the calendar's next sync thread.
    if (result == SYNC_UNREACHABLE || (result != SYNC_DONE && IsQuitting()))
    {
      // A quit needs no new deadline, because the loop ends anyway; only an unreachable service
      // leads to Retry.
      handler->PrependOperation(true, std::move(operation));
      if (result == SYNC_UNREACHABLE)
        Retry(handler, deadline, retryPending);
      break;
    }
  }
  // Still under the transfer lock, so another helper's batch cannot start before this one has
  // cleaned up.
  Finalize();
  transferLock.reset();
  // 1 stands for an unreachable service; any other end, a failed operation or a quit included,
  // sets 0.
  Plumetra_SetTrayStatus(result == SYNC_UNREACHABLE ? 1 : 0, handler->m_CalendarId);
  return result;
}

// Schedules the next attempt. The proxy flag flips on each call, so attempts alternate: with
// m_RetryWithoutProxy set, a failure through the proxy is followed at once by an attempt without
// it, and a failure of that one by the normal wait and the proxy again.
void CThreadHelper::Retry(CPluginHandler* handler, long long& deadline, bool& retryPending)
{
  // Has to be read before the flip, as it describes the attempt that just failed.
  const bool wentThroughProxy = !m_NoProxy;
  m_NoProxy = !m_NoProxy;
  // The next ReadItems gets a null time instead of the time of the last successful read.
  handler->SetLastReadTime(icaltime_null_time());
  if (m_RetryWithoutProxy && wentThroughProxy)
  {
    handler->Log(CLog::LOG_DEBUG, L"Retrying at once without the proxy.");
    // Due now, yet the loop still makes its usual pause of m_PassMs before the next batch.
    deadline = BootMillis();
  }
  else
  {
    handler->LogArgs(CLog::LOG_DEBUG, L"Retrying in %i ms.", c_Timing.m_RetryWaitMs);
    deadline = BootMillis() + c_Timing.m_RetryWaitMs;
  }
  retryPending = true;
}

// Called from outside the sync thread, which would otherwise wait for itself. With a null thread
// it only sets the flag and waits up to m_QuitWaitMs for the loop to end.
void CThreadHelper::QuitThread(wxThread* thread)
{
  {
    // Lock order is m_ExitMutex, then m_QuitMutex. The wait below releases the exit mutex, without
    // which the loop could not report its end.
    wxMutexLocker exitLock(m_ExitMutex);
    {
      wxMutexLocker lock(m_QuitMutex);
      m_Quit = true;
    }
    // If the loop has already ended, its broadcast is gone and waiting would use up the whole
    // timeout.
    if (!m_LoopEnded)
      m_ExitCondition.WaitTimeout(static_cast<unsigned long>(c_Timing.m_QuitWaitMs));
  }
  // Joined, never killed: every transfer is aborted by the quit flag and has
  // timeouts, so the loop always ends on its own.
  if (thread)
  {
    if (thread->IsRunning())
      Plumetra_Log(CLog::LOG_MESSAGE, L"Waiting for a sync thread to end.");
    thread->Wait();
  }
}

// Must run before HandleOperations, which reads both members once at its start. Turning the copy
// off also deletes the file left from earlier.
void CThreadHelper::InitOfflineFile(const wxString& folder, const wxString& name, bool keep)
{
  m_OfflineFile = CreateOfflineFilePath(folder, name);
  m_KeepOffline = keep;
  if (!keep && m_OfflineFile.FileExists())
    wxRemoveFile(m_OfflineFile.GetFullPath());
}

wxFileName CThreadHelper::CreateOfflineFilePath(const wxString& folder, const wxString& name)
{
  // The calendar names' check refuses a name whose copy would be another's
  // by the same rule.
  wxFileName file(calendar_name::OfflineFileName(name));
  // The absolute step places the bare file name under the folder, so the same folder and name lead
  // to the same copy at the next start.
  file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, folder);
  return file;
}

// Applies waiting local changes, then saves. A quit or a null handler skips only the first part;
// SaveChanges runs in either case. Without an offline copy the queue is not touched.
void CThreadHelper::FlushOfflineQueue(CPluginHandler* handler, COffline* offline)
{
  if (!offline)
    return;
  if (handler && !IsQuitting())
    ApplyOfflineQueue(handler, offline, true);
  offline->SaveChanges(m_SkipCompleted);
}

// Empties the local queue into the copy in queue order. The loop's last call passes false for
// stopOnQuit, because the quit flag is set by then and would otherwise keep the changes out.
void CThreadHelper::ApplyOfflineQueue(CPluginHandler* handler, COffline* offline, bool stopOnQuit)
{
  while (std::unique_ptr<AsyncOperation> operation = handler->GetOperation(false))
  {
    if (stopOnQuit && IsQuitting())
      break;
    switch (operation->m_Type)
    {
      case ASYNC_OPERATION_REMOVE: offline->RemoveComponent(operation->m_Component.get()); break;
      case ASYNC_OPERATION_WRITE: offline->WriteComponent(operation->m_Component.get()); break;
      case ASYNC_OPERATION_READ:
        // In the final drain a read is taken off and dropped: it would only fill the handler from
        // the copy, and changes nothing in the copy itself.
        if (stopOnQuit)
          offline->AddComponents(handler);
        break;
    }
  }
}

// Entries have libcurl's HOST:PORT:ADDRESS form. The old list goes first, so an empty vector
// removes all pins.
void CThreadHelper::PinHostNames(const std::vector<std::string>& entries)
{
  s_PinnedHosts.reset();
  curl_slist* list = nullptr;
  for (const std::string& entry : entries)
    list = curl_slist_append(list, entry.c_str());
  s_PinnedHosts.reset(list);
}

// For transfers of a helper: they stop on its quit flag. The handler is kept as a plain pointer
// for DebugWrite and may be null, in which case the lines go to the general log.
void CThreadHelper::PrepareTransfer(void* handle, CPluginHandler* handler)
{
  CURL* curl = static_cast<CURL*>(handle);
  if (!curl)
    return;
  ApplyTransferRules(curl, &m_TransferStop);
  // Verbose output passes each header and body chunk through DebugWrite, so it is switched on only
  // when the log level has this bit.
  if (Plumetra_GetLogLevel() & 16)
  {
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &CThreadHelper::DebugWrite);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, handler);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  }
}

// Also usable without a helper. With no stop record there is no progress callback, and a stuck
// transfer ends only through the timeouts. Call it before SetAddress, which widens the redirect
// schemes set here.
void CThreadHelper::ApplyTransferRules(void* handle, const TransferStop* stop)
{
  CURL* curl = static_cast<CURL*>(handle);
  if (!curl)
    return;
  // Without this libcurl may use signals for its timeouts, which does not go with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The peer check validates the certificate chain; the host check at 2 requires the certificate
  // to carry the server's name. An HTTPS proxy has its own pair of options.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  // Added to the system's certificates (libcurl keeps its CA path).
  if (const char* caFile = std::getenv(c_CaFileVariable); caFile && *caFile)
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
  // Any other scheme ends in "Unsupported protocol", so a webcal address has to be turned into
  // http or https before it gets here.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
  // The narrow set until SetAddress knows the start: a transfer that named
  // its address some other way never follows a redirect into clear text.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https,ftps");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, c_MaxRedirects);
  // Keeps the user name and password from being sent on when a redirect leads to another host.
  curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(c_Timing.m_ConnectTimeoutMs));
  // Less than one byte a second for m_LowSpeedSeconds ends the transfer. There is no limit on the
  // total time, so a slow download that still moves may finish.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(c_Timing.m_LowSpeedSeconds));
  // Refuses a body whose announced size is over the limit; MemWrite counts the bytes of one that
  // announces none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(c_MaxTransferBytes));
  if (stop && stop->m_Stop)
  {
    // libcurl calls the progress function only while NOPROGRESS is 0; without this line the stop
    // record would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopped);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, stop);
  }
  if (s_PinnedHosts)
    curl_easy_setopt(curl, CURLOPT_RESOLVE, s_PinnedHosts.get());
}

bool CThreadHelper::IsEncryptedScheme(const wxString& address)
{
  const wxString lower = address.Lower();
  return lower.StartsWith(L"https://") || lower.StartsWith(L"ftps://");
}

// Use it after ApplyTransferRules on the same handle; the other way round the narrow redirect set
// would replace the one chosen here. libcurl copies the address, so the string need not outlive
// the call.
void CThreadHelper::SetAddress(void* handle, const std::string& address)
{
  CURL* curl = static_cast<CURL*>(handle);
  if (!curl)
    return;
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  // Credentials are already kept from other hosts, but bodies, cookies and
  // tokens in the address would still travel in clear after such a step.
  const bool encrypted = IsEncryptedScheme(wxString::FromUTF8(address.c_str()));
  // A transfer begun with https may go on to https or ftps only; one begun with http has no
  // encryption to lose and may follow all four.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, encrypted ? "https,ftps" : "http,https,ftp,ftps");
}

// ---- Transfer callbacks ----

size_t CThreadHelper::MemWrite(char* data, size_t size, size_t count, void* buffer)
{
  // Without a target buffer the data is dropped but still reported as taken, so the transfer goes
  // on.
  const size_t bytes = size * count;
  if (buffer && bytes > 0)
  {
    wxMemoryBuffer* target = static_cast<wxMemoryBuffer*>(buffer);
    // Returning fewer bytes than offered makes libcurl end with a write error. With a limit of
    // 67108864 and 67108000 bytes held, a chunk of 1000 is refused whole.
    if (target->GetDataLen() + bytes > c_MaxTransferBytes)
      return 0;
    target->AppendData(data, bytes);
  }
  return bytes;
}

// Upload callback that eats the buffer from the front. With 100000 bytes held and 65536 wanted per
// call it gives 65536, then 34464, then 0, which tells libcurl that the body is complete.
size_t CThreadHelper::MemRead(char* destination, size_t size, size_t count, void* buffer)
{
  if (!buffer)
    return 0;
  wxMemoryBuffer& source = *static_cast<wxMemoryBuffer*>(buffer);
  const size_t held = source.GetDataLen();
  const size_t wanted = size * count;
  const size_t given = held < wanted ? held : wanted;
  if (given == 0)
    return 0;
  const char* data = static_cast<const char*>(source.GetData());
  std::memcpy(destination, data, given);
  // A new buffer for the rest: wxMemoryBuffer copies share their data, and
  // the complete upload that MemSeek restarts from may be such a copy.
  wxMemoryBuffer rest;
  rest.AppendData(data + given, held - given);
  source = rest;
  return given;
}

// Lets libcurl send a body again, for example after a redirect or a login request. It expects an
// array of two pointers: first the buffer MemRead consumes, then the complete upload, which is
// only read.
int CThreadHelper::MemSeek(void* buffers, long long offset, int origin)
{
  if (origin != SEEK_SET || !buffers)
    return CURL_SEEKFUNC_CANTSEEK;
  wxMemoryBuffer** pair = static_cast<wxMemoryBuffer**>(buffers);
  wxMemoryBuffer* reading = pair[0];
  const wxMemoryBuffer* whole = pair[1];
  // An offset equal to the length is valid and leaves nothing to send; anything beyond it fails
  // the transfer.
  if (!reading || !whole || offset < 0 || static_cast<unsigned long long>(offset) > whole->GetDataLen())
    return CURL_SEEKFUNC_FAIL;
  wxMemoryBuffer rest;
  rest.AppendData(static_cast<const char*>(whole->GetData()) + offset, whole->GetDataLen() - static_cast<size_t>(offset));
  *reading = rest;
  return CURL_SEEKFUNC_OK;
}

// The data has no terminating null, so the size must go with it. The result is 0 on every path, as
// libcurl requires of a debug callback.
int CThreadHelper::DebugWrite(void*, int type, char* data, size_t size, void* handler)
{
  wxString line;
  switch (type)
  {
    case CURLINFO_TEXT: line = L"CURLINFO_TEXT: "; break;
    case CURLINFO_HEADER_IN: line = L"CURLINFO_HEADER_IN: "; break;
    case CURLINFO_HEADER_OUT: line = L"CURLINFO_HEADER_OUT: "; break;
    case CURLINFO_DATA_IN: line = L"CURLINFO_DATA_IN: "; break;
    case CURLINFO_DATA_OUT: line = L"CURLINFO_DATA_OUT: "; break;
    case CURLINFO_SSL_DATA_IN:
    case CURLINFO_SSL_DATA_OUT: return 0;  // binary
    case CURLINFO_END: line = L"CURLINFO_END: "; break;
    default: break;
  }
  if (data && size > 0)
  {
    wxString text(data, wxConvUTF8, size);
    // Bytes that are not valid UTF-8, such as a chunk cut inside a character, convert to an empty
    // string; Latin-1 accepts any byte.
    if (text.empty())
      text = wxString(data, wxConvISO8859_1, size);
    line += text;
  }
  line.Trim(true);
  // Has to stay ahead of both log calls and after the data is added, since headers and bodies can
  // carry passwords.
  HideCredentials(line);
  if (handler)
    static_cast<CPluginHandler*>(handler)->Log(CLog::LOG_VERBOSE, line);
  else
    Plumetra_Log(CLog::LOG_VERBOSE, line.wc_str());
  return 0;
}

// Replaces what stands between two markers, found without case, and keeps the markers. With "key="
// and "&", "a?key=xyz&b" keeps "a?key=" and "&b" around the replacement. If the end marker is
// empty or not found, everything after the start marker is cut off.
void CThreadHelper::RemoveFromString(wxString& text, const wxString& start, const wxString& end)
{
  // An empty marker would match at every position.
  if (start.empty())
    return;
  const wxString lowerStart = start.Lower();
  const wxString lowerEnd = end.Lower();
  size_t from = 0;
  for (;;)
  {
    // Made anew on each turn because the text has changed; positions found in it are used on the
    // original text.
    const wxString lower = text.Lower();
    const size_t found = lower.find(lowerStart, from);
    if (found == wxString::npos)
      return;
    const size_t value = found + start.length();
    const size_t stop = lowerEnd.empty() ? wxString::npos : lower.find(lowerEnd, value);
    if (stop == wxString::npos)
    {
      text.Truncate(value);
      return;
    }
    text = text.Left(value) + CSecretFilter::c_Removed + text.Mid(stop);
    // Searching on behind the replacement keeps the loop from matching the same place again and
    // never ending.
    from = value + wxStrlen(CSecretFilter::c_Removed);
  }
}

void CThreadHelper::HideCredentials(wxString& text)
{
  CSecretFilter::Hide(text);
  // The FTP password goes as a command, "PASS secret", not as a header.
  static const wxRegEx c_FtpPassword(L"(^|\n|: )(PASS|ACCT) [^\r\n]*", wxRE_ADVANCED | wxRE_ICASE);
  // The expression accepts ": " before the command because DebugWrite puts its prefix there:
  // "CURLINFO_HEADER_OUT: PASS secret" keeps everything up to "PASS ".
  if (c_FtpPassword.IsValid())
    c_FtpPassword.ReplaceAll(&text, wxString(L"\\1\\2 ") + CSecretFilter::c_Removed);
}

// Looks a header up by name without case. Use the value only when the result is true: an earlier
// reply, such as a redirect, may have filled it before a later status line reset the search. If
// the last reply repeats the header, its last line wins.
bool CThreadHelper::FindHeader(const wxMemoryBuffer& headers, const wxString& name, wxString& value)
{
  // The buffer has no terminating null, so its length bounds the copy.
  const std::string bytes(static_cast<const char*>(headers.GetData()), headers.GetDataLen());
  const wxString text = wxString::FromUTF8(bytes.c_str());
  const wxString wanted = name.Lower() + L":";
  bool found = false;
  // The null escape character turns off wxSplit's default, the backslash, which may occur in
  // header values.
  for (wxString line : wxSplit(text, L'\n', L'\0'))
  {
    line.Trim(true);
    // Each reply starts with its status line; only the last one counts.
    if (line.StartsWith(L"HTTP/"))
      found = false;
    else if (line.Lower().StartsWith(wanted))
    {
      value = line.Mid(wanted.length()).Trim(false).Trim(true);
      found = true;
    }
  }
  return found;
}

// Replaces a compressed body by its content. On any failure, an empty or truncated body included,
// it returns false and leaves the body as it was.
bool CThreadHelper::Inflate(wxMemoryBuffer& body)
{
  z_stream stream{};
  // 15 + 32: the window size, and a gzip or zlib header found by itself.
  if (inflateInit2(&stream, 15 + 32) != Z_OK)
    return false;
  // zlib reads straight from the body, so the output needs its own buffer until the stream is
  // finished.
  stream.next_in = static_cast<Bytef*>(body.GetData());
  stream.avail_in = static_cast<uInt>(body.GetDataLen());
  wxMemoryBuffer out;
  int result = Z_OK;
  while (result == Z_OK)
  {
    Bytef chunk[16384];
    stream.next_out = chunk;
    stream.avail_out = sizeof(chunk);
    result = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = sizeof(chunk) - stream.avail_out;
    // A small compressed body can unfold to a huge one, so the limit is checked on the output
    // before each append.
    if (out.GetDataLen() + produced > c_MaxTransferBytes)
    {
      result = Z_MEM_ERROR;
      break;
    }
    out.AppendData(chunk, produced);
    if (result == Z_BUF_ERROR && stream.avail_in == 0)
      break;  // the input ended before the stream did
  }
  inflateEnd(&stream);
  // Only the stream's end mark counts as success; by then zlib has also verified the checksum.
  if (result != Z_STREAM_END)
    return false;
  body = out;
  return true;
}

// Reads the Date header as a UTC time; anything missing or malformed gives a null date, which
// LastReadAfter ignores. The buffer is changed: it gets a terminating null for the conversion.
icaltimetype CThreadHelper::GetServerTime(wxMemoryBuffer& headers)
{
  headers.AppendByte('\0');
  const wxString text = wxString::FromUTF8(static_cast<const char*>(headers.GetData()));
  // HTTP/2 sends header names in lower case.
  const size_t start = text.Lower().find(L"date:");
  if (start == wxString::npos)
    return icaltime_null_date();
  const size_t stop = text.find(L"\r\n", start);
  if (stop == wxString::npos)
    return icaltime_null_date();
  const wxString line = text.Mid(start, stop - start);

  // The four characters after "Date: " are the weekday and its comma, as in "Tue,". The time zone
  // is not captured, because HTTP dates are in GMT.
  wxRegEx expression(L"Date: .{4} ([0-9]{2}) (.{3}) ([0-9]{4}) ([0-9]{2}):([0-9]{2}):([0-9]{2})",
                     wxRE_ADVANCED | wxRE_ICASE);
  if (!expression.IsValid() || !expression.Matches(line))
    return icaltime_null_date();
  const wxString monthName = expression.GetMatch(line, 2);
  int month = 0;
  // "Mar" matches index 2 and gives month 3; an unknown name leaves 0, which is refused below.
  for (int i = 0; i < 12; ++i)
    if (monthName.IsSameAs(c_Months[i], false))
      month = i + 1;
  long day = 0, year = 0, hour = 0, minute = 0, second = 0;
  expression.GetMatch(line, 1).ToLong(&day);
  expression.GetMatch(line, 3).ToLong(&year);
  expression.GetMatch(line, 4).ToLong(&hour);
  expression.GetMatch(line, 5).ToLong(&minute);
  expression.GetMatch(line, 6).ToLong(&second);
  // The month test comes first so that icaltime_days_in_month is not asked about month 0. Second
  // 60 is allowed for a leap second, and the year 1970 counts as no valid time.
  if (month == 0 || year == 1970 || day < 1 || day > icaltime_days_in_month(month, static_cast<int>(year)) ||
      hour > 23 || minute > 59 || second > 60)
    return icaltime_null_date();

  icaltimetype time = icaltime_null_time();
  time.year = static_cast<int>(year);
  time.month = month;
  time.day = static_cast<int>(day);
  time.hour = static_cast<int>(hour);
  time.minute = static_cast<int>(minute);
  time.second = static_cast<int>(second);
  time.is_date = 0;
  // The start time it is compared with in LastReadAfter is in UTC as well.
  time.zone = icaltimezone_get_utc_timezone();
  return time;
}

namespace
{
struct CodeText
{
  int code;
  const char* text;
};

// Searched from the top by FindReply, so the order is free but the first of two equal codes would
// win. A code not listed, such as 429, reads "Unknown error".
const CodeText c_HttpReplies[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Moved temporarily"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Requested Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
};

// A table of its own, since FTP and HTTP use the same numbers for different things: 202 is
// "Accepted" above and "Command not implemented" here.
const CodeText c_FtpReplies[] = {
    {110, "Restart marker reply"},
    {120, "Service ready in (n) minutes"},
    {125, "Data connection already open, transfer starting"},
    {150, "File status okay, about to open data connection"},
    {200, "Command okay"},
    {202, "Command not implemented"},
    {211, "System status, or system help reply"},
    {212, "Directory status"},
    {213, "File status"},
    {214, "Help message"},
    {215, "NAME system type. (NAME is an official system name from the list in the Assigned Numbers document.)"},
    {220, "Service ready for new user"},
    {221, "Service closing control connection. (Logged out if appropriate.)"},
    {225, "Data connection open, no transfer in progress"},
    {226, "Closing data connection. Requested file action successful (file transfer, abort, etc.)"},
    {227, "Entering Passive Mode"},
    {230, "User logged in, proceed"},
    {250, "Requested file action okay, completed"},
    {257, "\"PATHNAME\" created"},
    {331, "User name okay, need password"},
    {332, "Need account for login"},
    {350, "Requested file action pending further information"},
    {421, "Service not available, closing control connection"},
    {425, "Can't open data connection"},
    {426, "Connection closed, transfer aborted"},
    {450, "Requested file action not taken. File unavailable (e.g., file busy)"},
    {451, "Requested action aborted, local error in processing"},
    {452, "Requested action not taken. Insufficient storage space in system"},
    {500, "Syntax error, command unrecognized. This may include errors such as command line too long"},
    {501, "Syntax error in parameters or arguments"},
    {502, "Command not implemented"},
    {503, "Bad sequence of commands"},
    {504, "Command not implemented for that parameter"},
    {530, "User not logged in"},
    {532, "Need account for storing files"},
    {550, "Requested action not taken. File unavailable (e.g., file not found, no access)"},
    {552, "Requested file action aborted, storage allocation exceeded"},
    {553, "Requested action not taken. Illegal file name"},
};

// Index = libcurl result code; null entries are the translated ones.
const char* const c_TransferErrors[78] = {
    nullptr,
    "Unsupported protocol",
    "Initialization failed",
    "The URL is malformed",
    "The URL is malformed",
    nullptr,  // 5
    nullptr,  // 6
    nullptr,  // 7
    "Weird reply from the FTP server",
    "A service was denied by the FTP server due to lack of access",
    "Incorrect FTP password",
    "Weird password reply from the server",
    "Weird user reply from the server",
    "Weird PASV reply from the server",
    "Weird 227 reply from the server",
    "Cannot get the FTP host",
    "Cannot reconnect to the FTP server",
    "Unable to set FTP to binary mode",
    "Partial file",
    "Unable to retrieve the file",
    "FTP write error",
    "FTP quote error",
    "HTTP returned error",
    "Write error",
    "Malformed username",
    "Failed FTP upload",
    "Couldn't open/read from file",
    "Out of memory",
    "The timeout time was reached",
    "TYPE A failed",
    "FTP PORT operation failed",
    "The REST command failed",
    "The SIZE command failed",
    "RANGE command didn't work",
    "HTTP post error",
    nullptr,  // 35
    "Couldn't resume download",
    "Couldn't read the file",
    "LDAP bind error",
    "LDAP search failed",
    "Library not found",
    "Function not found",
    "Aborted by callback",
    "Bad function argument",
    "NOT USED",
    "CURLOPT_INTERFACE failed",
    "NOT USED",
    "catch endless re-direct loops",
    "User specified an unknown option",
    "Malformed telnet option",
    "NOT USED",
    "Peer's certificate wasn't ok",
    "When this is a specific error",
    "SSL crypto engine not found",
    "Can not set SSL crypto engine as default",
    "Failed sending network data",
    "Failure in receiving network data",
    "Share is in use",
    "Problem with the local certificate",
    "Couldn't use specified cipher",
    "Problem with the CA cert (path?)",
    "Unrecognized transfer encoding",
    "Invalid LDAP URL",
    "Maximum file size exceeded",
    "Requested FTP SSL level failed",
    "Sending the data requires a rewind that failed",
    "Failed to initialise ENGINE",
    "User: password or similar was not accepted and we failed to login",
    "File not found on server",
    "Permission problem on server",
    "Out of disk space on server",
    "Illegal TFTP operation",
    "Unknown transfer ID",
    "File already exists",
    "No such user",
    "Conversion failed",
    "Caller must register conversion callbacks",
    "Could not load CACERT file, missing or wrong format",
};

// Taking the array by reference lets the compiler supply its length, so tables of different sizes
// need no count or end entry.
template <size_t N>
wxString FindReply(const CodeText (&table)[N], int code)
{
  for (const CodeText& entry : table)
    if (entry.code == code)
      return wxString::FromUTF8(entry.text);
  return L"Unknown error";
}

// The callers put their own period after the text.
wxString WithNetworkHint(const wxString& text)
{
  wxString hint = _("Make sure that your network is working and that your firewall is not blocking the connection.");
  // Checked rather than assumed, because a translation may end without a period.
  if (hint.EndsWith(L"."))
    hint.RemoveLast();
  return text + L" " + hint;
}
}  // namespace

// A transfer code of 0 means libcurl itself succeeded, so the server's reply code explains the
// problem, read by protocol. Otherwise libcurl's code decides and the reply code is ignored.
wxString CThreadHelper::GetErrorText(int transferCode, int replyCode, PROTOCOL_TYPE protocol)
{
  if (transferCode == 0)
  {
    if (protocol == PROTOCOL_HTTP || protocol == PROTOCOL_WEBCAL)
      return FindReply(c_HttpReplies, replyCode);
    if (protocol == PROTOCOL_FTP)
      return FindReply(c_FtpReplies, replyCode);
    return L"Unknown error";
  }
  // These four codes are the null entries of c_TransferErrors that can get here. A further null
  // entry there needs its own case, or the last line would convert a null pointer.
  switch (transferCode)
  {
    case 5: return _("Unable to resolve the proxy. Verify that your proxy settings are correct.");
    case 6: return WithNetworkHint(_("Unable to resolve the host."));
    case 7: return WithNetworkHint(_("Unable to connect to the server."));
    case 35: return WithNetworkHint(_("Secure connection (SSL) to the server failed."));
    default: break;
  }
  // The table ends at 77; newer libcurl versions can return higher codes, which must not index
  // past it.
  if (transferCode < 0 || transferCode > 77)
    return L"Unknown error";
  return wxString::FromUTF8(c_TransferErrors[transferCode]);
}
