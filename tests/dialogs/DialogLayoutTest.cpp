// The boxes and dialogs of this layer as they open on screen: every control
// gets the room its text needs at the font in use, nothing reaches outside
// its parent, and GTK has nothing to complain about.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/generic/calctrlg.h>
#include <wx/listbox.h>

#include "common/DialogLayoutCheck.h"
#include "common/TestProgram.h"
#include "dialogs/DialogDayRange.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogPrint.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/DialogTodo.h"
#include "dialogs/EditorTestSupport.h"
#include "manager/ResourceLoading.h"
#include "util/Clock.h"
#include "windows/WindowHost.h"

using namespace dialog_test;

namespace
{
wxDialog* ModalDialog()
{
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal())
      return dialog;
  return nullptr;
}

// Runs `show`, a modal loop, and once its window is on screen finds no
// cut child in it, lets `more` look at it, takes the screenshot `shot` and
// ends it with Cancel.
void ExpectWholeWhileModal(const std::function<int()>& show, const wxString& shot,
                           const std::function<void(wxDialog&)>& more = nullptr)
{
  bool shown = false;
  RunModal(show, [&] {
    wxDialog* dialog = ModalDialog();
    ASSERT_NE(nullptr, dialog);
    shown = true;
    EXPECT_EQ("", layout_check::Joined(layout_check::CutChildren(dialog)));
    if (more)
      more(*dialog);
    Screenshot(shot);
    dialog->EndModal(wxID_CANCEL);
  });
  EXPECT_TRUE(shown);
}

template <class T>
T* FindChild(wxWindow& window)
{
  for (wxWindow* child : window.GetChildren())
  {
    if (auto* found = wxDynamicCast(child, T))
      return found;
    if (T* found = FindChild<T>(*child))
      return found;
  }
  return nullptr;
}

wxString Words(int count)
{
  wxString text;
  for (int i = 0; i < count; ++i) text += wxString::Format(L"word%i ", i);
  return text;
}
}  // namespace

// Each kind of box shows its headline and body whole, however short or long.
TEST(DialogLayout, MessageBoxesShowTheirWholeText)
{
  CRealBoxes real;
  struct Case
  {
    const char* name;
    int icon;
    wxString headline;
    wxString text;
  };
  const Case cases[] = {
      // A bold headline without a body was measured in the regular face and
      // read only "Restore was".
      {"restore succeeded", CDialogMessage::ICON_INFORMATION, L"Restore was successful.", L""},
      {"restore had problems", CDialogMessage::ICON_WARNING, L"There were problems during the restore.", L""},
      {"unknown archive entries", CDialogMessage::ICON_WARNING, L"Plumetra",
       L"The archive contains unknown files:\nnotes/readme.txt\npictures/a-rather-long-file-name-of-a-picture.png"},
      {"long body", CDialogMessage::ICON_ERROR, L"Sync failed", Words(80)},
      {"long headline", CDialogMessage::ICON_QUESTION, Words(15), L"Continue?"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    wxString shot = L"layout-box-" + wxString(c.name) + L".png";
    shot.Replace(L" ", L"-");
    layout_check::CGtkMessages gtk;
    PresentedMessage message;
    message.icon = c.icon;
    message.headline = c.headline;
    message.text = c.text;
    ExpectWholeWhileModal([&] { return CDialogMessage::Present(Boxes(), message); }, shot);
    EXPECT_EQ("", gtk.Text());
  }
}

// The calendar choosers show every row whole, up to ten before the list
// scrolls.
TEST(DialogLayout, CalendarChooserShowsItsRowsWhole)
{
  // Three calendars gave a list three rows high whose third row was cut,
  // and GTK a critical for the scroll bar; two calendars gave a list lower
  // than the scroll bar, and the critical again.
  CRealBoxes real;
  for (int count : {1, 2, 3, 12})
  {
    SCOPED_TRACE(count);
    layout_check::CGtkMessages gtk;
    PresentedMessage choice;
    choice.headline = L"Calendar";
    choice.text = L"Select the calendar for the imported items:";
    for (int i = 1; i <= count; ++i) choice.choices.Add(wxString::Format(L"Calendar number %i", i));
    ExpectWholeWhileModal([&] { return CDialogMessage::Present(Boxes(), choice); },
                          wxString::Format(L"layout-chooser-%i.png", count),
                          [&](wxDialog& dialog)
                          {
                            auto* list = FindChild<wxListBox>(dialog);
                            ASSERT_NE(nullptr, list);
                            EXPECT_GE(list->GetCountPerPage(), std::min(count, 10));
                          });
    EXPECT_EQ("", gtk.Text());
  }
}

// The day range box shows its month and year fields whole, and its weeks
// start on the first weekday of the settings.
TEST(DialogLayout, DayRangeBoxShowsItsFieldsAndStartsWeeksOnTheFirstWeekday)
{
  // The year fields were cut ("2025 -", no "+") and the weeks always
  // started on Monday.
  CClock::Set(wxDateTime(15, wxDateTime::Jun, 2026, 12, 0));
  struct Case
  {
    int firstWeekday;
    wxDateTime::WeekDay shownFirst;
  };
  const Case cases[] = {{0, wxDateTime::Sun}, {1, wxDateTime::Mon}, {3, wxDateTime::Mon}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.firstWeekday);
    layout_check::CGtkMessages gtk;
    CDialogDayRange dialog(nullptr, CWindowHost::Current()->GetApplicationTitle(), wxID_ANY, wxString(),
                           wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, c.firstWeekday);
    ExpectWholeWhileModal([&] { return dialog.ShowModal(); },
                          wxString::Format(L"layout-day-range-%i.png", c.firstWeekday), [&](wxDialog&) {
                            for (wxGenericCalendarCtrl* calendar : {dialog.m_From, dialog.m_To})
                            {
                              // The weekday header's first column.
                              wxDateTime::WeekDay first = wxDateTime::Inv_WeekDay;
                              EXPECT_EQ(wxCAL_HITTEST_HEADER, calendar->HitTest(wxPoint(3, 3), nullptr, &first));
                              EXPECT_EQ(c.shownFirst, first);
                            }
                          });
    EXPECT_EQ("", gtk.Text());
  }
}

