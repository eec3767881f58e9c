/*
 * Fits a translated text to the item's width, draws the pieces this gives and makes the links
 * among them react to the mouse. Create zeroes the fitted size, which lets CalculateX fit the text
 * once the window's width is known; CalculateItemSize then fills the pieces and the links that
 * Draw and LinkAt read. The pieces point into the link array, so both are replaced together,
 * pieces first. The mouse methods change only a link's state and mark the layer dirty, and drawing
 * picks the look from that state.
 */
#include "windows/ItemText.h"

#include <unordered_map>

#include <wx/intl.h>

#include "platform/Launcher.h"
#include "skin/Element.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "windows/ItemAppearanceKeys.h"
#include "windows/WindowContainer.h"
#include "windows/LeadingInt.h"

namespace
{
// Horizontal origin parts as the item base keeps them: 0 left, 1 centre,
// 2 right.
int HorizontalPart(eAlign align)
{
  if (align & (ALIGN_TOP_CENTER | ALIGN_CENTER | ALIGN_BOTTOM_CENTER))
    return 1;
  if (align & (ALIGN_TOP_RIGHT | ALIGN_CENTER_RIGHT | ALIGN_BOTTOM_RIGHT))
    return 2;
  // The three left alignments end here, and so does a value with none of the bits tested above.
  return 0;
}

}  // namespace

