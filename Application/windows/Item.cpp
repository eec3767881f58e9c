#include "windows/Item.h"

#include <wx/menu.h>

CItem::CItem(CSkin* skin, CWindowContainer* window) : m_Skin(skin), m_Window(window)
{
  // TODO: filled in with the item base (a new GUID as the instance key)
  m_ExtraArea.Add(0, 4);
}

CItem::CItem(const CItem* other) : m_Skin(other->m_Skin), m_Window(other->m_Window)
{
  *this = *other;
  // TODO: filled in with the item base (a new GUID as the instance key)
}

CItem::~CItem()
{
  // TODO: filled in with the item base (the tooltip window is told first)
  for (TooltipClient* client : m_Tooltips) delete client;
}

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

void CItem::Create(bool /*reload*/)
{
  // TODO: filled in with the item base
}

int CItem::CalculateWidth()
{
  // TODO: filled in with the item base
  return 0;
}

int CItem::CalculateHeight()
{
  // TODO: filled in with the item base
  return 0;
}

int CItem::CalculateX(int /*windowWidth*/, CItem* /*previous*/)
{
  // TODO: filled in with the item base
  return 0;
}

int CItem::CalculateY(int /*windowHeight*/, CItem* /*previous*/)
{
  // TODO: filled in with the item base
  return 0;
}

void CItem::Initialize(const wxSize& /*windowSize*/)
{
  // TODO: filled in with the item base
}

void CItem::Translate(const wxPoint& offset)
{
  m_Rect.Offset(offset);
}

void CItem::AddTooltips() {}

void CItem::ClearTooltips()
{
  // TODO: filled in with the item base (the tooltip window is told first)
  for (TooltipClient* client : m_Tooltips) delete client;
  m_Tooltips.Clear();
}

TooltipClient* CItem::GetToolTip(const wxPoint& /*point*/)
{
  // TODO: filled in with the item base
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

wxPoint CItem::ConvertToWindow(wxPoint point)
{
  // TODO: filled in with the item base (adds the parent group's origin)
  return point;
}

bool CItem::RedrawOnMonthChange()
{
  return false;
}

void CItem::Set(const wxString& /*key*/, const wxString& /*value*/)
{
  // TODO: filled in with the item base
}

wxString CItem::Get(const wxString& /*key*/)
{
  // TODO: filled in with the item base
  return wxString();
}

void CItem::CopyToRaw()
{
  // TODO: filled in with the item base
}

int CItem::EvaluateCoordinate(wxString /*text*/)
{
  // TODO: filled in with the item base
  return 0;
}

wxString CItem::Recalculate(const wxString& text)
{
  // TODO: filled in with the item base
  return text;
}

eEventResult CItem::CombineEventResult(eEventResult first, eEventResult second)
{
  return first > second ? first : second;
}

wxDateTime CItem::GetDisplayDate(int /*offset*/, bool /*absolute*/)
{
  // TODO: filled in with the item base
  return wxDateTime();
}

wxSize CItem::GetElementSize(CSkin* /*skin*/, AppearanceItem* /*item*/, wxString /*text*/)
{
  // TODO: filled in with the item base
  return wxSize(0, 0);
}

wxSize CItem::FitMultilineString(const wxString& /*text*/, int /*maxLines*/, IElementTextable* /*element*/,
                                 int /*width*/, int /*firstOffset*/, int /*indent*/, FittedText** first,
                                 CLinkArray& /*links*/)
{
  // TODO: filled in with the item text fitting
  if (first)
    *first = nullptr;
  return wxSize(0, 0);
}

wxSize CItem::FitString(FittedText*& /*piece*/, IElementTextable* /*element*/, int /*x*/, int /*width*/,
                        bool /*wrap*/, bool /*ellipsis*/)
{
  // TODO: filled in with the item text fitting
  return wxSize(0, 0);
}

wxSize CItem::FindStringLength(wxString& /*whole*/, wxString& /*part*/, IElementTextable* /*element*/,
                               int /*room*/)
{
  // TODO: filled in with the item text fitting
  return wxSize(0, 0);
}

LinkItem* CItem::LinkHitTest(const wxPoint& /*point*/, FittedText* /*first*/)
{
  // TODO: filled in with the item text fitting
  return nullptr;
}

wxRect CItem::DrawMultilineText(CSkin* /*skin*/, const FittedText* /*first*/, wxImage& /*target*/,
                                IElementTextable* /*element*/, const wxRect& /*rect*/,
                                AppearanceItem* /*item*/, bool /*clip*/)
{
  // TODO: filled in with the item text drawing
  return wxRect();
}

wxPoint CItem::AlignCoords(eAlign align, const wxRect& rect, const wxSize& size)
{
  const bool center = align & (ALIGN_TOP_CENTER | ALIGN_CENTER | ALIGN_BOTTOM_CENTER);
  const bool right = align & (ALIGN_TOP_RIGHT | ALIGN_CENTER_RIGHT | ALIGN_BOTTOM_RIGHT);
  const bool middle = align & (ALIGN_CENTER_LEFT | ALIGN_CENTER | ALIGN_CENTER_RIGHT);
  const bool bottom = align & (ALIGN_BOTTOM_LEFT | ALIGN_BOTTOM_CENTER | ALIGN_BOTTOM_RIGHT);

  // A rectangle without size is a point the object hangs from.
  const bool anchor = rect.width == 0 && rect.height == 0;
  wxPoint point = rect.GetTopLeft();
  if (center)
    point.x = anchor ? rect.x - size.x / 2 : rect.x + rect.width / 2 - size.x / 2;
  else if (right)
    point.x = anchor ? rect.x - size.x : rect.GetRight() + 1 - size.x;
  if (middle)
    point.y = anchor ? rect.y - size.y / 2 : rect.y + rect.height / 2 - size.y / 2;
  else if (bottom)
    point.y = anchor ? rect.y - size.y : rect.GetBottom() + 1 - size.y;
  return point;
}

wxRect CItem::DrawImage(wxImage& /*target*/, wxImage& /*image*/, eAlign /*align*/, const wxRect& /*rect*/,
                        wxSize /*size*/, bool /*clip*/)
{
  // TODO: filled in with the item drawing helpers
  return wxRect();
}

wxRect CItem::DrawImage(wxImage* /*image*/, eAlign /*align*/, eScaling /*scaling*/, wxArrayInt& /*margins*/,
                        wxImage& /*target*/, wxRect /*rect*/)
{
  // TODO: filled in with the item drawing helpers
  return wxRect();
}
