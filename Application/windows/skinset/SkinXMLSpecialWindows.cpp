// The XML skin reader's special windows: the tooltip and alarm windows,
// whose lists the program fills and the skin only dresses, and the element
// the status item shows. None of them sets the current window id: their
// values take the variables of whichever window was built last.
#include "windows/skinset/SkinXML.h"

#include <memory>

#include "config/Config.h"
#include "skin/SkinListItems.h"
#include "skin/TrayIconBinding.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemImage.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowTooltip.h"

namespace
{
const wchar_t* const c_TooltipWindow = L"Tooltip";

// Left, top, right, bottom; missing numbers are 0, extra ones stay.
wxArrayInt TextMargins(const wxString& text)
{
  wxArrayInt margins = CUtil::ParseInts(text, L',');
  while (margins.size() < 4)
    margins.Add(0);
  return margins;
}

// The list fills the window less the margins.
void PlaceList(CItem& list, const wxArrayInt& margins)
{
  list.m_Coordinates[CItem::COORD_X1] = wxString::Format(L"%i", margins[0]);
  list.m_Coordinates[CItem::COORD_Y1] = wxString::Format(L"%i", margins[1]);
  list.m_Coordinates[CItem::COORD_X2] = wxString::Format(L"%i", -margins[2]);
  list.m_Coordinates[CItem::COORD_Y2] = wxString::Format(L"%i", -margins[3]);
  // A later re-evaluation starts from the raw texts; without them the list
  // would lose its place.
  list.CopyToRaw();
  list.m_Origin1 = ALIGN_TOP_LEFT;
  list.m_Origin2 = ALIGN_BOTTOM_RIGHT;
}

CSkinListItems* ListItems()
{
  CSkinListItems* lists = CSkinListItems::Get();
  if (!lists)
    CLog::Error(L"CSkinXML: No list items are installed; the window cannot be built.");
  return lists;
}
}  // namespace

bool CSkinXML::ReadListChild(CWindowContainer* window, wxXmlNode* child, CItem& list, bool itemFirst)
{
  CSkinListItems* lists = CSkinListItems::Get();
  const bool header = child->GetName().IsSameAs(L"header", false);
  if (header || child->GetName().IsSameAs(L"item", false))
  {
    // The alarm list keeps its item rows in slot 0, as the INI skins do.
    const unsigned long slot = header != itemFirst ? 0 : 1;
    lists->SetGroupItem(list, slot, ParseItemGroupItem(window, child, slot));
    CAppearanceItemArray items = ParseAppearance(child, wxString(), wxString(), false);
    lists->GetAppearances(list).AddAppearanceItems(slot, items);
    return true;
  }
  if (child->GetName().IsSameAs(L"separator", false))
  {
    const wxArrayInt padding = CUtil::ParseInts(GetPropertyValue(child, L"padding", L"0,0,0,0", false), L',');
    // Taken even without an element: the separator rows keep their padding.
    auto image = std::make_unique<CItemImage>(this, window);
    ParseImage(window, child, image.get());
    lists->SetSeparator(list, std::move(image), padding);
    return true;
  }
  return false;
}

