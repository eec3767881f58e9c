/*
 * Checks the debug window against the static data behind it: values stored per group, id and name
 * must come back as one notebook page per group, one row per id and one column per name. The
 * fixture resets the shared data and the name lookup around each test and destroys the window the
 * test opened. A test stores a value first, since pages are made when the window opens, then
 * changes the data or clicks a header and reads the list back as plain strings.
 */
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/xrc/xmlres.h>

#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "ResourceLoading.h"
#include "manager/DialogDebugWindow.h"

namespace
{
struct DebugWindow : testing::Test
{
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(LoadStagedResource(L"newmanager.xrs"));
  }
  void SetUp() override
  {
    CDialogDebugWindow::c_Data.clear();
    // Ids other than uid-1 get an empty name, and the rows expected for them have no Name column
    // at all.
    CDialogDebugWindow::c_NameOf = [](const wxString& uid) { return uid == "uid-1" ? "Dentist" : ""; };
  }
  void TearDown() override
  {
    // Null when the test opened no window. Call OpenWindow once per test, as the member holds just
    // the last window.
    if (m_Window)
      m_Window->Destroy();
    CDialogDebugWindow::c_Data.clear();
    CDialogDebugWindow::c_NameOf = nullptr;
  }
  CDialogDebugWindow* OpenWindow()
  {
    m_Window = new CDialogDebugWindow(m_Program.settings, "Plumetra");
    m_Window->Show();
    return m_Window;
  }
  // The list's rows in list order, each "id|header=cell|..." with the
  // cells by header name, whatever order the columns came in.
  static std::vector<wxString> Rows(wxListView* list)
  {
    std::vector<wxString> rows;
    for (long item = 0; item < list->GetItemCount(); ++item)
    {
      std::vector<wxString> cells;
      // Column 0 is the id and opens the row without a header.
      for (int column = 1; column < list->GetColumnCount(); ++column)
      {
        wxListItem header;
        // GetColumn fills in the fields the mask names, so without this the header text would stay
        // empty.
        header.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, header);
        cells.push_back(header.GetText() + "=" + list->GetItemText(item, column));
      }
      std::sort(cells.begin(), cells.end());
      wxString row = list->GetItemText(item);
      for (const wxString& cell : cells) row += "|" + cell;
      rows.push_back(row);
    }
    return rows;
  }
  static std::vector<wxString> SortedRows(wxListView* list)
  {
    std::vector<wxString> rows = Rows(list);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  static wxString Headers(wxListView* list)
  {
    wxString headers;
    for (int column = 0; column < list->GetColumnCount(); ++column)
    {
      wxListItem item;
      item.SetMask(wxLIST_MASK_TEXT);
      list->GetColumn(column, item);
      headers += (column ? "|" : "") + item.GetText();
    }
    return headers;
  }
  testing_seams::TestProgram m_Program;
  CDialogDebugWindow* m_Window = nullptr;
};
}  // namespace

TEST_F(DebugWindow, ShowsWhatWasStoredBeforeItOpened)
{
  CDialogDebugWindow::SetValue("Alarms", "uid-1", "Next", 5);
  // The text of the empty array is not checked, just that Sync gets a page.
  CDialogDebugWindow::SetValue("Sync", "calendar", "Runs", wxArrayInt());
  CDialogDebugWindow* window = OpenWindow();
  EXPECT_EQ("DebugWindow", window->GetName());
  EXPECT_TRUE(window->GetTitle().StartsWith("Debug Window .:. "));
  wxListView* alarms = window->GetListView("Alarms");
  ASSERT_NE(nullptr, alarms);
  ASSERT_NE(nullptr, window->GetListView("Sync"));
  EXPECT_EQ(nullptr, window->GetListView("alarms"));  // page names match exactly
  EXPECT_EQ(std::vector<wxString>{"uid-1|Name=Dentist|Next=5"}, Rows(alarms));
}

TEST_F(DebugWindow, OpenWindowFollowsTheDataOperations)
{
  CDialogDebugWindow::SetValue("Alarms", "b", "When", "2");
  CDialogDebugWindow* window = OpenWindow();
  wxListView* list = window->GetListView("Alarms");
  ASSERT_NE(nullptr, list);
  // With the window open, these add a row, then a column, then overwrite a cell with a date.
  CDialogDebugWindow::SetValue("Alarms", "a", "When", "1");
  CDialogDebugWindow::SetValue("Alarms", "a", "Kind", "x");
  CDialogDebugWindow::SetValue("Alarms", "b", "When", wxDateTime(1, wxDateTime::Mar, 2024, 8, 0, 0));
  EXPECT_EQ("ID|When|Kind", Headers(list));
  // Row b never got a Kind, so its cell is there but empty.
  EXPECT_EQ((std::vector<wxString>{"a|Kind=x|When=1", "b|Kind=|When=2024-03-01T08:00:00"}), SortedRows(list));

  CDialogDebugWindow::ClearColumn("Alarms", "Kind");
  CDialogDebugWindow::ClearRow("Alarms", "a");
  EXPECT_EQ("ID|When", Headers(list));
  EXPECT_EQ(std::vector<wxString>{"b|When=2024-03-01T08:00:00"}, Rows(list));
  // The stored rows must shrink with the list, or a window opened later would bring row a back.
  EXPECT_EQ(1u, CDialogDebugWindow::c_Data["Alarms"].size());

  CDialogDebugWindow::ClearRows("Alarms");
  EXPECT_EQ("ID", Headers(list));
  EXPECT_TRUE(Rows(list).empty());
  // A page that is new since the window opened waits for the next opening.
  CDialogDebugWindow::SetValue("Later", "r", "c", "v");
  EXPECT_EQ(nullptr, window->GetListView("Later"));
}

TEST_F(DebugWindow, ColumnClicksSortAndReverse)
{
  CDialogDebugWindow::SetValue("Tasks", "t1", "Due", "2024-05-01");
  CDialogDebugWindow::SetValue("Tasks", "t2", "Due", "2024-01-01");
  CDialogDebugWindow::SetValue("Tasks", "t3", "Due", "2024-03-01");
  CDialogDebugWindow* window = OpenWindow();
  auto* notebook = wxDynamicCast(window->FindWindow(1000), wxNotebook);
  ASSERT_NE(nullptr, notebook);
  // The events made below carry no event object, so their page is brought to the front first.
  notebook->SetSelection(0);
  wxListView* list = window->GetListView("Tasks");
  const auto click = [window](int column)
  {
    wxListEvent event(wxEVT_LIST_COL_CLICK, 6000);
    event.m_col = column;
    window->OnColumnClick(event);
  };
  click(1);
  EXPECT_EQ((std::vector<wxString>{"t2|Due=2024-01-01", "t3|Due=2024-03-01", "t1|Due=2024-05-01"}), Rows(list));
  click(1);
  EXPECT_EQ((std::vector<wxString>{"t1|Due=2024-05-01", "t3|Due=2024-03-01", "t2|Due=2024-01-01"}), Rows(list));
  // A new column starts ascending even after a descending one, so two clicks end at t3, t2, t1.
  // Had the direction carried over, they would end at t1.
  click(0);
  click(0);
  EXPECT_EQ((std::vector<wxString>{"t3|Due=2024-03-01", "t2|Due=2024-01-01", "t1|Due=2024-05-01"}), Rows(list));
}
