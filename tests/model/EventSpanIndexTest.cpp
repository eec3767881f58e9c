// The day index on its own: which records a day finds, in which order, and
// that taking records out leaves the others findable.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/CalendarComponent.h"
#include "model/EventSpanIndex.h"

namespace
{
// Empty records, told apart by their place here; the index keeps where it
// filed each in the record itself.
CalendarComponent* Record(int i)
{
  static CalendarComponent records[128];
  return &records[i];
}

std::vector<int> Found(const CEventSpanIndex& index, int day)
{
  std::vector<CalendarComponent*> records;
  index.Find(day, records);
  std::vector<int> ids;
  for (CalendarComponent* record : records) ids.push_back(static_cast<int>(record - Record(0)));
  return ids;
}

TEST(EventSpanIndex, ADayFindsTheSpansHoldingItInTheOrderTheyWereFiled)
{
  const int open = CEventSpanIndex::c_Open;
  CEventSpanIndex index;
  index.Add(Record(0), 100, 100);      // one day
  index.Add(Record(1), 90, 130);       // a few buckets
  index.Add(Record(2), 50, open);      // a series without end
  index.Add(Record(3), -500, 5000);    // longer than the short buckets reach
  index.Add(Record(4), 115, 112);      // ends before it starts: its first day
  index.Add(Record(5), 20000, 20000);  // far away
  struct Row
  {
    int day;
    std::vector<int> expected;
  } rows[] = {
      {49, {3}},          {50, {2, 3}},         {99, {1, 2, 3}},    {100, {0, 1, 2, 3}},
      {101, {1, 2, 3}},   {115, {1, 2, 3, 4}},  {131, {2, 3}},      {-500, {3}},
      {-501, {}},         {20000, {2, 5}},      {1 << 30, {2}},
  };
  for (const Row& row : rows) EXPECT_EQ(row.expected, Found(index, row.day)) << row.day;

  // Filed again, a record moves to its new days and after the others.
  index.Add(Record(0), 100, 101);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), Found(index, 101));
  int first = 0, last = 0;
  ASSERT_TRUE(index.GetSpan(Record(0), first, last));
  EXPECT_EQ(100, first);
  EXPECT_EQ(101, last);
  EXPECT_EQ(6u, index.Size());
}

TEST(EventSpanIndex, TakingRecordsOutLeavesTheOthersWhereTheyWere)
{
  const int open = CEventSpanIndex::c_Open;
  CEventSpanIndex index;
  // Many long spans, as a calendar of series brings; taken out from the
  // front, the middle and the end, the rest must still be found.
  for (int i = 0; i < 40; ++i) index.Add(Record(i), i, i % 2 ? open : 10000);
  for (int i = 40; i < 60; ++i) index.Add(Record(i), 30, 40);
  for (int i : {0, 39, 17, 18, 25, 45, 59, 40})
    EXPECT_TRUE(index.Remove(Record(i))) << i;
  EXPECT_FALSE(index.Remove(Record(17)));
  EXPECT_FALSE(index.Contains(Record(17)));
  std::vector<int> expected;
  for (int i = 1; i < 39; ++i)
    if (i != 17 && i != 18 && i != 25 && i <= 35)
      expected.push_back(i);
  for (int i = 41; i < 59; ++i)
    if (i != 45)
      expected.push_back(i);
  EXPECT_EQ(expected, Found(index, 35));
  EXPECT_EQ(52u, index.Size());

  index.Clear();
  EXPECT_EQ(0u, index.Size());
  EXPECT_TRUE(Found(index, 35).empty());
  // What the records kept of their filing means nothing after a clear.
  EXPECT_FALSE(index.Contains(Record(1)));
  EXPECT_FALSE(index.Remove(Record(41)));
  index.Add(Record(1), 35, 35);
  EXPECT_EQ((std::vector<int>{1}), Found(index, 35));
  EXPECT_EQ(1u, index.Size());
}

