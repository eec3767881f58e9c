#include "config/Config.h"

#include <mutex>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "config/ConfigStore.h"
#include "dialogs/ComponentTemplate.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "shell/Log.h"
#include "shell/Plumetra.h"
#include "util/Util.h"

using config_store::ReadValue;
using config_store::WriteValue;

int CConfig::c_FlushRetryDelayMs = 500;

namespace
{
// A "Count" read from the file bounds a loop; a damaged file must not make
// the load run (and make groups) for billions of entries.
const int c_MaxListCount = 1000;

// The store CreateStore makes; it keeps its file's path so that a failed
// write can name it.
class CSettingsStore : public wxFileConfig
{
public:
  explicit CSettingsStore(const wxString& file)
      : wxFileConfig(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE,
                     wxConvAuto()),
        m_File(file)
  {
  }

  const wxString m_File;
};

wxString StoreFile(wxConfigBase* store)
{
  if (auto* own = dynamic_cast<CSettingsStore*>(store))
    return own->m_File;
  return wxTheApp ? wxGetApp().m_ConfigFile : wxString();
}

CCalendarManager* CalendarManager()
{
  return wxTheApp ? wxGetApp().m_CalendarManager.get() : nullptr;
}

std::mutex g_WorkerMutex;
WorkerSettings g_WorkerSettings;

int ReadCount(wxConfigBase* store, const wchar_t* section)
{
  int count = 0;
  ReadValue(store, L"Count", count);
  if (count > c_MaxListCount)
  {
    CLog::WarningArgs(L"CConfig::Load(): \"%s\" claims %i entries; only the first %i are read", section,
                      count, c_MaxListCount);
    count = c_MaxListCount;
  }
  return count;
}

// Every subgroup of the current group, collected first: the store's group
// walk breaks when the path changes under it.
wxArrayString SubGroups(wxConfigBase* store)
{
  wxArrayString names;
  wxString name;
  long cookie = 0;
  for (bool more = store->GetFirstGroup(name, cookie); more; more = store->GetNextGroup(name, cookie))
    names.Add(name);
  return names;
}
}  // namespace

CConfig::CConfig(bool portable) : m_Portable(portable)
{
  Clear();
  m_PendingSaves = 0;
  PublishWorkerSettings();
}

CConfig::~CConfig()
{
  Clear();
}

void CConfig::Clear()
{
  InitSettings();
  m_SkinLanguages.Clear();
  m_Calendars.Clear();
  m_Categories.clear();
  m_ActiveSkins.clear();
  m_Hotkeys.clear();
  m_SnoozeTimes.clear();
  m_TodoTemplates.clear();
  m_EventTemplates.clear();
  m_TodoColumns.clear();
  m_EventColumns.clear();
  if (CCalendarManager* manager = CalendarManager())
    manager->Clear(wxEmptyString, true);
}

void CConfig::ReadAll(const wxString& group, const wxString& name)
{
  for (CConfigBase* setting : m_SettingList) setting->Read(group, name);
  // Header formats are date formats full of "%" codes and may hold a "$":
  // they are taken as written.
  wxConfigBase* store = config_store::Store();
  store->SetExpandEnvVars(false);
  m_EventListHeaderFormat.Read(group, name);
  m_TodoListHeaderFormat.Read(group, name);
  store->SetExpandEnvVars(true);
}

// ---- Settings file ----

std::unique_ptr<wxFileConfig> CConfig::CreateStore(const wxString& file)
{
  const wxString folder = wxFileName(file).GetPath();
  if (!folder.empty() && !wxFileName::DirExists(folder))
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
  auto store = std::make_unique<CSettingsStore>(file);
  // The file holds stored secrets: whatever the process umask, a file the
  // store creates is the owner's only.
  store->SetUmask(0077);
  return store;
}

bool CConfig::EncodeGroupName(const wxString& name, wxString& group)
{
  return config_store::EncodeGroupName(name, group);
}

void CConfig::Load()
{
  Clear();
  wxConfigBase* store = config_store::Store();

  store->SetPath(L"DefaultSettings");
  ReadAll(wxEmptyString, wxEmptyString);
  store->SetPath(L"..");

  ReadOverrides();
  ReadGlobalSettings();
  ReadCalendars();
  ReadHotkeys();
  ReadActiveSkins();
  ReadCustomTodoPositions();
  ReadDerivedLists();
  ReadTemplates();
  ReadManagerColumns();

  m_PendingSaves = 0;
  PublishWorkerSettings();
}

