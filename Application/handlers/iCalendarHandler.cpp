#include "handlers/iCalendarHandler.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <libical/ical.h>
#include <wx/confbase.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stopwatch.h>

#include "config/Config.h"
#include "handlers/CalendarFileText.h"
#include "handlers/CalendarRead.h"
#include "handlers/CalendarTextParse.h"
#include "handlers/FileRefusal.h"
#include "handlers/HostFunctions.h"
#include "handlers/MonitorThread.h"
#include "handlers/AddModes.h"
#include "handlers/HandlerStore.h"
#include "util/AlarmProgram.h"
#include "util/AppPaths.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/IcalOutput.h"
#include "util/IcalWalk.h"
#include "util/SeriesExceptions.h"
#include "util/Util.h"

namespace
{
const int c_MessageStyle = 516;  // OK button, error icon

// Whether libical can write the component out again. Its parser keeps a
// component with an empty name ("BEGIN:"), and one with an X- name without
// the name; neither has a text then, and libical leaves them out of the
// text it writes without a word.
bool IsNamed(icalcomponent* component)
{
  const icalcomponent_kind kind = icalcomponent_isa(component);
  if (kind == ICAL_NO_COMPONENT)
    return false;
  if (kind != ICAL_X_COMPONENT)
    return icalcomponent_kind_to_string(kind) != nullptr;
  char* text = icalcomponent_as_ical_string_r(component);
  free(text);
  return text != nullptr;
}

// Takes out (and frees) every component below `parent` that libical cannot
// write; the number taken out.
int DropNameless(icalcomponent* parent)
{
  int dropped = 0;
  for (icalcomponent* child : ical_walk::Children(parent, ICAL_ANY_COMPONENT))
  {
    if (IsNamed(child))
    {
      dropped += DropNameless(child);
      continue;
    }
    icalcomponent_remove_component(parent, child);
    icalcomponent_free(child);
    ++dropped;
  }
  return dropped;
}

// What a written file must read back as: a short or failed write loses
// components at the end.
struct Shape
{
  size_t topLevel = 0;
  size_t children = 0;
  bool operator==(const Shape& other) const { return topLevel == other.topLevel && children == other.children; }
};

Shape ShapeOf(const std::vector<icalcomponent*>& topLevel)
{
  Shape shape;
  for (icalcomponent* top : topLevel)
  {
    ++shape.topLevel;
    shape.children += ical_walk::Children(top, ICAL_ANY_COMPONENT).size();
  }
  return shape;
}

// The parser puts several top-level components under a root of its own,
// and hands a single one back as it is.
Shape ShapeOf(icalcomponent* parsed)
{
  if (!parsed)
    return Shape();
  if (icalcomponent_isa(parsed) != ICAL_XROOT_COMPONENT)
    return ShapeOf(std::vector<icalcomponent*>{parsed});
  return ShapeOf(ical_walk::Children(parsed, ICAL_ANY_COMPONENT));
}

bool Exists(const wxString& path)
{
  struct stat info;
  return stat(path.fn_str(), &info) == 0;
}

// The effective ids decide, as they do for the write itself.
bool IsWritable(const wxString& path)
{
  return faccessat(AT_FDCWD, path.fn_str(), W_OK, AT_EACCESS) == 0;
}

// Replacing a symbolic link by the rename would cut the link: the file it
// points to is the one rewritten.
wxString FollowLink(const wxString& path)
{
  struct stat info;
  if (lstat(path.fn_str(), &info) != 0 || !S_ISLNK(info.st_mode))
    return path;
  char resolved[PATH_MAX];
  return realpath(path.fn_str(), resolved) ? wxString(resolved, wxConvFile) : path;
}

icalcomponent* NewCalendar()
{
  icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
  const wxString prodId = wxString::Format(L"-//Plumetra/iCalendarPlugin V%i.%i//EN", 1, 13);
  icalcomponent_add_property(calendar, icalproperty_new_prodid(prodId.utf8_str()));
  icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar, icalproperty_new_method(ICAL_METHOD_PUBLISH));
  return calendar;
}