// The editors open with every control given its room.
TEST_F(EditorTest, EditorsOpenWithNothingCut)
{
  // The toolkit learns the size of the window manager's frame from the
  // first framed window it shows, and takes it out of that window's content
  // (see the message boxes): that first window is another test's business.
  {
    wxDialog framed(nullptr, wxID_ANY, L"framed");
    framed.Show();
    Pump(300);
  }
  layout_check::CGtkMessages gtk;
  CDialogEvent* event = NewEditor(At(16, wxDateTime::Dec, 0, 0));
  CDialogTodo* task = NewTask();
  Pump(300);
  EXPECT_EQ("", layout_check::Joined(layout_check::CutChildren(event)));
  EXPECT_EQ("", layout_check::Joined(layout_check::CutChildren(task)));
  Screenshot(L"layout-editors.png");
  EXPECT_EQ("", gtk.Text());
}

// The print dialog opens with every control given its room, for items and
// for the calendar table.
TEST(DialogLayout, PrintDialogOpensWithNothingCut)
{
  ASSERT_TRUE(LoadStagedResource(L"print.xrs"));
  for (bool calendarTable : {false, true})
  {
    SCOPED_TRACE(calendarTable);
    layout_check::CGtkMessages gtk;
    testing_seams::TestProgram program;
    CDialogPrint dialog(nullptr, calendarTable, PrintContext{program.Context()});
    ExpectWholeWhileModal([&] { return dialog.ShowModal(); },
                          calendarTable ? L"layout-print-table.png" : L"layout-print-items.png");
    EXPECT_EQ("", gtk.Text());
  }
}

// Fault pinned: Escape in the open calendar of a date field closed the whole
// print dialog; the dialog took the key for Cancel before the list saw it.
TEST(DialogKeys, EscapeClosesAnOpenDateListBeforeThePrintDialog)
{
  ASSERT_TRUE(LoadStagedResource(L"print.xrs"));
  testing_seams::TestProgram program;
  CDialogPrint dialog(nullptr, true, PrintContext{program.Context()});
  bool listOpened = false, listClosed = false, stayed = false, cancelled = false;
  RunModal([&] { return dialog.ShowModal(); },
           [&] {
             auto* picker = FindChild<wxComboCtrl>(dialog);
             ASSERT_NE(nullptr, picker);
             PointAt(&dialog);
             picker->Popup();
             Pump(1000, [&] { return picker->IsPopupShown(); });
             listOpened = picker->IsPopupShown();
             PressKey(WXK_ESCAPE);
             Pump(300, [&] { return !picker->IsPopupShown(); });
             listClosed = !picker->IsPopupShown();
             stayed = dialog.IsModal();
             // With no list open the key is Cancel, as before.
             PressKey(WXK_ESCAPE);
             Pump(1000, [&] { return !dialog.IsModal(); });
             cancelled = !dialog.IsModal();
             if (dialog.IsModal())
               dialog.EndModal(wxID_CANCEL);
           });
  ASSERT_TRUE(listOpened);
  EXPECT_TRUE(listClosed);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(cancelled);
}
