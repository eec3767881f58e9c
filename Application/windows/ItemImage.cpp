#include "windows/ItemImage.h"

CItemImage::CItemImage(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  m_Margins.Add(0, 4);
}

CItemImage::CItemImage(const CItemImage* other)
    : CItem(other),
      m_Align(other->m_Align),
      m_Scaling(other->m_Scaling),
      m_Margins(other->m_Margins),
      m_Element(other->m_Element),
      m_Tooltip(other->m_Tooltip),
      m_TooltipHeader(other->m_TooltipHeader),
      m_TooltipText(other->m_TooltipText),
      m_Frame(other->m_Frame),
      m_SizeFromImage(other->m_SizeFromImage),
      m_NoUpscaling(other->m_NoUpscaling)
{
}

CItemImage::~CItemImage() = default;

std::unique_ptr<CItem> CItemImage::Duplicate()
{
  return std::make_unique<CItemImage>(this);
}

void CItemImage::Create(bool reload)
{
  // TODO: filled in with the image item
  CItem::Create(reload);
}

void CItemImage::Initialize(const wxSize& windowSize)
{
  // TODO: filled in with the image item
  CItem::Initialize(windowSize);
}

void CItemImage::AddTooltips()
{
  // TODO: filled in with the image item
}

wxRect CItemImage::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the image item
  return wxRect();
}

void CItemImage::AddStandardTooltip()
{
  // TODO: filled in with the image item
}

void CItemImage::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the image item
  CItem::Set(key, value);
}

wxString CItemImage::Get(const wxString& key)
{
  // TODO: filled in with the image item
  return CItem::Get(key);
}

wxImage* CItemImage::GetImage()
{
  // TODO: filled in with the image item
  return nullptr;
}
