#include "windows/skinset/SkinXML.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cstdlib>
#include <vector>

#include <lua.hpp>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/tokenzr.h>
#include <wx/uri.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "util/Log.h"
#include "util/XmlLoad.h"
#include "skin/SkinInfo.h"
#include "util/LuaCall.h"
#include "util/MathParser.h"
#include "util/Util.h"
#include "windows/Item.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

namespace
{
const wchar_t* const c_TodayWindow = L"Today";
const wchar_t* const c_SkinFile = L"skin.xml";
const wchar_t* const c_PackageEnding = L".p2skin";
// Deeper nesting than this is taken for a loop through differently spelled
// names of the same file.
const size_t c_MaxIncludeDepth = 32;
// What one skin may read in all, "skin.xml", its add-ons and every include
// counted each time it is included: far beyond any real skin. The depth
// alone bounds nothing when each file includes the next one twice.
const size_t c_MaxSkinFiles = 500;
const size_t c_MaxSkinBytes = 4 * 1024 * 1024;

// A skin may only name files of its own: no absolute paths, no way up, and
// nothing the virtual file system would read as a further location ("#",
// ":"). Escaped spellings are checked too, since the file handlers decode
// them.
bool IsOwnFileName(const wxString& name)
{
  for (const wxString& spelling : {name, wxURI::Unescape(name)})
  {
    if (spelling.empty() || spelling[0] == L'/' || spelling[0] == L'\\' || spelling.find_first_of(L":#") != wxString::npos)
      return false;
    wxStringTokenizer parts(spelling, L"/\\");
    while (parts.HasMoreTokens())
      if (parts.GetNextToken() == L"..")
        return false;
  }
  return true;
}

// The real path of a file, links resolved; empty when it does not exist.
wxString RealPath(const wxString& path)
{
  char* real = realpath(path.fn_str(), nullptr);
  if (!real)
    return wxString();
  wxString result = wxString(real, *wxConvFileName);
  free(real);
  return result;
}

// A file of a folder skin counts only when it really lies inside the
// folder, so a link cannot lead out of it.
bool LiesInFolder(const wxString& folder, const wxString& name)
{
  wxString realFolder = RealPath(folder);
  wxString realFile = RealPath(folder + L"/" + name);
  return !realFolder.empty() && !realFile.empty() && realFile.StartsWith(realFolder + L"/");
}

void EnsureArchiveHandler()
{
  static bool added = false;
  if (!added && !wxFileSystem::HasHandlerForPath(L"file:/x.zip#zip:/x"))
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
  added = true;
}

// Parses a skin file of at most `budget` bytes and takes its size off the
// budget; null when it is larger (logged), not well-formed or nested too
// deep. `depth` gets its deepest nesting.
std::unique_ptr<wxXmlDocument> ParseFile(wxFSFile& file, size_t& budget, int& depth)
{
  wxInputStream* stream = file.GetStream();
  if (!stream)
    return nullptr;
  std::vector<char> bytes;
  char buffer[16 * 1024];
  for (;;)
  {
    stream->Read(buffer, sizeof buffer);
    const size_t count = stream->LastRead();
    if (count == 0)
      break;
    if (count > budget)
    {
      budget = 0;
      CLog::ErrorArgs(L"CSkinXML: the skin's files hold more than %i bytes", static_cast<int>(c_MaxSkinBytes));
      return nullptr;
    }
    budget -= count;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  if (bytes.empty())
    return nullptr;  // not a document
  auto document = std::make_unique<wxXmlDocument>();
  if (!CXmlLoad::Load(*document, bytes.data(), bytes.size(), CXmlLoad::ALLOW_DOCUMENT_TYPE, &depth))
    return nullptr;
  return document;
}
}  // namespace

CSkinXML::CSkinXML(const wxString& path, const wxString& name, bool zipped, const ViewContext& context)
    : CSkin(name, context), m_Path(path), m_Zipped(zipped)
{
}

CSkinXML::~CSkinXML() = default;

bool CSkinXML::LoadSkin(bool /*describeOnly*/)
{
  CLog::MessageArgs(L"Reading skin %s", m_Path);
  m_FilesLeft = c_MaxSkinFiles;
  m_BytesLeft = c_MaxSkinBytes;
  if (!LoadSkin(false, c_SkinFile))
    return false;
  bool loaded = true;
  // Every add-on is tried, even after one failed.
  for (const wxString& addon : ReadAddons(false))
    loaded = LoadSkin(false, addon) && loaded;
  return loaded;
}

bool CSkinXML::LoadSkin(bool /*describeOnly*/, const wxString& fileName)
{
  std::unique_ptr<wxFSFile> file = TakeFileFromBudget() ? OpenFile(fileName) : nullptr;
  if (!file)
  {
    CLog::ErrorArgs(L"Unable to open %s from file: %s", fileName, m_Path);
    return false;
  }
  int depth = 0;
  std::unique_ptr<wxXmlDocument> document = ParseFile(*file, m_BytesLeft, depth);
  if (!document)
  {
    CLog::ErrorArgs(L"Unable to read the file: %s", fileName);
    return false;
  }

  bool error = false;
  m_IncludeChain.assign(1, fileName);
  LoadSkin(document->GetRoot(), error);
  m_IncludeChain.clear();

  // The nodes kept from the walk belong to the root, so it joins the skin's
  // document whatever the walk found.
  wxXmlNode* root = document->DetachRoot();
  if (root)
  {
    if (!m_Document.GetRoot())
      m_Document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, L"Root"));
    m_Document.GetRoot()->AddChild(root);
  }
  if (error)
    return false;
  if (!root)
  {
    CLog::Warning(L"The xml-file doesn't have any nodes.");
    return false;
  }
  if (!root->GetName().IsSameAs(L"skin", false))
  {
    CLog::Warning(L"Unable to find \"skin\"-node from the xml-file.");
    return false;
  }
  if (CUtil::ToDouble(GetPropertyValue(root, L"version", L"0.0", false)) < 1.0)
    CLog::Warning(L"The skin-node doesn't have the version (or it's incorrect).");
  ReadCategories(true);
  return true;
}

