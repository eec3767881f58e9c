// CEventSpanIndex: the store's events filed by the span of local days they
// can be under way on, from the first occurrence's day to the last one's
// end, or open for a series without end. A day query reads only the events
// whose span holds the day; which of them really fall on it is the store's
// check. Window-free; GUI thread.
#pragma once

#include <climits>
#include <cstddef>
#include <unordered_map>
#include <vector>

class CalendarComponent;

class CEventSpanIndex
{
public:
  // The last day of a span that does not end.
  static const int c_Open = INT_MAX;

  // Files the record under [firstDay, lastDay] (day numbers, e.g. Julian
  // days), in place of where it was filed before. lastDay below firstDay
  // reads as firstDay.
  void Add(CalendarComponent* record, int firstDay, int lastDay);
  // Ends the record's span at lastDay where it ended later (or never),
  // keeping its place in the filing order.
  void Narrow(CalendarComponent* record, int lastDay);
  // False when the record was not filed.
  bool Remove(CalendarComponent* record);
  bool Contains(CalendarComponent* record) const { return m_Where.count(record) != 0; }
  // The span the record is filed under; false when it is not filed.
  bool GetSpan(CalendarComponent* record, int& firstDay, int& lastDay) const;
  // Appends every record whose span holds the day, each once, in the order
  // they were filed (one filed again comes after the others): a query's
  // order does not depend on where the index keeps them.
  void Find(int day, std::vector<CalendarComponent*>& out) const;
  // A record and the span it is filed under.
  struct Span
  {
    CalendarComponent* record;
    int first;
    int last;
  };
  // Appends every record whose span meets [firstDay, lastDay], each once,
  // in the order they were filed: what Find gives for each of those days,
  // read in one pass (a view's days ahead), with the spans beside them so
  // that the caller tells each day's records apart by numbers alone.
  void FindOverlapping(int firstDay, int lastDay, std::vector<Span>& out) const;
  size_t Size() const { return m_Where.size(); }
  // Room for that many records in all before the next growth: a flush
  // that files thousands grows the index once.
  void Reserve(size_t records);
  void Clear();

private:
  struct Entry
  {
    int first;
    int last;
    unsigned long long filed;  // when it was filed
    CalendarComponent* record;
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
  struct Where;
  // Into the buckets or the long list; sets where.longAt.
  void File(const Entry& entry, Where& where);
  // Out of them, as filed under `where`; m_Where keeps the record.
  void Unfile(CalendarComponent* record, const Where& where);

  // Takes the gaps out of m_Long, keeping its order and the places in
  // m_Where.
  void CloseLongGaps();

  unsigned long long m_Filed = 0;
  // Put in filing order by Find, which is why they may change there.
  mutable std::unordered_map<int, std::vector<Entry>> m_Buckets;
  // Gaps (a null record) where records left, m_LongGaps of them.
  std::vector<Entry> m_Long;
  size_t m_LongGaps = 0;
  // Where each record is filed: its span (the buckets follow from it) and,
  // for a long one, its place in m_Long, so that taking out one of many
  // (a calendar's series when it is removed) does not search the list.
  struct Where
  {
    int first;
    int last;
    size_t longAt;
    unsigned long long filed;
  };
  std::unordered_map<CalendarComponent*, Where> m_Where;
};
