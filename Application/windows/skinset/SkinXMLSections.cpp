// The XML skin reader's skin-level sections: drawing elements with their
// image filters, named colours, variables, themes, languages and category
// appearances. Elements, colours and categories are read from the nodes the
// loading walk gathered; variables, themes and languages while the walk
// meets them.
#include "windows/skinset/SkinXML.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include <wx/filename.h>

#include "config/Config.h"
#include "model/CategoryManager.h"
#include "skin/Color.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementFont.h"
#include "skin/ElementGradient.h"
#include "skin/ElementSolid.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
struct FontKeyword
{
  const wchar_t* keyword;
  int code;
};

// The toolkit's font constants; anything not listed takes the code given
// beside the table where it is used.
const FontKeyword c_Families[] = {
    {L"DECORATIVE", 71}, {L"ROMAN", 72}, {L"SCRIPT", 73}, {L"SWISS", 74}, {L"MODERN", 75}, {L"TELETYPE", 76},
};
const FontKeyword c_Styles[] = {{L"SLANT", 94}, {L"ITALIC", 93}};
const FontKeyword c_Weights[] = {{L"LIGHT", 91}, {L"BOLD", 92}};
const int c_FontNormal = 90;
const int c_FontDefaultFamily = 70;

template <size_t N>
int FontCode(const FontKeyword (&table)[N], const wxString& text, int otherwise)
{
  for (const FontKeyword& entry : table)
    if (text.IsSameAs(entry.keyword, false))
      return entry.code;
  return otherwise;
}

// Exactly red, green, blue, alpha: missing numbers at the end are opaque
// 255, further ones are dropped.
wxArrayInt ColorList(const wxString& text)
{
  wxArrayInt color = CUtil::ParseInts(text, L',');
  while (color.size() < 4)
    color.Add(255);
  color.resize(4);
  return color;
}

