// RecurrenceForm: what the editors' repeat controls hold, free of any
// window, and the two conversions between it and an RRULE anchored at the
// item's start (an event's DTSTART, a task's DUE). A value type; reads the
// process's local zone, so GUI thread in practice.
#pragma once

#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

// The start a rule is anchored at and how it is stored.
struct RecurrenceAnchor
{
  wxDateTime m_Start;  // local
  bool m_AllDay = false;
  // The start is stored in UTC, so the days a rule names (a weekly rule's
  // weekdays, a yearly rule's date) are its UTC days, which differ from the
  // local ones when local midnight lies between them.
  bool m_UtcDays = false;
  // Reading: the zone of an UNTIL time given without one; null is UTC.
  // Not owned.
  icaltimezone* m_Zone = nullptr;
};

struct RecurrenceForm
{
  // In the order of the frequency list.
  enum Frequency
  {
    FREQUENCY_DAILY = 0,
    FREQUENCY_WEEKLY = 1,
    FREQUENCY_MONTHLY = 2,
    FREQUENCY_YEARLY = 3
  };
  // In the order of the monthly options; the anchor gives the day and weekday.
  enum Monthly
  {
    MONTHLY_NONE = -1,
    MONTHLY_DAY_OF_MONTH = 0,
    MONTHLY_NTH_WEEKDAY = 1,
    MONTHLY_LAST_WEEKDAY = 2,
    MONTHLY_FIRST_WORKING_DAY = 3,
    MONTHLY_LAST_WORKING_DAY = 4,
    MONTHLY_LAST_DAY = 5
  };
  enum End
  {
    END_NEVER = 0,
    END_COUNT = 1,
    END_UNTIL = 2
  };

  bool m_Repeat = false;
  int m_Frequency = FREQUENCY_DAILY;
  int m_Interval = 1;  // below 1 is written as 1
  // Bit d: weekday d (0 Sunday .. 6 Saturday) in local days. Reading only
  // ever adds days: the anchor's own day is ticked by the editor.
  int m_Weekdays = 0;
  int m_Monthly = MONTHLY_NONE;
  int m_End = END_NEVER;
  int m_Count = 0;
  wxDateTime m_Until;  // local; only its date counts when written
  // Reading: the rule's text when the form cannot show all of it (an
  // HOURLY rule, BYHOUR, BYMONTHDAY=1,15, ...), else "". Such a rule is
  // kept as stored until the user changes the repeat controls.
  wxString m_Unshown;

  // The form showing `rule`. An unknown frequency leaves m_Repeat false and
  // the rest as defaulted.
  static RecurrenceForm FromRule(const icalrecurrencetype& rule, const RecurrenceAnchor& anchor);
  // The rule of the form, whatever m_Repeat says. UNTIL is a date for
  // all-day items, else the UTC end of the until day.
  icalrecurrencetype ToRule(const RecurrenceAnchor& anchor) const;
  // The day after `date` on which the form's rule, started on that day as
  // an all-day series, falls again; invalid when the series ends there.
  wxDateTime NextOccurrence(const wxDateTime& date) const;

  // The component's EXDATEs in order as local times; a date is its local
  // midnight, a time without zone or TZID is taken as UTC.
  static std::vector<wxDateTime> ReadExceptions(icalcomponent* component);
  // Adds an EXDATE per entry: its date when asDate, else the entry's day at
  // the anchor's local time of day, written in UTC.
  static void WriteExceptions(icalcomponent* component, const std::vector<wxDateTime>& dates,
                              const wxDateTime& anchor, bool asDate);
};
