#include "lists/ItemListTodo.h"

#include <climits>
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <libical/ical.h>
#include <wx/translation.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "model/TaskDrop.h"
#include "model/TaskSortKey.h"
#include "model/TaskTree.h"
#include "model/TaskManager.h"
#include "model/TimeConverter.h"
#include "skin/Skin.h"
#include "util/Clock.h"
#include "util/Collections.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "util/CalendarDay.h"

namespace
{
using calendar_day::MidnightOf;
bool StartsWithNoCase(const wxString& key, const wchar_t* prefix, wxString& rest)
{
  const size_t length = wxStrlen(prefix);
  if (!key.Left(length).IsSameAs(prefix, false))
    return false;
  rest = key.Mid(length);
  return true;
}

wxDateTime DueTime(CCalendarManager& calendars, CalendarComponent* task)
{
  if (!task || !task->m_Component)
    return wxDateTime();
  return calendars.GetDueTime(task);
}

wxDateTime StartTime(CCalendarManager& calendars, CalendarComponent* task)
{
  if (!task)
    return wxDateTime();
  return calendars.CalculateTaskStartTime(task, CClock::Now());
}

// The order of the status groups: needs action (and any other), in
// progress, completed, cancelled.
long StatusRank(int status)
{
  switch (status)
  {
    case ICAL_STATUS_INPROCESS: return 1;
    case ICAL_STATUS_COMPLETED: return 2;
    case ICAL_STATUS_CANCELLED: return 3;
    default: return 0;
  }
}

// The order of the priority groups: high (1-4), medium (5), low (6-9),
// none (0).
long PriorityRank(int priority)
{
  if (priority == 0)
    return 3;
  if (priority == 5)
    return 1;
  return priority > 5 ? 2 : 0;
}

// When the timer must look at a top-level record again: the due time of a
// task that was neither overdue, done nor cancelled at the build; invalid
// for the others.
wxDateTime WatchedDue(const SortableTodoItem& record)
{
  return record.m_Component && !record.m_Overdue ? record.m_DueWatch : wxDateTime();
}

// How many places ahead the build asks for the records it reads next. A
// large list's task records, and its own records in their sorted order, lie
// far apart: each read alone waits on memory.
const size_t c_ReadAhead = 4;

// Asks for the parts of a task record that the build reads first.
void PrefetchTask(const CalendarComponent* task)
{
  if (!task)
    return;
  __builtin_prefetch(&task->m_Component);
  __builtin_prefetch(&task->m_Times);
}
}  // namespace

// ---- Construction ----

CItemListTodo::CItemListTodo(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
  // Headers have no GUID: kept, they keep their fitted text between builds.
  m_KeepSpareRows = true;
  m_RowsOnDemand = true;
}

CItemListTodo::CItemListTodo(const CItemListTodo* other) : CItemList(other)
{
  if (other->m_ProgressImage)
    m_ProgressImage = std::make_unique<CItemImage>(other->m_ProgressImage.get());
}

CItemListTodo::~CItemListTodo()
{
  // The rows go with the list base; the drag must not reach for them.
  EndDrag();
  m_Records.clear();
  m_AllRecords.clear();
}

std::unique_ptr<CItem> CItemListTodo::Duplicate()
{
  return std::make_unique<CItemListTodo>(this);
}

wxString CItemListTodo::SkinName() const
{
  return m_Window ? m_Window->GetSkinName() : wxString();
}

wxString CItemListTodo::WindowName() const
{
  return m_Window ? m_Window->m_Name : wxString();
}

wxString CItemListTodo::GetWindowKey() const
{
  return (m_Skin ? m_Skin->GetSkinName() : SkinName()) + L"::" + WindowName();
}

eTodoListSorting CItemListTodo::PrimaryKey() const
{
  return Context().settings.GetTodoListSorting(SkinName(), WindowName(), true);
}

CTaskManager& CItemListTodo::GetTaskManager() const
{
  return Context().tasks;
}

void CItemListTodo::SetProgressImage(std::unique_ptr<CItemImage> image)
{
  m_ProgressImage = std::move(image);
}

void CItemListTodo::SetWindow(CWindowContainer* window)
{
  CItemList::SetWindow(window);
  if (m_ProgressImage)
    m_ProgressImage->SetWindow(window);
}

void CItemListTodo::ShowTodayOnly()
{
  CConfig& config = Context().settings;
  if (!m_Window)
    return;
  const wxString skin = m_Window->GetSkinName(), window = m_Window->m_Name;
  // What the user chose for the window stands.
  for (CConfigSetting<bool>* setting :
       {&config.m_TodoListHideComing, &config.m_TodoListHideCanceled, &config.m_TodoListHideCompleted})
    if (!setting->HasValue(skin, window))
      setting->Set(skin, window, true);
}