void CConfig::ReadOverrides()
{
  wxConfigBase* store = config_store::Store();
  if (!store->HasGroup(L"OverriddenSettings"))
    return;
  store->SetPath(L"OverriddenSettings");
  for (const wxString& first : SubGroups(store))
  {
    store->SetPath(first);
    for (const wxString& second : SubGroups(store))
    {
      store->SetPath(second);
      ReadAll(CUtil::DecodeForIni(first), CUtil::DecodeForIni(second));
      store->SetPath(L"..");
    }
    store->SetPath(L"..");
  }
  store->SetPath(L"..");
}

void CConfig::ReadGlobalSettings()
{
  wxConfigBase* store = config_store::Store();
  store->SetPath(L"GlobalSettings");
  for (CConfigBase* value : m_ValueList) value->Read();

  // Older files kept these three in milliseconds; they are read once and
  // deleted by the next full save.
  const struct
  {
    const wchar_t* key;
    CConfigValue<int>* seconds;
  } legacy[] = {{L"TrayShowDuration", &m_TrayShowDurationSecs},
                {L"ResumeDelay", &m_ResumeDelaySecs},
                {L"StartupDelay", &m_StartupDelaySecs}};
  for (const auto& entry : legacy)
  {
    int milliseconds = 0;
    // An unreadable legacy entry (or a group of that name) must not turn the
    // seconds value into itself divided by 1000: the seconds key decides.
    if (store->Exists(entry.key) && ReadValue(store, entry.key, milliseconds))
      entry.seconds->m_Value = milliseconds / 1000;
    else
      entry.seconds->Read();
  }

  // Format texts are taken as written (see ReadAll).
  store->SetExpandEnvVars(false);
  m_DateFormat.Read();
  m_TimeFormat.Read();
  m_TooltipFormat.Read();
  store->SetExpandEnvVars(true);
  store->SetPath(L"..");
}

bool CConfig::Save(bool now)
{
  if (!now)
  {
    ++m_PendingSaves;
    return true;
  }
  wxConfigBase* store = config_store::Store();
  for (CConfigBase* setting : m_SettingList) setting->Write();
  m_FirstRun.m_Value = false;
  store->SetPath(L"GlobalSettings");
  for (CConfigBase* value : m_ValueList) value->Write();
  for (const wchar_t* legacy : {L"TrayShowDuration", L"ResumeDelay", L"StartupDelay"})
  {
    if (store->HasEntry(legacy))
      store->DeleteEntry(legacy, true);
  }
  store->SetPath(L"..");
  const bool written = Flush();
  m_PendingSaves = 0;
  PublishWorkerSettings();
  return written;
}

bool CConfig::SaveIfSettled(int& noted)
{
  if (m_PendingSaves != 0 && m_PendingSaves == noted)
  {
    Save(true);
    noted = 0;
    return true;
  }
  noted = m_PendingSaves;
  return false;
}

bool CConfig::Flush()
{
  wxStopWatch watch;
  wxConfigBase* store = config_store::Store();
  bool written = store->Flush();
  if (!written)
  {
    CLog::Debug(L"Flushing failed. Waiting a while and trying again.");
    wxMilliSleep(c_FlushRetryDelayMs);
    written = store->Flush();
    if (!written)
      CLog::Debug(L"Flushing failed again.");
  }
  CLog::DebugArgs(L"Flushed the config to disk (time: %i)", static_cast<int>(watch.TimeInMicro().GetValue() / 1000));
  if (!written)
    CLog::ErrorArgs(L"CConfig::Flush(): unable to write the settings file \"%s\"", StoreFile(store));
  return written;
}

// ---- Values worker threads read ----

WorkerSettings CConfig::GetWorkerSettings()
{
  std::lock_guard<std::mutex> lock(g_WorkerMutex);
  return g_WorkerSettings;
}

void CConfig::PublishWorkerSettings()
{
  WorkerSettings values;
  values.m_ProxyServer = m_ProxyServer.m_Value;
  values.m_ProxyUser = m_ProxyUser.m_Value;
  values.m_ProxyPassword = m_ProxyPassword.m_Value;
  values.m_ProxyType = m_ProxyType.m_Value;
  values.m_RetryIfProxyFails = m_RetryIfProxyFails.m_Value;
  values.m_SimultaneousTransfer = m_SimultaneousTransfer.m_Value;
  values.m_StartupDelaySecs = m_StartupDelaySecs.m_Value;
  std::lock_guard<std::mutex> lock(g_WorkerMutex);
  g_WorkerSettings = std::move(values);
}

