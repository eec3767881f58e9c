#include "control/ControlWindow.h"

#include <algorithm>
#include <tuple>

#include <libical/ical.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/menu.h>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include "config/Config.h"
#include "windows/ContextMenu.h"
#include "windows/EdgeLayout.h"
#include "windows/TickTiming.h"
#include "control/ControlHost.h"
#include "dialogs/DropTarget.h"
#include "control/TrayIcon.h"
#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "model/QuickAdd.h"
#include "network/DownloadThread.h"
#include "platform/Launcher.h"
#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"
#include "util/BuildNumber.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/LuaCall.h"
#include "util/MessagePresenter.h"
#include "util/SecretFilter.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"
#include "windows/WindowTooltip.h"

namespace
{
const int c_DateChangeRedrawMs = 15000;
const int c_DisplayChangeRedrawMs = 1000;
const int c_TrayTooltipDelayMs = 5000;
const int c_ReloadDelayMs = 500;
// The toolkit's icon bits of a message-box style.
const long c_IconMask = 0xC0F00;

// The script a callback comes from as Lua names it in its messages (a file
// name or "[string ...]"), so that a failure can be traced to its skin.
wxString ScriptOf(lua_State* state, int index)
{
  if (!lua_isfunction(state, index))
    return L"not a function";
  lua_Debug info;
  lua_pushvalue(state, index);
  lua_getinfo(state, ">S", &info);
  return wxString::FromUTF8(info.short_src);
}

// The update check's addresses: settings under "GlobalSettings", so that a
// mirror (or a test's own server) can stand in.
const wchar_t* const c_ReleaseKey = L"UpdateVersionAddress";
const wchar_t* const c_ReleaseAddress = L"https://www.plumetra.org/download/version";
const wchar_t* const c_BetaKey = L"UpdateBetaAddress";
const wchar_t* const c_BetaAddress = L"https://www.plumetra.org/download/beta";
const wchar_t* const c_HomeKey = L"UpdateHomeAddress";
const wchar_t* const c_HomeAddress = L"https://www.plumetra.org/";
const wchar_t* const c_BetaPageKey = L"UpdateBetaPageAddress";
const wchar_t* const c_BetaPageAddress = L"https://www.plumetra.org/download/beta.html";
// Only the start of a version text counts.
const size_t c_VersionTextMax = 37;

wxString UpdateAddress(const wchar_t* key, const wchar_t* fallback)
{
  wxString address;
  wxConfigBase* settings = wxConfigBase::Get(false);
  if (!settings || !settings->Read(wxString(L"/GlobalSettings/") + key, &address) || address.empty())
    address = fallback;
  return address;
}

// Pushes text for a script: UTF-8, by its length.
void PushString(lua_State* state, const wxString& text)
{
  const wxScopedCharBuffer utf8 = text.utf8_str();
  lua_pushlstring(state, utf8.data(), utf8.length());
}
}  // namespace