wxString CItemListTodo::GetPriorityText(int priority)
{
  if (priority == 0)
    return _("None");
  if (priority == 5)
    return _("Medium");
  if (priority > 5)
    return _("Low");
  return _("High");
}

wxString CItemListTodo::GetStatusText(int status)
{
  switch (status)
  {
    case ICAL_STATUS_COMPLETED:
      return _("Completed");
    case ICAL_STATUS_NEEDSACTION:
      return _("Needs Action");
    case ICAL_STATUS_CANCELLED:
      return _("Cancelled");
    case ICAL_STATUS_INPROCESS:
      return _("In Progress");
    default:
      return wxString();
  }
}

// ---- Keys ----

const std::vector<CItemList::KindPrefix>& CItemListTodo::KindPrefixes() const
{
  static const std::vector<KindPrefix> prefixes = {
      {L"header.", ROW_HEADER},
      {L"item.", ROW_ITEM},
      {L"empty.", ROW_EMPTY},
      {L"duetodayitem.", ROW_DUE_TODAY},
      {L"overdueitem.", ROW_OVERDUE},
      {L"completeditem.", ROW_COMPLETED},
      {L"cancelleditem.", ROW_CANCELLED},
      {L"lowpriorityitem.", ROW_LOW_PRIORITY},
      {L"mediumpriorityitem.", ROW_MEDIUM_PRIORITY},
      {L"highpriorityitem.", ROW_HIGH_PRIORITY},
  };
  return prefixes;
}

void CItemListTodo::Set(const wxString& key, const wxString& value)
{
  if (key.IsSameAs(L"empty.text", false))
  {
    m_EmptyText = value;
    return;
  }
  wxString rest;
  if (m_ProgressImage && StartsWithNoCase(key, L"progressbar.", rest))
  {
    m_ProgressImage->Set(rest, value);
    return;
  }
  if (key.IsSameAs(L"subtaskindent", false))
  {
    long indent = 0;
    m_Indent = value.ToLong(&indent) && indent >= INT_MIN && indent <= INT_MAX ? static_cast<int>(indent) : 0;
    if (m_Layer)
      m_Layer->dirty = true;
    return;
  }
  CItemList::Set(key, value);
}

wxString CItemListTodo::Get(const wxString& key)
{
  if (key.IsSameAs(L"count", false))
    return wxString::Format(L"%i", static_cast<int>(m_Records.size()));
  if (key.IsSameAs(L"empty.text", false))
    return m_EmptyText;
  wxString rest;
  if (m_ProgressImage && StartsWithNoCase(key, L"progressbar.", rest))
    return m_ProgressImage->Get(rest);
  if (key.IsSameAs(L"subtaskindent", false))
    return wxString::Format(L"%i", m_Indent);
  return CItemList::Get(key);
}

// ---- Building ----

bool CItemListTodo::BuildInputs::operator==(const BuildInputs& other) const
{
  const auto sameText = [](const TextSettings& a, const TextSettings& b) {
    return a.showTime == b.showTime && a.showLocation == b.showLocation && a.showCalendar == b.showCalendar &&
           a.showDue == b.showDue && a.primary == b.primary && a.timeFormat == b.timeFormat &&
           a.dateFormat == b.dateFormat && a.duePattern == b.duePattern;
  };
  return hasWindow == other.hasWindow && includedCalendars == other.includedCalendars &&
         excludedCalendars == other.excludedCalendars && includedCategories == other.includedCategories &&
         excludedCategories == other.excludedCategories && coming == other.coming && today == other.today &&
         primary == other.primary && secondary == other.secondary && reversePrimary == other.reversePrimary &&
         reverseSecondary == other.reverseSecondary && emptyAtTop == other.emptyAtTop &&
         hideCompleted == other.hideCompleted && hideCanceled == other.hideCanceled && hideComing == other.hideComing &&
         headerFormat == other.headerFormat && sameText(text, other.text) && states == other.states &&
         window == other.window && categories == other.categories &&
         categoriesRevision == other.categoriesRevision && categoryMode == other.categoryMode;
}

