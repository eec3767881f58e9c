// A local calendar as another program writes it, read the way the program
// reads it (the file handler into the store) and shown as a month view.
// Run by hand in a Release or RelWithDebInfo build:
//   make bench_model_calendar && ./tests/model/bench_model_calendar
//
// The file (common/BenchCalendar.h; PLUMETRA_BENCH_ITEMS=100000 for a busy
// calendar of that size): 10,000 items, 8,000 events (a tenth recurring) and 2,000 tasks,
// in four zones, UTC and floating, with all-day and multi-day items and the
// zones' VTIMEZONEs. Compared with it:
//   BareParse      libical's parse of the same file (read into memory first)
//   PieceParse     the handler's parse of it: in pieces on up to one or
//                  two threads (first arg) when the file is large enough,
//                  the items read by our reader or by libical's parser
//                  (second arg 1 or 0); counter: the process's CPU
//   TakeItems      the items taken out of the parsed calendars
//   HandlerLoad    the calendar handler's Read and the store's flush
//   LoadBesideParse  libical's bare parse and the handler's load, one after
//                  the other in each iteration, in the whole process's CPU
//                  (every thread: the parse runs on several), wall time
//                  and minor page faults (fresh memory touched);
//                  counters: medians of each and their ratios
//   FreshLoadBesideParse  the same two, each in a process of its own
//                  started for it (a fresh heap, as a person's start has:
//                  a second run in one process reuses memory the first
//                  touched), the load run as the program's start runs it:
//                  the parse on a worker thread, the items handed to the
//                  store in slices, each followed by a flush; counters as
//                  LoadBesideParse's, and load_gui_cpu_ms: the CPU of the
//                  thread that hands the items to the store (the program's
//                  GUI thread), apart from the parse's threads
//   FlushAfterRead the flush alone, after the handler's Read
//   MonthView      the 42 day queries of a month view (events and the tasks
//                  shown in calendars), as a view redraws it
//   MonthViewCold  the same right after the load, before any occurrence is
//                  listed
//   FirstMonthAfterLoad  the 42 days of a month view queried one by one on
//                  a store just loaded, for each month of 2026 (the arg)
//   FirstMonthGridAfterLoad  the same days in one query, as the month
//                  window asks for its grid
//   FirstDayAfterLoad  the first day query on a store just loaded (14 and
//                  17 December 2026), as the tray's tooltip asks for today
//   SingleDay      one day query
//   Memory         counters: libical's parsed tree, and the peak and kept
//                  memory of the handler's load, each in a child process
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include "common/BenchCalendar.h"
#include "handlers/CalendarRead.h"
#include "handlers/CalendarTextParse.h"
#include "handlers/HostServices.h"
#include "common/StoreSource.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "model/TimeConverter.h"

namespace
{
using namespace bench_calendar;

// A file named on the command line of a process started for one run
// (FreshLoadBesideParse): the starting process's file.
std::string& GivenFile()
{
  static std::string path;
  return path;
}

// The file, written once for the whole run.
const std::string& CalendarFile()
{
  static const std::string path = [] {
    if (!GivenFile().empty())
      return GivenFile();
    char name[] = "/tmp/plumetra-bench-XXXXXX.ics";
    const int fd = mkstemps(name, 4);
    if (fd < 0)
      return std::string();
    close(fd);
    std::ofstream(name, std::ios::binary) << CalendarText();
    return std::string(name);
  }();
  return path;
}

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Stands for the program above the handlers: the items go to one store.
class CBenchHost : public CHostServices, public testing_seams::StoreSource
{
public:
  bool Post(eRequest, const wxString&, int, long) override { return true; }
  CCalendarManager* GetCalendarManager() override { return m_Store; }
  CCategoryManager* GetCategoryManager() override { return nullptr; }
  wxString Authenticate(const wxString&, const wxString&, const wxString&) override { return wxString(); }
  wxString ChooseFile(wxWindow*, long, const wchar_t*) override { return wxString(); }
  long long GetStartTime() override { return 0; }
  bool UsesKeyStore() override { return true; }

