// The alarm window's pending alarms over a large calendar (common/
// BenchCalendar.h; PLUMETRA_BENCH_ITEMS=100000 for a busy calendar of that
// size), with the clock at 1 March 2026, 09:00. Run by hand in a Release or
// RelWithDebInfo build:
//   make bench_model_alarms && PLUMETRA_BENCH_ITEMS=100000 ./tests/model/bench_model_alarms
//
//   WholeExtraction   every item read again: what each store change cost
//                     before the alarm bookkeeping counted the changes
//   OneItemUpdate     the update after a flush that changed one item
//   OneItemEdit       that flush of one changed item and the update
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
// The configuration folder of the run ("alarms.ini"); empty until the store is loaded.
wxString g_Folder;

struct LoadedStore
{
  CAlarmManager alarms;
  CCalendarManager store;
  std::vector<wxString> withAlarms;  // UIDs of the items that have alarms
};

LoadedStore& Loaded()
{
  static LoadedStore* loaded = [] {
    CTimeConverter::Initialize();
    CClock::Set(wxDateTime(1, wxDateTime::Mar, 2026, 9, 0, 0));
    char folder[] = "/tmp/plumetra-bench-alarms-XXXXXX";
    if (mkdtemp(folder))
    {
      g_Folder = wxString::FromUTF8(folder) + L"/";
      CAppPaths::SetConfig(g_Folder);
    }
    auto* made = new LoadedStore;
    made->alarms.ReloadAlarms();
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
        made->withAlarms.push_back(entry.first);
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

void WholeExtraction(benchmark::State& state)
{
  LoadedStore& loaded = Loaded();
  const CPendingAlarms pending(&loaded.alarms);
  AlarmEntries entries;
  for (auto _ : state) pending.Extract(entries, loaded.store.m_Components);
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["items"] = static_cast<double>(loaded.store.m_Components.size());
}

void OneItemUpdate(benchmark::State& state)
{
  LoadedStore& loaded = Loaded();
  const CPendingAlarms pending(&loaded.alarms);
  AlarmEntries entries;
  pending.Update(entries, loaded.store.m_Components, true);
  size_t i = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    ChangeOne(loaded, i++);
    state.ResumeTiming();
    if (pending.Update(entries, loaded.store.m_Components, false).whole)
      state.SkipWithError("the update read every item");
  }
  state.counters["entries"] = static_cast<double>(entries.size());
}

void OneItemEdit(benchmark::State& state)
{
  LoadedStore& loaded = Loaded();
  const CPendingAlarms pending(&loaded.alarms);
  AlarmEntries entries;
  pending.Update(entries, loaded.store.m_Components, true);
  size_t i = 0;
  for (auto _ : state)
  {
    ChangeOne(loaded, i++);
    pending.Update(entries, loaded.store.m_Components, false);
  }
}
}  // namespace

BENCHMARK(WholeExtraction)->Unit(benchmark::kMillisecond);
BENCHMARK(OneItemUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneItemEdit)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  // The user of the tests, in Berlin.
  setenv("TZ", "Europe/Berlin", 0);
  tzset();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_Folder.empty())
    wxFileName::Rmdir(g_Folder, wxPATH_RMDIR_RECURSIVE);
  return 0;
}
