/*
 * Keeps a local copy of an online calendar's items in a map keyed by UID and recurrence, loaded
 * from an iCalendar file and written back when the dirty flag is set. Writes, removals and merges
 * touch only the map and set m_Changed; SaveChanges, called directly or by the destructor, carries
 * them to disk. MergeCalendars compares the map with a download by change time, updates it, and
 * leaves what to upload or drop in two lists for its caller. Components are cloned on their way
 * into the map, so the caller's own stay untouched.
 */
#include "handlers/Offline.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <libical/ical.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "handlers/AddModes.h"
#include "util/AtomicFile.h"
#include "util/IcalOutput.h"
#include "util/IcalWalk.h"

namespace
{
// An offline copy holds a whole calendar: the debug log names this many of
// its items and counts the rest.
const size_t c_LoggedOfflineItems = 10;

// An item's time for the merge: LAST-MODIFIED when it has one, else DTSTAMP.
icaltimetype ChangeTime(icalcomponent* component)
{
  // A LAST-MODIFIED that is present but holds no time falls through to DTSTAMP as if it were
  // missing; with neither, the result is the null time.
  icalproperty* property = icalcomponent_get_first_property(component, ICAL_LASTMODIFIED_PROPERTY);
  if (property)
  {
    const icaltimetype time = icalproperty_get_lastmodified(property);
    if (!icaltime_is_null_time(time))
      return time;
  }
  property = icalcomponent_get_first_property(component, ICAL_DTSTAMP_PROPERTY);
  return property ? icalproperty_get_dtstamp(property) : icaltime_null_time();
}

bool IsCompletedTask(icalcomponent* component)
{
  return icalcomponent_isa(component) == ICAL_VTODO_COMPONENT &&
         icalcomponent_get_status(component) == ICAL_STATUS_COMPLETED;
}
}  // namespace

// Each early return leaves the map empty and m_Changed false, so a file that could not be parsed
// is not overwritten until an item changes.
COffline::COffline(const wxFileName& file) : m_File(file)
{
  const wxString path = m_File.GetFullPath();
  LogArgs(CLog::LOG_MESSAGE, L"Reading offline file \"%s\"", path);
  if (!m_File.FileExists())
  {
    LogArgs(CLog::LOG_DEBUG, L"The offline file doesn't exist.");
    return;
  }
  std::ifstream stream(std::string(path.utf8_str()), std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  IcalComponentPtr root(stream ? icalparser_parse_string(text.str().c_str()) : nullptr);
  if (!root)
  {
    LogArgs(CLog::LOG_ERROR, L"Unable to open file \"%s\" for reading.", path);
    return;
  }
  // libical wraps several top-level components in a root of its own, so the calendar may sit one
  // level down; only the first VCALENDAR is read.
  icalcomponent* calendar = icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT
                                ? root.get()
                                : icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
  if (!calendar)
    return;
  for (icalcomponent* child : ical_walk::Children(calendar, ICAL_ANY_COMPONENT))
  {
    // Time zones go to the host and never become items; SaveChanges asks the host for each item's
    // zone again when it writes.
    if (icalcomponent_isa(child) == ICAL_VTIMEZONE_COMPONENT)
    {
      Plumetra_AddTimeZone(icalcomponent_new_clone(child));
      continue;
    }
    const wxString id = GetFullID(child);
    if (id.empty())
      continue;
    if (m_Items.size() < c_LoggedOfflineItems)
      LogArgs(CLog::LOG_DEBUG, L"Offline component: %s", id);
    m_Items[id].reset(icalcomponent_new_clone(child));
  }
  LogArgs(CLog::LOG_DEBUG, L"%i offline components; the first %i are named above", static_cast<int>(m_Items.size()),
          static_cast<int>(std::min(m_Items.size(), c_LoggedOfflineItems)));
}

COffline::~COffline()
{
  SaveChanges(false);
}

wxString COffline::GetFullID(icalcomponent* component)
{
  const char* uid = component ? icalcomponent_get_uid(component) : nullptr;
  if (!uid || !*uid)
    return wxString();
  wxString id = wxString::FromUTF8(uid);
  if (icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY))
  {
    const icaltimetype recurrence = icalcomponent_get_recurrenceid(component);
    // A null RECURRENCE-ID adds nothing, which leaves the same id as the master's. The text lives
    // in a buffer of libical's, so it is copied at once.
    if (!icaltime_is_null_time(recurrence))
      id << L"-" << wxString::FromUTF8(icaltime_as_ical_string(recurrence));
  }
  return id;
}

