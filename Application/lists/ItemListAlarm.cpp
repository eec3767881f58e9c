#include "lists/ItemListAlarm.h"

CItemListAlarm::CItemListAlarm(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListAlarm::CItemListAlarm(const CItemListAlarm* other) : CItemList(other) {}

CItemListAlarm::~CItemListAlarm() = default;

std::unique_ptr<CItem> CItemListAlarm::Duplicate()
{
  return std::make_unique<CItemListAlarm>(this);
}

void CItemListAlarm::Create(bool reload)
{
  // TODO: filled in with the alarm list
  CItemList::Create(reload);
}

wxMenu* CItemListAlarm::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the alarm list
  return nullptr;
}

eEventResult CItemListAlarm::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the alarm list
  return EVENT_NOT_HANDLED;
}

void CItemListAlarm::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the alarm list
  CItemList::Set(key, value);
}

wxString CItemListAlarm::Get(const wxString& key)
{
  // TODO: filled in with the alarm list
  return CItemList::Get(key);
}
