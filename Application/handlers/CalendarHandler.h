// CCalendarHandler: the base of every calendar kind, one object per
// configured calendar. Made by its kind's maker in CHandlerKinds, given its
// common fields by the settings load, then owned by the component store.
// Its operations run on the GUI thread, except RunSettingsAction, which the
// new-calendar wizard runs on its action thread. A kind keeps its own
// settings in the settings group <kind name>/<calendar id>; the id "Dummy"
// belongs to a calendar the wizard is still setting up.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "handlers/HandlerTypes.h"
#include "util/SettingsGroup.h"

class wxConfigBase;
class CHandlerStore;
class CCalendarExport;
class CCalendarRead;
struct ImportFiling;

// One editable setting of a calendar kind, shown by the options dialog and
// the new-calendar wizard.
struct CalendarHandlerSetting
{
  enum eType
  {
    TYPE_INTEGER = 0,
    TYPE_TEXT = 1,
    TYPE_EMAIL = 2,
    TYPE_FILE = 3,      // a local file name
    TYPE_FILE_URL = 4,  // the address of a calendar file
    TYPE_URL = 5,
    TYPE_BOOL = 6,
    TYPE_PASSWORD = 7,
    TYPE_CHOICE = 8,           // m_IntValue is the chosen index
    TYPE_LABELLED_CHOICE = 9,  // each choice is label "||" value
    TYPE_MULTI_CHOICE = 10,    // the chosen entries are in m_Selected
    TYPE_HIDDEN = 11,
    TYPE_HEADING = 12
  };

  wxString m_Label;  // already translated
  int m_Type = TYPE_TEXT;
  int m_IntValue = 0;        // types 0, 8 and 9
  wxString m_StringValue;    // types 1-5 and 7
  wxArrayString m_Choices;   // types 8, 9 and 10
  wxArrayString m_Selected;  // type 10
  bool m_BoolValue = false;  // type 6
  bool m_ShowInWizard = false;
};

// The settings rows of one kind: owns them and keeps the null-ended pointer
// array that GetSettings hands out, so callers edit the rows in place.
class CHandlerSettingRows
{
public:
  explicit CHandlerSettingRows(size_t count);

  // Null-ended; valid as long as this object.
  CalendarHandlerSetting** Get() { return m_Pointers.data(); }
  CalendarHandlerSetting& operator[](size_t index) { return *m_Rows[index]; }
  size_t GetCount() const { return m_Rows.size(); }
  // Field-by-field copy of rows of the same count (a kind's Duplicate).
  void CopyFrom(const CHandlerSettingRows& other);

private:
  std::vector<std::unique_ptr<CalendarHandlerSetting>> m_Rows;
  std::vector<CalendarHandlerSetting*> m_Pointers;
};

class wxConfigBase;

// Puts the settings store's path at a calendar's group ("/<kind>/<id>", or
// "/<kind>" for an empty id) for the life of the object. Names are escaped as
// settings groups; one that cannot name a group is never entered. Without
// `create`, a group not yet in the store is not entered either, since
// entering would create it.
class CHandlerSettingsGroup
{
public:
  CHandlerSettingsGroup(wxConfigBase* config, const wxString& kind, const wxString& calendarId, bool create);
  ~CHandlerSettingsGroup();
  CHandlerSettingsGroup(const CHandlerSettingsGroup&) = delete;
  CHandlerSettingsGroup& operator=(const CHandlerSettingsGroup&) = delete;

  bool Entered() const { return m_Group.has_value(); }

private:
  std::optional<CSettingsGroup> m_Group;  // empty when not entered
};

class CCalendarHandler
{
public:
  // Support-flag bits of a kind's event and task words.
  enum
  {
    SUPPORT_WIZARD = 0x1,  // offered by the new-calendar wizard
    SUPPORT_WRITE = 0x2,   // cleared for a read-only calendar
    SUPPORT_IMPORT = 0x4,
    SUPPORT_EXPORT = 0x8,
    SUPPORT_EVENTS = 0x20,
    SUPPORT_TASKS = 0x40,
    SUPPORT_EXPORT_RANGE = 0x80,  // export asks for a range of days
    SUPPORT_NO_RECURRENCE = 0x100,
    SUPPORT_NO_ALARM_SOUND = 0x200,
    SUPPORT_MULTIPLE_ALARMS = 0x400,
    SUPPORT_NO_ALARMS = 0x800,
    SUPPORT_NO_CATEGORIES = 0x1000,
    SUPPORT_SUBTASKS = 0x2000,
    SUPPORT_NO_LOCATION = 0x4000,
    SUPPORT_NO_URL = 0x8000,
    SUPPORT_NO_START = 0x10000,
    SUPPORT_NO_BUSY = 0x20000,
    SUPPORT_NO_DESCRIPTION = 0x40000,
    SUPPORT_NO_EXCEPTIONS = 0x80000,
    SUPPORT_NO_PRIORITY = 0x100000,
    SUPPORT_NO_SHOW_IN_CALENDAR = 0x200000,
    SUPPORT_NO_PRIVATE = 0x400000,
    SUPPORT_NO_PERCENT = 0x800000,
    SUPPORT_TIME_ZONE = 0x1000000,
    SUPPORT_DATES_ONLY = 0x2000000,
    SUPPORT_AUTHENTICATE = 0x4000000,
    SUPPORT_DEPRECATED = 0x20000000  // still offered, marked as on its way out
  };

