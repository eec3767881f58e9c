#include "TasksTestSupport.h"

#include <sstream>

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "common/OnlineTestSupport.h"
#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "model/CalendarManager.h"
#include "tasks/RTMAPI.h"
#include "tasks/RTMHandler.h"

const wchar_t c_RTMKind[] = L"Remember The Milk";

void TasksTest::SetUpTestSuite()
{
  curl_global_init(CURL_GLOBAL_ALL);
}

void TasksTest::SetUp()
{
  // Named after the running test, so tests do not find each other's files.
  m_Folder = wxFileName::GetHomeDir() + L"/tasks-" +
             wxString::FromUTF8(testing::UnitTest::GetInstance()->current_test_info()->name());
  wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
  online_test::PinSeams(m_Host);
  CRTMAPI::c_CallIntervalMs = 20;
}

void TasksTest::TearDown()
{
  m_Service.reset();
  online_test::UnpinSeams();
  CRTMAPI::c_CallIntervalMs = 1000;
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

bool TasksTest::StartService(bool fixedPort)
{
  const int port = fixedPort ? CLoopbackServer::FreePort() : 0;
  std::vector<std::string> arguments;
  if (fixedPort)
    arguments = {"--port", std::to_string(port)};
  m_Service = online_test::StartStandIn(Folder() + "/certs", PLUMETRA_RTM_SERVER, arguments, port,
                                        {CServiceAddresses::RTM_API, CServiceAddresses::RTM_WEB},
                                        "the task service's stand-in", m_Certificates);
  return m_Service != nullptr;
}

std::unique_ptr<CRTMHandler> TasksTest::MakeHandler(const wxString& calendarId, const wxString& list)
{
  // For "Sync" this writes /Remember The Milk/Sync/List, before the handler is created on the same
  // m_File.
  if (!list.empty())
    m_File.Write(wxString(L"/") + c_RTMKind + L"/" + calendarId + L"/List", list);
  auto handler = std::make_unique<CRTMHandler>(&m_File, calendarId, c_RTMKind);
  // Takes whatever store the host has at this moment, so a test with its own store must set it
  // first.
  handler->SetStore(m_Host.m_Store);
  handler->m_KindSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
  return handler;
}

bool TasksTest::WaitFor(const std::function<bool()>& done, int ms)
{
  return online_test::WaitFor(done, ms);
}

std::vector<std::string> TasksTest::Calls(const std::string& method)
{
  std::vector<std::string> calls;
  for (const std::string& line : m_Service->Requests())
  {
    std::istringstream fields(line);
    std::string time, name;
    fields >> time >> name;
    // Lines that start with AUTH are not REST calls and would shift the positions MethodsSince
    // counts from.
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
  // A start at or past the end gives an empty list.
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
    // Pairs are split while still encoded, so an encoded & or = inside a value does no harm:
    // name=Buy%20milk gives "Buy milk". A pair without = gets an empty value.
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
  // The answer is the token, a space, then the frob. Without a space the whole text is the token,
  // and LastFrob gives an empty string.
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
  // The inner hook is set only while the first box is up, so it runs for the second. By then the
  // browser launch is recorded, and its address without the base is the path to request.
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
  // Posted requests reach m_Host only when the event queue runs, so without this a request just
  // posted would be missed.
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  return m_Host.Of(request);
}
