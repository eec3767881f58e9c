// One keystroke in the manager's search box over the model benchmarks'
// 10,000-item calendar (PLUMETRA_BENCH_ITEMS sets another size): the list re-filters every event row and refreshes.
// Each iteration types one character more or takes it back, as a user does.
// Run by hand under a display, in a Release or RelWithDebInfo build:
//   make bench_manager_search && xvfb-run -a ./tests/manager/bench_manager_search
//
//   Keystroke/0      free text no row holds ("event 12" / "event 123"): every
//                    test runs on every row
//   Keystroke/1      free text that many rows hold ("meetin" / "meeting")
//   Keystroke/2      a term ("category:wor" / "category:work")
//   Keystroke/3      free text with every row selected, which the search
//                    keeps for the rows it shows
//   FirstKeystroke   the first search after the rows were handed over and
//                    the idle fill went through
#include <chrono>

#include <benchmark/benchmark.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>

#include "common/BenchHarness.h"
#include "manager/ComponentListBox.h"
#include "model/ManagerRowBuilder.h"

namespace
{
CComponentListBox& List()
{
  static CComponentListBox* list = [] {
    if (!wxFileSystem::HasHandlerForPath(L"file:/a.zrc#zip:b"))
      wxFileSystem::AddHandler(new wxArchiveFSHandler);
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Manager", wxDefaultPosition, wxSize(1000, 800));
    auto* made = new CComponentListBox(frame, 1003);
    made->SetSize(frame->GetClientSize());
    return made;
  }();
  return *list;
}

// The rows as the list holds them once its fill after the hand-over is
// done, which the user's first keystroke meets.
void HandOver()
{
  CCalendarManager& store = bench_harness::Loaded().m_Store;
  List().SetListItems(
      CManagerRowBuilder(store, bench_harness::NoAlarms()).BuildKeys(false, MANAGER_SHOW_ORIGINAL), false,
      MANAGER_SORT_START, CManagerRowBuilder::Filler(store, bench_harness::NoAlarms()));
  while (List().ContinueFill(std::chrono::milliseconds(20)))
  {
  }
}

const wchar_t* const c_Typed[][2] = {
    {L"event 12", L"event 123"},
    {L"meetin", L"meeting"},
    {L"category:wor", L"category:work"},
    {L"e", L"ev"},
};

void Keystroke(benchmark::State& state)
{
  HandOver();
  const auto& typed = c_Typed[state.range(0)];
  if (state.range(0) == 3)
    List().SelectAll();
  List().SetFilter(typed[0]);
  size_t keystrokes = 0;
  for (auto _ : state)
    List().SetFilter(typed[++keystrokes % 2]);
  state.counters["rows"] = static_cast<double>(List().GetRowCount());
  state.counters["shown"] = static_cast<double>(List().GetItemCount());
}

void FirstKeystroke(benchmark::State& state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    HandOver();
    state.ResumeTiming();
    List().SetFilter(L"e");
  }
}
}  // namespace

BENCHMARK(Keystroke)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return bench_harness::Run(argc, argv);
}
