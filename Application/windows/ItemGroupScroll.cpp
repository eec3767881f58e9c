#include "windows/ItemGroupScroll.h"

#include <algorithm>
#include <climits>

#include "config/Config.h"
#include "skin/ElementBitmap.h"
#include "skin/Skin.h"
#include "util/ImageTools.h"
#include "util/Log.h"
#include "windows/WindowContainer.h"

namespace
{
const unsigned char c_ScrollSolvedY1 = 0x02;
const unsigned char c_ScrollSolvedY2 = 0x08;

// The event as the children of the content see it: moved down by the
// content offset (the group itself then moves it by its own corner).
wxMouseEvent Scrolled(const wxMouseEvent& event, int offset)
{
  wxMouseEvent copy(event);
  copy.m_y += offset;
  return copy;
}

CElementBitmap* BitmapElement(CSkin* skin, const wxString& name)
{
  return skin ? dynamic_cast<CElementBitmap*>(skin->GetElement(name)) : nullptr;
}

// The content y `heights` group heights below `offset`, at most INT_MAX.
int ContentBelow(int offset, int heights, int height)
{
  return static_cast<int>(
      std::min<long long>(INT_MAX, static_cast<long long>(offset) + static_cast<long long>(heights) * std::max(height, 0)));
}
}  // namespace

CItemGroupScroll::CItemGroupScroll(CSkin* skin, CWindowContainer* window) : CItemGroup(skin, window)
{
  m_UpdateInterval = 0;
  m_BarMargins.Add(0, 4);
  m_ThumbMargins.Add(0, 4);
}

CItemGroupScroll::CItemGroupScroll(const CItemGroupScroll* other)
    : CItemGroup(other),
      m_ThumbPosition(other->m_ThumbPosition),
      m_PressPosition(other->m_PressPosition),
      m_ContentsWidth(other->m_ContentsWidth),
      m_ContentsHeight(other->m_ContentsHeight),
      m_ThumbRect(other->m_ThumbRect),
      m_BarWidth(other->m_BarWidth),
      m_BarElement(other->m_BarElement),
      m_BarMargins(other->m_BarMargins),
      m_BarScaling(other->m_BarScaling),
      m_ThumbElement(other->m_ThumbElement),
      m_ThumbMargins(other->m_ThumbMargins),
      m_ThumbScaling(other->m_ThumbScaling),
      m_ThumbState(other->m_ThumbState),
      m_PressPoint(other->m_PressPoint),
      m_Dragging(other->m_Dragging),
      m_ShowAlways(other->m_ShowAlways),
      m_ShrinkToFit(other->m_ShrinkToFit),
      m_ThumbMinLength(other->m_ThumbMinLength),
      m_Offset(other->m_Offset),
      m_OffsetThumb(other->m_OffsetThumb)
{
}

CItemGroupScroll::~CItemGroupScroll()
{
  // A child that set m_FitContents drops it as it goes: while the group is
  // whole.
  DeleteAllItems();
}

std::unique_ptr<CItem> CItemGroupScroll::Duplicate()
{
  return std::make_unique<CItemGroupScroll>(this);
}

// ---- Scroll state ----

bool CItemGroupScroll::CanScroll() const
{
  // Contents not laid out yet (-1) or no taller than the group: nothing to
  // scroll, and no height to divide by.
  return m_Rect.height > 0 && m_ContentsHeight > m_Rect.height;
}

int CItemGroupScroll::GetContentOffset() const
{
  if (!CanScroll())
    return 0;
  const int room = m_ContentsHeight - m_Rect.height;
  // The exact offset holds while the thumb stays where it put it; a thumb
  // moved by hand (a drag, a click in the bar) reads through the track.
  if (m_ThumbPosition == m_OffsetThumb && m_Offset >= 0)
    return std::min(m_Offset, room);
  return std::min(std::max(OffsetForThumb(m_ThumbPosition), 0), room);
}

int CItemGroupScroll::ThumbLength() const
{
  if (!CanScroll())
    return std::max(m_Rect.height, 0);
  // The share of the content the group shows, never shorter than the thumb
  // image, as PlaceBar draws it.
  const int share = static_cast<int>(static_cast<long long>(m_Rect.height) * m_Rect.height / m_ContentsHeight);
  return std::min(std::max(share, m_ThumbMinLength), m_Rect.height);
}

int CItemGroupScroll::TrackLength() const
{
  return m_Rect.height - ThumbLength();
}

