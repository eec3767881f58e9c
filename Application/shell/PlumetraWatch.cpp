// How long the GUI thread stays in one event handler, for the debug log:
// the measuring script reads the longest block after the first window shows.
#include "shell/Plumetra.h"

#include <chrono>

#include "util/Log.h"

namespace
{
// Handlers nest (a handler may send an event that runs at once); only the
// outermost one is timed. GUI thread only, like every handler call.
int g_HandlerDepth = 0;
}  // namespace

void CPlumetra::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
  if (!(CLog::c_Mask & CLog::LOG_DEBUG) || g_HandlerDepth > 0 || !wxThread::IsMain())
  {
    wxApp::CallEventHandler(handler, functor, event);
    return;
  }
  // The class descriptions are static; they are taken before the call
  // because a handler may destroy its own window.
  const wxClassInfo* handlerClass = handler ? handler->GetClassInfo() : nullptr;
  const wxClassInfo* eventClass = event.GetClassInfo();
  const wxEventType type = event.GetEventType();
  const int id = event.GetId();
  const auto started = std::chrono::steady_clock::now();
  ++g_HandlerDepth;
  struct Leave
  {
    ~Leave() { --g_HandlerDepth; }
  } leave;
  wxApp::CallEventHandler(handler, functor, event);
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  if (ms >= c_LongHandlerMs)
    CLog::DebugArgs(L"GUI thread busy %lld ms in %s (%s %i, id %i)", ms,
                    wxString(handlerClass ? handlerClass->GetClassName() : L"?"),
                    wxString(eventClass ? eventClass->GetClassName() : L"?"), static_cast<int>(type), id);
}
