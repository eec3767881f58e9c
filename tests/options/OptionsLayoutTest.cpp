// The options dialog and the new-calendar wizard as they open on screen:
// every control gets the room its text needs, nothing reaches outside its
// parent, fields keep the width of their page, the wizard opens where it
// opened before, and GTK has nothing to complain about.
#include "WizardFixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/weakref.h>

#include "common/DialogLayoutCheck.h"
#include "options/OptionsAdvancedPage.h"

namespace
{
// Lets the toolkit draw and answer for `ms` milliseconds.
void Settle(int ms)
{
  testing_seams::PumpUntil(ms, [] { return false; });
}

std::string Cut(wxWindow* window)
{
  return layout_check::Joined(layout_check::CutChildren(window));
}


// A real click on the list's arrow and a real Escape, through XTest: GTK
// opens a list only for a real press.
void ClickAndEscape(wxWindow* window)
{
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const wxRect rect = window->GetScreenRect();
  const wxPoint arrow(rect.GetRight() - 8, rect.GetTop() + rect.GetHeight() / 2);
  XTestFakeMotionEvent(display, -1, arrow.x, arrow.y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  Settle(300);
  const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
  XTestFakeKeyEvent(display, escape, True, CurrentTime);
  XTestFakeKeyEvent(display, escape, False, CurrentTime);
  XSync(display, False);
  Settle(150);
}

// A real Escape through XTest, with the keyboard given to `top` as a window
// manager would give it.
void PressEscape(wxWindow* top)
{
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  if (GdkWindow* native = gtk_widget_get_window(static_cast<GtkWidget*>(top->GetHandle())))
    XSetInputFocus(display, GDK_WINDOW_XID(native), RevertToPointerRoot, CurrentTime);
  const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
  XTestFakeKeyEvent(display, escape, True, CurrentTime);
  XTestFakeKeyEvent(display, escape, False, CurrentTime);
  XSync(display, False);
  Settle(300);
}

// A real click at a point of the screen, through XTest.
void ClickAt(const wxPoint& point)
{
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XTestFakeMotionEvent(display, -1, point.x, point.y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  Settle(300);
}

// The middle of the shown part of the grid's row that its bottom edge cuts,
// in the label column, on the screen; (-1, -1) when no row is cut.
wxPoint CutRowsLabel(wxPropertyGrid& grid)
{
  const int height = grid.GetClientSize().GetHeight();
  for (auto it = grid.GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it)
  {
    wxRect row = grid.GetPropertyRect(*it, *it);
    row.SetPosition(grid.CalcScrolledPosition(row.GetPosition()));
    if (row.GetTop() < height && row.GetBottom() >= height)
      return grid.ClientToScreen(wxPoint(grid.GetSplitterPosition() / 2, (row.GetTop() + height) / 2));
  }
  return wxPoint(-1, -1);
}

// Shows the dialog at the page of that page button.
void ShowPage(CDialogOptions& dialog, int page)
{
  dialog.Show();
  wxCommandEvent click(wxEVT_BUTTON, page);
  dialog.GetEventHandler()->ProcessEvent(click);
  Settle(300);
}

// The wizard's fixture: the options dialog over a settings file with one
// local calendar, the wizard run from its Calendars page.
class OptionsLayout : public WizardTest
{
};

template <class T>
void Collect(wxWindow* window, std::vector<T*>& found)
{
  for (wxWindow* child : window->GetChildren())
  {
    if (auto* match = wxDynamicCast(child, T))
      found.push_back(match);
    Collect(child, found);
  }
}
}  // namespace

// Each page of the options dialog, and each of its drop-down lists opened
// and closed again.
TEST_F(OptionsLayout, OptionsPagesAndTheirListsOpenWithNothingCut)
{
  layout_check::CGtkMessages gtk;
  Open();
  m_Dialog->Show();
  Settle(300);
  int opened = 0;
  const std::pair<int, const wchar_t*> pages[] = {{CDialogOptions::ID_PAGE_GENERAL, L"general"},
                                                  {CDialogOptions::ID_PAGE_CALENDARS, L"calendars"},
                                                  {CDialogOptions::ID_PAGE_SKINS, L"skins"},
                                                  {CDialogOptions::ID_PAGE_ADVANCED, L"advanced"}};
  for (const auto& page : pages)
  {
    SCOPED_TRACE(page.second);
    wxCommandEvent click(wxEVT_BUTTON, page.first);
    m_Dialog->GetEventHandler()->ProcessEvent(click);
    Settle(200);
    EXPECT_EQ("", Cut(m_Dialog));
    layout_check::Screenshot(wxString(L"layout-options-") + page.second + L".png");

    // Opening a list warned of a negative content width.
    std::vector<wxChoice*> lists;
    Collect(m_Dialog, lists);
    for (wxChoice* list : lists)
    {
      if (!list->IsShownOnScreen() || !list->IsEnabled())
        continue;
      SCOPED_TRACE(list->GetName().utf8_string());
      ClickAndEscape(list);
      ++opened;
    }
  }
  EXPECT_GT(opened, 0);
  EXPECT_EQ("", gtk.Text());
}

// The local file's page: the file name field takes the row's width and the
// browse button shows its label.
TEST_F(OptionsLayout, WizardPagesGiveTheirFieldsTheRowsWidth)
{
  layout_check::CGtkMessages gtk;
  Open();
  m_Dialog->Show();
  ASSERT_TRUE(Add([&](CWizardCalendar& wizard) {
    Settle(200);
    EXPECT_EQ("", Cut(&wizard));
    layout_check::Screenshot(L"layout-wizard-kinds.png");
    Press(wizard, wxID_FORWARD);
    Settle(200);
    CWizardPageCalendarCustom& page = *wizard.GetSettingsPage();
    ASSERT_EQ(1u, page.GetFields().size());
    // The field was 90 pixels wide and the button a blank square.
    EXPECT_EQ("", Cut(&wizard));
    wxWindow* field = page.GetFields()[0].control;
    wxWindow* browse = page.FindWindow(CWizardPageCalendarCustom::ID_BROWSE);
    ASSERT_NE(nullptr, browse);
    EXPECT_GE(field->GetSize().GetWidth(), page.GetClientSize().GetWidth() / 2);
    EXPECT_LE(page.GetClientSize().GetWidth() - browse->GetRect().GetRight(), 10) << "the row spans the page";
    layout_check::Screenshot(L"layout-wizard-local-file.png");
    Type(wizard, 0, m_Folder + L"Holidays");
    Press(wizard, wxID_FORWARD);
    Settle(200);
    EXPECT_EQ("", Cut(&wizard));
    layout_check::Screenshot(L"layout-wizard-name.png");
    Press(wizard, wxID_CANCEL);
  }));
  EXPECT_EQ("", gtk.Text());
}

// The fields keep their width when the action's rows come.
TEST_F(OptionsLayout, WizardFieldsKeepTheirWidthAfterTheAction)
{
  // After the action the page was fitted to its content and the server's
  // address field shrank to 100 pixels.
  layout_check::CGtkMessages gtk;
  Open();
  m_Dialog->Show();
  ASSERT_TRUE(Add([&](CWizardCalendar& wizard) {
    ChooseKind(wizard, c_HeldKindName);
    Press(wizard, wxID_FORWARD);
    Settle(200);
    CWizardPageCalendarCustom& page = *wizard.GetSettingsPage();
    ASSERT_EQ(4u, page.GetFields().size());
    std::vector<int> widths;
    for (const auto& field : page.GetFields()) widths.push_back(field.control->GetSize().GetWidth());
    EXPECT_EQ("", Cut(&wizard));

    ClickAction(wizard);
    ASSERT_TRUE(WaitForAction(wizard));
    Settle(200);
    ASSERT_EQ(5u, page.GetFields().size());
    for (size_t i = 0; i < widths.size(); ++i)
      EXPECT_EQ(widths[i], page.GetFields()[i].control->GetSize().GetWidth()) << i;
    EXPECT_EQ("", Cut(&wizard));
    layout_check::Screenshot(L"layout-wizard-after-action.png");
    Press(wizard, wxID_CANCEL);
  }));
  EXPECT_EQ("", gtk.Text());
}

// Every opening of the wizard shows its kinds where the first one did.
TEST_F(OptionsLayout, WizardOpensInTheSamePlaceEachTime)
{
  // Each opening stood 12 pixels lower than the one before.
  Open();
  m_Dialog->Show();
  Settle(300);
  std::vector<wxRect> places;
  for (int opening = 0; opening < 3; ++opening)
    ASSERT_TRUE(Add([&](CWizardCalendar& wizard) {
      Settle(300);
      places.push_back(wizard.GetKindPage()->GetKinds()->GetScreenRect());
      Press(wizard, wxID_CANCEL);
    }));
  ASSERT_EQ(3u, places.size());
  EXPECT_EQ(places[0], places[1]);
  EXPECT_EQ(places[0], places[2]);
}

// Fault pinned: Escape in an open list of the calendar's settings closed the
// whole options dialog as Cancel, and the changes made in it were lost.
TEST_F(OptionsLayout, EscapeClosesAnOpenListOfTheSettingsBeforeTheDialog)
{
  Open();
  ShowPage(*m_Dialog, CDialogOptions::ID_PAGE_CALENDARS);
  wxPropertyGrid* grid = m_Dialog->CalendarsPage().Grid();
  wxPGProperty* category = grid->GetPropertyByLabel(_("Visual category"));
  ASSERT_NE(nullptr, category);
  grid->SelectProperty(category, true);
  Settle(200);
  auto* list = wxDynamicCast(grid->GetEditorControl(), wxComboCtrl);
  ASSERT_NE(nullptr, list);
  list->Popup();
  testing_seams::PumpUntil(1000, [&] { return list->IsPopupShown(); });
  ASSERT_TRUE(list->IsPopupShown());

  wxWeakRef<CDialogOptions> dialog(m_Dialog);
  PressEscape(m_Dialog);
  const bool open = dialog && !dialog->IsBeingDeleted();
  if (!dialog)
    m_Dialog = nullptr;
  ASSERT_TRUE(open) << "the dialog stays open";
  EXPECT_FALSE(list->IsPopupShown());
}

// Fault pinned: clicking the half-shown last row of the Advanced page's grid
// scrolled it with the editor of the row before hidden, and GTK logged a
// critical for each of its widgets.
TEST_F(OptionsLayout, ClickingTheCutLastRowOfTheAdvancedSettingsLogsNothing)
{
  Open();
  ShowPage(*m_Dialog, CDialogOptions::ID_PAGE_ADVANCED);
  wxPropertyGrid* grid = m_Dialog->AdvancedPage().Grid();
  ASSERT_NE(nullptr, grid);
  if (CutRowsLabel(*grid) == wxPoint(-1, -1))
  {
    // Rows that end with the grid: half a row more for the dialog.
    m_Dialog->SetSize(m_Dialog->GetSize() + wxSize(0, grid->GetRowHeight() / 2));
    Settle(300);
  }
  layout_check::CGtkMessages gtk;
  // Each click selects the cut row, which then scrolls into sight and
  // leaves the next one cut.
  for (int clicks = 0; clicks < 3; ++clicks)
  {
    const wxPoint cut = CutRowsLabel(*grid);
    ASSERT_NE(wxPoint(-1, -1), cut) << "click " << clicks;
    const wxPGProperty* before = grid->GetSelection();
    ClickAt(cut);
    EXPECT_NE(before, grid->GetSelection()) << "click " << clicks << " selects another row";
  }
  EXPECT_EQ("", gtk.Text());
}
