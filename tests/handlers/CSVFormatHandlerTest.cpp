/*
 * Tests the conversion between CSV files and iCalendar components in both directions. Imports run
 * from text through a temporary file into m_Items, and the resulting properties are compared in
 * libical's own text form. Exports start from components written as iCalendar text, and their
 * files are read back with CCSVFile or imported again. The handler keeps its date order and its
 * export range between calls, so the tests set these where they matter. Messages are checked
 * through the test log, which is reset where an earlier message could be mistaken for a new one.
 */
#include <sys/resource.h>

#include <clocale>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "handlers/CSVFile.h"
#include "handlers/CSVFormatHandler.h"
#include "handlers/CalendarRead.h"
#include "model/TimeConverter.h"

namespace
{
// Gives the first property of the kind as iCalendar text, or "-" when there is none, so that a
// missing property can be compared like a value. The result is copied into a std::string because
// libical hands out a temporary buffer that it reuses later.
std::string PropertyText(icalcomponent* component, icalproperty_kind kind)
{
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  return property ? icalproperty_get_value_as_string(property) : "-";
}

int Count(icalcomponent* component, icalproperty_kind kind)
{
  return icalcomponent_count_properties(component, kind);
}

// Each test gets a fresh handler, an empty item list and its own folder. The fixture owns the
// components in m_Items and frees them at the end, whereas components a test builds for an export
// are the test's own to free.
class CSVFormat : public testing::Test
{
protected:
  void SetUp() override { ASSERT_FALSE(m_Folder.empty()); }
  void TearDown() override
  {
    for (icalcomponent* component : m_Items)
      icalcomponent_free(component);
  }

  wxString Write(const std::string& text, const wxString& name = L"in.csv")
  {
    wxString path = m_Folder + name;
    // Binary mode keeps the bytes as given. The file is closed when this method returns, so the
    // import that follows sees all of the text.
    wxFFile file(path, "wb");
    file.Write(text.data(), text.size());
    return path;
  }

  // Imports the text; the items land in m_Items.
  bool Import(const std::string& text)
  {
    // Items of an earlier import are freed and the list is emptied first, so indices start at 0
    // again and TearDown frees nothing twice. Tests that call m_Handler.Import directly have to do
    // this themselves before importing again.
    for (icalcomponent* component : m_Items)
      icalcomponent_free(component);
    m_Items.Clear();
    return m_Handler.Import(m_Items, Write(text));
  }

  wxString ReadBack(const wxString& path)
  {
    wxString text;
    wxFFile(path).ReadAll(&text, wxConvUTF8);
    return text;
  }

  CCSVFormatHandler m_Handler{nullptr, L"csv", L"Comma Separated Values"};
  CIcalComponentArray m_Items;
  ScopedFolder m_Temp;
  const wxString& m_Folder = m_Temp.Path();
};

using testing_ical::NewComponent;
}  // namespace

TEST_F(CSVFormat, KindFacts)
{
  EXPECT_TRUE(m_Handler.CanImport(L"/x/list.CSV"));
  // Only the end of the name is compared, in any case and without asking for a dot. A name shorter
  // than the extension is refused.
  EXPECT_TRUE(m_Handler.CanImport(L"listcsv"));
  EXPECT_FALSE(m_Handler.CanImport(L"list.ics"));
  EXPECT_FALSE(m_Handler.CanImport(L"sv"));
  EXPECT_EQ(L"Comma Separated Values (*.csv)|*.csv", m_Handler.GetImportString());

  // The rows end with a null pointer. The first holds the start date and the second the end date,
  // and the test edits them in place before handing them back, as a settings dialog would.
  CalendarHandlerSetting** rows = m_Handler.GetSettings(false);
  ASSERT_NE(nullptr, rows[0]);
  ASSERT_NE(nullptr, rows[1]);
  EXPECT_EQ(nullptr, rows[2]);
  EXPECT_EQ(11, rows[0]->m_Type);
  rows[0]->m_StringValue = L"2015-01-01";
  rows[1]->m_StringValue = L"2015-01-31";
  m_Handler.SetSettings(rows);
  EXPECT_EQ(wxDateTime(1, wxDateTime::Jan, 2015), m_Handler.m_StartDate);
  EXPECT_EQ(wxDateTime(31, wxDateTime::Jan, 2015), m_Handler.m_EndDate);
  // A text that is no date leaves the earlier value standing, so the end date is still 31 January.
  rows[1]->m_StringValue = L"not a date";
  m_Handler.SetSettings(rows);
  EXPECT_EQ(wxDateTime(31, wxDateTime::Jan, 2015), m_Handler.m_EndDate);
  // Null must be accepted; the test only needs the call to return.
  m_Handler.SetSettings(nullptr);
}

