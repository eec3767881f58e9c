// The task list of a window over the 10,000-item calendar the model's
// benchmarks read, with 2,000 more tasks of its own: a quarter of them
// sub-tasks (some two levels deep), most in one or two of six categories.
// Sorted by category, then by due date. PLUMETRA_BENCH_ITEMS=100000 gives
// it the busy 100,000-item store instead (20,000 tasks). Run by hand under a
// display, in a Release or RelWithDebInfo build:
//   make bench_lists_todo && xvfb-run -a ./tests/lists/bench_lists_todo
//
//   Order    the listings' sub-task tree, header labels and two-key sort
//            (the records and their keys made beforehand, untimed)
//   Frame    a rebuild of records and rows (rows re-used), layout and
//            drawing, as a redraw of its window does; one frame is 16 ms
//   Build    the same rebuild and layout without drawing
//   Edited   a Frame after the first task listed moved to another due
//            date, as after an edit: the rows after it are found by key
//   First    a new window's first build, layout and drawing: every row
//            made, laid out and its text measured or bounded from nothing,
//            as at the start
//   FirstInGroup, FirstAfterLoadInGroup  the same with the list in a
//            scrolling group, as the default skins hold it: rows far below
//            the view are fitted after the first drawing
//   FirstAfterLoad  the same on tasks whose readings (times, sort keys,
//            fields, state) were never taken, as the program's first build
//            after a calendar's load meets them: the store's all-tasks
//            query reads every task
//   PreparedAfterLoad  FirstAfterLoadInGroup with the list's build
//            prepared first in steps, as a redraw in slices gives it turns
//            of its own: the time is the build after them; step_ms and
//            steps: the longest step and how many there were
//   Changed  one task's due date changed in the store, then the list's
//            build prepared in steps and its rows made, laid out and drawn,
//            as a redraw of the one window showing the change does: the
//            time is that last turn; step_ms and steps as above
// First and FirstAfterLoad count the heap the window holds after its first
// build ("kept", bytes in use by malloc); after a load that includes the
// readings the build took of the store's tasks.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <wx/image.h>

#include "common/BenchHarness.h"
#include "config/Config.h"
#include "lists/ItemListTodo.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskListBuild.h"
#include "model/TaskTree.h"
#include "skin/ElementFont.h"
#include "skin/ElementSolid.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemGroupScroll.h"
#include "windows/ItemImage.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"

namespace
{
using namespace skin_items_test;
using bench_harness::Blank;

const int c_OwnTasks = 2000;
const char* const c_Categories[] = {"Work", "Home", "Errands", "Garden", "Travel", "Reading"};

// The default skins' task list window, 250 x 230: real fonts, a separator
// and a progress bar. Rows past its bottom are laid out but not drawn.
struct TodoListWindow
{
  CItemsSkin skin;
  CRecordingHost host;
  std::unique_ptr<CWindowContainer> frame = std::make_unique<CWindowContainer>(L"Todo List", &skin, testing_seams::Views());
  CItemListTodo* list = nullptr;
  wxSize window{250, 230};

  // Held by `scroll` when made `inGroup`, as the default skins hold it.
  CItemGroupScroll* scroll = nullptr;

  explicit TodoListWindow(bool inGroup = false)
  {
    for (const wchar_t* id : {L"font.text", L"font.small"})
    {
      auto& element = skin.Add<CElementFont>(id);
      element.Set(L"face", L"DejaVu Sans");
      element.Set(L"size", id == wxString(L"font.text") ? L"9" : L"8");
    }
    skin.Add<CElementSolid>(L"rule");
    skin.Add<CElementSolid>(L"bar");
    frame->m_SkinSize = window;
    auto made = std::make_unique<CItemListTodo>(&skin, frame.get());
    list = made.get();
    list->Set(L"x1", L"10");
    list->Set(L"y1", L"38");
    list->Set(L"x2", L"240");
    list->Set(L"subtaskindent", L"12");
    const struct
    {
      unsigned long kind;
      const wchar_t* element;
      const wchar_t* padding;
    } rows[] = {{CItemListTodo::ROW_EMPTY, L"font.text", L"2,6,2,4"},
                {CItemListTodo::ROW_HEADER, L"font.text", L"0,4,0,2"},
                {CItemListTodo::ROW_ITEM, L"font.small", L"15,2,2,2"},
                {CItemListTodo::ROW_OVERDUE, L"font.small", L"15,2,2,2"},
                {CItemListTodo::ROW_COMPLETED, L"font.small", L"15,2,2,2"}};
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
    auto bar = std::make_unique<CItemImage>(&skin, frame.get());
    bar->m_Element = L"bar";
    for (const wchar_t* key : {L"x1", L"y1", L"x2", L"y2"})
      bar->Set(key, L"0");
    bar->Set(L"origin2", L"BOTTOM-RIGHT");
    list->SetProgressImage(std::move(bar));
    list->m_EmptyText = L"No tasks";
    if (inGroup)
      scroll = AddInScrollGroup(skin, *frame, std::move(made));
    else
      frame->AddItem(std::move(made));
  }

