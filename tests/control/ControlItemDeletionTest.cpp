// Deleting from the item menu: one item or a task with its sub-tasks, read-only
// items kept, and the recurring choice (this instance, all following) written
// back to the calendar file for series of rules and of dates; a series left
// without occurrences leaves the file.

#include "CommandsFixture.h"

// Each row checks the calendar file and the store together, because a deletion that reaches only
// one of them would come back at the next load or linger on screen.
TEST_F(Commands, DeletingOneItemAsksUnlessToldNotTo)
{
  struct Row
  {
    const char* name;
    bool confirm;
    int answer;  // 0: no box expected
    bool deleted;
  };
  const Row rows[] = {{"yes", true, wxID_YES, true}, {"no", true, wxID_NO, false}, {"no questions", false, 0, true}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The store and the calendar list are emptied so that a row does not find the item, or the
    // deletion, of the row before.
    Store().Clear(wxString(), true);
    CConfig::Current()->m_Calendars.Clear();
    AddCalendar(L"Home", "BEGIN:VEVENT\nUID:blank\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T090000Z\nEND:VEVENT\n");
    CConfig::Current()->m_ShowDeleteConfirmations.m_Value = row.confirm;
    // The recorded messages pile up over the rows, so the checks count from here.
    const size_t shown = testing_seams::ShownMessages().size();
    // An answer is prepared only where a box is expected; one left over could be taken by a later
    // question.
    if (row.answer)
      testing_seams::PrepareAnswer(row.answer);
    Menu(Uids({"blank"}), wxDateTime(17, wxDateTime::Feb, 2026));
    Run(107);
    EXPECT_EQ(row.deleted, !Saved(L"Home").Contains(L"UID:blank"));
    EXPECT_EQ(row.deleted, Item(L"blank") == nullptr);
    ASSERT_EQ(shown + (row.answer ? 1u : 0u), testing_seams::ShownMessages().size());
    if (row.answer)
    {
      EXPECT_EQ(L"*Empty*", testing_seams::ShownMessages().back().text) << "neither summary nor description";
    }
  }
}

TEST_F(Commands, DeletingATaskTakesItsWholeSubTaskTree)
{
  AddCalendar(L"Home", c_Chores);
  // Without questions, so a box about the sub-tasks is not needed and only the parent is clicked.
  CConfig::Current()->m_ShowDeleteConfirmations.m_Value = false;
  Menu(Uids({"chores"}), wxDateTime());
  Run(107);
  for (const char* uid : {"chores", "dishes", "plates"})
  {
    SCOPED_TRACE(uid);
    EXPECT_EQ(nullptr, Item(uid));
    EXPECT_FALSE(Saved(L"Home").Contains(wxString(L"UID:") + uid));
  }
}

TEST_F(Commands, ReadOnlyItemsStay)
{
  // One item is marked by its own property, the other is not marked but is also held by the second
  // calendar, which is added with the read-only flag. The two refusals have different causes and
  // so a different number of boxes.
  AddCalendar(L"Home", "BEGIN:VEVENT\nUID:marked\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T090000Z\n"
                       "SUMMARY:Marked\nX-PLUMETRA-READONLY:1\nEND:VEVENT\n" +
                           std::string(c_Meeting));
  AddCalendar(L"Shared", c_Meeting, true);
  struct Row
  {
    const char* uid;
    size_t boxes;  // the item's own warning, then why it stays
  };
  for (const Row& row : {Row{"marked", 2}, Row{"meeting", 1}})
  {
    SCOPED_TRACE(row.uid);
    const size_t shown = testing_seams::ShownMessages().size();
    // One answer for each box, as the marked item brings its own warning before the refusal.
    for (size_t i = 0; i < row.boxes; ++i) testing_seams::PrepareAnswer(wxID_OK);
    Menu(Uids({row.uid}), wxDateTime());
    Run(107);
    EXPECT_NE(nullptr, Item(row.uid));
    ASSERT_EQ(shown + row.boxes, testing_seams::ShownMessages().size());
    // The last box must be the refusal, whichever boxes came before it.
    EXPECT_EQ(L"Unable to delete the item.", testing_seams::ShownMessages().back().headline);
  }
}