void CSkinXML::LoadSkin(wxXmlNode* node, bool& error)
{
  for (; node && !error; node = node->GetNext())
  {
    const wxString& name = node->GetName();
    auto is = [&name](const wchar_t* keyword) { return name.IsSameAs(keyword, false); };
    auto takeChildren = [node](std::vector<wxXmlNode*>& list)
    {
      for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        list.push_back(child);
    };
    if (is(L"include"))
      Include(node, error);
    else if (is(L"elements"))
      takeChildren(m_ElementNodes);
    else if (is(L"colors"))
      takeChildren(m_ColorNodes);
    else if (is(L"scripts"))
      takeChildren(m_ScriptNodes);
    else if (is(L"categories"))
      takeChildren(m_CategoryNodes);
    else if (is(L"tooltip"))
      m_TooltipNode = node;
    else if (is(L"trayicon"))
      m_TrayIconNodes.push_back(node);
    else if (is(L"alarm"))
      m_AlarmNode = node;
    else if (is(L"todaywindow") || is(L"today"))
      m_TodayNode = node;
    else if (is(L"window"))
      RegisterWindow(node, error);
    else if (is(L"variables"))
      ReadVariables(node);
    else if (is(L"themes"))
      ReadThemes(node);
    else if (is(L"languages"))
      ReadLanguages(node);
    else
      LoadSkin(node->GetChildren(), error);
  }
}

