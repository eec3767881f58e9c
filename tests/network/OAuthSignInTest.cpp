// The OAuth sign-in's own parts: the PKCE verifier and challenge, the
// loopback listener (one redirect with the right state, then gone; gone
// after a time-out), the rule of one sign-in at a time and the service
// addresses it may be pointed at.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "network/OAuthLoopback.h"
#include "network/OAuthSignIn.h"

namespace
{
// One GET to 127.0.0.1:`port` as a browser sends it: the whole answer, or
// empty when nothing listens.
std::string Get(int port, const std::string& target)
{
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  // A failed socket() gives -1 and is tested first, so connect() is not tried on it. Either
  // failure comes back as the empty string.
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
  {
    if (fd >= 0)
      close(fd);
    return std::string();
  }
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: test\r\n\r\n";
  // MSG_NOSIGNAL makes a send to a closed peer return an error; otherwise SIGPIPE would end the
  // whole test program.
  EXPECT_EQ(static_cast<ssize_t>(request.size()), send(fd, request.data(), request.size(), MSG_NOSIGNAL));
  std::string answer;
  char buffer[1024];
  // Reads until recv() gives 0 (peer closed) or -1 (error). No receive time-out is set, so the
  // loop counts on the listener closing the connection after its answer.
  for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(fd);
  return answer;
}

int PortOf(const wxString& redirect)
{
  long port = 0;
  redirect.AfterLast(L':').ToLong(&port);
  return static_cast<int>(port);
}

bool WaitUntilEnded(const COAuthSignIn& signIn)
{
  // Waits at most 500 times 10 ms, about 5 seconds. The state is asked once more at the end, so
  // false means the sign-in was still running then.
  for (int i = 0; i < 500 && !signIn.Ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return signIn.Ended();
}

class OAuthSignInTest : public testing::Test
{
protected:
  // The time-out is a static shared by the whole test program; without this, the 200 ms set by one
  // test would also apply to those after it.
  void TearDown() override { COAuthLoopback::c_TimeoutMs = m_Timeout; }
  // Read when the fixture is built, which googletest does anew for each test and before its body
  // can change the static.
  const int m_Timeout = COAuthLoopback::c_TimeoutMs;
};
}  // namespace

TEST_F(OAuthSignInTest, TheChallengeIsTheStandardsS256OfTheVerifier)
{
  // RFC 7636, appendix B.
  EXPECT_EQ("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
            COAuthSignIn::Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));

