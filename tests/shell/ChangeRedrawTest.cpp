// Whoever changes the calendar store (a sync thread, a file changed on disk,
// the editor, a script), the windows hear of it through the store's change
// notice: one redraw, gathered over a turn of the event loop.
#include "common/AppSession.h"
#include "common/TestProgram.h"
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <lua5.2/lua.hpp>

#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "dialogs/DialogEvent.h"
#include "handlers/HostFunctions.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "script/ScriptInterface.h"
#include "shell/CalendarRelay.h"
#include "shell/HostBridge.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"
#include "windows/Item.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"
#include "windows/skinset/SkinData.h"

namespace
{
// Drawn from what a redraw pass in slices prepared over turns of its own,
// as a long list is: three steps for the store as it is, begun again after
// any notice of the store. Each step keeps the GUI thread a few
// milliseconds, as a long list's does, so that timers come between them.
class CPreparedItem : public CItem
{
 public:
  using CItem::CItem;
  explicit CPreparedItem(const CPreparedItem* other) : CItem(other) {}
  std::unique_ptr<CItem> Duplicate() override { return std::make_unique<CPreparedItem>(this); }
  wxRect Draw(wxImage&, bool) override { return m_Rect; }
  bool PrepareBuildStep() override
  {
    const unsigned long long changes = wxGetApp().m_StoreChangeCount;
    if (m_PreparedFor != changes)
    {
      m_PreparedFor = changes;
      m_Steps = 0;
    }
    if (m_Steps == c_Steps)
      return false;
    ++m_Steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    return true;
  }
  bool IsPrepared() const { return m_PreparedFor == wxGetApp().m_StoreChangeCount && m_Steps == c_Steps; }

 private:
  static constexpr int c_Steps = 3;
  unsigned long long m_PreparedFor = ~0ULL;
  int m_Steps = 0;
};

// An item that shows what `shows` says it does of a change of the store;
// by default everything, as a view that cannot tell.
class CShowingItem : public CItem
{
 public:
  using Shows = std::function<bool(const CStoreChange&)>;
  CShowingItem(CWindowContainer* window, Shows shows) : CItem(nullptr, window), m_Shows(std::move(shows)) {}
  explicit CShowingItem(const CShowingItem* other) : CItem(other), m_Shows(other->m_Shows) {}
  std::unique_ptr<CItem> Duplicate() override { return std::make_unique<CShowingItem>(this); }
  wxRect Draw(wxImage&, bool) override { return m_Rect; }
  bool ShowsChange(const CStoreChange& change) const override { return m_Shows(change); }

 private:
  Shows m_Shows;
};

// The month window: counts its redraws instead of drawing.
class CCountedWindow : public CWindowContainer
{
 public:
  explicit CCountedWindow(const ViewContext& context, const wxString& name = L"Month")
      : CWindowContainer(name, nullptr, context)
  {
    m_SkinSize = wxSize(200, 150);
    m_Items.push_back(std::make_unique<CShowingItem>(this, [](const CStoreChange&) { return true; }));
    // It draws nothing, so it never really appears: as smart-hidden, a redraw
    // pass redraws it once instead of also showing it again.
    m_State = STATE_SMART_HIDDEN;
  }
  void RedrawWindow(bool, bool) override
  {
    ++m_Redraws;
    m_DrawnAt.push_back(wxGetApp().m_StoreChangeCount);
    m_DrawnItems.push_back(wxGetApp().m_CalendarManager->m_Components.size());
    m_DrawnPrepared.push_back(std::all_of(m_Items.begin(), m_Items.end(),
                                          [](const std::unique_ptr<CItem>& item)
                                          {
                                            auto* prepared = dynamic_cast<const CPreparedItem*>(item.get());
                                            return !prepared || prepared->IsPrepared();
                                          }));
  }
  // Redraws from the store as it was after the given count of its notices.
  int DrawsSince(unsigned long long changes) const
  {
    return static_cast<int>(std::count_if(m_DrawnAt.begin(), m_DrawnAt.end(),
                                          [&](unsigned long long at) { return at > changes; }));
  }

