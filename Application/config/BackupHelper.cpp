#include "config/BackupHelper.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/convauto.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "config/Config.h"
#include "config/ConfigStore.h"
#include "util/AlarmProgram.h"
#include "util/AppPaths.h"
#include "util/AtomicFile.h"
#include "util/LocalIni.h"
#include "util/MessagePresenter.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
const wchar_t* const c_BaseName = L"Plumetra2Backup";
const wchar_t* const c_SettingsEntry = L"plumetra2.ini";
const wchar_t* const c_CommentPrefix = L"P2:";
const wchar_t* const c_ConfigPlaceholder = L"%P2CONFIG%";
// Far beyond any backup the program writes; a claim above it is damage.
const uint32_t c_MaxCentralDirectory = 64 * 1024 * 1024;
// The settings file first, then the state files kept beside it.
const wchar_t* const c_FixedFiles[] = {L"plumetra2.ini", L"categories.ini", L"alarms.ini", L"windows.ini",
                                       L"taskstates.ini"};

// Entry names and comments are UTF-8: the local 8-bit encoding of the
// platforms the program runs on, and one that every path can be written in.
wxMBConv& ZipEncoding()
{
  return wxConvUTF8;
}

wxString ConfigDirectory()
{
  return CAppPaths::Get(PATH_CONFIG);
}

// The folder of the settings file in use, with a separator.
wxString SettingsDirectory(const wxString& settingsFile)
{
  return settingsFile.empty() ? ConfigDirectory() : wxFileName(settingsFile).GetPathWithSep();
}

// The leading number of a file name; for dated archives YYYYMMDD.
int DateNumber(const wxString& fileName)
{
  return config_store::LeadingInt(fileName);
}

// Every plain, not hidden file of a folder whose name holds the base name,
// in the order the toolkit lists them. False when the folder cannot be opened.
bool ListArchives(const wxString& folder, wxArrayString& names)
{
  if (!wxDir::Exists(folder))
    return false;
  wxDir dir(folder);
  if (!dir.IsOpened())
    return false;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
  {
    if (name.Contains(c_BaseName))
      names.Add(name);
  }
  return true;
}

wxString InFolder(const wxString& folder, const wxString& name)
{
  wxFileName path(folder, name);
  path.MakeAbsolute();
  return path.GetFullPath();
}

// Copies a stream to the end; false on a read or write error (a zip entry
// whose checksum does not match reports a read error at its end) and once
// more than `limit` bytes came (logged: the sizes an archive states are
// not to be trusted, only what it unpacks to).
bool CopyStream(wxInputStream& in, wxOutputStream& out, size_t limit)
{
  char buffer[64 * 1024];
  size_t total = 0;
  while (true)
  {
    in.Read(buffer, sizeof buffer);
    const size_t count = in.LastRead();
    total += count;
    if (total > limit)
    {
      CLog::ErrorArgs(L"CBackupHelper: an entry unpacks to more than %i bytes", static_cast<int>(limit));
      return false;
    }
    if (count > 0 && (!out.WriteAll(buffer, count) || !out.IsOk()))
      return false;
    const wxStreamError state = in.GetLastError();
    if (state == wxSTREAM_EOF)
      return true;
    if (state != wxSTREAM_NO_ERROR)
      return false;
    if (count == 0)
      return true;
  }
}

// A calendar file's entry, its alarms stripped of programs: an archive can
// come from anyone, and only this program's alarm editor may name a program.
// False, as for a damaged entry, when an alarm is there but unreadable.
bool CopyCalendar(wxInputStream& in, wxOutputStream& out, size_t limit)
{
  wxMemoryOutputStream bytes;
  if (!CopyStream(in, bytes, limit))
    return false;
  std::string text(static_cast<size_t>(bytes.GetLength()), '\0');
  if (!text.empty())
    bytes.CopyTo(&text[0], text.size());
  if (!CAlarmProgram::StripForeignText(text))
  {
    CLog::Error(L"CBackupHelper::RestoreBackup(): a calendar entry with alarms cannot be read");
    return false;
  }
  return out.WriteAll(text.data(), text.size()) && out.IsOk();
}

// A calendar's file as the backup stores and finds it: relative names
// count from the configuration directory, "~" is the home folder.
wxString ResolveCalendarFile(const wxString& file)
{
  wxFileName path(file);
  path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, ConfigDirectory());
  return path.GetFullPath();
}

