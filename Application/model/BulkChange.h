// BulkChange: what the bulk change dialog's ticked rows ask of every
// selected item, in stored terms, and its application to one item's copy.
// A value type the dialog fills; GUI thread (a status goes through the
// calendar store).
#pragma once

#include <optional>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

class CCalendarManager;

struct BulkChange
{
  enum TimeMode
  {
    TIME_KEEP,
    TIME_ABSOLUTE,
    TIME_RELATIVE,
    TIME_REMOVE
  };
  // In the order of the dialog's unit lists.
  enum ShiftUnit
  {
    SHIFT_MINUTES,
    SHIFT_HOURS,
    SHIFT_DAYS,
    SHIFT_MONTHS,
    SHIFT_YEARS
  };
  // In the order of the dialog's frequency list.
  enum Frequency
  {
    FREQUENCY_DAILY,
    FREQUENCY_WEEKLY,
    FREQUENCY_MONTHLY,
    FREQUENCY_YEARLY
  };

  struct TimeChange
  {
    int m_Mode = TIME_KEEP;
    wxDateTime m_At;          // absolute: local, or a date when m_DateOnly
    bool m_DateOnly = false;  // absolute
    int m_Amount = 0;         // relative, in m_Unit; negative moves back
    int m_Unit = SHIFT_MINUTES;
  };
  struct Status
  {
    int m_Status = 0;   // an icalproperty_status
    int m_Percent = 0;  // 0..100
  };
  struct Repeat
  {
    bool m_Repeat = false;  // false ends the series
    int m_Frequency = FREQUENCY_DAILY;
    int m_Interval = 1;  // below 1 is written as 1
    int m_Count = 0;     // > 0: the count end
    wxDateTime m_Until;  // valid (and no count): the until date
  };

  // The items are, or become, tasks: their end is DUE, else DTEND.
  bool m_Tasks = false;
  // An empty value removes the property.
  std::optional<wxString> m_Summary;
  std::optional<wxString> m_Location;
  std::optional<wxString> m_Url;
  std::optional<wxString> m_Description;
  std::optional<bool> m_Private;
  // Turns the start and end into dates (dropping their zones) or times.
  std::optional<bool> m_AllDay;
  TimeChange m_Start;
  TimeChange m_End;
  std::optional<bool> m_ShowInCalendar;
  std::optional<int> m_Priority;  // the stored value, 0 none .. 9
  std::optional<Status> m_Status;
  std::optional<bool> m_Busy;
  std::optional<wxArrayString> m_Categories;  // the stored names
  // Replaces the RRULE and drops the EXDATEs.
  std::optional<Repeat> m_Recurrence;

  // Writes the changes into `component` (null: nothing). zone: the item's
  // calendar zone for absolute times, null for none; store: sets a status
  // with its completion, null leaves the status alone. Alarms are the
  // dialog's rows and not part of this.
  void Apply(icalcomponent* component, icaltimezone* zone, CCalendarManager* store) const;

  // A copy of `source` as a new item of the other kind (tasks: a VTODO),
  // with a new UID; DTEND and DUE trade places, and an event without a
  // valid start starts today. Null for a null source.
  static IcalComponentPtr CopyAsKind(icalcomponent* source, bool tasks);
  // `time` moved by `amount` units; a date moved by minutes or hours stays
  // the same date, a month or year step ends on the target month's last day
  // at most. A null time, or a unit outside the list, leaves it as it is.
  static icaltimetype Shift(const icaltimetype& time, int amount, int unit);
  // The completion a typed progress text gives: its leading digits (after
  // spaces), clamped to 0..100; 0 without digits.
  static int PercentFromText(const wxString& text);
};
