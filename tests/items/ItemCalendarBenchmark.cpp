// The month of a large calendar window over the 10,000-item calendar the
// model's benchmarks read (PLUMETRA_BENCH_ITEMS=100000: a busy calendar of
// 100,000 items, made at run time): the calendar builds its day table (the
// items of the 42 days it shows) and draws the month into the window's
// image, as a redraw does. One frame is 16 ms. Run by hand under a display,
// in a Release or RelWithDebInfo build:
//   make bench_items_calendar && xvfb-run -a ./tests/items/bench_items_calendar
//   PLUMETRA_BENCH_ITEMS=100000 xvfb-run -a ./tests/items/bench_items_calendar
//
//   DayTable      Initialize: the day table of the shown days
//   Draw          the month drawn into a cleared image
//   Frame         both, as a month change or a store change redraws
//   DrawCategories  Draw with the default skins' category looks (a tint
//                 behind the day, a coloured mark) for the calendar's four
//                 categories, as the program draws its month window; the
//                 items' looks kept from the draw before, as on a step
//                 back to a month shown already
//   DrawCategoriesMade  the same with every item's looks made again, as
//                 after a store change
//   StepNewMonth  a month step of the window with category looks onto a
//                 month it has not shown before (each iteration one month
//                 on from the last, April 2026 onwards): the day table and
//                 the draw with the items' first-time work
//   StepPrepared  the same onto months the window prepared while it showed
//                 the month before (April to September 2027), as a step
//                 finds them when it comes after the preparation's slices;
//                 prepare_ms and slices: the median time of all the slices
//                 between two steps, and how many they were; and the
//                 longest slice
//   StepAhead     StepNewMonth with the window's steps ahead of its draw
//                 turn (PrepareBuildStep, as a redraw in slices runs them)
//                 done untimed before each step: the draw turn that is
//                 left; ahead_ms, ahead_steps and longest_ahead_ms: the
//                 median time of the steps before a turn, how many they
//                 were, and the longest. Run it alone, like StepNewMonth:
//                 both show April 2026 onwards for the first time
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/image.h>

#include "common/BenchHarness.h"
#include "items/ItemCalendar.h"
#include "skin/ElementFont.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"

namespace
{
using namespace skin_items_test;
using bench_harness::Blank;
using bench_harness::Loaded;

// The window's calendar: 316 x 246 under a 20-pixel weekday row, beside
// 28-pixel week numbers, other-month days shown, fonts for every part and
// marks under the days with events.
struct LargeCalendar
{
  CItemsSkin skin;
  CRecordingHost host;
  std::unique_ptr<CWindowContainer> frame = std::make_unique<CWindowContainer>(L"Large Calendar", &skin, testing_seams::Views());
  CItemCalendar* calendar = nullptr;
  wxSize window{340, 310};

