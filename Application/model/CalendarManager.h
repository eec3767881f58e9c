// CCalendarManager: the one store of every event and task of every configured
// calendar, keyed by UID, and the owner of the calendars' handlers. Owned by
// the application object. AddComponent may be called from any thread (sync
// threads reach it through Plumetra_AddComponent); it only files the change
// in the pending map under m_Mutex. Everything else, and every read of the
// live store, runs on the GUI thread. Its neighbours (the alarm and category
// managers, the observers above the model) and the settings it reads are
// handed to it by the owner.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "handlers/AddModes.h"
#include "handlers/HandlerStore.h"
#include "model/BackgroundWrites.h"
#include "util/IcalHandles.h"
#include "model/CalendarObserver.h"
#include "model/EventSpanIndex.h"
#include "model/ModelTypes.h"
#include "model/PendingComponents.h"
#include "model/StoreFiling.h"
#include "model/TimeConverter.h"
#include "model/UnsavedRecovery.h"

struct ComponentFilter;
struct ComponentOccurrence;
struct ComponentFields;
struct ComponentSeries;
struct ComponentTimes;
class CAlarmManager;
class CCategoryManager;
class CConfig;
class CPluginManager;

// The mode bits of AddComponent (and of Plumetra_AddComponent, which hands
// them on) are CAddModes', named through the store as CCalendarManager::MODE_*.
class CCalendarManager : public CHandlerStore, public CAddModes
{
public:
  // Whether an add of this mode names the item's calendars whole, so that
  // a calendar it leaves out lets the item go: only the user's own save.
  static bool NamesEveryCalendar(int mode);
  // The mode a pending record was added with: its m_Flags without the
  // store's own marks, which sit above these bits.
  static int ModeOf(const CalendarComponent& record);

  // Kind bits of the date query.
  enum
  {
    KIND_TASKS = 0x1,
    KIND_EVENTS = 0x2,
    KIND_CALENDAR_TASKS = 0x4,  // tasks shown in calendars (without KIND_TASKS)
    KIND_CALENDAR_ITEMS = KIND_EVENTS | KIND_CALENDAR_TASKS  // what a day of a calendar view shows
  };

  // With debug logging, each load's first items are logged whole; the
  // rest only counted (a large calendar would write megabytes).
  static constexpr size_t c_LoggedItemsPerBatch = 10;

  CCalendarManager();
  ~CCalendarManager();

  CCalendarManager(const CCalendarManager&) = delete;
  CCalendarManager& operator=(const CCalendarManager&) = delete;

  // ---- Neighbours (set by the owner; each may stay null) ----
  // Alarm times read its dismiss marks; an item that leaves the store takes
  // its snooze time with it. Must outlive the store or be set back to null.
  void SetAlarmManager(CAlarmManager* alarms) { m_Alarms = alarms; }
  // Category filters also match the stored names of translated categories.
  // Must outlive the store or be set back to null.
  void SetCategoryManager(CCategoryManager* categories) { m_Categories = categories; }
  CCategoryManager* GetCategoryManager() const { return m_Categories; }
  // The category manager's map; empty without one.
  CStringMap GetAllCategories() override;
  // Whether a calendar takes writes is the plug-in manager's answer; without
  // one no calendar is written to. Must outlive the store or be set back to
  // null.
  void SetPluginManager(CPluginManager* plugins) { m_Plugins = plugins; }
  CPluginManager* GetPluginManager() const { return m_Plugins; }
  // What the day queries and the recurrence and alarm arithmetic read (tasks
  // in calendars, hidden tasks, weekend days, how long missed alarms stay);
  // null reads as the defaults. Must outlive the store or be set again.
  void SetSettings(const CConfig* settings) { m_Settings = settings; }
  // `observer` hears of changes until the registration ends.
  [[nodiscard]] CCalendarObserverRegistration AddObserver(CCalendarObserver* observer);

