#include "lists/ItemListTodo.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskManager.h"
#include "skin/Skin.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/RectUnion.h"
#include "util/CalendarDay.h"

namespace
{
using calendar_day::SameDay;
}  // namespace

// ---- Rows ----

bool CItemListTodo::AddGroupItems(SortableTodoItem* record, int level)
{
  if (!AddHeldRow(record, level))
  {
    std::unique_ptr<CItemGroupItem> row = FillGroupItemData(record);
    if (!row)
      return false;
    row->m_Depth = level;
    AddGroupItem(std::move(row));
    m_Components.Add(record->m_Component);
  }
  m_RowOfRecord[static_cast<size_t>(record - m_AllRecords.data())] = m_Groups.size() - 1;
  for (SortableTodoItem* child : record->m_Children)
    AddGroupItems(child, level + 1);
  return true;
}

bool CItemListTodo::AddHeldRow(SortableTodoItem* record, int level)
{
  const size_t place = static_cast<size_t>(record - m_AllRecords.data());
  if (m_HeldRowOf.empty() || m_HeldRowOf[place] == SIZE_MAX || !record->m_Component)
    return false;
  const size_t held = m_HeldRowOf[place];
  // The task is as it was: its text, reading and category looks are, and
  // the kind tells what the clock or its sub-tasks changed. Rows found
  // ahead were compared so then.
  if (!m_HeldRowsChecked)
  {
    const unsigned long kind = ChooseKind(record, record->m_Due, m_RowReadings[place], m_BuildNow);
    if (kind == c_NoKind || !HeldRowShows(held, kind, level, record->m_Text, record->m_Due))
      return false;
  }
  CItemList::AddHeldRow(held, record->m_GroupValue ? *record->m_GroupValue : wxVariant());
  m_Components.Add(record->m_Component);
  // As a row made anew takes it over; rows found ahead leave it to
  // FreeSpent, after this turn.
  if (!m_HeldRowsChecked)
    wxString().swap(record->m_Text);
  return true;
}

unsigned long CItemListTodo::ChooseKind(SortableTodoItem* record, const wxDateTime& due, const RowReading& reading,
                                        const wxDateTime& now)
{
  record->m_DueWatch = due;
  record->m_Overdue = false;
  int variant = VARIANT_NO_SUBTASKS;
  if (record->m_HasSubtasks)
    variant = GetTaskManager().AreSubtasksCollapsed(*record->m_Uid) ? VARIANT_COLLAPSED : VARIANT_EXPANDED;
  const auto has = [this](unsigned long kind) { return kind < m_GroupItems.size() && m_GroupItems[kind]; };
  // The kind's variant for the record's sub-tasks, else its plain template.
  const auto kindOf = [&](unsigned long kind) {
    if (has(kind + variant))
      return kind + variant;
    return has(kind) ? kind : c_NoKind;
  };

  unsigned long kind = c_NoKind;
  const int status = reading.status;
  if (status == ICAL_STATUS_CANCELLED || status == ICAL_STATUS_COMPLETED)
  {
    kind = kindOf(status == ICAL_STATUS_CANCELLED ? ROW_CANCELLED : ROW_COMPLETED);
    record->m_DueWatch = wxDateTime();
  }
  else if (due.IsValid() && due < now)
  {
    kind = kindOf(ROW_OVERDUE);
    record->m_Overdue = true;
  }
  if (kind == c_NoKind)
  {
    const int priority = reading.priority;
    if (priority >= 1 && priority <= 4)
      kind = kindOf(ROW_HIGH_PRIORITY);
    else if (priority == 5)
      kind = kindOf(ROW_MEDIUM_PRIORITY);
    else if (priority >= 6)
      kind = kindOf(ROW_LOW_PRIORITY);
  }
  if (kind == c_NoKind && m_Appearances.HasAppearance(ROW_DUE_TODAY) && SameDay(due, now))
    kind = kindOf(ROW_DUE_TODAY);
  if (kind == c_NoKind)
    kind = kindOf(ROW_ITEM);
  return kind;
}

