// The task converter: a VTODO as the service's write calls take it (the
// hidden notes, the repeat text, the ids) and a task series read back.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/xml/xml.h>

#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "handlers/PluginHandler.h"
#include "tasks/RTMConvert.h"
#include "tasks/XmlReply.h"
#include "util/Util.h"

using testing_ical::Line;
using testing_ical::Parse;

namespace
{
// Records a failure when the lines don't parse but still returns, since an ASSERT can't be used in
// a function that returns a value.
IcalComponentPtr Todo(const std::vector<std::string>& lines)
{
  IcalComponentPtr todo = Parse("VTODO", lines);
  EXPECT_NE(nullptr, todo.get());
  return todo;
}

// The VTODO of one "taskseries" element in list 7.
IcalComponentPtr Series(const std::string& xml, CPluginHandler* handler = nullptr, const wxString& list = L"7")
{
  // The reply and its tree are gone when this function returns, so the component must hold its own
  // copies of all texts.
  CXmlReply reply;
  if (!reply.Load(xml))
  {
    // Marks bad XML in the test itself, so that it can't be mistaken for a series the converter
    // refuses, which gives null too.
    ADD_FAILURE() << "no XML: " << xml;
    return nullptr;
  }
  return CRTMConvert::ToIcalComponent(reply.GetRoot(), list, handler);
}

// Joins all properties of one kind with "|", in their order in the task, so that one comparison
// checks their number, order and content.
std::string Lines(icalcomponent* todo, icalproperty_kind kind)
{
  std::string all;
  for (icalproperty* p = icalcomponent_get_first_property(todo, kind); p;
       p = icalcomponent_get_next_property(todo, kind))
  {
    // The "_r" form returns a buffer that belongs to the caller. It is copied into a string first
    // and then freed.
    char* text = icalproperty_as_ical_string_r(p);
    std::string line(text);
    icalmemory_free_buffer(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    all += (all.empty() ? "" : "|") + line;
  }
  return all;
}

// Whether a line written after the first `from` lines holds `fragment`.
bool LoggedSince(size_t from, const wxString& fragment)
{
  // The log keeps the lines of earlier rows. A test notes the number of lines before a conversion
  // and passes it here, so an old line can't satisfy a later check.
  const wxArrayString& lines = testing_seams::LogLines();
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].Contains(fragment))
      return true;
  return false;
}

// Supplies the handler that the converter takes beside its data. Other tests pass null, so the
// converter has to work without one.
class RTMConvertTest : public testing::Test
{
protected:
  CPluginHandler m_Handler{nullptr, L"Cal", L"Remember The Milk"};
};
}  // namespace

TEST(RTMConvert, ServiceTimeTextPrintsTheFieldsAsTheyStand)
{
  struct Row
  {
    const char* due;
    const wchar_t* text;
    const wchar_t* hasDueTime;
  };
  // A "Z" is printed only for a UTC time. The Berlin time comes out like a floating one, with its
  // zone neither applied nor named.
  const Row rows[] = {
      {"DUE;VALUE=DATE:20150307", L"2015-03-07", L"0"},
      {"DUE:20150307T093000Z", L"2015-03-07T09:30:00Z", L"1"},
      {"DUE;TZID=Europe/Berlin:20150307T093000", L"2015-03-07T09:30:00", L"1"},  // no zone conversion
      {"DUE:20150307T093000", L"2015-03-07T09:30:00", L"1"},
  };
  for (const Row& row : rows)
  {
    IcalComponentPtr todo = Todo({"SUMMARY:x", row.due});
    const RTMFields fields = CRTMConvert::ToRTMFields(todo.get(), nullptr);
    EXPECT_EQ(row.text, fields.due) << row.due;
    EXPECT_EQ(row.hasDueTime, fields.hasDueTime) << row.due;
  }
  // DTSTART and DURATION give a due time too.
  IcalComponentPtr spanned = Todo({"DTSTART:20150307T090000Z", "DURATION:PT1H"});
  // There is no DUE here: 09:00 plus one hour gives 10:00, still in UTC.
  EXPECT_EQ(L"2015-03-07T10:00:00Z", CRTMConvert::ToRTMFields(spanned.get(), nullptr).due);
}

