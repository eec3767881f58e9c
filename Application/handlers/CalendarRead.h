// CCalendarRead: one read of a calendar cut in two halves, so that the part
// that grows with the calendar can leave the GUI thread. Made by
// CCalendarHandler::BeginRead on the GUI thread; Parse then runs once on
// any one thread and touches nothing but the calendar's file and libical;
// Deliver runs on the GUI thread after Parse has returned, as often as it
// takes, and hands the items to the handler's store. Owned by whoever runs
// the read.
#pragma once

#include <cstddef>
#include <functional>

#include "util/IcalHandles.h"

class CCalendarHandler;

// Where an import's items go (CCalendarHandler::BeginImport), on the GUI
// thread while Deliver runs: `file` takes each event and task, with a UID
// and without alarms that run a program; `failed` hears once that the file
// could not be read, and then nothing comes.
struct ImportFiling
{
  std::function<void(IcalComponentPtr item)> file;
  std::function<void()> failed;
};

// One export cut in two halves, so that the file is written off the GUI
// thread (CCalendarHandler::BeginExport): Add copies each item on the GUI
// thread; Write then runs once, on any one thread, and touches nothing but
// its copies, the file system and the log (a failure is shown through the
// queued message).
class CCalendarExport
{
public:
  virtual ~CCalendarExport() = default;
  // A copy of `item` goes into the file; the item stays the caller's.
  virtual void Add(icalcomponent* item) = 0;
  // What Export would have returned.
  virtual bool Write() = 0;
};

class CCalendarRead
{
public:
  explicit CCalendarRead(CCalendarHandler& handler);
  virtual ~CCalendarRead() = default;
  CCalendarRead(const CCalendarRead&) = delete;
  CCalendarRead& operator=(const CCalendarRead&) = delete;

  // Reads and parses; no result until Deliver.
  virtual void Parse() = 0;
  // Hands up to `count` more items to the store (MODE_MERGE, as Read
  // does); what the store needs first (time zones) comes with the first
  // call, and every series before any item that changes one of its
  // occurrences. Logs what Read logs once the last is in, or a failure.
  // True once nothing is left.
  virtual bool Deliver(size_t count) = 0;
  // What Read would have returned; meaningful once Deliver returned true.
  virtual bool Succeeded() const = 0;
  // The CPU that threads Parse started spent beside the one it ran on, in
  // ms; known once Parse has returned.
  virtual long long HelpersCpuMs() const { return 0; }

  CCalendarHandler& GetHandler() const { return m_Handler; }
  // Whether a read begun since this one (a reload, say) or the calendar's
  // switching off has made this one stale: its remaining items would bring
  // back what the newer state left out. GUI thread.
  bool IsSuperseded() const;

private:
  CCalendarHandler& m_Handler;
  unsigned m_Generation;
};
