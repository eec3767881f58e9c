// Templates in the event and task editors: the Template menu, saving,
// overwriting, deleting, the default template of a new item, and what the
// editors write into and read back from a template.
#include <memory>

#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "common/TestSeams.h"
#include "config/ComponentTemplate.h"
#include "config/Config.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/DialogTodo.h"
#include "dialogs/EditorTestSupport.h"
#include "handlers/CalendarHandler.h"

using namespace dialog_test;

namespace
{
class TemplateTest : public EditorTest
{
 protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    ClearTemplates();
    CDialogComponent::c_TemplateNamePrompt = [this](wxWindow*, const wxString& proposed) {
      m_Proposed = proposed;
      return m_Name;
    };
  }
  void TearDown() override
  {
    CDialogComponent::c_TemplateNamePrompt = nullptr;
    EditorTest::TearDown();
    ClearTemplates();
  }
  void ClearTemplates()
  {
    Config().m_EventTemplates.clear();
    Config().m_TodoTemplates.clear();
    Config().m_DefaultEventTemplate.m_Value.clear();
    Config().m_DefaultTodoTemplate.m_Value.clear();
  }
  static void Command(CDialogComponent* editor, int id)
  {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(editor);
    editor->ProcessWindowEvent(event);
  }
  // Saves the editor's content under `name` through the menu command.
  void SaveAs(CDialogComponent* editor, const wxString& name)
  {
    m_Name = name;
    Command(editor, 1054);
  }
  ComponentTemplate* Stored(const wxString& name, bool tasks = false)
  {
    CTemplateMap& set = tasks ? Config().m_TodoTemplates : Config().m_EventTemplates;
    auto found = set.find(name.Lower());
    return found == set.end() ? nullptr : found->second.get();
  }
  static wxMenu* TemplateMenu(CDialogComponent* editor)
  {
    wxMenuBar* bar = editor->GetMenuBar();
    return bar && bar->GetMenuCount() > 1 ? bar->GetMenu(1) : nullptr;
  }

  wxString m_Name;
  wxString m_Proposed;
};

// What a user does: an event with two alarms and a chosen start time is
// saved as "Meeting" and made the default; the next new event starts from
// it, on its own day, and counts as unchanged.
TEST_F(TemplateTest, DefaultEventTemplateOpensNewEventsWithItsAlarmsAndTime)
{
  SetEventFlags(m_Plugins, L"iCalendar Format", CCalendarHandler::SUPPORT_MULTIPLE_ALARMS);
  CDialogEvent* first = NewEditor(At(1, wxDateTime::Jun, 0, 0), false);
  first->m_textCtrlSummary->ChangeValue(L"Weekly meeting");
  ChooseTime(first->m_comboBoxStartTime, 19);
  ChooseTime(first->m_comboBoxEndTime, 21);
  Click(first, 1064);
  Click(first, 1064);
  first->m_Alarms[0]->m_Value->SetValue(30);
  first->m_Alarms[1]->m_Unit->SetSelection(1);
  SaveAs(first, L"Meeting");
  ASSERT_NE(nullptr, Stored(L"Meeting"));
  EXPECT_EQ(9 * 60 + 30, Stored(L"Meeting")->m_StartTime);
  EXPECT_EQ(10 * 60 + 30, Stored(L"Meeting")->m_EndTime);

  wxMenu* menu = TemplateMenu(first);
  ASSERT_NE(nullptr, menu);
  ASSERT_NE(nullptr, menu->FindItem(700));
  EXPECT_EQ(L"Meeting", menu->FindItem(700)->GetItemLabelText());
  EXPECT_TRUE(menu->IsEnabled(1055));

  testing_seams::PrepareAnswer(1);  // after "<None>"
  Command(first, 1056);
  EXPECT_EQ(L"Meeting", Config().m_DefaultEventTemplate.m_Value);
  first->m_Changes = 0;
  first->Close(true);

  // Opened on a day (no time of day of its own): the template's times stand.
  CDialogEvent* next = NewEditor(At(3, wxDateTime::Jun, 0, 0));
  EXPECT_EQ(L"Weekly meeting", next->m_textCtrlSummary->GetValue());
  ASSERT_EQ(2u, next->m_Alarms.GetCount());
  EXPECT_EQ(30, next->m_Alarms[0]->m_Value->GetValue());
  EXPECT_EQ(1, next->m_Alarms[1]->m_Unit->GetSelection());
  EXPECT_EQ(At(3, wxDateTime::Jun, 9, 30), next->GetStart());
  EXPECT_EQ(L"Meeting", next->m_TemplateName);
  EXPECT_EQ(0, next->m_Changes);

  // The name last applied is what the save prompt proposes.
  SaveAs(next, L"Meeting 2");
  EXPECT_EQ(L"Meeting", m_Proposed);
}

