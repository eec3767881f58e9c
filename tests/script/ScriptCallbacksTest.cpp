// Script timers, downloads and event handlers: what the script registers is
// what the program calls back, with the arguments the script gave.
#include <signal.h>
#include <stdlib.h>

#include <lua.hpp>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "ScriptTestSupport.h"
#include "common/BareSkin.h"
#include "common/LoopbackServer.h"
#include "common/TestSeams.h"
#include "control/ControlWindow.h"
#include "shell/Plumetra.h"
#include "util/Collections.h"
#include "windows/WindowContainer.h"
#include "windows/skinset/SkinSession.h"
#include "common/TestViews.h"

using script_test::PumpUntil;
using script_test::ScriptTest;

TEST_F(ScriptTest, ATimerCallsItsFunctionWithItsNameUntilItReturnsFalse)
{
  ASSERT_EQ("", Run("ticks = 0 "
                    "Plumetra_CreateTimer(5, function(name) ticks = ticks + 1; last = name; return ticks < 3 end, "
                    "'clock')"));
  // The timer leaves the list once its function has answered false. An empty list alone proves
  // little, since a timer that was never created would leave it empty too; the count below rules
  // that out.
  ASSERT_TRUE(PumpUntil(5000, [&] { return m_Control->m_ScriptTimers.empty(); }));
  // The function answers true at 1 and 2 and false at 3, so a count of 3 shows that it both
  // repeated and stopped.
  EXPECT_EQ("3", Global("ticks"));
  EXPECT_EQ("clock", Global("last"));
}

TEST_F(ScriptTest, ATimerWithoutAPositiveIntervalIsRefused)
{
  for (const char* interval : {"0", "-20"})
  {
    SCOPED_TRACE(interval);
    testing_seams::Reset();
    // The refusal is a line in the log, not a script error, so the chunk still runs to its end.
    ASSERT_EQ("", Run(std::string("Plumetra_CreateTimer(") + interval + ", function() fired = true end)"));
    EXPECT_TRUE(m_Control->m_ScriptTimers.empty());
    // The log calls the function Lua_CreateTimer, although scripts call it as
    // Plumetra_CreateTimer.
    EXPECT_TRUE(testing_seams::LogContains(L"Lua_CreateTimer(): The interval")) << wxJoin(testing_seams::LogLines(), L'\n');
  }
  // The condition never holds, so the pump uses up its whole time and a timer created by mistake
  // gets the chance to fire.
  script_test::PumpUntil(50, [] { return false; });
  EXPECT_EQ("(nil)", Global("fired"));
}

TEST_F(ScriptTest, ApplicationHandlersAllRunInTheirOrderWithTheirOwnText)
{
  // Two handlers for event 1001 stay side by side, and each gets its own last argument back as x.
  // The third listens to 1003 and was given no such text.
  ASSERT_EQ("", Run("seen = '' "
                    "Plumetra_SetEventHandler(function(t, x) seen = seen .. x .. ':' .. t.status .. ',' end, 1001, '', "
                    "'first') "
                    "Plumetra_SetEventHandler(function(t, x) seen = seen .. x .. ':' .. t.calendar .. ',' end, 1001, "
                    "'', 'second') "
                    "Plumetra_SetEventHandler(function(t, x) seen = seen .. 'exit:' .. tostring(t) end, 1003, '')"));
  CStringMap status;
  status[L"status"] = L"offline";
  status[L"calendar"] = L"Work";
  // The map arrives as the table t, so one call adds "first:offline," through t.status and then
  // "second:Work," through t.calendar.
  m_Control->HandleLuaEvent(1001, status);
  // An empty map reaches the handler as nil, not as an empty table, hence "exit:nil".
  m_Control->HandleLuaEvent(1003, CStringMap());
  EXPECT_EQ("first:offline,second:Work,exit:nil", Global("seen"));
}

TEST_F(ScriptTest, AWindowHandlerReplacesTheWindowsEarlierOneForThatEvent)
{
  CBareSkin skin(L"Skin");
  CWindowContainer window(L"Clock", &skin, testing_seams::Views());
  window.JoinSession(*wxGetApp().m_Session);  // its handlers run in the application's state
  // The host keeps the bare address of a local window. The key is the one the script passes below.
  m_Host.m_Windows[L"Skin::Clock"].Add(&window);
  ASSERT_EQ("", Run("Plumetra_SetEventHandler(function() seen = 'first' end, 0, 'Skin::Clock') "
                    "Plumetra_SetEventHandler(function(e, key, x) seen = key .. '/' .. x end, 0, 'Skin::Clock', "
                    "'mine')"));
  // Both registrations are for event 0 of the same window, so the second takes the place of the
  // first instead of joining it.
  ASSERT_EQ(1u, window.m_LuaHandlers.size());
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  window.HandleLuaEvent(&press);
  EXPECT_EQ("Skin::Clock/mine", Global("seen"));
}

