#include "lists/ItemListTodo.h"

#include <climits>
#include <algorithm>
#include <string>

#include <libical/ical.h>
#include <wx/translation.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "model/TaskListBuild.h"
#include "model/TaskManager.h"
#include "skin/Skin.h"
#include "util/Clock.h"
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

// When the timer must look at a top-level record again: the due time of a
// task that was neither overdue, done nor cancelled at the build; invalid
// for the others.
wxDateTime WatchedDue(const SortableTodoItem& record)
{
  return record.m_Component && !record.m_Overdue ? record.m_DueWatch : wxDateTime();
}

// How many places ahead the rows' walk asks for the records it reads next:
// in their sorted order a large list's records lie far apart.
constexpr size_t c_ReadAhead = CTaskListBuild::c_ReadAhead;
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
  m_ChangedSinceRows.unknown = true;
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
  // The rows' looks may change: none is taken over by the next build.
  m_ChangedSinceRows.unknown = true;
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
  return records == other.records && hasWindow == other.hasWindow && includedCalendars == other.includedCalendars &&
         excludedCalendars == other.excludedCalendars && includedCategories == other.includedCategories &&
         excludedCategories == other.excludedCategories && headerFormat == other.headerFormat &&
         states == other.states && window == other.window && categories == other.categories &&
         categoriesRevision == other.categoriesRevision && categoryMode == other.categoryMode &&
         calendarLooks == other.calendarLooks;
}

CItemListTodo::BuildInputs CItemListTodo::ReadBuildInputs()
{
  BuildInputs inputs;
  CTaskListBuild::Inputs& records = inputs.records;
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
    records.coming = Settings().TodoListShowComingTasks();
    inputs.headerFormat = Settings().TodoListHeaderFormat();
  }
  records.today = MidnightOf(CClock::Now());
  records.primary = config.GetTodoListSorting(skin, window, true);
  records.secondary = config.GetTodoListSorting(skin, window, false);
  if (records.secondary == records.primary)
    records.secondary = TODO_SORT_ALPHABETICAL;
  records.reversePrimary = flag(&CConfig::m_TodoListReversePrimarySorting);
  records.reverseSecondary = flag(&CConfig::m_TodoListReverseSecondarySorting);
  records.emptyAtTop = flag(&CConfig::m_TodoListEmptyAtTop);
  records.hideCompleted = flag(&CConfig::m_TodoListHideCompleted);
  records.hideCanceled = flag(&CConfig::m_TodoListHideCanceled);
  records.hideComing = flag(&CConfig::m_TodoListHideComing);
  records.text = ReadTextSettings();
  inputs.states = GetTaskManager().m_TaskStates;
  inputs.window = window;
  if (m_Skin)
  {
    inputs.categories = &m_Skin->m_Categories;
    inputs.categoriesRevision = m_Skin->m_Categories.Revision();
  }
  inputs.categoryMode = Context().settings.m_VisualCategoryMode.m_Value;
  for (const auto& calendar : GetCalendars().m_Handlers)
    if (calendar.second && !calendar.second->m_VisualCategory.empty())
      inputs.calendarLooks << calendar.first << L'\n' << calendar.second->m_VisualCategory << L'\n';
  return inputs;
}

CItemListTodo::PendingBuild::PendingBuild(const BuildInputs& read, CCalendarManager& store, CTaskManager& states,
                                          CConfig& settings, const ComponentFilter& filter)
    : inputs(read), records(store, states, settings, read.records, filter)
{
}

// The list's part of one step of its build: it lasts for the step, the
// list for the build.
class CItemListTodo::BuildView : public CTaskListBuild::View
{
 public:
  BuildView(CItemListTodo& list, PendingBuild& build) : m_List(list), m_Build(build) {}

  wxString DateHeader(const wxDateTime& day) override
  {
    return CreateStringFromDate(day, m_List.m_Window, m_Build.inputs.headerFormat);
  }

  void RecordsMade(CalendarComponent* task, size_t records) override
  {
    std::vector<const COwnedAppearanceItems*>& looks = m_Build.looks;
    if (looks.empty())
      looks.reserve(m_Build.records.Listings());
    const COwnedAppearanceItems* kept = nullptr;
    if (m_List.m_Skin)
      kept = KeepLooks(m_Build.looksSets,
                       m_List.m_Skin->m_Categories.CreateCategoryAppearance(task, 4, m_Build.inputs.window));
    looks.resize(records, kept);
  }

 private:
  CItemListTodo& m_List;
  PendingBuild& m_Build;
};

std::unique_ptr<CItemListTodo::PendingBuild> CItemListTodo::StartBuild()
{
  auto build = std::make_unique<PendingBuild>(ReadBuildInputs(), GetCalendars(), GetTaskManager(),
                                              Context().settings, WindowFilter());
  // Any change of the store from here on leaves what is made stale.
  m_PendingStale = false;
  if (m_StoreWatch.Follow(&GetCalendars()))
    m_ChangedSinceRows.unknown = true;
  return build;
}

