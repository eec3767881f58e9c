// unsaved_notice: telling the person about changes no save could keep at
// the end of a run. The end refuses every box (nobody may be there to
// answer), so the words wait in a file of the configuration folder and the
// next start shows them. GUI thread.
#pragma once

#include <wx/string.h>

namespace unsaved_recovery
{
struct Kept;
}

namespace unsaved_notice
{
// Per calendar, the items that were not saved (the first few by name) and
// where the changed ones were kept; empty when nothing was kept.
wxString Text(const unsaved_recovery::Kept& kept);
// Adds `text` to what the next start shows. False when it could not be written.
bool Leave(const wxString& configFolder, const wxString& text);
// What a run's end left to show, taken away; empty for nothing.
wxString Take(const wxString& configFolder);
}  // namespace unsaved_notice