void RemoveXProperties(icalcomponent* component)
{
  for (icalproperty* p : ical_walk::Properties(component, ICAL_X_PROPERTY))
  {
    icalcomponent_remove_property(component, p);
    icalproperty_free(p);
  }
  for (icalcomponent* child : ical_walk::Children(component, ICAL_ANY_COMPONENT)) RemoveXProperties(child);
}

// The copy an export writes: a DTSTAMP, and none of the program's own properties.
icalcomponent* ExportCopy(icalcomponent* item)
{
  icalcomponent* copy = icalcomponent_new_clone(item);
  series_exceptions::ToStoredForm(copy);
  ical_output::DropParseNotes(copy);
  if (!icalcomponent_get_first_property(copy, ICAL_DTSTAMP_PROPERTY))
  {
    const wxDateTime now = CClock::Now();
    icalcomponent_set_dtstamp(copy, icaltime_from_timet_with_zone(now.GetTicks(), 0,
                                                                  icaltimezone_get_utc_timezone()));
  }
  RemoveXProperties(copy);
  return copy;
}

// The TZID the item's times name. libical's built-in zones carry a longer id
// of their own ("/freeassociation.sourceforge.net/..."), which no reader
// would match with the items' TZID parameters, so the written definition
// takes the name the items use.
std::string ZoneId(icalcomponent* item, icaltimezone* zone)
{
  for (icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, ICAL_DUE_PROPERTY, ICAL_DTEND_PROPERTY})
  {
    icalproperty* property = icalcomponent_get_first_property(item, kind);
    icalparameter* parameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* id = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    if (id && *id)
      return id;
  }
  const char* id = icaltimezone_get_tzid(zone);
  return id ? id : "";
}

void AddZone(icalcomponent* calendar, icaltimezone* zone, const std::string& tzid)
{
  icalcomponent* definition = icaltimezone_get_component(zone);
  if (!definition)
    return;
  icalcomponent* copy = icalcomponent_new_clone(definition);
  ical_output::DropParseNotes(copy);
  icalproperty* property = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY);
  if (property)
    icalproperty_set_tzid(property, tzid.c_str());
  icalcomponent_add_component(calendar, copy);
}

// The whole file in one read: libical's file set reads a byte per system call.
// Only a regular file: a folder opens for reading too, and its size read
// through a stream is the largest offset there is.
bool ReadWhole(const wxString& path, std::string& text)
{
  const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok)
  {
    text.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < text.size())
    {
      const ssize_t got = read(fd, &text[done], text.size() - done);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        ok = false;
      if (got <= 0)
        break;
      done += static_cast<size_t>(got);
    }
    // A file cut short meanwhile is read as far as it goes.
    text.resize(done);
  }
  close(fd);
  return ok;
}

// Hands the pages of a text back to the system before it is freed: read
// while the heaps are held whole (calendar_text::WholeHeaps), a large one
// lies inside a heap instead of a mapping of its own, and glibc would keep
// its free chunk resident (21 MiB at 100,000 items).
void GiveBack(std::string& text)
{
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(text.data()) + page - 1) / page * page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(text.data()) + text.size()) / page * page;
  if (end > begin)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

// The bytes into `path`, checked on the disk: a short write (a full disk)
// is a failure, never a calendar cut off.
bool WriteWhole(const wxString& path, const std::string& text)
{
  {
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    if (!out)
      return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (out.fail())
      return false;
  }
  struct stat info;
  return stat(path.fn_str(), &info) == 0 && static_cast<size_t>(info.st_size) == text.size();
}

