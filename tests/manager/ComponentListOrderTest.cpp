// The manager list's shown rows, their order and the selection over a table
// of sorts and searches, on a few hundred rows whose fields come from small
// pools so that keys tie often: each step is checked against the rows
// sorted by a plain comparison of lower-cased texts, the way every sort key
// used to be built from its row, and filtered row by row.
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "common/TestSeams.h"
#include "manager/ComponentListBox.h"
#include "model/ManagerRowBuilder.h"
#include "model/ManagerRowOrder.h"
#include "model/ManagerSearch.h"
#include "util/Clock.h"

namespace component_list_order
{
namespace
{
const ManagerDateFormats c_Formats{L"%Y-%m-%d", L"%H:%M"};
const wxDateTime c_Now(10, wxDateTime::Jun, 2026, 12, 0, 0);

// Sort keys as each comparison used to build them: lower-cased copies.
struct ReferenceKey
{
  wxString text, summary, guid;
  bool dated = false;
  wxLongLong_t when = 0;
};

ReferenceKey KeyOf(const ListBoxComponent& row, eManagerSortKey key)
{
  ReferenceKey made;
  const auto first = [](const wxArrayString& list) { return list.IsEmpty() ? wxString() : list[0]; };
  const auto date = [&made](const wxDateTime& when) {
    made.dated = when.IsValid();
    made.when = made.dated ? when.GetValue().GetValue() : 0;
  };
  switch (key)
  {
    case MANAGER_SORT_START: date(row.m_Start.IsValid() ? row.m_Start : row.m_End); break;
    case MANAGER_SORT_END: date(row.m_End); break;
    case MANAGER_SORT_SUMMARY: made.text = row.m_Summary.Lower(); break;
    case MANAGER_SORT_LOCATION: made.text = row.m_Location.Lower(); break;
    case MANAGER_SORT_CALENDAR: made.text = first(row.m_Calendars).Lower(); break;
    case MANAGER_SORT_CATEGORY: made.text = first(row.m_Categories).Lower(); break;
    case MANAGER_SORT_URL: made.text = row.m_Url.Lower(); break;
    case MANAGER_SORT_RECURRENCE: made.text = CManagerRowOrder::GetRecurrenceText(row).Lower(); break;
    case MANAGER_SORT_PRIORITY: made.text = wxString::Format(L"%i", row.m_Priority); break;
    case MANAGER_SORT_STATUS: made.text = CManagerRowOrder::GetStatusText(row, false, c_Formats.date).Lower(); break;
  }
  made.summary = row.m_Summary.Lower();
  made.guid = row.m_Guid.Lower();
  return made;
}

// True when a comes first: the key turned by the direction, then (date
// keys) the summary, then the UID, both ascending either way.
bool ReferenceBefore(const ListBoxComponent& a, const ListBoxComponent& b, int column)
{
  const eManagerSortKey key = CManagerRowOrder::KeyOf(column);
  const ReferenceKey ka = KeyOf(a, key), kb = KeyOf(b, key);
  const ReferenceKey& first = column < 0 ? kb : ka;
  const ReferenceKey& second = column < 0 ? ka : kb;
  if (key == MANAGER_SORT_START || key == MANAGER_SORT_END)
  {
    if (first.dated && second.dated && first.when != second.when)
      return first.when < second.when;
    if (first.dated != second.dated)
      return first.dated;
    if (const int bySummary = ka.summary.compare(kb.summary))
      return bySummary < 0;
  }
  else if (const int byText = first.text.compare(second.text))
    return byText < 0;
  return ka.guid.compare(kb.guid) < 0;
}

// Every row in list order: siblings by the reference, sub-tasks after
// their parent.
std::vector<const ListBoxComponent*> ReferenceOrder(const CListBoxComponentRows& rows, int column)
{
  std::vector<const ListBoxComponent*> ordered;
  const std::function<void(const ListBoxComponent*)> put = [&](const ListBoxComponent* parent) {
    std::vector<const ListBoxComponent*> siblings;
    for (const auto& row : rows)
      if (row->m_Parent == parent)
        siblings.push_back(row.get());
    std::sort(siblings.begin(), siblings.end(),
              [column](const ListBoxComponent* a, const ListBoxComponent* b) { return ReferenceBefore(*a, *b, column); });
    for (const ListBoxComponent* sibling : siblings)
    {
      ordered.push_back(sibling);
      put(sibling);
    }
  };
  put(nullptr);
  return ordered;
}

// Rows from small pools of values: equal starts, summaries that differ only
// in case, undated rows, several calendars, statuses and a sub-task tree.
CListBoxComponentRows PooledRows(size_t count)
{
  const wchar_t* summaries[] = {L"Review", L"review", L"Lunch", L"Ärger", L"zebra", L"", L"Budget Q3"};
  const wchar_t* locations[] = {L"", L"Room B", L"room a", L"Berlin"};
  const wchar_t* calendars[] = {L"Home", L"work", L"Work"};
  const wchar_t* categories[] = {L"", L"Home", L"errands", L"Ärzte"};
  const int statuses[] = {ListBoxComponent::c_NoStatus, ICAL_STATUS_NEEDSACTION, ICAL_STATUS_COMPLETED,
                          ICAL_STATUS_INPROCESS, ICAL_STATUS_CANCELLED};
  const int frequencies[] = {ListBoxComponent::c_NoRecurrence, ICAL_DAILY_RECURRENCE, ICAL_WEEKLY_RECURRENCE,
                             ICAL_YEARLY_RECURRENCE};
  CListBoxComponentRows rows;
  unsigned seed = 12345;
  const auto next = [&seed](size_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<size_t>((seed >> 16) % range);
  };
  for (size_t i = 0; i < count; ++i)
  {
    auto row = std::make_unique<ListBoxComponent>();
    row->m_Guid = wxString::Format(next(2) ? L"Uid-%03zu" : L"uid-%03zu", (i * 37) % count);
    row->m_Summary = summaries[next(std::size(summaries))];
    row->m_Location = locations[next(std::size(locations))];
    if (next(6) != 0)
      row->m_Start = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(1 + next(5)), wxDateTime::Jun, 2026,
                                static_cast<wxDateTime::wxDateTime_t>(8 + next(3)));
    if (next(3) != 0)
      row->m_End = (row->m_Start.IsValid() ? row->m_Start : c_Now) + wxTimeSpan::Hours(static_cast<long>(next(30)));
    row->m_Calendars.Add(calendars[next(std::size(calendars))]);
    if (const wchar_t* category = categories[next(std::size(categories))]; *category)
      row->m_Categories.Add(category);
    row->m_Status = statuses[next(std::size(statuses))];
    if (row->m_Status == ICAL_STATUS_COMPLETED && next(2))
      row->m_Completed = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(1 + next(9)), wxDateTime::May, 2026);
    row->m_Priority = static_cast<int>(next(10));
    row->m_Frequency = frequencies[next(std::size(frequencies))];
    if (next(4) == 0)
      row->m_Url = next(2) ? L"https://Example.org/a" : L"https://example.org/b";
    if (next(5) == 0)
      row->m_Description = L"Bring the Budget papers";
    if (i > 0 && next(5) == 0)
      row->m_ParentGuid = rows[next(i)]->m_Guid;
    rows.push_back(std::move(row));
  }
  CListBoxComponentArray linked;
  for (const auto& row : rows)
    linked.push_back(row.get());
  CManagerRowBuilder::LinkParents(linked);
  return rows;
}

