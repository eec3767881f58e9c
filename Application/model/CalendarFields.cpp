// What the store reads of one record for lists and filters (its fields and
// categories, its due time and state) and the sub-task walks over them.
#include "model/CalendarManager.h"

#include <memory>
#include <unordered_set>
#include <utility>

#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "model/QueryOrder.h"
#include "model/RecordFilter.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
// Catching a recurring task up with the present completes at most this many
// of its past occurrences.
const int c_MaxCatchUpRounds = 100;

void WalkSubTasks(const CComponentArray& tasks, const wxString& uid, bool recursive,
                  std::unordered_set<wxString, wxStringHash, wxStringEqual>& visited, CComponentArray& out)
{
  for (CalendarComponent* task : tasks)
  {
    if (CCalendarManager::GetFields(task).m_RelatedTo != uid)
      continue;
    const wxString& child = query_order::UidOf(task);
    // Tasks may name each other in a ring, or themselves: each is listed once.
    if (!visited.insert(child).second)
      continue;
    out.Add(task);
    if (recursive)
      WalkSubTasks(tasks, child, recursive, visited, out);
  }
}
}  // namespace

const wxArrayString& CCalendarManager::GetCategories(CalendarComponent* record)
{
  return CRecordFilter::CategoriesOf(record).m_Categories;
}

const ComponentFields& CCalendarManager::GetFields(CalendarComponent* record)
{
  static const ComponentFields c_None;
  if (!record || !record->m_Component)
    return c_None;
  ComponentTimes& times = record->m_Times;
  if (times.m_Fields && times.m_Fields->m_Complete)
    return *times.m_Fields;
  // Categories a filter read already (of this state of the component: a
  // change empties the times) are kept and the rest read beside them. A
  // large calendar's day queries read every task's categories before its
  // task list asks for the rest, and freeing and making each task's fields
  // again cost more than the walk itself on memory the parse left long ago.
  const bool categoriesRead = times.m_Fields != nullptr;
  if (!categoriesRead)
    times.m_Fields = std::make_unique<ComponentFields>();
  ComponentFields& fields = *times.m_Fields;
  fields.m_Complete = true;
  icalcomponent* component = record->m_Component.get();
  // The first property of a kind gives its field, as CUtil::GetProperty
  // reads it, value or not.
  bool uid = false, related = false, url = false, location = false, priority = false;
  icalproperty* summary = nullptr;
  wxString text;
  // Without a list of the properties first: nothing in the body reads the
  // component.
  ical_walk::EachProperty(component, ICAL_ANY_PROPERTY, [&](icalproperty* property) {
    const auto first = [property](bool& seen, wxString& field) {
      if (!std::exchange(seen, true))
        CUtil::GetPropertyText(property, field);
    };
    switch (icalproperty_isa(property))
    {
      case ICAL_SUMMARY_PROPERTY:
        if (!summary)
          summary = property;
        break;
      case ICAL_UID_PROPERTY: first(uid, fields.m_Uid); break;
      case ICAL_RELATEDTO_PROPERTY: first(related, fields.m_RelatedTo); break;
      case ICAL_URL_PROPERTY: first(url, fields.m_Url); break;
      case ICAL_LOCATION_PROPERTY: first(location, fields.m_Location); break;
      case ICAL_PRIORITY_PROPERTY:
        if (!std::exchange(priority, true))
        {
          icalvalue* value = icalproperty_get_value(property);
          if (value && icalvalue_isa(value) == ICAL_INTEGER_VALUE)
            fields.m_Priority = icalvalue_get_integer(value);
        }
        break;
      case ICAL_CATEGORIES_PROPERTY:
        if (!categoriesRead)
          CRecordFilter::AddCategory(property, fields, text);
        break;
      default:
        break;
    }
  });
  // As CUtil::GetBriefText reads it; without a summary the description,
  // shortened, is rare enough to be looked for again.
  fields.m_HasSummary = summary != nullptr;
  if (summary)
    CUtil::GetPropertyText(summary, fields.m_Brief);
  else
    fields.m_Brief = CUtil::GetBriefText(component, false, false);
  return fields;
}

wxDateTime CCalendarManager::GetDueTime(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return wxDefaultDateTime;
  ComponentTimes& times = record->m_Times;
  if (!times.m_DueReady)
  {
    times.m_DueReady = true;
    times.m_Due = CalculateDueTime(record->m_Component.get(), CTimeConverter::FindTimeZone(record));
  }
  return times.m_Due;
}

wxDateTime CCalendarManager::GetDueDay(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return wxDefaultDateTime;
  ComponentTimes& times = record->m_Times;
  if (!times.m_DueDayReady)
  {
    times.m_DueDay = GetDueTime(record);
    if (times.m_DueDay.IsValid())
      CUtil::ResetTime(times.m_DueDay);
    times.m_DueDayReady = true;
  }
  return times.m_DueDay;
}

