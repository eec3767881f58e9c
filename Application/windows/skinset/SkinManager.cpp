/*
 * Finds the installed skins on disk, builds the configured windows from them and supplies each
 * skin's description. A rescan fills two parallel arrays of names and paths; the later steps look
 * a skin up there by its exact, case-sensitive name, so a rescan has to come first. Loading runs
 * from the configured records to one reader per skin, chosen by file ending, and on to the
 * windows, all gathered in one SkinData. Descriptions of packaged skins go through an INI cache
 * that holds while size and modification time match. Lua scripts are also run here, and their
 * hotkey names collected.
 */
#include "windows/skinset/SkinManager.h"

#include <cstdint>
#include <cstdlib>

#include <sys/stat.h>

#include <lua.hpp>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "config/Config.h"
#include "util/LocalIni.h"
#include "util/AppPaths.h"
#include "util/AtomicFile.h"
#include "util/Log.h"
#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinIni.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinXML.h"
#include "skin/TrayIconBinding.h"
#include "util/LuaCall.h"
#include "util/MessagePresenter.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"
#include "windows/skinset/SkinIniRead.h"

namespace
{
// One factory serves all managers. As a local static it is built on the first call, so it can be
// set during start-up whatever the order in which other globals are constructed.
CSkinManager::ReaderFactory& Factory()
{
  static CSkinManager::ReaderFactory factory;
  return factory;
}

// Compares the end of the text without regard to case; shorter texts never
// match.
bool EndsWithNoCase(const wxString& text, const wxString& ending)
{
  return text.length() >= ending.length() && text.Right(ending.length()).CmpNoCase(ending) == 0;
}

// The text after the last ".", or "" when there is none.
wxString Extension(const wxString& fileName)
{
  // AfterLast() gives back the whole text when there is no dot, so without the test a file named
  // just "p2skin" would pass for a package.
  return fileName.Find('.', true) == wxNOT_FOUND ? wxString() : fileName.AfterLast('.');
}

// The text before the last "."; the whole text when there is none.
wxString WithoutExtension(const wxString& fileName)
{
  // BeforeLast() gives an empty text when there is no dot, which would leave a folder such as
  // "Blue" without a name.
  return fileName.Find('.', true) == wxNOT_FOUND ? fileName : fileName.BeforeLast('.');
}

wxString AbsoluteFolder(const wxString& folder)
{
  wxString path = wxIsAbsolutePath(folder) ? folder : wxGetCwd() + wxFILE_SEP_PATH + folder;
  // Last() needs a text that is not empty, which holds here: an empty folder has already become
  // the working directory plus a separator. The ending separator lets callers append a file name
  // directly.
  if (!wxFileName::IsPathSeparator(path.Last()))
    path += wxFILE_SEP_PATH;
  return path;
}

// Whole seconds since 1970; -1 when the file cannot be looked at.
long long ModificationSeconds(const wxString& path)
{
  struct stat info;
  if (stat(path.fn_str(), &info) != 0)
    return -1;
  return static_cast<long long>(info.st_mtime);
}

// The folder with every link resolved, so two roads to one folder compare
// equal; the path as given when it cannot be resolved.
std::string RealFolder(const wxString& folder)
{
  const wxCharBuffer path = folder.fn_str();
  // With a null second argument realpath() allocates the result with malloc(), hence free() as the
  // deleter.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.data(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string(path.data());
}

// A folder that cannot be opened is not an error here: both callers treat it
// as holding nothing, without a message.
bool OpenFolder(wxDir& dir, const wxString& folder)
{
  wxLogNull quiet;
  return wxDir::Exists(folder) && dir.Open(folder);
}

// Names that never make a window on the desktop by themselves.
bool ShowsOnDesktop(const SkinConfig& record, bool showTrayIcon)
{
  // A tray icon counts only while the settings show it, so a list of just "TrayIcon" and "Tooltip"
  // has nothing for the desktop once the icon is switched off.
  if (record.m_Window == L"TrayIcon")
    return showTrayIcon;
  return record.m_Window != L"Tooltip" && record.m_Window != L"Alarm";
}

const char* LuaMessage(lua_State* state)
{
  // Null comes back for an error value that is neither text nor number, such as a table. The
  // pointer is good only while the value stays on the Lua stack, so use it before popping.
  const char* message = lua_tostring(state, -1);
  return message ? message : "(the error is not a text)";
}
}  // namespace