// Builds a fresh VCALENDAR from clones and leaves the map alone, so a completed task skipped in
// the file is still in memory. m_Changed is cleared only after the file is written.
void COffline::SaveChanges(bool skipCompletedTasks)
{
  if (!m_Changed)
    return;
  const wxString path = m_File.GetFullPath();
  LogArgs(CLog::LOG_MESSAGE, L"Writing offline file \"%s\"", path);
  if (!m_File.DirExists() && !wxFileName::Mkdir(m_File.GetPath(), 0700, wxPATH_MKDIR_FULL))
  {
    LogArgs(CLog::LOG_ERROR, L"Unable to create the folder \"%s\".", m_File.GetPath());
    return;  // still dirty: the next pass tries again
  }

  IcalComponentPtr calendar(icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT,
                                                icalproperty_new_prodid("-//Plumetra/OfflineFile//EN"),
                                                icalproperty_new_version("2.0"),
                                                icalproperty_new_method(ICAL_METHOD_PUBLISH), nullptr));
  std::set<icaltimezone*> zones;
  for (const auto& entry : m_Items)
  {
    // A merge empties entries without erasing them; skipping them here is how its removals reach
    // the file.
    icalcomponent* item = entry.second.get();
    if (!item)
      continue;
    icaltimezone* zone = Plumetra_CheckForTimeZone(item);
    // The insert succeeds only the first time a zone pointer turns up, so ten items sharing one
    // zone write a single VTIMEZONE.
    if (zone && zones.insert(zone).second)
    {
      icalcomponent* definition = icaltimezone_get_component(zone);
      if (definition)
        icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(definition));
    }
    if (skipCompletedTasks && IsCompletedTask(item))
    {
      LogArgs(CLog::LOG_MESSAGE, L"The task \"%s\" is completed -> ignored", entry.first);
      continue;
    }
    // The new calendar owns and frees what is added to it, hence a clone: the map must keep its
    // item.
    icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(item));
  }

  // A new copy is private: it may hold the user's private items.
  const bool written = CAtomicFile::Replace(path, ical_output::Text(calendar.get()), CAtomicFile::c_PrivateMode);
  if (!written)
  {
    LogArgs(CLog::LOG_ERROR, L"Unable to write the offline file \"%s\".", path);
    return;  // still dirty: the next pass tries again
  }
  m_Changed = false;
}

void COffline::AddComponents(CCalendarHandler* handler)
{
  for (const auto& entry : m_Items)
    if (entry.second)
      Plumetra_AddComponent(icalcomponent_new_clone(entry.second.get()), handler,
                            CAddModes::MODE_MERGE);
}

// Replaces whatever has the same id without comparing change times, and refills an entry that a
// merge left empty.
void COffline::WriteComponent(icalcomponent* component)
{
  const wxString id = GetFullID(component);
  if (id.empty())
  {
    LogArgs(CLog::LOG_ERROR, L"The UID is missing from the component.");
    return;
  }
  m_Items[id].reset(icalcomponent_new_clone(component));
  m_Changed = true;
}

void COffline::RemoveComponent(icalcomponent* component)
{
  const wxString id = GetFullID(component);
  if (id.empty())
  {
    LogArgs(CLog::LOG_ERROR, L"The UID is missing from the component.");
    return;
  }
  RemoveComponent(id);
}

// Only the exact id goes: removing a master by its UID leaves the entries of its exceptions in
// place.
void COffline::RemoveComponent(const wxString& fullId)
{
  if (!m_Items.erase(fullId))
    LogArgs(CLog::LOG_WARNING, L"Unable to find component: %s", fullId);
  m_Changed = true;
}

