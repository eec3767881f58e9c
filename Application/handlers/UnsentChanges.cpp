/*
 * Saves the unsent writes and removes of an operation queue as a VCALENDAR file and later turns
 * that file back into a queue. Keep loads what the file holds, appends a marked clone of each
 * component together with the zone definitions still lacking, and replaces the file in one go.
 * Take loads the same file, passes the zones on, rebuilds the operations without their marks and
 * deletes the file. Both load through ReadCalendar, which tells a missing file from an unreadable
 * one, so neither overwrites nor deletes contents that did not parse.
 */
#include "handlers/UnsentChanges.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <libical/ical.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "handlers/HostFunctions.h"
#include "handlers/ThreadHelper.h"
#include "util/AtomicFile.h"
#include "util/IcalOutput.h"
#include "util/IcalWalk.h"
#include "util/Log.h"
#include "util/Util.h"

namespace unsent_changes
{
namespace
{
// The property name and the two words below are the file format: with any of them changed, Take
// would skip the items of files written before.
const wchar_t c_OperationProperty[] = L"X-PLUMETRA-UNSENT";
const wchar_t c_Write[] = L"WRITE";
const wchar_t c_Remove[] = L"REMOVE";

// The file's VCALENDAR into `calendar` (null when there is no file); false
// when the file is there but does not parse (logged).
bool ReadCalendar(const wxString& file, IcalComponentPtr& calendar)
{
  calendar.reset();
  if (!wxFileExists(file))
    return true;
  std::ifstream stream(std::string(file.utf8_str()), std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  IcalComponentPtr root(stream ? icalparser_parse_string(text.str().c_str()) : nullptr);
  // Text with several top-level components parses into a wrapper root. The first VCALENDAR is
  // detached before the wrapper is freed, or it would be freed along with it; when there is none,
  // root becomes null and the file counts as unreadable.
  if (root && icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
  {
    icalcomponent* first = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
    if (first)
      icalcomponent_remove_component(root.get(), first);
    root.reset(first);
  }
  if (!root)
  {
    CLog::ErrorArgs(L"unsent_changes: Unable to read \"%s\"", file);
    return false;
  }
  calendar = std::move(root);
  return true;
}

void AddZoneOf(icalcomponent* calendar, icalcomponent* item, std::set<std::string>& zones)
{
  icaltimezone* zone = Plumetra_CheckForTimeZone(item);
  const char* tzid = zone ? icaltimezone_get_tzid(zone) : nullptr;
  icalcomponent* definition = zone ? icaltimezone_get_component(zone) : nullptr;
  // The insert comes last in the condition, so a TZID is recorded only when its definition is
  // really added.
  if (tzid && definition && zones.insert(tzid).second)
    icalcomponent_add_component(calendar, icalcomponent_new_clone(definition));
}
}  // namespace

wxString FileFor(const wxString& folder, const wxString& offlineName)
{
  wxFileName file = CThreadHelper::CreateOfflineFilePath(folder, offlineName);
  file.SetExt(L"unsent");
  return file.GetFullPath();
}

bool Keep(const wxString& file, const Operations& operations)
{
  bool any = false;
  // The same test as in the loop further down: an operation without a component counts as nothing
  // to keep, just like a read.
  for (const std::unique_ptr<AsyncOperation>& operation : operations)
    any |= operation->m_Type != ASYNC_OPERATION_READ && operation->m_Component;
  if (!any)
    return true;

  IcalComponentPtr calendar;
  // What it holds is not written over, even when it cannot be read.
  if (!ReadCalendar(file, calendar))
    return false;
  // Seeded with the TZIDs already in the file, so repeated calls do not pile up definitions: if an
  // earlier call stored Europe/Berlin, a further Berlin item adds only itself.
  std::set<std::string> zones;
  if (calendar)
    for (icalcomponent* zone : ical_walk::Children(calendar.get(), ICAL_VTIMEZONE_COMPONENT))
    {
      icalproperty* property = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
      if (const char* tzid = property ? icalproperty_get_tzid(property) : nullptr)
        zones.insert(tzid);
    }
  if (!calendar)
  {
    calendar.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Plumetra//Unsent changes//EN"));
  }
  for (const std::unique_ptr<AsyncOperation>& operation : operations)
  {
    if (operation->m_Type == ASYNC_OPERATION_READ || !operation->m_Component)
      continue;
    AddZoneOf(calendar.get(), operation->m_Component.get(), zones);
    // The mark goes on a clone, so the caller's operations keep their components unmarked.
    icalcomponent* item = icalcomponent_new_clone(operation->m_Component.get());
    CUtil::SetXProperty(item, c_OperationProperty,
                        operation->m_Type == ASYNC_OPERATION_REMOVE ? c_Remove : c_Write);
    icalcomponent_add_component(calendar.get(), item);
  }
  // The folder of the offline copies exists only once a calendar kept one.
  const wxString folder = wxFileName(file).GetPath();
  if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
  {
    CLog::ErrorArgs(L"unsent_changes: Unable to create the folder \"%s\"", folder);
    return false;
  }
  // Everything before this line changed only the calendar in memory, so an earlier return leaves
  // the file untouched.
  return CAtomicFile::Replace(file, ical_output::Text(calendar.get()), CAtomicFile::c_PrivateMode);
}

Operations Take(const wxString& file)
{
  Operations taken;
  IcalComponentPtr calendar;
  if (!ReadCalendar(file, calendar) || !calendar)
    return taken;
  for (icalcomponent* child : ical_walk::Children(calendar.get(), ICAL_ANY_COMPONENT))
  {
    if (icalcomponent_isa(child) == ICAL_VTIMEZONE_COMPONENT)
    {
      // Keep puts a definition ahead of the first item that needs it, so a zone is passed on
      // before that item is rebuilt. A clone is given because the child is freed with the
      // calendar.
      Plumetra_AddTimeZone(icalcomponent_new_clone(child));
      continue;
    }
    const wxString kind = CUtil::GetXProperty(child, c_OperationProperty);
    if (kind != c_Write && kind != c_Remove)
    {
      CLog::WarningArgs(L"unsent_changes: An item of \"%s\" names no change; it is left out", file);
      continue;
    }
    auto operation = std::make_unique<AsyncOperation>();
    operation->m_Type = kind == c_Remove ? ASYNC_OPERATION_REMOVE : ASYNC_OPERATION_WRITE;
    operation->m_Component.reset(icalcomponent_new_clone(child));
    // The mark belongs to the file only; without this it would travel on with the component.
    CUtil::RemoveXProperty(operation->m_Component.get(), c_OperationProperty);
    taken.push_back(std::move(operation));
  }
  // Left in place, they would be sent once more at the next start.
  if (!wxRemoveFile(file))
    CLog::ErrorArgs(L"unsent_changes: Unable to remove \"%s\"", file);
  return taken;
}
}  // namespace unsent_changes