  CCalendarManager* m_Store = nullptr;
};

CBenchHost& Host()
{
  static CBenchHost* host = [] {
    CTimeConverter::Initialize();
    auto* made = new CBenchHost;
    CHostServices::Install(made);
    return made;
  }();
  return *host;
}

CiCalendarHandler& Handler()
{
  static CiCalendarHandler* handler = [] {
    auto* made = new CiCalendarHandler(nullptr, L"bench", L"iCalendar Format");
    made->m_FileName = wxString::FromUTF8(CalendarFile().c_str());
    return made;
  }();
  return *handler;
}

// The handler's read into the store, its items left pending.
void Read(CCalendarManager& store)
{
  Host().m_Store = &store;
  Handler().SetStore(&store);
  Handler().Read();
  Host().m_Store = nullptr;
  Handler().SetStore(nullptr);
}

void Load(CCalendarManager& store)
{
  Read(store);
  bool allWritten = true;
  store.FlushComponents(allWritten);
}

// About what one of the program's slices of 25 ms hands on of this
// calendar's items.
const size_t c_SliceItems = 5000;

// The load as the program's start runs it: the file read and parsed on a
// thread of its own (whose heap glibc grows apart from the first
// thread's), then the items handed on in slices, each followed by a flush.
void LoadAsTheProgramDoes(CCalendarManager& store)
{
  Host().m_Store = &store;
  Handler().SetStore(&store);
  std::unique_ptr<CCalendarRead> read = Handler().BeginRead();
  std::thread([&read] { read->Parse(); }).join();
  bool allWritten = true;
  while (!read->Deliver(c_SliceItems)) store.FlushComponents(allWritten);
  store.FlushComponents(allWritten);
  Host().m_Store = nullptr;
  Handler().SetStore(nullptr);
}

void BareParse(benchmark::State& state)
{
  for (auto _ : state)
  {
    const std::string text = ReadFile(CalendarFile());
    IcalComponentPtr calendar(icalparser_parse_string(text.c_str()));
    benchmark::DoNotOptimize(calendar.get());
  }
}

void HandlerLoad(benchmark::State& state)
{
  for (auto _ : state)
  {
    CCalendarManager store;
    Load(store);
    state.PauseTiming();
    if (store.m_Components.size() < static_cast<size_t>(Items()))
      state.SkipWithError("items went missing");
    store.Clear(wxEmptyString, false);
    state.ResumeTiming();
  }
}

// The CPU of every thread of the process so far and of the calling thread,
// and the wall clock, in ms.
struct ProcessClock
{
  double cpu = 0;
  double wall = 0;
  double faults = 0;     // minor page faults: fresh memory touched
  double threadCpu = 0;  // the calling thread's