int CItemGroupScroll::OffsetForThumb(int thumb) const
{
  // The track's ends are the content's ends, also when the thumb is longer
  // than its share: a long list's last rows stay reachable.
  const int track = TrackLength();
  if (!CanScroll() || track <= 0)
    return 0;
  return static_cast<int>(static_cast<long long>(thumb) * (m_ContentsHeight - m_Rect.height) / track);
}

int CItemGroupScroll::ThumbForOffset(int offset) const
{
  const int room = m_ContentsHeight - m_Rect.height;
  if (!CanScroll() || room <= 0)
    return 0;
  return static_cast<int>(static_cast<long long>(offset) * TrackLength() / room);
}

void CItemGroupScroll::MoveContentTo(int offset)
{
  // Where the content ends decides where it may stop.
  FitContents(ContentBelow(offset, 2, m_Rect.height));
  if (!CanScroll())
  {
    m_ThumbPosition = m_Offset = m_OffsetThumb = 0;
    return;
  }
  m_Offset = std::min(std::max(offset, 0), m_ContentsHeight - m_Rect.height);
  m_ThumbPosition = m_OffsetThumb = ThumbForOffset(m_Offset);
}

int CItemGroupScroll::ClampThumb(int position) const
{
  position = std::min(position, m_Rect.height - ThumbLength());
  return std::max(position, 0);
}

void CItemGroupScroll::SaveThumb()
{
  if (m_Rect.height <= 0)
    return;
  StoreOffset(GetContentOffset());
}

void CItemGroupScroll::StoreOffset(int offset)
{
  CConfig& config = Context().settings;
  config.m_ScrollGroupPosition.Set(m_Skin ? m_Skin->GetSkinName() : wxString(), m_Window ? m_Window->m_Name : wxString(),
                                    offset);
  config.Save(false);
}

void CItemGroupScroll::MarkDirty()
{
  if (m_Layer)
    m_Layer->dirty = true;
}

void CItemGroupScroll::SetScrollOffset(int offset, bool save)
{
  if (save)
    StoreOffset(offset);
  MoveContentTo(offset);
}

void CItemGroupScroll::GetImages(wxImage*& bar, wxImage*& thumb)
{
  CElementBitmap* barElement = BitmapElement(m_Skin, m_BarElement);
  if (!barElement)
    CLog::Message(L"Bar image is missing or incorrect type.");
  else
    bar = barElement->GetImage(0);

  CElementBitmap* thumbElement = BitmapElement(m_Skin, m_ThumbElement);
  if (!thumbElement)
  {
    CLog::Message(L"Thumb image is missing or incorrect type.");
    return;
  }
  thumb = thumbElement->GetImage(0);
  // A strip of frames leaves slot 0 empty: normal, pressed and hover are
  // frames 1 to 3, each falling back to the one below.
  for (int frame = m_ThumbState + 1; !thumb && frame >= 1; --frame) thumb = thumbElement->GetImage(frame);
}

// ---- Layout ----

int CItemGroupScroll::CalculateX(int windowWidth, CItem* previous)
{
  return CItem::CalculateX(windowWidth, previous);
}

int CItemGroupScroll::CalculateY(int windowHeight, CItem* previous)
{
  // The window asks twice per layout; by the second time the children are
  // solved and would report no height, so the contents are measured once.
  const bool measured = (m_Solved & c_ScrollSolvedY1) && (m_Solved & c_ScrollSolvedY2);
  const int result = CItem::CalculateY(windowHeight, previous);
  if (measured || !(m_Solved & c_ScrollSolvedY1) || !(m_Solved & c_ScrollSolvedY2))
    return result;
  const int height = m_Values[COORD_Y2] - m_Values[COORD_Y1];
  m_ContentsWidth = -1;
  m_ContentsHeight = -1;
  CalculateContentsSize(wxSize(m_Values[COORD_X2] - m_Values[COORD_X1], height));
  if (m_ShrinkToFit && m_ContentsHeight < height)
  {
    m_Values[COORD_H] = m_ContentsHeight;
    m_Values[COORD_Y2] = m_Values[COORD_Y1] + m_ContentsHeight;
    return m_Values[COORD_Y2];
  }
  return result;
}

