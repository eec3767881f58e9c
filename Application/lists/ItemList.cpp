#include "lists/ItemList.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <typeinfo>

#include <wx/app.h>
#include <wx/display.h>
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

// Built by hand: formatting costs more than the rest of finding a row.
wxString ReuseKey(const wxString& guid, unsigned long kind)
{
  wxString key;
  key.reserve(guid.length() + 4);
  key += guid;
  key += L'-';
  key += std::to_wstring(static_cast<int>(kind));
  return key;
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

// A long list makes row objects at its build for this many rows from the
// top; the others are kept as their models until they come near the view.
constexpr size_t c_RowsMadeAtBuild = 64;

// Rows guessed at the layout are fitted in slices of this many
// milliseconds, this far apart: the window stays quick to answer between
// them.
constexpr long c_FitSliceMs = 8;
constexpr int c_FitGapMs = 12;
// Fit at least this far down whatever the displays are.
constexpr int c_LeastEagerHeight = 2048;

}  // namespace

class CItemList::FitTimer : public wxTimer
{
 public:
  explicit FitTimer(CItemList& list) : m_List(list) {}
  void Notify() override { m_List.OnFitTimer(); }

 private:
  CItemList& m_List;
};

CItemList::Placement::Placement(const CItem& row)
    : given(row.m_Given), relative(row.m_Relative), originBits(row.m_OriginBits), solved(row.m_Solved)
{
  std::copy(std::begin(row.m_Values), std::end(row.m_Values), values);
  std::copy(std::begin(row.m_Offsets), std::end(row.m_Offsets), offsets);
}

void CItemList::Placement::CopyTo(CItem& row) const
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
  std::unordered_map<long long, Placement> made;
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
      RowModel& model = m_RowModels[i];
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
      made.emplace(key, Placement(row));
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

CItemList::Placement CItemList::CreatePlacement(unsigned long kind, int shift, bool first, bool reload)
{
  CItemGroupItem& row = ScratchRow(kind, 0);
  // Placed as the shown rows it stands for.
  row.m_Visible = true;
  HangRow(row, shift, first);
  row.Create(reload);
  row.CalculateWidth();
  row.CalculateHeight();
  return Placement(row);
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
      CItem* before = i == 0 ? static_cast<CItem*>(this) : LaidOutRow(i - 1);
      const bool model = !m_Groups[i];
      // A model's text is bounded or measured on the scratch row once per
      // width: a layout's pass for the width and its pass for the places
      // give the rows the same.
      CItemGroupItem& row = model ? LoadScratch(i) : *m_Groups[i];
      if (model && m_RowModels[i].fitWidth != width)
        row.m_ItemWidth = 0;
      row.m_LooksFits = &m_LooksFits;
      row.m_MayEstimate = model && top > eager;
      row.CalculateX(width, before);
      row.m_LooksFits = nullptr;
      row.m_MayEstimate = false;
      if (model)
      {
        RowModel& laid = m_RowModels[i];
        laid.itemSize = wxSize(row.m_ItemWidth, row.m_ItemHeight);
        laid.estimated = row.m_SizeEstimated;
        // A guess is no fit: the next layout looks at the row again.
        laid.fitWidth = laid.estimated ? -1 : width;
        laid.placement = Placement(row);
        if (laid.estimated && m_Estimated++ == 0)
          m_FitFrom = i;
      }
      // Only a list that may guess counts its height.
      if (group && top <= eager)
        top += row.GetTextAreaHeight();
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
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    CItem* before = i == 0 ? static_cast<CItem*>(this) : LaidOutRow(i - 1);
    const bool model = !m_Groups[i];
    CItemGroupItem& row = model ? LoadScratch(i) : *m_Groups[i];
    m_RowsHeight += row.GetTextAreaHeight();
    row.CalculateY(m_Values[COORD_Y1] + m_RowsHeight, before);
    if (model)
      m_RowModels[i].placement = Placement(row);
  }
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
    CItemGroupItem& row = LoadScratch(i);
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
    CWindowTooltip* tooltip = CWindowHost::TooltipWindow();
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

// ---- Row building ----