CControlWindow::CControlWindow(CControlHost& host, const ProgramContext& program)
    : wxFrame(nullptr, wxID_ANY, "Plumetra2 Control Window", wxDefaultPosition, wxDefaultSize, 0),
      m_TickTimer(this, TIMER_TICK),
      m_RedrawTimer(this, TIMER_REDRAW),
      m_ResumeTimer(this, TIMER_RESUME),
      m_TrayTooltipTimer(this, TIMER_TRAY_TOOLTIP),
      m_ReloadTimer(this, TIMER_RELOAD),
      m_LastDate(CClock::Now()),
      m_Host(&host),
      m_Program(program)
{
  SetSize(0, 0, 1, 1);
  static const struct
  {
    int id;
    void (CControlWindow::*handler)(wxCommandEvent&);
  } c_Handlers[] = {{CUSTOM_EVENT_EXECUTE_ACTION, &CControlWindow::OnExecuteCommand},
                    {CUSTOM_EVENT_REFRESH_SETTINGS, &CControlWindow::OnRefreshSettings},
                    {CUSTOM_EVENT_SHOW_MESSAGE, &CControlWindow::OnShowMessage},
                    {CUSTOM_EVENT_INSTALL_FILE, &CControlWindow::OnInstallCommand},
                    {CUSTOM_EVENT_RELOAD_CALENDAR, &CControlWindow::OnReloadComponents},
                    {CUSTOM_EVENT_WRITE_SETTING, &CControlWindow::OnWriteSetting},
                    {CUSTOM_EVENT_ADD_ITEM, &CControlWindow::OnAddCommand},
                    {CUSTOM_EVENT_SCRIPT_DOWNLOADED, &CControlWindow::OnScriptDownloaded},
                    {CUSTOM_EVENT_VERSION_DOWNLOADED, &CControlWindow::OnVersionDownloaded},
                    {CUSTOM_EVENT_CALENDAR_STATUS, &CControlWindow::OnUpdateStatus},
                    {CUSTOM_EVENT_ITEM_WRITTEN, &CControlWindow::OnEventWritten}};
  for (const auto& entry : c_Handlers)
    Bind(wxEVT_CUSTOM_EVENT, entry.handler, this, entry.id);
  Bind(wxEVT_DISPLAY_CHANGED, &CControlWindow::OnDisplayChanged, this);
  for (int id : {TIMER_TICK, TIMER_REDRAW, TIMER_RESUME, TIMER_TRAY_TOOLTIP, TIMER_RELOAD})
    Bind(wxEVT_TIMER, &CControlWindow::OnTimer, this, id);
  Bind(wxEVT_MENU, &CControlWindow::OnCommand, this, 100, 999);
  Bind(wxEVT_MENU, &CControlWindow::OnCommand, this, 4999, 5999);
  Bind(wxEVT_MENU, &CControlWindow::OnCommand, this, SCRIPT_MENU_FIRST_ID, SCRIPT_MENU_LAST_ID + 1);
  m_TickTimer.StartOnce(CTickTiming::WaitForNextSecond());
}

CControlWindow::~CControlWindow()
{
  if (m_MenuBar)
  {
    // The frame would delete an attached bar a second time.
    SetMenuBar(nullptr);
    delete m_MenuBar;
    m_MenuBar = nullptr;
  }
  ClearScriptTimers();
  ClearScriptHandlers();
  // Downloads still waiting or transferring are stopped and joined: none
  // may run on, or post to this window, once it is gone.
  for (size_t i = 0; i < m_Downloaders.GetCount(); ++i) CDownloadThread::Dispose(m_Downloaders[i]);
  m_Downloaders.Clear();
  m_DownloadGenerations.clear();
  CDownloadThread::Dispose(m_UpdateThread);
  m_UpdateThread = nullptr;
  m_ScriptMenus.clear();
  m_ScriptMenuItems.clear();
  // Held events may carry actions this window owns.
  for (auto& held : m_HeldEvents)
  {
    auto* command = dynamic_cast<wxCommandEvent*>(held.get());
    if (command && command->GetEventType() == wxEVT_CUSTOM_EVENT && command->GetId() == CUSTOM_EVENT_EXECUTE_ACTION)
      delete static_cast<Action*>(command->GetClientData());
  }
}

bool CControlWindow::TryBefore(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  const bool held = type == wxEVT_CUSTOM_EVENT || type == wxEVT_TIMER || type == wxEVT_MENU;
  if (!held || !m_Holding)
    return wxFrame::TryBefore(event);
  // One tick after the refresh stands for all the ticks it missed.
  if (type == wxEVT_TIMER)
  {
    for (auto& waiting : m_HeldEvents)
    {
      if (waiting->GetEventType() == wxEVT_TIMER && waiting->GetId() == event.GetId())
      {
        waiting.reset(event.Clone());
        return true;
      }
    }
  }
  m_HeldEvents.emplace_back(event.Clone());
  return true;
}

void CControlWindow::HoldEvents()
{
  m_Holding = true;
}

void CControlWindow::ReleaseHeldEvents()
{
  m_Holding = false;
  std::vector<std::unique_ptr<wxEvent>> held;
  held.swap(m_HeldEvents);
  for (auto& event : held)
    GetEventHandler()->AddPendingEvent(*event);
}

void CControlWindow::OnExecuteCommand(wxCommandEvent& event)
{
  std::unique_ptr<Action> action(static_cast<Action*>(event.GetClientData()));
  event.SetClientData(nullptr);
  if (action)
    m_Program.windows.ExecuteAction(action.get());
}

void CControlWindow::OnRefreshSettings(wxCommandEvent& /*event*/)
{
  m_Program.windows.RefreshSettings();
}