  // ---- Component store ----
  // Takes the component in every case. False when it was dropped (no UID,
  // or an instance whose master is unknown).
  bool AddComponent(IcalComponentPtr component, const CHandlerArray& handlers, int mode) override;
  // The same for an item of one calendar (a handler's read: no list of
  // handlers made and dropped per item). `handler` may be null: none.
  bool AddComponent(IcalComponentPtr component, CCalendarHandler* handler, int mode) override;
  // Makes room for about `count` more pending items (a calendar's read
  // knows how many it brings).
  void ExpectComponents(size_t count) override;
  // Applies the pending changes; true when the live store changed.
  // allWritten becomes false when a handler's Write failed; a save left to
  // the background counts as written until WaitForWrites or AfterSaves
  // says otherwise.
  bool FlushComponents(bool& allWritten);
  // From now on, saves to calendars whose kind allows it (local files) go
  // to a worker thread and the flush does not wait for them. The program
  // turns it on; a store without it saves before its flush returns.
  void SaveInBackground(bool on) { m_SaveInBackground = on; }
  // Blocks until the saves left to the background for `handler` (every
  // calendar when null) are done; false when one failed since the last wait.
  bool WaitForWrites(CCalendarHandler* handler) override;
  // `done` runs on a later turn of the GUI thread's event loop, once the
  // saves left to the background for `handler` are done (at the next turn
  // when none are queued), with true when its calendar holds every change
  // the store gave it: nothing of a failed save is kept for a retry. A save
  // made at once tells its outcome to the flush instead. Answers come in
  // the order they were asked for; `done` is dropped unrun when the store
  // goes first.
  void AfterSaves(CCalendarHandler* handler, std::function<void(bool saved)> done);
  void SettleWrites(CCalendarHandler* handler) override { m_Writes.Settle(handler); }
  // Before a backup reads the calendars' files or a restore replaces them:
  // applies the pending changes and blocks until every save asked for so
  // far is done, so that the files hold what the store took. A failure
  // stays to be told to the next WaitForWrites; what is kept of a failed
  // save is not in the file.
  void SettleFiles();
  // Kept beside the failed saves: a new handler of the calendar gets them
  // first, TakeUnsaved the rest.
  void KeepUnsaved(const wxString& calendarId, bool removal, std::vector<IcalComponentPtr> items) override;
  // Runs `work` on the writer's thread between the saves asked for before
  // and those asked for after (CBackgroundWrites::QueueFileWork).
  void RunBesideSaves(std::function<void()> work) { m_Writes.QueueFileWork(std::move(work)); }
  // Applies the pending changes and blocks until every save, the ones left
  // to the background included, is done, trying the ones that failed once
  // more: what the store took is in its calendars when this returns, or
  // TakeUnsaved has it. The owner calls it before the store or anything a
  // save uses (the time-zone table) goes; the destructor drops what is
  // still pending. False when a change could not be saved.
  bool FinishSaves();
  // Hands over the changes no try could save (a failed save is kept and
  // tried again with its calendar's next save, at a calendar's new handler
  // and by FinishSaves), oldest first; they are no longer tried.
  std::vector<unsaved_recovery::UnsavedSave> TakeUnsaved();
  // The task carries "X-PLUMETRA-SHOWINCALENDAR" as "1".
  static bool IsMarkedForCalendars(icalcomponent* component);
  // The live record, else the pending one, else null.
  CalendarComponent* GetComponent(const wxString& uid);
  // handler null: every handler. False when the UID is not live. A
  // read-only calendar keeps the item, in the store too, unless
  // doNotTellHandler (the calendar itself no longer holds it).
  bool DeleteComponent(const wxString& uid, CCalendarHandler* handler, bool removeFromStore,
                       bool doNotTellHandler);
  bool DeleteComponent(icalcomponent* component, CCalendarHandler* handler);
  // On return `uids` holds the UIDs that could not be deleted.
  bool DeleteComponents(wxArrayString& uids);
  // Takes the record out of the day index or the task list, not out of the map.
  void RemoveComponentFromManager(CalendarComponent* record);
  // The local days (LocalDayNumber) an event can be under way on, from
  // its first occurrence's day to its last one's end, with days over where
  // zones may shift them; the last one is CEventSpanIndex::c_Open for a
  // series without end and for one whose end is not known before its
  // occurrences are listed. False without a start.
  bool GetSpan(CalendarComponent* record, int* firstDay, int* lastDay);
  // Days since 1 January 1970 of the time's local date.
  static int LocalDayNumber(const wxDateTime& time);
  bool HandleRecurrenceId(icalcomponent* component);
  // Merges `added` into `existing` and frees it; true when `existing` changed.
  // `droppedHandlers` gets the calendars the item left (NamesEveryCalendar).
  bool MergeComponent(CalendarComponent* existing, std::unique_ptr<CalendarComponent> added,
                      CHandlerArray& droppedHandlers);
  // Flushes first, so that no change taken for a calendar is lost. Empty
  // id: deletes the handlers when asked (which stops their threads, once
  // their saves are done), then empties the pending and live stores;
  // otherwise detaches that one calendar's items.
  void Clear(const wxString& calendarId, bool deleteHandlers);

