// Shared set-up of the task-service tests: a test host that keeps posted
// requests, the test CA trusted through PLUMETRA_CA_FILE, the service's
// stand-in on 127.0.0.1 with every service address pointed at it (or at a
// closed port), a short call interval and shortened sync timings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/string.h>

#include "HandlerTestSupport.h"
#include "common/LoopbackServer.h"

class CRTMHandler;

class TasksTest : public testing::Test
{
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the stand-in over HTTPS with the test CA's certificate; false
  // (with a failure) when it does not start. On a fixed port the stand-in
  // can be stopped and restarted under the same address and token.
  bool StartService(bool fixedPort = false);
  // A handler on m_File whose offline copy stays in the test's folder.
  std::unique_ptr<CRTMHandler> MakeHandler(const wxString& calendarId, const wxString& list = wxString());
  // Runs the GUI thread's queued events until `done` holds.
  bool WaitFor(const std::function<bool()>& done, int ms = 15000);
  // The stand-in's REST calls of `method` ("" for all), as logged.
  std::vector<std::string> Calls(const std::string& method = "");
  int Count(const std::string& method) { return static_cast<int>(Calls(method).size()); }
  // The methods of the calls after the first `from`, in order.
  std::vector<std::string> MethodsSince(size_t from);
  // The decoded parameters of one logged call.
  static std::map<std::string, std::string> Params(const std::string& call);
  // The token the stand-in issues and the last frob it gave out.
  std::string ServiceToken();
  std::string LastFrob();
  // Answers the two sign-in boxes with OK; while the second is up, the
  // "user" opens the address the browser was given, which authorises the
  // frob (unless `authorise` is false).
  void AnswerSignIn(bool authorise = true);
  // Runs, if set, while the second sign-in box is up (after the browser).
  std::function<void()> m_WhileContinueBoxIsShown;
  // The kind's stored key in plain text.
  wxString StoredKey(const wchar_t* key);
  std::vector<PostedRequest> Of(CHostServices::eRequest request);
  std::string Folder() const { return std::string(m_Folder.utf8_str()); }

  wxString m_Folder;
  CTestHost m_Host;
  std::unique_ptr<CTestCertificates> m_Certificates;
  std::unique_ptr<CLoopbackServer> m_Service;
  wxFileConfig m_File{wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_RELATIVE_PATH};
};

extern const wchar_t c_RTMKind[];  // "Remember The Milk"