void CControlWindow::OnShowMessage(wxCommandEvent& event)
{
  const wxString text = event.GetString();
  const long flags = event.GetExtraLong();
  if (m_MessageDialog && m_MessageDialog->IsShown())
  {
    m_MessageDialog->AddMessage(flags & c_IconMask, text.BeforeFirst('\n'), text.AfterFirst('\n'));
    return;
  }
  if (m_MessageDialog)
  {
    m_MessageDialog->Destroy();
    m_MessageDialog = nullptr;
  }
  CDialogMessage* box =
      CDialogMessage::Create({&m_Program.settings, m_Program.windows}, nullptr, flags, text);
  if (!box)
    return;
  m_MessageDialog = box;
  box->Show();
  box->Raise();
}

void CControlWindow::OnInstallCommand(wxCommandEvent& event)
{
  CDropTarget::Install(m_Program, wxFileName(event.GetString()), wxFileName(), event.GetInt() != 0);
}

void CControlWindow::OnReloadComponents(wxCommandEvent& event)
{
  const wxString calendarId = event.GetString();
  CLog::DebugArgs(L"Reloading components for calendar %s in 500 millisecs...", calendarId);
  m_ReloadTimer.StartOnce(c_ReloadDelayMs);
  m_ReloadCalendars.insert(calendarId);
}

void CControlWindow::OnWriteSetting(wxCommandEvent& event)
{
  // Calendar kinds store tokens and auth codes this way: the log shows
  // where a value went, never the value.
  const wxArrayString parts = CUtil::ParseStrings(event.GetString(), L";");
  if (parts.size() != 2 && parts.size() != 3)
  {
    CLog::WarningArgs(L"The setting doesn't contain all components: %s;%s;%s",
                      parts.empty() ? wxString() : parts[0], parts.size() > 1 ? parts[1] : wxString(),
                      CSecretFilter::c_Removed);
    return;
  }
  // Calendar kinds name their group "kind/calendar id", which the kinds read
  // back as two nested groups; the id itself may hold a "/", so only the
  // first one divides.
  wxString group, kindGroup, idGroup;
  wxConfigBase* settings = wxConfigBase::Get(false);
  const wxString kind = parts[0].BeforeFirst(L'/');
  const bool nested = parts[0].Find(L'/') != wxNOT_FOUND;
  bool named = CConfig::EncodeGroupName(kind, kindGroup);
  if (named && nested)
    named = CConfig::EncodeGroupName(parts[0].AfterFirst(L'/'), idGroup);
  group = nested ? kindGroup + L"/" + idGroup : kindGroup;
  if (!settings || !named)
  {
    CLog::WarningArgs(L"CControlWindow::OnWriteSetting(): Unable to write to the section (%s)", parts[0]);
    return;
  }
  const wxString previous = settings->GetPath();
  settings->SetPath(L"/" + group);
  // Deleting the last entry of a group also leaves the group, so a value is
  // written over the old one instead of after a delete.
  if (parts.size() == 3)
    settings->Write(parts[1], parts[2]);
  else
    settings->DeleteEntry(parts[1], true);
  settings->SetPath(previous);
  settings->Flush();
  if (parts.size() == 3)
    CLog::DebugArgs(L"Wrote setting (%s) %s=%s", parts[0], parts[1], CSecretFilter::c_Removed);
  else
    CLog::DebugArgs(L"Cleared setting (%s) %s", parts[0], parts[1]);
}

void CControlWindow::OnAddCommand(wxCommandEvent& event)
{
  const wxString text = event.GetString();
  wxArrayString targets;
  IcalComponentPtr component = CQuickAdd::ParseString(text, targets, &m_Program.settings);
  if (!component)
  {
    CDialogMessage::Error(nullptr, _("Parse Error!"), _("Unable to create a new item from the string:\n") + text);
    return;
  }
  const bool task = icalcomponent_isa(component.get()) == ICAL_VTODO_COMPONENT;
  CHandlerArray chosen;
  // The settings' calendar list gives the order: the store's own map has
  // none, and "the first candidate" must be the same one every time.
  for (const wxString& calendarId : m_Program.settings.m_Calendars)
  {
    CCalendarHandler* handler = m_Program.store.FindHandler(calendarId);
    if (!handler || !handler->m_Enabled || handler->m_ReadOnly ||
        !(m_Program.kinds.GetHandlerFlags(handler, task) & (task ? 0x40 : 0x20)))
      continue;
    if (targets.empty())
    {
      chosen.Add(handler);
      break;
    }
    if (targets.Index(handler->m_CalendarId, true) != wxNOT_FOUND)
      chosen.Add(handler);
  }
  if (chosen.empty())
  {
    CDialogMessage::Error(nullptr, _("Create Error!"), _("Unable to select the target calendar for the item."));
    return;
  }
  // No flush: the next tick flushes and redraws.
  m_Program.store.AddComponent(std::move(component), chosen, CCalendarManager::MODE_SAVE);
}



