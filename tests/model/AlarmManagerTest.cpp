/*
 * Checks how snooze and dismiss times are kept in "alarms.ini" and how they, with the settings and
 * the items themselves, decide when an alarm is next due. Each test works in a temporary
 * configuration folder, with an alarm manager attached to the store. Replacing that manager drops
 * what it held in memory, so a time still known afterwards came from the file or from a mark on
 * the item. Snoozes are looked up by UID alone, while a dismissal can also be carried by the item
 * as an X- property, and several tests set the two sources against each other.
 */
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <wx/filename.h>

#include "StoreFixture.h"
#include "common/TextHelpers.h"
#include "util/AppPaths.h"

#include "config/Config.h"
#include "model/AlarmManager.h"
#include "util/Clock.h"

namespace
{
// Owns the manager and lends the store a plain pointer to it, so the store has to be detached
// before the manager is replaced or destroyed.
class AlarmManagerTest : public StoreFixture
{
protected:
  void SetUp() override
  {
    // The base comes first because Restart needs the store, and the folder is switched before
    // Restart so that the manager reads the temporary file.
    StoreFixture::SetUp();
    char folder[] = "/tmp/plumetra-alarms-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    m_OldConfigPath = CAppPaths::Get(PATH_CONFIG);
    CAppPaths::SetConfig(wxString(folder) + L"/");
    Restart();
  }

  void TearDown() override
  {
    m_Store->SetAlarmManager(nullptr);
    m_Alarms.reset();
    // The folder to delete is taken from the current setting, so this must run before the old path
    // is put back; the other way round, the recursive delete would hit the configuration folder
    // that was in use before the test.
    wxFileName::Rmdir(CAppPaths::Get(PATH_CONFIG), wxPATH_RMDIR_RECURSIVE);
    CAppPaths::SetConfig(m_OldConfigPath);
    StoreFixture::TearDown();
  }

  // A new manager that reads the file, as at the next start of the program.
  void Restart()
  {
    m_Store->SetAlarmManager(nullptr);
    m_Alarms = std::make_unique<CAlarmManager>();
    m_Alarms->SetSettings(CConfig::Current());
    m_Store->SetAlarmManager(m_Alarms.get());
    Alarms().ReloadAlarms();
  }

  CAlarmManager& Alarms() { return *m_Alarms; }

  std::string FilePath() { return (CAppPaths::Get(PATH_CONFIG) + L"alarms.ini").utf8_string(); }

