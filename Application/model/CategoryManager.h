// CCategoryManager: the settings that skins declare per category, the user's
// values for them and each skin's removed categories (kept in "categories.ini"
// in the configuration directory), and the list of every known category.
// Owned by the application object, which also hands it the settings and what
// the loaded skins declare; GUI thread only. Before the first reload there is no file: reads
// give empty results and writes do nothing.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "model/SkinCategorySource.h"
#include "util/Collections.h"

class CConfig;
class wxFileConfig;

// One setting that a skin declares for its categories (plain record).
struct CustomCategorySetting
{
  wxString m_Name;  // key in the file; compared with case
  wxString m_Type;  // "text" (when none), "color", "integer", "image" or "list"
  wxString m_Default;
  wxString m_Values;  // the skin's choices, separated by ";"
  wxString m_Description;
  wxString m_Path;  // ends with a path separator
};

// A skin's declared settings in declaration order; owned.
using CCustomCategorySettingArray = std::vector<std::unique_ptr<CustomCategorySetting>>;
// Skin name -> its declared settings.
using CCustomCategorySettingArrayMap =
    std::unordered_map<wxString, CCustomCategorySettingArray, wxStringHash, wxStringEqual>;
// Skin name -> names of the categories that have values in the file.
using CStringListMap = std::unordered_map<wxString, wxArrayString, wxStringHash, wxStringEqual>;

class CCategoryManager
{
public:
  CCategoryManager();
  virtual ~CCategoryManager();

  CCategoryManager(const CCategoryManager&) = delete;
  CCategoryManager& operator=(const CCategoryManager&) = delete;

  void Clear();
  void ReloadCustomCategories();

  // Snapshot of the last reload; an unknown skin gives a shared empty list.
  const wxArrayString& GetCustomCategories(const wxString& skin);
  // `defaultValue` may be null: then the skin's declared default applies.
  wxString GetValue(const wxString& skin, const wxString& category, const wxString& setting,
                    const wxString* defaultValue);
  void ClearCategorySettings(const wxString& skin);
  void AddCategorySetting(const wxString& skin, std::unique_ptr<CustomCategorySetting> setting);
  // An unknown skin gives a shared empty array.
  const CCustomCategorySettingArray& GetAllCategorySettings(const wxString& skin);
  wxString GetSettingValues(const wxString& skin, const wxString& setting);
  CStringMap GetCategoryValues(const wxString& skin, const wxString& category);
  CStringMapMap GetAllCategoryValues(const wxString& skin);
  // Does not write the file to disk.
  void SetCategoryValues(const wxString& skin, const wxString& category, const CStringMap& values);
  // Replaces the skin's whole group (removed categories included) and writes the file.
  void SetAllCategoryValues(const wxString& skin, const CStringMapMap& values);
  CStringSet GetRemovedCategories(const wxString& skin);
  // Replaces the skin's removed categories and writes the file.
  void SetRemovedCategories(const wxString& skin, const CStringSet& removed);
  // The translated names of a GetAllCategories map as a list control shows
  // them: each "&" doubled (a single one would be taken as a mnemonic),
  // sorted by character code.
  static wxArrayString DisplayNames(const CStringMap& categories);
  // Translated name -> stored name of every known category. Without a skin
  // source only the configured categories count; without settings none are
  // configured and every skin's declared categories are read.
  CStringMap GetAllCategories();
  // The user's categories and "ReadSkinCategories"; must outlive the manager
  // or be set again.
  void SetSettings(const CConfig* settings) { m_Settings = settings; }
  // Replaces the source of the loaded skins' categories; null for none.
  void SetSkinCategories(std::unique_ptr<CSkinCategorySource> source) { m_SkinCategories = std::move(source); }

  CCustomCategorySettingArrayMap m_CategorySettings;
  CStringListMap m_CustomCategories;
  std::unique_ptr<wxFileConfig> m_Config;

private:
  std::unique_ptr<CSkinCategorySource> m_SkinCategories;
  const CConfig* m_Settings = nullptr;
};
