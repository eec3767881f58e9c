/*
 * Shows the manager's rows as a virtual list with a search, a multiple selection, drawn columns
 * and column menus. Rows lie in m_Items; m_Order holds their places in sort order and m_Visible
 * those the search lets through, so a list index must go through m_Visible to reach a row.
 * Selections are carried across a change as one flag per place, because the toolkit knows only
 * indexes. Drawing and pointer handling take their column widths from the same calculation, so
 * clicks match what is seen. User commands leave as queued events for the manager to act on.
 */
#include "manager/ComponentListBox.h"

#include <algorithm>
#include <unordered_map>

#include <libical/ical.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "util/Clock.h"
#include "util/ImageTools.h"
#include "util/TextShortening.h"
#include "windows/ContextMenu.h"
#include "windows/CustomEvent.h"

namespace
{
const wxColour c_RowFill(233, 233, 233);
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

// A picture that failed to load counts as 0 wide, so its column shrinks to the gap instead of
// failing.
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

// Takes only the hue from the system's selection colour and sets saturation and lightness itself.
// A pure blue (0, 0, 255) becomes a pale blue of roughly (194, 194, 242). A colour that is nearly
// grey or nearly black has no meaningful hue, so the default blue is used for it.
wxColour CComponentListBox::SelectedFill(const wxColour& selection)
{
  // A grey of 211 on rows of 233 could hardly be told apart; a hue can,
  // at a lightness that keeps the grey titles readable on it.
  constexpr double c_Saturation = 0.2;
  constexpr double c_Value = 0.95;
  constexpr double c_DefaultHue = 213.0 / 360.0;  // a calm blue
  double hue = c_DefaultHue;
  if (selection.IsOk())
  {
    const wxImage::HSVValue hsv =
        wxImage::RGBtoHSV(wxImage::RGBValue(selection.Red(), selection.Green(), selection.Blue()));
    if (hsv.saturation >= 0.15 && hsv.value >= 0.15)
      hue = hsv.hue;
  }
  const wxImage::RGBValue rgb = wxImage::HSVtoRGB(wxImage::HSVValue(hue, c_Saturation, c_Value));
  return wxColour(rgb.red, rgb.green, rgb.blue);
}

CComponentListBox::CComponentListBox(wxWindow* parent, int id)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxLB_MULTIPLE | wxBORDER_NONE),
      m_HoverTimer(this, c_HoverTimerId)
{
  m_BuildTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ContinueBuild(); });
  m_NormalFont = GetFont();
  // Held as the list's own: without them every paint's context asked the
  // toolkit for the list's default look, which makes a native list to read
  // it from each time.
  SetOwnFont(m_NormalFont);
  SetOwnForegroundColour(GetForegroundColour());
  m_TitleFont = m_NormalFont;
  // The casts drop the fraction: from a 9 point font the title stays at 9 and differs by its
  // weight alone, while the small font becomes 6.
  m_TitleFont.SetPointSize(static_cast<int>(m_NormalFont.GetPointSize() * 1.1));
  m_TitleFont.SetWeight(wxFONTWEIGHT_BOLD);
  m_SmallFont = m_NormalFont;
  m_SmallFont.SetPointSize(static_cast<int>(m_NormalFont.GetPointSize() * 0.7));
  // The toolkit measures a font's pixel size through a new screen context
  // each time it is asked, and every row's measuring and drawing asks.
  if (m_TitleFont.IsOk() && m_SmallFont.IsOk())
  {
    m_TitleHeight = m_TitleFont.GetPixelSize().GetHeight();
    m_SmallHeight = m_SmallFont.GetPixelSize().GetHeight();
  }
  LoadImages();
  SetBackgroundColour(c_RowFill);
  m_SelectedFill = SelectedFill(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
  // The fill is derived from a system colour and kept, so a theme change must derive it anew. Skip
  // lets other handlers and the toolkit see the change as well.
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
    m_SelectedFill = SelectedFill(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    RefreshAll();
    event.Skip();
  });

  // Bound handlers run before the toolkit's own table, which takes the
  // clicks and keys these pass on.
  Bind(wxEVT_MOTION, &CComponentListBox::OnMouseOver, this);
  Bind(wxEVT_LEFT_DOWN, &CComponentListBox::OnMouseDown, this);
  Bind(wxEVT_TIMER, &CComponentListBox::OnTimer, this, c_HoverTimerId);
  Bind(wxEVT_KEY_DOWN, &CComponentListBox::OnKeyDown, this);
  Bind(wxEVT_MENU, &CComponentListBox::OnMenu, this, ID_MANAGER_LIST_MENU_FIRST, ID_MANAGER_LIST_MENU_LAST);
  Bind(wxEVT_IDLE, &CComponentListBox::OnIdle, this);
}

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