  // A file that doesn't exist gives an empty text, so a check that something is absent also passes
  // when there is no file.
  std::string FileText()
  {
    std::ifstream in(FilePath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void WriteFile(const std::string& text)
  {
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before Restart reads it.
    std::ofstream(FilePath()) << text;
    Restart();
  }

  static wxDateTime Utc(int year, int month, int day, int hour = 0)
  {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    // timegm reads the fields as UTC whatever the time zone of the run. The seconds are widened to
    // 64 bits before they become milliseconds, which a 32-bit product could not hold.
    return wxDateTime(wxLongLong(static_cast<wxLongLong_t>(timegm(&fields))) * 1000);
  }

  wxString m_OldConfigPath;
  std::unique_ptr<CAlarmManager> m_Alarms;
};

using testing_text::Contains;
}  // namespace

TEST_F(AlarmManagerTest, TimesSurviveRestart)
{
  CalendarComponent* record = Add({"UID:team/weekly", "SUMMARY:Team", "DTSTART:20260218T090000"});
  ASSERT_NE(nullptr, record);
  Alarms().SetAlarmSnoozeTime(Local(2026, 2, 17, 11), L"team/weekly");
  Alarms().SetAlarmDismissTime(Local(2026, 2, 17, 10, 30), record->m_Component.get(), nullptr);
  // The slash of the UID must not reach the file as it is; StoredValuesAreRead shows the escaped
  // form.
  EXPECT_TRUE(Contains(FileText(), "team_")) << FileText();
  EXPECT_FALSE(Contains(FileText(), "team/")) << FileText();

  Restart();
  EXPECT_EQ(Text(Local(2026, 2, 17, 11)), Text(Alarms().GetAlarmSnoozeTime(L"team/weekly")));
  // Also from a copy of the item that never carried the mark.
  CalendarComponent* fresh = Add({"UID:team/weekly", "SUMMARY:Team", "DTSTAMP:20990101T000000Z",
                                  "DTSTART:20260218T090000"});
  ASSERT_NE(nullptr, fresh);
  // With no mark on this copy, the dismissal found below can only come from the file.
  EXPECT_TRUE(CUtil::GetXProperty(fresh->m_Component.get(), L"X-PLUMETRA-LASTALARMACK").empty());
  EXPECT_EQ(Text(Local(2026, 2, 17, 10, 30)), Text(Alarms().GetAlarmDismissTime(fresh)));
}

TEST_F(AlarmManagerTest, StoredValuesAreRead)
{
  // Zero, negative and non-numeric values count as no time, just like a missing key, while text
  // after a valid number is ignored. 1771320600 is 17 February 2026, 09:30 UTC.
  WriteFile(
      "[AlarmSnoozeTimes]\n"
      "zero=0\n"
      "negative=-5\n"
      "text=soon\n"
      "trailing=1771320600 and more\n"
      "year2100=4102444800\n"
      "[AlarmDismissTimes]\n"
      "a_#FS#_b=1771320600\n");
  struct Row
  {
    const wchar_t* uid;
    wxDateTime time;
  } rows[] = {
      {L"zero", wxDefaultDateTime},
      {L"negative", wxDefaultDateTime},
      {L"text", wxDefaultDateTime},
      {L"trailing", Utc(2026, 2, 17, 9) + wxTimeSpan::Minutes(30)},
      {L"year2100", Utc(2100, 1, 1)},
      {L"missing", wxDefaultDateTime},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.uid).utf8_string());
    EXPECT_EQ(Text(row.time), Text(Alarms().GetAlarmSnoozeTime(row.uid)));
  }
  // The key "a_#FS#_b" in the file answers to the UID "a/b", so the escape is undone on reading.
  EXPECT_EQ(Text(Utc(2026, 2, 17, 9) + wxTimeSpan::Minutes(30)),
            Text(Alarms().GetAlarmTime(L"a/b", Alarms().m_DismissTimes)));
}

// A 32-bit limit used to store every time from 2038 on as -1, so a snooze
// or dismissal that far ahead was lost at the next start.
TEST_F(AlarmManagerTest, TimesAfter2038AreStoredWhole)
{
  // This is 2222121600 seconds, above the signed 32-bit maximum of 2147483647.
  Alarms().SetAlarmSnoozeTime(Utc(2040, 6, 1), L"late");
  Alarms().SetAlarmSnoozeTime(Utc(1969, 6, 1), L"early");
  const std::string text = FileText();
  EXPECT_TRUE(Contains(text, "late=2222121600")) << text;
  EXPECT_TRUE(Contains(text, "early=-1")) << text;
  Restart();
  EXPECT_EQ(Text(Utc(2040, 6, 1)), Text(Alarms().GetAlarmSnoozeTime(L"late")));
  EXPECT_EQ("-", Text(Alarms().GetAlarmSnoozeTime(L"early")));
}

TEST_F(AlarmManagerTest, ClearingTheLastEntryRemovesItsSection)
{
  Alarms().SetAlarmSnoozeTime(Local(2026, 2, 17, 11), L"one");
  Alarms().SetAlarmSnoozeTime(Local(2026, 2, 17, 12), L"two");
  // An invalid date clears an entry. The section has to stay while "two" is still in it.
  Alarms().SetAlarmSnoozeTime(wxDefaultDateTime, L"one");
  EXPECT_TRUE(Contains(FileText(), "[AlarmSnoozeTimes]"));
  Alarms().SetAlarmSnoozeTime(wxDefaultDateTime, L"two");
  EXPECT_FALSE(Contains(FileText(), "AlarmSnoozeTimes")) << FileText();
  EXPECT_EQ("-", Text(Alarms().GetAlarmSnoozeTime(L"one")));
}