CItemListTodo::BuildInputs CItemListTodo::ReadBuildInputs()
{
  BuildInputs inputs;
  CConfig& config = Context().settings;
  const wxString skin = SkinName(), window = WindowName();
  const auto flag = [&](const CConfigSetting<bool> CConfig::*member) {
    return (config.*member).Get(skin, window);
  };
  inputs.hasWindow = m_Window != nullptr;
  if (m_Window)
  {
    inputs.includedCalendars = Settings().IncludedCalendars();
    inputs.excludedCalendars = Settings().ExcludedCalendars();
    inputs.includedCategories = Settings().IncludedCategories();
    inputs.excludedCategories = Settings().ExcludedCategories();
    inputs.coming = Settings().TodoListShowComingTasks();
    inputs.headerFormat = Settings().TodoListHeaderFormat();
  }
  inputs.today = MidnightOf(CClock::Now());
  inputs.primary = config.GetTodoListSorting(skin, window, true);
  inputs.secondary = config.GetTodoListSorting(skin, window, false);
  if (inputs.secondary == inputs.primary)
    inputs.secondary = TODO_SORT_ALPHABETICAL;
  inputs.reversePrimary = flag(&CConfig::m_TodoListReversePrimarySorting);
  inputs.reverseSecondary = flag(&CConfig::m_TodoListReverseSecondarySorting);
  inputs.emptyAtTop = flag(&CConfig::m_TodoListEmptyAtTop);
  inputs.hideCompleted = flag(&CConfig::m_TodoListHideCompleted);
  inputs.hideCanceled = flag(&CConfig::m_TodoListHideCanceled);
  inputs.hideComing = flag(&CConfig::m_TodoListHideComing);
  inputs.text = ReadTextSettings();
  inputs.states = GetTaskManager().m_TaskStates;
  inputs.window = window;
  if (m_Skin)
  {
    inputs.categories = &m_Skin->m_Categories;
    inputs.categoriesRevision = m_Skin->m_Categories.Revision();
  }
  inputs.categoryMode = CAppearanceContainer::CategoryMode();
  return inputs;
}

std::unique_ptr<CItemListTodo::PendingBuild> CItemListTodo::StartBuild()
{
  auto build = std::make_unique<PendingBuild>();
  build->inputs = ReadBuildInputs();
  build->text = build->inputs.text;
  build->filter = WindowFilter();
  // The records of the build point at these; the last build's records are
  // read for their tasks and due times only, never for these.
  m_BuildValues.Clear();
  // Any change of the store from here on leaves what is made stale.
  m_PendingStale = false;
  m_StoreWatch.Follow(&GetCalendars());
  return build;
}

bool CItemListTodo::StepBuild(PendingBuild& build, size_t most)
{
  CCalendarManager& calendars = GetCalendars();
  const BuildInputs& inputs = build.inputs;
  switch (build.stage)
  {
    case PendingBuild::READINGS:
    {
      // Which tasks of the model have sub-tasks, found once: asked task by
      // task the model walks every task each time. The tree marks their
      // records. The walk takes the store's first readings of each task
      // (fields, state, due time), which the query and the records read
      // again: after a load none is taken yet.
      const CComponentArray& all = calendars.m_Tasks;
      const size_t end = std::min(all.GetCount(), build.next + most);
      for (size_t i = build.next; i < end; ++i)
      {
        if (i + c_ReadAhead < end)
          PrefetchTask(all[i + c_ReadAhead]);
        CalendarComponent* task = all[i];
        if (!task || !task->m_Component)
          continue;
        const wxString& parent = CCalendarManager::GetFields(task).m_RelatedTo;
        if (!parent.empty())
          build.parents.push_back(&parent);
        calendars.GetComponentStatus(task);
        calendars.GetDueTime(task);
      }
      build.next = end;
      if (end >= all.GetCount())
      {
        build.next = 0;
        build.stage = PendingBuild::QUERY;
      }
      return true;
    }
    case PendingBuild::QUERY:
    {
      // In the store's order: the records are sorted by keys of their own,
      // and the query's order, which costs a sort of every task, is looked
      // for only where two records tie on them.
      calendars.GetTasks(build.listed, &build.filter);
      if (inputs.coming > 0)
      {
        const wxDateTime limit = inputs.today + wxDateSpan::Days(inputs.coming);
        for (size_t i = 0; i < build.listed.GetCount(); ++i)
        {
          const wxDateTime start = StartTime(calendars, build.listed[i]);
          if (start.IsValid())
          {
            if (start < limit)
              build.soon.Add(build.listed[i]);
            continue;
          }
          const wxDateTime due = DueTime(calendars, build.listed[i]);
          if (!due.IsValid() || due < limit)
            build.soon.Add(build.listed[i]);
        }
      }
      const CComponentArray& tasks = build.Tasks();
      // A task grouped under several values has a further record per group:
      // room for every listing, so that the array never moves.
      size_t listings = tasks.GetCount();
      if (inputs.primary == TODO_SORT_CATEGORY || inputs.primary == TODO_SORT_CALENDAR)
        for (size_t i = 0; i < tasks.GetCount(); ++i)
          if (tasks[i] && tasks[i]->m_Component)
          {
            const size_t groups = inputs.primary == TODO_SORT_CATEGORY
                                      ? CCalendarManager::GetFields(tasks[i]).m_Categories.size()
                                      : tasks[i]->m_Handlers.GetCount();
            listings += groups > 1 ? groups - 1 : 0;
          }
      build.all.reserve(listings);
      build.readings.reserve(listings);
      build.stage = PendingBuild::RECORDS;
      return true;
    }
    case PendingBuild::RECORDS:
    {
      const CComponentArray& tasks = build.Tasks();
      const size_t end = std::min(tasks.GetCount(), build.next + most);
      MakeRecords(build, build.next, end);
      build.next = end;
      if (end >= tasks.GetCount())
        build.stage = PendingBuild::ORDER;
      return true;
    }
    case PendingBuild::ORDER:
    {
      // Each task's records in the order they were made: its first listing,
      // then one per further group.
      CSortableTodoItemArray& records = build.records;
      records.reserve(build.all.size());
      for (SortableTodoItem& record : build.all) records.push_back(&record);
      m_Parents.swap(build.parents);
      OrganizeTaskHierarchy(records);
      // Its views last for the build only.
      m_Parents.clear();
      CreateHeaderLabels(inputs.primary, records);
      SortArray(records);
      SortTiesAsQueried(build.listed, records);
      build.stage = PendingBuild::DONE;
      return false;
    }
    case PendingBuild::DONE: break;
  }
  return false;
}

