/*
 * Turns an alarm's sound value into a choice by testing it in a fixed order: address, sound file
 * name, editor mark, origin of the item, empty command. A failed test returns at once with a
 * warning and the kind still at its default, so a program is chosen only after all of them have
 * passed.
 */
#include "windows/AlarmSound.h"

#include <libical/ical.h>
#include <wx/cmdline.h>
#include <wx/filesys.h>

#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "util/AlarmProgram.h"
#include "util/Util.h"

namespace
{
// Kinds whose items come from the user's own files or store. Every other
// kind (web and FTP files, CalDAV, online services, plug-ins) brings data
// written by someone else.
const wchar_t* const c_LocalKinds[] = {L"iCalendar Format", L"Comma Separated Values", L"Mac iCal"};

wxString Summary(const CalendarComponent* record)
{
  wxString summary;
  if (record && record->m_Component)
    CUtil::GetProperty(record->m_Component.get(), ICAL_SUMMARY_PROPERTY, summary);
  return summary;
}
}  // namespace

bool CAlarmSound::IsLocalItem(const CalendarComponent* record)
{
  // An empty handler list has to be refused here, as the loop below would let it through as local.
  if (!record || record->m_Handlers.empty())
    return false;
  for (const CCalendarHandler* handler : record->m_Handlers)
  {
    bool local = false;
    // A null handler matches no kind and so makes the whole item foreign.
    for (const wchar_t* kind : c_LocalKinds)
      local = local || (handler && handler->m_KindName == kind);
    if (!local)
      return false;
  }
  return true;
}

wxArrayString CAlarmSound::BuildArguments(const wxString& command, const CalendarComponent* record)
{
  // Split first, replace afterwards: `play [summary]` with the summary `a b; c` stays two
  // arguments, `play` and `a b; c`.
  wxArrayString arguments = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX);
  if (!record || !command.Contains(L"["))
    return arguments;
  const wxString summary = Summary(record);
  const wxString uid = record->m_Component ? CUtil::GetGUID(record->m_Component.get()) : wxString();
  for (wxString& argument : arguments)
  {
    argument.Replace(L"[summary]", summary);
    argument.Replace(L"[id]", uid);
  }
  return arguments;
}

AlarmSoundChoice CAlarmSound::Choose(const wxString& sound, const CalendarComponent* record, bool marked)
{
  AlarmSoundChoice choice;
  if (CAlarmProgram::HasUrlScheme(sound))
  {
    if (sound.Lower().StartsWith(L"file:"))
    {
      choice.kind = AlarmSoundChoice::PLAY_FILE;
      choice.file = wxFileSystem::URLToFileName(sound).GetFullPath();
      return choice;
    }
    choice.warning = wxString::Format(L"The alarm sound \"%s\" is an address, not a file or program.", sound);
    return choice;
  }
  // Tested before the mark, so a sound file plays even when the editor never recorded it.
  if (CAlarmProgram::IsSoundFileName(sound))
  {
    choice.kind = AlarmSoundChoice::PLAY_FILE;
    choice.file = sound;
    return choice;
  }
  if (!marked)
  {
    choice.warning = wxString::Format(L"The alarm program \"%s\" was not run: it was not set in this program's alarm "
                                      L"editor (choose it there again to run it).",
                                      sound);
    choice.notRecorded = true;
    return choice;
  }
  if (!IsLocalItem(record))
  {
    choice.warning =
        wxString::Format(L"The alarm program \"%s\" was not run: the item does not come from a local calendar.", sound);
    return choice;
  }
  // IsLocalItem has already refused a null record, so the placeholders do get replaced here.
  choice.arguments = BuildArguments(sound, record);
  if (choice.arguments.IsEmpty())
  {
    choice.warning = L"The alarm program is empty.";
    return choice;
  }
  choice.kind = AlarmSoundChoice::RUN_PROGRAM;
  return choice;
}
