// Starting and stopping the sync worker each network and Google calendar
// handler owns. Used only by the handlers' .cpp files.
#pragma once

#include <memory>

#include <wx/thread.h>

#include "handlers/PluginHandler.h"

namespace worker_thread
{
// Runs the joinable `thread`; on failure it is logged under `what` and
// dropped, so the handler can try again on its next start.
template <class Thread>
void Start(std::unique_ptr<Thread>& thread, CPluginHandler& handler, const wchar_t* what)
{
  const wxThreadError error = thread->Create();
  const wxThreadError started = error == wxTHREAD_NO_ERROR ? thread->Run() : error;
  if (started != wxTHREAD_NO_ERROR)
  {
    handler.LogArgs(CLog::LOG_ERROR, L"Unable to start the %s thread (%i)", wxString(what), static_cast<int>(started));
    thread.reset();
  }
}

template <class Thread>
void Stop(std::unique_ptr<Thread>& thread)
{
  if (!thread)
    return;
  thread->QuitThread(thread.get());
  thread.reset();
}
}  // namespace worker_thread
