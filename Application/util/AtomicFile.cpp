#include "util/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <wx/file.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "util/Log.h"

namespace
{
// Names already taken (left by a crash, or made by another call at the same
// moment) are skipped this often before the call gives up.
const int c_NameAttempts = 16;

// What the failed step reported, or a fixed text when it set no errno.
struct Failure
{
  const wchar_t* step = nullptr;
  int error = 0;
  bool stale = false;  // the caller's check before the rename said no: nothing failed
};

std::string FolderOf(const std::string& target)
{
  const size_t slash = target.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? std::string("/") : target.substr(0, slash);
}

const char c_TemporaryPrefix[] = ".plumetra2-";
const size_t c_TemporaryDigits = 10;
// The toolkit flushes a file through a temporary file named after it: its
// name without the extension and six letters or digits from mkstemp.
const size_t c_FlushSuffixLength = 6;

// Hidden, so folder listings skip it, and short, so that every name that
// fits a file name also leaves room for its temporary file.
std::string TemporaryName(const std::string& folder)
{
  static std::atomic<unsigned> counter{0};
  unsigned char bytes[5] = {};
  if (getrandom(bytes, sizeof(bytes), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bytes)))
  {
    const unsigned value = static_cast<unsigned>(getpid()) * 2654435761u + counter++;
    for (size_t i = 0; i < sizeof(bytes); ++i)
      bytes[i] = static_cast<unsigned char>(value >> (i * 8 % 32));
  }
  char name[32];
  snprintf(name, sizeof(name), "%s%02x%02x%02x%02x%02x", c_TemporaryPrefix, bytes[0], bytes[1], bytes[2], bytes[3],
           bytes[4]);
  return (folder == "/" ? std::string() : folder) + "/" + name;
}

bool IsOurTemporary(const std::string& name)
{
  const size_t prefix = strlen(c_TemporaryPrefix);
  if (name.size() != prefix + c_TemporaryDigits || name.compare(0, prefix, c_TemporaryPrefix) != 0)
    return false;
  for (size_t i = prefix; i < name.size(); ++i)
  {
    if (!isdigit(static_cast<unsigned char>(name[i])) && (name[i] < 'a' || name[i] > 'f'))
      return false;
  }
  return true;
}

bool IsFlushTemporary(const std::string& name, const std::vector<std::string>& flushed)
{
  for (const std::string& file : flushed)
  {
    const std::string stem = file.substr(0, file.rfind('.'));
    if (stem.empty() || name.size() != stem.size() + c_FlushSuffixLength || name.compare(0, stem.size(), stem) != 0)
      continue;
    bool suffix = true;
    for (size_t i = stem.size(); i < name.size(); ++i)
      suffix = suffix && isalnum(static_cast<unsigned char>(name[i]));
    if (suffix)
      return true;
  }
  return false;
}

// The new file with the permission bits the target ends with; O_EXCL, so
// that a file or link put there by someone else is never written through.
int CreateTemporary(const std::string& folder, int mode, std::string& path)
{
  for (int attempt = 0; attempt < c_NameAttempts; ++attempt)
  {
    path = TemporaryName(folder);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const std::string& bytes)
{
  size_t done = 0;
  while (done < bytes.size())
  {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
    {
      if (count == 0)
        errno = EIO;
      return false;
    }
    done += static_cast<size_t>(count);
  }
  return true;
}

// Mode, data on disk, the caller's last check, then the rename. The file is
// opened again by its path so that a writer that rewrote it by path is
// covered too.
bool Commit(const std::string& temporary, const std::string& target, const struct stat* old,
            const std::function<bool()>& current, Failure& failure)
{
  const int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    failure = {L"reopening the temporary file", errno};
    return false;
  }
  bool ok = true;
  if (old && fchmod(fd, old->st_mode & 07777) != 0)
  {
    failure = {L"keeping the mode", errno};
    ok = false;
  }
  if (ok && fsync(fd) != 0)
  {
    failure = {L"syncing", errno};
    ok = false;
  }
  close(fd);
  // As late as can be: the slow steps are done.
  if (ok && current && !current())
  {
    failure.stale = true;
    ok = false;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) != 0)
  {
    failure = {L"renaming", errno};
    ok = false;
  }
  return ok;
}

// The rename itself reaches the disk with the folder.
void SyncFolder(const std::string& folder)
{
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  fsync(fd);
  close(fd);
}