TEST_F(TemplateTest, MenuWithoutTemplatesOffersOnlySaving)
{
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 0, 0));
  wxMenu* menu = TemplateMenu(editor);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(L"Template", editor->GetMenuBar()->GetMenuLabelText(1));
  EXPECT_EQ(3u, menu->GetMenuItemCount());
  EXPECT_TRUE(menu->IsEnabled(1054));
  EXPECT_FALSE(menu->IsEnabled(1055));
  EXPECT_FALSE(menu->IsEnabled(1056));
}

// Names are one per letter case: a second spelling asks first, and only a
// Yes replaces the template, which then carries the new spelling.
struct OverwriteCase
{
  const char* name;
  int answer;
  const wchar_t* listed;
  const wchar_t* summary;
};

class TemplateOverwrite : public TemplateTest, public testing::WithParamInterface<OverwriteCase>
{
};

TEST_P(TemplateOverwrite, SameNameInAnotherCaseAsksAndKeepsOne)
{
  const OverwriteCase& row = GetParam();
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 0, 0));
  editor->m_textCtrlSummary->ChangeValue(L"old");
  SaveAs(editor, L"Work");
  editor->m_textCtrlSummary->ChangeValue(L"new");
  testing_seams::PrepareAnswer(row.answer);
  SaveAs(editor, L"work");
  ASSERT_FALSE(testing_seams::ShownMessages().empty());
  EXPECT_EQ(L"A template called \"work\" already exists.", testing_seams::ShownMessages().back().text);
  const wxArrayString names = Config().GetTemplateArray(false);
  ASSERT_EQ(1u, names.GetCount());
  EXPECT_EQ(row.listed, names[0]);
  EXPECT_EQ(row.summary, Stored(L"work")->m_Summary);
  EXPECT_EQ(row.listed, TemplateMenu(editor)->FindItem(700)->GetItemLabelText());
}

INSTANTIATE_TEST_SUITE_P(Answers, TemplateOverwrite,
                         testing::Values(OverwriteCase{"Yes", 5103, L"work", L"new"},
                                         OverwriteCase{"No", 5104, L"Work", L"old"}),
                         [](const testing::TestParamInfo<OverwriteCase>& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, RefusedNamesStoreNothing)
{
  struct Row
  {
    const wchar_t* name;
    const wchar_t* reason;
  };
  const Row rows[] = {{L"", L"You must give a name for the template."},
                      {L"a/b", L"It's not allowed to use the '/'-character in the name."}};
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 0, 0));
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.name).ToStdString());
    testing_seams::PrepareAnswer(5100);
    SaveAs(editor, row.name);
    ASSERT_FALSE(testing_seams::ShownMessages().empty());
    EXPECT_EQ(L"Unable to create the template!", testing_seams::ShownMessages().back().headline);
    EXPECT_EQ(row.reason, testing_seams::ShownMessages().back().text);
    EXPECT_TRUE(Config().GetTemplateArray(false).IsEmpty());
  }
}

// The calendar the editor chose by itself is no part of a template; one the
// user picked is.
TEST_F(TemplateTest, CalendarsAreStoredOnlyWhenChosen)
{
  AddCalendar(L"work");
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 0, 0));
  SaveAs(editor, L"untouched");
  ASSERT_NE(nullptr, Stored(L"untouched"));
  EXPECT_EQ(L"", Stored(L"untouched")->m_Calendars);

  ASSERT_NE(nullptr, editor->m_comboBoxCalendar);
  const int work = editor->m_comboBoxCalendar->FindString(L"work");
  ASSERT_NE(wxNOT_FOUND, work) << "the calendar list shows names";
  editor->m_comboBoxCalendar->SetSelection(work);
  wxCommandEvent picked(wxEVT_COMBOBOX, 1061);
  picked.SetEventObject(editor->m_comboBoxCalendar);
  editor->m_comboBoxCalendar->ProcessWindowEvent(picked);
  SaveAs(editor, L"chosen");
  EXPECT_EQ(L"work", Stored(L"chosen")->m_Calendars);
}

