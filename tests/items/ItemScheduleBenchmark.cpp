// Event boxes over the 10,000-item calendar the model's benchmarks read: a
// week schedule (seven days of hourly rows with their cells and labels, the
// week's events as boxes) and a large month calendar whose cells show each
// occurrence as a box. Each lays out (gathers the items and makes the boxes)
// and draws into the window's image, as a redraw does; one frame is 16 ms.
// Run by hand under a display, in a Release or RelWithDebInfo build:
//   make bench_items_schedule && xvfb-run -a ./tests/items/bench_items_schedule
//
//   WeekLayout / WeekDraw / WeekFrame          the "Week" schedule
//   CalendarLayout / CalendarDraw / CalendarFrame   "Large Calendar" with boxes
//   CalendarAllFrame                            the same over every item
//
// Over every item a week row of the month holds well over a hundred
// overlapping occurrences: a lane of a 35-pixel cell would be thinner than
// a pixel, so that calendar shows no box at all (its "lanes" counter says
// why). The calendar with boxes shows the items of the category "Work", as
// a user who filters the window sees it: a seventh of the items, lanes of
// a pixel or two, a box for each occurrence.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/image.h>

#include "common/BenchHarness.h"
#include "items/ItemCalendar.h"
#include "items/ItemSchedule.h"
#include "items/ItemScheduleEvent.h"
#include "skin/ElementFont.h"
#include "windows/ItemImage.h"
#include "windows/ItemTime.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"

namespace
{
using namespace skin_items_test;
using bench_harness::Blank;
using bench_harness::Loaded;

void Fill(CItem& item, const wchar_t* x2 = L"0", const wchar_t* y2 = L"0")
{
  item.Set(L"x1", L"0");
  item.Set(L"y1", L"0");
  item.Set(L"x2", x2);
  item.Set(L"y2", y2);
  item.Set(L"origin2", L"BOTTOM-RIGHT");
}

std::unique_ptr<CItem> Ground(CSkin* skin, CWindowContainer* window, const wchar_t* element)
{
  auto image = std::make_unique<CItemImage>(skin, window);
  image->m_Element = element;
  image->m_Scaling = SCALING_STRETCH;
  image->m_SizeFromImage = false;
  Fill(*image);
  return image;
}

std::unique_ptr<CItem> Label(CSkin* skin, CWindowContainer* window, const wchar_t* format)
{
  auto time = std::make_unique<CItemTime>(skin, window);
  time->m_Appearance.element = L"font.small";
  time->m_Appearance.color = L"200,200,200,255";
  time->m_Appearance.align = ALIGN_CENTER;
  time->SetFormat(format);
  Fill(*time);
  return time;
}

std::unique_ptr<CItemScheduleEvent> BoxTemplate(CSkin* skin, CWindowContainer* window)
{
  auto box = std::make_unique<CItemScheduleEvent>(skin, window);
  box->m_Element = L"box";
  box->m_Scaling = SCALING_STRETCH;
  box->m_SizeFromImage = false;
  Fill(*box, L"-1", L"-1");
  return box;
}

AppearanceItem* BoxText()
{
  auto* text = new AppearanceItem();
  text->element = L"font.small";
  text->color = L"255,255,255,255";
  text->align = ALIGN_TOP_LEFT;
  return text;
}

void AddElements(CItemsSkin& skin)
{
  for (const wchar_t* id : {L"font.small", L"font.cal"})
  {
    auto& element = skin.Add<CElementFont>(id);
    element.Set(L"face", L"DejaVu Sans");
    element.Set(L"size", wcscmp(id, L"font.cal") == 0 ? L"11" : L"8");
  }
  skin.Add<CFramesBitmap>(L"box", std::vector<wxImage>{Solid(12, 12, wxColour(60, 120, 200))}, true);
  skin.Add<CFramesBitmap>(L"row", std::vector<wxImage>{Solid(4, 4, wxColour(40, 40, 48))}, true);
  skin.Add<CFramesBitmap>(L"today", std::vector<wxImage>{Solid(4, 4, wxColour(50, 70, 100))}, true);
  skin.Add<CFramesBitmap>(L"line", std::vector<wxImage>{Solid(4, 2, wxColour(98, 176, 232))}, true);
}

// The default skins' "Week": seven days of 30-pixel hours from 0:00 to
// 24:00 under a 26-pixel header, a 44-pixel time column and cells for
// every row of every day.
struct Week
{
  CItemsSkin skin;
  CRecordingHost host;
  std::unique_ptr<CWindowContainer> frame = std::make_unique<CWindowContainer>(L"Week", &skin, testing_seams::Views());
  CItemSchedule* schedule = nullptr;
  wxSize window{640, 460};

