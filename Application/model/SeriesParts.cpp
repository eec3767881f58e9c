#include "model/SeriesParts.h"

#include <string>

#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/SeriesExceptions.h"

namespace
{
bool IsMovedOccurrence(const CalendarComponent* record)
{
  return record && record->m_Component &&
         icalcomponent_get_first_property(record->m_Component.get(), ICAL_RECURRENCEID_PROPERTY);
}
}  // namespace

namespace series_parts
{
CalendarComponent* SeriesOf(CCalendarManager& store, CalendarComponent* record)
{
  if (!IsMovedOccurrence(record))
    return nullptr;
  const std::string uid = series_exceptions::SeriesUid(record->m_Component.get());
  if (uid.empty())
    return nullptr;
  auto live = store.m_Components.find(wxString::FromUTF8(uid));
  if (live == store.m_Components.end() || !live->second->m_Component || IsMovedOccurrence(live->second.get()))
    return nullptr;
  return live->second.get();
}

IcalComponentPtr SeriesWithout(const CalendarComponent& series, const CalendarComponent& occurrence)
{
  IcalComponentPtr copy(icalcomponent_new_clone(series.m_Component.get()));
  if (icalproperty* recurrenceId =
          icalcomponent_get_first_property(occurrence.m_Component.get(), ICAL_RECURRENCEID_PROPERTY))
    series_exceptions::KeepExclusion(copy.get(), recurrenceId);
  return copy;
}
}  // namespace series_parts
