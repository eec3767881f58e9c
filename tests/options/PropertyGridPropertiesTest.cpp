// The program's own property-grid rows: the folder row with its chooser and
// the font face row with its font dialog, driven through a real grid.
#include <functional>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>

#include "options/FolderProperty.h"
#include "options/FontFaceProperty.h"

namespace
{
// Answers the next modal dialog of type D once it is up, from inside its
// modal loop. The toolkit's native choosers are not among the top-level
// windows, so they are caught as they go modal.
template <typename D>
class CDialogAnswer : public wxTimer, public wxModalDialogHook
{
 public:
  // Starts a repeating 100 ms timer as well as the hook, because the dialog's own modal loop is
  // what delivers the ticks while the test is blocked inside the button click. Make the answer
  // before pressing the button: the hook sees dialogs that go modal after it is registered.
  explicit CDialogAnswer(std::function<void(D*)> answer) : m_Answer(std::move(answer))
  {
    Register();
    Start(100);
  }
  // Takes the hook out again, so a test that opens two choosers puts each answer in a block of its
  // own; the first is gone before the second chooser opens.
  ~CDialogAnswer() override { Unregister(); }

  int Enter(wxDialog* dialog) override
  {
    // A dialog of another type casts to null and Notify then passes it over. Returning wxID_NONE
    // lets the dialog run as usual, where another value would become its result without it being
    // shown.
    m_Dialog = dynamic_cast<D*>(dialog);
    return wxID_NONE;
  }
  // Forgets the dialog as its modal loop ends, so that a late tick cannot reach a closed one.
  void Exit(wxDialog*) override { m_Dialog = nullptr; }

  // Counts ticks while a dialog of type D is up, as the test for null skips the increment
  // otherwise. Ticks one and two return and the third answers, so the dialog has been up for
  // between 200 and 300 ms.
  void Notify() override
  {
    // Let the native chooser settle before it is answered.
    if (!m_Dialog || ++m_Seen < 3)
      return;
    // Stopped before the answer runs, since an answer may itself run pending events, as the folder
    // test's does, and another tick would answer a second time.
    Stop();
    m_Answered = true;
    m_Answer(m_Dialog);
  }

  // Tells a dialog that was answered from a button press that opened none.
  bool m_Answered = false;

 private:
  std::function<void(D*)> m_Answer;
  D* m_Dialog = nullptr;
  int m_Seen = 0;
};

// Sends GTK's own response signal, as a click on one of the chooser's buttons would, so the modal
// loop ends by its usual way.
void Respond(wxWindow* dialog, int response)
{
  gtk_dialog_response(GTK_DIALOG(dialog->GetHandle()), response);
}

class PropertyGridPropertiesTest : public testing::Test
{
 protected:
  void SetUp() override
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, L"Properties", wxDefaultPosition, wxSize(500, 300));
    m_Grid =
        new wxPropertyGrid(m_Frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER);
    m_Frame->Show();
    wxYield();
  }

  // Deleting the frame deletes the grid with it, and the grid owns the rows appended to it; the
  // tests therefore do not delete those rows.
  void TearDown() override { delete m_Frame; }

  // What a click on the row's button does: the grid runs the row's chooser.
  void PressButton(wxPGProperty* row)
  {
    // Selecting the row creates its editor, and the secondary control is the editor's button. A
    // failed ASSERT leaves this helper alone, after which the caller's check of m_Answered fails
    // too.
    ASSERT_TRUE(m_Grid->SelectProperty(row, true));
    wxWindow* button = m_Grid->GetEditorControlSecondary();
    ASSERT_NE(nullptr, button);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // Runs synchronously: it returns after the chooser has closed, so the row's value can be
    // checked at once.
    button->GetEventHandler()->ProcessEvent(click);
  }

  wxFrame* m_Frame = nullptr;
  wxPropertyGrid* m_Grid = nullptr;
};
}  // namespace

TEST_F(PropertyGridPropertiesTest, RowsAreMadeByClassName)
{
  for (const char* name : {"wxFolderProperty", "CFontFaceProperty"})
  {
    SCOPED_TRACE(name);
    // Gives null for a name without wx class information, so the check after the cast catches both
    // an unregistered name and a class that is no property.
    wxObject* made = wxCreateDynamicObject(name);
    auto* row = dynamic_cast<wxPGProperty*>(made);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(L"", row->GetValue().GetString());
    delete row;
  }
  wxFolderProperty folder;
  EXPECT_TRUE(folder.IsKindOf(wxCLASSINFO(wxFileProperty)));
  std::unique_ptr<wxPGEditorDialogAdapter> adapter(folder.GetEditorDialog());
  EXPECT_NE(nullptr, dynamic_cast<wxPGFolderDialogAdapter*>(adapter.get()));
}

