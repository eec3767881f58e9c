#include "lists/ItemList.h"

#include <algorithm>
#include <climits>
#include <string>
#include <typeinfo>

#include <wx/timer.h>
#include <wx/translation.h>

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "model/CalendarManager.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ItemGroupScroll.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"
#include "windows/RectUnion.h"

namespace
{
unsigned char CoordBit(int coordinate)
{
  return static_cast<unsigned char>(1 << coordinate);
}

// The x1 text of a row moved by `shift` pixels from the row before.
wxString RelativeX(int shift)
{
  return shift == 0 ? wxString(L"0r") : wxString(std::to_wstring(shift)) + L"r";
}

// A row's coordinates in a list: below the row before (the first at the
// list's top), x1 moved by `shift`, as wide as the list.
void HangRow(CItem& row, int shift, bool first)
{
  row.m_Coordinates[CItem::COORD_X1] = RelativeX(shift);
  row.m_Coordinates[CItem::COORD_Y1] = L"0r";
  row.m_Coordinates[CItem::COORD_X2] = L"0r";
  row.m_Coordinates[CItem::COORD_Y2] = L"0";
  row.m_Coordinates[CItem::COORD_W].clear();
  row.m_Coordinates[CItem::COORD_H].clear();
  row.m_Origin1 = first ? ALIGN_TOP_LEFT : ALIGN_BOTTOM_LEFT;
  row.m_Origin2 = ALIGN_BOTTOM_RIGHT;
  row.CopyToRaw();
}

// What the children of a row read while they are made; `dated` is the date
// of the last row up to this one that has one (null for none).
void SetRowSubstitutes(CWindowContainer& window, const wxString& guid, const wxString& text, size_t index,
                       const wxDateTime* dated)
{
  window.SetSubstitute(L"GUID", guid);
  window.SetSubstitute(L"COUNT", wxString(std::to_wstring(index)));
  window.SetSubstitute(L"TEXT", text);
  if (dated)
    window.SetSubstitute(L"DATE", dated->Format(L"%Y%m%d"));
}

// A row that draws only itself: shown, without children, not a separator
// and of no kind of its own.
bool IsBareRow(const CItemGroupItem& row)
{
  return row.m_Visible && row.m_Children.empty() && !row.m_Separator && typeid(row) == typeid(CItemGroupItem);
}

// How many rows ahead a layout asks for a model's text.
constexpr size_t c_TextReadAhead = 6;

}  // namespace

CListRowPlacement::CListRowPlacement(const CItem& row)
    : given(row.m_Given), relative(row.m_Relative), originBits(row.m_OriginBits), solved(row.m_Solved)
{
  std::copy(std::begin(row.m_Values), std::end(row.m_Values), values);
  std::copy(std::begin(row.m_Offsets), std::end(row.m_Offsets), offsets);
}

void CListRowPlacement::CopyTo(CItem& row) const
{
  std::copy(std::begin(values), std::end(values), row.m_Values);
  std::copy(std::begin(offsets), std::end(offsets), row.m_Offsets);
  row.m_Given = given;
  row.m_Relative = relative;
  row.m_OriginBits = originBits;
  row.m_Solved = solved;
}

CCalendarManager& CItemList::GetCalendars() const
{
  return Context().store;
}

CItemList::CItemList(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  m_SeparatorPadding.Add(0, 4);
}

CItemList::CItemList(const CItemList* other)
    : CItem(other),
      m_Components(other->m_Components),
      m_KeepSpareRows(other->m_KeepSpareRows),
      m_SeparatorPadding(other->m_SeparatorPadding),
      m_Indent(other->m_Indent),
      m_MaxWidth(other->m_MaxWidth),
      m_EmptyText(other->m_EmptyText),
      m_RowsHeight(other->m_RowsHeight),
      m_RowsOnDemand(other->m_RowsOnDemand)
{
  for (const auto& item : other->m_GroupItems)
    m_GroupItems.push_back(item ? std::make_unique<CItemGroupItem>(item.get()) : nullptr);
  if (other->m_Separator)
    m_Separator = std::make_unique<CItemImage>(other->m_Separator.get());
  m_Appearances = other->m_Appearances;
}

