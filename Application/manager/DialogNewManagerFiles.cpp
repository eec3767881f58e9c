// The manager window's file commands: importing a calendar file through a
// calendar kind, exporting the selected (or all listed) items through one,
// writing a backup archive and restoring one, and printing. Each runs its dialogs one
// after another on the GUI thread; m_Busy keeps the window open meanwhile.
// An import, an export, a backup and a restore's unpacking then go on
// beside the windows and report when done; all but the restore also after
// the window has closed, which a running restore keeps open.
#include <wx/calctrl.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/generic/calctrlg.h>
#include <wx/intl.h>
#include <wx/weakref.h>

#include "config/BackupHelper.h"
#include "config/Config.h"
#include "dialogs/DialogDayRange.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogPrint.h"
#include "dialogs/DropTarget.h"
#include "handlers/CalendarHandler.h"
#include "handlers/CalendarRead.h"
#include "handlers/PluginManager.h"
#include "manager/ComponentListBox.h"
#include "manager/DialogNewManager.h"
#include "manager/ExportRun.h"
#include "manager/ManagerFilesHost.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"
#include "windows/WindowHost.h"

std::function<wxString(wxWindow*, const CDialogNewManager::FileRequest&)> CDialogNewManager::c_FileChooser;
std::function<bool(wxWindow*, wxDateTime&, wxDateTime&)> CDialogNewManager::c_DayRangeChooser;

namespace
{
const wchar_t* const c_ArchiveWildcard = L"Archive (*.zip)|*.zip";
// The exporters' day-range rows hold their day as text of this type.
const int c_DateSettingType = 11;

// Holds the window's busy flag for one command, whichever way it ends.
class CBusyWhile
{
 public:
  explicit CBusyWhile(bool& busy) : m_Busy(busy) { m_Busy = true; }
  ~CBusyWhile() { m_Busy = false; }
  CBusyWhile(const CBusyWhile&) = delete;
  CBusyWhile& operator=(const CBusyWhile&) = delete;

 private:
  bool& m_Busy;
};

// Shows how a restore went (nothing without a parent).
void TellRestore(wxWindow* parent, const CBackupHelper::RestorePlan& plan,
                 const CBackupHelper::RestoreResult& result)
{
  CDialogMessage::c_RememberPositions = false;
  const bool restored = CBackupHelper::ReportRestore(parent, plan, result);
  if (parent && !plan.unplaced.empty())
    CDialogMessage::Warning(parent, L"Plumetra", _("The archive contains unknown files:\n") + plan.unplaced);
  else if (parent && restored)
    CDialogMessage::Information(parent, _("Restore was successful."), wxString());
  else if (parent)
    CDialogMessage::Warning(parent, _("There were problems during the restore."), wxString());
  CDialogMessage::c_RememberPositions = true;
}

// Entry `id - first` of `handlers`, or null for an id outside them.
CCalendarHandler* EntryOf(const std::vector<std::unique_ptr<CCalendarHandler>>& handlers, int id, int first)
{
  const int n = id - first;
  if (n < 0 || n >= static_cast<int>(handlers.size()))
    return nullptr;
  return handlers[static_cast<size_t>(n)].get();
}
}  // namespace

void CDialogNewManager::BindFileCommands()
{
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuImport, this, c_ImportFirstId, c_ImportFirstId + c_FileIdRange - 1);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuExport, this, c_ExportFirstId, c_ExportFirstId + c_FileIdRange - 1);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuBackup, this, c_BackupId);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuRestore, this, c_RestoreId);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuPrint, this, manager_ids::ID_PRINT);
}

void CDialogNewManager::OnMenuPrint(wxCommandEvent& /*event*/)
{
  CDialogPrint dialog(this, !m_ShowTodos, PrintContext{m_Context.program});
  // Every row the list holds, those the search hides too.
  dialog.SetItems(m_ListBox ? m_ListBox->GetAllItemGuids() : wxArrayString());
  dialog.SetSelected(m_ListBox ? m_ListBox->GetSelectedItemGuids() : wxArrayString());
  dialog.ShowModal();
}

