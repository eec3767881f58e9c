// CManagerRowBuild: the rows CManagerRowBuilder::BuildKeys (or Build, when
// filled) gives, built a slice at a time so that a large store's rows never
// hold the GUI thread for long. Between slices the store may change: the
// build hears it as one of the store's observers and starts over, so the
// rows it hands over are those of the store as it is when the last slice
// ends. Made, run and ended on the GUI thread; the store and the alarm
// manager must outlive it.
#pragma once

#include <chrono>
#include <memory>

#include "model/CalendarObserver.h"
#include "model/ManagerRowBuilder.h"

class CManagerRowBuild : private CCalendarObserver
{
 public:
  // `showMode` as for BuildKeys; `filled`: every row whole, as Build makes
  // them.
  CManagerRowBuild(CCalendarManager& store, CAlarmManager& alarms, bool tasks, int showMode, bool filled);
  ~CManagerRowBuild() override;
  CManagerRowBuild(const CManagerRowBuild&) = delete;
  CManagerRowBuild& operator=(const CManagerRowBuild&) = delete;

  // Builds rows for about `budget`, and at least one batch of them; true
  // once every row is built.
  bool Continue(std::chrono::milliseconds budget);
  // The rows once Continue answered true (task rows linked, and whole
  // after RequireFilled); the build is spent then.
  CListBoxComponentRows Take();
  // From now on every row is built whole, and the next slices first fill
  // those built with their keys only: a search or a sort by a text asked
  // for meanwhile reads them all.
  void RequireFilled();
  bool IsFilled() const { return m_Filled; }
  // How many times the build started over after a change of the store.
  int GetRestarts() const { return m_Restarts; }

 private:
  void OnCalendarsChanged(const CStoreChange& change) override;
  void OnComponentRemoved(const wxString& uid, const CStoreChange& change) override;
  // Drops what was built: the listing may name items that are gone.
  void StartOver();

  const CManagerRowBuilder m_Builder;
  CCalendarManager& m_Store;
  const bool m_Tasks, m_Current, m_Upcoming;
  bool m_Filled;
  size_t m_Unfilled = 0;  // rows before this were built whole, or filled since
  std::unique_ptr<CManagerRowBuilder::SharedTexts> m_Texts;  // the filled rows'
  bool m_Listed = false;   // m_Listing holds the store's items as they are
  CComponentEntries m_Listing;
  size_t m_Next = 0;       // the first entry of m_Listing not yet read
  CListBoxComponentRows m_Rows;
  int m_Restarts = 0;
  CCalendarObserverRegistration m_Registration;
};
