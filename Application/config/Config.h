// CConfig: the settings object. It declares every setting of the program
// once (a CConfigSetting with per-pair overrides, or a global-only
// CConfigValue), reads and writes them and the other lists of the main
// settings file ("plumetra2.ini", through the toolkit's global configuration
// object). One at a time, owned by the application object; GUI thread. Every
// operation expects the store's current group at its root and leaves it there.
#pragma once

#include <memory>
#include <vector>

#include <wx/fileconf.h>

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/longlong.h>
#include <wx/string.h>

#include "config/ConfigBase.h"
#include "config/ConfigSetting.h"
#include "config/ConfigTypes.h"
#include "config/ConfigValue.h"
#include "config/TodoSorting.h"
#include "util/Collections.h"

class CConfig
{
public:
  // `portable`: the configuration directory is the program's own; it is the
  // default of "UseCustomPasswordEncoding".
  explicit CConfig(bool portable);
  ~CConfig();

  CConfig(const CConfig&) = delete;
  CConfig& operator=(const CConfig&) = delete;

  // The program's settings: the object its owner (the application, or a
  // test) made current; null before that and after it is destroyed. The
  // settings are one per process, as a settings file is, so every layer
  // reads them here instead of asking the application for them.
  static CConfig* Current();
  static void SetCurrent(CConfig* config);

  // ---- Settings table ----
  // Every setting back to its default, every list but the manual task
  // positions emptied, and the calendar model emptied with its handlers.
  void Clear();
  // Back to the state of a new object: what a reload from a replaced
  // settings file starts from. Views keep their reference to this object.
  void Reset();
  // Reads every per-pair setting for (group, name) at the current group.
  void ReadAll(const wxString& group, const wxString& name);

private:
  // Declares every setting with its key and default and rebuilds the two lists.
  void InitSettings();
  // Steps of Load.
  void ReadOverrides();
  void ReadGlobalSettings();
  void ReadCalendars();
  void ReadHotkeys();
  void ReadActiveSkins();
  void ReadCustomTodoPositions();
  void ReadDerivedLists();
  void ReadTemplates();
  void ReadManagerColumns();

public:

  // ---- Settings file ----
  // The store the application installs as the toolkit's global one: local
  // file only (never a global file from /etc), automatic text conversion;
  // a missing folder is created 0700 and a new file is written 0600 (an
  // existing file keeps its mode). Every write goes to a temporary file
  // that is renamed over the old one.
  static std::unique_ptr<wxFileConfig> CreateStore(const wxString& file);
  // Rebuilds everything from the file and creates the calendars' handlers.
  void Load();
  // false: counts one pending change (the control window's tick saves);
  // true: writes every setting and flushes the file now. False when the
  // file could not be written (logged with its path).
  bool Save(bool now);
  // The control window's one-second tick: saves when the pending-save
  // counter is not 0 and equals `noted`, the value the tick noted the time
  // before; updates `noted`. True when it saved.
  bool SaveIfSettled(int& noted);
  // Writes the store to disk; one retry after c_FlushRetryDelayMs. False
  // when both attempts failed (logged as an error naming the file).
  static bool Flush();
  static int c_FlushRetryDelayMs;  // 500; tests shorten it
  // Whether a flush could replace the settings file now: its folder takes a
  // new file and the path is no folder or other non-file. Nothing is
  // changed. For callers that must not apply what could not be kept (a
  // flush can still fail afterwards, e.g. on a full disk).
  static bool CanWriteStore();
  // The group name under which a calendar id, skin, window, dialog or
  // template name is stored: "/" escaped as "_#FS#_". False for a name that
  // must not become a group: empty, "." or "..", or with a control
  // character. Whoever makes a settings group from a name uses this.
  static bool EncodeGroupName(const wxString& name, wxString& group);

  // ---- Values worker threads read ----
  // A copy of the proxy and transfer settings and the start-up delay, safe
  // to take on any thread; it outlives a replacement of the settings object.
  static WorkerSettings GetWorkerSettings();
  // GUI thread: hands the current values to the worker threads. Load and
  // Save(true) do it; whoever changes one of them otherwise (the options
  // dialog) calls it afterwards.
  void PublishWorkerSettings();

  // ---- Refresh step and language ("GlobalSettings") ----
  // Flushes, so the mark is on disk before the caller goes on.
  void SetRefreshStep(int step);
  int GetRefreshStep();
  // The toolkit's language id; the stored name wins over the number.
  int GetLanguage();
  void SetLanguage(int language);