wxString CDialogNewManager::ChooseFile(const FileRequest& request)
{
  if (c_FileChooser)
    return c_FileChooser(this, request);
  wxFileDialog dialog(this, request.message, request.folder, request.name, request.wildcard, request.style);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxString CDialogNewManager::PreviousBackupPath() const
{
  return m_Context.program.settings.m_PreviousBackupPath.m_Value;
}

bool CDialogNewManager::ChooseDayRange(wxDateTime& from, wxDateTime& to)
{
  if (c_DayRangeChooser)
    return c_DayRangeChooser(this, from, to);
  const int firstWeekday = m_Context.program.settings.m_FirstWeekday.m_Value;
  CDialogDayRange dialog(this, m_Context.program.windows.GetApplicationTitle(), wxID_ANY, wxString(),
                         wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, firstWeekday);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  from = dialog.m_From->GetDate();
  to = dialog.m_To->GetDate();
  return true;
}

void CDialogNewManager::OnMenuImport(wxCommandEvent& event)
{
  CCalendarHandler* handler = EntryOf(m_ImportHandlers, event.GetId(), c_ImportFirstId);
  if (!handler || m_Restoring)
    return;
  CBusyWhile busy(m_Busy);
  const wxString path = ChooseFile(FileRequest{_("Choose a file"), wxString(), wxString(),
                                               wxGetTranslation(handler->GetImportString()),
                                               wxFD_OPEN | wxFD_FILE_MUST_EXIST});
  if (path.empty())
    return;
  // The store's change notice redraws the desktop windows.
  if (CDropTarget::Import(handler, path, m_Context.program, this, false))
    RefreshList(false);
  else
    CDialogMessage::Error(this, L"Plumetra", _("Import failed!"));
}

void CDialogNewManager::SetExportRange(CCalendarHandler& handler, const wxDateTime& from, const wxDateTime& to)
{
  CalendarHandlerSetting** settings = handler.GetSettings(false);
  if (!settings)
    return;
  for (CalendarHandlerSetting** setting = settings; *setting; ++setting)
  {
    if ((*setting)->m_Type != c_DateSettingType)
      continue;
    if ((*setting)->m_Label == _("Start date"))
      (*setting)->m_StringValue = from.Format(L"%Y-%m-%d");
    else if ((*setting)->m_Label == _("End date"))
      (*setting)->m_StringValue = to.Format(L"%Y-%m-%d");
  }
  handler.SetSettings(settings);
}

void CDialogNewManager::OnMenuExport(wxCommandEvent& event)
{
  CCalendarHandler* handler = EntryOf(m_ExportHandlers, event.GetId(), c_ExportFirstId);
  if (!handler || !m_ListBox || m_Restoring)
    return;
  // Busy from the day range on: the window must outlast every dialog of the command.
  CBusyWhile busy(m_Busy);
  wxArrayString uids = m_ListBox->GetSelectedItemGuids();
  if (uids.empty())
    uids = m_ListBox->GetAllItemGuids();

  CPluginManager& kinds = m_Context.program.kinds;
  const int flags = m_ShowTodos ? kinds.GetPluginTaskSupportFlags(handler->m_KindName)
                                : kinds.GetPluginEventSupportFlags(handler->m_KindName);
  if (flags & CCalendarHandler::SUPPORT_EXPORT_RANGE)
  {
    wxDateTime from = CClock::Today(), to = CClock::Today();
    if (!ChooseDayRange(from, to))
      return;
    SetExportRange(*handler, from, to);
  }

  const wxString path = ChooseFile(FileRequest{_("Choose a file"), wxString(), wxString(),
                                               wxGetTranslation(handler->GetExportString()),
                                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
  if (path.empty())
    return;

  const bool todos = m_ShowTodos;
  auto report = [window = wxWeakRef<CDialogNewManager>(this), todos](bool written, int count) {
    // The program waits for the file at its end and at a refresh, which
    // take the window first: no message then, only the log's.
    if (!window)
    {
      if (!written)
        CLog::Error(L"CDialogNewManager: The export could not be written");
      return;
    }
    if (!written)
    {
      CDialogMessage::Error(window.get(), L"Plumetra", _("Export failed!"));
      return;
    }
    CDialogMessage::Information(window.get(), L"Plumetra",
                                todos ? wxString::Format(_("Exported %i todo items successfully."), count)
                                      : wxString::Format(_("Exported %i events successfully."), count));
  };
  // A kind that exports in two halves copies the items a slice at a time
  // and writes the file beside the windows; the report comes when it is
  // written.
  if (std::unique_ptr<CCalendarExport> out = handler->BeginExport(path))
  {
    CExportRun::Start(m_Context.program.store, m_Context.program.windows, std::move(out), uids, report);
    return;
  }
  // Gathered only now: the store may have let items go while the dialogs
  // ran, and the array holds the store's own components, not copies.
  CIcalComponentArray components;
  for (const wxString& uid : uids)
  {
    CalendarComponent* item = m_Context.program.store.GetComponent(uid);
    if (item && item->m_Component)
      components.Add(item->m_Component.get());
  }
  report(handler->Export(components, path), static_cast<int>(components.size()));
}

wxString CDialogNewManager::BackupFileName(const wxDateTime& day)
{
  return day.Format(L"Plumetra2 backup %Y-%m-%d.zip");
}

wxString CDialogNewManager::BackupReport(const wxArrayString& stored)
{
  if (stored.empty())
    return wxString();
  wxString text = _("The backup contains these files:") + L"\n";
  bool calendars = false;
  for (const wxString& name : stored)
  {
    text += name + L"\n";
    calendars = calendars || name.Contains(L".ics");
  }
  if (!calendars)
    text += L"\n" + _("Warning! The backup file does not contain any iCalendar files. If you have any locally "
                      "stored events or tasks you need to back up them manually.");
  return text;
}

void CDialogNewManager::OnMenuBackup(wxCommandEvent& /*event*/)
{
  // An archive of half-restored files would be no backup.
  if (m_Restoring)
    return;
  CBusyWhile busy(m_Busy);
  const wxString path = ChooseFile(FileRequest{_("Choose the backup path"), PreviousBackupPath(),
                                               BackupFileName(CClock::Now()), c_ArchiveWildcard,
                                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
  if (path.empty())
    return;
  m_Context.program.settings.m_PreviousBackupPath.m_Value = CUtil::ExtractPath(path);
  // The calendars' files hold the last change only once the changes
  // waiting for the next tick are applied and their saves, left to the
  // store's worker, are done.
  m_Context.program.store.SettleFiles();
  // The archive of large calendars takes seconds to pack: it is made
  // beside the windows, as the daily backup is, and reported when done. The
  // program holds its end and its refreshes for it: a quit meanwhile would
  // have cut it off, unannounced, with the toolkit going down under it.
  auto stored = std::make_shared<wxArrayString>();
  m_Context.program.windows.RunFileWork(
      [stored, path = wxString(path.wc_str()), settings = wxString(m_Context.files.GetSettingsFile().wc_str()),
       calendars = m_Context.files.GetBackupCalendarFiles()] {
        *stored = CBackupHelper::CreateBackup(path, settings, calendars);
      },
      [stored, path, window = wxWeakRef<CDialogNewManager>(this)] {
        if (!window)
        {
          if (stored->empty())
            CLog::Error(L"CDialogNewManager: Unable to create the backup file " + path);
          return;
        }
        if (!wxFileName::FileExists(path))
        {
          CDialogMessage::Error(window.get(), _("Write error!"), _("Unable to create the backup file."));
          return;
        }
        if (!stored->empty())
          CDialogMessage::Information(window.get(), _("Backup was successful."), BackupReport(*stored));
      });
}

void CDialogNewManager::OnMenuRestore(wxCommandEvent& /*event*/)
{
  if (m_Restoring)
    return;
  std::shared_ptr<CBackupHelper::RestorePlan> plan;
  {
    // Busy for the whole restore, the helper's own questions included: a
    // window closed under them would be gone when they return.
    CBusyWhile busy(m_Busy);
    const wxString path = ChooseFile(FileRequest{_("Choose the backup path"), PreviousBackupPath(), wxString(),
                                                 c_ArchiveWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST});
    if (path.empty())
      return;
    m_Context.program.settings.m_PreviousBackupPath.m_Value = CUtil::ExtractPath(path);

    // A save still queued, or a change waiting for the next tick, would
    // land over the restored file.
    m_Context.program.store.SettleFiles();
    // Every question comes first, from the archive's listing; the
    // unpacking, seconds for large calendars, then runs beside the windows.
    CDialogMessage::c_RememberPositions = false;
    plan = std::make_shared<CBackupHelper::RestorePlan>(
        CBackupHelper::PlanRestore(this, path, m_Context.files.GetBackupCalendarFiles()));
    CDialogMessage::c_RememberPositions = true;
  }
  // Until the files are written and the settings read again; the other
  // file commands, which would clear the flag or read the files being
  // written, wait as long.
  m_Busy = true;
  m_Restoring = true;
  auto result = std::make_shared<CBackupHelper::RestoreResult>();
  CManagerFilesHost& files = m_Context.files;
  // The program holds its end, its refreshes and its backups for it.
  m_Context.program.windows.RunFileWork(
      [plan, result] { *result = CBackupHelper::UnpackRestore(*plan); },
      [plan, result, &files, window = wxWeakRef<CDialogNewManager>(this)] {
        // The window is gone when the program ended or refreshed meanwhile:
        // the settings are read again all the same, without a word.
        TellRestore(window.get(), *plan, *result);
        // Also after unknown entries: the rest of the archive is on disk
        // now, and settings kept in memory would be saved over the restored
        // file.
        files.ReloadSettingsAndRefresh();
        if (window)
          window->FinishRestore();
      });
}

void CDialogNewManager::FinishRestore()
{
  m_Busy = false;
  m_Restoring = false;
  m_ExportHandlers.clear();
  m_ImportHandlers.clear();
  // Neither place nor switches are stored: the settings are the restored ones now.
  Destroy();
}