// A load files its events in one call: that must be filing each in turn,
// a record already filed and one named twice among them included. A
// record is filed in one index at a time: the second index files the
// records 20 places on.
TEST(EventSpanIndex, FilingManyAtOnceIsFilingEachInTurn)
{
  const int open = CEventSpanIndex::c_Open;
  const int other = 20;
  CEventSpanIndex many, each;
  for (int offset : {0, other})
  {
    CEventSpanIndex& index = offset ? each : many;
    index.Add(Record(offset + 10), 0, open);
    index.Add(Record(offset + 11), 40, 45);
  }
  const struct
  {
    int record, first, last;
  } spans[] = {
      {0, 30, 40}, {1, 0, 10000}, {2, 33, 31}, {10, 36, 36}, {3, -20, open}, {4, 16, 300}, {2, 38, 39}, {5, 100, 100},
  };
  std::vector<CEventSpanIndex::Span> batch;
  for (const auto& span : spans)
  {
    batch.push_back({Record(span.record), span.first, span.last});
    each.Add(Record(other + span.record), span.first, span.last);
  }
  many.Add(batch);
  for (int day : {-20, 0, 16, 30, 33, 36, 38, 40, 45, 100, 299, 5000})
  {
    std::vector<int> expected = Found(each, day);
    for (int& id : expected) id -= other;
    EXPECT_EQ(expected, Found(many, day)) << day;
  }
  EXPECT_EQ(each.Size(), many.Size());
  EXPECT_EQ(8u, many.Size());
}
}  // namespace

// A record filed again, or narrowed, may move between the long list and the
// buckets; the records it leaves behind in the long list must stay where
// their places say.
TEST(EventSpanIndex, FilingAgainMovesARecordBetweenLongAndShortSpans)
{
  const int open = CEventSpanIndex::c_Open;
  CEventSpanIndex index;
  index.Add(Record(0), 0, open);
  index.Add(Record(1), 0, 10000);
  index.Add(Record(2), 5, 6);
  index.Add(Record(3), -100, open);
  struct Step
  {
    const char* what;
    int record;
    int first;  // Add; first == last == -1: Remove; first == -2: Narrow to last
    int last;
    int day;
    std::vector<int> expected;  // on that day afterwards
  } steps[] = {
      {"a long one filed short leaves the others in order", 0, 100, 100, 100, {1, 3, 0}},
      {"a later long one comes out", 3, -1, -1, 5000, {1}},
      {"a short one filed long", 2, 0, open, 7000, {1, 2}},
      {"narrowed, it is short again", 2, -2, 8, 7000, {1}},
      {"and keeps its filing order", 2, -2, 8, 6, {1, 2}},
      {"the remaining long one comes out", 1, -1, -1, 7000, {}},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.what);
    if (step.first == -1)
      EXPECT_TRUE(index.Remove(Record(step.record)));
    else if (step.first == -2)
      index.Narrow(Record(step.record), step.last);
    else
      index.Add(Record(step.record), step.first, step.last);
    EXPECT_EQ(step.expected, Found(index, step.day));
  }
  EXPECT_EQ(2u, index.Size());
  EXPECT_EQ((std::vector<int>{0}), Found(index, 100));
}