// The item's text as the file gets it, and the definition of the zone its
// times name where the calendars' zones hold one.
calendar_file_text::Item WrittenItem(icalcomponent* item, std::vector<calendar_file_text::Zone>& zones)
{
  calendar_file_text::Item written;
  const char* uid = icalcomponent_get_uid(item);
  written.uid = uid ? uid : "";
  written.recurrenceId = series_exceptions::RecurrenceIdText(item);
  written.text = ical_output::Text(item);
  if (icaltimezone* zone = Plumetra_CheckForTimeZone(item))
  {
    const std::string tzid = ZoneId(item, zone);
    // An import brings thousands of items in a few zones.
    for (const calendar_file_text::Zone& known : zones)
      if (known.tzid == tzid)
        return written;
    IcalComponentPtr holder(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    AddZone(holder.get(), zone, tzid);
    if (icalcomponent* definition = icalcomponent_get_first_component(holder.get(), ICAL_VTIMEZONE_COMPONENT))
      zones.push_back({tzid, ical_output::Text(definition)});
  }
  return written;
}

std::string NewCalendarText()
{
  IcalComponentPtr calendar(NewCalendar());
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  std::string opening = text ? text : "";
  free(text);
  // Up to its END line: the items and zones go in before it.
  const size_t end = opening.rfind("END:VCALENDAR");
  return end == std::string::npos ? opening : opening.substr(0, end);
}

class CFileWriter
{
public:
  explicit CFileWriter(CiCalendarHandler& handler) : m_Handler(handler) {}

  void ShowError(const wxString& text, bool queued)
  {
    m_Handler.Log(CLog::LOG_ERROR, text);
    Plumetra_Message(_("Write error!") + L"\n" + text, c_MessageStyle, queued);
  }

  // Builds the new version of `target` in a temporary file beside it
  // through `fill` and renames it over `target` only when that succeeded;
  // nothing but the temporary file is ever deleted, so a failure leaves
  // `target` whole. `fill` shows its own failures; `noCopy` is shown when
  // no temporary file could be made. An existing file keeps its mode; a new
  // one holds the user's items and is the user's only. `current` as
  // CAtomicFile::ReplaceFilled asks it; its "no" is shown by no one here.
  bool Replace(const wxString& target, const std::function<bool(const wxString& temp)>& fill, const wxString& noCopy,
               const std::function<bool()>& current = nullptr)
  {
    enum { NOT_STARTED, FAILED, FILLED, STALE } stage = NOT_STARTED;
    const bool replaced = CAtomicFile::ReplaceFilled(
        target,
        [&](const wxString& temp) {
          stage = fill(temp) ? FILLED : FAILED;
          return stage == FILLED;
        },
        CAtomicFile::c_PrivateMode,
        current ? std::function<bool()>([&] {
          if (current())
            return true;
          stage = STALE;
          return false;
        })
                : std::function<bool()>());
    if (!replaced)
    {
      if (stage == NOT_STARTED)
        ShowError(noCopy, true);
      else if (stage == FILLED)
        ShowError(wxString::Format(_("Unable to replace the file \"%s\"."), target), true);
      return false;
    }
    m_Handler.Log(CLog::LOG_DEBUG, L"All is ok");
    return true;
  }

  // Writes the calendar's text to `temp`. libical leaves out what it cannot
  // write without a word, so the text must read back as the calendar it
  // came from; a short write (a full disk) fails too.
  bool Save(icalcomponent* calendar, const wxString& temp, const wxString& target)
  {
    // Their content cannot be written anyway; left in, they would stop the
    // whole file from being written.
    if (const int dropped = DropNameless(calendar))
      m_Handler.LogArgs(CLog::LOG_WARNING, L"%i components without a name are left out of \"%s\".", dropped,
                        target);
    const Shape expected = ShapeOf(calendar);
    m_Handler.Log(CLog::LOG_DEBUG, L"Writing the file.");
    const std::string text = ical_output::Text(calendar);
    IcalComponentPtr back(icalparser_parse_string(text.c_str()));
    if (!back || !(ShapeOf(back.get()) == expected) || !WriteWhole(temp, text))
    {
      ShowError(wxString::Format(_("Unable to make a temporary copy of the file \"%s\"."), target), true);
      return false;
    }
    m_Handler.Log(CLog::LOG_DEBUG, L"File written.");
    return true;
  }

  // The calendar file rewritten with `edit` applied to its text, through a
  // temporary file beside it.
  bool Rewrite(const calendar_file_text::Edit& edit)
  {
    const wxString stored = m_Handler.m_FileName;
    const wxString path = FollowLink(m_Handler.GetFullPath());
    if (Exists(path) && !IsWritable(path))
    {
      ShowError(wxString::Format(_("Unable to open file \"%s\" for writing."), stored), true);
      return false;
    }
    if (!wxFileName::DirExists(wxFileName(path).GetPath()))
    {
      ShowError(wxString::Format(_("The path to the calendar file \"%s\" does not exits. Go to "
                                   "Options->Calendars and verify that the location of the file is "
                                   "correctly set."),
                                 stored),
                true);
      return false;
    }
    // Our own write is no change to reload; one by another program before
    // it still is. The handler changes its monitor only while none of its
    // saves is under way.
    CMonitorThread* monitor = m_Handler.m_MonitorThread.get();
    CMonitorThread::FileState seen;
    if (monitor)
      seen = monitor->Disable();
    CMonitorThread::FileState read, written;
    const bool ok = RewriteText(path, stored, edit, read, written);
    if (ok && CiCalendarHandler::c_SaveStage)
      CiCalendarHandler::c_SaveStage(CiCalendarHandler::SAVE_REPLACED);
    // What another program wrote before the last read is in the file now
    // but not on the screen: the monitor's next look reloads it.
    if (monitor)
      monitor->Enable(ok && read == seen ? std::optional<CMonitorThread::FileState>(written) : std::nullopt);
    return ok;
  }

private:
  // Times the change is applied to the file's text again when another
  // program rewrote the file meanwhile, before the save gives up.
  static constexpr int c_RewriteAttempts = 5;

  // `read`: the file as the change was applied to it; `written`: as the
  // write leaves it.
  bool RewriteText(const wxString& path, const wxString& stored, const calendar_file_text::Edit& edit,
                   CMonitorThread::FileState& read, CMonitorThread::FileState& written)
  {
    for (int attempt = 1;; ++attempt)
    {
      // Taken before the read: a write during the read changes it too.
      read = CMonitorThread::FileState::Of(path);
      bool changed = false;
      const bool ok = RewriteOnce(path, stored, edit, written, [&] {
        changed = CMonitorThread::FileState::Of(path) != read;
        return !changed;
      });
      // Renamed over it, our text would replace what another program wrote
      // since the read: the person's change goes into the new text instead.
      if (!changed)
        return ok;
      m_Handler.LogArgs(CLog::LOG_WARNING,
                        L"\"%s\" was changed by another program while it was being saved; the change is applied "
                        L"to its new text.",
                        path);
      if (attempt == c_RewriteAttempts)
      {
        ShowError(wxString::Format(_("Unable to replace the file \"%s\"."), path), true);
        return false;
      }
    }
  }

  bool RewriteOnce(const wxString& path, const wxString& stored, const calendar_file_text::Edit& edit,
                   CMonitorThread::FileState& written, const std::function<bool()>& unchanged)
  {
    std::string text;
    if (Exists(path) && !ReadWhole(path, text))
    {
      ShowError(wxString::Format(_("Unable to open file \"%s\" for writing."), stored), true);
      return false;
    }
    const calendar_file_text::Result result = calendar_file_text::Apply(text, edit);
    std::string().swap(text);
    // Writing the items into a file that does not read as a calendar (one
    // cut off before its last line, say) would lose whatever it holds.
    if (!result.ok)
    {
      m_Handler.LogArgs(CLog::LOG_ERROR, L"The file \"%s\" does not read as iCalendar; it is left as it is.", path);
      ShowError(wxString::Format(_("The file \"%s\" cannot be changed without losing part of it: %s."), path,
                                 file_refusal::Reason(result.verdict)),
                true);
      return false;
    }
    if (result.droppedNameless > 0)
      m_Handler.LogArgs(CLog::LOG_WARNING, L"%i components without a name are left out of \"%s\".",
                        result.droppedNameless, path);
    const wxString noCopy = wxString::Format(_("Unable to make a temporary copy of the file \"%s\"."), path);
    m_Handler.Log(CLog::LOG_DEBUG, L"Writing the file.");
    return Replace(
        path,
        [&](const wxString& working) {
          if (!WriteWhole(working, result.text))
          {
            ShowError(noCopy, true);
            return false;
          }
          m_Handler.Log(CLog::LOG_DEBUG, L"File written.");
          if (CiCalendarHandler::c_SaveStage)
            CiCalendarHandler::c_SaveStage(CiCalendarHandler::SAVE_WRITTEN_BESIDE);
          // The rename keeps what the new file looks like now.
          written = CMonitorThread::FileState::Of(working);
          return true;
        },
        noCopy, unchanged);
  }

  CiCalendarHandler& m_Handler;
};


// The local file's read: the text is read and parsed wherever Parse runs,
// and its items wait, out of the parsed tree, for the GUI thread to hand
// them to the store. An import reads its file the same way and hands the
// items to its filing instead.
class CLocalFileRead : public CCalendarRead
{
public:
  CLocalFileRead(CiCalendarHandler& handler, const wxString& path, const ImportFiling* import = nullptr)
      : CCalendarRead(handler), m_Handler(handler), m_Path(path.wc_str()), m_NativePath(path.fn_str())
  {
    if (import)
      m_Import = *import;
  }

  void Parse() override
  {
    // First of all: this thread's heap is made at its first allocation.
    std::optional<calendar_text::WholeHeaps> heaps;
    struct stat info;
    if (stat(m_NativePath.c_str(), &info) == 0 &&
        static_cast<size_t>(info.st_size) >= calendar_text::ParseOptions().m_PieceBytes)
      heaps.emplace();
    if (!Exists(m_Path))
    {
      m_Outcome = MISSING;
      return;
    }
    // Its items move out of the parsed tree into the store instead of being
    // copied, so the file is held once.
    std::string text;
    if (!ReadWhole(m_Path, text))
    {
      m_Outcome = UNREADABLE;
      return;
    }
    // Told when the calendar is read, not when a change is lost; an
    // imported file is never changed.
    if (!IsImport())
      m_Verdict = calendar_file_text::Check(text);
    // A large file is parsed in pieces on a few threads; the items still
    // reach the store in the file's order.
    calendar_text::ParseOptions options;
    options.m_HelpersCpuMs = &m_HelpersCpuMs;
    std::vector<IcalComponentPtr> roots = calendar_text::Parse(text, options);
    GiveBack(text);
    std::string().swap(text);
    m_Pieces = roots.size();
    // Which items are changed occurrences is read as they are delivered,
    // where the store's walk over their properties follows at once.
    calendar_text::TakeItems(roots, [&](icalcomponent* item) {
      IcalComponentPtr owned(item);
      if (icalcomponent_isa(item) == ICAL_VTIMEZONE_COMPONENT)
        m_Zones.push_back(std::move(owned));
      else
        m_Items.push_back(std::move(owned));
    });
    m_Outcome = PARSED;
  }

  bool Deliver(size_t count) override
  {
    if (m_Outcome == DELIVERED)
      return true;
    if (IsImport() && (m_Outcome == MISSING || m_Outcome == UNREADABLE))
    {
      m_Handler.LogArgs(CLog::LOG_ERROR, L"Unable to open file \"%s\" for reading.", m_Path);
      if (m_Import.failed)
        m_Import.failed();
      return Finish(false);
    }
    if (m_Outcome == MISSING)
    {
      m_Handler.LogArgs(CLog::LOG_WARNING, L"The file \"%s\" does not exist.", m_Path);
      // The first save makes it.
      file_refusal::Tell(m_Handler, calendar_file_text::Verdict(), m_Path);
      return Finish(false);
    }
    if (m_Outcome == UNREADABLE)
    {
      m_Handler.LogArgs(CLog::LOG_ERROR, L"Unable to open file \"%s\" for reading.", m_Path);
      return Finish(false);
    }
    if (m_Outcome != PARSED)
      return Finish(false);
    CHandlerStore* store = m_Handler.GetStore();
    if (m_Next == 0)
    {
      if (!IsImport())
        file_refusal::Tell(m_Handler, m_Verdict, m_Path);
      if (m_Pieces > 1)
        m_Handler.LogArgs(CLog::LOG_DEBUG, L"Parsed \"%s\" in %i pieces", m_Path, static_cast<int>(m_Pieces));
      for (IcalComponentPtr& zone : m_Zones)
        Plumetra_AddTimeZone(zone.release());
      m_Zones.clear();
      if (store)
        store->ExpectComponents(m_Items.size());
    }
    // A changed occurrence is filed under its series, which must be in the
    // store first; the store's own flush keeps that order only within one
    // flush, and the items may come in several. So the series go first and
    // the changed occurrences after them, each in the file's order.
    // Setting one aside delivers nothing, so it takes nothing of `count`.
    while (count > 0 && m_Next < m_Items.size())
    {
      if (m_Next >= m_Warmed)
        WarmItems();
      IcalComponentPtr& item = m_Items[m_Next++];
      if (icalcomponent_get_first_property(item.get(), ICAL_RECURRENCEID_PROPERTY))
      {
        m_Exceptions.push_back(std::move(item));
        continue;
      }
      Add(item.release());
      --count;
    }
    for (; count > 0 && m_NextException < m_Exceptions.size(); --count)
      Add(m_Exceptions[m_NextException++].release());
    if (m_Next < m_Items.size() || m_NextException < m_Exceptions.size())
      return false;
    m_Handler.LogArgs(CLog::LOG_MESSAGE, L"Read %i VEVENTs and %i VTODOs from file \"%s\"", m_Events, m_Todos,
                      m_Path);
    return Finish(true);
  }

  bool Succeeded() const override { return m_Succeeded; }
  long long HelpersCpuMs() const override { return m_HelpersCpuMs; }

private:
  bool IsImport() const { return m_Import.file != nullptr; }

  void Add(icalcomponent* item)
  {
    ++(icalcomponent_isa(item) == ICAL_VEVENT_COMPONENT ? m_Events : m_Todos);
    if (!IsImport())
    {
      Plumetra_AddComponent(item, &m_Handler, CAddModes::MODE_MERGE);
      return;
    }
    const char* uid = icalcomponent_get_uid(item);
    if (!uid || !*uid)
    {
      m_Handler.Log(CLog::LOG_ERROR, L"The item doesn't contain UID so a new one will be created.");
      wxString guid;
      Plumetra_CreateGUID(guid);
      icalcomponent_set_uid(item, guid.utf8_str());
    }
    // A sender's alarm may name a program; only this program's editor may.
    CAlarmProgram::StripForeign(item);
    m_Import.file(IcalComponentPtr(item));
  }

  // The items' property lists, which the store walks as each one is added,
  // walked side by side for the next few items first: after the parse a
  // large file's items lie far outside the caches, and walked one by one
  // each list waits for its nodes in turn.
  void WarmItems()
  {
    icalcomponent* batch[ical_walk::c_WarmBatch];
    size_t taken = 0;
    for (size_t i = m_Next; i < m_Items.size() && taken < ical_walk::c_WarmBatch; ++i) batch[taken++] = m_Items[i].get();
    ical_walk::WarmProperties(batch, taken, ICAL_NO_PROPERTY);
    m_Warmed = m_Next + taken;
  }

  bool Finish(bool succeeded)
  {
    m_Succeeded = succeeded;
    m_Outcome = DELIVERED;
    std::vector<IcalComponentPtr>().swap(m_Items);
    std::vector<IcalComponentPtr>().swap(m_Exceptions);
    return true;
  }

  enum eOutcome
  {
    NOT_PARSED,
    MISSING,
    UNREADABLE,
    PARSED,
    DELIVERED
  };
  CiCalendarHandler& m_Handler;
  const wxString m_Path;  // its own copy: Parse may run on another thread
  const std::string m_NativePath;  // the same, read before Parse allocates
  ImportFiling m_Import;  // no `file`: the calendar's own read
  eOutcome m_Outcome = NOT_PARSED;
  calendar_file_text::Verdict m_Verdict;
  size_t m_Pieces = 0;
  std::vector<IcalComponentPtr> m_Zones;
  std::vector<IcalComponentPtr> m_Items;       // in the file's order
  size_t m_Next = 0;                           // the first item not yet delivered or set aside
  size_t m_Warmed = 0;                         // WarmItems has walked the items before this one
  std::vector<IcalComponentPtr> m_Exceptions;  // changed occurrences, delivered after the rest
  size_t m_NextException = 0;
  int m_Events = 0, m_Todos = 0;
  bool m_Succeeded = false;
  long long m_HelpersCpuMs = 0;
};

// An export file: the calendar with the items' copies and the zones they
// name, made on the GUI thread, and written wherever Write runs by a
// handler of its own, which logs as the one it was made from.
class CFileExport : public CCalendarExport
{
public:
  CFileExport(CiCalendarHandler& handler, const wxString& path)
      : m_Writer(std::make_unique<CiCalendarHandler>(nullptr, handler.m_CalendarId, handler.m_KindName)),
        m_Calendar(NewCalendar())
  {
    wxFileName name(path);
    if (!name.HasExt())
      name.SetExt(L"ics");
    m_Target = FollowLink(name.GetFullPath());
    handler.UpdateXCalName(m_Calendar.get());
  }

  void Add(icalcomponent* item) override
  {
    icaltimezone* zone = Plumetra_CheckForTimeZone(item);
    const std::string zoneId = zone ? ZoneId(item, zone) : std::string();
    if (zone && m_Zones.insert(zoneId).second)
      AddZone(m_Calendar.get(), zone, zoneId);
    icalcomponent_add_component(m_Calendar.get(), ExportCopy(item));
  }

  bool Write() override
  {
    CFileWriter writer(*m_Writer);
    if (Exists(m_Target) && !IsWritable(m_Target))
    {
      writer.ShowError(wxString::Format(_("Unable to open file \"%s\" for writing."), m_Target), true);
      return false;
    }
    // The old file stays until the new one is complete.
    return writer.Replace(
        m_Target, [&](const wxString& temp) { return writer.Save(m_Calendar.get(), temp, m_Target); },
        wxString::Format(_("Unable to open file \"%s\" for writing."), m_Target));
  }

private:
  std::unique_ptr<CiCalendarHandler> m_Writer;
  IcalComponentPtr m_Calendar;
  std::set<std::string> m_Zones;
  wxString m_Target;
};

}  // namespace