  int m_Redraws = 0;
  std::vector<unsigned long long> m_DrawnAt;
  // At each redraw: the store's items, and whether its items were drawn
  // from what they prepared for the store as it was.
  std::vector<size_t> m_DrawnItems;
  std::vector<bool> m_DrawnPrepared;
};

// The control window's host over the application object, as the program
// wires it; the redraws it asks for by hand go to the application's window
// host, its program's actions, and count too.
class CApplicationHost : public CControlHost
{
 public:
  CSkinSession* Session() override { return App().m_Session.get(); }
  CTrayIcon* GetTrayIcon() override { return nullptr; }
  void OrganizeBackups(int) override {}
  void SetStartTime(long long) override {}
  bool IsLoadingCalendars() override { return false; }

 private:
  static CPlumetra& App() { return wxGetApp(); }
};

// The start is through, as after a load in the background: a pass in
// slices yields to one queued behind it.
struct Started
{
  explicit Started(CPlumetra& app) : m_App(app), m_Was(app.m_Initialized) { app.m_Initialized = true; }
  ~Started() { m_App.m_Initialized = m_Was; }
  CPlumetra& m_App;
  const bool m_Was;
};

std::string Event(const char* uid, const char* summary)
{
  return std::string("BEGIN:VEVENT\r\nUID:") + uid +
         "\r\nDTSTAMP:20260101T080000Z\r\nDTSTART:20260310T090000Z\r\nSUMMARY:" + summary +
         "\r\nEND:VEVENT\r\n";
}

class ChangeRedraws : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    char pattern[] = "/tmp/plumetra-redraw-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = wxString(pattern) + L"/";
    CPlumetra& app = wxGetApp();
    testing_seams::RunQueuedWork();  // what earlier tests left queued
    app.m_PluginManager = std::make_unique<CPluginManager>();
    app.m_PluginManager->RescanPlugins();
    app.m_CalendarManager = std::make_unique<CCalendarManager>();
    app.m_CalendarManager->SetPluginManager(app.m_PluginManager.get());
    app.m_WindowManager = std::make_unique<CWindowManager>(*app.m_Config);
    auto skins = std::make_unique<SkinData>();
    auto month = std::make_unique<CCountedWindow>(testing_seams::Views());
    m_Month = month.get();
    skins->windows.push_back(std::move(month));
    test_app::InstallSession(app, std::move(skins));
    app.m_Config->m_WindowVisible.Set(m_Month->GetSkinName(), m_Month->m_Name, true);
    app.m_CalendarRelay = std::make_unique<CCalendarRelay>(*app.m_CalendarManager, app);
    m_Bridge = std::make_unique<CHostBridge>(app);
    // The application's store, settings and calendar kinds; the rest the
    // test does not reach are the test program's.
    const ProgramContext& rest = m_Program.Context();
    const ViewContext views{*app.m_CalendarManager, rest.alarms, rest.tasks, rest.categories, *app.m_Config, rest.windows};
    m_Context = std::make_unique<ProgramContext>(ProgramContext{views, *app.m_PluginManager, rest.skins});
    m_Control = new CControlWindow(m_Host, *m_Context);
    app.m_ControlWindow = m_Control;