namespace
{
// A recurring item deleted from a menu of one of its days.
struct RecurringDeletion
{
  const char* name;
  std::string component;
  // The button pressed: Yes deletes this instance, OK this and all following, No the whole item,
  // and Cancel nothing.
  int answer;
  // Months count from 0 as in wxDateTime, so {12, 4, 2026} is 12 May. The same holds for the two
  // dates below.
  int clicked[3];  // day, month, year of the menu date
  std::vector<const char*> contains;  // in the written file
  // When the rule is ended at a day, COUNT must go, since iCalendar does not allow COUNT and UNTIL
  // in one rule.
  std::vector<const char*> lacks;
  int shownOn[3];  // a day that must still show the item; 0 for none
  // With shownOn this encloses the cut: in the last row the extra date of 8 May must survive and
  // that of 1 June must go.
  int goneOn[3];   // a day that must not; 0 for none
};

// Despite the name the rule is free; one row passes a daily one.
std::string Weekly(const std::string& start, const std::string& rule)
{
  return "BEGIN:VEVENT\nUID:series\nDTSTAMP:20260101T080000Z\n" + start + "\nRRULE:" + rule +
         "\nSUMMARY:Series\nEND:VEVENT\n";
}

// A series whose other lines (RRULE, RDATEs) are given whole.
std::string Series(const std::string& start, const std::string& lines)
{
  return "BEGIN:VEVENT\nUID:series\nDTSTAMP:20260101T080000Z\n" + start + "\n" + lines +
         "\nSUMMARY:Series\nEND:VEVENT\n";
}

wxDateTime Day(const int (&day)[3])
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day[0]), static_cast<wxDateTime::Month>(day[1]), day[2]);
}
}  // namespace

