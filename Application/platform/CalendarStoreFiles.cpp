#include "platform/CalendarStoreBackends.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libical/ical.h>

#include "platform/calendarstore/StoreItems.h"
#include "util/AtomicFile.h"
#include "util/IcalOutput.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
using calendar_store::IsItem;
using calendar_store::RecurrenceIdOf;
using calendar_store::UidOf;

const char c_Extension[] = ".ics";
const char c_DefaultCalendar[] = "Calendar";
// A calendar file larger than this is not one we wrote or can sensibly hold.
const off_t c_MaxFileSize = 256L * 1024 * 1024;

// Serialises every store operation, including the change checks that the
// monitor threads make.
std::mutex& StoreMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::string Folder()
{
  // A relative XDG_DATA_HOME is invalid by the base-directory rules.
  const char* data = getenv("XDG_DATA_HOME");
  if (data && data[0] == '/')
    return std::string(data) + "/plumetra2/calendars";
  const char* home = getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/plumetra2/calendars";
}

// File names keep the calendar name readable; only what could leave the
// folder or hide the file is escaped: "/", a leading ".", and "%" itself.
std::string EncodeName(const std::string& name)
{
  std::string out;
  for (size_t i = 0; i < name.size(); i++)
  {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '/' || c == '%' || (c == '.' && i == 0))
    {
      char escaped[4];
      snprintf(escaped, sizeof(escaped), "%%%02X", c);
      out += escaped;
    }
    else
      out += static_cast<char>(c);
  }
  return out;
}

// Empty when the stem is not one EncodeName makes (a file another program
// named with a stray "%"): such a file could not be found again by its name.
std::string DecodeName(const std::string& stem)
{
  std::string out;
  for (size_t i = 0; i < stem.size(); i++)
  {
    if (stem[i] != '%')
    {
      out += stem[i];
      continue;
    }
    unsigned int value = 0;
    if (i + 2 >= stem.size() || sscanf(stem.substr(i + 1, 2).c_str(), "%2x", &value) != 1)
      return std::string();
    out += static_cast<char>(value);
    i += 2;
  }
  return EncodeName(out) == stem ? out : std::string();
}

std::string PathOf(const std::string& name)
{
  return Folder() + "/" + EncodeName(name) + c_Extension;
}

bool ValidName(const char* name)
{
  return name && name[0] && strlen(name) < 200;
}

// What a change check compares: a rename over the file (how editors save)
// changes the inode even when time and size happen to match.
struct Stamp
{
  bool exists = false;
  ino_t inode = 0;
  off_t size = 0;
  long long seconds = 0, nanoseconds = 0;

  bool operator!=(const Stamp& other) const
  {
    return exists != other.exists || inode != other.inode || size != other.size || seconds != other.seconds ||
           nanoseconds != other.nanoseconds;
  }
};

Stamp StampOf(const std::string& path)
{
  Stamp stamp;
  struct stat info;
  if (stat(path.c_str(), &info) != 0)
    return stamp;
  stamp.exists = true;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.seconds = info.st_mtim.tv_sec;
  stamp.nanoseconds = info.st_mtim.tv_nsec;
  return stamp;
}

struct Watch
{
  int users = 0;
  Stamp stamp;
  int pending = 0;
};

// Watched calendars by name; guarded by StoreMutex().
std::map<std::string, Watch>& Watches()
{
  static std::map<std::string, Watch> watches;
  return watches;
}

// Notes a change by others that happened before one of our own writes, then
// takes the written file as seen, so our own write never counts as a change.
class OwnWrite
{
public:
  explicit OwnWrite(const std::string& name) : m_Name(name), m_Path(PathOf(name))
  {
    auto watch = Watches().find(m_Name);
    if (watch != Watches().end() && StampOf(m_Path) != watch->second.stamp)
      watch->second.pending++;
  }
  ~OwnWrite()
  {
    auto watch = Watches().find(m_Name);
    if (watch != Watches().end())
      watch->second.stamp = StampOf(m_Path);
  }

private:
  std::string m_Name, m_Path;
};

// ---- Reading and writing one file ----

// The file's top component: a VCALENDAR, or (for a file holding several)
// libical's XROOT around them.
struct CalendarFile
{
  IcalComponentPtr root;

  std::vector<icalcomponent*> Calendars() const
  {
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
      calendars.push_back(root.get());
    else
      for (icalcomponent* c : ical_walk::Children(root.get(), ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(c);
    return calendars;
  }
};

IcalComponentPtr NewCalendar()
{
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Plumetra//Plumetra2//EN"));
  return calendar;
}

bool ReadText(const std::string& path, std::string& text, int& error)
{
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    error = errno == ENOENT ? STORE_NO_CALENDAR : STORE_UNREADABLE;
    return false;
  }
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= c_MaxFileSize;
  if (ok)
  {
    char buffer[65536];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof(buffer))) > 0 && static_cast<off_t>(text.size()) <= c_MaxFileSize)
      text.append(buffer, static_cast<size_t>(count));
    ok = count == 0;
  }
  close(fd);
  if (!ok)
    error = STORE_UNREADABLE;
  return ok;
}

