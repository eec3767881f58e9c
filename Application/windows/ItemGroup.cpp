/*
 * Holds child items in a coordinate system of their own and acts as one item towards its window.
 * Layout solves the group's edges first and then places the children inside that size. The
 * children draw into the group's own layer, whose image is kept and blended into the target until
 * something marks it dirty. Mouse events and points are shifted to the group's corner before the
 * children see them, and their answers are combined into one. Children are owned by m_Children;
 * the layer's item list holds bare pointers to them and is rebuilt at each layout.
 */
#include "windows/ItemGroup.h"

#include <algorithm>

#include "config/Config.h"
#include "skin/Skin.h"
#include "util/ImageTools.h"
#include "windows/WindowContainer.h"

namespace
{
// Bits of m_Solved, one for each edge. A group's width or height is known only when both bits of
// that direction are set.
const unsigned char c_X1 = 0x01;
const unsigned char c_Y1 = 0x02;
const unsigned char c_X2 = 0x04;
const unsigned char c_Y2 = 0x08;

// The event as a child sees it: relative to the group's top-left corner.
wxMouseEvent Shifted(const wxMouseEvent& event, const wxRect& rect)
{
  // Works on a copy, so the caller's event keeps its coordinates. With the group at (100,50), a
  // click at (130,60) becomes (30,10); a group within this one subtracts its own corner again.
  wxMouseEvent copy(event);
  copy.m_x -= rect.x;
  copy.m_y -= rect.y;
  return copy;
}
}  // namespace