int CItemGroupScroll::CalculateContentsSize(const wxSize& size)
{
  wxImage* bar = nullptr;
  wxImage* thumb = nullptr;
  GetImages(bar, thumb);
  if (bar && thumb)
    m_BarWidth = std::max(bar->GetWidth(), thumb->GetWidth());
  m_ThumbMinLength = thumb ? thumb->GetHeight() : 0;
  m_ContentsWidth = size.x - m_BarWidth;

  int bottom = -1;
  CItem* before = nullptr;
  m_ChildBottoms.clear();
  for (const auto& child : m_Children)
  {
    child->CalculateX(m_ContentsWidth, before);
    m_ChildBottoms.push_back(child->CalculateY(-1, before));
    bottom = std::max(bottom, m_ChildBottoms.back());
    before = child.get();
  }
  if (bottom >= 0)
    m_ContentsHeight = std::max(bottom, 1);
  else
  {
    CLog::WarningArgs(L"ScrollGroup \"%s\" doesn't have any height. Using the default value.", m_ID);
    m_ContentsHeight = size.y;
  }
  before = nullptr;
  for (const auto& child : m_Children)
  {
    child->CalculateY(m_ContentsHeight, before);
    before = child.get();
  }
  return m_ContentsHeight;
}

void CItemGroupScroll::ChildHeightChanged(const CItem* child, int delta)
{
  if (delta == 0 || m_ChildBottoms.size() != m_Children.size())
    return;
  int bottom = -1;
  for (size_t i = 0; i < m_Children.size(); ++i)
  {
    if (m_Children[i].get() == child)
      m_ChildBottoms[i] += delta;
    bottom = std::max(bottom, m_ChildBottoms[i]);
  }
  // As the layout sets it, then Initialize.
  if (bottom < 0)
    return;
  m_ContentsHeight = std::max(std::max(bottom, 1), m_Rect.height);
  MarkDirty();
  m_OwnLayer.dirty = true;
}

void CItemGroupScroll::FitContents(int bottom)
{
  if (m_FitContents)
  {
    // The hook may drop itself once the content is whole.
    const std::function<void(int)> fit = m_FitContents;
    fit(bottom);
  }
}

void CItemGroupScroll::Initialize(const wxSize& windowSize)
{
  CItem::Initialize(windowSize);
  m_ContentsHeight = std::max(m_ContentsHeight, m_Rect.height);
  InitializeChildren(wxSize(m_ContentsWidth, m_ContentsHeight));
}

// ---- Drawing ----

wxRect CItemGroupScroll::Draw(wxImage& target, bool all)
{
  // The shown part and what a wheel notch or a page brings in are exact
  // before the bar is sized and the rows are drawn.
  if (m_FitContents)
  {
    FitContents(ContentBelow(GetContentOffset(), 3, m_Rect.height));
  }
  const int offset = GetContentOffset();
  const bool barShown = m_ShowAlways || m_ContentsHeight > m_Rect.height;
  if (!barShown)
    m_ThumbPosition = 0;
  wxImage* bar = nullptr;
  wxImage* thumb = nullptr;
  wxRect barRect;
  if (barShown)
  {
    GetImages(bar, thumb);
    if (bar && thumb)
      PlaceBar(*bar, *thumb, barRect);
  }

  const int visibleWidth = m_Rect.width - m_BarWidth;
  if (m_OwnLayer.dirty || all || offset != m_DrawnOffset)
    DrawShownPart(offset, all);
  if (m_Rect.height > 0 && visibleWidth > 0)
  {
    const wxRect shown(0, 0, visibleWidth, m_Rect.height);
    CImageTools::AlphaBlit(m_OwnLayer.image, shown, target, wxRect(m_Rect.GetTopLeft(), shown.GetSize()));
  }
  if (bar && thumb)
  {
    DrawImage(bar, ALIGN_TOP_LEFT, m_BarScaling, m_BarMargins, target, barRect);
    DrawImage(thumb, ALIGN_TOP_LEFT, m_ThumbScaling, m_ThumbMargins, target, m_ThumbRect);
  }
  return m_Rect;
}

void CItemGroupScroll::DrawShownPart(int offset, bool all)
{
  // Only the shown part is drawn: an image of the whole content grows with
  // the rows of a long list (hundreds of megabytes, past what the toolkit
  // makes) and every row would be drawn into it. The children are moved up
  // by the offset for the drawing and back after it, so input, tooltips
  // and layout keep seeing content coordinates.
  const wxPoint up(0, -offset);
  for (const auto& child : m_Children)
    child->Translate(up);
  DrawChildren(wxSize(std::max(m_ContentsWidth, 0), std::max(std::min(m_ContentsHeight, m_Rect.height), 0)), all);
  for (const auto& child : m_Children)
    child->Translate(-up);
  m_DrawnOffset = offset;
}

