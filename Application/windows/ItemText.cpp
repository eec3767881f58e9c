#include "windows/ItemText.h"

CItemText::CItemText(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

CItemText::CItemText(const CItemText* other)
    : CItem(other), m_Appearance(other->m_Appearance), m_Text(other->m_Text), m_Lines(other->m_Lines)
{
  // TODO: filled in with the text item (copies of the pieces and links)
}

CItemText::~CItemText() = default;

std::unique_ptr<CItem> CItemText::Duplicate()
{
  return std::make_unique<CItemText>(this);
}

void CItemText::Create(bool reload)
{
  m_FittedWidth = 0;
  m_FittedHeight = 0;
  CItem::Create(reload);
}

int CItemText::CalculateX(int windowWidth, CItem* previous)
{
  // TODO: filled in with the text item (fits the text first)
  return CItem::CalculateX(windowWidth, previous);
}

wxRect CItemText::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the text item
  return wxRect();
}

eEventResult CItemText::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the text item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemText::OnLeftDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the text item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemText::OnLeftUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the text item
  return EVENT_NOT_HANDLED;
}

void CItemText::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the text item
  CItem::Set(key, value);
}

wxString CItemText::Get(const wxString& key)
{
  // TODO: filled in with the text item
  return CItem::Get(key);
}

wxSize CItemText::CalculateItemSize(int /*width*/)
{
  // TODO: filled in with the text item
  return wxSize(0, 0);
}
