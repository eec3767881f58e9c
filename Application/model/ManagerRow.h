// ListBoxComponent: one row of the manager's list: what the list sorts,
// filters, draws and describes of one event or task, read once from the
// calendar store when the rows are built (CManagerRowBuilder). A row may be
// made with its sort keys only and filled later (m_Filled). A plain
// record; the list that is handed the rows owns them. GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

struct ListBoxComponent
{
  // libical's values, kept here so that code drawing the rows needs no
  // libical header.
  static constexpr int c_NoRecurrence = 7;  // ICAL_NO_RECURRENCE
  static constexpr int c_NoStatus = 10999;  // ICAL_STATUS_NONE

  wxString m_Guid;
  wxString m_ParentGuid;  // the first RELATED-TO, events too
  wxString m_Summary;
  wxString m_Location;
  wxString m_Url;  // the first URL
  wxString m_Description;
  wxDateTime m_Start;  // invalid: none
  wxDateTime m_End;    // a task's due; an all-day event's last day itself
  // One text per alarm with a trigger ("15 minutes"), and its time in the
  // same place (invalid when the item has no alarm base time).
  wxArrayString m_AlarmTexts;
  std::vector<wxDateTime> m_AlarmTimes;
  wxDateTime m_DismissTime;
  wxDateTime m_SnoozeTime;
  bool m_AllDay = false;
  int m_Frequency = 0;  // libical's FREQ of the first RRULE; c_NoRecurrence without one
  int m_Priority = 0;   // 0: none; always 0 for events
  int m_Status = c_NoStatus;  // libical's icalproperty_status of a task
  int m_PercentComplete = 0;
  wxDateTime m_Completed;
  wxArrayString m_Calendars;   // ids of the calendars holding the item, in its handler order
  wxArrayString m_Categories;  // translated for display
  ListBoxComponent* m_Parent = nullptr;  // the parent task's row; not owned
  int m_Depth = 0;                       // 0 for a top-level row
  // False while the row holds only what sorting it needs: m_Guid,
  // m_Summary, the times, m_AllDay, m_Frequency and, for a task, its parent
  // link. Whoever made it fills in the rest (CManagerRowFill).
  bool m_Filled = true;
};

using CListBoxComponentRows = std::vector<std::unique_ptr<ListBoxComponent>>;  // owning
using CListBoxComponentArray = std::vector<ListBoxComponent*>;                // not owning
// Reads the rest of a row that is not m_Filled and sets m_Filled.
using CManagerRowFill = std::function<void(ListBoxComponent& row)>;
