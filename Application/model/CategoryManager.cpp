/*
 * Stores, for each skin, a set of categories and their setting values in one ini file, as nested
 * groups with one key per setting. The list of categories is read into memory on reload, while
 * values are read from the open file object at each call. Names are encoded on the way into the
 * file and decoded on the way out, so callers see only plain names. The settings a skin declares
 * live in memory alone and supply defaults and permitted values. Names from the settings, the
 * skins and the file are finally merged into one translated list.
 */
#include "model/CategoryManager.h"

#include <wx/fileconf.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "util/AppPaths.h"
#include "util/LocalIni.h"
#include "util/Log.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"

namespace
{
// Sits beside the category groups inside a skin's group, so the reload has to skip it when it
// lists categories.
const wchar_t* const c_Removed = L"RemovedCategories";

// Skin, category and setting names come from skins and from the user: each
// becomes one group or key of the file, with "/" escaped, and a name that
// would step into another group ("." or "..") is refused.
bool GroupPath(const wxString& skin, const wxString& category, wxString& path)
{
  wxString skinGroup, categoryGroup;
  if (!CConfig::EncodeGroupName(skin, skinGroup) || !CConfig::EncodeGroupName(category, categoryGroup))
  {
    CLog::WarningArgs(L"CCategoryManager: the category \"%s\" of the skin \"%s\" cannot be stored in the file",
                      category, skin);
    return false;
  }
  path = L"/" + skinGroup + L"/" + categoryGroup;
  return true;
}

// Every entry of the current group: decoded key -> value.
CStringMap ReadEntries(wxFileConfig& file)
{
  CStringMap entries;
  wxString key;
  long index = 0;
  // The file is asked with the key as stored; only the map's key is decoded.
  for (bool more = file.GetFirstEntry(key, index); more; more = file.GetNextEntry(key, index))
    file.Read(key, &entries[CUtil::DecodeForIni(key)], wxString());
  return entries;
}

// Write and DeleteGroup change only the configuration in memory; this brings the changes to disk.
void Flush(wxFileConfig& file)
{
  if (!file.Flush())
    CLog::Error(L"CCategoryManager: unable to write the category file");
}
}  // namespace

CCategoryManager::CCategoryManager() = default;

CCategoryManager::~CCategoryManager()
{
  Clear();
}

// Drops the declared settings too. As a reload starts here, skins have to declare their settings
// after it, not before.
void CCategoryManager::Clear()
{
  m_CategorySettings.clear();
  m_CustomCategories.clear();
  m_Config.reset();
}

void CCategoryManager::ReloadCustomCategories()
{
  Clear();
  const wxString path = CAppPaths::Get(PATH_CONFIG) + L"categories.ini";
  CLog::MessageArgs(L"Category file: %s", path);
  m_Config = CLocalIni::Open(path, CLocalIni::EXPAND_ENVIRONMENT);
  // The skin names are collected first: the loop below moves the current group and reuses the same
  // name and index, which would upset an enumeration still running.
  wxArrayString skins;
  wxString group;
  long index = 0;
  for (bool more = m_Config->GetFirstGroup(group, index); more; more = m_Config->GetNextGroup(group, index))
    skins.Add(group);
  for (const wxString& skin : skins)
  {
    const CSettingsGroup skinGroup(*m_Config, L"/" + skin);
    wxArrayString categories;
    for (bool more = m_Config->GetFirstGroup(group, index); more; more = m_Config->GetNextGroup(group, index))
    {
      if (group != c_Removed)
        categories.Add(CUtil::DecodeForIni(group));
    }
    // A skin whose group holds no categories still gets an entry, with an empty list.
    m_CustomCategories[CUtil::DecodeForIni(skin)] = categories;
  }
}

// The reference points into the map or to the shared empty list; a reload invalidates the former.
const wxArrayString& CCategoryManager::GetCustomCategories(const wxString& skin)
{
  static const wxArrayString empty;
  auto found = m_CustomCategories.find(skin);
  return found == m_CustomCategories.end() ? empty : found->second;
}

// The stored value wins, then the caller's default, then the default the skin declares, then an
// empty string. A pointer to an empty string counts as a default and keeps the declared one from
// being used.
wxString CCategoryManager::GetValue(const wxString& skin, const wxString& category, const wxString& setting,
                                    const wxString* defaultValue)
{
  wxString fallback;
  if (defaultValue)
    fallback = *defaultValue;
  else
  {
    for (const auto& declared : GetAllCategorySettings(skin))
    {
      if (declared->m_Name == setting)
      {
        fallback = declared->m_Default;
        break;
      }
    }
  }
  // Entering a missing group would create it: a lookup leaves the groups
  // as they were.
  wxString path, key;
  if (!m_Config || !GroupPath(skin, category, path) || !CConfig::EncodeGroupName(setting, key) ||
      !m_Config->HasGroup(path))
    return fallback;
  const CSettingsGroup group(*m_Config, path);
  wxString value;
  m_Config->Read(key, &value, fallback);
  return value;
}

void CCategoryManager::ClearCategorySettings(const wxString& skin)
{
  auto found = m_CategorySettings.find(skin);
  if (found != m_CategorySettings.end())
    found->second.clear();
}

// Takes ownership and ignores null. Of two settings with the same name both are kept, and lookups
// by name find the first.
void CCategoryManager::AddCategorySetting(const wxString& skin, std::unique_ptr<CustomCategorySetting> setting)
{
  if (setting)
    m_CategorySettings[skin].push_back(std::move(setting));
}

