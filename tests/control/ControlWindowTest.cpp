/*
 * Drives a control window by hand and checks what reaches the script state, the settings store,
 * the calendar store and the skins' windows. CTestHost plays the window's host and owns the Lua
 * state, while CTestActions sits behind the test program and writes what it is asked to do into
 * fields of that same host, so a test reads both from m_Host. The fixtures build on
 * ControlWindowTest: LocalCalendars adds calendar files, DateChange adds a pinned clock and a
 * today window on top of those, and ScriptDownloads adds a file server. Tests either call a
 * handler directly with a made-up event or post one and pump the loop.
 */
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <lua.hpp>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "common/TextFiles.h"
#include "common/BareSkin.h"
#include "common/LoopbackServer.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "windows/ContextMenu.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "windows/CustomEvent.h"
#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "shell/HostBridge.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"
#include "windows/WindowTooltip.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Runs the toolkit's loop for real time, so that timers fire, until `done`
// or `ms` have passed; true when done.
using testing_seams::PumpUntil;

// The condition never holds, so the whole time runs out. This is for checks that nothing more
// happens after the event that was waited for.
void PumpFor(int ms)
{
  PumpUntil(ms, [] { return false; });
}

using testing_files::ReadText;
using testing_files::WriteText;

// A host with a script state; it notes the backups it was asked for, and
// CTestActions notes here the actions run and the redraws and displayed
// months asked for. The skins and the window manager are the test's, when it
// gives them.
class CTestHost : public CControlHost
{
 public:
  // A new state has no libraries; without this call the chunks could not use error().
  CTestHost() : m_State(luaL_newstate()) { luaL_openlibs(m_State); }
  // Closing the state ends every registry reference taken from it, so the window that was given
  // such references has to be gone by then. The fixture deletes it in TearDown, before its members
  // are destroyed.
  ~CTestHost() override { lua_close(m_State); }

  SkinData* GetSkinData() override { return m_Skins; }
  CWindowManager* GetWindowManager() override { return m_Windows; }
  CTrayIcon* GetTrayIcon() override { return nullptr; }
  lua_State* GetScriptState() override { return m_State; }
  void OrganizeBackups(int keep) override { m_Backups.push_back(keep); }
  void SetStartTime(long long) override {}
  bool IsLoadingCalendars() override { return false; }

  // Runs a chunk; returns a registry reference to the value it returns.
  int Reference(const char* chunk)
  {
    // On failure the error message lies on top of the stack, which is what gets printed. luaL_ref
    // then pops the top value, so a chunk has to return exactly one value for the stack to end as
    // it began.
    EXPECT_EQ(LUA_OK, luaL_dostring(m_State, chunk)) << lua_tostring(m_State, -1);
    return luaL_ref(m_State, LUA_REGISTRYINDEX);
  }
  // Reads the global as text: the number 3 gives "3", while nil, a boolean or a table gives an
  // empty string. Tests rely on that to see that a callback never set a global.
  std::string Global(const char* name)
  {
    lua_getglobal(m_State, name);
    const char* text = lua_tostring(m_State, -1);
    // Copied before the pop, because Lua may collect the text once its value has left the stack.
    std::string value = text ? text : "";
    lua_pop(m_State, 1);
    return value;
  }

  lua_State* m_State;
  std::vector<wxString> m_Actions;
  // Null unless a fixture sets it, as DateChange does at the end of its SetUp.
  SkinData* m_Skins = nullptr;
  CWindowManager* m_Windows = nullptr;
  std::vector<Clock::time_point> m_Redraws;      // without renewing
  std::vector<Clock::time_point> m_FullRedraws;  // with the desktop copied again
  std::vector<wxDateTime> m_Months;
  std::vector<int> m_Backups;
};

// The program's actions the control window runs, noted in its host's fields;
// the loaded skins, the window manager and the script state are the
// application's.
class CTestActions : public testing_seams::CQuietWindowHost
{
 public:
  explicit CTestActions(CTestHost& host) : m_Host(host) {}
  // The getters here answer from the application and not from m_Host. A test that fills
  // wxGetApp().m_SkinData reaches code asking through this host; m_Host.m_Skins reaches code
  // asking through the other one.
  SkinData* GetSkinData() override { return wxGetApp().m_SkinData.get(); }
  CWindowManager* GetWindowManager() override { return wxGetApp().m_WindowManager.get(); }
  lua_State* GetScriptState() override { return wxGetApp().m_LuaState.get(); }
  // Keeps the name alone, so the note stays valid however long the action itself lives.
  void ExecuteAction(Action* action) override { m_Host.m_Actions.push_back(action->name); }
  // Only AllRenewed counts as a full redraw; any other kind is noted in m_Redraws.
  void Redraw(eRedraw kind) override
  {
    (kind == eRedraw::AllRenewed ? m_Host.m_FullRedraws : m_Host.m_Redraws).push_back(Clock::now());
  }
  void SetDisplayMonth(const wxDateTime& date) override { m_Host.m_Months.push_back(date); }

