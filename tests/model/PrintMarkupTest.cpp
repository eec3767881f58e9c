#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/ffile.h>

#include "StoreFixture.h"
#include "model/PrintMarkup.h"

namespace
{
// A store and settings with a date format that reads the same in every
// locale; the clock and time zone are the test main's.
class PrintMarkupTest : public StoreFixture
{
 protected:
  void SetUp() override
  {
    StoreFixture::SetUp();
    m_Settings = CConfig::Current();
    m_Settings->m_DateFormat.m_Value = L"%Y-%m-%d";
  }

  CPrintMarkup Markup() { return CPrintMarkup(m_Store.get(), m_Settings); }

  CConfig* m_Settings = nullptr;
};

struct ItemCase
{
  const char* name;
  const char* kind;
  std::vector<std::string> lines;
  bool disableFormatting;
  std::string full;
  std::string brief;  // on 10 June 2026
};

const std::vector<ItemCase> c_ItemCases = {
    {"TimedEventWithMarkupAndLinks",
     "VEVENT",
     {"UID:timed", "SUMMARY:Meeting with <i>Ann</i>", "DTSTART:20260610T100000", "DTEND:20260610T113000",
      "LOCATION:Room 4", "URL:[[https://example.org/agenda][Agenda]]",
      "DESCRIPTION:First line\\nSecond line with [[https://example.org][a link]]"},
     false,
     "<font size=+1><b>Meeting with <i>Ann</i></b></font><p><table>"
     "<tr><td><b>Start:</b></td><td>2026-06-10 10:00</td></tr>"
     "<tr><td><b>End:</b></td><td>2026-06-10 11:30</td></tr>"
     "<tr><td><b>Location:</b></td><td>Room 4</td></tr>"
     "<tr><td><b>Url:</b></td><td>Agenda</td></tr>"
     "</table><p>First line<br>Second line with a link<p><p>",
     "10:00 - 11:30 Meeting with <i>Ann</i> (Room 4)"},
    // Whole days: dates without times in both renderings.
    {"AllDayEvent",
     "VEVENT",
     {"UID:allday", "SUMMARY:Holiday", "DTSTART;VALUE=DATE:20260610", "DTEND;VALUE=DATE:20260611"},
     false,
     "<font size=+1><b>Holiday</b></font><p><table>"
     "<tr><td><b>Start:</b></td><td>2026-06-10</td></tr>"
     "<tr><td><b>End:</b></td><td>2026-06-11</td></tr>"
     "</table><p><p><p>",
     "Holiday"},
    // A start without end: one time only; a countdown keyword counts to the day.
    {"EventWithoutEndAndCountdown",
     "VEVENT",
     {"UID:call", "SUMMARY:Call [days=20260620] days ahead", "DTSTART:20260610T090000"},
     false,
     "<font size=+1><b>Call [days=20260620] days ahead</b></font><p><table>"
     "<tr><td><b>Start:</b></td><td>2026-06-10 09:00</td></tr>"
     "<tr><td><b>End:</b></td><td>2026-06-10 09:00</td></tr>"
     "</table><p><p><p>",
     "09:00 Call 10 days ahead"},
    // A task: its due is its end, and the due row always has a time; the
    // line of a task has no times.
    {"TaskWithDue",
     "VTODO",
     {"UID:task", "SUMMARY:Report", "DUE:20260612T170000"},
     false,
     "<font size=+1><b>Report</b></font><p><table>"
     "<tr><td><b>End:</b></td><td>2026-06-12 17:00</td></tr>"
     "<tr><td><b>Due:</b></td><td>2026-06-12 17:00</td></tr>"
     "</table><p><p><p>",
     "Report"},
    // Text formatting off: link mark-up and a typed backslash-n stay, except
    // in the URL row; real line feeds still break.
    {"TextFormattingOff",
     "VEVENT",
     {"UID:raw", "SUMMARY:See [[https://example.org][site]]", "DTSTART:20260610T100000",
      "DTEND:20260610T110000", "URL:[[https://example.org][site]]",
      "DESCRIPTION:Typed \\\\n stays\\nbreaks"},
     true,
     "<font size=+1><b>See [[https://example.org][site]]</b></font><p><table>"
     "<tr><td><b>Start:</b></td><td>2026-06-10 10:00</td></tr>"
     "<tr><td><b>End:</b></td><td>2026-06-10 11:00</td></tr>"
     "<tr><td><b>Url:</b></td><td>site</td></tr>"
     "</table><p>Typed \\n stays<br>breaks<p><p>",
     "10:00 - 11:00 See [[https://example.org][site]]"},
};

class PrintItemTest : public PrintMarkupTest, public testing::WithParamInterface<ItemCase>
{
};
}  // namespace

