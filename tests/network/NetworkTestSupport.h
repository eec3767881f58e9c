// Shared set-up of the network tests: a test host with a component store,
// shortened sync timings, a scratch folder, the test CA trusted through
// PLUMETRA_CA_FILE, and helpers to wait for the GUI thread's queue.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "HandlerTestSupport.h"
#include "common/LoopbackServer.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "network/CalDAVHandler.h"
#include "network/NetworkHandler.h"

class NetworkTest : public testing::Test
{
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs the GUI thread's queued events until `done` holds.
  bool WaitFor(const std::function<bool()>& done, int ms = 15000);
  // The test CA, made once per test in the scratch folder and trusted.
  const CTestCertificates& Certificates();
  // A handler of the kind, not started, with its offline folder in the
  // scratch folder; `password` plain (stored here in its stored form).
  std::unique_ptr<CNetworkHandler> MakeHandler(const wxString& id, const std::string& url,
                                               const std::string& user = "", const std::string& password = "");
  // The same for a CalDAV calendar showing the calendar `calendar`.
  std::unique_ptr<CCalDAVHandler> MakeCalDAVHandler(const wxString& id, const std::string& url,
                                                    const std::string& calendar, const std::string& user = "",
                                                    const std::string& password = "");
  // Gives the store the registry of the calendar kinds, which it asks
  // whether a calendar takes writes: without it nothing is written.
  void RegisterKinds();
  bool Pending(const wxString& uid) { return m_Store->m_PendingComponents.count(uid) > 0; }
  // The pending change of `uid` as iCalendar text and its mode bits; empty
  // text when there is none. Taken under the store's lock.
  std::string PendingText(const wxString& uid, int* mode = nullptr);
  // The item `uid` in the model after a flush of what the threads handed
  // over, as iCalendar text; empty when the model has none.
  std::string Live(const wxString& uid);
  // Texts of the messages posted so far.
  std::vector<std::string> Messages();
  // Calendar-status requests posted for `id`, in order.
  std::vector<int> Statuses(const wxString& id);
  std::string Folder() const { return std::string(m_Folder.utf8_str()); }

  wxString m_Folder;  // ends without a separator
  std::unique_ptr<CPluginManager> m_Kinds;  // outlives the store
  std::unique_ptr<CCalendarManager> m_Store;
  CTestHost m_Host;
  std::unique_ptr<CTestCertificates> m_Certificates;
};

// A request of another client to `url`; the HTTP status (0 without an
// answer). A PUT's body is sent as text/calendar, any other as XML;
// `credentials` "user:password" or empty; `reply` (may be null) gets the body.
long DavRequest(const std::string& method, const std::string& url, const std::string& body = "",
                const std::string& credentials = "", const std::string& caFile = "", std::string* reply = nullptr);
bool Contains(const std::string& text, const std::string& part);

std::string Vevent(const std::string& uid, const std::string& summary, const std::string& extra = "");
std::string Vcalendar(const std::string& body);
