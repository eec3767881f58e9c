#pragma once

#include <functional>

#include <wx/string.h>

// The resource archive is found beside the executable, so tests of it run
// a copy of the test binary from a temporary folder holding
// "resources/resources.zrc". The folder name carries `folderTail` (a blank
// or a non-ASCII letter tests the path encoding). The child sees `marker`
// set in its environment and runs only the test `filter`; the parent fails
// unless the child passes.
void RunInFolderWithResources(const wxString& folderTail,
                              const std::function<bool(const wxString& archive)>& writeArchive,
                              const char* marker, const char* filter);