    CCalendarHandler* handler = app.m_CalendarManager->CreateHandler(L"home", L"iCalendar Format");
    m_Handler = dynamic_cast<CiCalendarHandler*>(handler);
    ASSERT_NE(nullptr, m_Handler);
    m_Handler->m_FileName = m_Folder + L"home.ics";
    // The editor offers the calendars of the settings and picks the one.
    m_Calendars = app.m_Config->m_Calendars;
    m_Selected = app.m_Config->m_SelectedCalendars.m_Value;
    app.m_Config->m_Calendars.Clear();
    app.m_Config->m_Calendars.Add(L"home");
    app.m_Config->m_SelectedCalendars.m_Value = L"home";
    WriteCalendar(Event("file-1", "Read"));
    m_Handler->Read();
    bool written = true;
    app.m_CalendarManager->FlushComponents(written);
    testing_seams::RunQueuedWork();
  }
  void TearDown() override
  {
    // Nothing queued may outlive the store and windows it reads.
    testing_seams::RunQueuedWork();
    CPlumetra& app = wxGetApp();
    app.m_CalendarLoad.reset();
    app.m_ControlWindow = nullptr;
    delete m_Control;
    m_Bridge.reset();
    app.m_CalendarRelay.reset();
    app.m_Session.reset();
    app.m_CalendarManager.reset();
    app.m_PluginManager.reset();
    app.m_WindowManager.reset();
    app.m_Config->m_Calendars = m_Calendars;
    app.m_Config->m_SelectedCalendars.m_Value = m_Selected;
    testing_seams::RunQueuedWork();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  void WriteCalendar(const std::string& components)
  {
    const std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + components + "END:VCALENDAR\r\n";
    wxFFile file(m_Folder + L"home.ics", "wb");
    file.Write(text.data(), text.size());
  }
  wxString Summary(const wxString& uid)
  {
    CalendarComponent* item = wxGetApp().m_CalendarManager->GetComponent(uid);
    const char* summary = item ? icalcomponent_get_summary(item->m_Component.get()) : nullptr;
    return summary ? wxString::FromUTF8(summary) : wxString();
  }

  // Two items filed by a sync thread go live at the control window's tick.
  void FromSyncThread()
  {
    CCalendarHandler* handler = m_Handler;
    std::thread sync([handler] {
      for (const char* uid : {"sync-1", "sync-2"})
        Plumetra_AddComponent(icalcomponent_new_from_string(Event(uid, "Synced").c_str()), handler, 0);
    });
    sync.join();
    wxTimerEvent tick(m_Control->m_TickTimer);
    m_Control->OnTimer(tick);
    EXPECT_EQ(L"Synced", Summary(L"sync-2"));
  }
  // The file's monitor asks for a reload from its own thread.
  void FromChangedFile()
  {
    WriteCalendar(Event("file-1", "Changed on disk"));
    std::thread monitor([] { Plumetra_ReloadComponents(L"home"); });
    monitor.join();
    EXPECT_TRUE(testing_seams::PumpUntil(3000, [&] { return Summary(L"file-1") == L"Changed on disk"; }));
  }
  void FromEditor()
  {
    static const bool loaded = [] {
      CPlumetra::InitResourceHandlers();
      return CPlumetra::LoadDialogResources(wxString(PLUMETRA_STAGE_DIR) + L"/resources/");
    }();
    ASSERT_TRUE(loaded);
    const wxDateTime day(12, wxDateTime::Mar, 2026);
    wxWeakRef<CDialogEvent> editor = new CDialogEvent(testing_seams::Views(), nullptr, &day, true, wxString());
    editor->Show();
    editor->m_textCtrlSummary->SetValue(L"Edited");
    wxCommandEvent ok(wxEVT_BUTTON, 5100);
    ok.SetEventObject(editor->FindWindow(5100));
    editor->ProcessWindowEvent(ok);
    // A closed dialog is deleted at idle time.
    testing_seams::PumpUntil(1000, [&] {
      wxTheApp->ProcessIdle();
      return !editor;
    });
    EXPECT_FALSE(editor) << "saved and closed";
    if (editor)
      editor->Destroy();
  }
  // One function adds an item and changes it, flushing after each step.
  void FromScript()
  {
    std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
    luaL_openlibs(state.get());
    // The application's script host over the control window's program.
    CApplicationScriptHost host(wxGetApp(), *m_Context);
    RegisterLuaFunctions(state.get(), &host);
    const std::string chunk = "Plumetra_CreateComponent([[" + Event("script-1", "Added") +
                              "]], 'home')\nPlumetra_FlushComponents()\nPlumetra_UpdateComponent([[" +
                              Event("script-1", "Changed") + "]])\nPlumetra_FlushComponents()\n";
    ASSERT_EQ(LUA_OK, luaL_dostring(state.get(), chunk.c_str())) << lua_tostring(state.get(), -1);
    EXPECT_EQ(L"Changed", Summary(L"script-1"));
  }

  // A second counted window beside the month, both shown and placed, so
  // that a pass may leave either to another.
  CCountedWindow* AddSecondPlacedWindow(const wxString& name = L"Tasks")
  {
    CPlumetra& app = wxGetApp();
    auto second = std::make_unique<CCountedWindow>(testing_seams::Views(), name);
    CCountedWindow* tasks = test_app::AddWindow(app, std::move(second));
    for (CCountedWindow* window : {m_Month, tasks})
    {
      app.m_Config->m_WindowVisible.Set(window->GetSkinName(), window->m_Name, true);
      app.m_WindowManager->SetPosition(window->GetSkinName(), window->m_Name, wxPoint(10, 10));
    }
    return tasks;
  }
  // The window shows only what `shows` says of a change.
  static void Shows(CCountedWindow& window, CShowingItem::Shows shows)
  {
    window.m_Items.clear();
    window.m_Items.push_back(std::make_unique<CShowingItem>(&window, std::move(shows)));
  }
  static int Day(int day, wxDateTime::Month month)
  {
    return CCalendarManager::LocalDayNumber(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, 2026));
  }

  wxString m_Folder;
  wxArrayString m_Calendars;
  wxString m_Selected;
  CApplicationHost m_Host;
  testing_seams::TestProgram m_Program{CWindowHost::Current()};
  std::unique_ptr<ProgramContext> m_Context;  // the control window's
  CControlWindow* m_Control = nullptr;
  CCountedWindow* m_Month = nullptr;
  CiCalendarHandler* m_Handler = nullptr;
  std::unique_ptr<CHostBridge> m_Bridge;
};
}  // namespace