// Records leave the long list as gaps that are closed up later, and a
// narrowed record keeps its filing number: after any mix of filing,
// narrowing and taking out, each day finds what a plain list of the spans
// in filing order holds, and every record still comes out where its place
// says.
TEST(EventSpanIndex, AnyMixOfChangesFindsWhatAPlainListOfSpansHolds)
{
  const int open = CEventSpanIndex::c_Open;
  struct Filed
  {
    int first;
    int last;
    unsigned long long order;
  };
  std::map<int, Filed> plain;  // record -> its span and when it was filed
  unsigned long long filed = 0;
  CEventSpanIndex index;
  std::mt19937 random(62);
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  for (int step = 0; step < 3000; ++step)
  {
    const int record = pick(120);
    const int what = pick(10);
    auto known = plain.find(record);
    if (what < 5)
    {
      // Short, long or open, from a few days to years.
      const int first = pick(2000);
      const int length = pick(3) == 0 ? open : pick(3) == 0 ? pick(3000) : pick(40);
      const int last = length == open ? open : first + length;
      index.Add(Record(record), first, last);
      plain[record] = Filed{first, last, filed++};
    }
    else if (what < 8 && known != plain.end())
    {
      const int last = known->second.first + pick(2500);
      index.Narrow(Record(record), last);
      known->second.last = std::min(known->second.last, std::max(known->second.first, last));
    }
    else
    {
      EXPECT_EQ(known != plain.end(), index.Remove(Record(record)));
      plain.erase(record);
    }
    for (int day : {pick(2000), pick(5000)})
    {
      std::vector<std::pair<unsigned long long, int>> expected;
      for (const auto& entry : plain)
        if (entry.second.first <= day && day <= entry.second.last)
          expected.emplace_back(entry.second.order, entry.first);
      std::sort(expected.begin(), expected.end());
      std::vector<int> ids;
      for (const auto& entry : expected) ids.push_back(entry.second);
      ASSERT_EQ(ids, Found(index, day)) << "step " << step << ", day " << day;
    }
  }
  EXPECT_EQ(plain.size(), index.Size());
}

// A long span's quiet days keep it out of the days they name and nowhere
// else, and go wherever they could hide a day it is under way on again:
// when it is filed anew, when any record's times are read again, or on
// ForgetQuietDays. A short span is read on its own days and keeps none.
TEST(EventSpanIndex, QuietDaysLeaveARecordOutOnThoseDaysUntilAnythingChanges)
{
  const int open = CEventSpanIndex::c_Open;
  struct Step
  {
    const char* what;
    std::function<void(CEventSpanIndex&)> change;
    std::vector<int> on200, on229, on230, on199;
  };
  const std::vector<int> all{0, 1, 2, 3}, quiet{0, 2, 3};
  const Step steps[] = {
      {"noted", [](CEventSpanIndex&) {}, quiet, quiet, all, all},
      {"narrowed, still long", [](CEventSpanIndex& index) { index.Narrow(Record(1), 5000); }, quiet, quiet, all, all},
      {"others taken out and their gaps closed",
       [](CEventSpanIndex& index) {
         for (int i = 10; i < 20; ++i) index.Remove(Record(i));
       },
       quiet, quiet, all, all},
      {"filed anew", [](CEventSpanIndex& index) { index.Add(Record(1), 100, open); }, {0, 2, 3, 1}, {0, 2, 3, 1},
       {0, 2, 3, 1}, {0, 2, 3, 1}},
  };
  CEventSpanIndex index;
  index.Add(Record(0), 150, 250);   // short: in the buckets
  index.Add(Record(1), 100, open);  // long
  index.Add(Record(2), 190, 240);
  index.Add(Record(3), 0, 9000);
  for (int i = 10; i < 20; ++i) index.Add(Record(i), 1000, open);
  index.NoteQuietDays(Record(1), 200, 230);
  index.NoteQuietDays(Record(0), 200, 230);
  index.NoteQuietDays(Record(2), 200, 230);
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.what);
    step.change(index);
    EXPECT_EQ(step.on200, Found(index, 200));
    EXPECT_EQ(step.on229, Found(index, 229));
    EXPECT_EQ(step.on230, Found(index, 230));
    EXPECT_EQ(step.on199, Found(index, 199));
  }

  // Each way of dropping them, from the same quiet days.
  const std::function<void(CEventSpanIndex&)> drops[] = {
      [](CEventSpanIndex&) { Record(100)->m_Times.Reset(); },
      [](CEventSpanIndex& index) { index.ForgetQuietDays(); },
  };
  for (const auto& drop : drops)
  {
    index.NoteQuietDays(Record(1), 200, open);
    ASSERT_EQ(quiet, Found(index, 229));
    ASSERT_EQ(std::vector<int>(), Found(index, 20000));
    drop(index);
    EXPECT_EQ((std::vector<int>{0, 2, 3, 1}), Found(index, 229));
    EXPECT_EQ((std::vector<int>{1}), Found(index, 20000));
  }
}