void CItemList::ResetGroups()
{
  ForgetEstimates();
  m_SpareRows.clear();
  // The templates or the window may have changed since the last layout.
  m_ScratchRows.clear();
  m_RowIds.clear();
  m_KindLooks.clear();
  m_BuildLooks.clear();
  // Released rows are made anew by the build: what they were is no use.
  m_RowModels.clear();
  m_Released = 0;
  if (!m_KeepSpareRows)
  {
    FileRows(m_Groups, 0);
    return;
  }
  // Rows of an earlier build not taken yet are filed first: they came before.
  FileRows(m_LastRows, m_LastRowsNext);
  m_LastRows = std::move(m_Groups);
  m_LastRowsNext = 0;
  m_Groups.clear();
}

void CItemList::FileRows(CItemGroupItems& rows, size_t from)
{
  for (size_t i = from; i < rows.size(); ++i)
  {
    std::unique_ptr<CItemGroupItem>& row = rows[i];
    if (!row || (row->m_GUID.empty() && (!m_KeepSpareRows || row->m_Separator)))
      continue;
    wxString key = ReuseKey(row->m_GUID, row->m_Kind);
    if (!row->m_GUID.empty())
    {
      // The key is left as it was when the GUID's row is held already.
      auto held = m_ExistingGroups.try_emplace(std::move(key));
      if (held.second)
      {
        held.first->second = std::move(row);
        continue;
      }
    }
    if (m_KeepSpareRows)
      m_SpareGroups[key].push_back(std::move(row));
  }
  rows.clear();
}

std::unique_ptr<CItemGroupItem> CItemList::TakeLastRow(unsigned long kind, const wxString& guid)
{
  // Separators are made anew each build.
  while (m_LastRowsNext < m_LastRows.size() && m_LastRows[m_LastRowsNext] &&
         m_LastRows[m_LastRowsNext]->m_Separator)
    ++m_LastRowsNext;
  if (m_LastRowsNext < m_LastRows.size())
  {
    std::unique_ptr<CItemGroupItem>& next = m_LastRows[m_LastRowsNext];
    // A row released after the last build is made anew; the rows after it
    // still come in their order.
    if (!next)
    {
      ++m_LastRowsNext;
      return nullptr;
    }
    if (next->m_Kind == kind && next->m_GUID == guid)
    {
      ++m_LastRowsNext;
      return std::move(next);
    }
  }
  FileRows(m_LastRows, m_LastRowsNext);
  m_LastRowsNext = 0;
  return nullptr;
}

std::unique_ptr<CItemGroupItem> CItemList::CreateGroupItem(unsigned long kind, const wxString& guid, bool dress)
{
  if (kind >= m_GroupItems.size() || !m_GroupItems[kind])
    return nullptr;
  const CItemGroupItem& model = *m_GroupItems[kind];
  std::unique_ptr<CItemGroupItem> row = m_LastRows.empty() ? nullptr : TakeLastRow(kind, guid);
  if (!row && (!m_ExistingGroups.empty() || !m_SpareGroups.empty()))
  {
    const wxString key = ReuseKey(guid, kind);
    auto kept = guid.empty() ? m_ExistingGroups.end() : m_ExistingGroups.find(key);
    if (kept != m_ExistingGroups.end())
    {
      row = std::move(kept->second);
      m_ExistingGroups.erase(kept);
    }
    else if (auto spare = m_SpareGroups.find(key); spare != m_SpareGroups.end() && !spare->second.empty())
    {
      row = std::move(spare->second.front());
      spare->second.pop_front();
    }
  }
  if (!row)
    row = TakeSpareRow(kind);
  if (!row)
    row = std::make_unique<CItemGroupItem>(&model);
  row->m_ID = RowId(kind);
  if (dress)
    row->SetAppearance(KindLooks(kind));
  return row;
}

const wxString& CItemList::RowId(unsigned long kind) const
{
  if (m_RowIds.size() < m_GroupItems.size())
    m_RowIds.resize(m_GroupItems.size());
  wxString& id = m_RowIds[kind];
  if (id.empty())
  {
    id = m_GroupItems[kind]->m_ID;
    id += L'.';
    id += std::to_wstring(static_cast<int>(kind) + 1);
  }
  return id;
}

CSharedAppearance CItemList::KindLooks(unsigned long kind)
{
  auto made = m_KindLooks.try_emplace(kind);
  if (made.second)
  {
    CAppearanceItemArray looks = m_Appearances.GetAppearances(kind);
    made.first->second = ShareLooks(CAppearanceContainer::CombineAppearances(&looks, nullptr, -1));
  }
  return made.first->second;
}

