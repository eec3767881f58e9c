// The sign-in window: its addresses and code rules, and the real window
// under Xvfb against the Google stand-in's consent page.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "google/GoogleTestSupport.h"
#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "dialogs/DialogAuthenticate.h"
#include "dialogs/WebPageView.h"
#include "network/OAuthSignIn.h"

namespace
{
class DialogAuthenticateTest : public GoogleTest
{
protected:
  // Calls `step` on the GUI thread every 100 ms (also inside modal loops)
  // until it returns true.
  void Every100Ms(std::function<bool()> step)
  {
    m_Step = std::move(step);
    m_Timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (m_Step && m_Step())
      {
        m_Step = nullptr;
        m_Timer.Stop();
      }
    });
    m_Timer.Start(100);
  }
  // The consent page's redirect address with the code.
  std::string RedirectOnPage(const std::string& address)
  {
    const std::string page = m_Service->Get(address.substr(m_Service->Url("").size()));
    const std::string open = "<p id='redirect'>";
    const size_t start = page.find(open);
    const size_t end = page.find("</p>", start);
    return start == std::string::npos || end == std::string::npos ? std::string()
                                                                  : page.substr(start + open.size(), end - start - open.size());
  }

  // Runs `dialog`, pressing "Allow" once the consent page has loaded;
  // whether it was pressed.
  bool PressAllowAndRun(CDialogAuthenticate& dialog)
  {
    bool clicked = false;
    const auto started = std::chrono::steady_clock::now();
    Every100Ms([&]() {
      if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60))
      {
        ADD_FAILURE() << "the consent page was not answered";
        dialog.EndModal(wxID_CANCEL);
        return true;
      }
      if (clicked || dialog.GetWebView()->GetCurrentTitle() != L"Consent" || dialog.GetWebView()->IsBusy())
        return false;
      clicked = true;
      // The page's button covers it: a click in the middle of the window is a press.
      const wxRect area = dialog.GetWebView()->GetWindow()->GetScreenRect();
      const std::string command = "xdotool mousemove " + std::to_string(area.x + area.width / 2) + " " +
                                  std::to_string(area.y + area.height / 2) + " click 1";
      std::thread([command] { EXPECT_EQ(0, std::system(command.c_str())); }).detach();
      return false;
    });
    dialog.ShowModal();
    // The step refers to this frame's locals.
    m_Timer.Stop();
    m_Step = nullptr;
    return clicked;
  }

  wxTimer m_Timer;
  std::function<bool()> m_Step;
};

wxString Authorize(CLoopbackServer& service)
{
  return wxString::FromUTF8(service.Url("/o/oauth2/auth").c_str());
}
}  // namespace

TEST_F(DialogAuthenticateTest, AddressesNameTheProviderAndEscapeTheAccount)
{
  setenv(CServiceAddresses::Variable(CServiceAddresses::LIVE_ACCOUNTS), "https://127.0.0.2:4443", 1);
  const wxString google = CDialogAuthenticate::BuildAddress(L"https://127.0.0.1:9/o/oauth2/auth", L"https%3A%2F%2Fx",
                                                            L"a+b&login_hint=c@mail.test");
  EXPECT_EQ(L"https://127.0.0.1:9/o/oauth2/auth?scope=https%3A%2F%2Fx&redirect_uri=urn:ietf:wg:oauth:2.0:oob"
            L"&response_type=code&client_id=870455281734.apps.googleusercontent.com"
            L"&login_hint=a%2Bb%26login_hint%3Dc@mail.test",
            google);
  // Live is told by the configured Live host, not by a name in the address.
  EXPECT_TRUE(CDialogAuthenticate::IsLiveAddress(L"https://127.0.0.2:4443/oauth20_authorize.srf"));
  EXPECT_FALSE(CDialogAuthenticate::IsLiveAddress(L"https://127.0.0.1:9/?next=127.0.0.2"));
  EXPECT_EQ(L"https://127.0.0.2:4443/oauth20_authorize.srf?scope=wl.calendars_update%20wl.offline_access"
            L"&redirect_uri=https://127.0.0.2:4443/oauth20_desktop.srf&response_type=code&client_id=7D5B9C2A6F18E4B7",
            CDialogAuthenticate::BuildAddress(L"https://127.0.0.2:4443/oauth20_authorize.srf",
                                              L"wl.calendars_update%20wl.offline_access", L"anna@mail.test"));
  EXPECT_EQ(L"M.R3_B", CDialogAuthenticate::CodeFromRedirect(
                           L"https://127.0.0.2:4443/oauth20_desktop.srf?code=M.R3_B&lc=1033"));
  EXPECT_EQ(L"", CDialogAuthenticate::CodeFromRedirect(L"https://127.0.0.2:4443/oauth20_desktop.srf?error=denied"));
  EXPECT_EQ(L"", CDialogAuthenticate::CodeFromRedirect(L"https://127.0.0.2:4443/oauth20_desktop.srfx?code=1"));
}

