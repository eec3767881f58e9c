#include "manager/ComponentListBox.h"

#include <unordered_map>
#include <unordered_set>

#include <libical/ical.h>
#include <wx/dcclient.h>

#include "util/Clock.h"
#include "util/ImageTools.h"

namespace
{
const wxColour c_RowFill(233, 233, 233);
const wxColour c_SelectedFill(211, 211, 222);
const wxColour c_TopEdge(240, 240, 240);
const wxColour c_BottomEdge(200, 200, 200);
const wxColour c_TitleAhead(64, 64, 64);
const wxColour c_TitlePast(110, 110, 110);
const wxColour c_Emboss(244, 244, 244);
const wxColour c_DateLine(120, 120, 120);
const wxColour c_RecurrenceText(0, 0, 0);
const wxColour c_TagBody(131, 144, 158);
const wxColour c_TagText(222, 222, 222);
const wxColour c_TagShadow(111, 124, 138);

wxBitmap LoadImage(const wxString& name)
{
  const wxImage image = CImageTools::LoadImageFromResources(name);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

int WidthOf(const wxBitmap& image)
{
  return image.IsOk() ? image.GetWidth() : 0;
}

int HeightOf(const wxBitmap& image)
{
  return image.IsOk() ? image.GetHeight() : 0;
}
}  // namespace

int CComponentListBox::c_SortColumn = MANAGER_SORT_START;

CComponentListBox::CComponentListBox(wxWindow* parent, int id)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxLB_MULTIPLE | wxBORDER_NONE)
{
  m_NormalFont = GetFont();
  m_TitleFont = m_NormalFont;
  m_TitleFont.SetPointSize(static_cast<int>(m_NormalFont.GetPointSize() * 1.1));
  m_TitleFont.SetWeight(wxFONTWEIGHT_BOLD);
  m_SmallFont = m_NormalFont;
  m_SmallFont.SetPointSize(static_cast<int>(m_NormalFont.GetPointSize() * 0.7));
  LoadImages();
  SetBackgroundColour(c_RowFill);
}

CComponentListBox::~CComponentListBox() = default;

void CComponentListBox::LoadImages()
{
  m_CategoryLeftImage = LoadImage(L"manager-category-left.png");
  m_CategoryRightImage = LoadImage(L"manager-category-right.png");
  m_AlarmImage = LoadImage(L"manager-icon-alarm.png");
  m_DismissedAlarmImage = LoadImage(L"manager-icon-dismissed-alarm.png");
  m_SnoozedImage = LoadImage(L"manager-icon-snoozed.png");
  m_RecurringImage = LoadImage(L"manager-icon-recurring.png");
  m_UrlImage = LoadImage(L"manager-icon-url.png");
  m_StatusCancelledImage = LoadImage(L"icon-status-cancelled.png");
  m_StatusCompletedImage = LoadImage(L"icon-status-completed.png");
  m_StatusInProgressImage = LoadImage(L"icon-status-inprogress.png");
  m_StatusNotStartedImage = LoadImage(L"icon-status-notstarted.png");
  m_PriorityHighImage = LoadImage(L"icon-priority-high.png");
  m_PriorityMediumImage = LoadImage(L"icon-priority-medium.png");
  m_PriorityLowImage = LoadImage(L"icon-priority-low.png");
  m_ArrowDownImage = LoadImage(L"arrow-down-small.png");
}

// ---- Rows ----

void CComponentListBox::SetListItems(CListBoxComponentRows rows, bool keepState, int sortColumn)
{
  c_SortColumn = sortColumn;
  size_t firstVisible = 0;
  std::unordered_set<wxString> selected;
  if (keepState)
  {
    firstVisible = GetVisibleRowsBegin();
    for (const wxString& uid : GetSelectedItemGuids())
      selected.insert(uid);
  }
  SetItemCount(0);
  m_VisibleItems.clear();
  m_Items = std::move(rows);

  CListBoxComponentArray order;
  order.reserve(m_Items.size());
  for (const auto& row : m_Items)
    order.push_back(row.get());
  CManagerRowOrder::Sort(order, sortColumn, m_Formats.date);
  // The owning array follows the sorted order.
  std::unordered_map<const ListBoxComponent*, size_t> place;
  place.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    place.emplace(order[i], i);
  CListBoxComponentRows sorted(m_Items.size());
  for (auto& row : m_Items)
  {
    const size_t at = place[row.get()];
    sorted[at] = std::move(row);
  }
  m_Items = std::move(sorted);

  SetFilter(keepState ? m_Filter : wxString());
  if (!keepState)
    return;
  DeselectAll();
  for (size_t i = 0; i < m_VisibleItems.size(); ++i)
    if (selected.count(m_VisibleItems[i]->m_Guid))
      Select(i, true);
  if (firstVisible < GetItemCount())
    ScrollToRow(firstVisible);
}

