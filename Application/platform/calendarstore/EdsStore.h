// The helper's connection to the desktop's calendar store (Evolution Data
// Server): the calendar list, reads, writes, removes and the change counts
// of watched calendars, each bounded in time. Owned by the helper's main(),
// called from its main thread; the store's own objects live on a private
// GLib thread inside (EdsStore.cpp), so GLib stays out of this header.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/calendarstore/StoreProtocol.h"

namespace calendar_store
{
class CEdsStore
{
public:
  // Null, with the reason in `message`, when no source registry answers
  // within its bound.
  static std::unique_ptr<CEdsStore> Connect(std::string& message);
  virtual ~CEdsStore() = default;

  // Enabled calendars and task lists by unique name, sorted.
  virtual StoreReply Calendars() = 0;
  // Items as iCalendar text: events in the window of `limit` (0, 1, 2 for
  // 6, 12, 24 months) back and ahead of `now`, every task, and every series
  // whole.
  virtual StoreReply Read(const std::string& name, int limit, time_t now) = 0;
  // Creates or replaces the item (it carries a UID); the reply's field is
  // the UID the store keeps it under.
  virtual StoreReply Write(const std::string& name, const std::string& item) = 0;
  // By the item's UID and, for one instance, its RECURRENCE-ID.
  virtual StoreReply Remove(const std::string& name, const std::string& item) = 0;
  // Nested: each start needs a stop.
  virtual StoreReply StartWatching(const std::string& name) = 0;
  virtual StoreReply StopWatching(const std::string& name) = 0;
  // Changes by others since the last acknowledgement; 0 when not watched.
  virtual StoreReply Changes(const std::string& name, bool acknowledge) = 0;
};
}  // namespace calendar_store
