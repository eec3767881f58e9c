#include "model/TaskListBuild.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include <libical/ical.h>
#include <wx/translation.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/TaskDrop.h"
#include "model/TaskManager.h"
#include "model/TimeConverter.h"
#include "util/CalendarDay.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
using calendar_day::MidnightOf;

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
}  // namespace

bool CTaskListBuild::TextSettings::operator==(const TextSettings& other) const
{
  return showTime == other.showTime && showLocation == other.showLocation && showCalendar == other.showCalendar &&
         showDue == other.showDue && primary == other.primary && timeFormat == other.timeFormat &&
         dateFormat == other.dateFormat && duePattern == other.duePattern;
}

bool CTaskListBuild::Inputs::operator==(const Inputs& other) const
{
  return coming == other.coming && today == other.today && primary == other.primary &&
         secondary == other.secondary && reversePrimary == other.reversePrimary &&
         reverseSecondary == other.reverseSecondary && emptyAtTop == other.emptyAtTop &&
         hideCompleted == other.hideCompleted && hideCanceled == other.hideCanceled &&
         hideComing == other.hideComing && text == other.text;
}

CTaskListBuild::CTaskListBuild(CCalendarManager& store, CTaskManager& states, CConfig& settings,
                               const Inputs& inputs, const ComponentFilter& filter)
    : m_Store(store), m_States(states), m_Settings(settings), m_Inputs(inputs), m_Text(inputs.text), m_Filter(filter)
{
}

bool CTaskListBuild::Step(View& view, size_t most)
{
  CCalendarManager& calendars = m_Store;
  const Inputs& inputs = m_Inputs;
  switch (m_Stage)
  {
    case READINGS:
    {
      // Which tasks of the model have sub-tasks, found once: asked task by
      // task the model walks every task each time. The tree marks their
      // records. The walk takes the store's first readings of each task
      // (fields, state, due time), which the query and the records read
      // again: after a load none is taken yet.
      const CComponentArray& all = calendars.m_Tasks;
      const size_t end = std::min(all.GetCount(), m_Next + most);
      for (size_t i = m_Next; i < end; ++i)
      {
        if (i + c_ReadAhead < end)
          PrefetchTask(all[i + c_ReadAhead]);
        CalendarComponent* task = all[i];
        if (!task || !task->m_Component)
          continue;
        const wxString& parent = CCalendarManager::GetFields(task).m_RelatedTo;
        if (!parent.empty())
          m_Parents.push_back(&parent);
        calendars.GetComponentStatus(task);
        calendars.GetDueTime(task);
      }
      m_Next = end;
      if (end >= all.GetCount())
      {
        m_Next = 0;
        m_Stage = QUERY;
      }
      return true;
    }
    case QUERY:
    {
      // In the store's order: the records are sorted by keys of their own,
      // and the query's order, which costs a sort of every task, is looked
      // for only where two records tie on them.
      calendars.GetTasks(m_Listed, &m_Filter);
      if (inputs.coming > 0)
      {
        const wxDateTime limit = inputs.today + wxDateSpan::Days(inputs.coming);
        for (size_t i = 0; i < m_Listed.GetCount(); ++i)
        {
          const wxDateTime start = StartTime(calendars, m_Listed[i]);
          if (start.IsValid())
          {
            if (start < limit)
              m_Soon.Add(m_Listed[i]);
            continue;
          }
          const wxDateTime due = DueTime(calendars, m_Listed[i]);
          if (!due.IsValid() || due < limit)
            m_Soon.Add(m_Listed[i]);
        }
      }
      const CComponentArray& tasks = Tasks();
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
      m_All.reserve(listings);
      m_Readings.reserve(listings);
      m_Stage = RECORDS;
      return true;
    }
    case RECORDS:
    {
      const CComponentArray& tasks = Tasks();
      const size_t end = std::min(tasks.GetCount(), m_Next + most);
      MakeRecords(view, m_Next, end);
      m_Next = end;
      if (end >= tasks.GetCount())
        m_Stage = ORDER;
      return true;
    }
    case ORDER:
    {
      // Each task's records in the order they were made: its first listing,
      // then one per further group.
      CSortableTodoItemArray& records = m_Records;
      records.reserve(m_All.size());
      for (SortableTodoItem& record : m_All) records.push_back(&record);
      CTaskTree::Organize(
          records, &m_States, [this](const wxString& uid) { return Position(m_Store, m_Settings, uid); }, &m_Parents);
      // Its views last for the build only.
      std::vector<const wxString*>().swap(m_Parents);
      m_Stage = LABELS;
      return true;
    }
    case LABELS:
      MakeHeaderLabels(inputs.primary, m_Records, m_Values, view);
      m_Stage = SORT;
      return true;
    case SORT:
      CTaskTree::Sort(m_Records);
      m_Stage = TIES;
      return true;
    case TIES:
      SortTiesAsQueried(m_Records);
      m_Stage = DONE;
      return false;
    case DONE: break;
  }
  return false;
}