TEST_F(CSVFormat, RefusedFiles)
{
  const struct
  {
    const char* name;
    std::string text;
    const wchar_t* log;
  } cases[] = {
      {"no start date column", "Subject,Due Date\nx,1.1.2015\n", L"csv: The file's header doesn't contain known fields."},
      {"a row too wide", "Subject,Start Date\nx,1.1.2015,extra\n", L"csv: Error in line: 2"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Clears the log, so a message from the case before can't satisfy this one.
    testing_seams::Reset();
    EXPECT_FALSE(Import(c.text));
    EXPECT_TRUE(m_Items.IsEmpty());
    EXPECT_TRUE(testing_seams::LogContains(c.log));
  }
  // A direct call, because the fixture's Import would create the file first.
  EXPECT_FALSE(m_Handler.Import(m_Items, m_Folder + L"absent.csv"));
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to open file: " + m_Folder + L"absent.csv"));
  EXPECT_TRUE(Import("subject,start date\n"));  // header names in any case; no rows
  EXPECT_TRUE(m_Items.IsEmpty());
}

TEST_F(CSVFormat, DatesAndTimes)
{
  const struct
  {
    // The handler's date order: 1 for month first, 2 for day first and 0 for undecided. When
    // undecided, the separator settles it, so "01/02/2015" is 2 January but "01.02.2015" is 1
    // February.
    int order;
    const char* date;
    // An empty time gives a plain date such as 20150201. A time that can't be used, such as
    // 25:00:00, still gives a date with a time, set to midnight.
    const char* time;
    const char* expected;  // as libical writes it; "-" for none
  } cases[] = {
      {0, "01/02/2015", "", "20150102"},   // a slash after the first number: month first
      {0, "01.02.2015", "", "20150201"},
      {0, "2015-12-25", "", "20151225"},
      {0, "1/2/15", "", "20150102"},
      {1, "2015/25/12", "", "20151225"},   // month first with a four-digit year: year, day, month
      {2, "12/11/2015", "", "20151112"},
      {0, "1.2.2015", "10:30:00", "20150201T103000"},
      {0, "1.2.2015", "1:00:00 PM", "20150201T010000"},
      {0, "1.2.2015", "10:30", "20150201T000000"},  // reported, no time of day
      {0, "31.4.2015", "", "-"},                    // no such day: left out
      {0, "1.13.2015", "", "-"},
      {0, "someday", "", "-"},
      {0, "1.2.2015", "25:00:00", "20150201T000000"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    m_Handler.m_DateOrder = c.order;
    icaltimetype time = m_Handler.ParseDateTime(wxString::FromUTF8(c.date), wxString::FromUTF8(c.time));
    // The null check comes first, so that a refused date shows as "-" instead of libical's text
    // for a null time.
    EXPECT_EQ(c.expected, icaltime_is_null_time(time) ? std::string("-") : std::string(icaltime_as_ical_string(time)));
  }
  testing_seams::Reset();
  m_Handler.m_DateOrder = 0;
  m_Handler.ParseDateTime(L"1.2.2015", L"10:30");
  EXPECT_TRUE(testing_seams::LogContains(L"csv: Unknown time value: 10:30"));
  m_Handler.ParseDateTime(L"31.4.2015", L"");
  EXPECT_TRUE(testing_seams::LogContains(L"csv: Unknown date value: 31.4.2015"));

  const struct
  {
    const char* text;
    // A number above 12 can only be the day: 12/25/2015 gives 1 and 25.12.2015 gives 2. In
    // 01/02/2015 both numbers could be the month, so it gives 0, as does text that is no date.
    int verdict;
  } verdicts[] = {{"12/25/2015", 1}, {"25.12.2015", 2}, {"2015-12-25", 2}, {"01/02/2015", 0}, {"x", 0}};
  for (const auto& v : verdicts)
    EXPECT_EQ(v.verdict, m_Handler.ShouldMonthAndDateBeReversed(v.text)) << v.text;
}

TEST_F(CSVFormat, DateOrderComesFromTheFirstDecidingRowAndIsKept)
{
  // Row a has no date and row b fits both orders; row c decides, as 25 can't be a month. The
  // verdict holds for the whole file, so b, which comes before c, is read as 1 February, although
  // its slash alone would have meant 2 January.
  m_Handler.m_DateOrder = 0;
  ASSERT_TRUE(Import("Subject,Start Date\na,\nb,01/02/2015\nc,25/12/2015\n"));
  EXPECT_EQ(2, m_Handler.m_DateOrder);
  EXPECT_EQ("20150201", PropertyText(m_Items[1], ICAL_DTSTART_PROPERTY));
  // The handler still has order 2 from the first import. A file that decides nothing doesn't set
  // it back to 0, so the same text is again 1 February.
  ASSERT_TRUE(Import("Subject,Start Date\nd,01/02/2015\n"));  // no verdict: day first as before
  EXPECT_EQ("20150201", PropertyText(m_Items[0], ICAL_DTSTART_PROPERTY));
}

TEST_F(CSVFormat, RowsBecomeEventsAndTasks)
{
  // The filled columns decide the kind. Meeting has both an end date and a due date and becomes an
  // event; Task has a due date but no end date and becomes a task. The last, blank line has
  // neither and counts as a row, which makes five items.
  ASSERT_TRUE(Import(
      "Subject,Start Date,Start Time,End Date,End Time,All day event,Due Date,Status,Priority,"
      "% Complete,Categories,Private,Url,Description,Location\n"
      "Meeting,1.2.2015,10:00:00,1.2.2015,11:00:00,,5.2.2015,Completed,High,,Work;;Home,TRUE,"
      "http://127.0.0.1/x,Notes,Room\n"
      "Holiday,3.2.2015,09:00:00,4.2.2015,10:00:00,true,,,,,Work; Home,Yes,,,\n"
      "Task,3.2.2015,09:00:00,,,true,6.2.2015,in progress,low,0.5,,,,,\n"
      "Odd,3.2.2015,,,,,,Waiting,Urgent,abc,,,,,\n"
      "\n"));
  ASSERT_EQ(5u, m_Items.size());

  icalcomponent* meeting = m_Items[0];
  EXPECT_EQ(ICAL_VEVENT_COMPONENT, icalcomponent_isa(meeting));
  EXPECT_EQ("Meeting", PropertyText(meeting, ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("20150201T100000", PropertyText(meeting, ICAL_DTSTART_PROPERTY));
  EXPECT_EQ("20150201T110000", PropertyText(meeting, ICAL_DTEND_PROPERTY));
  EXPECT_EQ(0, Count(meeting, ICAL_DUE_PROPERTY));  // task columns ignored on events
  EXPECT_EQ(0, Count(meeting, ICAL_STATUS_PROPERTY));
  EXPECT_EQ(0, Count(meeting, ICAL_PRIORITY_PROPERTY));
  // "Work;;Home" is split at each semicolon and the empty part in the middle is dropped, which
  // leaves two categories.
  EXPECT_EQ(2, Count(meeting, ICAL_CATEGORIES_PROPERTY));
  EXPECT_EQ("PRIVATE", PropertyText(meeting, ICAL_CLASS_PROPERTY));
  EXPECT_EQ("http://127.0.0.1/x", PropertyText(meeting, ICAL_URL_PROPERTY));
  EXPECT_EQ("Room", PropertyText(meeting, ICAL_LOCATION_PROPERTY));
  EXPECT_EQ(1, Count(meeting, ICAL_UID_PROPERTY));

  icalcomponent* holiday = m_Items[1];
  // "All day event" is true, so the times 09:00 and 10:00 are dropped and both values are plain
  // dates. The end date is taken as written, with no day added.
  EXPECT_EQ("20150203", PropertyText(holiday, ICAL_DTSTART_PROPERTY));
  EXPECT_EQ("20150204", PropertyText(holiday, ICAL_DTEND_PROPERTY));
  // "Yes" doesn't count as true in the Private column, unlike "TRUE" in the first row, so no CLASS
  // is written.
  EXPECT_EQ(0, Count(holiday, ICAL_CLASS_PROPERTY));
  // The first call only places libical's iterator on "Work"; its result is replaced by the next
  // property, which is the one to look at.
  icalproperty* second = icalcomponent_get_first_property(holiday, ICAL_CATEGORIES_PROPERTY);
  second = icalcomponent_get_next_property(holiday, ICAL_CATEGORIES_PROPERTY);
  ASSERT_NE(nullptr, second);
  EXPECT_STREQ(" Home", icalproperty_get_categories(second));  // parts are not trimmed

  icalcomponent* task = m_Items[2];
  EXPECT_EQ(ICAL_VTODO_COMPONENT, icalcomponent_isa(task));
  EXPECT_EQ("20150203T090000", PropertyText(task, ICAL_DTSTART_PROPERTY));  // all-day tasks keep the time
  EXPECT_EQ("20150206", PropertyText(task, ICAL_DUE_PROPERTY));
  // The words of the file become iCalendar values, whatever their case: "in progress" gives
  // IN-PROCESS and "low" gives 9. The share 0.5 becomes 50 percent.
  EXPECT_EQ("IN-PROCESS", PropertyText(task, ICAL_STATUS_PROPERTY));
  EXPECT_EQ("9", PropertyText(task, ICAL_PRIORITY_PROPERTY));
  EXPECT_EQ("50", PropertyText(task, ICAL_PERCENTCOMPLETE_PROPERTY));

  icalcomponent* odd = m_Items[3];
  // A percentage that is no number is kept as 0, while an unknown status or priority adds no
  // property and is logged.
  EXPECT_EQ("0", PropertyText(odd, ICAL_PERCENTCOMPLETE_PROPERTY));
  EXPECT_EQ(0, Count(odd, ICAL_STATUS_PROPERTY));
  EXPECT_EQ(0, Count(odd, ICAL_PRIORITY_PROPERTY));
  EXPECT_TRUE(testing_seams::LogContains(L"csv: Unknown status: Waiting"));
  EXPECT_TRUE(testing_seams::LogContains(L"csv: Unknown priority: Urgent"));

  icalcomponent* blank = m_Items[4];  // a blank line: a task with its UID only
  EXPECT_EQ(ICAL_VTODO_COMPONENT, icalcomponent_isa(blank));
  EXPECT_EQ(1, icalcomponent_count_properties(blank, ICAL_ANY_PROPERTY));
  EXPECT_STRNE(icalcomponent_get_uid(meeting), icalcomponent_get_uid(holiday));
}

TEST_F(CSVFormat, PercentWithADecimalCommaLocale)
{
  const char* previous = setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the text it points to.
  std::string saved = previous ? previous : "C";
  if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // With a German LC_NUMERIC the C functions expect a comma and would stop reading "0.5" at the
  // point, which would give 0 percent instead of 50.
  bool imported = Import("Subject,Start Date,% Complete\nx,1.2.2015,0.5\n");
  // The locale belongs to the whole process, so it is set back before an assertion can leave the
  // test.
  setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_TRUE(imported);
  EXPECT_EQ("50", PropertyText(m_Items[0], ICAL_PERCENTCOMPLETE_PROPERTY));
}

TEST_F(CSVFormat, Reminders)
{
  ASSERT_TRUE(Import(
      "Subject,Start Date,Start Time,Due Date,Due Time,Reminder on/off,Reminder Date,Reminder Time\n"
      "early,1.2.2015,10:00:00,,,True,1.2.2015,09:45:00\n"
      "due,,,2.2.2015,12:00:00,true,2.2.2015,12:30:00\n"
      "nothing,,,,,True,1.2.2015,09:45:00\n"
      "bad date,1.2.2015,10:00:00,,,True,soon,09:45:00\n"));
  // Gives the alarm's trigger as text, or "none" for an item without an alarm.
  auto trigger = [](icalcomponent* component) -> std::string
  {
    icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
    if (!alarm)
      return "none";
    EXPECT_EQ("AUDIO", PropertyText(alarm, ICAL_ACTION_PROPERTY));
    return PropertyText(alarm, ICAL_TRIGGER_PROPERTY);
  };
  // The trigger is the reminder's distance from the item's own time. 09:45 is 15 minutes before
  // the start at 10:00, and in the next row 12:30 is 30 minutes after the due time of 12:00, so
  // that one is positive.
  EXPECT_EQ("-PT15M", trigger(m_Items[0]));
  EXPECT_EQ("PT30M", trigger(m_Items[1]));
  // An item with neither a start nor a due time has nothing to count from, and "soon" in the last
  // row is no date, so both go without an alarm.
  EXPECT_EQ("none", trigger(m_Items[2]));
  EXPECT_EQ("none", trigger(m_Items[3]));
}

TEST_F(CSVFormat, ExportWritesOneRowPerOccurrence)
{
  m_Handler.m_StartDate = wxDateTime(1, wxDateTime::Jan, 2015);
  m_Handler.m_EndDate = wxDateTime(31, wxDateTime::Jan, 2015);
  CIcalComponentArray items;
  // The series falls on 5, 12, 19 and 26 January within the range. The EXDATE names the 12th at
  // 18:00, not at 10:00, and still removes that day's occurrence, which leaves three rows.
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:w\r\nSUMMARY:Weekly\r\nDTSTART:20150105T100000\r\n"
                  "DTEND:20150105T110000\r\nRRULE:FREQ=WEEKLY\r\nEXDATE:20150112T180000\r\n"
                  "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"));
  // This event touches the range only with its end date, 1 January, and is exported. The next one
  // starts the day after the range and is not, while the last starts on 31 January itself, so that
  // day still belongs to the range.
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:Ends first day\r\nDTSTART:20141230\r\n"
                  "DTEND:20150101\r\nEND:VEVENT\r\n"));
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:o\r\nSUMMARY:Outside\r\nDTSTART:20150201T100000\r\nEND:VEVENT\r\n"));
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:n\r\nSUMMARY:No end\r\nDTSTART:20150131T080000\r\nEND:VEVENT\r\n"));
  wxString path = m_Folder + L"events.csv";
  ASSERT_TRUE(m_Handler.Export(items, path));

  CCSVFile file(path);
  ASSERT_TRUE(file.Read());
  ASSERT_EQ(14u, file.m_Headers.size());
  // Three rows of the weekly series, one for the event that ends on the first day and one for the
  // event without an end.
  ASSERT_EQ(5u, file.m_Rows.size());
  const int days[] = {5, 19, 26};
  for (size_t i = 0; i < 3; i++)
  {
    wxDateTime start(days[i], wxDateTime::Jan, 2015, 10, 0, 0);
    EXPECT_EQ(L"Weekly", file.GetItem(i, L"Subject"));
    // The C locale's date format, with the full year.
    EXPECT_EQ(start.Format(L"%m/%d/%Y"), file.GetItem(i, L"Start Date"));
    // The expected times are formatted by wxWidgets too, so the check doesn't depend on how the
    // locale writes a time.
    EXPECT_EQ(start.FormatTime(), file.GetItem(i, L"Start Time"));
    EXPECT_EQ(wxDateTime(days[i], wxDateTime::Jan, 2015, 11, 0, 0).FormatTime(), file.GetItem(i, L"End Time"));
    EXPECT_EQ(L"False", file.GetItem(i, L"All day event"));
    EXPECT_EQ(L"True", file.GetItem(i, L"Reminder on/off"));
    // The alarm's 15 minutes are counted back from each occurrence's own start, so every row has a
    // reminder at 09:45.
    EXPECT_EQ(wxDateTime(days[i], wxDateTime::Jan, 2015, 9, 45, 0).FormatTime(), file.GetItem(i, L"Reminder Time"));
  }
  EXPECT_EQ(L"Ends first day", file.GetItem(3, L"Subject"));
  EXPECT_EQ(L"True", file.GetItem(3, L"All day event"));
  EXPECT_EQ(L"", file.GetItem(3, L"Start Time"));
  EXPECT_EQ(L"No end", file.GetItem(4, L"Subject"));
  // An event without DTEND is written with its start time as the end time.
  EXPECT_EQ(file.GetItem(4, L"Start Time"), file.GetItem(4, L"End Time"));
  EXPECT_EQ(L"False", file.GetItem(4, L"Reminder on/off"));
  for (icalcomponent* component : items)
    icalcomponent_free(component);
}

