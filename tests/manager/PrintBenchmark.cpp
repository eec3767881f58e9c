// The print dialog over the model benchmarks' calendar (10,000 items, or
// PLUMETRA_BENCH_ITEMS=100000): opening the dialog with every item listed,
// and previewing the calendar table of one month. Run by hand under a
// display, in a Release or RelWithDebInfo build:
//   ninja bench_manager_print && xvfb-run -a ./tests/manager/bench_manager_print
//
//   OpenDialog     the dialog opened as the manager opens it: its list's
//                  UIDs taken, the dialog made with them and shown, and the
//                  toolkit's events run until it has painted (goal under
//                  100 ms at 100,000 items)
//   TableMarkup/m  the table's document for month m of 2026, as PreviewMonth
//                  (the store's query and the items' lines)
//   PreviewMonth/m Preview pressed until the preview window has drawn its
//                  first page: the document, its layout over all its pages
//                  and the page's picture (goal under 500 ms at 100,000), for
//                  month m of 2026: March, the clock's, and December, the
//                  calendar's busiest, which the program measured;
//                  longest_stop_ms, the longest of the click's handler and
//                  the turns after it, is what the program's GUI thread
//                  stops for at most (the measuring script's ping)
#include <benchmark/benchmark.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/print.h>
#include <wx/radiobox.h>

#include "ResourceLoading.h"
#include "common/BenchHarness.h"
#include "common/BenchProgram.h"
#include "dialogs/DialogPrint.h"
#include "manager/ComponentListBox.h"
#include "model/ManagerRowBuilder.h"
#include "model/PrintMarkup.h"

namespace
{
using bench_harness::Loaded;

PrintContext Context()
{
  return PrintContext{bench_harness::Program()};
}

// The manager's event list holding every row, as Print finds it.
CComponentListBox& ManagerList()
{
  static CComponentListBox* list = [] {
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Manager");
    auto* made = new CComponentListBox(frame, 1003);
    made->SetListItems(
        CManagerRowBuilder(Loaded().m_Store, bench_harness::NoAlarms()).Build(false, MANAGER_SHOW_ORIGINAL),
        false, MANAGER_SORT_START);
    return made;
  }();
  return *list;
}

wxPreviewFrame* FindPreview()
{
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = wxDynamicCast(window, wxPreviewFrame))
      return frame;
  return nullptr;
}

void OpenDialog(benchmark::State& state)
{
  LoadStagedResource(L"print.xrs");
  CComponentListBox& list = ManagerList();
  list.Select(0, true);
  const PrintContext context = Context();
  for (auto _ : state)
  {
    auto* dialog = new CDialogPrint(nullptr, true, context);
    dialog->SetItems(list.GetAllItemGuids());
    dialog->SetSelected(list.GetSelectedItemGuids());
    bool painted = false;
    dialog->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
      painted = true;
      event.Skip();
    });
    dialog->Show();
    bench_harness::PumpUntil(2000, [&painted] { return painted; });
    state.PauseTiming();
    dialog->Destroy();
    bench_harness::PumpUntil(100, [] { return false; });
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(list.GetRowCount());
}

void TableMarkup(benchmark::State& state)
{
  const auto month = static_cast<wxDateTime::Month>(state.range(0) - 1);
  const wxDateTime from(1, month, 2026);
  const wxDateTime to(wxDateTime::GetNumberOfDays(month, 2026), month, 2026);
  const CPrintMarkup markup(&Loaded().m_Store, CConfig::Current());
  size_t length = 0;
  for (auto _ : state)
    length = markup.CalendarTable(from, to, true).length();
  state.counters["chars"] = static_cast<double>(length);
}

void PreviewMonth(benchmark::State& state)
{
  LoadStagedResource(L"print.xrs");
  auto* dialog = new CDialogPrint(nullptr, true, Context());
  dialog->Show();
  dialog->m_PrintKind->SetSelection(CDialogPrint::PRINT_TABLE);
  const auto month = static_cast<wxDateTime::Month>(state.range(0) - 1);
  dialog->m_DateFrom->SetValue(wxDateTime(1, month, 2026));
  dialog->m_DateTo->SetValue(wxDateTime(wxDateTime::GetNumberOfDays(month, 2026), month, 2026));
  double longestStops = 0;
  for (auto _ : state)
  {
    wxCommandEvent click(wxEVT_BUTTON, 1003);
    const auto clicked = std::chrono::steady_clock::now();
    dialog->GetEventHandler()->ProcessEvent(click);
    const std::chrono::duration<double, std::milli> clickMs = std::chrono::steady_clock::now() - clicked;
    // The canvas paints a blank page at once; its first idle turn lays the
    // pages out and draws the page, and the paint after it shows that.
    bool idled = false, painted = false;
    wxPreviewCanvas* canvas = nullptr;
    if (wxPreviewFrame* frame = FindPreview())
      for (wxWindow* child : frame->GetChildren())
        if (!canvas)
          canvas = wxDynamicCast(child, wxPreviewCanvas);
    if (canvas)
    {
      canvas->Bind(wxEVT_IDLE, [&idled](wxIdleEvent& event) {
        idled = true;
        event.Skip();
      });
      canvas->Bind(wxEVT_PAINT, [&idled, &painted](wxPaintEvent& event) {
        painted = idled;
        event.Skip();
      });
    }
    double longestTurn = 0;
    if (!bench_harness::PumpUntil(30000, [&painted] { return painted; }, &longestTurn))
    {
      state.SkipWithError("the preview never painted");
      break;
    }
    longestStops += std::max(clickMs.count(), longestTurn);
    state.PauseTiming();
    if (wxPreviewFrame* frame = FindPreview())
      frame->Close(true);
    wxTheApp->ProcessIdle();
    state.ResumeTiming();
  }
  state.counters["longest_stop_ms"] = benchmark::Counter(longestStops, benchmark::Counter::kAvgIterations);
  dialog->Destroy();
  wxTheApp->ProcessIdle();
}
}  // namespace

BENCHMARK(OpenDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(TableMarkup)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewMonth)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return bench_harness::Run(argc, argv);
}
