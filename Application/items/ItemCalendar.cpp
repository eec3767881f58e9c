#include "items/ItemCalendar.h"

CItemCalendar::CItemCalendar(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  m_SmartHideStatus = SMART_HIDE_SOMETHING_TO_SHOW;
  m_EventTextMargins.Add(0, 4);
  m_EventAreaMargins.Add(0, 4);
  m_EventIconMargins.Add(0, 4);
}

CItemCalendar::CItemCalendar(const CItemCalendar* other) : CItem(other)
{
  // TODO: filled in with the calendar item (settings, appearances, parts)
  m_EventTextMargins.Add(0, 4);
  m_EventAreaMargins.Add(0, 4);
  m_EventIconMargins.Add(0, 4);
}

CItemCalendar::~CItemCalendar()
{
  m_Items.clear();
  m_EventBoxes.clear();
}

std::unique_ptr<CItem> CItemCalendar::Duplicate()
{
  return std::make_unique<CItemCalendar>(this);
}

void CItemCalendar::Create(bool reload)
{
  // TODO: filled in with the calendar item
  CItem::Create(reload);
}

void CItemCalendar::Initialize(const wxSize& windowSize)
{
  // TODO: filled in with the calendar item
  CItem::Initialize(windowSize);
}

void CItemCalendar::AddTooltips()
{
  // TODO: filled in with the calendar item
}

wxRect CItemCalendar::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the calendar item
  return wxRect();
}

eEventResult CItemCalendar::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the calendar item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemCalendar::OnLeftDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the calendar item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemCalendar::OnLeftUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the calendar item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemCalendar::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the calendar item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemCalendar::OnMouseWheel(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the calendar item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemCalendar::OnKeyUp(wxKeyEvent& /*event*/)
{
  // TODO: filled in with the calendar item
  return EVENT_NOT_HANDLED;
}

wxMenu* CItemCalendar::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the calendar item
  return nullptr;
}

void CItemCalendar::SetLayer(DrawLayer* layer)
{
  // TODO: filled in with the calendar item (the event boxes join the layer)
  CItem::SetLayer(layer);
}

bool CItemCalendar::RedrawOnMonthChange()
{
  return true;
}

void CItemCalendar::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the calendar item
  CItem::Set(key, value);
}

wxString CItemCalendar::Get(const wxString& key)
{
  // TODO: filled in with the calendar item
  return CItem::Get(key);
}

void CItemCalendar::SetItems(eCalendarItems part, std::vector<std::unique_ptr<CItem>> items)
{
  if (!items.empty())
    m_Items[part] = std::move(items);
}

std::vector<std::unique_ptr<CItem>>* CItemCalendar::GetItems(eCalendarItems part)
{
  auto found = m_Items.find(part);
  return found == m_Items.end() ? nullptr : &found->second;
}

void CItemCalendar::DeleteDragItems()
{
  // TODO: filled in with the calendar item
}

void CItemCalendar::DrawSampleDay(wxImage& /*target*/, int /*day*/, wxSize /*size*/,
                                  const wxString& /*category*/)
{
  // TODO: filled in with the calendar item
}