void CSkinXML::Include(wxXmlNode* node, bool& error)
{
  wxString fileName = GetPropertyValue(node, L"file", wxString(), false);
  wxString key = fileName;
  key.Replace(L"\\", L"/");
  const bool looping = m_IncludeChain.size() >= c_MaxIncludeDepth ||
                       std::find(m_IncludeChain.begin(), m_IncludeChain.end(), key) != m_IncludeChain.end();
  std::unique_ptr<wxFSFile> file = looping || !TakeFileFromBudget() ? nullptr : OpenFile(fileName);
  if (!file)
  {
    CLog::ErrorArgs(L"Failed to load the file \"%s\".", fileName);
    error = true;
    return;
  }
  CLog::DebugArgs(L"Reading file %s", fileName);
  int depth = 0;
  std::unique_ptr<wxXmlDocument> document = ParseFile(*file, m_BytesLeft, depth);
  if (!document || !document->GetRoot())
  {
    CLog::ErrorArgs(L"Failed to parse the file \"%s\".", fileName);
    error = true;
    return;
  }
  // An included file lands inside the include node: each file alone within
  // the limit could still build a tree too deep for the toolkit to free.
  if (node->GetDepth() + depth > CXmlLoad::c_MaxDepth)
  {
    CLog::ErrorArgs(L"The file \"%s\" is included too deep.", fileName);
    error = true;
    return;
  }
  while (wxXmlNode* child = node->GetChildren())
  {
    node->RemoveChild(child);
    delete child;
  }
  node->AddChild(new wxXmlNode(*document->GetRoot()));
  m_IncludeChain.push_back(key);
  LoadSkin(node->GetChildren(), error);
  m_IncludeChain.pop_back();
}

bool CSkinXML::TakeFileFromBudget()
{
  if (m_FilesLeft == 0)
  {
    CLog::ErrorArgs(L"CSkinXML: the skin reads more than %i files", static_cast<int>(c_MaxSkinFiles));
    return false;
  }
  --m_FilesLeft;
  return true;
}

void CSkinXML::RegisterWindow(wxXmlNode* node, bool& error)
{
  wxString id = GetPropertyValue(node, L"id", wxString(), false);
  if (id.Contains(L"/"))
    CLog::ErrorArgs(L"Window \"%s\" contains an illegal character.", id);
  else if (id.empty())
    CLog::Error(L"Window doesn't have any id.");
  else if (m_Windows.count(id))
    CLog::ErrorArgs(L"Window with id \"%s\" already exists.", id);
  else
  {
    m_Windows[id] = node;
    return;
  }
  error = true;
}

wxXmlNode* CSkinXML::GetNode(wxXmlNode* parent, const wxString& name)
{
  for (wxXmlNode* child = parent ? parent->GetChildren() : nullptr; child; child = child->GetNext())
    if (child->GetName().IsSameAs(name, false))
      return child;
  return nullptr;
}

std::unique_ptr<CWindowContainer> CSkinXML::CreateWindow(const wxString& id)
{
  wxString baseId;
  CUtil::SplitWindowID(id, baseId, nullptr);
  m_CurrentWindow = id;

  std::unique_ptr<CWindowContainer> window;
  if (id.Contains(L"/"))
  {
    CLog::ErrorArgs(L"Window \"%s\" cannot be created because its name contains an illegal character.", id);
  }
  else
  {
    auto found = m_Windows.find(baseId);
    if (found == m_Windows.end() || !found->second)
    {
      CLog::ErrorArgs(L"Unable to create a window with id \"%s\". The skin doesn't contain such.", id);
    }
    else
    {
      // The instance keeps its full id: its settings and variable values
      // are stored under it.
      window = std::make_unique<CWindowContainer>(id, this, m_Context);
      window->Create();
      ParseCommonWindow(window.get(), found->second);
      ParseItems(window.get(), nullptr, found->second->GetChildren(), nullptr);
    }
  }

  m_CurrentWindow.clear();
  return window;
}

std::unique_ptr<CWindowContainer> CSkinXML::CreateToday()
{
  if (!m_TodayNode)
  {
    CLog::Error(L"Unable to create the today window. The skin doesn't contain such.");
    return nullptr;
  }
  // Stays set after the build: later reads of today values use it.
  m_CurrentWindow = c_TodayWindow;
  auto window = std::make_unique<CWindowContainer>(c_TodayWindow, this, m_Context);
  window->Create();
  ParseCommonWindow(window.get(), m_TodayNode);
  ParseItems(window.get(), nullptr, m_TodayNode->GetChildren(), nullptr);
  return window;
}

