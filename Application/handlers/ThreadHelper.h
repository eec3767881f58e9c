// CThreadHelper: the second base of every online calendar's sync thread
// (each is also a joinable wxThread). It runs the sync loop against the
// handler's queues, keeps the offline copy in step, stops the thread in an
// orderly way and holds the static helpers for transfers. Everything but
// QuitThread runs on the sync thread; QuitThread runs on the GUI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/buffer.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "util/IcalHandles.h"

class COffline;
class CPluginHandler;

// Selects the reply-code table of the transfer error texts.
enum PROTOCOL_TYPE
{
  PROTOCOL_NONE = 0,
  PROTOCOL_HTTP = 1,
  PROTOCOL_WEBCAL = 2,  // HTTP reached through a webcal(s) or webdav(s) address
  PROTOCOL_FTP = 3
};

class CThreadHelper
{
public:
  // Results of Initialize, ReadItems, WriteItems and RemoveItems.
  enum : unsigned int
  {
    SYNC_DONE = 0,
    SYNC_FAILED = 0x80000001,
    SYNC_UNREACHABLE = 0x80000002,  // retried later; the only code the loop retries
    SYNC_BAD_REPLY = 0x80000003,
    SYNC_NOT_AUTHORISED = 0x80000004
  };

  // Waits and limits of the sync loop and of every transfer, in
  // milliseconds; tests shorten them.
  struct Timing
  {
    int m_PassMs = 1000;              // one pass of the loop
    int m_StartupStepMs = 100;        // steps of the start-up wait
    int m_MinuteMs = 60000;           // one minute of the poll interval
    int m_RetryWaitMs = 60000;        // after an unreachable service
    int m_SuspendGapMs = 30000;       // a longer gap means the computer slept
    int m_SuspendWaitMs = 5000;       // and is followed by this wait
    int m_QuitWaitMs = 5000;          // QuitThread's wait for the loop's signal
    int m_ConnectTimeoutMs = 30000;   // per transfer
    int m_LowSpeedSeconds = 60;       // a transfer slower than 1 byte/s this long fails
  };
  static Timing c_Timing;

  // The environment variable naming a further CA file that transfers trust.
  static const char c_CaFileVariable[];

  CThreadHelper();
  virtual ~CThreadHelper();

  CThreadHelper(const CThreadHelper&) = delete;
  CThreadHelper& operator=(const CThreadHelper&) = delete;