void CItemListTodo::MakeRecords(PendingBuild& build, size_t from, size_t to)
{
  CCalendarManager& calendars = GetCalendars();
  const BuildInputs& inputs = build.inputs;
  const eTodoListSorting primary = inputs.primary;
  const CComponentArray& tasks = build.Tasks();
  std::vector<SortableTodoItem>& all = build.all;
  for (size_t i = from; i < to; ++i)
  {
    if (i + c_ReadAhead < to)
      PrefetchTask(tasks[i + c_ReadAhead]);
    CalendarComponent* task = tasks[i];
    if (!task || !task->m_Component)
      continue;
    const int status = calendars.GetComponentStatus(task);
    if ((status == ICAL_STATUS_COMPLETED && inputs.hideCompleted) ||
        (status == ICAL_STATUS_CANCELLED && inputs.hideCanceled))
      continue;
    if (inputs.hideComing)
    {
      const wxDateTime start = StartTime(calendars, task);
      if (start.IsValid() && MidnightOf(start) > inputs.today)
        continue;
    }
    const size_t made = all.size();
    SortableTodoItem* record = &all.emplace_back();
    record->m_Due = DueTime(calendars, task);
    // Swapped in: wxString has no move, and assigning copied every text.
    wxString text = CreateTodoString(task, record->m_Due, build.text);
    record->m_Text.swap(text);
    record->m_Component = task;
    record->m_Uid = &CCalendarManager::GetFields(task).m_Uid;
    record->m_PrimaryKey = primary;
    record->m_SecondaryKey = inputs.secondary;
    record->m_ReversePrimary = inputs.reversePrimary;
    record->m_ReverseSecondary = inputs.reverseSecondary;
    record->m_EmptyAtTop = inputs.emptyAtTop;
    record->m_Order = made;
    const wxArrayString& groups = MakeSortKeys(*record, primary, inputs.secondary);
    record->m_Shared = groups.size() > 1;
    const auto listAs = [this, primary](SortableTodoItem& listing, const wxString& group) {
      listing.m_GroupValue = m_BuildValues.Text(group);
      listing.m_PrimarySort =
          CTaskSortKey::FromText(primary == TODO_SORT_CATEGORY ? wxGetTranslation(group) : group);
    };
    for (size_t g = 1; g < groups.size(); ++g)
    {
      // Found again by place, should the array move after all.
      all.push_back(all[made]);
      all.back().m_Order = all.size() - 1;
      listAs(all.back(), groups[g]);
    }
    if (!groups.empty())
      listAs(all[made], groups[0]);
    // Read here, where the task was just read: the row may be made turns
    // later, with the task's memory long gone from the cache.
    const ComponentFields& fields = CCalendarManager::GetFields(task);
    RowReading reading;
    reading.status = status;
    reading.priority = fields.m_Priority;
    reading.uid = fields.m_Uid;
    reading.url = fields.m_Url.empty() ? nullptr : &fields.m_Url;
    if (m_Skin)
      reading.categoryLooks = KeepLooks(build.categoryLooks,
                                        m_Skin->m_Categories.CreateCategoryAppearance(task, 4, inputs.window));
    build.readings.resize(all.size(), reading);
  }
}

const COwnedAppearanceItems* CItemListTodo::KeepLooks(LooksSets& sets, COwnedAppearanceItems looks)
{
  if (looks.empty())
    return nullptr;
  const size_t hash = LooksHash(looks);
  const auto range = sets.equal_range(hash);
  for (auto kept = range.first; kept != range.second; ++kept)
    if (SameLooks(*kept->second, looks))
      return kept->second.get();
  auto made = std::make_unique<const COwnedAppearanceItems>(std::move(looks));
  const COwnedAppearanceItems* kept = made.get();
  sets.emplace(hash, std::move(made));
  return kept;
}