// A copy for the reference to read: the list takes the rows.
CListBoxComponentRows LinkedCopies(const CListBoxComponentRows& rows)
{
  CListBoxComponentRows copies;
  for (const auto& row : rows)
    copies.push_back(std::make_unique<ListBoxComponent>(*row));
  CManagerRowBuilder::LinkParents(copies);
  return copies;
}

class ListOrder : public testing::Test
{
 protected:
  void SetUp() override
  {
    CClock::Set(c_Now);
    m_Frame = new wxFrame(nullptr, wxID_ANY, L"Manager", wxDefaultPosition, wxSize(800, 400));
    m_List = new CComponentListBox(m_Frame, 1003);
    m_List->SetSize(m_Frame->GetClientSize());
    m_List->SetDateFormats(c_Formats);
  }

  void TearDown() override
  {
    m_Frame->Destroy();
    testing_seams::PumpUntil(50, [] { return false; });
  }

  std::vector<wxString> Shown() const
  {
    std::vector<wxString> uids;
    for (size_t i = 0; i < m_List->GetItemCount(); ++i)
      uids.push_back(m_List->GetItemGuid(i));
    return uids;
  }

  wxFrame* m_Frame = nullptr;
  CComponentListBox* m_List = nullptr;
};

TEST_F(ListOrder, SortsAndSearchesShowTheRowsOrderAndSelectionOfAPlainComparison)
{
  const struct
  {
    int column;
    const wchar_t* search;
  } steps[] = {
      {MANAGER_SORT_START, L""},          {-MANAGER_SORT_START, L"review"},  {MANAGER_SORT_END, L"room"},
      {-MANAGER_SORT_END, L""},           {MANAGER_SORT_SUMMARY, L"ä"},      {-MANAGER_SORT_SUMMARY, L""},
      {MANAGER_SORT_LOCATION, L"budget"}, {-MANAGER_SORT_LOCATION, L""},     {MANAGER_SORT_CALENDAR, L"calendar:work"},
      {-MANAGER_SORT_CALENDAR, L""},      {MANAGER_SORT_CATEGORY, L"category:ärz"}, {-MANAGER_SORT_CATEGORY, L""},
      {MANAGER_SORT_URL, L"url:example"}, {-MANAGER_SORT_URL, L""},          {MANAGER_SORT_RECURRENCE, L"recurrence:daily"},
      {-MANAGER_SORT_RECURRENCE, L""},    {MANAGER_SORT_PRIORITY, L"status:needs_action"}, {-MANAGER_SORT_PRIORITY, L""},
      {MANAGER_SORT_STATUS, L"e"},        {-MANAGER_SORT_STATUS, L""},       {0, L"zebra"},
      {11, L""},
  };
  CListBoxComponentRows rows = PooledRows(300);
  const CListBoxComponentRows copies = LinkedCopies(rows);
  m_List->SetListItems(std::move(rows), false, MANAGER_SORT_START);

  std::set<wxString> selected;
  for (const auto& step : steps)
  {
    SCOPED_TRACE(testing::Message() << "sort " << step.column << ", search \"" << wxString(step.search) << "\"");
    m_List->SortList(step.column);
    m_List->SetFilter(step.search);

    std::vector<wxString> all, shown, stillSelected;
    const CManagerSearch search(step.search);
    for (const ListBoxComponent* row : ReferenceOrder(copies, step.column))
    {
      all.push_back(row->m_Guid);
      if (search.Matches(*row, CManagerSearch::Fold(*row), c_Now))
      {
        shown.push_back(row->m_Guid);
        if (selected.count(row->m_Guid))
          stillSelected.push_back(row->m_Guid);
      }
    }
    const wxArrayString listed = m_List->GetAllItemGuids();
    EXPECT_EQ(all, std::vector<wxString>(listed.begin(), listed.end()));
    EXPECT_EQ(shown, Shown());
    // Selected rows the search hides drop out of the selection.
    const wxArrayString chosen = m_List->GetSelectedItemGuids();
    EXPECT_EQ(stillSelected, std::vector<wxString>(chosen.begin(), chosen.end()));

    // Every third shown row joins the selection for the next step.
    for (size_t i = 0; i < m_List->GetItemCount(); i += 3)
      m_List->Select(i, true);
    selected.clear();
    for (const wxString& uid : m_List->GetSelectedItemGuids())
      selected.insert(uid);
  }
}

