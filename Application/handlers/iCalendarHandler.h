// CiCalendarHandler: the calendar kind "iCalendar Format", a calendar kept in
// one iCalendar file on the local disk. Reads the whole file into the model,
// writes changed items back through a working copy beside the file (so a
// failure leaves the file whole), imports .ics/.vcs and exports .ics files,
// and can watch the file with a CMonitorThread. GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

#include "handlers/CalendarHandler.h"
#include "handlers/HandlerLog.h"

class CMonitorThread;

// What the monitor thread needs of its calendar; the thread owns its copy.
struct iCalendarSettings
{
  wxString m_FileName;  // the resolved full path
  bool m_Monitor = false;
};

class CiCalendarHandler : public CCalendarHandler
{
public:
  CiCalendarHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CiCalendarHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override;
  void Initialize(void* data) override;
  void SetEnabled(bool enabled) override;
  bool Read() override;
  std::unique_ptr<CCalendarRead> BeginRead() override;
  std::unique_ptr<CCalendarRead> BeginImport(const wxString& path, const ImportFiling& filing) override;
  bool Write(CIcalComponentArray& components) override;
  bool Remove(CIcalComponentArray& components) override;
  bool SavesInBackground() const override { return true; }
  bool Import(CIcalComponentArray& components, const wxString& path) override;
  bool CanImport(const wxString& path) override;
  bool Export(const CIcalComponentArray& components, const wxString& path) override;
  std::unique_ptr<CCalendarExport> BeginExport(const wxString& path) override;
  wxString GetImportString() override;
  wxString GetExportString() override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  // The file name as stored, not resolved.
  wxString GetBackupFile() override;
  wxString GetWizardDescription() override;
  wxString GetSuggestedName() override;

  // The stored file name, resolved against the configuration directory when
  // it is not absolute ("~" expanded).
  wxString GetFullPath() const;

  void ReadSettings();
  // Nothing for the wizard's "Dummy" calendar.
  void WriteSettings();
  // Both first wait for this calendar's saves under way, which use the
  // running monitor.
  void StartMonitor();
  // Stops and deletes a running monitor; nothing when none runs.
  void StopMonitor();
  // Sets X-WR-CALNAME of the VCALENDAR to the calendar id (nothing for an empty id).
  void UpdateXCalName(icalcomponent* calendar);

  void Log(int level, const wxString& text);
  template <typename... Args>
  void LogArgs(int level, const wchar_t* format, const Args&... args)
  {
    Log(level, handler_log::Format(format, args...));
  }

  // Rows: "Filename", "Monitor changes".
  CHandlerSettingRows m_Settings{2};
  wxString m_FileName;  // "Filename" as stored; relative to the configuration directory
  bool m_Monitor = false;
  // Changed only while no save of this calendar is under way.
  std::unique_ptr<CMonitorThread> m_MonitorThread;
  bool m_Initialized = false;

  // How far a save of the file has come, for tests that hold one there.
  enum eSaveStage
  {
    SAVE_WRITTEN_BESIDE,  // the new file is complete beside the calendar's
    SAVE_REPLACED         // and has replaced it; the monitor looks again next
  };
  // Called on the thread that saves; empty in the program.
  static std::function<void(eSaveStage)> c_SaveStage;
};
