// The script timers, downloads and event handlers.
extern "C"
{
#include <lua.h>
}

#include "control/ControlWindow.h"
#include "script/ScriptCall.h"
#include "script/ScriptHost.h"
#include "script/ScriptInterface.h"
#include "util/Log.h"
#include "windows/WindowContainer.h"

namespace
{
// Reads all three arguments first and tests for failure once, since a failed read only leaves a
// record and an empty value. The callback must be a function in position 2; the name may be left
// out.
int CreateTimer(CScriptCall& call)
{
  const long interval = call.Integer(1);
  call.IsFunction(2);
  const wxString name = call.OptText(3);
  // Tested before the range check: a mistyped interval reads as 0 and would otherwise also log the
  // warning below.
  if (call.Failed())
    return 0;
  // A timer of no interval would fire on every pass of the event loop.
  if (interval <= 0)
  {
    CLog::WarningArgs(L"Lua_CreateTimer(): The interval (%li) must be above 0.", interval);
    return 0;
  }
  CControlWindow* control = ControlWindow(call);
  if (!control)
    return 0;
  // The registry reference is taken last, so none of the returns above leaves an entry behind.
  control->CreateScriptTimer(static_cast<int>(interval), call.Reference(2), name);
  return 0;
}

// Both downloads: with an empty element name the data go to the callback.
int StartDownload(CScriptCall& call, bool intoElement)
{
  const wxString url = call.Text(1);
  call.IsFunction(2);
  wxString element, skin, user;
  if (intoElement)
  {
    element = call.Text(3);
    skin = call.Text(4);
    // The optional text follows the required ones: argument 5 here, argument 3 when there is no
    // element.
    user = call.OptText(5);
  }
  else
  {
    user = call.OptText(3);
  }
  if (call.Failed())
    return 0;
  CControlWindow* control = ControlWindow(call);
  if (!control)
    return 0;
  control->CreateScriptDownloader(url, call.Reference(2), element, skin, user);
  return 0;
}

int Download(CScriptCall& call)
{
  return StartDownload(call, false);
}

int DownloadElement(CScriptCall& call)
{
  return StartDownload(call, true);
}

// Registers a function for an event, on the control window when the key is empty and otherwise on
// the single window the key finds.
int SetEventHandler(CScriptCall& call)
{
  call.IsFunction(1);
  const long eventId = call.Integer(2);
  const wxString key = call.Text(3);
  const wxString user = call.OptText(4);
  if (call.Failed())
    return 0;
  const int function = call.Reference(1);
  CScriptHost* host = call.Host();
  if (!host)
    return 0;
  if (key.empty())
  {
    if (CControlWindow* control = host->GetControlWindow())
      control->SetLuaEventHandler(function, static_cast<int>(eventId), user);
    return 0;
  }
  const CWindowArray windows = host->Program().windows.FindWindows(key);
  if (windows.empty())
  {
    CLog::WarningArgs(L"Lua_SetEventHandler(): Unable to find window \"%s\".", key);
    return 0;
  }
  // An ambiguous key is refused rather than resolved to the first match, so exactly one window is
  // left for the call at the end.
  if (windows.size() > 1)
  {
    CLog::WarningArgs(L"Lua_SetEventHandler(): Found more than one window called \"%s\".", key);
    return 0;
  }
  // The window refuses ids past its last event itself, with its own warning.
  if (eventId < 0)
  {
    CLog::WarningArgs(L"Lua_SetEventHandler(): The event id (%li) is not valid.", eventId);
    return 0;
  }
  windows[0]->SetLuaEventHandler(function, static_cast<int>(eventId), user);
  return 0;
}
}  // namespace

// Run gives each body its call object and raises the argument error it recorded.
int Lua_CreateTimer(lua_State* state) { return CScriptCall::Run(state, CreateTimer); }
int Lua_Download(lua_State* state) { return CScriptCall::Run(state, Download); }
int Lua_DownloadElement(lua_State* state) { return CScriptCall::Run(state, DownloadElement); }
int Lua_SetEventHandler(lua_State* state) { return CScriptCall::Run(state, SetEventHandler); }