TEST(RTMConvert, FieldsOfATaskAndItsDataNote)
{
  IcalComponentPtr bare = Todo({"SUMMARY:Call Anna", "RRULE:FREQ=DAILY"});
  RTMFields fields = CRTMConvert::ToRTMFields(bare.get(), nullptr);
  EXPECT_EQ(L"Call Anna", fields.name);
  // The data text has a status line even for a task without STATUS, with 0 as its value, while
  // other absent properties leave no line.
  EXPECT_EQ(L"Status: 0\n", fields.data);
  // No due time: no due and no repeat, whatever the RRULE says.
  EXPECT_EQ(L"", fields.due);
  EXPECT_EQ(L"", fields.hasDueTime);
  EXPECT_EQ(L"", fields.repeat);
  EXPECT_EQ(L"", fields.priority);
  EXPECT_FALSE(fields.completed);

  IcalComponentPtr full = Todo({"SUMMARY:Plan", "DTSTART:20150301T080000Z", "DUE:20150307T093000Z",
                                "LOCATION:Office", "STATUS:IN-PROCESS", "PERCENT-COMPLETE:40",
                                "X-PLUMETRA-LASTALARMACK:20150306T080000Z", "X-PLUMETRA-TASK-POSITION:3",
                                "X-PLUMETRA-RTM-DATA-ID:n1", "X-PLUMETRA-RTM-DESCRIPTION-ID:n2",
                                "DESCRIPTION:Long text", "CATEGORIES:Home Office", "CATEGORIES:Urgent",
                                "URL:https://example.org/x", "PRIORITY:5", "BEGIN:VALARM", "ACTION:AUDIO",
                                "TRIGGER:-PT15M", "END:VALARM", "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-PT60M",
                                "END:VALARM"});
  fields = CRTMConvert::ToRTMFields(full.get(), nullptr);
  // The texts are compared whole, so the order of the lines is fixed too. They must stay readable
  // for the way back, which ATaskSeriesBecomesAVtodo checks with the same format.
  EXPECT_EQ(L"Start: 2015-03-01T08:00:00Z\nLocation: Office\nStatus: 10906\nPercent: 40\n"
            L"LastAck: 20150306T080000Z\nPosition: 3\nTrigger: 15\n",
            fields.data);  // only the first alarm
  EXPECT_EQ(L"n1", fields.dataId);
  EXPECT_EQ(L"Long text", fields.description);
  EXPECT_EQ(L"n2", fields.descriptionId);
  // The space inside a category becomes an underscore, and the categories are joined with commas.
  // Reading a series back turns the underscore into a space again.
  EXPECT_EQ(L"Home_Office,Urgent", fields.tags);
  EXPECT_EQ(L"https://example.org/x", fields.url);
  EXPECT_EQ(L"2", fields.priority);

  // The percentage is kept only while the task is in process.
  IcalComponentPtr waiting = Todo({"STATUS:NEEDS-ACTION", "PERCENT-COMPLETE:40"});
  // The task has 40 percent but is not in process, so no percent line is written.
  EXPECT_EQ(L"Status: 10904\n", CRTMConvert::ToRTMFields(waiting.get(), nullptr).data);
  IcalComponentPtr done = Todo({"STATUS:COMPLETED"});
  EXPECT_TRUE(CRTMConvert::ToRTMFields(done.get(), nullptr).completed);
}