  // ---- Handlers ----
  CCalendarHandler* FindHandler(const wxString& calendarId);
  // Null when the kind is not registered; the store owns the new handler.
  CCalendarHandler* CreateHandler(const wxString& calendarId, const wxString& kind);
  // Takes a handler made elsewhere under its calendar id, in place of one
  // of that id, and hands itself to it as its store; null for null.
  CCalendarHandler* AdoptHandler(std::unique_ptr<CCalendarHandler> handler);
  // Its items go with it: records only it held are dropped, pending or live.
  void DeleteHandler(const wxString& calendarId);

  // ---- Date queries and filters ----
  // Appends (does not empty) the matching live records, sorted; true when
  // `out` is not empty. `date` may be invalid; `filter` may be null. Each
  // record is listed once, unless `occurrences` is given: then on a day it
  // is listed once per instance under way on it (overlapping occurrences
  // of one item are under way together), earliest first, and
  // `occurrences` ends up beside `out` with each entry's own start and
  // length (entries that were in `out` before: as given there, else none).
  // Every instance is also in the record's m_DayOccurrences.
  bool GetComponent(CComponentArray& out, const wxDateTime& date, int kinds, ComponentFilter* filter,
                    std::vector<ComponentOccurrence>* occurrences = nullptr);
  // GetComponent with occurrences for each of the days, in one pass over
  // their events instead of one per day: out[k] and occurrences[k] are what
  // that call gives for days[k] from empty lists. Each day must be valid
  // and a later local day than the one before it (else each day is asked
  // on its own). Records' m_DayOccurrences are not all left set.
  void GetComponentsForDays(const std::vector<wxDateTime>& days, int kinds, ComponentFilter* filter,
                            std::vector<CComponentArray>& out,
                            std::vector<std::vector<ComponentOccurrence>>& occurrences);
  // What GetComponent(out, wxDateTime(), KIND_TASKS, filter) appends, in
  // the store's order: unsorted, for a caller that orders by keys of its
  // own and needs the query's order only to break ties (SortAsQueried).
  bool GetTasks(CComponentArray& out, ComponentFilter* filter);
  // Sorts `records`, some of the tasks `listed` (GetTasks' result, in its
  // order) in the order `listed` has them, as GetComponent's sort of
  // `listed` orders them.
  void SortAsQueried(CComponentArray& records, const CComponentArray& listed);
  static int SortByStartTime(CalendarComponent** a, CalendarComponent** b);
  bool CheckFilter(ComponentFilter* filter, CalendarComponent* record);
  // Sets the record's m_OccurrenceStart, m_OccurrenceDuration and m_DayOccurrences.
  bool CheckComponent(const wxDateTime& date, CalendarComponent* record);
  // The record's times as the day queries read them, its sort key (brief
  // text, UID) included; worked out once per change of the record. Views
  // that list what a query returned read them here instead of converting
  // the component's times again.
  const ComponentTimes& GetTimes(CalendarComponent* record);
  // The record's listed fields (summary, parent, link, place, priority,
  // categories), read once per change of the record.
  static const ComponentFields& GetFields(CalendarComponent* record);
  // The record's CATEGORIES values that are not empty, in order, read once
  // per change of the record (with the fields, or alone for a filter).
  static const wxArrayString& GetCategories(CalendarComponent* record);
  // CalculateDueTime in the record's zone, once per change of the record.
  wxDateTime GetDueTime(CalendarComponent* record);
  // The start of that due time's local day (CUtil::ResetTime); invalid
  // without a due time.
  wxDateTime GetDueDay(CalendarComponent* record);
  // libical's icalproperty_status value; 0 for none.
  int GetComponentStatus(CalendarComponent* record);
  // `time` may be invalid (now, or the current due for a recurring task);
  // `zone` may be null.
  void SetComponentStatus(icalcomponent* component, int status, int percent, const wxDateTime& time,
                          icaltimezone* zone);
  bool HasSubTasks(const wxString& uid);
  CComponentArray GetSubTasks(icalcomponent* component, bool recursive);
  wxArrayString GetSubTaskGuids(const wxString& uid, bool recursive);

