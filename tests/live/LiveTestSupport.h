// Shared set-up of the Outlook.com tests: a test host that keeps posted
// requests and answers the sign-in window with a prepared code, the test CA
// trusted through PLUMETRA_CA_FILE, the Live stand-in (data/live_server.py)
// on 127.0.0.1 with both Live addresses pointed at it, and shortened sync
// timings.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/string.h>

#include "HandlerTestSupport.h"
#include "common/LoopbackServer.h"
#include "common/ScopedTimeZone.h"

class CMicrosoftLiveHandler;

// The sign-in window's stand-in: records each call and returns m_Code, or
// what m_Window returns when it is set (the window tests open the real one).
class CLiveSignInHost : public CTestHost
{
public:
  wxString Authenticate(const wxString& url, const wxString& scope, const wxString& account) override;

  wxString m_Code;
  std::function<wxString(const wxString& url, const wxString& scope, const wxString& account)> m_Window;
  std::vector<wxArrayString> m_SignIns;  // authorise address, scope, account
};

class LiveTest : public testing::Test
{
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the stand-in over HTTPS with the test CA's certificate; false
  // (with a failure) when it does not start. `keepState`: on a fixed port,
  // its account and events kept in a file, so that a Restart() brings back
  // the same service.
  bool StartService(bool keepState = false);
  // Runs the GUI thread's queued events until `done` holds.
  bool WaitFor(const std::function<bool()>& done, int ms = 15000);
  // The settings requests posted so far, as "section;key;value".
  std::vector<wxString> Writes();
  // Writes what the settings requests ask for into m_File, as the GUI
  // thread would, and forgets every posted request.
  void ApplyWrites();
  std::vector<PostedRequest> Messages();
  // The stand-in's request lines that start with `prefix`.
  int Count(const std::string& prefix) { return m_Service->Count(prefix); }
  // A handler of the calendar "Work" (anna@mail.test) over m_File, its
  // offline copy in the scratch folder.
  std::unique_ptr<CMicrosoftLiveHandler> MakeHandler(const wxString& id = L"Work");

  wxString m_Folder;
  CLiveSignInHost m_Host;
  std::unique_ptr<CTestCertificates> m_Certificates;
  std::unique_ptr<CLoopbackServer> m_Service;
  wxFileConfig m_File{wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_RELATIVE_PATH};
};

extern const wchar_t c_LiveKind[];         // "Outlook.com"
extern const char c_LiveServiceCode[];     // the stand-in's code: breaks unless sent percent-encoded
std::string LiveCalendarsJson();           // an id with "#", a name with "|", a read-only one
