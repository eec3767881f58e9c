#include "windows/ItemMonth.h"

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

void CItemMonth::Create(bool reload)
{
  // TODO: filled in with the month item
  CItem::Create(reload);
}

wxRect CItemMonth::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the month item
  return wxRect();
}

eEventResult CItemMonth::OnMouseWheel(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the month item
  return EVENT_NOT_HANDLED;
}

bool CItemMonth::RedrawOnMonthChange()
{
  return true;
}

void CItemMonth::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the month item
  CItem::Set(key, value);
}

wxString CItemMonth::Get(const wxString& key)
{
  // TODO: filled in with the month item
  return CItem::Get(key);
}
