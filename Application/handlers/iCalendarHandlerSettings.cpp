// The local iCalendar kind's own settings (its file and whether it is
// watched) and the texts its dialogs show.
#include "handlers/iCalendarHandler.h"

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/intl.h>

wxString CiCalendarHandler::GetImportString()
{
  // The string holds pairs of a shown name and a pattern split by "|", so these four fields make
  // two choices.
  return _("iCalendar files (*.ics)|*.ics|vCalendar files (*.vcs)|*.vcs");
}

wxString CiCalendarHandler::GetExportString()
{
  return _("iCalendar files (*.ics)|*.ics");
}

// Fills the handler's own rows anew from the members on each call, so edits left in a row are lost
// unless SetSettings took them over first. The order, file then monitor, is the one SetSettings
// reads by index.
CalendarHandlerSetting** CiCalendarHandler::GetSettings(bool)
{
  CalendarHandlerSetting& file = m_Settings[0];
  file.m_Label = _("Filename");
  file.m_Type = CalendarHandlerSetting::TYPE_FILE;
  file.m_StringValue = m_FileName;
  file.m_ShowInWizard = true;
  CalendarHandlerSetting& monitor = m_Settings[1];
  monitor.m_Label = _("Monitor changes");
  monitor.m_Type = CalendarHandlerSetting::TYPE_BOOL;
  monitor.m_BoolValue = m_Monitor;
  monitor.m_ShowInWizard = false;
  return m_Settings.Get();
}

void CiCalendarHandler::SetSettings(CalendarHandlerSetting** settings)
{
  // Without both rows the members keep their values, and those are still written below.
  if (settings && settings[0] && settings[1])
  {
    m_FileName = settings[0]->m_StringValue;
    m_Monitor = settings[1]->m_BoolValue;
  }
  WriteSettings();
}

wxString CiCalendarHandler::GetBackupFile()
{
  return m_FileName;
}

wxString CiCalendarHandler::GetWizardDescription()
{
  return _("Choose a file for the calendar.\n\nYou can select an existing ics-file or type a new path name in which "
           "case a new file will be created.");
}

wxString CiCalendarHandler::GetSuggestedName()
{
  // Drops the directory and the last extension: "/home/me/Work.ics" suggests "Work".
  return wxFileName(m_FileName).GetName();
}

void CiCalendarHandler::ReadSettings()
{
  if (!m_Config)
    return;
  CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, false);
  if (!group.Entered())
    return;
  // A missing key resets its member to the default given here, an empty name or false. The early
  // returns above leave the members as they were.
  m_Config->Read(L"Filename", &m_FileName, wxString());
  m_Config->Read(L"Monitor", &m_Monitor, false);
}

void CiCalendarHandler::WriteSettings()
{
  if (!m_Config || m_CalendarId == L"Dummy")
    return;
  CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, true);
  if (!group.Entered())
    return;
  // The key names must match those in ReadSettings, or a stored value reads back as its default.
  m_Config->Write(L"Filename", m_FileName);
  m_Config->Write(L"Monitor", m_Monitor);
}