TEST_F(DialogAuthenticateTest, ARunningSignInAddsItsLoopbackStateAndChallenge)
{
  setenv(CServiceAddresses::Variable(CServiceAddresses::LIVE_ACCOUNTS), "https://127.0.0.2:4443", 1);
  const std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Begin(true);
  ASSERT_TRUE(signIn);
  EXPECT_EQ(L"https://127.0.0.1:9/o/oauth2/auth?scope=s&redirect_uri=" + signIn->RedirectUri() +
                L"&response_type=code&client_id=" + CServiceAddresses::c_GoogleClientId +
                L"&login_hint=anna@mail.test" + signIn->AddressParameters(),
            CDialogAuthenticate::BuildAddress(L"https://127.0.0.1:9/o/oauth2/auth", L"s", L"anna@mail.test",
                                              signIn.get()));
  // Live keeps its registered redirect; the state and challenge still go out.
  EXPECT_EQ(wxString(L"https://127.0.0.2:4443/oauth20_authorize.srf?scope=s&redirect_uri=https://127.0.0.2:4443/"
                     L"oauth20_desktop.srf&response_type=code&client_id=") +
                CServiceAddresses::c_LiveClientId + signIn->AddressParameters(),
            CDialogAuthenticate::BuildAddress(L"https://127.0.0.2:4443/oauth20_authorize.srf", L"s", L"x",
                                              signIn.get()));
}