// ---- Refresh step and language ----

void CConfig::SetRefreshStep(int step)
{
  wxConfigBase* store = config_store::Store();
  store->SetPath(L"GlobalSettings");
  WriteValue(store, L"RefreshStep", step);
  store->SetPath(L"..");
  Flush();
  CLog::DebugArgs(L"Refresh step %i", step);
}

int CConfig::GetRefreshStep()
{
  wxConfigBase* store = config_store::Store();
  int step = 0;
  store->SetPath(L"GlobalSettings");
  ReadValue(store, L"RefreshStep", step);
  store->SetPath(L"..");
  return step;
}

int CConfig::GetLanguage()
{
  wxConfigBase* store = config_store::Store();
  wxString name;
  int language = 0;
  store->SetPath(L"GlobalSettings");
  ReadValue(store, L"LanguageName", name);
  ReadValue(store, L"Language", language);
  store->SetPath(L"..");
  // The toolkit renumbers its languages between versions; the name stays.
  if (!name.empty())
  {
    if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name))
      return info->Language;
  }
  return language;
}

void CConfig::SetLanguage(int language)
{
  // The toolkit answers the system's language for the default one, which
  // would then win over the 0 stored beside it.
  const wxString name =
      language == wxLANGUAGE_DEFAULT ? wxString() : wxLocale::GetLanguageCanonicalName(language);
  wxConfigBase* store = config_store::Store();
  store->SetPath(L"GlobalSettings");
  WriteValue(store, L"LanguageName", name);
  WriteValue(store, L"Language", language);
  store->SetPath(L"..");
}

// ---- Calendar, hotkey and active-skin lists ----

void CConfig::ReadCalendars()
{
  wxConfigBase* store = config_store::Store();
  store->SetPath(L"Calendars");
  const int count = ReadCount(store, L"Calendars");
  for (int i = 1; i <= count; ++i)
  {
    CalendarItem item;
    wxString kind;
    const wxString group = wxString::Format(L"Calendar%i", i);
    if (store->HasGroup(group))
    {
      store->SetPath(group);
      ReadValue(store, L"Name", item.m_Name);
      ReadValue(store, L"Plugin", kind);
      ReadValue(store, L"Enabled", item.m_Enabled);
      ReadValue(store, L"ReadOnly", item.m_ReadOnly);
      ReadValue(store, L"SuppressAlarms", item.m_SuppressAlarms);
      ReadValue(store, L"DefaultAlarm", item.m_DefaultAlarm);
      ReadValue(store, L"VisualCategory", item.m_VisualCategory);
      ReadValue(store, L"TimeOffset", item.m_TimeOffset);
      ReadValue(store, L"TimeZone", item.m_TimeZone);
      store->SetPath(L"..");
    }
    // The handler enters its own group relative to the root.
    store->SetPath(L"..");

    // An id that cannot name a group would let the handler's settings
    // address some other group of the file.
    wxString unused;
    CCalendarManager* manager = CalendarManager();
    CCalendarHandler* handler = manager && EncodeGroupName(item.m_Name, unused)
                                    ? manager->CreateHandler(item.m_Name, kind)
                                    : nullptr;
    if (!handler)
      CLog::WarningArgs(L"Unable to create handler for \"%s\"", item.m_Name);
    else
    {
      handler->SetEnabled(item.m_Enabled);
      handler->m_ReadOnly = item.m_ReadOnly;
      handler->m_IgnoreAlarms = item.m_SuppressAlarms;
      handler->m_VisualCategory = item.m_VisualCategory;
      handler->m_TimeOffset = item.m_TimeOffset;
      handler->m_TimeZone = item.m_TimeZone;
      handler->m_DefaultAlarm = item.m_DefaultAlarm;
      handler->Initialize(nullptr);
      m_Calendars.Add(item.m_Name);
    }
    store->SetPath(L"Calendars");
  }
  store->SetPath(L"..");
}