  Week()
  {
    AddElements(skin);
    frame->m_SkinSize = window;
    auto made = std::make_unique<CItemSchedule>(&skin, frame.get());
    schedule = made.get();
    frame->AddItem(std::move(made));
    CWindowContainer* w = frame.get();
    const struct
    {
      const wchar_t* key;
      const wchar_t* value;
    } keys[] = {{L"x1", L"10"},          {L"y1", L"36"},          {L"w", L"622"},         {L"h", L"414"},
                {L"daycount", L"7"},     {L"todayposition", L"0"}, {L"weekdayarea.h", L"26"}, {L"timearea.w", L"44"},
                {L"timearea.h", L"30"},  {L"eventarea.textmargins", L"4,2,3,2"}};
    for (const auto& key : keys)
      schedule->Set(key.key, key.value);
    auto one = [](std::unique_ptr<CItem> item) {
      std::vector<std::unique_ptr<CItem>> items;
      items.push_back(std::move(item));
      return items;
    };
    schedule->SetItems(SCHEDULE_WEEKDAY_NORMAL, one(Label(&skin, w, L"%a %#d")));
    schedule->SetItems(SCHEDULE_TIME_NORMAL, one(Label(&skin, w, L"%H:%M")));
    schedule->SetItems(SCHEDULE_GRID_ODD, one(Ground(&skin, w, L"row")));
    schedule->SetItems(SCHEDULE_GRID_EVEN, one(Ground(&skin, w, L"row")));
    schedule->SetItems(SCHEDULE_GRID_ODD_TODAY, one(Ground(&skin, w, L"today")));
    schedule->SetItems(SCHEDULE_GRID_EVEN_TODAY, one(Ground(&skin, w, L"today")));
    schedule->SetItems(SCHEDULE_ALLDAY_NORMAL, one(Ground(&skin, w, L"row")));
    schedule->SetItems(SCHEDULE_CURRENT_TIME, one(Ground(&skin, w, L"line")));
    schedule->SetItems(SCHEDULE_EVENT, one(BoxTemplate(&skin, w)));
    schedule->m_Appearances.AddAppearanceItem(0, BoxText());
    frame->Create();
    frame->Initialize(false);
  }
};

// The default skins' "Large Calendar": 406 x 336 under a 20-pixel weekday
// row, 28-pixel week numbers, a box per occurrence in lanes of at most 13
// pixels below the day number.
struct BoxCalendar
{
  CItemsSkin skin;
  CRecordingHost host;
  std::unique_ptr<CWindowContainer> frame = std::make_unique<CWindowContainer>(L"Large Calendar", &skin, testing_seams::Views());
  CItemCalendar* calendar = nullptr;
  wxSize window{430, 400};

  explicit BoxCalendar(const wchar_t* category = L"Work")
  {
    host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
    CConfig::Current()->m_IncludedCategories.Set(frame->GetSkinName(), frame->m_Name, category);
    AddElements(skin);
    frame->m_SkinSize = window;
    auto made = std::make_unique<CItemCalendar>(&skin, frame.get());
    calendar = made.get();
    frame->AddItem(std::move(made));
    calendar->Set(L"x1", L"12");
    calendar->Set(L"y1", L"52");
    calendar->Set(L"w", L"406");
    calendar->Set(L"h", L"336");
    calendar->m_WeekdayHeight = 20;
    calendar->m_WeekNumberWidth = 28;
    calendar->m_EventMaxHeight = 13;
    calendar->m_EventAreaMargins.Clear();
    for (int margin : {1, 16, 1, 1})
      calendar->m_EventAreaMargins.Add(margin);
    for (eCalendarItems part : {CALENDAR_WEEKDAYS, CALENDAR_WEEKNUMS, CALENDAR_DAYS, CALENDAR_EXDAYS})
    {
      auto* look = new AppearanceItem();
      look->element = L"font.cal";
      look->color = L"230,230,230,255";
      look->align = ALIGN_TOP_CENTER;
      calendar->m_Appearances.AddAppearanceItem(part, look);
    }
    std::vector<std::unique_ptr<CItem>> templates;
    templates.push_back(BoxTemplate(&skin, frame.get()));
    calendar->SetItems(CALENDAR_EVENTTEXT, std::move(templates));
    calendar->m_Appearances.AddAppearanceItem(CALENDAR_EVENTTEXT, BoxText());
    frame->Create();
    frame->Initialize(false);
  }