TEST_F(CSVFormat, ExportOfTasksZonesAndUtcSeries)
{
  CIcalComponentArray items;
  items.Add(NewComponent("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Task\r\nDUE:20150110T120000\r\nSTATUS:NEEDS-ACTION\r\n"
                  "PRIORITY:3\r\nPERCENT-COMPLETE:50\r\nCATEGORIES:A\r\nCATEGORIES:B\r\nCLASS:PRIVATE\r\n"
                  "END:VTODO\r\n"));
  // A recurring task without a due date is left out, so the four items give three rows.
  items.Add(NewComponent("BEGIN:VTODO\r\nUID:r\r\nSUMMARY:Recurring, no due\r\nDTSTART:20150110T120000\r\n"
                  "RRULE:FREQ=DAILY\r\nEND:VTODO\r\n"));
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:ev\r\nSUMMARY:Event as task\r\nDTSTART:20150111T080000\r\n"
                  "PRIORITY:7\r\nEND:VEVENT\r\n"));
  items.Add(NewComponent("BEGIN:VTODO\r\nUID:p\r\nSUMMARY:Prio 0\r\nDUE:20150112\r\nPRIORITY:0\r\nEND:VTODO\r\n"));
  wxString path = m_Folder + L"tasks.csv";
  ASSERT_TRUE(m_Handler.Export(items, path));
  // This test sets no range. That is logged but doesn't stop the export.
  EXPECT_TRUE(testing_seams::LogContains(L"csv: The start and end dates are invalid"));
  CCSVFile tasks(path);
  ASSERT_TRUE(tasks.Read());
  // A file with tasks has 17 columns, against 14 in the export of events only, and the event among
  // the tasks is written with these columns too.
  ASSERT_EQ(17u, tasks.m_Headers.size());
  ASSERT_EQ(3u, tasks.m_Rows.size());
  EXPECT_EQ(17u, tasks.m_Rows[0]->size());
  // NEEDS-ACTION has no word in the file and leaves the column empty.
  EXPECT_EQ(L"", tasks.GetItem(0, L"Status"));
  // The iCalendar priorities become words: 3 is High here, 7 is Low and 0 is Normal.
  EXPECT_EQ(L"High", tasks.GetItem(0, L"Priority"));
  EXPECT_EQ(L"0.500000", tasks.GetItem(0, L"% Complete"));
  EXPECT_EQ(L"A;B", tasks.GetItem(0, L"Categories"));
  EXPECT_EQ(L"True", tasks.GetItem(0, L"Private"));
  EXPECT_EQ(L"Event as task", tasks.GetItem(1, L"Subject"));
  EXPECT_EQ(L"Low", tasks.GetItem(1, L"Priority"));
  EXPECT_EQ(L"Normal", tasks.GetItem(2, L"Priority"));
  for (icalcomponent* component : items)
    icalcomponent_free(component);

  // Zoned and UTC items come out in local time (TZ is Europe/Berlin).
  CTimeConverter::Initialize();
  CIcalComponentArray events;
  // 09:00 in New York is 14:00 UTC in January and so 15:00 in Berlin.
  events.Add(NewComponent("BEGIN:VEVENT\r\nUID:z\r\nSUMMARY:Zoned\r\nDTSTART;TZID=America/New_York:20150110T090000\r\n"
                   "DTEND;TZID=America/New_York:20150110T100000\r\nEND:VEVENT\r\n"));
  // The four occurrences fall on 19 and 26 March and on 2 and 9 April, and Berlin changes to
  // summer time on 29 March 2015. 09:00 UTC is 10:00 in winter time, and that shift is kept for
  // all four rows.
  events.Add(NewComponent("BEGIN:VEVENT\r\nUID:u\r\nSUMMARY:UTC series\r\nDTSTART:20150319T090000Z\r\n"
                   "DTEND:20150319T100000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEND:VEVENT\r\n"));
  path = m_Folder + L"zones.csv";
  ASSERT_TRUE(m_Handler.Export(events, path));
  CCSVFile zoned(path);
  ASSERT_TRUE(zoned.Read());
  ASSERT_EQ(5u, zoned.m_Rows.size());
  EXPECT_EQ(wxDateTime(10, wxDateTime::Jan, 2015, 15, 0, 0).FormatTime(), zoned.GetItem(0, L"Start Time"));
  // One shift for the whole series, taken at its first day (winter time),
  // also for the occurrence after the change to summer time.
  for (size_t i = 1; i < 5; i++)
    EXPECT_EQ(wxDateTime(10, wxDateTime::Jan, 2015, 10, 0, 0).FormatTime(), zoned.GetItem(i, L"Start Time")) << i;
  for (icalcomponent* component : events)
    icalcomponent_free(component);

  CIcalComponentArray none;
  testing_seams::Reset();
  // With no items at all the export fails before a file is made. A list whose items yield no rows
  // is different: that export succeeds.
  EXPECT_FALSE(m_Handler.Export(none, m_Folder + L"none.csv"));
  EXPECT_TRUE(testing_seams::LogContains(L"Nothing to export"));
  EXPECT_FALSE(wxFileExists(m_Folder + L"none.csv"));
}