void CComponentListBox::SortList(int sortColumn)
{
  SetListItems(std::move(m_Items), true, sortColumn);
}

void CComponentListBox::ClearItems()
{
  SetItemCount(0);
  m_VisibleItems.clear();
  m_Items.clear();
}

void CComponentListBox::SetFilter(const wxString& filter)
{
  m_Filter = filter.Lower();
  m_VisibleItems.clear();
  m_VisibleItems.reserve(m_Items.size());
  // TODO: the search terms; until they come every row passes.
  for (const auto& row : m_Items)
    m_VisibleItems.push_back(row.get());
  SetItemCount(m_VisibleItems.size());
  RefreshAll();
}

void CComponentListBox::SetShowDescriptions(bool show)
{
  m_ShowDescriptions = show;
  RefreshAll();
}

void CComponentListBox::ToggleSelection()
{
  for (size_t i = 0; i < m_VisibleItems.size(); ++i)
    Select(i, !IsSelected(i));
}

void CComponentListBox::SelectDuplicates()
{
  DeselectAll();
  std::unordered_map<wxString, size_t> lastOf;
  for (size_t i = 0; i < m_VisibleItems.size(); ++i)
    lastOf[m_VisibleItems[i]->m_Summary.Lower()] = i;
  for (size_t i = 0; i < m_VisibleItems.size(); ++i)
    if (lastOf[m_VisibleItems[i]->m_Summary.Lower()] != i)
      Select(i, true);
}

wxString CComponentListBox::GetItemGuid(unsigned long index) const
{
  return index < m_VisibleItems.size() ? m_VisibleItems[index]->m_Guid : wxString();
}

wxArrayString CComponentListBox::GetSelectedItemGuids() const
{
  wxArrayString uids;
  unsigned long cookie = 0;
  for (int item = GetFirstSelected(cookie); item != wxNOT_FOUND; item = GetNextSelected(cookie))
    if (static_cast<size_t>(item) < m_VisibleItems.size())
      uids.Add(m_VisibleItems[item]->m_Guid);
  return uids;
}

wxArrayString CComponentListBox::GetAllItemGuids() const
{
  wxArrayString uids;
  for (const auto& row : m_Items)
    uids.Add(row->m_Guid);
  return uids;
}

const ListBoxComponent* CComponentListBox::GetShownRow(unsigned long index) const
{
  return index < m_VisibleItems.size() ? m_VisibleItems[index] : nullptr;
}

// ---- Layout ----

ManagerColumnMetrics CComponentListBox::Metrics(wxDC& dc) const
{
  ManagerColumnMetrics metrics;
  metrics.statusIcon = WidthOf(m_StatusNotStartedImage);
  metrics.priorityIcon = WidthOf(m_PriorityMediumImage);
  metrics.alarmIcon = WidthOf(m_AlarmImage);
  metrics.urlIcon = WidthOf(m_UrlImage);
  metrics.recurringIcon = WidthOf(m_RecurringImage);
  metrics.categoryLeft = WidthOf(m_CategoryLeftImage);
  metrics.categoryRight = WidthOf(m_CategoryRightImage);
  metrics.normalTextWidth = [&dc, this](const wxString& text) {
    dc.SetFont(m_NormalFont);
    return dc.GetTextExtent(text).GetWidth();
  };
  metrics.smallTextWidth = [&dc, this](const wxString& text) {
    dc.SetFont(m_SmallFont);
    return dc.GetTextExtent(text).GetWidth();
  };
  return metrics;
}

ManagerColumnWidths CComponentListBox::CalculateItemWidths(unsigned long index, bool cumulative,
                                                           std::vector<int>* tagEnds) const
{
  const ListBoxComponent* row = GetShownRow(index);
  if (!row)
    return ManagerColumnWidths{};
  wxClientDC dc(const_cast<CComponentListBox*>(this));
  return CComponentColumns::Widths(*row, GetSize().GetWidth(), Metrics(dc), cumulative, tagEnds);
}

int CComponentListBox::BaseHeight() const
{
  if (!m_TitleFont.IsOk() || !m_SmallFont.IsOk())
    return 10;
  return m_TitleFont.GetPixelSize().GetHeight() + m_SmallFont.GetPixelSize().GetHeight() + 15;
}