// ---- Search and selection ----

void CComponentListBox::SetFilter(const wxString& filter)
{
  // Rows still being built are built whole for a search, and folded for
  // it beside the windows, instead of all at once when they are shown.
  if (m_Pending && m_Pending->build && !CManagerSearch(filter).ShowsAll())
    m_Pending->build->RequireFilled();
  // The toolkit keeps a selection by place: without this, a search would
  // leave selected whatever rows move into the selected places, and the
  // manager's delete would act on them.
  std::vector<size_t> shownBefore = std::move(m_Visible);
  // The old list was moved away first because its indexes are still the ones the toolkit's
  // selection refers to.
  m_Visible = Filtered(filter);
  if (m_Visible == shownBefore)
  {
    // The same rows in the same places: the toolkit's selection is still
    // right, and asking it row by row was most of such a keystroke.
    RefreshAll();
    return;
  }
  // This must run before SetItemCount: it asks the toolkit by the old indexes, which mean other
  // rows once the count and m_Visible have changed.
  const std::vector<char> selected = SelectedAmong(shownBefore, m_Visible);
  SetItemCount(m_Visible.size());
  SelectPlaces(selected);
  RefreshAll();
  RenewHoverText();
  // The rows may have been filled for it just now.
  SortAhead();
}

// Turns the toolkit's selection by index into one flag per place in m_Items. It expects the
// toolkit still to hold the selection that belongs to shownBefore.
std::vector<char> CComponentListBox::SelectedAmong(const std::vector<size_t>& shownBefore,
                                                   const std::vector<size_t>& shownNow) const
{
  std::vector<char> selected(m_Items.size(), 0);
  const size_t count = GetSelectedCount();
  if (count == 0)
    return selected;
  // With everything selected there is no need to ask row by row. Places no longer shown are
  // flagged too, which does no harm, as SelectPlaces looks only at shown rows.
  if (count == shownBefore.size())
  {
    for (const size_t place : shownBefore)
      selected[place] = 1;
    return selected;
  }
  // The toolkit answers a row's selection by a search of its own; only the
  // rows that stay shown are asked about, not every row shown before.
  constexpr size_t c_NotShown = SIZE_MAX;
  // The reverse of shownBefore, from place to old index. With {4, 1, 7} shown before and {7, 4}
  // now, place 7 has old index 2 and place 4 index 0, and just those two are asked about.
  std::vector<size_t> indexOf(m_Items.size(), c_NotShown);
  for (size_t index = 0; index < shownBefore.size(); ++index)
    indexOf[shownBefore[index]] = index;
  for (const size_t place : shownNow)
    if (indexOf[place] != c_NotShown && IsSelected(indexOf[place]))
      selected[place] = 1;
  return selected;
}

// Renews the shown rows without carrying the selection over or repainting; a caller that needs
// either must see to it, as SetFilter does.
void CComponentListBox::ApplyFilter(const wxString& filter)
{
  m_Visible = Filtered(filter);
  SetItemCount(m_Visible.size());
}