CItemText::CItemText(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

// The fitted size is not copied and starts at 0, so CalculateX fits the copy's text again.
CItemText::CItemText(const CItemText* other)
    : CItem(other), m_Appearance(other->m_Appearance), m_Text(other->m_Text), m_Lines(other->m_Lines)
{
  // The copy gets links of its own, so that its pieces never point at the
  // records of the item it came from.
  std::unordered_map<const LinkItem*, LinkItem*> copies;
  for (const auto& link : other->m_Links)
  {
    m_Links.push_back(std::make_unique<LinkItem>(*link));
    copies[link.get()] = m_Links.back().get();
  }
  if (other->m_FittedText)
  {
    m_FittedText = std::make_unique<FittedText>(other->m_FittedText.get());
    for (FittedText* piece = m_FittedText.get(); piece; piece = piece->next.get())
    {
      if (piece->link)
      {
        // The copied piece still holds the other item's pointer, which the map turns into the
        // copy's own link. A link not found there becomes null, and the piece is then plain text.
        auto found = copies.find(piece->link);
        piece->link = found == copies.end() ? nullptr : found->second;
      }
    }
  }
}

CItemText::~CItemText()
{
  // The pieces point at the links: they go first.
  m_FittedText.reset();
  m_Links.clear();
}

std::unique_ptr<CItem> CItemText::Duplicate()
{
  return std::make_unique<CItemText>(this);
}

// A fitted width of 0 means not fitted yet. Set does not reset it, so a changed text or line limit
// is fitted anew only after this has run.
void CItemText::Create(bool reload)
{
  m_FittedWidth = 0;
  m_FittedHeight = 0;
  CItem::Create(reload);
}

// The text is fitted here because its wrapping needs the item's width. A text that came out 0
// wide, such as an empty one, is tried again at each call.
int CItemText::CalculateX(int windowWidth, CItem* previous)
{
  if (windowWidth != -1 && m_FittedWidth == 0)
  {
    int width = windowWidth;
    if (m_Given & (1 << COORD_W))
      width = m_Values[COORD_W];
    else if ((m_Given & (1 << COORD_X1)) && (m_Given & (1 << COORD_X2)))
    {
      // Offsets count from their own origin. In a window 400 wide, left 10 and right -20 give 400
      // - 20 - 10 = 370; right -300 and left 250 give 250 - 400 + 300 = 150. Two equal origins
      // need only the difference. A centre origin paired with another keeps the window's width.
      const int first = HorizontalPart(m_Origin1);
      const int second = HorizontalPart(m_Origin2);
      const int x1 = m_Offsets[COORD_X1];
      const int x2 = m_Offsets[COORD_X2];
      if (first == second)
        width = x2 - x1;
      else if (first == 0 && second == 2)
        width = windowWidth + x2 - x1;
      else if (first == 2 && second == 0)
        width = x2 - windowWidth - x1;
    }
    const wxSize size = CalculateItemSize(width);
    m_FittedWidth = size.x;
    m_FittedHeight = size.y;
  }
  return CItem::CalculateX(windowWidth, previous);
}

// Handing out the element before the cast lets Draw tell a missing element from one that cannot
// draw text.
IElementTextable* CItemText::TextElement(CElement** found)
{
  CElement* element =
      m_Skin && !m_Appearance.element.empty() ? m_Skin->GetElement(m_Appearance.element) : nullptr;
  if (found)
    *found = element;
  return dynamic_cast<IElementTextable*>(element);
}

wxSize CItemText::CalculateItemSize(int width)
{
  IElementTextable* element = TextElement(nullptr);
  if (!element)
    return wxSize(0, 0);
  // The pieces go before the links they point at.
  m_FittedText.reset();
  m_Links.clear();
  if (m_Text.empty())
    return wxSize(0, 0);
  // Entries 0 and 2 are the horizontal padding: a width of 200 with padding 5, 2, 5, 2 leaves 190
  // for the text. An array of fewer than four entries counts as none.
  const wxArrayInt& padding = m_Appearance.padding;
  const int horizontalPadding = padding.size() >= 4 ? padding[0] + padding[2] : 0;
  return FitMultilineString(wxGetTranslation(m_Text), m_Lines, element, width - horizontalPadding, 0,
                            m_Appearance.indent, m_FittedText, m_Links, TextFormatting());
}

wxRect CItemText::Draw(wxImage& target, bool /*all*/)
{
  CElement* found = nullptr;
  IElementTextable* element = TextElement(&found);
  if (!found)
  {
    CLog::MessageArgs(L"CItemText::Draw(): Unable to find the element \"%s\"", m_Appearance.element);
    return wxRect();
  }
  if (!element)
  {
    CLog::MessageArgs(L"CItemText::Draw(): Unsupported element \"%s\"", m_Appearance.element);
    return wxRect();
  }
  return DrawMultilineText(m_Skin, m_FittedText.get(), target, element, m_Rect, &m_Appearance, false);
}

wxRect CItemText::DrawnRect(const FittedText& piece) const
{
  // Where DrawMultilineText puts the piece: its own rectangle shifted into
  // the item's, placed by the alignment, which keeps only its horizontal
  // part on the top row for a text of several pieces in a rectangle with a
  // height. An item with a size draws its text inside it, so the hit test
  // cannot take the item's corner as an anchor.
  eAlign align = m_Appearance.align;
  // This must stay the same condition as in DrawMultilineText, or the clickable places drift away
  // from the drawn links.
  if (m_FittedText && m_FittedText->next && m_Rect.height > 0)
  {
    const int part = HorizontalPart(align);
    align = part == 1 ? ALIGN_TOP_CENTER : part == 2 ? ALIGN_TOP_RIGHT : ALIGN_TOP_LEFT;
  }
  const wxRect place(m_Rect.x + piece.rect.x, m_Rect.y + piece.rect.y, m_Rect.width, m_Rect.height);
  const wxSize size = piece.rect.GetSize();
  return wxRect(AlignCoords(align, place, size), size);
}

// The link stays owned by m_Links, so the pointer is good only until the text is fitted again.
LinkItem* CItemText::LinkAt(const wxPoint& point) const
{
  if (m_Links.empty())
    return nullptr;
  for (const FittedText* piece = m_FittedText.get(); piece; piece = piece->next.get())
  {
    if (piece->link && DrawnRect(*piece).Contains(point))
      return piece->link;
  }
  return nullptr;
}

// A link pressed and still under the mouse keeps its pressed look. A redraw is asked for only when
// some link's state changed, so plain movement costs none.
eEventResult CItemText::OnMouseMove(wxMouseEvent& event)
{
  LinkItem* hovered = LinkAt(event.GetPosition());
  eEventResult result = EVENT_NOT_HANDLED;
  if (hovered)
  {
    if (m_Window)
      m_Window->SetCursor(wxCURSOR_HAND);
    if (hovered->state != LINK_HOVER && hovered->state != LINK_PRESSED)
    {
      hovered->state = LINK_HOVER;
      result = Changed();
    }
  }
  for (const auto& link : m_Links)
  {
    if (link.get() == hovered || link->state == LINK_NORMAL)
      continue;
    // The arrow returns only when the mouse has left a link for no other; from one link straight
    // to the next the hand stays.
    if (!hovered && m_Window)
      m_Window->SetCursor(wxCURSOR_ARROW);
    link->state = LINK_NORMAL;
    result = Changed();
  }
  return result;
}

eEventResult CItemText::OnLeftDown(wxMouseEvent& event)
{
  LinkItem* link = LinkAt(event.GetPosition());
  if (!link || link->state == LINK_PRESSED)
    return EVENT_NOT_HANDLED;
  link->state = LINK_PRESSED;
  return Changed();
}

// A click needs press and release on the same link: OnMouseMove sets a pressed link back to normal
// once the mouse leaves it.
eEventResult CItemText::OnLeftUp(wxMouseEvent& event)
{
  LinkItem* link = LinkAt(event.GetPosition());
  if (!link || link->state != LINK_PRESSED)
    return EVENT_NOT_HANDLED;
  // The target is copied: opening it may ask a question, and a script run
  // meanwhile may fit the text anew.
  const wxString target = link->target;
  link->state = LINK_HOVER;
  Changed();
  // Neither the link nor the item's members are used after this call, as the link may be gone by
  // then.
  CLauncher::OpenLink(target);
  return EVENT_REDRAW_CHANGED;
}

eEventResult CItemText::Changed()
{
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

void CItemText::Set(const wxString& key, const wxString& value)
{
  if (key.CmpNoCase(L"text") == 0)
    m_Text = value;
  else if (key.CmpNoCase(L"lines") == 0)
    m_Lines = LeadingInt(value);
  else if (!CItemAppearanceKeys::Set(m_Appearance, key, value, true))
  {
    CItem::Set(key, value);
    return;
  }
  if (m_Layer)
    m_Layer->dirty = true;
}

wxString CItemText::Get(const wxString& key)
{
  if (key.CmpNoCase(L"text") == 0)
    return m_Text;
  if (key.CmpNoCase(L"lines") == 0)
    return wxString::Format(L"%i", m_Lines);
  wxString value;
  if (CItemAppearanceKeys::Get(m_Appearance, key, value, true))
    return value;
  return CItem::Get(key);
}