// The skin's size in the font scale, half as large again: the skin's
// platform drew its points that much smaller. Truncated toward zero at each
// step; held to the int range, since an absurd size must not wrap around.
int ScaledFontSize(const CConfig& config, int size)
{
  const int scale = config.m_FontScale.m_Value;
  const double points = std::trunc(std::trunc(size * static_cast<double>(scale) / 100.0) * 1.5);
  if (points >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (points <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(points);
}

// A frame count, when one is written: a text without a number, or a count
// below one, is one frame.
void ReadFrames(const wxString& text, CElementBitmap& element)
{
  if (text.empty())
    return;
  int frames = 1;
  CSkinXML::ReadNumber(text, frames);
  element.m_FrameCount = std::max(1, frames);
}

// Whether a decimal number begins the text (blanks and a sign before it).
bool StartsWithNumber(const wxString& text)
{
  size_t i = 0;
  while (i < text.length() && (text[i] == L' ' || text[i] == L'\t'))
    ++i;
  if (i < text.length() && (text[i] == L'-' || text[i] == L'+'))
    ++i;
  if (i < text.length() && text[i] == L'.')
    ++i;
  return i < text.length() && text[i] >= L'0' && text[i] <= L'9';
}

}  // namespace

bool CSkinXML::ReadElements()
{
  for (wxXmlNode* node : m_ElementNodes)
  {
    if (node->GetType() != wxXML_ELEMENT_NODE)
      continue;
    const wxString id = GetPropertyValue(node, L"id", wxString(), false);
    const wxString& kind = node->GetName();
    std::unique_ptr<CElement> element;
    if (kind.IsSameAs(L"bitmap", false))
      element = ReadBitmap(node, id);
    else if (kind.IsSameAs(L"bitmapfont", false))
      element = ReadBitmapFont(node, id);
    else if (kind.IsSameAs(L"font", false))
      element = ReadFont(node, id);
    else if (kind.IsSameAs(L"solid", false))
    {
      auto solid = std::make_unique<CElementSolid>(id, m_Context.settings);
      solid->m_Color = ColorList(GetPropertyValue(node, L"color", L"255,255,255,255", false));
      element = std::move(solid);
    }
    else if (kind.IsSameAs(L"gradient", false))
    {
      auto gradient = std::make_unique<CElementGradient>(id, m_Context.settings);
      gradient->m_Color1 = ColorList(GetPropertyValue(node, L"color1", L"0,0,0,255", false));
      gradient->m_Color2 = ColorList(GetPropertyValue(node, L"color2", L"255,255,255,255", false));
      gradient->m_Direction = GetPropertyValue(node, L"direction", L"HORIZONTAL", false);
      element = std::move(gradient);
    }
    // The first element of an id stays: an add-on cannot replace one.
    if (element)
      AddElement(element.release(), false);
  }
  // After the skin's own, so that a skin may replace a built-in element.
  return CSkin::ReadElements();
}

std::unique_ptr<CElement> CSkinXML::ReadBitmap(wxXmlNode* node, const wxString& id)
{
  auto bitmap = std::make_unique<CElementBitmap>(id, m_Context.settings);
  bitmap->m_FileName = GetFullPath(GetPropertyValue(node, L"file", wxString(), false));
  ReadFrames(GetPropertyValue(node, L"frames", wxString(), false), *bitmap);
  bitmap->m_IgnoreFirstFrame = GetPropertyValue(node, L"ignorefirstframe", L"0", false) == L"1";
  const wxString rotate = GetPropertyValue(node, L"rotate", wxString(), false);
  // A text that does not begin with a number turns by one degree, as skins
  // have always had it.
  if (!rotate.empty())
    bitmap->m_Rotation = StartsWithNumber(rotate) ? CUtil::ToDouble(rotate) : 1.0;
  if (!std::isfinite(bitmap->m_Rotation))
    bitmap->m_Rotation = 0.0;
  ReadImageFilter(bitmap.get(), node);
  return bitmap;
}

std::unique_ptr<CElement> CSkinXML::ReadBitmapFont(wxXmlNode* node, const wxString& id)
{
  auto font = std::make_unique<CElementBitmapFont>(id, m_Context.settings);
  font->m_FileName = GetFullPath(GetPropertyValue(node, L"file", wxString(), false));
  ReadFrames(GetPropertyValue(node, L"frames", wxString(), false), *font);
  font->m_Separation = GetNumber(node, L"separation", L"0", true, 10);
  const wxString alphabet = GetPropertyValue(node, L"alphabet", wxString(), false);
  if (!alphabet.empty())
    font->SetAlphabet(alphabet);
  ReadImageFilter(font.get(), node);
  return font;
}

std::unique_ptr<CElement> CSkinXML::ReadFont(wxXmlNode* node, const wxString& id)
{
  auto font = std::make_unique<CElementFont>(id, m_Context.settings);
  font->m_Size = ScaledFontSize(m_Context.settings, GetNumber(node, L"size", L"10", true, 10));
  font->m_Family = FontCode(c_Families, GetPropertyValue(node, L"family", L"DEFAULT", false), c_FontDefaultFamily);
  font->m_Style = FontCode(c_Styles, GetPropertyValue(node, L"style", L"NORMAL", false), c_FontNormal);
  font->m_Weight = FontCode(c_Weights, GetPropertyValue(node, L"weight", L"NORMAL", false), c_FontNormal);
  const wxString line = GetPropertyValue(node, L"line", L"NOLINE", false);
  font->m_Strikethrough = line.IsSameAs(L"STRIKETHROUGH", false);
  font->m_Underlined = line.IsSameAs(L"UNDERLINE", false);
  font->m_CaseMode = GetNumber(node, L"uppercase", L"0", true, 0);
  font->m_Face = GetPropertyValue(node, L"facename", wxString(), false);
  return font;
}

void CSkinXML::ReadImageFilter(CElementBitmap* element, wxXmlNode* node)
{
  if (!element || !node)
    return;
  const wxString opacity = GetPropertyValue(node, L"opacity", L"100", true);
  if (!opacity.empty())
  {
    element->m_Opacity = 0;
    ReadNumber(opacity, element->m_Opacity);
  }
  GetAdjustment(node, L"hue", element->m_Hue);
  GetAdjustment(node, L"saturation", element->m_Saturation);
  GetAdjustment(node, L"value", element->m_Value);
  GetAdjustment(node, L"brightness", element->m_Brightness);
  GetAdjustment(node, L"contrast", element->m_Contrast);
}

bool CSkinXML::ReadColors()
{
  for (wxXmlNode* node : m_ColorNodes)
  {
    if (node->GetType() != wxXML_ELEMENT_NODE || !node->GetName().IsSameAs(L"color", false))
      continue;
    auto color = std::make_unique<CColor>(GetPropertyValue(node, L"id", wxString(), false));
    const wxString rgba = GetPropertyValue(node, L"rgba", wxString(), false);
    if (!rgba.empty())
      color->m_Color = CUtil::ParseColor(rgba);
    GetAdjustment(node, L"hue", color->m_Hue);
    GetAdjustment(node, L"saturation", color->m_Saturation);
    GetAdjustment(node, L"value", color->m_Value);
    GetAdjustment(node, L"brightness", color->m_Brightness);
    GetAdjustment(node, L"contrast", color->m_Contrast);
    color->Recalc();
    // A later definition, an add-on's for instance, replaces an earlier one.
    AddColor(color.release());
  }
  return true;
}

void CSkinXML::ReadVariables(wxXmlNode* section)
{
  for (wxXmlNode* node = section ? section->GetChildren() : nullptr; node; node = node->GetNext())
  {
    if (node->GetType() != wxXML_ELEMENT_NODE)
      continue;
    const wxString name = GetPropertyValue(node, L"name", wxString(), false);
    // The name becomes a settings group, where "/" would reach another one.
    if (name.Contains(L"/"))
    {
      CLog::ErrorArgs(L"Variable \"%s\" cannot be created because its name contains an illegal character.", name);
      continue;
    }
    const wxString value = GetPropertyValue(node, L"default", wxString(), false);
    const wxString window = GetPropertyValue(node, L"window", wxString(), false);
    const wxString values = GetPropertyValue(node, L"values", wxString(), false);
    const wxString description = GetPropertyValue(node, L"description", wxString(), false);
    const bool hidden = GetNumber(node, L"hidden", L"0", true) != 0;
    const wxString type = GetPropertyValue(node, L"type", wxString(), false);

    // Only for the log: the skin looks the stored value up whenever the
    // variable is used.
    wxString stored = m_Context.settings.ReadVariable(m_Name, window, name);
    if (stored.empty())
      stored = L"N/A";
    CLog::DebugArgs(L"Variable: %s: %s (Set to %s)", name, value, stored);

    if (!name.empty())
      CreateVariableValue(window, name, value, description, values, type, hidden);
  }
}

void CSkinXML::ReadThemes(wxXmlNode* section)
{
  for (wxXmlNode* node = section ? section->GetChildren() : nullptr; node; node = node->GetNext())
  {
    if (node->GetType() != wxXML_ELEMENT_NODE)
      continue;
    const wxString name = GetPropertyValue(node, L"name", wxString(), false);
    const wxString value = GetPropertyValue(node, L"default", wxString(), false);
    const wxString window = GetPropertyValue(node, L"window", wxString(), false);
    if (!name.empty())
      SetThemeVariableValue(window, name, value);
  }
}

void CSkinXML::ReadLanguages(wxXmlNode* section)
{
  for (wxXmlNode* node = section ? section->GetChildren() : nullptr; node; node = node->GetNext())
  {
    if (node->GetType() != wxXML_ELEMENT_NODE)
      continue;
    const wxString name = GetPropertyValue(node, L"name", wxString(), false);
    if (!name.empty())
      m_Languages.Add(name);
  }
}

void CSkinXML::ReadCategories(bool templatesOnly)
{
  for (wxXmlNode* node : m_CategoryNodes)
  {
    if (node->GetType() != wxXML_ELEMENT_NODE)
      continue;
    if (node->GetName().IsSameAs(L"category", false))
    {
      if (templatesOnly)
        continue;
      const wxString id = GetPropertyValue(node, L"id", wxString(), false);
      // The container takes the items over. Several nodes of one category,
      // in an add-on for instance, add up.
      CAppearanceItemArray items = ParseAppearance(node, wxString(), wxString(), false);
      if (!items.empty())
        m_Categories.AddAppearanceItems(id, items);
    }
    else if (node->GetName().IsSameAs(L"template", false))
    {
      ReadCategoryTemplate(node);
      if (!templatesOnly)
        ReadCustomCategories(node);
    }
  }
}

void CSkinXML::ReadCategoryTemplate(wxXmlNode* node)
{
  CCategoryManager& manager = m_Context.categories;
  // Each template replaces the settings of the ones before it.
  manager.ClearCategorySettings(m_Name);
  for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE || !child->GetName().IsSameAs(L"setting", false))
      continue;
    const wxString name = GetPropertyValue(child, L"name", wxString(), false);
    if (name.empty())
      continue;
    auto setting = std::make_unique<CustomCategorySetting>();
    setting->m_Name = name;
    setting->m_Type = GetPropertyValue(child, L"type", L"text", false);
    setting->m_Default = GetPropertyValue(child, L"default", wxString(), false);
    setting->m_Values = GetPropertyValue(child, L"values", wxString(), false);
    setting->m_Description = GetPropertyValue(child, L"description", wxString(), false);
    setting->m_Path = GetPropertyValue(child, L"path", wxString(), false);
    CUtil::AddPathSeparator(setting->m_Path);
    manager.AddCategorySetting(m_Name, std::move(setting));
  }
}

