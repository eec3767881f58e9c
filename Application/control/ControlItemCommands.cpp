// The control window's commands on the clicked events and tasks: deleting
// one item (with the choice for a recurring one), deleting every item of a
// day, and the task status commands.
#include <algorithm>
#include <vector>

#include <libical/ical.h>

#include "config/Config.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/OccurrenceCursor.h"
#include "model/TimeConverter.h"
#include "windows/skinset/SkinData.h"
#include "util/Clock.h"
#include "util/IcalWalk.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowAlarm.h"

namespace
{
// Occurrences visited when looking for the clicked one; a rule that needs
// more (a minutely rule over years) keeps what the menu date alone gives.
const int c_MaxOccurrenceSteps = 200000;

// The recurring choice box's answers.
const int c_ThisInstance = wxID_YES;
const int c_WholeItem = wxID_NO;
const int c_AllFollowing = wxID_OK;

bool IsTask(icalcomponent* component)
{
  return component && icalcomponent_isa(component) == ICAL_VTODO_COMPONENT;
}

wxString BriefText(icalcomponent* component)
{
  const wxString text = CUtil::GetBriefText(component, false, true);
  return text.empty() ? wxString(_("*Empty*")) : text;
}

// The property the rule counts from: DTSTART, else a task's DUE.
icalproperty* AnchorProperty(icalcomponent* component)
{
  icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
  if (!start && IsTask(component))
    return icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
  return start;
}

// `start` (a local instant) written as the item writes the time its rule
// counts from: a date, a floating clock time, or the clock of its zone.
icaltimetype AsAnchorTime(const wxDateTime& start, const icaltimetype& anchor)
{
  if (anchor.is_date)
    return CTimeConverter::IcalTimeFromDateTime(start, true, nullptr);
  const icaltimetype utc = CTimeConverter::IcalTimeFromDateTime(start, false, nullptr);
  if (anchor.zone)
    return icaltime_convert_to_zone(utc, const_cast<icaltimezone*>(anchor.zone));
  // The conversion gives the local clock when handed a zone; untagged, that
  // clock is the floating time.
  icaltimetype floating = CTimeConverter::IcalTimeFromDateTime(start, false, icaltimezone_get_utc_timezone());
  floating.zone = nullptr;
  return floating;
}

// The item's occurrences in time order as the store lists them (the time
// its rule counts from first, even off the rule; the rule's; the RDATEs),
// each as the item writes its times (AsAnchorTime) with its local instant;
// stops when `visit` says so, at the end of the set or after
// c_MaxOccurrenceSteps. weekendDays: the settings' weekend, which rules
// that skip weekends count by. False when the walk was cut short by a
// limit, so that what it did not reach is unknown.
template <class Visit>
bool ForEachOccurrence(icalcomponent* component, int weekendDays, Visit visit)
{
  icalrecurrencetype rule;
  icalproperty* anchorProperty = AnchorProperty(component);
  if (!anchorProperty || !CCalendarManager::ReadRule(component, rule))
    return true;
  const icaltimetype anchor = CTimeConverter::GetIcalTime(component, icalproperty_isa(anchorProperty));
  if (icaltime_is_null_time(anchor))
    return true;
  COccurrenceCursor cursor(component, rule, anchor, nullptr, wxDefaultDateTime, weekendDays);
  int steps = 0;
  Occurrence occurrence;
  while (steps < c_MaxOccurrenceSteps && cursor.Next(occurrence, steps))
  {
    if (!visit(AsAnchorTime(occurrence.start, anchor), occurrence.start))
      return true;
  }
  return steps < c_MaxOccurrenceSteps && steps < COccurrenceCursor::c_MaxSteps;
}

// Whether an occurrence of `component` is not excluded by its EXDATEs (read
// by local day, as the views leave them out). Also true when its
// occurrences cannot be walked to the end: only a series known to have
// none left goes.
bool HasOccurrenceLeft(CCalendarManager& manager, icalcomponent* component, int weekendDays)
{
  bool walked = false, left = false;
  const bool whole = ForEachOccurrence(component, weekendDays, [&](const icaltimetype&, const wxDateTime& local) {
    walked = true;
    left = !manager.IsExceptionDate(component, local);
    return !left;
  });
  return left || !walked || !whole;
}

// The occurrence shown on the local day of `day`: the last one that starts
// before that day ends and still lasts into it. Null time when none does.
icaltimetype OccurrenceOnDay(CalendarComponent* record, const wxDateTime& day, int weekendDays)
{
  icalcomponent* component = record->m_Component.get();
  wxDateTime start, end;
  bool allDay = false;
  CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, false);
  const wxTimeSpan length = start.IsValid() && end.IsValid() && end > start ? end - start : wxTimeSpan(0);
  const wxDateTime first = day.GetDateOnly();
  const wxDateTime next = first + wxDateSpan::Day();
  icaltimetype found = icaltime_null_time();
  ForEachOccurrence(component, weekendDays, [&](const icaltimetype& occurrence, const wxDateTime& local) {
    if (local >= next)
      return false;
    if (local >= first || local + length > first)
      found = occurrence;
    return true;
  });
  return found;
}

