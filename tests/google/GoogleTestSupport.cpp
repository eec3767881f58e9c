#include "GoogleTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarThread.h"
#include "handlers/ThreadHelper.h"
#include "util/Clock.h"

const char c_ServiceCode[] = "4/0Ab+cd/ef=gh";

std::string CalendarsJson()
{
  return R"([{"id":"work@group.test","summary":"Work","timeZone":"Europe/Berlin"},)"
         R"({"id":"secret@group.test","summary":"Hidden one","hidden":true},)"
         R"({"id":"en.finnish#holiday@group.v.test","summary":"Holidays","timeZone":"Europe/Helsinki"}])";
}

wxString CSignInHost::Authenticate(const wxString& url, const wxString& scope, const wxString& account)
{
  wxArrayString call;
  call.Add(url);
  call.Add(scope);
  call.Add(account);
  m_SignIns.push_back(call);
  return m_Code;
}

void GoogleTest::SetUpTestSuite()
{
  curl_global_init(CURL_GLOBAL_ALL);
}

void GoogleTest::SetUp()
{
  m_Folder = wxFileName::GetHomeDir() + L"/google-" +
             wxString::FromUTF8(testing::UnitTest::GetInstance()->current_test_info()->name());
  wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  CThreadHelper::c_Timing.m_PassMs = 100;
  CThreadHelper::c_Timing.m_StartupStepMs = 10;
  CThreadHelper::c_Timing.m_ConnectTimeoutMs = 5000;
  CGoogleCalendarThread::ResetSessionId();
  m_Host.m_StartTime = CClock::Now().GetTicks() - 3600;
  // Nothing may leave the machine, whatever a test forgets to start.
  for (int i = 0; i < CServiceAddresses::SERVICE_COUNT; ++i)
    setenv(CServiceAddresses::Variable(static_cast<CServiceAddresses::eService>(i)), "https://127.0.0.1:9", 1);
}

void GoogleTest::TearDown()
{
  m_Service.reset();
  unsetenv(CThreadHelper::c_CaFileVariable);
  for (int i = 0; i < CServiceAddresses::SERVICE_COUNT; ++i)
    unsetenv(CServiceAddresses::Variable(static_cast<CServiceAddresses::eService>(i)));
  wxTheApp->ProcessPendingEvents();
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  CGoogleCalendarThread::ResetSessionId();
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

bool GoogleTest::StartService()
{
  const std::string folder = Folder() + "/certs";
  wxFileName::Mkdir(wxString::FromUTF8(folder.c_str()), 0700);
  m_Certificates = std::make_unique<CTestCertificates>(folder);
  if (!m_Certificates->Ok())
  {
    ADD_FAILURE() << "openssl did not make the test certificates";
    return false;
  }
  setenv(CThreadHelper::c_CaFileVariable, m_Certificates->CaFile().c_str(), 1);
  m_Service = std::make_unique<CLoopbackServer>(
      std::vector<std::string>{access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3",
                               PLUMETRA_GOOGLE_SERVER, "--cert", m_Certificates->CertFile(), m_Certificates->KeyFile()},
      0, "https", SIGTERM);
  if (!m_Service->Running())
  {
    ADD_FAILURE() << "the Google stand-in did not start";
    return false;
  }
  const std::string base = m_Service->Url("");
  for (auto service : {CServiceAddresses::GOOGLE_ACCOUNTS, CServiceAddresses::GOOGLE_API})
    setenv(CServiceAddresses::Variable(service), base.c_str(), 1);
  m_Service->Control("calendars", CalendarsJson());
  m_Service->Control("code", c_ServiceCode);
  return true;
}

bool GoogleTest::WaitFor(const std::function<bool()>& done, int ms)
{
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms))
  {
    wxTheApp->ProcessPendingEvents();
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  wxTheApp->ProcessPendingEvents();
  return done();
}

std::vector<wxString> GoogleTest::Writes()
{
  wxTheApp->ProcessPendingEvents();
  std::vector<wxString> writes;
  for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_WRITE_SETTING)) writes.push_back(request.text);
  return writes;
}

void GoogleTest::ApplyWrites()
{
  for (const wxString& text : Writes())
  {
    const wxArrayString parts = wxSplit(text, L';', L'\0');
    if (parts.GetCount() < 2)
      continue;
    const wxString path = L"/" + parts[0] + L"/" + parts[1];
    if (parts.GetCount() < 3 || parts[2].empty())
      m_File.DeleteEntry(path);
    else
      m_File.Write(path, parts[2]);
  }
  m_Host.Clear();
}
