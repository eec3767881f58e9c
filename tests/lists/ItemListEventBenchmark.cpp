// The event list of a window over the 10,000-item calendar the model's
// benchmarks read: the list rebuilds its records and rows (rows of events
// still listed, of each day of a recurring one, and the headers are
// re-used, and keep their fitted text), lays them out and draws them, as a
// redraw of its window does. One frame is 16 ms. Run by hand under a display, in a
// Release or RelWithDebInfo build:
//   make bench_lists_events && xvfb-run -a ./tests/lists/bench_lists_events
//
//   Frame/6    today and six days (the default range), rebuilt and drawn
//   Frame/30   today and thirty days
//   Build/n    the same rebuilds and layouts without drawing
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
#include "lists/ItemListEvent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "skin/ElementFont.h"
#include "skin/ElementSolid.h"
#include "util/Clock.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemImage.h"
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

// The default skins' event list window, 250 x 230: real fonts for headers
// and rows, a one-pixel separator. Rows past its bottom are laid out but
// not drawn.
struct EventListWindow
{
  CItemsSkin skin;
  CRecordingHost host;
  std::unique_ptr<CWindowContainer> frame = std::make_unique<CWindowContainer>(L"Event List", &skin);
  CItemListEvent* list = nullptr;
  wxSize window{250, 230};

  EventListWindow()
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
    frame->AddItem(std::move(made));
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

wxImage Blank(const wxSize& size)
{
  wxImage image(size);
  image.InitAlpha();
  memset(image.GetAlpha(), 0, static_cast<size_t>(size.x) * size.y);
  return image;
}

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

int main(int argc, char** argv)
{
  // The view is the one of a user in Berlin, in the calendar's busy year.
  setenv("TZ", "Europe/Berlin", 0);
  tzset();
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv))
    return 1;
  wxInitAllImageHandlers();
  // What the run logs goes to the terminal, not into a message box at exit.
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
