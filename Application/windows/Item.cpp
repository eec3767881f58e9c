/*
 * Solves where a skin item stands and supplies the defaults and drawing helpers around that.
 * Create evaluates the coordinate texts and notes in bit sets which are given, relative and how
 * anchored; DeriveSize completes a missing far edge or size; SolveAxis settles the edges against
 * the window and the previous item, and can be called again while something is still unknown;
 * Initialize turns the edges into the rectangle. Set changes only the inputs, so a new position
 * needs another Create. Tooltip areas belong to the item and are withdrawn from the tooltip window
 * before they are freed.
 */
#include "windows/Item.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "config/Config.h"
#include "util/Log.h"
#include "skin/AppearanceItem.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/ImageTools.h"
#include "util/MathParser.h"
#include "windows/ItemGroup.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

namespace
{
// Unique within the process, which is all the key is for: a random GUID
// cost a system call for every row of a long list.
wxString NextInstanceKey()
{
  // Atomic, so that items made on several threads at once still get different keys; the first is
  // "item-1".
  static std::atomic<unsigned long long> last{0};
  return wxString(L"item-") + std::to_wstring(++last);
}
}  // namespace

CItem::CItem(CSkin* skin, CWindowContainer* window)
    : m_Skin(skin), m_Window(window), m_InstanceKey(NextInstanceKey())
{
  // Four zeros, for left, top, right and bottom. The layout indexes all four without asking for
  // the size, so the array must not get shorter.
  m_ExtraArea.Add(0, 4);
}

CItem::CItem(const CItem* other) : m_Skin(other->m_Skin), m_Window(other->m_Window)
{
  *this = *other;
  // The assignment has just copied the other item's key; a copy is an item of its own and needs a
  // new one.
  m_InstanceKey = NextInstanceKey();
}

CItem::~CItem()
{
  // Reaches the tooltip window through m_Window, which must therefore still be alive, or null,
  // when the item is destroyed.
  CItem::ClearTooltips();
}

const ViewContext& CItem::Context() const
{
  wxASSERT_MSG(m_Window || m_Skin, "an item belongs to a window or a skin");
  return m_Window ? m_Window->Context() : m_Skin->Context();
}

const CWindowSettings& CItem::Settings() const
{
  wxASSERT_MSG(m_Window, "settings of an item in no window");
  return m_Window->Settings();
}

ComponentFilter CItem::WindowFilter() const
{
  // An item in no window gets the filter as constructed, with no lists from any settings.
  ComponentFilter filter;
  if (m_Window)
  {
    filter.m_IncludedCalendars = CUtil::ParseStrings(Settings().IncludedCalendars(), L";");
    filter.m_ExcludedCalendars = CUtil::ParseStrings(Settings().ExcludedCalendars(), L";");
    filter.m_IncludedCategories = CUtil::ParseStrings(Settings().IncludedCategories(), L";");
    filter.m_ExcludedCategories = CUtil::ParseStrings(Settings().ExcludedCategories(), L";");
  }
  return filter;
}

// Takes over the key and the solved state too, so the target stands where the source stood and
// shares its key; only the copying constructor gives a new one.
CItem& CItem::operator=(const CItem& other)
{
  if (this == &other)
    return *this;
  m_Skin = other.m_Skin;
  m_Window = other.m_Window;
  m_Parent = other.m_Parent;
  m_Layer = other.m_Layer;
  m_ID = other.m_ID;
  m_InstanceKey = other.m_InstanceKey;
  m_UpdateInterval = other.m_UpdateInterval;
  m_Visible = other.m_Visible;
  m_ZOrder = other.m_ZOrder;
  m_SmartHideStatus = other.m_SmartHideStatus;
  m_Origin1 = other.m_Origin1;
  m_Origin2 = other.m_Origin2;
  for (int i = 0; i < COORD_COUNT; ++i)
  {
    m_Coordinates[i] = other.m_Coordinates[i];
    m_RawCoordinates[i] = other.m_RawCoordinates[i];
    m_Values[i] = other.m_Values[i];
    m_Offsets[i] = other.m_Offsets[i];
  }
  m_Rect = other.m_Rect;
  m_ExtraArea = other.m_ExtraArea;
  m_Given = other.m_Given;
  m_Relative = other.m_Relative;
  m_OriginBits = other.m_OriginBits;
  m_Solved = other.m_Solved;
  // The tooltip areas stay with their item: both would delete them.
  return *this;
}

