#include "config/Config.h"
#include "config/CalendarName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <mutex>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "config/ConfigCalendars.h"
#include "config/ConfigStore.h"
#include "config/ServiceAddresses.h"
#include "config/ComponentTemplate.h"
#include "util/AppPaths.h"
#include "util/LocalIni.h"
#include "util/AtomicFile.h"
#include "util/ImageTools.h"
#include "util/Log.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"

using config_store::LeadingInt;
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

// A store that CreateStore did not make is named as the configuration
// directory's settings file.
wxString StoreFile(wxConfigBase* store)
{
  if (auto* own = dynamic_cast<CSettingsStore*>(store))
    return own->m_File;
  return CAppPaths::Get(PATH_CONFIG) + L"plumetra2.ini";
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

// Every subgroup (or every entry) of the current group, collected first:
// the store's walk breaks when the path changes under it.
wxArrayString Children(wxConfigBase* store, bool groups)
{
  wxArrayString names;
  wxString name;
  long cookie = 0;
  bool more = groups ? store->GetFirstGroup(name, cookie) : store->GetFirstEntry(name, cookie);
  for (; more; more = groups ? store->GetNextGroup(name, cookie) : store->GetNextEntry(name, cookie))
    names.Add(name);
  return names;
}

wxArrayString SubGroups(wxConfigBase* store)
{
  return Children(store, true);
}

wxArrayString Entries(wxConfigBase* store)
{
  return Children(store, false);
}

// Templates and manager columns share the two kind groups.
wxString TemplateKind(bool tasks)
{
  return tasks ? L"Todo" : L"Event";
}

// Walks the groups of the "Event" and then the "Todo" group of a section
// in file order, calling `visit` inside each; missing groups are not made.
void ForEachKindGroup(const wchar_t* section, const std::function<void(bool tasks, const wxString& group)>& visit)
{
  wxConfigBase* store = config_store::Store();
  if (!store->HasGroup(section))
    return;
  const CSettingsGroup sectionGroup(*store, section);
  for (const bool tasks : {false, true})
  {
    const wxString kind = TemplateKind(tasks);
    if (!store->HasGroup(kind))
      continue;
    const CSettingsGroup kindGroup(*store, kind);
    for (const wxString& group : SubGroups(store))
    {
      const CSettingsGroup entered(*store, group);
      visit(tasks, group);
    }
  }
}

// At most this many alarms are read per template.
const int c_MaxTemplateAlarms = 5;

// The path of a skin variable below the root: "Variables", the skin's group,
// the window's group when a window is named, the entry. Each name is escaped
// like a group name, so no name can reach outside its skin's group.
bool VariablePath(const wxString& skin, const wxString& window, const wxString& name, wxString& path)
{
  wxString skinGroup, windowGroup, entry;
  if (!CConfig::EncodeGroupName(skin, skinGroup) || !CConfig::EncodeGroupName(name, entry))
    return false;
  if (!window.empty() && !CConfig::EncodeGroupName(window, windowGroup))
    return false;
  path = L"Variables/" + skinGroup + L"/" + (window.empty() ? wxString() : windowGroup + L"/") + entry;
  return true;
}
}  // namespace

CConfig::CConfig(bool portable) : m_Portable(portable)
{
  Reset();
}

void CConfig::Reset()
{
  Clear();
  m_CustomTodoPositions.clear();
  m_PendingSaves = 0;
  PublishWorkerSettings();
}

namespace
{
CConfig* g_Current = nullptr;  // GUI thread only
}

CConfig::~CConfig()
{
  if (g_Current == this)
    g_Current = nullptr;
  Clear();
}

CConfig* CConfig::Current()
{
  return g_Current;
}

void CConfig::SetCurrent(CConfig* config)
{
  g_Current = config;
  // The image helpers lie below the settings: they learn the scale quality
  // from here for as long as there are settings.
  if (config)
    CImageTools::SetScaleQualitySource([] { return g_Current ? g_Current->m_ScaleQuality.m_Value : 0; });
  else
    CImageTools::SetScaleQualitySource(nullptr);
}