CItemList::~CItemList()
{
  ForgetEstimates();
  // In the order the header promises, not the members' reverse order.
  ClearExistingGroups();
  m_GroupItems.clear();
  m_Groups.clear();
  m_Separator.reset();
}

std::unique_ptr<CItem> CItemList::Duplicate()
{
  return std::make_unique<CItemList>(this);
}

// ---- Layout ----

void CItemList::Create(bool reload)
{
  CItem::Create(reload);
  ++m_Builds;
  // The rows are placed again from here on: what was left to fit is laid
  // out anew.
  ForgetEstimates();
  MakeUnplainRows();
  int previousLevel = 0;
  const wxDateTime* dated = nullptr;
  bool lastSet = false;
  // A plain row's coordinates are the same few texts for every row: each
  // is evaluated once per build, by the first row that has it, and copied to
  // the others (by the shift of x1 and whether the row is the first).
  std::unordered_map<long long, CListRowPlacement> made;
  bool lastCopied = false;
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    // Each row hangs below the one before; x1 moves by the change of
    // nesting, so the indent accumulates along the chain.
    const int depth = RowDepth(i);
    const int shift = (depth - previousLevel) * m_Indent;
    previousLevel = depth;
    const long long key = static_cast<long long>(shift) * 2 + (i == 0 ? 1 : 0);
    if (!m_Groups[i])
    {
      // Kept as its model: a plain row, placed as its key's rows are.
      CListRowModel& model = m_RowModels[i];
      if (model.date.IsValid())
        dated = &model.date;
      auto known = made.find(key);
      if (known == made.end())
        known = made.emplace(key, CreatePlacement(model.kind, shift, i == 0, reload)).first;
      model.placement = known->second;
      model.placed = false;
      lastSet = false;
      lastCopied = true;
      continue;
    }
    CItemGroupItem& row = *m_Groups[i];
    HangRow(row, shift, i == 0);
    if (row.m_Date.IsValid())
      dated = &row.m_Date;
    // The row's children read their own row's values while they are made;
    // the row's own coordinates hold none, so a row without children skips
    // the date formatting a long list would pay for every row.
    lastSet = m_Window && !row.m_Children.empty();
    if (lastSet)
      SetRowSubstitutes(*m_Window, row.m_GUID, row.m_Text, i, dated);
    // Only a bare visible row makes nothing but its own coordinates; its
    // texts hold no substitute, so they evaluate alike for every such row.
    const bool plain = IsBareRow(row);
    const auto known = plain ? made.find(key) : made.end();
    lastCopied = known != made.end();
    if (lastCopied)
    {
      known->second.CopyTo(row);
      continue;
    }
    row.Create(reload);
    row.CalculateWidth();
    row.CalculateHeight();
    if (plain)
      made.emplace(key, CListRowPlacement(row));
  }
  // Making an item names it to the window for the actions made next; a
  // copied last row did not.
  const size_t last = m_Groups.empty() ? 0 : m_Groups.size() - 1;
  if (m_Window && lastCopied)
    m_Window->SetSubstitute(L"#ID#", m_Groups[last] ? m_Groups[last]->m_ID : RowId(m_RowModels[last].kind));
  // The window is left with the last row's values, as items after the list
  // have always seen them.
  if (m_Window && !lastSet && !m_Groups.empty())
  {
    const wxString& text = m_Groups[last] ? m_Groups[last]->m_Text : m_RowModels[last].text;
    SetRowSubstitutes(*m_Window, RowGuid(last), text, last, dated);
  }
  ClearExistingGroups();
}

CListRowPlacement CItemList::CreatePlacement(unsigned long kind, int shift, bool first, bool reload)
{
  CItemGroupItem& row = ScratchRow(kind, 0);
  // Placed as the shown rows it stands for.
  row.m_Visible = true;
  HangRow(row, shift, first);
  row.Create(reload);
  row.CalculateWidth();
  row.CalculateHeight();
  return CListRowPlacement(row);
}