bool CItemListTodo::PrepareBuildStep()
{
  // A change since the preparation began: it starts again.
  if (m_Pending && (m_PendingStale || !(m_Pending->inputs == ReadBuildInputs())))
    m_Pending.reset();
  if (m_Pending && m_Pending->stage == PendingBuild::DONE)
    return false;
  if (!m_Pending)
  {
    m_Pending = StartBuild();
    return true;
  }
  StepBuild(*m_Pending, std::max<size_t>(m_TasksPerPrepareStep, 1));
  return true;
}

void CItemListTodo::Create(bool reload)
{
  // The rows the drag points at go now.
  EndDrag();
  // Its keys view the records' UIDs.
  m_Listings.clear();
  // The records prepared over earlier turns serve while the store, the
  // settings and the collapsed trees they were made from are unchanged;
  // otherwise, or with none prepared, the build makes them now.
  std::unique_ptr<PendingBuild> build = std::move(m_Pending);
  if (build && !m_PendingStale && build->stage == PendingBuild::DONE && build->inputs == ReadBuildInputs())
  {
    CLog::DebugArgs(L"Task list %s: rows made from the records prepared ahead", WindowName());
  }
  else
  {
    build = StartBuild();
    while (StepBuild(*build, SIZE_MAX))
    {
    }
  }
  m_PendingStale = false;
  m_Records.clear();
  m_AllRecords.clear();
  m_AllRecords = std::move(build->all);
  m_RowReadings = std::move(build->readings);
  m_CategoryLooks = std::move(build->categoryLooks);
  m_Records = std::move(build->records);
  build.reset();
  // A task listed under several groups has a row per listing: each is kept
  // under its own key, or only the first would be re-used.
  NumberFurtherListings();
  ResetGroups();
  m_Components.Clear();

  m_BuildWindowName = WindowName();
  // The skin's looks may have changed since the last build.
  m_PlainLooks.clear();
  m_CategoryRowLooks.clear();
  m_BuildMultiline = m_Window ? Settings().ShowFullTodoSummary() : true;

  m_BuildNow = CClock::Now();
  // A row per record at most, beside the headers and separators: grown row
  // by row, both arrays were copied a dozen times over.
  m_Groups.reserve(m_AllRecords.size() + 16);
  m_Components.reserve(m_AllRecords.size() + 16);
  wxString label;
  bool anyTask = false;
  for (size_t k = 0; k < m_Records.size(); ++k)
  {
    // Two steps: a record's task is asked for once the record itself came.
    if (k + 2 * c_ReadAhead < m_Records.size())
      __builtin_prefetch(m_Records[k + 2 * c_ReadAhead]);
    if (k + c_ReadAhead < m_Records.size())
      PrefetchTask(m_Records[k + c_ReadAhead]->m_Component);
    SortableTodoItem* record = m_Records[k];
    if (record->m_Text.empty())
      continue;
    static const wxString c_None;
    const wxString& header = record->m_HeaderLabel ? *record->m_HeaderLabel : c_None;
    // Most records share the header of the one before: equal texts need no
    // comparison without case.
    if (header != label && !header.IsSameAs(label, false))
    {
      label = header;
      if (!m_Groups.empty())
      {
        if (auto separator = CreateGroupSeparator())
        {
          AddGroupItem(std::move(separator));
          m_Components.Add(nullptr);
        }
      }
      if (auto header = CreateGroupItem(ROW_HEADER, wxString()))
      {
        SetRowText(*header, label);
        header->m_Value = record->m_GroupValue ? *record->m_GroupValue : wxVariant();
        header->m_Depth = 0;
        AddGroupItem(std::move(header));
        m_Components.Add(nullptr);
      }
    }
    if (AddGroupItems(record, 0))
      anyTask = true;
  }

  if (anyTask)
  {
    m_SmartHideStatus = m_Visible ? SMART_HIDE_SOMETHING_TO_SHOW : SMART_HIDE_NOTHING_TO_SHOW;
  }
  else
  {
    m_SmartHideStatus = SMART_HIDE_NOTHING_TO_SHOW;
    if (Context().settings.m_ShowEmptyListText.Get(SkinName(), WindowName()) && !m_EmptyText.empty())
    {
      if (auto row = CreateGroupItem(ROW_EMPTY, wxString()))
      {
        SetRowText(*row, wxGetTranslation(m_EmptyText));
        AddGroupItem(std::move(row));
        m_Components.Add(nullptr);
      }
    }
  }
  // The rows are made: what is left of the readings are the rows' old UIDs.
  std::vector<RowReading>().swap(m_RowReadings);
  m_CategoryRowLooks.clear();
  m_CategoryLooks.clear();
  // From the instant the rows were told at: a task falling due since then
  // is watched, and turns its row overdue at the next tick.
  m_NextChange = EarliestWatch(m_Records, m_BuildNow, WatchedDue);
  CItemList::Create(reload);
}