void CConfig::Clear()
{
  InitSettings();
  m_Calendars.Clear();
  m_UnloadedCalendars.clear();
  m_UnloadedKinds.Clear();
  m_Categories.clear();
  m_ActiveSkins.clear();
  m_Hotkeys.clear();
  m_SnoozeTimes.clear();
  m_TodoTemplates.clear();
  m_EventTemplates.clear();
  m_TodoColumns.clear();
  m_EventColumns.clear();
  if (CConfigCalendars* calendars = CConfigCalendars::Current())
    calendars->ClearCalendars();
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
  // A damaged file would trip the toolkit's parser.
  CLocalIni::RepairFile(file);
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

  {
    const CSettingsGroup defaults(*store, L"DefaultSettings");
    ReadAll(wxEmptyString, wxEmptyString);
  }

  ReadOverrides();
  ReadGlobalSettings();
  ReadCalendars();
  ReadHotkeys();
  ReadActiveSkins();
  ReadCustomTodoPositions();
  ReadDerivedLists();
  ReadTemplates();
  ReadManagerColumns();
  CServiceAddresses::Load(*store);

  m_PendingSaves = 0;
  PublishWorkerSettings();
}

void CConfig::ReadOverrides()
{
  wxConfigBase* store = config_store::Store();
  if (!store->HasGroup(L"OverriddenSettings"))
    return;
  const CSettingsGroup overrides(*store, L"OverriddenSettings");
  for (const wxString& first : SubGroups(store))
  {
    const CSettingsGroup firstGroup(*store, first);
    for (const wxString& second : SubGroups(store))
    {
      const CSettingsGroup secondGroup(*store, second);
      ReadAll(CUtil::DecodeForIni(first), CUtil::DecodeForIni(second));
    }
  }
}

void CConfig::ReadGlobalSettings()
{
  wxConfigBase* store = config_store::Store();
  const CSettingsGroup global(*store, L"GlobalSettings");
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
  {
    const CSettingsGroup global(*store, L"GlobalSettings");
    for (CConfigBase* value : m_ValueList) value->Write();
    for (const wchar_t* legacy : {L"TrayShowDuration", L"ResumeDelay", L"StartupDelay"})
    {
      if (store->HasEntry(legacy))
        store->DeleteEntry(legacy, true);
    }
  }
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

bool CConfig::CanWriteStore()
{
  const wxString file = StoreFile(config_store::Store());
  const std::string path(file.fn_str());
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
  {
    CLog::ErrorArgs(L"CConfig::CanWriteStore(): the settings file \"%s\" is not a file", file);
    return false;
  }
  // The write goes to a new file beside the old one: that must be possible.
  std::string probe = wxFileName(file).GetPathWithSep().utf8_string() + ".plumetra2-probe-XXXXXX";
  const int fd = mkstemp(&probe[0]);
  if (fd < 0)
  {
    CLog::ErrorArgs(L"CConfig::CanWriteStore(): no new file can be made beside \"%s\" (error %i)", file, errno);
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  return true;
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
  {
    const CSettingsGroup global(*store, L"GlobalSettings");
    WriteValue(store, L"RefreshStep", step);
  }
  Flush();
  CLog::DebugArgs(L"Refresh step %i", step);
}

int CConfig::GetRefreshStep()
{
  wxConfigBase* store = config_store::Store();
  int step = 0;
  const CSettingsGroup global(*store, L"GlobalSettings");
  ReadValue(store, L"RefreshStep", step);
  return step;
}

int CConfig::GetLanguage()
{
  wxConfigBase* store = config_store::Store();
  wxString name;
  int language = 0;
  {
    const CSettingsGroup global(*store, L"GlobalSettings");
    ReadValue(store, L"LanguageName", name);
    ReadValue(store, L"Language", language);
  }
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
  const CSettingsGroup global(*store, L"GlobalSettings");
  WriteValue(store, L"LanguageName", name);
  WriteValue(store, L"Language", language);
}

// ---- Calendar, hotkey and active-skin lists ----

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

void CConfig::SaveCalendars(CCalendarArray& calendars)
{
  wxConfigBase* store = config_store::Store();
  CConfigCalendars* model = CConfigCalendars::Current();
  for (const wxString& id : m_Calendars)
  {
    bool kept = false;
    for (const CalendarItem& item : calendars) kept = kept || id.IsSameAs(item.m_Name, false);
    wxString group;
    if (kept || !model || !EncodeGroupName(id, group))
      continue;
    for (const wxString& kind : model->GetKindNames()) store->DeleteGroup(kind + L"/" + group);
  }

  store->DeleteGroup(L"Calendars");
  const CSettingsGroup list(*store, L"Calendars");
  int number = 0;
  const auto write = [&](const CalendarItem& item, const wxString& kind) {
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
    for (const CalendarItem& other : calendars) taken = taken || other.m_Name.IsSameAs(item.m_Name, false);
    if (taken)
      CLog::WarningArgs(L"CConfig::SaveCalendars(): \"%s\" is now another calendar's name", item.m_Name);
    else
      write(item, m_UnloadedKinds[i]);
  }
  WriteValue(store, L"Count", number);
}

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
  return Flush();
}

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
    if (name == id || name.empty())
      break;
  }
}

