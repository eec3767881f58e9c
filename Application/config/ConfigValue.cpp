/*
 * Binds one key and its value in memory to the settings store: Init must supply the key and
 * default before Read or Write is called.
 */
#include "config/ConfigValue.h"

#include "config/ConfigStore.h"

template <typename T>
CConfigValue<T>::CConfigValue() = default;

template <typename T>
CConfigValue<T>::~CConfigValue() = default;

template <typename T>
void CConfigValue<T>::Init(const wxString& key, T value)
{
  m_Key = key;
  m_Value = value;
}

template <typename T>
void CConfigValue<T>::Read()
{
  config_store::ReadValue(config_store::Store(), m_Key, m_Value);
}

template <typename T>
void CConfigValue<T>::Write()
{
  config_store::WriteValue(config_store::Store(), m_Key, m_Value);
}

// The header declares these three extern, so another T would need a line in both places.
template class CConfigValue<int>;
template class CConfigValue<bool>;
template class CConfigValue<wxString>;
