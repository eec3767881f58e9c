/*
 * Measures, places and draws one list row, and follows the mouse over the links in its text.
 * CalculateX sizes the text for the given width, from the list's shared bound, a guess or a real
 * fitting, and CalculateY then uses the height found there. Where the real fitting was skipped,
 * EnsureFitted does it before the text is drawn. Fitting fills both the lines and the links; the
 * lines point into the links, so the two are replaced together, lines first. A separator row
 * leaves the text path and passes layout and drawing to its image.
 */
#include "windows/ItemGroupItem.h"

#include <algorithm>

#include "config/Config.h"
#include "platform/Launcher.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "windows/ItemButton.h"
#include "windows/ItemGroupTextBound.h"
#include "windows/ItemImage.h"
#include "windows/ItemTime.h"
#include "windows/WindowContainer.h"

namespace
{
const int c_LinkButtonSize = 16;
const int c_LinkButtonRight = 15;  // from the row's right edge to the button's left

// An image layer: a bitmap element that is no bitmap font.
CElementBitmap* ImageElement(CSkin* skin, const AppearanceItem& item)
{
  if (!skin || item.element.empty())
    return nullptr;
  CElement* element = skin->GetElement(item.element);
  if (dynamic_cast<CElementBitmapFont*>(element))
    return nullptr;
  return dynamic_cast<CElementBitmap*>(element);
}

// The cast goes from the element to an interface it may also implement, so a layer whose element
// cannot show text gives null, the same answer as no layer or no element name.
IElementTextable* TextElement(CSkin* skin, const AppearanceItem* item)
{
  if (!skin || !item || item->element.empty())
    return nullptr;
  return dynamic_cast<IElementTextable*>(skin->GetElement(item->element));
}

// The indexes run left, top, right, bottom. A null layer or a list too short for the index counts
// as 0, so callers need no check of their own.
int Padding(const AppearanceItem* item, size_t index)
{
  return item && item->padding.size() > index ? item->padding[index] : 0;
}
}  // namespace

CItemGroupItem::CItemGroupItem(CSkin* skin, CWindowContainer* window, unsigned long kind)
    : CItemGroup(skin, window), m_Kind(kind)
{
}

// The looks are shared with the other row, not copied. The bound, the pass table and the
// permission to estimate are left at their defaults, since the list that holds the copy sets them
// itself. The fit key and a deferred fitting do come along, so a copy with the same text need not
// be measured again.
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
      m_Depth(other->m_Depth),
      m_Appearance(other->m_Appearance),
      m_Fitted(other->m_Fitted),
      m_FitDeferred(other->m_FitDeferred),
      m_DeferredWidth(other->m_DeferredWidth)
{
  if (other->m_Separator)
  {
    std::unique_ptr<CItem> separator = other->m_Separator->Duplicate();
    m_Separator.reset(static_cast<CItemImage*>(separator.release()));
  }
  for (const std::unique_ptr<LinkItem>& link : other->m_Links) m_Links.push_back(std::make_unique<LinkItem>(*link));
  if (other->m_FittedText)
  {
    // The copied pieces still point at the other row's links; each is moved
    // to this row's record at the same place.
    m_FittedText = std::make_unique<FittedText>(other->m_FittedText.get());
    for (FittedText* piece = m_FittedText.get(); piece; piece = piece->next.get())
    {
      if (!piece->link)
        continue;
      LinkItem* own = nullptr;
      // The links were copied in order just above, so the index of the old record is also the
      // index of its copy.
      for (size_t i = 0; i < other->m_Links.size() && !own; ++i)
        if (other->m_Links[i].get() == piece->link)
          own = m_Links[i].get();
      piece->link = own;
    }
  }
}

CItemGroupItem::~CItemGroupItem()
{
  // The fitted lines point at the links; they go first.
  m_FittedText.reset();
  m_Links.clear();
}

std::unique_ptr<CItem> CItemGroupItem::Duplicate()
{
  return std::make_unique<CItemGroupItem>(this);
}

// ---- Layout ----

