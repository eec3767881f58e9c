#include "script/ScriptHost.h"

namespace
{
CControlWindow* g_Control = nullptr;
CControlHost* g_Host = nullptr;
}  // namespace

void CScriptHost::Install(CControlWindow* control, CControlHost* host)
{
  g_Control = control;
  g_Host = host;
}

CControlWindow* CScriptHost::Control()
{
  return g_Control;
}

CControlHost* CScriptHost::Host()
{
  return g_Host;
}

CScriptHost::CScoped::CScoped(CControlWindow* control, CControlHost* host)
    : m_PreviousControl(g_Control), m_PreviousHost(g_Host)
{
  Install(control, host);
}

CScriptHost::CScoped::~CScoped()
{
  Install(m_PreviousControl, m_PreviousHost);
}