TEST_F(ScriptTest, AWindowKeyMustNameExactlyOneWindow)
{
  CBareSkin skin(L"Skin");
  // Both windows go under the single key "Twin", which makes that lookup ambiguous;
  // "Skin::Nothing" is never added and finds none.
  CWindowContainer first(L"Twin", &skin, testing_seams::Views()), second(L"Twin", &skin, testing_seams::Views());
  m_Host.m_Windows[L"Twin"].Add(&first);
  m_Host.m_Windows[L"Twin"].Add(&second);
  const struct
  {
    const char* key;
    const wchar_t* warning;
  } rows[] = {
      {"Skin::Nothing", L"Lua_SetEventHandler(): Unable to find window \"Skin::Nothing\"."},
      {"Twin", L"Lua_SetEventHandler(): Found more than one window called \"Twin\"."},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.key);
    testing_seams::Reset();
    ASSERT_EQ("", Run(std::string("Plumetra_SetEventHandler(function() end, 0, '") + row.key + "')"));
    EXPECT_TRUE(testing_seams::LogContains(row.warning));
  }
  EXPECT_TRUE(first.m_LuaHandlers.empty());
  EXPECT_TRUE(second.m_LuaHandlers.empty());
  // A key that fails to resolve must not turn the handler into one of the application's either.
  EXPECT_TRUE(m_Control->m_LuaHandlers.empty());
}

namespace
{
// A static file server on 127.0.0.1 serving a folder of the test's own.
class ScriptDownload : public ScriptTest
{
 protected:
  void SetUp() override
  {
    // mkdtemp overwrites the six X in place, so this has to be a writable array and not a pointer
    // to a literal.
    char pattern[] = "/tmp/plumetra-script-download-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = pattern;
    wxFFile file(wxString::FromUTF8(m_Folder + "/data.txt"), L"wb");
    file.Write(wxString(L"downloaded text"), wxConvUTF8);
    file.Close();
    // Port 0 lets the system pick a free port, which the script then prints. The flush matters
    // because serve_forever does not return, and buffered output could otherwise stay unsent.
    const char* script =
        "import functools, http.server, sys\n"
        "handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
        "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)\n"
        "print('PORT %d' % server.server_address[1], flush=True)\n"
        "server.serve_forever()\n";
    // With -c, Python puts the first argument after the script in sys.argv[1], so the folder must
    // follow it directly.
    m_Server = std::make_unique<CLoopbackServer>(std::vector<std::string>{"/usr/bin/python3", "-c", script, m_Folder},
                                                 0, "http", SIGTERM);
    ASSERT_TRUE(m_Server->Running()) << "the file server did not start";
    ScriptTest::SetUp();
  }
  void TearDown() override
  {
    // The script side goes down first, while the server still runs, and the folder is removed only
    // after the server that reads it.
    ScriptTest::TearDown();
    m_Server.reset();
    wxFileName::Rmdir(wxString::FromUTF8(m_Folder), wxPATH_RMDIR_RECURSIVE);
  }

  std::string m_Folder;
  std::unique_ptr<CLoopbackServer> m_Server;
};
}  // namespace

TEST_F(ScriptDownload, BothDownloadsWithoutAnElementHandTheDataToTheCallback)
{
  const std::string url = m_Server->Url("/data.txt");
  // Each callback files its result under its own user text, so the three downloads may finish in
  // any order.
  ASSERT_EQ("", Run("seen = {} "
                    "Plumetra_Download('" + url + "', function(code, data, user) seen[user] = code .. ' ' .. data end, "
                    "'plain') "
                    "Plumetra_DownloadElement('" + url + "', function(code, data, user) seen[user] = code .. ' ' .. "
                    "tostring(data) end, '', '', 'element') "
                    "Plumetra_Download('" + m_Server->Url("/missing.txt") + "', function(code, data, user) "
                    "seen[user] = code end, 'missing')"));
  ASSERT_TRUE(PumpUntil(10000, [&] { return m_Control->m_Downloaders.IsEmpty(); }));
  // Global reads globals by name, so the table's fields are copied into globals first.
  ASSERT_EQ("", Run("plain, element, missing = seen.plain, seen.element, seen.missing"));
  EXPECT_EQ("200 downloaded text", Global("plain"));
  EXPECT_EQ("200 downloaded text", Global("element"));
  // A failed request still calls back, with the HTTP status as its code.
  EXPECT_EQ("404", Global("missing"));
}
