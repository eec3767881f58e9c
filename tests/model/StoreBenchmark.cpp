// Loading a large calendar: libical's bare parse against the same file
// handed to the component store (add plus flush). Run by hand:
//   make bench_model_store && ./tests/model/bench_model_store
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include "handlers/CalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"


namespace
{
const int c_Items = 10000;

// A tenth repeat (some with changed instances); times in several zones,
// UTC and floating.
const std::string& CalendarText()
{
  static const std::string text = [] {
    const char* zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "America/Argentina/Buenos_Aires"};
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    char line[256];
    for (int i = 0; i < c_Items; ++i)
    {
      const int month = 1 + i % 12, day = 1 + i % 28, hour = i % 24;
      ics += "BEGIN:VEVENT\r\n";
      snprintf(line, sizeof line, "UID:item-%d\r\nSUMMARY:Item %d\r\nDTSTAMP:20250101T000000Z\r\n", i, i);
      ics += line;
      if (i % 3 == 0)
        snprintf(line, sizeof line, "DTSTART;TZID=%s:2026%02d%02dT%02d0000\r\nDTEND;TZID=%s:2026%02d%02dT%02d3000\r\n",
                 zones[i % 4], month, day, hour, zones[i % 4], month, day, hour);
      else if (i % 3 == 1)
        snprintf(line, sizeof line, "DTSTART:2026%02d%02dT%02d0000Z\r\nDURATION:PT1H\r\n", month, day, hour);
      else
        snprintf(line, sizeof line, "DTSTART;VALUE=DATE:2026%02d%02d\r\n", month, day);
      ics += line;
      if (i % 10 == 0)
        ics += (i % 20 == 0) ? "RRULE:FREQ=WEEKLY;COUNT=20\r\n" : "RRULE:FREQ=DAILY;INTERVAL=2\r\n";
      ics += "END:VEVENT\r\n";
      if (i % 50 == 0 && i % 3 == 1)
      {
        snprintf(line, sizeof line,
                 "BEGIN:VEVENT\r\nUID:item-%d\r\nRECURRENCE-ID:2026%02d%02dT%02d0000Z\r\nSUMMARY:Moved\r\n"
                 "DTSTART:2026%02d%02dT%02d0000Z\r\nDTSTAMP:20250101T000000Z\r\nEND:VEVENT\r\n",
                 i, month, day, hour, month, day, (hour + 2) % 24);
        ics += line;
      }
    }
    ics += "END:VCALENDAR\r\n";
    return ics;
  }();
  return text;
}

void BareParse(benchmark::State& state)
{
  for (auto _ : state)
  {
    IcalComponentPtr calendar(icalparser_parse_string(CalendarText().c_str()));
    benchmark::DoNotOptimize(calendar.get());
  }
}

// Parses the file and hands every item to the store as a handler's read does.
void Load(CCalendarManager& store, const CHandlerArray& handlers)
{
  IcalComponentPtr calendar(icalparser_parse_string(CalendarText().c_str()));
  while (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT))
  {
    icalcomponent_remove_component(calendar.get(), event);
    store.AddComponent(IcalComponentPtr(event), handlers, 0);
  }
  bool allWritten = true;
  store.FlushComponents(allWritten);
}

void ParseAndStore(benchmark::State& state)
{
  CTimeConverter::Initialize();
  CCalendarHandler handler(nullptr, L"bench", L"iCalendar Format");
  CHandlerArray handlers;
  handlers.Add(&handler);
  for (auto _ : state)
  {
    CCalendarManager store;
    Load(store, handlers);
    if (store.m_Components.size() < static_cast<size_t>(c_Items))
      state.SkipWithError("items went missing");
    state.PauseTiming();
    store.Clear(wxEmptyString, false);
    state.ResumeTiming();
  }
}

// The store's two steps alone, for finding where its time goes.
void StoreSteps(benchmark::State& state)
{
  CTimeConverter::Initialize();
  CCalendarHandler handler(nullptr, L"bench", L"iCalendar Format");
  CHandlerArray handlers;
  handlers.Add(&handler);
  const bool flushOnly = state.range(0) == 1;
  for (auto _ : state)
  {
    state.PauseTiming();
    CCalendarManager store;
    IcalComponentPtr calendar(icalparser_parse_string(CalendarText().c_str()));
    std::vector<icalcomponent*> events;
    while (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT))
    {
      icalcomponent_remove_component(calendar.get(), event);
      events.push_back(event);
    }
    if (!flushOnly)
      state.ResumeTiming();
    for (icalcomponent* event : events) store.AddComponent(IcalComponentPtr(event), handlers, 0);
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
  CTimeConverter::Initialize();
  CCalendarHandler handler(nullptr, L"bench", L"iCalendar Format");
  CHandlerArray handlers;
  handlers.Add(&handler);
  CCalendarManager store;
  Load(store, handlers);
  for (auto _ : state) Load(store, handlers);
  store.Clear(wxEmptyString, false);
}
}  // namespace

BENCHMARK(BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndStore)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndRedeliver)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