const wxArrayString* CSkinXML::GetLanguages()
{
  return &m_Languages;
}

void CSkinXML::LoadScripts(lua_State* state)
{
  for (wxXmlNode* node : m_ScriptNodes)
  {
    wxString fileName = GetPropertyValue(node, L"file", wxString(), false);
    if (fileName.empty())
      continue;
    // A skin's code is what its ".lua" files hold, and nothing else: that
    // is what the install question lists.
    if (!fileName.EndsWith(L".lua"))
    {
      CLog::WarningArgs(L"CSkinXML::LoadScripts(): \"%s\" is not a script file (\".lua\"); not run", fileName);
      continue;
    }
    std::unique_ptr<wxFSFile> file = OpenFile(fileName);
    wxInputStream* stream = file ? file->GetStream() : nullptr;
    if (!stream)
    {
      CLog::ErrorArgs(L"Unable to open file \"%s\"", fileName);
      continue;
    }
    // The reported size is only a hint: read until the stream ends.
    wxFileOffset reported = stream->GetSize();
    std::vector<char> buffer(std::max<size_t>(1024, reported > 0 ? static_cast<size_t>(reported) : 0));
    size_t used = 0;
    while (stream->CanRead() && !stream->Eof())
    {
      if (used == buffer.size())
        buffer.resize(buffer.size() * 2);
      used += stream->Read(buffer.data() + used, buffer.size() - used).LastRead();
      if (stream->LastRead() == 0)
        break;
    }
    wxCharBuffer chunkName = fileName.fn_str();
    if (luaL_loadbufferx(state, buffer.data(), used, chunkName.data(), nullptr) != LUA_OK)
    {
      CLog::ErrorArgs(L"Unable to load script \"%s\"\n%s", fileName, wxString::FromUTF8(lua_tostring(state, -1)));
      lua_pop(state, 1);
    }
    else
    {
      CLuaCall::Protected(state, 0, 0, L"CSkinXML::LoadScripts()",
                          wxString::Format(L"Unable to parse script \"%s\"", fileName));
    }
  }
}

wxString CSkinXML::GetPropertyValue(wxXmlNode* node, const wxString& attribute, const wxString& defaultValue,
                                    bool evaluate)
{
  // Present but empty is the empty text, not the default.
  wxString text;
  if (!node || !node->GetAttribute(attribute, &text))
    text = defaultValue;
  text = ReplaceVariables(text, m_CurrentWindow);
  // A single character stays as written: a lone digit needs no parser and a
  // lone letter then reads as "no number", keeping the default.
  if (evaluate && text.length() >= 2)
    text = wxString::Format(L"%i", EvaluateInteger(text));
  return text;
}

int CSkinXML::EvaluateInteger(const wxString& text)
{
  const double value = CMathParser::EvaluateDouble(text);
  // Compared as doubles: converting a value outside the int range is
  // undefined, and holding it at the limit would hand a skin's runaway
  // expression on as a huge size.
  if (std::isfinite(value) && value > static_cast<double>(INT_MIN) - 1.0 &&
      value < static_cast<double>(INT_MAX) + 1.0)
    return static_cast<int>(value);
  CLog::ErrorArgs(L"CSkinXML::EvaluateInteger(): The value of \"%s\" is out of range; 0 is used.", text);
  return 0;
}

double CSkinXML::EvaluateDecimal(const wxString& text)
{
  const double value = CMathParser::EvaluateDouble(text);
  if (std::isfinite(value))
    return value;
  CLog::ErrorArgs(L"CSkinXML::EvaluateDecimal(): The value of \"%s\" is not a finite number; 0 is used.", text);
  return 0;
}

bool CSkinXML::ReadNumber(const wxString& text, int& value)
{
  const wchar_t* start = text.wc_str();
  wchar_t* end = nullptr;
  // Read wider than int so that a skin's oversized number is held at the
  // int range instead of wrapping.
  const long long number = std::wcstoll(start, &end, 10);
  if (end == start)
    return false;
  value = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
  return true;
}