void CItem::Create(bool reload)
{
  // A reload starts again from the raw texts, which drops whatever was changed in the current
  // texts alone. Without it the current texts are evaluated as they are.
  if (reload)
  {
    for (int i = 0; i < COORD_COUNT; ++i) m_Coordinates[i] = Recalculate(m_RawCoordinates[i]);
  }
  // All earlier results go, so both axes have to be solved again after each Create.
  for (int i = 0; i < COORD_COUNT; ++i) m_Values[i] = m_Offsets[i] = 0;
  m_Given = m_Relative = m_OriginBits = m_Solved = 0;

  if (m_Visible)
  {
    for (int i = 0; i < COORD_COUNT; ++i)
    {
      if (!m_Coordinates[i].empty())
        m_Given |= Bit(i);
      m_Values[i] = m_Offsets[i] = EvaluateCoordinate(m_Coordinates[i]);
    }
    // An x1 of "10r" evaluates to 10 and sets its bit here, which tells SolveCoordinate to count
    // the 10 from the previous item instead of the window. Sizes have no such form, so the loop
    // ends at y2.
    for (int i = COORD_X1; i <= COORD_Y2; ++i)
    {
      if (m_Coordinates[i].Find(L'r') != wxNOT_FOUND)
        m_Relative |= Bit(i);
    }
    // Two bits for each edge, from the lowest up: x1, y1, x2, y2. DeriveSize and SolveCoordinate
    // compute their shifts from this order.
    m_OriginBits = static_cast<unsigned char>(OriginPart(m_Origin1, 0) | OriginPart(m_Origin1, 1) << 2 |
                                              OriginPart(m_Origin2, 0) << 4 | OriginPart(m_Origin2, 1) << 6);
  }
  else
  {
    // An empty rectangle at the window's origin, solved without warnings.
    m_Given = Bit(COORD_X1) | Bit(COORD_Y1) | Bit(COORD_X2) | Bit(COORD_Y2);
  }

  // Actions a kind prepares right after this resolve "#ID#" to this item.
  if (m_Window)
    m_Window->SetSubstitute(L"#ID#", m_ID);
}

// Splits an alignment into its part on one axis (0 horizontal, 1 vertical): ALIGN_BOTTOM_CENTER is
// centre on axis 0 and far on axis 1. Whatever matches no mask counts as near.
int CItem::OriginPart(eAlign align, int axis)
{
  if (axis == 0)
  {
    if (align & (ALIGN_TOP_CENTER | ALIGN_CENTER | ALIGN_BOTTOM_CENTER))
      return ORIGIN_CENTRE;
    if (align & (ALIGN_TOP_RIGHT | ALIGN_CENTER_RIGHT | ALIGN_BOTTOM_RIGHT))
      return ORIGIN_FAR;
    return ORIGIN_NEAR;
  }
  if (align & (ALIGN_CENTER_LEFT | ALIGN_CENTER | ALIGN_CENTER_RIGHT))
    return ORIGIN_CENTRE;
  if (align & (ALIGN_BOTTOM_LEFT | ALIGN_BOTTOM_CENTER | ALIGN_BOTTOM_RIGHT))
    return ORIGIN_FAR;
  return ORIGIN_NEAR;
}

int CItem::CalculateWidth()
{
  return DeriveSize(0);
}

