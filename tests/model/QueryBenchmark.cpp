// Day queries over the store benchmark's 10,000-item calendar: every day of
// one month (what a month view asks for) and of a whole year. Run by hand:
//   make bench_model_queries && ./tests/model/bench_model_queries
//
// The store benchmark is compiled into this one, so both measure the same
// calendar and its own cases run here too.
#include "StoreBenchmark.cpp"

namespace
{
// The calendar loaded once into a store that every query case shares.
CCalendarManager& LoadedStore()
{
  static CCalendarManager* store = [] {
    CTimeConverter::Initialize();
    static CCalendarHandler handler(nullptr, L"bench", L"iCalendar Format");
    CHandlerArray handlers;
    handlers.Add(&handler);
    auto* loaded = new CCalendarManager;
    IcalComponentPtr calendar(icalparser_parse_string(bench_calendar::CalendarText().c_str()));
    while (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT))
    {
      icalcomponent_remove_component(calendar.get(), event);
      loaded->AddComponent(IcalComponentPtr(event), handlers, 0);
    }
    bool allWritten = true;
    loaded->FlushComponents(allWritten);
    return loaded;
  }();
  return *store;
}

// Month view kinds: events and the tasks shown in calendars.
void QueryDays(benchmark::State& state, int days)
{
  CCalendarManager& store = LoadedStore();
  size_t found = 0;
  for (auto _ : state)
  {
    found = 0;
    wxDateTime day(1, wxDateTime::Mar, 2026);
    for (int i = 0; i < days; ++i, day += wxDateSpan::Day())
    {
      CComponentArray out;
      store.GetComponent(out, day, CCalendarManager::KIND_EVENTS | CCalendarManager::KIND_CALENDAR_TASKS, nullptr);
      found += out.GetCount();
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["items"] = static_cast<double>(found);
}

void QueryMonth(benchmark::State& state)
{
  QueryDays(state, 31);
}

void QueryYear(benchmark::State& state)
{
  QueryDays(state, 365);
}
}  // namespace

BENCHMARK(QueryMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryYear)->Unit(benchmark::kMillisecond);
