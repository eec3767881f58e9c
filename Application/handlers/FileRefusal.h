// A local calendar whose file the program cannot change without losing
// part of it (calendar_file_text's verdict): the words that say why, and the
// calendar made read only, with the person told, from the moment it is read,
// before a change of theirs could be lost at a save. GUI thread.
#pragma once

#include <wx/string.h>

#include "handlers/CalendarFileText.h"

class CiCalendarHandler;

namespace file_refusal
{
// Why, in words for the person; empty for a file that can take changes.
wxString Reason(const calendar_file_text::Verdict& verdict);

// Makes the calendar read only and tells the person, once for each reason,
// when its file at `path` cannot be kept whole; gives the calendar's own
// setting back once it can.
void Tell(CiCalendarHandler& handler, const calendar_file_text::Verdict& verdict, const wxString& path);
}  // namespace file_refusal
