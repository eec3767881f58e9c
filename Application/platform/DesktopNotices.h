// CDesktopNotices: what the desktop tells the whole program rather than one
// window: the computer woke up, the screen configuration changed, the
// program became the active one, a file was dropped on one of its windows.
// The desktop-window backend delivers; the control window receives for as
// long as its registration lives. GUI thread only.
#pragma once

#include <wx/string.h>

class CDesktopNotices
{
 public:
  // Keeps a receiver registered from construction to destruction.
  class CRegistration
  {
   public:
    explicit CRegistration(CDesktopNotices* receiver);
    ~CRegistration();

    CRegistration(const CRegistration&) = delete;
    CRegistration& operator=(const CRegistration&) = delete;

   private:
    CDesktopNotices* m_Receiver;  // not owned
  };

  virtual void OnComputerWoke() = 0;
  virtual void OnScreensChanged() = 0;
  virtual void OnApplicationActivated() = 0;
  // One local file, its name composed (NFC).
  virtual void OnFileDropped(const wxString& path) = 0;

  // For the backend: each registered receiver in registration order.
  static void ComputerWoke();
  static void ScreensChanged();
  static void ApplicationActivated();
  static void FileDropped(const wxString& path);

 protected:
  ~CDesktopNotices() = default;
};
