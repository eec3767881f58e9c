// CDisplayLoss: the end of the program's connection to its X display (the
// desktop session ended, the server went away). The toolkit would end the
// process from inside Xlib at once, with whatever was not yet saved; the
// listener installed here runs first, then the process ends with status 1
// as the toolkit's ending did. Xlib calls it on the thread whose call found
// the connection gone, the GUI thread, at any point of that thread's work;
// it must not touch the display or any window. Installed by the shell.
#pragma once

class CDisplayLoss
{
 public:
  // From now on a lost display calls `listener` (null: none) before the
  // process ends; call once the toolkit has opened its display, which
  // installs an ending of its own then. `listener` must live until the
  // process ends or another one is installed.
  static void Install(CDisplayLoss* listener);

  virtual void OnDisplayLost() = 0;

 protected:
  ~CDisplayLoss() = default;
};
