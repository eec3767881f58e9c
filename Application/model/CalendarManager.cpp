#include "model/CalendarManager.h"

#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/ComponentFilter.h"
#include "shell/Plumetra.h"

CCalendarManager::CCalendarManager() = default;

CCalendarManager::~CCalendarManager()
{
  Clear(wxEmptyString, true);
}

// TODO: filled in with the component store.
bool CCalendarManager::AddComponent(IcalComponentPtr, const CHandlerArray&, int)
{
  return false;
}

// TODO: filled in with the component store.
bool CCalendarManager::FlushComponents(bool& allWritten)
{
  allWritten = true;
  return false;
}

// TODO: filled in with the component store.
CalendarComponent* CCalendarManager::GetComponent(const wxString&)
{
  return nullptr;
}

// TODO: filled in with the component store.
bool CCalendarManager::DeleteComponent(const wxString&, CCalendarHandler*, bool, bool)
{
  return false;
}

// TODO: filled in with the component store.
bool CCalendarManager::DeleteComponent(icalcomponent*, CCalendarHandler*)
{
  return false;
}

// TODO: filled in with the component store.
bool CCalendarManager::DeleteComponents(wxArrayString&)
{
  return false;
}

// TODO: filled in with the component store.
void CCalendarManager::RemoveComponentFromManager(CalendarComponent*) {}

// TODO: filled in with the component store.
void CCalendarManager::GetSortedPositions(CalendarComponent*, int* first, int* last)
{
  *first = 0;
  *last = 0;
}

// TODO: filled in with the component store.
bool CCalendarManager::HandleRecurrenceId(icalcomponent*)
{
  return false;
}

// TODO: filled in with the component store.
bool CCalendarManager::MergeComponent(CalendarComponent*, std::unique_ptr<CalendarComponent>, CHandlerArray&)
{
  return false;
}

// TODO: filled in with the component store; until then only the whole store
// is emptied.
void CCalendarManager::Clear(const wxString& calendarId, bool deleteHandlers)
{
  if (!calendarId.empty())
    return;
  m_Tasks.Clear();
  for (auto& slot : m_EventsByDay) slot.reset();
  m_Components.clear();
  {
    wxMutexLocker lock(m_Mutex);
    m_PendingComponents.clear();
  }
  if (deleteHandlers)
    m_Handlers.clear();
}

CCalendarHandler* CCalendarManager::FindHandler(const wxString& calendarId)
{
  auto found = m_Handlers.find(calendarId);
  return found == m_Handlers.end() ? nullptr : found->second.get();
}

CCalendarHandler* CCalendarManager::CreateHandler(const wxString& calendarId, const wxString& kind)
{
  CPluginManager* plugins = wxGetApp().m_PluginManager.get();
  std::unique_ptr<CCalendarHandler> handler =
      plugins ? plugins->CreateCalendarHandler(kind, calendarId) : nullptr;
  if (!handler)
    return nullptr;
  CCalendarHandler* created = handler.get();
  m_Handlers[calendarId] = std::move(handler);
  return created;
}

void CCalendarManager::DeleteHandler(const wxString& calendarId)
{
  m_Handlers.erase(calendarId);
}

// TODO: filled in with the date queries.
bool CCalendarManager::GetComponent(CComponentArray& out, const wxDateTime&, int, ComponentFilter*)
{
  return !out.IsEmpty();
}

// TODO: filled in with the date queries.
int CCalendarManager::SortByStartTime(CalendarComponent**, CalendarComponent**)
{
  return 0;
}

// TODO: filled in with the date queries.
bool CCalendarManager::CheckFilter(ComponentFilter*, CalendarComponent*)
{
  return false;
}

// TODO: filled in with the date queries.
bool CCalendarManager::CheckComponent(const wxDateTime&, CalendarComponent*)
{
  return false;
}

// TODO: filled in with the date queries.
int CCalendarManager::GetComponentStatus(CalendarComponent*)
{
  return 0;
}

// TODO: filled in with the date queries.
void CCalendarManager::SetComponentStatus(icalcomponent*, int, int, const wxDateTime&, icaltimezone*) {}

// TODO: filled in with the date queries.
bool CCalendarManager::HasSubTasks(const wxString&)
{
  return false;
}

// TODO: filled in with the date queries.
CComponentArray CCalendarManager::GetSubTasks(icalcomponent*, bool)
{
  return CComponentArray();
}

// TODO: filled in with the date queries.
wxArrayString CCalendarManager::GetSubTaskGuids(const wxString&, bool)
{
  return wxArrayString();
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateEndTime(icalcomponent*, icaltimezone*)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateNearestDate(icalcomponent*, const icalrecurrencetype&,
                                                  const wxDateTime&, const wxDateTime&)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
bool CCalendarManager::IsExceptionDate(icalcomponent*, const wxDateTime&)
{
  return false;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateNextDate(icalcomponent*, const icalrecurrencetype&, const wxDateTime&,
                                               int, bool)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
int CCalendarManager::DifferenceInDays(const wxDateTime&, const wxDateTime&)
{
  return 0;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateNextDateFromToday(icalcomponent*, const icalrecurrencetype&,
                                                        const wxDateTime&, bool)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateDueTime(icalcomponent*, icaltimezone*)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateTaskStartTime(CalendarComponent*, const wxDateTime&)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::GetNextAlarmTime(CalendarComponent*, int)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
void CCalendarManager::UpdateAlarm(CalendarComponent*) {}
