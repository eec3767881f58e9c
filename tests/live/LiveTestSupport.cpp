#include "LiveTestSupport.h"

#include <cstdlib>

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "common/OnlineTestSupport.h"
#include "live/MicrosoftLiveHandler.h"
#include "model/CalendarManager.h"

const wchar_t c_LiveKind[] = L"Outlook.com";
const char c_LiveServiceCode[] = "M1a+b/c=d!e";

std::string LiveCalendarsJson()
{
  // The entry without an id and the capital "Read" are deliberate variations: one calendar cannot
  // be addressed, and read-only comes in two spellings.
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
  online_test::PinSeams(m_Host);
  m_File.Write(L"/Outlook.com/Work/Email", L"anna@mail.test");
  m_File.Write(L"/Outlook.com/Work/Calendar", L"calendar");
}

void LiveTest::TearDown()
{
  // The service goes before the folder, which holds its certificates and, with keepState, its
  // state file.
  m_Service.reset();
  online_test::UnpinSeams();
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

bool LiveTest::StartService(bool keepState)
{
  const std::string folder = std::string(m_Folder.utf8_str());
  // The port is chosen up front with keepState, because the same number goes into the server's
  // arguments and to StartStandIn.
  const int port = keepState ? CLoopbackServer::FreePort() : 0;
  std::vector<std::string> arguments;
  if (keepState)
    arguments = {"--port", std::to_string(port), "--state", folder + "/live-state.json"};
  m_Service = online_test::StartStandIn(folder + "/certs", PLUMETRA_LIVE_SERVER, arguments, port,
                                        {CServiceAddresses::LIVE_ACCOUNTS, CServiceAddresses::LIVE_API},
                                        "the Live stand-in", m_Certificates);
  if (!m_Service)
    return false;
  m_Service->Control("calendars", LiveCalendarsJson());
  m_Service->Control("code", c_LiveServiceCode);
  return true;
}

bool LiveTest::WaitFor(const std::function<bool()>& done, int ms)
{
  return online_test::WaitFor(done, ms);
}

std::vector<wxString> LiveTest::Writes()
{
  return online_test::SettingWrites(m_Host);
}

void LiveTest::ApplyWrites()
{
  online_test::ApplySettingWrites(m_Host, m_File);
}

std::vector<PostedRequest> LiveTest::Messages()
{
  // Delivers the queued events first, so that a message still waiting in the queue is counted.
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  return m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE);
}

std::unique_ptr<CMicrosoftLiveHandler> LiveTest::MakeHandler(const wxString& id)
{
  auto handler = std::make_unique<CMicrosoftLiveHandler>(&m_File, id, c_LiveKind);
  handler->SetStore(m_Host.m_Store);
  handler->m_KindSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
  return handler;
}
