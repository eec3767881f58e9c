// Which store the seven store functions use.
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "platform/CalendarStore.h"
#include "platform/CalendarStoreBackends.h"

// The folder store serves when no bus can carry a registry's answer.
TEST(CalendarStoreChoiceTest, WithoutASessionBusTheFolderStoreServes)
{
  testing_seams::Reset();
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string savedAddress = address ? address : "";
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = runtime ? runtime : "";
  std::string pattern = std::string(getenv("HOME")) + "/choice-XXXXXX";
  const std::string data = mkdtemp(&pattern[0]);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", getenv("HOME"), 1);  // a folder without a bus
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  calendar_store::SetChoice(calendar_store::eChoice::Automatic);

  EXPECT_EQ(std::vector<std::string>{"Calendar"}, iCalGetCalendars());
  EXPECT_STREQ("folder", calendar_store::ChosenBackend().name);
  EXPECT_EQ(0, access((data + "/plumetra2/calendars/Calendar.ics").c_str(), F_OK));
  EXPECT_TRUE(testing_seams::LogContains(L"The desktop's calendar store does not answer"));

  calendar_store::SetChoice(calendar_store::eChoice::Folder);
  unsetenv("XDG_DATA_HOME");
  if (!savedAddress.empty())
    setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress.c_str(), 1);
  if (savedRuntime.empty())
    unsetenv("XDG_RUNTIME_DIR");
  else
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}
