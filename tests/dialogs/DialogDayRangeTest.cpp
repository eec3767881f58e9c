/*
 * Shows the day range dialog modally and checks its two calendars, its title and the code it
 * returns. Tests build the dialog on the stack, read or set its calendar controls directly, then
 * end the modal loop with a synthetic button click. The dialog object outlives that loop, so its
 * controls can still be read afterwards.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>

#include "dialogs/DialogDayRange.h"
#include "dialogs/DialogTestSupport.h"
#include "util/Clock.h"
#include "windows/WindowHost.h"

using namespace dialog_test;

namespace
{
int Press(CDialogDayRange& dialog, int id, const wxString& screenshot = wxString())
{
  // ShowModal blocks until the dialog ends, so the click is handed over as a callback instead of
  // following the call.
  return RunModal([&] { return dialog.ShowModal(); }, [&] {
    if (!screenshot.empty())
      Screenshot(screenshot);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    // A command event the button leaves unhandled climbs to its parent, so the dialog's own
    // handlers can get it.
    dialog.FindWindow(id)->ProcessWindowEvent(click);
  });
}
}  // namespace

// A year back and on from a 29 February are both 28 February.
TEST(DialogDayRange, OpensAYearAroundToday)
{
  // Must precede the constructor, which picks the initial dates.
  CClock::Set(wxDateTime(29, wxDateTime::Feb, 2016, 15, 30));
  CDialogDayRange dialog(nullptr, CWindowHost::Current()->GetApplicationTitle(), wxID_ANY, L"ignored",
                         wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  EXPECT_EQ(wxDateTime(28, wxDateTime::Feb, 2015), dialog.m_From->GetDate().GetDateOnly());
  EXPECT_EQ(wxDateTime(28, wxDateTime::Feb, 2017), dialog.m_To->GetDate().GetDateOnly());
  EXPECT_EQ(L"Select the day range .:. " + CWindowHost::Current()->GetApplicationTitle(), dialog.GetTitle());
  EXPECT_EQ(L"CalendarCtrl", dialog.m_From->GetName());
  EXPECT_EQ(wxID_CANCEL, Press(dialog, wxID_CANCEL, L"day-range.png"));
}

// OK hands back the days as chosen, even the wrong way round.
TEST(DialogDayRange, OkReturnsTheChosenDays)
{
  CDialogDayRange dialog(nullptr, CWindowHost::Current()->GetApplicationTitle(), wxID_ANY, wxString(),
                         wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  dialog.m_From->SetDate(wxDateTime(3, wxDateTime::Mar, 2020));
  dialog.m_To->SetDate(wxDateTime(1, wxDateTime::Jan, 2019));
  EXPECT_EQ(wxID_OK, Press(dialog, wxID_OK));
  // Read after the loop, so changes made while handling OK would show.
  EXPECT_EQ(wxDateTime(3, wxDateTime::Mar, 2020), dialog.m_From->GetDate().GetDateOnly());
  EXPECT_EQ(wxDateTime(1, wxDateTime::Jan, 2019), dialog.m_To->GetDate().GetDateOnly());
}