CSkinManager::CSkinManager(const ViewContext& context) : m_Context(context) {}

CSkinManager::~CSkinManager() = default;

bool CSkinManager::RescanSkins()
{
  // Both lists are emptied together because an index into one must always fit the other.
  m_SkinNames.Clear();
  m_SkinPaths.Clear();
  // The user's folder goes second so that its skins can take over a name.
  const bool program = RescanSkins(CAppPaths::Get(PATH_SKINS_PROGRAM));
  const bool user = RescanSkins(CAppPaths::Get(PATH_SKINS_CONFIG));
  // Both scans have run by now. With the calls written inside the "||", a skin in the program
  // folder would keep the user's folder from being searched.
  return program || user;
}

bool CSkinManager::RescanSkins(const wxString& folder)
{
  // Each top folder starts with an empty set, so a folder reachable from both is searched in both
  // turns and the user's turn can still take over names.
  FolderSet visited;
  return ScanFolder(folder, visited);
}

bool CSkinManager::ScanFolder(const wxString& folder, FolderSet& visited)
{
  CLog::DebugArgs(L"Scanning folder for skins: %s", folder);
  wxDir dir;
  if (!OpenFolder(dir, folder))
    return false;
  // Folders without skins are searched below; a link back up the tree would
  // otherwise lead the search round for ever. A folder reached again counts
  // as it did the first time.
  const std::string real = RealFolder(folder);
  // For a folder still being searched the answer is the provisional false set below. If A holds a
  // link to A, the link counts as holding no skin, while A itself still ends as true when another
  // entry is one.
  auto known = visited.find(real);
  if (known != visited.end())
  {
    CLog::WarningArgs(L"CSkinManager::RescanSkins(): The folder was searched already: %s", folder);
    return known->second;
  }
  visited[real] = false;

  const wxString base = AbsoluteFolder(folder);
  bool found = false;
  wxString fileName;
  // Without wxDIR_DOTDOT the walk leaves out "." and "..". The order of entries is whatever the
  // file system gives, so skins are not listed by name.
  for (bool more = dir.GetFirst(&fileName, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&fileName))
  {
    const wxString path = base + fileName;
    if (ScanEntry(path, fileName, visited))
      found = true;
    else
      CLog::ErrorArgs(L"File/folder \"%s\" is not a Plumetra skin.", path);
  }
  visited[real] = found;
  return found;
}

// Tries the kinds in a fixed order: package, folder with skin.xml, folder with INI files, and last
// a plain folder to search deeper. The first that fits ends the search, so packages lying inside
// an unpacked skin's folder are not listed.
bool CSkinManager::ScanEntry(const wxString& path, const wxString& fileName, FolderSet& visited)
{
  // Folders lose their ending too: "Blue.p2skin" and a folder "Blue.v2" both become "Blue" and
  // compete for one place in the list.
  const wxString name = WithoutExtension(fileName);
  if (Extension(fileName).CmpNoCase(L"p2skin") == 0)
  {
    const int listed = m_SkinNames.Index(name, true);
    // A package must be strictly newer to replace a listed path: with times 1000 and 1000 the
    // first stays, with 1000 and 1001 the second wins. The index test comes first because
    // m_SkinPaths has no entry for wxNOT_FOUND.
    const bool newer =
        listed != wxNOT_FOUND && ModificationSeconds(path) > ModificationSeconds(m_SkinPaths[listed]);
    RecordSkin(name, path, CLog::FormatArgs(L"Found skin: %s", fileName), fileName, newer);
    return true;
  }
  if (!wxDirExists(path))
    return false;

  const wxString xml = path + L"/skin.xml";
  if (wxFileExists(xml))
  {
    // An unpacked skin replaces a listed path whatever the dates. Found the other way round, a
    // package has to be newer than this skin.xml to win.
    RecordSkin(name, xml, CLog::FormatArgs(L"Found uncompressed skin: %s", fileName), fileName, true);
    return true;
  }
  if (ScanIniSkins(path, fileName))
    return true;
  return ScanFolder(path, visited);
}

