// The print dialog over the model benchmarks' calendar (10,000 items, or
// PLUMETRA_BENCH_ITEMS=100000): opening the dialog with every item listed,
// and previewing the calendar table of one month. Run by hand under a
// display, in a Release or RelWithDebInfo build:
//   ninja bench_manager_print && xvfb-run -a ./tests/manager/bench_manager_print
//
//   OpenDialog     the dialog made with the manager's items and shown (goal
//                  under 100 ms at 100,000 items)
//   TableMarkup    the table's document for March 2026 (the store's query
//                  and the items' lines)
//   PreviewMonth   Preview pressed until the preview window has drawn its
//                  first page: the document, its layout over all its pages
//                  and the page's picture (goal under 500 ms at 100,000)
#include <benchmark/benchmark.h>
#include <wx/datectrl.h>
#include <wx/print.h>
#include <wx/radiobox.h>

#include "ResourceLoading.h"
#include "common/BenchHarness.h"
#include "common/TestProgram.h"
#include "dialogs/DialogPrint.h"
#include "model/ManagerRowBuilder.h"
#include "model/PrintMarkup.h"

namespace
{
using bench_harness::Loaded;

// Made once outside the timed loops: the harness's host is found through
// a call that writes the benchmark calendar's text each time. The harness's
// store and settings among the empty services of a test program, which
// lives for the run as the harness's host does.
PrintContext Context()
{
  static const testing_seams::TestProgram* program = new testing_seams::TestProgram;
  const ProgramContext& empty = program->Context();
  const ViewContext views{Loaded().m_Store, empty.alarms, empty.tasks, empty.categories, *CConfig::Current(),
                          empty.windows};
  return PrintContext{ProgramContext{views, empty.kinds, empty.skins}};
}

// The UID of every row of the manager's event list, as it hands them over.
const wxArrayString& AllUids()
{
  static const wxArrayString uids = [] {
    wxArrayString all;
    for (const auto& row :
         CManagerRowBuilder(Loaded().m_Store, bench_harness::NoAlarms()).Build(false, MANAGER_SHOW_ORIGINAL))
      all.Add(row->m_Guid);
    return all;
  }();
  return uids;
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
  const wxArrayString& uids = AllUids();
  wxArrayString selected;
  selected.Add(uids.empty() ? wxString() : uids[0]);
  const PrintContext context = Context();
  for (auto _ : state)
  {
    auto* dialog = new CDialogPrint(nullptr, true, context);
    dialog->SetItems(uids);
    dialog->SetSelected(selected);
    dialog->Show();
    state.PauseTiming();
    dialog->Destroy();
    wxTheApp->ProcessIdle();
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(uids.size());
}

void TableMarkup(benchmark::State& state)
{
  const CPrintMarkup markup(&Loaded().m_Store, CConfig::Current());
  size_t length = 0;
  for (auto _ : state)
    length = markup.CalendarTable(wxDateTime(1, wxDateTime::Mar, 2026), wxDateTime(31, wxDateTime::Mar, 2026), true)
                 .length();
  state.counters["chars"] = static_cast<double>(length);
}

void PreviewMonth(benchmark::State& state)
{
  LoadStagedResource(L"print.xrs");
  // The clock's month, March 2026, as the dialog proposes it.
  auto* dialog = new CDialogPrint(nullptr, true, Context());
  dialog->Show();
  dialog->m_PrintKind->SetSelection(CDialogPrint::PRINT_TABLE);
  for (auto _ : state)
  {
    wxCommandEvent click(wxEVT_BUTTON, 1003);
    dialog->GetEventHandler()->ProcessEvent(click);
    // The preview draws its page when the toolkit is idle.
    wxTheApp->ProcessIdle();
    state.PauseTiming();
    if (wxPreviewFrame* frame = FindPreview())
      frame->Close(true);
    wxTheApp->ProcessIdle();
    state.ResumeTiming();
  }
  dialog->Destroy();
  wxTheApp->ProcessIdle();
}
}  // namespace

BENCHMARK(OpenDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(TableMarkup)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewMonth)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return bench_harness::Run(argc, argv);
}
