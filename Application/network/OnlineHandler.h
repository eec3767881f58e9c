// COnlineHandler: the life cycle every online calendar kind shares (CalDAV,
// network file, Google Calendar, Google Tasks, Outlook.com, Remember The
// Milk, Toodledo): the network parameters and backup folder it starts with,
// its stored keys, the copy of its settings each worker gets, starting and
// stopping that worker, the offline copy's name, the settings rows and
// Duplicate. A kind derives from it with itself, its settings and its
// worker, and keeps only its settings table, its rows and what its service
// asks for. GUI thread, like CCalendarHandler. The members that start and
// stop the worker are in network/OnlineWorkerStart.h, which the kind's .cpp
// includes before it instantiates the base for its kind; elsewhere the
// worker's type may stay incomplete.
#pragma once

#include <cstddef>
#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/string.h>

#include "config/CalendarName.h"
#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "handlers/ThreadHelper.h"
#include "handlers/UnsentChanges.h"
#include "network/SettingRows.h"
#include "network/StoredSettings.h"
#include "util/AppPaths.h"

// The fields every online kind keeps; a kind's settings add their own.
// Every worker gets its own copy.
struct OnlineKindSettings
{
  ProxyParams m_Proxy;         // from the global settings; password in stored form
  wxFileName m_OfflineFolder;  // the backup directory
  bool m_SuppressErrors = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;  // seconds since 1970; written by the worker only
};

// What the shared life cycle needs to know of one kind.
template <class Settings>
struct OnlineKind
{
  const wchar_t* m_WorkerName;  // names the worker when it cannot start
  size_t m_RowCount;            // rows of the options dialog and the wizard
  // The stored keys in the order of the file's lines, which must not change.
  CStoredSettings (*m_StoredKeys)(Settings&);
  // The wizard's texts, marked with wxTRANSLATE and translated when shown;
  // a null button text shows no button.
  const char* m_WizardDescription;
  const char* m_WizardButton;
};

template <class Derived, class Settings, class Worker>
class COnlineHandler : public CPluginHandler
{
public:
  ~COnlineHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override
  {
    auto copy = std::make_unique<Derived>(m_Config, m_CalendarId, m_KindName);
    copy->DuplicateData(this);
    copy->m_Settings.CopyFrom(m_Settings);
    return copy;
  }

  void Initialize(void* data) override;
  // Disabling stops the worker and shows the calendar idle.
  void SetEnabled(bool enabled) override;

  wxString GetWizardDescription() override { return wxGetTranslation(m_Kind.m_WizardDescription); }
  wxString GetWizardButtonText() override
  {
    return m_Kind.m_WizardButton ? wxGetTranslation(m_Kind.m_WizardButton) : wxString();
  }

  wxString GetOfflineCopy() override
  {
    return CThreadHelper::CreateOfflineFilePath(m_KindSettings.m_OfflineFolder.GetPath(), OfflineName())
        .GetFullPath();
  }

  // The kind's keys from its group; nothing when the group does not exist.
  virtual void ReadSettings() { StoredKeys().Read(m_Config, m_KindName, m_CalendarId); }
  // Nothing without a settings object or for the wizard's "Dummy" calendar.
  virtual void WriteSettings() { StoredKeys().Write(m_Config, m_KindName, m_CalendarId); }
  // A copy of every field for a new worker, which owns it; its texts share
  // no buffer with the handler's, which the GUI thread may change while the
  // worker reads its own.
  virtual std::unique_ptr<Settings> DuplicateSettings() { return CopySettings(); }
  // The offline copy's name as the path helper takes it (GetOfflineCopy and
  // the worker agree on it).
  virtual wxString OfflineName() const { return calendar_name::OfflineName(m_KindName, m_CalendarId); }

  // The running sync worker, or null.
  Worker* GetThread() { return m_Thread.get(); }

