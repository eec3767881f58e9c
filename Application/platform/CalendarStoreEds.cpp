#include "platform/CalendarStoreBackends.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include <unistd.h>

#include <libical/ical.h>

#include "platform/HelperFiles.h"
#include "platform/HelperProcess.h"
#include "platform/calendarstore/StoreItems.h"
#include "platform/calendarstore/StoreProtocol.h"
#include "util/Clock.h"
#include "util/IcalOutput.h"
#include "util/Log.h"
#include "util/Util.h"

namespace calendar_store
{
namespace
{
using namespace protocol;
static_assert(int(CODE_OK) == STORE_OK && int(CODE_NO_CALENDAR) == STORE_NO_CALENDAR &&
                  int(CODE_UNREADABLE) == STORE_UNREADABLE && int(CODE_WRITE_FAILED) == STORE_WRITE_FAILED &&
                  int(CODE_BAD_ARGUMENT) == STORE_BAD_ARGUMENT,
              "the helper's codes are the store's");

using Clock = std::chrono::steady_clock;

// The desktop store's client libraries bring libsoup 3, which aborts a
// process that also holds the web view's libsoup 2.4: they live in a helper
// process (calendarstore/), reached over a line protocol.
//
// Bounds on the helper. It bounds every store call (3 s) and the registry
// (5 s) itself and reports a hung store in its own words; these catch a
// helper that hangs or dies. Reads, writes and removes run on the GUI
// thread, so they cost it at most a wait for the lock plus one call.
const int c_StartMs = 8000;
const int c_CallMs = 5000;
// After a helper failed to start, calls fail at once for this long rather
// than each spending a start bound (the monitor asks every second).
const auto c_RestartPause = std::chrono::seconds(10);

const char c_HelperName[] = "plumetra-calendar-store";
// Names the helper to run, in place of the search (tests, unusual installs).
const char c_HelperVariable[] = "PLUMETRA_CALENDAR_STORE_HELPER";

bool ValidStoreName(const char* name)
{
  return name && name[0];
}

std::string TextOf(icalcomponent* component)
{
  return ical_output::Text(component);
}

// The program's side of the helper: starts it on demand, asks it with a
// bound, and keeps what must survive a new helper (the watched calendars).
// Any thread; one request at a time.
class CStoreClient
{
public:
  // Starts the helper unless it runs; false with the reason when it cannot
  // be found or started or reports no source registry.
  bool Connect(std::string& why);
  // Stops the helper and forgets every watch.
  void Reset();
  pid_t HelperPid();

  StoreReply Request(const std::vector<std::string>& request, int failureCode);
  void StartWatching(const std::string& name);
  void StopWatching(const std::string& name);
  int Changes(const std::string& name, bool acknowledge);

private:
  // With m_Mutex held.
  bool EnsureRunning(bool pauseAfterFailure, std::string& why);
  StoreReply Ask(const std::vector<std::string>& request, int failureCode);