wxCoord CComponentListBox::OnMeasureItem(size_t index) const
{
  const int base = BaseHeight();
  const ListBoxComponent* row = GetShownRow(index);
  if (!row || !m_ShowDescriptions || row->m_Description.empty() || !IsSelected(index) || base == 10)
    return base;
  wxClientDC dc(const_cast<CComponentListBox*>(this));
  dc.SetFont(m_SmallFont);
  return base + dc.GetMultiLineTextExtent(row->m_Description).GetHeight() + 5;
}

// ---- Drawing ----

void CComponentListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t index) const
{
  const wxColour& fill = IsSelected(index) ? c_SelectedFill : c_RowFill;
  dc.SetPen(wxPen(fill, 1));
  dc.SetBrush(wxBrush(fill));
  dc.DrawRectangle(rect);
  dc.SetPen(wxPen(c_TopEdge, 1));
  dc.DrawLine(rect.x, rect.y, rect.x + rect.width - 1, rect.y);
  dc.SetPen(wxPen(c_BottomEdge, 1));
  dc.DrawLine(rect.x, rect.y + rect.height - 1, rect.x + rect.width - 1, rect.y + rect.height - 1);
}

void CComponentListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const
{
  const ListBoxComponent* row = GetShownRow(index);
  if (!row)
    return;
  const ManagerColumnWidths c = CComponentColumns::Widths(*row, GetSize().GetWidth(), Metrics(dc), false);
  const int height = BaseHeight();
  const int titleHeight = m_TitleFont.GetPixelSize().GetHeight();
  const int indent = row->m_Depth * 10 + 5;
  const int tx = rect.x + indent;

  dc.SetFont(m_TitleFont);
  wxString title = row->m_Summary;
  if (!row->m_Location.empty())
    title += L" (" + row->m_Location + L")";
  // A title is one line, whatever the item stores.
  title.Replace(L"\n", L" ");
  const bool cancelled = row->m_Status == ICAL_STATUS_CANCELLED;
  const bool past = cancelled || !CManagerRowOrder::IsLaterThanToday(*row, CClock::Now());
  DrawEllipsedText(dc, title, wxPoint(tx, rect.y + 5), c[MANAGER_COLUMN_TEXT] - indent, c_Emboss,
                   past ? c_TitlePast : c_TitleAhead, cancelled);

  dc.SetFont(m_SmallFont);
  DrawEllipsedText(dc, CManagerRowOrder::FormatDateString(*row, m_Formats), wxPoint(tx, rect.y + titleHeight + 7),
                   c[MANAGER_COLUMN_TEXT] - indent, c_DateLine, c_DateLine, false);

  int cx = rect.x + c[MANAGER_COLUMN_TEXT];
  const auto cell = [&](int x) { return wxRect(x, rect.y, 0, height); };
  DrawIcon(dc, StatusImage(row->m_Status), cell(cx));
  cx += c[MANAGER_COLUMN_STATUS];
  DrawIcon(dc, PriorityImage(row->m_Priority), cell(cx));
  cx += c[MANAGER_COLUMN_PRIORITY];
  if (!row->m_AlarmTexts.IsEmpty())
  {
    const wxDateTime now = CClock::Now();
    const bool snoozed = row->m_SnoozeTime.IsValid() && row->m_SnoozeTime > now;
    DrawIcon(dc, snoozed ? m_SnoozedImage : row->m_DismissTime.IsValid() ? m_DismissedAlarmImage : m_AlarmImage,
             cell(cx));
    cx += c[MANAGER_COLUMN_ALARM];
  }
  if (!row->m_Url.empty())
  {
    DrawIcon(dc, m_UrlImage, cell(cx));
    cx += c[MANAGER_COLUMN_URL];
  }
  if (row->m_Frequency != ListBoxComponent::c_NoRecurrence)
  {
    dc.SetTextForeground(c_RecurrenceText);
    DrawIcon(dc, m_RecurringImage, cell(cx));
    DrawText(dc, CManagerRowOrder::GetRecurrenceText(*row), cell(cx + WidthOf(m_RecurringImage) + 5));
    cx += c[MANAGER_COLUMN_RECURRENCE];
  }
  for (const wxString& category : row->m_Categories)
    cx += DrawCategory(dc, category, cell(cx));

  if (!m_ShowDescriptions || row->m_Description.empty())
    return;
  if (IsSelected(index))
  {
    dc.SetTextForeground(c_DateLine);
    dc.SetFont(m_SmallFont);
    dc.DrawText(row->m_Description, tx, rect.y + titleHeight + 7 + titleHeight + 2);
  }
  else if (m_ArrowDownImage.IsOk())
  {
    dc.DrawBitmap(m_ArrowDownImage, rect.width / 2 - m_ArrowDownImage.GetWidth() / 2,
                  rect.y + height - 2 - m_ArrowDownImage.GetHeight(), false);
  }
}

