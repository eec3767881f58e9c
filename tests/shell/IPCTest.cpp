/*
 * Follows a client's request from raw text to a queued event. ParseRequest turns a text into an
 * event, DecodeRequest first turns received bytes in one of the wxIPC formats into that text, and
 * the last test sends a request through a real CIPCServer and CIPCClient in one process. Check
 * compares the events of the first two stages, while the log and the application's early requests
 * show the outcome of the third. The RuntimeDir fixture points XDG_RUNTIME_DIR at a fresh
 * directory and restores the variable, because the environment is shared by the whole process.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/filename.h>

#include "common/TestSeams.h"
#include "platform/RuntimeDir.h"
#include "shell/IPCServer.h"
#include "shell/Plumetra.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"

using testing_seams::LogContains;

namespace
{
struct Expected
{
  int id;       // 0: no event
  wxString text;
  int quiet;
  // Compared only for CUSTOM_EVENT_EXECUTE_ACTION; such rows leave `text` empty and it is not
  // looked at.
  wxString actionName;
};

// A failed ASSERT leaves only this function, so the caller still goes on to its next row.
void Check(const std::unique_ptr<wxCommandEvent>& event, const Expected& expected)
{
  if (expected.id == 0)
  {
    EXPECT_EQ(nullptr, event);
    return;
  }
  ASSERT_NE(nullptr, event);
  EXPECT_EQ(expected.id, event->GetId());
  EXPECT_EQ(expected.quiet, event->GetInt());
  if (expected.id == CUSTOM_EVENT_EXECUTE_ACTION)
  {
    // wxCommandEvent does not delete its client data, so the Action is taken over here and freed
    // with the pointer.
    std::unique_ptr<Action> action(static_cast<Action*>(event->GetClientData()));
    ASSERT_NE(nullptr, action);
    EXPECT_EQ(expected.actionName, action->name);
    // A forwarded action keeps its arguments for the run.
    EXPECT_EQ(action->arguments, action->runtimeArguments);
  }
  else
  {
    EXPECT_EQ(expected.text, event->GetString());
  }
}
}  // namespace

TEST(IPCRequest, TextsBecomeTheirEvents)
{
  // A leading "q" only sets the quiet flag and the next letter picks the event: "qI/tmp/x.ics"
  // gives an install event with int 1 and the text "/tmp/x.ics".
  const struct
  {
    const char* name;
    const wchar_t* text;
    Expected expected;
  } rows[] = {
      {"install", L"i/home/u/a.p2skin", {CUSTOM_EVENT_INSTALL_FILE, L"/home/u/a.p2skin", 0, L""}},
      {"quiet import", L"qI/tmp/x.ics", {CUSTOM_EVENT_INSTALL_FILE, L"/tmp/x.ics", 1, L""}},
      {"add", L"aLunch tomorrow 12:00", {CUSTOM_EVENT_ADD_ITEM, L"Lunch tomorrow 12:00", 0, L""}},
      {"action", L"eShow('a', b)", {CUSTOM_EVENT_EXECUTE_ACTION, L"", 0, L"Show"}},
      {"quiet action", L"qeGo()", {CUSTOM_EVENT_EXECUTE_ACTION, L"", 1, L"Go"}},
      {"action that is not one", L"enot an action", {0, L"", 0, L""}},
      {"empty", L"", {0, L"", 0, L""}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    Check(CIPCConnection::ParseRequest(row.text), row.expected);
  }
}

TEST(IPCRequest, UnknownLettersAreLogged)
{
  // After the "q" no letter is left to pick an event. That is logged as an error, unlike the
  // wholly empty text in the table above.
  EXPECT_EQ(nullptr, CIPCConnection::ParseRequest(L"q"));
  EXPECT_TRUE(LogContains(L"ERROR: Unknown data from the client: "));
  EXPECT_EQ(nullptr, CIPCConnection::ParseRequest(L"xyz"));
  EXPECT_TRUE(LogContains(L"Unknown data from the client: xyz"));
}

TEST(IPCRequest, DecodingStopsAtZeroAndAtTheReceivedLength)
{
  bool ok = false;
  // UTF-8 with its terminating zero and trailing garbage after it.
  const char utf8[] = "aCaf\xc3\xa9\0junk";
  // sizeof counts 12 bytes: six of text, the zero, "junk" and the literal's own zero. Decoding has
  // to end at the seventh.
  Check(CIPCConnection::DecodeRequest(utf8, sizeof(utf8), wxIPC_UTF8TEXT, ok),
        {CUSTOM_EVENT_ADD_ITEM, L"Caf\u00e9", 0, L""});
  EXPECT_TRUE(ok);

  // A length that ends before the zero: only the received bytes count.
  Check(CIPCConnection::DecodeRequest("aLongtext", 5, wxIPC_UTF8TEXT, ok),
        {CUSTOM_EVENT_ADD_ITEM, L"Long", 0, L""});

  // UTF-16 with an odd byte count: the half unit is ignored.
  const wxUint16 utf16[] = {'a', 'h', 0x00e9, 'x'};
  // Seven bytes hold three whole units, 'a', 'h' and U+00E9; only half of 'x' arrived. The 'a' is
  // the request letter, which leaves two characters.
  Check(CIPCConnection::DecodeRequest(utf16, 7, wxIPC_UTF16TEXT, ok), {CUSTOM_EVENT_ADD_ITEM, L"h\u00e9", 0, L""});

  // U+1F600 needs more than 16 bits, so it shows that whole units are kept; the 'z' shows that the
  // zero ends the text.
  const wxUint32 utf32[] = {'a', 0x1F600, 0, 'z'};
  Check(CIPCConnection::DecodeRequest(utf32, sizeof(utf32), wxIPC_UTF32TEXT, ok),
        {CUSTOM_EVENT_ADD_ITEM, wxString::FromUTF8("\xf0\x9f\x98\x80"), 0, L""});

  // No data is an empty request, not a failed decoding: there is no event, yet `ok` is true.
  Check(CIPCConnection::DecodeRequest(nullptr, 0, wxIPC_UTF8TEXT, ok), {0, L"", 0, L""});
  EXPECT_TRUE(ok);

  // `ok` is still true from the call before, so the false below must have been written by this
  // one.
  Check(CIPCConnection::DecodeRequest("aX", 3, wxIPC_TEXT, ok), {0, L"", 0, L""});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(LogContains(L"WARNING: The IPC format is unknown: 1"));
}

class RuntimeDir : public testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp replaces the X's in place, so this has to be a writable array. It creates the
    // directory with mode 0700.
    char pattern[] = "/tmp/plumetra-rt-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Dir = pattern;
    const char* previous = getenv("XDG_RUNTIME_DIR");
    m_Previous = previous ? previous : "";
    // Tells an unset variable from an empty one, so that TearDown can unset it instead of leaving
    // it set to "".
    m_HadPrevious = previous != nullptr;
  }
  void TearDown() override
  {
    if (m_HadPrevious)
      setenv("XDG_RUNTIME_DIR", m_Previous.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    chmod(m_Dir.fn_str(), 0700);
    wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
  }
  wxString m_Dir;
  std::string m_Previous;
  bool m_HadPrevious = false;
};

TEST_F(RuntimeDir, OnlyAPrivateDirectoryIsUsed)
{
  setenv("XDG_RUNTIME_DIR", m_Dir.utf8_str(), 1);
  chmod(m_Dir.fn_str(), 0700);
  EXPECT_EQ(m_Dir + L"/", CRuntimeDir::Get());

  // Open to others: fall back to the user's own folder under /tmp.
  chmod(m_Dir.fn_str(), 0777);
  wxString fallback = CRuntimeDir::Get();
  EXPECT_EQ(wxString::Format(L"/tmp/plumetra-%u/", static_cast<unsigned>(getuid())), fallback);
  EXPECT_TRUE(CRuntimeDir::IsPrivateDirectory(fallback));

  // A symbolic link is never taken for the directory it points to.
  wxString link = m_Dir + L"/link";
  // The target is private again, so the refusal below can only be due to the link itself.
  chmod(m_Dir.fn_str(), 0700);
  ASSERT_EQ(0, symlink(m_Dir.fn_str(), link.fn_str()));
  EXPECT_FALSE(CRuntimeDir::IsPrivateDirectory(link));
  EXPECT_FALSE(CRuntimeDir::IsOwnSocket(m_Dir));
}

TEST_F(RuntimeDir, RequestsTravelFromClientToServer)
{
  setenv("XDG_RUNTIME_DIR", m_Dir.utf8_str(), 1);
  wxString service = CIPCServer::GetServiceName();
  ASSERT_EQ(m_Dir + L"/p2-ipc", service);

  // Declared before the server, so that the server is destroyed first even when an ASSERT returns
  // early.
  wxEventLoop loop;
  wxEventLoopActivator activate(&loop);
  // Held by pointer so the test can end the server midway and then look for its socket.
  auto owned = std::make_unique<CIPCServer>();
  CIPCServer& server = *owned;
  ASSERT_TRUE(server.Create(service));
  EXPECT_TRUE(CRuntimeDir::IsOwnSocket(service));

  CIPCClient refused;
  EXPECT_FALSE(refused.Connect(L"localhost", service, L"plumetra2"));

  CIPCClient client;
  ASSERT_TRUE(client.Connect(L"localhost", service, c_IPCTopic));
  ASSERT_NE(nullptr, server.m_Connection);
  EXPECT_TRUE(client.m_Connection->Execute(L"qaAdd me"));

  // The server reads the request from its event loop.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Ends on the log line or after five seconds; the expectation that follows decides which it was.
  while (!LogContains(L"Executing: qaAdd me") && std::chrono::steady_clock::now() < deadline)
    loop.DispatchTimeout(50);
  EXPECT_TRUE(LogContains(L"Executing: qaAdd me"));
  // No control window yet: the request waits for the start, not run on
  // nothing and not lost.
  EXPECT_TRUE(LogContains(L"the request waits for it"));
  ASSERT_EQ(1u, wxGetApp().m_EarlyRequests.size());
  EXPECT_EQ(L"Add me", wxGetApp().m_EarlyRequests[0]->GetString());
  // The application object outlives this test, so a request left here would be seen by later ones.
  wxGetApp().m_EarlyRequests.clear();
  client.Disconnect();

  CIPCClient missing;
  EXPECT_FALSE(missing.Connect(L"localhost", m_Dir + L"/nothing", c_IPCTopic));

  // Nothing is left behind when the server goes.
  owned.reset();
  // lstat also finds a dangling link, which stat would report as absent.
  struct stat info;
  EXPECT_NE(0, lstat(service.fn_str(), &info));
}