int CSkinXML::GetNumber(wxXmlNode* node, const wxString& attribute, const wxString& defaultValue, bool evaluate)
{
  int value = 0;
  ReadNumber(defaultValue, value);
  ReadNumber(GetPropertyValue(node, attribute, defaultValue, evaluate), value);
  return value;
}

int CSkinXML::GetNumber(wxXmlNode* node, const wxString& attribute, const wxString& defaultValue, bool evaluate,
                        int fallback)
{
  int value = fallback;
  ReadNumber(GetPropertyValue(node, attribute, defaultValue, evaluate), value);
  return value;
}

bool CSkinXML::GetAdjustment(wxXmlNode* node, const wxString& attribute, double& value)
{
  const wxString text = GetPropertyValue(node, attribute, wxString(), false);
  if (text.empty())
    return false;
  value = EvaluateDecimal(text);
  return true;
}

wxString CSkinXML::GetFullPath(const wxString& fileName)
{
  if (m_Zipped)
    return L"file:" + CUtil::EncodePath(m_Path) + L"#zip:/" + m_PackageFolder + fileName;
  wxString folder = wxFileName(m_Path).GetPath(wxPATH_GET_VOLUME);
  return CUtil::EncodePath(folder) + L"/" + CUtil::EncodePath(fileName);
}

std::unique_ptr<wxFSFile> CSkinXML::OpenFile(const wxString& fileName)
{
  if (!IsOwnFileName(fileName))
    return nullptr;
  if (!m_Zipped && !LiesInFolder(wxFileName(m_Path).GetPath(wxPATH_GET_VOLUME), fileName))
    return nullptr;
  EnsureArchiveHandler();
  wxFileSystem fileSystem;
  std::unique_ptr<wxFSFile> file(fileSystem.OpenFile(GetFullPath(fileName), wxFS_READ));
  // A package may keep its files in one top folder, named by its first entry.
  if (!file && fileName == c_SkinFile && m_PackageFolder.empty() && m_Path.EndsWith(c_PackageEnding))
  {
    wxFFileInputStream input(m_Path);
    wxZipInputStream zip(input, wxConvLocal);
    std::unique_ptr<wxZipEntry> first(input.IsOk() ? zip.GetNextEntry() : nullptr);
    wxString folder = first ? first->GetName() : wxString();
    folder.Replace(L"\\", L"/");
    if (!folder.empty() && IsOwnFileName(folder))
    {
      m_PackageFolder = folder;
      file.reset(fileSystem.OpenFile(GetFullPath(fileName), wxFS_READ));
    }
  }
  return file && file->GetStream() ? std::move(file) : nullptr;
}

wxArrayString CSkinXML::ReadAddons(bool packages)
{
  const wxString ending = packages ? L".p2skin-addon" : L"addon.xml";
  wxArrayString names;
  if (m_Path.EndsWith(c_PackageEnding))
  {
    wxFFileInputStream input(m_Path);
    if (!input.IsOk())
      return names;
    wxZipInputStream zip(input, wxConvLocal);
    wxString prefix = m_PackageFolder;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
    {
      wxString name = entry->GetName();
      if (!name.EndsWith(ending))
        continue;
      // An entry that names a place outside the package is never offered.
      if (!IsOwnFileName(name))
      {
        CLog::WarningArgs(L"Ignoring the add-on \"%s\" outside the skin.", name);
        continue;
      }
      // Add-on files are opened below the package folder like any other
      // file, so their names must not repeat it.
      wxString slashed = name;
      slashed.Replace(L"\\", L"/");
      if (!packages && !prefix.empty() && slashed.StartsWith(prefix))
        name = slashed.Mid(prefix.length());
      names.Add(name);
    }
    return names;
  }
  wxDir dir(wxFileName(m_Path).GetPath(wxPATH_GET_VOLUME));
  if (!dir.IsOpened())
    return names;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
    if (name.EndsWith(ending))
      names.Add(name);
  return names;
}

