// How the application ties the lower layers to the upper ones: the calendar
// kinds of the service folders, and the seams through which the model and
// the handlers reach the windows.
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include "common/QuietControlHost.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "control/ControlWindow.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HostFunctions.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "shell/CalendarRelay.h"
#include "shell/HostBridge.h"
#include "shell/Plumetra.h"
#include "util/AppPaths.h"
#include "windows/skinset/SkinData.h"
#include "windows/CustomEvent.h"

// A kind the registry lists but cannot make would leave its calendars
// without a handler after every start.
TEST(CalendarKinds, EveryListedKindIsMadeAfterTheStartUpRegistration)
{
  CPlumetra::RegisterCalendarKinds();
  CPluginManager plugins;
  plugins.RescanPlugins();
  ASSERT_EQ(10u, plugins.GetPlugins().size());
  for (const auto& plugin : plugins.GetPlugins())
  {
    SCOPED_TRACE(plugin->m_Name);
    std::unique_ptr<CCalendarHandler> handler = plugins.CreateCalendarHandler(plugin->m_Name, L"Wired");
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(plugin->m_Name, handler->m_KindName);
    EXPECT_EQ(L"Wired", handler->m_CalendarId);
  }
}

TEST(CalendarRelay, TheManagerWindowIsToldQueuedAfterFlushesAndClears)
{
  CCalendarManager store;
  ASSERT_EQ(nullptr, wxGetApp().m_Session);  // none loaded: the alarm window is skipped
  CCalendarRelay relay(store, wxGetApp());
  wxFrame* manager = new wxFrame(nullptr, wxID_ANY, L"", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                                 L"NewManager");
  int refreshes = 0;
  manager->Bind(wxEVT_CUSTOM_EVENT, [&](wxCommandEvent&) { ++refreshes; }, CUSTOM_EVENT_REFRESH_MANAGER);
  CHandlerArray none;
  store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(
                         "BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20150101T100000Z\r\nEND:VEVENT\r\n")),
                     none, 0);
  bool allWritten = false;
  store.FlushComponents(allWritten);
  store.Clear(L"unknown", false);
  store.DeleteComponent(L"m", nullptr, true, true);
  EXPECT_EQ(0, refreshes);  // queued, not sent
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(2, refreshes);
  manager->Destroy();
}

namespace
{
// Stands in front of the control window's own handlers and keeps what the
// host functions queue for it.
class CRequestRecorder : public wxEvtHandler
{
public:
  struct Request
  {
    int id;
    wxString text;
    int number;
    long extra;
    wxArrayString uids;
  };
  CRequestRecorder()
  {
    Bind(wxEVT_CUSTOM_EVENT, [this](wxCommandEvent& event) {
      m_Requests.push_back(
          {event.GetId(), event.GetString(), event.GetInt(), event.GetExtraLong(), CWriteReport::UidsOf(event)});
    });
  }
  std::vector<Request> m_Requests;
};
}  // namespace

TEST(HostBridge, RequestsReachTheControlWindowQueuedAndItemsTheApplicationsStore)
{
  CPlumetra& app = wxGetApp();
  CHostBridge bridge(app);
  EXPECT_FALSE(bridge.Post(CHostServices::REQUEST_RELOAD_CALENDAR, L"Work", 0, 0)) << "no control window yet";

  testing_seams::CQuietControlHost host;
  testing_seams::TestProgram program(CWindowHost::Current());
  CControlWindow* control = new CControlWindow(host, program.Context());
  CRequestRecorder recorder;
  control->PushEventHandler(&recorder);
  app.m_ControlWindow = control;
  app.m_CalendarManager = std::make_unique<CCalendarManager>();
  CCalendarHandler handler(nullptr, L"Work", L"iCalendar Format");
  handler.SetStore(app.m_CalendarManager.get());

  std::thread sync([&handler] {
    Plumetra_Message(L"Sync failed\nServer down", 516, false);
    Plumetra_ReloadComponents(L"Work");
    Plumetra_WriteSetting(L"Section", L"Key", L"");
    Plumetra_SetTrayStatus(2, L"Work");
    Plumetra_EventWritten(true, L"Work");
    Plumetra_EventWritten(false, L"Home");
    wxArrayString uids;
    uids.Add(L"entry");
    Plumetra_ItemsWritten(true, L"Home", uids);
    Plumetra_AddComponent(icalcomponent_new_from_string("BEGIN:VEVENT\r\nUID:s\r\nEND:VEVENT\r\n"), &handler,
                          CCalendarManager::MODE_MERGE);
  });
  sync.join();
  EXPECT_TRUE(recorder.m_Requests.empty());  // nothing runs on the sync thread
  EXPECT_EQ(1u, app.m_CalendarManager->m_PendingComponents.count(L"s"));
  wxTheApp->ProcessPendingEvents();

  wxArrayString named;
  named.Add(L"entry");
  const CRequestRecorder::Request expected[] = {
      {CUSTOM_EVENT_SHOW_MESSAGE, L"Sync failed\nServer down", 0, 516, {}},
      {CUSTOM_EVENT_RELOAD_CALENDAR, L"Work", 0, 0, {}},
      {CUSTOM_EVENT_WRITE_SETTING, L"Section;Key;", 0, 0, {}},
      {CUSTOM_EVENT_CALENDAR_STATUS, L"Work", 2, 0, {}},
      {CUSTOM_EVENT_ITEM_WRITTEN, L"Work", 0, 1, {}},
      {CUSTOM_EVENT_ITEM_WRITTEN, L"Home", 0, 0, {}},
      {CUSTOM_EVENT_ITEM_WRITTEN, L"Home", 0, 1, named},
  };
  ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), recorder.m_Requests.size());
  for (size_t i = 0; i < recorder.m_Requests.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].id, recorder.m_Requests[i].id);
    EXPECT_EQ(expected[i].text, recorder.m_Requests[i].text);
    EXPECT_EQ(expected[i].number, recorder.m_Requests[i].number);
    EXPECT_EQ(expected[i].extra, recorder.m_Requests[i].extra);
    EXPECT_EQ(expected[i].uids, recorder.m_Requests[i].uids);
  }
  EXPECT_TRUE(testing_seams::ShownMessages().empty());

  app.m_CalendarManager.reset();
  app.m_ControlWindow = nullptr;
  control->PopEventHandler();
  // At once: the window's tick must not reach the program after the test.
  delete control;
}

// Fault it pins: the bridge ignoring the user's choice would put the
// calendar kinds' secrets in the desktop's key store against it. The
// custom encoding keeps them under the random seed of the configuration
// folder instead.
TEST(HostBridge, SecretsGoWhereTheUsersSettingsSay)
{
  CPlumetra& app = wxGetApp();
  CHostBridge bridge(app);
  CAppPaths::CScopedRestore paths;
  char dir[] = "/tmp/plumetra-secrets-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  CAppPaths::SetConfig(wxString(dir) + L"/");
  for (bool custom : {false, true})
  {
    SCOPED_TRACE(custom);
    app.m_Config->m_UseCustomPasswordEncoding.m_Value = custom;
    EXPECT_EQ(!custom, bridge.UsesKeyStore());
  }
  wxString value = L"secret";
  Plumetra_Encode(value, L"Wired");
  EXPECT_TRUE(value.StartsWith(L"rs:")) << value.utf8_string();
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}
