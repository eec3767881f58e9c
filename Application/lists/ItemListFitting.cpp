// Rows whose size the layout guessed, fitted after it: in slices from a
// timer, or at once where their place is needed.
#include "lists/ItemList.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/timer.h>

#include "windows/ItemGroupScroll.h"
#include "windows/WindowContainer.h"

namespace
{
// Rows guessed at the layout are fitted in slices of this many
// milliseconds, this far apart: the window stays quick to answer between
// them.
constexpr long c_FitSliceMs = 8;
constexpr int c_FitGapMs = 12;
// Fit at least this far down whatever the displays are.
constexpr int c_LeastEagerHeight = 2048;

}  // namespace

class CItemList::ListTimer : public wxTimer
{
 public:
  ListTimer(CItemList& list, void (CItemList::*notify)()) : m_List(list), m_Notify(notify) {}
  void Notify() override { (m_List.*m_Notify)(); }

 private:
  CItemList& m_List;
  void (CItemList::*m_Notify)();
};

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
  CListRowModel& model = m_RowModels[index];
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
  model.placement = CListRowPlacement(row);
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
  CListRowModel& model = m_RowModels[index];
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
    m_FitTimer = std::make_unique<ListTimer>(*this, &CItemList::OnFitTimer);
  m_FitTimer->StartOnce(c_FitGapMs);
}

void CItemList::ScheduleFreeSpent()
{
  // Without an application no loop runs the timer: the next build frees
  // what is left.
  if (!wxTheApp)
    return;
  if (!m_SpentTimer)
    m_SpentTimer = std::make_unique<ListTimer>(*this, &CItemList::FreeSpent);
  // Soon, but in a turn of its own.
  constexpr int c_SpentGapMs = 50;
  m_SpentTimer->StartOnce(c_SpentGapMs);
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