void CControlWindow::OnUpdateStatus(wxCommandEvent& event)
{
  CStringMap values;
  static const wchar_t* const c_Status[] = {L"ok", L"offline", L"sync"};
  const int status = event.GetInt();
  if (status >= 0 && status < 3)
    values[L"status"] = c_Status[status];
  values[L"calendar"] = event.GetString();
  HandleLuaEvent(1001, values);
  if (CTrayIcon* tray = m_Host->GetTrayIcon())
    tray->SetStatus(status, event.GetString());
}

void CControlWindow::OnEventWritten(wxCommandEvent& event)
{
  // An editor that closes on the report leaves the list on the way, and
  // one that closed before it never hears it.
  const CDialogComponentArray editors = m_Editors;
  for (CDialogComponent* editor : editors)
    if (m_Editors.Index(editor) != wxNOT_FOUND)
      editor->SetEventWritten(event.GetExtraLong() != 0, event.GetString(), CWriteReport::UidsOf(event));
}

void CControlWindow::OnDisplayChanged(wxDisplayChangedEvent& /*event*/)
{
  wxDisplay::InvalidateCache();
  m_RedrawTimer.StartOnce(c_DisplayChangeRedrawMs);
}

void CControlWindow::OnTimer(wxTimerEvent& event)
{
  // The tick keeps to the clock's whole seconds, where the skin windows'
  // ticks come too: one wake a second for all of them.
  if (event.GetId() == TIMER_TICK)
    m_TickTimer.StartOnce(CTickTiming::WaitForNextSecond());
  switch (event.GetId())
  {
    case TIMER_REDRAW:
      m_Program.windows.Redraw(CProgramActions::eRedraw::AllRenewed);
      if (CTrayIcon* tray = m_Host->GetTrayIcon())
        tray->UpdateIcon(true);
      break;
    case TIMER_RESUME:
    {
      CLog::Debug(L"Got resume timer event. Reloading the components...");
      HandleLuaEvent(1000, CStringMap());
      wxCommandEvent all(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_RELOAD_CALENDAR);
      OnReloadComponents(all);
      break;
    }
    case TIMER_TRAY_TOOLTIP:
      ShowTrayTooltip();
      break;
    case TIMER_RELOAD:
    {
      CStringSet waiting;
      waiting.swap(m_ReloadCalendars);
      for (const wxString& calendarId : waiting)
        ReloadComponents(calendarId);
      break;
    }
    default:
      RunTick();
      break;
  }
}

void CControlWindow::RunTick()
{
  // What the sync threads filed goes live here; the store's change notice
  // brings the redraw.
  bool allWritten = true;
  m_Program.store.FlushComponents(allWritten);

  CConfig& config = m_Program.settings;
  // Written once a whole tick has passed without a new request.
  int pending = config.m_PendingSaves;
  if (pending != 0 && pending == m_LastSaveCount)
  {
    config.Save(true);
    pending = 0;
  }
  m_LastSaveCount = pending;

  const wxDateTime now = CClock::Now();
  bool dateChanged = false;
  if (now.IsValid() && (!m_LastDate.IsValid() || now.GetDay() != m_LastDate.GetDay() ||
                        now.GetMonth() != m_LastDate.GetMonth() || now.GetYear() != m_LastDate.GetYear()))
  {
    dateChanged = true;
    m_LastDate = now;
    m_Program.windows.SetDisplayMonth(now);
    m_Program.windows.Redraw(CProgramActions::eRedraw::All);
    // Away from midnight the computer probably slept through the change;
    // what woke with it settles first, then everything is drawn again.
    if (now.GetHour() != 0 || now.GetMinute() != 0)
      m_RedrawTimer.StartOnce(c_DateChangeRedrawMs);
    if (config.m_AutomaticBackups.m_Value > 0)
      m_Host->OrganizeBackups(config.m_AutomaticBackups.m_Value);
  }

  // The first tick's today window waits for the start's calendars.
  const bool waitForCalendars = m_FirstTick && m_Host->IsLoadingCalendars();
  if ((dateChanged || m_FirstTick) && !waitForCalendars && config.m_EventsInTray.m_Value)
  {
    if (config.m_ShowTrayIcon.m_Value)
      m_TrayTooltipTimer.StartOnce(c_TrayTooltipDelayMs);
    m_FirstTick = false;
    ShowTodayWindow(false);
  }
  // The one sign that the start has put up what it shows, the today window
  // last: what waits for the start's windows (a person reading the log, a
  // test) waits for this line instead of a time. A reminder comes with its
  // own tick.
  if (!m_StartShown && !m_Host->IsLoadingCalendars())
  {
    m_StartShown = true;
    CLog::Debug(L"The start's windows are shown");
  }

  if (IsShown())
    Hide();
}