TEST_P(PrintItemTest, FullAndBriefRenderings)
{
  const ItemCase& item = GetParam();
  m_Settings->m_DisableTextFormatting.Set(wxString(), wxString(), item.disableFormatting);
  CalendarComponent* record = Add(item.lines, {}, item.kind);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(item.full, Markup().FullItem(record).ToStdString());
  EXPECT_EQ(item.brief, Markup().BriefItem(record, wxDateTime(10, wxDateTime::Jun, 2026)).ToStdString());
}

INSTANTIATE_TEST_SUITE_P(Items, PrintItemTest, testing::ValuesIn(c_ItemCases),
                         [](const testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

TEST_F(PrintMarkupTest, ItemPagesSkipUnknownUidsWithOneRuleBetweenItems)
{
  Add({"UID:a", "SUMMARY:First"});
  Add({"UID:c", "SUMMARY:Third"});
  wxArrayString uids;
  for (const char* uid : {"a", "gone", "c"})
    uids.Add(uid);
  EXPECT_EQ("<html><body>"
            "<font size=+1><b>First</b></font><p><table></table><p><p><p>"
            "<hr>"
            "<font size=+1><b>Third</b></font><p><table></table><p><p><p>"
            "</body></html>",
            Markup().ItemPages(uids).ToStdString());
  EXPECT_EQ("<html><body></body></html>", Markup().ItemPages(wxArrayString()).ToStdString());
  EXPECT_EQ("<html><body></body></html>", CPrintMarkup(nullptr, nullptr).ItemPages(uids).ToStdString());
}

// Item texts from invitations and servers reached the page as mark-up: deep
// nesting overflowed the HTML parser's stack and an image's height set the
// number of pages. Only <b>, <i>, <u> and <br> stay, bare and bounded.
TEST(PrintItemText, ShowsTheTextAndKeepsOnlyBareInlineTags)
{
  std::string deep;
  std::string deepExpected;
  for (int i = 0; i < 20000; ++i)
    deep += "<i>";
  for (int i = 0; i < CPrintMarkup::c_MaxItemTagDepth; ++i)
    deepExpected += "<i>";
  for (int i = CPrintMarkup::c_MaxItemTagDepth; i < 20000; ++i)
    deepExpected += "&lt;i&gt;";
  for (int i = 0; i < CPrintMarkup::c_MaxItemTagDepth; ++i)
    deepExpected += "</i>";
  struct Case
  {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "Dentist 10:00", "Dentist 10:00"},
      {"ampersand and angles", "Q&A: 1 < 2 > 0 &amp;", "Q&amp;A: 1 &lt; 2 &gt; 0 &amp;amp;"},
      {"quotes", "\"Team\" o'clock", "&quot;Team&quot; o'clock"},
      {"kept tags", "<b>bold</b> <I>it</I> <u>u</u>", "<b>bold</b> <i>it</i> <u>u</u>"},
      {"line breaks", "a<br>b<BR/>c<br />d</br>", "a<br>b<br>c<br>d&lt;/br&gt;"},
      {"unclosed tags close at the end", "<b><i>loud", "<b><i>loud</i></b>"},
      {"closing an outer tag closes the inner", "<b><i>x</b>y</i>", "<b><i>x</i></b>y&lt;/i&gt;"},
      {"stray closing tag", "</b>x", "&lt;/b&gt;x"},
      {"attributes on a kept tag", "<b style=\"font-size:90px\">x</b>",
       "&lt;b style=&quot;font-size:90px&quot;&gt;x&lt;/b&gt;"},
      {"image with a height", "<img height=300000 src=x.png>", "&lt;img height=300000 src=x.png&gt;"},
      {"table", "<table><tr><td>cell</td></tr></table>",
       "&lt;table&gt;&lt;tr&gt;&lt;td&gt;cell&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;"},
      {"link", "<a href=\"http://x.example/\">go</a>", "&lt;a href=&quot;http://x.example/&quot;&gt;go&lt;/a&gt;"},
      {"script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"font size", "<font size=+7>big</font>", "&lt;font size=+7&gt;big&lt;/font&gt;"},
      {"names that start like kept ones", "<bold><ul><bdi>", "&lt;bold&gt;&lt;ul&gt;&lt;bdi&gt;"},
      {"lone angle at the end", "x <", "x &lt;"},
      {"deep nesting", deep, deepExpected},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, CPrintMarkup::ItemText(wxString::FromUTF8(c.text)).utf8_string());
  }
}

// The invitation that crashed a print: every text of it goes through the
// escaping, in the full rendering and in the calendar table's line.
TEST_F(PrintMarkupTest, AHostileInvitationNeverLaysOutThePage)
{
  wxString calendar;
  wxFFile file(PLUMETRA_TEST_DATA_DIR "/print-hostile-invitation.ics");
  ASSERT_TRUE(file.IsOpened() && file.ReadAll(&calendar, wxConvUTF8));
  IcalComponentPtr parsed(icalparser_parse_string(calendar.utf8_str()));
  ASSERT_TRUE(parsed);
  icalcomponent* event = icalcomponent_get_first_component(parsed.get(), ICAL_VEVENT_COMPONENT);
  ASSERT_NE(nullptr, event);
  ASSERT_TRUE(m_Store->AddComponent(IcalComponentPtr(icalcomponent_new_clone(event)), CHandlerArray(), 0));
  bool allWritten = false;
  m_Store->FlushComponents(allWritten);
  CalendarComponent* record = m_Store->GetComponent(L"hostile-invitation");
  ASSERT_NE(nullptr, record);

  for (const wxString& page : {Markup().FullItem(record), Markup().BriefItem(record, wxDateTime(10, wxDateTime::Jun, 2026))})
  {
    const std::string text = page.utf8_string();
    for (const char* tag : {"<img", "<table><tr><td>cell", "<a ", "<font size=+7", "<div"})
      EXPECT_EQ(std::string::npos, text.find(tag)) << tag;
    // The deepest run of open tags the page holds: the item's eight and the
    // page's own few.
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '<' && text[i + 1] == '/')
        --depth;
      else if (text[i] == '<' && text.compare(i, 4, "<br>") != 0 && text.compare(i, 3, "<p>") != 0)
        deepest = std::max(deepest, ++depth);
    EXPECT_LE(deepest, CPrintMarkup::c_MaxItemTagDepth + 4);
  }
}

