// How the task services' clients report a failed call: a message box with
// the time, the heading (the service and the calendar), the text and the
// server's result; or, when the calendar suppresses errors, the same in the
// log with every secret hidden. Any thread.
#pragma once

#include <wx/string.h>

namespace task_service
{
void ShowError(const wxString& heading, const wxString& text, int code, long status, bool suppress);
}  // namespace task_service