// The one way every file is replaced: `write` fills the open temporary file
// (through `fd` or by its path) and reports the failed step itself.
bool ReplaceWith(const wxString& target, int newMode,
                 const std::function<bool(int fd, const std::string& path, Failure& failure)>& write,
                 const std::function<bool()>& current = nullptr)
{
  const std::string to(target.fn_str());
  const std::string folder = FolderOf(to);
  struct stat old;
  const bool exists = !to.empty() && stat(to.c_str(), &old) == 0;
  std::string temporary;
  const int fd = to.empty() ? -1 : CreateTemporary(folder, exists ? 0600 : newMode, temporary);
  if (fd < 0)
  {
    CLog::ErrorArgs(L"CAtomicFile::Replace(): unable to create a temporary file beside \"%s\": %s", target,
                    wxSysErrorMsgStr(to.empty() ? ENOENT : errno));
    return false;
  }
  Failure failure;
  bool ok = write(fd, temporary, failure);
  if (close(fd) != 0 && ok)
  {
    failure = {L"closing", errno};
    ok = false;
  }
  ok = ok && Commit(temporary, to, exists ? &old : nullptr, current, failure);
  if (!ok)
  {
    unlink(temporary.c_str());
    if (failure.stale)
      return false;
    if (failure.error)
      CLog::ErrorArgs(L"CAtomicFile::Replace(): unable to write \"%s\" (%s): %s", target, failure.step,
                      wxSysErrorMsgStr(failure.error));
    else
      CLog::ErrorArgs(L"CAtomicFile::Replace(): unable to write \"%s\" (%s)", target,
                      failure.step ? failure.step : L"the content was not written");
    return false;
  }
  SyncFolder(folder);
  return true;
}
}  // namespace

bool CAtomicFile::Replace(const wxString& target, const std::string& bytes, int newMode)
{
  return ReplaceWith(target, newMode, [&bytes](int fd, const std::string&, Failure& failure) {
    if (WriteAll(fd, bytes))
      return true;
    failure = {L"writing", errno};
    return false;
  });
}

bool CAtomicFile::ReplaceStream(const wxString& target, const std::function<bool(wxOutputStream& out)>& write,
                                int newMode)
{
  return ReplaceWith(target, newMode, [&write](int fd, const std::string&, Failure& failure) {
    wxFile file(fd);
    bool written;
    {
      wxFileOutputStream out(file);
      written = write(out) && out.IsOk();
    }
    file.Detach();  // the descriptor stays the caller's to close
    if (!written)
      failure = {L"writing", 0};
    return written;
  });
}

bool CAtomicFile::ReplaceFilled(const wxString& target,
                                const std::function<bool(const wxString& temporary)>& fill, int newMode,
                                const std::function<bool()>& current)
{
  return ReplaceWith(
      target, newMode,
      [&fill](int, const std::string& path, Failure& failure) {
        if (fill(wxString(path.c_str(), *wxConvFileName)))
          return true;
        failure = {L"writing", 0};
        return false;
      },
      current);
}

int CAtomicFile::RemoveStaleTemporaries(const wxString& folder, const wxArrayString& flushedNames)
{
  const std::string path(folder.fn_str());
  std::unique_ptr<DIR, int (*)(DIR*)> dir(path.empty() ? nullptr : opendir(path.c_str()), closedir);
  if (!dir)
    return 0;
  std::vector<std::string> flushed;
  for (const wxString& name : flushedNames)
    flushed.emplace_back(name.fn_str());
  const time_t now = time(nullptr);
  int removed = 0;
  while (const dirent* entry = readdir(dir.get()))
  {
    const std::string name = entry->d_name;
    if (!IsOurTemporary(name) && !IsFlushTemporary(name, flushed))
      continue;
    // Not through a link, and never a file of someone else's.
    struct stat info;
    if (fstatat(dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid() || now - info.st_mtime < c_StaleSeconds)
      continue;
    const wxString file = folder + (folder.EndsWith(L"/") ? L"" : L"/") + wxString(name.c_str(), *wxConvFileName);
    if (unlinkat(dirfd(dir.get()), name.c_str(), 0) == 0)
    {
      ++removed;
      CLog::MessageArgs(L"CAtomicFile::RemoveStaleTemporaries(): removed \"%s\", left by a write that was cut short",
                        file);
    }
    else
      CLog::WarningArgs(L"CAtomicFile::RemoveStaleTemporaries(): unable to remove \"%s\": %s", file,
                        wxSysErrorMsgStr(errno));
  }
  return removed;
}
