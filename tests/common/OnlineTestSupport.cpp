/*
 * Redirects online code to local peers through process-wide state: environment variables and the
 * static sync timings. PinSeams has to come before StartStandIn, because it overwrites the address
 * variables that StartStandIn later points at a running peer. UnpinSeams clears both sets
 * afterwards. Settings travel the other way: a worker's posted requests are read back from the
 * host as text and can be replayed into a config file.
 */
#include "common/OnlineTestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "ApplicationKeys.h"
#include "common/TestSeams.h"
#include "handlers/ThreadHelper.h"
#include "util/Clock.h"

namespace online_test
{
void PinSeams(CTestHost& host)
{
  // Starts from the defaults, so a timing field changed by an earlier test does not carry over.
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  CThreadHelper::c_Timing.m_PassMs = 100;
  CThreadHelper::c_Timing.m_StartupStepMs = 10;
  CThreadHelper::c_Timing.m_ConnectTimeoutMs = 5000;
  host.m_StartTime = CClock::Now().GetTicks() - 3600;
  for (int i = 0; i < CServiceAddresses::SERVICE_COUNT; ++i)
    setenv(CServiceAddresses::Variable(static_cast<CServiceAddresses::eService>(i)), "https://127.0.0.1:9", 1);
}

void UnpinSeams()
{
  unsetenv(CThreadHelper::c_CaFileVariable);
  for (int i = 0; i < CServiceAddresses::SERVICE_COUNT; ++i)
    unsetenv(CServiceAddresses::Variable(static_cast<CServiceAddresses::eService>(i)));
  // Handlers still queued run here under the short timings, but with the address and CA variables
  // already gone.
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  CThreadHelper::c_Timing = CThreadHelper::Timing();
}

std::unique_ptr<CLoopbackServer> StartStandIn(const std::string& folder, const char* script,
                                              std::vector<std::string> arguments, int port,
                                              std::initializer_list<CServiceAddresses::eService> services,
                                              const char* what, std::unique_ptr<CTestCertificates>& certificates)
{
  // Creates just the last folder level, so the parent must exist.
  wxFileName::Mkdir(wxString::FromUTF8(folder.c_str()), 0700);
  certificates = std::make_unique<CTestCertificates>(folder);
  if (!certificates->Ok())
  {
    ADD_FAILURE() << "openssl did not make the test certificates";
    return nullptr;
  }
  // Stays set even if the peer fails to start; UnpinSeams removes it.
  setenv(CThreadHelper::c_CaFileVariable, certificates->CaFile().c_str(), 1);
  // The stand-ins check the keys this build carries, whatever they are.
  const std::pair<const char*, const wchar_t*> keys[] = {
      {"PLUMETRA_KEY_GOOGLE_CLIENT_ID", PLUMETRA_KEY_GOOGLE_CLIENT_ID},
      {"PLUMETRA_KEY_GOOGLE_CLIENT_SECRET", PLUMETRA_KEY_GOOGLE_CLIENT_SECRET},
      {"PLUMETRA_KEY_GOOGLE_API_KEY", PLUMETRA_KEY_GOOGLE_API_KEY},
      {"PLUMETRA_KEY_LIVE_CLIENT_ID", PLUMETRA_KEY_LIVE_CLIENT_ID},
      {"PLUMETRA_KEY_LIVE_CLIENT_SECRET", PLUMETRA_KEY_LIVE_CLIENT_SECRET},
      {"PLUMETRA_KEY_RTM_API_KEY", PLUMETRA_KEY_RTM_API_KEY},
      {"PLUMETRA_KEY_RTM_SHARED_SECRET", PLUMETRA_KEY_RTM_SHARED_SECRET},
      {"PLUMETRA_KEY_TOODLEDO_APP_ID", PLUMETRA_KEY_TOODLEDO_APP_ID},
      {"PLUMETRA_KEY_TOODLEDO_APP_TOKEN", PLUMETRA_KEY_TOODLEDO_APP_TOKEN},
  };
  // setenv copies the text, so the temporary UTF-8 buffer need only last for this statement.
  for (const auto& key : keys) setenv(key.first, wxString(key.second).utf8_str().data(), 1);
  std::vector<std::string> command{access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3", script};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command.insert(command.end(), {"--cert", certificates->CertFile(), certificates->KeyFile()});
  auto service = std::make_unique<CLoopbackServer>(command, port, "https", SIGTERM);
  if (!service->Running())
  {
    ADD_FAILURE() << what << " did not start";
    return nullptr;
  }
  // Reached once the peer runs, so after a failed start the services keep their previous
  // addresses.
  const std::string base = service->Url("");
  for (CServiceAddresses::eService address : services) setenv(CServiceAddresses::Variable(address), base.c_str(), 1);
  return service;
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
  return testing_seams::WaitForEvents(done, ms);
}

std::vector<wxString> SettingWrites(CTestHost& host)
{
  // Delivers posts still waiting in the event queue, so that they are counted too. The host's list
  // is left as it is: a second call returns the same requests again.
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  std::vector<wxString> writes;
  for (const PostedRequest& request : host.Of(CHostServices::REQUEST_WRITE_SETTING)) writes.push_back(request.text);
  return writes;
}

void ApplySettingWrites(CTestHost& host, wxFileConfig& file)
{
  for (const wxString& text : SettingWrites(host))
  {
    // The null escape character turns off wxSplit's backslash handling, so backslashes in a value
    // survive.
    const wxArrayString parts = wxSplit(text, L';', L'\0');
    if (parts.GetCount() < 2)
      continue;
    // The leading slash makes the path absolute, whatever group the file is in. "Sync;Token;abc"
    // writes abc to /Sync/Token, while "Sync;Token" or "Sync;Token;" deletes that entry.
    const wxString path = L"/" + parts[0] + L"/" + parts[1];
    if (parts.GetCount() < 3 || parts[2].empty())
      file.DeleteEntry(path);
    else
      file.Write(path, parts[2]);
  }
  // Without this, the next call would apply the same requests again.
  host.Clear();
}
}  // namespace online_test
