#include "lists/ItemListGeneral.h"

#include "windows/ItemImage.h"

CItemListGeneral::CItemListGeneral(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListGeneral::CItemListGeneral(const CItemListGeneral* other)
    : CItemList(other), m_Multiline(other->m_Multiline)
{
}

CItemListGeneral::~CItemListGeneral() = default;

std::unique_ptr<CItem> CItemListGeneral::Duplicate()
{
  return std::make_unique<CItemListGeneral>(this);
}

void CItemListGeneral::Create(bool reload)
{
  // TODO: filled in with the script-filled list
  CItemList::Create(reload);
}

void CItemListGeneral::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the script-filled list
  CItemList::Set(key, value);
}

wxString CItemListGeneral::Get(const wxString& key)
{
  // TODO: filled in with the script-filled list
  return CItemList::Get(key);
}

void CItemListGeneral::SetProgressImage(std::unique_ptr<CItemImage> image)
{
  m_ProgressImage = std::move(image);
}