const CCustomCategorySettingArray& CCategoryManager::GetAllCategorySettings(const wxString& skin)
{
  static const CCustomCategorySettingArray empty;
  auto found = m_CategorySettings.find(skin);
  return found == m_CategorySettings.end() ? empty : found->second;
}

wxString CCategoryManager::GetSettingValues(const wxString& skin, const wxString& setting)
{
  for (const auto& declared : GetAllCategorySettings(skin))
  {
    if (declared->m_Name == setting)
      return declared->m_Values;
  }
  return wxString();
}

// Gives only what the file holds: declared defaults are not filled in.
CStringMap CCategoryManager::GetCategoryValues(const wxString& skin, const wxString& category)
{
  wxString path;
  if (!m_Config || !GroupPath(skin, category, path) || !m_Config->HasGroup(path))
    return CStringMap();
  const CSettingsGroup group(*m_Config, path);
  return ReadEntries(*m_Config);
}

CStringMapMap CCategoryManager::GetAllCategoryValues(const wxString& skin)
{
  CStringMapMap all;
  for (const wxString& category : GetCustomCategories(skin)) all[category] = GetCategoryValues(skin, category);
  return all;
}

// Adds to or overwrites what the group holds; keys absent from the values stay. Nothing is flushed
// here, which is left to the caller.
void CCategoryManager::SetCategoryValues(const wxString& skin, const wxString& category, const CStringMap& values)
{
  wxString path;
  if (!m_Config || !GroupPath(skin, category, path))
    return;
  const CSettingsGroup group(*m_Config, path);
  for (const auto& pair : values)
  {
    wxString key;
    if (CConfig::EncodeGroupName(pair.first, key))
      m_Config->Write(key, pair.second);
    else
      CLog::WarningArgs(L"CCategoryManager: the setting \"%s\" cannot be stored in the file", pair.first);
  }
}

// Deleting the skin's group drops categories missing from the new values, but also its set of
// removed categories, so that set must be written after this call. The list in memory stays as it
// was until the next reload.
void CCategoryManager::SetAllCategoryValues(const wxString& skin, const CStringMapMap& values)
{
  wxString skinGroup;
  if (!m_Config || !CConfig::EncodeGroupName(skin, skinGroup))
    return;
  m_Config->DeleteGroup(L"/" + skinGroup);
  for (const auto& pair : values) SetCategoryValues(skin, pair.first, pair.second);
  Flush(*m_Config);
}

CStringSet CCategoryManager::GetRemovedCategories(const wxString& skin)
{
  CStringSet removed;
  wxString path;
  if (!m_Config || !GroupPath(skin, c_Removed, path) || !m_Config->HasGroup(path))
    return removed;
  const CSettingsGroup group(*m_Config, path);
  for (const auto& pair : ReadEntries(*m_Config)) removed.insert(pair.first);
  return removed;
}

void CCategoryManager::SetRemovedCategories(const wxString& skin, const CStringSet& removed)
{
  wxString path;
  if (!m_Config || !GroupPath(skin, c_Removed, path))
    return;
  // Without this, names no longer in the set would stay removed.
  m_Config->DeleteGroup(path);
  {
    const CSettingsGroup group(*m_Config, path);
    for (const wxString& name : removed)
    {
      wxString key;
      if (CConfig::EncodeGroupName(name, key))
        m_Config->Write(key, L"1");
    }
  }
  Flush(*m_Config);
}

CStringMap CCategoryManager::GetAllCategories()
{
  CStringSet names;
  if (m_Settings)
    names = m_Settings->m_Categories;
  // The union of every skin's removed set: filtering by the last skin's set
  // alone would make the list depend on the order of the skin map.
  CStringSet removedAnywhere;
  if (m_SkinCategories)
  {
    const bool readSkinCategories = !m_Settings || m_Settings->m_ReadSkinCategories.m_Value;
    for (const CSkinCategorySource::SkinCategories& skin : m_SkinCategories->GetSkinCategories(readSkinCategories))
    {
      for (const wxString& name : skin.m_Declared) names.insert(name);
      const CStringSet removed = GetRemovedCategories(skin.m_Skin);
      for (const wxString& name : GetCustomCategories(skin.m_Skin))
      {
        if (removed.count(name) == 0)
          names.insert(name);
      }
      // A removal in one skin hides the name everywhere: if one skin stores "Work" and another has
      // removed it, "Work" enters the names above but is dropped below, even when the settings
      // list it too.
      removedAnywhere.insert(removed.begin(), removed.end());
    }
  }
  CStringMap result;
  for (const wxString& name : names)
  {
    // Keyed by translation, so of two names translated alike only the one visited last remains.
    if (removedAnywhere.count(name) == 0)
      result[wxGetTranslation(name)] = name;
  }
  return result;
}

wxArrayString CCategoryManager::DisplayNames(const CStringMap& categories)
{
  wxArrayString names;
  for (const auto& entry : categories)
  {
    wxString name = entry.first;
    // A single "&" in a wxWidgets label marks the shortcut letter, so "R&D" becomes "R&&D" to show
    // as written. The results are therefore for display, not for looking up the map.
    name.Replace(L"&", L"&&");
    names.Add(name);
  }
  names.Sort();
  return names;
}