// An EXDATE of `time` written as the anchor is: a date, UTC, or with the
// anchor's own TZID.
icalproperty* NewExceptionDate(icalcomponent* component, const icaltimetype& time)
{
  icalproperty* exdate = icalproperty_new(ICAL_EXDATE_PROPERTY);
  icalproperty_set_value(exdate, time.is_date ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
  icalproperty* anchor = AnchorProperty(component);
  icalparameter* tzid = anchor ? icalproperty_get_first_parameter(anchor, ICAL_TZID_PARAMETER) : nullptr;
  if (tzid && !time.is_date && !icaltime_is_utc(time))
    icalproperty_add_parameter(exdate, icalparameter_new_clone(tzid));
  return exdate;
}

void SetLastModified(icalcomponent* component)
{
  const wxDateTime now = CClock::Now();
  CTimeConverter::SetProperty(component, ICAL_LASTMODIFIED_PROPERTY, &now, false, nullptr);
}

// Read-only for deleting: marked so, or held by an enabled read-only
// calendar. Tells the user why it stays.
bool RefusesDeletion(CalendarComponent* record)
{
  bool readOnly = CUtil::IsReadOnly(record->m_Component.get(), nullptr, false);
  for (size_t i = 0; i < record->m_Handlers.GetCount() && !readOnly; ++i)
  {
    CCalendarHandler* handler = record->m_Handlers[i];
    readOnly = handler && handler->m_Enabled && handler->m_ReadOnly;
  }
  if (readOnly)
    CDialogMessage::Information(nullptr, _("Unable to delete the item."),
                                _("The item is read only and cannot be deleted."));
  return readOnly;
}
}  // namespace

void CControlWindow::DeleteComponent(CalendarComponent* component)
{
  if (!component || !component->m_Component || RefusesDeletion(component))
    return;
  icalcomponent* ical = component->m_Component.get();
  const wxString uid = CUtil::GetGUID(ical);
  const bool task = IsTask(ical);
  const wxString brief = BriefText(ical);
  const wxString headline = _("Do you want to delete this item?");

  // A series of dates repeats as a rule does.
  icalrecurrencetype rule;
  if (!CCalendarManager::ReadRule(ical, rule) || !m_MenuDate.IsValid())
  {
    if (m_Program.settings.m_ShowDeleteConfirmations.m_Value &&
        CDialogMessage::Question(nullptr, headline, brief) != wxID_YES)
      return;
    DeleteWhole(uid, task);
    return;
  }

  // Asked whatever "ShowDeleteConfirmations" says: there is a choice to make.
  const wxString text = wxString::Format(_("This is a recurring item:\n\n%s\n\nYou can either delete just this "
                                           "instance, all the following events or the whole recurring event."),
                                         brief);
  const int answer = CDialogMessage::Custom(nullptr, CDialogMessage::ICON_QUESTION, headline, text,
                                            {{c_ThisInstance, _("This instance")},
                                             {c_WholeItem, _("Whole event")},
                                             {c_AllFollowing, _("All following")},
                                             {wxID_CANCEL, _("Cancel")}});
  if (answer == c_ThisInstance)
    DeleteOccurrence(component);
  else if (answer == c_AllFollowing)
    DeleteFollowing(component);
  else if (answer == c_WholeItem)
    DeleteWhole(uid, task);
}

void CControlWindow::DeleteWhole(const wxString& uid, bool task)
{
  CCalendarManager& manager = m_Program.store;
  if (task)
  {
    for (const wxString& subTask : manager.GetSubTaskGuids(uid, true))
      manager.DeleteComponent(subTask, nullptr, true, false);
  }
  manager.DeleteComponent(uid, nullptr, true, false);
}