TEST_F(PropertyGridPropertiesTest, FolderChooserStartsAtTheValueAndSetsTheChosenFolder)
{
  const wxString start = wxFileName::GetTempDir();
  wxPGProperty* row = m_Grid->Append(new wxFolderProperty(L"Icons", wxPG_LABEL, start));

  wxString title, path;  // the chooser's title and start folder
  {
    CDialogAnswer<wxDirDialog> answer(
        [&](wxDirDialog* dialog)
        {
          title = dialog->GetMessage();
          gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog->GetHandle()));
          path = wxString::FromUTF8(folder ? folder : "");
          g_free(folder);
          Respond(dialog, GTK_RESPONSE_CANCEL);
        });
    PressButton(row);
    EXPECT_TRUE(answer.m_Answered);
  }
  EXPECT_EQ(L"Choose a directory", title);
  EXPECT_EQ(start, path);
  EXPECT_EQ(start, row->GetValueAsString());

  // CreateTempFileName reserves a unique name by creating a file, which has to go before a folder
  // can take the name.
  const wxString chosen = wxFileName::CreateTempFileName(start + L"/plumetra-folder");
  wxRemoveFile(chosen);
  ASSERT_TRUE(wxMkdir(chosen));
  {
    CDialogAnswer<wxDirDialog> answer(
        [&](wxDirDialog* dialog)
        {
          // With nothing selected, a folder chooser answers its current folder,
          // which it takes on only after loading it.
          gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog->GetHandle()), chosen.utf8_str());
          wxMilliSleep(300);
          while (gtk_events_pending()) gtk_main_iteration();
          Respond(dialog, GTK_RESPONSE_ACCEPT);
        });
    PressButton(row);
    EXPECT_TRUE(answer.m_Answered);
  }
  wxRmdir(chosen);
  EXPECT_EQ(chosen, row->GetValueAsString());
}

TEST_F(PropertyGridPropertiesTest, FontFaceTextIsTakenAsTypedOnlyWhenItChanges)
{
  CFontFaceProperty row(L"Font face", wxPG_LABEL, L"DejaVu Sans");
  // StringToValue changes this copy, not the row. The made-up face is accepted, so the text is not
  // checked against the installed fonts.
  wxVariant value = row.GetValue();
  EXPECT_FALSE(row.StringToValue(value, L"DejaVu Sans"));
  EXPECT_TRUE(row.StringToValue(value, L"No Such Face"));
  EXPECT_EQ(L"No Such Face", value.GetString());
  EXPECT_EQ(L"No Such Face", row.ValueToString(value, wxPG_FULL_VALUE));
}

TEST_F(PropertyGridPropertiesTest, FontDialogStartsAtTenPointsAndGivesOnlyTheFace)
{
  wxPGProperty* row = m_Grid->Append(new CFontFaceProperty(L"Font face", wxPG_LABEL, L"DejaVu Sans"));

  wxFont initial;
  {
    CDialogAnswer<wxFontDialog> answer(
        [&](wxFontDialog* dialog)
        {
          // Copied out while the dialog exists; the checks follow after it has closed.
          initial = dialog->GetFontData().GetInitialFont();
          Respond(dialog, GTK_RESPONSE_CANCEL);
        });
    PressButton(row);
    EXPECT_TRUE(answer.m_Answered);
  }
  EXPECT_EQ(10, initial.GetPointSize());
  EXPECT_EQ(L"DejaVu Sans", initial.GetFaceName());
  EXPECT_EQ(L"DejaVu Sans", row->GetValueAsString());

  {
    CDialogAnswer<wxFontDialog> answer(
        [&](wxFontDialog* dialog)
        {
          // The description holds family, weight and size, and just the family "Liberation Serif"
          // may reach the row.
          gtk_font_chooser_set_font(GTK_FONT_CHOOSER(dialog->GetHandle()), "Liberation Serif Bold 17");
          Respond(dialog, GTK_RESPONSE_OK);
        });
    PressButton(row);
    EXPECT_TRUE(answer.m_Answered);
  }
  EXPECT_EQ(L"Liberation Serif", row->GetValueAsString());
}

TEST_F(PropertyGridPropertiesTest, FontRowIgnoresEventsOtherThanItsButton)
{
  wxPGProperty* row = m_Grid->Append(new CFontFaceProperty(L"Font face", wxPG_LABEL, L"DejaVu Sans"));
  ASSERT_TRUE(m_Grid->SelectProperty(row, true));
  // Calls OnEvent directly with no answer waiting, so a font dialog opened by mistake would block
  // the test.
  wxCommandEvent text(wxEVT_TEXT, m_Grid->GetEditorControl()->GetId());
  EXPECT_FALSE(row->OnEvent(m_Grid, m_Grid->GetEditorControl(), text));
  wxCommandEvent otherButton(wxEVT_BUTTON, wxID_ANY);
  EXPECT_FALSE(row->OnEvent(m_Grid, nullptr, otherButton));
}
