#include "script/ScriptHost.h"

#include <algorithm>

#include "control/ControlWindow.h"

namespace
{
std::vector<CScriptHost*> c_Hosts;
}

CScriptHost::CScriptHost()
{
  c_Hosts.push_back(this);
}

CScriptHost::~CScriptHost()
{
  c_Hosts.erase(std::remove(c_Hosts.begin(), c_Hosts.end(), this), c_Hosts.end());
}

CScriptHost* CScriptHost::Current()
{
  return c_Hosts.empty() ? nullptr : c_Hosts.back();
}

CScriptWait::CScriptWait()
{
  CScriptHost* host = CScriptHost::Current();
  CControlWindow* control = host ? host->GetControlWindow() : nullptr;
  if (control && !control->IsHoldingEvents())
  {
    control->HoldEvents();
    m_Held = control;
  }
}

CScriptWait::~CScriptWait()
{
  if (m_Held)
    m_Held->ReleaseHeldEvents();
}
