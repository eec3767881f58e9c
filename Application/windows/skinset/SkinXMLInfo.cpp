// The XML skin reader's description of a loaded skin: the texts of its
// "info" node, the windows it offers and opens by default, the special
// windows it supports, its variables, add-on packages and tray icons.
#include "windows/skinset/SkinXML.h"

#include "skin/SkinInfo.h"

namespace
{
// The content of the node's text, as written; empty for no node.
wxString TextOf(wxXmlNode* node)
{
  return node ? node->GetNodeContent() : wxString();
}

// One list entry per history child named exactly "version" that has text.
wxString ReadHistory(wxXmlNode* history)
{
  wxString list;
  for (wxXmlNode* child = history ? history->GetChildren() : nullptr; child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != L"version")
      continue;
    const wxString text = child->GetNodeContent();
    if (text.empty())
      continue;
    list << L"<li><b>" << child->GetAttribute(L"value", wxString()) << L"</b> - " << CSkinXML::FixString(text)
         << L"</li>";
  }
  return list;
}
}  // namespace

wxString CSkinXML::FixString(wxString text)
{
  text.Replace(L"\\n", L"<br>");
  return text;
}

std::unique_ptr<SkinInfo> CSkinXML::GetSkinInfo()
{
  auto info = std::make_unique<SkinInfo>();

  // The description is read from "skin.xml" alone, as written: no
  // variables, no arithmetic.
  wxXmlNode* about = GetNode(GetNode(m_Document.GetRoot(), L"skin"), L"info");
  if (about)
  {
    info->version = TextOf(GetNode(about, L"version"));
    info->author = TextOf(GetNode(about, L"author"));
    info->email = TextOf(GetNode(about, L"email"));
    info->homepage = TextOf(GetNode(about, L"homepage"));
    info->comment = FixString(TextOf(GetNode(about, L"comment")));
    info->history = ReadHistory(GetNode(about, L"history"));
    wxString screenshot = TextOf(GetNode(about, L"screenshot"));
    if (!screenshot.empty())
    {
      screenshot.Replace(L"\\", L"/");
      info->screenshot = GetFullPath(screenshot);
    }
  }

  info->support = SkinInfo::SUPPORT_XML | SkinInfo::SUPPORT_TRAY_ICON;
  if (m_TooltipNode)
    info->support |= SkinInfo::SUPPORT_TOOLTIP;
  if (m_AlarmNode)
    info->support |= SkinInfo::SUPPORT_ALARM;
  if (m_TodayNode)
    info->support |= SkinInfo::SUPPORT_TODAY;

  // Whether a window opens by default is a skin-wide question: no window's
  // own variables take part.
  const wxString current = m_CurrentWindow;
  m_CurrentWindow.clear();
  for (const auto& window : m_Windows)
  {
    info->windows.Add(window.first);
    if (GetPropertyValue(window.second, L"default", L"0", true) == L"1")
      info->defaultWindows.Add(window.first);
  }
  m_CurrentWindow = current;
  info->windows.Sort();

  CopyVariableMap(m_Variables, info->variables);
  info->installedAddons = ReadAddons(true);
  info->trayIconElements = ReadTrayIconElements();
  return info;
}

wxArrayString CSkinXML::ReadTrayIconElements()
{
  wxArrayString elements;
  for (wxXmlNode* node : m_TrayIconNodes)
    elements.Add(GetPropertyValue(node, L"element", wxString(), false));
  return elements;
}
