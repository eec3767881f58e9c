// How a run is ended from outside: the platform's quit signals, and the
// loss of the display when the desktop session ends. Either way the
// changes the program took reach their files before the process ends, or a
// recovery file the person is told of.
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"

#include <csignal>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>

#include "config/Config.h"
#include "handlers/PluginHandler.h"
#include "model/CalendarManager.h"
#include "platform/DisplayLoss.h"
#include "model/UnsavedRecovery.h"
#include "shell/CalendarRelay.h"
#include "shell/UnsavedNotice.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"

namespace
{
void OnQuitSignal(int)
{
  // The toolkit calls this from its event loop, not from the signal context.
  wxGetApp().m_Host->Quit();
}

class CSaveOnDisplayLoss final : public CDisplayLoss
{
 public:
  void OnDisplayLost() override { wxGetApp().SaveBeforeDisplayLoss(); }
};

CSaveOnDisplayLoss c_DisplayLoss;
}  // namespace

void CPlumetra::WatchSessionEnd()
{
  // SIGHUP is what a session's end or a closed terminal sends: the same
  // normal shutdown as a quit.
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    SetSignalHandler(signal, OnQuitSignal);
  CDisplayLoss::Install(&c_DisplayLoss);
}

void CPlumetra::SaveBeforeDisplayLoss()
{
  // The store belongs to the GUI thread; Xlib is used nowhere else.
  if (!wxThread::IsMain())
    return;
  // Nothing can be drawn any more: the store's notices would have the
  // alarm window look for due alarms and show them.
  m_CalendarRelay.reset();
  // A backup under way would be cut off half-written by the process's end.
  m_Host->WaitForBackup();
  if (m_CalendarManager && !m_CalendarManager->FinishSaves())
    CLog::Error(L"CPlumetra::SaveBeforeDisplayLoss(): A calendar could not be saved");
  EndOnlineSync();
  KeepUnsavedChanges();
  // A refresh may have read the settings half-way; its end would have saved them.
  if (m_Config && !m_Refreshing && m_Config->m_PendingSaves != 0)
    m_Config->Save(true);
  // The workers' lines wait for the GUI thread to write them.
  wxLog::FlushActive();
}

void CPlumetra::KeepUnsavedChanges()
{
  if (!m_CalendarManager)
    return;
  const std::vector<unsaved_recovery::UnsavedSave> unsaved = m_CalendarManager->TakeUnsaved();
  if (unsaved.empty())
    return;
  const wxString folder = GetPath(PATH_CONFIG);
  const wxString text = unsaved_notice::Text(unsaved_recovery::Keep(unsaved, folder, CClock::Now()));
  CLog::Error(L"CPlumetra::KeepUnsavedChanges(): " + text);
  if (!unsaved_notice::Leave(folder, text))
    CLog::Error(L"CPlumetra::KeepUnsavedChanges(): Unable to leave the notice for the next start");
}

void CPlumetra::EndOnlineSync()
{
  if (!m_CalendarManager)
    return;
  for (const auto& entry : m_CalendarManager->m_Handlers)
  {
    auto* online = dynamic_cast<CPluginHandler*>(entry.second.get());
    if (!online)
      continue;
    // Switching it off ends its sync thread, which keeps what it did not
    // send. The flag goes back: the calendar ends with the run, it is not
    // switched off.
    const bool enabled = online->m_Enabled;
    online->SetEnabled(false);
    online->m_Enabled = enabled;
    online->KeepUnsent(true);
  }
}

void CPlumetra::TellUnsavedChanges()
{
  const wxString text = unsaved_notice::Take(GetPath(PATH_CONFIG));
  if (!text.empty())
    CMessagePresenter::Warning(nullptr, _("Changes could not be saved"), text);
}