TEST_F(ListOrder, ASortKeepsTheSelectionTheFirstShownRowAndTheSearch)
{
  m_List->SetListItems(PooledRows(300), false, MANAGER_SORT_START);
  m_List->SetFilter(L"e");
  const size_t shown = m_List->GetItemCount();
  ASSERT_GT(shown, 40u);
  m_List->SelectAll();
  m_List->Select(5, false);
  const wxString deselected = m_List->GetItemGuid(5);
  m_List->ScrollToRow(20);
  const size_t firstShown = m_List->GetVisibleRowsBegin();

  m_List->SortList(-MANAGER_SORT_SUMMARY);
  EXPECT_EQ(shown, m_List->GetItemCount()) << "the search stays";
  EXPECT_EQ(shown - 1, m_List->GetSelectedCount());
  const wxArrayString selected = m_List->GetSelectedItemGuids();
  EXPECT_EQ(wxNOT_FOUND, selected.Index(deselected));
  EXPECT_EQ(firstShown, m_List->GetVisibleRowsBegin());

  // Handing over new rows with their state kept selects them by UID.
  m_List->SetListItems(PooledRows(300), true, MANAGER_SORT_START);
  EXPECT_EQ(shown, m_List->GetItemCount());
  EXPECT_EQ(selected.size(), m_List->GetSelectedItemGuids().size());
  // Toggling turns exactly the shown rows over.
  m_List->ToggleSelection();
  EXPECT_EQ(wxArrayString(1, deselected), m_List->GetSelectedItemGuids());
}