CSharedAppearance CItemList::ShareLooks(COwnedAppearanceItems looks)
{
  const size_t hash = LooksHash(looks);
  const auto range = m_BuildLooks.equal_range(hash);
  for (auto known = range.first; known != range.second; ++known)
    if (SameLooks(*known->second, looks))
      return known->second;
  auto shared = std::make_shared<const COwnedAppearanceItems>(std::move(looks));
  m_BuildLooks.emplace(hash, shared);
  return shared;
}

std::unique_ptr<CItemGroupItem> CItemList::CreateGroupSeparator()
{
  if (!m_Separator)
    return nullptr;
  auto row = std::make_unique<CItemGroupItem>(m_Skin, m_Window, 0);
  row->SetSeparator(std::make_unique<CItemImage>(m_Separator.get()));
  auto look = std::make_unique<AppearanceItem>();
  look->padding = m_SeparatorPadding;
  COwnedAppearanceItems looks;
  looks.push_back(std::move(look));
  row->SetAppearance(ShareLooks(std::move(looks)));
  return row;
}

void CItemList::AddGroupItem(std::unique_ptr<CItemGroupItem> row)
{
  if (!row)
    return;
  // Rows share the list's coordinate space, so they hang from the group
  // that holds the list.
  row->m_Parent = m_Parent;
  row->m_TextBound = &m_TextBound;
  if (m_RowsOnDemand && m_Groups.size() >= c_RowsMadeAtBuild && IsPlainRow(*row))
  {
    // Far down a long list: the row is laid out from its model, and made
    // only when it comes near the view.
    const size_t index = m_Groups.size();
    m_Groups.push_back(nullptr);
    m_RowModels.resize(index + 1);
    ModelFromRow(*row, m_RowModels[index]);
    m_RowModels[index].placed = false;
    ++m_Released;
    const unsigned long kind = row->m_Kind;
    if (m_SpareRows.size() < m_GroupItems.size())
      m_SpareRows.resize(m_GroupItems.size());
    m_SpareRows[kind] = std::move(row);
    return;
  }
  row->SetWindow(m_Window);
  row->SetLayer(m_Layer);
  m_Groups.push_back(std::move(row));
}

bool CItemList::IsPlainRow(const CItemGroupItem& row) const
{
  return IsBareRow(row) && row.m_Kind < m_GroupItems.size() && m_GroupItems[row.m_Kind];
}

bool CItemList::IsPlainModel(const RowModel& model) const
{
  return model.visible && model.children.empty() && model.kind < m_GroupItems.size() && m_GroupItems[model.kind];
}

std::unique_ptr<CItemGroupItem> CItemList::TakeSpareRow(unsigned long kind)
{
  if (kind >= m_SpareRows.size() || !m_SpareRows[kind])
    return nullptr;
  std::unique_ptr<CItemGroupItem> row = std::move(m_SpareRows[kind]);
  // Only what a build sets or a model keeps differs from a new copy of the
  // template: the row gets the template's again.
  const CItemGroupItem& model = *m_GroupItems[kind];
  row->m_GUID = model.m_GUID;
  row->SetText(model.m_Text);
  row->m_ItemWidth = model.m_ItemWidth;
  row->m_ItemHeight = model.m_ItemHeight;
  row->m_Date = wxDateTime();  // as a copy's, until SetDate
  row->m_Value = model.m_Value;
  row->m_Depth = model.m_Depth;
  row->m_Multiline = model.m_Multiline;
  row->m_Visible = model.m_Visible;
  row->m_LinkRoom = model.m_LinkRoom;
  row->SetAppearance(model.SharedAppearance());
  return row;
}

CItemGroupItem& CItemList::ScratchRow(unsigned long kind, size_t slot)
{
  if (m_ScratchRows.size() < m_GroupItems.size() * 2)
    m_ScratchRows.resize(m_GroupItems.size() * 2);
  std::unique_ptr<CItemGroupItem>& row = m_ScratchRows[kind * 2 + slot];
  if (!row)
  {
    row = std::make_unique<CItemGroupItem>(m_GroupItems[kind].get());
    row->m_ID = RowId(kind);
    row->SetWindow(m_Window);
  }
  return *row;
}

