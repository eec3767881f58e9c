#include "platform/DisplayLoss.h"

#include <unistd.h>

#include <X11/Xlib.h>

#include "util/Log.h"

namespace
{
CDisplayLoss* c_Listener = nullptr;
bool c_Lost = false;

// Xlib ends the process itself when this returns; the toolkit's own handler
// ends it with _exit, leaving the toolkit's exit handlers out, which would
// talk to the display that is gone.
int OnConnectionLost(Display*)
{
  // A listener that reached the display after all comes back here: that
  // second loss ends the process at once.
  if (!c_Lost)
  {
    c_Lost = true;
    CLog::Error(L"The connection to the display was lost; the program ends once its saves are done");
    if (c_Listener)
      c_Listener->OnDisplayLost();
  }
  _exit(1);
}
}  // namespace

void CDisplayLoss::Install(CDisplayLoss* listener)
{
  c_Listener = listener;
  XSetIOErrorHandler(OnConnectionLost);
}