  // ---- Calendar, hotkey and active-skin lists ----
  // Does not flush. The calendars whose kind could not be made at the load
  // follow the handed ones, unless one of those took the name.
  void SaveCalendars(CCalendarArray& calendars);
  // Does not flush and leaves m_Hotkeys unchanged.
  void SaveHotkeys(CHotkeyArray& hotkeys);
  // Also replaces m_ActiveSkins; flushes. False when the flush failed.
  bool SaveActiveSkins(CSkinConfigArray& windows);
  // Stores "Enabled" of the stored calendar with exactly that id; no flush.
  void EnableCalendar(const wxString& id, bool enabled);

  // ---- Templates ----
  // Reads the template of the current group; never fails.
  std::unique_ptr<ComponentTemplate> ReadTemplate();
  // Names as typed, sorted by character code.
  wxArrayString GetTemplateArray(bool tasks);
  // Takes the template, replacing one of the same name (case ignored), and writes it.
  void AddTemplate(std::unique_ptr<ComponentTemplate> t, bool tasks);
  // Case ignored; flushes.
  void DeleteTemplate(wxString name, bool tasks);
  void WriteTemplate(ComponentTemplate* t, bool tasks);

  // ---- Categories ----
  void AddCategory(const wxString& name);
  CStringSet& GetCategories();

  // ---- Skin variables, task positions, manager columns, reset ----
  // Empty when none was stored.
  wxString ReadVariable(const wxString& skin, const wxString& window, const wxString& name);
  // No flush.
  void WriteVariable(const wxString& skin, const wxString& window, const wxString& name,
                     const wxString& value);
  // The stored position times 2^24, or -1 when the key is unknown.
  wxLongLong_t GetCustomTodoPosition(wxString key);
  // No flush.
  void WriteManagerColumns();
  // Empties the store and the settings file and turns "FirstRun" on.
  void ResetAllSettings();

  // ---- Per-dialog and per-window accessors (memory only) ----
  // The first key of the dialogs' kept places and sizes.
  static constexpr const wchar_t* c_DialogSection = L"Dialog";
  void SetDialogPosition(const wxString& first, const wxString& second, const wxPoint& position);
  // (-1, -1) when never saved.
  wxPoint GetDialogPosition(const wxString& first, const wxString& second);
  void SetDialogSize(const wxString& first, const wxString& second, const wxSize& size);
  wxSize GetDialogSize(const wxString& first, const wxString& second);
  void SetDefaultPath(const wxString& kind, const wxString& folder);
  wxString GetDefaultPath(const wxString& kind);
  // primary: "TodoListSorting", else "TodoListSorting2".
  void SetTodoListSorting(const wxString& skin, const wxString& window, eTodoListSorting sorting,
                          bool primary);
  eTodoListSorting GetTodoListSorting(const wxString& skin, const wxString& window, bool primary);