// The one place where names and paths are added, always in pairs. A name already listed keeps its
// position and at most gets a new path. The entry text serves only the log.
void CSkinManager::RecordSkin(const wxString& name, const wxString& path, const wxString& foundLine,
                              const wxString& entry, bool takeOver)
{
  const int listed = m_SkinNames.Index(name, true);
  if (listed == wxNOT_FOUND)
  {
    m_SkinNames.Add(name);
    m_SkinPaths.Add(path);
    CLog::Debug(foundLine);
    return;
  }
  CLog::DebugArgs(L"The skin is already in the list: %s", entry);
  if (takeOver)
    m_SkinPaths[listed] = path;
}

bool CSkinManager::ScanIniSkins(const wxString& folder, const wxString& folderName)
{
  wxDir dir;
  if (!OpenFolder(dir, folder))
    return false;
  bool seen = false;
  wxString iniName;
  for (bool more = dir.GetFirst(&iniName, L"*.ini", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&iniName))
  {
    seen = true;
    // Each INI file is a skin of its own, and the folder keeps its full name here: "Clock" with
    // "red.ini" and "blue.ini" gives "Clock:red.ini" and "Clock:blue.ini".
    const wxString name = folderName + L":" + iniName;
    const wxString path = folder + L"/" + iniName;
    RecordSkin(name, path, CLog::FormatArgs(L"Found legacy skin: %s", path), iniName, true);
  }
  return seen;
}

// Affects every manager from the next CreateSkin() on. An empty factory brings back the choice by
// file ending alone.
void CSkinManager::SetReaderFactory(ReaderFactory factory)
{
  Factory() = std::move(factory);
}

// Returns a reader that has not loaded anything yet; the caller still has to call LoadSkin(). Null
// means that no reader fits the path.
std::unique_ptr<CSkin> CSkinManager::CreateSkin(const wxString& path, const wxString& name,
                                               const ViewContext& context)
{
  // The factory is asked first and may decline with null, in which case the file ending decides.
  if (Factory())
    if (std::unique_ptr<CSkin> skin = Factory()(path, name))
      return skin;
  if (EndsWithNoCase(path, L"p2skin"))
    return std::make_unique<CSkinXML>(path, name, true, context);
  if (EndsWithNoCase(path, L"xml"))
    return std::make_unique<CSkinXML>(path, name, false, context);
  if (EndsWithNoCase(path, L"ini"))
    return std::make_unique<CSkinIni>(path, name, context);
  return nullptr;
}

// The result points to one of the two arguments, so both must outlive its use. Null means that no
// skin is installed at all.
const CSkinConfigArray* CSkinManager::WindowsToLoad(const CSkinConfigArray& active, CSkinConfigArray& defaults)
{
  // Stays 0, the first listed skin, when none of the configured skins is installed. Whether the
  // list has a first entry is checked in UseDefaultWindows().
  int chosen = 0;
  bool installed = false;
  for (const SkinConfig& record : active)
  {
    const int index = m_SkinNames.Index(record.m_Skin, true);
    if (index != wxNOT_FOUND)
    {
      chosen = index;
      installed = true;
      break;
    }
  }

  const CConfig& config = m_Context.settings;
  const bool showTrayIcon = config.m_ShowTrayIcon.m_Value;
  bool desktopWindow = false;
  for (const SkinConfig& record : active)
    desktopWindow = desktopWindow || ShowsOnDesktop(record, showTrayIcon);
  // One installed skin is enough to keep the list as it is. Records naming missing skins stay in
  // it and yield no window later on.
  if (installed && desktopWindow)
    return &active;

  wxString text;
  if (active.empty())
    text = _("Unable to find active skins.\nClick OK to load the first available skin.");
  else if (!installed)
    text = _("The skin doesn't exist.\nClick OK to load the first available skin.");
  else
    text = _("The skin doesn't have any active windows.\nThe default windows are used instead.");
  CMessagePresenter::Plain(text, L"Plumetra", wxOK);
  // The caller's list may be the settings' own, which storing the default
  // windows rewrites: from here on only `defaults` is read.
  return UseDefaultWindows(chosen, defaults) ? &defaults : nullptr;
}

