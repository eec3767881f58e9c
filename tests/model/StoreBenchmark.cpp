// Loading a large calendar: libical's bare parse against the same text
// handed to the component store (add plus flush), and the store's two steps
// alone. The calendar is common/BenchCalendar.h's (PLUMETRA_BENCH_ITEMS=100000
// for a busy calendar of that size). Run by hand:
//   make bench_model_store && PLUMETRA_BENCH_ITEMS=100000 ./tests/model/bench_model_store
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include "common/BenchCalendar.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"

namespace
{
// Every benchmark asks for it first: the store reads local days as a user
// in Berlin does, as in the tests.
const std::string& Text()
{
  static const std::string text = [] {
    setenv("TZ", "Europe/Berlin", 0);
    tzset();
    return bench_calendar::CalendarText();
  }();
  return text;
}

// The calendar's items out of the parsed tree, as a handler's read takes
// them; the caller owns them.
std::vector<icalcomponent*> TakeItems(icalcomponent* calendar)
{
  std::vector<icalcomponent*> items;
  for (icalcomponent* child = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); child;)
  {
    icalcomponent* next = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT);
    const icalcomponent_kind kind = icalcomponent_isa(child);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
    {
      icalcomponent_remove_component(calendar, child);
      items.push_back(child);
    }
    child = next;
  }
  return items;
}

void BareParse(benchmark::State& state)
{
  Text();
  for (auto _ : state)
  {
    IcalComponentPtr calendar(icalparser_parse_string(Text().c_str()));
    benchmark::DoNotOptimize(calendar.get());
  }
}

// Parses the text and hands every item to the store as a handler's read does.
void Load(CCalendarManager& store, const CHandlerArray& handlers)
{
  IcalComponentPtr calendar(icalparser_parse_string(Text().c_str()));
  for (icalcomponent* item : TakeItems(calendar.get())) store.AddComponent(IcalComponentPtr(item), handlers, 0);
  bool allWritten = true;
  store.FlushComponents(allWritten);
}

struct BenchHandler
{
  BenchHandler() : handler(nullptr, L"bench", L"iCalendar Format")
  {
    CTimeConverter::Initialize();
    handlers.Add(&handler);
  }
  CCalendarHandler handler;
  CHandlerArray handlers;
};

void ParseAndStore(benchmark::State& state)
{
  Text();
  BenchHandler bench;
  for (auto _ : state)
  {
    CCalendarManager store;
    Load(store, bench.handlers);
    state.PauseTiming();
    if (store.m_Components.size() < static_cast<size_t>(bench_calendar::Items()))
      state.SkipWithError("items went missing");
    store.Clear(wxEmptyString, false);
    state.ResumeTiming();
  }
}

// The store's two steps, for finding where its time goes: 0 the adds and
// the flush, 1 the flush alone.
void StoreSteps(benchmark::State& state)
{
  Text();
  BenchHandler bench;
  const bool flushOnly = state.range(0) == 1;
  for (auto _ : state)
  {
    state.PauseTiming();
    CCalendarManager store;
    IcalComponentPtr calendar(icalparser_parse_string(Text().c_str()));
    const std::vector<icalcomponent*> items = TakeItems(calendar.get());
    if (!flushOnly)
      state.ResumeTiming();
    for (icalcomponent* item : items) store.AddComponent(IcalComponentPtr(item), bench.handlers, 0);
    if (flushOnly)
      state.ResumeTiming();
    bool allWritten = true;
    store.FlushComponents(allWritten);
    state.PauseTiming();
    store.Clear(wxEmptyString, false);
    state.ResumeTiming();
  }
}

// An online calendar's poll: the same items delivered again into a full store.
void ParseAndRedeliver(benchmark::State& state)
{
  Text();
  BenchHandler bench;
  CCalendarManager store;
  Load(store, bench.handlers);
  for (auto _ : state) Load(store, bench.handlers);
  store.Clear(wxEmptyString, false);
}
}  // namespace

BENCHMARK(BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndStore)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndRedeliver)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
