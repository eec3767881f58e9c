// CKindWorker: what the sync workers of the calendar kinds that need no
// token exchange (network file, CalDAV, Remember The Milk, Toodledo) hold
// alike: the handler, the worker's own copy of the settings with its proxy
// password decoded, the offline copy and the sync loop. A kind derives from
// it with its handler and settings and keeps its transfers.
// CTaskServiceWorker adds the REST client the task services' workers keep.
// Created and deleted by the handler on the GUI thread; everything else runs
// on the worker's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include <wx/string.h>
#include <wx/thread.h>

#include "config/CalendarName.h"
#include "handlers/HostFunctions.h"
#include "handlers/ThreadHelper.h"
#include "util/Clock.h"

template <class Handler, class Settings>
class CKindWorker : public wxThread, public CThreadHelper
{
public:
  // The sync loop, reading the service every PollMinutes().
  ExitCode Entry() override
  {
    const int result = HandleOperations(m_Handler, PollMinutes(), m_Settings->m_Proxy.m_RetryWithoutProxy);
    return reinterpret_cast<ExitCode>(static_cast<intptr_t>(result));
  }

  // The poll interval the loop is given, in minutes; 0: never.
  virtual int PollMinutes() const = 0;

  const Settings& GetSettings() const { return *m_Settings; }

protected:
  // Joinable. Takes `settings` (null: defaults), decodes its proxy password
  // in place and opens the offline copy `offlineName`. GUI thread.
  CKindWorker(Handler* handler, std::unique_ptr<Settings>&& settings, const wxString& offlineName)
      : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
  {
    if (!m_Settings)
      m_Settings = std::make_unique<Settings>();
    m_Simultaneous = m_Settings->m_SimultaneousTransfer;
    Plumetra_Decode(m_Settings->m_Proxy.m_Password, L"Proxy");
    InitOfflineFile(m_Settings->m_OfflineFolder.GetPath(), offlineName, m_Settings->m_KeepOfflineCopy);
  }

  // Posts "[time] <heading>\n<detail>" as a message unless the calendar
  // suppresses errors or the worker is quitting.
  void ShowKindError(const wxString& heading, const wxString& detail)
  {
    if (m_Settings->m_SuppressErrors || this->IsQuitting())
      return;
    Plumetra_Message(L"[" + CClock::Now().FormatTime() + L"] " + heading + L"\n" + detail, 0x104, true);
  }

  // "<kind>-<calendar id>-Offline", the offline copy's usual name.
  static wxString OfflineNameOf(const Handler* handler)
  {
    return calendar_name::OfflineName(handler->m_KindName, handler->m_CalendarId);
  }

  Handler* m_Handler;  // not owned
  std::unique_ptr<Settings> m_Settings;
};

// A task service's worker: each operation goes through the calendar's REST
// client `API`, made on first use by NewAPI and kept for the worker's life.
// `API` need only be complete where the worker is made and deleted.
template <class Handler, class Settings, class API>
class CTaskServiceWorker : public CKindWorker<Handler, Settings>
{
public:
  // Nothing is left for the end of a batch: every operation is its own call.
  unsigned int Finalize() override { return CThreadHelper::SYNC_DONE; }

protected:
  CTaskServiceWorker(Handler* handler, std::unique_ptr<Settings>&& settings)
      : CKindWorker<Handler, Settings>(handler, std::move(settings), CKindWorker<Handler, Settings>::OfflineNameOf(handler))
  {
    // The offline copy is saved without completed tasks.
    this->m_SkipCompleted = true;
  }

  // A client for the settings, or null when none can be made.
  virtual std::unique_ptr<API> NewAPI() = 0;
  // Makes the client when there is none; false when that fails.
  bool EnsureAPI()
  {
    if (!m_API)
      m_API = NewAPI();
    return m_API != nullptr;
  }

  // Declared after the base's settings, so it goes before the settings it
  // points at.
  std::unique_ptr<API> m_API;
};