// Creates the windows in list order while loading each skin only once. The returned SkinData owns
// the skins and the windows; null means that there was nothing to load or that no ordinary window
// came of it.
std::unique_ptr<SkinData> CSkinManager::LoadSkin(const CSkinConfigArray& active, CTrayIconBinding* trayIcon)
{
  // Declared out here because the chosen list may point to it for the whole loop.
  CSkinConfigArray defaults;
  const CSkinConfigArray* windows = WindowsToLoad(active, defaults);
  if (!windows)
    return nullptr;

  // Should the set be given up, the tray icon must not stay bound to one of
  // the skins deleted with it.
  CSkin* trayIconSkin = trayIcon ? trayIcon->GetSkin() : nullptr;
  const wxString trayIconElement = trayIcon ? trayIcon->GetElement() : wxString();

  auto data = std::make_unique<SkinData>();
  CSkin* firstLoaded = nullptr;
  bool trayIconSet = false;
  for (const SkinConfig& record : *windows)
  {
    CSkin* skin = nullptr;
    auto known = data->skins.find(record.m_Skin);
    if (known == data->skins.end())
    {
      // The entry is made before loading, so a skin that fails leaves a null pointer behind.
      // Further records of that skin find it and are passed over without a second try or repeated
      // errors.
      std::unique_ptr<CSkin>& loaded = data->skins[record.m_Skin];
      loaded = LoadOneSkin(record.m_Skin);
      skin = loaded.get();
      if (!firstLoaded)
        firstLoaded = skin;
    }
    else
      skin = known->second.get();
    // True comes back only for a "TrayIcon" record, which then rules out the default tray image
    // below.
    if (skin && CreateOneWindow(skin, record.m_Window, *data, trayIcon))
      trayIconSet = true;
  }

  // The set's map has no order of its own: the first skin that loaded, in
  // list order, gives the default tray image.
  if (!trayIconSet && firstLoaded && trayIcon)
  {
    trayIcon->Initialize(firstLoaded);
    trayIcon->SetElement(firstLoaded->CreateDefaultTray());
  }

  // Only windows from CreateWindow() count. A set with just an alarm, today or tooltip window is
  // given up, and its skins are deleted on return, so the tray icon has to be restored before
  // that.
  if (data->windows.empty())
  {
    CLog::Error(L"The skin doesn't contain any windows.");
    if (trayIcon)
      trayIcon->Restore(trayIconSkin, trayIconElement);
    return nullptr;
  }
  return data;
}

// Fills the list with the chosen skin's windows. False means only that no skin is installed.
bool CSkinManager::UseDefaultWindows(int chosen, CSkinConfigArray& windows)
{
  windows.clear();
  if (m_SkinNames.IsEmpty())
    return false;
  const wxString skin = m_SkinNames[chosen];
  std::unique_ptr<SkinInfo> info = GetSkinInfo(skin);
  // Without a description the list stays empty and the settings stay untouched. LoadSkin() then
  // creates nothing and returns null.
  if (!info)
    return true;

  // The special names are added without asking whether the skin has them. A skin "Blue" with
  // windows "Clock" and "Month" and no default windows thus gets six records.
  for (const wchar_t* special : {L"Alarm", L"Tooltip", L"TrayIcon", L"Today"})
    windows.push_back({skin, special});
  const wxArrayString& names = info->defaultWindows.IsEmpty() ? info->windows : info->defaultWindows;
  for (const wxString& window : names)
    windows.push_back({skin, window});
  // The list is stored before any window has been made from it.
  m_Context.settings.SaveActiveSkins(windows);
  return true;
}