TEST_F(ChangeRedraws, EveryWriterOfTheStoreRedrawsTheMonthWindowOnce)
{
  const struct
  {
    const char* what;
    std::function<void()> change;
  } rows[] = {
      {"a sync thread", [this] { FromSyncThread(); }},
      {"a file changed on disk", [this] { FromChangedFile(); }},
      {"the editor", [this] { FromEditor(); }},
      {"a script", [this] { FromScript(); }},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.what);
    m_Month->m_Redraws = 0;
    row.change();
    testing_seams::RunQueuedWork();
    EXPECT_EQ(1, m_Month->m_Redraws);
  }
}

TEST_F(ChangeRedraws, NoticesOfOneTurnGiveOneRedrawAfterIt)
{
  CCalendarManager& store = *wxGetApp().m_CalendarManager;
  m_Month->m_Redraws = 0;
  store.DeleteComponent(L"file-1", nullptr, true, true);
  store.Clear(L"home", false);
  EXPECT_EQ(0, m_Month->m_Redraws) << "not while the writer still works";
  testing_seams::RunQueuedWork();
  EXPECT_EQ(1, m_Month->m_Redraws);
  testing_seams::RunQueuedWork();
  EXPECT_EQ(1, m_Month->m_Redraws) << "nothing left queued";
}

// The start's own flush asks for a redraw just before the start draws
// every window: the queued one must not draw them all a second time.
TEST_F(ChangeRedraws, AFullRedrawServesTheRequestQueuedBeforeIt)
{
  CPlumetra& app = wxGetApp();
  m_Month->m_Redraws = 0;
  app.RequestRedraw();
  app.RedrawAll(true, false);
  EXPECT_EQ(1, m_Month->m_Redraws);
  testing_seams::RunQueuedWork();
  EXPECT_EQ(1, m_Month->m_Redraws) << "the queued request was served";

  // A month step draws the month windows only: it serves no request.
  app.RequestRedraw();
  app.RedrawAll(false, true);
  const int afterStep = m_Month->m_Redraws;
  testing_seams::RunQueuedWork();
  EXPECT_EQ(afterStep + 1, m_Month->m_Redraws);
}

