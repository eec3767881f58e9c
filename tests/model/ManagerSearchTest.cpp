/*
 * Pins down how a manager search text is taken apart and which rows it then finds. The
 * parameterised test builds one CManagerSearch per text, runs it over the same twelve sample rows
 * at a fixed clock and compares the uids it keeps. Two further tests check the terms and values a
 * text yields, and CheckForFilter, which cuts one term out of a text. The expected uid lists
 * depend on the order and contents of the sample rows, so changing a row can upset many cases.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "model/ManagerSearch.h"

namespace
{
wxDateTime June(int day, int hour, int minute = 0)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Jun, 2026,
                    static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}

// Read at test time, not at static initialisation: the test main pins the
// time zone only once it runs.
wxDateTime Now()
{
  return June(10, 12);
}

ListBoxComponent Row(const char* uid, const char* summary)
{
  ListBoxComponent row;
  row.m_Guid = uid;
  row.m_Summary = summary;
  row.m_Frequency = ListBoxComponent::c_NoRecurrence;
  return row;
}

// Status and priority are all that set a task apart from an event here; events keep the defaults
// of ListBoxComponent for both.
ListBoxComponent Task(const char* uid, const char* summary, int status, int priority)
{
  ListBoxComponent row = Row(uid, summary);
  row.m_Status = status;
  row.m_Priority = priority;
  return row;
}

// Keeps one alarm text per alarm time, so both lists have the same length. The texts are added
// first because the loop needs the size of `times`, which the move then empties.
ListBoxComponent WithAlarms(ListBoxComponent row, std::vector<wxDateTime> times, wxDateTime dismissed,
                            wxDateTime snoozed)
{
  for (size_t i = 0; i < times.size(); ++i)
    row.m_AlarmTexts.Add(L"15 minutes");
  row.m_AlarmTimes = std::move(times);
  row.m_DismissTime = dismissed;
  row.m_SnoozeTime = snoozed;
  return row;
}

// Events, tasks and alarm states enough for every term to find some rows
// and miss others; the clock stands at noon on 10 June.
std::vector<ListBoxComponent> SearchedRows()
{
  const wxDateTime none = wxDefaultDateTime;
  std::vector<ListBoxComponent> rows;
  rows.push_back(Row("meet", "Team meeting"));
  rows.back().m_Location = L"Room 1";
  rows.back().m_Categories.Add(L"Homework");
  rows.back().m_Calendars.Add(L"Personal");
  rows.push_back(Row("lunch", "Team lunch"));
  rows.back().m_Categories.Add(L"Work");
  rows.back().m_Calendars.Add(L"Office");
  // The two blanks matter: this is the only summary that "team  lunch" finds. As it also ends in
  // "lunch", the search "lunch " with a trailing blank must miss it.
  rows.push_back(Row("gap", "team  lunch"));
  rows.back().m_Categories.Add(L"Work");
  rows.push_back(Row("break", "lunch break"));
  rows.back().m_Calendars.Add(L"Office");
  // The three tasks cover priorities 1, 5 and 0: "priority:high" finds only the 1, while 0 counts
  // as none, just like an event.
  rows.push_back(Task("call", "Phone", ICAL_STATUS_NEEDSACTION, 1));
  rows.back().m_Url = L"https://example.org/Phone";
  rows.push_back(Task("write", "Write", ICAL_STATUS_INPROCESS, 5));
  rows.back().m_Frequency = ICAL_WEEKLY_RECURRENCE;
  rows.back().m_Description = L"Draft the REPORT";
  rows.push_back(Task("done", "Done", ICAL_STATUS_COMPLETED, 0));
  rows.back().m_Completed = June(1, 9);
  rows.back().m_Frequency = ICAL_DAILY_RECURRENCE;
  // This alarm lies ahead and was never dismissed, so it is active. The "gym" alarm of 9:00 was
  // dismissed at 9:30, so it is dismissed and no longer active.
  rows.push_back(WithAlarms(Row("dentist", "Dentist"), {June(11, 9)}, none, none));
  rows.push_back(WithAlarms(Row("gym", "Gym"), {June(10, 9)}, June(10, 9, 30), none));
  // An alarm without a time counts as earlier than the dismissal.
  rows.push_back(WithAlarms(Row("yoga", "Yoga"), {none, June(12, 9)}, June(10, 9, 30), none));
  // Both this alarm and that of "tea" were due at 11:00. With the clock at 12:00, a snooze until
  // 13:00 still runs and one until 11:30 is over, so only "nap" counts as snoozed, though both are
  // active.
  rows.push_back(WithAlarms(Row("nap", "Nap"), {June(10, 11)}, none, June(10, 13)));
  rows.push_back(WithAlarms(Row("tea", "Tea"), {June(10, 11)}, none, June(10, 11, 30)));
  return rows;
}

struct SearchCase
{
  // Becomes part of the test's name, so it has to be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* text;
  std::vector<std::string> shown;
};

class ManagerSearchRows : public testing::TestWithParam<SearchCase>
{
};

// The uids are gathered in the order of SearchedRows and compared as vectors, so an expected list
// with the right uids in another order fails.
TEST_P(ManagerSearchRows, ShowsTheRowsTheTextFinds)
{
  const CManagerSearch search(wxString::FromUTF8(GetParam().text));
  std::vector<std::string> shown;
  for (const ListBoxComponent& row : SearchedRows())
    if (search.Matches(row, CManagerSearch::Fold(row), Now()))
      shown.push_back(row.m_Guid.ToStdString());
  EXPECT_EQ(GetParam().shown, shown) << "search \"" << GetParam().text << "\"";
}

// Has to list the uids just as SearchedRows builds them; a row added there needs its place here
// too.
const std::vector<std::string> c_All = {"meet", "lunch", "gap",  "break", "call", "write",
                                        "done", "dentist", "gym", "yoga", "nap",  "tea"};

// A value may match part of a text: "recurrence:ly" finds the weekly "write" and the daily "done",
// and "category:work" finds "meet" through "Homework". Alarm words have to be whole, so
// "alarm:act" finds nothing. One blank as free text finds "call", whose summary has none, through
// its status "needs action".
INSTANTIATE_TEST_SUITE_P(
    Terms, ManagerSearchRows,
    testing::Values(
        SearchCase{"EmptyShowsEverything", "", c_All},
        SearchCase{"CaseNeverMatters", "Category:WORK", {"meet", "lunch", "gap"}},
        SearchCase{"TextBesideATermNarrowsTheSummary", "category:work lunch", {"lunch", "gap"}},
        SearchCase{"ASummaryTermIgnoresTheRest", "summary:lunch team", {"lunch", "gap", "break"}},
        SearchCase{"OnlyTheFirstOfATermCounts", "category:home category:work", {"meet"}},
        // "team", two blanks, "lunch": the cut term leaves its gap.
        SearchCase{"ACutTermLeavesItsBlanks", "team category:work lunch", {"gap"}},
        // The word's start stays behind as summary text.
        SearchCase{"ANameInsideAWord", "teamcategory:home", {"meet"}},
        SearchCase{"StatusWithAnUnderscoreForABlank", "status:needs_action", {"call"}},
        SearchCase{"StatusPart", "STATUS:Prog", {"write"}},
        SearchCase{"PriorityNoneIsEveryEvent", "priority:none", {"meet", "lunch", "gap", "break", "done", "dentist",
                                                                 "gym", "yoga", "nap", "tea"}},
        SearchCase{"PriorityHigh", "priority:high", {"call"}},
        SearchCase{"AlarmAll", "alarm:all", {"dentist", "gym", "yoga", "nap", "tea"}},
        SearchCase{"AlarmActive", "alarm:active", {"dentist", "yoga", "nap", "tea"}},
        SearchCase{"AlarmDismissed", "alarm:dismissed", {"gym", "yoga"}},
        SearchCase{"AlarmSnoozedOnlyIntoTheFuture", "alarm:snoozed", {"nap"}},
        SearchCase{"AlarmOtherWord", "alarm:soon", {}},
        SearchCase{"AlarmWordIsWhole", "alarm:act", {}},
        SearchCase{"Recurrence", "recurrence:ly", {"write", "done"}},
        SearchCase{"Url", "url:EXAMPLE", {"call"}},
        SearchCase{"Description", "description:report", {"write"}},
        SearchCase{"Location", "location:room", {"meet"}},
        SearchCase{"Calendar", "calendar:off", {"lunch", "break"}},
        SearchCase{"TermsAllHaveToMatch", "calendar:office category:work", {"lunch"}},
        SearchCase{"AnEmptyValueIsNoTerm", "status:", {}},
        // Free text runs every test with the whole text.
        SearchCase{"FreeTextFindsThePriorityWord", "high", {"call"}},
        SearchCase{"FreeTextFindsTheStatusWord", "completed", {"done"}},
        SearchCase{"FreeTextFindsTheDescription", "report", {"write"}},
        SearchCase{"FreeTextIsTheAlarmWordToo", "all", {"dentist", "gym", "yoga", "nap", "tea"}},
        SearchCase{"FreeTextKeepsATrailingBlank", "lunch ", {"break"}},
        SearchCase{"FreeTextOfOneBlank", " ", {"meet", "lunch", "gap", "break", "call", "write"}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(ManagerSearch, TakesTheTextApart)
{
  // Free text is expected to set all ten low bits (1023) and to serve as the value of every term
  // read here, with underscores turned into blanks for the status only. Otherwise `terms` holds
  // just the flags found. In " x  status:c  y " the cut leaves two blanks on either side, and the
  // ends are trimmed, which gives "x", four blanks, "y".
  struct Case
  {
    const char* text;
    bool freeText;
    int terms;
    const wchar_t* summary;
    const wchar_t* status;
  } const cases[] = {
      {"Lunch  ", true, 1023, L"lunch  ", L"lunch  "},
      {"a_b", true, 1023, L"a_b", L"a b"},
      {"status:in_progress", false, MANAGER_TERM_STATUS, L"", L"in progress"},
      {" x  status:c  y ", false, MANAGER_TERM_STATUS | MANAGER_TERM_SUMMARY, L"x    y", L"c"},
      {"category:a summary:b rest", false, MANAGER_TERM_CATEGORY | MANAGER_TERM_SUMMARY, L"b", L""},
      // The description's value swallows the later term's name.
      {"description:summary:x", false, MANAGER_TERM_DESCRIPTION, L"", L""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    const CManagerSearch search(c.text);
    EXPECT_EQ(c.freeText, search.IsFreeText());
    EXPECT_EQ(c.terms, search.GetTerms());
    EXPECT_EQ(c.summary, search.GetValue(MANAGER_TERM_SUMMARY));
    EXPECT_EQ(c.status, search.GetValue(MANAGER_TERM_STATUS));
  }
}

// The first match supplies the returned value, yet all matches are cut: "x url:a y url:b" returns
// "a" and leaves "x  y ". In "url: a" the pattern needs a non-blank right after the colon, so
// nothing matches; the whole text comes back, and text and flags stay as they were.
TEST(ManagerSearch, CheckForFilterTakesOutEveryOccurrence)
{
  struct Case
  {
    const wchar_t* text;
    const wchar_t* value;
    const wchar_t* rest;
    int flags;
  } const cases[] = {
      {L"x url:a y url:b", L"a", L"x  y ", 16},
      {L"URL:Mixed", L"Mixed", L"", 16},
      {L"url: a", L"url: a", L"url: a", 0},
      {L"no term", L"no term", L"no term", 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // CheckForFilter changes the text it is given, so each case works on a copy.
    wxString text = c.text;
    int flags = 0;
    EXPECT_EQ(c.value, CManagerSearch::CheckForFilter(L"url:(\\S+)", text, 16, flags));
    EXPECT_EQ(c.rest, text);
    EXPECT_EQ(c.flags, flags);
  }
}
}  // namespace
