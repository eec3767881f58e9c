/*
 * Turns a file handed to the program into an installed package or a calendar import. Install
 * derives the destination from the extension, checks that its folder takes files, asks the user
 * when scripts or an existing file call for it, and then leaves the work to one helper each for
 * add-ons, language packages and skins. Files of other kinds, zip archives apart, branch off early
 * to ImportCalendarFile, which tries the calendar kinds in turn. A helper that has already shown
 * its own error signals that to Install, which then leaves out the closing report.
 */
#include "dialogs/DropTarget.h"

#include <memory>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/window.h>

#include "dialogs/PackageArchive.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "util/AppPaths.h"
#include "util/AtomicFile.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"
#include "windows/CustomEvent.h"
#include "windows/WindowHost.h"

namespace
{
// Support flag of a calendar kind that reads files it is handed.
const int c_SupportImport = 4;

// Compares the places two names stand for, not their spelling: "/home/u/skins/../a.p2skin" and
// "/home/u/a.p2skin" are the same file. Normalize changes the object it is called on, hence the
// copies.
bool SameFile(const wxFileName& a, const wxFileName& b)
{
  wxFileName first(a), second(b);
  first.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
  second.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
  return first.SameAs(second);
}

// Creates the folder (one level) and a file in it; the folder's parents
// must exist, as the configuration directory always does.
bool CanWriteTo(const wxString& folder)
{
  // Keeps the toolkit's own log messages from the user while the folder is tried out; Install
  // reports a failure in its own words.
  wxLogNull quiet;
  if (!wxDirExists(folder))
    wxMkdir(folder, 0777);
  const wxString probe = wxFileName(folder, L"p2tmp").GetFullPath();
  {
    // The inner block closes the file before it is looked for and removed. Whether it exists
    // afterwards is the test, so the result of opening it need not be checked.
    wxFFile file(probe, L"w");
  }
  if (!wxFileExists(probe))
    return false;
  wxRemoveFile(probe);
  return true;
}

// Offers the file to each calendar kind that imports; true once one did.
bool ImportCalendarFile(const ProgramContext& program, const wxFileName& source, bool quiet)
{
  for (const auto& plugin : program.kinds.GetPlugins())
  {
    // Either flag word is enough: 2 for events and 4 for tasks give 6, and 6 & 4 is not zero, so
    // the kind is tried; 2 and 1 give 3, and it is skipped.
    if (!((plugin->m_EventFlags | plugin->m_TaskFlags) & c_SupportImport))
      continue;
    std::unique_ptr<CCalendarHandler> handler =
        program.kinds.CreateCalendarHandler(plugin->m_Name, wxString());
    // Import returns false when the file cannot be opened, which gives the next kind its turn. A
    // user who then picks no calendar ends the search, because Import returns true for that.
    if (handler && handler->CanImport(source.GetFullPath()) &&
        CDropTarget::Import(handler.get(), source.GetFullPath(), program, nullptr, quiet))
      return true;
  }
  // Reached when no kind took the file, and shown even for a quiet call.
  CMessagePresenter::Error(nullptr, wxString::Format(_("Unknown file \"%s\"."), source.GetFullPath()),
                           _("The file cannot be imported into Plumetra."));
  return false;
}

// The add-on's target skin and version from its "skin" descriptor.
void ReadDescriptor(const wxFileName& addon, wxFileName& target, wxString& version)
{
  CPackageArchive::Entry descriptor;
  // Without a descriptor both outputs stay as the caller set them: the target keeps the name
  // Install gave it and the version stays empty, which skips MergeFiles' version test.
  if (!CPackageArchive::Find(addon.GetFullPath(), L"skin", descriptor))
    return;
  // The null escape character turns off wxSplit's escaping, so a backslash in the text stays an
  // ordinary character.
  const wxArrayString lines = wxSplit(wxString::FromUTF8(descriptor.data), L'\n', L'\0');
  int line = 0;
  for (wxString text : lines)
  {
    // Trimming both ends also removes the carriage return of a Windows line end. Blank lines are
    // passed over without being counted, so "\n Blue \r\n\n1.2" gives the name "Blue" and the
    // version "1.2".
    text.Trim(true).Trim(false);
    if (text.empty())
      continue;
    if (line == 0)
    {
      // The name becomes a file name in the skins folder: it may not climb.
      wxString checked;
      if (CPackageArchive::RelativePath(text, checked) && !checked.Contains(L"/"))
      {
        target.SetName(text);
        CLog::DebugArgs(L"Target skin: %s", text);
      }
    }
    else
    {
      version = text;
      break;
    }
    ++line;
  }
}

// Installs an add-on; false when its skin is in neither skins folder (no
// closing report then), else the merge's result in `merged`.
bool InstallAddOn(const wxFileName& source, wxFileName target, bool& merged)
{
  CLog::DebugArgs(L"Skin for merge: %s", target.GetFullPath());
  wxString version;
  // Must come before the paths below are built, since the descriptor may replace the target's
  // name.
  ReadDescriptor(source, target, version);
  target.SetExt(L"p2skin");
  const wxFileName destination = target;
  wxFileName program(CAppPaths::Get(PATH_SKINS_PROGRAM), target.GetFullName());
  // The newer of the two installed copies is the base: with a user's copy from May and a program's
  // copy from June, the add-on is merged into the program's. On equal times the user's copy is
  // kept as the base.
  wxFileName base = destination;
  if (destination.FileExists())
  {
    if (program.FileExists() && program.GetModificationTime() > destination.GetModificationTime())
      base = program;
  }
  else if (program.FileExists())
  {
    base = program;
  }
  else
  {
    CMessagePresenter::Error(nullptr, wxString::Format(_("The skin %s doesn't exist."), target.GetName()),
                             _("Unable to merge the addon."));
    return false;
  }
  // The result goes to the user's skins folder even when the base came from the program's folder,
  // so the program's own copy is only read.
  merged = CDropTarget::MergeFiles(source, base, destination, version);
  return true;
}

// Unpacks a language package; true when at least one file was written whole.
bool InstallLanguage(const wxFileName& source, const wxString& folder)
{
  std::vector<CPackageArchive::Entry> entries;
  if (!CPackageArchive::Read(source.GetFullPath(), entries))
    return false;
  // Nothing is written unless every entry has a safe place.
  for (const auto& entry : entries)
  {
    wxString relative;
    if (!CPackageArchive::RelativePath(entry.name, relative) || !CPackageArchive::IsInside(folder, relative))
    {
      CLog::WarningArgs(L"CDropTarget::Install(): \"%s\" of \"%s\" would leave the locale folder", entry.name,
                        source.GetFullPath());
      return false;
    }
  }
  bool result = false;
  for (const auto& entry : entries)
  {
    wxString relative;
    CPackageArchive::RelativePath(entry.name, relative);
    const wxString place = wxFileName(folder + relative).GetFullPath();
    // Asked for each existing file by itself; a refusal skips that file and goes on with the next.
    // Folder entries need no question.
    if (!entry.folder && wxFileExists(place) &&
        CMessagePresenter::Question(nullptr, L"Plumetra",
                                    place + L"\n" + _("The above file already exists. Do you want to overwrite it?")) !=
            wxID_YES)
      continue;
    // Folder entries are written too but do not count as success, so a package that holds nothing
    // but folders yields false.
    if (CPackageArchive::WriteEntry(folder, entry) && !entry.folder)
      result = true;
  }
  return result;
}

// Copies a skin package whole; false when it has no top-level "skin.xml"
// (reported here) through `refused`.
bool InstallSkin(const wxFileName& source, const wxFileName& target, bool& refused)
{
  std::vector<CPackageArchive::Entry> entries;
  bool found = false;
  if (CPackageArchive::Read(source.GetFullPath(), entries))
  {
    // The comparison takes the whole entry name, so "skin.xml" inside a subfolder does not count.
    for (const auto& entry : entries)
      found = found || (!entry.folder && entry.name.CmpNoCase(L"skin.xml") == 0);
  }
  if (!found)
  {
    // Separates this case, already reported here, from a failed copy, which returns false with
    // `refused` untouched and gets Install's closing report.
    refused = true;
    CMessagePresenter::Error(
        nullptr, _("Unable to install the skin!"),
        _("The skin doesn't contain the \"skin.xml\" file. Are you sure this is an xml format Plumetra skin?"));
    return false;
  }
  // Copied byte for byte, and only over an old package once whole.
  wxFFile in(source.GetFullPath(), L"rb");
  if (!in.IsOpened())
    return false;
  std::string data;
  char buffer[64 * 1024];
  size_t count = 0;
  while ((count = in.Read(buffer, sizeof buffer)) > 0) data.append(buffer, count);
  // Read returns 0 both at the end of the file and on an error. Without this test a half-read
  // package would replace the installed one.
  if (in.Error())
    return false;
  return CAtomicFile::Replace(target.GetFullPath(), data, 0644);
}
}  // namespace

