// What the window benchmarks share: a host whose store holds the benchmark
// calendar (read once per run through the local calendar kind, as the
// program reads a file), a blank window image, and a main that starts the
// toolkit with every setting at its default, the clock pinned to a day of
// the calendar's busy month in Berlin, and the log on the terminal.
#pragma once

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "common/BenchCalendar.h"
#include "common/StoreHost.h"
#include "config/Config.h"
#include "handlers/iCalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"

namespace bench_harness
{
// The host the benchmarks install.
using CBenchHost = CStoreHost;

// The installed host with `text` read into its store; the first call of a
// run decides the text, later calls return the same host.
// A real alarm store with nothing dismissed or snoozed.
inline CAlarmManager& NoAlarms()
{
  static CAlarmManager alarms;
  return alarms;
}

inline CBenchHost& Loaded(const std::string& text = bench_calendar::CalendarText())
{
  static CBenchHost* host = [&text] {
    CTimeConverter::Initialize();
    auto* made = new CBenchHost;
    CHostServices::Install(made);
    char name[] = "/tmp/plumetra-bench-XXXXXX.ics";
    const int fd = mkstemps(name, 4);
    if (fd >= 0)
    {
      close(fd);
      std::ofstream(name, std::ios::binary) << text;
    }
    // The items keep pointing at their handler: it stays for the run.
    auto* handler = new CiCalendarHandler(nullptr, L"bench", L"iCalendar Format");
    handler->SetStore(&made->m_Store);
    handler->m_FileName = wxString::FromUTF8(name);
    handler->Read();
    bool allWritten = true;
    made->m_Store.FlushComponents(allWritten);
    std::remove(name);
    return made;
  }();
  return *host;
}

// A window image of `size`, wholly transparent.
inline wxImage Blank(const wxSize& size)
{
  wxImage image(size);
  image.InitAlpha();
  memset(image.GetAlpha(), 0, static_cast<size_t>(size.x) * size.y);
  return image;
}

// Runs `step` until it returns false, as a redraw in slices gives a list's
// preparation turns of its own: the longest step in milliseconds and how
// many steps had more to do.
struct PreparedSteps
{
  double longestMs = 0;
  int steps = 0;
};
template <class Step>
PreparedSteps PrepareInSteps(Step step)
{
  PreparedSteps prepared;
  for (;;)
  {
    const auto started = std::chrono::steady_clock::now();
    const bool more = step();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
    prepared.longestMs = std::max(prepared.longestMs, spent.count());
    if (!more)
      return prepared;
    ++prepared.steps;
  }
}

// Runs the toolkit's events, idle ones included, as the program's event
// loop does, until `done` answers true
// or `ms` have passed; false on the timeout. A window's first show and
// paint come only through here. `longestTurnMs`, when given, becomes the
// longest that one event or one idle turn took: how long the program's GUI
// thread would have stopped.
template <class Done>
bool PumpUntil(int ms, Done done, double* longestTurnMs = nullptr)
{
  const auto turn = [longestTurnMs](auto&& call) {
    const auto started = std::chrono::steady_clock::now();
    const auto result = call();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
    if (longestTurnMs)
      *longestTurnMs = std::max(*longestTurnMs, spent.count());
    return result;
  };
  if (longestTurnMs)
    *longestTurnMs = 0;
  std::unique_ptr<wxEventLoopBase> loop;
  if (!wxEventLoopBase::GetActive())
  {
    loop.reset(wxTheApp->GetTraits()->CreateEventLoop());
    wxEventLoopBase::SetActive(loop.get());
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool finished = done();
  while (!finished && std::chrono::steady_clock::now() < end)
  {
    turn([] {
      wxTheApp->ProcessPendingEvents();
      return true;
    });
    while (!(finished = done()) && wxTheApp->Pending()) turn([] { return wxTheApp->Dispatch(); });
    // Idle turns come when nothing else waits, as in the program's loop.
    if (!finished && !turn([] { return wxTheApp->ProcessIdle(); }))
      wxMilliSleep(1);
    finished = finished || done();
  }
  if (loop)
    wxEventLoopBase::SetActive(nullptr);
  return finished;
}

// The benchmarks' main: the view of a user in Berlin on 17 March 2026.
inline int Run(int argc, char** argv)
{
  setenv("TZ", "Europe/Berlin", 0);
  tzset();
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv))
    return 1;
  wxInitAllImageHandlers();
  // What the run logs goes to the terminal, not into a message box at exit.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  // Every setting at its default, in a home of its own.
  char home[] = "/tmp/plumetra-bench-home-XXXXXX";
  if (mkdtemp(home))
    setenv("HOME", home, 1);
  auto config = std::make_unique<CConfig>(false);
  CConfig::SetCurrent(config.get());
  CClock::Set(wxDateTime(17, wxDateTime::Mar, 2026, 12, 0, 0));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CConfig::SetCurrent(nullptr);
  config.reset();
  wxEntryCleanup();
  return 0;
}
}  // namespace bench_harness