 private:
  CTestHost& m_Host;
};

// The times of the store's change notices.
class CNoticeTimes : public CCalendarObserver
{
 public:
  explicit CNoticeTimes(CCalendarManager& store) : m_Registration(store.AddObserver(this)) {}
  void OnCalendarsChanged(const CStoreChange& /*change*/) override { m_Changes.push_back(Clock::now()); }
  void OnComponentRemoved(const wxString&, const CStoreChange&) override {}

  // Declared before m_Registration, so the list exists when the observer is registered and is
  // destroyed only after the registration is.
  std::vector<Clock::time_point> m_Changes;

 private:
  CCalendarObserverRegistration m_Registration;
};

// The program's settings are the current ones while the test runs; its
// windows are the application's, whose skins some tests fill.
struct ControlWindowTest : ::testing::Test
{
  void SetUp() override
  {
    // This comes before the window is built, so that its constructor already meets the test's
    // settings as the current ones.
    CConfig::SetCurrent(&m_Program.settings);
    m_Window = new CControlWindow(m_Host, m_Program.Context());
  }
  void TearDown() override
  {
    // The window goes while the test's settings are still current; the reverse order would let its
    // destructor run against the previous ones.
    delete m_Window;
    CConfig::SetCurrent(m_PreviousSettings);
  }
  // Handles what is already queued and returns without waiting for timers; a test that needs real
  // time uses PumpUntil or PumpFor.
  void Pump() { wxTheApp->ProcessPendingEvents(); }

  // The order of these members matters: m_Actions refers to m_Host, and m_Program is handed the
  // address of m_Actions, so each has to exist before the next is built.
  CTestHost m_Host;
  CTestActions m_Actions{m_Host};
  testing_seams::TestProgram m_Program{&m_Actions};
  // Read while the fixture is constructed, before SetUp replaces the current settings, so TearDown
  // has the right ones to put back.
  CConfig* m_PreviousSettings = CConfig::Current();
  CControlWindow* m_Window = nullptr;
};
}  // namespace

// Each row fires its timer up to three times by hand. A callback that returns false is dropped
// after the first call, so the loop ends with fired at 1; one that returns nothing or raises an
// error reaches 3 and stays registered.
TEST_F(ControlWindowTest, ScriptTimerEndsOnlyWhenItsCallbackReturnsFalse)
{
  struct Row
  {
    const char* name;
    // Placed after the counting code inside the callback, so a call is counted even when the body
    // raises an error.
    const char* body;
    int firesAfterThree;
    bool stillRegistered;
  };
  const Row rows[] = {{"returns nothing", "", 3, true},
                      {"returns false", "do return false end", 1, false},
                      {"raises an error", "error('broken')", 3, true}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    luaL_dostring(m_Host.m_State, "fired = 0");
    const std::string chunk =
        std::string("return function(name) fired = fired + 1; seen = name; ") + row.body + " end";
    // The interval is a minute, far longer than the test takes, so the calls counted are the ones
    // made by hand below.
    m_Window->CreateScriptTimer(60000, m_Host.Reference(chunk.c_str()), "clock");
    // The check for an empty list keeps back() valid once a callback has ended its own timer.
    for (int fire = 0; fire < 3 && !m_Window->m_ScriptTimers.empty(); ++fire)
    {
      // The event is the handler's only argument, so it has to carry the timer of the registered
      // entry.
      wxTimerEvent event(*m_Window->m_ScriptTimers.back()->timer);
      m_Window->OnScriptTimer(event);
    }
    EXPECT_EQ(std::to_string(row.firesAfterThree), m_Host.Global("fired"));
    EXPECT_EQ("clock", m_Host.Global("seen"));
    EXPECT_EQ(row.stillRegistered, !m_Window->m_ScriptTimers.empty());
    // The checks look at the whole list, so a timer left over from this row would spoil the next
    // one.
    m_Window->ClearScriptTimers();
  }
}

// Two handlers listen to 1001 and one, registered between them, to 1002. The status event runs the
// two in order, each with its own extra text; the number 2 arrives as the status "sync" and the
// string as the calendar.
TEST_F(ControlWindowTest, StatusEventReachesEveryHandlerInRegistrationOrder)
{
  luaL_dostring(m_Host.m_State, "log = ''");
  const char* handler = "return function(t, extra) log = log .. extra .. ':' .. t.status .. ':' .. t.calendar .. ';' end";
  m_Window->SetLuaEventHandler(m_Host.Reference(handler), 1001, "first");
  m_Window->SetLuaEventHandler(m_Host.Reference("return function(t) log = log .. 'other;' end"), 1002, "");
  m_Window->SetLuaEventHandler(m_Host.Reference(handler), 1001, "second");
  wxCommandEvent status(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_CALENDAR_STATUS);
  status.SetInt(2);
  status.SetString("Work");
  // The event is queued as a copy and handled in Pump, so its dispatch to the window's handler is
  // tested as well.
  m_Window->GetEventHandler()->AddPendingEvent(status);
  Pump();
  EXPECT_EQ("first:sync:Work;second:sync:Work;", m_Host.Global("log"));
}

