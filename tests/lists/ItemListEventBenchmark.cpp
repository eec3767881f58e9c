// The event list of a window over the 10,000-item calendar the model's
// benchmarks read: the list rebuilds its records and rows (rows of events
// still listed, of each day of a recurring one, and the headers are
// re-used, and keep their fitted text), lays them out and draws them, as a
// redraw of its window does. The store, the day and the settings stay, so
// the rebuilds read the store's entries the list kept (what a redraw that
// time alone brings costs, an event's end); First/n reads them afresh. One frame is 16 ms. PLUMETRA_BENCH_ITEMS=100000
// gives it the busy 100,000-item store instead. Run by hand under a display,
// in a Release or RelWithDebInfo build:
//   make bench_lists_events && xvfb-run -a ./tests/lists/bench_lists_events
//
//   Frame/6    today and six days (the default range), rebuilt and drawn
//   Frame/30   today and thirty days
//   Build/n    the same rebuilds and layouts without drawing
//   First/n    a new window's first build, layout and drawing, as at the
//              start: no row to re-use, every row laid out from nothing
//   FirstInGroup/n, FirstAfterLoadInGroup/n  the same with the list in a
//              scrolling group, as the default skins hold it: rows far
//              below the view are fitted after the first drawing
//   LateFit/n  fitting those rows, all at once, after FirstInGroup/n
//   FirstAfterLoad/n  the same on a store whose series are not listed and
//              whose fields are not read yet, as the start finds them, on
//              14 December 2026, late in the calendar
//   PreparedAfterLoad/n  FirstAfterLoadInGroup/n with the list's build
//              prepared first in steps, as a redraw in slices gives it turns
//              of its own: the time is the build after them; step_ms and
//              steps: the longest step and how many there were
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/image.h>

#include "common/BenchHarness.h"
#include "lists/ItemListEvent.h"
#include "model/CalendarComponent.h"
#include "skin/ElementFont.h"
#include "skin/ElementSolid.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemGroupScroll.h"
#include "windows/ItemImage.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"

namespace
{
using namespace skin_items_test;
using bench_harness::Blank;
using bench_harness::Loaded;

// The default skins' event list window, 250 x 230: real fonts for headers
// and rows, a one-pixel separator. Rows past its bottom are laid out but
// not drawn.
struct EventListWindow
{
  CItemsSkin skin;
  CRecordingHost host;
  std::unique_ptr<CWindowContainer> frame = std::make_unique<CWindowContainer>(L"Event List", &skin, testing_seams::Views());
  CItemListEvent* list = nullptr;
  wxSize window{250, 230};

  // Held by `scroll` when made `inGroup`, as the default skins hold it.
  CItemGroupScroll* scroll = nullptr;

  explicit EventListWindow(bool inGroup = false)
  {
    for (const wchar_t* id : {L"font.text", L"font.small"})
    {
      auto& element = skin.Add<CElementFont>(id);
      element.Set(L"face", L"DejaVu Sans");
      element.Set(L"size", id == wxString(L"font.text") ? L"9" : L"8");
    }
    skin.Add<CElementSolid>(L"rule");
    frame->m_SkinSize = window;
    auto made = std::make_unique<CItemListEvent>(&skin, frame.get());
    list = made.get();
    list->Set(L"x1", L"10");
    list->Set(L"y1", L"38");
    list->Set(L"x2", L"240");
    const struct
    {
      unsigned long kind;
      const wchar_t* element;
      const wchar_t* padding;
    } rows[] = {{CItemListEvent::ROW_EMPTY, L"font.text", L"2,6,2,4"},
                {CItemListEvent::ROW_HEADER, L"font.text", L"0,4,0,2"},
                {CItemListEvent::ROW_ITEM, L"font.small", L"8,1,2,1"}};
    for (const auto& row : rows)
    {
      list->SetGroupItem(row.kind, std::make_unique<CItemGroupItem>(&skin, frame.get(), row.kind));
      auto* look = new AppearanceItem();
      look->element = row.element;
      look->align = ALIGN_TOP_LEFT;
      look->padding = CUtil::ParseInts(row.padding, L',');
      list->m_Appearances.AddAppearanceItem(row.kind, look);
    }
    auto separator = std::make_unique<CItemImage>(&skin, frame.get());
    separator->m_Element = L"rule";
    separator->Set(L"h", L"1");
    list->SetSeparator(std::move(separator), CUtil::ParseInts(L"0,3,0,1", L','));
    list->m_EmptyText = L"No events";
    if (inGroup)
      scroll = AddInScrollGroup(skin, *frame, std::move(made));
    else
      frame->AddItem(std::move(made));
  }

  // What the window shows of the list.
  wxRect Draw(wxImage& image) { return scroll ? scroll->Draw(image, true) : list->Draw(image, true); }
};

void Frame(benchmark::State& state)
{
  Loaded();
  CConfig::Current()->m_EventListShowFutureEvents.Set(L"Items", L"Event List", static_cast<int>(state.range(0)));
  EventListWindow events;
  // The first layout makes every row; the timed ones re-use them.
  events.frame->Create();
  events.frame->Initialize(false);
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(events.window);
    state.ResumeTiming();
    events.frame->Create();
    events.frame->Initialize(false);
    benchmark::DoNotOptimize(events.list->Draw(image, true));
  }
  state.counters["records"] = static_cast<double>(events.list->m_Records.size());
  state.counters["rows"] = static_cast<double>(events.list->m_Groups.size());
}

