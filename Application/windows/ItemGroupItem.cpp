#include "windows/ItemGroupItem.h"

#include "windows/ItemImage.h"

CItemGroupItem::CItemGroupItem(CSkin* skin, CWindowContainer* window, unsigned long kind)
    : CItemGroup(skin, window), m_Kind(kind)
{
}

CItemGroupItem::CItemGroupItem(const CItemGroupItem* other)
    : CItemGroup(other),
      m_Multiline(other->m_Multiline),
      m_GUID(other->m_GUID),
      m_Text(other->m_Text),
      m_ItemWidth(other->m_ItemWidth),
      m_ItemHeight(other->m_ItemHeight),
      m_Value(other->m_Value),
      m_LinkRoom(other->m_LinkRoom),
      m_Kind(other->m_Kind),
      m_Depth(other->m_Depth)
{
  // TODO: filled in with the list row item (separator, lines, links)
  for (const std::unique_ptr<AppearanceItem>& item : other->m_Appearance)
    m_Appearance.push_back(std::make_unique<AppearanceItem>(*item));
}

CItemGroupItem::~CItemGroupItem() = default;

std::unique_ptr<CItem> CItemGroupItem::Duplicate()
{
  return std::make_unique<CItemGroupItem>(this);
}

void CItemGroupItem::Create(bool reload)
{
  // TODO: filled in with the list row item
  CItemGroup::Create(reload);
}

int CItemGroupItem::CalculateX(int windowWidth, CItem* previous)
{
  // TODO: filled in with the list row item
  return CItemGroup::CalculateX(windowWidth, previous);
}

int CItemGroupItem::CalculateY(int windowHeight, CItem* previous)
{
  // TODO: filled in with the list row item
  return CItemGroup::CalculateY(windowHeight, previous);
}

void CItemGroupItem::Initialize(const wxSize& windowSize)
{
  // TODO: filled in with the list row item
  CItemGroup::Initialize(windowSize);
}

void CItemGroupItem::Translate(const wxPoint& offset)
{
  // TODO: filled in with the list row item
  CItemGroup::Translate(offset);
}

eEventResult CItemGroupItem::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list row item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroupItem::OnLeftDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list row item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroupItem::OnLeftUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list row item
  return EVENT_NOT_HANDLED;
}

wxPoint CItemGroupItem::ConvertToWindow(wxPoint point)
{
  // TODO: filled in with the list row item (adds the list's group origin)
  return point;
}

void CItemGroupItem::Set(const wxString& key, const wxString& value)
{
  CItemGroup::Set(key, value);
}

wxString CItemGroupItem::Get(const wxString& key)
{
  return CItemGroup::Get(key);
}

void CItemGroupItem::SetText(const wxString& /*text*/)
{
  // TODO: filled in with the list row item
}

void CItemGroupItem::SetDate(const wxDateTime& /*date*/)
{
  // TODO: filled in with the list row item
}

void CItemGroupItem::SetAppearance(COwnedAppearanceItems items)
{
  // TODO: filled in with the list row item
  m_Appearance = std::move(items);
}

void CItemGroupItem::SetSeparator(std::unique_ptr<CItemImage> separator)
{
  m_Separator = std::move(separator);
}

void CItemGroupItem::AddLinkButton(wxString /*link*/, bool /*flag*/)
{
  // TODO: filled in with the list row item
}

wxSize CItemGroupItem::CalculateItemSize(int /*width*/)
{
  // TODO: filled in with the list row item
  return wxSize(0, 0);
}

AppearanceItem* CItemGroupItem::FindTextAppearance()
{
  // TODO: filled in with the list row item
  return nullptr;
}

wxRect CItemGroupItem::GetTextRect()
{
  // TODO: filled in with the list row item
  return wxRect();
}

int CItemGroupItem::GetHorizontalPadding()
{
  // TODO: filled in with the list row item
  return 0;
}

int CItemGroupItem::GetVerticalPadding()
{
  // TODO: filled in with the list row item
  return 0;
}

int CItemGroupItem::GetTextAreaHeight()
{
  // TODO: filled in with the list row item
  return 0;
}

int CItemGroupItem::GetTextAreaWidth()
{
  // TODO: filled in with the list row item
  return 0;
}

wxRect CItemGroupItem::DrawItemText(wxImage& /*target*/)
{
  // TODO: filled in with the list row item
  return wxRect();
}

wxRect CItemGroupItem::DrawItem(const wxString& /*text*/, wxImage& /*target*/, AppearanceItem* /*layer*/,
                                int /*unused*/)
{
  // TODO: filled in with the list row item
  return wxRect();
}