std::function<void(CiCalendarHandler::eSaveStage)> CiCalendarHandler::c_SaveStage;

CiCalendarHandler::CiCalendarHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CCalendarHandler(config, calendarId, kindName)
{
  ReadSettings();
}

CiCalendarHandler::~CiCalendarHandler()
{
  StopMonitor();
}

std::unique_ptr<CCalendarHandler> CiCalendarHandler::Duplicate()
{
  auto copy = std::make_unique<CiCalendarHandler>(m_Config, m_CalendarId, m_KindName);
  copy->DuplicateData(this);
  // A calendar the wizard is still setting up has no stored settings yet.
  copy->m_FileName = m_FileName;
  copy->m_Monitor = m_Monitor;
  copy->m_Settings.CopyFrom(m_Settings);
  return copy;
}

void CiCalendarHandler::Initialize(void*)
{
  m_Initialized = true;
  if (m_Enabled && !m_MonitorThread && m_Monitor)
    StartMonitor();
}

void CiCalendarHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (enabled)
  {
    if (m_Initialized && !m_MonitorThread && m_Monitor)
      StartMonitor();
    return;
  }
  StopMonitor();
  Plumetra_SetTrayStatus(0, m_CalendarId);
}

void CiCalendarHandler::StartMonitor()
{
  // A save under way would also be the new monitor's first change.
  if (CHandlerStore* store = GetStore())
    store->SettleWrites(this);
  auto settings = std::make_unique<iCalendarSettings>();
  settings->m_FileName = GetFullPath();
  settings->m_Monitor = m_Monitor;
  auto thread = std::make_unique<CMonitorThread>(this, std::move(settings));
  const wxThreadError error = thread->Start();
  if (error != wxTHREAD_NO_ERROR)
  {
    LogArgs(CLog::LOG_ERROR, L"Unable to start the monitor thread (%i)", static_cast<int>(error));
    return;
  }
  m_MonitorThread = std::move(thread);
}