bool AddEntry(wxZipOutputStream& zip, const wxString& name, const wxString& origin, wxInputStream* data)
{
  auto* entry = new wxZipEntry(name, CClock::Now());
  entry->SetComment(c_CommentPrefix + CBackupHelper::FixString(origin, true));
  entry->SetMethod(wxZIP_METHOD_DEFLATE);
  if (!zip.PutNextEntry(entry))
    return false;
  // The program's own files: whatever their size, they are backed up.
  if (data && !CopyStream(*data, zip, std::numeric_limits<size_t>::max()))
    return false;
  return zip.CloseEntry();
}

// The places a restore may write to.
struct RestorePlaces
{
  wxString m_ConfigDir;      // normalised, with a separator
  wxArrayString m_Calendars;  // full paths of calendar files, normalised
};

bool HasParentStep(const wxString& path)
{
  for (const wxString& part : wxSplit(path, L'/', L'\0'))
  {
    if (part == L"..")
      return true;
  }
  return false;
}

// The folder of `path` as the file system resolves it (links followed), with
// a separator: its nearest existing ancestor resolved, the rest as it is.
wxString RealFolder(const wxString& path)
{
  wxString folder = wxFileName(path).GetPath(wxPATH_GET_SEPARATOR);
  wxString rest;
  // Bounded by the path's depth: each round takes one part off.
  while (!folder.empty() && folder != L"/")
  {
    std::unique_ptr<char, decltype(&free)> real(realpath(folder.fn_str(), nullptr), &free);
    if (real)
    {
      wxString resolved = wxString(real.get(), *wxConvFileName);
      if (!resolved.EndsWith(L"/"))
        resolved += L"/";
      return resolved + rest;
    }
    wxFileName up = wxFileName::DirName(folder);
    if (up.GetDirs().empty())
      break;
    rest = up.GetDirs().Last() + L"/" + rest;
    up.RemoveLastDir();
    folder = up.GetPath(wxPATH_GET_SEPARATOR);
  }
  return wxFileName(path).GetPath(wxPATH_GET_SEPARATOR);
}

// Whether `path` lies in a folder whose files the program runs or loads as
// code: the scripts, skins and add-on folders, both the program's and the
// configuration directory's. A calendar file can never be meant to be there,
// and a file placed there would run at the next refresh.
bool InCodeFolder(const wxString& path)
{
  static const PATH_TYPE c_CodeFolders[] = {PATH_SCRIPTS_PROGRAM, PATH_SCRIPTS_CONFIG, PATH_SKINS_PROGRAM,
                                            PATH_SKINS_CONFIG, PATH_PLUGINS};
  const wxString folder = wxFileName(path).GetPath(wxPATH_GET_SEPARATOR);
  const wxString real = RealFolder(path);
  for (PATH_TYPE kind : c_CodeFolders)
  {
    const wxString code = CAppPaths::Get(kind);
    if (code.empty())
      continue;
    wxFileName normal = wxFileName::DirName(code);
    normal.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString codeFolder = normal.GetPath(wxPATH_GET_SEPARATOR);
    const wxString realCode = RealFolder(codeFolder);
    if (folder.StartsWith(codeFolder) || real.StartsWith(codeFolder) || folder.StartsWith(realCode) ||
        real.StartsWith(realCode))
      return true;
  }
  return false;
}

// Adds a calendar file to the places unless it lies among code.
void AddCalendarPlace(RestorePlaces& places, const wxString& path)
{
  if (InCodeFolder(path))
  {
    CLog::WarningArgs(L"CBackupHelper::RestoreBackup(): the calendar file \"%s\" lies in a scripts, skins or "
                      L"add-on folder and is not restored",
                      path);
    return;
  }
  places.m_Calendars.Add(path);
}

// The calendar files that the settings in `store` name (the "Filename" of
// each calendar's own group).
void AddStoredCalendarFiles(wxConfigBase& store, wxArrayString& files)
{
  long count = 0;
  store.Read(L"Calendars/Count", &count);
  // The count comes from the archive: bounded like the settings load's lists.
  for (long i = 1; i <= std::min(count, 1000L); ++i)
  {
    const wxString group = wxString::Format(L"Calendars/Calendar%ld/", i);
    wxString id, kind, groupName, file;
    if (!store.Read(group + L"Name", &id) || !store.Read(group + L"Plugin", &kind))
      continue;
    if (!CConfig::EncodeGroupName(id, groupName))
      continue;
    if (store.HasEntry(kind + L"/" + groupName + L"/Filename") &&
        store.Read(kind + L"/" + groupName + L"/Filename", &file) && !file.empty())
      files.Add(ResolveCalendarFile(file));
  }
}