// A failing callback is logged with our caller, the script it came from and
// the script's message, and leaves the stack as it was.
TEST_F(ControlWindowTest, AFailingCallbackNamesItsScript)
{
  lua_State* state = m_Host.m_State;
  auto fromScript = [state](const char* message) {
    const std::string chunk = std::string("return function() error('") + message + "') end";
    EXPECT_EQ(LUA_OK, luaL_loadbuffer(state, chunk.data(), chunk.size(), "@skins/Clear/events.lua"));
    // Running the chunk leaves the function it returns on the stack; luaL_ref moves it into the
    // registry.
    EXPECT_EQ(LUA_OK, lua_pcall(state, 0, 1, 0));
    return luaL_ref(state, LUA_REGISTRYINDEX);
  };
  m_Window->SetLuaEventHandler(fromScript("event broke"), 1002, L"");
  m_Window->HandleLuaEvent(1002, CStringMap());
  m_Window->CreateScriptTimer(60000, fromScript("timer broke"), "clock");
  wxTimerEvent fire(*m_Window->m_ScriptTimers.back()->timer);
  m_Window->OnScriptTimer(fire);
  // The path is expected twice in each line: once in brackets, added by the window, and once at
  // the start of Lua's own message.
  for (const wchar_t* logged :
       {L"CControlWindow::HandleLuaEvent(): Script event callback failed (skins/Clear/events.lua): "
        L"skins/Clear/events.lua:1: event broke",
        L"CControlWindow::OnScriptTimer(): Script timer callback failed (skins/Clear/events.lua): "
        L"skins/Clear/events.lua:1: timer broke"})
    EXPECT_TRUE(testing_seams::LogContains(logged)) << wxJoin(testing_seams::LogLines(), '\n');
  // A failed call leaves its error message on the stack, so an entry that was not popped would
  // show here and pile up with every further failure.
  EXPECT_EQ(0, lua_gettop(state));
  m_Window->ClearScriptTimers();
  m_Window->ClearScriptHandlers();
}

// Button actions go through event 2000 so that a full refresh holds them.
TEST_F(ControlWindowTest, ActionsWaitWhileEventsAreHeld)
{
  m_Window->HoldEvents();
  wxCommandEvent run(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_EXECUTE_ACTION);
  run.SetClientData(new Action{"OnClick", {}, {}});
  m_Window->GetEventHandler()->AddPendingEvent(run);
  // An event without an action must run nothing. If it left a note too, the count after the
  // release would be 2 instead of 1.
  wxCommandEvent empty(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_EXECUTE_ACTION);
  m_Window->GetEventHandler()->AddPendingEvent(empty);
  Pump();
  EXPECT_TRUE(m_Host.m_Actions.empty());
  // The release is followed by another Pump, since the events that were held are handled from the
  // loop and not looked for right after this call.
  m_Window->ReleaseHeldEvents();
  Pump();
  ASSERT_EQ(1u, m_Host.m_Actions.size());
  EXPECT_EQ("OnClick", m_Host.m_Actions[0]);
}

// The rows share one store and depend on their order: Token goes from "old" to "abc", stays "abc"
// through the refused request, is deleted by the third and must still be missing after the fourth.
TEST_F(ControlWindowTest, WriteSettingWritesDeletesOrRefuses)
{
  wxFileName file(wxFileName::CreateTempFileName("control"));
  auto* settings = new wxFileConfig(wxString(), wxString(), file.GetFullPath(), wxString(), wxCONFIG_USE_LOCAL_FILE);
  // Set hands back the store that was current until now; it is kept so that the test can restore
  // it.
  wxConfigBase* previous = wxConfigBase::Set(settings);
  settings->Write("/Work/Token", "old");
  struct Row
  {
    const char* request;
    const char* expected;  // "" when the key is gone
  };
  const Row rows[] = {{"Work;Token;abc", "abc"},
                      {"Work;Token;a;b", "abc"},  // a value with ";" is refused
                      {"Work;Token;", ""},        // an empty value deletes
                      {"../Other;Token;x", ""}};  // never another group
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.request);
    wxCommandEvent write(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_WRITE_SETTING);
    write.SetString(row.request);
    m_Window->OnWriteSetting(write);
    // The default is empty, so a missing key and an empty value read alike here.
    EXPECT_EQ(wxString(row.expected), settings->Read("/Work/Token", wxString()));
  }
  EXPECT_FALSE(settings->HasGroup("/Other"));

  // What a calendar kind posts comes back where the kind reads its settings.
  const struct
  {
    const char* request;
    const char* kind;
    const char* id;
    const char* key;
    const char* value;
  } kinds[] = {{"Network/Work.2;LastSync;1765000000", "Network", "Work.2", "LastSync", "1765000000"},
               {"Toodledo/me@example.org;UserId;td42", "Toodledo", "me@example.org", "UserId", "td42"},
               {"Google Calendar/a/b;LastSync;7", "Google Calendar", "a/b", "LastSync", "7"}};
  // The text before the first semicolon names kind and id, parted at its first slash: "Google
  // Calendar/a/b" is the kind "Google Calendar" with the id "a/b".
  for (const auto& row : kinds)
  {
    SCOPED_TRACE(row.request);
    wxCommandEvent write(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_WRITE_SETTING);
    write.SetString(row.request);
    m_Window->OnWriteSetting(write);
    // The key read below has no path, so it is looked up in the group this object has entered; the
    // object has to live until then.
    CHandlerSettingsGroup group(settings, row.kind, row.id, false);
    ASSERT_TRUE(group.Entered());
    EXPECT_EQ(wxString(row.value), settings->Read(row.key, wxString()));
  }
  // An id of two dots, an empty kind and an empty id do not name a calendar's group. Taken
  // literally, the last two would write /Work/LastSync and /Network/LastSync, which must not exist
  // afterwards.
  for (const char* request : {"Network/..;LastSync;1", "/Work;LastSync;1", "Network/;LastSync;1"})
  {
    SCOPED_TRACE(request);
    wxCommandEvent write(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_WRITE_SETTING);
    write.SetString(request);
    m_Window->OnWriteSetting(write);
  }
  EXPECT_FALSE(settings->HasEntry("/Network/LastSync"));
  EXPECT_FALSE(settings->HasEntry("/Work/LastSync"));
  // Set returns the test's own store. Deleting a wxFileConfig can still write its file, so the
  // file is removed only after that.
  delete wxConfigBase::Set(previous);
  wxRemoveFile(file.GetFullPath());
}