void CComponentListBox::DrawEllipsedText(wxDC& dc, wxString text, wxPoint at, int maxWidth, const wxColour& light,
                                         const wxColour& dark, bool strike) const
{
  wxSize extent = dc.GetTextExtent(text);
  if (extent.GetWidth() > maxWidth)
  {
    // One character at a time from the end: titles are short, and a
    // binary search would need the same measuring near the end anyway.
    do
    {
      text.Trim(true);
      if (!text.empty())
        text.RemoveLast();
      extent = dc.GetTextExtent(text + L"...");
    } while (!text.empty() && extent.GetWidth() > maxWidth);
    text += L"...";
  }
  const int strikeY = at.y + extent.GetHeight() / 2;
  dc.SetTextForeground(light);
  dc.DrawText(text, at);
  if (strike)
  {
    dc.SetPen(wxPen(light, 1));
    dc.DrawLine(at.x, strikeY + 1, at.x + extent.GetWidth(), strikeY + 1);
  }
  if (dark == light)
    return;
  dc.SetTextForeground(dark);
  dc.DrawText(text, at.x, at.y - 1);
  if (strike)
  {
    dc.SetPen(wxPen(dark, 1));
    dc.DrawLine(at.x, strikeY, at.x + extent.GetWidth(), strikeY);
  }
}

int CComponentListBox::DrawIcon(wxDC& dc, const wxBitmap& image, const wxRect& rect) const
{
  if (!image.IsOk())
    return 0;
  dc.DrawBitmap(image, rect.x, rect.y + rect.height / 2 - image.GetHeight() / 2, false);
  return image.GetWidth() + 5;
}

int CComponentListBox::DrawText(wxDC& dc, const wxString& text, const wxRect& rect) const
{
  dc.SetFont(m_NormalFont);
  const wxSize extent = dc.GetTextExtent(text);
  dc.DrawText(text, rect.x, rect.y + rect.height / 2 - extent.GetHeight() / 2);
  return extent.GetWidth() + 5;
}

int CComponentListBox::DrawCategory(wxDC& dc, const wxString& name, const wxRect& rect) const
{
  dc.SetFont(m_SmallFont);
  const wxSize extent = dc.GetTextExtent(name);
  const int top = rect.y + rect.height / 2 - HeightOf(m_CategoryLeftImage) / 2;
  if (m_CategoryLeftImage.IsOk())
    dc.DrawBitmap(m_CategoryLeftImage, rect.x, top, false);
  const int bx = rect.x + WidthOf(m_CategoryLeftImage);
  dc.SetPen(wxPen(c_TagBody, 1));
  dc.SetBrush(wxBrush(c_TagBody));
  dc.DrawRectangle(bx, top, extent.GetWidth(), HeightOf(m_CategoryRightImage));
  if (m_CategoryRightImage.IsOk())
    dc.DrawBitmap(m_CategoryRightImage, bx + extent.GetWidth(), top, false);
  const int ty = top + HeightOf(m_CategoryLeftImage) / 2 - extent.GetHeight() / 2;
  dc.SetTextForeground(c_TagShadow);
  dc.DrawText(name, bx, ty + 1);
  dc.SetTextForeground(c_TagText);
  dc.DrawText(name, bx, ty);
  return extent.GetWidth() + WidthOf(m_CategoryLeftImage) + WidthOf(m_CategoryRightImage) + 5;
}

const wxBitmap& CComponentListBox::StatusImage(int status) const
{
  switch (status)
  {
    case ICAL_STATUS_COMPLETED: return m_StatusCompletedImage;
    case ICAL_STATUS_NEEDSACTION: return m_StatusNotStartedImage;
    case ICAL_STATUS_CANCELLED: return m_StatusCancelledImage;
    case ICAL_STATUS_INPROCESS: return m_StatusInProgressImage;
    default: return m_NoImage;
  }
}

const wxBitmap& CComponentListBox::PriorityImage(int priority) const
{
  if (priority == 0)
    return m_NoImage;
  if (priority == 5)
    return m_PriorityMediumImage;
  return priority > 5 ? m_PriorityLowImage : m_PriorityHighImage;
}