void CConfig::ReadCustomTodoPositions()
{
  wxConfigBase* store = config_store::Store();
  if (!store->HasGroup(L"CustomTodoPositions"))
    return;
  const CSettingsGroup positions(*store, L"CustomTodoPositions");
  for (const wxString& key : Entries(store))
  {
    wxString text;
    ReadValue(store, key, text);
    m_CustomTodoPositions[CUtil::DecodeForIni(key)] = LeadingInt(text);
  }
}

void CConfig::ReadDerivedLists()
{
  for (const wxString& category : CUtil::ParseStrings(m_DefaultCategories.m_Value, L";"))
    m_Categories.insert(category);

  for (wxString part : CUtil::ParseStrings(m_SnoozeTimesText.m_Value, L";"))
  {
    SnoozeTime choice;
    // Only a lower-case "r" marks a time before the target.
    if (part.EndsWith(L"r"))
    {
      part.RemoveLast();
      choice.m_BeforeTarget = true;
    }
    choice.m_Minutes = LeadingInt(part);
    m_SnoozeTimes.push_back(choice);
  }
}

// ---- Templates ----

void CConfig::ReadTemplates()
{
  ForEachKindGroup(L"Templates", [this](bool tasks, const wxString& group) {
    // A later group whose name differs only in case replaces the earlier one.
    (tasks ? m_TodoTemplates : m_EventTemplates)[CUtil::DecodeForIni(group).Lower()] = ReadTemplate();
  });
}

std::unique_ptr<ComponentTemplate> CConfig::ReadTemplate()
{
  wxConfigBase* store = config_store::Store();
  auto t = std::make_unique<ComponentTemplate>();
  ReadValue(store, L"Name", t->m_Name);
  ReadValue(store, L"Summary", t->m_Summary);
  ReadValue(store, L"Location", t->m_Location);
  ReadValue(store, L"Url", t->m_Url);
  ReadValue(store, L"Description", t->m_Description);
  ReadValue(store, L"StartTime", t->m_StartTime);
  ReadValue(store, L"EndTime", t->m_EndTime);
  ReadValue(store, L"Private", t->m_Private);
  ReadValue(store, L"Busy", t->m_Busy);
  ReadValue(store, L"Calendars", t->m_Calendars);
  ReadValue(store, L"Categories", t->m_Categories);
  ReadValue(store, L"AllDayEvent", t->m_AllDayEvent);
  ReadValue(store, L"StartDefined", t->m_StartDefined);
  ReadValue(store, L"DueDefined", t->m_DueDefined);
  ReadValue(store, L"ShowInCalendar", t->m_ShowInCalendar);
  ReadValue(store, L"Priority", t->m_Priority);
  ReadValue(store, L"Status", t->m_Status);
  ReadValue(store, L"Progress", t->m_Progress);
  ReadValue(store, L"Repeat", t->m_Repeat);
  ReadValue(store, L"RepeatCount", t->m_RepeatCount);
  ReadValue(store, L"RepeatType", t->m_RepeatType);
  ReadValue(store, L"WeeklyDays", t->m_WeeklyDays);
  ReadValue(store, L"MonthlySelection", t->m_MonthlySelection);
  ReadValue(store, L"RepeatEnd", t->m_RepeatEnd);
  ReadValue(store, L"RepeatTimes", t->m_RepeatTimes);

  int count = 0;
  ReadValue(store, L"AlarmCount", count);
  count = std::max(0, std::min(count, c_MaxTemplateAlarms));
  for (int n = 1; n <= count; ++n)
  {
    wxString file;
    int noSound = 0, time = 15, choice = 0, method = 0;
    const wxString group = wxString::Format(L"Alarm%i", n);
    // A missing group reads as an alarm of the defaults; entering it would
    // create it in the store.
    if (store->HasGroup(group))
    {
      const CSettingsGroup entered(*store, group);
      ReadValue(store, L"AlarmFile", file);
      ReadValue(store, L"AlarmNoSound", noSound);
      ReadValue(store, L"AlarmTime", time);
      ReadValue(store, L"AlarmChoise", choice);  // the stored key is spelt so
      ReadValue(store, L"AlarmMethod", method);
    }
    t->m_AlarmFile.Add(file);
    t->m_AlarmNoSound.Add(noSound);
    t->m_AlarmTime.Add(time);
    t->m_AlarmChoice.Add(choice);
    t->m_AlarmMethod.Add(method);
  }
  return t;
}