TEST_F(AlarmManagerTest, DismissTimeIsTheLaterOfCarriedAndStored)
{
  CalendarComponent* record = Add({"UID:meeting  ", "SUMMARY:Meeting", "DTSTART:20260218T090000"});
  ASSERT_NE(nullptr, record);
  icalcomponent* component = record->m_Component.get();
  Alarms().SetAlarmDismissTime(Local(2026, 2, 10), component, nullptr);
  // Trailing spaces of the UID are not part of the dismissal key.
  EXPECT_EQ(Text(Local(2026, 2, 10)), Text(Alarms().GetAlarmTime(L"meeting", Alarms().m_DismissTimes)));

  // The carried 12 February beats the stored 10 February; below, the carried 5 February loses to
  // it, and a mark that can't be parsed leaves the stored time standing.
  CUtil::SetXProperty(component, L"X-PLUMETRA-LASTALARMACK", L"20260212T120000Z");
  EXPECT_EQ(Text(Utc(2026, 2, 12, 12)), Text(Alarms().GetAlarmDismissTime(record)));
  CUtil::SetXProperty(component, L"X-PLUMETRA-LASTALARMACK", L"20260205T120000Z");
  EXPECT_EQ(Text(Local(2026, 2, 10)), Text(Alarms().GetAlarmDismissTime(record)));
  CUtil::SetXProperty(component, L"X-PLUMETRA-LASTALARMACK", L"garbage");
  EXPECT_EQ(Text(Local(2026, 2, 10)), Text(Alarms().GetAlarmDismissTime(record)));
}

TEST_F(AlarmManagerTest, MozillaMarkFollowsTheSetting)
{
  CalendarComponent* record =
      Add({"UID:moz", "SUMMARY:Moz", "DTSTART:20260218T090000", "BEGIN:VALARM", "ACTION:DISPLAY",
           "TRIGGER:-PT5M", "X-MOZ-LASTACK:20260214T080000Z", "END:VALARM"});
  ASSERT_NE(nullptr, record);
  icalcomponent* component = record->m_Component.get();
  // Changes of this setting take effect on the next call, without a Restart in between.
  CConfig::Current()->m_AlarmSupportMozillaAlarms.Set(wxEmptyString, wxEmptyString, false);
  EXPECT_EQ("-", Text(Alarms().GetAlarmDismissTime(record)));
  Alarms().SetAlarmDismissTime(Local(2026, 2, 15), component, nullptr);
  EXPECT_TRUE(CUtil::GetXProperty(component, L"X-MOZ-LASTACK").empty());
  // The stored 15 February must go first: as the later time wins, it would hide the alarm's own
  // mark of 14 February that is expected next. That mark sits inside the VALARM and outlasts this
  // clearing.
  Alarms().SetAlarmDismissTime(wxDefaultDateTime, component, nullptr);

  CConfig::Current()->m_AlarmSupportMozillaAlarms.Set(wxEmptyString, wxEmptyString, true);
  EXPECT_EQ(Text(Utc(2026, 2, 14, 8)), Text(Alarms().GetAlarmDismissTime(record)));
  Alarms().SetAlarmDismissTime(Local(2026, 2, 16), component, nullptr);
  EXPECT_FALSE(CUtil::GetXProperty(component, L"X-MOZ-LASTACK").empty());

  // Clearing removes both marks whatever the setting says.
  CConfig::Current()->m_AlarmSupportMozillaAlarms.Set(wxEmptyString, wxEmptyString, false);
  Alarms().SetAlarmDismissTime(wxDefaultDateTime, component, nullptr);
  EXPECT_EQ(nullptr, CUtil::GetFirstXProperty(component, L"X-MOZ-LASTACK"));
  EXPECT_EQ(nullptr, CUtil::GetFirstXProperty(component, L"X-PLUMETRA-LASTALARMACK"));
  EXPECT_TRUE(CUtil::HasProperty(component, ICAL_LASTMODIFIED_PROPERTY));
}