  // The boxes are drawn by the window after the calendar.
  void Draw(wxImage& image)
  {
    benchmark::DoNotOptimize(calendar->Draw(image, true));
    for (const auto& box : calendar->m_EventBoxes) benchmark::DoNotOptimize(box->Draw(image, true));
  }
};

size_t Boxes(const CItemSchedule& schedule)
{
  size_t boxes = 0;
  for (const auto* group : {schedule.m_GridGroup.get(), schedule.m_AllDayGroup.get()})
    for (const auto& child : group->m_Children) boxes += dynamic_cast<CItemScheduleEvent*>(child.get()) ? 1 : 0;
  return boxes;
}

void WeekLayout(benchmark::State& state)
{
  Loaded();
  Week week;
  for (auto _ : state) week.schedule->Initialize(week.window);
  state.counters["boxes"] = static_cast<double>(Boxes(*week.schedule));
}

void WeekDraw(benchmark::State& state)
{
  Loaded();
  Week week;
  week.schedule->Initialize(week.window);
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(week.window);
    state.ResumeTiming();
    benchmark::DoNotOptimize(week.schedule->Draw(image, true));
  }
}

void WeekFrame(benchmark::State& state)
{
  Loaded();
  Week week;
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(week.window);
    state.ResumeTiming();
    week.schedule->Initialize(week.window);
    benchmark::DoNotOptimize(week.schedule->Draw(image, true));
  }
  state.counters["boxes"] = static_cast<double>(Boxes(*week.schedule));
}

// The most lanes a week row of the calendar needs.
int Lanes(CItemCalendar& calendar)
{
  int lanes = 0;
  wxDateTime day = calendar.GetFirstDrawnDate();
  for (int row = 0; row < 6; ++row)
  {
    CEventPositionArray positions;
    for (int d = 0; d < 7; ++d, day += wxDateSpan::Days(1)) calendar.GatherEvents(day, &positions);
    lanes = std::max(lanes, CItemSchedule::CheckEventOverlap(positions, true));
  }
  return lanes;
}

void Count(benchmark::State& state, BoxCalendar& large)
{
  state.counters["boxes"] = static_cast<double>(large.calendar->m_EventBoxes.size());
  state.counters["lanes"] = Lanes(*large.calendar);
}

void CalendarLayout(benchmark::State& state)
{
  Loaded();
  BoxCalendar large;
  for (auto _ : state) large.calendar->Initialize(large.window);
  Count(state, large);
}

void CalendarDraw(benchmark::State& state)
{
  Loaded();
  BoxCalendar large;
  large.calendar->Initialize(large.window);
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(large.window);
    state.ResumeTiming();
    large.Draw(image);
  }
}

void Frames(benchmark::State& state, BoxCalendar& large)
{
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(large.window);
    state.ResumeTiming();
    large.calendar->Initialize(large.window);
    large.Draw(image);
  }
  Count(state, large);
}

void CalendarFrame(benchmark::State& state)
{
  Loaded();
  BoxCalendar large;
  Frames(state, large);
}

void CalendarAllFrame(benchmark::State& state)
{
  Loaded();
  BoxCalendar large(L"");
  Frames(state, large);
}
}  // namespace

BENCHMARK(WeekLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(WeekDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(WeekFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(CalendarLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(CalendarDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(CalendarFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(CalendarAllFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench_harness::Run(argc, argv); }