// The calendar files of the current settings and of the archive's own
// settings file: the only absolute places a restore writes to.
RestorePlaces CollectPlaces(const wxString& archive, const CBackupCalendarFiles& calendars)
{
  RestorePlaces places;
  wxFileName config = wxFileName::DirName(ConfigDirectory());
  config.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  places.m_ConfigDir = config.GetPath(wxPATH_GET_SEPARATOR);

  for (const auto& calendar : calendars)
  {
    if (!calendar.second.empty())
      AddCalendarPlace(places, ResolveCalendarFile(calendar.second));
  }

  wxFFileInputStream file(archive, L"rb");
  if (!file.IsOk())
    return places;
  wxZipInputStream zip(file, ZipEncoding());
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
  {
    if (entry->GetInternalName() != c_SettingsEntry)
      continue;
    wxMemoryOutputStream bytes;
    if (!CopyStream(zip, bytes, CBackupHelper::c_MaxStateEntry) || bytes.GetLength() == 0)
      break;
    std::string raw(static_cast<size_t>(bytes.GetLength()), '\0');
    bytes.CopyTo(&raw[0], raw.size());
    // Read as the settings store reads its file, after the same check.
    wxStringInputStream text(CLocalIni::Checked(wxString(raw.data(), wxConvAuto(), raw.size())));
    // Read only: this store is never flushed.
    wxFileConfig settings(text, wxConvUTF8);
    settings.SetExpandEnvVars(false);
    // The archive's own settings are not to be trusted further than this:
    // a file they name is taken back only when it is an iCalendar file, so
    // an archive cannot overwrite, say, a shell start-up file.
    wxArrayString named;
    AddStoredCalendarFiles(settings, named);
    for (const wxString& path : named)
      if (wxFileName(path).GetExt().CmpNoCase(L"ics") == 0)
        AddCalendarPlace(places, path);
    break;
  }
  return places;
}

bool IsFixedFile(const wxString& name)
{
  for (const wchar_t* fixed : c_FixedFiles)
    if (name == fixed)
      return true;
  return false;
}

// Where the entry with this comment goes, or "" when the comment names no
// file a backup makes. `limit` is what the entry may unpack to.
wxString RestoreTarget(const wxString& comment, const RestorePlaces& places, size_t& limit)
{
  const wxString origin = comment.Mid(wxStrlen(c_CommentPrefix));
  wxString path;
  if (origin.StartsWith(c_ConfigPlaceholder))
  {
    // The settings and state files by their own names; anything else of
    // the configuration directory (scripts, skins, add-ons) never came from
    // a backup, and a script placed there would run.
    const wxString rest = origin.Mid(wxStrlen(c_ConfigPlaceholder));
    if (IsFixedFile(rest))
    {
      limit = CBackupHelper::c_MaxStateEntry;
      return places.m_ConfigDir + rest;
    }
    if (rest.empty() || rest.StartsWith(L"/") || HasParentStep(rest) || rest.Contains(c_ConfigPlaceholder))
      return wxString();
    wxFileName target(places.m_ConfigDir + rest);
    target.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    path = target.GetFullPath();
    if (!path.StartsWith(places.m_ConfigDir))
      return wxString();
  }
  else
  {
    if (!wxFileName(origin).IsAbsolute() || HasParentStep(origin) || origin.Contains(c_ConfigPlaceholder))
      return wxString();
    path = ResolveCalendarFile(origin);
  }
  // Otherwise only the file of a known calendar.
  limit = CBackupHelper::c_MaxCalendarEntry;
  return places.m_Calendars.Index(path) != wxNOT_FOUND ? path : wxString();
}