int CItem::CalculateHeight()
{
  return DeriveSize(1);
}

// Completes the trio of near edge, far edge and size when one of the last two is missing: x1 = 10
// and w = 50 give x2 = 60, and x1 = 10 and x2 = 60 give w = 50. Edges measured from different
// origins cannot be subtracted before the window's extent is known; the size then stays 0.
int CItem::DeriveSize(int axis)
{
  const int first = COORD_X1 + axis;
  const int second = COORD_X2 + axis;
  const int size = COORD_W + axis;
  const int firstShift = axis * 2;
  const int secondShift = 4 + axis * 2;
  if (IsGiven(first) && IsGiven(size) && !IsGiven(second))
  {
    // Needs the near edge as evaluated, so this belongs before SolveAxis. With x1 = -50 from the
    // right and w = 50, x2 is 0 from the right; had x1 already been solved to 150 in a window of
    // 200, x2 would become 200 from the right and end at 400.
    m_Values[second] = m_Offsets[second] = m_Values[first] + m_Values[size];
    m_Given |= Bit(second);
    // The far edge follows the near one: same origin, same relativity.
    const int part = (m_OriginBits >> firstShift) & 3;
    m_OriginBits = static_cast<unsigned char>((m_OriginBits & ~(3 << secondShift)) | part << secondShift);
    if (IsRelative(first))
      m_Relative |= Bit(second);
    else
      m_Relative &= static_cast<unsigned char>(~Bit(second));
  }
  else if (IsGiven(first) && IsGiven(second) && !IsGiven(size) &&
           ((m_OriginBits >> firstShift) & 3) == ((m_OriginBits >> secondShift) & 3) &&
           IsRelative(first) == IsRelative(second))
  {
    m_Values[size] = m_Offsets[size] = m_Values[second] - m_Values[first];
    m_Given |= Bit(size);
  }
  return m_Values[size];
}

int CItem::CalculateX(int windowWidth, CItem* previous)
{
  return SolveAxis(0, windowWidth, previous);
}

int CItem::CalculateY(int windowHeight, CItem* previous)
{
  return SolveAxis(1, windowHeight, previous);
}

// Settles one edge, or returns false and changes nothing when the window's extent or the previous
// item's edge is still missing, so that a later call can try again.
bool CItem::SolveCoordinate(int coordinate, int windowExtent, const CItem* previous)
{
  // The edges are numbered x1, y1, x2, y2, so the remainder is the axis.
  const int axis = coordinate % 2;
  const int first = COORD_X1 + axis;
  const int second = COORD_X2 + axis;
  const int shift = (coordinate == second ? 4 : 0) + axis * 2;
  const int origin = (m_OriginBits >> shift) & 3;
  // Vertically the relative rules build on the current value, which differs
  // from the offset only after a provisional far edge was stored; skins are
  // laid out against exactly that.
  const int base = axis == 0 ? m_Offsets[coordinate] : m_Values[coordinate];

  if (!IsRelative(coordinate))
  {
    // Anchored to the near side the value stands as evaluated.
    if (origin != ORIGIN_NEAR)
    {
      // An extent of -1 means the window's size is not known. Near anchors do without it and never
      // get here.
      if (windowExtent == -1)
        return false;
      // An offset of -20 in a window of 300 becomes 280 from the far side and 130 from the centre.
      m_Values[coordinate] = m_Offsets[coordinate] + (origin == ORIGIN_CENTRE ? windowExtent / 2 : windowExtent);
    }
  }
  else
  {
    // The previous item has to be solved first, so items are solved in their order. A first item
    // has none and cannot have a relative edge solved.
    if (!previous || !previous->IsSolved(first))
      return false;
    // The extra area widens the previous item outwards. With its edges at 20 and 100 and 5 extra
    // on both sides, the near edge is 15, the far edge 105 and the centre 60; a "10r" anchored far
    // then lands on 115.
    const int nearEdge = previous->m_Values[first] - previous->m_ExtraArea[axis];
    if (origin == ORIGIN_NEAR)
      m_Values[coordinate] = base + nearEdge;
    else if (!previous->IsSolved(second))
      return false;
    else
    {
      const int farEdge = previous->m_Values[second] + previous->m_ExtraArea[axis + 2];
      m_Values[coordinate] = base + (origin == ORIGIN_CENTRE ? nearEdge + (farEdge - nearEdge) / 2 : farEdge);
    }
  }
  m_Solved |= Bit(coordinate);
  return true;
}