void CItemGroupItem::Create(bool reload)
{
  // The first layer's paddings become the separator's edges: 4, 2, 6, 3 give "4r", "2r", "-6r" and
  // "-3". The size has to be taken here, because CalculateX measures text rows only and never sets
  // m_ItemWidth for a separator.
  if (m_Separator)
  {
    const COwnedAppearanceItems& looks = Appearance();
    const AppearanceItem* first = looks.empty() ? nullptr : looks.front().get();
    CItem& separator = *m_Separator;
    auto place = [&separator](int coordinate, const wxString& text) {
      separator.m_Coordinates[coordinate] = separator.m_RawCoordinates[coordinate] = text;
    };
    place(COORD_X1, wxString::Format(L"%ir", Padding(first, 0)));
    place(COORD_Y1, wxString::Format(L"%ir", Padding(first, 1)));
    place(COORD_X2, wxString::Format(L"-%ir", Padding(first, 2)));
    place(COORD_Y2, wxString::Format(L"-%i", Padding(first, 3)));
    separator.m_Origin1 = ALIGN_BOTTOM_LEFT;
    separator.m_Origin2 = ALIGN_BOTTOM_RIGHT;
    separator.Create(false);
    m_ItemWidth = separator.CalculateWidth();
    m_ItemHeight = separator.CalculateHeight();
  }
  CItemGroup::Create(reload);
}

int CItemGroupItem::CalculateX(int windowWidth, CItem* previous)
{
  if (m_Separator)
    m_Separator->CalculateX(windowWidth, previous);
  else if (windowWidth != -1)
  {
    m_SizeEstimated = false;
    const FitKey key = CurrentFitKey(windowWidth);
    // A width of 0 means not measured since SetText; the fit key does not contain the text, so
    // this is what makes a new text count. Otherwise the old size holds until the key changes.
    if (m_ItemWidth == 0 || !(key == m_Fitted))
    {
      wxSize size;
      // From cheap to dear: the bound's one-line answer, then a size kept from an earlier fitting,
      // then a guess if the list allows it, and only then the fitting itself. The first source
      // that answers fills size, and the later ones are not asked.
      if (!BoundItemSize(key, windowWidth, size) && !KeptItemSize(key, windowWidth, size))
      {
        if (m_MayEstimate && EstimateItemSize(key, windowWidth, size))
          m_SizeEstimated = true;
        else
        {
          size = CalculateItemSize(windowWidth);
          // Stored in the list's bound, so that KeptItemSize can answer for the same text and fit
          // without fitting it again.
          if (m_TextBound)
            m_TextBound->KeepSize(TextFit(key), m_Text, size);
        }
      }
      m_ItemWidth = size.x;
      m_ItemHeight = size.y;
    }
    // The value alone: a text would count as given at the next layout,
    // before the row is measured again.
    m_Values[COORD_W] = m_Offsets[COORD_W] = m_ItemWidth + GetHorizontalPadding();
    m_Given |= 1 << COORD_W;
  }
  return CItemGroup::CalculateX(windowWidth, previous);
}

// Needs CalculateX to have run first with a real width: that is where a text row's m_ItemHeight is
// set.
int CItemGroupItem::CalculateY(int windowHeight, CItem* previous)
{
  if (m_Separator)
    m_Separator->CalculateY(windowHeight, previous);
  else
  {
    m_Values[COORD_H] = m_Offsets[COORD_H] = GetTextAreaHeight();
    m_Given |= 1 << COORD_H;
  }
  return CItemGroup::CalculateY(windowHeight, previous);
}

void CItemGroupItem::Initialize(const wxSize& windowSize)
{
  // The separator is held outside m_Children, so it has to be passed each layout step by hand,
  // here and in Translate.
  if (m_Separator)
    m_Separator->Initialize(windowSize);
  CItemGroup::Initialize(windowSize);
}

void CItemGroupItem::Translate(const wxPoint& offset)
{
  CItemGroup::Translate(offset);
  if (m_Separator)
    m_Separator->Translate(offset);
}

// The element's address alone would not do: an element whose font changed in place keeps its
// address but measures the sample differently.
bool CItemGroupItem::LooksFit::operator==(const LooksFit& other) const
{
  return element == other.element && firstOffset == other.firstOffset && padLeft == other.padLeft &&
         padRight == other.padRight && indent == other.indent && sample == other.sample &&
         lineHeight == other.lineHeight;
}

bool CItemGroupItem::FitKey::operator==(const FitKey& other) const
{
  return looks == other.looks && room == other.room && maxLines == other.maxLines;
}