// The kept box is weak: closing all dialogs destroys it elsewhere.
TEST_F(ControlWindowTest, MessagesPileUpInOneBoxUntilItIsGone)
{
  wxCommandEvent message(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_SHOW_MESSAGE);
  message.SetString("Sync failed\nThe server did not answer.");
  message.SetExtraLong(wxICON_WARNING);
  m_Window->OnShowMessage(message);
  CDialogMessage* first = m_Window->m_MessageDialog;
  ASSERT_NE(nullptr, first);
  m_Window->OnShowMessage(message);
  EXPECT_EQ(first, m_Window->m_MessageDialog.get());
  // The count shows what the pointer alone cannot: that no second box was made beside the first.
  EXPECT_EQ(1, CDialogMessage::c_Instances);

  // Deleted outright, because Destroy would put the deletion off and the next line expects the
  // weak reference to be empty already.
  delete first;
  EXPECT_EQ(nullptr, m_Window->m_MessageDialog.get());
  m_Window->OnShowMessage(message);
  EXPECT_NE(nullptr, m_Window->m_MessageDialog.get());
  EXPECT_EQ(1, CDialogMessage::c_Instances);
  m_Window->m_MessageDialog->Destroy();
}

// One request is written and the other refused for its extra semicolon. Each path logs a line of
// its own, and the value may stand in neither.
TEST_F(ControlWindowTest, WrittenSettingsLeaveTheirValuesOutOfTheLog)
{
  // Debug lines have to be on; if they were masked, not finding the value in the log would prove
  // nothing.
  CLog::c_Mask |= CLog::LOG_DEBUG;
  wxFileName file(wxFileName::CreateTempFileName("control"));
  auto* settings = new wxFileConfig(wxString(), wxString(), file.GetFullPath(), wxString(), wxCONFIG_USE_LOCAL_FILE);
  wxConfigBase* previous = wxConfigBase::Set(settings);
  for (const char* request : {"Work;Token;s3cret", "Work;Token;s3cret;more"})
  {
    wxCommandEvent write(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_WRITE_SETTING);
    write.SetString(request);
    m_Window->OnWriteSetting(write);
  }
  EXPECT_TRUE(testing_seams::LogContains(L"Wrote setting (Work) Token=<REMOVED FROM LOG>"));
  EXPECT_TRUE(testing_seams::LogContains(L"The setting doesn't contain all components"));
  EXPECT_FALSE(testing_seams::LogContains(L"s3cret"));
  delete wxConfigBase::Set(previous);
  wxRemoveFile(file.GetFullPath());
}

