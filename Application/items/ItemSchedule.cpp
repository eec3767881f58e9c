#include "items/ItemSchedule.h"

CItemSchedule::CItemSchedule(CSkin* skin, CWindowContainer* window)
    : CItem(skin, window),
      m_GridGroup(std::make_unique<CItemGroupScroll>(skin, window)),
      m_AllDayGroup(std::make_unique<CItemGroupScroll>(skin, window))
{
  m_UpdateInterval = 60000;
  m_BarMargins.Add(0, 4);
  m_ThumbMargins.Add(0, 4);
  m_EventTextMargins.Add(0, 4);
  m_GridGroup->m_ID = "Grid";
  m_AllDayGroup->m_ID = "AllDay";
}

CItemSchedule::CItemSchedule(const CItemSchedule* other)
    : CItem(other),
      m_GridGroup(std::make_unique<CItemGroupScroll>(other->m_Skin, other->m_Window)),
      m_AllDayGroup(std::make_unique<CItemGroupScroll>(other->m_Skin, other->m_Window))
{
  // TODO: filled in with the schedule item (settings, appearances, parts)
  m_BarMargins.Add(0, 4);
  m_ThumbMargins.Add(0, 4);
  m_EventTextMargins.Add(0, 4);
  m_GridGroup->m_ID = "Grid";
  m_AllDayGroup->m_ID = "AllDay";
}

CItemSchedule::~CItemSchedule()
{
  // The groups are members declared after the items: they go after them.
  m_Items.clear();
}

std::unique_ptr<CItem> CItemSchedule::Duplicate()
{
  return std::make_unique<CItemSchedule>(this);
}

void CItemSchedule::Create(bool reload)
{
  // TODO: filled in with the schedule item
  CItem::Create(reload);
}

void CItemSchedule::Initialize(const wxSize& windowSize)
{
  // TODO: filled in with the schedule item
  CItem::Initialize(windowSize);
}

void CItemSchedule::AddTooltips()
{
  // TODO: filled in with the schedule item
}

void CItemSchedule::ClearTooltips()
{
  // TODO: filled in with the schedule item
  CItem::ClearTooltips();
}

TooltipClient* CItemSchedule::GetToolTip(const wxPoint& /*point*/)
{
  // TODO: filled in with the schedule item
  return nullptr;
}

wxRect CItemSchedule::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the schedule item
  return wxRect();
}

eEventResult CItemSchedule::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemSchedule::OnLeftDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemSchedule::OnLeftUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemSchedule::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemSchedule::OnMouseWheel(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemSchedule::OnKeyUp(wxKeyEvent& /*event*/)
{
  // TODO: filled in with the schedule item
  return EVENT_NOT_HANDLED;
}

wxMenu* CItemSchedule::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the schedule item
  return nullptr;
}

void CItemSchedule::SetLayer(DrawLayer* layer)
{
  // TODO: filled in with the schedule item
  CItem::SetLayer(layer);
}

void CItemSchedule::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the schedule item
  CItem::Set(key, value);
}

wxString CItemSchedule::Get(const wxString& key)
{
  // TODO: filled in with the schedule item
  return CItem::Get(key);
}

void CItemSchedule::SetItems(eSchedule part, std::vector<std::unique_ptr<CItem>> items)
{
  if (!items.empty())
    m_Items[part] = std::move(items);
}

std::vector<std::unique_ptr<CItem>>* CItemSchedule::GetItems(eSchedule part)
{
  auto found = m_Items.find(part);
  return found == m_Items.end() ? nullptr : &found->second;
}

void CItemSchedule::DeleteDragItems()
{
  // TODO: filled in with the schedule item
}
