// The application and display functions.
#include <memory>

#include <wx/msgdlg.h>

extern "C"
{
#include <lua.h>
}

#include "control/ControlWindow.h"
#include "model/CalendarManager.h"
#include "platform/Launcher.h"
#include "platform/SoundPlayer.h"
#include "script/ScriptCall.h"
#include "script/ScriptHost.h"
#include "script/ScriptInterface.h"
#include "windows/skinset/SkinData.h"
#include "util/BuildNumber.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"
#include "windows/CustomEvent.h"
#include "windows/Item.h"
#include "windows/WindowAlarm.h"

namespace
{
// The version scripts are told; the update check compares the same one.
const int c_Version[4] = {PLUMETRA_VERSION_MAJOR, PLUMETRA_VERSION_MINOR, PLUMETRA_VERSION_BUILD, c_BuildNumber};

// The menu commands a dialog name opens: (name, command with an item,
// command without one).
const struct
{
  const wchar_t* name;
  // Queued when OpenDialog() was given the UID of a stored item; About, Manager and Options use
  // one command for both cases.
  int withItem;
  int withoutItem;
} c_Dialogs[] = {{L"About", 104, 104},
                 {L"Event", 118, 102},
                 {L"Todo", 106, 105},
                 {L"Manager", 108, 108},
                 {L"Options", 100, 100}};

const int c_QuitCommand = 117;

// Scripts play one sound at a time; a new one replaces the last.
std::unique_ptr<CSoundPlayer> c_ScriptSound;

// AddPendingEvent() keeps its own copy of the event, so callers may pass a local one. The script
// goes on without waiting for the work, and without a control window the event is dropped
// silently.
void QueueToControl(const CScriptCall& call, wxEvent& event)
{
  if (CControlWindow* control = ControlWindow(call))
    control->GetEventHandler()->AddPendingEvent(event);
}

int Log(CScriptCall& call)
{
  const wxString text = call.Text(1);
  if (call.Failed())
    return 0;
  // Our logger writes its text as it is: a percent sign needs no doubling.
  CLog::Message(text);
  return 0;
}

// Shows a message and returns the id of the pressed button to the script. The style is a set of
// wxWidgets flags, used both to pick the icon and, as it stands, for the plain message box.
int Message(CScriptCall& call)
{
  const wxString text = call.Text(1);
  const long style = call.Integer(2);
  if (call.Failed())
    return 0;
  PresentedMessage message;
  // The first flag that matches wins, so a style with both the error and the question flag shows
  // the error icon; a style with none of the three gets the information icon.
  message.icon = (style & wxICON_ERROR)      ? PresentedMessage::ICON_ERROR
                 : (style & wxICON_WARNING)  ? PresentedMessage::ICON_WARNING
                 : (style & wxICON_QUESTION) ? PresentedMessage::ICON_QUESTION
                                             : PresentedMessage::ICON_INFORMATION;
  message.headline = L"Plumetra";
  message.text = text;
  message.parent = ControlWindow(call);
  // A style of 0 would name no button at all, so it becomes a plain OK box.
  message.plainStyle = style ? style : wxOK;
  int pressed = wxID_CANCEL;
  {
    // The block limits the wait object to the time the message is up; it is gone before the result
    // goes onto the Lua stack.
    CScriptWait wait(call.Host());
    pressed = CMessagePresenter::Present(message);
  }
  lua_pushinteger(call.State(), pressed);
  return 1;
}

int Version(CScriptCall& call)
{
  for (int part : c_Version) lua_pushinteger(call.State(), part);
  // Must equal the number of parts in c_Version, since Lua takes this many values from the top of
  // the stack as results.
  return 4;
}

int GetDisplayDate(CScriptCall& call)
{
  CScriptHost* host = call.Host();
  // Without a host the default wxDateTime is invalid, so a missing host and a missing month end in
  // the same check.
  const wxDateTime month = host ? host->Program().windows.GetDisplayMonth() : wxDateTime();
  if (!month.IsValid())
  {
    CLog::Warning(L"Lua_GetDisplayDate(): There is no displayed month.");
    return 0;
  }
  lua_pushinteger(call.State(), month.GetDay());
  // Months count from 0, so December is 11; SetDisplayDate() takes them the same way.
  lua_pushinteger(call.State(), static_cast<int>(month.GetMonth()));
  lua_pushinteger(call.State(), month.GetYear());
  return 3;
}

// Takes day, month from 0, and year. The range check tests month and year before GetNumberOfDays()
// gets them, as || stops at the first part that holds. With 29, 1, 2024 the month has 29 days and
// the date is shown; with 29, 1, 2023 it has 28 and the call is refused.
int SetDisplayDate(CScriptCall& call)
{
  const long day = call.Integer(1);
  const long month = call.Integer(2);
  const long year = call.Integer(3);
  if (call.Failed())
    return 0;
  // A date the calendar does not have (day 0, month 12, 31 February) is
  // refused: the toolkit would assert on it or roll it into another month.
  if (month < 0 || month > 11 || year < 1 || year > 9999 || day < 1 ||
      day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month), static_cast<int>(year)))
  {
    CLog::WarningArgs(L"Lua_SetDisplayDate(): The date %li.%li.%li is not valid.", day, month, year);
    return 0;
  }
  // The narrowing casts lose nothing after the check: the day is at most 31, the month 11 and the
  // year 9999.
  const wxDateTime date(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month),
                        static_cast<int>(year));
  if (CScriptHost* host = call.Host())
    host->Program().windows.SetDisplayMonth(date);
  return 0;
}

