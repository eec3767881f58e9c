// Which pending alarms are due at a tick: an alarm due exactly now counts,
// one component shows once however many of its alarms are due (its earliest
// decides whether it sounds), and a tick reads only the alarms that fell due
// since the tick before. That last part is what keeps a calendar of
// thousands of alarms idle: every tick used to search all of them.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "model/DueAlarms.h"

namespace
{
const wxDateTime c_Now(14, wxDateTime::Dec, 2026, 9, 0, 0);

struct Entry
{
  int seconds;  // from c_Now
  const wchar_t* uid;
  bool silent;
};

AlarmEntries Entries(std::initializer_list<Entry> list)
{
  AlarmEntries entries;
  for (const Entry& entry : list)
    entries.push_back(std::make_unique<AlarmComponent>(
        AlarmComponent{c_Now + wxTimeSpan::Seconds(entry.seconds), entry.uid, L"", entry.silent}));
  return entries;
}

std::vector<wxString> Uids(const CDueAlarms& due)
{
  return {due.Uids().begin(), due.Uids().end()};
}

std::vector<wxString> Sounding(const CDueAlarms& due)
{
  std::vector<wxString> uids;
  for (const AlarmComponent* alarm : due.Sounding()) uids.push_back(alarm->guid);
  return uids;
}

TEST(DueAlarmsTest, OneTickTakesWhatIsDueByNow)
{
  struct Case
  {
    const char* name;
    AlarmEntries entries;
    std::vector<wxString> uids;
    std::vector<wxString> sounding;
  };
  Case cases[] = {
      {"an alarm due exactly now is due; a second later is not",
       Entries({{-60, L"a", false}, {0, L"b", false}, {1, L"c", false}}), {L"a", L"b"}, {L"a", L"b"}},
      {"two due alarms of one item show it once",
       Entries({{-600, L"a", false}, {-300, L"b", false}, {-60, L"a", false}}), {L"a", L"b"}, {L"a", L"b"}},
      {"an earlier silent alarm silences its item",
       Entries({{-600, L"a", true}, {-300, L"a", false}, {-60, L"b", false}}), {L"a", L"b"}, {L"b"}},
      {"nothing pending", Entries({}), {}, {}},
  };
  for (Case& row : cases)
  {
    SCOPED_TRACE(row.name);
    CDueAlarms due;
    EXPECT_EQ(!row.uids.empty(), due.Update(row.entries, c_Now));
    EXPECT_EQ(row.uids, Uids(due));
    EXPECT_EQ(row.sounding, Sounding(due));
  }
}

TEST(DueAlarmsTest, ATickReadsOnlyTheAlarmsThatFellDueSinceTheLastOne)
{
  // Two due at the start, one a second later, then thousands in the days after.
  AlarmEntries entries = Entries({{-3600, L"past", false}, {-60, L"recent", false}, {1, L"next", false}});
  for (int i = 0; i < 5000; ++i)
    entries.push_back(std::make_unique<AlarmComponent>(
        AlarmComponent{c_Now + wxTimeSpan::Hours(1 + i), wxString::Format(L"later%d", i), L"", false}));

  CDueAlarms due;
  EXPECT_TRUE(due.Update(entries, c_Now));
  EXPECT_EQ((std::vector<wxString>{L"past", L"recent"}), Uids(due));
  EXPECT_EQ(2u, due.LastRead());

  EXPECT_TRUE(due.Update(entries, c_Now + wxTimeSpan::Second()));
  EXPECT_EQ((std::vector<wxString>{L"past", L"recent", L"next"}), Uids(due));
  EXPECT_EQ(1u, due.LastRead());

  EXPECT_FALSE(due.Update(entries, c_Now + wxTimeSpan::Seconds(2)));
  EXPECT_EQ(0u, due.LastRead());
}

TEST(DueAlarmsTest, ChangedEntriesAndAClockThatWentBackAreReadAgain)
{
  AlarmEntries entries = Entries({{-600, L"a", false}, {-300, L"b", false}, {600, L"c", false}});
  CDueAlarms due;
  due.Update(entries, c_Now);

  // A snooze raises b past now; the entries are sorted again and say so.
  entries[1]->time = c_Now + wxTimeSpan::Minutes(20);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& x, const auto& y) { return CompareAlarms(*x, *y) < 0; });
  due.Invalidate();
  EXPECT_TRUE(due.Update(entries, c_Now));
  EXPECT_EQ(std::vector<wxString>{L"a"}, Uids(due));

  // An entry added without a word (the count changed) is read too.
  entries.insert(entries.begin(), std::make_unique<AlarmComponent>(AlarmComponent{c_Now - wxTimeSpan::Hour(), L"d", L"", false}));
  EXPECT_TRUE(due.Update(entries, c_Now));
  EXPECT_EQ((std::vector<wxString>{L"d", L"a"}), Uids(due));

  // The clock set back before a's alarm.
  EXPECT_TRUE(due.Update(entries, c_Now - wxTimeSpan::Minutes(30)));
  EXPECT_EQ(std::vector<wxString>{L"d"}, Uids(due));
}
}  // namespace
