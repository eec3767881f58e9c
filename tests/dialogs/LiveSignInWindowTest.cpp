// The Outlook.com sign-in end to end under Xvfb: the real sign-in window on
// the Live stand-in's consent page, then the wizard's calendar list.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "live/LiveTestSupport.h"
#include "dialogs/DialogAuthenticate.h"
#include "dialogs/WebPageView.h"
#include "live/MicrosoftLiveHandler.h"

namespace
{
// Shaped like the service's codes: the redirect carries it unescaped.
const char c_WindowCode[] = "M.C5_BAY.2.U.a1b2-c3d4";

class LiveSignInWindowTest : public LiveTest
{
protected:
  // The sign-in window as the program opens it; a press in the middle of
  // the consent page (its button covers it) once the page has loaded.
  wxString OpenWindow(const wxString& url, const wxString& scope, const wxString& account)
  {
    CDialogAuthenticate dialog(nullptr, L"Plumetra", url, scope, account);
    wxTimer timer;
    bool clicked = false;
    const auto started = std::chrono::steady_clock::now();
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60))
      {
        ADD_FAILURE() << "the consent page was not answered";
        timer.Stop();
        dialog.EndModal(wxID_CANCEL);
        return;
      }
      if (clicked || dialog.GetWebView()->GetCurrentTitle() != L"Sign in" || dialog.GetWebView()->IsBusy())
        return;
      clicked = true;
      const wxRect area = dialog.GetWebView()->GetWindow()->GetScreenRect();
      const std::string command = "xdotool mousemove " + std::to_string(area.x + area.width / 2) + " " +
                                  std::to_string(area.y + area.height / 2) + " click 1";
      std::thread([command] { EXPECT_EQ(0, std::system(command.c_str())); }).detach();
    });
    timer.Start(100);
    dialog.ShowModal();
    timer.Stop();
    EXPECT_TRUE(clicked);
    return dialog.m_Code;
  }
};
}  // namespace

TEST_F(LiveSignInWindowTest, SelectCalendarSignsInThroughTheWindowAndListsTheCalendars)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("code", c_WindowCode);
  m_Host.m_Window = [this](const wxString& url, const wxString& scope, const wxString& account) {
    return OpenWindow(url, scope, account);
  };
  auto handler = MakeHandler(L"Dummy");
  handler->GetSettings(true);
  handler->RunPreSettingsAction(false);
  // The window ended on the desktop page with the code alone, not the state.
  EXPECT_EQ(wxString::FromUTF8(c_WindowCode), handler->m_KindSettings.m_AuthCode);
  EXPECT_EQ(1, Count("GET /oauth20_authorize.srf?scope=wl.calendars_update%20wl.offline_access&redirect_uri="));
  EXPECT_EQ(1, Count("GET /oauth20_desktop.srf?code="));
  // The sign-in's PKCE challenge went out; its verifier goes to the exchange below.
  int challenged = 0;
  for (const std::string& line : m_Service->Requests())
    challenged += line.rfind("GET /oauth20_authorize.srf?", 0) == 0 &&
                  line.find("&code_challenge_method=S256") != std::string::npos;
  EXPECT_EQ(1, challenged);
  EXPECT_EQ(43u, handler->m_KindSettings.m_CodeVerifier.length());

  wxString error;
  std::thread action([&] { handler->RunSettingsAction(error); });  // the wizard's action thread
  action.join();
  EXPECT_EQ(L"", error);
  const CalendarHandlerSetting& row = handler->m_Settings[1];
  ASSERT_EQ(3u, row.m_Choices.GetCount());
  EXPECT_EQ(L"A|B||calendar.2", row.m_Choices[1]);
  EXPECT_EQ(1, Count("POST /oauth20_token.srf 0 authorization_code"));
}