// Every record as a load leaves it: no series listed, no field read.
void Unread(CCalendarManager& store)
{
  for (auto& entry : store.m_Components)
  {
    ComponentTimes& times = entry.second->m_Times;
    times.m_Expanded = times.m_NoOccurrence = times.m_Exhausted = false;
    if (times.m_Series)
    {
      times.m_Series->m_Occurrences.clear();
      times.m_Series->m_OccurrenceEnds.clear();
      times.m_Series->m_Cursor.reset();
    }
    times.m_Fields.reset();
    times.m_CategoriesKnown = false;
  }
}

// A new window's first build; with `unread`, on a store whose records were
// all made unread first, as the start's event list finds them.
void FirstBuild(benchmark::State& state, bool unread, bool inGroup = false)
{
  CCalendarManager& store = Loaded().m_Store;
  CConfig::Current()->m_EventListShowFutureEvents.Set(L"Items", L"Event List", static_cast<int>(state.range(0)));
  wxImage image;
  size_t rows = 0, guessed = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    if (unread)
      Unread(store);
    auto events = std::make_unique<EventListWindow>(inGroup);
    image = Blank(events->window);
    state.ResumeTiming();
    events->frame->Create();
    events->frame->Initialize(false);
    benchmark::DoNotOptimize(events->Draw(image));
    state.PauseTiming();
    rows = events->list->m_Groups.size();
    guessed = events->list->EstimatedRows();
    events.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  if (inGroup)
    state.counters["guessed"] = static_cast<double>(guessed);
}

void First(benchmark::State& state)
{
  FirstBuild(state, false);
}

// On a late day of the calendar, where most of its series are under way.
void FirstAfterLoad(benchmark::State& state)
{
  const wxDateTime pinned = CClock::Now();
  CClock::Set(wxDateTime(14, wxDateTime::Dec, 2026, 10, 30, 0));
  FirstBuild(state, true);
  CClock::Set(pinned);
}

void FirstInGroup(benchmark::State& state)
{
  FirstBuild(state, false, true);
}

void FirstAfterLoadInGroup(benchmark::State& state)
{
  const wxDateTime pinned = CClock::Now();
  CClock::Set(wxDateTime(14, wxDateTime::Dec, 2026, 10, 30, 0));
  FirstBuild(state, true, true);
  CClock::Set(pinned);
}

void PreparedAfterLoad(benchmark::State& state)
{
  const wxDateTime pinned = CClock::Now();
  CClock::Set(wxDateTime(14, wxDateTime::Dec, 2026, 10, 30, 0));
  CCalendarManager& store = Loaded().m_Store;
  CConfig::Current()->m_EventListShowFutureEvents.Set(L"Items", L"Event List", static_cast<int>(state.range(0)));
  wxImage image;
  double longest = 0;
  int steps = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    Unread(store);
    auto events = std::make_unique<EventListWindow>(true);
    image = Blank(events->window);
    const bench_harness::PreparedSteps prepared =
        bench_harness::PrepareInSteps([&] { return events->list->PrepareBuildStep(); });
    longest = prepared.longestMs;
    steps = prepared.steps;
    state.ResumeTiming();
    events->frame->Create();
    events->frame->Initialize(false);
    benchmark::DoNotOptimize(events->Draw(image));
    state.PauseTiming();
    events.reset();
    state.ResumeTiming();
  }
  state.counters["step_ms"] = longest;
  state.counters["steps"] = steps;
  CClock::Set(pinned);
}

void LateFit(benchmark::State& state)
{
  Loaded();
  CConfig::Current()->m_EventListShowFutureEvents.Set(L"Items", L"Event List", static_cast<int>(state.range(0)));
  size_t guessed = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    auto events = std::make_unique<EventListWindow>(true);
    wxImage image = Blank(events->window);
    events->frame->Create();
    events->frame->Initialize(false);
    events->Draw(image);
    guessed = events->list->EstimatedRows();
    state.ResumeTiming();
    events->list->FitEstimatedRows(0);
    state.PauseTiming();
    events.reset();
    state.ResumeTiming();
  }
  state.counters["guessed"] = static_cast<double>(guessed);
}
}  // namespace

// The rebuild and layout alone.
void Build(benchmark::State& state)
{
  Loaded();
  CConfig::Current()->m_EventListShowFutureEvents.Set(L"Items", L"Event List", static_cast<int>(state.range(0)));
  EventListWindow events;
  events.frame->Create();
  events.frame->Initialize(false);
  for (auto _ : state)
  {
    events.frame->Create();
    events.frame->Initialize(false);
  }
  state.counters["rows"] = static_cast<double>(events.list->m_Groups.size());
}

BENCHMARK(Frame)->Arg(6)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Arg(6)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(First)->Arg(6)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstAfterLoad)->Arg(6)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstInGroup)->Arg(6)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstAfterLoadInGroup)->Arg(6)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(PreparedAfterLoad)->Arg(6)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(LateFit)->Arg(6)->Arg(30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench_harness::Run(argc, argv); }
