// The single-instance lock: a second start with requests hands them to the
// running instance; one without asks whether the user really wants another
// instance. Every instance takes the lock when it is free, also one started
// with -m, which only skips the question.
#include "shell/Plumetra.h"

#include <cstdio>
#include <cstdlib>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "dialogs/DialogMessage.h"
#include "platform/RequestSender.h"
#include "platform/RuntimeDir.h"
#include "shell/IPCServer.h"
#include "util/Log.h"

namespace
{
// A running instance busy with a large calendar's first load takes a
// connection only after half a minute or more.
const int c_ForwardWaitMs = 60000;
}  // namespace

wxString CPlumetra::GetInstanceLockName()
{
  return wxString::Format(L"Plumetra2-%s", wxGetUserId());
}

int CPlumetra::ForwardWaitMs()
{
  const char* text = std::getenv("PLUMETRA_FORWARD_WAIT_MS");
  long value = 0;
  if (text && *text && wxString(text).ToLong(&value) && value >= 0 && value <= c_ForwardWaitMs)
    return static_cast<int>(value);
  return c_ForwardWaitMs;
}

bool CPlumetra::RouteRequests()
{
  if (m_Requests.empty())
    return true;
  const wxString folder = CRuntimeDir::Get();
  bool another = false;
  if (!folder.empty())
  {
    wxLogNull quiet;
    auto checker = std::make_unique<wxSingleInstanceChecker>();
    if (!checker->Create(GetInstanceLockName(), folder))
      CLog::ErrorArgs(L"CPlumetra::RouteRequests(): Unable to take the lock in %s", folder);
    another = checker->IsAnotherRunning();
    if (!another)
      m_InstanceChecker = std::move(checker);
  }

  // The log, the settings and the lock are the running instance's: nothing
  // here may write them, so the outcome goes to the standard error only.
  // With the lock free, an instance may still run: one that holds no lock
  // (started with -m next to another) listens all the same, and taking over
  // its files would mix both instances' writes.
  const CRequestSender::Result result = CRequestSender::Send(CIPCServer::GetServiceName(), c_IPCTopic, m_Requests,
                                                             ForwardWaitMs(), another);
  if (result == CRequestSender::NOT_LISTENING)
  {
    // This instance runs the first request after its first full refresh;
    // the others are not used.
    m_StartupEvent = CIPCConnection::ParseRequest(m_Requests[0]);
    return true;
  }
  m_InstanceChecker.reset();
  m_ForwardResult = result == CRequestSender::SENT ? 0 : 1;
  if (result == CRequestSender::TIMED_OUT)
    std::fprintf(stderr, "%s\n",
                 _("Plumetra is running but did not take the request in time; nothing was done.").utf8_str().data());
  else if (result == CRequestSender::REFUSED)
    std::fprintf(stderr, "%s\n", _("The running Plumetra refused the request; nothing was done.").utf8_str().data());
  return false;
}

bool CPlumetra::CheckSingleInstance()
{
  // Taken already while the command line's requests were routed.
  if (m_InstanceChecker)
    return true;
  // The lock lives where no other user can take it first; without such a
  // place this instance runs unguarded rather than not at all.
  wxString folder = CRuntimeDir::Get();
  if (folder.empty())
  {
    CLog::Error(L"CPlumetra::CheckSingleInstance(): No private runtime directory; running without a lock");
    return true;
  }

  bool another = false;
  {
    wxLogNull quiet;
    m_InstanceChecker = std::make_unique<wxSingleInstanceChecker>();
    if (!m_InstanceChecker->Create(GetInstanceLockName(), folder))
      CLog::ErrorArgs(L"CPlumetra::CheckSingleInstance(): Unable to take the lock in %s", folder);
    another = m_InstanceChecker->IsAnotherRunning();
  }
  if (!another)
    return true;

  // This instance runs without a lock, so a third start still sees the first.
  m_InstanceChecker.reset();
  // -m allows a further instance: it runs on without asking.
  if (m_Multiple)
    return true;
  wxString text = _("Plumetra seems to be already running. You can start another instance by selecting 'Yes'.") +
                  _("\n\nIf this is not the case and this question pops up every time you start Plumetra please "
                    "remove this file:\n") +
                  folder + GetInstanceLockName();
  return CDialogMessage::Question(nullptr, _("Do you want to start another instance?"), text) != wxID_NO;
}