  // `config` is the settings file object (not owned, may be null).
  CCalendarHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  virtual ~CCalendarHandler();

  CCalendarHandler(const CCalendarHandler&) = delete;
  CCalendarHandler& operator=(const CCalendarHandler&) = delete;

  // A second handler for the same calendar, owned by the caller; null when
  // the kind cannot be duplicated.
  virtual std::unique_ptr<CCalendarHandler> Duplicate();
  // Last step of the set-up, after the common fields were assigned.
  virtual void Initialize(void* data);
  virtual void SetEnabled(bool enabled);
  // The path of the kind's offline file; empty when it has none.
  virtual wxString GetOfflineCopy();
  // Delivers the calendar's items through Plumetra_AddComponent (MODE_MERGE).
  virtual bool Read();
  // The same read in two halves, so that a load can parse off the GUI
  // thread (CCalendarRead); null for a kind that reads only through Read.
  virtual std::unique_ptr<CCalendarRead> BeginRead();
  // Counts the reads begun through BeginRead: one still delivering sees
  // that a newer one has started.
  unsigned GetReadGeneration() const { return m_ReadGeneration; }
  void NoteReadBegun() { ++m_ReadGeneration; }
  // The components stay the caller's; their time offset is already taken off.
  virtual bool Write(CIcalComponentArray& components);
  virtual bool Remove(CIcalComponentArray& components);
  // Whether the store may call Write and Remove on a worker thread of its
  // own: a kind whose saves take long (a file rewritten whole) and touch
  // nothing of the GUI thread's.
  virtual bool SavesInBackground() const { return false; }
  // Appends clones that the caller owns.
  virtual bool Import(CIcalComponentArray& components, const wxString& path);
  // The same import in two halves, so that the file is read and parsed off
  // the GUI thread; the items go to `filing` as Deliver hands them on. Null
  // for a kind that imports only through Import. The handler must outlive
  // the read.
  virtual std::unique_ptr<CCalendarRead> BeginImport(const wxString& path, const ImportFiling& filing);
  virtual bool CanImport(const wxString& path);
  virtual bool Export(const CIcalComponentArray& components, const wxString& path);
  // The same export in two halves (CCalendarExport), independent of this
  // handler once made; null for a kind that exports only through Export.
  virtual std::unique_ptr<CCalendarExport> BeginExport(const wxString& path);
  // File-dialog wildcards.
  virtual wxString GetImportString();
  virtual wxString GetExportString();
  // Null-ended rows owned by the handler; null when the kind has none.
  virtual CalendarHandlerSetting** GetSettings(bool newCalendar);
  virtual void SetSettings(CalendarHandlerSetting** settings);
  virtual void InitSettings(CalendarHandlerSetting** settings);
  // True makes the wizard refill the choices of its choice rows.
  virtual bool SettingsChanged(CalendarHandlerSetting** settings, const wxString& changedLabel);
  // The file the daily backup includes; empty for none.
  virtual wxString GetBackupFile();
  virtual wxString GetWizardDescription();
  virtual wxConfigBase* GetConfig();
  virtual wxString GetSuggestedName();
  // Caption of the wizard's extra button; empty shows none.
  virtual wxString GetWizardButtonText();
  virtual void RunPreSettingsAction(bool force);
  // Wizard action thread. Sets `error` on failure; returns the indices of
  // the rows to refresh.
  virtual wxArrayInt RunSettingsAction(wxString& error);
  // Whether (flags & required) == required.
  virtual bool IsValidCalendar(int flags, int required);
  // Copies the common fields from `other`, its store included.
  virtual void DuplicateData(CCalendarHandler* other);

  // The store the calendar's items are filed in: set by the store when it
  // makes or adopts the handler, before the handler's threads start, so
  // those threads read it without a lock. Null for a handler no store holds
  // (its items go nowhere). Not owned.
  CHandlerStore* GetStore() const { return m_Store; }
  void SetStore(CHandlerStore* store) { m_Store = store; }

  // Why the calendar's source cannot take changes now (a file the kind
  // cannot rewrite without losing part of it), in words for the person;
  // empty when it can. While one is set the calendar is read only whatever
  // its setting says; cleared, the setting holds again. GUI thread.
  void SetRefusal(const wxString& why);
  const wxString& GetRefusal() const { return m_Refusal; }
  // The setting "ReadOnly", which m_ReadOnly does not show while a refusal
  // is set: what the settings keep.
  bool GetReadOnlySetting() const { return m_Refusal.empty() ? m_ReadOnly : m_ReadOnlySetting; }

  wxConfigBase* m_Config;  // not owned
  wxString m_CalendarId;   // the calendar's configured "Name"
  wxString m_KindName;     // registry name of the kind
  bool m_Enabled = true;
  bool m_ReadOnly = false;  // clears SUPPORT_WRITE; the setting, or true while a refusal is set
  wxString m_VisualCategory;
  bool m_IgnoreAlarms = false;  // "SuppressAlarms"
  wxString m_DefaultAlarm;      // whole minutes as text, signed; empty for none
  int m_TimeOffset = 0;         // minutes added to every delivered time
  wxString m_TimeZone;          // empty: none

private:
  CHandlerStore* m_Store = nullptr;
  unsigned m_ReadGeneration = 0;
  wxString m_Refusal;
  bool m_ReadOnlySetting = false;  // m_ReadOnly as it was when the refusal was set
};