void CControlWindow::DeleteOccurrence(CalendarComponent* component)
{
  CCalendarManager& manager = m_Program.store;
  icalcomponent* ical = component->m_Component.get();
  icaltimezone* zone = CTimeConverter::FindTimeZone(component);
  IcalComponentPtr copy(icalcomponent_new_clone(ical));

  // The clicked occurrence as the rule itself produced it, so that its
  // exclusion names exactly that instant in the item's own zone.
  const int weekendDays = m_Program.settings.m_WeekendDays.Get(wxEmptyString, wxEmptyString);
  icaltimetype excluded = OccurrenceOnDay(component, m_MenuDate, weekendDays);
  if (icaltime_is_null_time(excluded))
  {
    wxDateTime start, end;
    bool allDay = false;
    CTimeConverter::GetStartAndEndTimes(component, start, end, allDay, false);
    wxDateTime day = m_MenuDate;
    if (!allDay && start.IsValid())
      day.SetHour(start.GetHour()).SetMinute(start.GetMinute()).SetSecond(0).SetMillisecond(0);
    excluded = CTimeConverter::IcalTimeFromDateTime(day, allDay, zone);
  }
  icalcomponent_add_property(copy.get(), NewExceptionDate(ical, excluded));
  // An item without occurrences shows in no view, yet would stay in its
  // calendars: the last one deleted takes the item with it.
  if (!HasOccurrenceLeft(manager, copy.get(), weekendDays))
  {
    DeleteWhole(CUtil::GetGUID(ical), IsTask(ical));
    return;
  }
  SetLastModified(copy.get());
  // A task moves on to its next occurrence.
  if (IsTask(ical))
    CTimeConverter::SetProperty(copy.get(), ICAL_COMPLETED_PROPERTY, &m_MenuDate, false, zone);
  manager.AddComponent(std::move(copy), component->m_Handlers, CCalendarManager::MODE_SAVE);
  bool allWritten = true;
  manager.FlushComponents(allWritten);
}

void CControlWindow::DeleteFollowing(CalendarComponent* component)
{
  CCalendarManager& manager = m_Program.store;
  icalcomponent* ical = component->m_Component.get();
  const wxDateTime clickedDay = m_MenuDate.GetDateOnly();

  // From the first occurrence on nothing would be left: an item without
  // occurrences must not stay stored.
  bool earlier = false;
  const int weekendDays = m_Program.settings.m_WeekendDays.Get(wxEmptyString, wxEmptyString);
  ForEachOccurrence(ical, weekendDays, [&](const icaltimetype&, const wxDateTime& local) {
    if (local >= clickedDay)
      return false;
    earlier = !manager.IsExceptionDate(ical, local);
    return !earlier;
  });
  if (!earlier)
  {
    DeleteWhole(CUtil::GetGUID(ical), IsTask(ical));
    return;
  }

  IcalComponentPtr copy(icalcomponent_new_clone(ical));
  // The dates from the clicked day on go; a period goes by its start.
  std::vector<icalproperty*> laterDates;
  for (icalproperty* rdate : ical_walk::Properties(copy.get(), ICAL_RDATE_PROPERTY))
  {
    const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
    const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
    const wxDateTime local =
        CTimeConverter::DateTimeFromIcalTime(CTimeConverter::WithPropertyZone(copy.get(), rdate, time), nullptr);
    if (local.IsValid() && local >= clickedDay)
      laterDates.push_back(rdate);
  }
  for (icalproperty* rdate : laterDates)
  {
    icalcomponent_remove_property(copy.get(), rdate);
    icalproperty_free(rdate);
  }

  if (icalproperty* first = icalcomponent_get_first_property(ical, ICAL_RRULE_PROPERTY))
  {
    icalrecurrencetype rule = icalproperty_get_rrule(first);
    while (icalproperty* rrule = icalcomponent_get_first_property(copy.get(), ICAL_RRULE_PROPERTY))
    {
      icalcomponent_remove_property(copy.get(), rrule);
      icalproperty_free(rrule);
    }
    icalproperty* anchor = AnchorProperty(ical);
    const bool dates = anchor && CTimeConverter::GetIcalTime(ical, icalproperty_isa(anchor)).is_date;
    // A DATE until keeps an all-day series to the day before. A timed series
    // would lose that day's occurrence with it (libical compares the date as
    // its midnight), so it ends at the last instant of that day instead.
    const wxDateTime lastDay = clickedDay - wxDateSpan::Day();
    rule.until = dates ? CTimeConverter::IcalTimeFromDateTime(lastDay, true, nullptr)
                       : CTimeConverter::IcalTimeFromDateTime(clickedDay - wxTimeSpan::Second(), false, nullptr);
    rule.count = 0;
    icalcomponent_add_property(copy.get(), icalproperty_new_rrule(rule));
  }
  SetLastModified(copy.get());
  if (IsTask(ical))
    CTimeConverter::SetProperty(copy.get(), ICAL_COMPLETED_PROPERTY, &m_MenuDate, false,
                                CTimeConverter::FindTimeZone(component));
  manager.AddComponent(std::move(copy), component->m_Handlers, CCalendarManager::MODE_SAVE);
  bool allWritten = true;
  manager.FlushComponents(allWritten);
}