std::unique_ptr<CWindowTooltip> CSkinXML::CreateTooltip()
{
  if (!m_TooltipNode)
    return nullptr;
  CSkinListItems* lists = ListItems();
  if (!lists)
    return nullptr;
  wxXmlNode* node = m_TooltipNode;
  auto window = std::make_unique<CWindowTooltip>(this, m_Context);
  window->Create();
  window->m_SkinSize = wxSize(-1, -1);
  window->m_MaskThreshold = GetNumber(node, L"threshold", L"64", true);

  std::unique_ptr<CItem> list = lists->CreateList(CSkinListItems::LIST_TOOLTIP, this, window.get());
  const wxArrayInt offset = CUtil::ParseInts(GetPropertyValue(node, L"offset", L"0,0", false), L',');
  if (offset.size() == 2)
    window->SetOffset(wxPoint(offset[0], offset[1]));
  else
    CLog::Warning(L"Unable to parse the offset for the tooltip.");
  const wxArrayInt margins = TextMargins(GetPropertyValue(node, L"textmargins", L"0,0,0,0", false));
  window->m_TextMargins = margins;
  PlaceList(*list, margins);
  const CConfig& config = m_Context.settings;
  lists->SetMaxWidth(*list, config.m_MaxTooltipWidth.m_Value);
  lists->SetTooltipList(*window, *list);

  for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE || ReadListChild(window.get(), child, *list))
      continue;
    if (child->GetName().IsSameAs(L"background", false))
    {
      auto background = std::make_unique<CItemImage>(this, window.get());
      ParseImage(window.get(), child, background.get());
      window->SetTooltipBackground(std::move(background));
    }
    else if (child->GetName().IsSameAs(L"category", false))
    {
      const wxString id = GetPropertyValue(child, L"id", wxString(), false);
      // A look given here is the tooltip's unless it names another window.
      CAppearanceItemArray items = ParseAppearance(child, wxString(), c_TooltipWindow, false);
      if (!items.empty())
        m_Categories.AddAppearanceItems(id, items);
    }
  }

  ParseItems(window.get(), nullptr, node->GetChildren(), &list);
  // No "header" or "item" node placed it, yet the window lays its texts out
  // with it, so the window keeps it.
  if (list)
    window->m_UnplacedList = std::move(list);
  return window;
}

std::unique_ptr<CWindowAlarm> CSkinXML::CreateAlarm()
{
  if (!m_AlarmNode)
  {
    CLog::Error(L"Unable to create the alarm window. The skin doesn't contain such.");
    return nullptr;
  }
  CSkinListItems* lists = ListItems();
  if (!lists)
    return nullptr;
  wxXmlNode* node = m_AlarmNode;
  auto window = std::make_unique<CWindowAlarm>(this, m_Context);
  window->Create();
  const int width = GetNumber(node, L"w", L"-1", true);
  const int height = GetNumber(node, L"h", L"-1", true);
  window->m_SkinSize = wxSize(width, height);
  window->m_MaskThreshold = GetNumber(node, L"threshold", L"64", true);

  std::unique_ptr<CItem> list = lists->CreateList(CSkinListItems::LIST_ALARM, this, window.get());
  PlaceList(*list, TextMargins(GetPropertyValue(node, L"textmargins", L"0,0,0,0", false)));
  const CConfig& config = m_Context.settings;
  lists->SetMaxWidth(*list, config.m_MaxAlarmWidth.m_Value);

  for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    if (child->GetType() == wxXML_ELEMENT_NODE)
      ReadListChild(window.get(), child, *list, true);

  // A list that no "header" or "item" node placed is of no use to the
  // window and goes with `list`.
  ParseItems(window.get(), nullptr, node->GetChildren(), &list);
  return window;
}

void CSkinXML::InitializeTrayIcon(CTrayIconBinding& icon)
{
  icon.Initialize(this);
  if (m_TrayIconNodes.empty())
  {
    icon.SetElement(CreateDefaultTray());
    return;
  }

  const CConfig& config = m_Context.settings;
  const wxString chosen = config.m_TrayIconElement.Get(m_Name, wxString());
  // The user's choice wins; until it is met, a node marked for this
  // platform's kind of status item, else the first node.
  bool found = false;
  for (wxXmlNode* node : m_TrayIconNodes)
  {
    const wxString element = GetPropertyValue(node, L"element", wxString(), false);
    const wxString platform = GetPropertyValue(node, L"defaultforos", wxString(), false);
    if (element == chosen)
    {
      icon.SetElement(element);
      found = true;
    }
    else if (!found && (icon.GetElement().empty() || platform.IsSameAs(L"mac", false)))
    {
      icon.SetElement(element);
    }
  }
  CLog::DebugArgs(L"TrayIcon element: %s", icon.GetElement());
  // The built-in elements stay available for the user to choose.
  CreateDefaultTray();
}