// The image widths are added up even when there is no text layer: images 16 and 8 wide give a
// firstOffset of 24. Without a text element the remaining fields keep their defaults, and the null
// element tells callers that there is nothing to fit.
CItemGroupItem::LooksFit CItemGroupItem::MeasureLooks()
{
  LooksFit fit;
  for (const std::unique_ptr<AppearanceItem>& item : Appearance())
    if (ImageElement(m_Skin, *item))
      fit.firstOffset += GetElementSize(m_Skin, item.get(), wxString()).x;
  AppearanceItem* textLayer = FindTextAppearance();
  fit.element = TextElement(m_Skin, textLayer);
  if (!fit.element)
    return fit;
  fit.padLeft = Padding(textLayer, 0);
  fit.padRight = Padding(textLayer, 2);
  fit.indent = textLayer->indent;
  // A sample of letters and digits stands for the font: a face, size, style
  // or case that changed measures it differently. Not the row's own text: a
  // long list's texts overflow what the font element remembers, and every
  // row would be measured again on every layout.
  fit.sample = fit.element->CalculateTextSize(L"Hamburgefonstiv 0123456789", textLayer);
  fit.lineHeight = fit.element->GetHeight();
  return fit;
}

CItemGroupItem::FitKey CItemGroupItem::CurrentFitKey(int width)
{
  FitKey key;
  if (m_LooksFits)
  {
    // Marked as measured only after MeasureLooks returns. That call comes back to this same entry
    // through FindTextAppearance, which is fine, as the entry already exists and its text layer is
    // set.
    PassLooks& pass = LooksInPass();
    if (!pass.measured)
    {
      pass.fit = MeasureLooks();
      pass.measured = true;
    }
    key.looks = pass.fit;
  }
  else
  {
    key.looks = MeasureLooks();
  }
  // Room and line limit stay 0 for a row without text, so a row of images alone keeps the same key
  // when the list gets wider or narrower.
  if (!key.looks.element || m_Text.empty())
    return key;
  // A width of 200 with paddings 4 and 6 and a link button leaves 200 - 4 - 6 - 16 = 174.
  // CalculateItemSize works out the same room; the two must stay in step, or m_Fitted would
  // describe lines fitted to another room.
  key.room = width - key.looks.padLeft - key.looks.padRight - m_LinkRoom;
  key.maxLines = m_Multiline ? 0 : 1;
  return key;
}

bool CItemGroupItem::BoundItemSize(const FitKey& key, int width, wxSize& size)
{
  // Measuring text is most of what laying out a long list costs, and only
  // the rows in view are ever drawn.
  if (!m_TextBound || !key.looks.element || m_Text.empty())
    return false;
  // A negative indent takes no room here. With room 174, indent 10 and images of 24, the text has
  // 140 left.
  const int before = std::max(key.looks.indent, 0) + key.looks.firstOffset;
  int textWidth = 0, lineHeight = 0;
  if (!m_TextBound->FitsOneLine(key.looks.element, key.looks.sample, m_Text, key.room - before, TextFormatting(),
                                textWidth, lineHeight))
    return false;
  // Recorded although no line exists yet: the size is known, so the next layout with this key can
  // keep it.
  m_Fitted = key;
  DeferFitting(width);
  size = wxSize(before + textWidth, lineHeight);
  return true;
}

// The images and the indent go in separately, although BoundItemSize adds them up: the bound gets
// the fit as the key describes it, so a kept size is asked for with the same values it was stored
// under.
CItemGroupTextBound::Fit CItemGroupItem::TextFit(const FitKey& key) const
{
  CItemGroupTextBound::Fit fit;
  fit.element = key.looks.element;
  fit.sample = key.looks.sample;
  fit.room = key.room;
  fit.maxLines = key.maxLines;
  fit.indent = key.looks.indent;
  fit.before = key.looks.firstOffset;
  fit.formatting = TextFormatting();
  return fit;
}

bool CItemGroupItem::KeptItemSize(const FitKey& key, int width, wxSize& size)
{
  if (!m_TextBound || !key.looks.element || m_Text.empty() || !m_TextBound->KeptSize(TextFit(key), m_Text, size))
    return false;
  // As from the bound: the text is fitted when it is drawn.
  m_Fitted = key;
  DeferFitting(width);
  return true;
}