void CTaskListBuild::MakeRecords(View& view, size_t from, size_t to)
{
  CCalendarManager& calendars = m_Store;
  const Inputs& inputs = m_Inputs;
  const eTodoListSorting primary = inputs.primary;
  const CComponentArray& tasks = Tasks();
  std::vector<SortableTodoItem>& all = m_All;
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
    wxString text = TaskText(task, record->m_Due, m_Text);
    record->m_Text.swap(text);
    record->m_Component = task;
    record->m_Uid = &CCalendarManager::GetFields(task).m_Uid;
    record->m_PrimaryKey = primary;
    record->m_SecondaryKey = inputs.secondary;
    record->m_ReversePrimary = inputs.reversePrimary;
    record->m_ReverseSecondary = inputs.reverseSecondary;
    record->m_EmptyAtTop = inputs.emptyAtTop;
    record->m_Order = made;
    const wxArrayString& groups = MakeSortKeys(*record);
    record->m_Shared = groups.size() > 1;
    const auto listAs = [this, primary](SortableTodoItem& listing, const wxString& group) {
      listing.m_GroupValue = m_Values.Text(group);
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
    m_Readings.resize(all.size(), reading);
    view.RecordsMade(task, all.size());
  }
}

wxString CTaskListBuild::TaskText(CalendarComponent* task, const wxDateTime& due, TextSettings& settings)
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

const wxArrayString& CTaskListBuild::MakeSortKeys(SortableTodoItem& record)
{
  static const wxArrayString c_NoGroups;
  const eTodoListSorting primary = m_Inputs.primary, secondary = m_Inputs.secondary;
  CalendarComponent* task = record.m_Component;
  CCalendarManager& calendars = m_Store;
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
        record.m_GroupValue = m_Values.Number(rank);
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
          record.m_GroupValue = m_Values.Date(calendars.GetDueDay(task));
        sort = CTaskSortKey::FromDate(record.m_Due);
        break;
      case TODO_SORT_START_DATE:
      {
        const wxDateTime time = StartTime(calendars, task);
        if (first)
          record.m_GroupValue = m_Values.Date(MidnightOf(time));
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
          record.m_GroupValue = m_Values.Text(location);
        sort = CTaskSortKey::FromText(location);
        break;
      }
      case TODO_SORT_CUSTOM:
      {
        // Positions are unsigned: a negative one (a foreign file's) sorts
        // as none.
        const wxLongLong_t position = Position(m_Store, m_Settings, *record.m_Uid);
        sort = CTaskSortKey::FromNumber(position < 0 ? 0 : position);
        break;
      }
      default: sort = CTaskSortKey::FromText(wxString()); break;
    }
  }
  return *groups;
}

void CTaskListBuild::SortTiesAsQueried(CSortableTodoItemArray& records)
{
  CSortableTodoItemArray tied = CTaskTree::Ties(records);
  if (tied.empty())
    return;
  // The tied tasks once each, in the query's order as m_Listed has it:
  // records are made in that order, a task's listings one after the other.
  std::sort(tied.begin(), tied.end(),
            [](const SortableTodoItem* a, const SortableTodoItem* b) { return a->m_Order < b->m_Order; });
  CComponentArray tasks;
  for (size_t i = 0; i < tied.size(); ++i)
    if (i == 0 || tied[i]->m_Component != tied[i - 1]->m_Component)
      tasks.Add(tied[i]->m_Component);
  m_Store.SortAsQueried(tasks, m_Listed);
  std::unordered_map<const CalendarComponent*, std::uint64_t> rank;
  rank.reserve(tasks.GetCount());
  for (size_t i = 0; i < tasks.GetCount(); ++i) rank.emplace(tasks[i], i);
  // A task's listings keep their order among themselves.
  for (SortableTodoItem* record : tied) record->m_Order = (rank[record->m_Component] << 32) | record->m_Order;
  CTaskTree::SortTies(records);
}

const wxVariant* CTaskListBuild::SharedValues::Text(const wxString& text)
{
  auto made = texts.try_emplace(text);
  if (made.second)
    made.first->second = text;
  return &made.first->second;
}

const wxVariant* CTaskListBuild::SharedValues::Date(const wxDateTime& date)
{
  auto made = dates.try_emplace(date.IsValid() ? date.GetValue().GetValue() : LLONG_MIN);
  if (made.second)
    made.first->second = date;
  return &made.first->second;
}

const wxVariant* CTaskListBuild::SharedValues::Number(long number)
{
  auto made = numbers.try_emplace(number);
  if (made.second)
    made.first->second = number;
  return &made.first->second;
}

const wxString* CTaskListBuild::SharedValues::Label(const wxString& label)
{
  return &*labels.insert(label).first;
}

void CTaskListBuild::SharedValues::Swap(SharedValues& other)
{
  // The containers' own swaps: a move may leave their elements behind.
  texts.swap(other.texts);
  dates.swap(other.dates);
  numbers.swap(other.numbers);
  labels.swap(other.labels);
}

void CTaskListBuild::MakeHeaderLabels(eTodoListSorting key, CSortableTodoItemArray& records, SharedValues& values,
                                      View& view)
{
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
                values.Label(view.DateHeader(wxDateTime(wxLongLong(record->m_PrimarySort.number))));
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
    record->m_HeaderLabel = values.Label(label);
  }
}

wxLongLong_t CTaskListBuild::Position(CCalendarManager& store, CConfig& settings, const wxString& uid)
{
  CalendarComponent* task = store.GetComponent(uid);
  if (!task || !task->m_Component)
    return 0;
  wxLongLong_t position =
      CTaskSortKey::Position(CUtil::GetXProperty(task->m_Component.get(), CTaskDrop::c_PositionProperty));
  if (position == 0)
    position = settings.GetCustomTodoPosition(uid);
  if (position == 0 || position == -1)
  {
    wxLongLong_t sum = 0;
    for (wxUniChar c : uid)
      sum += static_cast<wxLongLong_t>(static_cast<wxUint32>(c.GetValue()) % 256);
    position = sum << 16;
  }
  return position;
}