CItemGroupItem& CItemList::LoadScratch(size_t index)
{
  const RowModel& model = m_RowModels[index];
  CItemGroupItem& row = ScratchRow(model.kind, index % 2);
  row.SetAppearance(model.looks);
  row.SetText(model.text);
  row.m_ItemWidth = model.itemSize.x;
  row.m_ItemHeight = model.itemSize.y;
  row.m_Depth = model.depth;
  row.m_Multiline = model.multiline;
  row.m_Visible = model.visible;
  row.m_LinkRoom = model.linkRoom;
  row.m_Parent = m_Parent;
  row.m_TextBound = &m_TextBound;
  model.placement.CopyTo(row);
  return row;
}

CItem* CItemList::LaidOutRow(size_t index)
{
  if (m_Groups[index])
    return m_Groups[index].get();
  return &ScratchRow(m_RowModels[index].kind, index % 2);
}

void CItemList::MakeUnplainRows()
{
  for (size_t i = 0; m_Released > 0 && i < m_Groups.size(); ++i)
    if (!m_Groups[i] && !IsPlainModel(m_RowModels[i]))
      RemakeRow(i);
}

void CItemList::ClearExistingGroups()
{
  m_SpareRows.clear();
  m_LastRows.clear();
  m_LastRowsNext = 0;
  m_ExistingGroups.clear();
  m_SpareGroups.clear();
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

// ---- Rows made near the view ----

CItemGroupItem* CItemList::Row(size_t index)
{
  FitRowsThrough(index);
  if (!m_Groups[index])
    RemakeRow(index);
  return m_Groups[index].get();
}

const wxString& CItemList::RowGuid(size_t index) const
{
  return m_Groups[index] ? m_Groups[index]->m_GUID : m_RowModels[index].guid;
}

int CItemList::RowDepth(size_t index) const
{
  return m_Groups[index] ? m_Groups[index]->m_Depth : m_RowModels[index].depth;
}

wxRect CItemList::RowRect(size_t index) const
{
  if (m_Groups[index])
    return m_Groups[index]->m_Rect;
  wxRect rect = m_RowModels[index].rect;
  rect.Offset(m_RowsShift);
  return rect;
}

void CItemList::PrepareRows(const wxRect& view, bool release)
{
  // A view's height above and below: a wheel notch or a page moves by
  // less, so the rows it brings in are made already.
  const wxRect near(view.x, view.y - view.height, view.width, view.height * 3);
  FitRowsAbove(near.GetBottom() + 1 - m_RowsShift.y);
  if (!m_RowsOnDemand && m_Released == 0)
    return;
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    const wxRect rect = RowRect(i);
    const bool isNear = rect.y < near.GetBottom() + 1 && rect.GetBottom() >= near.y;
    if (isNear && !m_Groups[i])
      RemakeRow(i);
    else if (!isNear && release && m_RowsOnDemand && m_Groups[i])
      ReleaseRow(i);
  }
}

void CItemList::MakeAllRows()
{
  for (size_t i = 0; m_Released > 0 && i < m_Groups.size(); ++i)
    if (!m_Groups[i])
      RemakeRow(i);
}

void CItemList::RowModels::resize(size_t size)
{
  for (size_t i = size; i < m_Size; ++i) (*this)[i] = RowModel();
  while (m_Blocks.size() * c_Block < size) m_Blocks.push_back(std::make_unique<RowModel[]>(c_Block));
  m_Size = size;
}

void CItemList::RowModels::clear()
{
  m_Blocks.clear();
  m_Size = 0;
}

void CItemList::ReleaseRow(size_t index)
{
  CItemGroupItem& row = *m_Groups[index];
  // A separator keeps its image item; rows without a template (made by
  // hand) have nothing to be made again from.
  if (row.m_Separator || row.m_Kind >= m_GroupItems.size() || !m_GroupItems[row.m_Kind])
    return;
  if (m_RowModels.size() < m_Groups.size())
    m_RowModels.resize(m_Groups.size());
  RowModel& model = m_RowModels[index];
  ModelFromRow(row, model);
  model.placed = true;
  m_Groups[index].reset();
  ++m_Released;
}