// Fault: input reaching a window after a change, before the pass the change
// queued had begun, drew every window in one go (300 ms at 100,000 items).
// The alarm window, which no pass places, was taken for a window awaiting
// its first place: showing under the pointer as an import's alarms fell
// due, it drew every window in one handler.
TEST_F(ChangeRedraws, InputBeforeTheQueuedPassDrawsOnlyTheWindowItReaches)
{
  CPlumetra& app = wxGetApp();
  CCountedWindow* tasks = AddSecondPlacedWindow();
  auto made = std::make_unique<CWindowAlarm>(nullptr, testing_seams::Views());
  CWindowAlarm* alarms = made.get();
  alarms->JoinSession(*app.m_Session);
  app.m_Session->Skins().alarmWindow = std::move(made);
  app.m_Config->m_WindowVisible.Set(alarms->GetSkinName(), alarms->m_Name, true);
  ASSERT_TRUE(app.AwaitsFirstPlace(*alarms)) << "shown, never placed";

  const struct
  {
    const char* what;
    CWindowContainer* input;
    int monthDrawn;  // by the input's catching up
  } rows[] = {{"a window of the skin", m_Month, 1}, {"the alarm window", alarms, 0}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.what);
    testing_seams::RunQueuedWork();
    const unsigned long long before = app.m_StoreChangeCount;
    // A change that names no days: every window is behind.
    app.m_CalendarManager->Clear(L"home", false);
    ASSERT_TRUE(app.m_QueuedRedraw && !*app.m_QueuedRedraw) << "a pass in slices is queued";

    app.CatchUpWithStore(row.input);
    EXPECT_EQ(row.monthDrawn, m_Month->DrawsSince(before));
    EXPECT_EQ(0, tasks->DrawsSince(before)) << "left to the queued pass";
    app.CatchUpWithStore(row.input);
    EXPECT_EQ(row.monthDrawn, m_Month->DrawsSince(before)) << "already current";

    testing_seams::RunQueuedWork();
    EXPECT_EQ(1, tasks->DrawsSince(before));
    EXPECT_FALSE(app.m_StoreChanged) << "the pass caught every window up";
  }
}

// Fault: a change under the redraw pass that follows a large load drew the
// windows in one go and then the pass drew the rest again, built whole (the
// task list of 100,000 items held the windows a third of a second).
TEST_F(ChangeRedraws, AChangeUnderAPassInSlicesDrawsEachWindowOnceFromTheChangedStore)
{
  CPlumetra& app = wxGetApp();
  CCountedWindow* tasks = AddSecondPlacedWindow();
  Started started(app);

  m_Month->m_Redraws = 0;
  m_Month->m_DrawnAt.clear();
  app.RequestRedrawInSlices();
  for (int turn = 0; turn < 10 && m_Month->m_Redraws + tasks->m_Redraws == 0; ++turn) wxTheApp->ProcessIdle();
  ASSERT_EQ(1, m_Month->m_Redraws + tasks->m_Redraws) << "the pass has drawn one window of two";
  const unsigned long long before = app.m_StoreChangeCount;
  FromScript();
  ASSERT_LT(before, app.m_StoreChangeCount);
  testing_seams::RunQueuedWork();
  for (CCountedWindow* window : {m_Month, tasks}) EXPECT_EQ(1, window->DrawsSince(before)) << window->m_Name;
}

namespace
{
// Turns the event loop, timers and idle work alike, until `done` holds;
// false when it never did.
template <typename Predicate>
bool TurnUntil(Predicate done)
{
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done() && std::chrono::steady_clock::now() < bound) loop.DispatchTimeout(10);
  return done();
}
}  // namespace

