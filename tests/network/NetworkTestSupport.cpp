/*
 * Gives each test a fresh component store, a scratch folder and shortened sync timings, and takes
 * them away again afterwards. The handlers built here are bound to that store, so what a transfer
 * hands over can be read first as a pending change and, after a flush, as an item of the model.
 * What the program would tell its user is read back from the requests that the test host recorded.
 * A small libcurl client plays a second user of the same server, and two text builders supply its
 * calendar data. The helpers rely on the store and folder that SetUp creates, so they work from
 * there until TearDown.
 */
#include "NetworkTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <curl/curl.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "common/PeerIo.h"
#include "common/TestSeams.h"
#include "handlers/HostFunctions.h"
#include "handlers/ThreadHelper.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"

void NetworkTest::SetUpTestSuite()
{
  // libcurl's global set-up runs here once per suite, before a test can start threads that use
  // curl handles.
  curl_global_init(CURL_GLOBAL_ALL);
  CTimeConverter::Initialize();
}

void NetworkTest::SetUp()
{
  // The folder is named after the test without its suite: RedirectsNeverLowerHttpsToHttp works in
  // net-RedirectsNeverLowerHttpsToHttp under the home directory.
  m_Folder = wxFileName::GetHomeDir() + L"/net-" +
             wxString::FromUTF8(testing::UnitTest::GetInstance()->current_test_info()->name());
  wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
  // The timings are static and so shared by the whole process. Starting from the defaults means
  // that a field not shortened below has its normal value, whatever ran before.
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  CThreadHelper::c_Timing.m_PassMs = 100;
  CThreadHelper::c_Timing.m_StartupStepMs = 10;
  CThreadHelper::c_Timing.m_MinuteMs = 400;
  CThreadHelper::c_Timing.m_RetryWaitMs = 1000;
  CThreadHelper::c_Timing.m_ConnectTimeoutMs = 5000;
  m_Store = std::make_unique<CCalendarManager>();
  m_Host.m_Store = m_Store.get();
  // The start-up delay counts from a time before the pinned clock.
  m_Host.m_StartTime = CClock::Now().GetTicks() - 3600;
}

