// The manager's list over the model benchmarks' 10,000-item calendar: the
// rows built from the store for each show mode, handed to the list and
// sorted, as every refresh of the window does; and one screenful of rows
// painted. One frame is 16 ms. Run by hand under a display, in a Release
// or RelWithDebInfo build:
//   make bench_manager_list && xvfb-run -a ./tests/manager/bench_manager_list
//
//   Rows/1014   show original: the rows' keys built, handed over and sorted
//               by start, as each refresh of the window does (the rest of
//               the rows is filled afterwards while the window is idle)
//   Rows/1015   show current
//   Rows/1016   show upcoming
//   Tasks/1014  the task tab: with the sub-task tree, sorted by due
//   Sort/n      a sort command over the rows the list holds: key n, then
//               the same key reversed (two sorts per iteration; goal
//               under 50 ms each)
//   Paint       a 1000 x 800 list's visible rows, background and contents
//   Open/1014   the manager opening, what the user waits for: the rows'
//               keys built and handed to a new list, and its first
//               screenful painted (goal: 300 ms at 100,000 items)
//   OpenFilled/1014  the same and every row filled, as the idle slices do
//               after the window shows
//   Window      the manager window itself opened as the program opens it,
//               beside a window of the program's own: made over the store,
//               shown, and the toolkit's events run until its list has
//               painted its first rows (goal: 300 ms), and stop_ms, the
//               GUI thread's longest stop meanwhile; then the store's
//               change notice over the open window, until its rows are
//               built anew (refresh_ms) and the longest stop meanwhile
//               (refresh_stop_ms). One opening per
//               process, so it is a cold first open as a person's is; run
//               it alone and several times for a median:
//                 ./bench_manager_list --benchmark_filter='^Window'
//               PLUMETRA_BENCH_ROWS_AT_ONCE=1 builds the rows in the
//               window's own turn, as a small store has them, to compare.
//   FirstSort/n the first sort by key n after a hand-over, as the sort
//               button's menu gives it (the key's order is worked out
//               then; Sort/n reads it again)
//   SelectAll   select all and select none over every row
//   Scroll      a page down and its rows painted
//
// PLUMETRA_BENCH_ITEMS=100000 runs them over a busy calendar of that size.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>

#include "ResourceLoading.h"
#include "common/BenchHarness.h"
#include "common/BenchProgram.h"
#include "ManagerTestHosts.h"
#include "manager/ComponentListBox.h"
#include "manager/DialogNewManager.h"
#include "model/ManagerRowBuilder.h"

namespace
{
using bench_harness::Loaded;

// Reaches the list's drawing as the toolkit's paint handler does.
class CPaintedList : public CComponentListBox
{
 public:
  using CComponentListBox::CComponentListBox;
  void PaintVisible(wxDC& dc)
  {
    int y = 0;
    for (size_t row = GetVisibleRowsBegin(); row < GetItemCount() && y < GetClientSize().y; ++row)
    {
      const wxRect rect(0, y, GetClientSize().x, OnMeasureItem(row));
      OnDrawBackground(dc, rect, row);
      OnDrawItem(dc, rect, row);
      y += rect.height;
    }
  }
};

struct ListWindow
{
  ListWindow()
  {
    if (!wxFileSystem::HasHandlerForPath(L"file:/a.zrc#zip:b"))
      wxFileSystem::AddHandler(new wxArchiveFSHandler);
    frame = new wxFrame(nullptr, wxID_ANY, L"Manager", wxDefaultPosition, wxSize(1000, 800));
    list = new CPaintedList(frame, 1003);
    list->SetSize(frame->GetClientSize());
  }
  wxFrame* frame;
  CPaintedList* list;
};

ListWindow& Window()
{
  static ListWindow* window = new ListWindow;
  return *window;
}

void Rows(benchmark::State& state, bool tasks)
{
  CCalendarManager& store = Loaded().m_Store;
  const CManagerRowBuilder builder(store, bench_harness::NoAlarms());
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state)
    Window().list->SetListItems(builder.BuildKeys(tasks, mode), true,
                                tasks ? MANAGER_SORT_END : MANAGER_SORT_START,
                                CManagerRowBuilder::Filler(store, bench_harness::NoAlarms()));
  state.counters["rows"] = static_cast<double>(Window().list->GetRowCount());
}