bool CItemList::IsPlainRow(const CItemGroupItem& row) const
{
  return IsBareRow(row) && row.m_Kind < m_GroupItems.size() && m_GroupItems[row.m_Kind];
}

bool CItemList::IsPlainModel(const CListRowModel& model) const
{
  return model.visible && model.children.empty() && model.kind < m_GroupItems.size() && m_GroupItems[model.kind];
}

int CItemList::CalculateX(int windowWidth, CItem* previous)
{
  MakeUnplainRows();
  int floor = 0;
  // Without rows the list lays out as a plain item, which the lists that
  // draw rows of their own rely on.
  if (windowWidth == -1 && m_MaxWidth != -1 && !m_Groups.empty())
  {
    MakeAllRows();
    int widest = 0;
    for (const auto& row : m_Groups)
      widest = std::max(widest, row->CalculateItemSize(m_MaxWidth).x + row->GetHorizontalPadding());
    windowWidth = widest + m_Offsets[COORD_X1] - m_Offsets[COORD_X2];
    floor = windowWidth;
  }
  const int result = CItem::CalculateX(windowWidth, previous);
  if ((m_Solved & CoordBit(COORD_X1)) && (m_Solved & CoordBit(COORD_X2)) && !m_Groups.empty())
  {
    const int width = m_Values[COORD_X2] - m_Values[COORD_X1];
    if (width != m_RowsWidth)
    {
      // Rows kept from the last build keep their fitted text only while the
      // width stays.
      for (const auto& row : m_Groups)
        if (row && !row->m_Separator)
          row->SetText(row->m_Text);
      m_RowsWidth = width;
    }
    // The rows read their looks' measures from one table for this pass
    // alone.
    m_LooksFits.clear();
    ForgetEstimates();
    // Below this, counted from the list's top, a model's size may be
    // guessed; the shown part of its group, when scrolled, counts too.
    CItemGroupScroll* group = EstimatingGroup();
    const long long eager = group ? static_cast<long long>(EagerHeight()) + std::max(group->m_Offset, 0) : LLONG_MAX;
    long long top = 0;
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
      // The texts lie all over the heap and are read by the bound: asked
      // for a few rows ahead, they come while the rows before are laid out.
      if (i + c_TextReadAhead < m_Groups.size() && !m_Groups[i + c_TextReadAhead])
        __builtin_prefetch(m_RowModels[i + c_TextReadAhead].text.wx_str());
      CItem* before = i == 0 ? static_cast<CItem*>(this) : LaidOutRow(i - 1);
      const bool model = !m_Groups[i];
      // A model's text is bounded or measured on the scratch row once per
      // width: a layout's pass for the width and its pass for the places
      // give the rows the same.
      CItemGroupItem& row = model ? LoadScratch(i, ScratchText::LEND) : *m_Groups[i];
      if (model && m_RowModels[i].fitWidth != width)
        row.m_ItemWidth = 0;
      row.m_LooksFits = &m_LooksFits;
      row.m_MayEstimate = model && top > eager;
      row.CalculateX(width, before);
      row.m_MayEstimate = false;
      if (model)
      {
        ReturnScratchText(i, row);
        CListRowModel& laid = m_RowModels[i];
        laid.itemSize = wxSize(row.m_ItemWidth, row.m_ItemHeight);
        laid.estimated = row.m_SizeEstimated;
        // A guess is no fit: the next layout looks at the row again.
        laid.fitWidth = laid.estimated ? -1 : width;
        laid.placement = CListRowPlacement(row);
        if (laid.estimated && m_Estimated++ == 0)
          m_FitFrom = i;
      }
      // Only a list that may guess counts its height.
      if (group && top <= eager)
        top += row.GetTextAreaHeight();
      row.m_LooksFits = nullptr;
    }
    m_LooksFits.clear();
    if (m_Estimated > 0)
    {
      m_FitGroup = group;
      group->m_FitContents = [this](int bottom) { FitRowsAbove(bottom); };
    }
  }
  return std::max(result, floor);
}

