/*
 * Shows the static store c_Data as a notebook with one list per page, and keeps an open window in
 * step with it. The static setters and clearers change the store first and then ask Open for a
 * live window, which repeats the change in its own list. A window built later is filled from the
 * whole store by CreatePages, so values set while none was open appear too. Column 0 of every list
 * holds the row ids, by which rows are found again.
 */
#include "manager/DialogDebugWindow.h"

#include <algorithm>
#include <vector>

#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "util/Log.h"
#include "util/Util.h"

CStringMapMapMap CDialogDebugWindow::c_Data;
// SetValue passes this on with each call, so a lookup installed later names only the rows created
// after that.
debug_table::NameLookup CDialogDebugWindow::c_NameOf;

namespace
{
const int ID_NOTEBOOK = 1000;
// Shared by the lists of all pages: one binding in the frame catches the header clicks of each,
// but a search by this id has to start at a page's own panel.
const int ID_DEBUG_LIST = 6000;
const wchar_t* const c_DebugPlaceKey = L"DebugWindow";

int FindColumn(wxListView* list, const wxString& header)
{
  for (int i = 0; i < list->GetColumnCount(); ++i)
  {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    if (list->GetColumn(i, item) && item.GetText() == header)
      return i;
  }
  return -1;
}

// Compares the text of column 0, the row id. Sorting moves the rows, so a position found here must
// not be kept across a sort.
long FindRow(wxListView* list, const wxString& row)
{
  for (long i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemText(i) == row)
      return i;
  return -1;
}

// What CompareItems needs for one sort. The pointers refer to the caller's data, which must
// outlive the SortItems call.
struct SortContext
{
  const std::vector<wxString>* ids;
  const CStringMapMap* rows;
  int key;
  wxString header;
};

// The list passes each item's data, not its position; OnColumnClick has set that data to an index
// into ids. With ids {b, a}, the data 0 and 1 compare row b with row a, wherever the list has
// moved them by then.
int wxCALLBACK CompareItems(wxIntPtr first, wxIntPtr second, wxIntPtr data)
{
  const auto* context = reinterpret_cast<const SortContext*>(data);
  static const CStringMap c_None;
  const wxString& a = (*context->ids)[first];
  const wxString& b = (*context->ids)[second];
  const auto rowA = context->rows->find(a);
  const auto rowB = context->rows->find(b);
  return debug_table::CompareRows(a, rowA == context->rows->end() ? c_None : rowA->second, b,
                                  rowB == context->rows->end() ? c_None : rowB->second, context->key,
                                  context->header);
}
}  // namespace

// If the resource fails to load, m_Notebook stays null and Open passes the window over.
CDialogDebugWindow::CDialogDebugWindow(CConfig& settings, const wxString& applicationTitle) : m_Settings(settings)
{
  if (!wxXmlResource::Get()->LoadFrame(this, nullptr, WINDOW_NAME_DEBUG))
  {
    CLog::Error(L"CDialogDebugWindow::CDialogDebugWindow(): Unable to load the frame DebugWindow");
    return;
  }
  SetName(WINDOW_NAME_DEBUG);
  SetTitle(wxString(L"Debug Window") + L" .:. " + applicationTitle);
  m_Notebook = wxDynamicCast(FindWindow(ID_NOTEBOOK), wxNotebook);

  Bind(wxEVT_LIST_COL_CLICK, &CDialogDebugWindow::OnColumnClick, this, ID_DEBUG_LIST);
  Bind(wxEVT_CHAR_HOOK, &CDialogDebugWindow::OnCharHook, this);
  Bind(wxEVT_BUTTON, &CDialogDebugWindow::OnOK, this, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogDebugWindow::OnClose, this);

  RestoreDialogPlace(this, m_Settings, c_DebugPlaceKey, wxSize(800, 600));
  CreatePages();
}

CDialogDebugWindow::~CDialogDebugWindow() = default;

// Searches the top-level windows, so there is no pointer to reset when the window closes. A
// destroyed frame stays among them until its deferred deletion, hence the check of
// wxPendingDelete.
CDialogDebugWindow* CDialogDebugWindow::Open()
{
  for (wxWindow* window : wxTopLevelWindows)
  {
    auto* debug = dynamic_cast<CDialogDebugWindow*>(window);
    if (debug && debug->m_Notebook && !wxPendingDelete.Member(debug))
      return debug;
  }
  return nullptr;
}

// The other overloads end here after formatting. The store comes first: SetCell makes the page and
// row that the loop then reads with [].
void CDialogDebugWindow::SetValue(const wxString& page, const wxString& row, const wxString& column,
                                  const wxString& value)
{
  debug_table::SetCell(c_Data, page, row, column, value, c_NameOf);
  if (CDialogDebugWindow* window = Open())
  {
    // A new row may have got its name column too.
    for (const auto& cell : c_Data[page][row]) window->UpdateValue(page, row, cell.first, cell.second);
  }
}

void CDialogDebugWindow::SetValue(const wxString& page, const wxString& row, const wxString& column, int value)
{
  SetValue(page, row, column, debug_table::FormatValue(value));
}

void CDialogDebugWindow::SetValue(const wxString& page, const wxString& row, const wxString& column,
                                  const wxDateTime& value)
{
  SetValue(page, row, column, debug_table::FormatValue(value));
}

void CDialogDebugWindow::SetValue(const wxString& page, const wxString& row, const wxString& column,
                                  const wxArrayInt& value)
{
  SetValue(page, row, column, debug_table::FormatValue(value));
}

void CDialogDebugWindow::ClearRow(const wxString& page, const wxString& row)
{
  debug_table::RemoveRow(c_Data, page, row);
  if (CDialogDebugWindow* window = Open())
    window->RemoveRow(page, row);
}