void CItemList::ModelFromRow(CItemGroupItem& row, RowModel& model)
{
  model.kind = row.m_Kind;
  // Swapped: wxString has no move, and a copy cost every released row two
  // blocks. The row gets the model's old texts, which nothing reads: it is
  // dropped, or made to look as its template again before it is used.
  model.guid.swap(row.m_GUID);
  model.text.swap(row.m_Text);
  model.date = row.m_Date;
  model.value = row.m_Value;
  model.depth = row.m_Depth;
  model.multiline = row.m_Multiline;
  model.visible = row.m_Visible;
  model.linkRoom = row.m_LinkRoom;
  model.itemSize = wxSize(row.m_ItemWidth, row.m_ItemHeight);
  model.looks = row.SharedAppearance();
  model.children = std::move(row.m_Children);
  model.placement = Placement(row);
  model.rect = row.m_Rect;
  model.rect.Offset(-m_RowsShift);
  model.released = true;
  model.fitWidth = -1;
}

void CItemList::RemakeRow(size_t index)
{
  RowModel& model = m_RowModels[index];
  auto row = std::make_unique<CItemGroupItem>(m_GroupItems[model.kind].get());
  // The template's own copies of its children give way to the row's.
  row->DeleteAllItems();
  for (auto& child : model.children)
    row->AddItem(std::move(child));
  model.children.clear();
  row->m_ID = RowId(model.kind);
  row->m_GUID = std::move(model.guid);
  row->m_Value = model.value;
  row->m_Depth = model.depth;
  row->m_Multiline = model.multiline;
  row->m_Visible = model.visible;
  row->m_LinkRoom = model.linkRoom;
  row->SetAppearance(std::move(model.looks));
  row->SetText(model.text);
  row->m_ItemWidth = model.itemSize.x;
  row->m_ItemHeight = model.itemSize.y;
  row->DeferFitting(m_RowsWidth);
  row->m_Date = model.date;
  model.placement.CopyTo(*row);
  row->m_Parent = m_Parent;
  row->m_TextBound = &m_TextBound;
  row->SetWindow(m_Window);
  row->SetLayer(m_Layer);
  // Laid out as the build laid it out, then moved as the list was since;
  // a row not placed yet is laid out with the list.
  if (model.placed)
  {
    row->Initialize(m_RowsWindowSize);
    row->Translate(m_RowsShift);
  }
  if (m_StandardTooltips)
    row->AddStandardTooltip();
  model = RowModel();
  m_Groups[index] = std::move(row);
  --m_Released;
}

void CItemList::SetRowText(CItemGroupItem& row, const wxString& text)
{
  if (row.m_Text != text || row.m_ItemWidth == 0)
    row.SetText(text);
}

void CItemList::TakeRowText(CItemGroupItem& row, wxString& text)
{
  if (row.m_Text != text || row.m_ItemWidth == 0)
  {
    // SetText resets the fitting, whatever the text.
    row.SetText(wxString());
    row.m_Text.swap(text);
  }
  wxString().swap(text);
}

// ---- Rows fitted after the layout ----

CItemGroupScroll* CItemList::EstimatingGroup() const
{
  if (!m_RowsOnDemand || !m_Coordinates[COORD_Y2].empty() || !m_Coordinates[COORD_H].empty())
    return nullptr;
  auto* group = dynamic_cast<CItemGroupScroll*>(m_Parent);
  if (!group || group->m_Children.empty() || group->m_Children.back().get() != this)
    return nullptr;
  return group;
}

int CItemList::EagerHeight() const
{
  if (m_EagerHeight >= 0)
    return m_EagerHeight;
  // No window shows more of a list than a display's height; twice that
  // covers a window drawn at half its size and a page scrolled at once.
  int tallest = 0;
  for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i)
    tallest = std::max(tallest, wxDisplay(i).GetGeometry().height);
  return std::max(2 * tallest, c_LeastEagerHeight);
}

bool CItemList::FitEstimatedRows(long budgetMs)
{
  FitEstimated(m_Groups.size(), INT_MAX, budgetMs > 0 ? budgetMs : 0);
  return m_Estimated == 0;
}

void CItemList::FitRowsAbove(int bottom)
{
  if (m_Estimated > 0)
    FitEstimated(0, bottom, 0);  // the first row is never guessed
}

void CItemList::FitRowsThrough(size_t index)
{
  if (m_Estimated > 0 && index >= m_FitFrom)
    FitEstimated(index, INT_MIN, 0);
}