  // What the window shows of the list.
  wxRect Draw(wxImage& image) { return scroll ? scroll->Draw(image, true) : list->Draw(image, true); }
};

// Tasks with parents among the earlier ones, categories, priorities and
// progress.
std::string OwnTasks()
{
  std::string ics;
  char line[512];
  for (int i = 0; i < c_OwnTasks; ++i)
  {
    snprintf(line, sizeof line,
             "BEGIN:VTODO\r\nUID:own-%d@elsewhere\r\nDTSTAMP:20250101T000000Z\r\nSUMMARY:Own task %d\r\n"
             "DUE:2026%02d%02dT%02d0000\r\nPRIORITY:%d\r\n",
             i, i, 1 + i % 12, 1 + i % 28, i % 24, i % 10);
    ics += line;
    if (i % 7 != 6)
      ics += std::string("CATEGORIES:") + c_Categories[i % 6] + "\r\n";
    if (i % 9 == 0)
      ics += std::string("CATEGORIES:") + c_Categories[(i / 9) % 6] + "\r\n";
    if (i % 4 == 1 && i > 4)
    {
      // Every fourth a sub-task: of a top task, or of a sub-task.
      snprintf(line, sizeof line, "RELATED-TO:own-%d@elsewhere\r\n", i % 16 == 5 ? i - 4 : i - 1);
      ics += line;
    }
    if (i % 6 == 2)
      ics += "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:40\r\n";
    snprintf(line, sizeof line, "X-PLUMETRA-TASK-POSITION:%d\r\n", (i * 7919) % 100000 + 1);
    ics += line;
    ics += "END:VTODO\r\n";
  }
  return ics;
}

bench_harness::CBenchHost& Loaded()
{
  static bench_harness::CBenchHost* host = [] {
    std::string text = bench_calendar::CalendarText();
    text.insert(text.rfind("END:VCALENDAR"), OwnTasks());
    auto* loaded = &bench_harness::Loaded(text);
    CConfig& config = *CConfig::Current();
    config.m_TodoListSorting.Set(L"Items", L"Todo List", TODO_SORT_CATEGORY);
    config.m_TodoListSorting2.Set(L"Items", L"Todo List", TODO_SORT_DUE_DATE);
    return loaded;
  }();
  return *host;
}

void Order(benchmark::State& state)
{
  Loaded();
  TodoListWindow tasks;
  tasks.frame->Create();
  tasks.frame->Initialize(false);
  // The listings of the last build, as they were before the tree was made.
  std::vector<SortableTodoItem> listings;
  for (const SortableTodoItem& record : tasks.list->m_AllRecords)
  {
    listings.push_back(record);
    listings.back().m_ParentRecord = nullptr;
    listings.back().m_Children.clear();
  }
  // Category headers read no dates.
  struct NoDates : CTaskListBuild::View
  {
    wxString DateHeader(const wxDateTime&) override { return wxString(); }
    void RecordsMade(CalendarComponent*, size_t) override {}
  } view;
  CTaskListBuild::SharedValues values;
  const auto position = [&tasks](const wxString& uid) { return tasks.list->GetItemPosition(uid); };
  std::vector<SortableTodoItem> work;
  CSortableTodoItemArray records;
  size_t top = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    work = listings;
    records.clear();
    for (SortableTodoItem& record : work)
      records.push_back(&record);
    state.ResumeTiming();
    CTaskTree::Organize(records, &tasks.list->GetTaskManager(), position);
    CTaskListBuild::MakeHeaderLabels(TODO_SORT_CATEGORY, records, values, view);
    CTaskTree::Sort(records);
    top = records.size();
  }
  state.counters["listings"] = static_cast<double>(listings.size());
  state.counters["top"] = static_cast<double>(top);
}

void Frame(benchmark::State& state)
{
  Loaded();
  TodoListWindow tasks;
  // The first layout makes every row; the timed ones re-use them.
  tasks.frame->Create();
  tasks.frame->Initialize(false);
  wxImage image;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(tasks.window);
    state.ResumeTiming();
    tasks.frame->Create();
    tasks.frame->Initialize(false);
    benchmark::DoNotOptimize(tasks.list->Draw(image, true));
  }
  state.counters["records"] = static_cast<double>(tasks.list->m_AllRecords.size());
  state.counters["rows"] = static_cast<double>(tasks.list->m_Groups.size());
}

void Edited(benchmark::State& state)
{
  Loaded();
  TodoListWindow tasks;
  tasks.frame->Create();
  tasks.frame->Initialize(false);
  // The first task listed: every row after it is found by key.
  CalendarComponent* task = nullptr;
  for (size_t i = 0; i < tasks.list->m_Components.GetCount() && !task; ++i)
    task = tasks.list->m_Components[i];
  if (!task)
  {
    state.SkipWithError("no task to edit");
    return;
  }
  wxImage image;
  bool later = false;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(tasks.window);
    // In place, as the store changes a task: its cached reading goes.
    icalcomponent* ical = task->m_Component.get();
    later = !later;
    icalcomponent_set_due(ical, icaltime_from_string(later ? "20261120T090000" : "20260105T090000"));
    task->m_Times.Reset();
    state.ResumeTiming();
    tasks.frame->Create();
    tasks.frame->Initialize(false);
    benchmark::DoNotOptimize(tasks.list->Draw(image, true));
  }
}

