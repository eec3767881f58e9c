#include "skin/SkinXML.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include <wx/filesys.h>

#include "shell/Log.h"
#include "skin/SkinInfo.h"
#include "util/MathParser.h"
#include "util/Util.h"
#include "windows/Item.h"
#include "windows/WindowContainer.h"

namespace
{
const wchar_t* const c_TodayWindow = L"Today";
}  // namespace

CSkinXML::CSkinXML(const wxString& path, const wxString& name, bool zipped)
    : CSkin(name), m_Path(path), m_Zipped(zipped)
{
}

CSkinXML::~CSkinXML() = default;

bool CSkinXML::LoadSkin(bool /*describeOnly*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

bool CSkinXML::LoadSkin(bool /*describeOnly*/, const wxString& /*fileName*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

bool CSkinXML::ReadElements()
{
  // TODO: filled in with the XML skin reader
  return CSkin::ReadElements();
}

bool CSkinXML::ReadColors()
{
  // TODO: filled in with the XML skin reader
  return false;
}

void CSkinXML::ReadCategories(bool /*templatesOnly*/)
{
  // TODO: filled in with the XML skin reader
}

CWindowContainer* CSkinXML::CreateWindow(const wxString& id)
{
  wxString baseId;
  CUtil::SplitWindowID(id, baseId, nullptr);
  m_CurrentWindow = id;

  CWindowContainer* window = nullptr;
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
      window = new CWindowContainer(id, this);
      window->Create();
      ParseCommonWindow(window, found->second);
      ParseItems(window, nullptr, found->second->GetChildren(), nullptr);
    }
  }

  m_CurrentWindow.clear();
  return window;
}

CWindowTooltip* CSkinXML::CreateTooltip()
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

void CSkinXML::InitializeTrayIcon(CTrayIcon& /*icon*/)
{
  // TODO: filled in with the XML skin reader
}

CWindowAlarm* CSkinXML::CreateAlarm()
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

CWindowContainer* CSkinXML::CreateToday()
{
  if (!m_TodayNode)
  {
    CLog::Error(L"Unable to create the today window. The skin doesn't contain such.");
    return nullptr;
  }
  // Stays set after the build: later reads of today values use it.
  m_CurrentWindow = c_TodayWindow;
  auto* window = new CWindowContainer(c_TodayWindow, this);
  window->Create();
  ParseCommonWindow(window, m_TodayNode);
  ParseItems(window, nullptr, m_TodayNode->GetChildren(), nullptr);
  return window;
}

std::unique_ptr<SkinInfo> CSkinXML::GetSkinInfo()
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

const wxArrayString* CSkinXML::GetLanguages()
{
  return &m_Languages;
}

void CSkinXML::LoadScripts(lua_State* /*state*/)
{
  // TODO: filled in with the XML skin reader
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
    text = wxString::Format(L"%i", CMathParser::Evaluate(text));
  return text;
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

wxString CSkinXML::GetFullPath(const wxString& /*fileName*/)
{
  // TODO: filled in with the XML skin reader
  return wxString();
}

std::unique_ptr<wxFSFile> CSkinXML::OpenFile(const wxString& /*fileName*/)
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

wxArrayString CSkinXML::ReadAddons(bool /*packages*/)
{
  // TODO: filled in with the XML skin reader
  return wxArrayString();
}

wxArrayString CSkinXML::ReadTrayIconElements()
{
  // TODO: filled in with the XML skin reader
  return wxArrayString();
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

bool CSkinXML::ParseItems(CWindowContainer* /*window*/, CItemGroup* /*group*/, wxXmlNode* /*first*/,
                          CItem* /*item*/)
{
  // TODO: filled in with the XML skin reader
  return true;
}

bool CSkinXML::ParseImage(CWindowContainer* /*window*/, wxXmlNode* /*node*/, CItemImage* /*item*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

bool CSkinXML::ParseText(CWindowContainer* /*window*/, wxXmlNode* /*node*/, CItemText* /*item*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

bool CSkinXML::ParseTime(CWindowContainer* /*window*/, wxXmlNode* /*node*/, CItemTime* /*item*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

CItemArray CSkinXML::ReadChildItems(CWindowContainer* /*window*/, wxXmlNode* /*first*/,
                                    const wxString& /*name*/)
{
  // TODO: filled in with the XML skin reader
  return CItemArray();
}

CAppearanceItemArray CSkinXML::ParseAppearance(wxXmlNode* /*node*/, wxString /*category*/,
                                               const wxString& /*defaultWindow*/, bool /*keepWithoutElement*/)
{
  // TODO: filled in with the XML skin reader
  return CAppearanceItemArray();
}

void CSkinXML::ParseFontEffect(wxXmlNode* /*node*/, AppearanceItem* /*item*/, const wxString& /*category*/)
{
  // TODO: filled in with the XML skin reader
}

wxString CSkinXML::GetCategoryPropertyValue(wxXmlNode* /*node*/, const wxString& /*attribute*/,
                                            const wxString& defaultValue, bool /*evaluate*/,
                                            const wxString& /*category*/)
{
  // TODO: filled in with the XML skin reader
  return defaultValue;
}

void CSkinXML::ReadVariables(wxXmlNode* /*node*/)
{
  // TODO: filled in with the XML skin reader
}

void CSkinXML::ReadThemes(wxXmlNode* /*node*/)
{
  // TODO: filled in with the XML skin reader
}

void CSkinXML::ReadLanguages(wxXmlNode* /*node*/)
{
  // TODO: filled in with the XML skin reader
}
