// The month of a large calendar window over the 10,000-item calendar the
// model's benchmarks read: the calendar builds its day table (the items of
// the 42 days it shows) and draws the month into the window's image, as a
// redraw does. One frame is 16 ms. Run by hand under a display, in a
// Release or RelWithDebInfo build:
//   make bench_items_calendar && xvfb-run -a ./tests/items/bench_items_calendar
//
//   DayTable      Initialize: the day table of the shown days
//   Draw          the month drawn into a cleared image
//   Frame         both, as a month change or a store change redraws
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "common/BenchCalendar.h"
#include "config/Config.h"
#include "handlers/HostServices.h"
#include "handlers/iCalendarHandler.h"
#include "items/ItemCalendar.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "skin/ElementFont.h"
#include "util/Clock.h"
#include "windows/SkinItemsSupport.h"

namespace
{
using namespace skin_items_test;

class CBenchHost : public CHostServices
{
 public:
  bool Post(eRequest, const wxString&, int, long) override { return true; }
  CCalendarManager* GetCalendarManager() override { return &m_Store; }
  CCategoryManager* GetCategoryManager() override { return nullptr; }
  wxString Authenticate(const wxString&, const wxString&, const wxString&) override { return wxString(); }
  wxString ChooseFile(wxWindow*, long, const wchar_t*) override { return wxString(); }
  long long GetStartTime() override { return 0; }

  CCalendarManager m_Store;
};

// The window's calendar: 316 x 246 under a 20-pixel weekday row, beside
// 28-pixel week numbers, other-month days shown, fonts for every part and
// marks under the days with events.
struct LargeCalendar
{
  CItemsSkin skin;
  CRecordingHost host;
  std::unique_ptr<CWindowContainer> frame = std::make_unique<CWindowContainer>(L"Large Calendar", &skin);
  CItemCalendar* calendar = nullptr;
  wxSize window{340, 310};

  LargeCalendar()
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
    frame->Create();
    frame->Initialize(false);
  }
};

std::string WriteCalendar()
{
  char name[] = "/tmp/plumetra-bench-XXXXXX.ics";
  const int fd = mkstemps(name, 4);
  if (fd < 0)
    return std::string();
  close(fd);
  std::ofstream(name, std::ios::binary) << bench_calendar::CalendarText();
  return name;
}

CBenchHost& Loaded()
{
  static CBenchHost* host = [] {
    CTimeConverter::Initialize();
    auto* made = new CBenchHost;
    CHostServices::Install(made);
    const std::string path = WriteCalendar();
    // The items keep pointing at their handler: it stays for the run.
    auto* handler = new CiCalendarHandler(nullptr, L"bench", L"iCalendar Format");
    handler->m_FileName = wxString::FromUTF8(path.c_str());
    handler->Read();
    bool allWritten = true;
    made->m_Store.FlushComponents(allWritten);
    std::remove(path.c_str());
    return made;
  }();
  return *host;
}

size_t Marked(const CItemCalendar& calendar)
{
  size_t entries = 0;
  for (const auto& day : calendar.m_DayComponents) entries += day.second ? day.second->GetCount() : 0;
  return entries;
}

wxImage Blank(const wxSize& size)
{
  wxImage image(size);
  image.InitAlpha();
  memset(image.GetAlpha(), 0, static_cast<size_t>(size.x) * size.y);
  return image;
}

void DayTable(benchmark::State& state)
{
  Loaded();
  LargeCalendar large;
  for (auto _ : state) large.calendar->Initialize(large.window);
  state.counters["entries"] = static_cast<double>(Marked(*large.calendar));
}

void Draw(benchmark::State& state)
{
  Loaded();
  LargeCalendar large;
  large.calendar->Initialize(large.window);
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(large.window);
    state.ResumeTiming();
    benchmark::DoNotOptimize(large.calendar->Draw(image, true));
  }
}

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
}  // namespace

BENCHMARK(DayTable)->Unit(benchmark::kMillisecond);
BENCHMARK(Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // The view is the one of a user in Berlin, on a day of the shown month.
  setenv("TZ", "Europe/Berlin", 0);
  tzset();
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv))
    return 1;
  wxInitAllImageHandlers();
  delete wxLog::SetActiveTarget(new wxLogStderr);
  // Every setting at its default, in a home of its own.
  char home[] = "/tmp/plumetra-bench-home-XXXXXX";
  if (mkdtemp(home))
    setenv("HOME", home, 1);
  auto config = std::make_unique<CConfig>(false);
  CConfig::SetCurrent(config.get());
  CClock::Set(wxDateTime(17, wxDateTime::Mar, 2026, 12, 0, 0));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CConfig::SetCurrent(nullptr);
  config.reset();
  wxEntryCleanup();
  return 0;
}
