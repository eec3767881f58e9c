#include "shell/CalendarLoad.h"

#include <algorithm>
#include <chrono>

#include "handlers/CalendarHandler.h"
#include "handlers/CalendarRead.h"
#include "model/CalendarManager.h"
#include "util/CpuTime.h"
#include "util/Log.h"

namespace
{
// Between two slices the event loop turns: input, painting and the
// gathered redraw of the last slice come first.
const int c_SlicePauseMs = 5;
// How often the GUI thread looks whether the worker's parse is done, or
// whether the slices may go on.
const int c_PollMs = 20;
// While one large calendar's items come in, the windows are drawn again at
// most this often: at 100,000 items a redraw of every window costs more
// than a slice. Counted from the calendar's first items, not from the
// load's start: the windows had nothing new to show while it was parsed,
// and a redraw a few slices before the calendar's end is drawn for nothing
// (at 100,000 items one that fell among the last slices lengthened the load
// by a third to half a second).
const int c_ProgressRedrawMs = 2500;
// The bounds of a slice's item count, whatever the last one took.
const size_t c_MinSliceItems = 100;
const size_t c_MaxSliceItems = 50000;
}  // namespace

CCalendarLoad::CCalendarLoad(CCalendarManager& store, const std::vector<CCalendarHandler*>& handlers,
                             std::function<void()> done, std::function<bool()> held)
    : m_Store(store), m_Done(std::move(done)), m_Held(std::move(held))
{
  for (CCalendarHandler* handler : handlers)
  {
    if (!handler || !handler->m_Enabled)
      continue;
    Entry entry;
    entry.handler = handler;
    entry.calendarId = handler->m_CalendarId;
    entry.read = handler->BeginRead();
    m_Entries.push_back(std::move(entry));
  }
  m_Timer.Bind(wxEVT_TIMER, &CCalendarLoad::OnTimer, this);
}

CCalendarLoad::CCalendarLoad(CCalendarManager& store, std::unique_ptr<CCalendarRead> read, std::function<void()> done,
                             std::function<bool()> held)
    : m_Store(store), m_Done(std::move(done)), m_Held(std::move(held))
{
  Entry entry;
  entry.read = std::move(read);
  m_Entries.push_back(std::move(entry));
  m_Timer.Bind(wxEVT_TIMER, &CCalendarLoad::OnTimer, this);
}

CCalendarLoad::~CCalendarLoad()
{
  m_Timer.Stop();
  m_Cancel = true;
  if (m_Worker.joinable())
    m_Worker.join();
  if (m_Running)
    CLog::Message(L"CCalendarLoad: The calendars' load ended before every item was in");
}

bool CCalendarLoad::StartInBackground()
{
  const bool halves =
      std::any_of(m_Entries.begin(), m_Entries.end(), [](const Entry& entry) { return entry.read != nullptr; });
  if (!halves)
    return false;
  m_Running = true;
  m_Started = std::chrono::steady_clock::now();
  m_StartCpuMs = cpu_time::Ms();
  m_StartGuiCpuMs = cpu_time::Ms(RUSAGE_THREAD);
  m_LastRedraw = m_Started;
  m_Worker = std::thread([this] { Work(); });
  m_Timer.StartOnce(c_SlicePauseMs);
  return true;
}

void CCalendarLoad::Finish()
{
  m_Timer.Stop();
  while (!Step(SIZE_MAX, true))
  {
  }
  if (m_Worker.joinable())
    m_Worker.join();
  m_Running = false;
}

void CCalendarLoad::Work()
{
  for (Entry& entry : m_Entries)
  {
    if (m_Cancel)
      return;
    if (!entry.read)
      continue;
    entry.read->Parse();
    m_ParseCpuMs = cpu_time::Ms(RUSAGE_THREAD) + (m_HelpersCpuMs += entry.read->HelpersCpuMs());
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      entry.parsed = true;
    }
    m_Parsed.notify_all();
  }
}

bool CCalendarLoad::IsCurrent(const Entry& entry)
{
  if (!entry.handler)
    return !entry.read->IsSuperseded();
  if (m_Store.FindHandler(entry.calendarId) != entry.handler)
    return false;
  return entry.read ? !entry.read->IsSuperseded() : entry.handler->m_Enabled;
}

