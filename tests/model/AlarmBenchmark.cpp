// The alarm window's pending alarms over a large calendar (common/
// BenchCalendar.h; PLUMETRA_BENCH_ITEMS=100000 for a busy calendar of that
// size), with the clock at 1 March 2026, 09:00. Run by hand in a Release or
// RelWithDebInfo build:
//   make bench_model_alarms && PLUMETRA_BENCH_ITEMS=100000 ./tests/model/bench_model_alarms
//
//   WholeExtraction/EveryItem      every item read again: what each store
//                                  change cost before the alarm bookkeeping
//                                  counted the changes
//   WholeExtraction/NotedAtLoad    the same from the items the load noted as
//                                  holding alarms: the first extraction
//   OneItemChanged/Update          the update after a flush that changed
//                                  one item
//   OneItemChanged/FlushAndUpdate  that flush and the update
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/filename.h>

#include "common/BenchCalendar.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/PendingAlarms.h"
#include "model/TimeConverter.h"
#include "util/AppPaths.h"
#include "util/Clock.h"

namespace
{
struct LoadedStore
{
  CAlarmManager alarms;
  CCalendarManager store;
  std::vector<wxString> withAlarms;  // UIDs of the items that have alarms
};

LoadedStore& Loaded()
{
  static LoadedStore* loaded = [] {
    // The user of the tests, in Berlin.
    setenv("TZ", "Europe/Berlin", 0);
    tzset();
    CTimeConverter::Initialize();
    CClock::Set(wxDateTime(1, wxDateTime::Mar, 2026, 9, 0, 0));
    auto* made = new LoadedStore;
    // An empty "alarms.ini" of the run's own; nothing writes it again.
    char folder[] = "/tmp/plumetra-bench-alarms-XXXXXX";
    if (mkdtemp(folder))
    {
      const wxString path = wxString::FromUTF8(folder) + L"/";
      CAppPaths::SetConfig(path);
      made->alarms.ReloadAlarms();
      wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE);
    }
    made->store.SetAlarmManager(&made->alarms);
    IcalComponentPtr calendar(icalparser_parse_string(bench_calendar::CalendarText().c_str()));
    for (icalcomponent_kind kind : {ICAL_VEVENT_COMPONENT, ICAL_VTODO_COMPONENT})
    {
      while (icalcomponent* item = icalcomponent_get_first_component(calendar.get(), kind))
      {
        icalcomponent_remove_component(calendar.get(), item);
        made->store.AddComponent(IcalComponentPtr(item), CHandlerArray(), 0);
      }
    }
    bool allWritten = true;
    made->store.FlushComponents(allWritten);
    for (const auto& entry : made->store.m_Components)
      if (!entry.second->m_Alarms.empty())
        made->withAlarms.push_back(entry.first.Text());
    return made;
  }();
  return *loaded;
}

// The item changed as an edit changes it: a copy replaces it.
void ChangeOne(LoadedStore& loaded, size_t i)
{
  const wxString& uid = loaded.withAlarms[i % loaded.withAlarms.size()];
  CalendarComponent* record = loaded.store.GetComponent(uid);
  loaded.store.AddComponent(IcalComponentPtr(icalcomponent_new_clone(record->m_Component.get())),
                            record->m_Handlers, CCalendarManager::MODE_OVERWRITE);
  bool allWritten = true;
  loaded.store.FlushComponents(allWritten);
}

// `noted`: with the items the load noted as holding alarms, as the alarm
// window's first extraction after a load reads them.
void WholeExtraction(benchmark::State& state, bool noted)
{
  LoadedStore& loaded = Loaded();
  const CPendingAlarms pending(&loaded.alarms);
  const CComponentEntries* withAlarms = noted ? loaded.store.ItemsWithAlarms() : nullptr;
  if (noted && !withAlarms)
    state.SkipWithError("the store did not note its items with alarms");
  AlarmEntries entries;
  for (auto _ : state) pending.Extract(entries, loaded.store.m_Components, withAlarms);
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["items"] = static_cast<double>(loaded.store.m_Components.size());
}

// One item changed per iteration and the entries brought up to date; the
// store's flush of the change is timed only with `timeFlush`.
void OneItemChanged(benchmark::State& state, bool timeFlush)
{
  LoadedStore& loaded = Loaded();
  const CPendingAlarms pending(&loaded.alarms);
  AlarmEntries entries;
  pending.Update(entries, loaded.store.m_Components, true);
  size_t i = 0;
  for (auto _ : state)
  {
    if (!timeFlush)
      state.PauseTiming();
    ChangeOne(loaded, i++);
    if (!timeFlush)
      state.ResumeTiming();
    if (pending.Update(entries, loaded.store.m_Components, false).whole)
      state.SkipWithError("the update read every item");
  }
  state.counters["entries"] = static_cast<double>(entries.size());
}
}  // namespace

BENCHMARK_CAPTURE(WholeExtraction, EveryItem, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeExtraction, NotedAtLoad, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneItemChanged, Update, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneItemChanged, FlushAndUpdate, true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
