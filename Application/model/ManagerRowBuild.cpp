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
  do
  {
    if (m_Next >= m_Listing.size())
      return true;
    m_Next += m_Builder.AddRows(m_Listing, m_Next, m_Tasks, m_Current, m_Upcoming, m_Texts.get(), m_Rows);
  } while (std::chrono::steady_clock::now() < until);
  return m_Next >= m_Listing.size();
}

CListBoxComponentRows CManagerRowBuild::Take()
{
  m_Registration = CCalendarObserverRegistration();
  if (m_Tasks)
    CManagerRowBuilder::LinkParents(m_Rows);
  m_Listing.clear();
  return std::move(m_Rows);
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
  if (!m_Listed)
    return;
  ++m_Restarts;
  m_Listed = false;
  m_Listing.clear();
  m_Next = 0;
  m_Rows.clear();
}