// Takes a skin through the full load in order: file, elements, colors. A failure in either of the
// first two drops the reader. An unlisted name or an unknown file ending gives just the last,
// general error line.
std::unique_ptr<CSkin> CSkinManager::LoadOneSkin(const wxString& name)
{
  const int index = m_SkinNames.Index(name, true);
  std::unique_ptr<CSkin> skin = index == wxNOT_FOUND ? nullptr : CreateSkin(m_SkinPaths[index], name, m_Context);
  if (skin && !skin->LoadSkin(false))
  {
    CLog::ErrorArgs(L"Loading of skin \"%s\" failed.", name);
    skin.reset();
  }
  else if (skin && !skin->ReadElements())
  {
    CLog::ErrorArgs(L"Reading elements of skin \"%s\" failed.", name);
    skin.reset();
  }
  if (!skin)
  {
    CLog::ErrorArgs(L"Initialization of skin \"%s\" failed.", name);
    return nullptr;
  }
  skin->ReadColors();
  CLog::DebugArgs(L"Skin \"%s\" read ok.", name);
  return skin;
}

// Tells the caller whether the record was the tray icon, not whether a window was made. Names are
// matched with case, so "alarm" would be asked for as an ordinary window.
bool CSkinManager::CreateOneWindow(CSkin* skin, const wxString& window, SkinData& data,
                                   CTrayIconBinding* trayIcon)
{
  CLog::DebugArgs(L"Creating window \"%s\".", window);
  // A later record of a special name replaces (and deletes) the earlier
  // window; nothing else refers to it yet.
  if (window == L"Alarm")
    data.alarmWindow = skin->CreateAlarm();
  else if (window == L"Today")
    data.todayWindow = skin->CreateToday();
  else if (window == L"Tooltip")
    data.tooltipWindow = skin->CreateTooltip();
  else if (window == L"TrayIcon")
  {
    // The record counts as handled even when there is no tray icon to set up.
    if (trayIcon)
      skin->InitializeTrayIcon(*trayIcon);
    return true;
  }
  else if (std::unique_ptr<CWindowContainer> created = skin->CreateWindow(window))
    data.windows.push_back(std::move(created));
  return false;
}

// Gives the package, the skin.xml or the INI file, depending on the kind of skin; empty for a name
// that is not listed.
wxString CSkinManager::GetSkinPath(const wxString& name)
{
  const int index = m_SkinNames.Index(name, true);
  return index == wxNOT_FOUND ? wxString() : m_SkinPaths[index];
}

// Removes just the listed file, which for an unpacked skin is its skin.xml. The name stays in the
// list until the next rescan.
bool CSkinManager::DeleteSkin(const wxString& name)
{
  const int index = m_SkinNames.Index(name, true);
  if (index == wxNOT_FOUND)
    return false;
  CLog::DebugArgs(L"Deleting: %s", m_SkinPaths[index]);
  wxLogNull quiet;
  return wxRemoveFile(m_SkinPaths[index]);
}