std::vector<const CItem*> CItemListTodo::Templates() const
{
  std::vector<const CItem*> templates;
  templates.reserve(m_GroupItems.size() + 1);
  for (const std::unique_ptr<CItemGroupItem>& row : m_GroupItems) templates.push_back(row.get());
  templates.push_back(m_Separator ? m_Separator.get() : nullptr);
  return templates;
}

void CItemListTodo::NoteStoreChange(const CStoreChange& change)
{
  m_PendingStale = true;
  ChangedTasks& changed = m_ChangedSinceRows;
  // Past this many the rows are made anew all the same: the pairing looks
  // each name up.
  constexpr size_t c_MostNamed = 256;
  if (change.everything || (change.tasks && change.taskUids.empty()) ||
      changed.uids.size() + change.taskUids.size() > c_MostNamed)
    changed.unknown = true;
  if (changed.unknown)
    return;
  changed.uids.insert(changed.uids.end(), change.taskUids.begin(), change.taskUids.end());
}

bool CItemListTodo::RowsPairable(const PendingBuild& build, bool multiline) const
{
  return !m_ChangedSinceRows.unknown && !build.records.m_All.empty() && m_RowOfRecord.size() == m_AllRecords.size() &&
         m_Components.GetCount() == m_Groups.size() && multiline == m_RowsMultiline && build.inputs == m_RowsInputs &&
         m_Appearances.Revision() == m_RowsLooks && Templates() == m_RowsTemplates;
}

std::vector<size_t> CItemListTodo::PairWithLastRows(const PendingBuild& build, bool multiline)
{
  const std::vector<SortableTodoItem>& now = build.records.m_All;
  const std::vector<SortableTodoItem>& was = m_AllRecords;
  if (!RowsPairable(build, multiline))
    return {};
  const std::vector<wxString>& named = m_ChangedSinceRows.uids;
  // The changed tasks as they are now; one gone has none.
  std::vector<const CalendarComponent*> changed;
  CCalendarManager& store = GetCalendars();
  for (const wxString& uid : named)
    if (const CalendarComponent* task = store.GetComponent(uid))
      changed.push_back(task);
  std::sort(changed.begin(), changed.end());
  const auto isChanged = [&changed](const CalendarComponent* task) {
    return std::binary_search(changed.begin(), changed.end(), task);
  };
  // A record of the last build is read by its row only: the task it
  // points at may be gone, and another task made at its address since.
  // One at the address of a changed task is that task's, or a task's gone
  // since: it goes either way.
  const auto wasChanged = [&](size_t place) {
    const size_t row = m_RowOfRecord[place];
    return isChanged(was[place].m_Component) ||
           (row < m_Groups.size() && std::find(named.begin(), named.end(), RowGuid(row)) != named.end());
  };
  // Both builds make their records in the store's order of its tasks, one
  // task's listings in a row: apart from the changed tasks' records, the
  // two lists pair up one by one.
  std::vector<size_t> held(now.size(), SIZE_MAX);
  size_t i = 0, j = 0;
  while (i < was.size() || j < now.size())
  {
    const CalendarComponent* before = i < was.size() ? was[i].m_Component : nullptr;
    const CalendarComponent* after = j < now.size() ? now[j].m_Component : nullptr;
    const bool changedAfter = after && isChanged(after);
    if (before && before == after && !changedAfter)
      held[j++] = m_RowOfRecord[i++];
    else if (before && wasChanged(i))
      ++i;
    else if (changedAfter)
      ++j;
    else
      return {};
  }
  return held;
}

void CItemListTodo::PlanHeldRows(PendingBuild& build)
{
  build.planned = true;
  build.rowsBuild = m_Builds;
  build.multiline = m_Window ? Settings().ShowFullTodoSummary() : true;
  build.now = CClock::Now();
  build.heldRows = PairWithLastRows(build, build.multiline);
  if (build.heldRows.empty())
    return;
  for (SortableTodoItem* record : build.records.m_Records)
    if (!record->m_Text.empty())
      PlanHeldRow(build, record, 0);
}

bool CItemListTodo::PlanHeldRow(PendingBuild& build, SortableTodoItem* record, int level)
{
  if (!record->m_Component)
    return false;
  const size_t place = static_cast<size_t>(record - build.records.m_All.data());
  // Marks the record overdue or watched, as Create would, at the instant
  // Create will tell the new rows at.
  const unsigned long kind = ChooseKind(record, record->m_Due, build.records.m_Readings[place], build.now);
  size_t& held = build.heldRows[place];
  if (held != SIZE_MAX && (kind == c_NoKind || !RowShows(held, kind, level, record->m_Text, record->m_Due)))
    held = SIZE_MAX;
  if (kind == c_NoKind)
    return false;
  for (SortableTodoItem* child : record->m_Children) PlanHeldRow(build, child, level + 1);
  return true;
}

