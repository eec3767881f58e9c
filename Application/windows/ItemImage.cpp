/*
 * Shows one picture of a bitmap element in the item's rectangle and takes the item's size from it
 * where the skin gives none. Create looks the element up and notes the picture's size; Draw asks
 * GetImage for the picture anew and hands it to DrawImage with the alignment, scaling and margins.
 * Between calls the item keeps the element's name, not a pointer to it. Set marks the layer dirty,
 * but a new element's size is read only at the next Create.
 */
#include "windows/ItemImage.h"

#include "skin/ElementBitmap.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "windows/WindowContainer.h"
#include "windows/LeadingInt.h"

CItemImage::CItemImage(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  // Adds the value 0 four times, so the array has its four entries even when the skin sets no
  // margins.
  m_Margins.Add(0, 4);
}

// The picture's size is left out: before the copy's own Create, the m_NoUpscaling test in Draw
// would compare the rectangle with 0 x 0.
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
  CItem::Create(reload);

  CElement* element = m_Skin && !m_Element.empty() ? m_Skin->GetElement(m_Element) : nullptr;
  if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
  {
    // HasImage first: asking for a frame the strip lacks would log an error
    // at every layout. Solids and gradients hold no frames (HasImage is
    // false) but build their one picture for any frame.
    wxImage* image = bitmap->HasImage(m_Frame) || !bitmap->HasFrames() ? bitmap->GetImage(m_Frame) : nullptr;
    // A strip without the wanted frame still gives the item a size, that of its frame 0.
    if (!image && bitmap->HasImage(0))
      image = bitmap->GetImage(0);
    if (image && image->IsOk())
    {
      m_ImageWidth = image->GetWidth();
      m_ImageHeight = image->GetHeight();
    }
  }

  if (m_SizeFromImage && m_Visible)
  {
    // Each side is filled in separately and only where the skin gave no text for it: with a width
    // of 100 set and no height, the width stays 100 and the height comes from the picture. The bit
    // in m_Given marks the side as known.
    if (m_Coordinates[COORD_W].empty())
    {
      m_Values[COORD_W] = m_Offsets[COORD_W] = m_ImageWidth;
      m_Given |= 1 << COORD_W;
    }
    if (m_Coordinates[COORD_H].empty())
    {
      m_Values[COORD_H] = m_Offsets[COORD_H] = m_ImageHeight;
      m_Given |= 1 << COORD_H;
    }
  }
}

void CItemImage::Initialize(const wxSize& windowSize)
{
  CItem::Initialize(windowSize);
}

// Either a header or a text is enough for a tooltip. The rectangle is copied here, so the item
// must have its final place before this is called.
void CItemImage::AddTooltips()
{
  if (m_TooltipHeader.empty() && m_TooltipText.empty())
    return;
  auto client = std::make_unique<TooltipClient>();
  client->rect = m_Rect;
  client->window = m_Window;
  auto text = std::make_unique<TooltipText>();
  text->header = m_TooltipHeader;
  text->text = m_TooltipText;
  client->texts.push_back(std::move(text));
  m_Tooltips.push_back(std::move(client));
}

wxRect CItemImage::Draw(wxImage& target, bool /*all*/)
{
  wxImage* image = GetImage();
  if (!image)
    return wxRect(0, 0, 0, 0);
  eScaling scaling = m_Scaling;
  // The picture stays unscaled only when it fits both ways: one of 100 x 50 is drawn as it is in
  // 120 x 60, but in 120 x 40 the item's own scaling applies, as the height is too small.
  if (m_NoUpscaling && m_Rect.width >= m_ImageWidth && m_Rect.height >= m_ImageHeight)
    scaling = SCALING_NONE;
  return DrawImage(image, m_Align, scaling, m_Margins, target, m_Rect);
}

