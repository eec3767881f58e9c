/*
 * Draws the year of a month reckoned from the displayed one, using a text element. Create() must
 * run before the first Draw(): it parses the month setting into the number and flag that Draw()
 * hands to GetDisplayDate(), and works out a width and height where the skin gives none. Set()
 * changes the setting's text or the appearance and marks the layer dirty, so that the item is
 * drawn again.
 */
#include "windows/ItemYear.h"

#include "skin/Element.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "windows/ItemAppearanceKeys.h"

CItemYear::CItemYear(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

// Backs Duplicate(); the parsed month is copied along with its text. A new field has to be added
// here as well.
CItemYear::CItemYear(const CItemYear* other)
    : CItem(other),
      m_Appearance(other->m_Appearance),
      m_ShowMonth(other->m_ShowMonth),
      m_MonthNumber(other->m_MonthNumber),
      m_Absolute(other->m_Absolute)
{
}

CItemYear::~CItemYear() = default;

std::unique_ptr<CItem> CItemYear::Duplicate()
{
  return std::make_unique<CItemYear>(this);
}

CElement* CItemYear::FindElement() const
{
  return m_Skin && !m_Appearance.element.empty() ? m_Skin->GetElement(m_Appearance.element) : nullptr;
}

void CItemYear::Create(bool reload)
{
  CItem::Create(reload);
  CUtil::ParseShowMonth(m_ShowMonth, m_MonthNumber, m_Absolute);

  const bool noWidth = m_Coordinates[COORD_W].empty();
  const bool noHeight = m_Coordinates[COORD_H].empty();
  // Hidden items and those with both sizes given keep what CItem::Create() set. Otherwise each
  // missing size is filled in by itself.
  if (!m_Visible || (!noWidth && !noHeight))
    return;
  // Room for four digits, reaching from the aligned side: an item placed
  // by its right edge or bottom grows away from the window's size.
  wxSize measure(0, 0);
  // Other kinds of element are not measured, so their missing sizes become 0.
  if (auto* font = dynamic_cast<CElementBitmapFont*>(FindElement()))
    measure = font->GetSize(L"XXXX");
  const eAlign align = m_Appearance.align;
  if (noWidth)
  {
    // The alignment is tested as bits. If "XXXX" measures 40 by 10, a left-aligned item gets width
    // 40, a centred one 20 and a right-aligned one 0; the height follows the same pattern from top
    // to bottom.
    if (align & (ALIGN_TOP_RIGHT | ALIGN_CENTER_RIGHT | ALIGN_BOTTOM_RIGHT))
      m_Values[COORD_W] = 0;
    else if (align & (ALIGN_TOP_CENTER | ALIGN_CENTER | ALIGN_BOTTOM_CENTER))
      m_Values[COORD_W] = measure.x / 2;
    else
      m_Values[COORD_W] = measure.x;
    m_Given |= 1 << COORD_W;
  }
  if (noHeight)
  {
    if (align & (ALIGN_BOTTOM_LEFT | ALIGN_BOTTOM_CENTER | ALIGN_BOTTOM_RIGHT))
      m_Values[COORD_H] = 0;
    else if (align & (ALIGN_CENTER_LEFT | ALIGN_CENTER | ALIGN_CENTER_RIGHT))
      m_Values[COORD_H] = measure.y / 2;
    else
      m_Values[COORD_H] = measure.y;
    m_Given |= 1 << COORD_H;
  }
}

wxRect CItemYear::Draw(wxImage& target, bool /*all*/)
{
  const wxDateTime date = GetDisplayDate(m_MonthNumber, m_Absolute);
  // No displayed month yet (before start-up): nothing to show.
  if (!date.IsValid())
    return wxRect();
  CElement* element = FindElement();
  if (!element)
  {
    CLog::MessageArgs(L"CItemYear::Draw(): Unable to find the element \"%s\"", m_Appearance.element);
    return wxRect();
  }
  auto* textable = dynamic_cast<IElementTextable*>(element);
  if (!textable)
  {
    CLog::MessageArgs(L"CItemYear::Draw(): Unsupported element \"%s\"", m_Appearance.element);
    return wxRect();
  }
  return textable->DrawText(m_Skin, wxString::Format(L"%i", date.GetYear()), target, m_Rect, &m_Appearance,
                            LINK_NONE, false);
}

bool CItemYear::RedrawOnMonthChange()
{
  // Even without "showmonth" the year is taken from the displayed month, so there is no case to
  // tell apart as in CItemTime.
  return true;
}

void CItemYear::Set(const wxString& key, const wxString& value)
{
  // Only the text is stored; Create() turns it into the month number and flag.
  if (key.CmpNoCase(L"showmonth") == 0)
    m_ShowMonth = value;
  else if (!CItemAppearanceKeys::Set(m_Appearance, key, value, false))
  {
    CItem::Set(key, value);
    return;
  }
  if (m_Layer)
    m_Layer->dirty = true;
}

wxString CItemYear::Get(const wxString& key)
{
  if (key.CmpNoCase(L"showmonth") == 0)
    return m_ShowMonth;
  wxString value;
  if (CItemAppearanceKeys::Get(m_Appearance, key, value, false))
    return value;
  return CItem::Get(key);
}