bool CItemListTodo::StepBuild(PendingBuild& build, size_t most)
{
  BuildView view(*this, build);
  return build.records.Step(view, most);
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
  if (m_Pending && m_Pending->records.Done())
  {
    if (m_Pending->planned)
      return false;
    PlanHeldRows(*m_Pending);
    return true;
  }
  if (!m_Pending)
  {
    // What the last build left goes at the latest here, in a turn of the
    // preparation rather than the one that makes the rows.
    FreeSpent();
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
  const bool multiline = m_Window ? Settings().ShowFullTodoSummary() : true;
  const bool prepared = build && !m_PendingStale && build->records.Done() && build->inputs == ReadBuildInputs();
  // Rows found ahead hold while the rows are those they were found among
  // and nothing they were compared with changed.
  const bool planned = prepared && !reload && build->planned && !build->heldRows.empty() &&
                       build->rowsBuild == m_Builds && build->multiline == multiline && RowsPairable(*build, multiline);
  if (prepared)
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
  const wxDateTime plannedNow = build->now;
  m_HeldRowsChecked = planned;
  // Read before the last build's records go: the rows they were shown by
  // are taken over where their tasks did not change.
  if (planned)
    m_HeldRowOf = std::move(build->heldRows);
  else
    m_HeldRowOf = reload ? std::vector<size_t>() : PairWithLastRows(*build, multiline);
  m_RowsInputs = build->inputs;
  m_RowsMultiline = multiline;
  m_RowsLooks = m_Appearances.Revision();
  m_RowsTemplates = Templates();
  m_Records.clear();
  // The last build's records go a turn later, with the rows' spent models.
  m_SpentRecords = std::move(m_AllRecords);
  ScheduleFreeSpent();
  m_AllRecords = std::move(build->records.m_All);
  m_RowReadings = std::move(build->records.m_Readings);
  m_BuildValues.Swap(build->records.m_Values);
  m_RowLooks = std::move(build->looks);
  m_CategoryLooks = std::move(build->looksSets);
  m_Records = std::move(build->records.m_Records);
  build.reset();
  if (m_HeldRowOf.empty())
  {
    // A task listed under several groups has a row per listing: each is
    // kept under its own key, or only the first would be re-used.
    NumberFurtherListings();
    ResetGroups();
  }
  else
  {
    ResetGroupsKeepingRows();
  }
  m_Components.Clear();
  m_RowOfRecord.assign(m_AllRecords.size(), SIZE_MAX);

  m_BuildWindowName = WindowName();
  // The skin's looks may have changed since the last build.
  m_PlainLooks.clear();
  m_CategoryRowLooks.clear();
  m_BuildMultiline = multiline;

  m_BuildNow = planned ? plannedNow : CClock::Now();
  // A row per record at most, beside the headers and separators: grown row
  // by row, both arrays were copied a dozen times over.
  m_Groups.reserve(m_AllRecords.size() + 16);
  m_Components.reserve(m_AllRecords.size() + 16);
  wxString label;
  // Records of one header share its text: only another text is compared.
  const wxString* lastHeader = nullptr;
  bool anyTask = false;
  for (size_t k = 0; k < m_Records.size(); ++k)
  {
    // Two steps: a record's task is asked for once the record itself came.
    if (k + 2 * c_ReadAhead < m_Records.size())
      __builtin_prefetch(m_Records[k + 2 * c_ReadAhead]);
    if (k + c_ReadAhead < m_Records.size())
      CTaskListBuild::PrefetchTask(m_Records[k + c_ReadAhead]->m_Component);
    SortableTodoItem* record = m_Records[k];
    if (record->m_Text.empty())
      continue;
    static const wxString c_None;
    const wxString& header = record->m_HeaderLabel ? *record->m_HeaderLabel : c_None;
    // Most records share the header of the one before: equal texts need no
    // comparison without case.
    bool another = false;
    if (&header != lastHeader)
    {
      lastHeader = &header;
      another = header != label && !header.IsSameAs(label, false);
    }
    if (another)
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
  if (!m_HeldRowOf.empty())
  {
    CLog::DebugArgs(L"Task list %s: rows of the tasks left unchanged taken over from the last build", WindowName());
    EndKeepingRows();
    std::vector<size_t>().swap(m_HeldRowOf);
  }
  m_HeldRowsChecked = false;
  m_ChangedSinceRows = ChangedTasks{false, {}};
  // The rows are made: what is left of the readings are the rows' old UIDs.
  m_SpentReadings = std::move(m_RowReadings);
  std::vector<const COwnedAppearanceItems*>().swap(m_RowLooks);
  m_CategoryRowLooks.clear();
  m_CategoryLooks.clear();
  // From the instant the rows were told at: a task falling due since then
  // is watched, and turns its row overdue at the next tick.
  m_NextChange = EarliestWatch(m_Records, m_BuildNow, WatchedDue);
  CItemList::Create(reload);
}

void CItemListTodo::FreeSpent()
{
  std::vector<SortableTodoItem>().swap(m_SpentRecords);
  std::vector<RowReading>().swap(m_SpentReadings);
  // The rows taken over keep texts of their own.
  for (SortableTodoItem& record : m_AllRecords) wxString().swap(record.m_Text);
  CItemList::FreeSpent();
}

CTaskListBuild::TextSettings CItemListTodo::ReadTextSettings()
{
  CTaskListBuild::TextSettings settings;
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

wxLongLong_t CItemListTodo::GetItemPosition(const wxString& uid) const
{
  return CTaskListBuild::Position(GetCalendars(), Context().settings, uid);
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