int CItemList::CalculateY(int windowHeight, CItem* previous)
{
  MakeUnplainRows();
  int result = CItem::CalculateY(windowHeight, previous);
  if (!(m_Solved & CoordBit(COORD_Y1)) || m_Groups.empty())
    return result;
  m_RowsHeight = 0;
  m_LooksFits.clear();
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    CItem* before = i == 0 ? static_cast<CItem*>(this) : LaidOutRow(i - 1);
    const bool model = !m_Groups[i];
    CItemGroupItem& row = model ? LoadScratch(i, ScratchText::NONE) : *m_Groups[i];
    row.m_LooksFits = &m_LooksFits;
    m_RowsHeight += row.GetTextAreaHeight();
    row.CalculateY(m_Values[COORD_Y1] + m_RowsHeight, before);
    row.m_LooksFits = nullptr;
    if (model)
      m_RowModels[i].placement = CListRowPlacement(row);
  }
  m_LooksFits.clear();
  if (m_Solved & CoordBit(COORD_Y2))
  {
    result = m_Values[COORD_Y2];
  }
  else
  {
    // The bottom follows the rows, placed as the top is.
    m_Values[COORD_Y2] = m_Values[COORD_Y1] + m_RowsHeight;
    m_Given |= CoordBit(COORD_Y2);
    m_Solved |= CoordBit(COORD_Y2);
    if (m_Relative & CoordBit(COORD_Y1))
      m_Relative |= CoordBit(COORD_Y2);
    else
      m_Relative &= static_cast<unsigned char>(~CoordBit(COORD_Y2));
    const int topOrigin = (m_OriginBits >> 2) & 3;
    m_OriginBits = static_cast<unsigned char>((m_OriginBits & ~(3 << 6)) | topOrigin << 6);
    result = m_Values[COORD_Y2];
  }
  return m_Offsets[COORD_Y2] < 0 ? result - m_Offsets[COORD_Y2] : result;
}

void CItemList::Initialize(const wxSize& windowSize)
{
  MakeUnplainRows();
  CItem::Initialize(windowSize);
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    if (m_Groups[i])
    {
      m_Groups[i]->Initialize(windowSize);
      continue;
    }
    CItemGroupItem& row = LoadScratch(i, ScratchText::NONE);
    row.Initialize(windowSize);
    m_RowModels[i].rect = row.m_Rect;
    m_RowModels[i].placed = true;
  }
  m_RowsShift = wxPoint();
  m_RowsWindowSize = windowSize;
  if (m_Estimated > 0)
  {
    m_FitReady = true;
    ScheduleFitting();
  }
}

void CItemList::Translate(const wxPoint& offset)
{
  CItem::Translate(offset);
  m_RowsShift += offset;
  for (const auto& row : m_Groups)
    if (row)
      row->Translate(offset);
}

void CItemList::SetWindow(CWindowContainer* window)
{
  CItem::SetWindow(window);
  for (const auto& row : m_Groups)
    if (row)
      row->SetWindow(window);
  for (const auto& item : m_GroupItems)
    if (item)
      item->SetWindow(window);
  for (const auto& row : m_ScratchRows)
    if (row)
      row->SetWindow(window);
  if (m_Separator)
    m_Separator->SetWindow(window);
}

void CItemList::SetLayer(DrawLayer* layer)
{
  CItem::SetLayer(layer);
  for (const auto& row : m_Groups)
    if (row)
      row->SetLayer(layer);
}

// ---- Tooltips and drawing ----

void CItemList::AddTooltips()
{
  // A row's tooltip is made when the pointer first rests on it: made for
  // every row of a long list at each full redraw, they cost more than the
  // rows themselves.
  m_RowTooltips = true;
}

void CItemList::ClearTooltips()
{
  CItem::ClearTooltips();
  m_RowTooltips = false;
}