// A context menu lives while it is open; each one, submenus included, holds
// the tooltip down until it is gone.
TEST_F(ControlWindowTest, ContextMenusWithIconsKeepTheTooltipQuietWhileTheyExist)
{
  CBareSkin skin(L"Test");
  wxGetApp().m_SkinData = std::make_unique<SkinData>();
  wxGetApp().m_SkinData->tooltipWindow = std::make_unique<CWindowTooltip>(&skin, testing_seams::Views());
  CWindowTooltip& tooltip = *wxGetApp().m_SkinData->tooltipWindow;
  {
    auto menu = std::make_unique<CContextMenu>();
    CContextMenu::AppendMenuItem(menu.get(), 100, L"Today", L"today.png", L"Home", false, nullptr);
    auto* more = new CContextMenu();
    // The sixth argument makes the item checkable; such an item still starts unchecked.
    wxMenuItem* check = CContextMenu::AppendMenuItem(more, 101, L"Done", L"check.png", wxString(), true, nullptr);
    // The submenu passes to its parent here, so freeing the outer menu at the end of the block
    // frees both.
    CContextMenu::AppendSubMenu(menu.get(), L"More", L"calendar.png", more);
    EXPECT_TRUE(check->IsCheckable());
    EXPECT_FALSE(check->IsChecked());
    // The outer menu and the submenu each take one from the count, which gives -2.
    EXPECT_EQ(-2, tooltip.m_DisableCount);
    EXPECT_FALSE(tooltip.m_OpenTimer.IsRunning());
  }
  EXPECT_EQ(0, tooltip.m_DisableCount) << "closing gives back what opening took";
  // The tooltip was given the address of the local skin, so the application's skins are dropped
  // before that goes out of scope.
  wxGetApp().m_SkinData.reset();
}

namespace
{
// Local calendars of the settings' list, each with its own .ics file, in
// the program's store.
struct LocalCalendars : ControlWindowTest
{
  void SetUp() override
  {
    // mkdtemp writes the finished name into its argument, so this has to be an array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/plumetra-control-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = wxString(pattern) + L"/";
    // The kinds are scanned before a calendar is added, since AddCalendar asks the store for a
    // handler by the name of its kind.
    m_Program.kinds.RescanPlugins();
    m_Bridge = std::make_unique<CHostBridge>(wxGetApp());
    ControlWindowTest::SetUp();
  }
  // Runs against the order of SetUp: the window first, then the bridge, and the folder last, when
  // the window can no longer touch its files.
  void TearDown() override
  {
    ControlWindowTest::TearDown();
    m_Bridge.reset();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }
  CCalendarManager& Store() { return m_Program.store; }