void CiCalendarHandler::StopMonitor()
{
  if (!m_MonitorThread)
    return;
  // A save under way still uses it.
  if (CHandlerStore* store = GetStore())
    store->SettleWrites(this);
  m_MonitorThread->QuitThread();
  m_MonitorThread.reset();
}

wxString CiCalendarHandler::GetFullPath() const
{
  wxFileName name(m_FileName);
  if (!name.IsAbsolute())
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, Plumetra_GetPath(PATH_CONFIG));
  return name.GetFullPath();
}

bool CiCalendarHandler::Read()
{
  std::unique_ptr<CCalendarRead> read = BeginRead();
  read->Parse();
  // One delivery of every item finishes the read.
  read->Deliver(SIZE_MAX);
  return read->Succeeded();
}

std::unique_ptr<CCalendarRead> CiCalendarHandler::BeginRead()
{
  // A save still under way would be read back without its change.
  if (CHandlerStore* store = GetStore())
    store->WaitForWrites(this);
  return std::make_unique<CLocalFileRead>(*this, GetFullPath());
}

bool CiCalendarHandler::Write(CIcalComponentArray& components)
{
  wxStopWatch watch;
  LogArgs(CLog::LOG_DEBUG, L"Writing %i components to %s", static_cast<int>(components.GetCount()), m_FileName);
  calendar_file_text::Edit edit;
  for (icalcomponent* item : components)
  {
    if (item)
      edit.items.push_back(WrittenItem(item, edit.zones));
  }
  edit.calendarName = std::string(m_CalendarId.utf8_str());
  edit.newCalendar = NewCalendarText();
  CFileWriter writer(*this);
  const bool ok = writer.Rewrite(edit);
  LogArgs(CLog::LOG_DEBUG, L"Done: %i", static_cast<int>(watch.Time()));
  // Every outcome is posted: an editor waits for it.
  Plumetra_ItemsWritten(ok, m_CalendarId, Plumetra_ItemUids(components));
  return ok;
}