TEST(PrintWeekStart, LastFirstWeekdayOnOrBeforeTheDay)
{
  struct Case
  {
    int day;  // of June 2026; the 10th is a Wednesday
    int firstWeekday;
    const char* expected;
  };
  for (const Case& c : {Case{10, 1, "2026-06-08"}, Case{10, 0, "2026-06-07"}, Case{8, 1, "2026-06-08"},
                        Case{7, 0, "2026-06-07"}, Case{7, 1, "2026-06-01"}, Case{1, 6, "2026-05-30"},
                        Case{6, 6, "2026-06-06"}})
  {
    SCOPED_TRACE(testing::Message() << "day " << c.day << ", first weekday " << c.firstWeekday);
    const wxDateTime day(static_cast<wxDateTime::wxDateTime_t>(c.day), wxDateTime::Jun, 2026);
    EXPECT_EQ(c.expected, CPrintMarkup::WeekStart(day, c.firstWeekday).FormatISODate().ToStdString());
  }
}

namespace
{
// A week's table, kept on one page.
const char* const c_WeekHead =
    "<div style=\"page-break-inside:avoid\"><table border=\"0\" cellpadding=\"1\" width=\"100%\" "
    "bgcolor=\"#F0F0F0\" >";
const std::string c_TableHead = std::string(c_WeekHead) + "<tr><td width=\"2%\"></td>";

std::string Weekdays(const std::vector<const char*>& names)
{
  std::string row;
  for (const char* name : names)
    row += std::string("<td width=\"14%\" bgcolor=\"#E0E0E0\"><center>") + name + "</center></td>";
  return row + "</tr>";
}

// One week: its date cells, its week number and its day cells.
std::string Week(const std::vector<const char*>& dates, int weekNumber, const std::vector<const char*>& days)
{
  std::string week = "<tr><td width=\"2%\" bgcolor=\"#E0E0E0\"></td>";
  for (const char* date : dates)
    week += std::string("<td width=\"14%\" bgcolor=\"#E0E0E0\"><font size=-2>") + date + "</font></td>";
  week += "</tr><tr><td width=\"2%\" bgcolor=\"#E0E0E0\"><font size=1><br><br><br><center>" +
          std::to_string(weekNumber) + "</center><br><br></font></td>";
  for (const char* day : days)
    week += std::string("<td width=\"14%\" valign=\"top\"><font size=1>") + day + "</font></td>";
  return week + "</tr></table></div>";
}

struct TableCase
{
  const char* name;
  int firstWeekday;
  std::string expected;
};

const char* const c_Title = "<center><font size=+3><b>June 2026</b></font></center><br>";
const char* const c_Dentist = "10:00 - 11:00 Dentist";
const char* const c_Both = "09:00 Early<br>14:00 - 15:00 Late";

// 3 to 14 June 2026 (Wednesday to Sunday): two weeks in either case; with
// Sunday first, the 14th starts a further week, which is left out.
const std::vector<TableCase> c_TableCases = {
    {"MondayFirst", 1,
     std::string("<html><body>") + c_Title + c_TableHead +
         Weekdays({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}) +
         Week({"2026-06-01", "2", "3", "4", "5", "6", "7"}, 23, {"", c_Dentist, "", "", "", "", ""}) + c_WeekHead +
         Week({"8", "9", "10", "11", "12", "13", "14"}, 24, {"", "", c_Both, "", "", "", ""}) + "</body></html>"},
    {"SundayFirst", 0,
     std::string("<html><body>") + c_Title + c_TableHead +
         Weekdays({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}) +
         Week({"31", "2026-06-01", "2", "3", "4", "5", "6"}, 22, {"", "", c_Dentist, "", "", "", ""}) + c_WeekHead +
         Week({"7", "8", "9", "10", "11", "12", "13"}, 23, {"", "", "", c_Both, "", "", ""}) + "</body></html>"},
};

class PrintTableTest : public PrintMarkupTest, public testing::WithParamInterface<TableCase>
{
 protected:
  void SetUp() override
  {
    PrintMarkupTest::SetUp();
    Add({"UID:dentist", "SUMMARY:Dentist", "DTSTART:20260602T100000", "DTEND:20260602T110000"});
    Add({"UID:late", "SUMMARY:Late", "DTSTART:20260610T140000", "DTEND:20260610T150000"});
    Add({"UID:early", "SUMMARY:Early", "DTSTART:20260610T090000"});
    // Tasks never appear in the table.
    AddTask({"UID:task", "SUMMARY:Task", "DUE:20260610T120000", "X-PLUMETRA-SHOWINCALENDAR:1"});
  }
};
}  // namespace

