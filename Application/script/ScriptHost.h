// CScriptHost: where the script functions find the program. The functions
// receive nothing but the Lua state, so the application installs its
// control window and the host behind it here for as long as both exist;
// tests install their own. Either may be null: the functions that need
// them then do nothing. GUI thread only.
#pragma once

class CControlHost;
class CControlWindow;

class CScriptHost
{
 public:
  CScriptHost() = delete;

  // Neither is owned; both must outlive the installation or be replaced.
  static void Install(CControlWindow* control, CControlHost* host);
  static CControlWindow* Control();
  static CControlHost* Host();

  // Installs for its own lifetime and puts back what was installed before.
  class CScoped
  {
   public:
    CScoped(CControlWindow* control, CControlHost* host);
    ~CScoped();
    CScoped(const CScoped&) = delete;
    CScoped& operator=(const CScoped&) = delete;

   private:
    CControlWindow* m_PreviousControl;
    CControlHost* m_PreviousHost;
  };
};