int LoadFile(const std::string& name, CalendarFile& file)
{
  const std::string path = PathOf(name);
  std::string text;
  int error = STORE_OK;
  if (!ReadText(path, text, error))
  {
    if (error != STORE_NO_CALENDAR)
      CLog::ErrorArgs(L"Calendar store: Cannot read \"%S\" (%S).", path, std::string(strerror(errno)));
    return error;
  }
  // Some editors start UTF-8 files with a byte-order mark, which would hide
  // the first line from the parser.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text.erase(0, 3);
  // An empty file is an empty calendar (how one is made by hand).
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
  {
    file.root = NewCalendar();
    return STORE_OK;
  }
  file.root.reset(icalparser_parse_string(text.c_str()));
  if (!file.root || file.Calendars().empty())
  {
    CLog::ErrorArgs(L"Calendar store: \"%S\" is not an iCalendar file.", path);
    file.root.reset();
    return STORE_UNREADABLE;
  }
  return STORE_OK;
}

std::string Serialise(const CalendarFile& file)
{
  // Every top-level component of a file holding several is kept, also the
  // ones that are no calendar.
  std::vector<icalcomponent*> parts;
  if (icalcomponent_isa(file.root.get()) == ICAL_VCALENDAR_COMPONENT)
    parts.push_back(file.root.get());
  else
    for (icalcomponent* c : ical_walk::Children(file.root.get(), ICAL_ANY_COMPONENT))
      parts.push_back(c);
  std::string text;
  for (icalcomponent* calendar : parts)
  {
    text += ical_output::Text(calendar);
  }
  return text;
}

// Written beside the target and renamed over it only once complete, so
// readers (and a crash) see the old file or the new one, never a part.
int SaveFile(const std::string& name, const CalendarFile& file)
{
  const std::string path = PathOf(name);
  if (CAtomicFile::Replace(wxString(path.c_str(), *wxConvFileName), Serialise(file), CAtomicFile::c_PrivateMode))
    return STORE_OK;
  CLog::ErrorArgs(L"Calendar store: Cannot write \"%S\".", path);
  return STORE_WRITE_FAILED;
}

