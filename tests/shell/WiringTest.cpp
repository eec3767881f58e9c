// How the application ties the lower layers to the upper ones: the calendar
// kinds of the service folders, and the seams through which the model and
// the handlers reach the windows.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/frame.h>

#include "control/CustomEvent.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "shell/CalendarRelay.h"
#include "shell/Plumetra.h"
#include "skin/SkinData.h"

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
  std::unique_ptr<SkinData> skins;  // none loaded: the alarm window is skipped
  CCalendarRelay relay(store, skins);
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
