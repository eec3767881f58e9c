#include "model/UnsavedRecovery.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include <libical/ical.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "handlers/HostFunctions.h"
#include "util/AtomicFile.h"
#include "util/IcalOutput.h"
#include "util/Log.h"
#include "util/SeriesExceptions.h"
#include "util/Util.h"

namespace unsaved_recovery
{
namespace
{
// Names tried before giving up on a free one: two ends within one second.
constexpr int c_MaxNameTries = 100;

// The item's name in the notice: its summary, else its UID, read as the
// program reads any 8-bit text (an item's bytes need not be UTF-8); an item
// with neither is still named.
wxString BriefText(icalcomponent* item)
{
  for (const char* text : {icalcomponent_get_summary(item), icalcomponent_get_uid(item)})
    if (text && *text)
      return CUtil::ConvertString(text);
  return icalcomponent_isa(item) == ICAL_VTODO_COMPONENT ? _("a task without a summary or UID")
                                                         : _("an event without a summary or UID");
}

wxString FreeName(const wxString& folder, const wxDateTime& now)
{
  const wxString stem = wxFileName(folder, L"unsaved-" + now.Format(L"%Y%m%d-%H%M%S")).GetFullPath();
  for (int n = 1; n <= c_MaxNameTries; ++n)
  {
    const wxString name = n == 1 ? stem + L".ics" : wxString::Format(L"%s-%i.ics", stem, n);
    if (!wxFileExists(name))
      return name;
  }
  return wxString();
}

// The recovery calendar's text: the items, and once each the zone their
// times are given in.
std::string CalendarText(const std::vector<icalcomponent*>& items)
{
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Plumetra//Unsaved changes//EN"));
  std::set<std::string> zones;
  for (icalcomponent* item : items)
  {
    icaltimezone* zone = Plumetra_CheckForTimeZone(item);
    icalcomponent* definition = zone ? icaltimezone_get_component(zone) : nullptr;
    const char* tzid = zone ? icaltimezone_get_tzid(zone) : nullptr;
    if (definition && tzid && zones.insert(tzid).second)
      icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(definition));
    icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(item));
  }
  return ical_output::Text(calendar.get());
}
}  // namespace

Kept Keep(const std::vector<UnsavedSave>& saves, const wxString& folder, const wxDateTime& now)
{
  // Per calendar and item (UID and RECURRENCE-ID): its last unsaved
  // change, and whether that is its deletion.
  using ItemKey = std::pair<std::string, std::string>;
  using Change = std::pair<icalcomponent*, bool>;
  std::vector<std::pair<wxString, std::map<ItemKey, Change>>> last;
  // An item without a UID is no later version of any other: each one is
  // kept under a key of its own, which no UID takes.
  size_t withoutUid = 0;
  for (const UnsavedSave& save : saves)
  {
    auto calendar = last.begin();
    while (calendar != last.end() && calendar->first != save.calendarId) ++calendar;
    if (calendar == last.end())
      calendar = last.insert(last.end(), {save.calendarId, {}});
    for (const IcalComponentPtr& item : save.items)
    {
      if (!item)
        continue;
      const char* uid = icalcomponent_get_uid(item.get());
      const ItemKey key = uid && *uid ? ItemKey{uid, series_exceptions::RecurrenceIdText(item.get())}
                                      : ItemKey{std::string(), std::to_string(++withoutUid)};
      calendar->second[key] = {item.get(), save.removal};
    }
  }
  Kept kept;
  std::vector<icalcomponent*> items;
  for (const auto& calendar : last)
  {
    Kept::Calendar listed{calendar.first, {}, {}};
    for (const auto& entry : calendar.second)
    {
      icalcomponent* item = entry.second.first;
      if (entry.second.second)
      {
        listed.deleted.Add(BriefText(item));
        continue;
      }
      items.push_back(item);
      listed.changed.Add(BriefText(item));
    }
    kept.calendars.push_back(std::move(listed));
  }
  if (items.empty())
    return kept;
  kept.file = FreeName(folder, now);
  kept.written = !kept.file.empty() && CAtomicFile::Replace(kept.file, CalendarText(items), CAtomicFile::c_PrivateMode);
  if (!kept.written)
    CLog::ErrorArgs(L"unsaved_recovery::Keep(): Unable to write the unsaved items to \"%s\"", kept.file);
  return kept;
}
}  // namespace unsaved_recovery