  // The settings table: the per-pair settings first, then the global-only
  // ones. The declaration order is the order of m_SettingList and
  // m_ValueList, and so the order in which loading and saving visit them.
  CConfigSetting<int> m_WeekendDays;
  CConfigSetting<int> m_WeekNumberDelta;
  CConfigSetting<int> m_FirstWeekday;
  CConfigSetting<int> m_SnapDistance;
  CConfigSetting<int> m_CalendarWheelScroll;
  CConfigSetting<int> m_ListWheelScroll;
  CConfigSetting<bool> m_SnapCenter;
  CConfigSetting<bool> m_ShowFullEventSummary;
  CConfigSetting<bool> m_ShowFullTodoSummary;
  CConfigSetting<int> m_SaveWindowPosition;
  CConfigSetting<bool> m_AddYears;
  CConfigSetting<bool> m_SmartWindows;
  CConfigSetting<bool> m_ClickThrough;
  CConfigSetting<bool> m_LockWindows;
  CConfigSetting<bool> m_GrowUpwards;
  CConfigSetting<bool> m_ShowUrlIcons;
  CConfigSetting<bool> m_ShowEmptyListText;
  CConfigSetting<int> m_CombineCalendarIcons;
  CConfigSetting<int> m_DoubleClickCalendarAction;
  CConfigSetting<bool> m_ShowTasksInCalendar;
  CConfigSetting<bool> m_DisableTextFormatting;
  CConfigSetting<bool> m_ShowTooltips;
  CConfigSetting<bool> m_TooltipShowDescription;
  CConfigSetting<bool> m_EventListShowStartTime;
  CConfigSetting<bool> m_EventListShowEndTime;
  CConfigSetting<bool> m_EventListShowLocation;
  CConfigSetting<bool> m_EventListShowCalendar;
  CConfigSetting<bool> m_EventListHideDismissed;
  CConfigSetting<bool> m_EventListHidePastEvents;
  CConfigSetting<bool> m_EventListAgeFromStartOfWeek;
  CConfigSetting<int> m_EventListGroupMultidayEvents;
  CConfigSetting<int> m_EventListShowFutureEvents;
  CConfigSetting<int> m_EventListShowPastEvents;
  CConfigSetting<int> m_TodoListShowComingTasks;
  CConfigSetting<bool> m_TodoListShowDueTime;
  CConfigSetting<bool> m_TodoListShowLocation;
  CConfigSetting<bool> m_TodoListShowCalendar;
  CConfigSetting<bool> m_TodoListShowTime;
  CConfigSetting<wxString> m_EventListHeaderFormat;
  CConfigSetting<wxString> m_TodoListHeaderFormat;
  CConfigSetting<bool> m_AlarmShowStartTime;
  CConfigSetting<bool> m_AlarmShowEndTime;
  CConfigSetting<bool> m_AlarmShowLocation;
  CConfigSetting<bool> m_AlarmShowCalendar;
  CConfigSetting<bool> m_AlarmShowDueToEvent;
  CConfigSetting<bool> m_AlarmSupportMozillaAlarms;
  CConfigSetting<int> m_TransparencyType;
  CConfigSetting<int> m_WindowPosition;
  CConfigSetting<int> m_TooltipFadeDuration;
  CConfigSetting<int> m_FadeDuration;
  CConfigSetting<int> m_FadeDelay;
  CConfigSetting<int> m_TransparencyNormal;
  CConfigSetting<int> m_TransparencyMouseOver;
  CConfigSetting<int> m_WindowScale;
  CConfigSetting<bool> m_UseWindowNames;
  CConfigSetting<bool> m_HideOnAeroPeek;
  CConfigSetting<bool> m_WindowVisible;
  CConfigSetting<int> m_WindowPositionX;
  CConfigSetting<int> m_WindowPositionY;
  CConfigSetting<int> m_WindowSizeX;
  CConfigSetting<int> m_WindowSizeY;
  CConfigSetting<bool> m_WindowMaximized;
  CConfigSetting<wxString> m_DefaultPath;
  CConfigSetting<int> m_TodoListSorting;
  CConfigSetting<int> m_TodoListSorting2;
  CConfigSetting<bool> m_TodoListReversePrimarySorting;
  CConfigSetting<bool> m_TodoListReverseSecondarySorting;
  CConfigSetting<bool> m_TodoListEmptyAtTop;
  CConfigSetting<bool> m_TodoListHideCompleted;
  CConfigSetting<bool> m_TodoListHideCanceled;
  CConfigSetting<bool> m_TodoListHideComing;
  CConfigSetting<bool> m_EventListReverseSorting;
  CConfigSetting<bool> m_EventListShowEmptyDays;
  CConfigSetting<bool> m_ScheduleShowDescriptions;
  CConfigSetting<bool> m_ScheduleShowStartTime;
  CConfigSetting<bool> m_ScheduleShowEndTime;
  CConfigSetting<bool> m_ScheduleShowLocation;
  CConfigSetting<bool> m_ScheduleShowCalendar;
  CConfigSetting<bool> m_ScheduleMouseInteraction;
  CConfigSetting<int> m_ScheduleStartHour;
  CConfigSetting<int> m_ScheduleEndHour;
  CConfigSetting<wxString> m_IncludedCalendars;
  CConfigSetting<wxString> m_ExcludedCalendars;
  CConfigSetting<wxString> m_IncludedCategories;
  CConfigSetting<wxString> m_ExcludedCategories;
  CConfigSetting<bool> m_AddSkinRectangles;
  CConfigSetting<int> m_ScrollGroupPosition;
  CConfigSetting<bool> m_DoNotShowDialogs;
  CConfigSetting<wxString> m_TrayIconElement;
  CConfigSetting<bool> m_ShowInAllDesktops;
  CConfigSetting<int> m_FontScale;
  CConfigSetting<wxString> m_FontFace;
  CConfigValue<bool> m_FirstRun;
  CConfigValue<int> m_TimeSpanInEditor;
  CConfigValue<int> m_MaxTooltipWidth;
  CConfigValue<int> m_MaxAlarmWidth;
  CConfigValue<int> m_CopyTransparencySleepTime;
  CConfigValue<int> m_HideFromAlarmAfterDays;
  CConfigValue<bool> m_FullMenus;
  CConfigValue<bool> m_AllowMultipleCalendars;
  CConfigValue<bool> m_AllowMultipleCategories;
  CConfigValue<bool> m_DisableShortcuts;
  CConfigValue<bool> m_ReadSkinCategories;
  CConfigValue<bool> m_ShowTrayIcon;
  CConfigValue<bool> m_UseAppIndicator;
  CConfigValue<bool> m_ShowTrayStatusIcons;
  CConfigValue<int> m_ShowTrayTip;
  CConfigValue<int> m_TrayContent;
  CConfigValue<bool> m_ShowDockIcon;
  CConfigValue<bool> m_EventsInTray;
  CConfigValue<int> m_TrayShowDurationSecs;
  CConfigValue<int> m_TooltipTodoItems;
  CConfigValue<int> m_TooltipEventItems;
  CConfigValue<int> m_TooltipShowDelay;
  CConfigValue<bool> m_AdvancedSkin;
  CConfigValue<int> m_AlarmDefaultSnoozeTime;
  CConfigValue<bool> m_KeepAlarmOnTop;
  CConfigValue<bool> m_DontShowAlarmOverFullscreenApp;
  CConfigValue<wxString> m_DefaultEventTemplate;
  CConfigValue<wxString> m_DefaultTodoTemplate;
  CConfigValue<wxString> m_DefaultAlarmFile;
  CConfigValue<int> m_LoopAlarmTime;
  CConfigValue<wxString> m_DefaultCategories;
  CConfigValue<wxString> m_SnoozeTimesText;  // key "SnoozeTimes"; parsed into m_SnoozeTimes
  CConfigValue<wxString> m_SelectedCategories;
  CConfigValue<wxString> m_SelectedCalendars;
  CConfigValue<wxString> m_PreviousLocations;
  CConfigValue<int> m_PreviousLocationCount;
  CConfigValue<int> m_DefaultEventDuration;
  CConfigValue<int> m_DefaultSizeX;
  CConfigValue<int> m_DefaultSizeY;
  CConfigValue<wxString> m_TooltipFormat;
  CConfigValue<wxString> m_TimeFormat;
  CConfigValue<wxString> m_DateFormat;
  CConfigValue<wxString> m_SkinLanguage;
  CConfigValue<wxString> m_ProxyServer;
  CConfigValue<wxString> m_ProxyUser;
  CConfigValue<wxString> m_ProxyPassword;
  CConfigValue<int> m_ProxyType;
  CConfigValue<bool> m_RetryIfProxyFails;
  CConfigValue<bool> m_KeepOnScreen;
  CConfigValue<bool> m_BringFrontOnClick;
  CConfigValue<int> m_AutomaticBackups;
  CConfigValue<bool> m_ShowDeleteConfirmations;
  CConfigValue<bool> m_CheckHiddenWindows;
  CConfigValue<int> m_CheckForUpdates;
  CConfigValue<bool> m_CreatePopupWindowsOnLinux;
  CConfigValue<bool> m_AllowWindowFadingOnLinux;
  CConfigValue<int> m_ResumeDelaySecs;
  CConfigValue<int> m_StartupDelaySecs;
  CConfigValue<int> m_BetaVersionCheck;
  CConfigValue<bool> m_GoogleTasksCheck;
  CConfigValue<bool> m_GoogleCalendarCheck;
  CConfigValue<bool> m_SimultaneousTransfer;
  CConfigValue<bool> m_KeepEditorOpenDuringUpdate;
  CConfigValue<int> m_VisualCategoryMode;
  CConfigValue<bool> m_StoreEnglishCategories;
  CConfigValue<wxString> m_CustomCategoryIconPath;
  CConfigValue<bool> m_UseAntialiasedFonts;
  CConfigValue<int> m_AddYearsForCategories;
  CConfigValue<wxString> m_AddYearsCategoryList;
  CConfigValue<wxString> m_PreviousBackupPath;
  CConfigValue<bool> m_UseCustomPasswordEncoding;
  CConfigValue<int> m_ManagerActiveFilter;
  CConfigValue<int> m_ManagerEventSortColumn;
  CConfigValue<int> m_ManagerTodoSortColumn;
  CConfigValue<bool> m_ManagerShowDescriptions;
  CConfigValue<int> m_ScaleQuality;


  std::vector<CConfigBase*> m_SettingList;  // the per-pair settings in table order; not owning
  std::vector<CConfigBase*> m_ValueList;    // the global-only settings in table order; not owning
  int m_PendingSaves = 0;                   // Save(false) calls not yet carried out
  CSnoozeTimeArray m_SnoozeTimes;
  wxArrayString m_Calendars;  // ids of the calendars whose handler was created
  // Stored calendars whose kind could not be made (their kind names in
  // m_UnloadedKinds): SaveCalendars writes them back after the handed list,
  // so a missing kind never costs the user a calendar or its settings.
  CCalendarArray m_UnloadedCalendars;
  wxArrayString m_UnloadedKinds;
  CStringSet m_Categories;
  CSkinConfigArray m_ActiveSkins;
  CHotkeyArray m_Hotkeys;
  CIndexMap m_CustomTodoPositions;  // kept across loads
  CTemplateMap m_TodoTemplates;
  CTemplateMap m_EventTemplates;
  CManagerColumnArray m_TodoColumns;  // ordered by position
  CManagerColumnArray m_EventColumns;
  bool m_Portable;
};