wxString CItemListTodo::CreateTodoString(CalendarComponent* task)
{
  return CreateTodoString(task, DueTime(GetCalendars(), task));
}

wxString CItemListTodo::CreateTodoString(CalendarComponent* task, const wxDateTime& due)
{
  TextSettings settings = ReadTextSettings();
  return CreateTodoString(task, due, settings);
}

CItemListTodo::TextSettings CItemListTodo::ReadTextSettings()
{
  TextSettings settings;
  settings.primary = PrimaryKey();
  settings.duePattern = _("[Due %x]");
  CConfig& config = Context().settings;
  const wxString skin = SkinName(), window = WindowName();
  settings.showTime = Settings().TodoListShowTime();
  settings.showLocation = Settings().TodoListShowLocation();
  settings.showCalendar = Settings().TodoListShowCalendar();
  settings.showDue = Settings().TodoListShowDueTime();
  settings.timeFormat = config.m_TimeFormat.m_Value;
  settings.dateFormat = config.m_DateFormat.m_Value;
  return settings;
}

wxString CItemListTodo::CreateTodoString(CalendarComponent* task, const wxDateTime& due, TextSettings& settings)
{
  wxString time;
  if (settings.showTime)
  {
    wxDateTime start, end;
    bool allDay = false;
    CTimeConverter::GetStartAndEndTimes(task, start, end, allDay, false);
    const eTodoListSorting key = settings.primary;
    const wxDateTime at = key == TODO_SORT_DUE_DATE ? end : (key == TODO_SORT_START_DATE ? start : wxDateTime());
    if (at.IsValid() && !allDay)
      time = CUtil::FormatTime(at, settings.timeFormat) + L" ";
  }
  const ComponentFields& fields = CCalendarManager::GetFields(task);
  const bool location = settings.showLocation && !fields.m_Location.empty();
  wxString names;
  if (settings.showCalendar)
  {
    for (size_t i = 0; i < task->m_Handlers.GetCount(); ++i)
    {
      if (!task->m_Handlers[i])
        continue;
      if (!names.empty())
        names += L", ";
      names += task->m_Handlers[i]->m_CalendarId;
    }
  }
  const bool dueShown = settings.showDue && due.IsValid();
  if (dueShown)
  {
    const wxLongLong_t instant = due.GetValue().GetValue();
    if (settings.lastDueText.empty() || instant != settings.lastDue)
    {
      wxString part = settings.duePattern;
      part.Replace(L"%x", CUtil::FormatDate(due, settings.dateFormat));
      settings.lastDueText = L" " + part;
      settings.lastDue = instant;
    }
  }
  // Its whole length at once: grown part by part, most rows' texts were
  // copied again on the way, and the row that takes the text over keeps
  // its room.
  wxString text;
  text.reserve(time.length() + fields.m_Brief.length() + (location ? fields.m_Location.length() + 3 : 0) +
               (settings.showCalendar ? names.length() + 3 : 0) + (dueShown ? settings.lastDueText.length() : 0));
  text += time;
  text += fields.m_Brief;
  CUtil::ReplaceKeywords(text, due);
  if (location)
  {
    text += L" (";
    text += fields.m_Location;
    text += L")";
  }
  if (settings.showCalendar)
  {
    text += L" [";
    text += names;
    text += L"]";
  }
  if (dueShown)
    text += settings.lastDueText;
  return text;
}