bool CItemGroupItem::EstimateItemSize(const FitKey& key, int width, wxSize& size)
{
  if (!key.looks.element || m_Text.empty() || key.looks.lineHeight <= 0)
    return false;
  // The sample's width per letter times the text's length, wrapped at the
  // room, each line break starting a line: what a page of such rows takes
  // within a few lines, which is all the scroll bar needs until the rows are
  // fitted.
  static const int c_SampleLength = 26;  // "Hamburgefonstiv 0123456789"
  // Widths are kept multiplied by 26, the length of the sample, so nothing is rounded per letter.
  // With a sample 208 wide and room 100, each letter adds 208 and the limit is 2600: 12 letters
  // (2496) fit and the 13th wraps. Thirty letters make 3 lines, 2496 / 26 = 96 wide. The sample
  // text in MeasureLooks must keep this length.
  const int before = std::max(key.looks.indent, 0) + key.looks.firstOffset;
  const int room = std::max(key.room - before, 1);
  int lines = 1;
  long long lineWidth = 0, widest = 0;
  // At least one pixel per letter, so a sample that measured as empty still lets long texts wrap.
  const long long letter = std::max(key.looks.sample.x, c_SampleLength);
  for (const wxUniChar c : m_Text)
  {
    if (c == L'\n')
    {
      ++lines;
      lineWidth = 0;
      continue;
    }
    lineWidth += letter;
    if (lineWidth > static_cast<long long>(room) * c_SampleLength)
    {
      ++lines;
      lineWidth = letter;
    }
    widest = std::max(widest, lineWidth);
  }
  if (key.maxLines > 0)
    lines = std::min(lines, key.maxLines);
  // Capped at the room, because a single letter wider than the room is still counted on its line.
  size = wxSize(before + static_cast<int>(std::min<long long>(widest / c_SampleLength, room)),
                lines * key.looks.lineHeight);
  // Not m_Fitted: the next layout looks at the row again, and the drawing
  // fits it.
  DeferFitting(width);
  return true;
}

// Replaces the guessed or bound size by the fitted one, but leaves the row's coordinates alone;
// these follow at the next layout. CalculateItemSize clears the flag, so further calls return at
// once.
void CItemGroupItem::EnsureFitted()
{
  if (!m_FitDeferred)
    return;
  const wxSize size = CalculateItemSize(m_DeferredWidth);
  m_ItemWidth = size.x;
  m_ItemHeight = size.y;
}

// The lines go before the links they point to. Until the text is fitted, LinkAt finds nothing in
// this row. The size is left to the caller, which already has one.
void CItemGroupItem::DeferFitting(int width)
{
  m_FittedText.reset();
  m_Links.clear();
  m_FitDeferred = true;
  m_DeferredWidth = width;
}

wxSize CItemGroupItem::CalculateItemSize(int width)
{
  m_FitDeferred = false;
  m_Fitted = CurrentFitKey(width);
  wxSize size(0, 0);
  for (const std::unique_ptr<AppearanceItem>& item : Appearance())
  {
    if (!ImageElement(m_Skin, *item))
      continue;
    const wxSize image = GetElementSize(m_Skin, item.get(), wxString());
    size.x += image.x;
    size.y = image.y;
  }
  AppearanceItem* textLayer = FindTextAppearance();
  IElementTextable* element = TextElement(m_Skin, textLayer);
  if (element && !m_Text.empty())
  {
    const int room = width - Padding(textLayer, 0) - Padding(textLayer, 2) - m_LinkRoom;
    m_FittedText.reset();
    m_Links.clear();
    // The images' total width goes in as the space before the text, and the result replaces the
    // size gathered from the images. A line limit of 0 means as many lines as the text needs.
    size = FitMultilineString(m_Text, m_Multiline ? 0 : 1, element, room, size.x, textLayer->indent,
                              m_FittedText, m_Links, TextFormatting());
  }
  return size;
}

// ---- Text area ----

CItemGroupItem::PassLooks& CItemGroupItem::LooksInPass()
{
  // Needs m_LooksFits to be set. Rows without looks share the entry under the null key. The new
  // entry holds the looks, so their address cannot be reused by another set while it serves as
  // key.
  auto made = m_LooksFits->try_emplace(m_Appearance.get());
  PassLooks& pass = made.first->second;
  if (made.second)
  {
    pass.looks = m_Appearance;
    // Not FindTextAppearance: it would return here, find the entry just made and hand back its
    // still null layer.
    pass.textLayer = LookUpTextAppearance();
  }
  return pass;
}

