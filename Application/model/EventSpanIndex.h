// CEventSpanIndex: the store's events filed by the span of local days they
// can be under way on, from the first occurrence's day to the last one's
// end, or open for a series without end. A day query reads only the events
// whose span holds the day; which of them really fall on it is the store's
// check, whose answer for the days up to a series' next occurrence the
// index may keep (NoteQuietDays). Window-free; GUI thread.
#pragma once

#include <climits>
#include <cstddef>
#include <unordered_map>
#include <vector>

class CalendarComponent;
struct SpanIndexSlot;

class CEventSpanIndex
{
public:
  // The last day of a span that does not end.
  static const int c_Open = INT_MAX;

  // Files the record under [firstDay, lastDay] (day numbers, e.g. Julian
  // days), in place of where it was filed before. lastDay below firstDay
  // reads as firstDay.
  void Add(CalendarComponent* record, int firstDay, int lastDay);
  // A record and the span it is filed under.
  struct Span
  {
    CalendarComponent* record;
    int first;
    int last;
  };
  // Add for each in turn; the lists they join grow once (a load files
  // every event of a calendar at once).
  void Add(const std::vector<Span>& spans);
  // Ends the record's span at lastDay where it ended later (or never),
  // keeping its place in the filing order.
  void Narrow(CalendarComponent* record, int lastDay);
  // The record is under way on none of the days [fromDay, toDay) (the
  // store's check, from the occurrences it listed): Find passes it over on
  // them without reading the record. Kept for a long span only (a short one
  // is read on its own few days), until the record is filed again, and only
  // while no record's times are read again (ComponentTimes::Resets): a
  // changed rule, an EXDATE or RDATE added, a new start or zone.
  void NoteQuietDays(CalendarComponent* record, int fromDay, int toDay);
  // Drops every record's quiet days.
  void ForgetQuietDays();
  // False when the record was not filed.
  bool Remove(CalendarComponent* record);
  bool Contains(CalendarComponent* record) const;
  // The span the record is filed under; false when it is not filed.
  bool GetSpan(CalendarComponent* record, int& firstDay, int& lastDay) const;
  // Appends every record whose span holds the day, each once, in the order
  // they were filed (one filed again comes after the others): a query's
  // order does not depend on where the index keeps them. Records quiet on
  // the day (NoteQuietDays) are left out.
  void Find(int day, std::vector<CalendarComponent*>& out) const;
  // Appends every record whose span meets [firstDay, lastDay], each once,
  // in the order they were filed: what Find gives for each of those days,
  // read in one pass (a view's days ahead), with the spans beside them so
  // that the caller tells each day's records apart by numbers alone.
  void FindOverlapping(int firstDay, int lastDay, std::vector<Span>& out) const;
  size_t Size() const { return m_Count; }
  void Clear();

  CEventSpanIndex();

private:
  struct Entry
  {
    int first;
    int last;
    unsigned long long filed;  // when it was filed
    CalendarComponent* record;
    // NoteQuietDays' [quietFrom, quietTo) of a long span; empty at first.
    int quietFrom = 0;
    int quietTo = 0;
  };
  // Spans of up to c_ShortBuckets buckets are filed in each bucket they
  // touch; longer and open ones in one list that every query reads, with
  // their bounds beside them so that a query compares numbers only.
  static const int c_BucketShift = 4;  // 16 days
  static const int c_ShortBuckets = 8;
  static int BucketOf(int day) { return day >> c_BucketShift; }
  static bool IsShort(int first, int last)
  {
    return last != c_Open && BucketOf(last) - BucketOf(first) < c_ShortBuckets;
  }
  static void RemoveFrom(std::vector<Entry>& entries, CalendarComponent* record);
  // Into the buckets or the long list; sets the slot's longAt.
  void File(const Entry& entry, SpanIndexSlot& where);
  // Out of them, as filed under `where`; the slot is left as it was.
  void Unfile(CalendarComponent* record, const SpanIndexSlot& where);
  // The record's slot when this index filed it, else null.
  SpanIndexSlot* SlotOf(CalendarComponent* record) const;
  // Takes the gaps out of m_Long, keeping its order and the places in the
  // records' slots.
  void CloseLongGaps();

  unsigned long long m_Filed = 0;
  // Put in filing order by Find, which is why they may change there.
  mutable std::unordered_map<int, std::vector<Entry>> m_Buckets;
  // Gaps (a null record) where records left, m_LongGaps of them. Always
  // in filing order (File), which Find's merge relies on.
  std::vector<Entry> m_Long;
  size_t m_LongGaps = 0;
  // ComponentTimes::Resets() when the quiet days in m_Long were noted:
  // they hold while it stays.
  unsigned long long m_QuietAsOf = 0;
  // Where each record is filed (its span, from which its buckets follow,
  // and for a long one its place in m_Long, so that taking out one of many
  // does not search the list) is kept in the record, marked with this
  // generation: one of no other index, and a new one after each Clear.
  unsigned long long m_Generation;
  size_t m_Count = 0;
};