  // The store owns the handler; the pointer is only for setting it up. The id also joins the
  // settings' list of calendars. The file need not exist yet, which lets tests see whether a save
  // created it.
  CiCalendarHandler* AddCalendar(const wxString& id, bool readOnly = false)
  {
    auto* handler = dynamic_cast<CiCalendarHandler*>(Store().CreateHandler(id, L"iCalendar Format"));
    EXPECT_NE(nullptr, handler);
    if (!handler)
      return nullptr;
    handler->m_FileName = File(id);
    handler->m_ReadOnly = readOnly;
    m_Program.settings.m_Calendars.Add(id);
    return handler;
  }
  wxString File(const wxString& id) const { return m_Folder + id + L".ics"; }
  // The calendar's file once the store's saves, which the program leaves to
  // its worker, have reached it.
  wxString Saved(const wxString& id)
  {
    Store().WaitForWrites(nullptr);
    return ReadText(File(id));
  }
  // The UID and the times stay the same from call to call, so each new text is a changed version
  // of one event and not a further event.
  void WriteEvent(const wxString& id, const std::string& summary)
  {
    WriteText(File(id), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n"
                        "DTSTAMP:20260101T080000Z\r\nDTSTART:20260217T090000Z\r\nSUMMARY:" +
                            summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  }
  // Gives an empty string both for an unknown UID and for an event without a summary.
  std::string Summary(const wxString& uid)
  {
    CalendarComponent* component = Store().GetComponent(uid);
    const char* summary = component ? icalcomponent_get_summary(component->m_Component.get()) : nullptr;
    return summary ? summary : "";
  }
  // Only queues the event; nothing happens until the test runs the loop.
  void Post(int id, const wxString& text)
  {
    wxCommandEvent event(wxEVT_CUSTOM_EVENT, id);
    event.SetString(text);
    m_Window->GetEventHandler()->AddPendingEvent(event);
  }

  wxString m_Folder;
  std::unique_ptr<CHostBridge> m_Bridge;
};
}  // namespace

// A monitor posts a reload for each change it sees; a burst of them reads
// the file once, half a second after the last.
TEST_F(LocalCalendars, ABurstOfReloadRequestsReadsTheFileOnceAfterTheLast)
{
  AddCalendar(L"Home");
  CNoticeTimes notices(Store());
  Clock::time_point last;
  // Reads are counted from this line of the log on, so what was logged earlier does not matter.
  const size_t logged = testing_seams::LogLines().size();
  for (const char* summary : {"One", "Two", "Three"})
  {
    WriteEvent(L"Home", summary);
    // Taken before the request is posted, so the time measured from it covers the whole wait.
    last = Clock::now();
    Post(CUSTOM_EVENT_RELOAD_CALENDAR, L"Home");
    // Shorter than the half second the reload waits, so the next request arrives while the
    // previous one is still pending.
    PumpFor(200);
  }
  ASSERT_TRUE(PumpUntil(3000, [&] { return !notices.m_Changes.empty(); }));
  // Longer than the half second, so a second read still waiting would take place now and be
  // counted.
  PumpFor(700);
  // The reload waits for the requests to stop, and then the file is read
  // once: reads of the earlier requests would each leave a line.
  using std::chrono::milliseconds;
  // Allows 5 ms for the timer and the steady clock not agreeing exactly on half a second.
  EXPECT_GE(std::chrono::duration_cast<milliseconds>(notices.m_Changes.front() - last).count(), 495);
  int reads = 0;
  const wxArrayString& lines = testing_seams::LogLines();
  for (size_t i = logged; i < lines.size(); ++i)
    reads += lines[i].Contains(L"VEVENTs and") && lines[i].Contains(L"Home") ? 1 : 0;
  EXPECT_EQ(1, reads) << wxJoin(testing_seams::LogLines(), '\n');
  EXPECT_TRUE(m_Host.m_Redraws.empty() && m_Host.m_FullRedraws.empty())
      << "the store's notices bring the redraw";
  EXPECT_EQ("Three", Summary(L"a")) << wxJoin(testing_seams::LogLines(), '\n');
}

// The IPC path from a second start to event 2006 is checked with the shell;
// here the event meets the calendars.
TEST_F(LocalCalendars, QuickEntryLandsInTheOnlyWritableCalendarsFileAtTheNextTick)
{
  // Shared was added first but is read-only, so the entry has to pass it over and go to Home.
  AddCalendar(L"Shared", true);
  AddCalendar(L"Home");
  Post(CUSTOM_EVENT_ADD_ITEM, L"Dentist tomorrow 10:00");
  wxTheApp->ProcessPendingEvents();
  // The tick is made by hand, so the test does not depend on when the real timer fires.
  wxTimerEvent tick(m_Window->m_TickTimer);
  m_Window->OnTimer(tick);
  ASSERT_TRUE(Saved(L"Home").Contains(L"SUMMARY:Dentist")) << Saved(L"Home");
  // The clock stands at 17 February 2026, so "tomorrow" has to be written as the 18th.
  EXPECT_TRUE(Saved(L"Home").Contains(L"20260218T")) << "tomorrow of the pinned clock";
  EXPECT_FALSE(wxFileExists(File(L"Shared")));
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}

TEST_F(LocalCalendars, QuickEntryWithoutAWritableCalendarAddsNothingAndSaysSo)
{
  AddCalendar(L"Shared", true);
  // Prepared beforehand, because the box asks for its answer at the moment it is shown.
  testing_seams::PrepareAnswer(wxID_OK);
  Post(CUSTOM_EVENT_ADD_ITEM, L"Dentist tomorrow 10:00");
  // Lets real ticks pass, so the message has time to appear and a second one would be counted too.
  PumpFor(1500);
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_FALSE(wxFileExists(File(L"Shared")));
}

// Saving waits for a quiet tick: written by the tick after the one that
// first saw the request.
TEST_F(LocalCalendars, AChangedSettingReachesTheFileAtTheSecondTick)
{
  const wxString file = m_Folder + L"plumetra2.ini";
  std::unique_ptr<wxFileConfig> store = CConfig::CreateStore(file);
  wxConfigBase* previous = wxConfigBase::Set(store.get());
  CConfig* config = CConfig::Current();
  config->m_AutomaticBackups.m_Value = 7;
  config->Save(false);
  for (const bool written : {false, true})
  {
    wxTimerEvent event(m_Window->m_TickTimer);
    m_Window->OnTimer(event);
    EXPECT_EQ(written, ReadText(file).Contains(L"AutomaticBackups=7")) << ReadText(file);
  }

  // A request at every tick keeps postponing the write.
  config->m_AutomaticBackups.m_Value = 8;
  // Every tick here finds a request made since the one before, so the file still holds 7 after
  // four of them. The tick after the loop finds none and writes 8.
  for (int tick = 0; tick < 4; ++tick)
  {
    config->Save(false);
    wxTimerEvent event(m_Window->m_TickTimer);
    m_Window->OnTimer(event);
  }
  EXPECT_FALSE(ReadText(file).Contains(L"AutomaticBackups=8"));
  wxTimerEvent event(m_Window->m_TickTimer);
  m_Window->OnTimer(event);
  EXPECT_TRUE(ReadText(file).Contains(L"AutomaticBackups=8"));
  // Put back before the local store is destroyed at the end of the test, so the global pointer
  // does not outlive it.
  wxConfigBase::Set(previous);
}

namespace
{
// The pinned clock drives the tick by hand; the skins have a today window.
struct DateChange : LocalCalendars
{
  void SetUp() override
  {
    // Set before the window is built in the base SetUp, so the window starts out on 31 January and
    // not on the real date.
    CClock::Set(wxDateTime(31, wxDateTime::Jan, 2026, 23, 59, 0));
    LocalCalendars::SetUp();
    m_Skins.todayWindow = std::make_unique<CWindowContainer>(L"Today", &m_Skin, testing_seams::Views());
    m_Skins.todayWindow->Create();
    // The window was built while the host still had no skins; it finds these from its next
    // question on.
    m_Host.m_Skins = &m_Skins;
  }
  // The control window is deleted first, so the today window goes when nothing can show or hide it
  // any more.
  void TearDown() override
  {
    LocalCalendars::TearDown();
    m_Skins.todayWindow.reset();
  }
  void Tick()
  {
    wxTimerEvent event(m_Window->m_TickTimer);
    m_Window->OnTimer(event);
  }
  CWindowContainer& Today() { return *m_Skins.todayWindow; }