// Returns how far the item reaches along the axis, for whoever sizes the window by its items. The
// result is 0 while the near edge is unsolved, and also when the far edge was solved by an earlier
// call.
int CItem::SolveAxis(int axis, int windowExtent, CItem* previous)
{
  const int first = COORD_X1 + axis;
  const int second = COORD_X2 + axis;
  const int size = COORD_W + axis;
  const bool secondWasSolved = IsSolved(second);

  if (!IsSolved(first) && !SolveCoordinate(first, windowExtent, previous))
    return 0;
  if (secondWasSolved)
    return 0;
  if (IsGiven(second) && SolveCoordinate(second, windowExtent, previous))
    return m_Values[second];

  int result = m_Values[second];
  if (IsGiven(size))
  {
    // A provisional far edge: its solved bit stays clear, so a later call with a known extent can
    // replace it. With x1 = 10, w = 50 and x2 = -20 from the right, the edge is 60 and the result
    // 80, the window width at which x2 does come to 60.
    m_Values[second] = m_Values[first] + m_Values[size];
    // An item anchored with a negative offset to the far side needs that
    // much room beyond its far edge.
    result = m_Values[second] + (m_Offsets[second] < 0 ? -m_Offsets[second] : 0);
  }
  return result;
}

void CItem::Initialize(const wxSize& /*windowSize*/)
{
  if (!IsSolved(COORD_X1))
    CLog::WarningArgs(L"The item \"%s\" has invalid x1 (%s).", m_ID, m_Coordinates[COORD_X1]);
  if (!IsSolved(COORD_Y1))
    CLog::WarningArgs(L"The item \"%s\" has invalid y1 (%s).", m_ID, m_Coordinates[COORD_Y1]);
  // The extra area moves the rectangle without enlarging it: x1 = 10, x2 = 60 and 5 extra on the
  // left give x = 15 and a width of 50. A far edge before the near one gives an empty rectangle,
  // not a negative size.
  m_Rect = wxRect(m_Values[COORD_X1] + m_ExtraArea[0], m_Values[COORD_Y1] + m_ExtraArea[1],
                  std::max(0, m_Values[COORD_X2] - m_Values[COORD_X1]),
                  std::max(0, m_Values[COORD_Y2] - m_Values[COORD_Y1]));
}

void CItem::Translate(const wxPoint& offset)
{
  m_Rect.Offset(offset);
}

void CItem::AddTooltips() {}

CWindowTooltip* CItem::TooltipWindow() const
{
  return m_Window ? m_Window->TooltipWindow() : nullptr;
}

void CItem::ClearTooltips()
{
  CWindowTooltip* tooltip = TooltipWindow();
  for (const auto& client : m_Tooltips)
  {
    // The tooltip window must not go on showing an area that is gone.
    if (tooltip && tooltip->m_CurrentClient == client.get())
      tooltip->DisableTooltip();
  }
  // Only after the loop, which compares the areas by address and needs them alive.
  m_Tooltips.clear();
  if (tooltip)
    tooltip->EnableTooltip(true);
}

// Where areas overlap the first one added wins. The item keeps ownership, so the pointer is good
// only until the tooltips are cleared.
TooltipClient* CItem::GetToolTip(const wxPoint& point)
{
  for (const auto& client : m_Tooltips)
  {
    if (client->rect.Contains(point))
      return client.get();
  }
  return nullptr;
}

