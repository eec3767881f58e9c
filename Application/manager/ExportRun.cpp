#include "manager/ExportRun.h"

#include <chrono>

#include "handlers/CalendarRead.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "windows/ProgramActions.h"

namespace
{
// Between two slices the event loop turns: input and painting come first.
const int c_SlicePauseMs = 5;
// The clock is read once per this many copies.
const size_t c_ItemsPerClockRead = 32;
}  // namespace

void CExportRun::Start(CCalendarManager& store, CProgramActions& actions, std::unique_ptr<CCalendarExport> out,
                       const wxArrayString& uids, Report report)
{
  auto run = std::make_shared<CExportRun>(store, actions, std::move(out), uids, std::move(report));
  run->m_Self = run;
  run->m_Timer.StartOnce(1);
}

CExportRun::CExportRun(CCalendarManager& store, CProgramActions& actions, std::unique_ptr<CCalendarExport> out,
                       const wxArrayString& uids, Report report)
    : m_Store(store), m_Actions(actions), m_Out(std::move(out)), m_Uids(uids), m_Report(std::move(report))
{
  m_Timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CopySlice(); });
}

void CExportRun::CopySlice()
{
  const auto started = std::chrono::steady_clock::now();
  const auto bound = started + std::chrono::milliseconds(c_SliceMs);
  for (size_t copied = 0; m_Next < m_Uids.size(); ++copied)
  {
    if (copied % c_ItemsPerClockRead == 0 && copied > 0 && std::chrono::steady_clock::now() >= bound)
    {
      m_Timer.StartOnce(c_SlicePauseMs);
      return;
    }
    CalendarComponent* item = m_Store.GetComponent(m_Uids[m_Next++]);
    if (!item || !item->m_Component)
      continue;
    m_Out->Add(item->m_Component.get());
    ++m_Count;
  }
  // The copies are the run's own: the file is written beside the windows,
  // and the run ends with its report.
  std::shared_ptr<CExportRun> self = std::move(m_Self);
  m_Actions.RunFileWork([self] { self->m_Written = self->m_Out->Write(); },
                        [self] {
                          self->m_Out.reset();
                          if (self->m_Report)
                            self->m_Report(self->m_Written, self->m_Count);
                        });
}
