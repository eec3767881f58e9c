#include "config/ConfigSetting.h"

#include <wx/config.h>

#include "config/ConfigStore.h"
#include "util/Log.h"
#include "util/SettingsGroup.h"

template <typename T>
CConfigSetting<T>::CConfigSetting() = default;

template <typename T>
CConfigSetting<T>::~CConfigSetting()
{
  // Unlinked one by one so that a long list does not recurse.
  while (m_Values) m_Values = std::move(m_Values->m_Next);
}

template <typename T>
void CConfigSetting<T>::Init(const wxString& key, T defaultValue)
{
  Touch();
  m_Key = key;
  m_Default = defaultValue;
  m_Value = defaultValue;
  while (m_Values) m_Values = std::move(m_Values->m_Next);
}

template <typename T>
T CConfigSetting<T>::Get(const wxString& group, const wxString& name) const
{
  if (name.empty())
    return m_Value;
  // The exact pair wins wherever it stands; an empty group serves every
  // group of that name.
  const T* fallback = &m_Value;
  for (const Values* node = m_Values.get(); node; node = node->m_Next.get())
  {
    if (node->m_Name != name)
      continue;
    if (node->m_Group == group)
      return node->m_Value;
    if (node->m_Group.empty())
      fallback = &node->m_Value;
  }
  return *fallback;
}

template <typename T>
void CConfigSetting<T>::Set(const wxString& group, const wxString& name, T value)
{
  Touch();
  if (name.empty())
  {
    m_Value = value;
    return;
  }
  // An empty group is kept in memory only (Write has no place for it).
  wxString unused;
  if ((!group.empty() && !config_store::EncodeGroupName(group, unused)) ||
      !config_store::EncodeGroupName(name, unused))
  {
    CLog::WarningArgs(L"\"%s\" / \"%s\" cannot name a settings group; \"%s\" is not set for it",
                      group, name, m_Key);
    return;
  }
  for (Values* node = m_Values.get(); node; node = node->m_Next.get())
  {
    if (node->m_Group == group && node->m_Name == name)
    {
      node->m_Value = value;
      return;
    }
  }
  auto node = std::make_unique<Values>();
  node->m_Value = value;
  node->m_Group = group;
  node->m_Name = name;
  node->m_Next = std::move(m_Values);
  m_Values = std::move(node);
}

template <typename T>
bool CConfigSetting<T>::HasValue(const wxString& group, const wxString& name) const
{
  for (const Values* node = m_Values.get(); node; node = node->m_Next.get())
  {
    if (node->m_Group == group && node->m_Name == name)
      return true;
  }
  return false;
}

template <typename T>
void CConfigSetting<T>::Clear(const wxString& group, const wxString& name)
{
  if (name.empty())
    return;
  std::unique_ptr<Values>* link = &m_Values;
  while (*link && !((*link)->m_Group == group && (*link)->m_Name == name)) link = &(*link)->m_Next;
  if (!*link)
    return;
  Touch();
  std::unique_ptr<Values> removed = std::move(*link);
  *link = std::move(removed->m_Next);

  wxString groupName, entryGroup;
  if (!config_store::EncodeGroupName(group, groupName) || !config_store::EncodeGroupName(name, entryGroup))
    return;
  wxConfigBase* store = config_store::Store();
  const wxString path = L"OverriddenSettings/" + groupName + L"/" + entryGroup;
  if (!store->HasGroup(path))
    return;
  // Deleting the last entry also deletes the group and moves the store one
  // level up; the guard goes back by the remembered path, not by "..".
  const CSettingsGroup entry(*store, path);
  store->DeleteEntry(m_Key, true);
}

template <typename T>
void CConfigSetting<T>::Read(const wxString& group, const wxString& name)
{
  wxConfigBase* store = config_store::Store();
  T value = m_Default;
  if (group.empty())
  {
    config_store::ReadValue(store, m_Key, value);
    m_Value = value;
    Touch();
    return;
  }
  if (!store->HasEntry(m_Key))
    return;
  config_store::ReadValue(store, m_Key, value);
  Set(group, name, value);
}

template <typename T>
void CConfigSetting<T>::Write()
{
  wxConfigBase* store = config_store::Store();
  {
    const CSettingsGroup defaults(*store, L"DefaultSettings");
    config_store::WriteValue(store, m_Key, m_Value);
  }

  const CSettingsGroup overrides(*store, L"OverriddenSettings");
  for (const Values* node = m_Values.get(); node; node = node->m_Next.get())
  {
    // An override without a group has no place in the file: an empty name
    // names no group below "OverriddenSettings".
    wxString groupName, entryGroup;
    if (!config_store::EncodeGroupName(node->m_Group, groupName) ||
        !config_store::EncodeGroupName(node->m_Name, entryGroup))
      continue;
    const CSettingsGroup entry(*store, groupName + L"/" + entryGroup);
    config_store::WriteValue(store, m_Key, node->m_Value);
  }
}

template class CConfigSetting<int>;
template class CConfigSetting<bool>;
template class CConfigSetting<wxString>;