void CItemImage::AddStandardTooltip()
{
  if (m_Tooltip.empty() || !m_Window)
    return;
  // The window wants the rectangle in its own coordinates, so the corner is shifted by where the
  // item's origin lies in the window; the size stays.
  const wxPoint corner = m_Rect.GetTopLeft() + ConvertToWindow(wxPoint(0, 0));
  m_Window->AddStandardTooltip(m_Tooltip, wxRect(corner, m_Rect.GetSize()));
}

void CItemImage::Set(const wxString& key, const wxString& value)
{
  if (key.CmpNoCase(L"align") == 0)
    m_Align = CUtil::ParseAlign(value);
  else if (key.CmpNoCase(L"scaling") == 0)
    m_Scaling = CUtil::ParseScaling(value);
  else if (key.CmpNoCase(L"margins") == 0)
  {
    // The nine-slice drawing reads exactly four margins.
    const wxArrayInt margins = CUtil::ParseInts(value, L',');
    // A list of any other length is ignored and the margins set before stay.
    if (margins.size() == 4)
      m_Margins = margins;
  }
  else if (key.CmpNoCase(L"element") == 0)
    m_Element = value;
  else if (key.CmpNoCase(L"tooltip") == 0)
    m_Tooltip = value;
  else if (key.CmpNoCase(L"tooltipHeader") == 0)
    m_TooltipHeader = value;
  else if (key.CmpNoCase(L"tooltipText") == 0)
    m_TooltipText = value;
  else if (key.CmpNoCase(L"frame") == 0)
    m_Frame = LeadingInt(value);
  else if (key.CmpNoCase(L"maxsizefromimage") == 0)
    m_NoUpscaling = LeadingInt(value) != 0;
  else if (key.CmpNoCase(L"minsizefromimage") == 0)
    m_SizeFromImage = LeadingInt(value) != 0;
  else
  {
    // Keys of the base go to it and return here, past the marking of the layer below.
    CItem::Set(key, value);
    return;
  }
  if (m_Layer)
    m_Layer->dirty = true;
}

wxString CItemImage::Get(const wxString& key)
{
  if (key.CmpNoCase(L"align") == 0)
    return CUtil::CreateAlign(m_Align);
  if (key.CmpNoCase(L"scaling") == 0)
    return CUtil::CreateScaling(m_Scaling);
  if (key.CmpNoCase(L"margins") == 0)
    return CUtil::CreateInts(m_Margins);
  if (key.CmpNoCase(L"element") == 0)
    return m_Element;
  if (key.CmpNoCase(L"tooltip") == 0)
    return m_Tooltip;
  if (key.CmpNoCase(L"tooltipHeader") == 0)
    return m_TooltipHeader;
  if (key.CmpNoCase(L"tooltipText") == 0)
    return m_TooltipText;
  if (key.CmpNoCase(L"frame") == 0)
    return wxString::Format(L"%i", m_Frame);
  if (key.CmpNoCase(L"maxsizefromimage") == 0)
    return wxString::Format(L"%i", m_NoUpscaling ? 1 : 0);
  if (key.CmpNoCase(L"minsizefromimage") == 0)
    return wxString::Format(L"%i", m_SizeFromImage ? 1 : 0);
  return CItem::Get(key);
}

// Draw gets its picture through this virtual method, so a derived item can supply another one. An
// item with no element name draws nothing and logs nothing; a name the skin lacks is logged.
wxImage* CItemImage::GetImage()
{
  CElement* element = m_Skin && !m_Element.empty() ? m_Skin->GetElement(m_Element) : nullptr;
  if (!element)
  {
    if (!m_Element.empty())
      CLog::MessageArgs(L"CItemImage::GetImage(): Unable to find the element \"%s\"", m_Element);
    return nullptr;
  }
  auto* bitmap = dynamic_cast<CElementBitmap*>(element);
  wxImage* image =
      bitmap && (bitmap->HasImage(m_Frame) || !bitmap->HasFrames()) ? bitmap->GetImage(m_Frame) : nullptr;
  if (!image)
    CLog::MessageArgs(L"CItemImage::GetImage(): Unsupported element \"%s\"", m_Element);
  return image;
}
