// Records and collections that the settings object keeps besides the
// settings themselves; the options dialog, first-run setup and the skin
// manager fill the same types. Plain values; GUI thread.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/hashmap.h>
#include <wx/string.h>

class CCalendarHandler;
struct CalendarHandlerSetting;
struct ComponentTemplate;

// One snooze choice: minutes from now, or (m_BeforeTarget) that many minutes
// before the alarm's target.
struct SnoozeTime
{
  int m_Minutes = 0;
  bool m_BeforeTarget = false;
};
using CSnoozeTimeArray = std::vector<SnoozeTime>;

// One active skin window.
struct SkinConfig
{
  wxString m_Skin;
  wxString m_Window;
};
using CSkinConfigArray = std::vector<SkinConfig>;

// One hotkey: key code, modifier keys and the function it runs.
struct HotkeyDefinition
{
  int m_KeyCode = 0;
  int m_Modifier = 0;
  wxString m_Function;
};
using CHotkeyArray = std::vector<HotkeyDefinition>;

// One configured calendar as the options dialog and first-run setup hand it
// to CConfig::SaveCalendars. The handler and its rows are not owned by the
// record: m_OwnsHandler marks a handler made inside the options dialog
// (Duplicate, the wizard), which the dialog deletes; otherwise it is the
// calendar manager's.
struct CalendarItem
{
  wxString m_Name;  // the calendar id
  bool m_Enabled = true;
  bool m_ReadOnly = false;
  bool m_SuppressAlarms = false;
  wxString m_DefaultAlarm;
  wxString m_VisualCategory;
  CCalendarHandler* m_Handler = nullptr;  // its kind name is what is stored
  bool m_OwnsHandler = false;             // not stored
  CalendarHandlerSetting** m_Settings = nullptr;
  int m_TimeOffset = 0;  // minutes
  wxString m_TimeZone;
};
using CCalendarArray = std::vector<CalendarItem>;

// One column of the manager window's event or task list.
struct ManagerColumn
{
  wxString m_Name;
  int m_Size = 0;
  int m_Type = 0;
  int m_Position = 0;  // "Pos"
};
using CManagerColumnArray = std::vector<ManagerColumn>;

// The settings that worker threads read (transfers and their start-up
// delay), copied together so that a thread never sees a half-changed set.
struct WorkerSettings
{
  wxString m_ProxyServer;
  wxString m_ProxyUser;
  wxString m_ProxyPassword;  // as stored (encoded)
  int m_ProxyType = 0;
  bool m_RetryIfProxyFails = false;
  bool m_SimultaneousTransfer = false;
  int m_StartupDelaySecs = 0;
};

// Template name in lower case -> template, owned by the map.
using CTemplateMap =
    std::unordered_map<wxString, std::unique_ptr<ComponentTemplate>, wxStringHash, wxStringEqual>;
