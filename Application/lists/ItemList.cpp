#include "lists/ItemList.h"

CItemList::CItemList(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  m_SeparatorPadding.Add(0, 4);
}

CItemList::CItemList(const CItemList* other)
    : CItem(other),
      m_SeparatorPadding(other->m_SeparatorPadding),
      m_Indent(other->m_Indent),
      m_MaxWidth(other->m_MaxWidth),
      m_EmptyText(other->m_EmptyText),
      m_RowsHeight(other->m_RowsHeight)
{
  // TODO: filled in with the list item base (appearances, components)
  for (const auto& item : other->m_GroupItems)
    m_GroupItems.push_back(item ? std::make_unique<CItemGroupItem>(item.get()) : nullptr);
  if (other->m_Separator)
    m_Separator = std::make_unique<CItemImage>(other->m_Separator.get());
}

CItemList::~CItemList()
{
  // In the order the header promises, not the members' reverse order.
  ClearExistingGroups();
  m_GroupItems.clear();
  m_Groups.clear();
  m_Separator.reset();
}

std::unique_ptr<CItem> CItemList::Duplicate()
{
  return std::make_unique<CItemList>(this);
}

void CItemList::Create(bool reload)
{
  // TODO: filled in with the list item base
  CItem::Create(reload);
}

int CItemList::CalculateX(int windowWidth, CItem* previous)
{
  // TODO: filled in with the list item base
  return CItem::CalculateX(windowWidth, previous);
}

int CItemList::CalculateY(int windowHeight, CItem* previous)
{
  // TODO: filled in with the list item base
  return CItem::CalculateY(windowHeight, previous);
}

void CItemList::Initialize(const wxSize& windowSize)
{
  // TODO: filled in with the list item base
  CItem::Initialize(windowSize);
}

void CItemList::Translate(const wxPoint& offset)
{
  // TODO: filled in with the list item base
  CItem::Translate(offset);
}

void CItemList::AddTooltips()
{
  // TODO: filled in with the list item base
}

wxRect CItemList::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the list item base
  return wxRect();
}

eEventResult CItemList::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list item base
  return EVENT_NOT_HANDLED;
}

eEventResult CItemList::OnLeftDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list item base
  return EVENT_NOT_HANDLED;
}

eEventResult CItemList::OnLeftUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list item base
  return EVENT_NOT_HANDLED;
}

eEventResult CItemList::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list item base
  return EVENT_NOT_HANDLED;
}

eEventResult CItemList::OnRightDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list item base
  return EVENT_NOT_HANDLED;
}

eEventResult CItemList::OnRightUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the list item base
  return EVENT_NOT_HANDLED;
}

void CItemList::SetWindow(CWindowContainer* window)
{
  // TODO: filled in with the list item base (templates and rows follow)
  CItem::SetWindow(window);
}

void CItemList::SetLayer(DrawLayer* layer)
{
  // TODO: filled in with the list item base
  CItem::SetLayer(layer);
}

CItem* CItemList::FindID(const wxString& id)
{
  // TODO: filled in with the list item base (rows are searched too)
  return CItem::FindID(id);
}

void CItemList::AddStandardTooltip()
{
  // TODO: filled in with the list item base
}

void CItemList::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the list item base
  CItem::Set(key, value);
}

wxString CItemList::Get(const wxString& key)
{
  // TODO: filled in with the list item base
  return CItem::Get(key);
}

void CItemList::SetGroupItem(unsigned long kind, std::unique_ptr<CItemGroupItem> item)
{
  // TODO: filled in with the list item base (attaches the window)
  if (kind < m_GroupItems.size())
    m_GroupItems[kind] = std::move(item);
}

void CItemList::SetSeparator(std::unique_ptr<CItemImage> image, const wxArrayInt& padding)
{
  // TODO: filled in with the list item base (attaches the window)
  if (!m_Separator)
    m_Separator = std::move(image);
  if (padding.GetCount() == 4)
    m_SeparatorPadding = padding;
}

void CItemList::ResetGroups()
{
  // TODO: filled in with the list item base
}

std::unique_ptr<CItemGroupItem> CItemList::CreateGroupItem(unsigned long /*kind*/, wxString /*guid*/)
{
  // TODO: filled in with the list item base
  return nullptr;
}

std::unique_ptr<CItemGroupItem> CItemList::CreateGroupSeparator()
{
  // TODO: filled in with the list item base
  return nullptr;
}

void CItemList::AddGroupItem(std::unique_ptr<CItemGroupItem> row)
{
  // TODO: filled in with the list item base (parent and window)
  m_Groups.push_back(std::move(row));
}

void CItemList::ClearExistingGroups()
{
  m_ExistingGroups.clear();
}

wxString CItemList::CreateStringFromDate(wxDateTime /*date*/, CWindowContainer* /*window*/,
                                         wxString /*format*/)
{
  // TODO: filled in with the list item base
  return wxString();
}

CalendarComponent* CItemList::HitTest(const wxPoint& /*point*/, wxDateTime& /*date*/)
{
  // TODO: filled in with the list item base
  return nullptr;
}

CItemGroupItem* CItemList::HitTest(const wxPoint& /*point*/)
{
  // TODO: filled in with the list item base
  return nullptr;
}
