// CManagerCommandRules: the window-free decisions behind the manager
// window's commands: which UIDs a delete takes away, which calendars may
// receive copied or moved items, which calendars count as online for the
// move's safety question, and how the stored sort value changes. Stateless;
// GUI thread (it reads the store).
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CalendarComponent;
class CCalendarManager;

class CManagerCommandRules
{
 public:
  // The selected UIDs, each followed by its sub-tasks at every depth
  // (RELATED-TO parent links, rings stopped); each UID once, first
  // occurrence kept.
  static wxArrayString DeletionSet(CCalendarManager& store, const wxArrayString& selected);
  // Of `calendarIds` (settings order kept): those whose handler exists, is
  // enabled and can write items of the kind. Empty without a plug-in
  // registry on the store.
  static wxArrayString CopyTargets(CCalendarManager& store, const wxArrayString& calendarIds, bool tasks);
  // Whether items handed to a calendar of this kind reach it only later,
  // through a sync thread: every kind but the local file kinds and the
  // desktop's own store.
  static bool IsOnlineKind(const wxString& kind);
  // Whether a move has to leave the item where it is and copy it instead:
  // its first calendar is set read-only, or the item is marked read-only.
  static bool StaysForMove(CalendarComponent* record);

  // The stored sort value after picking `key` (1 to 10): the direction of
  // `current` is kept.
  static int SortValueForKey(int current, int key);
  // The stored sort value after "Reverse sorting". 0 sorts like the start
  // time and reverses to its descending order.
  static int ReversedSortValue(int current);
};