  // ---- Recurrence and time arithmetic (local time) ----
  // Occurrences are libical's expansion of the rule (RFC 5545), counted in
  // the zone of the time the rule counts from: DTSTART, or for the walks
  // over a task's due times its DUE. Without a record the results are local
  // instants; the record's forms use its calendar's zone.
  // The first RRULE with a non-positive INTERVAL taken as 1; an item with
  // RDATEs and no RRULE repeats too and reads as a rule of no frequency
  // (ICAL_NO_RECURRENCE), whose occurrences are DTSTART and the RDATEs.
  // False for neither. Every walk below takes DTSTART as the first
  // occurrence, even off the rule (COUNT counts it), and the RDATEs
  // beside the rule.
  static bool ReadRule(icalcomponent* component, icalrecurrencetype& rule);
  // The end of the item's last occurrence; invalid when it repeats without
  // end (or with a COUNT too long to count that is not a plain daily or
  // weekly one).
  wxDateTime CalculateEndTime(icalcomponent* component, icaltimezone* zone);
  // The rule part of CalculateEndTime, for callers that hold the end of the
  // first occurrence already (all-day events: start + 1 day at the least).
  wxDateTime CalculateRuleEnd(icalcomponent* component, const icalrecurrencetype& rule, const wxDateTime& end,
                              icaltimezone* zone);
  // The latest occurrence that starts by the end of from's local day, else
  // the first one; invalid when the rule has none. `base` is the item's
  // start or due as the caller read it (another time: the rule counts from
  // it as a floating time).
  wxDateTime CalculateNearestDate(icalcomponent* component, const icalrecurrencetype& rule,
                                  const wxDateTime& base, const wxDateTime& from);
  // Whether an EXDATE falls on the date's local day.
  bool IsExceptionDate(icalcomponent* component, const wxDateTime& date);
  // The first occurrence after `date`; invalid after the last. Weeks count
  // from the rule's WKST and weekdays are the rule's own, so weekStart and
  // allDay are not needed.
  wxDateTime CalculateNextDate(icalcomponent* component, const icalrecurrencetype& rule,
                               const wxDateTime& date, int weekStart, bool allDay);
  // Whole days from a to b, both taken at local midnight; negative when b is earlier.
  static int DifferenceInDays(const wxDateTime& a, const wxDateTime& b);
  wxDateTime CalculateNextDateFromToday(icalcomponent* component, const icalrecurrencetype& rule,
                                        const wxDateTime& date, bool allDay);
  wxDateTime CalculateDueTime(icalcomponent* component, icaltimezone* zone);
  wxDateTime CalculateTaskStartTime(CalendarComponent* record, const wxDateTime& date);
  // offsetSeconds counts from the start (events) or due (tasks).
  wxDateTime GetNextAlarmTime(CalendarComponent* record, int offsetSeconds);
  void UpdateAlarm(CalendarComponent* record);
  // The live items that hold computed alarms, as a first load into the empty
  // store left them, in no set order; null once any later change may have
  // altered which items those are. The entries live in m_Components.
  const CComponentEntries* ItemsWithAlarms() const
  {
    return m_WithAlarmsKnown ? &m_WithAlarms : nullptr;
  }

