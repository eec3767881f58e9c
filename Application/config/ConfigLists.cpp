// The calendar, hotkey and active-skin lists of the settings file.
#include "config/Config.h"
#include "config/CalendarName.h"

#include <wx/config.h>

#include "config/ConfigCalendars.h"
#include "config/ConfigGroups.h"
#include "config/ConfigStore.h"
#include "util/Log.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"

using config_groups::ReadCount;
using config_store::ReadValue;
using config_store::WriteValue;

// Call with the store at its root group. Results are appended, so the lists must be empty before a
// reload: calendars with a handler go to m_Calendars, the other storable ones to the m_Unloaded
// lists.
void CConfig::ReadCalendars()
{
  wxConfigBase* store = config_store::Store();
  int count = 0;
  {
    const CSettingsGroup list(*store, L"Calendars");
    count = ReadCount(store, L"Calendars");
  }
  for (int i = 1; i <= count; ++i)
  {
    CalendarItem item;
    wxString kind;
    const wxString group = wxString::Format(L"Calendars/Calendar%i", i);
    // Tested first because entering a missing group can create it in the store.
    if (store->HasGroup(group))
    {
      const CSettingsGroup entered(*store, group);
      ReadValue(store, L"Name", item.m_Name);
      ReadValue(store, L"Plugin", kind);
      ReadValue(store, L"Enabled", item.m_Enabled);
      ReadValue(store, L"ReadOnly", item.m_ReadOnly);
      ReadValue(store, L"SuppressAlarms", item.m_SuppressAlarms);
      ReadValue(store, L"DefaultAlarm", item.m_DefaultAlarm);
      ReadValue(store, L"VisualCategory", item.m_VisualCategory);
      ReadValue(store, L"TimeOffset", item.m_TimeOffset);
      ReadValue(store, L"TimeZone", item.m_TimeZone);
    }
    // Back at the root: the handler enters its own group relative to it.

    // An id that cannot name a group would let the handler's settings
    // address some other group of the file.
    CConfigCalendars* calendars = CConfigCalendars::Current();
    const bool nameable = calendar_name::CheckStorable(item.m_Name).Accepted();
    // The order matters: the model is asked to make a handler only for a name that can be stored.
    // With no model installed, every storable calendar ends up among the unloaded ones.
    if (calendars && nameable && calendars->AddCalendar(item, kind))
    {
      m_Calendars.Add(item.m_Name);
      continue;
    }
    CLog::WarningArgs(L"Unable to create handler for \"%s\"", item.m_Name);
    // Kept for the next save; a name that cannot be a group is never kept,
    // it would be refused again at every load.
    if (nameable)
    {
      // The two lists run in parallel: SaveCalendars takes the kind of calendar i from
      // m_UnloadedKinds[i], so always add to both.
      m_UnloadedCalendars.push_back(item);
      m_UnloadedKinds.Add(kind);
    }
  }
}

void CConfig::ReadHotkeys()
{
  wxConfigBase* store = config_store::Store();
  const CSettingsGroup hotkeys(*store, L"Hotkeys");
  const int count = ReadCount(store, L"Hotkeys");
  for (int i = 1; i <= count; ++i)
  {
    HotkeyDefinition hotkey;
    const wxString group = wxString::Format(L"Hotkey%i", i);
    if (store->HasGroup(group))
    {
      const CSettingsGroup entered(*store, group);
      ReadValue(store, L"KeyCode", hotkey.m_KeyCode);
      ReadValue(store, L"Modifier", hotkey.m_Modifier);
      ReadValue(store, L"Function", hotkey.m_Function);
    }
    // Added even when its group is missing, so positions follow the file's numbers: "Count" 3
    // without "Hotkey2" gives three hotkeys, the second with default values.
    m_Hotkeys.push_back(hotkey);
  }
}

void CConfig::ReadActiveSkins()
{
  wxConfigBase* store = config_store::Store();
  const CSettingsGroup skins(*store, L"ActiveSkins");
  const int count = ReadCount(store, L"ActiveSkins");
  for (int i = 1; i <= count; ++i)
  {
    SkinConfig window;
    const wxString group = wxString::Format(L"Window%i", i);
    if (store->HasGroup(group))
    {
      const CSettingsGroup entered(*store, group);
      ReadValue(store, L"Skin", window.m_Skin);
      ReadValue(store, L"Name", window.m_Window);
    }
    m_ActiveSkins.push_back(window);
  }
}