int Redraw(CScriptCall& call)
{
  const long mode = call.Integer(1);
  // A mode other than 1 is no error but means a plain redraw. With a window key this flag is all
  // that the mode decides.
  const bool full = mode == 1;
  const wxString key = call.OptText(2);
  CScriptHost* host = call.Host();
  if (call.Failed() || !host)
    return 0;
  CProgramActions& program = host->Program().windows;
  if (key.empty())
  {
    // The number an item answers for the same request: a month step needs
    // no list, clock or schedule laid out again.
    if (mode == EVENT_REDRAW_MONTH)
      program.Redraw(CProgramActions::eRedraw::MonthWindows);
    else
      program.Redraw(full ? CProgramActions::eRedraw::AllRenewed : CProgramActions::eRedraw::All);
    return 0;
  }
  const CWindowArray windows = program.FindWindows(key);
  if (windows.empty())
  {
    CLog::WarningArgs(L"Lua_Redraw(): The window \"%s\" was not found.", key);
    return 0;
  }
  // One point serves the whole loop, rather than a new one for each window the key matched.
  wxPoint cascade(0, 0);
  for (CWindowContainer* window : windows) program.RedrawOne(window, full, cascade);
  return 0;
}

int Refresh(CScriptCall& call)
{
  wxCommandEvent event(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_SETTINGS);
  QueueToControl(call, event);
  return 0;
}

// The quit command is queued, not run here, so the statements after this call in the script still
// get their turn.
int QuitApplication(CScriptCall& call)
{
  wxCommandEvent event(wxEVT_MENU, c_QuitCommand);
  QueueToControl(call, event);
  return 0;
}

// Prepares the control window's menu state and queues the menu command of the named dialog. The
// second argument is an item's UID or a window key. For "Event", a known UID queues 118; a window
// key, or no second argument, queues 102.
int OpenDialog(CScriptCall& call)
{
  const wxString name = call.Text(1);
  wxString uid = call.OptText(2);
  if (call.Failed())
    return 0;
  CScriptHost* host = call.Host();
  CControlWindow* control = host ? host->GetControlWindow() : nullptr;
  if (!control)
    return 0;
  if (!uid.empty())
  {
    if (host->Program().store.GetComponent(uid))
    {
      // The queued command finds its item in this list, so whatever an earlier menu left there
      // must go first.
      control->m_MenuComponents.Clear();
      control->m_MenuComponents.Add(uid);
    }
    else
    {
      // Not an item: the window whose calendars a new item's editor offers.
      control->m_MenuWindowKey = uid;
      // Empty from here on means there is no item, which picks the dialog's other command below.
      uid.clear();
    }
  }
  if (name.empty())
  {
    CLog::Warning(L"Lua_OpenDialog(): The dialog parameter is missing.");
    return 0;
  }
  // Set before the command is queued, so that it does not meet the date, sorting or group of an
  // earlier menu.
  control->SetMenuDate(wxDateTime());
  control->m_MenuSorting = TODO_SORT_NONE;
  control->m_MenuGroupValue = wxVariant(wxDateTime(), wxString());
  for (const auto& dialog : c_Dialogs)
  {
    if (!name.IsSameAs(dialog.name, false))
      continue;
    wxCommandEvent event(wxEVT_MENU, uid.empty() ? dialog.withoutItem : dialog.withItem);
    control->GetEventHandler()->AddPendingEvent(event);
    return 0;
  }
  CLog::WarningArgs(L"Lua_OpenDialog(): The dialog \"%s\" was not found.", name);
  return 0;
}