wxArrayString CDropTarget::PackageScripts(const wxString& package)
{
  wxArrayString scripts;
  std::vector<CPackageArchive::Entry> entries;
  CPackageArchive::Read(package, entries);
  for (const auto& entry : entries)
  {
    if (!entry.folder && entry.name.length() > 4 && entry.name.Right(4).IsSameAs(L".lua", false))
      scripts.Add(entry.name);
  }
  return scripts;
}

// Scripts always lead to a question, even for a new package, with the notice of a replacement put
// in front where it applies. Without scripts only a replacement is asked about. Install takes the
// empty text as leave to go on.
wxString CDropTarget::InstallQuestion(const wxString& file, const wxArrayString& scripts, bool replaces)
{
  if (scripts.empty())
    return replaces ? wxString::Format(_("The file \"%s\" already exists.\nDo you want to replace it?"), file)
                    : wxString();
  wxString text = replaces ? wxString::Format(_("The file \"%s\" already exists and will be replaced."), file) + L"\n\n"
                           : wxString();
  text += wxString::Format(_("\"%s\" contains scripts. They run with full access to your files and can start "
                             "programs:"),
                           file) +
          L"\n";
  for (const wxString& script : scripts) text += L"    " + script + L"\n";
  text += L"\n" + _("Install it only if you trust its source. Do you want to install it?");
  return text;
}

