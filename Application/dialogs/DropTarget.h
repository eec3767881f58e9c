// CDropTarget: the one entry through which a file the user hands to the
// program is installed or imported: skin packages, skin add-ons and language
// packages are installed, other files are offered to the calendar kinds that
// import. Static helpers do the work, into the program they are handed; the
// drop target itself holds only that program. GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "windows/ProgramContext.h"

class wxWindow;
class CCalendarHandler;
class CCalendarManager;

class CDropTarget : public wxFileDropTarget
{
 public:
  // The program's services must outlive the target.
  explicit CDropTarget(const ProgramContext& program) : m_Program(program) {}

  // Installs each file in turn; the result of the last, false for none.
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

  // source: the file; target: normally empty, at most the name to install a
  // package under; quiet suppresses the closing report and the refresh,
  // which goes to the program's command window. Calendar files go to the
  // program's calendar kinds that import.
  static bool Install(const ProgramContext& program, wxFileName source, wxFileName target, bool quiet);
  // False only when the handler cannot open the file. The handler stays the
  // caller's; the items go to the program's store, whose calendars are
  // offered in the order of its settings; parent may be null. A kind that
  // imports in two halves reads and files the items in the background
  // (CWindowHost::RunRead), so they may still be coming in on return; the
  // closing report comes once their save is done, also a file that turned
  // out unreadable then.
  static bool Import(CCalendarHandler* handler, const wxString& path, const ProgramContext& program,
                     wxWindow* parent, bool quiet);
  // True when a new package replaced the destination; an empty version
  // skips the version test.
  static bool MergeFiles(const wxFileName& addon, const wxFileName& base, const wxFileName& destination,
                         const wxString& version);
  // The scripts (entries whose name ends in ".lua", without regard to case)
  // a skin package or add-on carries, as stored; empty when it cannot be read.
  static wxArrayString PackageScripts(const wxString& package);
  // The question asked before installing the package `file` (its name):
  // whether it replaces an installed one and which scripts it carries,
  // since skin scripts run with Lua's full libraries. "" when there is
  // nothing to ask (a new package without scripts).
  static wxString InstallQuestion(const wxString& file, const wxArrayString& scripts, bool replaces);

 private:
  const ProgramContext m_Program;
};