TooltipClient* CItemList::GetToolTip(const wxPoint& point)
{
  if (TooltipClient* made = CItem::GetToolTip(point))
    return made;
  if (!m_RowTooltips)
    return nullptr;
  FitRowsAbove(point.y - m_RowsShift.y + 1);
  for (size_t i = 0; i < m_Groups.size() && i < m_Components.GetCount(); ++i)
  {
    if (!m_Components[i] || RowGuid(i).empty() || !RowRect(i).Contains(point))
      continue;
    CItemGroupItem* row = Row(i);
    const wxRect rect = row->GetTextRect();
    if (!rect.Contains(point))
      continue;
    // Asked by UID: a flush may have replaced the row's record since the
    // build, and its pointer with it.
    CCalendarManager& calendars = GetCalendars();
    CalendarComponent* component = calendars.GetComponent(row->m_GUID);
    CWindowTooltip* tooltip = TooltipWindow();
    if (!component || !tooltip)
      return nullptr;
    CComponentArray one;
    one.Add(component);
    std::unique_ptr<TooltipClient> client = tooltip->CreateTooltip(one, m_Window, rect, row->m_Date);
    if (!client)
      return nullptr;
    m_Tooltips.push_back(std::move(client));
    return m_Tooltips.back().get();
  }
  return nullptr;
}

void CItemList::AddStandardTooltip()
{
  m_StandardTooltips = true;
  for (const auto& row : m_Groups)
    if (row)
      row->AddStandardTooltip();
}

wxRect CItemList::Draw(wxImage& target, bool all)
{
  wxRect drawn;
  const wxRect image(target.GetSize());
  PrepareRows(image, true);
  for (const auto& row : m_Groups)
  {
    // Rows below a window too short for them are not drawn at all; a long
    // list would otherwise cost a whole frame.
    if (!row || !row->m_Rect.Intersects(image) || !HoldsWhole(*row))
      continue;
    drawn = UniteRects(drawn, row->Draw(target, all));
    drawn = UniteRects(drawn, row->DrawItemText(target));
  }
  return drawn;
}

// ---- Mouse ----

bool CItemList::HoldsWhole(const CItem& row) const
{
  return !m_WholeRowsOnly || row.m_Rect.GetBottom() <= m_Rect.GetBottom();
}

eEventResult CItemList::ForwardToRows(wxMouseEvent& event, eEventResult (CItem::*handler)(wxMouseEvent&))
{
  if (m_Groups.empty())
    return EVENT_NOT_HANDLED;
  eEventResult result = EVENT_NOT_HANDLED;
  // A released row lies out of view, where no pointer reaches it.
  for (const auto& row : m_Groups)
    if (row && row->m_Visible && HoldsWhole(*row))
      result = CombineEventResult(result, (row.get()->*handler)(event));
  if (result != EVENT_NOT_HANDLED && m_Layer)
    m_Layer->dirty = true;
  return result;
}

eEventResult CItemList::OnMouseMove(wxMouseEvent& event)
{
  return ForwardToRows(event, &CItem::OnMouseMove);
}

eEventResult CItemList::OnLeftDown(wxMouseEvent& event)
{
  return ForwardToRows(event, &CItem::OnLeftDown);
}

eEventResult CItemList::OnLeftUp(wxMouseEvent& event)
{
  return ForwardToRows(event, &CItem::OnLeftUp);
}

eEventResult CItemList::OnLeftDoubleClick(wxMouseEvent& event)
{
  return ForwardToRows(event, &CItem::OnLeftDoubleClick);
}

eEventResult CItemList::OnRightDown(wxMouseEvent& event)
{
  return ForwardToRows(event, &CItem::OnRightDown);
}

eEventResult CItemList::OnRightUp(wxMouseEvent& event)
{
  return ForwardToRows(event, &CItem::OnRightUp);
}

