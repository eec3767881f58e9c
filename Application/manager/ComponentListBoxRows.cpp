// CComponentListBox's rows: handed over or built beside the event loop,
// filled, sorted, ranked ahead and dropped.
#include "manager/ComponentListBox.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include <wx/weakref.h>

#include "util/WorkerCall.h"

struct CComponentListBox::DroppedRows
{
  CListBoxComponentRows items;
  std::unique_ptr<CManagerSortKeys> keys;
  std::vector<ManagerSearchTexts> searchTexts;
};

// A worker that ranks ahead from the rows' texts and the list share it:
// rows the list drops before the worker is done are left to the worker to
// free, once it no longer reads them.
struct CComponentListBox::RowReader
{
  std::mutex lock;
  bool done = false;
  std::shared_ptr<DroppedRows> left;
};

CComponentListBox::~CComponentListBox()
{
  // Rows a worker still reads go when it is done; otherwise here, with the
  // window.
  auto dropped = std::make_shared<DroppedRows>();
  dropped->items = std::move(m_Items);
  LeaveToReader(dropped);
}

bool CComponentListBox::LeaveToReader(std::shared_ptr<DroppedRows>& dropped)
{
  const std::shared_ptr<RowReader> reader = std::move(m_RowReader);
  if (!reader)
    return false;
  const std::lock_guard<std::mutex> hold(reader->lock);
  if (reader->done)
    return false;
  reader->left = std::move(dropped);
  return true;
}

void CComponentListBox::SetListItems(CListBoxComponentRows rows, bool keepState, int sortColumn,
                                     CManagerRowFill fill)
{
  CancelBuild();
  c_SortColumn = sortColumn;
  if (!keepState)
    m_Filter.clear();
  TakeRows(std::move(rows), nullptr, nullptr, nullptr, keepState, std::move(fill));
}

void CComponentListBox::BuildListItems(RowBuildMaker make, bool keepState, int sortColumn, CManagerRowFill fill,
                                       std::function<void()> shown)
{
  CancelBuild();
  c_SortColumn = sortColumn;
  if (!keepState)
  {
    // Rows of another tab or mode are not shown meanwhile; a search typed
    // from now on is the one the new rows are shown under.
    DropRows();
    m_Filter.clear();
    RefreshAll();
  }
  m_Pending = std::make_unique<PendingRows>();
  // A sort by a text only a whole row holds reads every row whole anyway.
  m_Pending->build = make(SortReadsTexts(sortColumn));
  m_Pending->keepState = keepState;
  m_Pending->fill = std::move(fill);
  m_Pending->shown = std::move(shown);
  // The window paints what it has before the first slice.
  m_BuildTimer.StartOnce(c_BuildPauseMs);
}

void CComponentListBox::CancelBuild()
{
  ++m_BuildGeneration;
  m_BuildTimer.Stop();
  m_Pending.reset();
}

void CComponentListBox::ContinueBuild()
{
  if (!m_Pending || !m_Pending->build)
    return;
  // Short enough that keys and clicks arriving meanwhile are answered
  // within a frame or two.
  constexpr std::chrono::milliseconds c_Slice(20);
  if (!m_Pending->build->Continue(c_Slice))
  {
    m_BuildTimer.StartOnce(c_BuildPauseMs);
    return;
  }
  // The rows are the job's alone until they come back: their keys and
  // order are worked out beside the windows.
  struct SortJob
  {
    CListBoxComponentRows rows;
    bool filled = false;  // every row whole: it can be folded, and sorted by any text
    std::unique_ptr<CManagerSortKeys> keys;
    std::vector<size_t> order;
    bool ordered = false;
    std::vector<ManagerSearchTexts> searchTexts;
    int sortColumn = 0;
    wxString dateFormat;
  };
  auto job = std::make_shared<SortJob>();
  job->filled = m_Pending->build->IsFilled();
  job->rows = m_Pending->build->Take();
  m_Pending->build.reset();
  job->sortColumn = c_SortColumn;
  job->dateFormat = wxString(m_Formats.date.wc_str());
  worker_call::Run(
      [job] {
        CListBoxComponentArray places;
        places.reserve(job->rows.size());
        for (const auto& row : job->rows)
          places.push_back(row.get());
        job->keys = std::make_unique<CManagerSortKeys>(std::move(places));
        job->ordered = job->filled || !SortReadsTexts(job->sortColumn);
        if (job->ordered)
          job->order = job->keys->Order(job->sortColumn, job->dateFormat);
        if (job->filled)
          CManagerSearch::FoldMore(job->rows, job->rows.size(), job->searchTexts);
      },
      [job, list = wxWeakRef<CComponentListBox>(this), generation = m_BuildGeneration] {
        // A newer request, or the list gone, leaves these rows unshown.
        if (!list || list->m_BuildGeneration != generation || !list->m_Pending)
          return;
        std::unique_ptr<PendingRows> pending = std::move(list->m_Pending);
        list->TakeRows(std::move(job->rows), std::move(job->keys),
                       job->ordered && job->sortColumn == c_SortColumn ? &job->order : nullptr,
                       job->filled ? &job->searchTexts : nullptr, pending->keepState, std::move(pending->fill));
        if (pending->shown)
          pending->shown();
      });
}