wxArrayString CConfig::GetTemplateArray(bool tasks)
{
  wxArrayString names;
  for (const auto& entry : tasks ? m_TodoTemplates : m_EventTemplates) names.Add(entry.second->m_Name);
  names.Sort();
  return names;
}

void CConfig::AddTemplate(std::unique_ptr<ComponentTemplate> t, bool tasks)
{
  if (!t)
    return;
  wxString group;
  if (!EncodeGroupName(t->m_Name.Lower(), group))
  {
    CLog::WarningArgs(L"CConfig::AddTemplate(): \"%s\" cannot be stored as a template name", t->m_Name);
    return;
  }
  DeleteTemplate(t->m_Name, tasks);
  ComponentTemplate* stored = t.get();
  (tasks ? m_TodoTemplates : m_EventTemplates)[t->m_Name.Lower()] = std::move(t);
  WriteTemplate(stored, tasks);
}

void CConfig::DeleteTemplate(wxString name, bool tasks)
{
  name.MakeLower();
  CTemplateMap& templates = tasks ? m_TodoTemplates : m_EventTemplates;
  auto found = templates.find(name);
  if (found == templates.end())
  {
    CLog::WarningArgs(L"No such template \"%s\"", name);
    return;
  }
  templates.erase(found);

  // The store matches group names without regard to case, so this finds the
  // group whatever case it was written in.
  wxString group;
  if (!EncodeGroupName(name, group))
    return;
  wxConfigBase* store = config_store::Store();
  const wxString kind = TemplateKind(tasks);
  if (store->HasGroup(L"Templates/" + kind))
  {
    const CSettingsGroup templates(*store, L"Templates/" + kind);
    store->DeleteGroup(group);
  }
  Flush();
}