TEST_F(DialogAuthenticateTest, TheCodeIsWhatFollowsCodeUpToTheNextParameter)
{
  struct Row
  {
    const wchar_t* text;
    const wchar_t* code;
  };
  const Row rows[] = {
      {L"http://localhost/?code=4%2F0Ab&scope=calendar", L"4%2F0Ab"},  // a pasted redirect address
      {L"  4/0Ab+cd  ", L"4/0Ab+cd"},                                 // the code alone
      {L"http://localhost/?error_code=7&code=XY", L"XY"},
      {L"Success code=4/0Ab", L"4/0Ab"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.code, CDialogAuthenticate::CodeFrom(row.text)) << row.text;
  EXPECT_EQ(L"4/0Ab", CDialogAuthenticate::CodeFromTitle(L"Success code=4/0Ab"));
  EXPECT_EQ(L"", CDialogAuthenticate::CodeFromTitle(L"Consent code=4/0Ab"));
}

TEST_F(DialogAuthenticateTest, PressingAllowOnTheConsentPageEndsTheWindowWithTheCode)
{
  ASSERT_TRUE(StartService());
  CDialogAuthenticate dialog(nullptr, L"Plumetra", Authorize(*m_Service), L"scope", L"anna@mail.test");
  EXPECT_TRUE(PressAllowAndRun(dialog));
  EXPECT_EQ(wxString::FromUTF8(c_ServiceCode), dialog.m_Code);
  EXPECT_EQ(1, Count("GET /approve"));
  EXPECT_TRUE(testing_seams::ShownMessages().empty());  // no question after a code was caught
}

TEST_F(DialogAuthenticateTest, TheConsentPageRedirectsToTheListenerWhoseCodeEndsTheWindow)
{
  ASSERT_TRUE(StartService());
  const std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Begin(true);
  ASSERT_TRUE(signIn);
  ASSERT_FALSE(signIn->RedirectUri().empty());
  CDialogAuthenticate dialog(nullptr, L"Plumetra", Authorize(*m_Service), L"scope", L"anna@mail.test");
  EXPECT_TRUE(PressAllowAndRun(dialog));
  // The listener took the redirect with the sign-in's state; the window
  // ended with its code, decoded.
  EXPECT_TRUE(signIn->Ended());
  EXPECT_EQ(wxString::FromUTF8(c_ServiceCode), signIn->Code());
  EXPECT_EQ(wxString::FromUTF8(c_ServiceCode), dialog.m_Code);
  EXPECT_EQ(1, Count("GET /approve"));
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}

TEST_F(DialogAuthenticateTest, ClosedWithoutACodeItOffersTheManualRoute)
{
  ASSERT_TRUE(StartService());
  testing_seams::PrepareAnswer(wxID_YES);
  CDialogAuthenticate dialog(nullptr, L"Plumetra", Authorize(*m_Service), L"scope", L"anna@mail.test");
  bool closed = false;
  Every100Ms([&]() {
    if (!closed)
    {
      closed = true;
      // As the user does. Not from this timer's own call: the question and
      // the prompt run their loops from there, and the timer must go on.
      wxTheApp->CallAfter([&dialog] { dialog.Close(); });
      return false;
    }
    for (wxWindow* window : wxTopLevelWindows)
    {
      auto* prompt = dynamic_cast<wxTextEntryDialog*>(window);
      if (!prompt || !prompt->IsModal() || testing_seams::Launches().empty())
        continue;
      const wxString address = testing_seams::Launches()[0].arguments[0];
      prompt->SetValue(wxString::FromUTF8(RedirectOnPage(std::string(address.utf8_str())).c_str()));
      prompt->EndModal(wxID_OK);
      return true;
    }
    return false;
  });
  dialog.ShowModal();
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Try manual authentication?", testing_seams::ShownMessages()[0].headline);
  ASSERT_EQ(1u, testing_seams::Launches().size());
  EXPECT_EQ(dialog.GetAddress(), testing_seams::Launches()[0].arguments[0]);
  // Only the code of the pasted address: percent-escaped as the address carries it.
  EXPECT_EQ(L"4%2F0Ab%2Bcd%2Fef%3Dgh", dialog.m_Code);
}

TEST_F(DialogAuthenticateTest, AServerOfAnotherAuthorityIsNotTrusted)
{
  ASSERT_TRUE(StartService());
  // The added CA file names another authority than the one that signed the stand-in.
  const std::string other = Folder() + "/other";
  wxFileName::Mkdir(wxString::FromUTF8(other.c_str()), 0700);
  CTestCertificates foreign(other);
  ASSERT_TRUE(foreign.Ok());
  setenv("PLUMETRA_CA_FILE", foreign.CaFile().c_str(), 1);
  testing_seams::PrepareAnswer(wxID_NO);
  CDialogAuthenticate dialog(nullptr, L"Plumetra", Authorize(*m_Service), L"scope", L"anna@mail.test");
  const auto started = std::chrono::steady_clock::now();
  Every100Ms([&]() {
    if (std::chrono::steady_clock::now() - started < std::chrono::seconds(5))
      return false;
    wxTheApp->CallAfter([&dialog] { dialog.Close(); });
    return true;
  });
  dialog.ShowModal();
  setenv("PLUMETRA_CA_FILE", m_Certificates->CaFile().c_str(), 1);
  EXPECT_EQ(0, Count("GET /o/oauth2/auth"));
  EXPECT_EQ(L"", dialog.m_Code);
  EXPECT_TRUE(testing_seams::Launches().empty());
}
