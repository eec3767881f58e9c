// CSkinIni: the reader that converts the older INI skins into the skin
// model: it reads the INI file's sections into elements, appearances and
// template items, and builds the calendar, list, alarm and tooltip windows
// from copies of those templates. Created by the skin manager; GUI thread
// only.
#pragma once

#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

#include "skin/Skin.h"

class CItem;

class CSkinIni : public CSkin
{
 public:
  CSkinIni(const wxString& path, const wxString& name);
  ~CSkinIni() override;

  bool LoadSkin(bool describeOnly) override;
  // Registers the default tray elements, then the built-in ones.
  bool ReadElements() override;
  void ReadCategories(bool templatesOnly) override;
  std::unique_ptr<CWindowContainer> CreateWindow(const wxString& id) override;
  std::unique_ptr<CWindowTooltip> CreateTooltip() override;
  void InitializeTrayIcon(CTrayIconBinding& icon) override;
  std::unique_ptr<CWindowAlarm> CreateAlarm() override;
  std::unique_ptr<SkinInfo> GetSkinInfo() override;
  // INI skins have no scripts.
  void LoadScripts(lua_State* state) override;

 private:
  wxFileName m_SkinFile;
  // Template items made for the skin with no window; windows get copies.
  // They go before the skin part.
  std::vector<std::unique_ptr<CItem>> m_CalendarItems;
  std::vector<std::unique_ptr<CItem>> m_TodoItems;
  std::vector<std::unique_ptr<CItem>> m_EventListItems;
  std::vector<std::unique_ptr<CItem>> m_AlarmItems;
  std::vector<std::unique_ptr<CItem>> m_TooltipItems;
  wxString m_TrayIconElement;
  bool m_HasTodoList = false;
  bool m_HasEventList = false;
  bool m_HasMessageBox = false;
};
