// CCalendarRelay: passes the calendar store's change notices on to the
// windows that show the store: the alarm window of the loaded skins, and the
// manager window (by a queued refresh request). Owned by the application
// object next to the store it listens to; GUI thread.
#pragma once

#include <memory>

#include "model/CalendarObserver.h"

class CCalendarManager;
struct SkinData;

class CCalendarRelay : public CCalendarObserver
{
public:
  // `skins` is the owner's member: the skin set in it at each notice counts.
  CCalendarRelay(CCalendarManager& store, const std::unique_ptr<SkinData>& skins);

  void OnCalendarsChanged() override;
  void OnComponentRemoved(const wxString& uid) override;

private:
  const std::unique_ptr<SkinData>& m_Skins;
  CCalendarObserverRegistration m_Registration;
};
