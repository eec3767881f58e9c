#include "util/SeriesExceptions.h"

#include <cstring>
#include <vector>

#include <libical/ical.h>

#include "util/IcalWalk.h"

namespace
{
const char c_ReadOnlyName[] = "X-PLUMETRA-READONLY";
// The parameter on a property the store added for its own showing.
const char c_AddedName[] = "X-PLUMETRA-SHOWN";

void MarkAdded(icalproperty* property)
{
  icalparameter* mark = icalparameter_new_x("1");
  icalparameter_set_xname(mark, c_AddedName);
  icalproperty_add_parameter(property, mark);
}

// The parameter that says so, or null.
icalparameter* AddedMark(icalproperty* property)
{
  for (icalparameter* p = icalproperty_get_first_parameter(property, ICAL_X_PARAMETER); p;
       p = icalproperty_get_next_parameter(property, ICAL_X_PARAMETER))
  {
    const char* name = icalparameter_get_xname(p);
    if (name && strcmp(name, c_AddedName) == 0)
      return p;
  }
  return nullptr;
}

// A date-time property's value and TZID as written.
std::string DateTimeKey(icalproperty* property)
{
  const char* value = icalproperty_get_value_as_string(property);
  std::string key = value ? value : "";
  icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  if (const char* zone = tzid ? icalparameter_get_tzid(tzid) : nullptr)
    key += std::string(";") + zone;
  return key;
}

bool IsAdded(icalproperty* property)
{
  return AddedMark(property) != nullptr;
}

// An EXDATE of the time of `recurrenceId`, in its zone.
icalproperty* Exclusion(icalproperty* recurrenceId)
{
  icalproperty* exclusion = icalproperty_new_exdate(icalproperty_get_recurrenceid(recurrenceId));
  if (icalparameter* tzid = icalproperty_get_first_parameter(recurrenceId, ICAL_TZID_PARAMETER))
    icalproperty_add_parameter(exclusion, icalparameter_new_clone(tzid));
  return exclusion;
}

bool IsReadOnlyProperty(icalproperty* property)
{
  const char* name = icalproperty_get_x_name(property);
  return name && strcmp(name, c_ReadOnlyName) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

namespace series_exceptions
{
std::string RecurrenceIdText(icalcomponent* component)
{
  if (!component || !icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY))
    return std::string();
  const icaltimetype rid = icalcomponent_get_recurrenceid(component);
  if (icaltime_is_null_time(rid))
    return std::string();
  return icaltime_as_ical_string(rid);
}

std::string SeriesUid(icalcomponent* occurrence)
{
  const std::string rid = RecurrenceIdText(occurrence);
  const char* uid = occurrence ? icalcomponent_get_uid(occurrence) : nullptr;
  if (rid.empty() || !uid || !EndsWith(uid, rid))
    return std::string();
  return std::string(uid, strlen(uid) - rid.size());
}

void MarkReadOnly(icalcomponent* component)
{
  std::vector<icalproperty*> earlier;
  for (icalproperty* p : ical_walk::Properties(component, ICAL_X_PROPERTY))
  {
    if (!IsReadOnlyProperty(p))
      continue;
    const char* value = icalproperty_get_value_as_string(p);
    // Read only already, by the source's word or an earlier pass: nothing to add.
    if (value && strcmp(value, "1") == 0)
      return;
    earlier.push_back(p);
  }
  // Only this program writes the mark, and only as "1": another value would
  // hide the store's from its readers.
  for (icalproperty* p : earlier)
  {
    icalcomponent_remove_property(component, p);
    icalproperty_free(p);
  }
  icalproperty* property = icalproperty_new_x("1");
  icalproperty_set_x_name(property, c_ReadOnlyName);
  MarkAdded(property);
  icalcomponent_add_property(component, property);
}

icalproperty* NewExclusion(icalproperty* recurrenceId)
{
  icalproperty* exclusion = Exclusion(recurrenceId);
  MarkAdded(exclusion);
  return exclusion;
}

icalproperty* FindExclusion(icalcomponent* series, icalproperty* recurrenceId)
{
  const std::string key = DateTimeKey(recurrenceId);
  for (icalproperty* p : ical_walk::Properties(series, ICAL_EXDATE_PROPERTY))
    if (DateTimeKey(p) == key)
      return p;
  return nullptr;
}

void KeepExclusion(icalcomponent* series, icalproperty* recurrenceId)
{
  if (icalproperty* exclusion = FindExclusion(series, recurrenceId))
  {
    if (icalparameter* mark = AddedMark(exclusion))
      icalproperty_remove_parameter_by_ref(exclusion, mark);
    return;
  }
  icalcomponent_add_property(series, Exclusion(recurrenceId));
}

void GiveOwnUid(icalcomponent* occurrence, const std::string& seriesUid)
{
  icalcomponent_set_uid(occurrence, (seriesUid + RecurrenceIdText(occurrence)).c_str());
}

void ToStoredForm(icalcomponent* component)
{
  if (!component)
    return;
  const std::string series = SeriesUid(component);
  if (!series.empty())
    icalcomponent_set_uid(component, series.c_str());
  std::vector<icalproperty*> added;
  for (icalproperty* p : ical_walk::Properties(component, ICAL_EXDATE_PROPERTY))
    if (IsAdded(p))
      added.push_back(p);
  for (icalproperty* p : ical_walk::Properties(component, ICAL_X_PROPERTY))
    if (IsAdded(p))
      added.push_back(p);
  for (icalproperty* p : added)
  {
    icalcomponent_remove_property(component, p);
    icalproperty_free(p);
  }
}
}  // namespace series_exceptions
