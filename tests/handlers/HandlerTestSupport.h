// Helpers of the handler tests: a scratch folder, a stand-in for the program
// above the handlers that keeps the requests the host functions post, and
// file modes that bite for root.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "handlers/HostServices.h"
#include "common/StoreSource.h"

class CMonitorThread;

// A fresh folder, removed with everything in it when the scope ends.
class ScopedFolder
{
public:
  ScopedFolder();
  ~ScopedFolder();

  // Ends with a separator.
  const wxString& Path() const { return m_Path; }
  wxString File(const wxString& name) const { return m_Path + name; }

private:
  wxString m_Path;
};

// One request as the host functions posted it.
struct PostedRequest
{
  CHostServices::eRequest id = CHostServices::REQUEST_SHOW_MESSAGE;
  wxString text;
  int number = 0;
  long extra = 0;
  wxArrayString uids;  // the items a write's report names
};

// Stands for the program above the handlers while it lives: installed as
// the host services, it keeps every request posted to it (from any thread)
// instead of acting on it, and hands the host functions the store and
// start time it is given. Dialogs are cancelled. Secrets go where the
// running test's settings say, as the application's services answer.
class CTestHost : public CHostServices, public testing_seams::StoreSource
{
public:
  explicit CTestHost(CCalendarManager* store = nullptr);
  ~CTestHost() override;

  CTestHost(const CTestHost&) = delete;
  CTestHost& operator=(const CTestHost&) = delete;

  // Every request of that kind posted so far, in order.
  std::vector<PostedRequest> Of(eRequest request);
  std::vector<PostedRequest> All();
  void Clear();

  bool Post(eRequest request, const wxString& text, int number, long extra) override;
  bool PostWritten(const wxString& calendarId, bool ok, const wxArrayString& uids) override;
  CCalendarManager* GetCalendarManager() override { return m_Store; }
  CCategoryManager* GetCategoryManager() override { return m_Categories; }
  wxString Authenticate(const wxString&, const wxString&, const wxString&) override { return wxString(); }
  wxString ChooseFile(wxWindow*, long, const wchar_t*) override { return wxString(); }
  long long GetStartTime() override
  {
    ++m_StartTimeAsked;
    return m_StartTime;
  }
  bool UsesKeyStore() override;

  std::atomic<CCalendarManager*> m_Store;
  CCategoryManager* m_Categories = nullptr;
  std::atomic<long long> m_StartTime{0};  // seconds since 1970: the start-up delay has long passed
  // How often a worker asked whether the start-up delay has passed: each
  // pass of a sync loop asks, and each step of a start-up wait.
  std::atomic<int> m_StartTimeAsked{0};

private:
  std::vector<PostedRequest> m_Requests;
  std::mutex m_Mutex;  // sync and monitor threads post too
  CHostServices* m_Previous;
};

// Root ignores file modes; for the scope this thread does not (the
// effective override capabilities are dropped and restored afterwards).
class ScopedFileModesApply
{
public:
  ScopedFileModesApply();
  ~ScopedFileModesApply();

private:
  unsigned m_Saved = 0;  // the effective set before
  bool m_Dropped = false;
};

// Waits until `done` holds, looking every few milliseconds; false when it
// still does not after a span long enough for a busy machine.
bool WaitUntil(const std::function<bool()>& done);
// Waits until a worker has asked the host `more` times more whether the
// start-up delay has passed (CTestHost::m_StartTimeAsked): the second ask
// comes after a whole step of a start-up wait, or a whole pass of a sync
// loop, since this call. False when it did not ask in time.
bool WaitForStartupAsks(const CTestHost& host, int more = 2);
// Waits until the monitor has looked at the file as it is when this is
// called (CMonitorThread::Passes): a change made before would have asked
// for its reload by then. False when it took no such look in time.
bool WaitForFreshLook(const CMonitorThread& monitor);

std::string ReadText(const wxString& path);
void WriteText(const wxString& path, const std::string& text);
// CRLF-ended lines joined.
std::string IcsLines(const std::vector<std::string>& lines);
