// The event editor over local calendar files: the time lists, start and end,
// the calendars and fields it offers, saving into the files and the wait
// for the calendars' write reports.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "HandlerTestSupport.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/DialogPrint.h"
#include "dialogs/EditorTestSupport.h"
#include "dialogs/OpenEditors.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "windows/WindowHost.h"

using namespace dialog_test;

namespace
{
// ---- Time lists ----

struct TimeListCase
{
  const char* name;
  int step;           // "TimeSpanInEditor"
  wxDateTime now;
  size_t entries;
  const wchar_t* last;
  const wchar_t* selected;
};

void PrintTo(const TimeListCase& row, std::ostream* out) { *out << row.name; }

class EditorTimeList : public EditorTest, public testing::WithParamInterface<TimeListCase>
{
};

TEST_P(EditorTimeList, OffersOneEntryPerStepAndSelectsTheNextOne)
{
  const TimeListCase& row = GetParam();
  CClock::Set(row.now);
  Config().m_TimeSpanInEditor.m_Value = row.step;
  CDialogEvent* editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  for (wxComboBox* list : {editor->m_comboBoxStartTime, editor->m_comboBoxEndTime})
  {
    ASSERT_EQ(row.entries, list->GetCount());
    EXPECT_EQ(wxString(L"00:00"), list->GetString(0));
    EXPECT_EQ(wxString(row.last), list->GetString(list->GetCount() - 1));
  }
  // The end list may have moved on by the default duration; the start not.
  EXPECT_EQ(wxString(row.selected), editor->m_comboBoxStartTime->GetValue());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EditorTimeList,
    testing::Values(TimeListCase{"HalfHours", 30, At(5, wxDateTime::May, 10, 0), 48, L"23:30", L"10:30"},
                    TimeListCase{"LateEvening", 30, At(5, wxDateTime::May, 23, 45), 48, L"23:30", L"23:30"},
                    TimeListCase{"JustBeforeMidnight", 45, At(5, wxDateTime::May, 23, 59), 32, L"23:15", L"23:15"},
                    TimeListCase{"StepNotDividingTheDay", 7, At(5, wxDateTime::May, 0, 1), 205, L"23:48", L"00:07"},
                    TimeListCase{"ZeroIsOneMinute", 0, At(5, wxDateTime::May, 8, 0), 1440, L"23:59", L"08:01"},
                    TimeListCase{"NegativeIsOneMinute", -5, At(5, wxDateTime::May, 8, 0), 1440, L"23:59", L"08:01"},
                    TimeListCase{"AboveAnHourIsAnHour", 90, At(5, wxDateTime::May, 8, 30), 24, L"23:00", L"09:00"}),
    [](const testing::TestParamInfo<TimeListCase>& info) { return std::string(info.param.name); });

// A time off the step is shown as text and read back from it; a chosen
// entry reads as its step, and editing its text afterwards wins.
TEST_F(EditorTest, TimeFieldsReadBackWhatTheyShow)
{
  Config().m_TimeSpanInEditor.m_Value = 30;
  CDialogEvent* editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  wxComboBox* list = editor->m_comboBoxStartTime;
  wxDateTime read = At(1, wxDateTime::Jan, 0, 0);

  editor->SetTimeToControl(list, At(5, wxDateTime::May, 10, 10));
  EXPECT_EQ(wxNOT_FOUND, list->GetSelection());
  editor->GetTimeFromControl(list, read);
  EXPECT_EQ(At(1, wxDateTime::Jan, 10, 10), read);

  editor->SetTimeToControl(list, At(5, wxDateTime::May, 14, 30));
  EXPECT_EQ(29, list->GetSelection());
  editor->GetTimeFromControl(list, read);
  EXPECT_EQ(At(1, wxDateTime::Jan, 14, 30), read);

  Config().m_TimeSpanInEditor.m_Value = 45;
  CDialogEvent* coarse = NewEditor(At(5, wxDateTime::May, 0, 0));
  coarse->m_comboBoxStartTime->SetSelection(2);
  coarse->GetTimeFromControl(coarse->m_comboBoxStartTime, read);
  EXPECT_EQ(At(1, wxDateTime::Jan, 1, 30), read);
  coarse->m_comboBoxStartTime->SetValue(L"01:40");
  coarse->GetTimeFromControl(coarse->m_comboBoxStartTime, read);
  EXPECT_EQ(At(1, wxDateTime::Jan, 1, 40), read);
}

// ---- Start and end ----

struct MoveCase
{
  const char* name;
  wxDateTime start, end;  // as loaded
  int startEntry;         // a new start time entry (step 30), or -1
  wxDateTime startDate;   // a new start date, or invalid
  int endEntry;           // a new end time entry, or -1
  wxDateTime expectStart, expectEnd;
};

void PrintTo(const MoveCase& row, std::ostream* out) { *out << row.name; }

class EditorMove : public EditorTest, public testing::WithParamInterface<MoveCase>
{
};

TEST_P(EditorMove, KeepsTheDurationAndTheEndAfterTheStart)
{
  const MoveCase& row = GetParam();
  Config().m_TimeSpanInEditor.m_Value = 30;
  CDialogEvent* editor = NewEditor(row.start, false);
  editor->SetEnd(row.end);
  editor->m_Start = editor->GetStart();
  editor->m_End = editor->GetEnd(false);
  if (row.startEntry >= 0)
    ChooseTime(editor->m_comboBoxStartTime, row.startEntry);
  if (row.startDate.IsValid())
    ChangeDate(editor->m_datePickerStart, row.startDate);
  if (row.endEntry >= 0)
    ChooseTime(editor->m_comboBoxEndTime, row.endEntry);
  EXPECT_EQ(row.expectStart, editor->GetStart());
  EXPECT_EQ(row.expectEnd, editor->GetEnd(false));
  EXPECT_NE(0, editor->m_Changes);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, EditorMove,
    testing::Values(
        MoveCase{"StartTimeCarriesTheEnd", At(5, wxDateTime::May, 10, 0), At(5, wxDateTime::May, 11, 0), 29,
                 wxDateTime(), -1, At(5, wxDateTime::May, 14, 30), At(5, wxDateTime::May, 15, 30)},
        MoveCase{"StartTimeCarriesTheEndPastMidnight", At(5, wxDateTime::May, 10, 0), At(5, wxDateTime::May, 11, 0),
                 47, wxDateTime(), -1, At(5, wxDateTime::May, 23, 30), At(6, wxDateTime::May, 0, 30)},
        // The whole end moves with the start, so an event over midnight
        // still ends after it starts.
        MoveCase{"StartDateOverMidnight", At(5, wxDateTime::May, 22, 0), At(6, wxDateTime::May, 2, 0), -1,
                 wxDateTime(9, wxDateTime::May, 2026), -1, At(9, wxDateTime::May, 22, 0),
                 At(10, wxDateTime::May, 2, 0)},
        MoveCase{"StartDateAcrossDaylightSaving", At(28, wxDateTime::Mar, 9, 0), At(28, wxDateTime::Mar, 10, 0), -1,
                 wxDateTime(29, wxDateTime::Mar, 2026), -1, At(29, wxDateTime::Mar, 9, 0),
                 At(29, wxDateTime::Mar, 10, 0)},
        MoveCase{"EndTimeBeforeTheStartMovesTheStart", At(5, wxDateTime::May, 10, 0), At(5, wxDateTime::May, 11, 0),
                 -1, wxDateTime(), 16, At(5, wxDateTime::May, 8, 0), At(5, wxDateTime::May, 8, 0)}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// ---- Calendars and fields ----

// The default target: the remembered calendar when it still qualifies,
// else the only qualifying one; a window's included list wins.
TEST_F(EditorTest, TargetCalendarComesFromMemoryTheWindowOrTheOnlyChoice)
{
  EXPECT_EQ(L"home", NewEditor(At(5, wxDateTime::May, 0, 0))->GetSelectedCalendars());

  AddCalendar(L"work");
  Config().m_SelectedCalendars.m_Value = L"gone";
  // Single-calendar mode falls back on the first entry.
  EXPECT_EQ(L"home", NewEditor(At(5, wxDateTime::May, 0, 0))->GetSelectedCalendars());
  Config().m_AllowMultipleCalendars.m_Value = true;
  EXPECT_EQ(L"", NewEditor(At(5, wxDateTime::May, 0, 0))->GetSelectedCalendars());

  Config().m_SelectedCalendars.m_Value = L"home;work";
  EXPECT_EQ(L"home;work", NewEditor(At(5, wxDateTime::May, 0, 0))->GetSelectedCalendars());
  Config().m_IncludedCalendars.Set(L"Skin", L"Month", L"work");
  EXPECT_EQ(L"work", NewEditor(At(5, wxDateTime::May, 0, 0), true, L"Skin::Month")->GetSelectedCalendars());

  // A disabled calendar is no target.
  m_Store.FindHandler(L"work")->m_Enabled = false;
  Config().m_SelectedCalendars.m_Value = L"work";
  EXPECT_EQ(L"home", NewEditor(At(5, wxDateTime::May, 0, 0))->GetSelectedCalendars());
}

// Fields the chosen calendar cannot store are disabled and emptied; the
// lower info line says when there is no target.
TEST_F(EditorTest, FieldsFollowTheCalendarKindsSupport)
{
  for (const auto& plugin : m_Plugins.GetPlugins())
    if (plugin->m_Name == L"iCalendar Format")
      plugin->m_EventFlags |= CCalendarHandler::SUPPORT_NO_LOCATION | CCalendarHandler::SUPPORT_NO_START |
                              CCalendarHandler::SUPPORT_NO_BUSY;
  CDialogEvent* editor = NewEditor(At(5, wxDateTime::May, 0, 0), false);
  EXPECT_FALSE(editor->m_comboBoxLocation->IsEnabled());
  EXPECT_FALSE(editor->m_comboBoxStartTime->IsEnabled());
  EXPECT_TRUE(editor->m_comboBoxEndTime->IsEnabled());
  EXPECT_FALSE(editor->m_checkBoxBusy->IsEnabled());
  EXPECT_TRUE(editor->m_textCtrlUrl->IsEnabled());
  EXPECT_TRUE(editor->m_buttonOK->IsEnabled());

  Config().m_AllowMultipleCalendars.m_Value = true;
  CDialogEvent* none = NewEditor(At(5, wxDateTime::May, 0, 0));
  none->m_textCtrlCalendars->SetValue(wxString());
  EXPECT_TRUE(none->m_comboBoxLocation->IsEnabled());
  EXPECT_EQ(L"No target calendar has been selected.",
            wxDynamicCast(none->FindWindow(1072), wxStaticText)->GetLabel());
  EXPECT_FALSE(none->m_buttonOK->IsEnabled());
}

// ---- Saving ----

// "Team sync" 09:30 to 10:00 lands in the file in the calendar's zone; the
// editor closes.
TEST_F(EditorTest, OkWritesTheEventInItsZoneAndCloses)
{
  Config().m_TimeSpanInEditor.m_Value = 30;
  wxWeakRef<CDialogEvent> editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Team sync");
  ChooseTime(editor->m_comboBoxStartTime, 19);
  ChooseTime(editor->m_comboBoxEndTime, 20);
  Screenshot(L"event-editor.png");
  Click(editor, 5100);
  Pump(500, [&] { return !editor; });
  EXPECT_FALSE(editor);

  const auto events = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ("SUMMARY:Team sync", Line(events[0].get(), ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("Europe/Berlin 20260505T093000", Zoned(events[0].get(), ICAL_DTSTART_PROPERTY));
  EXPECT_EQ("Europe/Berlin 20260505T100000", Zoned(events[0].get(), ICAL_DTEND_PROPERTY));
  EXPECT_EQ("TRANSP:OPAQUE", Line(events[0].get(), ICAL_TRANSP_PROPERTY));
  EXPECT_EQ(L"home", Config().m_SelectedCalendars.m_Value);
}

// The editor's print command previews the item as it stands in the editor,
// unsaved changes included, and leaves the editor open.
TEST_F(EditorTest, PrintPreviewsTheValuesInTheEditor)
{
  const std::string pdf = m_Folder.File(L"item.pdf").ToStdString();
  CDialogPrint::c_PdfTarget = wxString::FromUTF8(pdf);
  wxWeakRef<CDialogEvent> editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Unsaved <b>title</b>");
  ChooseTime(editor->m_comboBoxStartTime, 19);
  wxCommandEvent print(wxEVT_MENU, 1078);
  editor->GetEventHandler()->ProcessEvent(print);
  CDialogPrint::c_PdfTarget.clear();
  std::string text;
  if (FILE* pipe = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r"))
  {
    char buffer[1024];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      text.append(buffer, read);
    pclose(pipe);
  }
  EXPECT_NE(std::string::npos, text.find("Unsaved title")) << text;
  EXPECT_NE(std::string::npos, text.find("09:30")) << text;
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->IsShown());
  EXPECT_TRUE(Saved(ICAL_VEVENT_COMPONENT).empty());
}

// An all-day event ends, as iCalendar counts, on the day after.
TEST_F(EditorTest, AllDayEventEndsOnTheNextDay)
{
  CDialogEvent* editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Holiday");
  editor->m_checkBoxAllDay->SetValue(true);
  Click(editor, 5100);
  const auto events = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ("20260505", Zoned(events[0].get(), ICAL_DTSTART_PROPERTY));
  EXPECT_EQ("20260506", Zoned(events[0].get(), ICAL_DTEND_PROPERTY));
}

// Saving a stored event keeps what the editor does not show yet (alarms,
// rule, exceptions, unknown properties); the end it writes replaces a
// DURATION, so the two never contradict each other.
TEST_F(EditorTest, SavingAStoredEventKeepsAlarmsAndRuleAndDropsDuration)
{
  CDialogEvent* editor = StoredEditor(
      "BEGIN:VEVENT\r\nUID:stored-1\r\nSUMMARY:Standup\r\nSEQUENCE:4\r\nCLASS:CONFIDENTIAL\r\n"
      "DTSTART;TZID=Europe/Berlin:20260504T091500\r\nDURATION:PT15M\r\n"
      "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\nEXDATE;TZID=Europe/Berlin:20260506T091500\r\n"
      "X-OTHER:kept\r\n"
      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
      "END:VEVENT\r\n");
  EXPECT_EQ(At(4, wxDateTime::May, 9, 15), editor->GetStart());
  EXPECT_EQ(At(4, wxDateTime::May, 9, 30), editor->GetEnd(false));
  editor->m_textCtrlSummary->SetValue(L"Daily standup");
  Click(editor, 5100);

  const auto events = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, events.size());
  icalcomponent* saved = events[0].get();
  EXPECT_EQ("SUMMARY:Daily standup", Line(saved, ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("SEQUENCE:5", Line(saved, ICAL_SEQUENCE_PROPERTY));
  // The private box was in its third state: the class stays.
  EXPECT_EQ("CLASS:CONFIDENTIAL", Line(saved, ICAL_CLASS_PROPERTY));
  EXPECT_EQ("RRULE:FREQ=WEEKLY;BYDAY=MO,WE", Line(saved, ICAL_RRULE_PROPERTY));
  EXPECT_EQ("Europe/Berlin 20260506T091500", Zoned(saved, ICAL_EXDATE_PROPERTY));
  EXPECT_EQ(1, icalcomponent_count_components(saved, ICAL_VALARM_COMPONENT));
  EXPECT_EQ("Europe/Berlin 20260504T093000", Zoned(saved, ICAL_DTEND_PROPERTY));
  EXPECT_EQ(0, Count(saved, ICAL_DURATION_PROPERTY));
  EXPECT_EQ(1, Count(saved, ICAL_X_PROPERTY));
}

// Without any handler for the chosen calendars nothing is saved: the user
// is told, and the editor stays open with its changes.
TEST_F(EditorTest, NoHandlerForAnyTargetKeepsTheEditorAndItsChanges)
{
  Config().m_AllowMultipleCalendars.m_Value = true;
  wxWeakRef<CDialogEvent> editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Lost?");
  editor->m_textCtrlCalendars->SetValue(L"nowhere");
  testing_seams::PrepareAnswer(5100);
  Click(editor, 5100);
  Pump(100);
  ASSERT_TRUE(editor);
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Unable to find any calendar handlers for the event. The event was not saved.",
            testing_seams::ShownMessages()[0].text);
  EXPECT_NE(0, editor->m_Changes);
  EXPECT_FALSE(editor->m_IsStored);
  EXPECT_EQ(L"Lost?", editor->m_textCtrlSummary->GetValue());
}

struct WaitCase
{
  enum Outcome
  {
    CLOSED,
    OPEN_CHANGED,  // stopped waiting, OK back, counts as changed
    WAITING
  };
  const char* name;
  std::vector<std::pair<const wchar_t*, bool>> reports;  // in order
  Outcome outcome;
};

void PrintTo(const WaitCase& row, std::ostream* out) { *out << row.name; }

class EditorWait : public EditorTest, public testing::WithParamInterface<WaitCase>
{
};

// With "KeepEditorOpenDuringUpdate" the editor closes only when every
// awaited calendar reported success; any failure keeps it open and changed.
// A calendar whose kind never reports is not awaited.
TEST_P(EditorWait, ClosesOnlyWhenEveryAwaitedWriteSucceeded)
{
  const WaitCase& row = GetParam();
  AddCalendar(L"work");
  AddCalendar(L"table", L"Comma Separated Values");
  Config().m_AllowMultipleCalendars.m_Value = true;
  Config().m_KeepEditorOpenDuringUpdate.m_Value = true;
  wxWeakRef<CDialogEvent> editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Review");
  editor->m_textCtrlCalendars->SetValue(L"home;work;table");
  Click(editor, 5100);
  ASSERT_TRUE(editor);
  EXPECT_EQ(CStringSet({L"home", L"work"}), editor->m_PendingWrites);
  EXPECT_FALSE(editor->m_buttonOK->IsEnabled());
  EXPECT_EQ(L"Updating", editor->m_labelUpdating->GetLabel());

  for (const auto& report : row.reports)
    if (editor)
      editor->SetEventWritten(report.second, report.first);
  Pump(200, [&] { return !editor; });
  ASSERT_EQ(row.outcome == WaitCase::CLOSED, !editor);
  if (row.outcome == WaitCase::OPEN_CHANGED)
  {
    EXPECT_NE(0, editor->m_Changes);
    EXPECT_TRUE(editor->m_buttonOK->IsEnabled());
    EXPECT_EQ(wxString(), editor->m_labelUpdating->GetLabel());
  }
  if (row.outcome == WaitCase::WAITING)
  {
    EXPECT_EQ(CStringSet({L"work"}), editor->m_PendingWrites);
    EXPECT_FALSE(editor->m_buttonOK->IsEnabled());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, EditorWait,
    testing::Values(WaitCase{"BothWritten", {{L"home", true}, {L"work", true}}, WaitCase::CLOSED},
                    WaitCase{"FirstFailed", {{L"home", false}, {L"work", true}}, WaitCase::OPEN_CHANGED},
                    WaitCase{"LastFailed", {{L"work", true}, {L"home", false}}, WaitCase::OPEN_CHANGED},
                    WaitCase{"OneStillAwaited", {{L"home", true}, {L"other", true}}, WaitCase::WAITING}),
    [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// The editor learns of its save from the writer itself, also when the
// save, left to the store's worker, fails: it stays open with its changes.
TEST_F(EditorTest, AnEditorWhoseSaveFailsOnTheWorkerStaysOpenWithItsChanges)
{
  AddCalendar(L"gone")->m_FileName = m_Folder.File(L"missing-folder/gone.ics");
  Config().m_AllowMultipleCalendars.m_Value = true;
  Config().m_KeepEditorOpenDuringUpdate.m_Value = true;
  const struct
  {
    const char* name;
    const wchar_t* calendars;
    bool closes;
  } rows[] = {{"saved", L"home", true}, {"not saved", L"gone", false}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Host.Clear();
    wxWeakRef<CDialogEvent> editor = NewEditor(At(5, wxDateTime::May, 0, 0));
    editor->m_textCtrlSummary->SetValue(L"Review");
    editor->m_textCtrlCalendars->SetValue(row.calendars);
    Click(editor, 5100);
    ASSERT_TRUE(editor);
    m_Store.WaitForWrites(nullptr);
    // What the control window hands each open editor.
    for (const PostedRequest& written : m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN))
      if (editor)
        editor->SetEventWritten(written.extra != 0, written.text, written.uids);
    Pump(200, [&] { return !editor; });
    EXPECT_EQ(row.closes, !editor);
    if (editor)
    {
      EXPECT_NE(0, editor->m_Changes);
      EXPECT_TRUE(editor->m_buttonOK->IsEnabled());
      editor->Destroy();
    }
  }
}

// Regression: a write report named only its calendar, so an editor whose
// own save failed closed on the success of another save to that calendar
// (a quick entry's, another editor's), and the person's change was lost.
TEST_F(EditorTest, AnEditorHearsOnlyOfItsOwnItemsWrite)
{
  Config().m_KeepEditorOpenDuringUpdate.m_Value = true;
  CiCalendarHandler* home = dynamic_cast<CiCalendarHandler*>(m_Store.FindHandler(L"home"));
  ASSERT_NE(nullptr, home);
  m_Store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(
                           "BEGIN:VEVENT\r\nUID:entry\r\nDTSTAMP:20260101T080000Z\r\nDTSTART:20260505T090000Z\r\n"
                           "SUMMARY:Entry\r\nEND:VEVENT\r\n")),
                       home, CCalendarManager::MODE_SAVE);
  bool allWritten = true;
  m_Store.FlushComponents(allWritten);
  ASSERT_TRUE(m_Store.WaitForWrites(home));
  // The editor's own save cannot reach the calendar: its folder is gone.
  home->m_FileName = m_Folder.File(L"missing-folder/home.ics");
  wxWeakRef<CDialogEvent> editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Review");
  editor->m_textCtrlCalendars->SetValue(L"home");
  Click(editor, 5100);
  ASSERT_TRUE(editor);
  EXPECT_FALSE(m_Store.WaitForWrites(home));

  // Both reports in the order they came, handed on as the control window does.
  const std::vector<PostedRequest> reports = m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN);
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ(1, reports[0].extra);
  for (const PostedRequest& report : reports)
    editor->SetEventWritten(report.extra != 0, report.text, report.uids);
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(editor.get())) << "closed on the entry's save";
  EXPECT_TRUE(editor->m_PendingWrites.empty());
  EXPECT_NE(0, editor->m_Changes);
  EXPECT_TRUE(editor->m_buttonOK->IsEnabled());
  editor->Destroy();
}

// The open editors as the control window lists them: each write report
// goes to every editor listed.
class CEditorList : public wxFrame, public COpenEditors
{
 public:
  CEditorList() : wxFrame(nullptr, wxID_ANY, L"Editors") {}
  void AddEditor(CDialogComponent* editor) override { m_Editors.push_back(editor); }
  void RemoveEditor(CDialogComponent* editor) override
  {
    m_Editors.erase(std::remove(m_Editors.begin(), m_Editors.end(), editor), m_Editors.end());
  }
  bool Lists(CDialogComponent* editor) const
  {
    return std::find(m_Editors.begin(), m_Editors.end(), editor) != m_Editors.end();
  }
  void Report(const PostedRequest& report)
  {
    const std::vector<CDialogComponent*> editors = m_Editors;
    for (CDialogComponent* editor : editors)
      if (Lists(editor))
        editor->SetEventWritten(report.extra != 0, report.text, report.uids);
  }

  std::vector<CDialogComponent*> m_Editors;
};

class CListingHost : public testing_seams::CProgramsQuietHost
{
 public:
  CListingHost(const ViewContext& views, wxWindow* commands)
      : CProgramsQuietHost(views.store, views.alarms, views.tasks), m_Commands(commands)
  {
  }
  wxWindow* GetCommandWindow() override { return m_Commands; }

 private:
  wxWindow* m_Commands;
};

struct ReportCase
{
  const char* name;
  bool keepOpen;      // "KeepEditorOpenDuringUpdate"
  bool secondEditor;  // another editor is open and saves nothing
};

void PrintTo(const ReportCase& row, std::ostream* out) { *out << row.name; }

class EditorReports : public EditorTest, public testing::WithParamInterface<ReportCase>
{
};

// Regression: the log warned "Calendar ... is not in the pending list" at
// every save, because an editor closed by OK stayed listed until the
// toolkit deleted it, and heard the report of its own save, which it did
// not wait for. A report nobody waits for is no fault.
TEST_P(EditorReports, ASaveInTheBackgroundIsReportedWithoutAWarning)
{
  const ReportCase& row = GetParam();
  m_Store.SaveInBackground(true);
  Config().m_KeepEditorOpenDuringUpdate.m_Value = row.keepOpen;
  CEditorList* list = new CEditorList;
  const ViewContext views = testing_seams::Views();
  CListingHost host(views, list);
  const ViewContext listed{views.store, views.alarms, views.tasks, views.categories, views.settings, host};
  const wxDateTime day = At(5, wxDateTime::May, 0, 0);
  wxWeakRef<CDialogEvent> other;
  if (row.secondEditor)
  {
    other = new CDialogEvent(listed, nullptr, &day, true, wxString());
    other->Show();
  }
  wxWeakRef<CDialogEvent> editor = new CDialogEvent(listed, nullptr, &day, true, wxString());
  editor->Show();
  ASSERT_TRUE(list->Lists(editor));
  editor->m_textCtrlSummary->SetValue(L"Review");
  const size_t logged = testing_seams::LogLines().size();
  Click(editor, 5100);
  EXPECT_EQ(row.keepOpen, editor && list->Lists(editor)) << "a closed editor hears no report";

  // The worker's report, delivered as the control window delivers it.
  EXPECT_TRUE(m_Store.WaitForWrites(m_Store.FindHandler(L"home")));
  const std::vector<PostedRequest> reports = m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN);
  ASSERT_EQ(1u, reports.size());
  list->Report(reports[0]);
  EXPECT_FALSE(editor && list->Lists(editor));
  const wxArrayString& lines = testing_seams::LogLines();
  for (size_t i = logged; i < lines.size(); ++i)
    EXPECT_FALSE(lines[i].Contains(L"WARNING")) << lines[i];
  ASSERT_EQ(1u, Saved(ICAL_VEVENT_COMPONENT).size());
  EXPECT_EQ("SUMMARY:Review", Line(Saved(ICAL_VEVENT_COMPONENT)[0].get(), ICAL_SUMMARY_PROPERTY));

  if (other)
    other->Destroy();
  Pump(200, [&] { return !editor && !other; });
  EXPECT_FALSE(editor);
  list->Destroy();
}

INSTANTIATE_TEST_SUITE_P(
    Saves, EditorReports,
    testing::Values(ReportCase{"ClosedAtOnce", false, false}, ReportCase{"KeptOpenUntilWritten", true, false},
                    ReportCase{"BesideAnotherEditor", false, true}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// "Save to file" writes the item alone into a new file and nowhere else;
// the editor keeps the UID it gave the item, so OK stores that same item.
TEST_F(EditorTest, SaveToFileWritesTheEventAndKeepsItsUidForOk)
{
  wxString proposed;
  const wxString exported = m_Folder.File(L"export.ics");
  CDialogComponent::c_ExportChooser = [&](wxWindow*, const wxString& name) {
    proposed = name;
    return exported;
  };
  CDialogEvent* editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Plan/Review");
  wxCommandEvent command(wxEVT_MENU, 1077);
  editor->ProcessWindowEvent(command);
  CDialogComponent::c_ExportChooser = nullptr;

  EXPECT_EQ(L"Plan_Review.ics", proposed);
  const auto written = ReadBack(exported, ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ("SUMMARY:Plan/Review", Line(written[0].get(), ICAL_SUMMARY_PROPERTY));
  EXPECT_TRUE(Saved(ICAL_VEVENT_COMPONENT).empty());

  const std::string uid = Line(written[0].get(), ICAL_UID_PROPERTY);
  Click(editor, 5100);
  const auto stored = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ(uid, Line(stored[0].get(), ICAL_UID_PROPERTY));
}

struct BirthdayCase
{
  const char* name;
  const wchar_t* categories;
  bool asks;
};

void PrintTo(const BirthdayCase& row, std::ostream* out) { *out << row.name; }

class EditorBirthday : public EditorTest, public testing::WithParamInterface<BirthdayCase>
{
};

// Only the first category counts, as a substring with its case.
TEST_P(EditorBirthday, AsksForAYearlyRepeatByTheFirstCategory)
{
  const BirthdayCase& row = GetParam();
  Config().m_AllowMultipleCategories.m_Value = true;
  CDialogEvent* editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Ann");
  editor->m_textCtrlCategories->SetValue(row.categories);
  if (row.asks)
    testing_seams::PrepareAnswer(5103);
  Click(editor, 5100);
  EXPECT_EQ(row.asks ? 1u : 0u, testing_seams::ShownMessages().size());
  const auto events = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, events.size());
  // Yes makes the event repeat every year.
  EXPECT_EQ(row.asks, editor->m_checkBoxRepeatEvery->GetValue());
  const std::string rule = Line(events[0].get(), ICAL_RRULE_PROPERTY);
  EXPECT_EQ(row.asks, rule.rfind("RRULE:FREQ=YEARLY;", 0) == 0) << rule;
}

INSTANTIATE_TEST_SUITE_P(Categories, EditorBirthday,
                         testing::Values(BirthdayCase{"Birthday", L"Birthday", true},
                                         BirthdayCase{"Plural", L"Birthdays", true},
                                         BirthdayCase{"Anniversary", L"Wedding Anniversary", true},
                                         BirthdayCase{"NotFirst", L"Work;Birthday", false},
                                         BirthdayCase{"OtherCase", L"birthday", false}),
                         [](const testing::TestParamInfo<BirthdayCase>& info) { return std::string(info.param.name); });

struct DurationCase
{
  const char* name;
  wxDateTime now;  // picks the first time list entry after it
  int minutes;     // "DefaultEventDuration"
  const wchar_t* end;
};

void PrintTo(const DurationCase& row, std::ostream* out) { *out << row.name; }

class EditorDefaultDuration : public EditorTest, public testing::WithParamInterface<DurationCase>
{
};

// A new event from a day gets the default duration unless its end would
// fall on the next day.
TEST_P(EditorDefaultDuration, MovesTheEndOnTheSameDayOnly)
{
  const DurationCase& row = GetParam();
  CClock::Set(row.now);
  Config().m_TimeSpanInEditor.m_Value = 30;
  Config().m_DefaultEventDuration.m_Value = row.minutes;
  CDialogEvent* editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  EXPECT_EQ(wxString(row.end), editor->m_comboBoxEndTime->GetValue());
  EXPECT_EQ(wxDateTime(5, wxDateTime::May, 2026), editor->GetDateValue(editor->m_datePickerEnd));
}

INSTANTIATE_TEST_SUITE_P(
    Durations, EditorDefaultDuration,
    testing::Values(DurationCase{"SameDay", At(1, wxDateTime::Jan, 9, 45), 90, L"11:30"},
                    DurationCase{"WouldPassMidnight", At(1, wxDateTime::Jan, 22, 45), 90, L"23:00"},
                    DurationCase{"NegativeAddsNothing", At(1, wxDateTime::Jan, 9, 45), -30, L"10:00"}),
    [](const testing::TestParamInfo<DurationCase>& info) { return std::string(info.param.name); });

// ---- Export name and closing from outside ----

TEST(DialogComponent, ProposedFileNameIsPlainText)
{
  const struct
  {
    const wchar_t* brief;
    const wchar_t* name;
  } rows[] = {{L"Team sync", L"Team sync"},
              {L"../../etc/passwd", L".._.._etc_passwd"},
              {L"a\\b", L"a_b"},
              {L"line\none\ttab", L"line_one_tab"},
              {L"R&D", L"R&D"},
              {L"", L"Event"},
              {L"..", L"Event"}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.brief).utf8_str().data());
    EXPECT_EQ(row.name, CDialogComponent::ProposedFileName(row.brief));
  }
}

// A refresh that arrives while the editor's own question box runs ends the
// box; the editor goes only after the box has returned to it.
TEST_F(EditorTest, ClosingAllWhileAQuestionRunsDestroysTheEditorAfterIt)
{
  wxWeakRef<CDialogEvent> editor = NewEditor(At(5, wxDateTime::May, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Unsaved");
  bool aliveUnderTheBox = false;
  testing_seams::WhileNextBoxIsShown([&] {
    CDialogComponent::CloseAllEditors();
    aliveUnderTheBox = editor && !editor->IsShown();
  });
  testing_seams::PrepareAnswer(5101);
  editor->Close(false);
  EXPECT_TRUE(aliveUnderTheBox);
  Pump(200, [&] { return !editor; });
  EXPECT_FALSE(editor);
}

// The program opens the editor for a day through the window host, as a
// double click on an empty day of a month window does.
TEST_F(EditorTest, WindowHostOpensTheEventEditorForADay)
{
  const wxDateTime day = At(5, wxDateTime::May, 0, 0);
  ASSERT_TRUE(CWindowHost::Current()->OpenEventEditor(nullptr, &day, true, wxString()));
  CDialogEvent* editor = nullptr;
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == L"EventDialog")
      editor = dynamic_cast<CDialogEvent*>(window);
  ASSERT_NE(nullptr, editor);
  EXPECT_TRUE(editor->IsShown());
  EXPECT_EQ(day, editor->GetDateValue(editor->m_datePickerStart));
  EXPECT_TRUE(editor->m_NewEvent);
  EXPECT_EQ(L"home", editor->GetSelectedCalendars());
  EXPECT_GE(editor->GetSize().GetWidth(), 570);
  EXPECT_GE(editor->GetSize().GetHeight(), 400);
}
}  // namespace
