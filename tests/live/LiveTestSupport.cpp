#include "LiveTestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "config/ServiceAddresses.h"
#include "handlers/ThreadHelper.h"
#include "live/MicrosoftLiveHandler.h"
#include "util/Clock.h"

const wchar_t c_LiveKind[] = L"Outlook.com";
const char c_LiveServiceCode[] = "M1a+b/c=d!e";

std::string LiveCalendarsJson()
{
  return R"([{"id":"calendar.1#main","name":"Calendar","permissions":"owner"},)"
         R"({"id":"calendar.2","name":"A|B","permissions":"read"},)"
         R"({"id":"","name":"No id","permissions":"owner"},)"
         R"({"id":"calendar.3","name":"Birthdays","permissions":"Read"}])";
}

wxString CLiveSignInHost::Authenticate(const wxString& url, const wxString& scope, const wxString& account)
{
  wxArrayString call;
  call.Add(url);
  call.Add(scope);
  call.Add(account);
  m_SignIns.push_back(call);
  return m_Window ? m_Window(url, scope, account) : m_Code;
}

void LiveTest::SetUpTestSuite()
{
  curl_global_init(CURL_GLOBAL_ALL);
}

void LiveTest::SetUp()
{
  m_Folder = wxFileName::GetHomeDir() + L"/live-" +
             wxString::FromUTF8(testing::UnitTest::GetInstance()->current_test_info()->name());
  wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  CThreadHelper::c_Timing.m_PassMs = 100;
  CThreadHelper::c_Timing.m_StartupStepMs = 10;
  CThreadHelper::c_Timing.m_ConnectTimeoutMs = 5000;
  m_Host.m_StartTime = CClock::Now().GetTicks() - 3600;
  // Nothing may leave the machine, whatever a test forgets to start.
  for (int i = 0; i < CServiceAddresses::SERVICE_COUNT; ++i)
    setenv(CServiceAddresses::Variable(static_cast<CServiceAddresses::eService>(i)), "https://127.0.0.1:9", 1);
  m_File.Write(L"/Outlook.com/Work/Email", L"anna@mail.test");
  m_File.Write(L"/Outlook.com/Work/Calendar", L"calendar");
}

void LiveTest::TearDown()
{
  m_Service.reset();
  unsetenv(CThreadHelper::c_CaFileVariable);
  for (int i = 0; i < CServiceAddresses::SERVICE_COUNT; ++i)
    unsetenv(CServiceAddresses::Variable(static_cast<CServiceAddresses::eService>(i)));
  wxTheApp->ProcessPendingEvents();
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

ScopedTimeZone::ScopedTimeZone(const char* tz)
{
  if (const char* old = getenv("TZ"))
  {
    m_Old = old;
    m_HadOld = true;
  }
  setenv("TZ", tz, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
  if (m_HadOld)
    setenv("TZ", m_Old.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

bool LiveTest::StartService(bool keepState)
{
  const std::string folder = std::string(m_Folder.utf8_str()) + "/certs";
  wxFileName::Mkdir(wxString::FromUTF8(folder.c_str()), 0700);
  m_Certificates = std::make_unique<CTestCertificates>(folder);
  if (!m_Certificates->Ok())
  {
    ADD_FAILURE() << "openssl did not make the test certificates";
    return false;
  }
  setenv(CThreadHelper::c_CaFileVariable, m_Certificates->CaFile().c_str(), 1);
  std::vector<std::string> command{access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3",
                                   PLUMETRA_LIVE_SERVER, "--cert", m_Certificates->CertFile(),
                                   m_Certificates->KeyFile()};
  const int port = keepState ? CLoopbackServer::FreePort() : 0;
  if (keepState)
  {
    command.insert(command.end(), {"--port", std::to_string(port), "--state",
                                   std::string(m_Folder.utf8_str()) + "/live-state.json"});
  }
  m_Service = std::make_unique<CLoopbackServer>(command, port, "https", SIGTERM);
  if (!m_Service->Running())
  {
    ADD_FAILURE() << "the Live stand-in did not start";
    return false;
  }
  const std::string base = m_Service->Url("");
  for (auto service : {CServiceAddresses::LIVE_ACCOUNTS, CServiceAddresses::LIVE_API})
    setenv(CServiceAddresses::Variable(service), base.c_str(), 1);
  m_Service->Control("calendars", LiveCalendarsJson());
  m_Service->Control("code", c_LiveServiceCode);
  return true;
}

bool LiveTest::WaitFor(const std::function<bool()>& done, int ms)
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

std::vector<wxString> LiveTest::Writes()
{
  wxTheApp->ProcessPendingEvents();
  std::vector<wxString> writes;
  for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_WRITE_SETTING)) writes.push_back(request.text);
  return writes;
}

void LiveTest::ApplyWrites()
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

std::vector<PostedRequest> LiveTest::Messages()
{
  wxTheApp->ProcessPendingEvents();
  return m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE);
}

std::unique_ptr<CMicrosoftLiveHandler> LiveTest::MakeHandler(const wxString& id)
{
  auto handler = std::make_unique<CMicrosoftLiveHandler>(&m_File, id, c_LiveKind);
  handler->m_MicrosoftLiveSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
  return handler;
}
