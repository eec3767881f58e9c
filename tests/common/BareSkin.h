// The least a loaded skin can be for tests that only need one to exist (its
// name, its elements and colours): it loads nothing and makes no window.
#pragma once

#include <memory>

#include "skin/Skin.h"
#include "skin/SkinInfo.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"
#include "common/TestViews.h"

class CBareSkin : public CSkin
{
 public:
  explicit CBareSkin(const wxString& name) : CSkin(name, testing_seams::Views()) {}
  CBareSkin(const wxString& name, const ViewContext& context) : CSkin(name, context) {}
  bool LoadSkin(bool) override { return true; }
  void ReadCategories(bool) override {}
  std::unique_ptr<CWindowContainer> CreateWindow(const wxString&) override { return nullptr; }
  std::unique_ptr<CWindowTooltip> CreateTooltip() override { return nullptr; }
  void InitializeTrayIcon(CTrayIconBinding&) override {}
  std::unique_ptr<CWindowAlarm> CreateAlarm() override { return nullptr; }
  std::unique_ptr<SkinInfo> GetSkinInfo() override { return nullptr; }
  void LoadScripts(lua_State*) override {}
};