const wxArrayString& CItemListTodo::MakeSortKeys(SortableTodoItem& record, eTodoListSorting primary,
                                                 eTodoListSorting secondary)
{
  static const wxArrayString c_NoGroups;
  CalendarComponent* task = record.m_Component;
  CCalendarManager& calendars = GetCalendars();
  const wxArrayString* groups = &c_NoGroups;
  // The secondary key only orders: the record's group is the primary's,
  // which a new task of the group and a drop into it read. A secondary key
  // that is the primary orders nothing the primary left tied: it is left
  // empty, which ties, rather than made again from the same value.
  for (const bool first : {true, false})
  {
    if (!first && secondary == primary)
      break;
    const eTodoListSorting key = first ? primary : secondary;
    CTaskSortKey& sort = first ? record.m_PrimarySort : record.m_SecondarySort;
    const auto ranked = [&](long rank) {
      if (first)
        record.m_GroupValue = m_BuildValues.Number(rank);
      sort = CTaskSortKey::FromNumber(rank);
    };
    switch (key)
    {
      case TODO_SORT_ALPHABETICAL: sort = CTaskSortKey::FromText(record.m_Text); break;
      case TODO_SORT_CATEGORY:
      case TODO_SORT_CALENDAR:
      {
        if (key == TODO_SORT_CALENDAR)
        {
          m_CalendarNames.clear();
          for (size_t i = 0; i < task->m_Handlers.GetCount(); ++i)
            if (task->m_Handlers[i])
              m_CalendarNames.Add(task->m_Handlers[i]->m_CalendarId);
        }
        const wxArrayString& names =
            key == TODO_SORT_CATEGORY ? CCalendarManager::GetFields(task).m_Categories : m_CalendarNames;
        // A primary key's listings get their keys from their groups; the
        // secondary reads the first.
        sort = CTaskSortKey::FromText(first || names.empty() ? wxString() : wxString(wxGetTranslation(names[0])));
        if (first)
          groups = &names;
        break;
      }
      case TODO_SORT_DUE_DATE:
        if (first)
          record.m_GroupValue = m_BuildValues.Date(calendars.GetDueDay(task));
        sort = CTaskSortKey::FromDate(record.m_Due);
        break;
      case TODO_SORT_START_DATE:
      {
        const wxDateTime time = StartTime(calendars, task);
        if (first)
          record.m_GroupValue = m_BuildValues.Date(MidnightOf(time));
        sort = CTaskSortKey::FromDate(time);
        break;
      }
      case TODO_SORT_STATUS:
        ranked(StatusRank(calendars.GetComponentStatus(task)));
        break;
      case TODO_SORT_PRIORITY: ranked(PriorityRank(CCalendarManager::GetFields(task).m_Priority)); break;
      case TODO_SORT_LOCATION:
      {
        const wxString& location = CCalendarManager::GetFields(task).m_Location;
        if (first)
          record.m_GroupValue = m_BuildValues.Text(location);
        sort = CTaskSortKey::FromText(location);
        break;
      }
      case TODO_SORT_CUSTOM:
      {
        // Positions are unsigned: a negative one (a foreign file's) sorts
        // as none.
        const wxLongLong_t position = GetItemPosition(*record.m_Uid);
        sort = CTaskSortKey::FromNumber(position < 0 ? 0 : position);
        break;
      }
      default: sort = CTaskSortKey::FromText(wxString()); break;
    }
  }
  return *groups;
}

void CItemListTodo::SortTiesAsQueried(const CComponentArray& listed, CSortableTodoItemArray& records)
{
  CCalendarManager& calendars = GetCalendars();
  CSortableTodoItemArray tied = CTaskTree::Ties(records);
  if (tied.empty())
    return;
  // The tied tasks once each, in the query's order as `listed` has it:
  // records are made in that order, a task's listings one after the other.
  std::sort(tied.begin(), tied.end(),
            [](const SortableTodoItem* a, const SortableTodoItem* b) { return a->m_Order < b->m_Order; });
  CComponentArray tasks;
  for (size_t i = 0; i < tied.size(); ++i)
    if (i == 0 || tied[i]->m_Component != tied[i - 1]->m_Component)
      tasks.Add(tied[i]->m_Component);
  calendars.SortAsQueried(tasks, listed);
  std::unordered_map<const CalendarComponent*, std::uint64_t> rank;
  rank.reserve(tasks.GetCount());
  for (size_t i = 0; i < tasks.GetCount(); ++i) rank.emplace(tasks[i], i);
  // A task's listings keep their order among themselves.
  for (SortableTodoItem* record : tied) record->m_Order = (rank[record->m_Component] << 32) | record->m_Order;
  CTaskTree::SortTies(records);
}

const wxVariant* CItemListTodo::SharedValues::Text(const wxString& text)
{
  auto made = texts.try_emplace(text);
  if (made.second)
    made.first->second = text;
  return &made.first->second;
}

const wxVariant* CItemListTodo::SharedValues::Date(const wxDateTime& date)
{
  auto made = dates.try_emplace(date.IsValid() ? date.GetValue().GetValue() : LLONG_MIN);
  if (made.second)
    made.first->second = date;
  return &made.first->second;
}

const wxVariant* CItemListTodo::SharedValues::Number(long number)
{
  auto made = numbers.try_emplace(number);
  if (made.second)
    made.first->second = number;
  return &made.first->second;
}

const wxString* CItemListTodo::SharedValues::Label(const wxString& label)
{
  return &*labels.insert(label).first;
}

void CItemListTodo::SharedValues::Clear()
{
  texts.clear();
  dates.clear();
  numbers.clear();
  labels.clear();
}

void CItemListTodo::OrganizeTaskHierarchy(CSortableTodoItemArray& records)
{
  CTaskTree::Organize(records, &GetTaskManager(), [this](const wxString& uid) { return GetItemPosition(uid); },
                      &m_Parents);
}