// Fault: the load's slices went on under the redraw of every window that a
// calendar's end asked for, each changing the store the pass read: the
// windows it had not reached yet prepared nothing more and were built whole
// (the task list of 100,000 items held the windows a quarter of a second).
TEST_F(ChangeRedraws, ARedrawDuringTheLoadDrawsEachWindowOnceFromWhatItPrepared)
{
  CPlumetra& app = wxGetApp();
  CCountedWindow* tasks = AddSecondPlacedWindow();
  for (CCountedWindow* window : {m_Month, tasks})
  {
    window->m_Items.push_back(std::make_unique<CPreparedItem>(nullptr, window));
    window->m_DrawnItems.clear();
    window->m_DrawnPrepared.clear();
  }
  // A small calendar, whose end asks for the redraw, then one large enough
  // to come in several slices.
  WriteCalendar(Event("file-1", "Read") + Event("home-2", "Two"));
  const int large = 3000;
  std::string events;
  for (int i = 0; i < large; ++i) events += Event(("work-" + std::to_string(i)).c_str(), "Work");
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + events + "END:VCALENDAR\r\n";
  wxFFile(m_Folder + L"work.ics", "wb").Write(text.data(), text.size());
  CCalendarHandler* work = app.m_CalendarManager->CreateHandler(L"work", L"iCalendar Format");
  ASSERT_NE(nullptr, work);
  dynamic_cast<CiCalendarHandler&>(*work).m_FileName = m_Folder + L"work.ics";
  bool done = false;
  app.m_CalendarLoad = app.MakeCalendarLoad({m_Handler, work}, [&] { done = true; });
  ASSERT_TRUE(app.m_CalendarLoad->StartInBackground());

  ASSERT_TRUE(TurnUntil([&] { return done; }));
  testing_seams::RunQueuedWork();

  // The windows filled as the calendars came: once with the first one in,
  // once with both, never from a store the pass had not prepared them for.
  const std::vector<size_t> filled = {2, 2 + large};
  for (CCountedWindow* window : {m_Month, tasks})
  {
    SCOPED_TRACE(window->m_Name.ToStdString());
    EXPECT_EQ(filled, window->m_DrawnItems);
    EXPECT_EQ(std::vector<bool>(window->m_DrawnPrepared.size(), true), window->m_DrawnPrepared);
  }
}

// Fault: at 100,000 items deleting one item laid every window out again in
// one handler (215 ms on a quiet machine, 1.3 s on a busy one): a change of
// one item now redraws the windows that show it, one a turn, and input that
// reaches one of them first draws it at once.
TEST_F(ChangeRedraws, AChangeOfOneItemRedrawsOnlyTheWindowsThatShowIt)
{
  CPlumetra& app = wxGetApp();
  CCountedWindow* tasks = AddSecondPlacedWindow();
  CCountedWindow* below = AddSecondPlacedWindow(L"Below");
  // March's days; the tasks; and a window hanging under the month, moved
  // by any change of the month's size.
  const int march1 = Day(1, wxDateTime::Mar), march31 = Day(31, wxDateTime::Mar);
  Shows(*m_Month, [=](const CStoreChange& change) { return change.TouchesDays(march1, march31); });
  Shows(*tasks, [](const CStoreChange& change) { return change.everything || change.tasks; });
  Shows(*below, [](const CStoreChange& change) { return change.everything; });
  app.m_WindowManager->SetLink(below->GetSkinName(), below->m_Name, m_Month->GetSkinName() + L"::" + m_Month->m_Name);
  app.RedrawAll(false, false);
  ASSERT_TRUE(app.m_Steps->IsEmpty());
  auto draws = [&] {
    return std::vector<int>{m_Month->m_Redraws, tasks->m_Redraws, below->m_Redraws};
  };
  auto reset = [&] {
    for (CCountedWindow* window : {m_Month, tasks, below}) window->m_Redraws = 0;
  };

  const struct
  {
    const char* what;
    std::function<void()> change;
    std::vector<int> redraws;  // month, tasks, below
  } rows[] = {
      {"an event of March, added and changed by a script", [this] { FromScript(); }, {1, 0, 1}},
      {"an event of July",
       [] {
         CHandlerArray handlers;
         handlers.Add(wxGetApp().m_CalendarManager->FindHandler(L"home"));
         wxGetApp().m_CalendarManager->AddComponent(
             IcalComponentPtr(icalcomponent_new_from_string(
                 "BEGIN:VEVENT\r\nUID:july\r\nDTSTAMP:20260101T080000Z\r\nDTSTART:20260710T090000Z\r\n"
                 "END:VEVENT\r\n")),
             handlers, CCalendarManager::MODE_SAVE);
         bool written = true;
         wxGetApp().m_CalendarManager->FlushComponents(written);
       },
       {0, 0, 0}},
      {"a deleted event of March",
       [] { wxGetApp().m_CalendarManager->DeleteComponent(L"file-1", nullptr, true, true); }, {1, 0, 1}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.what);
    reset();
    row.change();
    testing_seams::RunQueuedWork();
    EXPECT_EQ(row.redraws, draws());
    EXPECT_TRUE(app.m_StaleWindows.empty());
  }

  // Input reaching a window the change left behind draws it before its
  // handler reads it; the step that follows does not draw it again.
  reset();
  FromScript();
  EXPECT_EQ((std::vector<int>{0, 0, 0}), draws()) << "not while the writer still works";
  app.CatchUpWithStore(m_Month);
  EXPECT_EQ((std::vector<int>{1, 0, 0}), draws());
  app.CatchUpWithStore(tasks);
  EXPECT_EQ((std::vector<int>{1, 0, 0}), draws()) << "it shows nothing of the change";
  testing_seams::RunQueuedWork();
  EXPECT_EQ((std::vector<int>{1, 0, 1}), draws());
}