TEST_F(ListOrder, KeystrokesKeepTheSelectedRowsWhetherTheShownRowsChangeOrNot)
{
  m_List->SetListItems(PooledRows(300), false, MANAGER_SORT_START);
  m_List->SetFilter(L"e");
  ASSERT_GT(m_List->GetItemCount(), 60u);
  for (size_t i = 0; i < m_List->GetItemCount(); i += 3)
    m_List->Select(i, true);
  m_List->ScrollToRow(20);
  const size_t firstShown = m_List->GetVisibleRowsBegin();
  const std::vector<wxString> shown = Shown();
  const wxArrayString selected = m_List->GetSelectedItemGuids();

  // The same search in capitals shows the same rows in the same places.
  m_List->SetFilter(L"E");
  EXPECT_EQ(shown, Shown());
  EXPECT_EQ(selected, m_List->GetSelectedItemGuids());
  EXPECT_EQ(firstShown, m_List->GetVisibleRowsBegin());

  // Widening and narrowing again move the rows; the selection follows them.
  m_List->SetFilter(L"");
  ASSERT_GT(m_List->GetItemCount(), shown.size());
  EXPECT_EQ(selected, m_List->GetSelectedItemGuids());
  m_List->SetFilter(L"e");
  EXPECT_EQ(shown, Shown());
  EXPECT_EQ(selected, m_List->GetSelectedItemGuids());
}

