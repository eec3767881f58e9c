#include "windows/ItemGroupCopy.h"

CItemGroupCopy::CItemGroupCopy(CSkin* skin, CWindowContainer* window) : CItemGroup(skin, window) {}

CItemGroupCopy::CItemGroupCopy(const CItemGroupCopy* other)
    : CItemGroup(other),
      m_XCount(other->m_XCount),
      m_YCount(other->m_YCount),
      m_XCountText(other->m_XCountText),
      m_YCountText(other->m_YCountText)
{
  for (const auto& item : other->m_Templates)
  {
    std::unique_ptr<CItem> copy = item->Duplicate();
    copy->m_Parent = this;
    m_Templates.push_back(std::move(copy));
  }
}

CItemGroupCopy::~CItemGroupCopy() = default;

std::unique_ptr<CItem> CItemGroupCopy::Duplicate()
{
  return std::make_unique<CItemGroupCopy>(this);
}

void CItemGroupCopy::Create(bool reload)
{
  // TODO: filled in with the copied group
  CItemGroup::Create(reload);
}

void CItemGroupCopy::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the copied group
  CItemGroup::Set(key, value);
}

wxString CItemGroupCopy::Get(const wxString& key)
{
  // TODO: filled in with the copied group
  return CItemGroup::Get(key);
}

void CItemGroupCopy::AddItem(std::unique_ptr<CItem> item)
{
  item->m_Parent = this;
  m_Templates.push_back(std::move(item));
}

std::unique_ptr<CItem> CItemGroupCopy::RemoveItem(CItem* /*item*/)
{
  // TODO: filled in with the copied group
  return nullptr;
}