  explicit LargeCalendar(bool categories = false)
  {
    host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
    const struct
    {
      const wchar_t* id;
      const wchar_t* size;
      const wchar_t* weight;
    } fonts[] = {{L"font.text", L"9", L"90"}, {L"font.cal", L"11", L"90"}, {L"font.cal.bold", L"11", L"92"}};
    for (const auto& font : fonts)
    {
      auto& element = skin.Add<CElementFont>(font.id);
      element.Set(L"face", L"DejaVu Sans");
      element.Set(L"size", font.size);
      element.Set(L"weight", font.weight);
    }
    skin.Add<CFramesBitmap>(L"today.ground", std::vector<wxImage>{Solid(20, 20, wxColour(60, 90, 160))}, true);
    skin.Add<CFramesBitmap>(L"event.mark", std::vector<wxImage>{Solid(6, 3, wxColour(230, 120, 20))}, true);

    frame->m_SkinSize = window;
    auto made = std::make_unique<CItemCalendar>(&skin, frame.get());
    calendar = made.get();
    frame->AddItem(std::move(made));
    calendar->Set(L"x1", L"12");
    calendar->Set(L"y1", L"52");
    calendar->Set(L"w", L"316");
    calendar->Set(L"h", L"246");
    calendar->m_WeekdayHeight = 20;
    calendar->m_WeekNumberWidth = 28;
    const struct
    {
      eCalendarItems part;
      const wchar_t* element;
      const wchar_t* color;
      int layer;
      int priority;
      eAlign align;
    } looks[] = {
        {CALENDAR_WEEKDAYS, L"font.text", L"150,150,150,255", 0, 0, ALIGN_CENTER},
        {CALENDAR_WEEKNUMS, L"font.text", L"120,140,200,255", 0, 0, ALIGN_CENTER},
        {CALENDAR_DAYS, L"font.cal", L"230,230,230,255", 0, 0, ALIGN_CENTER},
        {CALENDAR_EXDAYS, L"font.cal", L"110,110,110,255", 0, 0, ALIGN_CENTER},
        {CALENDAR_WEEKENDS, L"font.cal", L"230,150,150,255", 0, 0, ALIGN_CENTER},
        {CALENDAR_EXWEEKENDS, L"font.cal", L"110,110,110,255", 0, 0, ALIGN_CENTER},
        {CALENDAR_TODAY, L"today.ground", L"0,0,0,255", -1, 0, ALIGN_CENTER},
        {CALENDAR_TODAY, L"font.cal.bold", L"255,255,255,255", 0, 2, ALIGN_CENTER},
        {CALENDAR_EVENTS, L"font.cal.bold", L"250,200,90,255", 0, 1, ALIGN_CENTER},
        {CALENDAR_EVENTS, L"event.mark", L"0,0,0,255", 1, 0, ALIGN_BOTTOM_CENTER},
        {CALENDAR_EXEVENTS, L"font.cal", L"110,110,110,255", 0, 0, ALIGN_CENTER},
        {CALENDAR_EXEVENTS, L"event.mark", L"0,0,0,255", 1, 0, ALIGN_BOTTOM_CENTER},
    };
    for (const auto& look : looks)
    {
      auto* item = new AppearanceItem();
      item->element = look.element;
      item->color = look.color;
      item->layer = look.layer;
      item->priority = look.priority;
      item->align = look.align;
      calendar->m_Appearances.AddAppearanceItem(look.part, item);
    }
    if (categories)
      AddCategoryLooks();
    frame->Create();
    frame->Initialize(false);
  }

  void AddCategoryLooks()
  {
    const struct
    {
      const wchar_t* name;
      wxColour colour;
    } categories[] = {{L"Work", wxColour(98, 176, 232)},
                      {L"Personal", wxColour(240, 180, 90)},
                      {L"Holiday", wxColour(126, 196, 146)},
                      {L"Birthday", wxColour(236, 140, 160)}};
    for (const auto& category : categories)
    {
      const wxString tint = wxString(L"tint.") + category.name, mark = wxString(L"mark.") + category.name;
      skin.Add<CFramesBitmap>(tint, std::vector<wxImage>{Solid(4, 4, category.colour)}, true);
      skin.Add<CFramesBitmap>(mark, std::vector<wxImage>{Solid(6, 3, category.colour)}, true);
      auto* behind = new AppearanceItem();
      behind->element = tint;
      behind->target = 1;
      behind->layer = -2;
      behind->scaling = SCALING_STRETCH;
      skin.m_Categories.AddAppearanceItem(category.name, behind);
      auto* marked = new AppearanceItem();
      marked->element = mark;
      marked->target = 1;
      marked->layer = 1;
      marked->priority = 1;
      marked->align = ALIGN_BOTTOM_CENTER;
      skin.m_Categories.AddAppearanceItem(category.name, marked);
    }
  }
};

size_t Marked(const CItemCalendar& calendar)
{
  size_t entries = 0;
  for (const auto& day : calendar.m_DayComponents) entries += day.second ? day.second->GetCount() : 0;
  return entries;
}

void DayTable(benchmark::State& state)
{
  Loaded();
  LargeCalendar large;
  for (auto _ : state) large.calendar->Initialize(large.window);
  state.counters["entries"] = static_cast<double>(Marked(*large.calendar));
}

// The month drawn again and again from one day table; `forget` drops the
// kept category looks before each draw.
void DrawMonth(benchmark::State& state, bool categories, bool forget = false)
{
  Loaded();
  LargeCalendar large(categories);
  large.calendar->Initialize(large.window);
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(large.window);
    if (forget)
      large.calendar->m_CategoryLooks.Forget();
    state.ResumeTiming();
    benchmark::DoNotOptimize(large.calendar->Draw(image, true));
  }
}