bool CiCalendarHandler::Remove(CIcalComponentArray& components)
{
  calendar_file_text::Edit edit;
  for (icalcomponent* item : components)
  {
    const char* uid = item ? icalcomponent_get_uid(item) : nullptr;
    if (!uid)
      continue;
    calendar_file_text::Item removed;
    removed.uid = uid;
    removed.recurrenceId = series_exceptions::RecurrenceIdText(item);
    removed.remove = true;
    edit.items.push_back(std::move(removed));
  }
  CFileWriter writer(*this);
  const bool ok = writer.Rewrite(edit);
  Plumetra_ItemsWritten(ok, m_CalendarId, Plumetra_ItemUids(components));
  return ok;
}

bool CiCalendarHandler::Import(CIcalComponentArray& components, const wxString& path)
{
  bool read = true;
  ImportFiling filing{[&](IcalComponentPtr item) { components.Add(item.release()); }, [&] { read = false; }};
  std::unique_ptr<CCalendarRead> halves = BeginImport(path, filing);
  halves->Parse();
  halves->Deliver(SIZE_MAX);
  return read;
}

std::unique_ptr<CCalendarRead> CiCalendarHandler::BeginImport(const wxString& path, const ImportFiling& filing)
{
  return std::make_unique<CLocalFileRead>(*this, path, &filing);
}

bool CiCalendarHandler::CanImport(const wxString& path)
{
  const wxString ending = path.Right(3).Lower();
  return ending == L"ics" || ending == L"vcs";
}

bool CiCalendarHandler::Export(const CIcalComponentArray& components, const wxString& path)
{
  std::unique_ptr<CCalendarExport> out = BeginExport(path);
  for (icalcomponent* item : components)
  {
    if (item)
      out->Add(item);
  }
  return out->Write();
}

std::unique_ptr<CCalendarExport> CiCalendarHandler::BeginExport(const wxString& path)
{
  return std::make_unique<CFileExport>(*this, path);
}

void CiCalendarHandler::UpdateXCalName(icalcomponent* calendar)
{
  if (!m_CalendarId.empty())
    CUtil::UpdateXProperty(calendar, L"X-WR-CALNAME", m_CalendarId);
}

void CiCalendarHandler::Log(int level, const wxString& text)
{
  Plumetra_Log(level, (m_CalendarId + L": " + text).wc_str());
}
