// CSkinManager: knows which skins are installed and where, makes the right
// reader for a skin, turns the active window list into the loaded skin set,
// describes skins (with a cache for packages), runs the common scripts and
// lists the hotkey functions. One exists for the whole run, owned by the
// application object. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "config/ConfigTypes.h"
#include "skin/ViewContext.h"

struct lua_State;
struct SkinData;
struct SkinInfo;
class CSkin;
class CTrayIconBinding;

class CSkinManager
{
 public:
  // The skins it loads hand the context to their windows.
  explicit CSkinManager(const ViewContext& context);
  virtual ~CSkinManager();

  // Rebuilds the lists from the program's and the user's skin folders; true
  // when any skin was found.
  bool RescanSkins();
  // Adds the skins of one folder and below; true when any was found there.
  bool RescanSkins(const wxString& folder);
  // A new reader for the path, or null. The reader is chosen by the path's
  // ending: ".p2skin" a package, "xml" a skin folder, "ini" an old skin.
  static std::unique_ptr<CSkin> CreateSkin(const wxString& path, const wxString& name, const ViewContext& context);

  // Test seam: a factory CreateSkin asks first, so tests can hand in skins of
  // their own. When it returns null, the reader is chosen by the path as
  // usual; an empty function removes it.
  using ReaderFactory = std::function<std::unique_ptr<CSkin>(const wxString& path, const wxString& name)>;
  static void SetReaderFactory(ReaderFactory factory);

  // Loads every skin of the active (skin, window) pairs and creates their
  // windows; null when the skins cannot be loaded. When the list names no
  // installed skin or no window that shows on the desktop, the user is told
  // and the chosen skin's default windows are used and stored as the active
  // windows. Binds the status item (null when there is none) to a loaded
  // skin; on null it is left bound as it was before.
  std::unique_ptr<SkinData> LoadSkin(const CSkinConfigArray& active, CTrayIconBinding* trayIcon);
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
  ViewContext m_Context;

 private:
  // Real paths of the folders one top-level scan has entered, with whether
  // skins were found there (false while the search is still inside), so
  // that links leading back up the tree end the search.
  using FolderSet = std::unordered_map<std::string, bool>;

  bool ScanFolder(const wxString& folder, FolderSet& visited);
  // One entry of a scanned folder; true when it counts as found.
  bool ScanEntry(const wxString& path, const wxString& fileName, FolderSet& visited);
  // Appends a new name and logs `foundLine`; a listed name is reported by
  // its entry and takes the path only with `takeOver`.
  void RecordSkin(const wxString& name, const wxString& path, const wxString& foundLine, const wxString& entry,
                  bool takeOver);
  // A folder holding "*.ini" entries, one skin each; false when it holds none.
  bool ScanIniSkins(const wxString& folder, const wxString& folderName);
  // The list to load: the caller's own, or (after telling the user why) the
  // default windows in `defaults`; null when no skin is installed.
  const CSkinConfigArray* WindowsToLoad(const CSkinConfigArray& active, CSkinConfigArray& defaults);
  // Replaces the list by the default windows of skin `chosen`; false when
  // no skin is installed at all.
  bool UseDefaultWindows(int chosen, CSkinConfigArray& windows);
  // Loads one skin for the set; null (logged) when it cannot be loaded.
  std::unique_ptr<CSkin> LoadOneSkin(const wxString& name);
  // Creates the window the record names from its skin into the set; true
  // when the record set up the tray icon.
  bool CreateOneWindow(CSkin* skin, const wxString& window, SkinData& data, CTrayIconBinding* trayIcon);
};
