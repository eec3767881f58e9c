#include "handlers/CSVFormatHandler.h"

#include <libical/ical.h>

#include "handlers/CSVFile.h"

CCSVFormatHandler::CCSVFormatHandler(wxConfigBase* config, const wxString& calendarId,
                                     const wxString& kindName)
    : CCalendarHandler(config, calendarId, kindName)
{
}

CCSVFormatHandler::~CCSVFormatHandler() = default;

// TODO: filled in with the CSV kind.
bool CCSVFormatHandler::Import(CIcalComponentArray&, const wxString&)
{
  return false;
}

// TODO: filled in with the CSV kind.
bool CCSVFormatHandler::CanImport(const wxString&)
{
  return false;
}

// TODO: filled in with the CSV export.
bool CCSVFormatHandler::Export(const CIcalComponentArray&, const wxString&)
{
  return false;
}

// TODO: filled in with the CSV kind.
wxString CCSVFormatHandler::GetImportString()
{
  return wxString();
}

// TODO: filled in with the CSV kind.
wxString CCSVFormatHandler::GetExportString()
{
  return wxString();
}

// TODO: filled in with the CSV kind.
CalendarHandlerSetting** CCSVFormatHandler::GetSettings(bool)
{
  return m_Settings.Get();
}

// TODO: filled in with the CSV kind.
void CCSVFormatHandler::SetSettings(CalendarHandlerSetting**) {}

// TODO: filled in with the CSV kind.
IcalComponentPtr CCSVFormatHandler::CreateItem(CCSVFile&, unsigned long)
{
  return IcalComponentPtr(icalcomponent_new(ICAL_VTODO_COMPONENT));
}

// TODO: filled in with the CSV kind.
icaltimetype CCSVFormatHandler::ParseDateTime(const wxString&, const wxString&)
{
  return icaltime_null_time();
}

// TODO: filled in with the CSV kind.
int CCSVFormatHandler::ShouldMonthAndDateBeReversed(const wxString&)
{
  return 0;
}

// TODO: filled in with the CSV kind.
void CCSVFormatHandler::AddProperty(icalcomponent*, int, const wxString&) {}

// TODO: filled in with the CSV kind.
void CCSVFormatHandler::AddProperty(icalcomponent*, int, const icaltimetype&) {}

// TODO: filled in with the CSV kind.
void CCSVFormatHandler::AddProperty(icalcomponent*, int, long) {}

// TODO: filled in with the CSV export.
void CCSVFormatHandler::CreateItemRows(CCSVFile&, icalcomponent*, bool) {}

// TODO: filled in with the CSV export.
bool CCSVFormatHandler::CheckRange(icaltimetype, icaltimetype)
{
  return false;
}

// TODO: filled in with the CSV export.
wxArrayString CCSVFormatHandler::CreateRow(icalcomponent*, bool, const icaltimetype&, const icaltimetype&)
{
  return wxArrayString();
}

// TODO: filled in with the CSV export.
void CCSVFormatHandler::ConvertDateTime(const icaltimetype&, icaltimezone*, wxString& date, wxString& clock)
{
  date.clear();
  clock.clear();
}

// TODO: filled in with the CSV export.
wxDateTime CCSVFormatHandler::DateTimeFromIcalTime(const icaltimetype&)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the CSV export.
wxString CCSVFormatHandler::ConvertString(const char*)
{
  return wxString();
}

// TODO: filled in with the CSV export.
bool CCSVFormatHandler::GetProperty(icalcomponent*, int, wxString&)
{
  return false;
}

// TODO: filled in with the CSV export.
bool CCSVFormatHandler::GetProperty(icalcomponent*, int, wxDateTime&)
{
  return false;
}

// TODO: filled in with the CSV export.
bool CCSVFormatHandler::GetProperty(icalcomponent*, int, int&)
{
  return false;
}

// TODO: filled in with the CSV kind.
void CCSVFormatHandler::Log(int, const wxString&) {}