void CItemGroupScroll::PlaceBar(const wxImage& bar, const wxImage& thumb, wxRect& barRect)
{
  m_ThumbMinLength = thumb.GetHeight();
  // An exact offset keeps its content in view when the content's height
  // changed since: the thumb follows it.
  if (m_ThumbPosition == m_OffsetThumb && m_Offset >= 0)
    m_ThumbPosition = m_OffsetThumb = ThumbForOffset(GetContentOffset());
  const int length = CanScroll() ? ThumbLength() : std::max(m_Rect.height, 0);
  if (m_ThumbPosition + length > m_Rect.height)
    m_ThumbPosition = std::max(m_Rect.height - length, 0);
  const int column = m_Rect.x + m_Rect.width - m_BarWidth + m_BarWidth / 2;
  barRect = wxRect(column - bar.GetWidth() / 2, m_Rect.y, bar.GetWidth(), m_Rect.height);
  m_ThumbRect = wxRect(column - thumb.GetWidth() / 2, m_Rect.y + m_ThumbPosition, thumb.GetWidth(), length);
}

// ---- Input ----

int CItemGroupScroll::WheelMove(int step) const
{
  const int track = TrackLength();
  const int room = m_ContentsHeight - m_Rect.height;
  return track > 0 ? static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(step) * room / track)) : room;
}

eEventResult CItemGroupScroll::OnMouseWheel(wxMouseEvent& event)
{
  if (!CanScroll())
    return EVENT_NOT_HANDLED;
  CConfig& config = Context().settings;
  int step = config.m_ListWheelScroll.Get(m_Skin ? m_Skin->GetSkinName() : wxString(),
                                          m_Window ? m_Window->m_Name : wxString());
  if (step <= 0)
    step = 1;
  // The step is in thumb pixels, turned into content pixels; in a long list
  // one would jump over many rows, so a step moves by at most three
  // quarters of what the group shows.
  int move = WheelMove(step);
  // A step within reach of the cap reads the content's true height.
  if (m_FitContents && move < m_Rect.height * 3 / 2)
  {
    FitContents(INT_MAX);
    move = WheelMove(step);
  }
  move = std::max(std::min(move, m_Rect.height * 3 / 4), 1);
  MoveContentTo(event.GetWheelRotation() <= 0 ? GetContentOffset() + move : GetContentOffset() - move);
  MarkDirty();
  SaveThumb();
  return EVENT_REDRAW_CHANGED;
}

eEventResult CItemGroupScroll::OnMouseMove(wxMouseEvent& event)
{
  if (m_Dragging && event.LeftIsDown() && m_Rect.height > 0)
  {
    const int position = ClampThumb(event.GetY() + m_PressPosition - m_PressPoint.y);
    if (position == m_ThumbPosition)
      return EVENT_HANDLED;
    m_ThumbPosition = position;
    m_Offset = -1;
    SaveThumb();
    MarkDirty();
    return EVENT_REDRAW_CHANGED;
  }
  eEventResult own = EVENT_NOT_HANDLED;
  if (m_ThumbRect.Contains(event.GetPosition()))
  {
    if (m_ThumbState != THUMB_HOVER)
    {
      m_ThumbState = THUMB_HOVER;
      MarkDirty();
      return EVENT_REDRAW_CHANGED;
    }
    own = EVENT_HANDLED;
  }
  else if (m_ThumbState != THUMB_NORMAL)
  {
    m_ThumbState = THUMB_NORMAL;
    MarkDirty();
    own = EVENT_REDRAW_CHANGED;
  }
  wxMouseEvent scrolled = Scrolled(event, GetContentOffset());
  return CombineEventResult(own, CItemGroup::OnMouseMove(scrolled));
}