// Works in three passes: offline items against the download (full downloads only), the download
// against the offline items, then the deletions. Deletions come last, so an item that is both
// downloaded and deleted ends up empty in the copy.
void COffline::MergeCalendars(const CIcalComponentMap& downloaded, CIcalComponentArray deleted, bool partial,
                              long lastSync)
{
  LogArgs(CLog::LOG_DEBUG, L"%i items in the online calendar", static_cast<int>(downloaded.size()));
  LogArgs(CLog::LOG_DEBUG, L"%i items in the offline calendar", static_cast<int>(m_Items.size()));
  m_Upload.clear();
  m_Drop.clear();

  // In a partial download a missing item is merely unchanged, so its absence must not be read as a
  // deletion.
  if (!partial)
  {
    for (auto& entry : m_Items)
    {
      icalcomponent* offline = entry.second.get();
      if (!offline)
        continue;
      const auto online = downloaded.find(entry.first);
      if (online != downloaded.end())
      {
        if (online->second && CompareComponents(offline, online->second))
        {
          LogArgs(CLog::LOG_DEBUG, L"Updated component from offline to online \"%s\"", entry.first);
          m_Upload.emplace_back(icalcomponent_new_clone(offline));
        }
        continue;
      }
      LogArgs(CLog::LOG_DEBUG, L"New component in offline file: \"%s\"", entry.first);
      // An empty download is judged like any other: dropping everything
      // would lose the items made here since the last sync.
      bool upload = true;
      // Without a LAST-MODIFIED time the item cannot be placed before or after the last sync, so
      // it stays marked for upload rather than risk losing it.
      icalproperty* modified = icalcomponent_get_first_property(offline, ICAL_LASTMODIFIED_PROPERTY);
      const icaltimetype modifiedTime = modified ? icalproperty_get_lastmodified(modified) : icaltime_null_time();
      if (!icaltime_is_null_time(modifiedTime))
      {
        const long seconds = static_cast<long>(icaltime_as_timet(modifiedTime));
        // An item older than the last sync that the service no longer has is taken as deleted
        // there. With lastSync 1000, an item changed at 999 is dropped, while one changed at 1000
        // or 1001 is uploaded unless it is read only.
        if (seconds < lastSync)
        {
          LogArgs(CLog::LOG_DEBUG,
                  L"The component was created before the last sync (%i < %i) --> remove from offline.",
                  static_cast<int>(seconds), static_cast<int>(lastSync));
          upload = false;
        }
        else if (CPluginHandler::IsComponentReadOnly(offline))
        {
          LogArgs(CLog::LOG_DEBUG, L"The component is marked as read only so it won't be added to online.");
          upload = false;
        }
        else
          LogArgs(CLog::LOG_DEBUG,
                  L"The component was created after the last sync (%i > %i) --> add it to the online.",
                  static_cast<int>(seconds), static_cast<int>(lastSync));
      }
      if (upload)
      {
        LogArgs(CLog::LOG_DEBUG, L"The component was added to the online calendar");
        m_Upload.emplace_back(icalcomponent_new_clone(offline));
      }
      else
      {
        LogArgs(CLog::LOG_DEBUG, L"The component was removed from the offline calendar");
        // Moving the item out leaves its key with a null pointer. Erasing the entry here would
        // invalidate the iterator of the running loop.
        m_Drop.push_back(std::move(entry.second));
        m_Changed = true;
      }
    }
  }

  for (const auto& online : downloaded)
  {
    if (!online.second)
      continue;
    const auto offline = m_Items.find(online.first);
    if (offline == m_Items.end())
      LogArgs(CLog::LOG_DEBUG, L"New component in online file: \"%s\"", online.first);
    else if (!offline->second || CompareComponents(online.second, offline->second.get()))
      LogArgs(CLog::LOG_DEBUG, L"Updated component from online to offline: \"%s\"", online.first);
    else
      continue;
    // Reached when the entry is missing, empty or strictly older: offline 100 against online 200
    // is replaced, offline 200 against online 100 is kept.
    m_Items[online.first].reset(icalcomponent_new_clone(online.second));
    m_Changed = true;
  }

  // By full id: a deleted exception must not take its master with it.
  for (icalcomponent* item : deleted)
  {
    const wxString id = GetFullID(item);
    if (id.empty())
      continue;
    const auto entry = m_Items.find(id);
    if (entry != m_Items.end())
    {
      LogArgs(CLog::LOG_DEBUG, L"Removed component from offline file: \"%s\"", id);
      // The key stays with an empty item, which the loops over the map skip.
      entry->second.reset();
      m_Changed = true;
    }
    else
      LogArgs(CLog::LOG_DEBUG, L"Removed component was not found from offline file: \"%s\"", id);
  }
}

// Being strict matters to both merge directions: on equal times neither side is copied, so an
// unchanged item is not sent back and forth.
bool COffline::CompareComponents(icalcomponent* a, icalcomponent* b)
{
  return icaltime_compare(ChangeTime(a), ChangeTime(b)) > 0;
}

void COffline::Log(int level, const wxString& text)
{
  // GetName leaves out folder and extension, so "work.ics" logs as "work: ...". The named string
  // keeps the buffer passed to the host alive during the call.
  const wxString line = m_File.GetName() + L": " + text;
  Plumetra_Log(level, line.wc_str());
}