void CConfig::WriteTemplate(ComponentTemplate* t, bool tasks)
{
  wxString group;
  if (!t || !EncodeGroupName(t->m_Name, group))
  {
    CLog::WarningArgs(L"CConfig::WriteTemplate(): \"%s\" cannot be stored as a template name",
                      t ? t->m_Name : wxString());
    return;
  }
  wxConfigBase* store = config_store::Store();
  const CSettingsGroup stored(*store, L"Templates/" + TemplateKind(tasks) + L"/" + group);
  WriteValue(store, L"Name", t->m_Name);
  WriteValue(store, L"Summary", t->m_Summary);
  WriteValue(store, L"Location", t->m_Location);
  WriteValue(store, L"Url", t->m_Url);
  WriteValue(store, L"Description", t->m_Description);
  WriteValue(store, L"StartTime", t->m_StartTime);
  WriteValue(store, L"EndTime", t->m_EndTime);
  WriteValue(store, L"Private", t->m_Private);
  WriteValue(store, L"Busy", t->m_Busy);
  WriteValue(store, L"Calendars", t->m_Calendars);
  WriteValue(store, L"Categories", t->m_Categories);
  WriteValue(store, L"AllDayEvent", t->m_AllDayEvent);
  WriteValue(store, L"StartDefined", t->m_StartDefined);
  WriteValue(store, L"DueDefined", t->m_DueDefined);
  WriteValue(store, L"ShowInCalendar", t->m_ShowInCalendar);
  WriteValue(store, L"Priority", t->m_Priority);
  WriteValue(store, L"Status", t->m_Status);
  WriteValue(store, L"Progress", t->m_Progress);
  WriteValue(store, L"Repeat", t->m_Repeat);
  WriteValue(store, L"RepeatCount", t->m_RepeatCount);
  WriteValue(store, L"RepeatType", t->m_RepeatType);
  WriteValue(store, L"WeeklyDays", t->m_WeeklyDays);
  WriteValue(store, L"MonthlySelection", t->m_MonthlySelection);
  WriteValue(store, L"RepeatEnd", t->m_RepeatEnd);
  WriteValue(store, L"RepeatTimes", t->m_RepeatTimes);

  // Alarms whose number, unit and sound lists disagree are not written at
  // all; a missing method or no-sound entry reads back as 0.
  const size_t count = t->m_AlarmChoice.size();
  if (t->m_AlarmTime.size() == count && t->m_AlarmFile.size() == count)
  {
    WriteValue(store, L"AlarmCount", static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
    {
      const CSettingsGroup alarm(*store, wxString::Format(L"Alarm%i", static_cast<int>(i + 1)));
      WriteValue(store, L"AlarmTime", t->m_AlarmTime[i]);
      WriteValue(store, L"AlarmChoise", t->m_AlarmChoice[i]);
      WriteValue(store, L"AlarmFile", t->m_AlarmFile[i]);
      if (t->m_AlarmMethod.size() > i)
        WriteValue(store, L"AlarmMethod", t->m_AlarmMethod[i]);
      if (t->m_AlarmNoSound.size() > i)
        WriteValue(store, L"AlarmNoSound", t->m_AlarmNoSound[i]);
    }
  }
}

void CConfig::AddCategory(const wxString& name)
{
  m_Categories.insert(name);
}

CStringSet& CConfig::GetCategories()
{
  return m_Categories;
}

// ---- Skin variables, task positions, manager columns, reset ----

wxString CConfig::ReadVariable(const wxString& skin, const wxString& window, const wxString& name)
{
  wxString path;
  wxString value;
  if (!VariablePath(skin, window, name, path))
    return value;
  wxConfigBase* store = config_store::Store();
  if (store->HasEntry(path))
    ReadValue(store, path, value);
  return value;
}

void CConfig::WriteVariable(const wxString& skin, const wxString& window, const wxString& name,
                            const wxString& value)
{
  wxString path;
  if (!VariablePath(skin, window, name, path))
  {
    CLog::WarningArgs(L"CConfig::WriteVariable(): \"%s\" of \"%s\" \"%s\" cannot be stored", name, skin,
                      window);
    return;
  }
  WriteValue(config_store::Store(), path, value);
}

wxLongLong_t CConfig::GetCustomTodoPosition(wxString key)
{
  key.Trim(true);
  auto found = m_CustomTodoPositions.find(key);
  if (found == m_CustomTodoPositions.end())
    return -1;
  return static_cast<wxLongLong_t>(found->second) * 16777216;
}

void CConfig::ReadManagerColumns()
{
  wxConfigBase* store = config_store::Store();
  ForEachKindGroup(L"ManagerColumns", [this, store](bool tasks, const wxString& group) {
    ManagerColumn column;
    column.m_Name = CUtil::DecodeForIni(group);
    ReadValue(store, L"Size", column.m_Size);
    ReadValue(store, L"Type", column.m_Type);
    ReadValue(store, L"Pos", column.m_Position);
    // Columns of equal position keep the file's order.
    CManagerColumnArray& columns = tasks ? m_TodoColumns : m_EventColumns;
    auto before = std::find_if(columns.begin(), columns.end(),
                               [&](const ManagerColumn& other) { return other.m_Position > column.m_Position; });
    columns.insert(before, column);
  });
}

void CConfig::WriteManagerColumns()
{
  wxConfigBase* store = config_store::Store();
  store->DeleteGroup(L"ManagerColumns");
  const CSettingsGroup columns(*store, L"ManagerColumns");
  for (const bool tasks : {false, true})
  {
    const CSettingsGroup kind(*store, TemplateKind(tasks));
    int position = 0;
    for (const ManagerColumn& column : tasks ? m_TodoColumns : m_EventColumns)
    {
      wxString group;
      if (!EncodeGroupName(column.m_Name, group))
      {
        CLog::WarningArgs(L"CConfig::WriteManagerColumns(): \"%s\" cannot be stored as a column name",
                          column.m_Name);
        ++position;
        continue;
      }
      const CSettingsGroup entry(*store, group);
      WriteValue(store, L"Size", column.m_Size);
      WriteValue(store, L"Type", column.m_Type);
      WriteValue(store, L"Pos", position++);
    }
  }
}

void CConfig::ResetAllSettings()
{
  // The store's delete-all removes its file as well.
  config_store::Store()->DeleteAll();
  const wxString file = (CAppPaths::Get(PATH_CONFIG)) + L"plumetra2.ini";
  if (!CAtomicFile::ReplaceStream(file, [](wxOutputStream&) { return true; }, CAtomicFile::c_PrivateMode))
    CLog::ErrorArgs(L"CConfig::ResetAllSettings(): unable to empty the settings file \"%s\"", file);
  m_FirstRun.m_Value = true;
}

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