namespace
{
// Skin-wide variables are stored under this window name.
const wchar_t* const kGlobalWindow = L"<GLOBAL>";

bool IsPackage(const wxString& path)
{
  return EndsWithNoCase(path, L"p2skin");
}

wxString CacheFile()
{
  return CAppPaths::Get(PATH_CONFIG) + L"skincache.ini";
}

// What identifies a package's state: its size (low 32 bits) and its
// modification time in whole seconds, -1 when unknown or beyond 32 bits.
struct PackageStamp
{
  int size = 0;
  // A skin missing from the cache reads as size 0 and time 0. The -1 keeps a package that cannot
  // be looked at, size 0 and time -1, from matching that.
  int modified = -1;
};

PackageStamp StampOf(const wxString& path)
{
  PackageStamp stamp;
  struct stat info;
  if (stat(path.fn_str(), &info) != 0)
    return stamp;
  // Only equality matters, so dropping the high bits is enough: 5368709120 bytes are kept as
  // 1073741824. The value then fits the range that ReadInt() accepts.
  stamp.size = static_cast<int>(static_cast<wxUint32>(static_cast<unsigned long long>(info.st_size)));
  if (info.st_mtime >= INT32_MIN && info.st_mtime <= INT32_MAX)
    stamp.modified = static_cast<int>(info.st_mtime);
  return stamp;
}

// The cache as it is on disk; a missing or unreadable file reads as empty.
// Values are taken as written: a "%" or "$" in a skin's texts is no
// environment reference.
std::unique_ptr<wxFileConfig> OpenCache()
{
  std::unique_ptr<wxFileConfig> cache;
  const wxString file = CacheFile();
  // A damaged cache would trip the toolkit's parser: mend it first, as
  // every other INI file of ours.
  if (wxFileExists(file) && CLocalIni::RepairFile(file))
  {
    // The configuration is parsed completely in its constructor, so the stream may close
    // afterwards. Having no file of its own, it writes nothing back unless Save() is called.
    wxFileInputStream in(file);
    if (in.IsOk())
      cache = std::make_unique<wxFileConfig>(in, wxConvAuto());
  }
  if (!cache)
  {
    wxMemoryInputStream empty("", 0);
    cache = std::make_unique<wxFileConfig>(empty, wxConvAuto());
  }
  cache->SetExpandEnvVars(false);
  return cache;
}

// The keys of the cache, in the order they are written.
const struct
{
  const wchar_t* key;
  // A pointer to a member, so one loop can reach all these fields. Reading and writing walk the
  // same tables; a key added here is handled by both.
  wxString SkinInfo::*field;
} kInfoTexts[] = {{L"version", &SkinInfo::version},   {L"author", &SkinInfo::author},
                  {L"email", &SkinInfo::email},       {L"homepage", &SkinInfo::homepage},
                  {L"screenshot", &SkinInfo::screenshot}, {L"comment", &SkinInfo::comment},
                  {L"history", &SkinInfo::history}};
// Each list is stored as a single text, made by CreateStrings() and split at ";" again when read.
const struct
{
  const wchar_t* key;
  wxArrayString SkinInfo::*field;
} kInfoLists[] = {{L"windows", &SkinInfo::windows},
                  {L"defaultWindows", &SkinInfo::defaultWindows},
                  {L"installedAddons", &SkinInfo::installedAddons},
                  {L"trayIconElements", &SkinInfo::trayIconElements}};
// The "hidden" flag is not a text and is therefore read and written beside the loops over this
// table.
const struct
{
  const wchar_t* key;
  wxString Variable::*field;
} kVariableTexts[] = {{L"skin", &Variable::skin},
                      {L"window", &Variable::window},
                      {L"name", &Variable::name},
                      {L"defaultValue", &Variable::defaultValue},
                      {L"value", &Variable::value},
                      {L"values", &Variable::values},
                      {L"description", &Variable::description},
                      {L"type", &Variable::type}};

// Group names of the cache: "/" in a name must not open a subgroup.
wxString GroupOf(const wxString& name)
{
  return CUtil::EncodeForIni(name);
}

using skin_ini::ReadText;

// Missing, unreadable and out-of-range numbers all become 0, so callers cannot tell them from a
// stored 0.
int ReadInt(wxFileConfig& cache, const wxString& key)
{
  long value = 0;
  if (!cache.Read(key, &value) || value < INT32_MIN || value > INT32_MAX)
    return 0;
  return static_cast<int>(value);
}

// Every subgroup name of the current group.
wxArrayString Subgroups(wxFileConfig& cache)
{
  // GetNextGroup() continues in whatever group is current. The names are gathered first so that
  // callers can enter the groups without disturbing the walk.
  wxArrayString names;
  wxString name;
  long index = 0;
  for (bool more = cache.GetFirstGroup(name, index); more; more = cache.GetNextGroup(name, index))
    names.Add(name);
  return names;
}
}  // namespace

// Asks the cache first and opens the skin only when that has no fitting entry, then stores the
// fresh description. Null means an unknown name, no fitting reader, a failed load or a reader
// without a description.
std::unique_ptr<SkinInfo> CSkinManager::GetSkinInfo(const wxString& name)
{
  CLog::DebugArgs(L"Info for skin: %s", name);
  const int index = m_SkinNames.Index(name, true);
  if (index == wxNOT_FOUND)
  {
    CLog::WarningArgs(L"Unable to find skin: %s", name);
    return nullptr;
  }
  const wxString path = m_SkinPaths[index];
  if (std::unique_ptr<SkinInfo> cached = CheckSkinInfo(path, name))
    return cached;

  std::unique_ptr<CSkin> reader = CreateSkin(path, name, m_Context);
  if (!reader)
    return nullptr;
  if (!reader->LoadSkin(true))
  {
    CLog::WarningArgs(L"Loading the skin %s failed.", name);
    return nullptr;
  }
  std::unique_ptr<SkinInfo> info = reader->GetSkinInfo();
  if (info)
    CacheSkinInfo(path, name, info.get());
  return info;
}

