// Shared set-up of the Google tests: a test host that keeps posted requests
// and answers the sign-in window with a prepared code, the test CA trusted
// through PLUMETRA_CA_FILE, the Google stand-in on 127.0.0.1 with every
// service address pointed at it, and shortened sync timings.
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

// The two calendar kinds as the plugin manager names them.
inline const wchar_t c_GoogleCalendarKind[] = L"Google Calendar (v3)";
inline const wchar_t c_GoogleTasksKind[] = L"Google Tasks";

// A secret as the settings store it: wrapped by the key store ("os:") or by
// the program's own fallback ("rs:"), never in the clear.
inline bool IsStored(const wxString& value)
{
  return value.StartsWith(L"os:") || value.StartsWith(L"rs:");
}

// The sign-in window's stand-in: records each call and returns m_Code; with
// m_Browse it is the user's browser instead: it opens the authorise address
// with the running sign-in's loopback, state and challenge, presses "Allow",
// follows the redirect to the listener and returns the code the listener
// took.
class CSignInHost : public CTestHost
{
public:
  wxString Authenticate(const wxString& url, const wxString& scope, const wxString& account) override;

  wxString m_Code;
  bool m_Browse = false;
  std::vector<wxArrayString> m_SignIns;  // authorise address, scope, account
  std::string m_Landed;                  // the browse's last address and page

private:
  wxString Browse(const wxString& url, const wxString& scope);
};

class GoogleTest : public testing::Test
{
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the stand-in over HTTPS with the test CA's certificate; false
  // (with a failure) when it does not start.
  bool StartService();
  // Runs the GUI thread's queued events until `done` holds.
  bool WaitFor(const std::function<bool()>& done, int ms = 15000);
  // The settings requests posted so far, as "section;key;value".
  std::vector<wxString> Writes();
  // Writes what the settings requests ask for into m_File, as the GUI
  // thread would, and forgets them.
  void ApplyWrites();
  // The stand-in's request lines that start with `prefix`.
  int Count(const std::string& prefix) { return m_Service->Count(prefix); }
  std::string Folder() const { return std::string(m_Folder.utf8_str()); }

  wxString m_Folder;
  CSignInHost m_Host;
  std::unique_ptr<CTestCertificates> m_Certificates;
  std::unique_ptr<CLoopbackServer> m_Service;
  wxFileConfig m_File{wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_RELATIVE_PATH};
};

// The stand-in's values.
extern const char c_ServiceCode[];  // "4/0Ab+cd/ef=gh": breaks unless sent percent-encoded
std::string CalendarsJson();        // Work, a hidden one, one with "#" in its id