void CItemListTodo::CreateHeaderLabels(eTodoListSorting key, CSortableTodoItemArray& records)
{
  const wxString format = m_Window ? Settings().TodoListHeaderFormat() : wxString();
  std::unordered_map<wxLongLong_t, const wxString*> dateLabels;
  const auto group = [](const SortableTodoItem* record) {
    return record->m_GroupValue ? CTaskSortKey::Text(*record->m_GroupValue) : wxString();
  };
  for (SortableTodoItem* record : records)
  {
    wxString label;
    switch (key)
    {
      case TODO_SORT_CATEGORY:
        label = group(record);
        label = label.empty() ? _("No category") : wxGetTranslation(label);
        break;
      case TODO_SORT_DUE_DATE:
      case TODO_SORT_START_DATE:
      {
        if (!record->m_PrimarySort.empty)
        {
          // Many tasks share a day: each label is made once per call.
          auto made = dateLabels.try_emplace(record->m_PrimarySort.number);
          if (made.second)
            made.first->second =
                m_BuildValues.Label(CreateStringFromDate(wxDateTime(wxLongLong(record->m_PrimarySort.number)), m_Window,
                                                    format));
          record->m_HeaderLabel = made.first->second;
          continue;
        }
        label = key == TODO_SORT_DUE_DATE ? _("No due date") : _("No start date");
        break;
      }
      case TODO_SORT_STATUS:
      {
        const wxLongLong_t rank = record->m_PrimarySort.number;
        label = rank == 3 ? _("Cancelled") : rank == 2 ? _("Completed") : rank == 1 ? _("In Progress")
                                                                                      : _("Needs Action");
        break;
      }
      case TODO_SORT_PRIORITY:
      {
        const wxLongLong_t rank = record->m_PrimarySort.number;
        label = rank == 2 ? _("Low Priority") : rank == 1 ? _("Medium Priority") : rank == 0 ? _("High Priority")
                                                                                              : _("No Priority");
        break;
      }
      case TODO_SORT_LOCATION:
        label = group(record);
        if (label.empty())
          label = _("No location");
        break;
      case TODO_SORT_CALENDAR:
        label = group(record);
        break;
      default:
        break;
    }
    record->m_HeaderLabel = m_BuildValues.Label(label);
  }
}

void CItemListTodo::SortArray(CSortableTodoItemArray& records)
{
  CTaskTree::Sort(records);
}

wxLongLong_t CItemListTodo::GetItemPosition(const wxString& uid) const
{
  CCalendarManager& calendars = GetCalendars();
  CalendarComponent* task = calendars.GetComponent(uid);
  if (!task || !task->m_Component)
    return 0;
  wxLongLong_t position = CTaskSortKey::Position(CUtil::GetXProperty(task->m_Component.get(), CTaskDrop::c_PositionProperty));
  if (position == 0)
  {
    CConfig& config = Context().settings;
    position = config.GetCustomTodoPosition(uid);
  }
  if (position == 0 || position == -1)
  {
    wxLongLong_t sum = 0;
    for (wxUniChar c : uid)
      sum += static_cast<wxLongLong_t>(static_cast<wxUint32>(c.GetValue()) % 256);
    position = sum << 16;
  }
  return position;
}

CPluginManager* CItemListTodo::Plugins() const
{
  return GetCalendars().GetPluginManager();
}

bool CItemListTodo::FirstCalendarHasSubtasks(CalendarComponent* task) const
{
  if (!task || task->m_Handlers.IsEmpty() || !task->m_Handlers[0])
    return false;
  CPluginManager* plugins = Plugins();
  return plugins && (plugins->GetHandlerTaskFlags(task->m_Handlers[0]) & CCalendarHandler::SUPPORT_SUBTASKS) != 0;
}

// ---- Timer ----

eEventResult CItemListTodo::OnTimer()
{
  // No task can fall due before the earliest watched due time: until then
  // the tick walks none of the records.
  const wxDateTime now = CClock::Now();
  if (!m_NextChange.IsValid() || !(m_NextChange < now) || IsTimerHeld(now))
    return EVENT_NOT_HANDLED;
  for (SortableTodoItem* record : m_Records)
  {
    if (!record->m_Component || !record->m_Component->m_Component || record->m_Overdue ||
        !record->m_DueWatch.IsValid())
      continue;
    if (!(record->m_DueWatch < now))
      continue;
    // Read from the task: the record's view of its UID lasts for the build.
    CLog::DebugArgs(L"Task %s got overdue and caused redraw for all windows.",
                    CUtil::GetGUID(record->m_Component->m_Component.get()));
    if (m_LastRedraw.IsValid() && !(m_LastRedraw + wxTimeSpan::Minute() < now))
    {
      CLog::DateTime(CLog::LOG_DEBUG, L"Redraw loop detected. Last redraw time is less than minute old.",
                     m_LastRedraw, false);
      // A walk over every task each second until then changes nothing.
      m_TimerHeldUntil = m_LastRedraw + wxTimeSpan::Minute();
      return EVENT_NOT_HANDLED;
    }
    m_LastRedraw = now;
    if (m_Layer)
      m_Layer->dirty = true;
    return EVENT_REDRAW_ALL;
  }
  m_NextChange = EarliestWatch(m_Records, now, WatchedDue);
  return EVENT_NOT_HANDLED;
}