// The manager copies the items on the GUI thread and writes the file on
// another, by which time the store may have let the items go and the
// manager's handler, whose day range the export keeps, may be gone too.
TEST_F(CSVFormat, AnExportInTwoHalvesWritesWhatExportWritesAfterTheItemsAreGone)
{
  CTimeConverter::Initialize();
  CIcalComponentArray items;
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:w\r\nSUMMARY:Weekly\r\nDTSTART:20150105T100000\r\n"
                         "DTEND:20150105T110000\r\nRRULE:FREQ=WEEKLY\r\nEXDATE:20150112T100000\r\n"
                         "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"));
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:z\r\nSUMMARY:Zoned\r\nDTSTART;TZID=America/New_York:20150110T090000\r\n"
                         "DTEND;TZID=America/New_York:20150110T100000\r\nCATEGORIES:A\r\nEND:VEVENT\r\n"));
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:o\r\nSUMMARY:Outside\r\nDTSTART:20150201T100000\r\nEND:VEVENT\r\n"));
  const wxDateTime first(1, wxDateTime::Jan, 2015), last(31, wxDateTime::Jan, 2015);
  m_Handler.m_StartDate = first;
  m_Handler.m_EndDate = last;
  ASSERT_TRUE(m_Handler.Export(items, m_Folder + L"at-once.csv"));

  // Declared outside the block, so that it outlives the handler that made it. The handler is
  // destroyed at the closing brace, before anything is written.
  std::unique_ptr<CCalendarExport> out;
  {
    CCSVFormatHandler handler(nullptr, L"csv", L"Comma Separated Values");
    handler.m_StartDate = first;
    handler.m_EndDate = last;
    out = handler.BeginExport(m_Folder + L"later.csv");
    ASSERT_NE(nullptr, out);
    // Whatever Write needs has to be taken over during Add, because the components are freed right
    // after this block.
    for (icalcomponent* item : items)
      out->Add(item);
  }
  for (icalcomponent* item : items)
    icalcomponent_free(item);
  items.Clear();
  bool written = false;
  std::thread writer([&] { written = out->Write(); });
  // The join has to come before the result is read: it makes sure the writer is done and its value
  // visible to this thread.
  writer.join();
  EXPECT_TRUE(written);
  const wxString text = ReadBack(m_Folder + L"later.csv");
  EXPECT_EQ(ReadBack(m_Folder + L"at-once.csv"), text);
  // Two files could also be equal because both are empty or both ignore the range, so one item
  // that must be there and one that must not are looked for.
  EXPECT_NE(wxNOT_FOUND, text.Find(L"Zoned"));
  EXPECT_EQ(wxNOT_FOUND, text.Find(L"Outside"));
}

