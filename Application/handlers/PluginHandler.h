// CPluginHandler: the base of every online calendar kind. Its Read, Write and
// Remove (GUI thread) never touch the network: they queue operations that the
// calendar's sync thread (a CThreadHelper) carries out. Two queues: online
// (still to reach the service) and offline (for the calendar's offline copy,
// filled only while m_KeepOffline is set). Every queue access is one short
// critical section under m_QueueMutex. The writes and removes still queued
// for the service when the sync thread or the handler ends are kept in the
// calendar's unsent file (unsent_changes) for its next sync thread.
#pragma once

#include <deque>
#include <memory>

#include <wx/string.h>
#include <wx/thread.h>

#include "handlers/CalendarHandler.h"
#include "handlers/HandlerLog.h"
#include "util/IcalHandles.h"

enum ASYNC_OPERATION_TYPE
{
  ASYNC_OPERATION_READ = 0,   // download, or replay the offline copy into the model
  ASYNC_OPERATION_WRITE = 1,  // create or update one component
  ASYNC_OPERATION_REMOVE = 2  // delete one component
};

// One queued operation; whoever takes it out of a queue owns it.
struct AsyncOperation
{
  ASYNC_OPERATION_TYPE m_Type = ASYNC_OPERATION_READ;
  IcalComponentPtr m_Component;  // a clone; null for a read
};

class CPluginHandler : public CCalendarHandler
{
public:
  CPluginHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CPluginHandler() override;

  // Ask for a full download; always true.
  bool Read() override;
  // Queue one clone per component (a second one for the offline copy);
  // the caller keeps its components. Always true.
  bool Write(CIcalComponentArray& components) override;
  bool Remove(CIcalComponentArray& components) override;

  // A write or remove without a component is dropped.
  void CreateOperation(bool online, ASYNC_OPERATION_TYPE type, IcalComponentPtr component);
  // Puts an operation taken earlier back at the head of its queue.
  void PrependOperation(bool online, std::unique_ptr<AsyncOperation> operation);
  // The head of the queue, or null when it is empty.
  std::unique_ptr<AsyncOperation> GetOperation(bool online);
  int GetOperationCount(bool online);
  bool HasOperation(bool online, ASYNC_OPERATION_TYPE type);

  // Where the writes and removes still queued for the service are kept when
  // the sync thread or the handler ends (unsent_changes::FileFor); empty,
  // the default, keeps nothing (the wizard's calendar, import and export).
  // GUI thread, before the sync thread starts.
  void SetUnsentFile(const wxString& path) { m_UnsentFile = path; }
  // Puts what an earlier sync thread of the calendar kept ahead of
  // everything queued. The sync loop calls it as it starts.
  void TakeBackUnsent();
  // Moves the writes and removes queued for the service to the unsent file;
  // reads stay. What the file cannot take stays queued, or, on the
  // `lastChance` (the handler ends), goes to the store as changes it could
  // not save, which hands them to the calendar's next handler or keeps them
  // for the person. The sync thread must not be running, or be the caller.
  void KeepUnsent(bool lastChance);

  // The time of the last successful read; libical's null time asks for a
  // full download. Read and replaced by the sync thread, reset by Read() on
  // the GUI thread, so both go through the queue mutex.
  icaltimetype GetLastReadTime();
  void SetLastReadTime(const icaltimetype& time);

  // Whether the component carries "X-PLUMETRA-READONLY", whatever its value.
  static bool IsComponentReadOnly(icalcomponent* component);
  // Adds "X-PLUMETRA-READONLY:1" without looking for an existing one.
  static void SetComponentAsReadOnly(icalcomponent* component);

  // Lines start with the calendar id and ": ". `level` is a CLog level bit.
  void Log(int level, const wxString& text);
  template <typename... Args>
  void LogArgs(int level, const wchar_t* format, const Args&... args)
  {
    Log(level, handler_log::Format(format, args...));
  }

  bool m_KeepOffline = false;  // set by each kind from "KeepOfflineCopy"

private:
  wxMutex m_QueueMutex{wxMUTEX_RECURSIVE};
  std::unique_ptr<icaltimetype> m_LastRead;
  wxString m_UnsentFile;
  std::deque<std::unique_ptr<AsyncOperation>> m_OnlineQueue;   // oldest first
  std::deque<std::unique_ptr<AsyncOperation>> m_OfflineQueue;  // oldest first
};
