// CDropTarget::MergeFiles: a skin add-on laid over a skin package, its
// difference files applied by the system's patch program.
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/process.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include "dialogs/DropTarget.h"
#include "dialogs/PackageArchive.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"

namespace
{
const wchar_t* const c_Patch = L"/usr/bin/patch";
const wchar_t* const c_Dos2Unix = L"/usr/bin/dos2unix";

// The folder the merge works in, private to this user (0700) and removed
// with everything in it when the merge ends.
class CMergeFolder
{
 public:
  CMergeFolder()
  {
    wxString pattern = wxFileName::GetTempDir() + L"/P2XXXXXX";
    std::string bytes = pattern.utf8_string();
    if (mkdtemp(bytes.data()))
      m_Path = wxString::FromUTF8(bytes) + L"/";
  }
  ~CMergeFolder()
  {
    if (!m_Path.empty())
      CPackageArchive::RemoveTree(m_Path);
  }
  CMergeFolder(const CMergeFolder&) = delete;
  CMergeFolder& operator=(const CMergeFolder&) = delete;

  const wxString& Path() const { return m_Path; }

 private:
  wxString m_Path;  // with a separator; empty when it could not be made
};

void ReadLines(wxInputStream* stream, wxArrayString& lines)
{
  if (!stream)
    return;
  stream->Reset();
  wxTextInputStream text(*stream, L" \t", wxConvUTF8);
  while (true)
  {
    const wxString line = text.ReadLine();
    if (stream->Eof())
    {
      if (!line.empty())
        lines.Add(line);
      return;
    }
    if (!*stream)
      return;
    lines.Add(line);
  }
}

// Runs a program from an argument vector (no shell) and waits for it, the
// events going on meanwhile; its exit status, -1 when it did not start.
int RunProgram(const wxArrayString& arguments, wxArrayString& output)
{
  std::vector<const wchar_t*> argv;
  for (const wxString& argument : arguments) argv.push_back(argument.wc_str());
  argv.push_back(nullptr);
  wxProcess process;
  process.Redirect();
  const long status = wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NODISABLE, &process);
  ReadLines(process.GetInputStream(), output);
  ReadLines(process.GetErrorStream(), output);
  return static_cast<int>(status);
}

bool IsRegularOrMissing(const wxString& path)
{
  struct stat info;
  if (lstat(path.utf8_string().c_str(), &info) != 0)
    return true;
  return S_ISREG(info.st_mode);
}

// Applies one difference file that lies at `relative` below `folder` to the
// file beside it without the extension; the difference file goes.
bool ApplyDifference(const wxString& folder, const wxString& relative)
{
  CLog::DebugArgs(L"Merge: Merging file %s", relative);
  const wxString diff = folder + relative;
  const wxString target = diff.Left(diff.length() - 5);
  const wxString targetRelative = relative.Left(relative.length() - 5);
  if (targetRelative.empty() || targetRelative.EndsWith(L"/") || !CPackageArchive::IsInside(folder, targetRelative) ||
      !IsRegularOrMissing(target))
  {
    CLog::WarningArgs(L"Merge: Unable to apply patch: %s", diff);
    return false;
  }
  wxArrayString output;
  if (wxFileExists(c_Dos2Unix))
  {
    // Add-ons are often made on systems that end lines with CR LF; the
    // patch program would see every line differ.
    for (const wxString& file : {diff, target})
    {
      wxArrayString arguments;
      arguments.Add(c_Dos2Unix);
      arguments.Add(L"-q");
      arguments.Add(file);
      RunProgram(arguments, output);
    }
    output.Clear();
  }
  if (!wxFileExists(c_Patch))
  {
    CLog::WarningArgs(L"Merge: Patch application not found! (%s)", c_Patch);
    return false;
  }
  wxArrayString arguments;
  for (const wchar_t* argument : {c_Patch, L"-t", L"--no-backup-if-mismatch", L"-i"}) arguments.Add(argument);
  arguments.Add(diff);
  arguments.Add(target);
  CLog::DebugArgs(L"Merge: Patch: %s", wxJoin(arguments, L' ', L'\0'));
  if (RunProgram(arguments, output) != 0)
  {
    CLog::WarningArgs(L"Merge: Unable to apply patch: %s", diff);
    for (const wxString& line : output) CLog::VerboseArgs(L"%s", line);
    return false;
  }
  wxRemoveFile(diff);
  return true;
}