void CControlWindow::ShowTrayTooltip()
{
  SkinData* skins = LoadedSkins(*m_Host);
  CTrayIcon* tray = m_Host->GetTrayIcon();
  if (!skins || !skins->tooltipWindow || !tray)
    return;
  const wxPoint position = tray->GetIconPos();
  if (position.x == -1 || position.y == -1)
    return;
  const wxPoint onScreen = CUtil::MapRectangleToScreen(wxRect(position, wxSize(0, 0)), 20, 0, true);
  skins->tooltipWindow->ShowTrayTooltip(onScreen, m_Program.settings.m_TrayShowDurationSecs.m_Value * 1000);
}

void CControlWindow::ReloadComponents(const wxString& calendarId)
{
  CCalendarManager& manager = m_Program.store;
  manager.Clear(calendarId, false);
  for (const wxString& id : m_Program.settings.m_Calendars)
  {
    CCalendarHandler* handler = manager.FindHandler(id);
    if (handler && handler->m_Enabled && (calendarId.empty() || calendarId == id))
      handler->Read();
  }
  bool allWritten = true;
  manager.FlushComponents(allWritten);
}

void CControlWindow::ShowTodayWindow(bool always)
{
  CSkinSession* session = m_Host->Session();
  if (!session || !session->Skins().todayWindow)
    return;
  SkinData& skins = session->Skins();
  CWindowContainer* today = skins.todayWindow.get();
  today->Initialize(false);
  const wxString skin = today->GetSkinName();
  CWindowManager* windows = session->WindowManager();
  if (windows && windows->HasValue(skin, today->m_Name))
  {
    const wxRect stored(windows->GetPosition(skin, today->m_Name), today->m_Size);
    today->Move(CUtil::MapRectangleToScreen(stored, today->m_Size.x, today->m_Size.y, true), false);
  }
  else
  {
    // Its first place: with the other windows along the work area's edge,
    // on none of them, and kept there from then on.
    const int display = wxDisplay::GetFromPoint(wxPoint(0, 0));
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    today->Move(CEdgeLayout(area).Next(today->m_Size), false);
    if (windows)
    {
      today->Move(windows->FreePosition(&skins, today, today->m_Position, CEdgeLayout::c_Gap), false);
      if (today->Settings().SaveWindowPosition() != 0)
        windows->SetPosition(skin, today->m_Name, today->m_Position);
    }
  }
  today->m_Impl.SetZPosition(static_cast<ePosition>(today->m_ZPosition));
  today->RedrawWindow(true, true);
  if (m_Program.settings.m_TransparencyType.Get(skin, today->m_Name) != 0)
    today->ShowWindow(false);
  if (always)
  {
    today->m_Impl.Show(true);
    today->m_State = CWindowBase::STATE_TODAY;
  }
}

void CControlWindow::HideTodayWindow()
{
  SkinData* skins = LoadedSkins(*m_Host);
  if (skins && skins->todayWindow)
    skins->todayWindow->HideWindow(false);
}

