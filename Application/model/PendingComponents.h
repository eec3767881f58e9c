// CPendingComponents: the changes added to the store since its last flush,
// by UID (a changed instance of a series waits under its UID and
// RECURRENCE-ID, so that it never merges with its master). Each record's
// m_Flags holds the mode of its add and the marks below. Owned by the store;
// every use runs under the store's m_Mutex, from any thread.
#pragma once

#include <cstddef>
#include <memory>

#include "model/ModelTypes.h"

class CCalendarHandler;

class CPendingComponents
{
public:
  // Marks the add sets above the mode bits of a pending record's m_Flags.
  // c_Exception: a changed instance of a recurring item (it has a
  // RECURRENCE-ID), turned into an exception only at the flush, on the GUI
  // thread, because that changes the master, which may be a live record.
  static constexpr int c_Exception = 0x40000000;
  // What the add read of the component while its properties were in the
  // cache, so that the flush need not walk the cold component again:
  // c_ReadAtAdd says the bits below describe the record's component (a live
  // record outside a flush has none of them, and is read again).
  static constexpr int c_ReadAtAdd = 0x20000000;
  static constexpr int c_Marked = 0x10000000;    // a task marked to show in calendars
  static constexpr int c_IsTask = 0x08000000;    // a VTODO
  static constexpr int c_IsEvent = 0x04000000;   // a VEVENT
  static constexpr int c_NoAlarms = 0x02000000;  // no VALARM in it
  static constexpr int c_ReadBits = c_ReadAtAdd | c_Marked | c_IsTask | c_IsEvent | c_NoAlarms;

  // Files `record` under `key` and returns null when the key is new; else
  // leaves `record` with the caller and returns the record pending under
  // that key, which the caller merges it into. `deletesOrMoves`: the add
  // deletes or moves an item.
  CalendarComponent* Place(CUidKey key, std::unique_ptr<CalendarComponent>& record, bool deletesOrMoves);
  // Room for about `count` more records: a calendar's read knows how many
  // it brings, and the table, grown item by item, spent much of a large
  // load filing its entries again at each growth.
  void Reserve(size_t count);
  // Every pending change, leaving the table empty. `onlyAdds` becomes true
  // when none of them deletes or moves an item, so that a flush into an
  // empty store may take them whole. While records that Reserve announced
  // are still to come, the empty table keeps room for as many as were
  // taken: a load that comes in slices flushes after each.
  CComponentMap TakeAll(bool& onlyAdds);
  // Takes the handler out of every pending record; records only it held
  // are dropped.
  void DropHandler(CCalendarHandler* handler);
  // The record pending under `uid`, else null.
  CalendarComponent* Find(const CUidKey& uid) const;

  // Read as the table they are (tests look into it).
  CComponentMap::iterator find(const CUidKey& uid) { return m_Items.find(uid); }
  CComponentMap::iterator end() { return m_Items.end(); }
  size_t count(const CUidKey& uid) const { return m_Items.count(uid); }
  size_t size() const { return m_Items.size(); }
  bool empty() const { return m_Items.empty(); }
  void clear();

private:
  CComponentMap m_Items;
  // Records announced by Reserve and not placed yet.
  size_t m_Expected = 0;
  // Adds since the last flush that delete or move an item.
  size_t m_DeletesAndMoves = 0;
};