void NetworkTest::TearDown()
{
  // The trusted CA file and the pinned host names are process-wide, so they are reset here or the
  // next test would inherit them.
  unsetenv(CThreadHelper::c_CaFileVariable);
  CThreadHelper::PinHostNames({});
  // Queued events are delivered while the store still exists; after the reset below, a handler
  // reaching for it would find it gone.
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  // Calendars the store adopted stop their threads while it is whole.
  m_Store->Clear(wxEmptyString, true);
  // The host merely borrows the store, so its pointer is cleared before the store is freed.
  m_Host.m_Store = nullptr;
  m_Store.reset();
  CThreadHelper::c_Timing = CThreadHelper::Timing();
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

void NetworkTest::RegisterKinds()
{
  // The store receives a plain pointer and does not own the registry. m_Kinds is declared before
  // m_Store, so it is also destroyed after it.
  m_Kinds = std::make_unique<CPluginManager>();
  m_Kinds->RescanPlugins();
  m_Store->SetPluginManager(m_Kinds.get());
}

bool NetworkTest::WaitFor(const std::function<bool()>& done, int ms)
{
  return testing_seams::WaitForEvents(done, ms);
}

const CTestCertificates& NetworkTest::Certificates()
{
  // Call this before the transfer that must trust the CA, because the first call also sets the
  // environment variable naming the CA file. Later calls return the same certificates. A failure
  // is recorded with EXPECT, as ASSERT cannot be used in a function that returns a value.
  if (!m_Certificates)
  {
    const std::string folder = Folder() + "/certs";
    wxFileName::Mkdir(wxString::FromUTF8(folder.c_str()), 0700);
    m_Certificates = std::make_unique<CTestCertificates>(folder);
    EXPECT_TRUE(m_Certificates->Ok()) << "openssl did not make the test certificates";
    setenv(CThreadHelper::c_CaFileVariable, m_Certificates->CaFile().c_str(), 1);
  }
  return *m_Certificates;
}

std::unique_ptr<CNetworkHandler> NetworkTest::MakeHandler(const wxString& id, const std::string& url,
                                                          const std::string& user, const std::string& password)
{
  auto handler = std::make_unique<CNetworkHandler>(nullptr, id, L"Network Shared Calendar");
  handler->SetStore(m_Store.get());
  NetworkSettings& settings = handler->m_KindSettings;
  settings.m_Url = wxString::FromUTF8(url.c_str());
  settings.m_Username = wxString::FromUTF8(user.c_str());
  settings.m_Password = wxString::FromUTF8(password.c_str());
  // Encoded in place, with a key text built from the kind's name and the id: "Team" gives "Network
  // Shared Calendar-Team". The id used here must be the handler's own.
  Plumetra_Encode(settings.m_Password, L"Network Shared Calendar-" + id);
  settings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
  return handler;
}

std::unique_ptr<CCalDAVHandler> NetworkTest::MakeCalDAVHandler(const wxString& id, const std::string& url,
                                                                const std::string& calendar, const std::string& user,
                                                                const std::string& password)
{
  auto handler = std::make_unique<CCalDAVHandler>(nullptr, id, L"CalDAV Calendar");
  handler->SetStore(m_Store.get());
  CalDAVSettings& settings = handler->m_KindSettings;
  settings.m_Url = wxString::FromUTF8(url.c_str());
  settings.m_Calendar = wxString::FromUTF8(calendar.c_str());
  settings.m_Username = wxString::FromUTF8(user.c_str());
  settings.m_Password = wxString::FromUTF8(password.c_str());
  // Unlike in MakeHandler, an empty password is left empty rather than encoded.
  if (!settings.m_Password.empty())
    Plumetra_Encode(settings.m_Password, L"CalDAV Calendar-" + id);
  settings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
  return handler;
}

std::string NetworkTest::PendingText(const wxString& uid, int* mode)
{
  // Held until the return, so the component cannot be replaced by a sync thread while it is turned
  // into text.
  wxMutexLocker lock(m_Store->m_Mutex);
  const auto found = m_Store->m_PendingComponents.find(uid);
  // An entry may exist without a component; that reads as no change, and `mode` is then left
  // untouched.
  if (found == m_Store->m_PendingComponents.end() || !found->second || !found->second->m_Component)
    return std::string();
  if (mode)
    *mode = CCalendarManager::ModeOf(*found->second);
  // The _r variant returns memory that the caller owns, hence the copy and the free.
  char* text = icalcomponent_as_ical_string_r(found->second->m_Component.get());
  const std::string copy = text ? text : "";
  free(text);
  return copy;
}

std::string NetworkTest::Live(const wxString& uid)
{
  bool allWritten = true;
  m_Store->FlushComponents(allWritten);
  const auto found = m_Store->m_Components.find(uid);
  if (found == m_Store->m_Components.end() || !found->second->m_Component)
    return std::string();
  char* text = icalcomponent_as_ical_string_r(found->second->m_Component.get());
  const std::string copy = text ? text : "";
  free(text);
  return copy;
}

std::vector<std::string> NetworkTest::Messages()
{
  std::vector<std::string> texts;
  for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE))
    texts.push_back(std::string(request.text.utf8_str()));
  return texts;
}

std::vector<int> NetworkTest::Statuses(const wxString& id)
{
  std::vector<int> statuses;
  // The calendar's id is carried in the request's text and the status in its number.
  for (const PostedRequest& request : m_Host.Of(CHostServices::REQUEST_CALENDAR_STATUS))
    if (request.text == id)
      statuses.push_back(request.number);
  return statuses;
}

long DavRequest(const std::string& method, const std::string& url, const std::string& body,
                const std::string& credentials, const std::string& caFile, std::string* reply)
{
  CURL* curl = curl_easy_init();
  std::string received;
  // libcurl keeps a pointer to this list instead of copying it, so it is freed after the handle.
  curl_slist* lines = curl_slist_append(
      nullptr, method == "PUT" ? "Content-Type: text/calendar" : "Content-Type: application/xml; charset=utf-8");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
  if (!credentials.empty())
    curl_easy_setopt(curl, CURLOPT_USERPWD, credentials.c_str());
  if (!caFile.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  // This option alone would make the request a POST; the custom verb set above is what is sent,
  // for example PUT. The body is not copied either, so it must outlive the transfer.
  if (!body.empty())
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &testing_peers::AppendTo);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  // The transfer's own result is not examined: without a reply the response code stays 0, which is
  // what the caller gets.
  curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(lines);
  if (reply)
    *reply = received;
  return status;
}

bool Contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

std::string Vevent(const std::string& uid, const std::string& summary, const std::string& extra)
{
  // `extra` lands just before END:VEVENT, so it must consist of whole property lines, each ending
  // in CRLF.
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260217T100000Z\r\nSUMMARY:" +
         summary + "\r\n" + extra + "END:VEVENT\r\n";
}

std::string Vcalendar(const std::string& body)
{
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Peer//EN\r\n" + body + "END:VCALENDAR\r\n";
}