  // Guards m_PendingComponents and the whole of a flush; recursive so that a
  // handler may add components from inside its Write.
  wxMutex m_Mutex{wxMUTEX_RECURSIVE};
  CComponentMap m_Components;              // live store; GUI thread only
  CPendingComponents m_PendingComponents;  // changes waiting for the next flush
  // The live items filed for the queries, each event's span worked out
  // when the filing first needs it.
  CStoreFiling m_Filing{[this](CalendarComponent* record, int* firstDay, int* lastDay) {
    return GetSpan(record, firstDay, lastDay);
  }};
  // The filing's day index and task list, as the views read them.
  CEventSpanIndex& m_EventsBySpan = m_Filing.m_EventsBySpan;
  CComponentArray& m_Tasks = m_Filing.m_Tasks;
  CHandlerMap m_Handlers;
  bool m_Flushing = false;
  bool m_SaveInBackground = false;
  // Takes AfterSaves' answers from the worker to the GUI thread; before
  // m_Writes, so it is still there while the worker ends, and its queued
  // answers go with it.
  wxEvtHandler m_SavesAnswered;
  // After m_Handlers: its worker is done with them before they go.
  CBackgroundWrites m_Writes;

private:
  // Waits for the saves of a handler about to go and tries its failed ones
  // once more; what still fails waits in m_Unsaved for a new handler of
  // its calendar (every handler when null).
  void SettleSaves(CCalendarHandler* handler);
  // Queues the kept failed saves of `handler` again (of every handler the
  // store holds when null).
  void RetryKept(CCalendarHandler* handler);
  // Appends the kept failed saves of `handler` (every one when null) by
  // their calendar's id; they are no longer tried.
  void TakeKept(CCalendarHandler* handler, std::vector<unsaved_recovery::UnsavedSave>& into);
  // Failed saves of calendars whose handler went, oldest first.
  std::vector<unsaved_recovery::UnsavedSave> m_Unsaved;
  // A save of `items` to `handler`, on the worker when it may go there.
  bool Save(CCalendarHandler* handler, CBackgroundWrites::eKind kind, std::vector<IcalComponentPtr> items);
  void NotifyChanged(const CStoreChange& change);
  // Adds what the record is shown under as it is now (its days, or that it
  // is a task) to `into`; past CStoreChange::c_MostNamedItems `into`
  // becomes everything and no record is read any more.
  void NoteChange(CalendarComponent* record, CStoreChange& into);
  // UpdateAlarm; noAlarmComponents: the caller knows the component holds
  // no VALARM (its handlers' default alarms still count).
  void UpdateAlarm(CalendarComponent* record, bool noAlarmComponents);
  // Out of the alarm manager's snooze list and the observers' views;
  // `change`: what the item was shown under.
  void ForgetAlarms(const wxString& uid, const CStoreChange& change);
  // AddComponent with the record's handler list set.
  bool AddRecord(std::unique_ptr<CalendarComponent> record, int mode);

  // ItemsWithAlarms: the alarm window's first extraction after a load read
  // every item of the table, far out of the caches, to find the few with
  // alarms; the load's flush meets each of them anyway.
  CComponentEntries m_WithAlarms;
  bool m_WithAlarmsKnown = false;
  void ForgetItemsWithAlarms();

  CAlarmManager* m_Alarms = nullptr;
  CCategoryManager* m_Categories = nullptr;
  CPluginManager* m_Plugins = nullptr;
  const CConfig* m_Settings = nullptr;
  std::shared_ptr<CCalendarObserverList> m_Observers = std::make_shared<CCalendarObserverList>();