  static ProcessClock Now()
  {
    rusage usage{}, thread{};
    getrusage(RUSAGE_SELF, &usage);
    getrusage(RUSAGE_THREAD, &thread);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    return {ms(usage.ru_utime) + ms(usage.ru_stime), std::chrono::duration<double, std::milli>(wall).count(),
            static_cast<double>(usage.ru_minflt), ms(thread.ru_utime) + ms(thread.ru_stime)};
  }
  ProcessClock operator-(const ProcessClock& earlier) const
  {
    return {cpu - earlier.cpu, wall - earlier.wall, faults - earlier.faults, threadCpu - earlier.threadCpu};
  }
};

// The handler's parse alone, on the threads of the first arg (up to that
// many), its items read by our reader (second arg 1) or every piece by
// libical's parser (0); counter: the whole process's CPU per parse, the
// other threads' included. Freeing the tree is left out.
void PieceParse(benchmark::State& state)
{
  const std::string text = ReadFile(CalendarFile());
  calendar_text::ParseOptions options;
  options.m_Threads = static_cast<unsigned>(state.range(0));
  options.m_OwnReader = state.range(1) != 0;
  double cpu = 0;
  for (auto _ : state)
  {
    const ProcessClock before = ProcessClock::Now();
    std::vector<IcalComponentPtr> roots = calendar_text::Parse(text, options);
    cpu += (ProcessClock::Now() - before).cpu;
    benchmark::DoNotOptimize(roots.data());
    state.PauseTiming();
    roots.clear();
    state.ResumeTiming();
  }
  state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

// Taking the items out of the parsed calendars, as the handler's read does
// after the parse (the arg: threads to parse on).
void TakeItems(benchmark::State& state)
{
  const std::string text = ReadFile(CalendarFile());
  calendar_text::ParseOptions options;
  options.m_Threads = static_cast<unsigned>(state.range(0));
  // Outside the loop: freeing a large block may make glibc sort its free
  // lists, which is no part of the taking.
  std::vector<IcalComponentPtr> roots, items;
  items.reserve(static_cast<size_t>(Items()) * 2);
  for (auto _ : state)
  {
    state.PauseTiming();
    roots = calendar_text::Parse(text, options);
    state.ResumeTiming();
    calendar_text::TakeItems(roots, [&](icalcomponent* item) { items.emplace_back(item); });
    state.PauseTiming();
    items.clear();
    roots.clear();
    state.ResumeTiming();
  }
}

double Median(std::vector<double> values)
{
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What the parse and the load each spent, run after run; reported as the
// medians of each and their ratios.
class ParseAndLoadRuns
{
public:
  void Add(const ProcessClock& parse, const ProcessClock& load)
  {
    m_Parse.push_back(parse);
    m_Load.push_back(load);
  }

  // `handedOnApart`: each load handed its items to the store on a thread
  // apart from its parse (load_gui_cpu_ms).
  void Report(benchmark::State& state, bool handedOnApart = false) const
  {
    const double parseCpu = MedianOf(m_Parse, &ProcessClock::cpu), loadCpu = MedianOf(m_Load, &ProcessClock::cpu);
    const double parseWall = MedianOf(m_Parse, &ProcessClock::wall), loadWall = MedianOf(m_Load, &ProcessClock::wall);
    state.counters["parse_cpu_ms"] = parseCpu;
    state.counters["load_cpu_ms"] = loadCpu;
    state.counters["parse_wall_ms"] = parseWall;
    state.counters["load_wall_ms"] = loadWall;
    state.counters["parse_faults"] = MedianOf(m_Parse, &ProcessClock::faults);
    state.counters["load_faults"] = MedianOf(m_Load, &ProcessClock::faults);
    if (handedOnApart)
      state.counters["load_gui_cpu_ms"] = MedianOf(m_Load, &ProcessClock::threadCpu);
    state.counters["cpu_ratio"] = parseCpu > 0 ? loadCpu / parseCpu : 0;
    state.counters["wall_ratio"] = parseWall > 0 ? loadWall / parseWall : 0;
  }

private:
  static double MedianOf(const std::vector<ProcessClock>& runs, double ProcessClock::*field)
  {
    std::vector<double> values;
    for (const ProcessClock& run : runs) values.push_back(run.*field);
    return Median(std::move(values));
  }

  std::vector<ProcessClock> m_Parse, m_Load;
};

// libical's parse and the load of the same file in turn, so that both meet
// the same moment of a shared machine; the benchmark's own CPU column would
// count the calling thread only.
void LoadBesideParse(benchmark::State& state)
{
  ParseAndLoadRuns runs;
  for (auto _ : state)
  {
    const ProcessClock beforeParse = ProcessClock::Now();
    {
      const std::string text = ReadFile(CalendarFile());
      IcalComponentPtr calendar(icalparser_parse_string(text.c_str()));
      benchmark::DoNotOptimize(calendar.get());
    }
    const ProcessClock parse = ProcessClock::Now() - beforeParse;
    auto store = std::make_unique<CCalendarManager>();
    const ProcessClock beforeLoad = ProcessClock::Now();
    Load(*store);
    const ProcessClock load = ProcessClock::Now() - beforeLoad;
    state.PauseTiming();
    if (store->m_Components.size() < static_cast<size_t>(Items()))
      state.SkipWithError("items went missing");
    store.reset();
    state.ResumeTiming();
    runs.Add(parse, load);
  }
  runs.Report(state);
}

// The option that makes this program a process started for one run of
// FreshLoadBesideParse: "--fresh-run=parse:FILE" or "--fresh-run=load:FILE".
const char c_FreshRun[] = "--fresh-run=";

// One run in this process, just started: what it spent, printed to the
// standard output as "cpu wall faults thread-cpu"; 0 when it went well.
int RunFresh(const std::string& what)
{
  const size_t colon = what.find(':');
  if (colon == std::string::npos)
    return 2;
  GivenFile() = what.substr(colon + 1);
  const std::string kind = what.substr(0, colon);
  ProcessClock spent;
  // The tree and the store are left to the process's end, as a start
  // keeps them.
  IcalComponentPtr calendar;
  std::unique_ptr<CCalendarManager> store;
  if (kind == "parse")
  {
    const ProcessClock before = ProcessClock::Now();
    const std::string text = ReadFile(CalendarFile());
    calendar.reset(icalparser_parse_string(text.c_str()));
    benchmark::DoNotOptimize(calendar.get());
    spent = ProcessClock::Now() - before;
    if (!calendar)
      return 1;
  }
  else if (kind == "load")
  {
    // What the program has set up before its load begins.
    Host();
    Handler();
    store = std::make_unique<CCalendarManager>();
    const ProcessClock before = ProcessClock::Now();
    LoadAsTheProgramDoes(*store);
    spent = ProcessClock::Now() - before;
    if (store->m_Components.size() < static_cast<size_t>(Items()))
      return 1;
  }
  else
    return 2;
  std::printf("%.3f %.3f %.0f %.3f\n", spent.cpu, spent.wall, spent.faults, spent.threadCpu);
  std::fflush(stdout);
  _exit(0);
}

// Starts this program anew for one run of `kind` over the benchmark's file
// and reads what it spent; false when the run failed.
bool SpawnFresh(const char* kind, ProcessClock& spent)
{
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  const std::string option = std::string(c_FreshRun) + kind + ":" + CalendarFile();
  const pid_t child = fork();
  if (child < 0)
  {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0)
  {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    char self[] = "/proc/self/exe";
    char* const args[] = {self, const_cast<char*>(option.c_str()), nullptr};
    execv(self, args);
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
  return std::sscanf(out.c_str(), "%lf %lf %lf %lf", &spent.cpu, &spent.wall, &spent.faults, &spent.threadCpu) == 4;
}

// libical's parse and the load, each in a process started for it, in turn:
// the figures a person's start pays, with the heap's first touch included.
void FreshLoadBesideParse(benchmark::State& state)
{
  CalendarFile();
  ParseAndLoadRuns runs;
  for (auto _ : state)
  {
    ProcessClock parse, load;
    if (!SpawnFresh("parse", parse) || !SpawnFresh("load", load))
    {
      state.SkipWithError("a fresh run failed");
      return;
    }
    runs.Add(parse, load);
  }
  runs.Report(state, true);
}

// The flush alone, after a read: what a start spends from the read's end to
// the store's notice.
void FlushAfterRead(benchmark::State& state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    CCalendarManager store;
    Read(store);
    state.ResumeTiming();
    bool allWritten = true;
    store.FlushComponents(allWritten);
    state.PauseTiming();
    if (store.m_Components.size() < static_cast<size_t>(Items()))
      state.SkipWithError("items went missing");
    store.Clear(wxEmptyString, false);
    state.ResumeTiming();
  }
}

CCalendarManager& LoadedStore()
{
  static CCalendarManager* store = [] {
    auto* loaded = new CCalendarManager;
    Load(*loaded);
    return loaded;
  }();
  return *store;
}

// The month view of March 2026: six weeks from Monday 23 February; or
// `days` from `first`.
size_t QueryDays(CCalendarManager& store, int days, wxDateTime first = wxDateTime(23, wxDateTime::Feb, 2026))
{
  size_t found = 0;
  wxDateTime day = first;
  for (int i = 0; i < days; ++i, day += wxDateSpan::Day())
  {
    CComponentArray out;
    store.GetComponent(out, day, CCalendarManager::KIND_EVENTS | CCalendarManager::KIND_CALENDAR_TASKS, nullptr);
    found += out.GetCount();
  }
  return found;
}

// The same days in one query, as the month window asks for its grid: with
// its filter, which without conditions still leaves hidden items out and so
// reads each listed item's categories.
size_t QueryRange(CCalendarManager& store, int days, const wxDateTime& first)
{
  std::vector<wxDateTime> asked;
  wxDateTime day = first;
  for (int i = 0; i < days; ++i, day += wxDateSpan::Day()) asked.push_back(day);
  ComponentFilter filter;
  std::vector<CComponentArray> found;
  std::vector<std::vector<ComponentOccurrence>> instances;
  store.GetComponentsForDays(asked, CCalendarManager::KIND_CALENDAR_ITEMS, &filter, found, instances);
  size_t entries = 0;
  for (const CComponentArray& listed : found) entries += listed.GetCount();
  return entries;
}

void MonthView(benchmark::State& state)
{
  CCalendarManager& store = LoadedStore();
  size_t found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = QueryDays(store, 42));
  state.counters["entries"] = static_cast<double>(found);
}

// The lists of occurrences dropped, as a flush leaves a changed item, and
// with them what the day index learnt from them.
void ForgetOccurrences(CCalendarManager& store)
{
  store.m_EventsBySpan.ForgetQuietDays();
  for (auto& entry : store.m_Components)
  {
    ComponentTimes& times = entry.second->m_Times;
    times.m_Expanded = false;
    times.m_NoOccurrence = times.m_Exhausted = false;
    if (times.m_Series)
    {
      times.m_Series->m_Occurrences.clear();
      times.m_Series->m_OccurrenceEnds.clear();
      times.m_Series->m_Cursor.reset();
    }
  }
}

void MonthViewCold(benchmark::State& state)
{
  CCalendarManager& store = LoadedStore();
  for (auto _ : state)
  {
    state.PauseTiming();
    ForgetOccurrences(store);
    state.ResumeTiming();
    benchmark::DoNotOptimize(QueryDays(store, 42));
  }
}

// Series whose occurrences the queries so far have listed.
size_t ListedSeries(CCalendarManager& store)
{
  size_t listed = 0;
  for (const auto& entry : store.m_Components) listed += entry.second->m_Times.m_Expanded ? 1 : 0;
  return listed;
}

// The first month view right after a load, before any series is listed or
// the end of any counted one known: what a start shows first. Later in
// the year more of the calendar's series have begun and still run.
// Days queried on a store just loaded, timed alone; the series listed by
// then as a counter.
void QueryAfterLoad(benchmark::State& state, int days, const wxDateTime& first, bool oneQuery = false)
{
  size_t listed = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    auto store = std::make_unique<CCalendarManager>();
    Load(*store);
    state.ResumeTiming();
    benchmark::DoNotOptimize(oneQuery ? QueryRange(*store, days, first) : QueryDays(*store, days, first));
    state.PauseTiming();
    listed = ListedSeries(*store);
    store.reset();
    state.ResumeTiming();
  }
  state.counters["series_listed"] = static_cast<double>(listed);
}

// The first day a month view of the benchmark's argument (a month of 2026,
// 1 to 12) shows: the Monday on or before the month's first day.
wxDateTime FirstShownDay(const benchmark::State& state)
{
  wxDateTime first(1, static_cast<wxDateTime::Month>(state.range(0) - 1), 2026);
  const int fromMonday = (first.GetWeekDay() + 6) % 7;
  return first - wxDateSpan::Days(fromMonday);
}

void FirstMonthAfterLoad(benchmark::State& state)
{
  QueryAfterLoad(state, 42, FirstShownDay(state));
}

// The same month in the month window's one query for all its days.
void FirstMonthGridAfterLoad(benchmark::State& state)
{
  QueryAfterLoad(state, 42, FirstShownDay(state), true);
}

// The first day query on a store just loaded, as the tray's tooltip asks
// for today before any window shows. Arg: days after 14 December 2026.
void FirstDayAfterLoad(benchmark::State& state)
{
  QueryAfterLoad(state, 1, wxDateTime(14, wxDateTime::Dec, 2026) + wxDateSpan::Days(static_cast<int>(state.range(0))));
}

void SingleDay(benchmark::State& state)
{
  CCalendarManager& store = LoadedStore();
  QueryDays(store, 42);
  size_t found = 0;
  for (auto _ : state)
  {
    CComponentArray out;
    store.GetComponent(out, wxDateTime(17, wxDateTime::Mar, 2026),
                       CCalendarManager::KIND_EVENTS | CCalendarManager::KIND_CALENDAR_TASKS, nullptr);
    benchmark::DoNotOptimize(found = out.GetCount());
  }
  state.counters["entries"] = static_cast<double>(found);
}

long StatusKb(const char* field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, prefix.size(), prefix) == 0)
      return std::stol(line.substr(prefix.size()));
  return 0;
}