TEST_P(PrintTableTest, TwoWeeksWithTitle)
{
  m_Settings->m_FirstWeekday.Set(wxString(), wxString(), GetParam().firstWeekday);
  EXPECT_EQ(GetParam().expected,
            Markup().CalendarTable(wxDateTime(3, wxDateTime::Jun, 2026), wxDateTime(14, wxDateTime::Jun, 2026), true)
                .ToStdString());
}

INSTANTIATE_TEST_SUITE_P(FirstWeekdays, PrintTableTest, testing::ValuesIn(c_TableCases),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// The days' items came from a query per day; from one query over all the
// days, an item with several occurrences under way on a day came once per
// occurrence, each line the same.
TEST_F(PrintMarkupTest, TableListsAnItemOnceOnEachDayItIsUnderWay)
{
  // Two days long, every day three times: under way on 1 to 5 June, three
  // times over on the 3rd.
  Add({"UID:span", "SUMMARY:Span", "DTSTART:20260601T100000", "DTEND:20260603T100000", "RRULE:FREQ=DAILY;COUNT=3"});
  const std::string page =
      Markup().CalendarTable(wxDateTime(1, wxDateTime::Jun, 2026), wxDateTime(7, wxDateTime::Jun, 2026), false)
          .ToStdString();
  size_t lines = 0;
  for (size_t at = page.find("Span"); at != std::string::npos; at = page.find("Span", at + 1))
    ++lines;
  EXPECT_EQ(5u, lines) << page;
  EXPECT_EQ(std::string::npos, page.find("Span<br>")) << page;
}

// Printed, page 2 of a month began with a week's dates: the weekday names
// stood only above the first week.
TEST_P(PrintTableTest, PagesMarkTheirWeeksAndRepeatTheNamesWhereAPageOpens)
{
  m_Settings->m_FirstWeekday.Set(wxString(), wxString(), GetParam().firstWeekday);
  const wxDateTime from(3, wxDateTime::Jun, 2026);
  const wxDateTime to(14, wxDateTime::Jun, 2026);
  const std::string names = GetParam().firstWeekday == 1
                                ? Weekdays({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
                                : Weekdays({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"});
  const std::string anchor = "<a name=\"" + CPrintMarkup::WeekAnchor(1).ToStdString() + "\"></a>";
  const std::string table = GetParam().expected;
  const size_t second = table.rfind(c_WeekHead);
  ASSERT_NE(std::string::npos, second);

  // On one page: the second week only marked.
  std::string marked = table;
  marked.insert(second, anchor);
  EXPECT_EQ(marked, Markup().CalendarPages(from, to, true, {}).ToStdString());
  // The second week opening page 2: a page break, and the names above it.
  std::string opened = table;
  opened.insert(second + strlen(c_WeekHead), "<tr><td width=\"2%\"></td>" + names);
  opened.insert(second, "<div style=\"page-break-before:always\"></div>" + anchor);
  EXPECT_EQ(opened, Markup().CalendarPages(from, to, true, {1}).ToStdString());
  // What is shown unprinted stays as it was.
  EXPECT_EQ(table, Markup().CalendarTable(from, to, true).ToStdString());
}

TEST_F(PrintMarkupTest, TableTitleNamesBothMonthsWhenTheRangeIsShort)
{
  struct Case
  {
    wxDateTime from;
    wxDateTime to;
    const char* title;
  };
  // A and B (a week in from either end) cross on a short range, so the
  // later month comes first.
  for (const Case& c : {Case{wxDateTime(1, wxDateTime::Jun, 2026), wxDateTime(30, wxDateTime::Jun, 2026), "June 2026"},
                        Case{wxDateTime(28, wxDateTime::Jun, 2026), wxDateTime(3, wxDateTime::Jul, 2026),
                             "July 2026 - June 2026"},
                        Case{wxDateTime(20, wxDateTime::Dec, 2026), wxDateTime(20, wxDateTime::Jan, 2027),
                             "December 2026 - January 2027"}})
  {
    SCOPED_TRACE(c.title);
    const std::string page = Markup().CalendarTable(c.from, c.to, true).ToStdString();
    EXPECT_NE(std::string::npos, page.find(std::string("<center><font size=+3><b>") + c.title +
                                           "</b></font></center><br>" + c_WeekHead))
        << page.substr(0, 120);
  }
  const std::string untitled =
      Markup().CalendarTable(wxDateTime(1, wxDateTime::Jun, 2026), wxDateTime(30, wxDateTime::Jun, 2026), false)
          .ToStdString();
  EXPECT_EQ(0u, untitled.find(std::string("<html><body>") + c_TableHead));
}

TEST_F(PrintMarkupTest, OutOfRangeFirstWeekdayFromTheSettingsFileStartsOnMonday)
{
  // A hand-edited settings file: a weekday number that names no day must not
  // leave the header without names or shift the weeks.
  m_Settings->m_FirstWeekday.Set(wxString(), wxString(), 9);
  const std::string page =
      Markup().CalendarTable(wxDateTime(3, wxDateTime::Jun, 2026), wxDateTime(14, wxDateTime::Jun, 2026), false)
          .ToStdString();
  EXPECT_NE(std::string::npos, page.find(Weekdays({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                                   "Saturday", "Sunday"})));
  EXPECT_NE(std::string::npos, page.find("<font size=-2>2026-06-01</font>"));
}
