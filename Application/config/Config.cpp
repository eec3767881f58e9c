#include "config/Config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "config/ConfigCalendars.h"
#include "config/ConfigGroups.h"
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
using config_groups::Entries;
using config_groups::SubGroups;

int CConfig::c_FlushRetryDelayMs = 500;

namespace
{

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
  CLocalIni::NoteSave(StoreFile(store), written);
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