AppearanceItem* CItemGroupItem::FindTextAppearance()
{
  // A layout asks for the text layer several times per row, and a long
  // list's rows wear a few sets of looks; a separator's layer is its own.
  if (m_LooksFits && !m_Separator)
    return LooksInPass().textLayer;
  return LookUpTextAppearance();
}

// Searched from the end, so the last layer with a text element wins: for image, text, text it is
// the third. A separator takes its first layer without a look at the element, the same layer
// Create reads the paddings from. The layer belongs to looks that other rows may wear, so callers
// must not change it.
AppearanceItem* CItemGroupItem::LookUpTextAppearance()
{
  const COwnedAppearanceItems& looks = Appearance();
  if (m_Separator)
    return looks.empty() ? nullptr : looks.front().get();
  for (auto item = looks.rbegin(); item != looks.rend(); ++item)
    if (TextElement(m_Skin, item->get()))
      return item->get();
  return nullptr;
}

// A row of 200 x 30 at 0,0 with paddings 4, 2, 6, 3 and a link button gives 4,2 and 174 x 25: the
// button's room is taken off the right side. Drawing and link hits both start from this rectangle.
wxRect CItemGroupItem::GetTextRect()
{
  const AppearanceItem* layer = FindTextAppearance();
  if (!layer)
    return wxRect(0, 0, 0, 0);
  const int left = Padding(layer, 0), top = Padding(layer, 1), right = Padding(layer, 2),
            bottom = Padding(layer, 3);
  return wxRect(m_Rect.x + left, m_Rect.y + top, m_Rect.width - left - right - m_LinkRoom,
                m_Rect.height - top - bottom);
}

// What CalculateX adds to the text's width to get the row's: a text of 120 with paddings 4 and 6
// and a button makes 120 + 26 = 146.
int CItemGroupItem::GetHorizontalPadding()
{
  const AppearanceItem* layer = FindTextAppearance();
  return layer ? Padding(layer, 0) + Padding(layer, 2) + m_LinkRoom : 0;
}

int CItemGroupItem::GetVerticalPadding()
{
  const AppearanceItem* layer = FindTextAppearance();
  return Padding(layer, 1) + Padding(layer, 3);
}

// Does not fit a deferred text, unlike GetTextAreaWidth: CalculateY calls this while laying out,
// and fitting here would undo the deferral for each row.
int CItemGroupItem::GetTextAreaHeight()
{
  return m_ItemHeight + GetVerticalPadding();
}

int CItemGroupItem::GetTextAreaWidth()
{
  EnsureFitted();
  return m_ItemWidth + GetHorizontalPadding();
}

// ---- Drawing ----

wxRect CItemGroupItem::DrawItemText(wxImage& target)
{
  AppearanceItem* textLayer = FindTextAppearance();
  if (!textLayer)
    return wxRect();
  if (m_Separator)
  {
    m_Separator->Draw(target, true);
    return wxRect();
  }
  EnsureFitted();
  const wxRect textRect = GetTextRect();
  // The pen moves on by each frame's width, while a layer's offset shifts that image alone. From
  // left 4 and indent 10, frames 16 and 8 wide land at 14 and 30. The text does not start from the
  // pen; its lines got the images' width when they were fitted.
  wxPoint pen(textRect.x + std::max(textLayer->indent, 0), textRect.y);
  for (const std::unique_ptr<AppearanceItem>& item : Appearance())
  {
    CElementBitmap* element = ImageElement(m_Skin, *item);
    wxImage* frame = element && element->HasImage(0) ? element->GetImage(0) : nullptr;
    if (!frame)
      continue;
    wxPoint at = pen;
    if (item->offset.size() >= 2)
      at += wxPoint(item->offset[0], item->offset[1]);
    DrawImage(target, *frame, ALIGN_TOP_LEFT, wxRect(at, wxSize(0, 0)), frame->GetSize(), false);
    pen.x += frame->GetWidth();
  }
  return m_Text.empty() ? wxRect() : DrawItem(m_Text, target, textLayer, 0);
}