struct MemoryUse
{
  double heapKept = 0;  // bytes of the heap still in use afterwards
  double peakRss = 0;   // bytes the resident set grew by at its peak
};

// Runs `work` in a child process, so that nothing freed earlier hides its
// growth, and returns what it used.
template <class Work>
MemoryUse Measure(Work work)
{
  int fds[2];
  if (pipe(fds) != 0)
    return {};
  const pid_t child = fork();
  if (child == 0)
  {
    close(fds[0]);
    malloc_trim(0);
    // Resets the peak resident set size to the present one.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = StatusKb("VmRSS");
    const size_t heapBefore = mallinfo2().uordblks;
    auto kept = work();
    MemoryUse use;
    use.heapKept = static_cast<double>(mallinfo2().uordblks - heapBefore);
    use.peakRss = (StatusKb("VmHWM") - rssBefore) * 1024.0;
    benchmark::DoNotOptimize(kept.get());
    if (write(fds[1], &use, sizeof use) != sizeof use)
      _exit(1);
    _exit(0);
  }
  close(fds[1]);
  MemoryUse use;
  if (read(fds[0], &use, sizeof use) != sizeof use)
    use = MemoryUse();
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return use;
}

void Memory(benchmark::State& state)
{
  Host();
  CalendarFile();
  Handler();
  MemoryUse tree, parse, load;
  for (auto _ : state)
  {
    // libical's tree alone: the text is gone when it is measured.
    tree = Measure([] {
      std::string text = ReadFile(CalendarFile());
      IcalComponentPtr calendar(icalparser_parse_string(text.c_str()));
      std::string().swap(text);
      return calendar;
    });
    parse = Measure([] {
      const std::string text = ReadFile(CalendarFile());
      return IcalComponentPtr(icalparser_parse_string(text.c_str()));
    });
    load = Measure([] {
      auto store = std::make_unique<CCalendarManager>();
      Load(*store);
      return store;
    });
  }
  state.counters["tree_MB"] = tree.heapKept / 1e6;
  state.counters["bare_parse_peak_MB"] = parse.peakRss / 1e6;
  state.counters["load_peak_MB"] = load.peakRss / 1e6;
  state.counters["load_kept_MB"] = load.heapKept / 1e6;
  state.counters["peak_per_tree"] = tree.heapKept > 0 ? load.peakRss / tree.heapKept : 0;
  state.counters["kept_per_tree"] = tree.heapKept > 0 ? load.heapKept / tree.heapKept : 0;
}
}  // namespace

