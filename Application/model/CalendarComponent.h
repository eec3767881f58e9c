// CalendarComponent: one event or task held by the component store, with the
// calendars that hold it and its computed alarms. Owned by CCalendarManager;
// created on any thread by AddComponent, afterwards read and changed on the
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/longlong.h>
#include <wx/string.h>

#include "util/IcalHandles.h"
#include "model/ModelTypes.h"

class CConfig;

typedef struct icalrecur_iterator_impl icalrecur_iterator;

struct IcalRecurIteratorDeleter
{
  void operator()(icalrecur_iterator* iterator) const;
};
using IcalRecurIteratorPtr = std::unique_ptr<icalrecur_iterator, IcalRecurIteratorDeleter>;

class COccurrenceCursor;
struct OccurrenceCursorDeleter
{
  void operator()(COccurrenceCursor* cursor) const;
};
using OccurrenceCursorPtr = std::unique_ptr<COccurrenceCursor, OccurrenceCursorDeleter>;

// One instance of an item that a day query matched: its own start and
// length in ms (an RDATE period has a length of its own).
struct ComponentOccurrence
{
  wxDateTime m_Start;
  wxLongLong_t m_DurationMs = 0;
};

// One computed alarm of a record.
struct ComponentAlarm
{
  wxDateTime m_Time;  // when it is due; invalid when it has no further time
  int m_Offset = 0;   // seconds from the occurrence's start (events) or due (tasks); negative: before
  wxString m_Sound;   // sound file of the VALARM; empty for the default sound
  bool m_SoundMarked = false;  // this program's alarm editor wrote and recorded it (CAlarmProgramRecords)
  bool m_NoSound = false;
};

// What lists show of a record besides its times, read in one walk over its
// properties: a long list asks each of its items for several of them. A
// day query's filter reads the categories alone (a month of a large store
// tests thousands of items no list shows); the rest follows when a list
// first asks.
struct ComponentFields
{
  wxString m_Brief;        // CUtil::GetBriefText(component, false, false)
  wxString m_Uid;          // the first UID, as CUtil::GetGUID reads it
  wxString m_RelatedTo;    // the first RELATED-TO
  wxString m_Url;          // the first URL
  wxString m_Location;     // the first LOCATION
  wxArrayString m_Categories;  // every CATEGORIES value that is not empty, in order
  // Together: a large calendar's lists keep one of these per item listed.
  int m_Priority = 0;      // the first PRIORITY; 0 for none or not a number
  bool m_Complete = false;  // every field above is read, not only the categories
  bool m_HasSummary = false;  // m_Brief is the first SUMMARY's text
  bool m_HiddenCategory = false;  // one of the categories is "<Hidden>" itself
};

// The texts a list's order compares, read when the record is first sorted
// (its UID: when first asked for).
struct ComponentSortTexts
{
  wxString m_BriefText;   // CUtil::GetBriefText(component, false, true)
  wxString m_FoldedText;  // m_BriefText with each character towlower'd
  wxString m_Uid;         // ComponentTimes::Uid
};

// What the day queries keep of a repeating item's occurrences: its
// EXDATEs' days and the occurrences listed so far. Owned by the record's
// ComponentTimes; GUI thread only.
struct ComponentSeries
{
  std::vector<int> m_ExceptionDays;  // local day numbers (JDN) of the EXDATEs, sorted

  // The occurrences (rule, DTSTART and RDATEs), in order: every one that
  // starts within [m_CoveredFrom, the last one listed] and not on an
  // EXDATE's day; the cursor goes on from there.
  wxDateTime m_FirstOccurrence;   // of the whole rule
  wxDateTime m_CoveredFrom;
  std::vector<wxDateTime> m_Occurrences;
  std::vector<wxDateTime> m_OccurrenceEnds;  // of each of them
  OccurrenceCursorPtr m_Cursor;

  // CCalendarManager::GetSpan's answer, worked out once: a load asks for it
  // as it adds the series, while its rule is still in the cache, and the
  // flush that files the series reads it from here.
  bool m_SpanKnown = false;
  int m_SpanFirstDay = 0;
  int m_SpanLastDay = 0;
};

// What the day queries and their sorting read of one record, worked out
// once after each change (the flush files events with it) instead of on
// every day a view asks for. Times are as CTimeConverter::GetStartAndEndTimes
// gives them (the calendar's zone, else local instants). Owned by the record;
// GUI thread only; emptied by Reset whenever the component changes. A store
// keeps one per item, and a large calendar's load writes each of them
// fresh: the flags and small numbers are kept together, and what only a
// listed or sorted record needs is held out of line.
struct ComponentTimes
{
  // Empties the times of a changed component.
  void Reset();
  // How many times any record's times were reset so far, on any thread:
  // what was worked out from records' times outside them holds while this
  // stays the same.
  static unsigned long long Resets();
  // The first UID as CUtil::GetGUID reads it, once m_UidReady; empty before.
  const wxString& Uid() const;