// The text is only tested for being empty. What is drawn are the lines in m_FittedText, so they
// must have been fitted first, as DrawItemText does.
wxRect CItemGroupItem::DrawItem(const wxString& text, wxImage& target, AppearanceItem* layer, int /*unused*/)
{
  if (!layer)
    return wxRect();
  IElementTextable* element = TextElement(m_Skin, layer);
  if (!element)
  {
    CLog::MessageArgs(L"CItemGroupItem::DrawItem(): Unable to find the element \"%s\"", layer->element);
    return wxRect();
  }
  if (text.empty())
    return wxRect();
  return DrawMultilineText(m_Skin, m_FittedText.get(), target, element, GetTextRect(), layer, false);
}

// ---- Links and input ----

LinkItem* CItemGroupItem::LinkAt(const wxPoint& point)
{
  if (m_Links.empty() || !m_FittedText)
    return nullptr;
  // The fitted lines are placed relative to the text rectangle, so its corner is taken off first.
  return LinkHitTest(point - GetTextRect().GetTopLeft(), m_FittedText.get());
}

void CItemGroupItem::SetCursor(const wxStockCursor& cursor)
{
  if (m_Window)
    m_Window->SetCursor(cursor);
}

eEventResult CItemGroupItem::OnMouseMove(wxMouseEvent& event)
{
  eEventResult result = EVENT_NOT_HANDLED;
  if (!m_Rect.Contains(event.GetPosition()))
  {
    result = CItemGroup::OnMouseMove(event);
    // A pointer that has left the row gets no hit test, so hovered and pressed links are set back
    // here.
    for (const std::unique_ptr<LinkItem>& link : m_Links)
    {
      if (link->state == LINK_NORMAL)
        continue;
      link->state = LINK_NORMAL;
      SetCursor(wxCURSOR_ARROW);
      result = EVENT_REDRAW_CHANGED;
    }
    return result;
  }
  LinkItem* hit = LinkAt(event.GetPosition());
  if (hit)
  {
    SetCursor(wxCURSOR_HAND);
    // A pressed link stays pressed while the pointer moves over it; turning it to hover would keep
    // OnLeftUp from opening it.
    if (hit->state != LINK_HOVER && hit->state != LINK_PRESSED)
    {
      hit->state = LINK_HOVER;
      result = EVENT_REDRAW_CHANGED;
    }
  }
  result = CombineEventResult(result, CItemGroup::OnMouseMove(event));
  for (const std::unique_ptr<LinkItem>& link : m_Links)
  {
    // This also drops a pressed link once the pointer leaves it, so coming back and releasing does
    // not open it.
    if (link.get() == hit || link->state == LINK_NORMAL)
      continue;
    link->state = LINK_NORMAL;
    result = EVENT_REDRAW_CHANGED;
    // Moving straight from one link to another must keep the hand set above.
    if (!hit)
      SetCursor(wxCURSOR_ARROW);
  }
  return result;
}

eEventResult CItemGroupItem::OnLeftDown(wxMouseEvent& event)
{
  if (!m_Rect.Contains(event.GetPosition()))
    return EVENT_NOT_HANDLED;
  // The press that marks a link stops here and does not reach the child items.
  LinkItem* hit = LinkAt(event.GetPosition());
  if (hit && hit->state != LINK_PRESSED)
  {
    hit->state = LINK_PRESSED;
    return EVENT_REDRAW_CHANGED;
  }
  return CItemGroup::OnLeftDown(event);
}

eEventResult CItemGroupItem::OnLeftUp(wxMouseEvent& event)
{
  if (!m_Rect.Contains(event.GetPosition()))
    return EVENT_NOT_HANDLED;
  // Opens a link only when the press was made on it and the pointer has not left it since.
  LinkItem* hit = LinkAt(event.GetPosition());
  if (hit && hit->state == LINK_PRESSED)
  {
    // Copied first: opening a link may ask a question, and the row can be
    // rebuilt while that runs.
    const wxString target = hit->target;
    hit->state = LINK_HOVER;
    CLauncher::OpenLink(target);
  }
  return CItemGroup::OnLeftUp(event);
}