BENCHMARK(BareParse)->Unit(benchmark::kMillisecond);
// Real time: the pieces are parsed on other threads too.
BENCHMARK(PieceParse)->ArgsProduct({{1, 2}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TakeItems)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(HandlerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBesideParse)->Iterations(7)->Unit(benchmark::kMillisecond);
// Real time: the work runs in other processes.
BENCHMARK(FreshLoadBesideParse)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FlushAfterRead)->Unit(benchmark::kMillisecond);
BENCHMARK(MonthView)->Unit(benchmark::kMillisecond);
BENCHMARK(MonthViewCold)->Unit(benchmark::kMillisecond);
// A few iterations each: every one loads the calendar anew.
BENCHMARK(FirstMonthAfterLoad)->DenseRange(1, 12)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstMonthGridAfterLoad)->DenseRange(1, 12)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstDayAfterLoad)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SingleDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // The view is the one of a user in Berlin, as in the tests.
  setenv("TZ", "Europe/Berlin", 0);
  tzset();
  if (argc == 2 && std::strncmp(argv[1], c_FreshRun, sizeof c_FreshRun - 1) == 0)
    return RunFresh(argv[1] + sizeof c_FreshRun - 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!CalendarFile().empty())
    std::remove(CalendarFile().c_str());
  return 0;
}
