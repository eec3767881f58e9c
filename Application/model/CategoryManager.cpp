#include "model/CategoryManager.h"

#include <wx/fileconf.h>

CCategoryManager::CCategoryManager() = default;

CCategoryManager::~CCategoryManager()
{
  Clear();
}

void CCategoryManager::Clear()
{
  m_CategorySettings.clear();
  m_CustomCategories.clear();
  m_Config.reset();
}

// TODO: filled in with the category manager.
void CCategoryManager::ReloadCustomCategories()
{
  Clear();
}

const wxArrayString& CCategoryManager::GetCustomCategories(const wxString& skin)
{
  static const wxArrayString empty;
  auto found = m_CustomCategories.find(skin);
  return found == m_CustomCategories.end() ? empty : found->second;
}

// TODO: filled in with the category manager.
wxString CCategoryManager::GetValue(const wxString&, const wxString&, const wxString&,
                                    const wxString* defaultValue)
{
  return defaultValue ? *defaultValue : wxString();
}

void CCategoryManager::ClearCategorySettings(const wxString& skin)
{
  auto found = m_CategorySettings.find(skin);
  if (found != m_CategorySettings.end())
    found->second.clear();
}

void CCategoryManager::AddCategorySetting(const wxString& skin,
                                          std::unique_ptr<CustomCategorySetting> setting)
{
  m_CategorySettings[skin].push_back(std::move(setting));
}

const CCustomCategorySettingArray& CCategoryManager::GetAllCategorySettings(const wxString& skin)
{
  static const CCustomCategorySettingArray empty;
  auto found = m_CategorySettings.find(skin);
  return found == m_CategorySettings.end() ? empty : found->second;
}

// TODO: filled in with the category manager.
wxString CCategoryManager::GetSettingValues(const wxString&, const wxString&)
{
  return wxString();
}

// TODO: filled in with the category manager.
CStringMap CCategoryManager::GetCategoryValues(const wxString&, const wxString&)
{
  return CStringMap();
}

// TODO: filled in with the category manager.
CStringMapMap CCategoryManager::GetAllCategoryValues(const wxString&)
{
  return CStringMapMap();
}

// TODO: filled in with the category manager.
void CCategoryManager::SetCategoryValues(const wxString&, const wxString&, const CStringMap&) {}

// TODO: filled in with the category manager.
void CCategoryManager::SetAllCategoryValues(const wxString&, const CStringMapMap&) {}

// TODO: filled in with the category manager.
CStringSet CCategoryManager::GetRemovedCategories(const wxString&)
{
  return CStringSet();
}

// TODO: filled in with the category manager.
void CCategoryManager::SetRemovedCategories(const wxString&, const CStringSet&) {}

// TODO: filled in with the category manager.
CStringMap CCategoryManager::GetAllCategories()
{
  return CStringMap();
}