  bool m_Ready = false;
  bool m_Task = false;
  bool m_AllDay = false;
  bool m_Repeats = false;  // an RRULE or an RDATE
  bool m_HasDates = false;  // an RDATE
  bool m_ShowInCalendar = false;  // "X-PLUMETRA-SHOWINCALENDAR" is "1"
  // Of the occurrences (m_Series).
  bool m_Expanded = false;        // m_Series holds the first occurrence on
  bool m_NoOccurrence = false;    // the rule has none at all
  bool m_Exhausted = false;       // none after the last one listed
  bool m_SpanNarrowed = false;    // the day index knows the last one's end
  bool m_CanJump = false;         // COccurrenceCursor::CanJump of the rule
  // The task state shown (GetComponentStatus), once known.
  bool m_StatusReady = false;
  // Sorting.
  bool m_KeyReady = false;
  bool m_UidReady = false;  // Uid() is read
  bool m_HasStart = false;
  // What a filter without category conditions reads of the categories,
  // kept beside the times: known once a filter or m_Fields read them.
  bool m_CategoriesKnown = false;
  bool m_NoCategories = false;    // none that is not empty
  bool m_HiddenCategory = false;  // ComponentFields::m_HiddenCategory
  bool m_DueReady = false;
  bool m_DueDayReady = false;
  // Narrow, as their ranges allow, and in this order after the flags: with
  // them the record takes one step less of its pool's slots.
  signed char m_RuleDay = 0;  // with m_RuleMonths, below
  short m_Status = 0;         // GetComponentStatus: 0 or an icalproperty_status (below 11000)
  short m_MinuteOfDay = -1;   // of m_SortStart, local; -1 without one
  // A series on one day of every so many months (yearly, or monthly on one
  // day every month has), as its filing reads the rule: months between
  // occurrences from m_RuleFirstMonth (year * 12 + month - 1), on
  // m_RuleDay, in the rule's zone; DTSTART's date is m_AnchorDay (days
  // since 1970). m_RuleMonths 0: any other item, which no query passes over.
  short m_RuleMonths = 0;
  int m_LengthDays = 0;  // of an all-day item: local days from start to end
  int m_RuleFirstMonth = 0;
  int m_AnchorDay = 0;

  wxDateTime m_Start;             // a task without start: its due
  wxDateTime m_End;
  wxLongLong_t m_LengthMs = 0;  // end - start; 0 without either
  wxLongLong_t m_ReachMs = 0;   // of a recurring item: the longest of its length and its RDATE periods
  // What a repeating item's listing keeps (set for every m_Repeats record,
  // none for the others): held apart, as nine in ten items of a busy
  // calendar never repeat and a store keeps a record per item.
  std::unique_ptr<ComponentSeries> m_Series;

  // Sorting.
  wxDateTime m_SortStart;
  // Set with m_KeyReady or m_UidReady: the UID too is held out of line, as
  // only ties and a few callers read it.
  std::unique_ptr<ComponentSortTexts> m_SortTexts;
  // The first two characters of m_FoldedText (0 past its end), the first
  // in the high half: where two differ, the texts compare as they do, so
  // that sorting a busy day reads the texts themselves only on ties.
  unsigned long long m_FoldedPrefix = 0;

  // Read when first asked for: a store of many items keeps it only for
  // those a list or a day query has looked at (a query's filter: the
  // categories only).
  std::unique_ptr<ComponentFields> m_Fields;
  // A task's due time as CalculateDueTime gives it in the record's zone.
  wxDateTime m_Due;
  wxDateTime m_DueDay;  // the start of m_Due's local day
};

// Where the store's day index (CEventSpanIndex) filed the record: the
// index's own bookkeeping, kept in the record so that filing a load's every
// event makes no table beside it. It speaks for the index whose filing
// generation it carries; a record is filed in one index at a time.
struct SpanIndexSlot
{
  unsigned long long generation = 0;  // 0: not filed
  int first = 0;
  int last = 0;
  size_t longAt = 0;  // its place in the index's list of long spans
  unsigned long long filed = 0;
};

// While one lives on the calling thread, CalendarComponent::GetYearsFromStart
// looks the anniversary categories' translations up once, not for every
// item: a list's build asks for each of its rows, and the catalogue cannot
// change within a build. Outside one, each call looks them up afresh.
class CAnniversaryTranslationsScope
{
public:
  CAnniversaryTranslationsScope();
  ~CAnniversaryTranslationsScope();
  CAnniversaryTranslationsScope(const CAnniversaryTranslationsScope&) = delete;
  CAnniversaryTranslationsScope& operator=(const CAnniversaryTranslationsScope&) = delete;
};

class CalendarComponent
{
public:
  CalendarComponent() = default;
  explicit CalendarComponent(IcalComponentPtr component);
  ~CalendarComponent();

  CalendarComponent(const CalendarComponent&) = delete;
  CalendarComponent& operator=(const CalendarComponent&) = delete;

  // Records come from blocks of many (util/SlotPool.h): a calendar's load
  // makes one per item.
  static void* operator new(size_t size);
  static void operator delete(void* record, size_t size);

  // " (35)" or " (35th)" (the user's "AddYearsForCategories") for an item in
  // one of the user's anniversary categories ("AddYearsCategoryList", or a
  // calendar's visual category), counted up to the occurrence shown on
  // `date`; empty otherwise. Null settings: no category is an anniversary
  // one.
  wxString GetYearsFromStart(const wxDateTime& date, const CConfig* settings);

  IcalComponentPtr m_Component;  // the VEVENT or VTODO itself
  CHandlerArray m_Handlers;      // not owned
  int m_Flags = 0;               // mode bits of the change being applied and the store's marks; 0 outside a flush
  std::vector<std::unique_ptr<ComponentAlarm>> m_Alarms;
  // Start (events) or due (tasks) of the occurrence the next alarm belongs to.
  wxDateTime m_AlarmBaseTime;
  // The occurrence matched by the last day query and its length in ms: the
  // latest of m_DayOccurrences.
  wxDateTime m_OccurrenceStart;
  wxLongLong_t m_OccurrenceDuration = 0;
  // Every instance under way on the day of the last day query, earliest
  // first: occurrences that overlap are under way together.
  std::vector<ComponentOccurrence> m_DayOccurrences;
  // Worked out from m_Component; see ComponentTimes.
  ComponentTimes m_Times;
  SpanIndexSlot m_SpanSlot;
};
