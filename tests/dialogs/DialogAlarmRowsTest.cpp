// The editors' alarm rows: VALARMs read into rows and written from them,
// how many rows the target calendars allow, alarms the rows cannot show,
// and the alarm sound chooser with its previews.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "dialogs/DialogAlarm.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/EditorTestSupport.h"
#include "handlers/CalendarHandler.h"
#include "windows/SoundSupport.h"

using namespace dialog_test;

namespace
{
// Wraps VALARM blocks into a stored event from 09:30 to 10:00 Berlin time. The blocks are pasted
// in as they are, so each must be complete and end in CRLF.
std::string EventWith(const std::string& alarms)
{
  return "BEGIN:VEVENT\r\nUID:stored-1\r\nSUMMARY:Alarmed\r\nDTSTART;TZID=Europe/Berlin:20260601T093000\r\n"
         "DTEND;TZID=Europe/Berlin:20260601T100000\r\n" +
         alarms + "END:VEVENT\r\n";
}

// Each of the given lines must bring its own CRLF, as END:VALARM is appended directly.
std::string Valarm(const std::string& lines)
{
  return "BEGIN:VALARM\r\n" + lines + "END:VALARM\r\n";
}

// Searches by window name and gives null when no chooser exists, so the tests also use it to see
// that the chooser is gone.
CDialogAlarm* OpenChooser()
{
  return wxDynamicCast(wxWindow::FindWindowByName(CDialogAlarm::c_WindowName), CDialogAlarm);
}

// ---- Reading ----

struct ReadCase
{
  const char* name;
  const char* valarm;  // lines inside BEGIN/END:VALARM
  // How long before the start the alarm is due; negative means after it.
  int value;
  // Index into the unit list: 0 minutes, 1 hours, 2 days.
  int unit;
  // Index into the method list: 0 alert, 1 email, 2 SMS.
  int method;
  const wchar_t* sound;
  bool noSound;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the struct's bytes.
void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class AlarmRead : public EditorTest, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(AlarmRead, ValarmBecomesARow)
{
  const ReadCase& row = GetParam();
  SetEventFlags(m_Plugins, L"iCalendar Format", CCalendarHandler::SUPPORT_MULTIPLE_ALARMS);
  CDialogEvent* editor = StoredEditor(EventWith(Valarm(row.valarm)));
  ASSERT_EQ(1u, editor->m_Alarms.GetCount());
  const AlarmControl* alarm = editor->m_Alarms[0];
  EXPECT_EQ(row.value, alarm->m_Value->GetValue());
  EXPECT_EQ(row.unit, alarm->m_Unit->GetSelection());
  EXPECT_EQ(row.method, alarm->m_Method->GetSelection());
  EXPECT_EQ(wxString(row.sound), alarm->m_Sound);
  EXPECT_EQ(row.noSound, alarm->m_NoSound);
  // Filling the rows from a stored item must not count as an edit, or an untouched editor would
  // ask before closing.
  EXPECT_EQ(0, editor->m_Changes);
}

// A trigger is shown in the largest unit that divides it evenly: 120 minutes become 2 hours and
// 1440 become 1 day, but 90 stay minutes because 90 is no multiple of 60. Thirty seconds, a
// missing trigger and an absolute one all read as 0 minutes. The alarm type is matched in either
// case, as "SMS" and "email" show.
INSTANTIATE_TEST_SUITE_P(
    Valarms, AlarmRead,
    testing::Values(
        ReadCase{"NinetyMinutes", "ACTION:AUDIO\r\nTRIGGER:-PT90M\r\n", 90, 0, 0, L"", false},
        ReadCase{"TwoHours", "ACTION:AUDIO\r\nTRIGGER:-PT120M\r\n", 2, 1, 0, L"", false},
        ReadCase{"OneDay", "ACTION:AUDIO\r\nTRIGGER:-PT1440M\r\n", 1, 2, 0, L"", false},
        ReadCase{"SevenDays", "ACTION:AUDIO\r\nTRIGGER:-P7D\r\n", 7, 2, 0, L"", false},
        ReadCase{"AfterTheStart", "ACTION:AUDIO\r\nTRIGGER:PT15M\r\n", -15, 0, 0, L"", false},
        ReadCase{"SecondsOnly", "ACTION:AUDIO\r\nTRIGGER:-PT30S\r\n", 0, 0, 0, L"", false},
        ReadCase{"NoTrigger", "ACTION:AUDIO\r\n", 0, 0, 0, L"", false},
        ReadCase{"AbsoluteTrigger", "ACTION:AUDIO\r\nTRIGGER;VALUE=DATE-TIME:20260601T070000Z\r\n", 0, 0, 0, L"",
                 false},
        ReadCase{"OwnSound", "ACTION:AUDIO\r\nTRIGGER:-PT5M\r\nATTACH:file:///home/u/bell.wav\r\n", 5, 0, 0,
                 L"file:///home/u/bell.wav", false},
        ReadCase{"DisplayHasTheDefaultSound", "ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT10M\r\n", 10, 0, 0, L"",
                 false},
        ReadCase{"SilentSms", "ACTION:AUDIO\r\nTRIGGER:-PT5M\r\nX-PLUMETRA-ALARM-TYPE:SMS\r\nX-PLUMETRA-ALARM-NOSOUND:1\r\n",
                 5, 0, 2, L"", true},
        ReadCase{"Email", "ACTION:AUDIO\r\nTRIGGER:-PT5M\r\nX-PLUMETRA-ALARM-TYPE:email\r\n", 5, 0, 1, L"", false}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ---- Writing ----

struct WriteCase
{
  const char* name;
  int value;
  int unit;
  eAlarmType method;
  const wchar_t* sound;
  bool noSound;
  // Handed to CreateAlarms; it limits how far ahead the trigger may lie.
  bool google;
  const char* valarm;  // the written VALARM's lines, CRLF-separated
};

void PrintTo(const WriteCase& row, std::ostream* out) { *out << row.name; }

class AlarmWrite : public EditorTest, public testing::WithParamInterface<WriteCase>
{
};

TEST_P(AlarmWrite, RowBecomesAnAudioValarm)
{
  const WriteCase& row = GetParam();
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  // The qualified name calls the base class's version directly, whatever the event editor declares
  // under the same name.
  editor->CDialogComponent::CreateNewAlarm(row.value, row.unit, row.method, row.sound, row.noSound);
  ASSERT_EQ(1u, editor->m_Alarms.GetCount());
  IcalComponentPtr component(icalcomponent_new_vevent());
  CDialogComponent::CreateAlarms(editor->m_Stores, component.get(), editor->m_Alarms, false, row.google, nullptr);
  ASSERT_EQ(1, icalcomponent_count_components(component.get(), ICAL_VALARM_COMPONENT));
  // Copied into a std::string at once, because libical returns a buffer from its own ring, which
  // later calls reuse and the caller must not free.
  const std::string text =
      icalcomponent_as_ical_string(icalcomponent_get_first_component(component.get(), ICAL_VALARM_COMPONENT));
  // Compares the whole text, so the order of the properties counts and an additional property
  // fails the test.
  EXPECT_EQ(std::string("BEGIN:VALARM\r\n") + row.valarm + "END:VALARM\r\n", text);
}

// The sign flips between row and trigger: 15 is written as -PT15M, and -15 as PT15M. With the
// google flag 30 days are lowered to 28, which is 4 times 7 and so comes out as -P4W; without it
// they stay -P30D. ATTACH appears only for a row with its own sound, and the no-sound property
// only for a silent one.
INSTANTIATE_TEST_SUITE_P(
    Rows, AlarmWrite,
    testing::Values(
        WriteCase{"FifteenMinutes", 15, 0, ALARM_TYPE_ALERT, L"", false, false,
                  "ACTION:AUDIO\r\nTRIGGER:-PT15M\r\nX-PLUMETRA-ALARM-TYPE:alert\r\n"},
        WriteCase{"AfterTheStart", -15, 0, ALARM_TYPE_ALERT, L"", false, false,
                  "ACTION:AUDIO\r\nTRIGGER:PT15M\r\nX-PLUMETRA-ALARM-TYPE:alert\r\n"},
        WriteCase{"ThirtyDays", 30, 2, ALARM_TYPE_ALERT, L"", false, false,
                  "ACTION:AUDIO\r\nTRIGGER:-P30D\r\nX-PLUMETRA-ALARM-TYPE:alert\r\n"},
        // 28 days, as libical writes them.
        WriteCase{"ThirtyDaysForGoogle", 30, 2, ALARM_TYPE_ALERT, L"", false, true,
                  "ACTION:AUDIO\r\nTRIGGER:-P4W\r\nX-PLUMETRA-ALARM-TYPE:alert\r\n"},
        WriteCase{"OwnSoundByEmail", 2, 1, ALARM_TYPE_EMAIL, L"/home/u/bell.wav", false, false,
                  "ACTION:AUDIO\r\nTRIGGER:-PT2H\r\nATTACH:/home/u/bell.wav\r\nX-PLUMETRA-ALARM-TYPE:email\r\n"},
        WriteCase{"SilentSms", 5, 0, ALARM_TYPE_SMS, L"", true, false,
                  "ACTION:AUDIO\r\nTRIGGER:-PT5M\r\nX-PLUMETRA-ALARM-NOSOUND:1\r\nX-PLUMETRA-ALARM-TYPE:sms\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// ---- How many rows ----

struct CountCase
{
  const char* name;
  std::vector<int> flags;  // per target calendar, in order
  // The highest number of alarm rows the editor should allow for these targets.
  unsigned int rows;
};

void PrintTo(const CountCase& row, std::ostream* out) { *out << row.name; }

class AlarmCount : public EditorTest, public testing::WithParamInterface<CountCase>
{
};

// The first target decides whether several rows are possible; any later
// one can only lower it, and a kind without alarms allows none.
TEST_P(AlarmCount, TargetKindsDecideHowManyRows)
{
  const CountCase& row = GetParam();
  // One kind per target, so that setting the second target's flags does not overwrite the first's.
  // A table row can therefore name two targets at most; a third needs another entry here.
  const wchar_t* kinds[] = {L"iCalendar Format", L"Comma Separated Values"};
  Config().m_AllowMultipleCalendars.m_Value = true;
  wxString targets;
  for (size_t i = 0; i < row.flags.size(); ++i)
  {
    SetEventFlags(m_Plugins, kinds[i], row.flags[i]);
    const wxString id = wxString::Format(L"c%zu", i);
    m_Store.CreateHandler(id, kinds[i]);
    Config().m_Calendars.Add(id);
    // Builds the text of the calendar field, for example "c0;c1", with the separator only from the
    // second target on.
    targets += (i ? L";" : L"") + id;
  }
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  editor->m_textCtrlCalendars->SetValue(targets);
  EXPECT_EQ(row.rows, editor->GetMaxAlarmCount());
  // No row exists yet, so the add button is enabled exactly when at least one is allowed.
  EXPECT_EQ(row.rows > 0, editor->m_buttonAddAlarm->IsEnabled());
}

// With this flag a target allows five rows; with flags of 0 it allows one.
constexpr int c_Several = CCalendarHandler::SUPPORT_MULTIPLE_ALARMS;
constexpr int c_None = CCalendarHandler::SUPPORT_NO_ALARMS;

// With several first and plain second, the limit starts at 5 and drops to 1; the other way round
// it starts at 1 and the second target cannot raise it. A target without alarms gives 0 in either
// position.
INSTANTIATE_TEST_SUITE_P(Kinds, AlarmCount,
                         testing::Values(CountCase{"OneSeveral", {c_Several}, 5}, CountCase{"OnePlain", {0}, 1},
                                         CountCase{"SeveralThenPlain", {c_Several, 0}, 1},
                                         CountCase{"PlainThenSeveral", {0, c_Several}, 1},
                                         CountCase{"BothSeveral", {c_Several, c_Several}, 5},
                                         CountCase{"SeveralThenNone", {c_Several, c_None}, 0},
                                         CountCase{"NoneThenSeveral", {c_None, c_Several}, 0}),
                         [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// ---- Rows in the window ----

// A new row goes above the older ones and counts as a change; its remove
// button takes it out again; the unit alone is a change too.
TEST_F(EditorTest, AlarmRowsAreAddedOnTopAndRemoved)
{
  SetEventFlags(m_Plugins, L"iCalendar Format", CCalendarHandler::SUPPORT_MULTIPLE_ALARMS);
  // A weak reference, because the editor is destroyed during the test and the reference then turns
  // null, which the last wait relies on.
  wxWeakRef<CDialogEvent> editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  Click(editor, 1064);
  Click(editor, 1064);
  ASSERT_EQ(2u, editor->m_Alarms.GetCount());
  EXPECT_EQ(CDialogComponent::CHANGED_ALARMS, editor->m_Changes & CDialogComponent::CHANGED_ALARMS);
  // Lets the layout settle before positions are compared.
  Pump(50);
  // The array keeps the order of creation while the window shows the newest on top, so index 1 has
  // the smaller y.
  EXPECT_LT(editor->m_Alarms[1]->m_Value->GetPosition().y, editor->m_Alarms[0]->m_Value->GetPosition().y);
  EXPECT_EQ(15, editor->m_Alarms[0]->m_Value->GetValue());
  EXPECT_EQ(L"Set alarm sound", editor->m_Alarms[0]->m_SoundButton->GetToolTipText());

  AlarmControl* older = editor->m_Alarms[0];
  wxCommandEvent remove(wxEVT_BUTTON, 1065);
  // The event names the pressed button as its object; that is how the handler can tell which row
  // to remove.
  remove.SetEventObject(editor->m_Alarms[1]->m_RemoveButton);
  editor->m_Alarms[1]->m_RemoveButton->ProcessWindowEvent(remove);
  // The removal is waited for rather than expected the moment the handler returns.
  Pump(100, [&] { return editor->m_Alarms.GetCount() == 1; });
  ASSERT_EQ(1u, editor->m_Alarms.GetCount());
  // Comparing the pointer shows that the pressed button's row went and not just any row.
  EXPECT_EQ(older, editor->m_Alarms[0]);

  // Only the unit changes: the editor still asks before closing.
  editor->m_Changes = 0;
  // SetSelection raises no event in wxWidgets, so the event a user's pick would bring is sent by
  // hand below.
  editor->m_Alarms[0]->m_Unit->SetSelection(1);
  wxCommandEvent unit(wxEVT_COMBOBOX, 1010);
  unit.SetEventObject(editor->m_Alarms[0]->m_Unit);
  editor->m_Alarms[0]->m_Unit->ProcessWindowEvent(unit);
  // Queued before Close, which asks its question while it runs.
  testing_seams::PrepareAnswer(5104);
  editor->Close(false);
  Pump(100, [&] { return !editor; });
  EXPECT_FALSE(editor);
  // Exactly one question proves that the unit alone was noticed as a change.
  EXPECT_EQ(1u, testing_seams::ShownMessages().size());
}

// Once the description field is short, each further row makes the window
// taller instead (by 30 pixels, or the row's own height where GTK's
// controls are taller), so the description keeps its height.
TEST_F(EditorTest, WindowGrowsForRowsOnceTheDescriptionIsShort)
{
  SetEventFlags(m_Plugins, L"iCalendar Format", CCalendarHandler::SUPPORT_MULTIPLE_ALARMS);
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  // Adds rows until the description is under 100 pixels, but stops at four: the limit is five, and
  // the click measured below needs one row left.
  while (editor->m_textCtrlDescription->GetSize().GetHeight() >= 100 && editor->m_Alarms.GetCount() < 4)
    Click(editor, 1064);
  // If four rows were not enough to shorten the description, the measurement below would test the
  // wrong case.
  ASSERT_LT(editor->m_textCtrlDescription->GetSize().GetHeight(), 100);
  const int before = editor->GetSize().GetHeight();
  const int description = editor->m_textCtrlDescription->GetSize().GetHeight();
  Click(editor, 1064);
  // The spin control sits in its row's sizer, so that sizer's height is the height of the row just
  // added.
  const int row = editor->m_Alarms.Last()->m_Value->GetContainingSizer()->GetSize().GetHeight();
  // A row 26 pixels high makes the window grow by 30, one 34 pixels high by 34.
  EXPECT_EQ(before + std::max(30, row), editor->GetSize().GetHeight());
  EXPECT_EQ(description, editor->m_textCtrlDescription->GetSize().GetHeight());
}

// Seven stored alarms open as five rows; untouched, all seven VALARMs and
// what the rows cannot show stay as stored, and the upper info line says
// so. A changed row writes the rows.
TEST_F(EditorTest, AlarmsTheRowsCannotShowStayUntilTheRowsChange)
{
  SetEventFlags(m_Plugins, L"iCalendar Format", CCalendarHandler::SUPPORT_MULTIPLE_ALARMS);
  // Two alarms a row cannot express, one counted from the end of the event and one at a fixed
  // time, come first so that they are among the five shown.
  std::string alarms = Valarm("ACTION:DISPLAY\r\nDESCRIPTION:Go\r\nTRIGGER;RELATED=END:-PT5M\r\n") +
                       Valarm("ACTION:EMAIL\r\nDESCRIPTION:Mail\r\nSUMMARY:s\r\nATTENDEE:mailto:a@b.c\r\n"
                              "TRIGGER;VALUE=DATE-TIME:20260601T070000Z\r\n");
  // Five plain alarms at 10 to 14 minutes bring the total to seven, two more than there are rows.
  for (int i = 0; i < 5; ++i)
    alarms += Valarm("ACTION:AUDIO\r\nTRIGGER:-PT" + std::to_string(10 + i) + "M\r\n");
  const std::string body = EventWith(alarms);
  CDialogEvent* editor = StoredEditor(body);
  EXPECT_EQ(5u, editor->m_Alarms.GetCount());
  auto* info = wxDynamicCast(editor->FindWindow(1069), wxStaticText);
  EXPECT_TRUE(info->GetLabel().Contains(L"alarms")) << info->GetLabel();
  // Changes something other than the alarms, so the save has a reason to write while the alarm
  // rows stay untouched.
  editor->m_textCtrlSummary->SetValue(L"Renamed");
  Click(editor, 5100);
  auto saved = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  ASSERT_EQ(7, icalcomponent_count_components(saved[0].get(), ICAL_VALARM_COMPONENT));
  icalcomponent* first = icalcomponent_get_first_component(saved[0].get(), ICAL_VALARM_COMPONENT);
  // The trigger related to the end would be lost if the rows had been written back.
  EXPECT_EQ("TRIGGER;RELATED=END:-PT5M", Line(first, ICAL_TRIGGER_PROPERTY));
  EXPECT_EQ("ACTION:DISPLAY", Line(first, ICAL_ACTION_PROPERTY));
  Pump(50);

  CDialogEvent* changed = StoredEditor(body);
  changed->m_Alarms[0]->m_Value->SetValue(20);
  // Sent by hand, so that the editor hears of the edit whether or not SetValue raises an event.
  wxCommandEvent edit(wxEVT_TEXT, 1009);
  edit.SetEventObject(changed->m_Alarms[0]->m_Value);
  changed->m_Alarms[0]->m_Value->ProcessWindowEvent(edit);
  Click(changed, 5100);
  saved = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  // The five rows now replace the stored alarms: the two without a row are gone, and the display
  // and email alarms have become audio ones.
  EXPECT_EQ(5, icalcomponent_count_components(saved[0].get(), ICAL_VALARM_COMPONENT));
  // libical keeps the position of this walk inside the parent component, so nothing in the loop
  // may start another walk over its children.
  for (icalcomponent* valarm = icalcomponent_get_first_component(saved[0].get(), ICAL_VALARM_COMPONENT); valarm;
       valarm = icalcomponent_get_next_component(saved[0].get(), ICAL_VALARM_COMPONENT))
    EXPECT_EQ("ACTION:AUDIO", Line(valarm, ICAL_ACTION_PROPERTY));
}

// ---- The sound chooser ----

struct ChooseCase
{
  const char* name;
  const wchar_t* before;  // the row's sound
  bool beforeSilent;
  // In the table, 1000 is the default sound, 1001 an own file and 1002 no sound.
  int choice;             // radio id chosen in the chooser, 0: none
  const wchar_t* typed;   // file field text
  // 5100 confirms the chooser and 5101 cancels it.
  int button;             // 5100 or 5101
  bool confirmed;
  const wchar_t* sound;
  bool silent;
  // The sound button's tooltip afterwards; it names the file only while the row has its own sound.
  const wchar_t* tip;
};

void PrintTo(const ChooseCase& row, std::ostream* out) { *out << row.name; }

class AlarmChoose : public EditorTest, public testing::WithParamInterface<ChooseCase>
{
};

TEST_P(AlarmChoose, ChooserSetsTheRowsSound)
{
  const ChooseCase& row = GetParam();
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  editor->CDialogComponent::CreateNewAlarm(15, 0, ALARM_TYPE_ALERT, row.before, row.beforeSilent);
  AlarmControl* alarm = editor->m_Alarms[0];
  wxCommandEvent press(wxEVT_BUTTON, 1011);
  press.SetEventObject(alarm->m_SoundButton);
  // Set inside the chooser step and checked after it. If that step stops early at its ASSERT, this
  // stays false and the test fails here too.
  bool preselected = false;
  // The first function opens the chooser and blocks until it ends; the second runs while it is
  // open and ends it.
  const int answer = RunModal(
      [&] { return CDialogComponent::ChooseAlarmSound(editor->m_Stores, alarm->m_SoundButton, editor->m_Alarms, editor, true) ? 1 : 0; },
      [&] {
        CDialogAlarm* chooser = OpenChooser();
        ASSERT_NE(nullptr, chooser);
        // A sound of its own decides first, then the silent flag: a path preselects custom, no
        // path with the flag set preselects none, and no path without it the default.
        preselected = chooser->GetChoice() ==
                      (wxString(row.before).empty() ? (row.beforeSilent ? ALARM_CHOICE_NONE : ALARM_CHOICE_DEFAULT)
                                                    : ALARM_CHOICE_CUSTOM);
        if (row.choice)
          Tick(chooser, row.choice, true);
        chooser->m_textCtrlFile->SetValue(row.typed);
        // Ends the dialog with the button's id, the same result a press would give.
        chooser->EndModal(row.button);
      });
  EXPECT_TRUE(preselected);
  EXPECT_EQ(row.confirmed, answer == 1);
  EXPECT_EQ(wxString(row.sound), alarm->m_Sound);
  EXPECT_EQ(row.silent, alarm->m_NoSound);
  EXPECT_EQ(wxString(row.tip), alarm->m_SoundButton->GetToolTipText());
  // The chooser window may outlive the modal call for a moment, so its disappearance is waited
  // for.
  Pump(200, [] { return !OpenChooser(); });
  EXPECT_EQ(nullptr, OpenChooser());
}

// NoSound leaves a path in the file field and still ends with an empty sound, so the field counts
// only for the custom choice. CancelKeepsIt picks no sound and clears the field, yet the row stays
// as it was.
INSTANTIATE_TEST_SUITE_P(
    Choices, AlarmChoose,
    testing::Values(
        ChooseCase{"OwnFile", L"", false, 1001, L"/home/u/bell.wav", 5100, true, L"/home/u/bell.wav", false,
                   L"Current alarm: /home/u/bell.wav"},
        // A custom choice with an empty field is the default sound.
        ChooseCase{"OwnButEmpty", L"", false, 1001, L"", 5100, true, L"", false, L"Set alarm sound"},
        ChooseCase{"NoSound", L"/home/u/bell.wav", false, 1002, L"/home/u/bell.wav", 5100, true, L"", true,
                   L"Set alarm sound"},
        ChooseCase{"BackToDefault", L"", true, 1000, L"", 5100, true, L"", false, L"Set alarm sound"},
        ChooseCase{"CancelKeepsIt", L"/home/u/bell.wav", false, 1002, L"", 5101, false, L"/home/u/bell.wav", false,
                   L"Current alarm: /home/u/bell.wav"}),
    [](const testing::TestParamInfo<ChooseCase>& info) { return std::string(info.param.name); });

// Which of the chooser's controls are live for each choice.
TEST_F(EditorTest, ChooserEnablesWhatTheChoiceUses)
{
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  // Never run modally here, so the test destroys it itself at the end.
  auto* chooser = new CDialogAlarm(editor, testing_seams::Views());
  Config().m_DefaultAlarmFile.m_Value = L"resources/alarm.wav";
  chooser->SetChoice(ALARM_CHOICE_DEFAULT);
  EXPECT_TRUE(chooser->m_buttonPreviewDefault->IsEnabled());
  EXPECT_FALSE(chooser->m_textCtrlFile->IsEnabled());
  Config().m_DefaultAlarmFile.m_Value = L"";
  // The chooser does not watch the setting, so a changed default file shows only after a refresh.
  chooser->UpdateControls();
  EXPECT_FALSE(chooser->m_buttonPreviewDefault->IsEnabled());

  Tick(chooser, 1001, true);
  EXPECT_TRUE(chooser->m_textCtrlFile->IsEnabled());
  EXPECT_TRUE(chooser->m_buttonBrowse->IsEnabled());
  EXPECT_FALSE(chooser->m_buttonPreviewCustom->IsEnabled());
  // Any text enables the preview; whether such a file exists is not looked at.
  chooser->m_textCtrlFile->SetValue(L"b");
  EXPECT_TRUE(chooser->m_buttonPreviewCustom->IsEnabled());

  // Calendars that cannot keep a sound leave only the default.
  chooser->EnableCustom(false);
  // Custom was chosen a moment ago, so disabling it must also move the choice and not leave a
  // disabled button selected.
  EXPECT_EQ(ALARM_CHOICE_DEFAULT, chooser->GetChoice());
  EXPECT_FALSE(chooser->m_radioCustom->IsEnabled());
  EXPECT_FALSE(chooser->m_radioNoSound->IsEnabled());
  chooser->Destroy();
}

// Browsing puts the chosen file into the field and remembers its folder;
// a cancelled browse changes nothing.
TEST_F(EditorTest, ChooserBrowseRemembersTheFolder)
{
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  auto* chooser = new CDialogAlarm(editor, testing_seams::Views());
  Tick(chooser, 1001, true);
  chooser->m_textCtrlFile->SetValue(L"/old/x.wav");
  // Stands in for the file dialog; an empty result means the user cancelled.
  CDialogAlarm::c_FileChooser = [](wxWindow*, const wxString&) { return wxString(); };
  Click(chooser, 1006);
  EXPECT_EQ(L"/old/x.wav", chooser->m_textCtrlFile->GetValue());
  wxString offered;
  // Captures the local variable by reference, so the hook must be cleared before the test returns.
  CDialogAlarm::c_FileChooser = [&](wxWindow*, const wxString& folder) {
    offered = folder;
    return wxString(L"/home/u/sounds/bell.ogg");
  };
  Click(chooser, 1006);
  EXPECT_EQ(L"/home/u/sounds/bell.ogg", chooser->m_textCtrlFile->GetValue());
  EXPECT_EQ(L"/home/u/sounds", Config().GetDefaultPath(L"AlarmFile"));
  // The first pick stored the folder; this second browse shows that it is offered as the starting
  // folder.
  Click(chooser, 1006);
  EXPECT_EQ(L"/home/u/sounds", offered);
  CDialogAlarm::c_FileChooser = nullptr;
  chooser->Destroy();
}

TEST(DialogAlarm, SoundFilesAreKnownByTheirLastThreeCharacters)
{
  // Only the ending counts, in either case: "tune.midi" is known by "idi" and "tune.aiff" by
  // "iff". "stream.ra" matches with its dot, which is why "extra", ending in "tra", does not. A
  // text shorter than three characters is no sound file.
  const struct
  {
    const wchar_t* path;
    bool sound;
  } rows[] = {{L"/s/bell.wav", true}, {L"/s/BELL.WAV", true}, {L"/s/tune.midi", true}, {L"/s/tune.aiff", true},
              {L"/s/stream.ra", true}, {L"/s/extra", false}, {L"/s/run.sh", false}, {L"/s/bell.ogg", false},
              {L"wa", false},          {L"", false}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.path).utf8_string());
    EXPECT_EQ(row.sound, CDialogAlarm::IsSoundFile(row.path));
  }
}

// A preview of a sound file plays through the player; any other path runs
// as a program from a one-element argument vector, so nothing in the path
// reaches a shell.
TEST_F(EditorTest, PreviewPlaysSoundsAndStartsProgramsWithoutAShell)
{
  // Must come before the first playback, so the test needs no sound device.
  sound_test::UseSilentOutput();
  const wxString wave = m_Folder.File(L"bell.WAV");
  sound_test::WriteWave(wave, 2000);
  CDialogAlarm::PlaySound(wave);
  EXPECT_EQ(wave, CDialogAlarm::GetPlaying());
  EXPECT_TRUE(testing_seams::Launches().empty());

  // The spaces and the semicolon would split this name into two commands in a shell. Expecting one
  // argument equal to the full path shows that it is passed on whole.
  const wxString program = m_Folder.File(L"wake up; touch hacked.sh");
  CDialogAlarm::PlaySound(program);
  ASSERT_EQ(1u, testing_seams::Launches().size());
  EXPECT_EQ(CLauncher::LAUNCH_PROGRAM, testing_seams::Launches()[0].kind);
  EXPECT_EQ(wxArrayString(1, &program), testing_seams::Launches()[0].arguments);

  // The default preview plays the setting as it stands, and never runs it:
  // the settings file can come from someone else's backup.
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  auto* chooser = new CDialogAlarm(editor, testing_seams::Views());
  Config().m_DefaultAlarmFile.m_Value = program;
  Click(chooser, 1004);
  // Still the one launch from the direct call above, so the default preview started nothing.
  EXPECT_EQ(1u, testing_seams::Launches().size());
  Tick(chooser, 1001, true);
  chooser->m_textCtrlFile->SetValue(wave);
  Click(chooser, 1007);
  EXPECT_EQ(wave, CDialogAlarm::GetPlaying());
  // What is playing is kept statically, so it is stopped here and does not carry over into the
  // next test.
  CDialogAlarm::StopSound();
  chooser->Destroy();
}

// Closing the editor while its chooser runs ends the chooser first; the
// row keeps its sound.
TEST_F(EditorTest, ClosingTheEditorEndsItsSoundChooser)
{
  SetEventFlags(m_Plugins, L"iCalendar Format", CCalendarHandler::SUPPORT_MULTIPLE_ALARMS);
  wxWeakRef<CDialogEvent> editor = StoredEditor(EventWith(Valarm("ACTION:AUDIO\r\nTRIGGER:-PT5M\r\n")));
  ASSERT_EQ(1u, editor->m_Alarms.GetCount());
  // Fetched beforehand, as the press below happens inside the modal step.
  wxBitmapButton* button = editor->m_Alarms[0]->m_SoundButton;
  bool closedUnder = false;
  RunModal(
      [&] {
        wxCommandEvent press(wxEVT_BUTTON, 1011);
        press.SetEventObject(button);
        // Does not return until the chooser has ended, so the editor is closed while this handler
        // is still on the stack.
        button->ProcessWindowEvent(press);
        return 0;
      },
      [&] {
        ASSERT_NE(nullptr, OpenChooser());
        editor->Close(false);
        // Reached only if the chooser was open and Close returned; the check after the modal step
        // relies on it.
        closedUnder = true;
      });
  EXPECT_TRUE(closedUnder);
  // Both windows may be destroyed a little later, once pending events are handled.
  Pump(200, [&] { return !editor && !OpenChooser(); });
  EXPECT_FALSE(editor);
  EXPECT_EQ(nullptr, OpenChooser());
  // Nothing was edited, so closing must not ask about unsaved changes.
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}
}  // namespace
