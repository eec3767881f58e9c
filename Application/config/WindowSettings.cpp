#include "config/WindowSettings.h"

#include "config/Config.h"

CWindowSettings::CWindowSettings(CConfig& config, const wxString& skin, const wxString& window)
    : m_Config(config), m_Skin(skin), m_Window(window)
{
}

std::uint64_t CWindowSettings::CurrentGeneration()
{
  return CConfigBase::Generation();
}

void CWindowSettings::Reload() const
{
  // Read the generation first: a change made while reading makes the next
  // use read again rather than keep a half-old snapshot.
  m_Generation = CurrentGeneration();
#define PLUMETRA_WINDOW_SETTING_READ(type, name) m_Values.name = m_Config.m_##name.Get(m_Skin, m_Window);
  PLUMETRA_WINDOW_SETTINGS(PLUMETRA_WINDOW_SETTING_READ)
#undef PLUMETRA_WINDOW_SETTING_READ
}
