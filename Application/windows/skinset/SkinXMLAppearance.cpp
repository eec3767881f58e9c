// The XML skin reader's appearance nodes: the looks of parts, rows and
// categories, and the text effect of the items that draw text. While a
// category template is read for one custom category, a value written
// between two "#" stands for that category's setting of the name.
#include "windows/skinset/SkinXML.h"

#include <memory>

#include "model/CategoryManager.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
// The numbers of a list, missing ones read as 0 up to `count`; numbers
// beyond it stay, since the lists keep what the skin wrote.
wxArrayInt IntsAtLeast(const wxString& text, size_t count)
{
  wxArrayInt numbers = CUtil::ParseInts(text, L',');
  while (numbers.size() < count)
    numbers.Add(0);
  return numbers;
}
}  // namespace

CAppearanceItemArray CSkinXML::ParseAppearance(wxXmlNode* node, wxString category, const wxString& defaultWindow,
                                               bool keepWithoutElement)
{
  CAppearanceItemArray items;
  for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE || !child->GetName().IsSameAs(L"appearance", false))
      continue;
    const auto text = [&](const wchar_t* attribute, const wxString& defaultValue) {
      return GetCategoryPropertyValue(child, attribute, defaultValue, false, category);
    };
    // An evaluated default is always a number, so the fallback only serves
    // a value written empty or as a single character that is no digit.
    const auto number = [&](const wchar_t* attribute, const wchar_t* defaultValue, int fallback) {
      int value = fallback;
      ReadNumber(GetCategoryPropertyValue(child, attribute, defaultValue, true, category), value);
      return value;
    };

    auto item = std::make_unique<AppearanceItem>();
    item->target = number(L"target", L"-1", -1);
    item->window = text(L"window", defaultWindow);
    item->priority = number(L"priority", L"0", 1);
    item->visible = number(L"visible", L"1", 1);
    item->showAlways = number(L"showalways", L"0", 1);
    item->ignoreDefault = number(L"ignoredefault", L"0", 1);
    item->element = text(L"element", wxString());
    item->align = CUtil::ParseAlign(text(L"align", L"CENTER"));
    item->color = text(L"color", L"255,255,255,255");
    item->linkColor = text(L"linkcolor", L"200,200,255,255");
    item->padding = IntsAtLeast(text(L"padding", L"0,0,0,0"), 4);
    item->layer = AppearanceItem::CheckedLayer(number(L"layer", L"0", 1));
    item->offset = IntsAtLeast(text(L"offset", L"0,0"), 2);
    item->indent = number(L"indent", L"0", 0);
    item->scaling = CUtil::ParseScaling(text(L"scaling", L"NONE"));
    item->margins = IntsAtLeast(text(L"margins", L"0,0,0,0"), 4);
    ParseFontEffect(child, item.get(), category);

    if (item->element.empty() && !keepWithoutElement)
    {
      CLog::WarningArgs(L"The appearance node for \"%s\" (%s) doesn't have any element.", node->GetName(), category);
      continue;
    }
    items.Add(item.release());
  }
  return items;
}

void CSkinXML::ParseFontEffect(wxXmlNode* node, AppearanceItem* item, const wxString& category)
{
  if (!node || !item)
    return;
  const wxString effect = GetCategoryPropertyValue(node, L"effect", L"NORMAL", false, category);
  const wxString color = GetCategoryPropertyValue(node, L"effectcolor", L"0,0,0,255", false, category);
  const wxString offset = GetCategoryPropertyValue(node, L"effectoffset", wxString(), false, category);
  const wxString blur = GetCategoryPropertyValue(node, L"effectblur", L"0", false, category);

  item->effect = CUtil::ParseEffect(effect);
  item->effectColor = color;
  item->effectBlur = 0;
  ReadNumber(blur, item->effectBlur);
  if (offset.empty())
  {
    // A shadow without an offset would hide behind its own text.
    const int shift = item->effect == EFFECT_SHADOW ? 1 : 0;
    item->effectOffsetX = shift;
    item->effectOffsetY = shift;
  }
  else
  {
    const wxArrayInt numbers = IntsAtLeast(offset, 2);
    item->effectOffsetX = numbers[0];
    item->effectOffsetY = numbers[1];
  }
}

wxString CSkinXML::GetCategoryPropertyValue(wxXmlNode* node, const wxString& attribute, const wxString& defaultValue,
                                            bool evaluate, const wxString& category)
{
  wxString value = GetPropertyValue(node, attribute, defaultValue, false);
  if (!category.empty() && value.length() >= 2 && value.StartsWith(L"#") && value.EndsWith(L"#"))
  {
    CCategoryManager& manager = m_Context.categories;
    value = manager.GetValue(m_Name, category, value.Mid(1, value.length() - 2), nullptr);
  }
  // A referenced setting may hold an expression too.
  if (evaluate && value.length() >= 2)
    value = wxString::Format(L"%i", EvaluateInteger(value));
  return value;
}