TEST_F(Commands, DeletingPartOfARecurringItemRewritesItsRule)
{
  // In May Berlin is two hours ahead of UTC. Cutting at 12 May must therefore end the rule at
  // 20260511T215959Z, the last second of 11 May there, which keeps that day's 09:30 occurrence.
  const std::string berlin = "DTSTART;TZID=Europe/Berlin:20260505T093000";
  // The New York series runs at 20:00 there. Its first occurrence falls at 02:00 in Berlin, but
  // that of 17 March at 01:00 on 18 March, the day clicked. The exception must be written in the
  // series' own zone, as 20260317T200000. In the series of dates, 12 May has its own time, so the
  // exception carries 14:00 and not the start's 09:30.
  const RecurringDeletion rows[] = {
      {"this instance of a timed series", Weekly(berlin, "FREQ=WEEKLY;COUNT=10"), wxID_YES, {12, 4, 2026},
       {"EXDATE;TZID=Europe/Berlin:20260512T093000"}, {}, {19, 4, 2026}, {12, 4, 2026}},
      {"this instance of an all-day series", Weekly("DTSTART;VALUE=DATE:20260505", "FREQ=WEEKLY"), wxID_YES,
       {12, 4, 2026}, {"EXDATE;VALUE=DATE:20260512"}, {}, {19, 4, 2026}, {12, 4, 2026}},
      // New York keeps summer time two weeks before Berlin: the start's
      // Berlin clock time would miss this occurrence.
      {"this instance across the zones' summer time",
       Weekly("DTSTART;TZID=America/New_York:20260224T200000", "FREQ=WEEKLY"), wxID_YES, {18, 2, 2026},
       {"EXDATE;TZID=America/New_York:20260317T200000"}, {}, {11, 2, 2026}, {18, 2, 2026}},
      {"all following of a timed series", Weekly(berlin, "FREQ=DAILY;COUNT=10"), wxID_OK, {12, 4, 2026},
       {"UNTIL=20260511T215959Z"}, {"COUNT"}, {11, 4, 2026}, {12, 4, 2026}},
      {"all following of an all-day series", Weekly("DTSTART;VALUE=DATE:20260505", "FREQ=WEEKLY;COUNT=10"), wxID_OK,
       {12, 4, 2026}, {"UNTIL=20260511"}, {"COUNT"}, {5, 4, 2026}, {19, 4, 2026}},
      {"all following from the first", Weekly(berlin, "FREQ=WEEKLY;COUNT=10"), wxID_OK, {5, 4, 2026}, {},
       {"UID:series"}, {0}, {5, 4, 2026}},
      {"the whole item", Weekly(berlin, "FREQ=WEEKLY;COUNT=10"), wxID_NO, {12, 4, 2026}, {}, {"UID:series"}, {0},
       {5, 4, 2026}},
      {"cancelled", Weekly(berlin, "FREQ=WEEKLY;COUNT=10"), wxID_CANCEL, {12, 4, 2026}, {"COUNT=10"}, {"EXDATE"},
       {12, 4, 2026}, {0}},
      // A series kept as dates: the clicked date at its own time of day.
      {"this instance of a series of dates",
       Series(berlin, "RDATE;TZID=Europe/Berlin:20260512T140000\nRDATE;TZID=Europe/Berlin:20260519T093000"),
       wxID_YES, {12, 4, 2026}, {"EXDATE;TZID=Europe/Berlin:20260512T140000"}, {}, {19, 4, 2026}, {12, 4, 2026}},
      {"all following of a series of dates",
       Series(berlin, "RDATE;TZID=Europe/Berlin:20260512T140000\nRDATE;TZID=Europe/Berlin:20260519T093000"),
       wxID_OK, {12, 4, 2026}, {"DTSTART;TZID=Europe/Berlin:20260505T093000"}, {"RDATE", "EXDATE"}, {5, 4, 2026},
       {19, 4, 2026}},
      // Regression: the last occurrence left stayed in the file as a series
      // excluding all its dates, which no view showed.
      {"this instance, the last one left",
       Series(berlin, "RRULE:FREQ=WEEKLY;COUNT=3\nEXDATE;TZID=Europe/Berlin:20260505T093000\n"
                      "EXDATE;TZID=Europe/Berlin:20260512T093000"),
       wxID_YES, {19, 4, 2026}, {}, {"UID:series"}, {0}, {19, 4, 2026}},
      {"this instance, the last date left",
       Series(berlin, "RDATE;TZID=Europe/Berlin:20260512T140000\nEXDATE;TZID=Europe/Berlin:20260505T093000"),
       wxID_YES, {12, 4, 2026}, {}, {"UID:series"}, {0}, {12, 4, 2026}},
      {"this instance, the last by count with an earlier one left", Weekly(berlin, "FREQ=WEEKLY;COUNT=2"), wxID_YES,
       {12, 4, 2026}, {"EXDATE;TZID=Europe/Berlin:20260512T093000"}, {}, {5, 4, 2026}, {12, 4, 2026}},
      {"all following of a rule with dates beside it",
       Series(berlin, "RRULE:FREQ=WEEKLY;COUNT=3\nRDATE;TZID=Europe/Berlin:20260508T100000\n"
                      "RDATE;TZID=Europe/Berlin:20260601T100000"),
       wxID_OK, {12, 4, 2026}, {"UNTIL=20260511T215959Z", "RDATE;TZID=Europe/Berlin:20260508T100000"},
       {"20260601"}, {8, 4, 2026}, {1, 5, 2026}}};
  for (const RecurringDeletion& row : rows)
  {
    SCOPED_TRACE(row.name);
    Store().Clear(wxString(), true);
    CConfig::Current()->m_Calendars.Clear();
    AddCalendar(L"Home", row.component);
    const size_t shown = testing_seams::ShownMessages().size();
    // Asked even so: there is a choice to make.
    CConfig::Current()->m_ShowDeleteConfirmations.m_Value = false;
    testing_seams::PrepareAnswer(row.answer);
    Menu(Uids({"series"}), Day(row.clicked));
    Run(107);
    ASSERT_EQ(shown + 1, testing_seams::ShownMessages().size());
    // The four choices must all be offered, whichever one the row then presses.
    EXPECT_EQ(4u, testing_seams::ShownMessages().back().buttons.size());
    EXPECT_TRUE(testing_seams::ShownMessages().back().text.Contains(L"Series"));
    // Read back after the deletion, so the texts are looked for in what was really written.
    const wxString written = Saved(L"Home");
    for (const char* text : row.contains) EXPECT_TRUE(written.Contains(text)) << text << "\n" << written;
    for (const char* text : row.lacks) EXPECT_FALSE(written.Contains(text)) << text << "\n" << written;
    CComponentArray found;
    if (row.shownOn[0])
    {
      EXPECT_TRUE(Store().GetComponent(found, Day(row.shownOn), CCalendarManager::KIND_EVENTS, nullptr));
    }
    found.Clear();
    if (row.goneOn[0])
    {
      // The store has to agree with the file: a rewritten rule that was saved but not loaded again
      // would still show the day.
      EXPECT_FALSE(Store().GetComponent(found, Day(row.goneOn), CCalendarManager::KIND_EVENTS, nullptr)) << written;
    }
  }
}

