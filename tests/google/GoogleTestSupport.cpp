#include "GoogleTestSupport.h"

#include <curl/curl.h>
#include <wx/filename.h>

#include "common/OnlineTestSupport.h"
#include "google/GoogleCalendarThread.h"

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
  online_test::PinSeams(m_Host);
  CGoogleCalendarThread::ResetSessionId();
}

void GoogleTest::TearDown()
{
  m_Service.reset();
  online_test::UnpinSeams();
  CGoogleCalendarThread::ResetSessionId();
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

bool GoogleTest::StartService()
{
  m_Service = online_test::StartStandIn(Folder() + "/certs", PLUMETRA_GOOGLE_SERVER, {}, 0,
                                        {CServiceAddresses::GOOGLE_ACCOUNTS, CServiceAddresses::GOOGLE_API},
                                        "the Google stand-in", m_Certificates);
  if (!m_Service)
    return false;
  m_Service->Control("calendars", CalendarsJson());
  m_Service->Control("code", c_ServiceCode);
  return true;
}

bool GoogleTest::WaitFor(const std::function<bool()>& done, int ms)
{
  return online_test::WaitFor(done, ms);
}

std::vector<wxString> GoogleTest::Writes()
{
  return online_test::SettingWrites(m_Host);
}

void GoogleTest::ApplyWrites()
{
  online_test::ApplySettingWrites(m_Host, m_File);
}
