// The program's own command event type and the ids it carries. Any thread
// may post such an event with AddPendingEvent (a queued copy); it is handled
// on the GUI thread. Payloads travel in the command event's string, int,
// extra long and client data, as noted per id.
#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>

wxDECLARE_EVENT(wxEVT_CUSTOM_EVENT, wxCommandEvent);

enum
{
  // The manager window's component list: delete or edit the selection.
  CUSTOM_EVENT_MANAGER_DELETE = 103,
  CUSTOM_EVENT_MANAGER_EDIT = 104,

  // Client data: a new Action the receiver owns and deletes.
  CUSTOM_EVENT_EXECUTE_ACTION = 2000,
  CUSTOM_EVENT_REFRESH_SETTINGS = 2001,
  // String: headline, "\n", text; extra long: message-box style bits.
  CUSTOM_EVENT_SHOW_MESSAGE = 2002,
  // String: full path of the file; int: 1 for quiet.
  CUSTOM_EVENT_INSTALL_FILE = 2003,
  // String: a calendar id; reloaded after 500 ms.
  CUSTOM_EVENT_RELOAD_CALENDAR = 2004,
  // String: section, key and value joined by ";" (or section and key).
  CUSTOM_EVENT_WRITE_SETTING = 2005,
  // String: quick-entry text.
  CUSTOM_EVENT_ADD_ITEM = 2006,
  // Client data: the finished CDownloadThread; int: its download result.
  CUSTOM_EVENT_SCRIPT_DOWNLOADED = 2007,
  CUSTOM_EVENT_VERSION_DOWNLOADED = 2008,
  CUSTOM_EVENT_REFRESH_MANAGER = 2009,
  // String: a calendar id; int: 0 idle, 1 error or offline, 2 transfer.
  CUSTOM_EVENT_CALENDAR_STATUS = 2010,
  // String: a calendar id; extra long: 1 written, 0 failed. Posted as a
  // CWriteReport when the writer names the items it wrote.
  CUSTOM_EVENT_ITEM_WRITTEN = 2011,
  CUSTOM_EVENT_WIZARD_ACTION_DONE = 2012,
  // Sent synchronously by a confirmed skin settings dialog to its opener.
  CUSTOM_EVENT_SKIN_SETTINGS_CHANGED = 2013,
  // String: a search text for the manager's search box.
  CUSTOM_EVENT_MANAGER_FILTER = 2014,
  // String: the picked city's zone name, "" for none.
  CUSTOM_EVENT_TIMEZONE_PICKED = 2015,
  // Int: the picked city's index, -1 for none.
  CUSTOM_EVENT_TIMEZONE_DOUBLE_CLICK = 2016,
  // String: a UID; int: 1034 reset snooze, 1035 reset dismiss, 1037 dismiss
  // the next alarm.
  CUSTOM_EVENT_MANAGER_RESET_ALARM = 2017,
  // String: a task's UID; int: 1042.
  CUSTOM_EVENT_MANAGER_RESET_STATUS = 2018
};

// A write's report (CUSTOM_EVENT_ITEM_WRITTEN) that names what it reports:
// the UIDs of the items the write wrote or removed, so that one waiting for
// its own item's save is not told of another's. Queued whole.
class CWriteReport : public wxCommandEvent
{
public:
  CWriteReport(const wxString& calendarId, bool ok, const wxArrayString& uids)
      : wxCommandEvent(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_ITEM_WRITTEN), m_Uids(uids)
  {
    SetString(calendarId);
    SetExtraLong(ok ? 1 : 0);
  }
  wxEvent* Clone() const override { return new CWriteReport(*this); }

  // The UIDs a report names; none for a report of a writer that names none.
  static wxArrayString UidsOf(const wxEvent& event)
  {
    const CWriteReport* report = dynamic_cast<const CWriteReport*>(&event);
    return report ? report->m_Uids : wxArrayString();
  }

private:
  wxArrayString m_Uids;
};