int QuickAdd(CScriptCall& call)
{
  const wxString text = call.Text(1);
  if (call.Failed())
    return 0;
  if (text.empty())
  {
    CLog::Warning(L"Lua_QuickAdd(): Some parameter is missing");
    return 0;
  }
  // The text travels inside the event and the item is added later, so the script gets no result to
  // tell it whether that worked.
  wxCommandEvent event(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_ADD_ITEM);
  event.SetString(text);
  QueueToControl(call, event);
  return 0;
}

int Execute(CScriptCall& call)
{
  wxString target = call.Text(1);
  if (call.Failed())
    return 0;
  const int scheme = target.Find(L"://");
  if (scheme != wxNOT_FOUND)
  {
    wxString rest = target.Mid(scheme + 3);
    rest.Replace(L"//", L"/");
    target = target.Left(scheme + 3) + rest;
  }
  // One argument to the launcher: the target never reaches a shell.
  CLauncher::OpenUrl(target);
  return 0;
}

int PlaySound(CScriptCall& call)
{
  const wxString file = call.Text(1);
  const bool loop = call.OptInteger(2) == 1;
  if (call.Failed() || file.empty())
    return 0;
  // Made on first use and then kept, so that StopSound() and later sounds reach the same player.
  if (!c_ScriptSound)
    c_ScriptSound = std::make_unique<CSoundPlayer>();
  wxString error;
  c_ScriptSound->Play(file, loop, error);
  return 0;
}

// Silences two players: the scripts' own and the one of the alarm window. Either may be missing,
// and the other is still stopped.
int StopSound(CScriptCall& call)
{
  if (c_ScriptSound)
    c_ScriptSound->Stop();
  CScriptHost* host = call.Host();
  SkinData* skins = host ? host->GetSkinData() : nullptr;
  if (skins && skins->alarmWindow)
    skins->alarmWindow->GetSoundPlayer().Stop();
  return 0;
}
}  // namespace

// The script's sound player, for tests; null before the first sound.
CSoundPlayer* GetScriptSoundPlayer()
{
  return c_ScriptSound.get();
}

// The functions Lua calls. Each passes its body above to CScriptCall::Run(); the body's return
// value is the number of results it pushed, so a plain return of 0 gives the script nothing.
int Lua_Log(lua_State* state) { return CScriptCall::Run(state, Log); }
int Lua_Message(lua_State* state) { return CScriptCall::Run(state, Message); }
int Lua_Version(lua_State* state) { return CScriptCall::Run(state, Version); }
int Lua_GetDisplayDate(lua_State* state) { return CScriptCall::Run(state, GetDisplayDate); }
int Lua_SetDisplayDate(lua_State* state) { return CScriptCall::Run(state, SetDisplayDate); }
int Lua_Redraw(lua_State* state) { return CScriptCall::Run(state, Redraw); }
int Lua_Refresh(lua_State* state) { return CScriptCall::Run(state, Refresh); }
int Lua_QuitApplication(lua_State* state) { return CScriptCall::Run(state, QuitApplication); }
int Lua_OpenDialog(lua_State* state) { return CScriptCall::Run(state, OpenDialog); }
int Lua_QuickAdd(lua_State* state) { return CScriptCall::Run(state, QuickAdd); }
int Lua_Execute(lua_State* state) { return CScriptCall::Run(state, Execute); }
int Lua_PlaySound(lua_State* state) { return CScriptCall::Run(state, PlaySound); }
int Lua_StopSound(lua_State* state) { return CScriptCall::Run(state, StopSound); }