uint32_t Little(const unsigned char* p, int bytes)
{
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// The names of the entries that the archive's central directory marks as
// Unix symbolic links or other non-regular files. The toolkit's reader
// reports every Unix entry as a regular file, so the directory is read
// here. An archive whose directory cannot be found gives no names.
std::set<std::string> SpecialEntries(const wxString& archive)
{
  std::set<std::string> names;
  wxFFile file(archive, L"rb");
  const wxFileOffset length = file.IsOpened() ? file.Length() : 0;
  // The end record (22 bytes) is followed by at most 64 KiB of comment.
  const size_t tail = static_cast<size_t>(std::min<wxFileOffset>(length, 22 + 65535));
  if (tail < 22 || !file.Seek(length - tail))
    return names;
  std::vector<unsigned char> end(tail);
  if (file.Read(end.data(), tail) != tail)
    return names;
  size_t at = tail - 22;
  while (at > 0 && Little(&end[at], 4) != 0x06054b50) --at;
  if (Little(&end[at], 4) != 0x06054b50)
    return names;
  const uint32_t size = Little(&end[at + 12], 4);
  const uint32_t offset = Little(&end[at + 16], 4);
  if (size > c_MaxCentralDirectory || offset + static_cast<wxFileOffset>(size) > length || !file.Seek(offset))
    return names;
  std::vector<unsigned char> directory(size);
  if (file.Read(directory.data(), size) != size)
    return names;
  for (size_t p = 0; p + 46 <= size && Little(&directory[p], 4) == 0x02014b50;)
  {
    const int system = directory[p + 5];
    const uint32_t type = (Little(&directory[p + 38], 4) >> 16) & S_IFMT;
    const size_t nameLength = Little(&directory[p + 28], 2);
    const size_t next = p + 46 + nameLength + Little(&directory[p + 30], 2) + Little(&directory[p + 32], 2);
    if (next > size)
      break;
    if (system == wxZIP_SYSTEM_UNIX && type != 0 && type != S_IFREG)
      names.insert(std::string(reinterpret_cast<const char*>(&directory[p + 46]), nameLength));
    p = next;
  }
  return names;
}
}  // namespace

void CBackupHelper::OrganizeBackups(wxString folder, int keep, const wxString& settingsFile,
                                    const CBackupCalendarFiles& calendars)
{
  // The archives hold the settings file with its stored secrets.
  if (!wxDir::Exists(folder))
    wxFileName::Mkdir(folder, 0700);

  wxArrayInt numbers;
  CBackupMap paths;
  const wxString baseName = ScanBackups(folder, numbers, paths);
  while (static_cast<int>(numbers.size()) > keep)
  {
    const wxString& path = paths[numbers[0]];
    if (!path.empty() && wxFileExists(path) && wxRemoveFile(path))
      CLog::Debug(L"Removed backup file \"" + path + L"\"");
    numbers.RemoveAt(0);
  }

  const wxString archive =
      InFolder(folder, CClock::Now().Format(L"%Y%m%d-") + baseName + L".zip");
  if (!CreateBackup(archive, settingsFile, calendars).empty() && wxFileExists(archive))
    CLog::Message(L"Created backup file \"" + archive + L"\"");
  else
    CLog::Error(L"Unable to create backup file \"" + archive + L"\"");
}

wxString CBackupHelper::ScanBackups(wxString folder, wxArrayInt& numbers, CBackupMap& paths)
{
  numbers.Clear();
  paths.clear();
  wxArrayString names;
  if (!ListArchives(folder, names))
  {
    CLog::ErrorArgs(L"Unable to open the backup folder: %s", folder);
    return wxString();
  }
  for (const wxString& name : names)
  {
    const int number = DateNumber(name);
    paths[number] = InFolder(folder, name);
    numbers.Add(number);
  }
  numbers.Sort(SortInts);
  return c_BaseName;
}

wxArrayString CBackupHelper::CreateBackup(wxString path, const wxString& settingsFile,
                                          const CBackupCalendarFiles& calendars)
{
  wxArrayString names;
  const bool written = CAtomicFile::ReplaceStream(path, [&](wxOutputStream& out) {
    wxZipOutputStream zip(out, -1, ZipEncoding());
    const wxString folder = SettingsDirectory(settingsFile);
    for (const wchar_t* name : c_FixedFiles)
    {
      const wxString file = folder + name;
      const bool settings = wxStrcmp(name, c_SettingsEntry) == 0;
      if (!settings && !wxFileExists(file))
        continue;
      wxFFileInputStream in(file, L"rb");
      // The settings entry is always there, empty when the file is unreadable.
      if (!AddEntry(zip, name, file, in.IsOk() ? &in : nullptr))
        return false;
      names.Add(name);
    }

    for (const auto& calendar : calendars)
    {
      const wxString& stored = calendar.second;
      if (stored.empty())
        continue;
      const wxString file = ResolveCalendarFile(stored);
      // Asked first: the toolkit's stream would log an error of its own for
      // a file the calendar's first item has not made yet.
      if (!wxFileName::FileExists(file))
      {
        CLog::Warning(L"Unable to open file: " + file);
        continue;
      }
      wxFFileInputStream in(file, L"rb");
      if (!in.IsOk())
      {
        CLog::Warning(L"Unable to open file: " + file);
        continue;
      }
      const wxString name = wxFileName(file).GetFullName();
      if (!AddEntry(zip, calendar.first + L"/" + name, file, &in))
        return false;
      names.Add(name);
    }
    return zip.Close();
  }, CAtomicFile::c_PrivateMode);
  if (!written)
    names.Clear();
  return names;
}

