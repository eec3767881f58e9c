#include "TasksTestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "handlers/ThreadHelper.h"
#include "tasks/RTMAPI.h"
#include "tasks/RTMHandler.h"
#include "util/Clock.h"

const wchar_t c_RTMKind[] = L"Remember The Milk";

void TasksTest::SetUpTestSuite()
{
  curl_global_init(CURL_GLOBAL_ALL);
}

void TasksTest::SetUp()
{
  m_Folder = wxFileName::GetHomeDir() + L"/tasks-" +
             wxString::FromUTF8(testing::UnitTest::GetInstance()->current_test_info()->name());
  wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  CThreadHelper::c_Timing.m_PassMs = 100;
  CThreadHelper::c_Timing.m_StartupStepMs = 10;
  CThreadHelper::c_Timing.m_ConnectTimeoutMs = 5000;
  CRTMAPI::c_CallIntervalMs = 20;
  m_Host.m_StartTime = CClock::Now().GetTicks() - 3600;
  // Nothing may leave the machine, whatever a test forgets to start.
  for (int i = 0; i < CServiceAddresses::SERVICE_COUNT; ++i)
    setenv(CServiceAddresses::Variable(static_cast<CServiceAddresses::eService>(i)), "https://127.0.0.1:9", 1);
}

void TasksTest::TearDown()
{
  m_Service.reset();
  unsetenv(CThreadHelper::c_CaFileVariable);
  for (int i = 0; i < CServiceAddresses::SERVICE_COUNT; ++i)
    unsetenv(CServiceAddresses::Variable(static_cast<CServiceAddresses::eService>(i)));
  wxTheApp->ProcessPendingEvents();
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  CRTMAPI::c_CallIntervalMs = 1000;
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

bool TasksTest::StartService(bool fixedPort)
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
  std::vector<std::string> argv{access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3",
                                PLUMETRA_RTM_SERVER};
  const int port = fixedPort ? CLoopbackServer::FreePort() : 0;
  if (fixedPort)
    argv.insert(argv.end(), {"--port", std::to_string(port)});
  argv.insert(argv.end(), {"--cert", m_Certificates->CertFile(), m_Certificates->KeyFile()});
  m_Service = std::make_unique<CLoopbackServer>(argv, port, "https", SIGTERM);
  if (!m_Service->Running())
  {
    ADD_FAILURE() << "the task service's stand-in did not start";
    return false;
  }
  const std::string base = m_Service->Url("");
  for (auto service : {CServiceAddresses::RTM_API, CServiceAddresses::RTM_WEB})
    setenv(CServiceAddresses::Variable(service), base.c_str(), 1);
  return true;
}

std::unique_ptr<CRTMHandler> TasksTest::MakeHandler(const wxString& calendarId, const wxString& list)
{
  if (!list.empty())
    m_File.Write(wxString(L"/") + c_RTMKind + L"/" + calendarId + L"/List", list);
  auto handler = std::make_unique<CRTMHandler>(&m_File, calendarId, c_RTMKind);
  handler->m_RTMSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
  return handler;
}

bool TasksTest::WaitFor(const std::function<bool()>& done, int ms)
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

std::vector<std::string> TasksTest::Calls(const std::string& method)
{
  std::vector<std::string> calls;
  for (const std::string& line : m_Service->Requests())
  {
    std::istringstream fields(line);
    std::string time, name;
    fields >> time >> name;
    if (time == "AUTH")
      continue;
    if (method.empty() || name == method)
      calls.push_back(line);
  }
  return calls;
}

std::vector<std::string> TasksTest::MethodsSince(size_t from)
{
  std::vector<std::string> methods;
  const std::vector<std::string> calls = Calls();
  for (size_t i = from; i < calls.size(); ++i)
  {
    std::istringstream fields(calls[i]);
    std::string time, name;
    fields >> time >> name;
    methods.push_back(name);
  }
  return methods;
}

std::map<std::string, std::string> TasksTest::Params(const std::string& call)
{
  std::map<std::string, std::string> params;
  std::istringstream fields(call);
  std::string time, name, signature, query;
  fields >> time >> name >> signature >> query;
  CURL* curl = curl_easy_init();
  std::istringstream pairs(query);
  std::string pair;
  while (std::getline(pairs, pair, '&'))
  {
    const size_t equals = pair.find('=');
    const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
    int length = 0;
    char* decoded = curl_easy_unescape(curl, value.c_str(), static_cast<int>(value.size()), &length);
    params[pair.substr(0, equals)] = std::string(decoded, static_cast<size_t>(length));
    curl_free(decoded);
  }
  curl_easy_cleanup(curl);
  return params;
}

std::string TasksTest::ServiceToken()
{
  const std::string values = m_Service->Get("/control/values");
  return values.substr(0, values.find(' '));
}

std::string TasksTest::LastFrob()
{
  const std::string values = m_Service->Get("/control/values");
  const size_t space = values.find(' ');
  return space == std::string::npos ? std::string() : values.substr(space + 1);
}

void TasksTest::AnswerSignIn(bool authorise)
{
  testing_seams::PrepareAnswer(wxID_OK);
  testing_seams::PrepareAnswer(wxID_OK);
  testing_seams::WhileNextBoxIsShown([this, authorise] {
    testing_seams::WhileNextBoxIsShown([this, authorise] {
      const auto& launches = testing_seams::Launches();
      ASSERT_FALSE(launches.empty());
      ASSERT_EQ(CLauncher::LAUNCH_BROWSER, launches.back().kind);
      const std::string url(launches.back().arguments[0].utf8_str());
      const std::string base = m_Service->Url("");
      ASSERT_EQ(0u, url.rfind(base, 0)) << url;
      if (authorise)
        m_Service->Get(url.substr(base.size()));
      if (m_WhileContinueBoxIsShown)
        m_WhileContinueBoxIsShown();
    });
  });
}

wxString TasksTest::StoredKey(const wchar_t* key)
{
  return CRTMAPI::ReadAuthKey(&m_File, c_RTMKind, key);
}

std::vector<PostedRequest> TasksTest::Of(CHostServices::eRequest request)
{
  wxTheApp->ProcessPendingEvents();
  return m_Host.Of(request);
}
