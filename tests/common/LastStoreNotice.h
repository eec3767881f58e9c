// The calendar store's last change notice, as the program's windows hear
// it: what the last flush or removal touched. Registered for as long as it
// lives; GUI thread.
#pragma once

#include "model/CalendarManager.h"
#include "model/CalendarObserver.h"

struct CLastStoreNotice : CCalendarObserver
{
  explicit CLastStoreNotice(CCalendarManager& store) : m_Registration(store.AddObserver(this)) {}
  void OnCalendarsChanged(const CStoreChange& change) override { m_Change = change; }
  void OnComponentRemoved(const wxString&, const CStoreChange& change) override { m_Change = change; }
  CStoreChange m_Change;
  CCalendarObserverRegistration m_Registration;
};
