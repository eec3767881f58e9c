// Offline copy names of every online kind against the calendar names' check:
// two names the check lets stand side by side never share a kind's offline
// copy file, and two it refuses for that reason do.
#include <gtest/gtest.h>

#include "common/TextHelpers.h"
#include "config/CalendarName.h"
#include "google/GoogleKinds.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HandlerKinds.h"
#include "handlers/PluginManager.h"
#include "live/LiveKinds.h"
#include "network/NetworkKinds.h"
#include "tasks/TaskServiceKinds.h"

TEST(OfflineNamesTest, TheNameCheckAndEveryKindsOfflineCopyAgree)
{
  RegisterNetworkKinds();
  RegisterGoogleKinds();
  RegisterLiveKinds();
  RegisterTaskServiceKinds();
  CPluginManager kinds;
  kinds.RescanPlugins();
  const struct
  {
    const wchar_t* first;
    const wchar_t* second;
  } pairs[] = {
      {L"Team", L"Team.ics"},  // a trailing ".ics" is the offline file's own only at the end of its name
      {L"a.b", L"a.b.ICS"},
      {L"team.a", L"team.b"},
      {L"Team:A", L"Team_A"},
      {L"Team#A", L"Team%23A"},
      {L"Caf\u00e9", L"Caf%C3%A9"},
      {L"My Cal", L"My_Cal"},
      {L"x", L"x.ics.ics"},
  };
  int online = 0;
  for (const auto& plugin : kinds.GetPlugins())
  {
    const wxString kind = plugin->m_Name;
    if (CHandlerKinds::Create(kind, nullptr, L"Probe")->GetOfflineCopy().empty())
      continue;
    ++online;
    for (const auto& pair : pairs)
    {
      SCOPED_TRACE((kind + L": " + pair.first + L" / " + pair.second).utf8_string());
      const bool accepted =
          calendar_name::Check(pair.second, testing_text::Names({pair.first})).problem !=
          calendar_name::Problem::SharesOfflineCopy;
      const wxString first = CHandlerKinds::Create(kind, nullptr, pair.first)->GetOfflineCopy();
      const wxString second = CHandlerKinds::Create(kind, nullptr, pair.second)->GetOfflineCopy();
      EXPECT_EQ(accepted, !first.IsSameAs(second, false)) << first << "\n" << second;
    }
  }
  EXPECT_EQ(7, online);
}