// Why a timed series does not end with a DATE: libical drops that day's
// occurrence along with the following ones.
TEST(UntilForm, ADateUntilLosesTheDaysTimedOccurrence)
{
  // The date is taken as the start of 11 May, so the occurrence at 09:30 that day lies after it
  // and is dropped.
  icalrecurrencetype rule = icalrecurrencetype_from_string("FREQ=DAILY;UNTIL=20260511");
  icaltimetype start = icaltime_from_string("20260509T093000");
  IcalRecurIteratorPtr iterator(icalrecur_iterator_new(rule, start));
  int occurrences = 0;
  while (!icaltime_is_null_time(icalrecur_iterator_next(iterator.get()))) ++occurrences;
  EXPECT_EQ(2, occurrences) << "9 and 10 May only";
}

TEST_F(Commands, DeletingOneOccurrenceOfARecurringTaskCompletesItThatDay)
{
  // The start is at 08:00 UTC and the due time at 09:00, so the check on the exception can tell
  // which of them was used.
  AddCalendar(L"Home", "BEGIN:VTODO\nUID:weekly\nDTSTAMP:20260101T080000Z\nDTSTART:20260505T080000Z\n"
                       "DUE:20260505T090000Z\nRRULE:FREQ=WEEKLY\nSUMMARY:Weekly\nEND:VTODO\n"
                       "BEGIN:VTODO\nUID:step\nDTSTAMP:20260101T080000Z\nSUMMARY:Step\nRELATED-TO:weekly\nEND:VTODO\n");
  testing_seams::PrepareAnswer(wxID_YES);
  Menu(Uids({"weekly"}), wxDateTime(12, wxDateTime::May, 2026));
  Run(107);
  EXPECT_TRUE(Property(L"weekly", ICAL_EXDATE_PROPERTY).Contains(L"20260512T080000Z"));
  // 22:00 UTC on 11 May is midnight of 12 May in Berlin, so the completion is dated by the day
  // clicked and not by the current time.
  EXPECT_TRUE(Property(L"weekly", ICAL_COMPLETED_PROPERTY).Contains(L"20260511T220000Z")) << "the clicked day";
  EXPECT_NE(nullptr, Item(L"step")) << "sub-tasks stay";
}

TEST_F(Commands, DeletingADayAsksOnceAndLeavesWhatIsMarkedReadOnly)
{
  AddCalendar(L"Home", std::string(c_Meeting) +
                           "BEGIN:VEVENT\nUID:marked\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T100000Z\n"
                           "SUMMARY:Marked\nX-PLUMETRA-READONLY:1\nEND:VEVENT\n"
                           "BEGIN:VEVENT\nUID:lunch\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T120000Z\n"
                           "SUMMARY:Lunch\nEND:VEVENT\n");
  // Two answers for three items: Yes to the one common question, then OK to the warning of the
  // marked item.
  testing_seams::PrepareAnswer(wxID_YES);
  testing_seams::PrepareAnswer(wxID_OK);
  wxArrayString day;
  for (const char* uid : {"meeting", "marked", "lunch"}) day.Add(uid);
  Menu(day, wxDateTime(17, wxDateTime::Feb, 2026));
  Run(101);
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  // The question lists the summaries in the menu's order and includes the read-only item, which is
  // refused only afterwards.
  EXPECT_EQ(L"Meeting\nMarked\nLunch\n", testing_seams::ShownMessages()[0].text);
  EXPECT_EQ(nullptr, Item(L"meeting"));
  EXPECT_EQ(nullptr, Item(L"lunch"));
  // The refusal of the second item must not stop the deletion, as the third one is gone too.
  EXPECT_NE(nullptr, Item(L"marked"));
}
