// CCalendarLoad: the reading of the enabled calendars at start and at a full
// refresh, kept off the GUI thread so that the windows answer while a large
// calendar comes in. Each calendar whose kind reads in two halves
// (CCalendarHandler::BeginRead) is read and parsed on one worker thread of
// the load's own, in the calendars' order; the GUI thread hands the parsed
// items to the store in slices of a few tens of milliseconds, each followed
// by a flush, whose change notice brings the windows' gathered redraw at a
// calendar's end and every few seconds of a large one's items. While the
// windows' redraw reads the store the slices wait; the parse goes on. A
// kind that reads only through Read is read on the GUI thread in its turn.
// An import runs the same way, as a load of one read handed to it.
// Owned by the application object; made, run and ended on the GUI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/string.h>
#include <wx/timer.h>

class CCalendarHandler;
class CCalendarManager;
class CCalendarRead;

class CCalendarLoad
{
public:
  // `handlers` in the order their items go to the store; `done` runs on the
  // GUI thread once the last item of a load left to run in the background
  // is in (never from Finish, never after the load ended early). While
  // `held` answers true, no slice hands items on (Finish does all the same);
  // none: never held.
  CCalendarLoad(CCalendarManager& store, const std::vector<CCalendarHandler*>& handlers,
                std::function<void()> done, std::function<bool()> held = nullptr);
  // A load of one read begun elsewhere (an import's), which hands its
  // items on until the read itself is superseded.
  CCalendarLoad(CCalendarManager& store, std::unique_ptr<CCalendarRead> read, std::function<void()> done,
                std::function<bool()> held = nullptr);
  // Ends the load where it stands: a parse under way is waited for, and
  // items not yet in the store are dropped.
  ~CCalendarLoad();
  CCalendarLoad(const CCalendarLoad&) = delete;
  CCalendarLoad& operator=(const CCalendarLoad&) = delete;

  // Starts the worker and the slices when some calendar reads in two
  // halves; false (nothing started) when none does, so that Finish may
  // read them all at once.
  bool StartInBackground();
  // Reads what is left to the end on the calling thread, waiting for the
  // worker's parses, without running `done`.
  void Finish();
  bool IsRunning() const { return m_Running; }
  // Whether the windows are to show the flush under way: the load's
  // flushes ask for a redraw only at each calendar's end and now and then
  // within a large one. False outside the load's own flushes.
  bool IsRedrawDue() const { return m_RedrawDue; }
  // False once one of the load's flushes found a calendar's Write failed.
  bool AllWritten() const { return m_AllWritten; }

  // The longest a slice aims to keep the GUI thread, in milliseconds.
  static constexpr int c_SliceMs = 25;

private:
  struct Entry
  {
    CCalendarHandler* handler = nullptr;  // may be gone: checked by id before each use; null for a handed read
    wxString calendarId;
    std::unique_ptr<CCalendarRead> read;  // null: the kind reads only through Read
    bool parsed = false;                  // under m_Mutex
    bool delivering = false;              // its first items went to the store
  };

  void Work();
  void OnTimer(wxTimerEvent& event);
  // Hands on at most `items` items (no limit: SIZE_MAX), or a whole
  // calendar of a kind without halves; true once every calendar is in.
  // With `wait`, a parse not yet done is waited for.
  bool Step(size_t items, bool wait);
  // The handler is still the store's, still on, and no newer read began.
  bool IsCurrent(const Entry& entry);
  bool IsWaitingForParse();
  // `redraw`: the windows show what this flush brings (IsRedrawDue).
  void Flush(bool redraw);

  CCalendarManager& m_Store;
  std::function<void()> m_Done;
  std::function<bool()> m_Held;
  std::vector<Entry> m_Entries;
  size_t m_Current = 0;        // the entry being handed on
  size_t m_SliceItems = 500;   // adjusted to what a slice took
  bool m_Running = false;
  bool m_RedrawDue = false;
  bool m_AllWritten = true;
  // The last flush that asked for a redraw, or the current calendar's first
  // items when they came later.
  std::chrono::steady_clock::time_point m_LastRedraw;
  wxTimer m_Timer;
  std::mutex m_Mutex;
  std::condition_variable m_Parsed;  // an entry's parse ended
  std::atomic<bool> m_Cancel{false};
  std::thread m_Worker;
  // For the debug log's account of the load.
  std::chrono::steady_clock::time_point m_Started;
  long long m_StartCpuMs = 0;
  long long m_StartGuiCpuMs = 0;
  long long m_SlicesCpuMs = 0;  // the GUI thread's CPU in the slices
  // The worker's CPU and that of the threads its parses started, by the
  // worker: read once it is joined.
  long long m_ParseCpuMs = 0;
  long long m_HelpersCpuMs = 0;
};
