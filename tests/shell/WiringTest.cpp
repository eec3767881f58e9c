// How the application ties the lower layers to the upper ones: the calendar
// kinds of the service folders, and the seams through which the model and
// the handlers reach the windows.
#include <gtest/gtest.h>

#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "shell/Plumetra.h"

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