  // What one flush collects: the clones to write per handler.
  struct FlushBatch;
  // Per-item debug lines a flush counts instead of writing them all: a
  // large calendar's load meets thousands.
  struct FlushNotes
  {
    bool counting = false;  // a flush is under way
    size_t exceptions = 0;  // changed instances made exceptions of their series
    size_t alarmsBeforeAck = 0;
    // The oldest time an alarm is still shown at, worked out at the
    // flush's first alarm: a load sets thousands, and the toolkit's date
    // arithmetic asks the C library for the local time each time.
    wxDateTime alarmLimit;
  };
  FlushNotes m_FlushNotes;
  // What the flush under way changed in the live store, for its notice.
  CStoreChange m_Change;
  wxDateTime m_NumberedDay;  // DayNumberOf's last day, and its number
  int m_DayNumber = 0;
  // One pending entry (UID and record) into the live store. True when the
  // live store changed.
  bool ApplyPending(CComponentMap::node_type entry, FlushBatch& batch);
  // ApplyPending's part for a record just placed in the live store with the
  // flags of its add.
  void ApplyNew(CalendarComponent* live, FlushBatch& batch);
  // What every applied record goes through last: its writes and alarms.
  // `writtenTo`: for a record an add merged into, the calendars the add
  // named, which alone are written; null writes to every one that holds it.
  void FinishApplied(CalendarComponent* live, FlushBatch& batch, const CHandlerArray* writtenTo = nullptr);
  // The record's times, worked out when first asked for since its last
  // change; `found`: CTimeConverter::FindTimeProperties of its component,
  // if the caller has it.
  ComponentTimes& Times(CalendarComponent* record, const CTimeConverter::TimeProperties* found = nullptr);
  // Whether the day sort orders the record as a series: from its times once
  // read, else from its rule alone (no zone or time conversion).
  bool SortsAsSeries(CalendarComponent* record);
  // Makes the record's list of occurrences hold every one that starts in
  // [from, to) (and some after). False when the item does not repeat or its
  // rule has no occurrence (logged once per change).
  bool ListOccurrences(CalendarComponent* record, const wxDateTime& from, const wxDateTime& to);
  // Once the record's occurrences are listed to the last, the day index
  // ends its span there.
  void NarrowSpan(CalendarComponent* record);
  // GetSpan's answer read from the item, not kept.
  bool WorkOutSpan(CalendarComponent* record, int* firstDay, int* lastDay);
  // The start of the item's earliest occurrence (an RDATE may lie before
  // DTSTART); invalid when it has none.
  wxDateTime EarliestOccurrence(CalendarComponent* record);
  // Files the rule's pattern in the record's times where it is one day of
  // every so many months (ComponentTimes::m_RuleMonths).
  static void NoteDayPattern(ComponentTimes& times, const icalrecurrencetype& rule, const icaltimetype& anchor);
  // True when the series noted a pattern and none of its occurrences can be
  // under way on a local day of [firstDay, lastDay] (LocalDayNumber): the
  // query passes over it without listing any.
  static bool CannotFallIn(const ComponentTimes& times, int firstDay, int lastDay);
  // For a day on which CannotFallIn holds: the first later day it does not
  // rule out.
  static int FirstDayItMayFallOn(const ComponentTimes& times, int day);
  // LocalDayNumber of a day query's start, kept for the many items one
  // query checks.
  int DayNumberOf(const wxDateTime& dayStart);
  // The occurrence's local day is one of the EXDATEs' (as IsExceptionDate).
  static bool IsListedException(const ComponentSeries& series, const wxDateTime& occurrence);
  // GetComponentStatus without keeping the answer.
  int ComputeStatus(CalendarComponent* record);
  // CheckComponent with the day's bounds [dayStart, dayEnd) worked out.
  // When an event is not under way on the day and `quietTo` is given, it
  // becomes the first later day (LocalDayNumber) the event may be under way
  // on as far as its listed occurrences or its pattern tell, else the day
  // after.
  bool CheckComponentInDay(const wxDateTime& dayStart, const wxDateTime& dayEnd, CalendarComponent* record,
                           int* quietTo = nullptr);
  // Takes the handler out of every record; records only it held are dropped.
  void DetachHandler(CCalendarHandler* handler);
  // Clear of every calendar without the flush.
  void DropAll(bool deleteHandlers);
};

// A view's ear on the store it reads: every change the store reports calls
// `changed`, as what the view kept from the store is stale then; the second
// form hears what the change touched. Follow points it at the store the
// view reads now. GUI thread.
class CStoreChangeWatch : public CCalendarObserver
{
public:
  explicit CStoreChangeWatch(std::function<void()> changed)
      : m_Changed([changed = std::move(changed)](const CStoreChange&) { changed(); })
  {
  }
  explicit CStoreChangeWatch(std::function<void(const CStoreChange&)> changed) : m_Changed(std::move(changed)) {}

  // Registers with `store` (null: none); true when it is another store than
  // the one followed before, which the caller's kept answers did not come from.
  bool Follow(CCalendarManager* store);

  void OnCalendarsChanged(const CStoreChange& change) override { m_Changed(change); }
  void OnComponentRemoved(const wxString& /*uid*/, const CStoreChange& change) override { m_Changed(change); }

private:
  std::function<void(const CStoreChange&)> m_Changed;
  const CCalendarManager* m_Store = nullptr;
  CCalendarObserverRegistration m_Registration;
};