TEST(RTMConvert, PriorityAndAlarmMinutes)
{
  // Nine calendar priorities shrink to three: 1 to 4 give 1, 5 gives 2 and 6 to 9 give 3, while 0
  // stays 0. The way back can't restore the exact number; a 3 returns as 9.
  const std::pair<const char*, const wchar_t*> priorities[] = {
      {"PRIORITY:0", L"0"}, {"PRIORITY:1", L"1"}, {"PRIORITY:3", L"1"}, {"PRIORITY:4", L"1"},
      {"PRIORITY:5", L"2"}, {"PRIORITY:6", L"3"}, {"PRIORITY:9", L"3"},
  };
  for (const auto& row : priorities)
  {
    IcalComponentPtr todo = Todo({row.first});
    EXPECT_EQ(row.second, CRTMConvert::ToRTMFields(todo.get(), nullptr).priority) << row.first;
  }
  // The sign is turned round: the text counts minutes before the task, so a trigger 30 minutes
  // after it gives -30. Ninety seconds are 1.5 minutes and give 1.
  const std::pair<const char*, const wchar_t*> triggers[] = {
      {"TRIGGER:-PT15M", L"Trigger: 15\n"},
      {"TRIGGER:PT30M", L"Trigger: -30\n"},
      {"TRIGGER:-PT90S", L"Trigger: 1\n"},  // truncated toward zero
  };
  for (const auto& row : triggers)
  {
    IcalComponentPtr todo = Todo({"BEGIN:VALARM", "ACTION:AUDIO", row.first, "END:VALARM"});
    EXPECT_TRUE(CRTMConvert::ToRTMFields(todo.get(), nullptr).data.EndsWith(row.second)) << row.first;
  }
}