  std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Begin(false);
  ASSERT_TRUE(signIn);
  const wxString verifier = signIn->Verifier();
  // 43 is the shortest verifier RFC 7636 allows, and the length of 32 octets in base64url without
  // padding.
  EXPECT_EQ(43u, verifier.length());
  EXPECT_EQ(wxString::npos, verifier.find_first_not_of(
                                L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"));
  // The state travels openly in the sign-in address, while the verifier has to stay private until
  // the code is exchanged, so one must not double as the other.
  EXPECT_NE(verifier, signIn->State());
  // The text starts with "&" because it continues an existing query. It carries the challenge made
  // from the verifier, not the verifier itself.
  EXPECT_EQ(L"&state=" + signIn->State() + L"&code_challenge=" +
                wxString::FromUTF8(COAuthSignIn::Challenge(std::string(verifier.utf8_str())).c_str()) +
                L"&code_challenge_method=S256",
            signIn->AddressParameters());
  // Without a listener there is no loopback address, and nothing to wait for.
  EXPECT_EQ(L"", signIn->RedirectUri());
  EXPECT_TRUE(signIn->Ended());
  // One sign-in runs at a time, so the first must be let go before Begin can give another.
  signIn.reset();
  std::shared_ptr<COAuthSignIn> next = COAuthSignIn::Begin(false);
  ASSERT_TRUE(next);
  EXPECT_NE(verifier, next->Verifier());
}

TEST_F(OAuthSignInTest, TheListenerTakesOneRedirectWithItsStateAndIsGoneAfterIt)
{
  std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Begin(true);
  ASSERT_TRUE(signIn);
  ASSERT_TRUE(signIn->RedirectUri().StartsWith(L"http://127.0.0.1:")) << signIn->RedirectUri();
  const int port = PortOf(signIn->RedirectUri());
  const std::string state(signIn->State().utf8_str());

  struct Refused
  {
    const char* name;
    std::string target;
    const char* status;
  };
  // Each row breaks one condition. The favicon row has a code and the right state, so its path
  // alone explains the 404; the last row has the right state but nothing to report.
  const Refused refused[] = {
      {"a foreign state", "/?code=stolen&state=not-ours", "HTTP/1.1 400 "},
      {"no state", "/?code=stolen", "HTTP/1.1 400 "},
      {"another path", "/favicon.ico?code=x&state=" + state, "HTTP/1.1 404 "},
      {"neither code nor error", "/?state=" + state, "HTTP/1.1 400 "},
  };
  for (const Refused& row : refused)
  {
    SCOPED_TRACE(row.name);
    // rfind with position 0 matches only at the start of the answer. An empty answer gives npos
    // and fails as well.
    EXPECT_EQ(0u, Get(port, row.target).rfind(row.status, 0));
    // A refused request must not use up the one redirect: the next row, and the real redirect
    // after the loop, need the port still open.
    EXPECT_FALSE(signIn->Ended());
    EXPECT_EQ(L"", signIn->Code());
  }

  // The code must be percent-decoded exactly once: "4%2F0Ab%2Bcd" becomes "4/0Ab+cd". The
  // unrelated scope parameter between code and state is passed over.
  const std::string answer = Get(port, "/?code=4%2F0Ab%2Bcd&scope=x&state=" + state);
  EXPECT_EQ(0u, answer.rfind("HTTP/1.1 200 ", 0)) << answer;
  EXPECT_NE(std::string::npos, answer.find("You can close this window")) << answer;
  ASSERT_TRUE(WaitUntilEnded(*signIn));
  EXPECT_EQ(L"4/0Ab+cd", signIn->Code());
  // One redirect only: the port is given up at once.
  EXPECT_EQ("", Get(port, "/?code=later&state=" + state));
  EXPECT_EQ(L"4/0Ab+cd", signIn->Code());
}

TEST_F(OAuthSignInTest, AProvidersRefusalEndsTheSignInWithoutACode)
{
  std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Begin(true);
  ASSERT_TRUE(signIn);
  const std::string state(signIn->State().utf8_str());
  // A refusal with the right state is a valid redirect, so the browser gets 200. What tells it
  // from success is the empty code after the end.
  EXPECT_EQ(0u, Get(PortOf(signIn->RedirectUri()), "/?error=access_denied&state=" + state).rfind("HTTP/1.1 200 ", 0));
  ASSERT_TRUE(WaitUntilEnded(*signIn));
  EXPECT_EQ(L"", signIn->Code());
}

TEST_F(OAuthSignInTest, TheListenerIsGoneAfterATimeOut)
{
  // Set before Begin, so that the listener starts with it, and far below the 5 seconds
  // WaitUntilEnded allows.
  COAuthLoopback::c_TimeoutMs = 200;
  std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Begin(true);
  ASSERT_TRUE(signIn);
  const int port = PortOf(signIn->RedirectUri());
  ASSERT_TRUE(WaitUntilEnded(*signIn));
  // The request carries a code and the right state, so the time-out is the one reason left for
  // getting no answer.
  EXPECT_EQ("", Get(port, "/?code=late&state=" + std::string(signIn->State().utf8_str())));
  EXPECT_EQ(L"", signIn->Code());
}

TEST_F(OAuthSignInTest, ASecondSignInWhileOneRunsIsRefused)
{
  std::shared_ptr<COAuthSignIn> first = COAuthSignIn::Begin(true);
  ASSERT_TRUE(first);
  // The pointer from Current() is a temporary that dies with this statement; kept in a variable,
  // it would hold the sign-in open past the reset below.
  EXPECT_EQ(first, COAuthSignIn::Current());
  EXPECT_FALSE(COAuthSignIn::Begin(true));
  EXPECT_FALSE(COAuthSignIn::Begin(false));
  // Taken now, as the address cannot be asked for once the sign-in is released.
  const int port = PortOf(first->RedirectUri());
  first.reset();
  // Ended with its last holder: the listener closed, a new sign-in may start.
  EXPECT_FALSE(COAuthSignIn::Current());
  EXPECT_EQ("", Get(port, "/"));
  EXPECT_TRUE(COAuthSignIn::Begin(true));
}

TEST_F(OAuthSignInTest, CodeFromQueryNeedsTheSignInsState)
{
  std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Begin(false);
  ASSERT_TRUE(signIn);
  const wxString state = signIn->State();
  EXPECT_EQ(L"M.R3_B", signIn->CodeFromQuery(L"code=M.R3_B&state=" + state + L"&lc=1033"));
  // The state must match as a whole; here the right one is merely the end of a longer value.
  EXPECT_EQ(L"", signIn->CodeFromQuery(L"code=M.R3_B&state=x" + state));
  EXPECT_EQ(L"", signIn->CodeFromQuery(L"code=M.R3_B"));
  // "%20" becomes a blank but "+" stays "+", unlike in form decoding, since a code may contain
  // one. The trailing "y" without "=" does no harm.
  EXPECT_EQ("a b+c", COAuthLoopback::QueryValue("x=1&code=a%20b+c&y", "code"));
  EXPECT_EQ("", COAuthLoopback::QueryValue("error_code=1", "code"));
}

TEST_F(OAuthSignInTest, PlaceholderKeysAreToldOnceAtASignInAndNoKeyIsLogged)
{
  struct Row
  {
    CServiceAddresses::eKeys keys;
    const wchar_t* name;
  };
  const Row rows[] = {{CServiceAddresses::KEYS_GOOGLE, L"Google"},
                      {CServiceAddresses::KEYS_LIVE, L"Outlook.com"},
                      {CServiceAddresses::KEYS_RTM, L"Remember The Milk"},
                      {CServiceAddresses::KEYS_TOODLEDO, L"Toodledo"}};
  const wxString secrets[] = {CServiceAddresses::c_GoogleClientSecret, CServiceAddresses::c_GoogleApiKey,
                              CServiceAddresses::c_LiveClientSecret};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Lines logged by earlier tests may still be there, so the test counts from this point.
    const size_t before = testing_seams::LogLines().size();
    const bool placeholder = CServiceAddresses::HasPlaceholderKeys(row.keys);
    // The first call for a key set reports placeholder keys and the second stays silent, so this
    // test needs to be the first in the program to note them. It holds for real keys too, where
    // both calls give false.
    EXPECT_EQ(placeholder, CServiceAddresses::NoteSignIn(row.keys));
    EXPECT_FALSE(CServiceAddresses::NoteSignIn(row.keys));
    const wxArrayString& lines = testing_seams::LogLines();
    ASSERT_EQ(before + (placeholder ? 1u : 0u), lines.size());
    if (!placeholder)
      continue;
    EXPECT_TRUE(lines.Last().Contains(wxString(L"placeholder application keys for ") + row.name)) << lines.Last();
    for (const wxString& secret : secrets) EXPECT_FALSE(lines.Last().Contains(secret)) << lines.Last();
  }
}

// Sign-in pages, token endpoints and the services' interfaces receive
// codes, tokens and secrets: an address from the settings or the
// environment is taken over https, or over http on this machine only.
TEST(ServiceAddressTest, OnlyHttpsOrThisMachineServesTheSignIn)
{
  struct Row
  {
    const wchar_t* address;
    bool accepted;
  };
  // Scheme case does not matter and the whole 127.x.x.x block counts as this machine. Numbers out
  // of range, hexadecimal parts and names that merely contain a loopback address do not.
  const Row rows[] = {
      {L"https://accounts.example.test", true},
      {L"HTTPS://accounts.example.test:8443", true},
      {L"http://127.0.0.1:8080", true},
      {L"http://127.4.5.6", true},
      {L"http://localhost:9", true},
      {L"http://[::1]:9", true},
      {L"http://accounts.example.test", false},
      {L"http://10.0.0.1", false},
      {L"http://127.0.0.1.example.test", false},  // a name that starts like the loopback
      {L"http://127.0.0.1@example.test", false},  // user part: the host is after "@"
      {L"http://127.0.0.256", false},
      {L"http://0x7f.0.0.1", false},
      {L"http://[::2]", false},
      {L"ftp://127.0.0.1", false},
      {L"accounts.example.test", false},
      {L"https://", false},
      {L"", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.accepted, CServiceAddresses::IsAcceptable(row.address)) << wxString(row.address).utf8_str();

  const CServiceAddresses::eService service = CServiceAddresses::GOOGLE_ACCOUNTS;
  setenv(CServiceAddresses::Variable(service), "http://accounts.example.test/", 1);
  EXPECT_EQ(L"https://accounts.google.com", CServiceAddresses::Get(service));
  EXPECT_TRUE(testing_seams::LogContains(L"PLUMETRA_GOOGLE_ACCOUNTS_URL is neither https nor on this machine"));
  setenv(CServiceAddresses::Variable(service), "http://127.0.0.1:9/", 1);
  // The accepted address loses its trailing slash. Get sees the changed variable without a new
  // Load.
  EXPECT_EQ(L"http://127.0.0.1:9", CServiceAddresses::Get(service));
  // Removed so that the settings checks below, and later tests, do not see the variable.
  unsetenv(CServiceAddresses::Variable(service));

  // Each entry is judged by itself: the refused Google address falls back to the built-in one,
  // while the Live address beside it is taken.
  wxStringInputStream text(L"[Services]\nGoogleAccounts=http://accounts.example.test\nLiveAccounts=http://localhost:9/\n");
  wxFileConfig settings(text);
  CServiceAddresses::Load(settings);
  EXPECT_EQ(L"https://accounts.google.com", CServiceAddresses::Get(service));
  EXPECT_EQ(L"http://localhost:9", CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS));
  wxStringInputStream none(L"");
  wxFileConfig empty(none);
  // Loaded addresses outlive this test, so it ends by loading settings that name none.
  CServiceAddresses::Load(empty);
}
