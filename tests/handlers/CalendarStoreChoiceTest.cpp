// Which store the seven store functions use.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "platform/CalendarStore.h"
#include "platform/CalendarStoreBackends.h"

namespace
{
// Sets an environment variable for the scope, or unsets it for a null value.
class ScopedVariable
{
public:
  ScopedVariable(const char* name, const char* value) : m_Name(name)
  {
    const char* old = getenv(name);
    m_Had = old != nullptr;
    m_Old = old ? old : "";
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable()
  {
    if (m_Had)
      setenv(m_Name.c_str(), m_Old.c_str(), 1);
    else
      unsetenv(m_Name.c_str());
  }

private:
  std::string m_Name, m_Old;
  bool m_Had;
};

struct ChoiceRow
{
  const char* name;
  bool bus;            // an address whose bus does not exist, else none at all
  std::string helper;  // the helper to run: "" the built one, else a path or a script
  const char* reason;  // in the log line
};

void PrintTo(const ChoiceRow& row, std::ostream* out)
{
  *out << row.name;
}

class CalendarStoreChoiceTest : public testing::TestWithParam<ChoiceRow>
{
};

// A helper that never says whether a registry answered.
const char c_SilentHelper[] = "#!/bin/sh\nexec sleep 30\n";
}  // namespace

// The folder store serves, with one log line naming why, whenever the
// desktop's store cannot be reached through its helper.
TEST_P(CalendarStoreChoiceTest, TheFolderStoreServesWhenTheDesktopStoreCannot)
{
  const ChoiceRow& row = GetParam();
  testing_seams::Reset();
  const std::string home = getenv("HOME");
  std::string pattern = home + "/choice-XXXXXX";
  const std::string data = mkdtemp(&pattern[0]);
  std::string helper = row.helper.empty() ? PLUMETRA_CALENDAR_STORE_HELPER_PATH : row.helper;
  if (helper.rfind("#!", 0) == 0)
  {
    const std::string script = data + "/helper.sh";
    std::ofstream(script) << helper;
    chmod(script.c_str(), 0700);
    helper = script;
  }
  const std::string address = "unix:path=" + home + "/no-bus";
  ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", row.bus ? address.c_str() : nullptr);
  ScopedVariable runtime("XDG_RUNTIME_DIR", home.c_str());  // a folder without a bus
  ScopedVariable dataHome("XDG_DATA_HOME", data.c_str());
  ScopedVariable helperPath("PLUMETRA_CALENDAR_STORE_HELPER", helper.c_str());
  calendar_store::SetChoice(calendar_store::eChoice::Automatic);

  EXPECT_EQ(std::vector<std::string>{"Calendar"}, iCalGetCalendars());
  EXPECT_STREQ("folder", calendar_store::ChosenBackend().name);
  EXPECT_EQ(0, access((data + "/plumetra2/calendars/Calendar.ics").c_str(), F_OK));
  EXPECT_TRUE(testing_seams::LogContains(L"The desktop's calendar store does not answer"));
  EXPECT_TRUE(testing_seams::LogContains(row.reason)) << wxJoin(testing_seams::LogLines(), '\n').utf8_string();
  EXPECT_EQ(-1, calendar_store::SystemHelperPid());  // nothing left running

  calendar_store::SetChoice(calendar_store::eChoice::Folder);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, CalendarStoreChoiceTest,
    testing::Values(ChoiceRow{"NoSessionBus", false, "", "no session bus"},
                    ChoiceRow{"NoRegistryOnTheBus", true, "", "No source registry"},
                    ChoiceRow{"HelperMissing", true, "/nonexistent/plumetra-calendar-store", "cannot run"},
                    ChoiceRow{"HelperNeverGreets", true, c_SilentHelper, "did not answer in time"}),
    [](const testing::TestParamInfo<ChoiceRow>& info) { return std::string(info.param.name); });