TEST_F(CSVFormat, ExportedItemsImportAgainWithTheSameDates)
{
  CIcalComponentArray items;
  // The summary holds a comma and quotes and the description a line feed, the characters that only
  // survive in CSV through quoting.
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Lunch, \"big\"\r\nDTSTART:20150110T123000\r\n"
                  "DTEND:20150110T133000\r\nDESCRIPTION:two\\nlines\r\nEND:VEVENT\r\n"));
  wxString path = m_Folder + L"round.csv";
  ASSERT_TRUE(m_Handler.Export(items, path));
  icalcomponent_free(items[0]);
  // The locale's date format of the C locale is month first with a slash.
  ASSERT_TRUE(m_Handler.Import(m_Items, path));
  ASSERT_EQ(1u, m_Items.size());
  EXPECT_EQ("Lunch, \"big\"", std::string(icalcomponent_get_summary(m_Items[0])));
  EXPECT_EQ("two\nlines", std::string(icalcomponent_get_description(m_Items[0])));
  // The file has 01/10/2015, which fits both orders. The handler's order is still undecided, so
  // the slash makes it month first and the date comes back as 10 January, not 1 October.
  EXPECT_EQ("20150110T123000", PropertyText(m_Items[0], ICAL_DTSTART_PROPERTY));
  EXPECT_EQ("20150110T133000", PropertyText(m_Items[0], ICAL_DTEND_PROPERTY));
}