  // The windows in m_Skins hold this skin's address. Declared before them, it is destroyed after
  // them.
  CBareSkin m_Skin{L"Test"};
  SkinData m_Skins;
};
}  // namespace

// Each row starts a minute before midnight, ticks once, moves the clock into February and ticks
// again. At 00:00 a single plain redraw is enough; at 07:30 the redraw timer is started as well,
// and 15 seconds later it asks for a full one.
TEST_F(DateChange, MovesTheWindowsToTheNewMonthShowsTodayAndAfterASleepRedrawsAgain)
{
  struct Row
  {
    const char* name;
    int hour, minute;
    bool redrawnAgain;
  };
  const Row rows[] = {{"at midnight", 0, 0, false}, {"woken at 07:30", 7, 30, true}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CClock::Set(wxDateTime(31, wxDateTime::Jan, 2026, 23, 59, 0));
    // The old window has already seen February. Only a new one, built after the clock went back,
    // can meet the change of date again.
    delete m_Window;
    m_Window = new CControlWindow(m_Host, m_Program.Context());
    m_Host.m_Months.clear();
    m_Host.m_Redraws.clear();
    m_Host.m_FullRedraws.clear();
    Tick();
    EXPECT_TRUE(Today().m_Impl.IsShown()) << "the first tick shows it";
    EXPECT_TRUE(m_Host.m_Months.empty());
    // Hidden by hand, so that the check below shows the change of date bringing the window back
    // and not the first tick.
    m_Window->HideTodayWindow();
    ASSERT_FALSE(Today().m_Impl.IsShown());

    CClock::Set(wxDateTime(1, wxDateTime::Feb, 2026, row.hour, row.minute, 0));
    Tick();
    ASSERT_EQ(1u, m_Host.m_Months.size());
    EXPECT_EQ(wxDateTime::Feb, m_Host.m_Months[0].GetMonth());
    EXPECT_EQ(1u, m_Host.m_Redraws.size());
    EXPECT_TRUE(Today().m_Impl.IsShown());
    // A change of date asks once for the backups to be put in order, with the number 10. The list
    // is cleared afterwards so that the next row counts from nothing.
    EXPECT_EQ(std::vector<int>{10}, m_Host.m_Backups);
    m_Host.m_Backups.clear();
    EXPECT_EQ(row.redrawnAgain, m_Window->m_RedrawTimer.IsRunning());
    if (row.redrawnAgain)
    {
      EXPECT_EQ(15000, m_Window->m_RedrawTimer.GetInterval());
      // The same OnTimer serves both timers; the timer inside the event tells it which one fired.
      wxTimerEvent redraw(m_Window->m_RedrawTimer);
      m_Window->OnTimer(redraw);
      EXPECT_EQ(1u, m_Host.m_FullRedraws.size());
    }
    Tick();
    EXPECT_EQ(1u, m_Host.m_Months.size()) << "the same day again changes nothing";
  }
}

TEST_F(DateChange, TheTodayTileFirstShowsOnNoOtherWindowAndStaysThere)
{
  // It was centred on the screen, over whatever window stood there.
  CWindowManager windows(*CConfig::Current());
  m_Host.m_Windows = &windows;
  const wxRect area = wxDisplay(0u).GetClientArea();
  // A square of 400 around the middle of the work area: a tile of 120 by 80 centred on the screen
  // area would lie wholly inside it.
  const wxRect middle(area.x + area.width / 2 - 200, area.y + area.height / 2 - 200, 400, 400);
  m_Skins.windows.push_back(std::make_unique<CWindowContainer>(L"Middle", &m_Skin, testing_seams::Views()));
  // This window is never shown. Its size is set by hand and its position stored with the manager,
  // which is all the placement has to go by.
  m_Skins.windows.back()->m_Size = middle.GetSize();
  windows.SetPosition(L"Test", L"Middle", middle.GetPosition());
  Today().m_SkinSize = wxSize(120, 80);

  m_Window->ShowTodayWindow(true);
  const wxRect today(Today().m_Position, Today().m_Size);
  EXPECT_EQ(wxSize(120, 80), today.GetSize());
  EXPECT_FALSE(today.Intersects(middle)) << today.x << "," << today.y;
  EXPECT_TRUE(area.Contains(today)) << today.x << "," << today.y;
  EXPECT_EQ(today.GetPosition(), windows.GetPosition(L"Test", L"Today")) << "its place is stored";

  // Shown again after the middle window has gone: where it was.
  m_Window->HideTodayWindow();
  // Moving the window to the corner frees the middle, yet the tile must return to its stored place
  // and not look for a new one.
  windows.SetPosition(L"Test", L"Middle", area.GetPosition());
  m_Window->ShowTodayWindow(true);
  EXPECT_EQ(today.GetPosition(), Today().m_Position);

  // The manager is a local object and is gone before TearDown runs, so the host must not keep its
  // address.
  m_Host.m_Windows = nullptr;
  m_Skins.windows.clear();
}

namespace
{
// A static file server on 127.0.0.1 serving a folder of the test's own.
struct ScriptDownloads : ControlWindowTest
{
  void SetUp() override
  {
    char pattern[] = "/tmp/plumetra-download-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = pattern;
    // Port 0 lets the system choose a free port, which the script then prints. It is flushed at
    // once, since serve_forever does not return and the line could otherwise stay in the buffer.
    const char* script =
        "import functools, http.server, sys\n"
        "handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
        "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)\n"
        "print('PORT %d' % server.server_address[1], flush=True)\n"
        "server.serve_forever()\n";
    // Whatever follows the script text becomes its arguments, so the folder arrives as
    // sys.argv[1].
    m_Server = std::make_unique<CLoopbackServer>(std::vector<std::string>{"python3", "-c", script, m_Folder}, 0,
                                                 "http", SIGTERM);
    ASSERT_TRUE(m_Server->Running()) << "the file server did not start";
    ControlWindowTest::SetUp();
  }
  // The window goes first, so none of its downloads is left reading from a server that has
  // stopped.
  void TearDown() override
  {
    ControlWindowTest::TearDown();
    m_Server.reset();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }
  // The callback notes what it was given in globals.
  int Callback()
  {
    // Makes a new registry reference at each call, so every download is given one of its own.
    return m_Host.Reference("return function(status, data, extra) status_seen = status; data_seen = data; "
                            "extra_seen = extra end");
  }
  // Takes the length from Lua, unlike Global, because a body may contain zero bytes. "(none)"
  // marks a callback that was given no data, which an empty string would not tell from an empty
  // body.
  std::string Data()
  {
    lua_getglobal(m_Host.m_State, "data_seen");
    size_t length = 0;
    const char* bytes = lua_tolstring(m_Host.m_State, -1, &length);
    std::string data = bytes ? std::string(bytes, length) : "(none)";
    lua_pop(m_Host.m_State, 1);
    return data;
  }