// Returns the places that pass the search, in sort order, and stores the search's own form of the
// text in m_Filter. A search that shows everything returns m_Order at once, without folding any
// text.
std::vector<size_t> CComponentListBox::Filtered(const wxString& filter)
{
  const CManagerSearch search(filter);
  m_Filter = search.GetText();
  if (search.ShowsAll())
    return m_Order;
  // m_SearchTexts runs parallel to m_Items, so a different size means that texts are still to be
  // made. The rows are filled first, since the texts are made from them.
  if (m_SearchTexts.size() != m_Items.size())
  {
    FinishFill();
    CManagerSearch::FoldMore(m_Items, m_Items.size(), m_SearchTexts);
  }
  // The texts are read in the order they lie in memory, not in sort
  // order: jumping between them cost the search four times as much.
  const wxDateTime now = CClock::Now();
  std::vector<char> passes(m_Items.size(), 0);
  for (size_t place = 0; place < m_Items.size(); ++place)
    passes[place] = search.Matches(*m_Items[place], m_SearchTexts[place], now) ? 1 : 0;
  // The flags are by place; walking m_Order restores the sort order. With the order {2, 0, 1} and
  // places 0 and 2 passing, the result is {2, 0}.
  std::vector<size_t> shown;
  for (const size_t place : m_Order)
    if (passes[place])
      shown.push_back(place);
  return shown;
}

std::vector<char> CComponentListBox::SelectedPlaces() const
{
  // With the same list as before and after, this simply reads the present selection into flags.
  return SelectedAmong(m_Visible, m_Visible);
}

// Makes the toolkit's selection match the flags. Adjoining rows are selected as one range: if the
// shown rows are flagged 0, 1, 1, 1, 0, a single SelectRange(1, 3) does it. The flags are indexed
// by place, so the vector must be as long as m_Items.
void CComponentListBox::SelectPlaces(const std::vector<char>& selected)
{
  DeselectAll();
  const size_t shown = m_Visible.size();
  for (size_t i = 0; i < shown;)
  {
    if (!selected[m_Visible[i]])
    {
      ++i;
      continue;
    }
    size_t last = i;
    while (last + 1 < shown && selected[m_Visible[last + 1]])
      ++last;
    SelectRange(i, last);
    i = last + 1;
  }
}

void CComponentListBox::SetShowDescriptions(bool show)
{
  m_ShowDescriptions = show;
  RefreshAll();
}

// Inverts the shown rows only; rows hidden by the search stay unselected.
void CComponentListBox::ToggleSelection()
{
  std::vector<char> selected = SelectedPlaces();
  for (const size_t place : m_Visible)
    selected[place] = !selected[place];
  SelectPlaces(selected);
}

// Selects all but the last shown row of every summary, ignoring letter case, in place of the
// previous selection. For "Tea", "Milk", "tea" the map keeps index 2 for "tea", so only the first
// row is selected. Rows hidden by the search do not count, and rows with empty summaries count as
// alike.
void CComponentListBox::SelectDuplicates()
{
  std::unordered_map<wxString, size_t> lastOf;
  for (size_t i = 0; i < m_Visible.size(); ++i)
    lastOf[m_Items[m_Visible[i]]->m_Summary.Lower()] = i;
  std::vector<char> selected(m_Items.size(), 0);
  for (size_t i = 0; i < m_Visible.size(); ++i)
    if (lastOf[m_Items[m_Visible[i]]->m_Summary.Lower()] != i)
      selected[m_Visible[i]] = 1;
  SelectPlaces(selected);
}

wxString CComponentListBox::GetItemGuid(unsigned long index) const
{
  return index < m_Visible.size() ? m_Items[m_Visible[index]]->m_Guid : wxString();
}