wxString CBackupHelper::GetLatestBackup(wxString folder)
{
  wxArrayInt numbers;
  CBackupMap paths;
  ScanBackups(folder, numbers, paths);
  return numbers.empty() ? wxString() : paths[numbers.Last()];
}

bool CBackupHelper::ExtractBackedUpSettings(wxWindow* parent, wxString archive, wxString target)
{
  wxFFileInputStream file(archive, L"rb");
  if (file.IsOk())
  {
    wxZipInputStream zip(file, ZipEncoding());
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
    {
      if (entry->GetInternalName() != c_SettingsEntry)
        continue;
      return CAtomicFile::ReplaceStream(
          target, [&zip](wxOutputStream& out) { return CopyStream(zip, out, c_MaxStateEntry); },
          CAtomicFile::c_PrivateMode);
    }
  }
  CMessagePresenter::Information(parent, _("The settings do not exist!"),
                              _("The selected backup file doesn't contain the settings file."));
  return false;
}

bool CBackupHelper::ExtractBackedUpSettings(wxWindow* parent, const wxString& settingsFile, const CConfig* settings)
{
  const wxString target = SettingsDirectory(settingsFile) + c_SettingsEntry;
  const wxString folder = CAppPaths::Get(PATH_BACKUP);
  wxArrayString names, labels, paths;
  ListArchives(folder, names);
  const wxString dateFormat = settings ? settings->m_DateFormat.m_Value : wxString();
  for (const wxString& name : names)
  {
    const int number = DateNumber(name);
    // Out-of-range parts are pulled into range so that the toolkit accepts them.
    const int year = number / 10000;
    const auto month = static_cast<wxDateTime::Month>(std::clamp((number / 100) % 100, 1, 12) - 1);
    const int day = std::clamp(number % 100, 1, static_cast<int>(wxDateTime::GetNumberOfDays(month, year)));
    const wxDateTime date(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
    labels.Add(CUtil::FormatDate(date, dateFormat));
    paths.Add(InFolder(folder, name));
  }
  if (labels.empty())
  {
    CMessagePresenter::Information(parent, _("No backups found!"),
                                _("There are no backups available in the backup folder."));
    return false;
  }
  const int chosen =
      CMessagePresenter::Choose(nullptr, _("Select") + L" .:. Plumetra2", _("Choose the backup file:"), labels);
  if (chosen == wxNOT_FOUND)
    return false;
  return ExtractBackedUpSettings(parent, paths[chosen], target);
}

wxString CBackupHelper::FixString(const wxString& text, bool toPlaceholder)
{
  const wxString folder = ConfigDirectory();
  if (!toPlaceholder)
  {
    wxString result = text;
    result.Replace(c_ConfigPlaceholder, folder);
    return result;
  }
  if (!folder.empty() && text.Lower().StartsWith(folder.Lower()))
    return c_ConfigPlaceholder + text.Mid(folder.length());
  return text;
}

CBackupHelper::RestorePlan CBackupHelper::PlanRestore(wxWindow* parent, wxString archive,
                                                       const CBackupCalendarFiles& calendars)
{
  RestorePlan plan;
  plan.archive = wxString(archive.wc_str());
  const RestorePlaces places = CollectPlaces(archive, calendars);
  const std::set<std::string> links = SpecialEntries(archive);
  wxFFileInputStream file(archive, L"rb");
  if (!file.IsOk())
  {
    CLog::ErrorArgs(L"CBackupHelper::RestoreBackup(): unable to open \"%s\"", archive);
    plan.opened = false;
    return plan;
  }
  wxZipInputStream zip(file, ZipEncoding());
  size_t index = 0;
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()), ++index)
  {
    const wxString name = entry->GetInternalName();
    const wxString comment = entry->GetComment();
    if (!comment.StartsWith(c_CommentPrefix) || comment.length() == wxStrlen(c_CommentPrefix))
    {
      plan.unplaced += name + L"\n";
      continue;
    }
    // An archive is outside data: a recorded place that leaves the
    // configuration directory, or that is no calendar's file, is refused.
    const bool special = entry->IsDir() || links.count(name.utf8_string()) > 0;
    size_t limit = 0;
    const wxString target = special ? wxString() : RestoreTarget(comment, places, limit);
    if (target.empty())
    {
      CLog::WarningArgs(L"CBackupHelper::RestoreBackup(): \"%s\" is not restored to \"%s\"", name,
                        comment.Mid(wxStrlen(c_CommentPrefix)));
      plan.unplaced += name + L"\n";
      plan.refused = true;
      continue;
    }
    if (parent && wxFileExists(target) &&
        CMessagePresenter::Question(parent, _("Do you want to overwrite the file?"),
                                 _("The file already exists:") + L"\n" + target) != wxID_YES)
      continue;
    // Copies of their own: the plan may go to another thread.
    plan.steps.push_back(RestoreStep{index, wxString(name.wc_str()), wxString(target.wc_str()), limit});
  }
  return plan;
}

