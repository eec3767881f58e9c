#include "windows/ItemTime.h"

CItemTime::CItemTime(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  m_UpdateInterval = 1000;
}

CItemTime::CItemTime(const CItemTime* other)
    : CItem(other),
      m_Appearance(other->m_Appearance),
      m_Zone(other->m_Zone),
      m_ZoneText(other->m_ZoneText),
      m_Format(other->m_Format),
      m_Remainder(other->m_Remainder),
      m_PivotX(other->m_PivotX),
      m_PivotY(other->m_PivotY),
      m_Dst(other->m_Dst),
      m_Time(other->m_Time),
      m_Antialias(other->m_Antialias),
      m_ShowMonth(other->m_ShowMonth),
      m_MonthOffset(other->m_MonthOffset),
      m_AbsoluteMonth(other->m_AbsoluteMonth)
{
}

CItemTime::~CItemTime() = default;

std::unique_ptr<CItem> CItemTime::Duplicate()
{
  return std::make_unique<CItemTime>(this);
}

void CItemTime::Create(bool reload)
{
  // TODO: filled in with the time item
  CItem::Create(reload);
}

wxRect CItemTime::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the time item
  return wxRect();
}

bool CItemTime::RedrawOnMonthChange()
{
  return !m_ShowMonth.empty();
}

void CItemTime::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the time item
  CItem::Set(key, value);
}

wxString CItemTime::Get(const wxString& key)
{
  // TODO: filled in with the time item
  return CItem::Get(key);
}

void CItemTime::SetTimeZone(const wxString& /*text*/, bool /*dst*/)
{
  // TODO: filled in with the time item
}

void CItemTime::SetFormat(const wxString& /*format*/)
{
  // TODO: filled in with the time item
}
