// Saving into a local calendar file of the benchmark calendar's size: one
// item changed, one removed, and ten thousand imported into an empty file,
// beside libical's bare parse of the same text and the read's look at
// whether the file can take changes. The calendar is
// common/BenchCalendar.h's (PLUMETRA_BENCH_ITEMS=100000 for a busy calendar
// of that size). Run by hand:
//   ninja bench_handlers_write && PLUMETRA_BENCH_ITEMS=100000 ./tests/handlers/bench_handlers_write
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/filefn.h>

#include "common/BenchCalendar.h"
#include "handlers/CalendarFileText.h"
#include "handlers/iCalendarHandler.h"
#include "model/TimeConverter.h"

namespace
{
const std::string& Text()
{
  static const std::string text = [] {
    setenv("TZ", "Europe/Berlin", 0);
    tzset();
    CTimeConverter::Initialize();
    return bench_calendar::CalendarText();
  }();
  return text;
}

// A scratch copy of the calendar, made once.
const wxString& CalendarFile()
{
  static const wxString path = [] {
    char folder[] = "/tmp/plumetra-bench-XXXXXX";
    const wxString made = mkdtemp(folder) ? wxString(folder) : wxString(L"/tmp");
    const wxString file = made + L"/calendar.ics";
    FILE* out = fopen(file.fn_str(), "wb");
    fwrite(Text().data(), 1, Text().size(), out);
    fclose(out);
    return file;
  }();
  return path;
}

std::string Event(int n, const char* summary)
{
  return "BEGIN:VEVENT\r\nUID:bench-saved-" + std::to_string(n) +
         "\r\nDTSTAMP:20260101T080000Z\r\nDTSTART;TZID=Europe/Berlin:20261215T090000\r\n"
         "DTEND;TZID=Europe/Berlin:20261215T100000\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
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

void CheckAtRead(benchmark::State& state)
{
  Text();
  for (auto _ : state)
    benchmark::DoNotOptimize(calendar_file_text::Check(Text()).Keepable());
}

void SaveOneItem(benchmark::State& state)
{
  CiCalendarHandler handler(nullptr, L"Bench", L"iCalendar Format");
  handler.m_FileName = CalendarFile();
  IcalComponentPtr item(icalcomponent_new_from_string(Event(0, "Changed").c_str()));
  CIcalComponentArray items;
  items.Add(item.get());
  for (auto _ : state)
    benchmark::DoNotOptimize(handler.Write(items));
}

void RemoveOneItem(benchmark::State& state)
{
  CiCalendarHandler handler(nullptr, L"Bench", L"iCalendar Format");
  handler.m_FileName = CalendarFile();
  IcalComponentPtr item(icalcomponent_new_from_string(Event(1, "Removed").c_str()));
  CIcalComponentArray items;
  items.Add(item.get());
  for (auto _ : state)
  {
    state.PauseTiming();
    handler.Write(items);
    state.ResumeTiming();
    benchmark::DoNotOptimize(handler.Remove(items));
  }
}

void ImportTenThousand(benchmark::State& state)
{
  std::vector<IcalComponentPtr> owned;
  CIcalComponentArray items;
  for (int n = 0; n < 10000; ++n)
  {
    owned.emplace_back(icalcomponent_new_from_string(Event(100 + n, "Imported").c_str()));
    items.Add(owned.back().get());
  }
  CiCalendarHandler handler(nullptr, L"Bench", L"iCalendar Format");
  handler.m_FileName = CalendarFile() + L".import.ics";
  for (auto _ : state)
  {
    state.PauseTiming();
    wxRemoveFile(handler.m_FileName);
    state.ResumeTiming();
    benchmark::DoNotOptimize(handler.Write(items));
  }
}
}  // namespace

BENCHMARK(BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAtRead)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveOneItem)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveOneItem)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportTenThousand)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
