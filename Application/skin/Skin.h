// CSkin: abstract base of one loaded skin. Owns its drawing elements and
// named colours by id, its skin variables and its category appearances; the
// readers CSkinXML and CSkinIni fill it and build the windows it declares.
// Created by the skin manager, owned by the loaded skin set (SkinData).
// GUI thread only.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/buffer.h>
#include <wx/colour.h>
#include <wx/string.h>

#include "skin/AppearanceContainer.h"
#include "skin/SkinTypes.h"
#include "skin/Variable.h"
#include "skin/ViewContext.h"

struct lua_State;
struct SkinInfo;
class CElement;
class CColor;
class CWindowContainer;
class CWindowTooltip;
class CWindowAlarm;
class CTrayIconBinding;

class CSkin
{
 public:
  // The windows the skin makes are handed the context.
  CSkin(const wxString& name, const ViewContext& context);
  // Deletes the elements, the colours, then the variables.
  virtual ~CSkin();

  CSkin(const CSkin&) = delete;
  CSkin& operator=(const CSkin&) = delete;

  // false: the whole skin model; true: only what a description needs.
  // False when the skin cannot be read.
  virtual bool LoadSkin(bool describeOnly) = 0;
  // Adds the built-in elements ("internal.*"); true.
  virtual bool ReadElements();
  // The base reads nothing and returns false.
  virtual bool ReadColors();
  virtual void ReadCategories(bool templatesOnly) = 0;
  // A window id is a window name, optionally "." and an instance number. The
  // window creators return a new window, or null.
  virtual std::unique_ptr<CWindowContainer> CreateWindow(const wxString& id) = 0;
  virtual std::unique_ptr<CWindowTooltip> CreateTooltip() = 0;
  // Binds the status item to this skin and names the element it shows.
  virtual void InitializeTrayIcon(CTrayIconBinding& icon) = 0;
  virtual std::unique_ptr<CWindowAlarm> CreateAlarm() = 0;
  // The base has no today window: null.
  virtual std::unique_ptr<CWindowContainer> CreateToday();

  // Null for "" (no message) and for an unknown id (one warning).
  virtual CElement* GetElement(const wxString& id);
  // Takes ownership in every case; false (and the element deleted) when the
  // id is taken and replace is false, or for null.
  virtual bool AddElement(CElement* element, bool replace);
  // A bitmap element from image bytes in memory; replaces one of that id.
  // The file name only chooses the image type. An image without alpha is
  // made opaque, except pixels of a transparent mask colour. Bytes that do
  // not decode change nothing (one warning).
  virtual void CreateElement(const wxMemoryBuffer& buffer, const wxString& fileName, const wxString& id);
  // Takes ownership; always replaces. False for null.
  virtual bool AddColor(CColor* color);
  // A stored colour's effective colour, else the id read as colour text;
  // "" gives opaque white.
  virtual wxColour GetColor(const wxString& id);

  // A new description the caller owns.
  virtual std::unique_ptr<SkinInfo> GetSkinInfo() = 0;
  // The skin's language names, or null; owned by the skin.
  virtual const wxArrayString* GetLanguages();
  virtual wxString GetSkinName();
  const ViewContext& Context() const { return m_Context; }
  virtual void LoadScripts(lua_State* state) = 0;

  // Script access to an element's key, else a colour's key.
  virtual void Set(const wxString& id, const wxString& key, const wxString& value);
  virtual wxString Get(const wxString& id, const wxString& key);

  // Adds the two default tray icon elements; returns
  // "default.trayicon.large".
  wxString CreateDefaultTray();

  // ---- Skin variables ----
  // Window texts are taken as given, except where said.
  void CreateVariableValue(const wxString& window, const wxString& name, const wxString& value,
                           const wxString& description, const wxString& values, const wxString& type,
                           bool hidden);
  // False (nothing logged) when there is no such variable; otherwise the
  // value is also stored in the settings file.
  bool SetVariableValue(const wxString& window, const wxString& name, const wxString& value);
  // The value as the items see it; "" when there is no such variable.
  wxString GetVariableValue(const wxString& window, const wxString& name);
  // Looked up under the window's base name (instance number removed).
  wxString GetVariableValues(const wxString& window, const wxString& name);
  wxString GetVariableDescriptions(const wxString& window, const wxString& name);
  wxArrayString GetAllVariables(const wxString& window);
  // Each variable name between two "%" replaced by its value for the window.
  wxString ReplaceVariables(const wxString& text, const wxString& window);
  // ReplaceVariables, then a text of two or more characters evaluated as an
  // integer expression.
  wxString RecalculateValue(const wxString& text, const wxString& window);
  // Themes have no effect; kept so the readers can pass them on.
  void SetThemeVariableValue(const wxString& window, const wxString& name, const wxString& value);
  static void CopyVariableMap(const CVariableMapMap& from, CVariableMapMap& to);
  // Deletes every record of the map; the window maps stay, emptied.
  static void DeleteVariableMap(CVariableMapMap& map);

  // The skin's category appearances, addressed by category name.
  CAppearanceContainer m_Categories;

 protected:
  wxString m_Name;
  CVariableMapMap m_Variables;  // owned records
  CElementMap m_Elements;       // owned
  CColorMap m_Colors;           // owned
 protected:
  ViewContext m_Context;
};
