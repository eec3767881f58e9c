// CManagerCommandRules: the window-free decisions behind the manager
// window's commands: which UIDs a delete takes away, which calendars may
// receive copied or moved items, which calendars count as online for the
// move's safety question, what a copy or move writes and when a moved item
// may leave its calendars, and how the stored sort value changes.
// Stateless; GUI thread (it reads the store).
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "model/ModelTypes.h"

class CalendarComponent;
class CCalendarHandler;
class CCalendarManager;

// One item a move takes out of calendars: its UID and the calendars it leaves
// (every one it lies in but the target).
struct CalendarExit
{
  wxString uid;
  wxArrayString calendars;
};

// What a copy or a move of items into one calendar does. A move never takes
// an item out of its calendars before the target holds it: the store would
// have dropped it from its old files when the target's write then failed.
struct TransferPlan
{
  // Written into the target first; each keeps its calendars.
  wxArrayString copy;
  // Written into the target and taken out of their other calendars in the
  // same write: a move to an online calendar, which only queues what it is
  // given, where a second hand-over of an item not yet sent could make two
  // of it. The user was warned that such a move is not safe.
  wxArrayString moveNow;
  // Of `copy`: what a move takes out of which calendars once the target has
  // reported the copies written (ExitsAfterCopy).
  std::vector<CalendarExit> moveAfter;
  // Items a move copies instead (StaysForMove), for the report.
  wxArrayString keptReadOnly;
  // The target's save is waited for before anything leaves and before the
  // report: a copy or move to a calendar that writes before it reports
  // (its save may be left to the background and fail there).
  bool awaitTarget = false;

  size_t Count() const { return copy.size() + moveNow.size(); }
};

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
  // The copy (move false) or move of `records` (each once, with its
  // iCalendar data) into `target`. An item the target already holds is
  // written again, as the user asked for it.
  static TransferPlan PlanTransfer(const CComponentArray& records, const CCalendarHandler& target, bool move);
  // What of `plan.moveAfter` is carried out once the target has reported on
  // the copies: flushWrote, the flush's report of every write in it;
  // targetSaved, the target's save when it went to the background (true when
  // it did not). All of it when both hold, none otherwise: an item the target
  // may not hold stays in every calendar it lies in.
  static std::vector<CalendarExit> ExitsAfterCopy(const TransferPlan& plan, bool flushWrote, bool targetSaved);

  // The stored sort value after picking `key` (1 to 10): the direction of
  // `current` is kept.
  static int SortValueForKey(int current, int key);
  // The stored sort value after "Reverse sorting". 0 sorts like the start
  // time and reverses to its descending order.
  static int ReversedSortValue(int current);
};