// Regression: dates were written with two-digit years, which read back as
// 20yy, so an item of 1999 came back in 2099.
TEST_F(CSVFormat, ExportedDatesKeepTheirCentury)
{
  // If years were written with two digits and read as 20yy, 1950 would return as 2050 and 1999 as
  // 2099, while the two later years would look right. Both kinds are run, so the century must come
  // from the file's text.
  for (const std::string year : {"1999", "1950", "2049", "2099"})
  {
    SCOPED_TRACE(year);
    CIcalComponentArray events, tasks;
    events.Add(NewComponent(("BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:E\r\nDTSTART:" + year + "1231T233000\r\nDTEND:" + year +
                      "1231T234500\r\nEND:VEVENT\r\n").c_str()));
    tasks.Add(NewComponent(("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:T\r\nDUE:" + year + "0615T120000\r\nCOMPLETED:" + year +
                     "0614T100000Z\r\nEND:VTODO\r\n").c_str()));
    ASSERT_TRUE(m_Handler.Export(events, m_Folder + L"events.csv"));
    ASSERT_TRUE(m_Handler.Export(tasks, m_Folder + L"tasks.csv"));
    icalcomponent_free(events[0]);
    icalcomponent_free(tasks[0]);

    ASSERT_TRUE(m_Handler.Import(m_Items, m_Folder + L"events.csv"));
    ASSERT_EQ(1u, m_Items.size());
    EXPECT_EQ(year + "1231T233000", PropertyText(m_Items[0], ICAL_DTSTART_PROPERTY));
    EXPECT_EQ(year + "1231T234500", PropertyText(m_Items[0], ICAL_DTEND_PROPERTY));
    // The handler's Import is called directly here, so the test frees and clears the list itself;
    // otherwise the tasks would not start at index 0.
    icalcomponent_free(m_Items[0]);
    m_Items.Clear();
    ASSERT_TRUE(m_Handler.Import(m_Items, m_Folder + L"tasks.csv"));
    ASSERT_EQ(1u, m_Items.size());
    EXPECT_EQ(year + "0615T120000", PropertyText(m_Items[0], ICAL_DUE_PROPERTY));
    // COMPLETED was given with a time in UTC but comes back as a date only, while DUE above keeps
    // its time.
    EXPECT_EQ(year + "0614", PropertyText(m_Items[0], ICAL_COMPLETED_PROPERTY));
    icalcomponent_free(m_Items[0]);
    m_Items.Clear();
  }
}