std::unique_ptr<CItemGroupItem> CItemListTodo::ChooseRow(SortableTodoItem* record, unsigned long kind)
{
  const wxString& uid = *record->m_Uid;
  // Only a task listed more than once has further listings to count.
  const int ordinal =
      record->m_Shared ? m_Listings[std::wstring_view(uid.wx_str(), uid.length())]++ : 0;
  if (kind == c_NoKind)
    return nullptr;
  const wxString further = ordinal ? ListingKey(uid, ordinal) : wxString();
  // Dressed by FillGroupItemData, which replaces the kind's looks anyway.
  return CreateGroupItem(kind, ordinal ? further : uid, false);
}

std::unique_ptr<CItemGroupItem> CItemListTodo::FillGroupItemData(SortableTodoItem* record)
{
  // Records are made only of tasks with a component, and records prepared
  // ahead are dropped when the store changes: the task itself is not read
  // again, where its memory, long gone from the cache, was a tenth of the
  // rows' making.
  if (!record->m_Component)
    return nullptr;
  const wxDateTime due = record->m_Due;
  // The records are made with their readings, in one array each.
  const size_t place = static_cast<size_t>(record - m_AllRecords.data());
  RowReading& reading = m_RowReadings[place];
  const COwnedAppearanceItems* categoryLooks = m_RowLooks[place];
  std::unique_ptr<CItemGroupItem> row = ChooseRow(record, ChooseKind(record, due, reading, m_BuildNow));
  if (!row)
    return nullptr;

  const int priority = reading.priority;
  unsigned long priorityKind = 0;
  if (priority >= 1 && priority <= 4)
    priorityKind = ROW_HIGH_PRIORITY;
  else if (priority == 5)
    priorityKind = ROW_MEDIUM_PRIORITY;
  else if (priority >= 6)
    priorityKind = ROW_LOW_PRIORITY;
  const auto dress = [&]() {
    CAppearanceItemArray borrowed;
    if (categoryLooks)
      borrowed = BorrowAppearanceItems(*categoryLooks);
    COwnedAppearanceItems extra;
    if (priorityKind)
    {
      CAppearanceItemArray looks = m_Appearances.GetAppearances(priorityKind);
      extra = CAppearanceContainer::CombineAppearances(&borrowed, &looks, -1);
    }
    else
    {
      extra = CAppearanceContainer::CombineAppearances(&borrowed, nullptr, -1);
    }
    // The kind's own looks, not the row's: a re-used row still wears the
    // looks of its last build.
    CAppearanceItemArray own = m_Appearances.GetAppearances(row->m_Kind);
    CAppearanceItemArray added = BorrowAppearanceItems(extra);
    return CAppearanceContainer::CombineAppearances(&own, &added, -1);
  };
  // A row's looks follow its kind, its priority and its category looks
  // alone: made once per build for each, and worn by every such row.
  const unsigned long looksKey = row->m_Kind * 64 + priorityKind;
  if (categoryLooks)
  {
    auto made = m_CategoryRowLooks.try_emplace(std::make_pair(categoryLooks, looksKey));
    if (made.second)
      made.first->second = ShareLooks(dress());
    row->SetAppearance(made.first->second);
  }
  else
  {
    auto made = m_PlainLooks.try_emplace(looksKey);
    if (made.second)
      made.first->second = ShareLooks(dress());
    row->SetAppearance(made.first->second);
  }

  const int linkRoom = row->m_LinkRoom;
  const bool multiline = row->m_Multiline;
  row->AddLinkButton(reading.url ? *reading.url : wxString(), false);
  row->m_Multiline = m_BuildMultiline;
  // The text is fitted again when the room for it or its wrapping changed.
  if (row->m_LinkRoom != linkRoom || row->m_Multiline != multiline)
    row->SetText(wxString());
  // The row keeps the text from here on: a large list held it twice.
  TakeRowText(*row, record->m_Text);
  // Taken from the reading: a copy from the task's fields read memory long
  // gone from the cache, for every row.
  row->m_GUID.swap(reading.uid);
  row->m_Value = record->m_GroupValue ? *record->m_GroupValue : wxVariant();
  row->SetDate(due);
  return row;
}

