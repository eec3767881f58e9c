#include "skin/SkinIni.h"

#include "skin/SkinInfo.h"
#include "windows/Item.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

CSkinIni::CSkinIni(const wxString& path, const wxString& name) : CSkin(name), m_SkinFile(path) {}

CSkinIni::~CSkinIni() = default;

bool CSkinIni::LoadSkin(bool /*describeOnly*/)
{
  // TODO: filled in with the INI skin reader
  return false;
}

bool CSkinIni::ReadElements()
{
  // TODO: filled in with the INI skin reader
  m_TrayIconElement = CreateDefaultTray();
  return CSkin::ReadElements();
}

void CSkinIni::ReadCategories(bool /*templatesOnly*/)
{
  // TODO: filled in with the INI skin reader
}

std::unique_ptr<CWindowContainer> CSkinIni::CreateWindow(const wxString& /*id*/)
{
  // TODO: filled in with the INI skin reader
  return nullptr;
}

std::unique_ptr<CWindowTooltip> CSkinIni::CreateTooltip()
{
  // TODO: filled in with the INI skin reader
  return nullptr;
}

void CSkinIni::InitializeTrayIcon(CTrayIconBinding& /*icon*/)
{
  // TODO: filled in with the INI skin reader
}

std::unique_ptr<CWindowAlarm> CSkinIni::CreateAlarm()
{
  // TODO: filled in with the INI skin reader
  return nullptr;
}

std::unique_ptr<SkinInfo> CSkinIni::GetSkinInfo()
{
  // TODO: filled in with the INI skin reader
  return nullptr;
}

void CSkinIni::LoadScripts(lua_State* /*state*/) {}
