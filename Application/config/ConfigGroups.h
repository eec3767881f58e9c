// Walks over the settings file's groups and counted lists, shared by the
// settings' readers. They work on the group the store is in; GUI thread.
#pragma once

#include <wx/arrstr.h>

class wxConfigBase;

namespace config_groups
{
// A "Count" read from the file bounds a loop; a damaged file must not make
// the load run (and make groups) for billions of entries.
constexpr int c_MaxListCount = 1000;

// The current group's "Count", at most c_MaxListCount (a larger one is
// logged under `section`).
int ReadCount(wxConfigBase* store, const wchar_t* section);
// Every subgroup (or every entry) of the current group, collected first:
// the store's walk breaks when the path changes under it.
wxArrayString SubGroups(wxConfigBase* store);
wxArrayString Entries(wxConfigBase* store);
}  // namespace config_groups