void CItemListTodo::NumberFurtherListings()
{
  // Released rows count among a task's listings, though only rows still
  // made are kept for the next build.
  bool paired = m_Components.GetCount() == m_Groups.size();
  for (size_t i = 0; paired && i < m_Groups.size(); ++i)
    paired = RowGuid(i).empty() || m_Components[i];
  if (paired)
  {
    // The rows of one task share its record's pointer (only compared, it may
    // be gone): sorted by it, a task's rows lie together in row order.
    std::vector<std::pair<const CalendarComponent*, size_t>> rows;
    rows.reserve(m_Groups.size());
    for (size_t i = 0; i < m_Groups.size(); ++i)
      if (!RowGuid(i).empty())
        rows.emplace_back(m_Components[i], i);
    std::sort(rows.begin(), rows.end());
    for (size_t k = 1, ordinal = 0; k < rows.size(); ++k)
    {
      ordinal = rows[k].first == rows[k - 1].first ? ordinal + 1 : 0;
      if (ordinal && m_Groups[rows[k].second])
      {
        wxString& guid = m_Groups[rows[k].second]->m_GUID;
        guid = ListingKey(guid, static_cast<int>(ordinal));
      }
    }
    return;
  }
  std::unordered_map<wxString, int, CTextHash, wxStringEqual> listings;
  for (size_t i = 0; i < m_Groups.size(); ++i)
    if (!RowGuid(i).empty())
      if (const int ordinal = listings[RowGuid(i)]++)
        if (m_Groups[i])
          m_Groups[i]->m_GUID = ListingKey(m_Groups[i]->m_GUID, ordinal);
}

wxString CItemListTodo::ListingKey(const wxString& uid, int ordinal)
{
  // No UID holds a line break. Built by hand: a shared task's listings ask
  // for one each per build.
  wxString key;
  key.reserve(uid.length() + 4);
  key += uid;
  key += L'\n';
  key += std::to_wstring(ordinal);
  return key;
}

// ---- Drawing ----

wxRect CItemListTodo::Draw(wxImage& target, bool all)
{
  m_DropRow = nullptr;
  m_ParentCandidate = nullptr;
  m_DropDepth = 0;
  wxRect drawn;
  const wxRect image(target.GetSize());
  // A press or a drag holds rows by pointer: none is released under it.
  PrepareRows(image, !m_Armed && !m_Dragging);
  // The dragged row is known before the rows above it place the drop, even
  // on the first frame of a drag upwards.
  if (m_Dragging)
    for (size_t i = 0; i < m_Groups.size(); ++i)
      if (RowRect(i).Contains(m_PressPoint))
      {
        m_DragRow = Row(i);
        break;
      }
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    // Rows out of view are skipped; while dragging every row decides where
    // the drop goes, by its place alone when it is released.
    if (m_Groups[i] && m_Groups[i]->m_Rect.Intersects(image))
    {
      CItemGroupItem& row = *m_Groups[i];
      drawn = UniteRects(drawn, row.Draw(target, all));
      DrawProgress(row, target);
      drawn = UniteRects(drawn, row.DrawItemText(target));
    }
    if (m_Dragging)
      DrawDragFeedback(i, target);
  }
  return drawn;
}

void CItemListTodo::DrawProgress(CItemGroupItem& row, wxImage& target)
{
  if (!m_ProgressImage || row.m_GUID.empty())
    return;
  CCalendarManager& calendars = GetCalendars();
  CalendarComponent* task = calendars.GetComponent(row.m_GUID);
  if (!task || !task->m_Component)
    return;
  double fraction = 0;
  const int status = calendars.GetComponentStatus(task);
  if (status == ICAL_STATUS_COMPLETED)
  {
    fraction = 1;
  }
  else if (status == ICAL_STATUS_INPROCESS)
  {
    int percent = 0;
    if (!CUtil::GetProperty(task->m_Component.get(), ICAL_PERCENTCOMPLETE_PROPERTY, percent))
      return;
    fraction = std::min(1.0, std::max(0.0, percent / 100.0));
  }
  if (fraction <= 0)
    return;
  CItemImage& bar = *m_ProgressImage;
  bar.m_Window = m_Window;
  bar.m_Parent = nullptr;
  bar.Create(false);
  bar.CalculateWidth();
  bar.CalculateHeight();
  bar.CalculateX(row.m_Rect.width, nullptr);
  bar.CalculateY(row.m_Rect.height, nullptr);
  bar.Initialize(wxSize(row.m_Rect.width, row.m_Rect.height));
  bar.m_Rect.x += row.m_Rect.x;
  bar.m_Rect.y += row.m_Rect.y;
  bar.m_Rect.width = static_cast<int>(bar.m_Rect.width * fraction);
  bar.Draw(target, true);
}

