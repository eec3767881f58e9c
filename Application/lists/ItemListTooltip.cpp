#include "lists/ItemListTooltip.h"

#include <algorithm>

#include "windows/WindowTooltip.h"

namespace
{
// Row slots as the skin reader files the "header" and "item" looks.
const unsigned long c_HeaderSlot = 0;
const unsigned long c_TextSlot = 1;
}  // namespace

CItemListTooltip::CItemListTooltip(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListTooltip::CItemListTooltip(const CItemListTooltip* other) : CItemList(other) {}

CItemListTooltip::~CItemListTooltip() = default;

std::unique_ptr<CItem> CItemListTooltip::Duplicate()
{
  return std::make_unique<CItemListTooltip>(this);
}

void CItemListTooltip::Create(bool reload)
{
  CItemList::Create(reload);
  m_Rows.Clear();
  auto* window = dynamic_cast<CWindowTooltip*>(m_Window);
  const TooltipClient* client = window ? window->m_CurrentClient : nullptr;
  if (client)
  {
    for (const auto& text : client->texts)
    {
      if (!text->header.empty())
        m_Rows.Add(text->header, m_Appearances, c_HeaderSlot);
      if (!text->text.empty())
        m_Rows.Add(text->text, m_Appearances, c_TextSlot);
    }
  }
  m_RowsSize = m_Rows.Fit(m_Skin, m_MaxWidth);
}

int CItemListTooltip::CalculateX(int windowWidth, CItem* previous)
{
  const int edge = CItemList::CalculateX(windowWidth, previous);
  if (windowWidth != -1)
    return edge;
  return m_Values[COORD_X1] + m_RowsSize.x + std::max(0, -m_Offsets[COORD_X2]);
}

int CItemListTooltip::CalculateY(int windowHeight, CItem* previous)
{
  const int edge = CItemList::CalculateY(windowHeight, previous);
  if (windowHeight != -1)
    return edge;
  return m_Values[COORD_Y1] + m_RowsSize.y + std::max(0, -m_Offsets[COORD_Y2]);
}

wxRect CItemListTooltip::Draw(wxImage& target, bool /*all*/)
{
  return m_Rows.Draw(m_Skin, target, m_Rect);
}