// Another process of ours (a second program instance with its own
// settings) may change the same calendar: the lock file in the folder keeps
// its read-change-write apart from ours. Without a folder there is nothing
// to lock, and the operation fails on its own.
class FolderLock
{
public:
  FolderLock() : m_File(open((Folder() + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
  {
    while (m_File >= 0 && flock(m_File, LOCK_EX) != 0 && errno == EINTR)
      ;
  }
  ~FolderLock()
  {
    if (m_File >= 0)
      close(m_File);  // releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

private:
  int m_File;
};

// ---- Items ----

// Every item of the file with that UID (and, when `instanceOnly`, that
// RECURRENCE-ID), with the calendar holding it.
std::vector<std::pair<icalcomponent*, icalcomponent*>> FindItems(const CalendarFile& file, const std::string& uid,
                                                                 const std::string& recurrenceId, bool instanceOnly)
{
  std::vector<std::pair<icalcomponent*, icalcomponent*>> found;
  for (icalcomponent* calendar : file.Calendars())
    for (icalcomponent* c : ical_walk::Children(calendar, ICAL_ANY_COMPONENT))
      if (IsItem(c) && UidOf(c) == uid && (!instanceOnly || RecurrenceIdOf(c) == recurrenceId))
        found.emplace_back(calendar, c);
  return found;
}

// Events that ended before the cutoff stay out of a read; repeating ones may
// still have occurrences after it.
bool EndedBefore(icalcomponent* event, time_t cutoff)
{
  if (icalcomponent_isa(event) != ICAL_VEVENT_COMPONENT ||
      icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
      icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY))
    return false;
  icaltimetype end = icalcomponent_get_dtend(event);
  if (icaltime_is_null_time(end))
    end = icalcomponent_get_dtstart(event);
  if (icaltime_is_null_time(end) || !icaltime_is_valid_time(end))
    return false;
  return icaltime_as_timet_with_zone(end, end.zone ? end.zone : icaltimezone_get_utc_timezone()) < cutoff;
}

time_t Cutoff(int limit)
{
  static const int months[] = {6, 12, 24};
  const wxDateTime now = CClock::Now();
  return (now - wxDateSpan::Months(months[std::clamp(limit, 0, 2)])).GetTicks();
}

bool EnsureFolder()
{
  std::string folder = Folder();
  for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1))
  {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos)
      break;
  }
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> ListCalendars()
{
  std::vector<std::string> names;
  DIR* dir = opendir(Folder().c_str());
  if (!dir)
    return names;
  const size_t extension = strlen(c_Extension);
  while (dirent* entry = readdir(dir))
  {
    const std::string file = entry->d_name;
    // Hidden files include our own temporary files.
    if (file.size() <= extension || file[0] == '.' || file.compare(file.size() - extension, extension, c_Extension))
      continue;
    const std::string name = DecodeName(file.substr(0, file.size() - extension));
    if (!name.empty())
      names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

namespace calendar_store::folder
{
std::vector<std::string> iCalGetCalendars()
{
  std::lock_guard<std::mutex> lock(StoreMutex());
  std::vector<std::string> names = ListCalendars();
  if (!names.empty())
    return names;
  if (!EnsureFolder())
  {
    CLog::ErrorArgs(L"iCalGetCalendars(): Cannot create the folder \"%S\".", Folder());
    return names;
  }
  CalendarFile file;
  file.root = NewCalendar();
  struct stat info;
  if (stat(PathOf(c_DefaultCalendar).c_str(), &info) == 0 || SaveFile(c_DefaultCalendar, file) == STORE_OK)
    names.push_back(c_DefaultCalendar);
  return names;
}

int iCalReadEvents(const char* name, int limit, icalcomponent* calendar)
{
  if (!ValidName(name) || !calendar)
    return STORE_BAD_ARGUMENT;
  std::lock_guard<std::mutex> lock(StoreMutex());
  CalendarFile file;
  if (int error = LoadFile(name, file))
    return error;
  const time_t cutoff = Cutoff(limit);
  for (icalcomponent* source : file.Calendars())
    for (icalcomponent* c : ical_walk::Children(source, ICAL_ANY_COMPONENT))
      if (IsItem(c) && !EndedBefore(c, cutoff))
        icalcomponent_add_component(calendar, icalcomponent_new_clone(c));
  return STORE_OK;
}

int iCalWriteEvent(const char* name, icalcomponent* component)
{
  if (!ValidName(name) || !component || !IsItem(component))
    return STORE_BAD_ARGUMENT;
  std::lock_guard<std::mutex> lock(StoreMutex());
  FolderLock folderLock;
  CalendarFile file;
  if (int error = LoadFile(name, file))
    return error;
  if (UidOf(component).empty())
    icalcomponent_set_uid(component, CUtil::CreateGUID().utf8_str());

  auto existing = FindItems(file, UidOf(component), RecurrenceIdOf(component), true);
  icalcomponent* target = existing.empty() ? file.Calendars().front() : existing.front().first;
  for (auto& [parent, item] : existing)
  {
    icalcomponent_remove_component(parent, item);
    icalcomponent_free(item);
  }
  icalcomponent_add_component(target, icalcomponent_new_clone(component));
  OwnWrite own(name);
  return SaveFile(name, file);
}

int iCalRemoveEvent(const char* name, icalcomponent* component)
{
  if (!ValidName(name) || !component || UidOf(component).empty())
    return STORE_BAD_ARGUMENT;
  std::lock_guard<std::mutex> lock(StoreMutex());
  FolderLock folderLock;
  CalendarFile file;
  if (int error = LoadFile(name, file))
    return error;
  const std::string recurrenceId = RecurrenceIdOf(component);
  auto existing = FindItems(file, UidOf(component), recurrenceId, !recurrenceId.empty());
  if (existing.empty())
    return STORE_OK;
  for (auto& [parent, item] : existing)
  {
    icalcomponent_remove_component(parent, item);
    icalcomponent_free(item);
  }
  OwnWrite own(name);
  return SaveFile(name, file);
}

void iCalStartMonitorChanges(const char* name)
{
  if (!ValidName(name))
    return;
  std::lock_guard<std::mutex> lock(StoreMutex());
  Watch& watch = Watches()[name];
  if (watch.users++ == 0)
    watch.stamp = StampOf(PathOf(name));
}

void iCalStopMonitorChanges(const char* name)
{
  if (!ValidName(name))
    return;
  std::lock_guard<std::mutex> lock(StoreMutex());
  auto watch = Watches().find(name);
  if (watch != Watches().end() && --watch->second.users <= 0)
    Watches().erase(watch);
}

int iCalCheckForChanges(const char* name, bool acknowledge)
{
  if (!ValidName(name))
    return 0;
  std::lock_guard<std::mutex> lock(StoreMutex());
  auto found = Watches().find(name);
  if (found == Watches().end())
    return 0;
  Watch& watch = found->second;
  // Acknowledging does not look at the file: a change made since the last
  // check is still counted by the next one, not swallowed.
  if (acknowledge)
  {
    watch.pending = 0;
    return 0;
  }
  const Stamp now = StampOf(PathOf(name));
  if (now != watch.stamp)
  {
    watch.stamp = now;
    watch.pending++;
  }
  return watch.pending;
}

}  // namespace calendar_store::folder

wxString platform::CalendarStoreFolder()
{
  return wxString::FromUTF8(Folder());
}
