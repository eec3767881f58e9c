// CComponentListInput: what the manager list's pointer makes of one row:
// the column under a position, the category tag clicked, the entries of a
// column's menu with the search text or command each one stands for, and
// the hover tooltip. No window needed: the list hands in the row and its
// column edges. GUI thread (translations come from the catalogue).
#pragma once

#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "manager/ComponentColumns.h"
#include "model/ManagerRow.h"
#include "model/ManagerRowOrder.h"

// The part of a row under the pointer; each column has one, and a column
// of width 0 can never be hit.
enum eManagerZone
{
  MANAGER_ZONE_NONE = 0,
  MANAGER_ZONE_TEXT,
  MANAGER_ZONE_STATUS,
  MANAGER_ZONE_PRIORITY,
  MANAGER_ZONE_ALARM,
  MANAGER_ZONE_URL,
  MANAGER_ZONE_RECURRENCE,
  MANAGER_ZONE_CATEGORIES
};

// The entries of the column menus; the list takes menu events of the whole
// range up to ID_MANAGER_LIST_MENU_LAST.
enum eManagerListMenu
{
  ID_MANAGER_ALARM_ALL = 1031,
  ID_MANAGER_ALARM_SNOOZED = 1032,
  ID_MANAGER_ALARM_DISMISSED = 1033,
  ID_MANAGER_RESET_SNOOZE = 1034,
  ID_MANAGER_RESET_DISMISS = 1035,
  ID_MANAGER_ALARM_ACTIVE = 1036,
  ID_MANAGER_DISMISS_NEXT = 1037,
  ID_MANAGER_STATUS_IN_PROGRESS = 1038,
  ID_MANAGER_STATUS_COMPLETED = 1039,
  ID_MANAGER_STATUS_NEEDS_ACTION = 1040,
  ID_MANAGER_STATUS_CANCELLED = 1041,
  ID_MANAGER_RESET_COMPLETED = 1042,
  ID_MANAGER_PRIORITY_NONE = 1043,
  ID_MANAGER_PRIORITY_HIGH = 1044,
  ID_MANAGER_PRIORITY_NORMAL = 1045,
  ID_MANAGER_PRIORITY_LOW = 1046,
  ID_MANAGER_LIST_MENU_FIRST = ID_MANAGER_ALARM_ALL,
  ID_MANAGER_LIST_MENU_LAST = 1100
};

// One entry of a column menu; a separator has the id wxID_SEPARATOR.
struct ManagerMenuEntry
{
  int id;
  wxString label;  // translated
  wxString image;  // a picture of the image archive
};

class CComponentListInput
{
 public:
  // The zone at client x of a row whose cumulative column edges are
  // `edges`. Zones are open intervals: on an edge, at x <= 0 or beyond
  // the categories there is none.
  static eManagerZone ZoneAt(const ManagerColumnWidths& edges, int x);
  // The index of the category tag at x, or -1: the gap after a tag counts
  // for it. `tagEnds` as CComponentColumns::Widths gives them.
  static int CategoryAt(const ManagerColumnWidths& edges, const std::vector<int>& tagEnds,
                        const ListBoxComponent& row, int x);
  // The columns a click acts on show the hand.
  static bool ShowsHand(eManagerZone zone);
  // The left edge of the zone's column, where its menu opens.
  static int ZoneLeft(const ManagerColumnWidths& edges, eManagerZone zone);

  // The menu of the status, priority or alarm column of `row`; empty for
  // other zones. `now` decides whether a snooze still runs.
  static std::vector<ManagerMenuEntry> ColumnMenu(eManagerZone zone, const ListBoxComponent& row,
                                                  const wxDateTime& now);
  // The search text a filter entry stands for ("status:Needs_Action"), or
  // "" for an id that is no filter entry.
  static wxString MenuFilterText(int id);
  // The entries that act on the row rather than filter.
  static bool IsRowCommand(int id);

  // What the pointer resting over `zone` of `row` explains; "" for zones
  // without a tooltip.
  static wxString HoverText(eManagerZone zone, const ListBoxComponent& row, const ManagerDateFormats& formats,
                            const wxDateTime& now);
};
