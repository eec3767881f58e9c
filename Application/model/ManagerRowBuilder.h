// CManagerRowBuilder: builds the manager's rows from the calendar store for
// one kind and one show mode, and links task rows into their sub-task tree.
// Reads the store (and the alarm manager for dismiss and snooze times) and
// changes neither. GUI thread, as the live store is.
#pragma once

#include <unordered_map>

#include <wx/string.h>

#include "model/ManagerRow.h"
#include "model/ModelTypes.h"

class CAlarmManager;
class CCalendarManager;
class CalendarComponent;
class CUidKey;

// The manager's three show modes; the numbers are stored in the settings.
enum eManagerShowMode
{
  MANAGER_SHOW_ORIGINAL = 1014,  // the items' own times
  MANAGER_SHOW_CURRENT = 1015,   // a recurring item at its occurrence on or after today
  MANAGER_SHOW_UPCOMING = 1016   // the next occurrence, and nothing wholly past
};

class CManagerRowBuilder
{
 public:
  CManagerRowBuilder(CCalendarManager& store, CAlarmManager& alarms);

  // One row per live item of the kind (tasks or events), in the store's UID
  // order, unsorted. "Now" is CClock::Now(). A show mode other than the
  // three gives no rows. Task rows come linked (LinkParents).
  CListBoxComponentRows Build(bool tasks, int showMode) const;
  // The same with the show mode's two switches.
  CListBoxComponentRows Build(bool tasks, bool current, bool upcoming) const;
  // The same rows holding only what sorting them needs (m_Filled false):
  // the rest of each row costs most of a build and is read by Fill when
  // the row is first drawn or searched.
  CListBoxComponentRows BuildKeys(bool tasks, int showMode) const;
  // Reads the rest of a row that BuildKeys made, from the live item of its
  // UID as it is now, and sets m_Filled. A row whose item has left the
  // store keeps its keys only (the store's change notice brings new rows).
  void Fill(ListBoxComponent& row) const;
  // Fill as a function for the list that holds the rows of BuildKeys; it
  // refers to the store and the alarm manager, which must outlive it.
  static CManagerRowFill Filler(CCalendarManager& store, CAlarmManager& alarms);

  // Sets m_Parent and m_Depth from m_ParentGuid. Depths come from walking
  // parent links to the top; a row on a RELATED-TO cycle (itself included)
  // is top-level, so no walk over the links loops.
  static void LinkParents(const CListBoxComponentArray& rows);
  static void LinkParents(const CListBoxComponentRows& rows);

 private:
  // Builds the same rows a slice at a time.
  friend class CManagerRowBuild;

  // The few alarm lengths and category names a calendar uses, made into
  // texts once per builder.
  struct SharedTexts
  {
    std::unordered_map<int, wxString> alarms;  // by minutes
    std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual> categories;
  };

  CListBoxComponentRows Make(bool tasks, bool current, bool upcoming, bool fill) const;
  // The live items of the kind, in the store's order; they stay valid only
  // until the store next changes.
  CComponentEntries List(bool tasks) const;
  // Appends the rows of the next batch of `listed` from `first`, filled
  // when `fill` is given; returns how many entries it read (at least one
  // while any is left).
  size_t AddRows(const CComponentEntries& listed, size_t first, bool tasks, bool current, bool upcoming,
                 SharedTexts* fill, CListBoxComponentRows& rows) const;
  // The row's keys (m_Filled false); null when the show mode leaves it out.
  std::unique_ptr<ListBoxComponent> MakeRow(const CUidKey& uid, CalendarComponent* record, bool tasks, bool current,
                                            bool upcoming) const;
  void FillFrom(CalendarComponent* record, bool tasks, SharedTexts& texts, ListBoxComponent& row) const;

  CCalendarManager& m_Store;
  CAlarmManager& m_Alarms;
  std::shared_ptr<SharedTexts> m_Texts;  // Fill's
};