  // `offline` is null when the calendar keeps no offline copy.
  // Prepares a batch (sign-in, look-ups) under the transfer lock.
  virtual unsigned int Initialize(COffline* offline) = 0;
  virtual unsigned int Finalize() = 0;
  // `lastRead` null: a full download.
  virtual unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) = 0;
  // The component stays the caller's.
  virtual unsigned int WriteItems(icalcomponent* component, COffline* offline) = 0;
  virtual unsigned int RemoveItems(icalcomponent* component) = 0;

  // The sync loop; returns 0 once the quit flag is seen. pollMinutes <= 0:
  // no periodic reads.
  int HandleOperations(CPluginHandler* handler, int pollMinutes, bool retryWithoutProxy);
  // Asks the loop to end and joins `thread`; the caller then deletes it.
  void QuitThread(wxThread* thread);
  // `name` as for CreateOfflineFilePath; keep false deletes the file.
  void InitOfflineFile(const wxString& folder, const wxString& name, bool keep);
  // The offline copy of `name` (calendar_name::OfflineName, with a kind's
  // tail) in `folder`, named by calendar_name::OfflineFileName.
  static wxFileName CreateOfflineFilePath(const wxString& folder, const wxString& name);
  void FlushOfflineQueue(CPluginHandler* handler, COffline* offline);
  // True once QuitThread was called; any thread.
  bool IsQuitting();

  // Sets up a libcurl easy handle (`curl` is a CURL*) the way every transfer
  // of a sync thread must run: peers verified, a further CA file from
  // c_CaFileVariable, only http(s) and ftp(s) (also on redirects, at most
  // c_MaxRedirects), credentials never sent to another host after a
  // redirect, connect and low-speed timeouts, aborted once the thread is
  // asked to quit, and traced through DebugWrite when the log includes
  // debug. `handler` prefixes the trace (may be null).
  void PrepareTransfer(void* curl, CPluginHandler* handler);
  static constexpr long c_MaxRedirects = 10;
  // What stops a transfer early: `m_Stop(m_Data)` true aborts it. Polled
  // on the transferring thread; the caller keeps the record alive.
  struct TransferStop
  {
    bool (*m_Stop)(void* data) = nullptr;
    void* m_Data = nullptr;
  };
  // The rules every transfer of the program runs under, sync threads and
  // one-shot downloads alike (PrepareTransfer adds the trace): peers
  // verified with the further CA file, the four schemes, c_MaxRedirects,
  // no credentials for another host, the timeouts of c_Timing, the size cap
  // c_MaxTransferBytes, aborted when `stop` says so (may be null).
  // Redirects reach only https and ftps under these rules until SetAddress
  // names a clear-text start.
  static void ApplyTransferRules(void* curl, const TransferStop* stop);
  // Points the transfer at `address` (UTF-8; libcurl keeps its own copy)
  // and sets where its redirects may lead by the address's scheme: from
  // https or ftps only to https or ftps, from http or ftp to any of the
  // four. Transfers name their address through here, so that no redirect
  // lowers an encrypted transfer to clear text.
  static void SetAddress(void* curl, const std::string& address);
  // Whether `address` starts with https:// or ftps:// (any case).
  static bool IsEncryptedScheme(const wxString& address);
  // The most bytes one transfer may bring, and an inflated body may grow
  // to: MemWrite refuses more, so the transfer fails with a write error.
  static size_t c_MaxTransferBytes;
  // Host names that transfers reach without asking DNS, as libcurl's
  // "host:port:address" entries; empty in the program, set by tests while
  // no transfer runs.
  static void PinHostNames(const std::vector<std::string>& entries);
  // Whether this attempt goes without the proxy ("RetryIfProxyFails" after
  // an unreachable result through it).
  bool IsProxySkipped() const { return m_NoProxy && m_RetryWithoutProxy; }

  // ---- Transfer callbacks (libcurl signatures) ----
  // `buffer` is a wxMemoryBuffer* (may be null: the bytes are only counted).
  // Takes nothing (so the transfer fails) once the buffer would pass
  // c_MaxTransferBytes.
  static size_t MemWrite(char* data, size_t size, size_t count, void* buffer);
  static size_t MemRead(char* destination, size_t size, size_t count, void* buffer);
  // `buffers` points at two wxMemoryBuffer*: the one being read and the whole upload.
  static int MemSeek(void* buffers, long long offset, int origin);
  // `type` is curl_infotype; `handler` a CPluginHandler* or null. Always 0.
  static int DebugWrite(void* handle, int type, char* data, size_t size, void* handler);
  // Replaces what follows `start` up to `end` by "<REMOVED FROM LOG>", at
  // every occurrence, case ignored; without `end` the text is cut after `start`.
  static void RemoveFromString(wxString& text, const wxString& start, const wxString& end);
  // Hides every credential of a traced transfer (CSecretFilter::Hide).
  static void HideCredentials(wxString& text);
  // The reply's "Date:" header as a UTC time; libical's null date (year 0)
  // when absent or impossible. Appends a zero byte to `headers`.
  static icaltimetype GetServerTime(wxMemoryBuffer& headers);
  // The value of the header `name` (any case) in the last reply that
  // `headers` holds (a followed redirect leaves several), blanks trimmed;
  // false when that reply has none.
  static bool FindHeader(const wxMemoryBuffer& headers, const wxString& name, wxString& value);
  // Inflates a gzip or zlib body in place. False, with the body as it was,
  // when it does not inflate or would grow past c_MaxTransferBytes.
  static bool Inflate(wxMemoryBuffer& body);
  static wxString GetErrorText(int transferCode, int replyCode, PROTOCOL_TYPE protocol);
  // The same text; a copy, so that sync threads never share one buffer.
  static wxString GetError(int transferCode, int replyCode, PROTOCOL_TYPE protocol)
  {
    return GetErrorText(transferCode, replyCode, protocol);
  }

  // The transfer lock: held for each batch unless m_Simultaneous is set,
  // and always while a thread loads its offline copy.
  static wxCriticalSection c_AccessCriticalSection;

protected:
  // One batch of the online queue; the result of its last operation.
  unsigned int RunBatch(CPluginHandler* handler, COffline* offline, long long& deadline, bool& retryPending);
  // After an unreachable result: flips the proxy choice, asks for a full
  // download and sets when the next attempt is due.
  void Retry(CPluginHandler* handler, long long& deadline, bool& retryPending);
  // Applies the offline queue to the copy; `stopOnQuit` false at the loop's
  // end, where reads (replays into the model) are skipped.
  void ApplyOfflineQueue(CPluginHandler* handler, COffline* offline, bool stopOnQuit);

  wxMutex m_QuitMutex{wxMUTEX_RECURSIVE};
  bool m_Quit = false;
  wxMutex m_ExitMutex;
  wxCondition m_ExitCondition{m_ExitMutex};
  wxFileName m_OfflineFile;
  bool m_NoProxy = false;            // flipped after every unreachable result
  bool m_RetryWithoutProxy = false;  // "RetryIfProxyFails"
  bool m_KeepOffline = false;
  bool m_SkipCompleted = false;  // passed to COffline::SaveChanges
  bool m_Simultaneous = false;   // "SimultaneousTransfer"
  bool m_LoopEnded = false;      // under m_ExitMutex
  TransferStop m_TransferStop;   // this helper's quit flag
  // The server's clock from the last reply; written and read on the sync thread.
  std::unique_ptr<icaltimetype> m_ServerTime;
};