eEventResult CItem::OnMouseMove(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnLeftDown(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnLeftUp(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnRightDown(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnRightUp(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnRightDoubleClick(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnMiddleDown(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnMiddleUp(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnMiddleDoubleClick(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnMouseWheel(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnKeyUp(wxKeyEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnKeyDown(wxKeyEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}
eEventResult CItem::OnTimer()
{
  return EVENT_NOT_HANDLED;
}

wxMenu* CItem::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  return nullptr;
}

void CItem::SetWindow(CWindowContainer* window)
{
  m_Window = window;
}

void CItem::SetLayer(DrawLayer* layer)
{
  m_Layer = layer;
}

DrawLayer* CItem::GetLayer()
{
  return m_Layer;
}

CItem* CItem::FindID(const wxString& id)
{
  return id == m_ID ? this : nullptr;
}

int CItem::GetSmartHideStatus()
{
  return m_SmartHideStatus;
}

void CItem::AddStandardTooltip() {}

// Takes a point in the parent's coordinates and adds the corner of each ancestor in turn: (1, 2)
// in a parent at (10, 20), itself in an outermost item at (100, 0), becomes (111, 22).
wxPoint CItem::ConvertToWindow(wxPoint point)
{
  if (!m_Parent)
    return point;
  return point + m_Parent->ConvertToWindow(m_Parent->m_Rect.GetTopLeft());
}

bool CItem::RedrawOnMonthChange()
{
  return false;
}

// The cautious default: without better knowledge an item counts as touched by any change of the
// store.
bool CItem::ShowsChange(const CStoreChange& /*change*/) const
{
  return true;
}

wxDateTime CItem::NextTimedChange() const
{
  return wxDateTime();
}

// Keys are matched without regard to case. New edge texts go into the raw ones as well and so
// survive a reload, but they move the item only at the next Create. A visible value that does not
// start with a number reads as 0 and hides the item.
void CItem::Set(const wxString& key, const wxString& value)
{
  const int coordinate = CoordinateOfKey(key);
  if (coordinate != wxNOT_FOUND)
  {
    // w and h change only the current text, so the next reload undoes them.
    m_Coordinates[coordinate] = value;
    if (coordinate < COORD_W)
      m_RawCoordinates[coordinate] = value;
  }
  else if (key.CmpNoCase(L"origin1") == 0)
    m_Origin1 = CUtil::ParseAlign(value);
  else if (key.CmpNoCase(L"origin2") == 0)
    m_Origin2 = CUtil::ParseAlign(value);
  else if (key.CmpNoCase(L"visible") == 0)
    m_Visible = wcstol(value.wc_str(), nullptr, 10) != 0;
  else if (key.CmpNoCase(L"extraarea") == 0)
  {
    // Anything but four numbers would leave the layout reading past the end.
    const wxArrayInt area = CUtil::ParseInts(value, L',');
    if (area.size() == 4)
      m_ExtraArea = area;
  }
  else
  {
    CLog::WarningArgs(L"Unknown field (%s) for item (%s).", key, m_ID);
    return;
  }
  // Reached for every known key, even when an extra area of the wrong length was ignored.
  if (m_Layer)
    m_Layer->dirty = true;
}

wxString CItem::Get(const wxString& key)
{
  const int coordinate = CoordinateOfKey(key);
  // The text as set, with its "r" and substitutes, not the solved position.
  if (coordinate != wxNOT_FOUND)
    return m_Coordinates[coordinate];
  if (key.CmpNoCase(L"origin1") == 0)
    return CUtil::CreateAlign(m_Origin1);
  if (key.CmpNoCase(L"origin2") == 0)
    return CUtil::CreateAlign(m_Origin2);
  if (key.CmpNoCase(L"visible") == 0)
    return wxString::Format(L"%i", m_Visible ? 1 : 0);
  if (key.CmpNoCase(L"extraarea") == 0)
    return CUtil::CreateInts(m_ExtraArea);
  // Scripts ask every item whether it follows the month; most do not.
  if (key.CmpNoCase(L"showmonth") == 0)
    return wxString();
  CLog::WarningArgs(L"Unknown field (%s) for item (%s).", key, m_ID);
  return wxString();
}

int CItem::CoordinateOfKey(const wxString& key)
{
  // The index found is used as the coordinate's number, so this order must match the enumeration.
  static const wchar_t* const c_Keys[COORD_COUNT] = {L"x1", L"y1", L"x2", L"y2", L"w", L"h"};
  for (int i = 0; i < COORD_COUNT; ++i)
  {
    if (key.CmpNoCase(c_Keys[i]) == 0)
      return i;
  }
  return wxNOT_FOUND;
}

// Makes the current edge texts the ones a reload starts from. Sizes are left out, as in Set.
void CItem::CopyToRaw()
{
  for (int i = COORD_X1; i <= COORD_Y2; ++i) m_RawCoordinates[i] = m_Coordinates[i];
}

int CItem::EvaluateCoordinate(wxString text)
{
  // Every substitute is written between '#'s: a text without one, as most
  // are, would only be searched for each of them in vain.
  if (m_Window && text.find(L'#') != wxString::npos)
    m_Window->ReplaceSubstitutes(text);
  // Tested after the substitution, which may leave nothing, and before Last(), which needs a
  // character.
  if (text.empty())
    return 0;
  if (text.Last() == L'r')
    text.RemoveLast();
  return CMathParser::Evaluate(text);
}

wxString CItem::Recalculate(const wxString& text)
{
  wxString result = text;
  if (m_Window)
    m_Window->ReplaceSubstitutes(result);
  // The skin's variables come second and so also apply to what the window's substitutes put in. An
  // item in no window asks with an empty window name.
  if (m_Skin)
    result = m_Skin->ReplaceVariables(result, m_Window ? m_Window->m_Name : wxString());
  return result;
}

// Relies on the order of the enumeration: the greater value is the one that prevails.
eEventResult CItem::CombineEventResult(eEventResult first, eEventResult second)
{
  return first > second ? first : second;
}

wxDateTime CItem::GetDisplayDate(int offset, bool absolute) const
{
  return DisplayDate(Context().windows, offset, absolute);
}

wxDateTime CItem::DisplayDate(CWindowHost& host, int offset, bool absolute)
{
  wxDateTime date = host.GetDisplayMonth();
  if (!date.IsValid())
    return date;
  // An absolute offset is a month number within the displayed year. With May displayed (month 4,
  // counted from 0), 1 becomes -4 and leads to January, and 12 becomes 7 and leads to December.
  if (absolute)
    offset = offset - 1 - static_cast<int>(date.GetMonth());
  date += wxDateSpan::Months(offset);
  // Adding months across a daylight-saving change can land on the evening
  // before; such a date means the next day's midnight.
  if (date.GetHour() == 23 && date.GetMillisecond() == 0)
    date += wxTimeSpan::Milliseconds(86400000);
  return date;
}

wxSize CItem::GetElementSize(CSkin* skin, AppearanceItem* item, wxString text)
{
  if (!skin || !item || item->element.empty())
    return wxSize(0, 0);
  CElement* element = skin->GetElement(item->element);
  if (!element)
  {
    CLog::ErrorArgs(L"CItem::GetItemSize(): Unable to find the element \"%s\"", item->element);
    return wxSize(0, 0);
  }
  if (auto* textable = dynamic_cast<IElementTextable*>(element))
    return textable->CalculateTextSize(text, item);
  if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
  {
    // When frame 0 has no image the text names the frame, so "3" measures frame 3. Text that is no
    // number gives 0 again and ends in an empty size.
    int frame = 0;
    if (!bitmap->HasImage(frame))
      frame = static_cast<int>(wcstol(text.wc_str(), nullptr, 10));
    if (!bitmap->HasImage(frame))
      return wxSize(0, 0);
    return bitmap->GetImage(frame)->GetSize();
  }
  CLog::ErrorArgs(L"CItem::GetItemSize(): Unsupported element \"%s\"", item->element);
  return wxSize(0, 0);
}


wxPoint CItem::AlignCoords(eAlign align, const wxRect& rect, const wxSize& size)
{
  return ::AlignCoords(align, rect, size);
}

wxRect CItem::DrawImage(wxImage& target, wxImage& image, eAlign align, const wxRect& rect, wxSize size, bool clip)
{
  // Placed by the full size, before clipping. The source part starts at the image's top-left
  // corner, so clipping cuts off its right and bottom.
  const wxPoint position = AlignCoords(align, rect, size);
  if (clip)
  {
    size.x = std::min(size.x, rect.width);
    size.y = std::min(size.y, rect.height);
  }
  size.x = std::max(size.x, 0);
  size.y = std::max(size.y, 0);
  if (image.IsOk() && size.x > 0 && size.y > 0)
    CImageTools::AlphaBlit(image, wxRect(wxPoint(0, 0), size), target, wxRect(position, size));
  return wxRect(position, size);
}

namespace
{
// Blends a source part scaled to a destination part; nothing for an empty
// part, which appears when the rectangle is smaller than the margins.
void BlitPart(const wxImage& image, const wxRect& source, wxImage& target, const wxRect& destination)
{
  if (source.width <= 0 || source.height <= 0 || destination.width <= 0 || destination.height <= 0)
    return;
  CImageTools::AlphaBlit(image, source, target, destination);
}
}  // namespace

// Draws the image as nine parts: corners keep their size, while edges and centre are stretched or
// tiled to fill the rest. The caller's margins (left, top, right, bottom) are filled up to four
// and clamped in place.
wxRect CItem::DrawImage(wxImage* image, eAlign align, eScaling scaling, wxArrayInt& margins, wxImage& target,
                        wxRect rect)
{
  if (!image || !image->IsOk())
    return wxRect(0, 0, 0, 0);
  const int iw = image->GetWidth();
  const int ih = image->GetHeight();

  if (scaling == SCALING_NONE)
  {
    const wxPoint position = AlignCoords(align, rect, image->GetSize());
    CImageTools::AlphaBlit(*image, wxRect(0, 0, iw, ih), target, wxRect(position, image->GetSize()));
    // The caller gets its own rectangle back here, not the area the image covered.
    return rect;
  }
  if (scaling == SCALING_UNIFORM)
  {
    // The smaller factor decides, so the whole image fits: 100 x 50 in a rectangle of 60 x 60 has
    // factors 0.6 and 1.2 and becomes 60 x 30, which is then aligned within the rectangle.
    const double fx = static_cast<double>(rect.width) / iw;
    const double fy = static_cast<double>(rect.height) / ih;
    const wxSize size = fx <= fy ? wxSize(rect.width, static_cast<int>(fx * ih))
                                 : wxSize(static_cast<int>(fy * iw), rect.height);
    rect = wxRect(AlignCoords(align, rect, size), size);
  }
  // At the original size the parts would only add up to the image again, so one copy does, margins
  // or not.
  if (rect.GetSize() == image->GetSize())
  {
    CImageTools::AlphaBlit(*image, wxRect(0, 0, iw, ih), target, rect);
    return rect;
  }

  // Four margins always; a missing one is none, a negative one too.
  while (margins.size() < 4) margins.Add(0);
  margins[0] = std::max(0, std::min(margins[0], iw));
  margins[1] = std::max(0, std::min(margins[1], ih));
  margins[2] = std::max(0, std::min(margins[2], iw));
  margins[3] = std::max(0, std::min(margins[3], ih));
  const int left = margins[0];
  const int top = margins[1];
  const int right = margins[2];
  const int bottom = margins[3];
  const int farX = rect.x + rect.width - right;
  const int farY = rect.y + rect.height - bottom;

  if (left > 0 && top > 0)
    BlitPart(*image, wxRect(0, 0, left, top), target, wxRect(rect.x, rect.y, left, top));
  if (right > 0 && top > 0)
    BlitPart(*image, wxRect(iw - right, 0, right, top), target, wxRect(farX, rect.y, right, top));
  if (left > 0 && bottom > 0)
    BlitPart(*image, wxRect(0, ih - bottom, left, bottom), target, wxRect(rect.x, farY, left, bottom));
  if (right > 0 && bottom > 0)
    BlitPart(*image, wxRect(iw - right, ih - bottom, right, bottom), target, wxRect(farX, farY, right, bottom));

  // An image 30 wide with side margins of 10 has a middle of 10, which has to fill 80 in a
  // rectangle 100 wide. Margins are clamped one by one, so two may together exceed the image; the
  // stretching branch then gets a negative middle, which BlitPart skips.
  const int cw = iw - left - right;
  const int ch = ih - top - bottom;
  const int innerWidth = rect.width - left - right;
  const int innerHeight = rect.height - top - bottom;

  if (scaling != SCALING_TILE)
  {
    if (left > 0)
      BlitPart(*image, wxRect(0, top, left, ch), target, wxRect(rect.x, rect.y + top, left, innerHeight));
    if (right > 0)
      BlitPart(*image, wxRect(iw - right, top, right, ch), target, wxRect(farX, rect.y + top, right, innerHeight));
    if (top > 0)
      BlitPart(*image, wxRect(left, 0, cw, top), target, wxRect(rect.x + left, rect.y, innerWidth, top));
    if (bottom > 0)
      BlitPart(*image, wxRect(left, ih - bottom, cw, bottom), target, wxRect(rect.x + left, farY, innerWidth, bottom));
    BlitPart(*image, wxRect(left, top, cw, ch), target, wxRect(rect.x + left, rect.y + top, innerWidth, innerHeight));
    return rect;
  }

  // At least 1, because a step of 0 would keep the loops below from ending.
  const int tw = std::max(cw, 1);
  const int th = std::max(ch, 1);
  for (int x = left; x < rect.width - right; x += tw)
  {
    // The last piece is cut, not scaled: a rectangle 95 wide with side margins of 10 and a middle
    // of 10 takes seven full pieces and one of 5.
    const int pieceWidth = std::min(rect.width - right - x, tw);
    if (top > 0)
      BlitPart(*image, wxRect(left, 0, pieceWidth, top), target, wxRect(rect.x + x, rect.y, pieceWidth, top));
    if (bottom > 0)
      BlitPart(*image, wxRect(left, ih - bottom, pieceWidth, bottom), target,
               wxRect(rect.x + x, farY, pieceWidth, bottom));
  }
  // Each row draws its two side pieces and then its centre pieces, all cut to the same height at
  // the bottom.
  for (int y = top; y < rect.height - bottom; y += th)
  {
    const int pieceHeight = std::min(rect.height - bottom - y, th);
    if (left > 0)
      BlitPart(*image, wxRect(0, top, left, pieceHeight), target, wxRect(rect.x, rect.y + y, left, pieceHeight));
    if (right > 0)
      BlitPart(*image, wxRect(iw - right, top, right, pieceHeight), target,
               wxRect(farX, rect.y + y, right, pieceHeight));
    for (int x = left; x < rect.width - right; x += tw)
    {
      const int pieceWidth = std::min(rect.width - right - x, tw);
      BlitPart(*image, wxRect(left, top, pieceWidth, pieceHeight), target,
               wxRect(rect.x + x, rect.y + y, pieceWidth, pieceHeight));
    }
  }
  return rect;
}
