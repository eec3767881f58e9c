#include "skin/SkinManager.h"

#include "skin/Skin.h"
#include "skin/SkinData.h"
#include "skin/SkinInfo.h"

CSkinManager::CSkinManager() = default;

CSkinManager::~CSkinManager() = default;

bool CSkinManager::RescanSkins()
{
  // TODO: filled in with skin discovery
  return false;
}

bool CSkinManager::RescanSkins(const wxString& /*folder*/)
{
  // TODO: filled in with skin discovery
  return false;
}

std::unique_ptr<CSkin> CSkinManager::CreateSkin(const wxString& /*path*/, const wxString& /*name*/)
{
  // TODO: filled in with skin discovery
  return nullptr;
}

std::unique_ptr<SkinData> CSkinManager::LoadSkin(const CSkinConfigArray& /*active*/)
{
  // TODO: filled in with skin loading
  return nullptr;
}

wxString CSkinManager::GetSkinPath(const wxString& /*name*/)
{
  // TODO: filled in with skin discovery
  return wxString();
}

bool CSkinManager::DeleteSkin(const wxString& /*name*/)
{
  // TODO: filled in with skin discovery
  return false;
}

std::unique_ptr<SkinInfo> CSkinManager::GetSkinInfo(const wxString& /*name*/)
{
  // TODO: filled in with skin descriptions
  return nullptr;
}

std::unique_ptr<SkinInfo> CSkinManager::CheckSkinInfo(const wxString& /*path*/, const wxString& /*name*/)
{
  // TODO: filled in with the skin-info cache
  return nullptr;
}

void CSkinManager::CacheSkinInfo(const wxString& /*path*/, const wxString& /*name*/, SkinInfo* /*info*/)
{
  // TODO: filled in with the skin-info cache
}

bool CSkinManager::ReadCommonScripts(lua_State* /*state*/, wxString /*folder*/)
{
  // TODO: filled in with the common scripts
  return false;
}

wxArrayString CSkinManager::GetHotkeyFunctions(lua_State* /*state*/)
{
  // TODO: filled in with the common scripts
  return wxArrayString();
}
