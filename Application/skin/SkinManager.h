// CSkinManager: knows which skins are installed and where, makes the right
// reader for a skin, turns the active window list into the loaded skin set,
// describes skins (with a cache for packages), runs the common scripts and
// lists the hotkey functions. One exists for the whole run, owned by the
// application object. GUI thread only.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "config/ConfigTypes.h"

struct lua_State;
struct SkinData;
struct SkinInfo;
class CSkin;

class CSkinManager
{
 public:
  CSkinManager();
  virtual ~CSkinManager();

  // Rebuilds the lists from the program's and the user's skin folders; true
  // when any skin was found.
  bool RescanSkins();
  // Adds the skins of one folder and below; true when any was found there.
  bool RescanSkins(const wxString& folder);
  // A new reader for the path, or null.
  static std::unique_ptr<CSkin> CreateSkin(const wxString& path, const wxString& name);
  // Loads every skin of the active (skin, window) pairs and creates their
  // windows; null when the skins cannot be loaded.
  std::unique_ptr<SkinData> LoadSkin(const CSkinConfigArray& active);
  // The path recorded for the first equal name (exact), or "".
  wxString GetSkinPath(const wxString& name);
  // Removes the file recorded for the skin; false when unknown or not
  // removed.
  bool DeleteSkin(const wxString& name);

  // Null when no installed skin has that name or it cannot be loaded.
  std::unique_ptr<SkinInfo> GetSkinInfo(const wxString& name);
  // A description from the cache when a package's entry is current, else
  // null.
  std::unique_ptr<SkinInfo> CheckSkinInfo(const wxString& path, const wxString& name);
  // Writes a package's description into the cache; other skins are not
  // cached.
  void CacheSkinInfo(const wxString& path, const wxString& name, SkinInfo* info);

  // Runs every file of the folder whose name contains ".lua"; false only
  // when the folder cannot be opened.
  bool ReadCommonScripts(lua_State* state, wxString folder);
  // Names of the global functions starting with "Hotkey_", sorted.
  wxArrayString GetHotkeyFunctions(lua_State* state);

  // Parallel lists in registration order: name i is found at path i.
  wxArrayString m_SkinNames;
  wxArrayString m_SkinPaths;
};
