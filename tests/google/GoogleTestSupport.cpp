#include "GoogleTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <curl/curl.h>
#include <wx/filename.h>

#include "common/OnlineTestSupport.h"
#include "config/ServiceAddresses.h"
#include "handlers/ThreadHelper.h"
#include "network/OAuthSignIn.h"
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
  return m_Browse ? Browse(url, scope) : m_Code;
}

wxString CSignInHost::Browse(const wxString& url, const wxString& scope)
{
  const std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Current();
  // Without a running sign-in there is no redirect address to send, so the browse ends with an
  // empty code and m_Landed keeps its former text.
  if (!signIn)
    return wxString();
  const std::string authorise(
      (url + L"?scope=" + scope + L"&redirect_uri=" + signIn->RedirectUri() + L"&response_type=code&client_id=" +
       CServiceAddresses::c_GoogleClientId + signIn->AddressParameters())
          .utf8_str());
  // The consent page, then its button; the service's 302 leads to the listener.
  const std::string approve = authorise.substr(0, authorise.find("/o/oauth2/auth")) + "/approve";
  m_Landed.clear();
  // The second address is the first one cut off before "/o/oauth2/auth", with another path added.
  // Each pass replaces m_Landed, so only the last page remains.
  for (const std::string& address : {authorise, approve})
  {
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
    std::string page;
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, std::getenv(CThreadHelper::c_CaFileVariable));
    // libcurl takes a return value other than the byte count it passed as a write error and ends
    // the transfer. The plus sign makes the lambda a plain function pointer, which the variadic
    // curl_easy_setopt needs.
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
      static_cast<std::string*>(out)->append(data, size * count);
      return size * count;
    });
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &page);
    EXPECT_EQ(CURLE_OK, curl_easy_perform(curl.get())) << address;
    char* landed = nullptr;
    curl_easy_getinfo(curl.get(), CURLINFO_EFFECTIVE_URL, &landed);
    m_Landed = std::string(landed ? landed : "") + "\n" + page;
  }
  // 500 rounds of 10 ms give the sign-in about five seconds to end; after that its code is
  // returned as it stands.
  for (int i = 0; i < 500 && !signIn->Ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return signIn->Code();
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
  // The service goes before the folder, because its certificate folder lies inside m_Folder.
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
