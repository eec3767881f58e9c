#include "windows/ItemYear.h"

CItemYear::CItemYear(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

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

void CItemYear::Create(bool reload)
{
  // TODO: filled in with the year item
  CItem::Create(reload);
}

wxRect CItemYear::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the year item
  return wxRect();
}

bool CItemYear::RedrawOnMonthChange()
{
  return true;
}

void CItemYear::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the year item
  CItem::Set(key, value);
}

wxString CItemYear::Get(const wxString& key)
{
  // TODO: filled in with the year item
  return CItem::Get(key);
}
