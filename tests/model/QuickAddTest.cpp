// One line of text into an event or task, shaped by the "quickadd"
// template. The clock is pinned to Tuesday 2026-02-17 10:30 in Berlin.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
#include "common/IcalText.h"
#include "config/Config.h"
#include "config/ComponentTemplate.h"
#include "model/QuickAdd.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
using testing_ical::Line;

// Returns a std::string, so the text is copied out of the component and stays valid after the
// component is freed. A component without SUMMARY gives an empty string, because building a
// std::string from a null pointer is undefined.
std::string Summary(icalcomponent* component)
{
  icalproperty* property = icalcomponent_get_first_property(component, ICAL_SUMMARY_PROPERTY);
  return property ? icalproperty_get_summary(property) : "";
}

// Collects the value of each property of one kind, in the order the component holds them.
// Categories need this, since "#work #home" becomes two CATEGORIES properties and not one list.
std::vector<std::string> Texts(icalcomponent* component, icalproperty_kind kind)
{
  std::vector<std::string> texts;
  // libical keeps the position of this walk inside the component itself, so the body must not
  // start another property walk on the same component. The value string lives in libical's own
  // temporary buffers, and push_back copies it at once.
  for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
       p = icalcomponent_get_next_property(component, kind))
    texts.push_back(icalproperty_get_value_as_string(p));
  return texts;
}

// Turns the list into standard strings so that a whole list can be compared, order included, in
// one EXPECT_EQ.
std::vector<std::string> Strings(const wxArrayString& list)
{
  std::vector<std::string> result;
  for (const wxString& item : list) result.push_back(item.ToStdString());
  return result;
}

// One row of the table below: the input text and the exact iCalendar lines it must give. The lines
// are compared as a whole, so a change from a date to a time shows up as well.
struct Phrase
{
  const char* text;
  // Also selects which property the end column is compared with, DTEND or DUE.
  icalcomponent_kind kind;
  const char* summary;
  const char* start;  // DTSTART line
  // For whole days the end is exclusive: an event on 17 February alone ends on the 18th, and
  // "tomorrow for 3 days" runs from the 18th to the 21st. An event with a single time, such as
  // "tomorrow at 3pm", has no end.
  const char* end;    // DTEND line of an event, DUE line of a task
  // An interval of 1 is not written. "every 99999 days" is cut to 32767, the largest value of a
  // 16-bit signed number, and "every 0 days" gives a plain daily rule.
  const char* rule;   // RRULE line
};