void CControlWindow::ResumePower()
{
  const CConfig& config = m_Program.settings;
  const int resumeDelay = config.m_ResumeDelaySecs.m_Value;
  CLog::DebugArgs(L"Resuming the power in %i secs...", resumeDelay);
  if (resumeDelay <= 0)
    return;
  const int startupDelay = config.m_StartupDelaySecs.m_Value;
  // 64-bit seconds: no end in 2038.
  const wxDateTime now = CClock::Now();
  const long long seconds = now.IsValid() ? now.GetValue().GetValue() / 1000 : -1;
  const long long reference = seconds + resumeDelay - startupDelay;
  m_Host->SetStartTime(reference);
  CLog::DebugArgs(L"Startup time set to %lld. Next check in %lld. Time is now %lld.", reference,
                  reference + startupDelay, seconds);
  m_ResumeTimer.StartOnce(resumeDelay * 1000);
}

void CControlWindow::OnComputerWoke()
{
  ResumePower();
}

void CControlWindow::OnScreensChanged()
{
  wxDisplayChangedEvent event;
  GetEventHandler()->ProcessEvent(event);
}

void CControlWindow::OnApplicationActivated()
{
  InstallMenuBar();
}

void CControlWindow::OnFileDropped(const wxString& path)
{
  CDropTarget::Install(m_Program, wxFileName(path), wxFileName(), false);
}

void CControlWindow::SetMenuDate(wxDateTime date)
{
  m_MenuDate = date;
  CLog::DateTime(CLog::LOG_DEBUG, L"Menu date", date, false);
}

void CControlWindow::RegisterHotkeys()
{
  // No global hotkeys on this platform.
}

void CControlWindow::UnregisterHotkeys()
{
  // No global hotkeys on this platform.
}

void CControlWindow::OnHotkey(wxKeyEvent& /*event*/)
{
  // No global hotkeys on this platform.
}

void CControlWindow::CreateScriptTimer(int interval, int functionRef, const wxString& name)
{
  auto record = std::make_unique<TimerData>();
  record->timer = std::make_unique<wxTimer>(this, wxID_ANY);
  record->id = record->timer->GetId();
  record->function = functionRef;
  record->name = name;
  Bind(wxEVT_TIMER, &CControlWindow::OnScriptTimer, this, record->id);
  record->timer->Start(interval);
  m_ScriptTimers.push_back(std::move(record));
}

void CControlWindow::ClearScriptTimers()
{
  // The references die with the script state that the refresh replaces
  // next; so do the downloads that state started.
  ++m_ScriptGeneration;
  for (auto& record : m_ScriptTimers)
  {
    record->timer->Stop();
    Unbind(wxEVT_TIMER, &CControlWindow::OnScriptTimer, this, record->id);
  }
  m_ScriptTimers.clear();
}

void CControlWindow::SetLuaEventHandler(int functionRef, int eventId, wxString extra)
{
  auto record = std::make_unique<LuaHandlerData>();
  record->eventId = eventId;
  record->function = functionRef;
  record->extra = extra;
  m_LuaHandlers.push_back(std::move(record));
}

void CControlWindow::HandleLuaEvent(int eventId, const CStringMap& values)
{
  lua_State* state = ScriptState(*m_Host);
  if (!state)
    return;
  // A handler may register another one: the count is read each time.
  for (size_t i = 0; i < m_LuaHandlers.size(); ++i)
  {
    if (m_LuaHandlers[i]->eventId != eventId)
      continue;
    const int function = m_LuaHandlers[i]->function;
    const wxString extra = m_LuaHandlers[i]->extra;
    lua_rawgeti(state, LUA_REGISTRYINDEX, function);
    if (values.empty())
    {
      lua_pushnil(state);
    }
    else
    {
      lua_newtable(state);
      for (const auto& entry : values)
      {
        PushString(state, entry.first);
        PushString(state, entry.second);
        lua_settable(state, -3);
      }
    }
    PushString(state, extra);
    CallScript(state, 2, L"CControlWindow::HandleLuaEvent()", L"Script event callback failed");
  }
}

bool CControlWindow::CallScript(lua_State* state, int arguments, const wchar_t* origin,
                                const wchar_t* failure, int results)
{
  const wxString what = wxString::Format(L"%s (%s)", failure, ScriptOf(state, -(arguments + 1)));
  return CLuaCall::Protected(state, arguments, results, origin, what);
}

void CControlWindow::ClearScriptHandlers()
{
  m_LuaHandlers.clear();
}

void CControlWindow::RegisterMenu(CContextMenu* menu, const wxArrayString& values, int functionRef)
{
  m_ScriptMenus.emplace_back(menu);
  for (const wxString& value : values)
  {
    auto record = std::make_unique<LuaMenuItemData>();
    record->function = functionRef;
    record->value = value;
    m_ScriptMenuItems.push_back(std::move(record));
  }
}

