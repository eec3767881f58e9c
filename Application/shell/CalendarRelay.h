// CCalendarRelay: passes the calendar store's change notices on to the
// windows that show the store: one redraw of the skin windows, gathered by
// the application over a turn of the event loop however many notices come,
// the alarm window of the loaded skins, and the manager window (by a queued
// refresh request). Owned by the application object next to the store it
// listens to; GUI thread.
#pragma once

#include "model/CalendarObserver.h"

class CCalendarManager;
class CPlumetra;

class CCalendarRelay : public CCalendarObserver
{
public:
  // The skins and redraws are `app`'s, as they are at each notice.
  CCalendarRelay(CCalendarManager& store, CPlumetra& app);

  void OnCalendarsChanged(const CStoreChange& change) override;
  void OnComponentRemoved(const wxString& uid, const CStoreChange& change) override;

private:
  CPlumetra& m_App;
  CCalendarObserverRegistration m_Registration;
};