eEventResult CItemGroupScroll::OnLeftDown(wxMouseEvent& event)
{
  const bool inBar = m_ThumbRect.width > 0 && event.GetX() >= m_ThumbRect.x &&
                     event.GetX() < m_ThumbRect.x + m_ThumbRect.width && event.GetY() >= m_Rect.y &&
                     event.GetY() < m_Rect.y + m_Rect.height;
  // The thumb stands for the whole content: its length and track are exact
  // before it moves.
  if (inBar && m_FitContents)
  {
    FitContents(INT_MAX);
    wxImage* bar = nullptr;
    wxImage* thumb = nullptr;
    GetImages(bar, thumb);
    wxRect barRect;
    if (bar && thumb)
      PlaceBar(*bar, *thumb, barRect);
  }
  if (m_ThumbRect.Contains(event.GetPosition()))
  {
    if (m_Window)
      m_Window->m_Impl.CaptureMouse();
    m_PressPosition = m_ThumbPosition;
    m_PressPoint = event.GetPosition();
    m_Dragging = true;
    m_ThumbState = THUMB_PRESSED;
    MarkDirty();
    return EVENT_REDRAW_CHANGED;
  }
  if (inBar)
  {
    m_ThumbPosition = ClampThumb(event.GetY() - m_Rect.y - ThumbLength() / 2);
    m_Offset = -1;
    if (m_Rect.height <= 0)
      return EVENT_NOT_HANDLED;
    SaveThumb();
    MarkDirty();
    return EVENT_REDRAW_CHANGED;
  }
  wxMouseEvent scrolled = Scrolled(event, GetContentOffset());
  return CItemGroup::OnLeftDown(scrolled);
}

eEventResult CItemGroupScroll::OnLeftUp(wxMouseEvent& event)
{
  if (m_Window && m_Window->m_Impl.HasCapture())
    m_Window->m_Impl.ReleaseMouse();
  m_Dragging = false;
  const eEventResult own = OnMouseMove(event);
  wxMouseEvent scrolled = Scrolled(event, GetContentOffset());
  return CombineEventResult(own, CItemGroup::OnLeftUp(scrolled));
}

eEventResult CItemGroupScroll::OnLeftDoubleClick(wxMouseEvent& event)
{
  wxMouseEvent scrolled = Scrolled(event, GetContentOffset());
  return CItemGroup::OnLeftDoubleClick(scrolled);
}

wxMenu* CItemGroupScroll::GetContextMenu(const wxPoint& point, wxString& title)
{
  return CItemGroup::GetContextMenu(wxPoint(point.x, point.y + GetContentOffset()), title);
}

TooltipClient* CItemGroupScroll::GetToolTip(const wxPoint& point)
{
  if (point.y < m_Values[COORD_Y1] || point.y > m_Values[COORD_Y2])
    return nullptr;
  return CItemGroup::GetToolTip(wxPoint(point.x, point.y + GetContentOffset()));
}

// ---- Properties ----

void CItemGroupScroll::Set(const wxString& key, const wxString& value)
{
  const wxString lower = key.Lower();
  if (lower == L"showscrollbaralways" || lower == L"showscrollbaraways")
    m_ShowAlways = wxAtoi(value) != 0;
  else if (lower == L"shrinktofit")
    m_ShrinkToFit = wxAtoi(value) != 0;
  else if (lower == L"barelement")
    m_BarElement = value;
  else if (lower == L"barscaling")
    m_BarScaling = CUtil::ParseScaling(value);
  else if (lower == L"barmargins")
    SetMargins(m_BarMargins, value);
  else if (lower == L"thumbelement")
    m_ThumbElement = value;
  else if (lower == L"thumbscaling")
    m_ThumbScaling = CUtil::ParseScaling(value);
  else if (lower == L"thumbmargins")
    SetMargins(m_ThumbMargins, value);
  else
  {
    CItemGroup::Set(key, value);
    return;
  }
  MarkDirty();
}

void CItemGroupScroll::SetMargins(wxArrayInt& margins, const wxString& value)
{
  // The nine-slice drawing reads exactly four margins.
  const wxArrayInt parsed = CUtil::ParseInts(value, L',');
  if (parsed.size() == 4)
    margins = parsed;
}

wxString CItemGroupScroll::Get(const wxString& key)
{
  const wxString lower = key.Lower();
  if (lower == L"showscrollbaralways" || lower == L"showscrollbaraways")
    return wxString::Format(L"%i", m_ShowAlways ? 1 : 0);
  if (lower == L"shrinktofit")
    return wxString::Format(L"%i", m_ShrinkToFit ? 1 : 0);
  if (lower == L"barelement")
    return m_BarElement;
  if (lower == L"barscaling")
    return CUtil::CreateScaling(m_BarScaling);
  if (lower == L"barmargins")
    return CUtil::CreateInts(m_BarMargins);
  if (lower == L"thumbelement")
    return m_ThumbElement;
  if (lower == L"thumbscaling")
    return CUtil::CreateScaling(m_ThumbScaling);
  if (lower == L"thumbmargins")
    return CUtil::CreateInts(m_ThumbMargins);
  return CItemGroup::Get(key);
}
