// The alarm window's pending alarms kept up to date item by item: after any
// change to the store or to the alarm bookkeeping, the entries an update
// leaves are exactly those a whole extraction gives, entry for entry and in
// the same order, and the update read only the items that changed unless
// the bookkeeping lost count (a clear, a reload, too many changes). A whole
// extraction after every change to one item cost tens of milliseconds on
// the GUI thread at 100,000 items.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ScopedConfigFolder.h"
#include "StoreFixture.h"

#include "model/AlarmManager.h"
#include "model/PendingAlarms.h"
#include "util/Clock.h"

namespace
{
class PendingAlarmsTest : public StoreFixture
{
protected:
  void SetUp() override
  {
    StoreFixture::SetUp();
    Restart();
  }

  void TearDown() override
  {
    m_Store->SetAlarmManager(nullptr);
    m_Alarms.reset();
    StoreFixture::TearDown();
  }

  // A fresh store with the same items, and bookkeeping read from the file.
  void Restart()
  {
    m_Store = std::make_unique<CCalendarManager>();
    m_Store->SetPluginManager(&m_Plugins);
    m_Store->SetSettings(CConfig::Current());
    m_Alarms = std::make_unique<CAlarmManager>();
    m_Alarms->SetSettings(CConfig::Current());
    m_Alarms->ReloadAlarms();
    m_Store->SetAlarmManager(m_Alarms.get());
    for (const char* uid : {"a", "b", "c", "quiet", "d"}) Put(Base(uid));
  }

  // An event starting `minutes` from now; `triggers` are its VALARMs.
  static std::vector<std::string> Event(const std::string& uid, int minutes, const std::vector<std::string>& triggers)
  {
    const wxDateTime start = CClock::Now() + wxTimeSpan::Minutes(minutes);
    std::vector<std::string> lines = {"UID:" + uid, "SUMMARY:" + uid,
                                      "DTSTART:" + start.Format(L"%Y%m%dT%H%M%S").utf8_string()};
    int n = 0;
    for (const std::string& trigger : triggers)
      lines.insert(lines.end(), {"BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:" + trigger,
                                 "ATTACH:" + uid + std::to_string(++n) + ".wav", "END:VALARM"});
    return lines;
  }

  static std::vector<std::string> Base(const std::string& uid)
  {
    if (uid == "b")  // two alarms, one of them at the same time as c's
      return Event(uid, 180, {"-PT15M", "-PT75M"});
    if (uid == "c")  // at a's time: the UID breaks the tie
      return Event(uid, 120, {"-PT15M"});
    if (uid == "quiet")
      return Event(uid, 60, {});
    if (uid == "d")  // two alarms of one time keep their order
      return Event(uid, 300, {"-PT15M", "-PT15M"});
    return Event(uid, 120, {"-PT15M"});
  }

  // Replaces or adds the item, as an edit does, and flushes.
  void Put(const std::vector<std::string>& lines)
  {
    m_Store->AddComponent(ParseComponent("VEVENT", lines), CHandlerArray(), CCalendarManager::MODE_OVERWRITE);
    bool allWritten = true;
    m_Store->FlushComponents(allWritten);
  }

  // "uid time sound" per entry, in order.
  static std::vector<std::string> Show(const AlarmEntries& entries)
  {
    std::vector<std::string> shown;
    for (const auto& entry : entries)
      shown.push_back(entry->guid.utf8_string() + " " + Text(entry->time) + " " + entry->sound.utf8_string());
    return shown;
  }

  // A first load: every item added before one flush into the empty store,
  // with a series and a moved instance of it that has an alarm of its own.
  void Load()
  {
    m_Store->Clear(wxEmptyString, false);
    const wxDateTime start = CClock::Now() + wxTimeSpan::Minutes(90);
    const std::string moved = (start + wxDateSpan::Day()).Format(L"%Y%m%dT%H%M%S").utf8_string();
    std::vector<std::vector<std::string>> items = {Event("s", 90, {"-PT5M"}),
                                                   {"UID:s", "RECURRENCE-ID:" + moved, "DTSTART:" + moved,
                                                    "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-PT20M",
                                                    "ATTACH:moved.wav", "END:VALARM"}};
    items.front().push_back("RRULE:FREQ=DAILY;COUNT=5");
    for (const char* uid : {"a", "b", "c", "quiet", "d"}) items.push_back(Base(uid));
    for (const auto& lines : items) m_Store->AddComponent(ParseComponent("VEVENT", lines), CHandlerArray(), 0);
    bool allWritten = true;
    m_Store->FlushComponents(allWritten);
  }