// After select all, rows handed over afresh (another tab or show mode) all came selected, for a delete to take.
TEST_F(ListOrder, RowsHandedOverAfreshComeUnselectedWhateverWasSelectedBefore)
{
  const struct
  {
    const char* name;
    void (*before)(CComponentListBox& list);
  } cases[] = {
      {"after select all", [](CComponentListBox& list) { list.SelectAll(); }},
      {"after select all and clearing", [](CComponentListBox& list) { list.SelectAll(); list.ClearItems(); }},
      {"after select all and a search", [](CComponentListBox& list) { list.SelectAll(); list.SetFilter(L"ev"); }},
      {"after one row", [](CComponentListBox& list) { list.Select(3, true); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_List->SetListItems(PooledRows(300), false, MANAGER_SORT_START);
    c.before(*m_List);
    m_List->SetListItems(PooledRows(300), false, MANAGER_SORT_START);
    EXPECT_EQ(0u, m_List->GetSelectedCount());
    m_List->SetFilter(L"e");
    EXPECT_EQ(0u, m_List->GetSelectedCount()) << "nor after a search";
  }
}

// The rows as made with their sort keys only, and a fill that completes
// each from `whole` (the same rows, by UID).
struct KeysAndFill
{
  CListBoxComponentRows keys;
  CManagerRowFill fill;
};

KeysAndFill KeysOf(CListBoxComponentRows whole)
{
  auto byUid = std::make_shared<std::map<wxString, std::unique_ptr<ListBoxComponent>>>();
  KeysAndFill made;
  for (auto& row : whole)
  {
    auto key = std::make_unique<ListBoxComponent>();
    key->m_Guid = row->m_Guid;
    key->m_Summary = row->m_Summary;
    key->m_Start = row->m_Start;
    key->m_End = row->m_End;
    key->m_AllDay = row->m_AllDay;
    key->m_Frequency = row->m_Frequency;
    key->m_ParentGuid = row->m_ParentGuid;
    key->m_Filled = false;
    made.keys.push_back(std::move(key));
    (*byUid)[row->m_Guid] = std::move(row);
  }
  CListBoxComponentArray linked;
  for (const auto& row : made.keys)
    linked.push_back(row.get());
  CManagerRowBuilder::LinkParents(linked);
  made.fill = [byUid](ListBoxComponent& row) {
    const ListBoxComponent& from = *byUid->at(row.m_Guid);
    row.m_Location = from.m_Location;
    row.m_Url = from.m_Url;
    row.m_Description = from.m_Description;
    row.m_AlarmTexts = from.m_AlarmTexts;
    row.m_AlarmTimes = from.m_AlarmTimes;
    row.m_DismissTime = from.m_DismissTime;
    row.m_SnoozeTime = from.m_SnoozeTime;
    row.m_Priority = from.m_Priority;
    row.m_Status = from.m_Status;
    row.m_PercentComplete = from.m_PercentComplete;
    row.m_Completed = from.m_Completed;
    row.m_Calendars = from.m_Calendars;
    row.m_Categories = from.m_Categories;
    row.m_Filled = true;
  };
  return made;
}

// What a shown row reads, as text.
wxString ShownTexts(const ListBoxComponent& row)
{
  return row.m_Guid + L"|" + row.m_Summary + L"|" + row.m_Location + L"|" + row.m_Url + L"|" +
         wxJoin(row.m_Calendars, L',') + L"|" + wxJoin(row.m_Categories, L',') + L"|" +
         CManagerRowOrder::GetStatusText(row, false, c_Formats.date) + L"|" +
         CManagerRowOrder::FormatDateString(row, c_Formats) + L"|" + wxString::Format(L"%d", row.m_Depth);
}

// A list filled in slices ends with the rows, order, search and selection
// of one handed whole rows, whatever arrives while it fills.
TEST_F(ListOrder, RowsFilledInSlicesEndAsRowsHandedOverWhole)
{
  const struct
  {
    const char* name;
    void (*during)(CComponentListBox& list);
  } cases[] = {
      {"nothing", [](CComponentListBox&) {}},
      {"a sort by the summary", [](CComponentListBox& list) { list.SortList(-MANAGER_SORT_SUMMARY); }},
      {"a sort by the calendar", [](CComponentListBox& list) { list.SortList(MANAGER_SORT_CALENDAR); }},
      {"a keystroke", [](CComponentListBox& list) { list.SetFilter(L"room"); }},
      {"a term", [](CComponentListBox& list) { list.SetFilter(L"category:home"); }},
      {"select all", [](CComponentListBox& list) { list.SelectAll(); }},
  };
  auto* whole = new CComponentListBox(m_Frame, 1004);
  whole->SetSize(m_Frame->GetClientSize());
  whole->SetDateFormats(c_Formats);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    whole->SetListItems(PooledRows(300), false, MANAGER_SORT_START);
    c.during(*whole);

    KeysAndFill lazy = KeysOf(PooledRows(300));
    m_List->SetListItems(std::move(lazy.keys), false, MANAGER_SORT_START, std::move(lazy.fill));
    ASSERT_GT(m_List->GetItemCount(), 0u);
    EXPECT_TRUE(m_List->GetShownRow(0)->m_Filled) << "a shown row is filled at once";
    EXPECT_TRUE(m_List->ContinueFill(std::chrono::milliseconds(0)));
    c.during(*m_List);
    while (m_List->ContinueFill(std::chrono::milliseconds(0)))
    {
    }

    EXPECT_EQ(whole->GetAllItemGuids(), m_List->GetAllItemGuids());
    EXPECT_EQ(whole->GetSelectedItemGuids(), m_List->GetSelectedItemGuids());
    ASSERT_EQ(whole->GetItemCount(), m_List->GetItemCount());
    for (size_t i = 0; i < m_List->GetItemCount(); ++i)
      EXPECT_EQ(ShownTexts(*whole->GetShownRow(i)), ShownTexts(*m_List->GetShownRow(i))) << "row " << i;
  }

  // A search after the slices folded every row for it finds what one over
  // rows handed whole finds.
  for (const wchar_t* typed : {L"room", L"category:home", L"status:completed"})
  {
    SCOPED_TRACE(wxString(typed));
    whole->SetListItems(PooledRows(300), false, MANAGER_SORT_START);
    KeysAndFill lazy = KeysOf(PooledRows(300));
    m_List->SetListItems(std::move(lazy.keys), false, MANAGER_SORT_START, std::move(lazy.fill));
    while (m_List->ContinueFill(std::chrono::milliseconds(0)))
    {
    }
    whole->SetFilter(typed);
    m_List->SetFilter(typed);
    EXPECT_GT(m_List->GetItemCount(), 0u);
    EXPECT_EQ(whole->GetAllItemGuids(), m_List->GetAllItemGuids());
  }

  // The event loop's idle turns fill the rows unasked.
  KeysAndFill idle = KeysOf(PooledRows(300));
  m_List->SetListItems(std::move(idle.keys), false, MANAGER_SORT_START, std::move(idle.fill));
  ASSERT_TRUE(m_List->IsFilling());
  for (int turn = 0; turn < 1000 && m_List->IsFilling(); ++turn)
    wxTheApp->ProcessIdle();
  EXPECT_FALSE(m_List->IsFilling());
}

// A large row set's keys are ranked ahead on a worker, some as soon as the
// rows are shown, the others once they are filled; rows handed over while
// the rows before them are still ranked (and read) must be sorted by their
// own texts.
TEST_F(ListOrder, RanksWorkedOutAheadForRowsSinceReplacedAreNotUsed)
{
  constexpr size_t c_Count = 12000;  // enough to be ranked ahead
  const auto settle = [this] {
    ASSERT_TRUE(testing_seams::PumpUntil(20000, [this] { return !m_List->IsRankingAhead(); }));
  };
  const struct
  {
    const char* name;
    bool filledInSlices;
  } cases[] = {{"rows handed over whole", false}, {"rows filled in slices", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (c.filledInSlices)
    {
      KeysAndFill lazy = KeysOf(PooledRows(c_Count));
      m_List->SetListItems(std::move(lazy.keys), false, MANAGER_SORT_START, std::move(lazy.fill));
      settle();
      while (m_List->ContinueFill(std::chrono::milliseconds(50)))
      {
      }
    }
    else
      m_List->SetListItems(PooledRows(c_Count), false, MANAGER_SORT_START);
    ASSERT_TRUE(m_List->IsRankingAhead());

    CListBoxComponentRows replacing = PooledRows(c_Count);
    for (size_t i = 0; i < replacing.size(); ++i)
    {
      replacing[i]->m_Summary = wxString::Format(L"Row %05zu", c_Count - i);
      replacing[i]->m_Location = wxString::Format(L"Room %05zu", (i * 7) % c_Count);
      replacing[i]->m_Calendars = wxArrayString(1, &replacing[i]->m_Location);
    }
    const CListBoxComponentRows copies = LinkedCopies(replacing);
    m_List->SetListItems(std::move(replacing), false, MANAGER_SORT_START);
    settle();

    for (const int column : {+MANAGER_SORT_SUMMARY, -MANAGER_SORT_END, +MANAGER_SORT_CALENDAR, -MANAGER_SORT_LOCATION})
    {
      SCOPED_TRACE(testing::Message() << "sort " << column);
      m_List->SortList(column);
      // The order of rows ranked where they are sorted, which the first
      // test holds to the plain comparison.
      CListBoxComponentArray sorted;
      for (const auto& row : copies)
        sorted.push_back(row.get());
      CManagerRowOrder::Sort(sorted, column, c_Formats.date);
      std::vector<wxString> expected;
      for (const ListBoxComponent* row : sorted)
        expected.push_back(row->m_Guid);
      const wxArrayString listed = m_List->GetAllItemGuids();
      EXPECT_EQ(expected, std::vector<wxString>(listed.begin(), listed.end()));
    }
  }
}
}  // namespace
}  // namespace component_list_order