// A series without end is expanded only up to the range's last day, also
// for a task that has no start and counts from its due time (which once ran
// the series up to the library's last year). Without a last day it is
// exported for ten years from the range's first day or its own start, where
// it once ran to a million rows. A series too dense to reach the range stops
// at a limit. Both limits say so in the log.
TEST_F(CSVFormat, AnEndlessSeriesIsExportedForItsRangeOnly)
{
  // Used as both ends of the range, this means one whole day. An hourly series at half past has 24
  // occurrences in it, from 00:30 to 23:30.
  const wxDateTime c_Jan20(20, wxDateTime::Jan, 2030);
  const struct
  {
    const char* name;
    // A default wxDateTime is invalid and means that this side of the range is open.
    wxDateTime first, last;  // the range
    const char* item;
    // The series of seconds gives 0 rows: 100,000 seconds are under 28 hours, so the limit is met
    // on 2 January 2029, a year before the range. Ten years of days give 3652 rows, ten times 365
    // and two leap days, also when counted from 20 January 2030. The yearly task gives one row for
    // each year from 2025 to 2034, but COUNT=15 ends its series by itself, so the ten years don't
    // apply.
    size_t rows;
    const wchar_t* logged;  // "" when the export says nothing
  } series[] = {
      {"hourly event", c_Jan20, c_Jan20,
       "BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20250101T003000\r\nRRULE:FREQ=HOURLY\r\nEND:VEVENT\r\n", 24, L""},
      {"hourly task without start", c_Jan20, c_Jan20,
       "BEGIN:VTODO\r\nUID:t\r\nDUE:20250101T003000\r\nRRULE:FREQ=HOURLY\r\nEND:VTODO\r\n", 24, L""},
      {"every second from years before", c_Jan20, c_Jan20,
       "BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:Dense\r\nDTSTART:20290101T000000\r\nRRULE:FREQ=SECONDLY\r\n"
       "END:VEVENT\r\n",
       0, L"Only the first 100000 occurrences of \"Dense\" were looked at"},
      // 2025 to 2034 hold two leap days.
      {"daily without range: ten years from its start", wxDateTime(), wxDateTime(),
       "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:Daily\r\nDTSTART:20250101T090000\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n",
       3652, L"\"Daily\" repeats without end: only its occurrences before 2035-01-01 were exported"},
      {"daily from a first day: ten years from that day", c_Jan20, wxDateTime(),
       "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:Daily\r\nDTSTART:20250101T090000\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n",
       3652, L"only its occurrences before 2040-01-20 were exported"},
      {"yearly task without start or range", wxDateTime(), wxDateTime(),
       "BEGIN:VTODO\r\nUID:y\r\nSUMMARY:Yearly\r\nDUE:20250301\r\nRRULE:FREQ=YEARLY\r\nEND:VTODO\r\n", 10,
       L"\"Yearly\" repeats without end"},
      {"a counted series keeps every occurrence", wxDateTime(), wxDateTime(),
       "BEGIN:VEVENT\r\nUID:c\r\nSUMMARY:Counted\r\nDTSTART:20250101T090000\r\nRRULE:FREQ=YEARLY;COUNT=15\r\n"
       "END:VEVENT\r\n",
       15, L""},
  };
  for (const auto& row : series)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    m_Handler.m_StartDate = row.first;
    m_Handler.m_EndDate = row.last;
    CIcalComponentArray items;
    items.Add(NewComponent(row.item));
    // The export must succeed even where no occurrence falls into the range.
    ASSERT_TRUE(m_Handler.Export(items, m_Folder + L"series.csv"));
    icalcomponent_free(items[0]);
    CCSVFile file(m_Folder + L"series.csv");
    ASSERT_TRUE(file.Read());
    EXPECT_EQ(row.rows, file.m_Rows.size());
    // An empty text asks for the opposite: neither of the two limits may have been reported.
    if (*row.logged)
      EXPECT_TRUE(testing_seams::LogContains(row.logged));
    else
      EXPECT_FALSE(testing_seams::LogContains(L"were looked at") || testing_seams::LogContains(L"without end"));
  }
}

