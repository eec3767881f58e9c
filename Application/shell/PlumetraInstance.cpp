// The single-instance lock: a second start finds it and asks whether the
// user really wants another instance.
#include "shell/Plumetra.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "dialogs/DialogMessage.h"
#include "platform/RuntimeDir.h"
#include "util/Log.h"

wxString CPlumetra::GetInstanceLockName()
{
  return wxString::Format(L"Plumetra2-%s", wxGetUserId());
}

bool CPlumetra::CheckSingleInstance()
{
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
  wxString text = _("Plumetra seems to be already running. You can start another instance by selecting 'Yes'.") +
                  _("\n\nIf this is not the case and this question pops up every time you start Plumetra please "
                    "remove this file:\n") +
                  folder + GetInstanceLockName();
  return CDialogMessage::Question(nullptr, _("Do you want to start another instance?"), text) != wxID_NO;
}