CBackupHelper::RestoreResult CBackupHelper::UnpackRestore(const RestorePlan& plan)
{
  RestoreResult result;
  if (!plan.opened || plan.steps.empty())
    return result;
  wxFFileInputStream file(plan.archive, L"rb");
  if (!file.IsOk())
  {
    CLog::ErrorArgs(L"CBackupHelper::RestoreBackup(): unable to open \"%s\"", plan.archive);
    for (const RestoreStep& step : plan.steps)
      result.failed.Add(step.target);
    return result;
  }
  wxZipInputStream zip(file, ZipEncoding());
  auto step = plan.steps.begin();
  size_t index = 0;
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry && step != plan.steps.end();
       entry.reset(zip.GetNextEntry()), ++index)
  {
    if (index != step->entry)
      continue;
    const RestoreStep& next = *step++;
    // The archive read again is not trusted to be the one planned: an
    // entry that changed its name or became a folder is not written.
    if (entry->GetInternalName() != next.name || entry->IsDir())
    {
      CLog::ErrorArgs(L"CBackupHelper::RestoreBackup(): \"%s\" changed while it was restored", plan.archive);
      result.failed.Add(next.target);
      continue;
    }
    // RestoreTarget gives only calendar files the larger limit.
    const bool calendar = next.limit == c_MaxCalendarEntry;
    const size_t limit = next.limit;
    if (CAtomicFile::ReplaceStream(
            next.target,
            [&zip, limit, calendar](wxOutputStream& out) {
              return calendar ? CopyCalendar(zip, out, limit) : CopyStream(zip, out, limit);
            },
            CAtomicFile::c_PrivateMode))
      ++result.restored;
    else
      result.failed.Add(next.target);
  }
  for (; step != plan.steps.end(); ++step)
    result.failed.Add(step->target);
  return result;
}

bool CBackupHelper::ReportRestore(wxWindow* parent, const RestorePlan& plan, const RestoreResult& result)
{
  if (!plan.opened)
    return false;
  if (parent)
    for (const wxString& target : result.failed)
      CMessagePresenter::Warning(
          parent, _("Restore error!"),
          wxString::Format(
              _("Unable to restore the file:\n%s\n\nYou need to extract the file manually from the backup archive."),
              target));
  if (result.restored == 0)
  {
    CLog::ErrorArgs(L"CBackupHelper::RestoreBackup(): nothing was restored from \"%s\"", plan.archive);
    return false;
  }
  return !plan.refused && result.failed.empty();
}

bool CBackupHelper::RestoreBackup(wxWindow* parent, wxString archive, const CBackupCalendarFiles& calendars,
                                  wxString& unplaced)
{
  const RestorePlan plan = PlanRestore(parent, archive, calendars);
  unplaced += plan.unplaced;
  return ReportRestore(parent, plan, UnpackRestore(plan));
}

int CBackupHelper::SortInts(int* a, int* b)
{
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}