void CSkinXML::ParseCommonWindow(CWindowContainer* window, wxXmlNode* node)
{
  if (!window || !node)
    return;

  // Both of a pair are read before the window takes them.
  const auto readPair = [&](const wchar_t* first, const wchar_t* second, const wchar_t* defaultValue) {
    const int x = GetNumber(node, first, defaultValue, true);
    const int y = GetNumber(node, second, defaultValue, true);
    return wxSize(x, y);
  };
  window->m_SkinSize = readPair(L"w", L"h", L"-1");
  window->m_MinSize = readPair(L"minW", L"minH", L"-1");
  window->m_MaxSize = readPair(L"maxW", L"maxH", L"-1");
  window->m_ResizeStep = readPair(L"stepW", L"stepH", L"1");
  window->m_MaskThreshold = GetNumber(node, L"threshold", L"64", true);

  // A text that is no action leaves the window without one (the parser says
  // why).
  const wxString onCreate = GetPropertyValue(node, L"oncreate", wxString(), false);
  if (!onCreate.empty())
    window->SetCreateAction(CUtil::ParseAction(onCreate));
  const wxString onInit = GetPropertyValue(node, L"oninit", wxString(), false);
  if (!onInit.empty())
    window->SetInitalizeAction(CUtil::ParseAction(onInit));

  const wxString resize = GetPropertyValue(node, L"resize", L"NONE", false);
  if (!resize.empty())
    window->m_ResizeMode = CUtil::ParseResize(resize);
  window->m_ResizeMargin = GetNumber(node, L"resizemargin", L"16", false);

  const int updateRate = GetNumber(node, L"updaterate", L"-1", true);
  if (updateRate != -1)
    window->m_UpdateRate = updateRate;
}

void CSkinXML::ParseCommonProperties(wxXmlNode* node, CItem* item)
{
  if (!node || !item)
    return;

  item->m_ID = GetPropertyValue(node, L"id", wxString(), false);

  // The placement texts are kept unevaluated: the item evaluates them at
  // each layout, when window size and earlier items are known. The raw
  // texts, as written, let it substitute changed variables again.
  const auto place = [&](CItem::eCoordinate slot, const wchar_t* attribute, const wchar_t* defaultValue) {
    item->m_RawCoordinates[slot] = node->GetAttribute(attribute, defaultValue);
    item->m_Coordinates[slot] = GetPropertyValue(node, attribute, defaultValue, false);
  };

  // The mode follows the substituted text; a variable without a value keeps
  // its "%" name there and so leaves the item in corner mode.
  if (!GetPropertyValue(node, L"x1", wxString(), false).empty())
  {
    place(CItem::COORD_X1, L"x1", L"");
    place(CItem::COORD_Y1, L"y1", L"");
    place(CItem::COORD_X2, L"x2", L"");
    place(CItem::COORD_Y2, L"y2", L"");
    item->m_Origin1 = CUtil::ParseAlign(GetPropertyValue(node, L"origin1", L"TOP-LEFT", false));
    item->m_Origin2 = CUtil::ParseAlign(GetPropertyValue(node, L"origin2", L"TOP-LEFT", false));
  }
  else
  {
    place(CItem::COORD_X1, L"x", L"0");
    place(CItem::COORD_Y1, L"y", L"0");
    place(CItem::COORD_W, L"w", L"");
    place(CItem::COORD_H, L"h", L"");
    const eAlign origin = CUtil::ParseAlign(GetPropertyValue(node, L"origin", L"TOP-LEFT", false));
    item->m_Origin1 = origin;
    item->m_Origin2 = origin;
  }

  item->m_Visible = GetNumber(node, L"visible", L"1", true) != 0;
  item->m_ZOrder = GetNumber(node, L"zorder", L"0", true);

  const wxArrayInt extraArea = CUtil::ParseInts(GetPropertyValue(node, L"extraarea", L"0,0,0,0", false), L',');
  if (extraArea.size() == 4)
    item->m_ExtraArea = extraArea;
  else
    CLog::WarningArgs(L"Unable to parse the extraarea for the item \"%s\".", item->m_ID);
}