void EventRows(benchmark::State& state)
{
  Rows(state, false);
}

void TaskRows(benchmark::State& state)
{
  Rows(state, true);
}

void SortChange(benchmark::State& state)
{
  ListWindow& window = Window();
  window.list->SetListItems(
      CManagerRowBuilder(Loaded().m_Store, bench_harness::NoAlarms()).Build(false, MANAGER_SHOW_ORIGINAL),
      false, MANAGER_SORT_START);
  const int key = static_cast<int>(state.range(0));
  for (auto _ : state)
  {
    window.list->SortList(key);
    window.list->SortList(-key);
  }
  state.counters["rows"] = static_cast<double>(window.list->GetRowCount());
}

void Paint(benchmark::State& state)
{
  ListWindow& window = Window();
  window.list->SetListItems(
      CManagerRowBuilder(Loaded().m_Store, bench_harness::NoAlarms()).Build(false, MANAGER_SHOW_ORIGINAL),
      false, MANAGER_SORT_START);
  window.list->ScrollToRow(window.list->GetItemCount() / 2);
  wxBitmap target(window.list->GetClientSize());
  wxMemoryDC dc(target);
  for (auto _ : state)
    window.list->PaintVisible(dc);
}
}  // namespace

void OpenList(benchmark::State& state, bool filled)
{
  ListWindow& window = Window();
  CCalendarManager& store = Loaded().m_Store;
  const CManagerRowBuilder builder(store, bench_harness::NoAlarms());
  wxBitmap target(window.list->GetClientSize());
  wxMemoryDC dc(target);
  size_t rows = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    auto* list = new CPaintedList(window.frame, 1004);
    list->SetSize(window.frame->GetClientSize());
    state.ResumeTiming();
    list->SetListItems(builder.BuildKeys(false, static_cast<int>(state.range(0))), false, MANAGER_SORT_START,
                       CManagerRowBuilder::Filler(store, bench_harness::NoAlarms()));
    list->PaintVisible(dc);
    if (filled)
      list->FinishFill();
    state.PauseTiming();
    rows = list->GetRowCount();
    delete list;
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void Open(benchmark::State& state)
{
  OpenList(state, false);
}

void OpenFilled(benchmark::State& state)
{
  OpenList(state, true);
}

void ManagerWindow(benchmark::State& state)
{
  const ProgramContext& program = bench_harness::Program();
  LoadStagedResource(L"newmanager.xrs");
  manager_testing::CQuietFilesHost files;
  const ManagerContext context{program, std::make_shared<manager_testing::CQuietManagerHost>(), files,
                               L"Plumetra"};
  // The program's own windows are up when the manager opens: the toolkit's
  // first window of a process (its theme, its styles) is theirs to pay.
  auto* month = new wxFrame(nullptr, wxID_ANY, L"Calendar", wxDefaultPosition, wxSize(232, 216));
  month->Show();
  bench_harness::PumpUntil(500, [] { return false; });
  size_t rows = 0;
  double longestStop = 0;
  // For a comparison: the rows built in the window's own turn, as a small
  // store has them.
  if (getenv("PLUMETRA_BENCH_ROWS_AT_ONCE"))
    CDialogNewManager::c_RowsBuiltAtOnce = SIZE_MAX;
  for (auto _ : state)
  {
    using Clock = std::chrono::steady_clock;
    const auto opened = Clock::now();
    auto* window = new CDialogNewManager(context);
    bool painted = false;
    // Painted with its rows: a large store's rows come after the window's
    // first paint.
    if (window->m_ListBox)
      window->m_ListBox->Bind(wxEVT_PAINT, [&painted, list = window->m_ListBox](wxPaintEvent& event) {
        painted = !list->IsBuilding() && list->GetItemCount() > 0;
        event.Skip();
      });
    window->Show();
    // The GUI thread's longest stop: the window's making, or the longest
    // time between two looks of the loop below.
    auto last = Clock::now();
    double stop = std::chrono::duration<double, std::milli>(last - opened).count();
    const bool shown = bench_harness::PumpUntil(10000, [&] {
      const auto now = Clock::now();
      stop = std::max(stop, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      return painted;
    });
    if (!shown)
    {
      state.SkipWithError("the list never painted its rows");
      break;
    }
    state.PauseTiming();
    longestStop = std::max(longestStop, stop);
    rows = window->m_ListBox ? window->m_ListBox->GetRowCount() : 0;
    // The store's change notice over the open window: the rows built anew
    // while the old ones stay, then swapped.
    if (window->m_ListBox)
    {
      bench_harness::PumpUntil(300, [] { return false; });
      const auto asked = Clock::now();
      wxCommandEvent notice(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_MANAGER);
      window->GetEventHandler()->ProcessEvent(notice);
      last = Clock::now();
      double refreshStop = std::chrono::duration<double, std::milli>(last - asked).count();
      bench_harness::PumpUntil(10000, [&] {
        const auto now = Clock::now();
        refreshStop = std::max(refreshStop, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        return !window->m_ListBox->IsBuilding();
      });
      state.counters["refresh_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
      state.counters["refresh_stop_ms"] = refreshStop;
    }
    window->Destroy();
    bench_harness::PumpUntil(200, [] { return false; });
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["stop_ms"] = longestStop;
  month->Destroy();
}

void FirstSort(benchmark::State& state)
{
  ListWindow& window = Window();
  CCalendarManager& store = Loaded().m_Store;
  const int key = static_cast<int>(state.range(0));
  for (auto _ : state)
  {
    state.PauseTiming();
    window.list->SetListItems(
        CManagerRowBuilder(store, bench_harness::NoAlarms()).Build(false, MANAGER_SHOW_ORIGINAL), false,
        MANAGER_SORT_START);
    state.ResumeTiming();
    window.list->SortList(key);
  }
}

void SelectAll(benchmark::State& state)
{
  ListWindow& window = Window();
  window.list->SetListItems(
      CManagerRowBuilder(Loaded().m_Store, bench_harness::NoAlarms()).Build(false, MANAGER_SHOW_ORIGINAL),
      false, MANAGER_SORT_START);
  for (auto _ : state)
  {
    window.list->SelectAll();
    benchmark::DoNotOptimize(window.list->GetSelectedCount());
    window.list->DeselectAll();
  }
}

void Scroll(benchmark::State& state)
{
  ListWindow& window = Window();
  window.list->SetListItems(
      CManagerRowBuilder(Loaded().m_Store, bench_harness::NoAlarms()).Build(false, MANAGER_SHOW_ORIGINAL),
      false, MANAGER_SORT_START);
  wxBitmap target(window.list->GetClientSize());
  wxMemoryDC dc(target);
  size_t row = 0;
  for (auto _ : state)
  {
    row = (row + 20) % window.list->GetItemCount();
    window.list->ScrollToRow(row);
    window.list->PaintVisible(dc);
  }
}

BENCHMARK(Open)->Arg(MANAGER_SHOW_ORIGINAL)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFilled)->Arg(MANAGER_SHOW_ORIGINAL)->Unit(benchmark::kMillisecond);
BENCHMARK(ManagerWindow)->Name("Window")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(FirstSort)->Arg(MANAGER_SORT_SUMMARY)->Arg(MANAGER_SORT_CALENDAR)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Scroll)->Unit(benchmark::kMillisecond);
BENCHMARK(EventRows)->Name("Rows")->Arg(MANAGER_SHOW_ORIGINAL)->Arg(MANAGER_SHOW_CURRENT)->Arg(MANAGER_SHOW_UPCOMING)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TaskRows)->Name("Tasks")->Arg(MANAGER_SHOW_ORIGINAL)->Unit(benchmark::kMillisecond);
BENCHMARK(SortChange)->Name("Sort")->Arg(MANAGER_SORT_START)->Arg(MANAGER_SORT_SUMMARY)->Arg(MANAGER_SORT_CALENDAR)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Paint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return bench_harness::Run(argc, argv);
}
