// Offline copy names of every online kind against the calendar names' check:
// two names the check lets stand side by side never share a kind's offline
// copy file, and two it refuses for that reason do.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "common/TextHelpers.h"
#include "config/CalendarName.h"
#include "google/GoogleKinds.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HandlerKinds.h"
#include "handlers/PluginManager.h"
#include "live/LiveKinds.h"
#include "network/NetworkHandler.h"
#include "network/NetworkKinds.h"
#include "tasks/TaskServiceKinds.h"

namespace
{
void RegisterEveryKind(CPluginManager& kinds)
{
  RegisterNetworkKinds();
  RegisterGoogleKinds();
  RegisterLiveKinds();
  RegisterTaskServiceKinds();
  kinds.RescanPlugins();
}
}  // namespace

TEST(OfflineNamesTest, TheNameCheckAndEveryKindsOfflineCopyAgree)
{
  CPluginManager kinds;
  RegisterEveryKind(kinds);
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

// Regression: the network kind appended its address's file name to the id,
// so "a" at ".../x-Offline-y" and "a-Offline-x" at ".../y" (or ".../y.ics",
// whose ".ics" goes) kept their offline items in one file. Every pair of
// calendars the name check lets stand side by side, of any online kind and at
// any of these addresses (also one changed after the check), has a copy of
// its own.
TEST(OfflineNamesTest, NoTwoCalendarsShareACopyWhateverTheirAddresses)
{
  CPluginManager kinds;
  RegisterEveryKind(kinds);
  const wchar_t* ids[] = {L"a",           L"a-Offline-x", L"A-OFFLINE-X-offline", L"a-offline",
                          L"a-Offline-",  L"Offline-x",   L"a%2DOffline-x",       L"a-Offline-x-Offline-y",
                          L"x-Offline-y", L"a:Offline-x"};
  const wchar_t* urls[] = {L"http://h/x-Offline-y",   L"http://h/y",      L"http://h/y.ics",
                           L"http://h/x-Offline-y.ics", L"http://h/Offline-y", L"http://h/",
                           L"ftp://h/x-offline-x-Offline-y.ICS", L"y-Offline-"};
  struct Calendar
  {
    wxString kind, id, url, copy;
  };
  std::vector<Calendar> calendars;
  for (const auto& plugin : kinds.GetPlugins())
  {
    const wxString kind = plugin->m_Name;
    for (const wchar_t* id : ids)
    {
      std::unique_ptr<CCalendarHandler> handler = CHandlerKinds::Create(kind, nullptr, id);
      auto* network = dynamic_cast<CNetworkHandler*>(handler.get());
      for (const wchar_t* url : urls)
      {
        if (network)
          network->m_KindSettings.m_Url = url;
        const wxString copy = handler->GetOfflineCopy();
        if (!copy.empty())
          calendars.push_back({kind, id, network ? wxString(url) : wxString(), copy});
        if (!network)
          break;
      }
    }
  }
  for (size_t i = 0; i < calendars.size(); ++i)
    for (size_t j = i + 1; j < calendars.size(); ++j)
    {
      const Calendar& one = calendars[i];
      const Calendar& other = calendars[j];
      if (one.id == other.id ||
          calendar_name::Check(other.id, testing_text::Names({one.id})).problem != calendar_name::Problem::None)
        continue;
      EXPECT_FALSE(one.copy.IsSameAs(other.copy, false))
          << one.kind << " " << one.id << " at " << one.url << "\n"
          << other.kind << " " << other.id << " at " << other.url << "\n"
          << one.copy;
    }
}

// Copies written before keep their names: only an id that shows "-Offline-"
// itself moves to a digest.
TEST(OfflineNamesTest, OrdinaryNetworkCalendarsKeepTheirCopysName)
{
  const struct
  {
    const wchar_t* id;
    const wchar_t* url;
    const wchar_t* name;  // without folder; null: a digest
  } rows[] = {
      {L"Team", L"https://h/cal/team.ics", L"Network Shared Calendar-Team-Offline-team.ics"},
      {L"Team", L"https://h/cal/team", L"Network Shared Calendar-Team-Offline-team.ics"},
      {L"a", L"http://h/x-Offline-y", L"Network Shared Calendar-a-Offline-x-Offline-y.ics"},
      {L"My Cal", L"ftp://h/My Cal.ics", L"Network Shared Calendar-My Cal-Offline-My Cal.ics"},
      {L"a-Offline-x", L"http://h/y", nullptr},
      {L"a-offline", L"http://h/Offline-y", nullptr},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.id) + L" at " + row.url);
    const wxString name = calendar_name::OfflineFileName(
        CNetworkHandler::OfflineName(L"Network Shared Calendar", row.id, row.url));
    if (row.name)
      EXPECT_EQ(wxString(row.name), name);
    else
      EXPECT_TRUE(name.Matches(L"Network Shared Calendar-????????????????????????????????-Offline.ics")) << name;
  }
}
