// How a read of an online calendar ends, for every sync thread alike: the
// download is merged into the calendar's offline copy, then each item it
// brought is filed in the handler's store. The rule lives here once:
// downloaded items are filed as read (CAddModes::MODE_MERGE, so the
// newer version wins), deleted ones as deletions the handler is not told of
// again, and the items the offline copy drops are taken out of the store
// whatever their version. Sync thread.
#pragma once

#include "handlers/HandlerTypes.h"
#include "util/IcalHandles.h"

class COffline;
class CPluginHandler;

namespace download_filing
{
// Merges the read into the offline copy and saves it: queues (online) the
// writes the copy still owes the service, takes out of the store what the
// copy dropped, and records the time of the sync in `lastSync` (seconds
// since 1970) and in the calendar's "LastSync" setting. `partial`: the read
// held only changes. `downloaded` and `deleted` stay the caller's.
void MergeOffline(CPluginHandler& handler, COffline& offline, const CIcalComponentMap& downloaded,
                  const CIcalComponentArray& deleted, bool partial, int& lastSync, bool skipCompleted);

// Files one item of a read for the handler: as read, or (`deleted`) as its
// deletion. Takes the component; null is ignored.
void FileItem(CPluginHandler& handler, icalcomponent* component, bool deleted);

// After a refused write: the service's copy of the item replaces the local
// one and the offline copy's, whatever their versions. Takes the component;
// null is ignored. `skipCompleted` as the offline copy saves.
void FileServerCopy(CPluginHandler& handler, IcalComponentPtr copy, COffline* offline, bool skipCompleted);

// After a write the service answered with its own version of the item:
// that version replaces the one sent, and where the service gave it another
// UID the item under the sent UID goes, from the store and the offline
// copy. `mode` is added to the overwrite of the returned item.
void FileWritten(CPluginHandler& handler, icalcomponent* sent, IcalComponentPtr returned, COffline* offline,
                 int mode);

// The component an entry holds, handed over: owned entries let go of it,
// plain pointers are the caller's to give.
inline icalcomponent* Release(icalcomponent* component) { return component; }
inline icalcomponent* Release(IcalComponentPtr& component) { return component.release(); }

// Files every downloaded item (a map of id -> component), then every
// deleted one (a sequence of components), and empties both; the store
// takes the components.
template <class Downloaded, class Deleted>
void File(CPluginHandler& handler, Downloaded& downloaded, Deleted& deleted)
{
  for (auto& entry : downloaded) FileItem(handler, Release(entry.second), false);
  downloaded.clear();
  for (auto& item : deleted) FileItem(handler, Release(item), true);
  deleted.clear();
}

// A read that deletes nothing.
template <class Downloaded>
void File(CPluginHandler& handler, Downloaded& downloaded)
{
  for (auto& entry : downloaded) FileItem(handler, Release(entry.second), false);
  downloaded.clear();
}
}  // namespace download_filing