void Draw(benchmark::State& state) { DrawMonth(state, false); }
void DrawCategories(benchmark::State& state) { DrawMonth(state, true); }
void DrawCategoriesMade(benchmark::State& state) { DrawMonth(state, true, true); }

void Frame(benchmark::State& state)
{
  Loaded();
  LargeCalendar large;
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(large.window);
    state.ResumeTiming();
    large.calendar->Initialize(large.window);
    benchmark::DoNotOptimize(large.calendar->Draw(image, true));
  }
  state.counters["entries"] = static_cast<double>(Marked(*large.calendar));
}

// Each iteration shows the month after the one before, from the month after
// `from`: first visits only, so the run's iterations are fixed and its
// months lie after the month the other cases show. With `prepared` the
// window's preparation runs to its end between the steps, untimed. A first
// visit costs what its month holds: the median step is a counter beside
// the mean.
void StepMonths(benchmark::State& state, const wxDateTime& from, bool prepared, bool ahead = false)
{
  Loaded();
  LargeCalendar large(true);
  wxImage image;
  if (prepared)
  {
    large.host.m_Month = from;
    image = Blank(large.window);
    large.calendar->Initialize(large.window);
    large.calendar->Draw(image, true);
  }
  int months = 0;
  std::vector<double> steps, preparations, aheads;
  size_t slices = 0, aheadSteps = 0;
  double longestSlice = 0, longestAhead = 0;
  auto since = [](const std::chrono::steady_clock::time_point& begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  };
  // Runs `step` while it has more (not at all unless `wanted`): the time of
  // all, and the count and longest of the calls.
  auto runAll = [&](bool wanted, const std::function<bool()>& step, size_t& count, double& longest) {
    const auto all = std::chrono::steady_clock::now();
    for (bool more = wanted; more; ++count)
    {
      const auto one = std::chrono::steady_clock::now();
      more = step();
      longest = std::max(longest, since(one));
    }
    return since(all);
  };
  for (auto _ : state)
  {
    state.PauseTiming();
    preparations.push_back(runAll(prepared, [&] { return large.calendar->PrepareSlice(); }, slices, longestSlice));
    large.host.m_Month = from + wxDateSpan::Months(++months);
    aheads.push_back(runAll(ahead, [&] { return large.calendar->PrepareBuildStep(); }, aheadSteps, longestAhead));
    image = Blank(large.window);
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    large.calendar->Initialize(large.window);
    benchmark::DoNotOptimize(large.calendar->Draw(image, true));
    steps.push_back(since(begin));
  }
  std::sort(steps.begin(), steps.end());
  state.counters["median_ms"] = steps.empty() ? 0 : steps[steps.size() / 2];
  if (prepared)
  {
    // What the slices cost between two steps, all of them.
    std::sort(preparations.begin(), preparations.end());
    state.counters["prepare_ms"] = preparations[preparations.size() / 2];
    state.counters["slices"] = static_cast<double>(slices) / static_cast<double>(preparations.size());
    state.counters["longest_slice_ms"] = longestSlice;
  }
  if (ahead)
  {
    std::sort(aheads.begin(), aheads.end());
    state.counters["ahead_ms"] = aheads[aheads.size() / 2];
    state.counters["ahead_steps"] = static_cast<double>(aheadSteps) / static_cast<double>(aheads.size());
    state.counters["longest_ahead_ms"] = longestAhead;
  }
  state.counters["entries"] = static_cast<double>(Marked(*large.calendar));
}

void StepNewMonth(benchmark::State& state) { StepMonths(state, wxDateTime(1, wxDateTime::Mar, 2026), false); }
void StepPrepared(benchmark::State& state) { StepMonths(state, wxDateTime(1, wxDateTime::Mar, 2027), true); }
void StepAhead(benchmark::State& state) { StepMonths(state, wxDateTime(1, wxDateTime::Mar, 2026), false, true); }
}  // namespace

BENCHMARK(DayTable)->Unit(benchmark::kMillisecond);
BENCHMARK(Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawCategories)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawCategoriesMade)->Unit(benchmark::kMillisecond);
BENCHMARK(StepNewMonth)->Iterations(12)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StepPrepared)->Iterations(6)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StepAhead)->Iterations(12)->Repetitions(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench_harness::Run(argc, argv); }