// A new window's first build; with `unread`, on tasks whose readings were
// all dropped before, as after a load.
void FirstBuild(benchmark::State& state, bool unread, bool inGroup = false)
{
  CCalendarManager& store = Loaded().m_Store;
  wxImage image;
  size_t rows = 0;
  double kept = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    if (unread)
      for (CalendarComponent* task : store.m_Tasks)
        task->m_Times.Reset();
    auto tasks = std::make_unique<TodoListWindow>(inGroup);
    image = Blank(tasks->window);
    const size_t heapBefore = mallinfo2().uordblks;
    state.ResumeTiming();
    tasks->frame->Create();
    tasks->frame->Initialize(false);
    benchmark::DoNotOptimize(tasks->Draw(image));
    state.PauseTiming();
    kept = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
    rows = tasks->list->m_Groups.size();
    tasks.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["kept"] = benchmark::Counter(kept, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

void First(benchmark::State& state)
{
  FirstBuild(state, false);
}

void FirstAfterLoad(benchmark::State& state)
{
  FirstBuild(state, true);
}

void FirstInGroup(benchmark::State& state)
{
  FirstBuild(state, false, true);
}

void FirstAfterLoadInGroup(benchmark::State& state)
{
  FirstBuild(state, true, true);
}

void PreparedAfterLoad(benchmark::State& state)
{
  CCalendarManager& store = Loaded().m_Store;
  wxImage image;
  double longest = 0;
  int steps = 0;
  size_t rows = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    for (CalendarComponent* task : store.m_Tasks)
      task->m_Times.Reset();
    auto tasks = std::make_unique<TodoListWindow>(true);
    image = Blank(tasks->window);
    const bench_harness::PreparedSteps prepared =
        bench_harness::PrepareInSteps([&] { return tasks->list->PrepareBuildStep(); });
    longest = prepared.longestMs;
    steps = prepared.steps;
    state.ResumeTiming();
    tasks->frame->Create();
    tasks->frame->Initialize(false);
    benchmark::DoNotOptimize(tasks->Draw(image));
    state.PauseTiming();
    rows = tasks->list->m_Groups.size();
    tasks.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["step_ms"] = longest;
  state.counters["steps"] = steps;
}

void Changed(benchmark::State& state)
{
  Loaded();
  TodoListWindow tasks(true);
  tasks.frame->Create();
  tasks.frame->Initialize(false);
  wxString uid;
  for (size_t i = 0; i < tasks.list->m_Components.GetCount() && uid.empty(); ++i)
    if (CalendarComponent* task = tasks.list->m_Components[i])
      uid = CUtil::GetGUID(task->m_Component.get());
  if (uid.empty())
  {
    state.SkipWithError("no task to change");
    return;
  }
  CCalendarManager& store = tasks.list->GetCalendars();
  wxImage image;
  double longest = 0;
  int steps = 0;
  bool later = false;
  for (auto _ : state)
  {
    state.PauseTiming();
    image = Blank(tasks.window);
    later = !later;
    // A copy replaces it, as an edit's does.
    CalendarComponent* task = store.GetComponent(uid);
    IcalComponentPtr copy(icalcomponent_new_clone(task->m_Component.get()));
    icalcomponent_set_due(copy.get(), icaltime_from_string(later ? "20261120T090000" : "20260105T090000"));
    store.AddComponent(std::move(copy), task->m_Handlers, CCalendarManager::MODE_OVERWRITE);
    bool allWritten = true;
    store.FlushComponents(allWritten);
    const bench_harness::PreparedSteps prepared =
        bench_harness::PrepareInSteps([&] { return tasks.list->PrepareBuildStep(); });
    longest = std::max(longest, prepared.longestMs);
    steps = prepared.steps;
    state.ResumeTiming();
    tasks.frame->Create();
    tasks.frame->Initialize(false);
    benchmark::DoNotOptimize(tasks.Draw(image));
  }
  state.counters["step_ms"] = longest;
  state.counters["steps"] = steps;
}

void Build(benchmark::State& state)
{
  Loaded();
  TodoListWindow tasks;
  tasks.frame->Create();
  tasks.frame->Initialize(false);
  for (auto _ : state)
  {
    tasks.frame->Create();
    tasks.frame->Initialize(false);
  }
  state.counters["rows"] = static_cast<double>(tasks.list->m_Groups.size());
}
}  // namespace

BENCHMARK(Order)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Unit(benchmark::kMillisecond);
BENCHMARK(Edited)->Unit(benchmark::kMillisecond);
BENCHMARK(First)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstAfterLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstInGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstAfterLoadInGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(PreparedAfterLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(Changed)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench_harness::Run(argc, argv); }
