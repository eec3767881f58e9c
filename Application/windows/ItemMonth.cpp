/*
 * Shows a month's name or picture and lets the wheel move the month that is displayed. Create
 * parses the "showmonth" text into a number and a flag, from which Draw gets its date through
 * GetDisplayDate. The item holds no displayed month of its own: the wheel changes the one in the
 * window host, and the returned event asks for the redraw. A "showmonth" set later therefore takes
 * effect at the next Create.
 */
#include "windows/ItemMonth.h"

#include "config/Config.h"
#include "skin/Element.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "windows/ItemAppearanceKeys.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

CItemMonth::CItemMonth(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

CItemMonth::CItemMonth(const CItemMonth* other)
    : CItem(other),
      m_Appearance(other->m_Appearance),
      m_ShowMonth(other->m_ShowMonth),
      m_MonthNumber(other->m_MonthNumber),
      m_Absolute(other->m_Absolute),
      m_Abbreviate(other->m_Abbreviate)
{
}

CItemMonth::~CItemMonth() = default;

std::unique_ptr<CItem> CItemMonth::Duplicate()
{
  return std::make_unique<CItemMonth>(this);
}

// Looked up by name at each call, so the item keeps no pointer to a skin element between calls.
CElement* CItemMonth::FindElement() const
{
  return m_Skin && !m_Appearance.element.empty() ? m_Skin->GetElement(m_Appearance.element) : nullptr;
}

void CItemMonth::Create(bool reload)
{
  CItem::Create(reload);
  CUtil::ParseShowMonth(m_ShowMonth, m_MonthNumber, m_Absolute);

  // A strip of month pictures placed from its corner takes January's size.
  if (!m_Visible || m_Appearance.align != ALIGN_TOP_LEFT)
    return;
  // For a text element the cast gives null, so the item gets no size of its own here. Frame 1 is
  // January, as Draw asks for frames 1 to 12.
  auto* bitmap = dynamic_cast<CElementBitmap*>(FindElement());
  wxImage* january = bitmap && bitmap->HasImage(1) ? bitmap->GetImage(1) : nullptr;
  if (!january || !january->IsOk())
    return;
  // A width or height the skin gave stays; only the side without one is taken from the picture.
  if (m_Coordinates[COORD_W].empty())
  {
    m_Values[COORD_W] = january->GetWidth();
    m_Given |= 1 << COORD_W;
  }
  if (m_Coordinates[COORD_H].empty())
  {
    m_Values[COORD_H] = january->GetHeight();
    m_Given |= 1 << COORD_H;
  }
}

wxRect CItemMonth::Draw(wxImage& target, bool /*all*/)
{
  const wxDateTime date = GetDisplayDate(m_MonthNumber, m_Absolute);
  // No displayed month yet (before start-up): nothing to show.
  if (!date.IsValid())
    return wxRect();
  // wxDateTime counts months from 0, the frames and GetMonthName here from 1: March is 2 there and
  // 3 here.
  const int month = static_cast<int>(date.GetMonth()) + 1;

  CElement* element = FindElement();
  if (!element)
  {
    CLog::MessageArgs(L"CItemMonth::Draw(): Unable to find the element \"%s\"", m_Appearance.element);
    return wxRect();
  }
  // The text interface is tried before the bitmap class, so an element that is both shows the
  // month's name.
  if (auto* textable = dynamic_cast<IElementTextable*>(element))
    return textable->DrawText(m_Skin, CUtil::GetMonthName(month, m_Abbreviate), target, m_Rect, &m_Appearance,
                              LINK_NONE, false);
  if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
  {
    // Asked for even when missing: the element logs the frame it lacks.
    wxImage* picture = bitmap->GetImage(month);
    // Frame 0 stands in for a month the strip has no picture of; without either, nothing is drawn.
    if (!picture)
      picture = bitmap->GetImage(0);
    if (!picture || !picture->IsOk())
      return wxRect();
    return DrawImage(target, *picture, m_Appearance.align, m_Rect, picture->GetSize(), false);
  }
  CLog::MessageArgs(L"CItemMonth::Draw(): Unsupported element \"%s\"", m_Appearance.element);
  return wxRect();
}

// A positive rotation moves the month by the step, any other by its opposite. Without a valid
// displayed month nothing is moved, yet the redraw is still asked for.
eEventResult CItemMonth::OnMouseWheel(wxMouseEvent& event)
{
  const wxString skin = m_Window ? m_Window->GetSkinName() : wxString();
  const wxString window = m_Window ? m_Window->m_Name : wxString();
  const int step = m_Window ? Settings().CalendarWheelScroll() : -1;
  CWindowHost& host = Context().windows;
  wxDateTime month = host.GetDisplayMonth();
  if (month.IsValid())
  {
    // wxDateTime takes the last day of the month where the same day does not exist: 31 January and
    // one month gives 28 or 29 February, never a day in March.
    month += wxDateSpan::Months(event.GetWheelRotation() > 0 ? step : -step);
    host.SetDisplayMonth(month);
  }
  return EVENT_REDRAW_MONTH;
}

bool CItemMonth::RedrawOnMonthChange()
{
  return true;
}

// The item's own keys come first, then the appearance's, then the base's. A key left to the base
// returns before the layer is marked here. Text without a leading number reads as 0, so it turns
// "abbreviate" off.
void CItemMonth::Set(const wxString& key, const wxString& value)
{
  if (key.CmpNoCase(L"abbreviate") == 0)
    m_Abbreviate = wcstol(value.wc_str(), nullptr, 10) != 0;
  else if (key.CmpNoCase(L"showmonth") == 0)
    m_ShowMonth = value;
  else if (!CItemAppearanceKeys::Set(m_Appearance, key, value, false))
  {
    CItem::Set(key, value);
    return;
  }
  if (m_Layer)
    m_Layer->dirty = true;
}

wxString CItemMonth::Get(const wxString& key)
{
  if (key.CmpNoCase(L"abbreviate") == 0)
    return wxString::Format(L"%i", m_Abbreviate ? 1 : 0);
  if (key.CmpNoCase(L"showmonth") == 0)
    return m_ShowMonth;
  wxString value;
  if (CItemAppearanceKeys::Get(m_Appearance, key, value, false))
    return value;
  return CItem::Get(key);
}