wxPoint CItemGroupItem::ConvertToWindow(wxPoint point)
{
  // Rows share their list's coordinate space: the row's own origin and the
  // list's are not added, only the corner of the group the list lies in,
  // which the list gives its rows as their parent.
  if (m_Parent)
    return m_Parent->ConvertToWindow(m_Parent->m_Rect.GetTopLeft()) + point;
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

// ---- Filling ----

void CItemGroupItem::SetText(const wxString& text)
{
  m_Text = text;
  // Otherwise EnsureFitted would fit the new text to the width of an earlier layout. The zero
  // width below then makes CalculateX measure the row.
  m_FitDeferred = false;
  m_FittedText.reset();
  m_Links.clear();
  m_ItemWidth = 0;
  m_ItemHeight = 0;
}

void CItemGroupItem::SetDate(const wxDateTime& date)
{
  // Only direct children are looked at; a clock inside a nested group keeps its time.
  for (const auto& child : m_Children)
    if (auto* clock = dynamic_cast<CItemTime*>(child.get()))
      clock->m_Time = date;
  m_Date = date;
}

void CItemGroupItem::SetAppearance(COwnedAppearanceItems items)
{
  // Rows that share the old set keep it. The fitted lines are not dropped here: CalculateX
  // compares the fit key and measures again if the new looks need it.
  m_Appearance = std::make_shared<const COwnedAppearanceItems>(std::move(items));
}

void CItemGroupItem::SetAppearance(CSharedAppearance looks)
{
  m_Appearance = std::move(looks);
}

const COwnedAppearanceItems& CItemGroupItem::Appearance() const
{
  static const COwnedAppearanceItems none;
  return m_Appearance ? *m_Appearance : none;
}

// From here on the row takes the separator path in layout and drawing, so Create has to run
// afterwards to place the image and take its size.
void CItemGroupItem::SetSeparator(std::unique_ptr<CItemImage> separator)
{
  m_Separator = std::move(separator);
}

void CItemGroupItem::AddLinkButton(wxString link, bool /*flag*/)
{
  if (m_Window && !Settings().ShowUrlIcons())
    return;
  // A nonzero m_LinkRoom stands for the button being there, which saves the search in rows without
  // one. It is copied along with the children, so a duplicated row refills its button instead of
  // getting a second.
  CItem* existing = m_LinkRoom != 0 ? FindID(L"linkbutton") : nullptr;
  if (link.empty())
  {
    // The search can answer with the row itself, which is no child to remove. The button handed
    // back by RemoveItem is not kept and so is deleted.
    if (existing && existing != this)
      RemoveItem(existing);
    m_LinkRoom = 0;
    return;
  }
  // Two copies, because CleanText changes its argument and the launched link and the tooltip are
  // cleaned differently.
  wxString shown = link;
  CUtil::CleanText(link, true);
  CUtil::CleanText(shown, false);
  // Goes to the old or the new button through SetLeftAction; if the item found under the ID is no
  // button, it is deleted below.
  auto* action = new Action;
  action->name = L"Global_LaunchUrl";
  action->arguments.Add(link);
  CUtil::FillRuntimeArguments(action);

  if (m_LinkRoom != 0)
  {
    if (auto* button = dynamic_cast<CItemButton*>(existing))
    {
      button->m_Tooltip = shown;
      button->SetLeftAction(action);
    }
    else
      delete action;
    return;
  }
  auto button = std::make_unique<CItemButton>(m_Skin, m_Window);
  button->m_Element = L"internal.button.globe";
  button->m_Coordinates[COORD_X1] = wxString::Format(L"-%i", c_LinkButtonRight);
  button->m_Coordinates[COORD_Y1] = L"2";
  button->m_Coordinates[COORD_W] = button->m_RawCoordinates[COORD_W] =
      wxString::Format(L"%i", c_LinkButtonSize);
  button->m_Coordinates[COORD_H] = button->m_RawCoordinates[COORD_H] =
      wxString::Format(L"%i", c_LinkButtonSize);
  button->m_Origin1 = ALIGN_TOP_RIGHT;
  button->m_ID = L"linkbutton";
  button->m_Tooltip = shown;
  button->CopyToRaw();
  button->SetLeftAction(action);
  AddItem(std::move(button));
  // Set once the button exists. It narrows the text's room by 16, say from 190 to 174, which
  // changes the fit key and has the next layout measure the text again.
  m_LinkRoom = c_LinkButtonSize;
}
