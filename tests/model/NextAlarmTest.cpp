// The next alarm time of a repeating item over every rule the editor's
// repeat controls and the event templates make: each frequency, each
// monthly and yearly choice, each end kind, alarms before, at and after the
// start, from starts today, at a month's end and a year back. The answer is
// checked against libical's own walk from the start. The clock stands at
// Tuesday 17 February 2026, 10:30; nothing was dismissed, so alarms count
// from a week back. The store asks an alarm manager for dismissals, which
// reads other programs' marks as a fresh settings file has it: that look at
// an item's first alarm once sent the walk over its alarms back to the first
// for ever.
#include <string>
#include <vector>

#include "StoreFixture.h"

#include "model/AlarmManager.h"
#include "model/RecurrenceForm.h"
#include "util/Clock.h"

namespace
{
struct Choice
{
  const char* name;
  int frequency;
  int monthly;
};

const Choice c_Choices[] = {
    {"daily", RecurrenceForm::FREQUENCY_DAILY, RecurrenceForm::MONTHLY_NONE},
    {"weekly", RecurrenceForm::FREQUENCY_WEEKLY, RecurrenceForm::MONTHLY_NONE},
    {"monthly on the day", RecurrenceForm::FREQUENCY_MONTHLY, RecurrenceForm::MONTHLY_DAY_OF_MONTH},
    {"monthly on the nth weekday", RecurrenceForm::FREQUENCY_MONTHLY, RecurrenceForm::MONTHLY_NTH_WEEKDAY},
    {"monthly on the last weekday", RecurrenceForm::FREQUENCY_MONTHLY, RecurrenceForm::MONTHLY_LAST_WEEKDAY},
    {"monthly on the first working day", RecurrenceForm::FREQUENCY_MONTHLY,
     RecurrenceForm::MONTHLY_FIRST_WORKING_DAY},
    {"monthly on the last working day", RecurrenceForm::FREQUENCY_MONTHLY, RecurrenceForm::MONTHLY_LAST_WORKING_DAY},
    {"monthly on the last day", RecurrenceForm::FREQUENCY_MONTHLY, RecurrenceForm::MONTHLY_LAST_DAY},
    {"yearly", RecurrenceForm::FREQUENCY_YEARLY, RecurrenceForm::MONTHLY_NONE},
};

const int c_Ends[] = {RecurrenceForm::END_NEVER, RecurrenceForm::END_COUNT, RecurrenceForm::END_UNTIL};

// Seconds from the occurrence's start: 15 minutes and a day before (the
// quick entry template of the frozen start), at the start, an hour after.
const int c_Offsets[] = {-900, -86400, 0, 3600};

std::string IcalText(const wxDateTime& time)
{
  return time.Format(L"%Y%m%dT%H%M%S").utf8_string();
}

wxDateTime FromIcal(const icaltimetype& time)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(time.day), static_cast<wxDateTime::Month>(time.month - 1),
                    time.year, static_cast<wxDateTime::wxDateTime_t>(time.hour),
                    static_cast<wxDateTime::wxDateTime_t>(time.minute));
}

// The first occurrence from the start on whose alarm comes after `since`,
// walked plainly from the start: the alarm time, or invalid. The start is
// the first occurrence even where the rule leaves it out (a Tuesday start
// of "the last Tuesday"), and COUNT counts it; libical's iterator alone
// would begin at the rule's first day.
wxDateTime ExpectedAlarm(const icalrecurrencetype& rule, const wxDateTime& start, int offset, const wxDateTime& since)
{
  const icaltimetype dtstart = icaltime_from_string(IcalText(start).c_str());
  IcalRecurIteratorPtr iterator(icalrecur_iterator_new(rule, dtstart));
  int counted = 0;
  // Ten years of daily occurrences reach past any answer in the table.
  for (int i = 0; iterator && i < 4000; ++i)
  {
    icaltimetype next = icalrecur_iterator_next(iterator.get());
    if (i == 0 && !icaltime_is_null_time(next) && icaltime_compare(next, dtstart) != 0)
    {
      iterator.reset(icalrecur_iterator_new(rule, dtstart));
      next = dtstart;
    }
    if (icaltime_is_null_time(next) || (rule.count > 0 && ++counted > rule.count))
      break;
    const wxDateTime occurrence = FromIcal(next);
    const wxDateTime alarm = occurrence + wxTimeSpan::Seconds(offset);
    if (occurrence >= start && alarm > since)
      return alarm;
  }
  return wxDefaultDateTime;
}

class NextAlarm : public StoreFixture
{
protected:
  void SetUp() override
  {
    StoreFixture::SetUp();
    m_Alarms.SetSettings(CConfig::Current());
    m_Store->SetAlarmManager(&m_Alarms);
  }

  void TearDown() override
  {
    m_Store->SetAlarmManager(nullptr);
    StoreFixture::TearDown();
  }

  CAlarmManager m_Alarms;
};
}  // namespace

TEST_F(NextAlarm, EveryEditorAndTemplateRuleFindsItsNextAlarm)
{
  const wxDateTime since = CClock::Now() - wxDateSpan::Days(7);
  const wxDateTime starts[] = {Local(2026, 2, 17, 14), Local(2026, 1, 31, 14), Local(2025, 3, 31, 9),
                               Local(2024, 2, 29, 23, 30)};
  int item = 0;
  for (const wxDateTime& start : starts)
    for (const Choice& choice : c_Choices)
      for (int end : c_Ends)
      {
        RecurrenceForm form;
        form.m_Repeat = true;
        form.m_Frequency = choice.frequency;
        form.m_Monthly = choice.monthly;
        form.m_Weekdays = 1 << start.GetWeekDay();
        form.m_End = end;
        form.m_Count = 5;
        form.m_Until = start + wxDateSpan::Months(8);
        RecurrenceAnchor anchor;
        anchor.m_Start = start;
        const icalrecurrencetype rule = form.ToRule(anchor);
        const std::string ruleText = icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&rule));
        SCOPED_TRACE(Text(start) + " " + choice.name + " " + ruleText);

        // The template's two alarms ride along, so the store's own flush
        // looks for them too.
        const std::string uid = "UID:alarm-" + std::to_string(++item);
        CalendarComponent* record =
            Add({uid, "SUMMARY:Planning", "DTSTART:" + IcalText(start),
                 "DTEND:" + IcalText(start + wxTimeSpan::Hour()), "RRULE:" + ruleText, "BEGIN:VALARM",
                 "ACTION:AUDIO", "TRIGGER:-PT15M", "END:VALARM", "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-P1D",
                 "X-PLUMETRA-ALARM-TYPE:email", "END:VALARM"});
        ASSERT_NE(nullptr, record);
        ASSERT_EQ(2u, record->m_Alarms.size());
        for (int offset : c_Offsets)
        {
          SCOPED_TRACE(offset);
          EXPECT_EQ(Text(ExpectedAlarm(rule, start, offset, since)), Text(m_Store->GetNextAlarmTime(record, offset)));
        }
      }
}
