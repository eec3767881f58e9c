// The editors as a person first meets them: rows whose controls all get
// their room, two halves that keep their width, a title that follows the
// start date, Escape that closes an open list before the editor, and an
// opening that logs nothing and makes GTK complain about nothing.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "common/TestSeams.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/DialogTodo.h"
#include "dialogs/EditorTestSupport.h"
#include "handlers/CalendarHandler.h"
#include "util/Util.h"

using namespace dialog_test;

namespace
{
// Everything GTK and the program write to the standard error while it
// lives; the descriptor comes back when it goes.
class CapturedStderr
{
 public:
  CapturedStderr()
  {
    std::fflush(stderr);
    m_Saved = dup(STDERR_FILENO);
    m_File = std::tmpfile();
    dup2(fileno(m_File), STDERR_FILENO);
  }
  ~CapturedStderr() { Restore(); }

  std::string Text()
  {
    Restore();
    std::rewind(m_File);
    std::string text;
    char buffer[4096];
    while (size_t read = std::fread(buffer, 1, sizeof(buffer), m_File)) text.append(buffer, read);
    return text;
  }

 private:
  void Restore()
  {
    if (m_Saved < 0)
      return;
    std::fflush(stderr);
    dup2(m_Saved, STDERR_FILENO);
    close(m_Saved);
    m_Saved = -1;
  }

  int m_Saved = -1;
  std::FILE* m_File = nullptr;
};

// The right half: the box around the repeat controls.
wxWindow* RepeatBox(wxWindow* window)
{
  for (wxWindow* child : window->GetChildren())
  {
    if (wxDynamicCast(child, wxStaticBox))
      return child;
    if (wxWindow* found = RepeatBox(child))
      return found;
  }
  return nullptr;
}

// Local calendars keep up to five alarms per item.
void AllowSeveralAlarms(CPluginManager& plugins)
{
  for (const auto& plugin : plugins.GetPlugins())
    if (plugin->m_Name == L"iCalendar Format")
    {
      plugin->m_EventFlags |= CCalendarHandler::SUPPORT_MULTIPLE_ALARMS;
      plugin->m_TaskFlags |= CCalendarHandler::SUPPORT_MULTIPLE_ALARMS;
    }
}

// Every shown control of every alarm row has at least its own best size and
// lies inside its parent: nothing of a row is cut off.
void ExpectRowsFit(CDialogComponent* editor)
{
  ASSERT_FALSE(editor->m_Alarms.IsEmpty());
  for (AlarmControl* alarm : editor->m_Alarms)
  {
    wxSizer* row = alarm->m_Value->GetContainingSizer();
    ASSERT_NE(nullptr, row);
    for (wxSizerItem* item : row->GetChildren())
    {
      wxWindow* control = item->GetWindow();
      if (!control || !control->IsShown())
        continue;
      SCOPED_TRACE(control->GetClassInfo()->GetClassName());
      const wxSize best = control->GetBestSize();
      EXPECT_GE(control->GetSize().GetWidth(), best.GetWidth());
      EXPECT_GE(control->GetSize().GetHeight(), best.GetHeight());
      EXPECT_LE(control->GetRect().GetRight(), control->GetParent()->GetClientSize().GetWidth());
    }
  }
}

class EditorLayout : public EditorTest
{
 protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    AllowSeveralAlarms(m_Plugins);
  }
};

TEST_F(EditorLayout, EveryControlOfAnAlarmRowGetsItsRoom)
{
  // The number field and the unit were cut in half at the editor's first size.
  CDialogEvent* editor = NewEditor(At(16, wxDateTime::Dec, 0, 0));
  Click(editor, 1064);
  Click(editor, 1064);
  Pump(200);
  ASSERT_EQ(2u, editor->m_Alarms.GetCount());
  ExpectRowsFit(editor);

  CDialogTodo* task = NewTask();
  Tick(task, 1043, true);
  Click(task, 1064);
  Pump(200);
  ASSERT_EQ(1u, task->m_Alarms.GetCount());
  ExpectRowsFit(task);
}

TEST_F(EditorLayout, TheMethodChoiceOfGoogleCalendarsGetsItsRoomToo)
{
  AddCalendar(L"google")->m_KindName = L"Google Calendar (v3)";
  Config().m_AllowMultipleCalendars.m_Value = true;
  CDialogEvent* editor = NewEditor(At(16, wxDateTime::Dec, 0, 0));
  Click(editor, 1064);
  editor->m_textCtrlCalendars->SetValue(L"google");
  Pump(200);
  ASSERT_EQ(1u, editor->m_Alarms.GetCount());
  ASSERT_TRUE(editor->m_Alarms[0]->m_Method->IsShown());
  ExpectRowsFit(editor);
}

