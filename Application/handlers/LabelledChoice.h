// The "name||id" entries of a settings row of type TYPE_LABELLED_CHOICE: the
// kinds that fill and read such rows, the options dialog and the
// new-calendar wizard split them here alike. Plain functions; any thread.
#pragma once

#include <wx/string.h>

namespace labelled_choice
{
// Split at the last "||": service ids hold no "|", names may ("A||B").
// False, with nothing set, when either side would be empty.
bool Split(const wxString& entry, wxString& name, wxString& id);
// What the row shows for the entry: the name of one that splits, else the
// entry whole.
wxString Shown(const wxString& entry);
}  // namespace labelled_choice