wxArrayString CComponentListBox::GetSelectedItemGuids() const
{
  wxArrayString uids;
  unsigned long cookie = 0;
  // The toolkit numbers rows by index in the shown list; the check keeps an index beyond m_Visible
  // from being read.
  for (int item = GetFirstSelected(cookie); item != wxNOT_FOUND; item = GetNextSelected(cookie))
    if (static_cast<size_t>(item) < m_Visible.size())
      uids.Add(m_Items[m_Visible[static_cast<size_t>(item)]]->m_Guid);
  return uids;
}

// Covers the rows hidden by the search too, in sort order, unlike GetSelectedItemGuids.
wxArrayString CComponentListBox::GetAllItemGuids() const
{
  wxArrayString uids;
  uids.Alloc(m_Order.size());
  for (const size_t place : m_Order)
    uids.Add(m_Items[place]->m_Guid);
  return uids;
}

// Gives null for an index that is not shown. The pointer leads into m_Items, so it must not be
// kept beyond a change of the rows.
const ListBoxComponent* CComponentListBox::GetShownRow(unsigned long index) const
{
  if (index >= m_Visible.size())
    return nullptr;
  // Whatever reads a shown row (drawing, measuring, the pointer) reads it
  // whole.
  ListBoxComponent& row = *m_Items[m_Visible[index]];
  // A row can be listed before its details are made; they are filled in here on first use, which
  // is why a const method may change the row.
  if (!row.m_Filled && m_Fill)
    m_Fill(row);
  return &row;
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
  // Both measuring functions hold a reference to dc, so the metrics must not outlive it. They also
  // leave their font set in it, so drawing code has to choose its own font after the widths are
  // worked out.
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

// Measures with a client context of its own, so it also works outside painting, as for the
// pointer. An index without a row gives all zeros and leaves tagEnds untouched.
ManagerColumnWidths CComponentListBox::CalculateItemWidths(unsigned long index, bool cumulative,
                                                           std::vector<int>* tagEnds) const
{
  const ListBoxComponent* row = GetShownRow(index);
  if (!row)
    return ManagerColumnWidths{};
  wxClientDC dc(const_cast<CComponentListBox*>(this));
  return CComponentColumns::Widths(*row, GetSize().GetWidth(), Metrics(dc), cumulative, tagEnds);
}

// Height of a row without its description: with a title font 18 and a small font 10 pixels high it
// is 18 + 10 + 15 = 43. The 10 returned for unusable fonts doubles as a mark that OnMeasureItem
// tests for.
int CComponentListBox::BaseHeight() const
{
  if (!m_TitleFont.IsOk() || !m_SmallFont.IsOk())
    return 10;
  return m_TitleHeight + m_SmallHeight + 15;
}

// Only a selected row with a description grows, and only while descriptions are on, so a row's
// height changes with its selection.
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
  // Painted before the row's content. The light top line and dark bottom line are drawn over the
  // fill, so they show on selected rows too.
  const wxColour& fill = IsSelected(index) ? m_SelectedFill : c_RowFill;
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
  // Plain widths, not edges: cx below adds them up as it moves from column to column, in the order
  // of the column enumeration.
  const ManagerColumnWidths c = CComponentColumns::Widths(*row, GetSize().GetWidth(), Metrics(dc), false);
  const int height = BaseHeight();
  const int titleHeight = m_TitleHeight;
  // Nested rows move right by 10 pixels a level, so depth 2 starts at 25. The same indent is taken
  // off the text width, or the title would run into the status column.
  const int indent = row->m_Depth * 10 + 5;
  const int tx = rect.x + indent;

  dc.SetFont(m_TitleFont);
  wxString title = row->m_Summary;
  if (!row->m_Location.empty())
    title += L" (" + row->m_Location + L")";
  // A title is one line, whatever the item stores.
  title.Replace(L"\n", L" ");
  const bool cancelled = row->m_Status == ICAL_STATUS_CANCELLED;
  // A cancelled item takes the paler title colour whatever its date, and is struck through as
  // well.
  const bool past = cancelled || !CManagerRowOrder::IsLaterThanToday(*row, CClock::Now());
  DrawEllipsedText(dc, title, wxPoint(tx, rect.y + 5), c[MANAGER_COLUMN_TEXT] - indent, c_Emboss,
                   past ? c_TitlePast : c_TitleAhead, cancelled);

  dc.SetFont(m_SmallFont);
  DrawEllipsedText(dc, CManagerRowOrder::FormatDateString(*row, m_Formats), wxPoint(tx, rect.y + titleHeight + 7),
                   c[MANAGER_COLUMN_TEXT] - indent, c_DateLine, c_DateLine, false);

  int cx = rect.x + c[MANAGER_COLUMN_TEXT];
  const auto cell = [&](int x) { return wxRect(x, rect.y, 0, height); };
  // Status and priority need no test: without a value their column is 0 wide and the picture
  // chosen is m_NoImage. The cell's width of 0 does not matter, since the drawing helpers read
  // only its position and height.
  DrawIcon(dc, StatusImage(row->m_Status), cell(cx));
  cx += c[MANAGER_COLUMN_STATUS];
  DrawIcon(dc, PriorityImage(row->m_Priority), cell(cx));
  cx += c[MANAGER_COLUMN_PRIORITY];
  if (!row->m_AlarmTexts.IsEmpty())
  {
    const wxDateTime now = CClock::Now();
    // A snooze still running comes before a dismissal, and both before the plain alarm picture;
    // once the snooze time has passed it no longer counts.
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
  // The description is drawn only where OnMeasureItem made room for it; other rows with one get a
  // small arrow at the bottom centre as a hint.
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

// Draws the text in the light colour and then in the dark one a pixel higher, which gives an
// embossed look; equal colours need one pass. The text is measured and shortened in the font the
// context holds, so the caller must set the font first.
void CComponentListBox::DrawEllipsedText(wxDC& dc, wxString text, wxPoint at, int maxWidth, const wxColour& light,
                                         const wxColour& dark, bool strike) const
{
  text = CTextShortening::Shorten(text, maxWidth,
                                  [&dc](const wxString& part) { return dc.GetTextExtent(part).GetWidth(); });
  const wxSize extent = dc.GetTextExtent(text);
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

// Centres the picture on the rectangle's height and returns the width used with its gap, or 0 when
// there is no picture.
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

// Draws a tag as left cap, filled body and right cap, with the name over its shadow. The returned
// width must equal CComponentColumns::TagWidth for the same name: clicks are matched to tags by
// those widths, and a difference would add up from tag to tag.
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
    // A status without a picture of its own still has its column, which then stays blank.
    default: return m_NoImage;
  }
}

// In iCalendar a lower number is more urgent and 0 means undefined: 1 to 4 get the high picture, 5
// the medium one, and 6 upwards the low one.
const wxBitmap& CComponentListBox::PriorityImage(int priority) const
{
  if (priority == 0)
    return m_NoImage;
  if (priority == 5)
    return m_PriorityMediumImage;
  return priority > 5 ? m_PriorityLowImage : m_PriorityHighImage;
}

// ---- Pointer, keys and column menus ----

int CComponentListBox::GetIndexFromPos(wxPoint at) const
{
  // Positions above or below the visible area are refused first, since the tooltip code passes the
  // pointer's place even when it has left the list.
  if (at.y < 0 || at.y >= GetClientSize().GetHeight())
    return -1;
  const int index = VirtualHitTest(at.y);
  return index >= 0 && static_cast<size_t>(index) < m_Visible.size() ? index : -1;
}

int CComponentListBox::GetTopCoordinateFromPos(wxPoint at) const
{
  const int index = GetIndexFromPos(at);
  return index < 0 ? -1 : GetItemRect(static_cast<size_t>(index)).GetTop();
}

// Gathers what lies under a point: index, row, column edges and zone. Off the rows, index is -1
// and row stays null, so callers test those before using the rest. The edges are cumulative
// because the zone is found by comparing them with x.
CComponentListBox::Hit CComponentListBox::HitAt(wxPoint at) const
{
  Hit hit;
  hit.index = GetIndexFromPos(at);
  if (hit.index < 0)
    return hit;
  hit.row = GetShownRow(static_cast<unsigned long>(hit.index));
  hit.edges = CalculateItemWidths(static_cast<unsigned long>(hit.index), true, &hit.tagEnds);
  hit.zone = CComponentListInput::ZoneAt(hit.edges, at.x);
  return hit;
}

wxPoint CComponentListBox::PointerPosition() const
{
  return ScreenToClient(wxGetMousePosition());
}

void CComponentListBox::SetPointerCursor(wxStockCursor cursor)
{
  // Motion events come in quick succession; the cursor is set only when it really changes.
  if (cursor == m_PointerCursor)
    return;
  m_PointerCursor = cursor;
  SetCursor(wxCursor(cursor));
}

void CComponentListBox::OnMouseOver(wxMouseEvent& event)
{
  const wxPoint at = event.GetPosition();
  // Starting the timer again restarts the wait, so the hover text comes only after the pointer has
  // rested. A motion event at the same spot must not put it off.
  if (at.x != m_LastMouseX || at.y != m_LastMouseY)
    m_HoverTimer.StartOnce(c_HoverDelay);
  m_LastMouseX = at.x;
  m_LastMouseY = at.y;
  const Hit hit = HitAt(at);
  SetPointerCursor(CComponentListInput::ShowsHand(hit.zone) ? wxCURSOR_HAND : wxCURSOR_ARROW);
}

void CComponentListBox::OnTimer(wxTimerEvent& /*event*/)
{
  SetHoverText();
}

void CComponentListBox::SetHoverText()
{
  // Where the pointer rests now: it may have left the list since it last moved.
  const Hit hit = HitAt(PointerPosition());
  const wxString text =
      hit.row ? CComponentListInput::HoverText(hit.zone, *hit.row, m_Formats, CClock::Now()) : wxString();
  // Setting the same text again is avoided, so a tooltip already up is not disturbed.
  if (text != GetToolTipText())
    SetToolTip(text);
}

void CComponentListBox::RenewHoverText()
{
  // Without a tooltip up nothing is made: one comes only after a rest.
  if (!GetToolTipText().empty())
    SetHoverText();
}

void CComponentListBox::OnMouseDown(wxMouseEvent& event)
{
  // The toolkit's click handling (the selection) runs after this, and after
  // a column menu has closed.
  event.Skip();
  const Hit hit = HitAt(event.GetPosition());
  if (!hit.row)
    return;
  switch (hit.zone)
  {
    case MANAGER_ZONE_CATEGORIES:
    {
      const int tag = CComponentListInput::CategoryAt(hit.edges, hit.tagEnds, *hit.row, event.GetPosition().x);
      // A click on a tag asks for a search by that category; a click in the column but beside the
      // tags gives a negative index and does nothing.
      if (tag >= 0)
        PostCommand(CUSTOM_EVENT_MANAGER_FILTER, L"category:" + hit.row->m_Categories[static_cast<size_t>(tag)], 0);
      break;
    }
    case MANAGER_ZONE_STATUS:
    case MANAGER_ZONE_PRIORITY:
    case MANAGER_ZONE_ALARM: OpenColumnMenu(hit, GetTopCoordinateFromPos(event.GetPosition())); break;
    default: break;
  }
}

void CComponentListBox::OpenColumnMenu(const Hit& hit, int top)
{
  const std::vector<ManagerMenuEntry> entries = CComponentListInput::ColumnMenu(hit.zone, *hit.row, CClock::Now());
  // Must be stored before the menu opens: OnMenu runs when an entry is chosen and knows the row by
  // this id alone.
  m_MenuGuid = hit.row->m_Guid;
  CContextMenu menu;
  for (const ManagerMenuEntry& entry : entries)
  {
    if (entry.id == wxID_SEPARATOR)
      menu.AppendSeparator();
    else
      CContextMenu::AppendMenuItem(&menu, entry.id, entry.label, entry.image, wxString(), false, nullptr);
  }
  // The row may be gone once the menu returns: nothing here reads it after.
  ShowColumnMenu(menu, wxPoint(CComponentListInput::ZoneLeft(hit.edges, hit.zone), top + 30));
}

void CComponentListBox::ShowColumnMenu(wxMenu& menu, const wxPoint& at)
{
  PopupMenu(&menu, at);
}

void CComponentListBox::OnMenu(wxCommandEvent& event)
{
  const int id = event.GetId();
  // Two sorts of entries share the id range: commands for the one row the menu was opened on, and
  // entries that set a search text.
  if (CComponentListInput::IsRowCommand(id))
  {
    // The menu's row may have gone with a refresh while the menu was open.
    if (HoldsRow(m_MenuGuid))
      PostCommand(id == ID_MANAGER_RESET_COMPLETED ? CUSTOM_EVENT_MANAGER_RESET_STATUS
                                                   : CUSTOM_EVENT_MANAGER_RESET_ALARM,
                  m_MenuGuid, id);
    return;
  }
  // An id of the range that no menu offers would clear the search box.
  const wxString filter = CComponentListInput::MenuFilterText(id);
  if (!filter.empty())
    PostCommand(CUSTOM_EVENT_MANAGER_FILTER, filter, 0);
}

// Looks through all rows, those hidden by the search included. An empty id never matches, which
// covers the time before any menu was opened.
bool CComponentListBox::HoldsRow(const wxString& uid) const
{
  return !uid.empty() &&
         std::any_of(m_Items.begin(), m_Items.end(), [&uid](const auto& row) { return row->m_Guid == uid; });
}

void CComponentListBox::OnKeyDown(wxKeyEvent& event)
{
  switch (event.GetKeyCode())
  {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: PostCommand(CUSTOM_EVENT_MANAGER_EDIT, wxString(), 0); break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: PostCommand(CUSTOM_EVENT_MANAGER_DELETE, wxString(), 0); break;
    case 'A':
      if (event.ControlDown())
        SelectAllRows();
      break;
    default: break;
  }
  // Every key is passed on, handled or not, so the toolkit's own keys for moving and selecting
  // keep working.
  event.Skip();
}

void CComponentListBox::SelectAllRows()
{
  // SelectAll returns false when no row's selection changed; no event is sent then.
  if (!SelectAll())
    return;
  // The toolkit tells nobody of a selection it changes on its own; the
  // manager counts the selection and enables its commands by this event.
  wxCommandEvent changed(wxEVT_LISTBOX, GetId());
  unsigned long cookie = 0;
  InitEvent(changed, GetFirstSelected(cookie));
  ProcessWindowEvent(changed);
}

// Also runs for the event SelectAllRows makes. With Control held the whole list is redrawn, since
// the height and colours of rows depend on their selection.
void CComponentListBox::InitEvent(wxCommandEvent& event, int n)
{
  if (event.GetEventType() == wxEVT_LISTBOX && wxGetKeyState(WXK_CONTROL))
    RefreshAll();
  wxVListBox::InitEvent(event, n);
}

// The event is queued, not handled on the spot, so the manager acts after the current mouse, key
// or menu handler has returned. It may then replace the rows without pulling them from under that
// handler.
void CComponentListBox::PostCommand(int id, const wxString& text, int value)
{
  wxCommandEvent command(wxEVT_CUSTOM_EVENT, id);
  command.SetString(text);
  command.SetInt(value);
  GetEventHandler()->AddPendingEvent(command);
}
