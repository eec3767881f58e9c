/*
 * Turns the verdict on a calendar's file into a phrase and compares it with the refusal the
 * handler already holds. A changed phrase is stored first and then logged; a new refusal is also
 * queued as a message for the person. An empty phrase stands for a file that can take changes.
 */
#include "handlers/FileRefusal.h"

#include <wx/intl.h>

#include "handlers/HostFunctions.h"
#include "handlers/iCalendarHandler.h"

namespace file_refusal
{
namespace
{
const int c_MessageStyle = 516;  // OK button, error icon
}  // namespace

wxString Reason(const calendar_file_text::Verdict& verdict)
{
  using calendar_file_text::Problem;
  const int line = static_cast<int>(verdict.line);
  switch (verdict.problem)
  {
    case Problem::ZERO_BYTE:
      return wxString::Format(_("line %i holds a zero byte, and nothing after it is read"), line);
    case Problem::CR_LINE_ENDS:
      return wxString::Format(_("its lines from line %i on end in a carriage return alone"), line);
    case Problem::TEXT_OUTSIDE:
      return wxString::Format(_("line %i holds text outside any calendar"), line);
    case Problem::END_WITHOUT_BEGIN:
      return wxString::Format(_("line %i ends a part of the calendar that was never begun"), line);
    case Problem::UNUSUAL_BEGIN:
      return wxString::Format(_("line %i begins a part of the calendar in a form the program cannot keep"), line);
    case Problem::LEFT_OPEN:
      return wxString::Format(_("the part of the calendar begun on line %i never ends; the file may have been cut off"),
                              line);
    case Problem::NONE:
      break;
  }
  return wxString();
}

void Tell(CiCalendarHandler& handler, const calendar_file_text::Verdict& verdict, const wxString& path)
{
  const wxString why = Reason(verdict);
  // A reload of an unchanged file says nothing new.
  if (why == handler.GetRefusal())
    return;
  handler.SetRefusal(why);
  // Reached with an empty phrase only when a refusal was held until now, so a file that was fine
  // all along logs nothing.
  if (why.empty())
  {
    handler.LogArgs(CLog::LOG_MESSAGE, L"The file \"%s\" takes changes again.", path);
    return;
  }
  handler.LogArgs(CLog::LOG_ERROR,
                  L"The file \"%s\" cannot be changed without losing part of it (%s): the calendar is read only.",
                  path, why);
  // The last argument queues the message, so no modal box runs an event loop inside this call.
  Plumetra_Message(wxString::Format(_("The calendar \"%s\" cannot take changes."), handler.m_CalendarId) + L"\n" +
                       wxString::Format(_("Its file \"%s\" is shown as it is, but the program cannot write to it "
                                          "without losing part of it: %s.\n\nThe calendar is read only until the "
                                          "file is mended."),
                                        path, why),
                   c_MessageStyle, true);
}
}  // namespace file_refusal
