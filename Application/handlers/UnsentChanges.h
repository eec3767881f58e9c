// unsent_changes: the writes and removes an online calendar took that had
// not reached its service when its sync thread ended (a refresh, the
// calendar switched off, the program's end). They are kept, in the order
// taken, in a file beside the calendar's offline copy, and the calendar's
// next sync thread sends them before anything else. The file is an
// iCalendar file a person can read: each item carries its operation in
// "X-PLUMETRA-UNSENT", and the definitions of the zones the items' times
// name come with them. Free functions; any thread, one calendar's file from
// one thread at a time.
#pragma once

#include <deque>
#include <memory>

#include <wx/string.h>

#include "handlers/PluginHandler.h"

namespace unsent_changes
{
using Operations = std::deque<std::unique_ptr<AsyncOperation>>;

// The file of the calendar whose offline copy CThreadHelper::
// CreateOfflineFilePath(folder, offlineName) names: that path ending in
// ".unsent" in place of ".ics", so two calendars that cannot share an
// offline copy cannot share it either, and no offline copy is ever one.
wxString FileFor(const wxString& folder, const wxString& offlineName);

// Adds the writes and removes of `operations` (reads are left out: every
// start reads anyway) after what `file` holds. False when the file could not
// be written (logged); it is then as it was. Nothing to add touches nothing.
bool Keep(const wxString& file, const Operations& operations);

// What `file` holds, oldest first; the zones it names go to the zone table
// and the file is removed. Empty when there is none, or when it cannot be
// read (logged; the file then stays for a person to look at).
Operations Take(const wxString& file);
}  // namespace unsent_changes