bool CDropTarget::OnDropFiles(wxCoord /*x*/, wxCoord /*y*/, const wxArrayString& fileNames)
{
  bool result = false;
  // The empty target makes Install name each package after its source file, and a failed file does
  // not stop the ones after it.
  for (const wxString& name : fileNames) result = Install(m_Program, wxFileName(name), wxFileName(), false);
  return result;
}

// Both names are taken by value because the target is completed here step by step: "Blue.P2SKIN"
// with an empty target becomes "Blue.p2skin" in the user's skins folder.
bool CDropTarget::Install(const ProgramContext& program, wxFileName source, wxFileName target, bool quiet)
{
  // For an add-on this is only the fallback name; ReadDescriptor may put the name of the skin it
  // belongs to in its place.
  if (!target.HasName())
    target.SetName(source.GetName());

  // Compared without case; the installed file always gets the lower-case one.
  const wxString extension = source.GetExt().Lower();
  if (extension == L"p2skin" || extension == L"p2skin-addon")
  {
    target.SetPath(CAppPaths::Get(PATH_SKINS_CONFIG));
    target.SetExt(L"p2skin");
  }
  else if (extension == L"p2lang")
  {
    target.SetPath(CAppPaths::Get(PATH_LOCALE_CONFIG));
    target.SetExt(L"p2lang");
  }
  else if (extension == L"zip")
  {
    CMessagePresenter::Error(nullptr, _("Zip archives cannot be imported to Plumetra."),
                             _("If you downloaded a .p2skin or .p2lang file and your\nweb browser changed the "
                               "extension to .zip you can rename\nthe file back to the way it was and import it "
                               "again."));
    return false;
  }
  else
  {
    return ImportCalendarFile(program, source, quiet);
  }

  // Has to wait until the target has its name, folder and extension. Past this point a skin would
  // be written over the very file it is read from.
  if (SameFile(source, target))
  {
    CMessagePresenter::Error(nullptr, _("Installation failed!"),
                             _("Unable to copy the file. The source is the same as the destination."));
    CLog::DebugArgs(L"Install %s to %s", source.GetFullPath(), target.GetFullPath());
    return false;
  }
  CLog::DebugArgs(L"Install %s to %s", source.GetFullPath(), target.GetFullPath());

  // Also creates the last folder level when it is absent, so the helpers below find it in place,
  // and spares the user a question about an installation that cannot work.
  if (!CanWriteTo(target.GetPath()))
  {
    CMessagePresenter::Error(nullptr, wxString::Format(_("Unable to install the file \"%s\"."), target.GetFullPath()),
                             _("The folder does not have write permissions."));
    return false;
  }

  bool result = false;
  // Asked before anything is written; an add-on replaces nothing whole.
  const bool skin = extension == L"p2skin" || extension == L"p2skin-addon";
  // An add-on is named by its own file and never counts as a replacement, so only its scripts can
  // raise the question. For a language package no scripts are looked up.
  const wxString question = InstallQuestion(extension == L"p2skin-addon" ? source.GetFullName() : target.GetFullName(),
                                            skin ? PackageScripts(source.GetFullPath()) : wxArrayString(),
                                            extension != L"p2skin-addon" && target.FileExists());
  if (!question.empty() && CMessagePresenter::Question(nullptr, L"Plumetra", question) != wxID_YES)
    return false;
  if (extension == L"p2skin-addon")
  {
    // False means the missing skin has been reported already; a failed merge comes back as true
    // with `result` false and reaches the closing report.
    if (!InstallAddOn(source, target, result))
      return false;
  }
  else
  {
    if (extension == L"p2lang")
    {
      // The trailing separator is needed because InstallLanguage appends the entry's relative path
      // directly to the folder.
      result = InstallLanguage(source, target.GetPathWithSep());
    }
    else
    {
      bool refused = false;
      result = InstallSkin(source, target, refused);
      if (refused)
        return false;
    }
  }

  if (quiet)
    return false;
  const wxString file = source.GetFullName();
  if (result)
  {
    CMessagePresenter::Custom(nullptr, PresentedMessage::ICON_INFORMATION, _("The installation was successful!"),
                              wxString::Format(_("The file \"%s\" was installed successfully.."), file) + L"\n" +
                                  _("Please refresh Plumetra to see the changes."),
                              {{5100, _("&Refresh")}});
    // The command window may be null, and then no refresh is sent. AddPendingEvent queues a copy
    // of the event, so the local one may go out of scope before the window handles it.
    if (wxWindow* control = program.windows.GetCommandWindow())
    {
      wxCommandEvent refresh(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_SETTINGS);
      control->GetEventHandler()->AddPendingEvent(refresh);
    }
  }
  else
  {
    CMessagePresenter::Error(nullptr, _("The installation failed!"),
                             wxString::Format(_("The installation of the file \"%s\" failed!"), file));
  }
  return true;
}