// The expected dates depend on the pinned clock. "on tuesday" means today, the 17th, while "on
// Monday" moves on to the 23rd. A duration counts from the start when there is no end: 10:00 for
// 90 minutes ends at 11:30. After a range it is added to the end, so 10:00-11:00 for 1 hour ends
// at 12:00. For a task, a single time becomes DUE, and a range fills both DTSTART and DUE.
const Phrase c_Phrases[] = {
    {"Dentist tomorrow at 3pm", ICAL_VEVENT_COMPONENT, "Dentist", "DTSTART:20260218T150000", "", ""},
    {"Dentist tomorrow 9:30", ICAL_VEVENT_COMPONENT, "Dentist", "DTSTART:20260218T093000", "", ""},
    {"Call mom", ICAL_VEVENT_COMPONENT, "Call mom", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218", ""},
    {"Meeting from 10:00 to 11:30 on 24.12.", ICAL_VEVENT_COMPONENT, "Meeting on", "DTSTART:20261224T100000",
     "DTEND:20261224T113000", ""},
    // 1 February has passed: next year's.
    {"Meeting 10:00-11:00 on 1.2.", ICAL_VEVENT_COMPONENT, "Meeting on", "DTSTART:20270201T100000",
     "DTEND:20270201T110000", ""},
    {"Talk 2-3pm", ICAL_VEVENT_COMPONENT, "Talk", "DTSTART:20260217T020000", "DTEND:20260217T150000", ""},
    {"Lunch 12/24", ICAL_VEVENT_COMPONENT, "Lunch", "DTSTART;VALUE=DATE:20261224", "DTEND;VALUE=DATE:20261225", ""},
    {"Lunch 24.12", ICAL_VEVENT_COMPONENT, "Lunch", "DTSTART;VALUE=DATE:20261224", "DTEND;VALUE=DATE:20261225", ""},
    {"Lunch 11.12", ICAL_VEVENT_COMPONENT, "Lunch", "DTSTART;VALUE=DATE:20261211", "DTEND;VALUE=DATE:20261212", ""},
    {"Lunch 11-12", ICAL_VEVENT_COMPONENT, "Lunch", "DTSTART:20260217T110000", "DTEND:20260217T120000", ""},
    // A "-" right after the range makes it a date.
    {"Exam 10-12-2014", ICAL_VEVENT_COMPONENT, "Exam", "DTSTART;VALUE=DATE:20141210", "DTEND;VALUE=DATE:20141211", ""},
    {"Party 1.2.14", ICAL_VEVENT_COMPONENT, "Party", "DTSTART;VALUE=DATE:00140201", "DTEND;VALUE=DATE:00140202", ""},
    {"Trip 5 jan", ICAL_VEVENT_COMPONENT, "Trip", "DTSTART;VALUE=DATE:20270105", "DTEND;VALUE=DATE:20270106", ""},
    {"Trip jan 5", ICAL_VEVENT_COMPONENT, "Trip", "DTSTART;VALUE=DATE:20270105", "DTEND;VALUE=DATE:20270106", ""},
    {"Trip 5 March", ICAL_VEVENT_COMPONENT, "Trip", "DTSTART;VALUE=DATE:20260305", "DTEND;VALUE=DATE:20260306", ""},
    {"Trip 5 jan 2030", ICAL_VEVENT_COMPONENT, "Trip", "DTSTART;VALUE=DATE:20300105", "DTEND;VALUE=DATE:20300106",
     ""},
    {"Pay rent on tuesday", ICAL_VEVENT_COMPONENT, "Pay rent", "DTSTART;VALUE=DATE:20260217",
     "DTEND;VALUE=DATE:20260218", ""},
    {"Pay rent on Monday", ICAL_VEVENT_COMPONENT, "Pay rent", "DTSTART;VALUE=DATE:20260223",
     "DTEND;VALUE=DATE:20260224", ""},
    {"Lunch,today", ICAL_VEVENT_COMPONENT, "Lunch", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218", ""},
    {"Lunch sunday,", ICAL_VEVENT_COMPONENT, "Lunch sunday,", "DTSTART;VALUE=DATE:20260217",
     "DTEND;VALUE=DATE:20260218", ""},
    {"Review 10:00 for 90 minutes", ICAL_VEVENT_COMPONENT, "Review", "DTSTART:20260217T100000",
     "DTEND:20260217T113000", ""},
    {"Review 10:00-11:00 for 1 hour", ICAL_VEVENT_COMPONENT, "Review", "DTSTART:20260217T100000",
     "DTEND:20260217T120000", ""},
    {"Holiday tomorrow for 3 days", ICAL_VEVENT_COMPONENT, "Holiday", "DTSTART;VALUE=DATE:20260218",
     "DTEND;VALUE=DATE:20260221", ""},
    // Hours on a whole day: both ends become times, never one date and one time.
    {"Nap for 2 hours", ICAL_VEVENT_COMPONENT, "Nap", "DTSTART:20260217T000000", "DTEND:20260217T020000", ""},
    {"Standup 9:00 every week for 10 times", ICAL_VEVENT_COMPONENT, "Standup", "DTSTART:20260217T090000", "",
     "RRULE:FREQ=WEEKLY;COUNT=10"},
    {"Gym every 2 days", ICAL_VEVENT_COMPONENT, "Gym", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218",
     "RRULE:FREQ=DAILY;INTERVAL=2"},
    {"Gym every 99999 days", ICAL_VEVENT_COMPONENT, "Gym", "DTSTART;VALUE=DATE:20260217",
     "DTEND;VALUE=DATE:20260218", "RRULE:FREQ=DAILY;INTERVAL=32767"},
    {"Gym every 0 days", ICAL_VEVENT_COMPONENT, "Gym", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218",
     "RRULE:FREQ=DAILY"},
    {"Gym for 10 times", ICAL_VEVENT_COMPONENT, "Gym for 10 times", "DTSTART;VALUE=DATE:20260217",
     "DTEND;VALUE=DATE:20260218", ""},
    {"Call Anna every Monday at 8 until June", ICAL_VEVENT_COMPONENT, "Call Anna every until June",
     "DTSTART:20260223T080000", "", ""},
    {"a    b   ", ICAL_VEVENT_COMPONENT, "a b", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218", ""},
    {"!2 Pay bills", ICAL_VEVENT_COMPONENT, "!2 Pay bills", "DTSTART;VALUE=DATE:20260217",
     "DTEND;VALUE=DATE:20260218", ""},
    // Ends after midnight: the end is on the next day, never before the start.
    {"Party 22:00-2am", ICAL_VEVENT_COMPONENT, "Party", "DTSTART:20260217T220000", "DTEND:20260218T020000", ""},
    // No valid time or date: the words stay in the summary.
    {"Meet 25:00", ICAL_VEVENT_COMPONENT, "Meet 25:00", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218",
     ""},
    {"Meet at 25", ICAL_VEVENT_COMPONENT, "Meet at 25", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218",
     ""},
    {"Meet 13pm", ICAL_VEVENT_COMPONENT, "Meet 13pm", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218", ""},
    {"Meet 10:75", ICAL_VEVENT_COMPONENT, "Meet 10:75", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218",
     ""},
    {"Exam 12.13.", ICAL_VEVENT_COMPONENT, "Exam 12.13.", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218",
     ""},
    {"Exam 31.4.", ICAL_VEVENT_COMPONENT, "Exam 31.4.", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218",
     ""},
    {"Exam 31 apr", ICAL_VEVENT_COMPONENT, "Exam 31 apr", "DTSTART;VALUE=DATE:20260217",
     "DTEND;VALUE=DATE:20260218", ""},
    {"Trip jan", ICAL_VEVENT_COMPONENT, "Trip jan", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218", ""},
    {"Trip jan 2030", ICAL_VEVENT_COMPONENT, "Trip jan 2030", "DTSTART;VALUE=DATE:20260217",
     "DTEND;VALUE=DATE:20260218", ""},
    {"Exam 1.2.0", ICAL_VEVENT_COMPONENT, "Exam 1.2.0", "DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218",
     ""},
    // Tasks: dates only when the text gives one.
    {"task Buy milk !1 #shopping", ICAL_VTODO_COMPONENT, "Buy milk", "", "", ""},
    {"TODO Report tomorrow 17:00", ICAL_VTODO_COMPONENT, "Report", "", "DUE:20260218T170000", ""},
    {"Task Sprint 9:00-17:00 friday", ICAL_VTODO_COMPONENT, "Sprint", "DTSTART:20260220T090000",
     "DUE:20260220T170000", ""},
    {"todoX tomorrow", ICAL_VEVENT_COMPONENT, "todoX", "DTSTART;VALUE=DATE:20260218", "DTEND;VALUE=DATE:20260219",
     ""},
};

// Holds the calendar list that ParseString fills and the helpers that put a template into the
// current configuration. A template must be added before the Parse call that is meant to see it.
class QuickAddTest : public testing::Test
{
protected:
  // Parses against the current configuration and leaves the target calendars in m_Calendars. The
  // caller owns the returned component.
  IcalComponentPtr Parse(const wxString& text)
  {
    IcalComponentPtr component = CQuickAdd::ParseString(text, m_Calendars, CConfig::Current());
    // A fatal ASSERT_TRUE works only in functions returning void, so a failure is recorded here
    // and the empty pointer still reaches the caller.
    EXPECT_TRUE(component);
    return component;
  }

  // Registers a new "quickadd" template for events or tasks and returns a reference for filling it
  // in. The configuration owns the object. A second call for the same kind replaces it, which
  // leaves the earlier reference dangling.
  ComponentTemplate& AddTemplate(bool event)
  {
    auto preset = std::make_unique<ComponentTemplate>();
    preset->m_Name = L"QuickAdd";
    // Taken before the move below, which empties preset. The object itself stays at the same heap
    // address, so the reference remains good while the map holds it.
    ComponentTemplate& result = *preset;
    CConfig& config = *CConfig::Current();
    (event ? config.m_EventTemplates : config.m_TodoTemplates)[L"quickadd"] = std::move(preset);
    return result;
  }

  // Googletest builds a new fixture for each test, so the list starts empty there, but all Parse
  // calls within one test share it.
  wxArrayString m_Calendars;
};

TEST_F(QuickAddTest, PhrasesBecomeTheirItems)
{
  for (const Phrase& phrase : c_Phrases)
  {
    // Adds the phrase to the message of any failure in this round, since the line number is the
    // same for the whole table.
    SCOPED_TRACE(phrase.text);
    IcalComponentPtr component = Parse(wxString::FromUTF8(phrase.text));
    // Parse has already reported the failure. Skipping the checks keeps a null component away from
    // libical and lets the remaining phrases run.
    if (!component)
      continue;
    const bool event = phrase.kind == ICAL_VEVENT_COMPONENT;
    EXPECT_EQ(phrase.kind, icalcomponent_isa(component.get()));
    // One side is a std::string, so this compares the characters and not the addresses.
    EXPECT_EQ(phrase.summary, Summary(component.get()));
    EXPECT_EQ(phrase.start, Line(component.get(), ICAL_DTSTART_PROPERTY));
    EXPECT_EQ(phrase.end, Line(component.get(), event ? ICAL_DTEND_PROPERTY : ICAL_DUE_PROPERTY));
    EXPECT_EQ(phrase.rule, Line(component.get(), ICAL_RRULE_PROPERTY));
    // None of the phrases contains brackets, so no calendar may be named.
    EXPECT_TRUE(m_Calendars.empty());
  }
}

TEST_F(QuickAddTest, MarksGivePlaceAddressCategoriesAndPriority)
{
  // All marks in one line: each must leave the summary, so only "Meet" remains. The address keeps
  // its query part.
  IcalComponentPtr task = Parse(L"task Meet @office http://example.com/a?b=1 #work #home !2");
  EXPECT_EQ("Meet", Summary(task.get()));
  EXPECT_EQ("LOCATION:office", Line(task.get(), ICAL_LOCATION_PROPERTY));
  EXPECT_EQ("URL:http://example.com/a?b=1", Line(task.get(), ICAL_URL_PROPERTY));
  // The extra parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ((std::vector<std::string>{"work", "home"}), Texts(task.get(), ICAL_CATEGORIES_PROPERTY));
  // The number after "!" is not copied: 2 becomes 5, the middle of iCalendar's scale from 1 to 9.
  EXPECT_EQ("PRIORITY:5", Line(task.get(), ICAL_PRIORITY_PROPERTY));

  // An "@" inside a word marks no place.
  IcalComponentPtr event = Parse(L"Write to anna@example.org");
  EXPECT_EQ("Write to anna@example.org", Summary(event.get()));
  EXPECT_EQ("", Line(event.get(), ICAL_LOCATION_PROPERTY));
}

TEST_F(QuickAddTest, BracketsNameTheTargetCalendars)
{
  // The template's calendar must give way to brackets in the text, and come back into use when
  // there are none.
  AddTemplate(true).m_Calendars = L"Home";
  // The leading "event" is taken as the kind and dropped from the summary. A name in brackets may
  // contain a space.
  IcalComponentPtr event = Parse(L"event Review [Work] [Team Room]");
  EXPECT_EQ("Review", Summary(event.get()));
  EXPECT_EQ((std::vector<std::string>{"Work", "Team Room"}), Strings(m_Calendars));

  // The list still holds "Work" and "Team Room" from the call before, so this also shows that the
  // result replaces old entries and is not appended.
  Parse(L"Review");
  EXPECT_EQ((std::vector<std::string>{"Home"}), Strings(m_Calendars));
}

TEST_F(QuickAddTest, WithoutTemplateOnlyIdentityAndStamps)
{
  wxDateTime start = CClock::Now();
  // Put in beforehand to show that, without a template, the list passed in is left as it was.
  m_Calendars.Add(L"Kept");
  IcalComponentPtr task = CQuickAdd::CreateComponentFromTemplate(false, start, false, m_Calendars, CConfig::Current());
  ASSERT_TRUE(task);
  // 36 is the length of a UUID in text form: 32 hex digits and four hyphens.
  EXPECT_EQ(36u, CUtil::GetGUID(task.get()).length());
  // 10:30 in Berlin is 09:30 UTC.
  EXPECT_EQ("DTSTAMP:20260217T093000Z", Line(task.get(), ICAL_DTSTAMP_PROPERTY));
  EXPECT_EQ("LAST-MODIFIED:20260217T093000Z", Line(task.get(), ICAL_LASTMODIFIED_PROPERTY));
  // The identity and the two stamps make up the three. The start passed in is therefore not
  // written as DTSTART here.
  EXPECT_EQ(3, icalcomponent_count_properties(task.get(), ICAL_ANY_PROPERTY));
  EXPECT_EQ((std::vector<std::string>{"Kept"}), Strings(m_Calendars));
}

TEST_F(QuickAddTest, TemplatePresetsAndTextOverTheTemplate)
{
  ComponentTemplate& preset = AddTemplate(false);
  preset.m_Summary = L"Untitled";
  preset.m_Description = L"From the template";
  preset.m_Busy = false;
  preset.m_Private = false;
  preset.m_Priority = 0;
  preset.m_Status = 1;
  preset.m_Progress = 40;
  // The doubled semicolon leaves an empty entry, which must be skipped: "a;;b" gives two
  // categories. The calendar list below follows the same rule.
  preset.m_Categories = L"a;;b";
  preset.m_Calendars = L"Work;;Home";

  // Nothing left after the kind word: the template's summary stays.
  IcalComponentPtr task = Parse(L"task ");
  EXPECT_EQ("Untitled", Summary(task.get()));
  EXPECT_EQ("TRANSP:TRANSPARENT", Line(task.get(), ICAL_TRANSP_PROPERTY));
  EXPECT_EQ("CLASS:PUBLIC", Line(task.get(), ICAL_CLASS_PROPERTY));
  EXPECT_EQ("PRIORITY:0", Line(task.get(), ICAL_PRIORITY_PROPERTY));
  // The task's state comes from the template's numbers: status 1 is written as IN-PROCESS, and the
  // progress of 40 goes over unchanged.
  EXPECT_EQ("STATUS:IN-PROCESS", Line(task.get(), ICAL_STATUS_PROPERTY));
  EXPECT_EQ("PERCENT-COMPLETE:40", Line(task.get(), ICAL_PERCENTCOMPLETE_PROPERTY));
  EXPECT_EQ("1", CUtil::GetXProperty(task.get(), L"X-PLUMETRA-SHOWINCALENDAR"));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Texts(task.get(), ICAL_CATEGORIES_PROPERTY));
  EXPECT_EQ((std::vector<std::string>{"Work", "Home"}), Strings(m_Calendars));

  // The reference still points at the template in the configuration, so the next Parse sees the
  // new value. Priority 3 is written as PRIORITY:1, iCalendar's highest, while 0 above stayed 0.
  preset.m_Priority = 3;
  task = Parse(L"task Pay #bills");
  EXPECT_EQ("Pay", Summary(task.get()));
  EXPECT_EQ("PRIORITY:1", Line(task.get(), ICAL_PRIORITY_PROPERTY));
  // Categories in the text replace the template's "a" and "b" and are not added to them. The
  // description stays, as the text offers none.
  EXPECT_EQ((std::vector<std::string>{"bills"}), Texts(task.get(), ICAL_CATEGORIES_PROPERTY));
  EXPECT_EQ("DESCRIPTION:From the template", Line(task.get(), ICAL_DESCRIPTION_PROPERTY));

  // The same presets for an event leave the task's state out.
  AddTemplate(true) = preset;
  IcalComponentPtr event = Parse(L"Meet");
  // The copied preset carries priority 3 and status 1, so the missing lines come from the
  // component being an event and not from empty fields.
  EXPECT_EQ("", Line(event.get(), ICAL_PRIORITY_PROPERTY));
  EXPECT_EQ("", Line(event.get(), ICAL_STATUS_PROPERTY));
  EXPECT_EQ("", CUtil::GetXProperty(event.get(), L"X-PLUMETRA-SHOWINCALENDAR"));
}

// The alarm lists are read in parallel: entry i of each list describes alarm i.
TEST_F(QuickAddTest, TemplateAlarmsNeedListsOfEqualLength)
{
  ComponentTemplate& preset = AddTemplate(true);
  // Amount and unit go together: 15 with unit 0 is 15 minutes (-PT15M), and 1 with unit 2 is one
  // day (-P1D).
  for (int amount : {15, 1}) preset.m_AlarmTime.Add(amount);
  for (int unit : {0, 2}) preset.m_AlarmChoice.Add(unit);
  preset.m_AlarmFile.Add(L"/sounds/bell.wav");
  // The empty name holds the second alarm's place. Without it the lists would differ in length and
  // no alarm would be made.
  preset.m_AlarmFile.Add(wxEmptyString);
  for (int silent : {0, 1}) preset.m_AlarmNoSound.Add(silent);
  // Only one entry for two alarms: this list may be shorter than the others. The first alarm gets
  // the type "email", the second none.
  preset.m_AlarmMethod.Add(1);

  IcalComponentPtr event = Parse(L"Meet tomorrow 9:00");
  std::vector<std::string> triggers;
  std::vector<std::string> attachments;
  std::vector<wxString> silent;
  std::vector<wxString> types;
  // The walk's position is kept in the event. The body reads only properties of the alarm, so it
  // does not disturb the loop.
  for (icalcomponent* alarm = icalcomponent_get_first_component(event.get(), ICAL_VALARM_COMPONENT); alarm;
       alarm = icalcomponent_get_next_component(event.get(), ICAL_VALARM_COMPONENT))
  {
    EXPECT_EQ("ACTION:AUDIO", Line(alarm, ICAL_ACTION_PROPERTY));
    triggers.push_back(Line(alarm, ICAL_TRIGGER_PROPERTY));
    attachments.push_back(Line(alarm, ICAL_ATTACH_PROPERTY));
    silent.push_back(CUtil::GetXProperty(alarm, L"X-PLUMETRA-ALARM-NOSOUND"));
    types.push_back(CUtil::GetXProperty(alarm, L"X-PLUMETRA-ALARM-TYPE"));
  }
  EXPECT_EQ((std::vector<std::string>{"TRIGGER:-PT15M", "TRIGGER:-P1D"}), triggers);
  EXPECT_EQ((std::vector<std::string>{"ATTACH:/sounds/bell.wav", ""}), attachments);
  // The mark is written only for a silent alarm. A 0 in the list leaves the property out.
  EXPECT_EQ((std::vector<wxString>{L"", L"1"}), silent);
  EXPECT_EQ((std::vector<wxString>{L"email", L""}), types);

  // Now one file stands against two amounts. The whole set is dropped, including the first alarm,
  // whose entries are still complete.
  preset.m_AlarmFile.RemoveAt(1);
  event = Parse(L"Meet tomorrow 9:00");
  EXPECT_EQ(0, icalcomponent_count_components(event.get(), ICAL_VALARM_COMPONENT));
}

// One template setting with a text that supplies the start date, and the RRULE expected from the
// two together.
struct RuleCase
{
  const char* name;
  const char* text;
  // 0 is daily, 1 weekly, 2 monthly and 3 yearly.
  int type;
  // A bit mask, read only for weekly rules here: 0x2 is Monday and 0x8 Wednesday. With no bit set,
  // BYDAY is left out.
  int weeklyDays;
  // For monthly rules: 1 counts the weekday from the start of the month, 2 takes the last such
  // weekday, 3 the first working day and 5 the last day. 31 March 2026 is the fifth and last
  // Tuesday, so it serves for both 1 and 2.
  int monthlySelection;
  const char* rule;
};

// In UTC+2 a start at 01:00 lies on the previous day in UTC; DTSTART is
// written floating, so the rule keeps the local days.
const RuleCase c_RuleCases[] = {
    {"weekly early Monday stays on Monday", "Standup monday 01:00", 1, 0x2 | 0x8,
     0, "RRULE:FREQ=WEEKLY;BYDAY=MO,WE"},
    {"weekly without days", "Standup monday 10:00", 1, 0, 0, "RRULE:FREQ=WEEKLY"},
    {"yearly on New Year's early morning", "Party 1.1.2027 00:30", 3, 0, 0,
     "RRULE:FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=1"},
    {"yearly all day", "Birthday 5 jun", 3, 0, 0, "RRULE:FREQ=YEARLY;BYMONTHDAY=5;BYMONTH=6"},
    {"monthly fifth weekday", "Review 31.3. 10:00", 2, 0, 1, "RRULE:FREQ=MONTHLY;BYDAY=5TU"},
    {"monthly last weekday", "Review 31.3.", 2, 0, 2, "RRULE:FREQ=MONTHLY;BYDAY=-1TU"},
    {"monthly first working day", "Review 2.3.", 2, 0, 3, "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
    {"monthly last day", "Review 2.3.", 2, 0, 5, "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1"},
    {"daily", "Walk", 0, 0, 0, "RRULE:FREQ=DAILY"},
    // A rule without a frequency is no valid iCalendar.
    {"unknown type adds no rule", "Walk", 7, 0, 0, ""},
};

TEST_F(QuickAddTest, TemplateRuleKeepsTheLocalDays)
{
  // The sign in the Etc zone names is reversed: GMT-2 lies two hours ahead of UTC.
  ScopedTimeZone zone("Etc/GMT-2");
  for (const RuleCase& row : c_RuleCases)
  {
    SCOPED_TRACE(row.name);
    // A new template for each row, so that no setting carries over from the row before.
    ComponentTemplate& preset = AddTemplate(true);
    preset.m_Repeat = true;
    preset.m_RepeatType = row.type;
    preset.m_WeeklyDays = row.weeklyDays;
    preset.m_MonthlySelection = row.monthlySelection;
    IcalComponentPtr event = Parse(row.text);
    EXPECT_EQ(row.rule, Line(event.get(), ICAL_RRULE_PROPERTY));
    // At most one and not exactly one, because the unknown type must add no rule.
    EXPECT_LE(icalcomponent_count_properties(event.get(), ICAL_RRULE_PROPERTY), 1);
  }
}

TEST_F(QuickAddTest, TemplateRuleCountAndTheTextsOwnRule)
{
  ComponentTemplate& preset = AddTemplate(true);
  preset.m_Repeat = true;
  preset.m_RepeatType = 0;
  // Despite its name this is the interval: 3 gives INTERVAL=3. The number of repetitions is
  // m_RepeatTimes, which gives COUNT=5, used here with m_RepeatEnd set to 1.
  preset.m_RepeatCount = 3;
  preset.m_RepeatEnd = 1;
  preset.m_RepeatTimes = 5;
  // The component returned by Parse is a temporary. It lives until the full expression ends, so
  // Line can still read it.
  EXPECT_EQ("RRULE:FREQ=DAILY;COUNT=5;INTERVAL=3", Line(Parse(L"Walk").get(), ICAL_RRULE_PROPERTY));

  // The text's repetition replaces the template's.
  IcalComponentPtr event = Parse(L"Walk every month");
  // Neither COUNT=5 nor INTERVAL=3 survives: the text's rule takes the place of the whole template
  // rule and is not merged with it.
  EXPECT_EQ("RRULE:FREQ=MONTHLY", Line(event.get(), ICAL_RRULE_PROPERTY));
  EXPECT_EQ(1, icalcomponent_count_properties(event.get(), ICAL_RRULE_PROPERTY));
}

// Calls the static function directly, without fixture or template. It changes the time passed in.
TEST(QuickAddCreateTime, ReadsHourMinuteAndHalfOfDay)
{
  struct Case
  {
    const wchar_t* hour;
    const wchar_t* minute;
    const wchar_t* ampm;
    int expectedHour;
    int expectedMinute;
  };
  // Spaces around the parts and the case of "PM" do not matter. 12 am is hour 0, 12 pm stays 12,
  // and 3 pm is 15. Empty parts count as zero.
  const Case cases[] = {{L"9", L"30", L"", 9, 30},     {L" 12 ", L"", L"am ", 0, 0}, {L"12", L"05", L"PM", 12, 5},
                        {L"3", L"", L"pm", 15, 0},      {L"", L"", L"", 0, 0}};
  for (const Case& c : cases)
  {
    // Starts from a wxString because two plain wchar_t pointers cannot be added.
    SCOPED_TRACE(wxString(c.hour) + L"|" + c.minute + L"|" + c.ampm);
    // Starts at 10:15 UTC, values no case expects, so a field left untouched would be noticed.
    // With empty parts the result must be 0:00 and not 10:15.
    icaltimetype time = icaltime_from_string("20260217T101500Z");
    CQuickAdd::CreateTime(c.hour, c.minute, c.ampm, time);
    EXPECT_EQ(c.expectedHour, time.hour);
    EXPECT_EQ(c.expectedMinute, time.minute);
    EXPECT_EQ(0, time.is_date);
    // The UTC mark has to go: what the user types is local time, and 9:30 kept as UTC would mean
    // 10:30 in Berlin in winter.
    EXPECT_FALSE(icaltime_is_utc(time));
  }
}
}  // namespace