// The text between the first "<version>" and "</version>" of the unpacked
// skin's "skin.xml"; false when there is none.
bool InstalledVersion(const wxString& folder, wxString& version)
{
  wxString text;
  {
    wxFFile file(folder + L"skin.xml", L"r");
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
      return false;
  }
  const int start = text.Find(L"<version>");
  const int end = text.Find(L"</version>");
  if (start == wxNOT_FOUND || end == wxNOT_FOUND)
    return false;
  const int from = start + 9;
  version = end > from ? text.Mid(from, end - from) : wxString();
  version.Trim(true).Trim(false);
  return true;
}

bool VersionAccepted(const wxString& folder, const wxString& wanted)
{
  wxString installed;
  if (wanted.empty() || !InstalledVersion(folder, installed) || installed == wanted)
    return true;
  const wxString text = wxString::Format(_("This skin addon is for version %s of the skin. The installed version is %s."),
                                         wanted, installed) +
                        L"\n\n" + _("Do you want to continue? (The skin might get broken)");
  return CMessagePresenter::Custom(nullptr, PresentedMessage::ICON_QUESTION, _("Version mismatch!"), text,
                                   {{5103, _("&Continue")}, {5101, _("Ca&ncel")}}) == 5103;
}

// Lays the add-on's entries over the folder; its difference files applied.
bool LayOut(const wxFileName& addon, const wxString& folder)
{
  std::vector<CPackageArchive::Entry> entries;
  if (!CPackageArchive::Read(addon.GetFullPath(), entries))
  {
    CLog::WarningArgs(L"Merge: Unable to extract the archive: %s", addon.GetFullPath());
    return false;
  }
  // Checked before anything is written: a refused entry changes nothing.
  for (const auto& entry : entries)
  {
    wxString relative;
    if (!CPackageArchive::RelativePath(entry.name, relative))
    {
      CLog::WarningArgs(L"Merge: \"%s\" of %s would leave the skin", entry.name, addon.GetFullPath());
      return false;
    }
  }
  for (const auto& entry : entries)
  {
    CLog::DebugArgs(L"Merge: Unzipping addon file: %s %i", entry.name, static_cast<int>(entry.data.size()));
    if (!CPackageArchive::WriteEntry(folder, entry))
    {
      CLog::WarningArgs(L"Merge: Unable to extract the archive: %s", addon.GetFullPath());
      return false;
    }
    wxString relative;
    CPackageArchive::RelativePath(entry.name, relative);
    if (!entry.folder && wxFileName(relative).GetExt().Lower() == L"diff" && !ApplyDifference(folder, relative))
      return false;
  }
  return true;
}
}  // namespace

bool CDropTarget::MergeFiles(const wxFileName& addon, const wxFileName& base, const wxFileName& destination,
                             const wxString& version)
{
  CMergeFolder folder;
  if (folder.Path().empty())
  {
    CMessagePresenter::Information(nullptr, L"Plumetra",
                                   _("Unable to create a temporary folder where to merge the addon."));
    return false;
  }
  CLog::DebugArgs(L"Merging skin %s in folder %s", addon.GetName(), folder.Path());

  // Read whole first: the base may be the destination itself.
  std::vector<CPackageArchive::Entry> entries;
  bool ok = CPackageArchive::Read(base.GetFullPath(), entries);
  for (size_t i = 0; ok && i < entries.size(); ++i)
  {
    CLog::DebugArgs(L"Merge: Unzipping skin file: %s %i", entries[i].name, static_cast<int>(entries[i].data.size()));
    ok = CPackageArchive::WriteEntry(folder.Path(), entries[i]);
  }
  if (!ok)
  {
    CLog::WarningArgs(L"Merge: Unable to extract the archive: %s", base.GetFullPath());
    return false;
  }
  entries.clear();

  if (!VersionAccepted(folder.Path(), version))
    return false;

  // The marker of an applied add-on is named after the add-on's file.
  const wxString marker = folder.Path() + addon.GetFullName();
  if (wxFileExists(marker))
  {
    CMessagePresenter::Error(nullptr, wxString::Format(_("Failed to install \"%s\"."), addon.GetName()),
                             _("The skin addon has been already applied to the skin.\nYou may apply the same addon "
                               "only once to the skin."));
    return false;
  }
  CPackageArchive::Entry markerEntry;
  markerEntry.name = addon.GetFullName();
  if (!CPackageArchive::WriteEntry(folder.Path(), markerEntry) || !LayOut(addon, folder.Path()))
    return false;
  return CPackageArchive::Pack(folder.Path(), destination.GetFullPath());
}