// Fault: time passing an item (an event's end, a task falling due) drew
// every window in one handler: at 100,000 items the windows were held a
// fifth of a second each time. They are drawn one a turn, and a change of
// the store meanwhile leaves the windows not drawn yet to what draws that
// change: each window is drawn once from the changed store.
TEST_F(ChangeRedraws, TimePassingAnItemDrawsTheWindowsOneATurn)
{
  CPlumetra& app = wxGetApp();
  CCountedWindow* tasks = AddSecondPlacedWindow();
  Started started(app);
  app.RedrawAll(false, false);
  ASSERT_TRUE(app.m_Steps->IsEmpty());
  auto drawn = [&] { return m_Month->m_Redraws + tasks->m_Redraws; };

  const struct
  {
    const char* what;
    std::function<void()> change;  // after the first window is drawn
  } rows[] = {
      {"time passing alone", nullptr},
      {"an item changed", [this] { FromScript(); }},
      // The last: it empties the calendar.
      {"the whole store changed", [] { wxGetApp().m_CalendarManager->Clear(L"home", false); }},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.what);
    testing_seams::RunQueuedWork();
    const int before = drawn();
    app.RequestTimePassedRedraw();
    EXPECT_EQ(before, drawn()) << "not inside the tick that asked";
    unsigned long long changed = 0;
    bool changeMade = !row.change;
    // A turn of the event loop: what was posted to it, then its idle work.
    for (int turn = 0; turn < 20 && (drawn() < before + 2 || !changeMade); ++turn)
    {
      const int atTurn = drawn();
      wxTheApp->ProcessPendingEvents();
      wxTheApp->ProcessIdle();
      EXPECT_LE(drawn(), atTurn + 1) << "one window a turn";
      if (!changeMade && drawn() == before + 1)
      {
        changed = app.m_StoreChangeCount;
        row.change();
        ASSERT_LT(changed, app.m_StoreChangeCount);
        changeMade = true;
      }
    }
    testing_seams::RunQueuedWork();
    ASSERT_TRUE(changeMade);
    if (row.change)
      for (CCountedWindow* window : {m_Month, tasks})
        EXPECT_EQ(1, window->DrawsSince(changed)) << window->m_Name;
    else
      EXPECT_EQ(before + 2, drawn()) << "each window once";
  }
}