void CControlWindow::ClearScriptMenus()
{
  // The item records stay: later menus number their items after them.
  // Items lent to an open main context menu now go with it.
  m_LentScriptItems.clear();
  m_ScriptMenus.clear();
}

void CControlWindow::CreateScriptDownloader(const wxString& url, int functionRef, const wxString& element,
                                            const wxString& skin, const wxString& user)
{
  auto thread = std::make_unique<CDownloadThread>(this, url, functionRef, element, skin, user, wxEVT_CUSTOM_EVENT,
                                                  CUSTOM_EVENT_SCRIPT_DOWNLOADED);
  if (!thread->Start())
  {
    CLog::ErrorArgs(L"Unable to start the download thread (%i)", static_cast<int>(wxTHREAD_NO_RESOURCE));
    return;
  }
  m_DownloadGenerations[thread.get()] = m_ScriptGeneration;
  m_Downloaders.Add(thread.release());
}

void CControlWindow::OnScriptTimer(wxTimerEvent& event)
{
  auto found = std::find_if(m_ScriptTimers.begin(), m_ScriptTimers.end(),
                            [&](const std::unique_ptr<TimerData>& record) { return record->id == event.GetId(); });
  lua_State* state = ScriptState(*m_Host);
  if (found == m_ScriptTimers.end() || !state)
    return;
  const int function = (*found)->function;
  const int id = (*found)->id;
  lua_rawgeti(state, LUA_REGISTRYINDEX, function);
  PushString(state, (*found)->name);
  if (!CallScript(state, 1, L"CControlWindow::OnScriptTimer()", L"Script timer callback failed", 1))
    return;
  const bool stop = lua_isboolean(state, -1) && !lua_toboolean(state, -1);
  lua_pop(state, 1);
  if (!stop)
    return;
  // The callback may have cleared or added timers: look the record up again.
  found = std::find_if(m_ScriptTimers.begin(), m_ScriptTimers.end(),
                       [&](const std::unique_ptr<TimerData>& record) { return record->id == id; });
  if (found == m_ScriptTimers.end())
    return;
  luaL_unref(state, LUA_REGISTRYINDEX, function);
  (*found)->timer->Stop();
  Unbind(wxEVT_TIMER, &CControlWindow::OnScriptTimer, this, id);
  m_ScriptTimers.erase(found);
}

void CControlWindow::OnScriptDownloaded(wxCommandEvent& event)
{
  CDownloadThread* thread = static_cast<CDownloadThread*>(event.GetClientData());
  if (!thread || m_Downloaders.Index(thread) == wxNOT_FOUND)
    return;
  const auto generation = m_DownloadGenerations.find(thread);
  const bool current = generation != m_DownloadGenerations.end() && generation->second == m_ScriptGeneration;
  lua_State* state = ScriptState(*m_Host);
  // A download of a script state that a refresh replaced: its reference
  // means nothing in the new state.
  if (current && state)
  {
    lua_rawgeti(state, LUA_REGISTRYINDEX, thread->GetTag());
    lua_pushinteger(state, event.GetInt());
    if (!thread->GetFirstText().empty())
    {
      SkinData* skins = LoadedSkins(*m_Host);
      auto skin = skins ? skins->skins.find(thread->GetSecondText()) : CSkinMap::iterator();
      if (skins && skin != skins->skins.end() && skin->second)
        skin->second->CreateElement(thread->GetData(), CDownloadThread::DecodeUrl(thread->GetAddress()),
                                    thread->GetFirstText());
      else
        CLog::WarningArgs(L"No such skin: %s", thread->GetSecondText());
      lua_pushnil(state);
    }
    else
    {
      // Read by the length, 0 bytes inside included: only a successful
      // download carries the one closing 0 byte, which is not data.
      const wxMemoryBuffer& data = thread->GetData();
      const char* bytes = static_cast<const char*>(data.GetData());
      size_t length = data.GetDataLen();
      const int status = event.GetInt();
      if (status >= 200 && status <= 299 && length > 0 && bytes[length - 1] == '\0')
        --length;
      lua_pushlstring(state, length ? bytes : "", length);
    }
    PushString(state, thread->GetExtraText());
    CallScript(state, 3, L"CControlWindow::OnScriptDownloaded()", L"Script download callback failed");
    luaL_unref(state, LUA_REGISTRYINDEX, thread->GetTag());
  }
  m_Downloaders.Remove(thread);
  m_DownloadGenerations.erase(thread);
  CDownloadThread::Dispose(thread);
}