void CControlWindow::DeleteAllEvents()
{
  CCalendarManager& manager = m_Program.store;
  // The deletions change the list the menu left.
  const wxArrayString uids = m_MenuComponents;
  wxString text;
  for (const wxString& uid : uids)
  {
    if (CalendarComponent* item = manager.GetComponent(uid))
      text += BriefText(item->m_Component.get()) + L"\n";
  }
  if (m_Program.settings.m_ShowDeleteConfirmations.m_Value &&
      CDialogMessage::Question(nullptr, _("Do you want to delete these items?"), text) != wxID_YES)
    return;
  for (const wxString& uid : uids)
  {
    CalendarComponent* item = manager.GetComponent(uid);
    if (item && item->m_Component && !CUtil::IsReadOnly(item->m_Component.get(), nullptr, false))
      manager.DeleteComponent(item->m_Component.get(), nullptr);
  }
}

icalcomponent* CControlWindow::HandleTaskStatus(CalendarComponent* task, int command, int percent)
{
  CCalendarManager& manager = m_Program.store;
  if (!task || !IsTask(task->m_Component.get()) || CUtil::IsReadOnly(task->m_Component.get(), nullptr, false))
    return nullptr;
  IcalComponentPtr copy(icalcomponent_new_clone(task->m_Component.get()));
  icaltimezone* zone = CTimeConverter::FindTimeZone(task);
  const wxDateTime now = CClock::Now();
  bool closing = true;
  switch (command)
  {
    case 157:
      manager.SetComponentStatus(copy.get(), ICAL_STATUS_NEEDSACTION, 0, wxDefaultDateTime, zone);
      closing = false;
      break;
    case 169: manager.SetComponentStatus(copy.get(), ICAL_STATUS_COMPLETED, 0, wxDefaultDateTime, zone); break;
    case 170: manager.SetComponentStatus(copy.get(), ICAL_STATUS_COMPLETED, 0, now, zone); break;
    case 171: manager.SetComponentStatus(copy.get(), ICAL_STATUS_CANCELLED, 0, wxDefaultDateTime, zone); break;
    default:
      manager.SetComponentStatus(copy.get(), ICAL_STATUS_INPROCESS, percent, wxDefaultDateTime, zone);
      closing = false;
      break;
  }
  if (closing)
  {
    // Up to just before the next open occurrence's earliest alarm, so that
    // its alarms still come; past the due of a task that does not repeat.
    const wxDateTime due = manager.CalculateDueTime(copy.get(), zone);
    int offset = 0;
    bool first = true;
    for (const auto& alarm : task->m_Alarms)
    {
      if (!alarm)
        continue;
      offset = first ? alarm->m_Offset : std::min(offset, alarm->m_Offset);
      first = false;
    }
    icalrecurrencetype rule;
    const bool repeats = CCalendarManager::ReadRule(copy.get(), rule);
    const wxDateTime dismissed =
        due.IsValid() ? due + wxTimeSpan::Seconds(offset + (repeats ? -1 : 1)) : now;
    CAlarmManager& alarms = m_Program.alarms;
    alarms.SetAlarmDismissTime(dismissed, copy.get(), zone);
    SkinData* skins = LoadedSkins(*m_Host);
    const wxString uid = CUtil::GetGUID(copy.get());
    // An empty identifier would dismiss every shown alarm.
    if (skins && skins->alarmWindow && !uid.empty())
    {
      alarms.SetAlarmSnoozeTime(wxDefaultDateTime, uid);
      skins->alarmWindow->Dismiss(uid, false);
    }
  }
  SetLastModified(copy.get());
  return copy.release();
}