// Null is no error here; it sends GetSkinInfo() to the skin itself.
std::unique_ptr<SkinInfo> CSkinManager::CheckSkinInfo(const wxString& path, const wxString& name)
{
  // One file's size and time stand for a whole package. An unpacked skin can change in files
  // beside its skin.xml, which such a stamp would not show.
  if (!IsPackage(path))
    return nullptr;
  std::unique_ptr<wxFileConfig> cache = OpenCache();
  cache->SetPath(L"/" + GroupOf(name));
  const int cachedModified = ReadInt(*cache, L"filemodified");
  const int cachedSize = ReadInt(*cache, L"filesize");
  const PackageStamp now = StampOf(path);
  // One difference is enough to discard the entry, and a skin never cached usually ends here too,
  // since its numbers read as 0.
  if (now.size != cachedSize || now.modified != cachedModified)
  {
    // The name is a file name and may hold "%": it never becomes part of a format.
    CLog::Debug(L"Skin \"" + name + L"\": " +
                wxString::Format(L"The size (%i) and modified (%i) don't match with the cached values (%i and %i).",
                                 now.size, now.modified, cachedSize, cachedModified));
    return nullptr;
  }
  CLog::DebugArgs(L"Skin \"%s\": The size (%i) and modified (%i) match with the cached values.", name, now.size,
                  now.modified);

  auto info = std::make_unique<SkinInfo>();
  for (const auto& text : kInfoTexts)
    (*info).*text.field = ReadText(*cache, text.key);
  for (const auto& list : kInfoLists)
    (*info).*list.field = CUtil::ParseStrings(ReadText(*cache, list.key), L";");
  info->support = ReadInt(*cache, L"support");

  if (cache->HasGroup(L"Variables"))
  {
    const CSettingsGroup variablesGroup(*cache, L"Variables");
    for (const wxString& windowGroup : Subgroups(*cache))
    {
      const wxString window = windowGroup == kGlobalWindow ? wxString() : CUtil::DecodeForIni(windowGroup);
      const CSettingsGroup windowEntry(*cache, windowGroup);
      // The map entry is created even when the window's group holds no variables.
      CVariableMap& variables = info->variables[window];
      for (const wxString& variableGroup : Subgroups(*cache))
      {
        const CSettingsGroup variableEntry(*cache, variableGroup);
        auto variable = std::make_unique<Variable>();
        variable->hidden = ReadInt(*cache, L"hidden") != 0;
        for (const auto& text : kVariableTexts)
          (*variable).*text.field = ReadText(*cache, text.key);
        // A second record under one key replaces the first.
        variables[CUtil::DecodeForIni(variableGroup)] = std::move(variable);
      }
    }
  }
  return info;
}