  CHandlerSettingRows m_Settings;
  Settings m_KindSettings;

protected:
  COnlineHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName,
                 const OnlineKind<Settings>& kind)
      : CPluginHandler(config, calendarId, kindName), m_Settings(kind.m_RowCount), m_Kind(kind)
  {
  }

  // The start every kind's constructor runs once its own members exist:
  // network parameters, backup folder, then the stored settings.
  void Load()
  {
    Plumetra_GetNetworkParameters(&m_KindSettings.m_Proxy, &m_KindSettings.m_SimultaneousTransfer);
    m_KindSettings.m_OfflineFolder = wxFileName::DirName(Plumetra_GetPath(PATH_BACKUP));
    ReadSettings();
    m_KeepOffline = m_KindSettings.m_KeepOfflineCopy;
  }

  // Named by the kind and the calendar alone, so that what is kept follows
  // the calendar when its address changes.
  wxString UnsentFile() const
  {
    return unsent_changes::FileFor(m_KindSettings.m_OfflineFolder.GetPath(),
                                   calendar_name::OfflineName(m_KindName, m_CalendarId));
  }

  // Last word before a worker starts; false starts none.
  virtual bool PrepareWorker() { return true; }

  bool IsWizardCalendar() const { return m_CalendarId == L"Dummy"; }

  // A password the settings keep in stored form, made under "<kind>-<calendar
  // id>" (read under "<kind>-Dummy" for the wizard's new calendar), as its
  // row shows it; and the stored form of what the row holds.
  wxString PlainPassword(const wxString& stored, bool newCalendar) const
  {
    wxString plain = stored;
    Plumetra_Decode(plain, m_KindName + L"-" + (newCalendar ? wxString(L"Dummy") : m_CalendarId));
    return plain;
  }
  wxString StoredPassword(const CalendarHandlerSetting& row) const
  {
    wxString stored = row.m_StringValue;
    Plumetra_Encode(stored, m_KindName + L"-" + m_CalendarId);
    return stored;
  }

  // GetSettings of a kind whose rows `copyRows` (a function of a
  // setting_rows::CRowCopy and the settings) lists once for both directions,
  // but for `passwordRow`, which shows the account password (m_Password) in
  // plain. Templates, so that kinds without a password never instantiate them.
  template <class RowCopier>
  CalendarHandlerSetting** FillRows(RowCopier copyRows, int passwordRow, bool newCalendar)
  {
    setting_rows::CRowCopy copy(m_Settings, setting_rows::CRowCopy::FILL_ROWS);
    copyRows(copy, m_KindSettings);
    setting_rows::Text(m_Settings[passwordRow], _("Password"), CalendarHandlerSetting::TYPE_PASSWORD,
                       PlainPassword(m_KindSettings.m_Password, newCalendar), true);
    return m_Settings.Get();
  }
  // SetSettings of such a kind; null `settings` only writes them.
  template <class RowCopier>
  void ReadRows(CalendarHandlerSetting** settings, RowCopier copyRows, int passwordRow)
  {
    if (settings)
    {
      // The dialogs edit the rows GetSettings handed out, so those are read.
      setting_rows::CRowCopy copy(m_Settings, setting_rows::CRowCopy::READ_ROWS);
      copyRows(copy, m_KindSettings);
      m_KindSettings.m_Password = StoredPassword(m_Settings[passwordRow]);
    }
    WriteSettings();
  }

  // The kind's keys bound to the handler's settings.
  CStoredSettings StoredKeys() { return m_Kind.m_StoredKeys(m_KindSettings); }

  // DuplicateSettings for the shared fields; a kind clones its own texts.
  std::unique_ptr<Settings> CopySettings() const
  {
    auto copy = std::make_unique<Settings>(m_KindSettings);
    for (wxString* text : {&copy->m_Proxy.m_Server, &copy->m_Proxy.m_User, &copy->m_Proxy.m_Password})
      *text = text->Clone();
    copy->m_OfflineFolder = wxFileName::DirName(m_KindSettings.m_OfflineFolder.GetPath().Clone());
    return copy;
  }

  // Quits and joins the worker, then deletes it. A kind whose worker reads
  // the kind's own members calls it from its destructor, before they go.
  void StopThread();

  std::unique_ptr<Worker> m_Thread;

private:
  OnlineKind<Settings> m_Kind;
};