int CItemList::RowTop(size_t index) const
{
  return m_Groups[index] ? m_Groups[index]->m_Values[COORD_Y1] : m_RowModels[index].placement.values[COORD_Y1];
}

void CItemList::FitEstimated(size_t last, int bottom, long budgetMs)
{
  // Only the rows of a finished layout have places to correct.
  if (m_Estimated == 0 || !m_FitReady)
    return;
  const auto started = std::chrono::steady_clock::now();
  m_LooksFits.clear();
  int shift = 0;
  size_t fitted = 0;
  size_t i = m_FitFrom;
  for (; i < m_Groups.size() && m_Estimated > 0; ++i)
  {
    const bool estimated = !m_Groups[i] && m_RowModels[i].estimated;
    if (estimated)
    {
      if (i > last && RowTop(i) + shift >= bottom)
        break;
      if (budgetMs > 0 && fitted > 0 && fitted % 8 == 0 &&
          std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(budgetMs))
        break;
    }
    MoveRowDown(i, shift);
    if (estimated)
    {
      shift += FitModel(i);
      ++fitted;
    }
  }
  m_LooksFits.clear();
  m_FitFrom = i;
  if (shift != 0)
  {
    for (; i < m_Groups.size(); ++i)
      MoveRowDown(i, shift);
    // The list is as tall as its rows (see EstimatingGroup).
    m_Values[COORD_Y2] += shift;
    m_Rect.height += shift;
    m_RowsHeight += shift;
    if (m_Layer)
      m_Layer->dirty = true;
    if (m_FitGroup)
      m_FitGroup->ChildHeightChanged(this, shift);
  }
  if (m_Estimated == 0)
    ForgetEstimates();
}

int CItemList::FitModel(size_t index)
{
  RowModel& model = m_RowModels[index];
  CItemGroupItem& row = LoadScratch(index);
  const int guessed = row.GetTextAreaHeight();
  // The row's x is placed already: only its text is fitted, as the layout
  // would have fitted it.
  row.m_ItemWidth = 0;
  row.m_LooksFits = &m_LooksFits;
  row.CalculateX(m_RowsWidth, this);
  row.m_LooksFits = nullptr;
  const int change = row.GetTextAreaHeight() - guessed;
  row.m_Values[COORD_Y2] += change;
  row.m_Values[COORD_H] += change;
  row.m_Offsets[COORD_H] += change;
  model.itemSize = wxSize(row.m_ItemWidth, row.m_ItemHeight);
  model.fitWidth = m_RowsWidth;
  model.estimated = false;
  model.placement = Placement(row);
  model.rect.height += change;
  --m_Estimated;
  return change;
}

void CItemList::MoveRowDown(size_t index, int shift)
{
  if (shift == 0)
    return;
  if (CItemGroupItem* row = m_Groups[index].get())
  {
    row->m_Values[COORD_Y1] += shift;
    row->m_Values[COORD_Y2] += shift;
    if (row->m_Separator)
    {
      row->m_Separator->m_Values[COORD_Y1] += shift;
      row->m_Separator->m_Values[COORD_Y2] += shift;
    }
    row->Translate(wxPoint(0, shift));
    return;
  }
  RowModel& model = m_RowModels[index];
  model.placement.values[COORD_Y1] += shift;
  model.placement.values[COORD_Y2] += shift;
  model.rect.y += shift;
}

void CItemList::ForgetEstimates()
{
  m_Estimated = 0;
  m_FitFrom = 0;
  m_FitReady = false;
  if (m_FitGroup)
    m_FitGroup->m_FitContents = nullptr;
  m_FitGroup = nullptr;
  if (m_FitTimer)
    m_FitTimer->Stop();
}

void CItemList::ScheduleFitting()
{
  // Without an application there is no loop to run the timer: the rows
  // are fitted where they are needed.
  if (!wxTheApp)
    return;
  if (!m_FitTimer)
    m_FitTimer = std::make_unique<FitTimer>(*this);
  m_FitTimer->StartOnce(c_FitGapMs);
}

void CItemList::OnFitTimer()
{
  if (!FitEstimatedRows(c_FitSliceMs))
  {
    m_FitTimer->StartOnce(c_FitGapMs);
    return;
  }
  // The rows below the view moved and the thumb may have changed length.
  if (m_Window)
    m_Window->RedrawWindow(false, false);
}
