// CCSVFormatHandler: the calendar kind "Comma Separated Values". It holds no
// items: it imports a CSV file as new events and tasks and exports events or
// tasks (within an optional range of days) as a CSV file. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include "handlers/CalendarHandler.h"
#include "handlers/HandlerLog.h"
#include "util/IcalHandles.h"

class CCSVFile;

class CCSVFormatHandler : public CCalendarHandler
{
public:
  CCSVFormatHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CCSVFormatHandler() override;

  bool Import(CIcalComponentArray& components, const wxString& path) override;
  bool CanImport(const wxString& path) override;
  bool Export(const CIcalComponentArray& components, const wxString& path) override;
  std::unique_ptr<CCalendarExport> BeginExport(const wxString& path) override;
  wxString GetImportString() override;
  wxString GetExportString() override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;

  // ---- Import ----
  // A new VEVENT or VTODO from one data row (0-based); never null.
  IcalComponentPtr CreateItem(CCSVFile& file, unsigned long row);
  // A floating time, or a date.
  icaltimetype ParseDateTime(const wxString& date, const wxString& time);
  // 0 undecided, 1 month before day, 2 day before month.
  int ShouldMonthAndDateBeReversed(const wxString& date);
  // `kind` is libical's icalproperty_kind; each adds one new property.
  void AddProperty(icalcomponent* component, int kind, const wxString& value);
  void AddProperty(icalcomponent* component, int kind, const icaltimetype& value);
  void AddProperty(icalcomponent* component, int kind, long value);

  // ---- Export ----
  void CreateItemRows(CCSVFile& file, icalcomponent* component, bool task);
  // Whether the pair touches the export range.
  bool CheckRange(icaltimetype start, icaltimetype end);
  wxArrayString CreateRow(icalcomponent* component, bool task, const icaltimetype& start,
                          const icaltimetype& end);
  // `zone` may be null.
  void ConvertDateTime(const icaltimetype& time, icaltimezone* zone, wxString& date, wxString& clock);
  wxDateTime DateTimeFromIcalTime(const icaltimetype& time);
  // False when the component has no such property.
  bool GetProperty(icalcomponent* component, int kind, wxString& value);
  bool GetProperty(icalcomponent* component, int kind, wxDateTime& value);
  bool GetProperty(icalcomponent* component, int kind, int& value);

  void Log(int level, const wxString& text);
  template <typename... Args>
  void LogArgs(int level, const wchar_t* format, const Args&... args)
  {
    Log(level, handler_log::Format(format, args...));
  }

  // The export range, local midnights; invalid means no bound.
  wxDateTime m_StartDate;
  wxDateTime m_EndDate;
  // Rows: "Start date", "End date" ("%Y-%m-%d").
  CHandlerSettingRows m_Settings{2};
  int m_DateOrder = 0;  // ShouldMonthAndDateBeReversed's verdict
};
