// CalendarComponent: one event or task held by the component store, with the
// calendars that hold it and its computed alarms. Owned by CCalendarManager;
// created on any thread by AddComponent, afterwards read and changed on the
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/longlong.h>
#include <wx/string.h>

#include "util/IcalHandles.h"
#include "model/ModelTypes.h"

// One computed alarm of a record.
struct ComponentAlarm
{
  wxDateTime m_Time;  // when it is due; invalid when it has no further time
  int m_Offset = 0;   // seconds from the occurrence's start (events) or due (tasks); negative: before
  wxString m_Sound;   // sound file of the VALARM; empty for the default sound
  bool m_NoSound = false;
};

class CalendarComponent
{
public:
  CalendarComponent() = default;
  explicit CalendarComponent(IcalComponentPtr component);
  ~CalendarComponent();

  CalendarComponent(const CalendarComponent&) = delete;
  CalendarComponent& operator=(const CalendarComponent&) = delete;

  // " (35)" or " (35th)" (the user's "AddYearsForCategories") for an item in
  // one of the user's anniversary categories ("AddYearsCategoryList", or a
  // calendar's visual category), counted up to the occurrence shown on
  // `date`; empty otherwise.
  wxString GetYearsFromStart(const wxDateTime& date);

  IcalComponentPtr m_Component;  // the VEVENT or VTODO itself
  CHandlerArray m_Handlers;      // not owned
  int m_Flags = 0;               // mode bits of the change being applied; 0 outside a flush
  std::vector<std::unique_ptr<ComponentAlarm>> m_Alarms;
  // Start (events) or due (tasks) of the occurrence the next alarm belongs to.
  wxDateTime m_AlarmBaseTime;
  // The occurrence matched by the last day query and its length in ms.
  wxDateTime m_OccurrenceStart;
  wxLongLong_t m_OccurrenceDuration = 0;
};