  std::string m_Folder;
  std::unique_ptr<CLoopbackServer> m_Server;
};
}  // namespace

TEST_F(ScriptDownloads, TheCallbackGetsTheStatusAllTheBytesAndItsText)
{
  // The length is given because the zero byte would otherwise end the text after "ab".
  const std::string binary("ab\0cd", 5);
  WriteText(wxString::FromUTF8(m_Folder + "/data.bin"), binary);
  struct Row
  {
    const char* path;
    const char* status;
    bool wholeBody;  // the bytes the server sent
  };
  for (const Row& row : {Row{"/data.bin", "200", true}, Row{"/missing", "404", false}})
  {
    SCOPED_TRACE(row.path);
    // Cleared so that a row cannot pass on what the previous one left.
    luaL_dostring(m_Host.m_State, "status_seen = nil; data_seen = nil; extra_seen = nil");
    m_Window->CreateScriptDownloader(wxString::FromUTF8(m_Server->Url(row.path)), Callback(), wxString(), wxString(),
                                     L"mine");
    // The list is empty once the download has ended, so the globals are looked at only then.
    ASSERT_TRUE(PumpUntil(10000, [&] { return m_Window->m_Downloaders.IsEmpty(); }));
    EXPECT_EQ(row.status, m_Host.Global("status_seen"));
    EXPECT_EQ("mine", m_Host.Global("extra_seen"));
    // The text of the 404 page is not known beforehand, so it is fetched a second time for
    // comparison. The callback is given the body of a failed request too.
    if (row.wholeBody)
      EXPECT_EQ(binary, Data());
    else
      EXPECT_EQ(m_Server->Get(row.path), Data());
  }
}

// The loop does not run between starting the download and clearing the registries, so the result
// can only arrive after the clearing.
TEST_F(ScriptDownloads, OneThatReportsAfterAFullRefreshIsDroppedWithoutACall)
{
  WriteText(wxString::FromUTF8(m_Folder + "/data.bin"), "late");
  luaL_dostring(m_Host.m_State, "status_seen = nil");
  m_Window->CreateScriptDownloader(wxString::FromUTF8(m_Server->Url("/data.bin")), Callback(), wxString(), wxString(),
                                   wxString());
  // The refresh clears the script registries before the new state exists.
  m_Window->ClearScriptTimers();
  // The download still runs to its end and leaves the list; what is left out is the call. A global
  // that is still nil then reads as an empty string.
  ASSERT_TRUE(PumpUntil(10000, [&] { return m_Window->m_Downloaders.IsEmpty(); }));
  EXPECT_EQ("", m_Host.Global("status_seen"));
}