void CComponentListBox::TakeRows(CListBoxComponentRows rows, std::unique_ptr<CManagerSortKeys> keys,
                                 std::vector<size_t>* order, std::vector<ManagerSearchTexts>* searchTexts,
                                 bool keepState, CManagerRowFill fill)
{
  size_t firstVisible = 0;
  std::unordered_set<wxString> selected;
  if (keepState)
  {
    firstVisible = GetVisibleRowsBegin();
    if (GetSelectedCount() > 0)
      for (const wxString& uid : GetSelectedItemGuids())
        selected.insert(uid);
  }
  DropRows();
  m_Items = std::move(rows);
  m_Fill = std::move(fill);
  m_FillNext = m_Fill ? 0 : m_Items.size();
  if (searchTexts)
    m_SearchTexts = std::move(*searchTexts);
  m_SearchTexts.reserve(m_Items.size());

  if (keys)
    m_Keys = std::move(keys);
  else
  {
    CListBoxComponentArray places;
    places.reserve(m_Items.size());
    for (const auto& row : m_Items)
      places.push_back(row.get());
    m_Keys = std::make_unique<CManagerSortKeys>(std::move(places));
  }
  if (order)
    m_Order = std::move(*order);
  else
  {
    if (SortReadsTexts(c_SortColumn))
      FinishFill();
    m_Order = m_Keys->Order(c_SortColumn, m_Formats.date);
  }

  ApplyFilter(m_Filter);
  if (keepState)
  {
    // The rows are new: the selection follows them by UID.
    std::vector<char> flags(m_Items.size(), 0);
    if (!selected.empty())
      for (size_t place = 0; place < m_Items.size(); ++place)
        flags[place] = selected.count(m_Items[place]->m_Guid) ? 1 : 0;
    SelectPlaces(flags);
    if (firstVisible < GetItemCount())
      ScrollToRow(firstVisible);
  }
  RefreshAll();
  RenewHoverText();
  SortAhead();
}

void CComponentListBox::SortAhead()
{
  // Below this a first sort keeps well within a frame where it is asked.
  constexpr size_t c_AheadFrom = 10000;
  // A running one asks again when it ends: rows handed over or filled
  // meanwhile are seen to then.
  if (!m_Keys || m_Items.size() < c_AheadFrom || m_RankingAhead)
    return;
  // Filled rows no longer change: their texts may be read beside the GUI
  // thread, which only reads them too.
  const bool whole = m_FillNext >= m_Items.size();
  std::shared_ptr<CManagerSortKeys::Ahead> ahead = m_Keys->MakeAhead(whole, m_Formats.date);
  if (!ahead)
    return;
  std::shared_ptr<RowReader> reader;
  if (ahead->ReadsRows())
    reader = m_RowReader = std::make_shared<RowReader>();
  m_RankingAhead = true;
  worker_call::Run(
      [ahead, reader] {
        ahead->Work();
        if (!reader)
          return;
        std::shared_ptr<DroppedRows> left;
        {
          const std::lock_guard<std::mutex> hold(reader->lock);
          reader->done = true;
          left = std::move(reader->left);
        }
      },
      [ahead, list = wxWeakRef<CComponentListBox>(this)] {
        if (!list)
          return;
        list->m_RankingAhead = false;
        // Keys of rows handed over since refuse it.
        if (list->m_Keys)
          list->m_Keys->Adopt(*ahead);
        list->SortAhead();
      });
}

bool CComponentListBox::SortReadsTexts(int sortColumn)
{
  switch (CManagerRowOrder::KeyOf(sortColumn))
  {
    case MANAGER_SORT_START:
    case MANAGER_SORT_END:
    case MANAGER_SORT_SUMMARY: return false;
    default: return true;
  }
}