  std::timed_mutex m_Mutex;
  CHelperProcess m_Helper;
  Clock::time_point m_NextStart;
  std::string m_StartFailure;
  std::map<std::string, int> m_Watchers;  // by calendar name: nested starts
  // Watched calendars whose changes a new helper cannot know about: each
  // counts one change until acknowledged, so that its user reads it again.
  std::set<std::string> m_Missed;
};

bool CStoreClient::Connect(std::string& why)
{
  std::lock_guard<std::timed_mutex> lock(m_Mutex);
  return EnsureRunning(false, why);
}

void CStoreClient::Reset()
{
  std::lock_guard<std::timed_mutex> lock(m_Mutex);
  m_Helper.Stop();
  m_Watchers.clear();
  m_Missed.clear();
  m_NextStart = {};
}

pid_t CStoreClient::HelperPid()
{
  std::lock_guard<std::timed_mutex> lock(m_Mutex);
  return m_Helper.Running() ? m_Helper.Pid() : -1;
}

bool CStoreClient::EnsureRunning(bool pauseAfterFailure, std::string& why)
{
  if (m_Helper.Running())
    return true;
  if (pauseAfterFailure && Clock::now() < m_NextStart)
  {
    why = m_StartFailure;
    return false;
  }
  const std::string path = helper_files::Find(c_HelperName, c_HelperVariable, X_OK);
  std::string greeting, error;
  if (path.empty())
    why = std::string("no helper program \"") + c_HelperName + "\" found";
  else if (!m_Helper.Start(path, error))
    why = "the helper " + error;
  else if (!m_Helper.ReadLine(Clock::now() + std::chrono::milliseconds(c_StartMs), greeting, error))
    why = "the helper " + error;
  else if (greeting != "ready")
  {
    const std::vector<std::string> fields = Split(greeting);
    why = fields.size() == 3 && fields[0] == "error" ? fields[2] : "the helper did not greet: " + greeting;
    m_Helper.Stop();
  }
  else
  {
    // The new helper watches what the last one did.
    for (const auto& watch : m_Watchers)
    {
      const StoreReply answer = Ask({"start-monitor", watch.first}, STORE_NO_CALENDAR);
      if (answer.code != STORE_OK)
        CLog::ErrorArgs(L"Calendar store: Cannot watch \"%S\": %S", watch.first, answer.message);
      m_Missed.insert(watch.first);
    }
    if (m_Helper.Running())
      return true;
    why = "the helper ended while taking the watched calendars";
  }
  m_StartFailure = why;
  m_NextStart = Clock::now() + c_RestartPause;
  return false;
}

StoreReply CStoreClient::Ask(const std::vector<std::string>& request, int failureCode)
{
  std::string line, error;
  if (!m_Helper.Exchange(Join(request), Clock::now() + std::chrono::milliseconds(c_CallMs), line, error))
    return Failure(failureCode, "the helper " + error + " (stopped)");
  std::vector<std::string> fields = Split(line);
  if (fields[0] == "ok")
  {
    StoreReply reply;
    reply.fields.assign(fields.begin() + 1, fields.end());
    return reply;
  }
  const int code = fields.size() == 3 && fields[0] == "error" ? atoi(fields[1].c_str()) : 0;
  if (code < STORE_NO_CALENDAR || code > STORE_BAD_ARGUMENT)
  {
    // Out of step with its requests: every later reply would be another's.
    m_Helper.Stop();
    return Failure(failureCode, "the helper sent an unreadable reply (stopped)");
  }
  return Failure(code, fields[2]);
}

StoreReply CStoreClient::Request(const std::vector<std::string>& request, int failureCode)
{
  std::unique_lock<std::timed_mutex> lock(m_Mutex, Clock::now() + std::chrono::milliseconds(c_CallMs));
  if (!lock.owns_lock())
    return Failure(failureCode, "the helper is busy with another request");
  std::string why;
  if (!EnsureRunning(true, why))
    return Failure(failureCode, why);
  return Ask(request, failureCode);
}

void CStoreClient::StartWatching(const std::string& name)
{
  std::lock_guard<std::timed_mutex> lock(m_Mutex);
  std::string why;
  // A helper started here replays the watches known before this one.
  const bool running = EnsureRunning(true, why);
  if (m_Watchers[name]++ > 0)
    return;
  const StoreReply answer = running ? Ask({"start-monitor", name}, STORE_NO_CALENDAR) : Failure(STORE_NO_CALENDAR, why);
  if (answer.code != STORE_OK)
    CLog::ErrorArgs(L"Calendar store: Cannot watch \"%S\": %S", name, answer.message);
}

void CStoreClient::StopWatching(const std::string& name)
{
  std::lock_guard<std::timed_mutex> lock(m_Mutex);
  auto watch = m_Watchers.find(name);
  if (watch == m_Watchers.end() || --watch->second > 0)
    return;
  m_Watchers.erase(watch);
  m_Missed.erase(name);
  if (m_Helper.Running())
    Ask({"stop-monitor", name}, STORE_NO_CALENDAR);
}

int CStoreClient::Changes(const std::string& name, bool acknowledge)
{
  std::unique_lock<std::timed_mutex> lock(m_Mutex, Clock::now() + std::chrono::milliseconds(c_CallMs));
  if (!lock.owns_lock() || !m_Watchers.count(name))
    return 0;
  std::string why;
  const StoreReply answer = EnsureRunning(true, why) ? Ask({"changes", name, acknowledge ? "1" : "0"}, STORE_UNREADABLE)
                                                 : Failure(STORE_UNREADABLE, why);
  const int missed = m_Missed.count(name) ? 1 : 0;
  if (answer.code != STORE_OK || answer.fields.size() != 1)
    return acknowledge ? 0 : missed;
  if (acknowledge)
  {
    m_Missed.erase(name);
    return 0;
  }
  return std::max(0, atoi(answer.fields[0].c_str())) + missed;
}

CStoreClient& Client()
{
  static CStoreClient client;
  return client;
}

std::mutex g_ConnectMutex;
bool g_Connected = false;  // guarded by g_ConnectMutex; once true, stays

// ---- The seven functions over the helper ----

std::vector<std::string> GetCalendars()
{
  StoreReply answer = Client().Request({"list"}, STORE_UNREADABLE);
  if (answer.code != STORE_OK)
  {
    CLog::ErrorArgs(L"Calendar store: Cannot list the calendars: %S", answer.message);
    return {};
  }
  return std::move(answer.fields);
}

int ReadEvents(const char* name, int limit, icalcomponent* calendar)
{
  if (!ValidStoreName(name) || !calendar)
    return STORE_BAD_ARGUMENT;
  const StoreReply answer = Client().Request(
      {"read", name, std::to_string(limit), std::to_string(static_cast<long long>(CClock::Now().GetTicks()))},
      STORE_UNREADABLE);
  if (answer.code != STORE_OK)
  {
    CLog::ErrorArgs(L"Calendar store: Cannot read \"%S\": %S", std::string(name), answer.message);
    return answer.code;
  }
  for (const std::string& text : answer.fields)
  {
    IcalComponentPtr item(icalcomponent_new_from_string(text.c_str()));
    if (item && IsItem(item.get()))
      icalcomponent_add_component(calendar, item.release());
  }
  return STORE_OK;
}

int WriteEvent(const char* name, icalcomponent* component)
{
  if (!ValidStoreName(name) || !component || !IsItem(component))
    return STORE_BAD_ARGUMENT;
  if (UidOf(component).empty())
    icalcomponent_set_uid(component, CUtil::CreateGUID().utf8_str());
  const StoreReply answer = Client().Request({"write", name, TextOf(component)}, STORE_WRITE_FAILED);
  if (answer.code != STORE_OK)
  {
    CLog::ErrorArgs(L"Calendar store: Cannot write \"%S\" to \"%S\": %S", UidOf(component), std::string(name),
                    answer.message);
    return answer.code;
  }
  if (answer.fields.size() == 1 && !answer.fields[0].empty() && answer.fields[0] != UidOf(component))
    icalcomponent_set_uid(component, answer.fields[0].c_str());
  return STORE_OK;
}

int RemoveEvent(const char* name, icalcomponent* component)
{
  if (!ValidStoreName(name) || !component || UidOf(component).empty())
    return STORE_BAD_ARGUMENT;
  const StoreReply answer = Client().Request({"remove", name, TextOf(component)}, STORE_WRITE_FAILED);
  if (answer.code != STORE_OK)
    CLog::ErrorArgs(L"Calendar store: Cannot remove \"%S\" from \"%S\": %S", UidOf(component), std::string(name),
                    answer.message);
  return answer.code;
}

void StartMonitorChanges(const char* name)
{
  if (ValidStoreName(name))
    Client().StartWatching(name);
}

void StopMonitorChanges(const char* name)
{
  if (ValidStoreName(name))
    Client().StopWatching(name);
}

int CheckForChanges(const char* name, bool acknowledge)
{
  return ValidStoreName(name) ? Client().Changes(name, acknowledge) : 0;
}
}  // namespace

const Backend* SystemBackend(std::string& why)
{
  static const Backend backend = {"desktop",     &GetCalendars,        &ReadEvents,         &WriteEvent,
                                  &RemoveEvent,  &StartMonitorChanges, &StopMonitorChanges, &CheckForChanges};
  std::lock_guard<std::mutex> lock(g_ConnectMutex);
  if (!g_Connected)
    g_Connected = Client().Connect(why);
  return g_Connected ? &backend : nullptr;
}

void ResetSystemBackend()
{
  std::lock_guard<std::mutex> lock(g_ConnectMutex);
  Client().Reset();
  g_Connected = false;
}

int SystemHelperPid()
{
  return Client().HelperPid();
}
}  // namespace calendar_store