// Times count only when the user set them and the item is not all day; a
// task keeps only the times of the dates it has.
TEST_F(TemplateTest, TimesAreStoredOnlyWhenSetForTimedDates)
{
  CDialogEvent* event = NewEditor(At(1, wxDateTime::Jun, 0, 0), false);
  SaveAs(event, L"untimed");
  EXPECT_EQ(-1, Stored(L"untimed")->m_StartTime);
  EXPECT_EQ(-1, Stored(L"untimed")->m_EndTime);
  ChooseTime(event->m_comboBoxStartTime, 20);
  Tick(event, 1007, true);
  SaveAs(event, L"allday");
  EXPECT_EQ(-1, Stored(L"allday")->m_StartTime);
  EXPECT_TRUE(Stored(L"allday")->m_AllDayEvent);

  CDialogTodo* task = NewTask();
  Tick(task, 1042, true);
  Tick(task, 1043, false);
  ChooseTime(task->m_comboBoxStartTime, 16);
  SaveAs(task, L"started");
  ComponentTemplate* started = Stored(L"started", true);
  ASSERT_NE(nullptr, started);
  EXPECT_EQ(8 * 60, started->m_StartTime);
  EXPECT_EQ(-1, started->m_EndTime);
  EXPECT_TRUE(started->m_StartDefined);
  EXPECT_FALSE(started->m_DueDefined);
  EXPECT_FALSE(started->m_Busy);
  EXPECT_EQ(nullptr, Stored(L"started", false)) << "event and task templates are separate sets";
}

// The due box comes before the alarms, so a task template's alarm survives;
// lists of unequal length give no rows at all.
TEST_F(TemplateTest, TaskTemplateAppliesDueBeforeAlarms)
{
  struct Row
  {
    const char* name;
    size_t sounds;
    size_t rows;
  };
  const Row rows[] = {{"Matching", 1, 1}, {"Unequal", 0, 0}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    auto preset = std::make_unique<ComponentTemplate>();
    preset->m_Name = L"Chore";
    preset->m_DueDefined = true;
    preset->m_Priority = 3;
    preset->m_Progress = 40;
    preset->m_AlarmTime.Add(2);
    preset->m_AlarmChoice.Add(1);
    for (size_t i = 0; i < row.sounds; ++i)
      preset->m_AlarmFile.Add(wxString());
    Config().AddTemplate(std::move(preset), true);
    Config().m_DefaultTodoTemplate.m_Value = L"Chore";

    CDialogTodo* task = NewTask();
    EXPECT_TRUE(task->m_checkBoxDue->GetValue());
    EXPECT_EQ(3, task->m_comboBoxPriority->GetSelection());
    EXPECT_EQ(40, CDialogTodo::LeadingNumber(task->m_comboBoxPercent->GetValue()));
    ASSERT_EQ(row.rows, task->m_Alarms.GetCount());
    if (row.rows)
    {
      EXPECT_EQ(2, task->m_Alarms[0]->m_Value->GetValue());
    }
    EXPECT_EQ(0, task->m_Changes);
    task->Close(true);
    Pump(20);
  }
}

// Deleting, choosing "<None>", and a default that matches only in another
// case: new items then open without a template.
TEST_F(TemplateTest, DeleteAndNoDefault)
{
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 0, 0));
  editor->m_textCtrlSummary->ChangeValue(L"preset");
  SaveAs(editor, L"Alpha");
  SaveAs(editor, L"Beta");

  testing_seams::PrepareAnswer(0);
  Command(editor, 1056);
  EXPECT_EQ(L"", Config().m_DefaultEventTemplate.m_Value);

  Config().m_DefaultEventTemplate.m_Value = L"beta";
  CDialogEvent* fresh = NewEditor(At(2, wxDateTime::Jun, 0, 0));
  EXPECT_EQ(L"", fresh->m_textCtrlSummary->GetValue());
  EXPECT_EQ(L"", fresh->m_TemplateName);

  testing_seams::PrepareAnswer(0);
  Command(editor, 1055);
  const wxArrayString names = Config().GetTemplateArray(false);
  ASSERT_EQ(1u, names.GetCount());
  EXPECT_EQ(L"Beta", names[0]);
  EXPECT_EQ(L"Beta", TemplateMenu(editor)->FindItem(700)->GetItemLabelText());
  EXPECT_EQ(nullptr, TemplateMenu(editor)->FindItem(701));
}

// Applying from the menu asks about unsaved changes first; Cancel keeps the
// editor as it was.
TEST_F(TemplateTest, ApplyingAsksAboutChangesFirst)
{
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 0, 0));
  editor->m_textCtrlSummary->ChangeValue(L"from template");
  SaveAs(editor, L"T");
  editor->m_textCtrlSummary->ChangeValue(L"typed");
  editor->m_Changes = CDialogComponent::CHANGED_FIELD;

  testing_seams::PrepareAnswer(5101);
  Command(editor, 700);
  EXPECT_EQ(L"typed", editor->m_textCtrlSummary->GetValue());

  testing_seams::PrepareAnswer(5104);
  Command(editor, 700);
  EXPECT_EQ(L"from template", editor->m_textCtrlSummary->GetValue());
  EXPECT_EQ(0, editor->m_Changes);
  EXPECT_EQ(L"T", editor->m_TemplateName);
}
}  // namespace