void CConfig::ReadHotkeys()
{
  wxConfigBase* store = config_store::Store();
  store->SetPath(L"Hotkeys");
  const int count = ReadCount(store, L"Hotkeys");
  for (int i = 1; i <= count; ++i)
  {
    HotkeyDefinition hotkey;
    const wxString group = wxString::Format(L"Hotkey%i", i);
    if (store->HasGroup(group))
    {
      store->SetPath(group);
      ReadValue(store, L"KeyCode", hotkey.m_KeyCode);
      ReadValue(store, L"Modifier", hotkey.m_Modifier);
      ReadValue(store, L"Function", hotkey.m_Function);
      store->SetPath(L"..");
    }
    m_Hotkeys.push_back(hotkey);
  }
  store->SetPath(L"..");
}

void CConfig::ReadActiveSkins()
{
  wxConfigBase* store = config_store::Store();
  store->SetPath(L"ActiveSkins");
  const int count = ReadCount(store, L"ActiveSkins");
  for (int i = 1; i <= count; ++i)
  {
    SkinConfig window;
    const wxString group = wxString::Format(L"Window%i", i);
    if (store->HasGroup(group))
    {
      store->SetPath(group);
      ReadValue(store, L"Skin", window.m_Skin);
      ReadValue(store, L"Name", window.m_Window);
      store->SetPath(L"..");
    }
    m_ActiveSkins.push_back(window);
  }
  store->SetPath(L"..");
}

void CConfig::SaveCalendars(CCalendarArray& calendars)
{
  wxConfigBase* store = config_store::Store();
  CPluginManager* plugins = wxTheApp ? wxGetApp().m_PluginManager.get() : nullptr;
  for (const wxString& id : m_Calendars)
  {
    bool kept = false;
    for (const CalendarItem& item : calendars) kept = kept || id.IsSameAs(item.m_Name, false);
    wxString group;
    if (kept || !plugins || !EncodeGroupName(id, group))
      continue;
    for (const auto& plugin : plugins->GetPlugins()) store->DeleteGroup(plugin->m_Name + L"/" + group);
  }

  store->DeleteGroup(L"Calendars");
  store->SetPath(L"Calendars");
  WriteValue(store, L"Count", static_cast<int>(calendars.size()));
  int number = 0;
  for (const CalendarItem& item : calendars)
  {
    store->SetPath(wxString::Format(L"Calendar%i", ++number));
    WriteValue(store, L"Name", item.m_Name);
    WriteValue(store, L"Plugin", item.m_Handler ? item.m_Handler->m_KindName : wxString());
    WriteValue(store, L"Enabled", item.m_Enabled);
    WriteValue(store, L"ReadOnly", item.m_ReadOnly);
    WriteValue(store, L"SuppressAlarms", item.m_SuppressAlarms);
    WriteValue(store, L"DefaultAlarm", item.m_DefaultAlarm);
    WriteValue(store, L"VisualCategory", item.m_VisualCategory);
    WriteValue(store, L"TimeOffset", item.m_TimeOffset);
    WriteValue(store, L"TimeZone", item.m_TimeZone);
    store->SetPath(L"..");
  }
  store->SetPath(L"..");
}

void CConfig::SaveHotkeys(CHotkeyArray& hotkeys)
{
  wxConfigBase* store = config_store::Store();
  store->DeleteGroup(L"Hotkeys");
  store->SetPath(L"Hotkeys");
  WriteValue(store, L"Count", static_cast<int>(hotkeys.size()));
  int number = 0;
  for (const HotkeyDefinition& hotkey : hotkeys)
  {
    store->SetPath(wxString::Format(L"Hotkey%i", ++number));
    WriteValue(store, L"KeyCode", hotkey.m_KeyCode);
    WriteValue(store, L"Modifier", hotkey.m_Modifier);
    WriteValue(store, L"Function", hotkey.m_Function);
    store->SetPath(L"..");
  }
  store->SetPath(L"..");
}

bool CConfig::SaveActiveSkins(CSkinConfigArray& windows)
{
  wxConfigBase* store = config_store::Store();
  store->DeleteGroup(L"ActiveSkins");
  m_ActiveSkins.clear();
  store->SetPath(L"ActiveSkins");
  WriteValue(store, L"Count", static_cast<int>(windows.size()));
  int number = 0;
  for (const SkinConfig& window : windows)
  {
    store->SetPath(wxString::Format(L"Window%i", ++number));
    WriteValue(store, L"Skin", window.m_Skin);
    WriteValue(store, L"Name", window.m_Window);
    store->SetPath(L"..");
    m_ActiveSkins.push_back(window);
  }
  store->SetPath(L"..");
  return Flush();
}

