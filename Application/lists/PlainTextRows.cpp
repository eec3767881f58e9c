/*
 * Keeps rows of text with a private copy of their look, measures them for a width and paints them
 * from top to bottom. The order is Add, Fit, Draw: Fit stores the wrapped text and height of each
 * row, and Draw relies on both. The skin element is looked up by name in each pass, so no pointer
 * to it is kept between calls.
 */
#include "lists/PlainTextRows.h"

#include <algorithm>

#include "skin/AppearanceContainer.h"
#include "skin/Element.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "windows/Item.h"

namespace
{
// Wide enough for any line a list shows when nothing limits it.
const int c_Unlimited = 100000;

IElementTextable* TextElement(CSkin* skin, const AppearanceItem* appearance)
{
  if (!skin || !appearance || appearance->element.empty())
    return nullptr;
  return dynamic_cast<IElementTextable*>(skin->GetElement(appearance->element));
}

int Padding(const AppearanceItem& appearance, size_t index)
{
  return appearance.padding.size() > index ? appearance.padding[index] : 0;
}
}  // namespace

void CPlainTextRows::Clear()
{
  m_Rows.clear();
}

void CPlainTextRows::Add(const wxString& text, CAppearanceContainer& appearances, unsigned long slot)
{
  Row row;
  row.text = text;
  // Takes the first layer that names an element, and copies it so the row does not depend on the
  // list's appearances afterwards.
  for (AppearanceItem* item : appearances.GetAppearances(slot))
  {
    if (item && !item->element.empty())
    {
      row.appearance = std::make_unique<AppearanceItem>(*item);
      break;
    }
  }
  m_Rows.push_back(std::move(row));
}

wxSize CPlainTextRows::Fit(CSkin* skin, int width)
{
  wxSize total(0, 0);
  for (Row& row : m_Rows)
  {
    // Cleared first, so a row whose element is no longer found does not keep an old size or old
    // links.
    row.size = wxSize(0, 0);
    row.links.clear();
    IElementTextable* element = TextElement(skin, row.appearance.get());
    if (!element)
      continue;
    const AppearanceItem& look = *row.appearance;
    const int horizontal = Padding(look, 0) + Padding(look, 2);
    // Padding 5 on both sides in a width of 200 leaves 190. A width of 8 would leave less than
    // nothing, so 1 is used.
    const int room = width > 0 ? std::max(1, width - horizontal) : c_Unlimited;
    const wxSize fitted = CItem::FitMultilineString(row.text, 0, element, room, 0, 0, row.fitted, row.links);
    row.size = wxSize(fitted.x + horizontal, fitted.y + Padding(look, 1) + Padding(look, 3));
    total.x = std::max(total.x, row.size.x);
    total.y += row.size.y;
  }
  return total;
}

wxRect CPlainTextRows::Draw(CSkin* skin, wxImage& target, const wxRect& rect)
{
  wxRect drawn(rect.GetTopLeft(), wxSize(0, 0));
  int y = rect.y;
  for (Row& row : m_Rows)
  {
    IElementTextable* element = TextElement(skin, row.appearance.get());
    // A row that was never fitted is skipped and takes up no height.
    if (!element || !row.fitted)
      continue;
    // GetBottom is the last pixel line inside: with y 10 and height 20 it is 29, so drawing stops
    // at 30.
    if (y >= rect.GetBottom() + 1)
      break;
    const AppearanceItem& look = *row.appearance;
    const wxRect place(rect.x + Padding(look, 0), y + Padding(look, 1),
                       std::max(0, rect.width - Padding(look, 0) - Padding(look, 2)), row.size.y);
    const wxRect text = CItem::DrawMultilineText(skin, row.fitted.get(), target, element, place, row.appearance.get(),
                                                 true);
    drawn = drawn.IsEmpty() ? text : drawn.Union(text);
    y += row.size.y;
  }
  return drawn;
}