void CSkinXML::ReadCustomCategories(wxXmlNode* node)
{
  CCategoryManager& manager = m_Context.categories;
  // A copy: building an appearance may ask the manager again.
  const wxArrayString categories = manager.GetCustomCategories(m_Name);
  for (const wxString& category : categories)
  {
    CAppearanceItemArray items = ParseAppearance(node, category, wxString(), true);
    if (items.empty())
      continue;
    for (AppearanceItem* item : items)
    {
      // GetElement says which icon the skin lacks before one is made.
      if (item->element.empty() || GetElement(item->element))
        continue;
      auto* icon = new CElementBitmap(item->element, m_Context.settings);
      icon->m_FileName = GetCategoryIconPath(item->element);
      AddElement(icon, false);
    }
    // What "category" nodes gave the name before is dropped; later ones add
    // to the template's look.
    m_Categories.OverwriteAppearanceItems(category, items);
  }
}

wxString CSkinXML::GetCategoryIconPath(const wxString& name)
{
  if (name.StartsWith(L"#zip:"))
    return L"file:" + CUtil::EncodePath(m_Path) + name;
  wxString folder = wxFileName(m_Path).GetPath(wxPATH_GET_VOLUME);
  CUtil::AddPathSeparator(folder);
  if (wxFileName::FileExists(folder + name))
    return folder + name;
  wxString iconFolder = m_Context.settings.m_CustomCategoryIconPath.m_Value;
  CUtil::AddPathSeparator(iconFolder);
  return iconFolder + name;
}