// The clock stands at 17 February 2026, 10:30; "HideFromAlarmAfterDays" is 7.
TEST_F(AlarmManagerTest, NextAlarmTimes)
{
  CalendarComponent* old = Add({"UID:old", "SUMMARY:Old", "DTSTART:20260201T100000"});
  CalendarComponent* recent = Add({"UID:recent", "SUMMARY:Recent", "DTSTART:20260215T100000"});
  CalendarComponent* dailyEvent = Add({"UID:daily", "SUMMARY:Daily", "DTSTART:20260101T090000", "RRULE:FREQ=DAILY"});
  CalendarComponent* dismissedTask =
      AddTask({"UID:dismissed", "SUMMARY:Dismissed", "DUE:20260101T090000", "RRULE:FREQ=DAILY"});
  CalendarComponent* freshTask = AddTask({"UID:fresh", "SUMMARY:Fresh", "DUE:20260101T090000", "RRULE:FREQ=DAILY"});
  Alarms().SetAlarmDismissTime(Local(2026, 1, 5, 12), dismissedTask->m_Component.get(), nullptr);

  // The limit falls on 10 February, 10:30. The daily 09:00 occurrence of that day is already too
  // old, so the first one left is 11 February. The dismissed task ignores the limit and goes on
  // from its dismissal of 5 January, 12:00, to 6 January, 09:00. Offsets are in seconds, so -600
  // moves 10:00 to 09:50.
  struct Row
  {
    const char* name;
    CalendarComponent* record;
    int offset;
    wxDateTime alarm;
  } rows[] = {
      {"event older than the limit", old, 0, wxDefaultDateTime},
      {"event within the limit", recent, -600, Local(2026, 2, 15, 9, 50)},
      {"recurring event from the limit", dailyEvent, 0, Local(2026, 2, 11, 9)},
      {"task keeps an old dismissal", dismissedTask, 0, Local(2026, 1, 6, 9)},
      {"task never dismissed", freshTask, 0, Local(2026, 2, 11, 9)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    ASSERT_NE(nullptr, row.record);
    EXPECT_EQ(Text(row.alarm), Text(m_Store->GetNextAlarmTime(row.record, row.offset)));
  }

  // Dismissing now moves the recurring event to tomorrow, also after a restart.
  Alarms().SetAlarmDismissTime(CClock::Now(), dailyEvent->m_Component.get(), nullptr);
  EXPECT_EQ(Text(Local(2026, 2, 18, 9)), Text(m_Store->GetNextAlarmTime(dailyEvent, 0)));
  // Without the mark on the item, the dismissal has to survive through the file alone.
  CUtil::RemoveXProperty(dailyEvent->m_Component.get(), L"X-PLUMETRA-LASTALARMACK");
  Restart();
  EXPECT_EQ(Text(Local(2026, 2, 18, 9)), Text(m_Store->GetNextAlarmTime(dailyEvent, 0)));
}

TEST_F(AlarmManagerTest, AlarmListOfARecord)
{
  CRecordingHandler work(L"Work"), quiet(L"Quiet");
  // The default is in minutes: -15 becomes an offset of -900 seconds and adds a second alarm at
  // 09:45, after the item's own at 09:30.
  work.m_DefaultAlarm = L"-15";
  quiet.m_IgnoreAlarms = true;
  const std::vector<std::string> lines = {"UID:talk", "SUMMARY:Talk", "DTSTART:20260218T100000",
                                          "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-PT30M",
                                          "ATTACH;VALUE=URI:file:///sounds/bell.wav", "X-PLUMETRA-ALARM-NOSOUND:1",
                                          "END:VALARM"};
  CalendarComponent* record = Add(lines, {&work});
  ASSERT_NE(nullptr, record);
  ASSERT_EQ(2u, record->m_Alarms.size());
  EXPECT_EQ(Text(Local(2026, 2, 18, 9, 30)), Text(record->m_Alarms[0]->m_Time));
  EXPECT_EQ(-1800, record->m_Alarms[0]->m_Offset);
  EXPECT_EQ("file:///sounds/bell.wav", record->m_Alarms[0]->m_Sound.utf8_string());
  EXPECT_TRUE(record->m_Alarms[0]->m_NoSound);
  EXPECT_EQ(Text(Local(2026, 2, 18, 9, 45)), Text(record->m_Alarms[1]->m_Time));
  EXPECT_EQ(-900, record->m_Alarms[1]->m_Offset);
  EXPECT_EQ(Text(Local(2026, 2, 18, 10)), Text(record->m_AlarmBaseTime));

  work.m_DefaultAlarm = L"soon";
  // The alarm list is rebuilt only on this call. An unreadable default is logged and dropped, and
  // the item's own alarm stays.
  m_Store->UpdateAlarm(record);
  EXPECT_EQ(1u, record->m_Alarms.size());
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to parse the alarm: soon"));

  record->m_Handlers.Clear();
  record->m_Handlers.Add(&quiet);
  m_Store->UpdateAlarm(record);
  // A handler that ignores alarms silences the item's own VALARM too, not just the default.
  EXPECT_TRUE(record->m_Alarms.empty());
  // The handlers are locals of this test while the record stays in the store, so its pointers to
  // them are dropped before they go out of scope.
  record->m_Handlers.Clear();
}