bool CCalendarManager::CheckFilter(ComponentFilter* filter, CalendarComponent* record)
{
  return CRecordFilter(filter, m_Categories).Passes(record);
}

int CCalendarManager::GetComponentStatus(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return 0;
  // The due of a recurring task is a walk over its rule; the state stays
  // what it was until the item changes.
  ComponentTimes& times = record->m_Times;
  if (!times.m_StatusReady)
  {
    times.m_Status = static_cast<short>(ComputeStatus(record));
    times.m_StatusReady = true;
  }
  return times.m_Status;
}

int CCalendarManager::ComputeStatus(CalendarComponent* record)
{
  icalcomponent* component = record->m_Component.get();
  // One walk for the four kinds: a list's first build asks this of every
  // task, and each walk meets memory the parse left long ago.
  static const int c_Kinds[] = {ICAL_STATUS_PROPERTY, ICAL_COMPLETED_PROPERTY, ICAL_RRULE_PROPERTY,
                                ICAL_RDATE_PROPERTY};
  icalproperty* found[WXSIZEOF(c_Kinds)];
  ical_walk::FirstOfEach(component, c_Kinds, found, WXSIZEOF(c_Kinds));
  int status = found[0] ? static_cast<int>(icalproperty_get_status(found[0])) : 0;
  if (status == ICAL_STATUS_NONE)
    status = 0;
  if (status == 0 && found[1])
    status = ICAL_STATUS_COMPLETED;
  if (status == ICAL_STATUS_COMPLETED && (found[2] || found[3]))
  {
    // Done for an earlier occurrence and due again.
    icaltimezone* zone = CTimeConverter::FindTimeZone(record);
    const wxDateTime due = CalculateDueTime(component, zone);
    wxDateTime completed;
    if (due.IsValid() && CTimeConverter::GetProperty(component, ICAL_COMPLETED_PROPERTY, completed, zone) &&
        completed < due)
      return ICAL_STATUS_NEEDSACTION;
  }
  return status;
}

void CCalendarManager::SetComponentStatus(icalcomponent* component, int status, int percent,
                                          const wxDateTime& time, icaltimezone* zone)
{
  if (!component)
    return;
  // A live item changed in place shows its new state at once.
  if (auto live = m_Components.find(CUtil::GetGUID(component));
      live != m_Components.end() && live->second->m_Component.get() == component)
    live->second->m_Times.Reset();
  icalcomponent_set_status(component, static_cast<icalproperty_status>(status));
  if (status == ICAL_STATUS_INPROCESS)
  {
    CUtil::SetProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, &percent);
    return;
  }
  if (status != ICAL_STATUS_COMPLETED)
    return;
  auto setCompleted = [&](const wxDateTime& value) {
    CTimeConverter::SetProperty(component, ICAL_COMPLETED_PROPERTY, &value, false, zone);
  };
  if (!query_order::HasRule(component))
  {
    setCompleted(time.IsValid() ? time : CClock::Now());
    return;
  }
  if (!time.IsValid())
  {
    setCompleted(CalculateDueTime(component, zone));
    return;
  }
  // Every past occurrence counts as done: the task is next due at its first
  // occurrence from now on.
  const wxDateTime now = CClock::Now();
  wxDateTime due, previous;
  for (int round = 0; round < c_MaxCatchUpRounds; ++round)
  {
    previous = due;
    due = CalculateDueTime(component, zone);
    if (!due.IsValid())
      break;
    setCompleted(due);
    if (due >= now)
      break;
  }
  setCompleted(previous.IsValid() ? previous : due);
}

bool CCalendarManager::HasSubTasks(const wxString& uid)
{
  for (CalendarComponent* task : m_Tasks)
    if (GetFields(task).m_RelatedTo == uid)
      return true;
  return false;
}

CComponentArray CCalendarManager::GetSubTasks(icalcomponent* component, bool recursive)
{
  CComponentArray out;
  if (!component)
    return out;
  const wxString uid = CUtil::GetGUID(component);
  std::unordered_set<wxString, wxStringHash, wxStringEqual> visited{uid};
  WalkSubTasks(m_Tasks, uid, recursive, visited, out);
  return out;
}

wxArrayString CCalendarManager::GetSubTaskGuids(const wxString& uid, bool recursive)
{
  CComponentArray tasks;
  std::unordered_set<wxString, wxStringHash, wxStringEqual> visited{uid};
  WalkSubTasks(m_Tasks, uid, recursive, visited, tasks);
  wxArrayString uids;
  for (CalendarComponent* task : tasks) uids.Add(CUtil::GetGUID(task->m_Component.get()));
  return uids;
}
