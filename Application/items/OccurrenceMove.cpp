/*
 * Writes a drag's new times into copies of an item's iCalendar component and hands those copies to
 * the calendar manager. Apply branches on whether the item has a recurrence rule: without one, the
 * copy simply takes the new times; with one, a second copy carries them and the series copy keeps
 * its own times. Both paths meet at the end, where the series copy is stamped and added, and a
 * single flush follows.
 */
#include "items/OccurrenceMove.h"

#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/IcalHandles.h"
#include "util/Util.h"

namespace
{
// References that tie an item to its series at an online service; a split
// occurrence carrying them would be written over the series there.
const wchar_t* const c_ServiceReferences[] = {L"X-PLUMETRA-GOOGLE-EDIT", L"X-PLUMETRA-CALDAV-HREF",
                                              L"X-PLUMETRA-CALDAV-ETAG", L"X-PLUMETRA-RTM-TASK-ID"};

void SetTimes(icalcomponent* component, const wxDateTime& start, const wxDateTime& end, bool dateValues,
              icaltimezone* zone)
{
  const bool task = icalcomponent_isa(component) == ICAL_VTODO_COMPONENT;
  const bool dates = dateValues && !task;
  if (start.IsValid())
    CTimeConverter::SetProperty(component, ICAL_DTSTART_PROPERTY, &start, dates, dates ? nullptr : zone);
  if (end.IsValid())
    CTimeConverter::SetProperty(component, task ? ICAL_DUE_PROPERTY : ICAL_DTEND_PROPERTY, &end, dates,
                                dates ? nullptr : zone);
}

void SetLastModified(icalcomponent* component, const wxDateTime& now)
{
  CTimeConverter::SetProperty(component, ICAL_LASTMODIFIED_PROPERTY, &now, false, nullptr);
}
}  // namespace

bool COccurrenceMove::Apply(CCalendarManager& manager, CalendarComponent* component, const wxDateTime& start,
                            const wxDateTime& end, bool dateValues, const wxDateTime& occurrence,
                            bool occurrenceAllDay)
{
  if (!component || !component->m_Component)
    return false;
  // Read once, so that a split-off item and its series carry the same LAST-MODIFIED.
  const wxDateTime now = CClock::Now();
  icaltimezone* zone = CTimeConverter::FindTimeZone(component);
  // All edits go to this clone; the component passed in is only read.
  IcalComponentPtr series(icalcomponent_new_clone(component->m_Component.get()));
  if (!series)
    return false;

  icalrecurrencetype rule;
  if (!CCalendarManager::ReadRule(series.get(), rule))
    SetTimes(series.get(), start, end, dateValues, zone);
  else
  {
    // Cloned before the series gets its new EXDATE, so the summary and other properties carry over
    // unchanged.
    IcalComponentPtr single(icalcomponent_new_clone(series.get()));
    const wxString uid = CUtil::CreateGUID();
    icalcomponent_set_uid(single.get(), uid.utf8_str());
    for (const wchar_t* name : c_ServiceReferences)
      CUtil::RemoveXProperty(single.get(), name);
    // With the rule left in, the moved occurrence would itself repeat from its new start.
    CUtil::RemoveProperty(single.get(), ICAL_RRULE_PROPERTY);
    CUtil::RemoveProperty(single.get(), ICAL_RDATE_PROPERTY);
    CUtil::RemoveProperty(single.get(), ICAL_EXDATE_PROPERTY);
    SetTimes(single.get(), start, end, dateValues, zone);
    SetLastModified(single.get(), now);
    manager.AddComponent(std::move(single), component->m_Handlers, CCalendarManager::MODE_WRITE |
                                                                       CCalendarManager::MODE_OVERWRITE);

    // At the occurrence's own start, as a DATE or in UTC, so that every
    // reader of the series (servers included) hides that occurrence.
    const icaltimetype excluded = CTimeConverter::IcalTimeFromDateTime(occurrence, occurrenceAllDay, nullptr);
    if (!icaltime_is_null_time(excluded))
    {
      icalproperty* exdate = icalproperty_new(ICAL_EXDATE_PROPERTY);
      // The value's type has to match the time: an all-day occurrence on 5 March 2024 gives
      // 20240305, one at 09:00 in UTC+1 gives 20240305T080000Z. The property takes over the value,
      // and the series then takes over the property, so neither is freed here.
      icalproperty_set_value(exdate, excluded.is_date ? icalvalue_new_date(excluded)
                                                      : icalvalue_new_datetime(excluded));
      icalcomponent_add_property(series.get(), exdate);
    }
  }
  SetLastModified(series.get(), now);
  manager.AddComponent(std::move(series), component->m_Handlers,
                       CCalendarManager::MODE_WRITE | CCalendarManager::MODE_OVERWRITE);
  bool allWritten = true;
  // The flush result does not enter the return value: true means handed to the model.
  manager.FlushComponents(allWritten);
  return true;
}