CItem* CItemList::FindID(const wxString& id)
{
  const int dot = id.Find(L'.', true);
  if (dot != wxNOT_FOUND)
  {
    const long index = CUtil::ToLong(id.Mid(dot + 1), -1);
    if (index >= 0 && index < static_cast<long>(m_Groups.size()))
      return Row(static_cast<size_t>(index))->FindID(id.Left(dot));
  }
  return id == m_ID ? this : nullptr;
}

// ---- Keys ----

const std::vector<CItemList::KindPrefix>& CItemList::KindPrefixes() const
{
  static const std::vector<KindPrefix> none;
  return none;
}

bool CItemList::SplitKindKey(const wxString& key, unsigned long& kind, wxString& rest) const
{
  for (const KindPrefix& entry : KindPrefixes())
  {
    const size_t length = wxStrlen(entry.prefix);
    if (key.Left(length).IsSameAs(entry.prefix, false))
    {
      kind = entry.kind;
      rest = key.Mid(length);
      return true;
    }
  }
  return false;
}

void CItemList::Set(const wxString& key, const wxString& value)
{
  unsigned long kind = 0;
  wxString appearanceKey;
  if (SplitKindKey(key, kind, appearanceKey))
  {
    m_Appearances.Set(kind, appearanceKey, value);
    m_KindLooks.clear();
    return;
  }
  if (key.Left(10).IsSameAs(L"separator.", false))
  {
    const wxString rest = key.Mid(10);
    if (rest.IsSameAs(L"padding", false))
    {
      m_SeparatorPadding = CUtil::ParseInts(value, L',');
      if (m_Layer)
        m_Layer->dirty = true;
      return;
    }
    if (m_Separator)
    {
      m_Separator->Set(rest, value);
      return;
    }
  }
  CItem::Set(key, value);
}

wxString CItemList::Get(const wxString& key)
{
  unsigned long kind = 0;
  wxString appearanceKey;
  if (SplitKindKey(key, kind, appearanceKey))
    return m_Appearances.Get(kind, appearanceKey);
  if (key.Left(10).IsSameAs(L"separator.", false))
  {
    const wxString rest = key.Mid(10);
    if (rest.IsSameAs(L"padding", false))
      return CUtil::CreateInts(m_SeparatorPadding);
    if (m_Separator)
      return m_Separator->Get(rest);
  }
  return CItem::Get(key);
}

// ---- Configuration ----

void CItemList::SetGroupItem(unsigned long kind, std::unique_ptr<CItemGroupItem> item)
{
  if (kind >= m_GroupItems.size())
    return;
  if (item)
    item->SetWindow(m_Window);
  m_GroupItems[kind] = std::move(item);
  if (kind < m_RowIds.size())
    m_RowIds[kind].clear();
  // The kind's models are plain only while it has a template.
  m_MayHoldUnplainModels = true;
}

void CItemList::SetSeparator(std::unique_ptr<CItemImage> image, const wxArrayInt& padding)
{
  if (!m_Separator && image)
  {
    m_Separator = std::move(image);
    m_Separator->SetWindow(m_Window);
  }
  if (padding.GetCount() == 4)
    m_SeparatorPadding = padding;
}

// ---- Queries ----

CalendarComponent* CItemList::HitTest(const wxPoint& point, wxDateTime& date)
{
  CalendarComponent* found = nullptr;
  CCalendarManager& calendars = GetCalendars();
  FitRowsAbove(point.y - m_RowsShift.y + 1);
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    if (!RowRect(i).Contains(point))
      continue;
    CItemGroupItem* row = Row(i);
    if (!row->GetTextRect().Contains(point))
      continue;
    found = !row->m_GUID.empty() ? calendars.GetComponent(row->m_GUID) : nullptr;
    date = row->m_Date;
  }
  return found;
}

CItemGroupItem* CItemList::HitTest(const wxPoint& point)
{
  FitRowsAbove(point.y - m_RowsShift.y + 1);
  for (size_t i = 0; i < m_Groups.size(); ++i)
    if (RowRect(i).Contains(point) && Row(i)->GetTextRect().Contains(point))
      return Row(i);
  return nullptr;
}