TEST_F(EditorLayout, HalvesKeepTheirWidthWhileTheUserTypes)
{
  CDialogEvent* editor = NewEditor(At(16, wxDateTime::Dec, 0, 0));
  Pump(200);
  wxWindow* left = editor->FindWindow(L"panelMain");
  wxWindow* right = RepeatBox(editor);
  ASSERT_NE(nullptr, left);
  ASSERT_NE(nullptr, right);
  const int leftWidth = left->GetSize().GetWidth();
  const int rightWidth = right->GetSize().GetWidth();

  PointAt(editor->m_textCtrlSummary);
  editor->m_textCtrlSummary->SetFocus();
  Pump(100);
  TypeText("a summary much longer than the field is wide");
  editor->m_textCtrlDescription->WriteText(
      L"Adescriptionwordthatislongerthananylineofthefieldcouldeverholdatonce and more text");
  // A start on another weekday gives the repeat rules longer labels.
  ChangeDate(editor->m_datePickerStart, At(23, wxDateTime::Sep, 0, 0));
  Pump(200);

  EXPECT_EQ(leftWidth, rightWidth);
  EXPECT_EQ(leftWidth, left->GetSize().GetWidth());
  EXPECT_EQ(rightWidth, right->GetSize().GetWidth());
  // The first alarm row finds its room ready.
  Click(editor, 1064);
  Pump(200);
  EXPECT_EQ(leftWidth, left->GetSize().GetWidth());
}

TEST_F(EditorLayout, TitleFollowsTheStartDate)
{
  // The title kept the day the editor was opened on.
  CDialogEvent* editor = NewEditor(At(16, wxDateTime::Dec, 0, 0));
  const wxDateTime moved = At(3, wxDateTime::Feb, 0, 0, 2027);
  ChangeDate(editor->m_datePickerStart, moved);
  EXPECT_TRUE(editor->GetTitle().Contains(L" .:. " + CUtil::FormatDate(moved, wxString()) + L" .:. "))
      << editor->GetTitle();

  // An end moved before the start takes the start with it.
  const wxDateTime earlier = At(1, wxDateTime::Feb, 0, 0, 2027);
  ChangeDate(editor->m_datePickerEnd, earlier);
  EXPECT_TRUE(editor->GetTitle().Contains(L" .:. " + CUtil::FormatDate(earlier, wxString()) + L" .:. "))
      << editor->GetTitle();
}

TEST_F(EditorLayout, EscapeClosesAnOpenListBeforeTheEditor)
{
  // Escape in an open list closed the list and started closing the editor.
  wxWeakRef<CDialogEvent> editor(NewEditor(At(16, wxDateTime::Dec, 0, 0)));
  Pump(200);
  wxComboCtrl* calendar = nullptr;
  for (wxWindow* child : editor->m_datePickerStart->GetChildren())
    if (auto* combo = wxDynamicCast(child, wxComboCtrl))
      calendar = combo;
  ASSERT_NE(nullptr, calendar);

  PointAt(editor->m_textCtrlSummary);
  calendar->ShowPopup();
  Pump(300);
  ASSERT_TRUE(calendar->IsPopupShown());
  PressKey(WXK_ESCAPE);
  Pump(300);
  ASSERT_TRUE(editor);
  EXPECT_FALSE(calendar->IsPopupShown());
  EXPECT_TRUE(editor->IsShown());

  // The same for a native drop-down list.
  editor->m_comboBoxLocation->Append(L"Office");
  PointAt(editor->m_comboBoxLocation);
  editor->m_comboBoxLocation->Popup();
  Pump(300);
  PressKey(WXK_ESCAPE);
  Pump(300);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->IsShown());

  // With nothing open, Escape closes the unchanged editor.
  PointAt(editor->m_textCtrlSummary);
  editor->m_textCtrlSummary->SetFocus();
  PressKey(WXK_ESCAPE);
  Pump(300);
  EXPECT_FALSE(editor);
}

TEST_F(EditorLayout, OpeningLogsNoErrorAndGtkNoComplaint)
{
  // Every opening logged two XRC errors and GTK a critical per spin control.
  const size_t before = testing_seams::LogLines().GetCount();
  std::string errors;
  {
    CapturedStderr captured;
    CDialogEvent* editor = NewEditor(At(16, wxDateTime::Dec, 0, 0));
    Click(editor, 1064);
    Click(editor, 1064);
    CDialogTodo* task = NewTask();
    Tick(task, 1043, true);
    Click(task, 1064);
    Pump(500);
    errors = captured.Text();
  }
  EXPECT_EQ(std::string::npos, errors.find("Gtk-CRITICAL")) << errors;
  EXPECT_EQ(std::string::npos, errors.find("Gtk-WARNING")) << errors;
  const wxArrayString& lines = testing_seams::LogLines();
  for (size_t i = before; i < lines.GetCount(); ++i)
  {
    EXPECT_FALSE(lines[i].Contains(L"Error")) << lines[i];
    EXPECT_FALSE(lines[i].Contains(L"XRC")) << lines[i];
  }
}
}  // namespace
