#include "lists/ItemListEvent.h"

CItemListEvent::CItemListEvent(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListEvent::CItemListEvent(const CItemListEvent* other)
    : CItemList(other), m_TodayOnly(other->m_TodayOnly)
{
}

CItemListEvent::~CItemListEvent() = default;

std::unique_ptr<CItem> CItemListEvent::Duplicate()
{
  return std::make_unique<CItemListEvent>(this);
}

void CItemListEvent::Create(bool reload)
{
  // TODO: filled in with the event list
  CItemList::Create(reload);
}

wxMenu* CItemListEvent::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the event list
  return nullptr;
}

eEventResult CItemListEvent::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the event list
  return EVENT_NOT_HANDLED;
}

eEventResult CItemListEvent::OnTimer()
{
  // TODO: filled in with the event list
  return EVENT_NOT_HANDLED;
}

void CItemListEvent::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the event list
  CItemList::Set(key, value);
}

wxString CItemListEvent::Get(const wxString& key)
{
  // TODO: filled in with the event list
  return CItemList::Get(key);
}
