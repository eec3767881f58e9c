#include "model/ManagerCommandRules.h"

#include <unordered_set>

#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ManagerRowOrder.h"
#include "util/Util.h"

namespace
{
// The kinds no sync thread serves: their writes land before the flush returns.
const wchar_t* const c_LocalKinds[] = {L"iCalendar Format", L"Comma Separated Values", L"Mac iCal"};
}  // namespace

wxArrayString CManagerCommandRules::DeletionSet(CCalendarManager& store, const wxArrayString& selected)
{
  // A selected task may also be a sub-task of another selected one, and
  // tasks may name each other in a ring: the store's delete must see each
  // UID once, or the read-only report counts one item twice.
  wxArrayString out;
  std::unordered_set<wxString, wxStringHash, wxStringEqual> seen;
  const auto add = [&](const wxString& uid) {
    if (seen.insert(uid).second)
      out.Add(uid);
  };
  for (const wxString& uid : selected)
  {
    add(uid);
    for (const wxString& child : store.GetSubTaskGuids(uid, true))
      add(child);
  }
  return out;
}

wxArrayString CManagerCommandRules::CopyTargets(CCalendarManager& store, const wxArrayString& calendarIds, bool tasks)
{
  wxArrayString out;
  CPluginManager* plugins = store.GetPluginManager();
  if (!plugins)
    return out;
  const int kindBit = tasks ? CCalendarHandler::SUPPORT_TASKS : CCalendarHandler::SUPPORT_EVENTS;
  for (const wxString& id : calendarIds)
  {
    CCalendarHandler* handler = store.FindHandler(id);
    if (!handler || !handler->m_Enabled)
      continue;
    const int flags = plugins->GetHandlerFlags(handler, tasks);
    if ((flags & CCalendarHandler::SUPPORT_WRITE) && (flags & kindBit))
      out.Add(id);
  }
  return out;
}

bool CManagerCommandRules::IsOnlineKind(const wxString& kind)
{
  for (const wchar_t* local : c_LocalKinds)
    if (kind == local)
      return false;
  return true;
}

bool CManagerCommandRules::StaysForMove(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return false;
  if (!record->m_Handlers.IsEmpty() && record->m_Handlers[0]->m_ReadOnly)
    return true;
  return CUtil::IsReadOnly(record->m_Component.get(), nullptr, true);
}

TransferPlan CManagerCommandRules::PlanTransfer(const CComponentArray& records, const CCalendarHandler& target,
                                               bool move)
{
  TransferPlan plan;
  const bool online = IsOnlineKind(target.m_KindName);
  plan.awaitTarget = !online;
  for (CalendarComponent* record : records)
  {
    const wxString uid = CUtil::GetGUID(record->m_Component.get());
    const bool stays = move && StaysForMove(record);
    if (move && online && !stays)
    {
      plan.moveNow.Add(uid);
      continue;
    }
    plan.copy.Add(uid);
    if (stays)
      plan.keptReadOnly.Add(uid);
    if (!move || stays)
      continue;
    CalendarExit exit{uid, {}};
    for (const CCalendarHandler* handler : record->m_Handlers)
      if (handler != &target)
        exit.calendars.Add(handler->m_CalendarId);
    // An item that lies only in the target has nowhere to leave.
    if (!exit.calendars.empty())
      plan.moveAfter.push_back(std::move(exit));
  }
  return plan;
}

std::vector<CalendarExit> CManagerCommandRules::ExitsAfterCopy(const TransferPlan& plan, bool flushWrote,
                                                               bool targetSaved)
{
  if (!flushWrote || !targetSaved)
    return {};
  return plan.moveAfter;
}

int CManagerCommandRules::SortValueForKey(int current, int key)
{
  return current < 0 ? -key : key;
}

int CManagerCommandRules::ReversedSortValue(int current)
{
  // Negating 0 would leave the order as it was although the menu says reversed.
  if (current == 0)
    return -MANAGER_SORT_START;
  return -current;
}