void CControlWindow::CheckForUpdates()
{
  m_UpdateThread = StartUpdateCheckThread(this, false);
}

CDownloadThread* CControlWindow::StartUpdateCheckThread(wxEvtHandler* receiver, bool force)
{
  CConfig* config = CConfig::Current();
  const int mode = config ? config->m_CheckForUpdates.m_Value : 0;
  wxString address;
  if (mode == 1 || force)
    address = UpdateAddress(c_ReleaseKey, c_ReleaseAddress);
  else if (mode == 2)
    address = UpdateAddress(c_BetaKey, c_BetaAddress);
  else
    return nullptr;
  auto thread = std::make_unique<CDownloadThread>(receiver, address, 0, wxString(), wxString(), wxString(),
                                                  wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_VERSION_DOWNLOADED);
  if (!thread->Start())
  {
    CLog::ErrorArgs(L"Unable to start the download thread (%i)", static_cast<int>(wxTHREAD_NO_RESOURCE));
    return nullptr;
  }
  return thread.release();
}

wxString CControlWindow::ReadVersionText(const CDownloadThread* thread, int status)
{
  // An error page is no version text: a failed check reads as nothing.
  if (!thread || status < 200 || status > 299)
    return wxString();
  return thread->GetText();
}

void CControlWindow::OnVersionDownloaded(wxCommandEvent& event)
{
  CDownloadThread* thread = static_cast<CDownloadThread*>(event.GetClientData());
  if (!m_UpdateThread || thread != m_UpdateThread)
    return;
  const wxString text = ReadVersionText(thread, event.GetInt());
  // Forgotten before the question, whose loop may deliver more events.
  m_UpdateThread = nullptr;
  CDownloadThread::Dispose(thread);
  ComparePlumetraVersion(text, this, false);
}

void CControlWindow::ComparePlumetraVersion(wxString text, wxWindow* parent, bool verbose)
{
  text.Trim(true).Trim(false);
  text.Truncate(c_VersionTextMax);
  const wxArrayString parts = wxSplit(text, L'.', L'\0');
  wxArrayString used;
  for (const wxString& part : parts)
  {
    if (!part.empty())
      used.Add(part);
  }
  long long major = 0, minor = 0, patch = 0, build = 0;
  bool readable = false;
  if (used.size() >= 2)
    readable = used[0].ToLongLong(&major) && used[1].ToLongLong(&minor);
  if (!readable)
    major = minor = 0;
  const auto readBuild = [&build](const wxString& part)
  {
    wxString number = L"0" + part.Mid(1);
    if (!number.ToLongLong(&build))
      build = 0;
  };
  if (used.size() >= 3)
  {
    if (used[2].StartsWith(L"b"))
      readBuild(used[2]);
    else if (!used[2].ToLongLong(&patch))
      patch = 0;
  }
  if (used.size() == 4 && used[3].StartsWith(L"b"))
    readBuild(used[3]);

  // Compared part by part: a large minor or patch may not spill into the
  // part above it, nor a large major wrap the comparison around.
  const bool newer = build > c_BuildNumber || std::make_tuple(major, minor, patch) >= std::make_tuple(2LL, 13LL, 2LL);
  if (readable && newer)
  {
    CLog::DebugArgs(L"Version %s available.", text);
    if (CMessagePresenter::Question(parent, _("New version found!"),
                                    wxString::Format(_("Version %s is available.\nDo you want to go to the website now?"),
                                                     text)) == wxID_YES)
      CLauncher::OpenUrl(build > 0 ? UpdateAddress(c_BetaPageKey, c_BetaPageAddress)
                                   : UpdateAddress(c_HomeKey, c_HomeAddress));
    return;
  }
  if (!verbose)
  {
    CLog::Debug(L"No new version available.");
    return;
  }
  if (readable)
    CMessagePresenter::Information(parent, _("No updates available."), _("You have the most recent version of Plumetra."));
  else
    CMessagePresenter::Warning(parent, _("Unable to check for updates."),
                               _("The version information could not be downloaded or read. Please try again later."));
}
