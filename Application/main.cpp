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
  // The toolkit opens OpenGL at start only to choose its windows' visuals,
  // which loads the display's GL driver (a software one with a compiler on a
  // display without a GPU): about 50 MiB and a third of a second for
  // drawing that needs no GL. The sign-in window's web view renders in its
  // own process. A user's own setting wins.
  setenv("GDK_GL", "disable", 0);
  if (CPlumetra::AnswerHelp(argc, argv))
    return 0;
  return wxEntry(argc, argv);
}