TEST(RTMConvert, RepeatTextsNameWhatTheRuleMeansOrNothing)
{
  struct Row
  {
    const char* rule;
    const wchar_t* text;
  };
  // An empty text stands for a rule that can't be put into words, and no COUNT is appended to it.
  // BYDAY with all five working days and BYSETPOS 1 or -1 is taken as the first or last weekday.
  // UNTIL gives the same text with or without a time. The trailing space after a list of weekdays
  // is part of the expected text.
  const Row rows[] = {
      {"FREQ=DAILY", L"Every 1 day"},
      {"FREQ=DAILY;INTERVAL=3", L"Every 3 day"},
      {"FREQ=WEEKLY;BYDAY=MO,WE", L"Every Monday Wednesday "},
      {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO", L"Every 2 weeks"},
      {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE", L"Every Monday Wednesday "},
      {"FREQ=WEEKLY", L"Every week"},  // no weekday: not a bare "Every "
      {"FREQ=WEEKLY;INTERVAL=3", L"Every 3 weeks"},
      {"FREQ=MONTHLY;BYMONTHDAY=15", L"Every month on the 15"},
      {"FREQ=MONTHLY;BYMONTHDAY=-1", L"Every month on the last day"},
      {"FREQ=MONTHLY", L"Every month on the 7"},  // the due date's day, not the end-of-list marker
      {"FREQ=MONTHLY;BYDAY=-1FR", L"Every month on the last Friday"},
      {"FREQ=MONTHLY;BYDAY=2MO", L"Every month on the 2 Monday"},
      {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1", L"month on the first weekday"},
      {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", L"month on the last weekday"},
      {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=2", L""},
      {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=2;COUNT=4", L""},  // no bare " for 4 times"
      {"FREQ=YEARLY;COUNT=5", L"Every 1 year for 5 times"},
      {"FREQ=DAILY;UNTIL=20150105T000000Z", L"Every 1 day until 5 Jan 2015"},
      {"FREQ=DAILY;UNTIL=20150105", L"Every 1 day until 5 Jan 2015"},
      {"FREQ=HOURLY", L""},
      {"FREQ=MINUTELY;COUNT=5", L""},
  };
  for (const Row& row : rows)
  {
    // The due date supplies what a rule leaves out: FREQ=MONTHLY without a day becomes "on the 7"
    // because the task is due on 7 March.
    IcalComponentPtr todo = Todo({"DUE;VALUE=DATE:20150307", std::string("RRULE:") + row.rule});
    EXPECT_EQ(row.text, CRTMConvert::ConvertRecurrencyToRepeat(todo.get())) << row.rule;
  }
}

// The UID is split at its first colon: "12:345" is list 12 and series 345, and any further colon
// stays in the series part.
TEST_F(RTMConvertTest, IdsComeFromTheUidAndTheTaskIdProperty)
{
  IcalComponentPtr task = Todo({"UID:12:345", "X-PLUMETRA-RTM-TASK-ID:678"});
  wxString list, series, id;
  ASSERT_TRUE(CRTMConvert::GetRTMIds(task.get(), list, series, id, &m_Handler));
  EXPECT_EQ(L"12", list);
  EXPECT_EQ(L"345", series);
  EXPECT_EQ(L"678", id);
  IcalComponentPtr twoColons = Todo({"UID:12:345:9"});
  ASSERT_TRUE(CRTMConvert::GetRTMIds(twoColons.get(), list, series, id, &m_Handler));
  EXPECT_EQ(L"345:9", series);
  // The variable held 678 from the task before, so this also shows that a missing task id clears
  // it.
  EXPECT_EQ(L"", id);

  IcalComponentPtr local = Todo({"UID:4f1e0c3a-guid"});
  // A UID without a colon has no list and series parts, so the ids can't be read and the call
  // returns false.
  EXPECT_FALSE(CRTMConvert::GetRTMIds(local.get(), list, series, id, &m_Handler));
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to parse the task UID: 4f1e0c3a-guid."));
  IcalComponentPtr none = Todo({"SUMMARY:x"});
  EXPECT_FALSE(CRTMConvert::GetRTMIds(none.get(), list, series, id, &m_Handler));
  EXPECT_TRUE(testing_seams::LogContains(L"The task is missing an UID."));
  // Exact names only.
  IcalComponentPtr lower = Todo({"UID:1:2", "x-plumetra-rtm-task-id-other:5", "X-PLUMETRA-RTM-TASK-ID:6"});
  // The similar, longer name stands first in the task with the value 5, so a search by prefix
  // would return the wrong value.
  EXPECT_EQ(L"6", CUtil::GetXProperty(lower.get(), L"X-PLUMETRA-RTM-TASK-ID"));
}

TEST_F(RTMConvertTest, ServiceTimesAreReadWithBoundsChecks)
{
  struct Row
  {
    const wchar_t* text;
    const char* parsed;  // libical text; "" for the null time
    bool logged;
  };
  // There are two grades of failure. A bad date or time of day gives the null time, while a bad
  // offset after a readable time is logged and the time is kept as UTC. A good offset is
  // subtracted: 10:00 at +02:00 is 08:00 UTC, and at -02:00 it is 12:00.
  const Row rows[] = {
      {L"2010-05-04", "20100504", false},
      {L"2010-05-04T22:00:00Z", "20100504T220000Z", false},
      {L"2010-05-04T10:00:00.000+02:00", "20100504T080000Z", false},
      {L"2010-05-04T10:00:00.000-02:00", "20100504T120000Z", false},
      {L"2010-05-04T10:00:00+02:00", "20100504T100000Z", true},  // no fraction: offset not recognised
      {L"2010-05-04T10:00:00", "20100504T100000Z", false},
      {L"2010-5-4", "", true},
      {L"", "", true},
      {L"2010-ab-04", "", true},
      {L"2010-13-04", "", true},
      {L"2010-02-30", "", true},
      {L"2010-05-04Tzz:00:00Z", "", true},
      {L"2010-05-04T25:00:00Z", "", true},
      {L"2010-05-04T10:00:00.000*02:00", "20100504T100000Z", true},
      {L"2010-05-04T10:00:00.000+0x:00", "20100504T100000Z", true},
  };
  for (const Row& row : rows)
  {
    const size_t from = testing_seams::LogLines().size();
    const icaltimetype time = CRTMConvert::ParseTime(row.text, &m_Handler);
    // The null time is turned into an empty text so that the table can hold it. libical's own text
    // lies in a temporary buffer, so it is copied into a string at once.
    const std::string got = icaltime_is_null_time(time) ? "" : icaltime_as_ical_string(time);
    EXPECT_EQ(row.parsed, got) << wxString(row.text);
    // Compared in both directions: a text that is read without trouble must leave no log line.
    EXPECT_EQ(row.logged, LoggedSince(from, L"Unknown time format: ")) << wxString(row.text);
  }
}

TEST_F(RTMConvertTest, TheLowestOpenOccurrenceIsTheTask)
{
  struct Row
  {
    const char* tasks;
    const char* taskId;
    bool completed;
  };
  // Being open counts before the id: in the third row 20 is taken although 10 is lower, because 10
  // is completed. Among open tasks the lower id wins, and a completed one is used only when
  // nothing is open.
  const Row rows[] = {
      {"<task id=\"20\" completed=\"2010-05-01T10:00:00Z\"/><task id=\"10\" completed=\"\"/>", "10", false},
      {"<task id=\"10\" completed=\"\"/><task id=\"20\" completed=\"\"/>", "10", false},
      {"<task id=\"20\" completed=\"\"/><task id=\"10\" completed=\"2010-05-01T10:00:00Z\"/>", "20", false},
      {"<task id=\"20\" completed=\"2010-05-01T10:00:00Z\"/>", "20", true},
  };
  for (const Row& row : rows)
  {
    IcalComponentPtr todo = Series(std::string("<taskseries id=\"5\" name=\"n\">") + row.tasks + "</taskseries>");
    ASSERT_NE(nullptr, todo.get()) << row.tasks;
    EXPECT_EQ(wxString(row.taskId), CUtil::GetXProperty(todo.get(), L"X-PLUMETRA-RTM-TASK-ID")) << row.tasks;
    EXPECT_EQ(row.completed, Line(todo.get(), ICAL_STATUS_PROPERTY) == "STATUS:COMPLETED") << row.tasks;
    // The UID is built from list and series alone, so it is the same whichever task of the series
    // is chosen.
    EXPECT_EQ("UID:7:5", Line(todo.get(), ICAL_UID_PROPERTY));
  }
}

// Follows one full series through the converter and back. The titles of the two special notes are
// recognised in any case ("p2:DATA", "P2:description"); notes with another title or without an id
// are passed over.
TEST_F(RTMConvertTest, ATaskSeriesBecomesAVtodo)
{
  IcalComponentPtr todo =
      Series("<taskseries id=\"456\" created=\"2010-05-01T08:00:00Z\" modified=\"2010-05-02T09:00:00Z\" "
             "name=\"Buy milk\" url=\"https://example.org/m\" location_id=\"\">"
             "<tags><tag>home_work</tag><tag>a</tag><tag>b</tag><tag/></tags>"
             "<notes><note id=\"n1\" title=\"p2:DATA\">Start: 2010-05-01T07:00:00Z\nLocation: Shop\n\n"
             "start: 2010-01-01\nStatus: 10906\nPercent: 40\nLastAck: L1\nPosition: 2\nTrigger: 15\n"
             "Trigger: 60\nJunk\n</note>"
             "<note id=\"n2\" title=\"P2:description\">Semi-skimmed</note>"
             "<note id=\"n3\" title=\"My own\">ignored</note>"
             "<note id=\"\" title=\"P2:description\">no id: ignored</note></notes>"
             "<rrule every=\"1\">FREQ=WEEKLY;INTERVAL=1</rrule>"
             "<task id=\"9\" due=\"2010-05-04T22:00:00Z\" has_due_time=\"1\" completed=\"\" priority=\"2\"/>"
             "</taskseries>",
             &m_Handler, L"123");
  ASSERT_NE(nullptr, todo.get());
  icalcomponent* t = todo.get();
  EXPECT_EQ("UID:123:456", Line(t, ICAL_UID_PROPERTY));
  EXPECT_EQ(L"9", CUtil::GetXProperty(t, L"X-PLUMETRA-RTM-TASK-ID"));
  EXPECT_EQ("SUMMARY:Buy milk", Line(t, ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("URL:https://example.org/m", Line(t, ICAL_URL_PROPERTY));
  EXPECT_EQ("CREATED:20100501T080000Z", Line(t, ICAL_CREATED_PROPERTY));
  EXPECT_EQ("LAST-MODIFIED:20100502T090000Z", Line(t, ICAL_LASTMODIFIED_PROPERTY));
  // The underscore becomes a space, and the empty tag makes no category.
  EXPECT_EQ("CATEGORIES:home work|CATEGORIES:a|CATEGORIES:b", Lines(t, ICAL_CATEGORIES_PROPERTY));
  EXPECT_EQ("DTSTART:20100501T070000Z", Lines(t, ICAL_DTSTART_PROPERTY));  // "start: " is no key
  EXPECT_EQ("LOCATION:Shop", Line(t, ICAL_LOCATION_PROPERTY));
  // The number 10906 in the note becomes IN-PROCESS, the same pair that
  // FieldsOfATaskAndItsDataNote checks in the other direction.
  EXPECT_EQ("STATUS:IN-PROCESS", Line(t, ICAL_STATUS_PROPERTY));
  EXPECT_EQ("PERCENT-COMPLETE:40", Line(t, ICAL_PERCENTCOMPLETE_PROPERTY));
  EXPECT_EQ(L"L1", CUtil::GetXProperty(t, L"X-PLUMETRA-LASTALARMACK"));
  EXPECT_EQ(L"2", CUtil::GetXProperty(t, L"X-PLUMETRA-TASK-POSITION"));
  EXPECT_EQ(L"n1", CUtil::GetXProperty(t, L"X-PLUMETRA-RTM-DATA-ID"));
  // Using Lines and not Line proves that there is exactly one description and that the ignored
  // notes added none.
  EXPECT_EQ("DESCRIPTION:Semi-skimmed", Lines(t, ICAL_DESCRIPTION_PROPERTY));
  EXPECT_EQ(L"n2", CUtil::GetXProperty(t, L"X-PLUMETRA-RTM-DESCRIPTION-ID"));
  // An interval of 1 is the default and drops out of the written rule.
  EXPECT_EQ("RRULE:FREQ=WEEKLY", Line(t, ICAL_RRULE_PROPERTY));
  EXPECT_EQ("DUE:20100504T220000Z", Line(t, ICAL_DUE_PROPERTY));
  // The service's 2 becomes 5, the middle of the calendar's range of 1 to 9.
  EXPECT_EQ("PRIORITY:5", Line(t, ICAL_PRIORITY_PROPERTY));
  std::vector<std::string> alarms;
  for (icalcomponent* alarm = icalcomponent_get_first_component(t, ICAL_VALARM_COMPONENT); alarm;
       alarm = icalcomponent_get_next_component(t, ICAL_VALARM_COMPONENT))
    alarms.push_back(Line(alarm, ICAL_ACTION_PROPERTY) + " " + Line(alarm, ICAL_TRIGGER_PROPERTY));
  // Each "Trigger" line makes an alarm of its own, in order; 60 minutes are written as one hour.
  // The extra brackets keep the macro from splitting the list at its comma.
  EXPECT_EQ((std::vector<std::string>{"ACTION:AUDIO TRIGGER:-PT15M", "ACTION:AUDIO TRIGGER:-PT1H"}), alarms);

  // Read back, the task gives the service the same fields.
  const RTMFields fields = CRTMConvert::ToRTMFields(t, nullptr);
  EXPECT_EQ(L"home_work,a,b", fields.tags);
  EXPECT_EQ(L"2", fields.priority);
  // Only the first alarm is written back, so "Trigger: 60" is gone. The unknown "Junk" line and
  // the empty line are not kept either.
  EXPECT_EQ(L"Start: 2010-05-01T07:00:00Z\nLocation: Shop\nStatus: 10906\nPercent: 40\nLastAck: L1\n"
            L"Position: 2\nTrigger: 15\n",
            fields.data);
}

TEST_F(RTMConvertTest, StatusCompletionAndDueOfTheChosenTask)
{
  struct Row
  {
    const char* note;  // body of the data note; null for none
    const char* task;
    const char* status;
    const char* completed;
    const char* due;
    const char* priority;
  };
  // The service's priorities 1, 2 and 3 become 1, 5 and 9, and anything else, such as "N" or none,
  // becomes 0. A status that is no number and a due time that can't be read leave their property
  // out. In the whole-day row, 22:00 UTC on 4 May is midnight on 5 May in Berlin, two hours ahead,
  // so the date is the 5th.
  const Row rows[] = {
      {nullptr, "<task id=\"1\" completed=\"\" priority=\"N\"/>", "", "", "", "PRIORITY:0"},
      {"Status: 10903", "<task id=\"1\" completed=\"\" priority=\"3\"/>", "STATUS:NEEDS-ACTION", "", "",
       "PRIORITY:9"},
      {"Status: 10906", "<task id=\"1\" completed=\"\" priority=\"1\"/>", "STATUS:IN-PROCESS", "", "", "PRIORITY:1"},
      {"Status: abc", "<task id=\"1\" completed=\"\"/>", "", "", "", "PRIORITY:0"},
      // Completed with a due time: completed at the due time.
      {nullptr, "<task id=\"1\" due=\"2010-05-04T22:00:00Z\" has_due_time=\"1\" completed=\"2010-05-06T10:00:00Z\"/>",
       "STATUS:COMPLETED", "COMPLETED:20100504T220000Z", "DUE:20100504T220000Z", "PRIORITY:0"},
      {nullptr, "<task id=\"1\" completed=\"2010-05-06T10:00:00Z\"/>", "STATUS:COMPLETED",
       "COMPLETED:20100506T100000Z", "", "PRIORITY:0"},
      // A whole day kept as the UTC time of local midnight (Berlin, summer time).
      {nullptr, "<task id=\"1\" due=\"2010-05-04T22:00:00Z\" has_due_time=\"0\" completed=\"\"/>", "", "",
       "DUE;VALUE=DATE:20100505", "PRIORITY:0"},
      {nullptr, "<task id=\"1\" due=\"2010-05-04\" has_due_time=\"0\" completed=\"\"/>", "", "",
       "DUE;VALUE=DATE:20100504", "PRIORITY:0"},
      {nullptr, "<task id=\"1\" due=\"soon\" has_due_time=\"1\" completed=\"\"/>", "", "", "", "PRIORITY:0"},
  };
  for (const Row& row : rows)
  {
    // Without a note text the whole notes element is left out, so these rows also cover a series
    // that has none.
    const std::string notes =
        row.note ? std::string("<notes><note id=\"d\" title=\"P2:data\">") + row.note + "</note></notes>" : "";
    IcalComponentPtr todo = Series("<taskseries id=\"5\">" + notes + row.task + "</taskseries>", &m_Handler);
    ASSERT_NE(nullptr, todo.get()) << row.task;
    EXPECT_EQ(row.status, Line(todo.get(), ICAL_STATUS_PROPERTY)) << row.task;
    // When there is a due time, it replaces the service's completion time: completed on 6 May but
    // due on 4 May gives COMPLETED on the 4th.
    EXPECT_EQ(row.completed, Line(todo.get(), ICAL_COMPLETED_PROPERTY)) << row.task;
    EXPECT_EQ(row.due, Line(todo.get(), ICAL_DUE_PROPERTY)) << row.task;
    EXPECT_EQ(row.priority, Line(todo.get(), ICAL_PRIORITY_PROPERTY)) << row.task;
  }
}

// A due date without a time is already a calendar day and must not be shifted. Taken as midnight
// UTC, it would be 20:00 on 3 May in New York and the task would move a day back.
TEST_F(RTMConvertTest, ADateDueStaysOnItsDayInAnyZone)
{
  const char* zones[] = {"America/New_York", "Asia/Tokyo", "UTC"};
  const std::string saved = getenv("TZ") ? getenv("TZ") : "";
  for (const char* zone : zones)
  {
    setenv("TZ", zone, 1);
    // A changed TZ reaches the C library's local time functions reliably only after tzset.
    tzset();
    IcalComponentPtr todo =
        Series("<taskseries id=\"5\"><task id=\"1\" due=\"2010-05-04\" has_due_time=\"0\"/></taskseries>");
    EXPECT_EQ("DUE;VALUE=DATE:20100504", Line(todo.get(), ICAL_DUE_PROPERTY)) << zone;
  }
  // Midnight of New York in UTC is the day before there.
  setenv("TZ", "America/New_York", 1);
  tzset();
  IcalComponentPtr early =
      Series("<taskseries id=\"5\"><task id=\"1\" due=\"2010-05-05T03:00:00Z\" has_due_time=\"0\"/></taskseries>");
  // New York is four hours behind UTC in May, so 03:00 on the 5th is 23:00 on the 4th there, and
  // the date has to follow local time.
  EXPECT_EQ("DUE;VALUE=DATE:20100504", Line(early.get(), ICAL_DUE_PROPERTY));
  // The zone holds for the whole process, and StatusCompletionAndDueOfTheChosenTask expects Berlin
  // time, so it is put back before the test ends.
  setenv("TZ", saved.c_str(), 1);
  tzset();
}

// List, series and task id are all needed, since the UID and the task id property are made from
// them. Each row lacks one of the three.
TEST_F(RTMConvertTest, ASeriesWithoutItsIdsGivesNoTask)
{
  const std::pair<const char*, const wchar_t*> rows[] = {
      {"<taskseries id=\"5\" name=\"no task\"/>", L"7"},
      {"<taskseries name=\"no series id\"><task id=\"1\"/></taskseries>", L"7"},
      {"<taskseries id=\"5\"><task id=\"1\"/></taskseries>", L""},
  };
  for (const auto& row : rows)
  {
    // Taken anew for each row, because all rows must log the same two messages and an earlier
    // row's lines would hide a missing one.
    const size_t from = testing_seams::LogLines().size();
    EXPECT_EQ(nullptr, Series(row.first, &m_Handler, row.second).get()) << row.first;
    EXPECT_TRUE(LoggedSince(from, L"Unable to create the task because the ID is missing.")) << row.first;
    EXPECT_TRUE(LoggedSince(from, L"Parsing of the task failed.")) << row.first;
  }
}

TEST_F(RTMConvertTest, NoteValuesAreBoundedAndJunkCountsAsZero)
{
  struct Row
  {
    const char* line;
    const char* percent;  // PERCENT-COMPLETE line, "" for none
    const char* trigger;  // the one alarm's TRIGGER line, "" for none
  };
  // Percentages are forced into 0 to 100, and text that is no number counts as 0. So "Trigger: x"
  // still makes an alarm, at the time itself, while a number too large to be turned into seconds
  // makes none. A negative value means after the task: -30 gives PT30M.
  const Row rows[] = {
      {"Percent: 400", "PERCENT-COMPLETE:100", ""},
      {"Percent: -5", "PERCENT-COMPLETE:0", ""},
      {"Percent: x", "PERCENT-COMPLETE:0", ""},
      {"Trigger: 99999999999", "", ""},  // minutes * 60 would overflow
      {"Trigger: -30", "", "TRIGGER:PT30M"},
      {"Trigger: x", "", "TRIGGER:PT0S"},
      {"Start: 2010-5-4", "", ""},  // no DTSTART from a bad time
  };
  for (const Row& row : rows)
  {
    IcalComponentPtr todo = Series(std::string("<taskseries id=\"5\"><notes><note id=\"d\" title=\"P2:data\">") +
                                       row.line + "</note></notes><task id=\"1\"/></taskseries>",
                                   &m_Handler);
    ASSERT_NE(nullptr, todo.get()) << row.line;
    EXPECT_EQ(row.percent, Line(todo.get(), ICAL_PERCENTCOMPLETE_PROPERTY)) << row.line;
    icalcomponent* alarm = icalcomponent_get_first_component(todo.get(), ICAL_VALARM_COMPONENT);
    // No alarm at all is compared as an empty text, which keeps it apart from an alarm with a zero
    // trigger, "TRIGGER:PT0S".
    EXPECT_EQ(row.trigger, alarm ? Line(alarm, ICAL_TRIGGER_PROPERTY) : "") << row.line;
    // Checked for each row, though only the last has a start line: its date lacks the leading
    // zeros, and the null time it gives must not become a DTSTART.
    EXPECT_EQ("", Line(todo.get(), ICAL_DTSTART_PROPERTY)) << row.line;
  }
}