void CCalendarLoad::Flush(bool redraw)
{
  m_RedrawDue = redraw;
  if (redraw)
    m_LastRedraw = std::chrono::steady_clock::now();
  bool allWritten = true;
  m_Store.FlushComponents(allWritten);
  m_AllWritten = m_AllWritten && allWritten;
  m_RedrawDue = false;
}

bool CCalendarLoad::Step(size_t items, bool wait)
{
  if (m_Current >= m_Entries.size())
    return true;
  Entry& entry = m_Entries[m_Current];
  if (!entry.read)
  {
    if (IsCurrent(entry))
      entry.handler->Read();
    Flush(true);
    ++m_Current;
    return m_Current >= m_Entries.size();
  }
  if (!m_Worker.joinable())
  {
    // Nothing started in the background: the parse runs here.
    if (!entry.parsed)
      entry.read->Parse();
    entry.parsed = true;
  }
  else
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!entry.parsed && !wait)
      return false;
    m_Parsed.wait(lock, [&] { return entry.parsed; });
  }
  // A calendar switched off, removed or read again since its read began
  // keeps what that left in the store.
  if (!IsCurrent(entry))
  {
    CLog::DebugArgs(L"CCalendarLoad: The read of \"%s\" is left: the calendar changed meanwhile", entry.calendarId);
    entry.read.reset();
    ++m_Current;
    return m_Current >= m_Entries.size();
  }
  if (!entry.delivering)
  {
    entry.delivering = true;
    m_LastRedraw = std::chrono::steady_clock::now();
  }
  const bool whole = entry.read->Deliver(items);
  Flush(whole || std::chrono::steady_clock::now() - m_LastRedraw >= std::chrono::milliseconds(c_ProgressRedrawMs));
  if (!whole)
    return false;
  entry.read.reset();
  ++m_Current;
  return m_Current >= m_Entries.size();
}

bool CCalendarLoad::IsWaitingForParse()
{
  if (m_Current >= m_Entries.size() || !m_Entries[m_Current].read)
    return false;
  std::lock_guard<std::mutex> lock(m_Mutex);
  return !m_Entries[m_Current].parsed;
}

void CCalendarLoad::OnTimer(wxTimerEvent&)
{
  if (!m_Running)
    return;
  // A slice under a redraw pass in slices would change the store the
  // pass reads: the windows it has not reached yet could no longer prepare
  // their drawing over turns of their own, and were built whole, the task
  // list of 100,000 items holding the windows a quarter of a second.
  if (IsWaitingForParse() || (m_Held && m_Held()))
  {
    m_Timer.StartOnce(c_PollMs);
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  const size_t current = m_Current;
  const long long sliceStartCpuMs = cpu_time::Ms(RUSAGE_THREAD);
  const bool done = Step(m_SliceItems, false);
  m_SlicesCpuMs += cpu_time::Ms(RUSAGE_THREAD) - sliceStartCpuMs;
  if (done)
  {
    if (m_Worker.joinable())
      m_Worker.join();
    m_Running = false;
    // The load's own CPU (its parse threads and the GUI thread's slices)
    // apart from the whole process's: the windows' first drawing, the fonts'
    // and the sound's start and the toolkit's own threads run meanwhile.
    CLog::DebugArgs(L"CCalendarLoad: Every calendar is in after %lld ms; the load spent %lld ms of CPU, %lld ms of it "
                    L"parsing on its own threads and %lld ms on the GUI thread handing the items to the store; the "
                    L"process spent %lld ms of CPU meanwhile, %lld ms of it on the GUI thread",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - m_Started)
                                               .count()),
                    m_ParseCpuMs + m_SlicesCpuMs, m_ParseCpuMs, m_SlicesCpuMs, cpu_time::Ms() - m_StartCpuMs,
                    cpu_time::Ms(RUSAGE_THREAD) - m_StartGuiCpuMs);
    // `done` must not end this object: it runs inside the object's timer.
    if (m_Done)
      m_Done();
    return;
  }
  // A slice that stayed inside one calendar sizes the next by what it
  // took, items and flush together: their cost varies with the calendar
  // and the machine.
  if (current == m_Current)
  {
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    m_SliceItems = ms > 0 ? std::clamp<size_t>(m_SliceItems * c_SliceMs / static_cast<size_t>(ms), c_MinSliceItems,
                                                c_MaxSliceItems)
                          : std::min(m_SliceItems * 2, c_MaxSliceItems);
  }
  m_Timer.StartOnce(c_SlicePauseMs);
}
