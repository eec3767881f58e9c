/*
 * Gives the handler tests their scratch folders, a recording host and bounded waits for worker
 * threads. CTestHost puts itself in as the host services when built and puts the former host back
 * when destroyed, so nested hosts must end in reverse order. Threads that post and the test that
 * reads share one request list under one mutex. The waits compare a counter with its value at the
 * call, so they see progress made after it and not before.
 */
#include "HandlerTestSupport.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "config/Config.h"
#include "handlers/MonitorThread.h"

ScopedFolder::ScopedFolder()
{
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/plumetra-handlers-XXXXXX";
  if (!mkdtemp(pattern))
    ADD_FAILURE() << "no scratch folder";
  m_Path = wxString(pattern) + L"/";
}

ScopedFolder::~ScopedFolder()
{
  // Folders a test made read-only must be writable again to be removed.
  system(("chmod -R u+w '" + std::string(m_Path.fn_str()) + "'").c_str());
  wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
}

// Install publishes this object to other threads, so m_Previous has to stay the last member: the
// request list and its mutex are then already built when the first post arrives.
CTestHost::CTestHost(CCalendarManager* store) : m_Store(store), m_Previous(CHostServices::Install(this)) {}

CTestHost::~CTestHost()
{
  CHostServices::Install(m_Previous);
}

bool CTestHost::Post(eRequest request, const wxString& text, int number, long extra)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Clone gives the record a string of its own, not shared with the posting thread.
  m_Requests.push_back({request, text.Clone(), number, extra, {}});
  return true;
}

bool CTestHost::PostWritten(const wxString& calendarId, bool ok, const wxArrayString& uids)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // The outcome travels in the extra field, 1 for written and 0 for failed.
  m_Requests.push_back({REQUEST_ITEM_WRITTEN, calendarId.Clone(), 0, ok ? 1 : 0, uids});
  return true;
}

bool CTestHost::UsesKeyStore()
{
  const CConfig* settings = CConfig::Current();
  // Without settings the key store is used, as it is when custom encoding is off.
  return !settings || !settings->m_UseCustomPasswordEncoding.m_Value;
}

std::vector<PostedRequest> CTestHost::Of(eRequest request)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::vector<PostedRequest> found;
  for (const PostedRequest& posted : m_Requests)
  {
    if (posted.id == request)
      found.push_back(posted);
  }
  return found;
}

std::vector<PostedRequest> CTestHost::All()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Requests;
}

void CTestHost::Clear()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Requests.clear();
}

namespace
{
const unsigned c_OverrideBits =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Reads or sets the capabilities of the calling thread (pid 0). This version of the interface
// takes two data blocks; the three override bits lie in the first.
bool Capabilities(__user_cap_data_struct (&data)[2], bool set)
{
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
}  // namespace

ScopedFileModesApply::ScopedFileModesApply()
{
  __user_cap_data_struct data[2] = {};
  // An ordinary user has none of these bits: nothing changes and the destructor does nothing.
  if (!Capabilities(data, false) || (data[0].effective & c_OverrideBits) == 0)
    return;
  m_Saved = data[0].effective;
  // Just the effective set shrinks. The permitted set keeps the bits, without which they could not
  // be raised again.
  data[0].effective &= ~c_OverrideBits;
  m_Dropped = Capabilities(data, true);
}

ScopedFileModesApply::~ScopedFileModesApply()
{
  if (!m_Dropped)
    return;
  __user_cap_data_struct data[2] = {};
  Capabilities(data, false);
  data[0].effective = m_Saved;
  Capabilities(data, true);
}

bool WaitUntil(const std::function<bool()>& done)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done())
  {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool WaitForStartupAsks(const CTestHost& host, int more)
{
  const int start = host.m_StartTimeAsked;
  return WaitUntil([&] { return host.m_StartTimeAsked >= start + more; });
}

bool WaitForFreshLook(const CMonitorThread& monitor)
{
  // The first pass to end may have looked before this call.
  const uint64_t start = monitor.Passes();
  // With 7 passes at the call, the eighth may have begun earlier; the ninth began after it.
  return WaitUntil([&] { return monitor.Passes() >= start + 2; });
}

std::string ReadText(const wxString& path)
{
  // Binary mode keeps CRLF as it is. A missing file reads as empty text.
  std::ifstream in(path.fn_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const wxString& path, const std::string& text)
{
  std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
  out << text;
}

std::string IcsLines(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
