/*
 * Builds the manager's rows in slices: Continue lists the store's items once, then reads them
 * batch by batch until the budget is spent. Between slices, m_Next marks the place in the listing
 * and m_Unfilled the place in the rows. A store change resets both, so Take belongs right after a
 * Continue that returned true.
 */
#include "model/ManagerRowBuild.h"

#include "model/CalendarManager.h"

CManagerRowBuild::CManagerRowBuild(CCalendarManager& store, CAlarmManager& alarms, bool tasks, int showMode,
                                   bool filled)
    : m_Builder(store, alarms), m_Store(store), m_Tasks(tasks),
      m_Current(showMode == MANAGER_SHOW_CURRENT || showMode == MANAGER_SHOW_UPCOMING),
      m_Upcoming(showMode == MANAGER_SHOW_UPCOMING), m_Filled(filled)
{
  // Any other mode has no rows, as BuildKeys gives none.
  const bool known =
      showMode == MANAGER_SHOW_ORIGINAL || showMode == MANAGER_SHOW_CURRENT || showMode == MANAGER_SHOW_UPCOMING;
  // With an unknown mode the empty listing counts as read, so Continue answers true at once.
  m_Listed = !known;
  if (known)
    m_Registration = store.AddObserver(this);
}

CManagerRowBuild::~CManagerRowBuild() = default;

bool CManagerRowBuild::Continue(std::chrono::milliseconds budget)
{
  if (!m_Listed)
  {
    m_Listing = m_Builder.List(m_Tasks);
    m_Rows.reserve(m_Listing.size());
    if (m_Filled && !m_Texts)
      m_Texts = std::make_unique<CManagerRowBuilder::SharedTexts>();
    m_Listed = true;
  }
  const auto until = std::chrono::steady_clock::now() + budget;
  // Rows filled between looks at the clock.
  constexpr size_t c_FillBatch = 16;
  do
  {
    if (m_Filled && m_Unfilled < m_Rows.size())
    {
      // 40 key-only rows take rounds of 16, 16 and 8, with a look at the clock after each.
      for (const size_t end = std::min(m_Rows.size(), m_Unfilled + c_FillBatch); m_Unfilled < end; ++m_Unfilled)
        m_Builder.Fill(*m_Rows[m_Unfilled]);
      continue;
    }
    if (m_Next >= m_Listing.size())
      return true;
    // Advances by entries read, not rows added: the upcoming mode leaves items out.
    m_Next += m_Builder.AddRows(m_Listing, m_Next, m_Tasks, m_Current, m_Upcoming, m_Texts.get(), m_Rows);
    if (m_Filled)
      m_Unfilled = m_Rows.size();
  } while (std::chrono::steady_clock::now() < until);
  return m_Next >= m_Listing.size() && (!m_Filled || m_Unfilled >= m_Rows.size());
}

CListBoxComponentRows CManagerRowBuild::Take()
{
  m_Registration = CCalendarObserverRegistration();
  // Whole rows asked for after the last slice.
  if (m_Filled)
    for (; m_Unfilled < m_Rows.size(); ++m_Unfilled)
      m_Builder.Fill(*m_Rows[m_Unfilled]);
  // Linked only now, since a parent's row may come in a later slice than its sub-task's.
  if (m_Tasks)
    CManagerRowBuilder::LinkParents(m_Rows);
  m_Listing.clear();
  return std::move(m_Rows);
}

void CManagerRowBuild::RequireFilled()
{
  if (m_Filled)
    return;
  // m_Unfilled has stayed 0 until now, so filling begins at the first row.
  m_Filled = true;
  m_Texts = std::make_unique<CManagerRowBuilder::SharedTexts>();
}

void CManagerRowBuild::OnCalendarsChanged(const CStoreChange& change)
{
  if (!change.IsEmpty())
    StartOver();
}

void CManagerRowBuild::OnComponentRemoved(const wxString& /*uid*/, const CStoreChange& /*change*/)
{
  StartOver();
}

void CManagerRowBuild::StartOver()
{
  // Further changes before the next slice find nothing built and count as no new restart.
  if (!m_Listed)
    return;
  ++m_Restarts;
  m_Listed = false;
  m_Listing.clear();
  m_Next = 0;
  m_Unfilled = 0;
  m_Rows.clear();
}