CItemGroup::CItemGroup(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

CItemGroup::CItemGroup(const CItemGroup* other) : CItem(other)
{
  m_OwnLayer.dirty = other->m_OwnLayer.dirty;
  // Assigning a wxImage shares its pixels, so a real copy is made to keep the two groups' drawings
  // apart.
  m_OwnLayer.image = other->m_OwnLayer.image.IsOk() ? other->m_OwnLayer.image.Copy() : wxImage();
  m_OwnLayer.nextUpdate = other->m_OwnLayer.nextUpdate;
  m_OwnLayer.interval = other->m_OwnLayer.interval;
  m_OwnLayer.rect = other->m_OwnLayer.rect;
  for (const auto& child : other->m_Children)
  {
    std::unique_ptr<CItem> copy = child->Duplicate();
    // The duplicate must point at this group and its layer, or its changes would mark the original
    // dirty.
    copy->m_Parent = this;
    copy->SetLayer(&m_OwnLayer);
    m_Children.push_back(std::move(copy));
  }
}

CItemGroup::~CItemGroup()
{
  DeleteAllItems();
}

std::unique_ptr<CItem> CItemGroup::Duplicate()
{
  return std::make_unique<CItemGroup>(this);
}

void CItemGroup::Create(bool reload)
{
  CItem::Create(reload);
  for (const auto& child : m_Children) child->Create(reload);
}

int CItemGroup::CalculateWidth()
{
  const int width = CItem::CalculateWidth();
  // Children are measured for their own sake; their widths do not alter the group's.
  for (const auto& child : m_Children) child->CalculateWidth();
  return width;
}

int CItemGroup::CalculateHeight()
{
  const int height = CItem::CalculateHeight();
  for (const auto& child : m_Children) child->CalculateHeight();
  return height;
}

int CItemGroup::CalculateX(int windowWidth, CItem* previous)
{
  const int result = CItem::CalculateX(windowWidth, previous);
  // Children need the final width, so they wait until both edges are solved. Edges at 10 and 110
  // give them a width of 100, whatever the window's.
  if ((m_Solved & c_X1) && (m_Solved & c_X2))
  {
    // Each child gets the sibling before it as its reference; the first gets none, not the group's
    // own predecessor.
    CItem* before = nullptr;
    for (const auto& child : m_Children)
    {
      child->CalculateX(m_Values[COORD_X2] - m_Values[COORD_X1], before);
      before = child.get();
    }
  }
  return result;
}

int CItemGroup::CalculateY(int windowHeight, CItem* previous)
{
  const int result = CItem::CalculateY(windowHeight, previous);
  if ((m_Solved & c_Y1) && (m_Solved & c_Y2))
  {
    CItem* before = nullptr;
    for (const auto& child : m_Children)
    {
      child->CalculateY(m_Values[COORD_Y2] - m_Values[COORD_Y1], before);
      before = child.get();
    }
  }
  return result;
}

void CItemGroup::Initialize(const wxSize& windowSize)
{
  // The item's own step comes first because the children are laid out in the size of m_Rect.
  CItem::Initialize(windowSize);
  InitializeChildren(m_Rect.GetSize());
}

void CItemGroup::InitializeChildren(const wxSize& size)
{
  // Emptied first, or a second layout would list the children twice.
  m_OwnLayer.items.Clear();
  for (const auto& child : m_Children)
  {
    child->Initialize(size);
    child->SetLayer(&m_OwnLayer);
    CWindowContainer::AddItemToDrawLayer(&m_OwnLayer, child.get());
  }
}

void CItemGroup::AddTooltips()
{
  for (const auto& child : m_Children) child->AddTooltips();
}

void CItemGroup::ClearTooltips()
{
  for (const auto& child : m_Children) child->ClearTooltips();
}

TooltipClient* CItemGroup::GetToolTip(const wxPoint& point)
{
  // The first child with an answer wins, in the order the children were added.
  const wxPoint inside = point - m_Rect.GetTopLeft();
  for (const auto& child : m_Children)
  {
    if (TooltipClient* client = child->GetToolTip(inside))
      return client;
  }
  return nullptr;
}

void CItemGroup::DrawChildren(const wxSize& size, bool all)
{
  // A new image each time, so nothing of the previous drawing shows through where a child has
  // moved or vanished.
  m_OwnLayer.image = CImageTools::CreateImage(size.x, size.y, 0);
  // Cleared before the children draw, so that a child marking the layer dirty meanwhile gets
  // another pass.
  m_OwnLayer.dirty = false;
  if (!m_OwnLayer.image.IsOk())
    return;
  const wxString skin = m_Skin ? m_Skin->GetSkinName() : wxString();
  const wxString window = m_Window ? m_Window->m_Name : wxString();
  const bool outlines = m_Window && Settings().AddSkinRectangles();
  for (size_t i = 0; i < m_OwnLayer.items.size(); ++i)
  {
    CItem* child = m_OwnLayer.items[i];
    if (!child->m_Visible)
      continue;
    const wxRect drawn = child->Draw(m_OwnLayer.image, all);
    // Two outlines per child: the area it reported as drawn and, in a brighter colour, its layout
    // rectangle.
    if (outlines)
    {
      CImageTools::AddRectangle(drawn, wxColour(128, 0, 128, 255), m_OwnLayer.image);
      CImageTools::AddRectangle(child->m_Rect, wxColour(255, 0, 255, 255), m_OwnLayer.image);
    }
  }
}

wxRect CItemGroup::Draw(wxImage& target, bool all)
{
  if (m_Children.empty() || m_Rect.width <= 0 || m_Rect.height <= 0)
    return m_Rect;
  // A clean layer is blended again from the kept image without asking the children to draw.
  if (m_OwnLayer.dirty || all)
    DrawChildren(m_Rect.GetSize(), all);
  CImageTools::AlphaBlit(m_OwnLayer.image, wxRect(m_OwnLayer.image.GetSize()), target, m_Rect);
  return m_Rect;
}

// Every visible child that qualifies gets the event, even after another has handled it. Moves,
// presses and releases go to children away from the pointer as well: a button has to learn that
// the pointer left it or that the press ended outside. Double clicks and the wheel go only to
// children under the pointer.
eEventResult CItemGroup::Forward(wxMouseEvent& event, eEventResult (CItem::*handler)(wxMouseEvent&),
                                 bool onlyUnderPointer)
{
  wxMouseEvent shifted = Shifted(event, m_Rect);
  eEventResult result = EVENT_NOT_HANDLED;
  for (const auto& child : m_Children)
  {
    if (!child->m_Visible)
      continue;
    if (onlyUnderPointer && !child->m_Rect.Contains(shifted.GetPosition()))
      continue;
    result = CombineEventResult(result, (child.get()->*handler)(shifted));
  }
  return Answered(result);
}

eEventResult CItemGroup::Answered(eEventResult result)
{
  // The children mark the group's own layer; this marks the layer the group lies in, so that the
  // group is drawn again there. In nested groups each level does the same as the call returns.
  if (result != EVENT_NOT_HANDLED && m_Layer)
    m_Layer->dirty = true;
  return result;
}

eEventResult CItemGroup::OnMouseMove(wxMouseEvent& event)
{
  return Forward(event, &CItem::OnMouseMove, false);
}

eEventResult CItemGroup::OnLeftDown(wxMouseEvent& event)
{
  return Forward(event, &CItem::OnLeftDown, false);
}

eEventResult CItemGroup::OnLeftUp(wxMouseEvent& event)
{
  return Forward(event, &CItem::OnLeftUp, false);
}

eEventResult CItemGroup::OnLeftDoubleClick(wxMouseEvent& event)
{
  return Forward(event, &CItem::OnLeftDoubleClick, true);
}

eEventResult CItemGroup::OnRightDown(wxMouseEvent& event)
{
  return Forward(event, &CItem::OnRightDown, false);
}

eEventResult CItemGroup::OnRightUp(wxMouseEvent& event)
{
  return Forward(event, &CItem::OnRightUp, false);
}

eEventResult CItemGroup::OnMouseWheel(wxMouseEvent& event)
{
  return Forward(event, &CItem::OnMouseWheel, true);
}

eEventResult CItemGroup::OnKeyUp(wxKeyEvent& event)
{
  eEventResult result = EVENT_NOT_HANDLED;
  for (const auto& child : m_Children)
  {
    // A key has no position, so visibility is the only condition.
    if (child->m_Visible)
      result = CombineEventResult(result, child->OnKeyUp(event));
  }
  return Answered(result);
}

eEventResult CItemGroup::OnTimer()
{
  eEventResult result = EVENT_NOT_HANDLED;
  // Hidden children get the timer too.
  for (const auto& child : m_Children) result = CombineEventResult(result, child->OnTimer());
  return Answered(result);
}

wxMenu* CItemGroup::GetContextMenu(const wxPoint& point, wxString& title)
{
  const wxPoint inside = point - m_Rect.GetTopLeft();
  for (const auto& child : m_Children)
  {
    if (!child->m_Rect.Contains(inside))
      continue;
    // A child without a menu does not end the search; one lying at the same point may still have
    // one.
    if (wxMenu* menu = child->GetContextMenu(inside, title))
      return menu;
  }
  return nullptr;
}

void CItemGroup::SetWindow(CWindowContainer* window)
{
  CItem::SetWindow(window);
  for (const auto& child : m_Children) child->SetWindow(window);
}

CItem* CItemGroup::FindID(const wxString& id)
{
  // The group's own ID goes before its children's, and with duplicates the first match in
  // depth-first order is returned.
  if (id == m_ID)
    return this;
  for (const auto& child : m_Children)
  {
    if (CItem* found = child->FindID(id))
      return found;
  }
  return nullptr;
}

int CItemGroup::GetSmartHideStatus()
{
  int status = SMART_HIDE_NO_OPINION;
  for (const auto& child : m_Children)
  {
    const int own = child->GetSmartHideStatus();
    // One child with something to show decides for the group at once. "Nothing to show" holds only
    // if no child objects, and an empty group has no opinion.
    if (own == SMART_HIDE_SOMETHING_TO_SHOW)
      return own;
    if (own == SMART_HIDE_NOTHING_TO_SHOW)
      status = own;
  }
  return status;
}

void CItemGroup::AddStandardTooltip()
{
  for (const auto& child : m_Children) child->AddStandardTooltip();
}

bool CItemGroup::RedrawOnMonthChange()
{
  return std::any_of(m_Children.begin(), m_Children.end(),
                     [](const std::unique_ptr<CItem>& child) { return child->RedrawOnMonthChange(); });
}

bool CItemGroup::ShowsChange(const CStoreChange& change) const
{
  return std::any_of(m_Children.begin(), m_Children.end(),
                     [&change](const std::unique_ptr<CItem>& child) { return child->ShowsChange(change); });
}

void CItemGroup::AddItem(std::unique_ptr<CItem> item)
{
  if (!item)
    return;
  item->m_Parent = this;
  item->SetLayer(&m_OwnLayer);
  // The bare pointer is taken before the move below, which leaves item null.
  m_OwnLayer.items.Add(item.get());
  m_Children.push_back(std::move(item));
  MarkPlacedDirty();
}

std::unique_ptr<CItem> CItemGroup::RemoveItem(CItem* item)
{
  auto found = std::find_if(m_Children.begin(), m_Children.end(),
                            [item](const std::unique_ptr<CItem>& child) { return child.get() == item; });
  if (!item || found == m_Children.end())
    return nullptr;
  // Moved out first, so that erasing the slot does not delete the item; the caller owns it from
  // here.
  std::unique_ptr<CItem> removed = std::move(*found);
  m_Children.erase(found);
  // A copied group's list is empty until its first layout.
  const int index = m_OwnLayer.items.Index(item);
  if (index != wxNOT_FOUND)
    m_OwnLayer.items.RemoveAt(index);
  // Cut loose from the group, since the item may outlive it and its layer.
  removed->m_Parent = nullptr;
  removed->SetLayer(nullptr);
  MarkPlacedDirty();
  return removed;
}

void CItemGroup::DeleteAllItems()
{
  // The layer list is rebuilt at every layout, so a child need not be in it.
  m_OwnLayer.items.Clear();
  // Deletes the children, after the list of bare pointers to them has been emptied.
  m_Children.clear();
}

void CItemGroup::MarkPlacedDirty()
{
  if (!m_Layer)
    return;
  // Both layers are needed: the own one makes the children draw afresh, the outer one makes the
  // group be drawn at all. A group not yet in a layer marks neither.
  m_Layer->dirty = true;
  m_OwnLayer.dirty = true;
}