bool CComponentListBox::ContinueFill(std::chrono::milliseconds budget)
{
  // Rows between looks at the clock.
  constexpr size_t c_Batch = 64;
  const bool filling = m_FillNext < m_Items.size();
  const auto until = std::chrono::steady_clock::now() + budget;
  while (IsFilling())
  {
    const size_t end = std::min(m_Items.size(), m_FillNext + c_Batch);
    for (; m_FillNext < end; ++m_FillNext)
      if (!m_Items[m_FillNext]->m_Filled)
        m_Fill(*m_Items[m_FillNext]);
    // Filled rows are folded for the search too: folding every row at the
    // first keystroke held it for a tenth of a second at 100,000 rows.
    CManagerSearch::FoldMore(m_Items, std::min(m_FillNext, m_SearchTexts.size() + c_Batch), m_SearchTexts);
    if (std::chrono::steady_clock::now() >= until)
      break;
  }
  if (filling && m_FillNext >= m_Items.size())
    SortAhead();
  return IsFilling();
}

void CComponentListBox::FinishFill()
{
  for (; m_FillNext < m_Items.size(); ++m_FillNext)
    if (!m_Items[m_FillNext]->m_Filled)
      m_Fill(*m_Items[m_FillNext]);
}

void CComponentListBox::OnIdle(wxIdleEvent& event)
{
  event.Skip();
  // A slice stays well within a frame, so that keys and clicks arriving
  // during the fill are answered at once.
  constexpr std::chrono::milliseconds c_Slice(20);
  if (IsFilling() && ContinueFill(c_Slice))
    event.RequestMore();
}

void CComponentListBox::SortList(int sortColumn)
{
  c_SortColumn = sortColumn;
  // Rows still being built are built whole for a sort that reads them so.
  if (m_Pending && m_Pending->build && SortReadsTexts(sortColumn))
    m_Pending->build->RequireFilled();
  if (!m_Keys)
    return;
  const size_t firstVisible = GetVisibleRowsBegin();
  const std::vector<char> selected = SelectedPlaces();
  if (SortReadsTexts(sortColumn))
    FinishFill();
  m_Order = m_Keys->Order(sortColumn, m_Formats.date);
  DropRemoved(m_Order);
  ApplyFilter(m_Filter);
  SelectPlaces(selected);
  if (firstVisible < GetItemCount())
    ScrollToRow(firstVisible);
  RefreshAll();
  RenewHoverText();
  // The rows may have been filled for it just now.
  SortAhead();
}

void CComponentListBox::ClearItems()
{
  CancelBuild();
  DropRows();
  RenewHoverText();
}

void CComponentListBox::RemoveRows(const std::unordered_set<wxString>& uids)
{
  if (uids.empty())
    return;
  // The rows stay where they are in m_Items until the next rows come: the
  // sort keys and search texts refer to them by place.
  bool removed = false;
  for (size_t place = 0; place < m_Items.size(); ++place)
    if (uids.count(m_Items[place]->m_Guid))
    {
      if (m_Removed.empty())
        m_Removed.assign(m_Items.size(), 0);
      m_Removed[place] = 1;
      removed = true;
    }
  if (!removed)
    return;
  DropRemoved(m_Order);
  std::vector<size_t> shownNow = m_Visible;
  DropRemoved(shownNow);
  // As a search does: the toolkit keeps a selection by index.
  const std::vector<char> selected = SelectedAmong(m_Visible, shownNow);
  m_Visible = std::move(shownNow);
  SetItemCount(m_Visible.size());
  SelectPlaces(selected);
  RefreshAll();
  RenewHoverText();
}

void CComponentListBox::DropRemoved(std::vector<size_t>& order) const
{
  if (m_Removed.empty())
    return;
  order.erase(std::remove_if(order.begin(), order.end(), [this](size_t place) { return m_Removed[place] != 0; }),
              order.end());
}

void CComponentListBox::DropRows()
{
  // After a select all the toolkit counts every row as selected that it is
  // not told otherwise of, rows to come included.
  DeselectAll();
  SetItemCount(0);
  m_Visible.clear();
  m_Order.clear();
  m_Removed.clear();
  auto dropped = std::make_shared<DroppedRows>();
  dropped->items = std::move(m_Items);
  dropped->keys = std::move(m_Keys);
  dropped->searchTexts = std::move(m_SearchTexts);
  m_SearchTexts.clear();
  m_Items.clear();
  // Freeing 100,000 rows, their keys and search texts held the GUI thread
  // for tens of milliseconds at each change of the store: a large set is
  // freed on a thread of its own, or by the worker that still reads it.
  constexpr size_t c_FreedBeside = 10000;
  if (!LeaveToReader(dropped) && dropped->items.size() >= c_FreedBeside)
    worker_call::Run(
        [dropped] {
          dropped->keys.reset();
          std::vector<ManagerSearchTexts>().swap(dropped->searchTexts);
          CListBoxComponentRows().swap(dropped->items);
        },
        nullptr);
  m_Fill = nullptr;
  m_FillNext = 0;
}