void CDialogDebugWindow::ClearColumn(const wxString& page, const wxString& column)
{
  debug_table::RemoveColumn(c_Data, page, column);
  if (CDialogDebugWindow* window = Open())
    window->RemoveColumn(page, column);
}

void CDialogDebugWindow::ClearRows(const wxString& page)
{
  debug_table::RemoveRows(c_Data, page);
  if (CDialogDebugWindow* window = Open())
    window->RemoveRows(page);
}

// The tab text is the page name that AddPage gave it.
wxListView* CDialogDebugWindow::GetListView(const wxString& page)
{
  if (!m_Notebook)
    return nullptr;
  for (size_t i = 0; i < m_Notebook->GetPageCount(); ++i)
    if (m_Notebook->GetPageText(i) == page)
      return wxDynamicCast(m_Notebook->GetPage(i)->FindWindow(ID_DEBUG_LIST), wxListView);
  return nullptr;
}

void CDialogDebugWindow::UpdateValue(const wxString& page, const wxString& row, const wxString& column,
                                     const wxString& value)
{
  wxListView* list = GetListView(page);
  if (!list)
    return;
  int index = FindColumn(list, column);
  if (index < 0)
    index = list->AppendColumn(column);
  long item = FindRow(list, row);
  if (item < 0)
    item = list->InsertItem(list->GetItemCount(), row);
  // Index 0 is the id column. A cell whose column has that header is not written, as it would
  // replace the id by which the row is found.
  if (item >= 0 && index > 0)
    list->SetItem(item, index, value);
}

void CDialogDebugWindow::RemoveRow(const wxString& page, const wxString& row)
{
  wxListView* list = GetListView(page);
  const long item = list ? FindRow(list, row) : -1;
  if (item >= 0)
    list->DeleteItem(item);
}

void CDialogDebugWindow::RemoveColumn(const wxString& page, const wxString& column)
{
  wxListView* list = GetListView(page);
  // The id column stays: the rows are found by it.
  const int index = list ? FindColumn(list, column) : -1;
  if (index > 0)
    list->DeleteColumn(index);
}

void CDialogDebugWindow::RemoveRows(const wxString& page)
{
  if (wxListView* list = GetListView(page))
  {
    // ClearAll drops the columns along with the rows. Without the id column put back, the next
    // value column would take position 0.
    list->ClearAll();
    list->AppendColumn(debug_table::c_IdColumn);
  }
}

wxListView* CDialogDebugWindow::AddPage(const wxString& page)
{
  auto* panel = new wxPanel(m_Notebook);
  auto* list = new wxListView(panel, ID_DEBUG_LIST, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SORT_ASCENDING);
  list->AppendColumn(debug_table::c_IdColumn);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list, 1, wxEXPAND | wxALL, 5);
  panel->SetSizer(sizer);
  m_Notebook->AddPage(panel, page, false);
  return list;
}

void CDialogDebugWindow::CreatePages()
{
  if (!m_Notebook)
    return;
  std::vector<wxString> pages;
  for (const auto& page : c_Data) pages.push_back(page.first);
  // The store is an unordered map, so the names are sorted to give the tabs a fixed order.
  std::sort(pages.begin(), pages.end());
  for (const wxString& page : pages)
  {
    // Has to come before UpdateValue, which ignores a page that has no list.
    AddPage(page);
    for (const auto& row : c_Data[page])
      for (const auto& cell : row.second) UpdateValue(page, row.first, cell.first, cell.second);
  }
}

void CDialogDebugWindow::OnColumnClick(wxListEvent& event)
{
  if (!m_Notebook || m_Notebook->GetSelection() == wxNOT_FOUND)
    return;
  const wxString page = m_Notebook->GetPageText(m_Notebook->GetSelection());
  wxListView* list = GetListView(page);
  const int column = event.GetColumn();
  if (!list || column < 0 || column >= list->GetColumnCount())
    return;
  wxListItem header;
  header.SetMask(wxLIST_MASK_TEXT);
  list->GetColumn(column, header);

  // The key stays with the list, so that each page keeps its own order.
  const int key = debug_table::NextSortKey(static_cast<int>(reinterpret_cast<wxIntPtr>(list->GetClientData())), column);
  // The client data pointer carries the key as a plain number, 0 for a list never sorted. A click
  // on column 2 stores 3, a second click -3, and a click on column 0 then stores 1.
  list->SetClientData(reinterpret_cast<void*>(static_cast<wxIntPtr>(key)));
  // The comparison receives only item data, so each item gets its present position and ids records
  // the row id found there. Both are redone for every sort, as the previous one moved the items.
  std::vector<wxString> ids;
  for (long i = 0; i < list->GetItemCount(); ++i)
  {
    ids.push_back(list->GetItemText(i));
    list->SetItemData(i, i);
  }
  SortContext context{&ids, &c_Data[page], key, header.GetText()};
  list->SortItems(CompareItems, reinterpret_cast<wxIntPtr>(&context));
}

// The frame sees keys before the focused control does; without Skip the list would get no arrow
// keys.
void CDialogDebugWindow::OnCharHook(wxKeyEvent& event)
{
  if (event.GetKeyCode() == WXK_ESCAPE)
    Close();
  else
    event.Skip();
}

void CDialogDebugWindow::OnOK(wxCommandEvent& /*event*/)
{
  Close();
}

// The settings are written only when KeepDialogPlace returns true. Destroy defers the deletion, so
// this handler can still return normally.
void CDialogDebugWindow::OnClose(wxCloseEvent& /*event*/)
{
  if (KeepDialogPlace(this, m_Settings, c_DebugPlaceKey))
    m_Settings.Save(false);
  Destroy();
}
