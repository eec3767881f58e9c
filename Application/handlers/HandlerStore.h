// CHandlerStore: what a calendar kind reaches of the store that holds it.
// Implemented by the store, which hands itself to each handler it makes or
// adopts (CCalendarHandler::SetStore). AddComponent may be called from any
// thread; the rest belongs to the GUI thread.
#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "handlers/HandlerTypes.h"
#include "util/Collections.h"
#include "util/IcalHandles.h"

class CCalendarHandler;

class CHandlerStore
{
public:
  // Take the component in every case; `mode` holds CAddModes bits. False
  // when it was dropped (no UID, or an instance whose master is unknown).
  virtual bool AddComponent(IcalComponentPtr component, const CHandlerArray& handlers, int mode) = 0;
  // `handler` may be null: none.
  virtual bool AddComponent(IcalComponentPtr component, CCalendarHandler* handler, int mode) = 0;
  // Makes room for about `count` more items of a read.
  virtual void ExpectComponents(size_t count) = 0;
  // Blocks until the saves left to the background for `handler` (every
  // calendar when null) are done; false when one failed since the last wait.
  virtual bool WaitForWrites(CCalendarHandler* handler) = 0;
  // Blocks as WaitForWrites does, for one calendar that is about to change
  // what its saves use; a failure stays to be told to the next
  // WaitForWrites.
  virtual void SettleWrites(CCalendarHandler* handler) = 0;
  // Changes of `calendarId` (written items, or removed ones) its handler
  // took and could not keep when it went: the calendar's next handler gets
  // them, or else the person, when the program ends. GUI thread.
  virtual void KeepUnsaved(const wxString& calendarId, bool removal, std::vector<IcalComponentPtr> items) = 0;
  // Translated name -> stored name of every category the store knows; empty
  // when it knows none.
  virtual CStringMap GetAllCategories() = 0;

  // Whether the calling thread is inside a flush of any store (a handler's
  // Write runs there, with the store's mutex held).
  static bool IsFlushingOnThisThread();

protected:
  virtual ~CHandlerStore() = default;

  // Marks the calling thread as flushing while it lives; nests.
  class FlushingScope
  {
  public:
    FlushingScope();
    ~FlushingScope();
    FlushingScope(const FlushingScope&) = delete;
    FlushingScope& operator=(const FlushingScope&) = delete;
  };
};