  AlarmEntries Whole()
  {
    AlarmEntries entries;
    CPendingAlarms(m_Alarms.get()).Extract(entries, m_Store->m_Components);
    return entries;
  }

  ScopedConfigFolder m_Folder;
  std::unique_ptr<CAlarmManager> m_Alarms;
};

TEST_F(PendingAlarmsTest, AnUpdateGivesWhatAWholeExtractionGivesReadingOnlyTheChangedItems)
{
  struct Row
  {
    const char* name;
    std::function<void()> change;
    bool whole;                  // the update had to read every item
    std::vector<wxString> read;  // otherwise: the items it read
  };
  const wxDateTime now = CClock::Now();
  const Row rows[] = {
      {"an alarm moves", [this] { Put(Event("a", 240, {"-PT15M"})); }, false, {L"a"}},
      {"an item gains an alarm", [this] { Put(Event("quiet", 60, {"-PT5M"})); }, false, {L"quiet"}},
      {"an item loses its alarms", [this] { Put(Event("b", 180, {})); }, false, {L"b"}},
      {"an item leaves the store",
       [this] { m_Store->DeleteComponent(L"d", nullptr, true, true); }, false, {L"d"}},
      {"a snooze raises an item's alarm",
       [this, now] { m_Alarms->SetAlarmSnoozeTime(now + wxTimeSpan::Minutes(150), L"a"); }, false, {L"a"}},
      {"a new item", [this] { Put(Event("e", 30, {"-PT10M"})); }, false, {L"e"}},
      {"several items in one flush",
       [this] {
         m_Store->AddComponent(ParseComponent("VEVENT", Event("a", 30, {"PT0S"})), CHandlerArray(),
                                 CCalendarManager::MODE_OVERWRITE);
         m_Store->AddComponent(ParseComponent("VEVENT", Event("f", 165, {"-PT0S"})), CHandlerArray(),
                                 CCalendarManager::MODE_OVERWRITE);
         bool allWritten = true;
         m_Store->FlushComponents(allWritten);
         m_Store->DeleteComponent(L"c", nullptr, true, true);
       },
       false, {L"a", L"c", L"f"}},
      {"nothing changed", [] {}, false, {}},
      {"the store is emptied", [this] { m_Store->Clear(wxEmptyString, false); }, true, {}},
      {"the bookkeeping is read again", [this] { m_Alarms->ReloadAlarms(); }, true, {}},
      {"more items change than are counted",
       [this] {
         for (size_t i = 0; i <= CAlarmManager::c_MostNotedItems; ++i)
           m_Store->AddComponent(ParseComponent("VEVENT", Event("n" + std::to_string(i), 60, {"-PT1M"})),
                                   CHandlerArray(), CCalendarManager::MODE_OVERWRITE);
         bool allWritten = true;
         m_Store->FlushComponents(allWritten);
       },
       true, {}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Alarms->SetAlarmSnoozeTime(wxDefaultDateTime, L"a");
    Restart();
    AlarmEntries entries;
    const CPendingAlarms pending(m_Alarms.get());
    ASSERT_TRUE(pending.Update(entries, m_Store->m_Components, false).whole) << "the first update reads everything";
    ASSERT_EQ(6u, entries.size());

    row.change();
    const PendingAlarmsChange change = pending.Update(entries, m_Store->m_Components, false);
    EXPECT_EQ(Show(Whole()), Show(entries));
    EXPECT_EQ(row.whole, change.whole);
    if (row.whole)
      continue;
    EXPECT_EQ(row.read.size(), change.items);
    // The alarm window tells by these whether an item it shows changed.
    std::vector<wxString> read = change.uids;
    std::sort(read.begin(), read.end());
    EXPECT_EQ(row.read, read);
  }
}

TEST_F(PendingAlarmsTest, EntriesAreOrderedByTimeThenUidThenTheItemsOwnOrder)
{
  m_Alarms->SetAlarmSnoozeTime(CClock::Now() + wxTimeSpan::Minutes(285), L"b");
  const std::vector<std::string> expected = {"a 2026-02-17 12:15 a1.wav", "c 2026-02-17 12:15 c1.wav",
                                            "b 2026-02-17 15:15 b1.wav", "b 2026-02-17 15:15 b2.wav",
                                            "d 2026-02-17 15:15 d1.wav", "d 2026-02-17 15:15 d2.wav"};
  EXPECT_EQ(expected, Show(Whole()));
}
// The items a load noted as holding alarms stand for the walk over every
// item until a change may make them wrong: a stale list lost, kept or
// repeated entries, or read records no longer live.
TEST_F(PendingAlarmsTest, AWholeExtractionFromTheItemsNotedAtALoadGivesWhatTheWalkGives)
{
  const wxDateTime now = CClock::Now();
  const struct Row
  {
    const char* name;
    std::function<void()> change;
    bool noted;  // the store still offers its list
  } rows[] = {
      {"nothing changed", [] {}, true},
      {"a snooze raises an item's alarm",
       [this, now] { m_Alarms->SetAlarmSnoozeTime(now + wxTimeSpan::Minutes(150), L"a"); }, true},
      {"an alarm moves", [this] { Put(Event("a", 240, {"-PT15M"})); }, false},
      {"an item gains an alarm", [this] { Put(Event("quiet", 60, {"-PT5M"})); }, false},
      {"an item loses its alarms", [this] { Put(Event("b", 180, {})); }, false},
      {"an item leaves the store", [this] { m_Store->DeleteComponent(L"d", nullptr, true, true); }, false},
      {"a new item", [this] { Put(Event("e", 30, {"-PT10M"})); }, false},
      {"the store is emptied", [this] { m_Store->Clear(wxEmptyString, false); }, false},
      {"the store is loaded again after it was emptied", [this] { Load(); }, true},
  };
  const CPendingAlarms pending(m_Alarms.get());
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Alarms->SetAlarmSnoozeTime(wxDefaultDateTime, L"a");
    Load();
    const CComponentEntries* noted = m_Store->ItemsWithAlarms();
    ASSERT_NE(nullptr, noted) << "a first load notes its items with alarms";
    AlarmEntries entries;
    EXPECT_EQ(6u, pending.Extract(entries, m_Store->m_Components, noted).items);
    ASSERT_EQ(8u, entries.size()) << "the moved instance's alarm and the series' next one count";

    row.change();
    noted = m_Store->ItemsWithAlarms();
    EXPECT_EQ(row.noted, noted != nullptr);
    const PendingAlarmsChange change = pending.Update(entries, m_Store->m_Components, true, noted);
    AlarmEntries walked;
    const PendingAlarmsChange walk = pending.Extract(walked, m_Store->m_Components);
    EXPECT_EQ(Show(walked), Show(entries));
    EXPECT_EQ(walk.items, change.items);
    EXPECT_EQ(walk.snoozed, change.snoozed);
  }
}

// A moved instance takes its occurrence from its series: the series' next
// alarm then belongs to the occurrence after it. Left for the time the
// instance left, it rang there as well as for the instance.
TEST_F(PendingAlarmsTest, ASeriesRingsNotForTheOccurrenceItsMovedInstanceLeft)
{
  const wxDateTime now = CClock::Now();
  const auto stamp = [](const wxDateTime& time) { return time.Format(L"%Y%m%dT%H%M%S").utf8_string(); };
  const auto alarm = [](const char* sound) {
    return std::vector<std::string>{"BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-PT15M", std::string("ATTACH:") + sound,
                                    "END:VALARM"};
  };
  // Daily from within the hour on: the first occurrence moved to later.
  const wxDateTime first = now + wxTimeSpan::Minutes(60);
  const wxDateTime left = first;
  const wxDateTime moved = now + wxTimeSpan::Minutes(300);
  std::vector<std::string> series = {"UID:s", "SUMMARY:s", "DTSTART:" + stamp(first), "RRULE:FREQ=DAILY;COUNT=4"};
  std::vector<std::string> instance = {"UID:s", "SUMMARY:s", "RECURRENCE-ID:" + stamp(left), "DTSTART:" + stamp(moved)};
  for (const std::string& line : alarm("s.wav")) series.push_back(line);
  for (const std::string& line : alarm("m.wav")) instance.push_back(line);
  const std::vector<std::string> expected = {
      "s" + stamp(left) + " " + Text(moved - wxTimeSpan::Minutes(15)) + " m.wav",
      "s " + Text(left + wxDateSpan::Day() - wxTimeSpan::Minutes(15)) + " s.wav"};
  for (const bool oneFlush : {true, false})
  {
    SCOPED_TRACE(oneFlush ? "the series and its instance in one load" : "the instance in a later flush");
    m_Store->Clear(wxEmptyString, false);
    bool allWritten = true;
    m_Store->AddComponent(ParseComponent("VEVENT", series), CHandlerArray(), 0);
    if (!oneFlush)
      m_Store->FlushComponents(allWritten);
    m_Store->AddComponent(ParseComponent("VEVENT", instance), CHandlerArray(), 0);
    m_Store->FlushComponents(allWritten);
    EXPECT_EQ(expected, Show(Whole()));
  }
}
}  // namespace