// Rows go to the file as they are made: a long series is never held in
// memory whole (an hourly one without range once took gigabytes).
TEST_F(CSVFormat, ALongExportIsWrittenWithoutKeepingItsRows)
{
  CIcalComponentArray items;
  // The count equals the limit of 100,000 occurrences that the export looks at, so the series is
  // as long as it can be without losing a row.
  items.Add(NewComponent("BEGIN:VEVENT\r\nUID:h\r\nSUMMARY:Hourly\r\nDESCRIPTION:Some words to make the row longer\r\n"
                  "DTSTART:20250101T003000\r\nRRULE:FREQ=HOURLY;COUNT=100000\r\nEND:VEVENT\r\n"));
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  ASSERT_TRUE(m_Handler.Export(items, m_Folder + L"long.csv"));
  // ru_maxrss is the peak memory of the process so far, in KiB on Linux. It is taken before the
  // file is read back, because CCSVFile keeps all the rows it reads and would raise the peak
  // itself.
  getrusage(RUSAGE_SELF, &after);
  icalcomponent_free(items[0]);
  // Kept, the rows take well over 100 MB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 40 * 1024) << "KiB";
  CCSVFile file(m_Folder + L"long.csv");
  ASSERT_TRUE(file.Read());
  EXPECT_EQ(100000u, file.m_Rows.size());
}
