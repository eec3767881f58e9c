// Opening the options dialog: its making and showing, with the program's
// resources and catalogues, over settings at their defaults (no calendar
// listed, no skin described) beside a store holding the model benchmarks'
// calendar (PLUMETRA_BENCH_ITEMS=100000 for the busy one; the dialog reads
// no item, so the size should not show). The first opening of a run also
// pays the one-time reads of the resources; the medians are warm openings.
// Run by hand under a display, in a Release or RelWithDebInfo build:
//   ninja bench_options_open && xvfb-run -a ./tests/options/bench/bench_options_open
//
//   Open         the dialog as a user meets it: the first page built, shown,
//                and the toolkit's events run until it has painted (the
//                first show's layout and drawing, which the program pays
//                before it answers anything else); the first repetition is
//                the cold first open of a process
//   OpenAllPages the same with every page built before it shows, as OK
//                finds it and as the dialog was made before its pages were
//                built on demand
//   Idle/n       the (n+1)th idle event after Open: it builds the Calendars,
//                Skins and Advanced page in turn, one per event, which is
//                the longest the dialog keeps the user waiting then
#include <cstdio>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/fs_arc.h>
#include <wx/filesys.h>
#include <wx/xrc/xmlres.h>

#include "common/BenchHarness.h"
#include "config/Config.h"
#include "options/DialogOptions.h"
#include "options/OptionsProgram.h"
#include "util/AppPaths.h"

namespace
{
OptionsContext Context()
{
  bench_harness::Loaded();
  static bool loaded = [] {
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxXmlResource::Get()->InitAllHandlers();
    return wxXmlResource::Get()->Load(CAppPaths::Get(PATH_RESOURCES) + L"options.xrs");
  }();
  if (!loaded)
    fprintf(stderr, "options.xrs not found under %s\n", CAppPaths::Get(PATH_RESOURCES).utf8_str().data());
  static testing_seams::TestProgram program;
  OptionsContext context = testing_seams::OptionsOf(program);
  context.currentLanguage = wxLANGUAGE_ENGLISH;
  return context;
}

// Runs what is pending, pending deletes included, without waiting.
void Settle()
{
  for (int round = 0; round < 20 && wxTheApp->Pending(); ++round) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

void Open(benchmark::State& state, bool allPages)
{
  const OptionsContext context = Context();
  for (auto _ : state)
  {
    auto* dialog = new CDialogOptions(context);
    if (allPages)
      dialog->EnsureAllPages();
    bool painted = false;
    dialog->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
      painted = true;
      event.Skip();
    });
    dialog->Show();
    bench_harness::PumpUntil(2000, [&painted] { return painted; });
    state.PauseTiming();
    dialog->Destroy();
    Settle();
    state.ResumeTiming();
  }
}

void Idle(benchmark::State& state)
{
  const OptionsContext context = Context();
  for (auto _ : state)
  {
    state.PauseTiming();
    auto* dialog = new CDialogOptions(context);
    dialog->Show();
    // The dialog's own idle handler builds one page per event.
    for (int64_t before = 0; before < state.range(0); ++before)
    {
      wxIdleEvent idle;
      dialog->ProcessWindowEvent(idle);
    }
    state.ResumeTiming();
    wxIdleEvent idle;
    dialog->ProcessWindowEvent(idle);
    state.PauseTiming();
    dialog->Destroy();
    Settle();
    state.ResumeTiming();
  }
}
}  // namespace

// One opening per repetition, so the median reads over openings and the
// first (cold) one is among them.
BENCHMARK_CAPTURE(Open, Open, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);
BENCHMARK_CAPTURE(Open, OpenAllPages, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(15);
BENCHMARK(Idle)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);

int main(int argc, char** argv)
{
  return bench_harness::Run(argc, argv);
}
