#include "items/ItemScheduleEvent.h"

CItemScheduleEvent::CItemScheduleEvent(CSkin* skin, CWindowContainer* window) : CItemImage(skin, window) {}

CItemScheduleEvent::CItemScheduleEvent(const CItemScheduleEvent* other)
    : CItemImage(other), m_Component(other->m_Component), m_TextRect(other->m_TextRect)
{
  // TODO: filled in with the schedule event box (fitted text and links)
  for (const auto& item : other->m_Appearance)
    m_Appearance.push_back(std::make_unique<AppearanceItem>(*item));
}

CItemScheduleEvent::~CItemScheduleEvent()
{
  // The fitted pieces point at the links: they go first.
  m_FittedText.reset();
  m_Appearance.clear();
}

std::unique_ptr<CItem> CItemScheduleEvent::Duplicate()
{
  return std::make_unique<CItemScheduleEvent>(this);
}

void CItemScheduleEvent::AddTooltips()
{
  // TODO: filled in with the schedule event box
}

wxRect CItemScheduleEvent::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the schedule event box
  return wxRect();
}

eEventResult CItemScheduleEvent::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule event box
  return EVENT_NOT_HANDLED;
}

eEventResult CItemScheduleEvent::OnLeftDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule event box
  return EVENT_NOT_HANDLED;
}

eEventResult CItemScheduleEvent::OnLeftUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule event box
  return EVENT_NOT_HANDLED;
}

eEventResult CItemScheduleEvent::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the schedule event box
  return EVENT_NOT_HANDLED;
}

wxMenu* CItemScheduleEvent::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the schedule event box
  return nullptr;
}

void CItemScheduleEvent::SetAppearance(COwnedAppearanceItems items)
{
  m_Appearance = std::move(items);
}

void CItemScheduleEvent::SetTextRect(const wxRect& rect)
{
  // TODO: filled in with the schedule event box (clipping at the origin)
  m_TextRect = rect;
}

void CItemScheduleEvent::CreateText(wxDateTime /*date*/)
{
  // TODO: filled in with the schedule event box
}

AppearanceItem* CItemScheduleEvent::FindTextAppearance()
{
  // TODO: filled in with the schedule event box
  return nullptr;
}