void CConfig::EnableCalendar(const wxString& id, bool enabled)
{
  // An empty id would match the first group past the end of the list.
  if (id.empty())
    return;
  wxConfigBase* store = config_store::Store();
  store->SetPath(L"Calendars");
  // The walk ends at the first group without a name, not at "Count".
  for (int n = 1;; ++n)
  {
    const wxString group = wxString::Format(L"Calendar%i", n);
    if (!store->HasGroup(group))
      break;
    wxString name;
    store->SetPath(group);
    ReadValue(store, L"Name", name);
    if (name == id)
      WriteValue(store, L"Enabled", enabled);
    store->SetPath(L"..");
    if (name == id || name.empty())
      break;
  }
  store->SetPath(L"..");
}

// TODO: filled in with the manual task positions (read step of Load).
void CConfig::ReadCustomTodoPositions() {}

// TODO: filled in with the categories and snooze choices (read step of Load).
void CConfig::ReadDerivedLists() {}

// TODO: filled in with the templates (read step of Load).
void CConfig::ReadTemplates() {}

// TODO: filled in with the manager columns (read step of Load).
void CConfig::ReadManagerColumns() {}

// TODO: filled in with the templates.
std::unique_ptr<ComponentTemplate> CConfig::ReadTemplate()
{
  return nullptr;
}

// TODO: filled in with the templates.
wxArrayString CConfig::GetTemplateArray(bool)
{
  return wxArrayString();
}

// TODO: filled in with the templates.
void CConfig::AddTemplate(std::unique_ptr<ComponentTemplate>, bool) {}

// TODO: filled in with the templates.
void CConfig::DeleteTemplate(wxString, bool) {}

// TODO: filled in with the templates.
void CConfig::WriteTemplate(ComponentTemplate*, bool) {}

void CConfig::AddCategory(const wxString& name)
{
  m_Categories.insert(name);
}

CStringSet& CConfig::GetCategories()
{
  return m_Categories;
}

// TODO: filled in with the skin variables.
wxString CConfig::ReadVariable(const wxString&, const wxString&, const wxString&)
{
  return wxString();
}

// TODO: filled in with the skin variables.
void CConfig::WriteVariable(const wxString&, const wxString&, const wxString&, const wxString&) {}

// TODO: filled in with the manual task positions.
wxLongLong_t CConfig::GetCustomTodoPosition(wxString)
{
  return -1;
}

// TODO: filled in with the manager columns.
void CConfig::WriteManagerColumns() {}

// TODO: filled in with the settings reset.
void CConfig::ResetAllSettings() {}

void CConfig::SetDialogPosition(const wxString& first, const wxString& second, const wxPoint& position)
{
  m_WindowPositionX.Set(first, second, position.x);
  m_WindowPositionY.Set(first, second, position.y);
}

wxPoint CConfig::GetDialogPosition(const wxString& first, const wxString& second)
{
  return wxPoint(m_WindowPositionX.Get(first, second), m_WindowPositionY.Get(first, second));
}

void CConfig::SetDialogSize(const wxString& first, const wxString& second, const wxSize& size)
{
  m_WindowSizeX.Set(first, second, size.GetWidth());
  m_WindowSizeY.Set(first, second, size.GetHeight());
}

wxSize CConfig::GetDialogSize(const wxString& first, const wxString& second)
{
  return wxSize(m_WindowSizeX.Get(first, second), m_WindowSizeY.Get(first, second));
}

void CConfig::SetDefaultPath(const wxString& kind, const wxString& folder)
{
  m_DefaultPath.Set(L"Path", kind, folder);
}

wxString CConfig::GetDefaultPath(const wxString& kind)
{
  return m_DefaultPath.Get(L"Path", kind);
}

void CConfig::SetTodoListSorting(const wxString& skin, const wxString& window, eTodoListSorting sorting,
                                 bool primary)
{
  (primary ? m_TodoListSorting : m_TodoListSorting2).Set(skin, window, sorting);
}

eTodoListSorting CConfig::GetTodoListSorting(const wxString& skin, const wxString& window, bool primary)
{
  const int value = (primary ? m_TodoListSorting : m_TodoListSorting2).Get(skin, window);
  // The number comes from the file; one that names no order sorts alphabetically.
  if (value < TODO_SORT_ALPHABETICAL || value > TODO_SORT_CUSTOM)
    return TODO_SORT_ALPHABETICAL;
  return static_cast<eTodoListSorting>(value);
}
