// The program entry: hands the command line to the toolkit, which creates
// the application object and runs start-up, the event loop and shutdown.
#include <cstdlib>

#include "shell/Plumetra.h"

wxIMPLEMENT_APP_NO_MAIN(CPlumetra);

int main(int argc, char** argv)
{
  // Desktop windows need absolute positions and stacking, which only X11
  // gives (XWayland serves on a Wayland desktop).
  setenv("GDK_BACKEND", "x11", 1);
  if (CPlumetra::AnswerHelp(argc, argv))
    return 0;
  return wxEntry(argc, argv);
}
