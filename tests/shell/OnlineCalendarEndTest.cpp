// A CalDAV calendar's change made while its server is down, in the program
// as a user runs it: the change waits for the server through a refresh, a
// quit and the loss of the display, and reaches the server once it is back.
// The server is Radicale on 127.0.0.1, started and stopped by the test.
#include <signal.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "StartedProgram.h"
#include "common/LoopbackServer.h"

using namespace started_program;

namespace
{
class OnlineCalendarEnd : public ProgramOnDesktop
{
 protected:
  void SetUp() override
  {
    ProgramOnDesktop::SetUp();
    if (!CLoopbackServer::HasPythonModule("radicale"))
      GTEST_SKIP() << "Radicale is not installed (tools/deps.sh installs it)";
    std::string why;
    if (!StartServer({1024, 768}, why))
      GTEST_SKIP() << why;
    StartRadicale();
    ASSERT_TRUE(m_Radicale->Running()) << ReadTextFile(m_Root + L"radicale/radicale.log");
    ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
    AddSecondCalendar(
        L"Work", L"CalDAV Calendar",
        {{L"Url", wxString::FromUTF8(m_Radicale->Url("/"))}, {L"Username", L"anna"}, {L"Calendar", L"Work"}});
    WriteTextFile(m_ConfigDir + L"scripts/online-end.lua",
                  L"function OnlineEnd_Edit(summary)\n"
                  L"  local text = Plumetra_GetComponent('meeting')\n"
                  L"  text = string.gsub(text, 'SUMMARY:[^\\r\\n]*', 'SUMMARY:' .. summary)\n"
                  L"  Plumetra_UpdateComponent(text)\n"
                  L"  Plumetra_FlushComponents()\n"
                  L"end\n"
                  L"function OnlineEnd_Refresh()\n"
                  L"  Plumetra_Refresh()\n"
                  L"end\n"
                  L"function OnlineEnd_Tell()\n"
                  L"  local text = Plumetra_GetComponent('meeting')\n"
                  L"  Plumetra_Log('OnlineEnd shows ' .. string.match(text, 'SUMMARY:([^\\r\\n]*)'))\n"
                  L"end\n");
  }
  void TearDown() override
  {
    ProgramOnDesktop::TearDown();
    m_Radicale.reset();
  }

  // Anna's calendar "Work" holding one meeting; any user name is taken
  // without a password.
  void StartRadicale()
  {
    const std::string folder = (m_Root + L"radicale").ToStdString();
    const wxString calendar = m_Root + L"radicale/collections/collection-root/anna/work/";
    ASSERT_TRUE(wxFileName::Mkdir(calendar, 0700, wxPATH_MKDIR_FULL));
    WriteTextFile(calendar + L".Radicale.props", L"{\"D:displayname\": \"Work\", \"tag\": \"VCALENDAR\"}");
    WriteTextFile(calendar + L"meeting.ics",
                  L"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:meeting\r\n"
                  L"DTSTAMP:20260101T000000Z\r\nDTSTART:20260610T090000Z\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n"
                  L"END:VCALENDAR\r\n");
    const int port = CLoopbackServer::FreePort();
    WriteTextFile(
        m_Root + L"radicale/config",
        wxString::Format(L"[server]\nhosts = 127.0.0.1:%d\n[auth]\ntype = none\n[rights]\n"
                         L"type = owner_only\n[storage]\nfilesystem_folder = %s\n[web]\ntype = none\n"
                         L"[logging]\nlevel = info\n",
                         port, wxString::FromUTF8(folder + "/collections")));
    m_Radicale = std::make_unique<CLoopbackServer>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "exec /usr/bin/python3 -m radicale --config \"$0\" 2>>\"$1\"",
                                 folder + "/config", folder + "/radicale.log"},
        port, "http", SIGTERM);
  }
  // Started, with the server's meeting read; 0 when it did not come up.
  pid_t StartWithWork() { return StartUntilLogged(L"Work: Read 1 items from url", 60); }
  wxString Stored()
  {
    return ReadTextFile(m_Root + L"radicale/collections/collection-root/anna/work/meeting.ics");
  }
  wxString Unsent() { return ReadTextFile(m_ConfigDir + L"backups/CalDAV Calendar-Work-Offline.unsent"); }

  std::unique_ptr<CLoopbackServer> m_Radicale;
};
}  // namespace

// The change waited in the calendar's queue until the refresh or the end
// dropped it ("1 queued operations were not carried out."), and the next
// read put the server's version back on the screen.
TEST_F(OnlineCalendarEnd, AChangeMadeWhileTheServerIsDownReachesItAfterARefreshOrARestart)
{
  enum class End
  {
    Refresh,
    Quit,
    DisplayGone
  };
  const struct
  {
    const char* name;
    End end;
  } rows[] = {{"Refresh", End::Refresh}, {"Quit", End::Quit}, {"DisplayGone", End::DisplayGone}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::string why;
    ASSERT_TRUE(!m_Display.empty() || StartServer({1024, 768}, why)) << why;
    pid_t pid = StartWithWork();
    ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
    m_Radicale->Stop();
    const std::string summary = std::string("Meeting after ") + row.name;
    ASSERT_TRUE(Send({"-e", "OnlineEnd_Edit('" + summary + "')"})) << ReadTextFile(m_LogFile);
    ASSERT_TRUE(
        WaitFor(30, [&] { return LogContains(m_LogFile, L"Work: The server is not reachable; the upload"); }))
        << ReadTextFile(m_LogFile);

    if (row.end == End::Refresh)
    {
      // Back before the queue tries again: only the refresh stands between.
      ASSERT_TRUE(m_Radicale->Restart());
      ASSERT_TRUE(Send({"-e", "OnlineEnd_Refresh()"})) << ReadTextFile(m_LogFile);
    }
    else
    {
      if (row.end == End::Quit)
        kill(pid, SIGTERM);
      else
        EndServer();
      EXPECT_EQ(row.end == End::Quit ? 0 : 1, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
      EXPECT_TRUE(Unsent().Contains(wxString::FromUTF8("SUMMARY:" + summary))) << ReadTextFile(m_LogFile);
      ASSERT_TRUE(m_Radicale->Restart());
      ASSERT_TRUE(!m_Display.empty() || StartServer({1024, 768}, why)) << why;
      pid = StartWithWork();
      ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
    }
    EXPECT_TRUE(WaitFor(60, [&] { return Stored().Contains(wxString::FromUTF8("SUMMARY:" + summary)); }))
        << Stored() << ReadTextFile(m_LogFile);
    ASSERT_TRUE(Send({"-e", "OnlineEnd_Tell()"})) << ReadTextFile(m_LogFile);
    EXPECT_TRUE(
        WaitFor(30, [&] { return LogContains(m_LogFile, wxString::FromUTF8("OnlineEnd shows " + summary)); }))
        << ReadTextFile(m_LogFile);
    kill(pid, SIGTERM);
    EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
    EXPECT_EQ(L"", Unsent()) << "sent once";
  }
}