// Reads the whole cache, replaces the group of this one skin and writes everything back, so the
// entries of other skins survive.
void CSkinManager::CacheSkinInfo(const wxString& path, const wxString& name, SkinInfo* info)
{
  if (!info || !IsPackage(path))
    return;
  const wxString file = CacheFile();
  CLog::MessageArgs(L"Caching skin %s to file: %s", name, file);
  std::unique_ptr<wxFileConfig> cache = OpenCache();
  const wxString group = L"/" + GroupOf(name);
  // Without this, variables that the skin no longer has would stay in its group and be read back
  // as current.
  cache->DeleteGroup(group);
  {
    const CSettingsGroup skinGroup(*cache, group);
    const PackageStamp now = StampOf(path);
    cache->Write(L"filemodified", static_cast<long>(now.modified));
    cache->Write(L"filesize", static_cast<long>(now.size));
    for (const auto& text : kInfoTexts)
      cache->Write(text.key, (*info).*text.field);
    for (const auto& list : kInfoLists)
      cache->Write(list.key, CUtil::CreateStrings((*info).*list.field));
    cache->Write(L"support", static_cast<long>(info->support));
    for (const auto& window : info->variables)
    {
      const wxString windowGroup = window.first.empty() ? wxString(kGlobalWindow) : GroupOf(window.first);
      for (const auto& entry : window.second)
      {
        const Variable* variable = entry.second.get();
        if (!variable)
          continue;
        // The path is relative to the skin's group: a skin-wide variable "color" of "Blue" lands
        // in /Blue/Variables/<GLOBAL>/color when no name needs encoding.
        const CSettingsGroup variableGroup(*cache, L"Variables/" + windowGroup + L"/" + GroupOf(entry.first));
        cache->Write(L"hidden", variable->hidden ? 1L : 0L);
        for (const auto& text : kVariableTexts)
          cache->Write(text.key, (*variable).*text.field);
      }
    }
  }
  // Saved as UTF-8, which wxConvAuto in OpenCache() recognizes without a mark at the start. The
  // caller is not told whether writing worked; without a fitting entry the next request reads the
  // package again.
  CAtomicFile::ReplaceStream(
      file, [&cache](wxOutputStream& out) { return cache->Save(out, wxConvUTF8); }, CAtomicFile::c_PrivateMode);
}

// Runs the scripts of one folder, without its subfolders, in the order the directory gives them.
// True means that the folder could be opened, even if single scripts failed.
bool CSkinManager::ReadCommonScripts(lua_State* state, wxString folder)
{
  wxDir dir;
  if (!OpenFolder(dir, folder))
    return false;
  CLog::DebugArgs(L"Scanning folder for scripts: %s", folder);
  const wxString base = AbsoluteFolder(folder);
  wxString fileName;
  for (bool more = dir.GetFirst(&fileName, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&fileName))
  {
    // Only a name that ends so: a restored calendar "x.lua.ics" is no script.
    if (!fileName.EndsWith(L".lua"))
      continue;
    CLog::DebugArgs(L"Found file: %s", fileName);
    const wxCharBuffer path = (base + fileName).fn_str();
    // Loading only compiles the file and leaves either the chunk or an error message on the stack.
    // The message is logged before it is popped, and the walk goes on with the next script.
    if (luaL_loadfilex(state, path.data(), nullptr) != LUA_OK)
    {
      CLog::ErrorArgs(L"Unable to load script \"%s\"\n%hs", fileName, LuaMessage(state));
      lua_pop(state, 1);
    }
    else
    {
      // This runs the compiled chunk, without arguments or results, which defines the script's
      // global functions.
      CLuaCall::Protected(state, 0, 0, L"CSkinManager::ReadCommonScripts()",
                          wxString::Format(L"Unable to parse script \"%s\"", fileName));
    }
  }
  return true;
}

// Lists the global names that begin with "Hotkey_". The value is not looked at, so a global of
// that name that is no function is listed as well.
wxArrayString CSkinManager::GetHotkeyFunctions(lua_State* state)
{
  wxArrayString names;
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  // A nil key makes lua_next() start at the first entry. Each round it replaces the key on top
  // with the next key and its value, which puts the table at -2 before the call.
  lua_pushnil(state);
  while (lua_next(state, -2) != 0)
  {
    // Only real string keys: converting a number key in place would derail
    // the walk.
    if (lua_type(state, -2) == LUA_TSTRING)
    {
      size_t length = 0;
      const char* key = lua_tolstring(state, -2, &length);
      // The length test keeps the comparison from reading past a shorter key. "Hotkey_" alone,
      // exactly 7 characters, is accepted.
      if (length >= 7 && std::char_traits<char>::compare(key, "Hotkey_", 7) == 0)
        names.Add(wxString::From8BitData(key, length));
    }
    // Drops the value but leaves the key, which lua_next() needs to find the following entry.
    lua_pop(state, 1);
  }
  // The last lua_next() has already removed the key, so only the table is left; popping it returns
  // the stack to the caller as it was.
  lua_pop(state, 1);
  // Lua walks a table in no defined order; sorting gives the same list each time.
  names.Sort();
  return names;
}