// Call with the store at its root group. First removes the settings groups of calendars that were
// loaded but are no longer in the list, then rewrites the whole list, with the unloaded calendars
// after the given ones.
void CConfig::SaveCalendars(CCalendarArray& calendars)
{
  wxConfigBase* store = config_store::Store();
  CConfigCalendars* model = CConfigCalendars::Current();
  for (const wxString& id : m_Calendars)
  {
    bool kept = false;
    // Case is ignored, so a calendar whose name changed only in case counts as kept and its
    // settings group stays.
    for (const CalendarItem& item : calendars) kept = kept || id.IsSameAs(item.m_Name, false);
    wxString group;
    if (kept || !model || !EncodeGroupName(id, group))
      continue;
    // m_Calendars holds names without kinds, so the group is deleted under each kind the model
    // knows.
    for (const wxString& kind : model->GetKindNames()) store->DeleteGroup(kind + L"/" + group);
  }

  // The old list goes first: after five calendars shrink to three, "Calendar4" and "Calendar5"
  // would otherwise remain, and EnableCalendar, which ignores "Count", would walk into them.
  store->DeleteGroup(L"Calendars");
  const CSettingsGroup list(*store, L"Calendars");
  int number = 0;
  const auto write = [&](const CalendarItem& item, const wxString& kind) {
    // The number is raised before use, so groups start at "Calendar1" and `number` ends as the
    // count of groups written.
    const CSettingsGroup entry(*store, wxString::Format(L"Calendar%i", ++number));
    WriteValue(store, L"Name", item.m_Name);
    WriteValue(store, L"Plugin", kind);
    WriteValue(store, L"Enabled", item.m_Enabled);
    WriteValue(store, L"ReadOnly", item.m_ReadOnly);
    WriteValue(store, L"SuppressAlarms", item.m_SuppressAlarms);
    WriteValue(store, L"DefaultAlarm", item.m_DefaultAlarm);
    WriteValue(store, L"VisualCategory", item.m_VisualCategory);
    WriteValue(store, L"TimeOffset", item.m_TimeOffset);
    WriteValue(store, L"TimeZone", item.m_TimeZone);
  };
  for (const CalendarItem& item : calendars)
    write(item, item.m_Handler && model ? model->GetKindName(item.m_Handler) : wxString());
  for (size_t i = 0; i < m_UnloadedCalendars.size(); ++i)
  {
    const CalendarItem& item = m_UnloadedCalendars[i];
    bool taken = false;
    // A calendar in use wins over an unloaded one of the same name, whatever the case; the
    // unloaded one is then left out of the file.
    for (const CalendarItem& other : calendars) taken = taken || other.m_Name.IsSameAs(item.m_Name, false);
    if (taken)
      CLog::WarningArgs(L"CConfig::SaveCalendars(): \"%s\" is now another calendar's name", item.m_Name);
    else
      write(item, m_UnloadedKinds[i]);
  }
  // Written last because skipped calendars make the total unknown before: three calendars and two
  // unloaded ones, one of them skipped, give 4.
  WriteValue(store, L"Count", number);
}

// Replaces the stored list only; unlike SaveActiveSkins it neither updates the list in memory nor
// flushes the store.
void CConfig::SaveHotkeys(CHotkeyArray& hotkeys)
{
  wxConfigBase* store = config_store::Store();
  store->DeleteGroup(L"Hotkeys");
  const CSettingsGroup list(*store, L"Hotkeys");
  WriteValue(store, L"Count", static_cast<int>(hotkeys.size()));
  int number = 0;
  for (const HotkeyDefinition& hotkey : hotkeys)
  {
    const CSettingsGroup entry(*store, wxString::Format(L"Hotkey%i", ++number));
    WriteValue(store, L"KeyCode", hotkey.m_KeyCode);
    WriteValue(store, L"Modifier", hotkey.m_Modifier);
    WriteValue(store, L"Function", hotkey.m_Function);
  }
}

bool CConfig::SaveActiveSkins(CSkinConfigArray& windows)
{
  wxConfigBase* store = config_store::Store();
  store->DeleteGroup(L"ActiveSkins");
  // Cleared before `windows` is read, so the caller must pass a list other than m_ActiveSkins
  // itself.
  m_ActiveSkins.clear();
  {
    const CSettingsGroup list(*store, L"ActiveSkins");
    WriteValue(store, L"Count", static_cast<int>(windows.size()));
    int number = 0;
    for (const SkinConfig& window : windows)
    {
      {
        const CSettingsGroup entry(*store, wxString::Format(L"Window%i", ++number));
        WriteValue(store, L"Skin", window.m_Skin);
        WriteValue(store, L"Name", window.m_Window);
      }
      m_ActiveSkins.push_back(window);
    }
  }
  // Flushed only after the guard's block has ended, when the store has left "ActiveSkins".
  return Flush();
}

// Changes the flag in the store alone, for the first calendar of exactly this name, case included;
// an unknown id changes nothing.
void CConfig::EnableCalendar(const wxString& id, bool enabled)
{
  // An empty id would match the first group past the end of the list.
  if (id.empty())
    return;
  wxConfigBase* store = config_store::Store();
  const CSettingsGroup list(*store, L"Calendars");
  // The walk ends at the first group without a name, not at "Count".
  for (int n = 1;; ++n)
  {
    const wxString group = wxString::Format(L"Calendar%i", n);
    if (!store->HasGroup(group))
      break;
    wxString name;
    {
      const CSettingsGroup entry(*store, group);
      ReadValue(store, L"Name", name);
      if (name == id)
        WriteValue(store, L"Enabled", enabled);
    }
    // Tested after the inner block so that the entry's group has been left first. `name` is
    // declared outside that block for this test.
    if (name == id || name.empty())
      break;
  }
}
