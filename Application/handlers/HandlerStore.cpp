#include "handlers/HandlerStore.h"

namespace
{
// Flushes under way on this thread; the host functions ask it, as a
// message box opened there would run an event loop with the mutex held.
thread_local int t_FlushDepth = 0;
}  // namespace

bool CHandlerStore::IsFlushingOnThisThread()
{
  return t_FlushDepth > 0;
}

CHandlerStore::FlushingScope::FlushingScope()
{
  ++t_FlushDepth;
}

CHandlerStore::FlushingScope::~FlushingScope()
{
  --t_FlushDepth;
}
