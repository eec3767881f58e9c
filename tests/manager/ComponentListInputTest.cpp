/*
 * Checks how the manager's list turns pointer, key and menu input into commands, in two layers.
 * The first group calls the static functions of CComponentListInput with plain column edges and
 * rows, so it needs no window. The second builds a real list in a frame, feeds events to its
 * handlers and compares the commands that reach the frame. Those commands are queued, so a test
 * reads them through Flush, which delivers them first. Both layers use c_Now as the present, which
 * decides whether a snooze is ahead or over.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "common/TestSeams.h"
#include "manager/ComponentListBox.h"
#include "manager/ComponentListInput.h"
#include "util/Clock.h"
#include "windows/CustomEvent.h"

namespace
{
// The year is fixed at 2026, so expected texts can spell out whole dates. The casts match the
// narrow integer type the wxDateTime constructor takes.
wxDateTime June(int day, int hour, int minute = 0)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Jun, 2026,
                    static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}

// Noon on 10 June divides the test times: a snooze until 13:00 that day is still ahead, one until
// 11:00 is over.
const wxDateTime c_Now = June(10, 12);
// An invalid date stands for "no such time", both for an alarm without a time and for a row never
// dismissed or snoozed.
const wxDateTime c_None = wxDefaultDateTime;
const ManagerDateFormats c_Formats{L"%Y-%m-%d", L"%H:%M"};

// Texts and times are parallel lists, one entry per alarm. An invalid firstAlarm still takes its
// place in m_AlarmTimes, so the row then has an alarm but no time for it.
ListBoxComponent Alarmed(wxDateTime firstAlarm, wxDateTime dismissed, wxDateTime snoozed)
{
  ListBoxComponent row;
  row.m_AlarmTexts.Add(L"15 minutes");
  row.m_AlarmTimes.push_back(firstAlarm);
  row.m_DismissTime = dismissed;
  row.m_SnoozeTime = snoozed;
  return row;
}

// Separators are entries too and come through as wxID_SEPARATOR, so comparing the ids also checks
// where the groups divide.
std::vector<int> Ids(const std::vector<ManagerMenuEntry>& entries)
{
  std::vector<int> ids;
  for (const ManagerMenuEntry& entry : entries)
    ids.push_back(entry.id);
  return ids;
}

// ---- What a position, a menu and a rest of the pointer mean, without a window ----

TEST(ComponentListInput, ZonesAreOpenIntervalsBetweenTheColumnEdges)
{
  // Text to 100, status to 121, no priority, alarm to 142, no URL, no
  // recurrence, categories to 200.
  const ManagerColumnWidths edges{100, 121, 121, 142, 142, 142, 200};
  // Each edge is the right end of one column and the left end of the next, and belongs to neither:
  // x 121 is no zone, x 122 is the alarm. A repeated edge makes a column of no width, so no x can
  // ever hit the priority, URL or recurrence zones here.
  struct Case
  {
    int x;
    eManagerZone zone;
  } const cases[] = {
      {-5, MANAGER_ZONE_NONE},   {0, MANAGER_ZONE_NONE},         {1, MANAGER_ZONE_TEXT},
      {99, MANAGER_ZONE_TEXT},   {100, MANAGER_ZONE_NONE},       {101, MANAGER_ZONE_STATUS},
      {121, MANAGER_ZONE_NONE},  {122, MANAGER_ZONE_ALARM},      {142, MANAGER_ZONE_NONE},
      {143, MANAGER_ZONE_CATEGORIES}, {199, MANAGER_ZONE_CATEGORIES}, {200, MANAGER_ZONE_NONE},
      {500, MANAGER_ZONE_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.zone, CComponentListInput::ZoneAt(edges, c.x)) << "x " << c.x;
}

TEST(ComponentListInput, ATagTakesItsGapAndNothingAfterTheLastGap)
{
  // The category column starts at 100, the recurrence edge. The first tag ends at offset 40, so it
  // takes x 101 to 139, with 136 already in its gap, and x 140 belongs to the second. That one
  // ends at offset 85, so x 185 to 189 lie in the column but hit no tag.
  const ManagerColumnWidths edges{100, 100, 100, 100, 100, 100, 190};
  ListBoxComponent row;
  row.m_Categories.Add(L"Work");
  row.m_Categories.Add(L"My Home");
  // Tag ends counted from the category column, each with its 5-pixel gap;
  // the column is 5 wider than the tags.
  const std::vector<int> tagEnds{40, 85};
  struct Case
  {
    int x;
    int tag;
  } const cases[] = {{100, -1}, {101, 0}, {136, 0}, {139, 0}, {140, 1}, {184, 1}, {185, -1}, {189, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.tag, CComponentListInput::CategoryAt(edges, tagEnds, row, c.x)) << "x " << c.x;
  // More tag ends than categories never reach past the categories.
  EXPECT_EQ(-1, CComponentListInput::CategoryAt(edges, {40, 85, 120}, ListBoxComponent(), 101));
}

TEST(ComponentListInput, ColumnMenusOfferWhatTheRowAllows)
{
  constexpr int sep = wxID_SEPARATOR;
  // These four filters open every alarm menu, whatever state the row is in. The separator follows
  // only when an action on the row comes after it.
  const std::vector<int> alarmFilters = {1031, 1036, 1032, 1033};
  // The list is taken by value, so each case extends its own copy and alarmFilters stays as it is.
  const auto with = [](std::vector<int> ids, std::initializer_list<int> more) {
    ids.insert(ids.end(), more);
    return ids;
  };
  ListBoxComponent completed;
  completed.m_Completed = June(9, 10);
  // The alarm cases turn on comparing times. A dismissal on 10 June lies before the alarm of 11
  // June, so 1035 and 1037 are both offered; a dismissal equal to the alarm time leaves only 1035.
  // A snooze until 13:00 adds 1034, while one that ended at 11:00 adds nothing.
  struct Case
  {
    const char* name;
    eManagerZone zone;
    ListBoxComponent row;
    std::vector<int> ids;
  } const cases[] = {
      {"StatusOpen", MANAGER_ZONE_STATUS, ListBoxComponent(), {1040, 1038, 1039, 1041}},
      {"StatusCompleted", MANAGER_ZONE_STATUS, completed, {1040, 1038, 1039, 1041, sep, 1042}},
      {"Priority", MANAGER_ZONE_PRIORITY, ListBoxComponent(), {1043, 1044, 1045, 1046}},
      {"AlarmAhead", MANAGER_ZONE_ALARM, Alarmed(June(11, 9), c_None, c_None), with(alarmFilters, {sep, 1037})},
      {"AlarmWithoutTime", MANAGER_ZONE_ALARM, Alarmed(c_None, c_None, c_None), alarmFilters},
      {"DismissedBeforeTheNextAlarm", MANAGER_ZONE_ALARM, Alarmed(June(11, 9), June(10, 9), c_None),
       with(alarmFilters, {sep, 1035, 1037})},
      {"DismissedAtTheNextAlarm", MANAGER_ZONE_ALARM, Alarmed(June(11, 9), June(11, 9), c_None),
       with(alarmFilters, {sep, 1035})},
      {"SnoozedAhead", MANAGER_ZONE_ALARM, Alarmed(June(10, 11), c_None, June(10, 13)),
       with(alarmFilters, {sep, 1034, 1037})},
      {"SnoozeOver", MANAGER_ZONE_ALARM, Alarmed(c_None, c_None, June(10, 11)), alarmFilters},
      {"TextBlockHasNone", MANAGER_ZONE_TEXT, completed, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ids, Ids(CComponentListInput::ColumnMenu(c.zone, c.row, c_Now))) << c.name;

  // The first and last entries stand for the two kinds in the menu: a filter has the zoom image,
  // and the action on the row has the cross.
  const std::vector<ManagerMenuEntry> status = CComponentListInput::ColumnMenu(MANAGER_ZONE_STATUS, completed, c_Now);
  EXPECT_EQ(L"Show only needs action", status.front().label);
  EXPECT_EQ(L"zoom.png", status.front().image);
  EXPECT_EQ(L"Reset completed time", status.back().label);
  EXPECT_EQ(L"cross.png", status.back().image);
}

TEST(ComponentListInput, FilterEntriesWriteOneWordTerms)
{
  // A term has no space inside it: the menu's "needs action" becomes Needs_Action. The last three
  // ids are no filters: 1042 and 1034 act on a row, and 1047 is in none of the menus expected
  // above.
  struct Case
  {
    int id;
    const wchar_t* text;
  } const cases[] = {
      {1040, L"status:Needs_Action"}, {1038, L"status:In_Progress"}, {1039, L"status:Completed"},
      {1041, L"status:Cancelled"},    {1043, L"priority:None"},      {1044, L"priority:High"},
      {1045, L"priority:Normal"},     {1046, L"priority:Low"},       {1031, L"alarm:All"},
      {1036, L"alarm:Active"},        {1032, L"alarm:Snoozed"},      {1033, L"alarm:Dismissed"},
      {1042, L""},                    {1034, L""},                   {1047, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, CComponentListInput::MenuFilterText(c.id)) << c.id;
}

TEST(ComponentListInput, HoverTextsExplainTheColumn)
{
  // The alarm is ahead, the dismissal is past and the snooze of 13:00 is an hour ahead of c_Now,
  // so the alarm text has a line for each of them.
  ListBoxComponent row = Alarmed(June(11, 9, 45), June(10, 9), June(10, 13));
  row.m_AlarmTexts.Add(L"1 day");
  // The second alarm gets an invalid time to keep the two lists in step. Its duration is shown,
  // but no "Next alarm" line follows it.
  row.m_AlarmTimes.push_back(c_None);
  row.m_Summary = L"Dentist";
  row.m_Location = L"Main St";
  // Start and end fall on the same day, so the text gives both times and the date once.
  row.m_Start = June(11, 10);
  row.m_End = June(11, 11);
  row.m_Calendars.Add(L"Home");
  row.m_Url = L"https://example.org";
  row.m_Status = ICAL_STATUS_INPROCESS;
  row.m_PercentComplete = 40;
  row.m_Priority = 5;
  struct Case
  {
    eManagerZone zone;
    const wchar_t* text;
  } const cases[] = {
      {MANAGER_ZONE_TEXT, L"Dentist (Main St)\n10:00 - 11:00   2026-06-11   [Home]"},
      {MANAGER_ZONE_ALARM, L"Duration: 15 minutes\nNext alarm: 2026-06-11 09:45\nDuration: 1 day\n"
                           L"Dismissed: 2026-06-10 09:00\nSnoozed until: 2026-06-10 13:00"},
      {MANAGER_ZONE_URL, L"https://example.org"},
      {MANAGER_ZONE_STATUS, L"In Progress (40%)"},
      {MANAGER_ZONE_PRIORITY, L"Normal priority"},
      {MANAGER_ZONE_RECURRENCE, L""},
      {MANAGER_ZONE_CATEGORIES, L""},
      {MANAGER_ZONE_NONE, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, CComponentListInput::HoverText(c.zone, row, c_Formats, c_Now)) << "zone " << c.zone;
  // A snooze that is over is left out; alarm times missing from the end are no fault.
  row.m_SnoozeTime = June(10, 11);
  // Two alarm texts remain with no times at all, so the text must not index the times by the
  // number of texts. Both durations stay and the "Next alarm" line goes.
  row.m_AlarmTimes.clear();
  EXPECT_EQ(L"Duration: 15 minutes\nDuration: 1 day\nDismissed: 2026-06-10 09:00",
            CComponentListInput::HoverText(MANAGER_ZONE_ALARM, row, c_Formats, c_Now));
}

// ---- The list itself: the commands it posts to its parent ----

struct Posted
{
  // The three fields copy the id, string and integer of a command event. For the reset commands
  // they are the command, the uid of the row and the id of the menu entry.
  int id;
  std::string text;
  int value;
  // EXPECT_EQ on vectors of Posted needs this comparison.
  bool operator==(const Posted& other) const
  {
    return id == other.id && text == other.text && value == other.value;
  }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Posted.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Posted& posted, std::ostream* out)
{
  *out << "{" << posted.id << ", \"" << posted.text << "\", " << posted.value << "}";
}

// A list whose column menu and pointer the test plays: the menu records
// its entries and place and runs what the test hands it while "open".
class CPlayedList : public CComponentListBox
{
 public:
  using CComponentListBox::CComponentListBox;
  using CComponentListBox::m_HoverTimer;
  using CComponentListBox::OnKeyDown;
  using CComponentListBox::OnMenu;
  using CComponentListBox::OnMouseDown;
  using CComponentListBox::OnMouseOver;
  using CComponentListBox::OnTimer;

  // Holds the ids of the menu opened last. Nothing empties it between clicks, so a test that
  // expects no further menu clears it first.
  std::vector<int> m_MenuIds;
  wxPoint m_MenuAt;
  // Runs inside ShowColumnMenu, while the list is still in the click that opened the menu. Left
  // unset, the menu closes with nothing chosen.
  std::function<void()> m_WhileMenuOpen;
  // Given in the list's client coordinates, as In() returns them.
  wxPoint m_Pointer;

 protected:
  // Takes the place of a popup that would wait for a user. The ids are copied out and the menu
  // itself is not kept, as it is only borrowed for the call.
  void ShowColumnMenu(wxMenu& menu, const wxPoint& at) override
  {
    m_MenuIds.clear();
    for (const wxMenuItem* item : menu.GetMenuItems())
      m_MenuIds.push_back(item->IsSeparator() ? wxID_SEPARATOR : item->GetId());
    m_MenuAt = at;
    if (m_WhileMenuOpen)
      m_WhileMenuOpen();
  }
  wxPoint PointerPosition() const override { return m_Pointer; }
};

// The defaults let a plain event be written as uid, summary and start alone, such as the meeting
// in StartRows.
struct RowFields
{
  const char* uid;
  const char* summary;
  wxDateTime start;
  int status = ListBoxComponent::c_NoStatus;
  std::vector<const char*> categories = {};
  wxDateTime alarm = wxDefaultDateTime;  // the next alarm of its one alarm
};

// Each row is a separate heap object, so a pointer to one stays good when the rows are moved into
// the list. The sub-task test relies on that.
CListBoxComponentRows Rows(const std::vector<RowFields>& fields)
{
  CListBoxComponentRows rows;
  for (const RowFields& field : fields)
  {
    auto row = std::make_unique<ListBoxComponent>();
    row->m_Guid = field.uid;
    row->m_Summary = field.summary;
    row->m_Start = field.start;
    row->m_Status = field.status;
    row->m_Frequency = ListBoxComponent::c_NoRecurrence;
    row->m_Calendars.Add(L"Home");
    for (const char* category : field.categories)
      row->m_Categories.Add(wxString::FromUTF8(category));
    // The completed time is what brings "Reset completed time" into the status menu, and its date
    // appears in the tooltip as "Completed (2026-06-09)".
    if (field.status == ICAL_STATUS_COMPLETED)
      row->m_Completed = June(9, 10);
    // A row without a valid alarm gets neither text nor time, so the two lists keep equal length.
    if (field.alarm.IsValid())
    {
      row->m_AlarmTexts.Add(L"15 minutes");
      row->m_AlarmTimes.push_back(field.alarm);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Lunch, a completed task and a meeting, in start order, in a list that
// fills a frame; the frame records what reaches it.
struct ListInput : testing::Test
{
  void SetUp() override
  {
    // Gives the clock the same present that the window-free tests pass in as an argument.
    CClock::Set(c_Now);
    m_Frame = new wxFrame(nullptr, wxID_ANY, L"Manager", wxDefaultPosition, wxSize(800, 400));
    // The frame is the parent and therefore owns the list; neither pointer is deleted by the
    // fixture.
    m_List = new CPlayedList(m_Frame, 1003);
    m_List->SetSize(m_Frame->GetClientSize());
    m_List->SetDateFormats(c_Formats);
    // Bound without an id, so commands of every id are recorded and an unexpected one makes a
    // comparison fail.
    m_Frame->Bind(wxEVT_CUSTOM_EVENT, [this](wxCommandEvent& event) {
      m_Posted.push_back({event.GetId(), event.GetString().ToStdString(), event.GetInt()});
    });
    m_Frame->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ++m_SelectionEvents; });
    m_List->SetListItems(StartRows(), false, MANAGER_SORT_START);
  }

  void TearDown() override
  {
    // The timer stops first, or it could fire while events are pumped below.
    m_List->m_HoverTimer.Stop();
    // Destroy only schedules the deletion of a top-level window. The pump that follows, whose
    // condition never holds, gives the event loop time to carry it out.
    m_Frame->Destroy();
    testing_seams::PumpUntil(50, [] { return false; });
  }

  // Tests address these rows by index: 0 is the lunch, with two tags and no status; 1 is the task,
  // with a status, a completed time and an alarm; 2 is the meeting, with none of these. Changing
  // the order or the fields changes what many tests click on.
  static CListBoxComponentRows StartRows()
  {
    return Rows({{"lunch", "Lunch", June(11, 12), ListBoxComponent::c_NoStatus, {"My Work", "Home"}},
                 {"task", "Report", June(12, 9), ICAL_STATUS_COMPLETED, {}, June(12, 8, 45)},
                 {"meet", "Meeting", June(13, 9)}});
  }

  // Delivers the queued commands, then hands them over and leaves m_Posted empty, so each call
  // reports only what came since the last one.
  std::vector<Posted> Flush()
  {
    wxTheApp->ProcessPendingEvents();
    return std::exchange(m_Posted, {});
  }

  // A point inside `zone` of shown row `index`, 6 pixels below its top.
  wxPoint In(int index, eManagerZone zone) const
  {
    // The widths are asked for this row, as rows differ in the columns they have. The point lies
    // one pixel right of the left edge because the edge itself is no zone. For a column the row
    // lacks, that point would fall into a neighbouring zone.
    const ManagerColumnWidths edges = m_List->CalculateItemWidths(static_cast<unsigned long>(index), true, nullptr);
    const int left = zone == MANAGER_ZONE_TEXT ? 0 : CComponentListInput::ZoneLeft(edges, zone);
    return wxPoint(left + 1, m_List->GetItemRect(static_cast<size_t>(index)).GetTop() + 6);
  }

  wxMouseEvent At(wxEventType type, const wxPoint& at) const
  {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetEventObject(m_List);
    return event;
  }

  // Calls the handler directly, so the toolkit's own selection does not run. The skipped flag
  // shows that a real click would go on to it.
  void Click(const wxPoint& at)
  {
    wxMouseEvent event = At(wxEVT_LEFT_DOWN, at);
    m_List->OnMouseDown(event);
    EXPECT_TRUE(event.GetSkipped()) << "the toolkit's selection must see every click";
  }

  // The list handles the choice before this returns, but the command it posts waits for Flush.
  void Choose(int id)
  {
    wxCommandEvent choice(wxEVT_MENU, id);
    m_List->ProcessWindowEvent(choice);
  }

  // Lists the uids in display order, after search and sort.
  std::vector<std::string> Shown() const
  {
    std::vector<std::string> uids;
    for (size_t i = 0; i < m_List->GetItemCount(); ++i)
      uids.push_back(m_List->GetItemGuid(i).ToStdString());
    return uids;
  }

  wxFrame* m_Frame = nullptr;
  CPlayedList* m_List = nullptr;
  std::vector<Posted> m_Posted;
  int m_SelectionEvents = 0;
};

TEST_F(ListInput, KeysPostEditAndDeleteAndControlASelectsEveryRow)
{
  // Edit and delete carry no uid, so the receiver has to look at the list's selection. A without
  // Control must do nothing, and Control+A selects all three rows.
  struct Case
  {
    const char* name;
    int key;
    bool control;
    std::vector<Posted> posted;
    size_t selected;
  } const cases[] = {
      {"Return", WXK_RETURN, false, {{CUSTOM_EVENT_MANAGER_EDIT, "", 0}}, 0},
      {"Delete", WXK_DELETE, false, {{CUSTOM_EVENT_MANAGER_DELETE, "", 0}}, 0},
      {"KeypadEnter", WXK_NUMPAD_ENTER, false, {{CUSTOM_EVENT_MANAGER_EDIT, "", 0}}, 0},
      {"KeypadDelete", WXK_NUMPAD_DELETE, false, {{CUSTOM_EVENT_MANAGER_DELETE, "", 0}}, 0},
      {"AAlone", 'A', false, {}, 0},
      {"ControlA", 'A', true, {}, 3},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Clears what the case before selected, so that the counts below belong to this key alone.
    m_List->DeselectAll();
    m_SelectionEvents = 0;
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = c.key;
    key.SetControlDown(c.control);
    m_List->OnKeyDown(key);
    EXPECT_TRUE(key.GetSkipped());
    EXPECT_EQ(c.posted, Flush());
    EXPECT_EQ(c.selected, m_List->GetSelectedCount());
    // The manager counts the selection by the list's selection event.
    EXPECT_EQ(c.selected ? 1 : 0, m_SelectionEvents);
  }
}

TEST_F(ListInput, ACategoryTagPostsItsSearchAsShown)
{
  std::vector<int> tagEnds;
  const ManagerColumnWidths edges = m_List->CalculateItemWidths(0, true, &tagEnds);
  ASSERT_EQ(2u, tagEnds.size());
  const int top = m_List->GetItemRect(0).GetTop() + 6;
  // The tags start at the right edge of the recurrence column, and tagEnds counts from there.
  const int tags = edges[MANAGER_COLUMN_RECURRENCE];
  Click(wxPoint(tags + 1, top));
  Click(wxPoint(tags + tagEnds[0] - 1, top));  // in the gap after the first tag
  Click(wxPoint(tags + tagEnds[0] + 1, top));
  Click(wxPoint(tags + tagEnds[1] + 1, top));  // beyond the last gap
  // Four clicks give three commands: the gap counts as part of "My Work", and the click past the
  // last gap posts nothing. The space in the name is passed on unquoted.
  EXPECT_EQ((std::vector<Posted>{{CUSTOM_EVENT_MANAGER_FILTER, "category:My Work", 0},
                                 {CUSTOM_EVENT_MANAGER_FILTER, "category:My Work", 0},
                                 {CUSTOM_EVENT_MANAGER_FILTER, "category:Home", 0}}),
            Flush());
  EXPECT_TRUE(m_List->m_MenuIds.empty());
}

// The toolkit's own path: a real click reaches the list's handler before
// its selection, and the queued command reaches the parent.
TEST_F(ListInput, ARealClickOnATagPostsItsSearchAndSelectsTheRow)
{
  m_Frame->Show();
  m_Frame->Raise();
  testing_seams::PumpUntil(300, [] { return false; });
  std::vector<int> tagEnds;
  const ManagerColumnWidths edges = m_List->CalculateItemWidths(0, true, &tagEnds);
  ASSERT_FALSE(tagEnds.empty());
  // Half of the first tag's end lies well inside that tag, away from both edges.
  const wxPoint tag(edges[MANAGER_COLUMN_RECURRENCE] + tagEnds[0] / 2, m_List->GetItemRect(0).GetTop() + 6);
  // A busy machine maps the frame late, and a click before that lands on
  // the desktop: click again, at the position the frame has by then,
  // until one arrives.
  wxUIActionSimulator mouse;
  // The loop ends as soon as one click has arrived, which is why exactly one command is expected
  // afterwards.
  for (int attempt = 0; attempt < 8 && m_Posted.empty(); ++attempt)
  {
    mouse.MouseMove(m_List->ClientToScreen(tag));
    mouse.MouseClick();
    testing_seams::PumpUntil(1500, [&] { return !m_Posted.empty(); });
  }
  ASSERT_FALSE(m_Posted.empty());
  EXPECT_EQ((std::vector<Posted>{{CUSTOM_EVENT_MANAGER_FILTER, "category:My Work", 0}}), Flush());
  // The row is selected only if the list's handler lets the click through to the toolkit.
  EXPECT_EQ(wxArrayString(1, L"lunch"), m_List->GetSelectedItemGuids());
}

TEST_F(ListInput, AFilterEntryPostsItsSearch)
{
  Click(In(1, MANAGER_ZONE_STATUS));
  // The menu has already closed by now, so this also shows that a choice arriving after it still
  // works.
  Choose(ID_MANAGER_STATUS_NEEDS_ACTION);
  // An id of the range that no menu offers leaves the search alone.
  Choose(1050);
  EXPECT_EQ((std::vector<Posted>{{CUSTOM_EVENT_MANAGER_FILTER, "status:Needs_Action", 0}}), Flush());
}

TEST_F(ListInput, TheStatusMenuOpensBelowTheRowAtTheColumnsLeftEdge)
{
  Click(In(1, MANAGER_ZONE_STATUS));
  EXPECT_EQ((std::vector<int>{1040, 1038, 1039, 1041, wxID_SEPARATOR, 1042}), m_List->m_MenuIds);
  const ManagerColumnWidths edges = m_List->CalculateItemWidths(1, true, nullptr);
  // The right edge of the text column is the left edge of the status column, and the menu opens 30
  // pixels below the top of the row.
  EXPECT_EQ(wxPoint(edges[MANAGER_COLUMN_TEXT], m_List->GetItemRect(1).GetTop() + 30), m_List->m_MenuAt);
  // The events have no status column: a click there is in the text block.
  m_List->m_MenuIds.clear();
  Click(In(0, MANAGER_ZONE_TEXT));
  EXPECT_TRUE(m_List->m_MenuIds.empty());
  EXPECT_TRUE(Flush().empty());
}

// The manager builds its rows anew on a change notice, which may arrive
// while a column menu is open: the entry chosen acts on the row the menu
// was opened on, or on nothing when that row went.
TEST_F(ListInput, AMenuActsOnItsRowWhateverRefreshCameBetween)
{
  struct Case
  {
    const char* name;
    std::function<CListBoxComponentRows()> refreshed;  // null: no refresh
    std::vector<Posted> posted;
  } const cases[] = {
      {"NoRefresh", nullptr, {{CUSTOM_EVENT_MANAGER_RESET_STATUS, "task", ID_MANAGER_RESET_COMPLETED}}},
      // A new first row puts the lunch where the task was.
      {"RowsMoved",
       [] {
         return Rows({{"early", "Early", June(10, 8)},
                      {"lunch", "Lunch", June(11, 12)},
                      {"task", "Report", June(12, 9), ICAL_STATUS_COMPLETED}});
       },
       {{CUSTOM_EVENT_MANAGER_RESET_STATUS, "task", ID_MANAGER_RESET_COMPLETED}}},
      {"RowGone", [] { return Rows({{"lunch", "Lunch", June(11, 12)}, {"meet", "Meeting", June(13, 9)}}); }, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Undoes the refresh of the case before, so the task is at index 1 again for the click.
    m_List->SetListItems(StartRows(), false, MANAGER_SORT_START);
    // The refresh and the choice both happen while the click on row 1 is still being handled. In
    // RowsMoved the task goes from index 1 to 2 and the lunch takes its place, so a remembered
    // index would reset the lunch; the uid still finds the task.
    m_List->m_WhileMenuOpen = [&] {
      // A std::function made from nullptr is empty and tests false.
      if (c.refreshed)
        m_List->SetListItems(c.refreshed(), true, MANAGER_SORT_START);
      Choose(ID_MANAGER_RESET_COMPLETED);
    };
    Click(In(1, MANAGER_ZONE_STATUS));
    EXPECT_EQ(c.posted, Flush());
  }
}

TEST_F(ListInput, AlarmEntriesCarryTheRowAndTheirId)
{
  Click(In(1, MANAGER_ZONE_ALARM));
  EXPECT_EQ((std::vector<int>{1031, 1036, 1032, 1033, wxID_SEPARATOR, 1037}), m_List->m_MenuIds);
  // The task has no snooze or dismissal, so its menu offers only 1037 of these. The other two ids
  // are posted all the same: the handler goes by the row the menu was opened on, not by the
  // entries it held.
  for (int id : {ID_MANAGER_RESET_SNOOZE, ID_MANAGER_RESET_DISMISS, ID_MANAGER_DISMISS_NEXT})
    Choose(id);
  EXPECT_EQ((std::vector<Posted>{{CUSTOM_EVENT_MANAGER_RESET_ALARM, "task", 1034},
                                 {CUSTOM_EVENT_MANAGER_RESET_ALARM, "task", 1035},
                                 {CUSTOM_EVENT_MANAGER_RESET_ALARM, "task", 1037}}),
            Flush());
}

// Both reset commands need the row of an earlier menu, and in a new list there is none.
TEST_F(ListInput, NoMenuOpenedYetActsOnNothing)
{
  Choose(ID_MANAGER_RESET_COMPLETED);
  Choose(ID_MANAGER_RESET_SNOOZE);
  EXPECT_TRUE(Flush().empty());
}

TEST_F(ListInput, OnlyANewPointerPositionRestartsTheHoverTimer)
{
  const wxPoint status = In(1, MANAGER_ZONE_STATUS);
  wxMouseEvent move = At(wxEVT_MOTION, status);
  m_List->OnMouseOver(move);
  EXPECT_TRUE(m_List->m_HoverTimer.IsRunning());
  EXPECT_EQ(wxCURSOR_HAND, m_List->GetPointerCursor());
  // Stopping the timer makes a restart visible: the same position again must leave it stopped, and
  // the move to the text block must start it.
  m_List->m_HoverTimer.Stop();
  m_List->OnMouseOver(move);
  EXPECT_FALSE(m_List->m_HoverTimer.IsRunning());
  wxMouseEvent text = At(wxEVT_MOTION, In(1, MANAGER_ZONE_TEXT));
  m_List->OnMouseOver(text);
  EXPECT_TRUE(m_List->m_HoverTimer.IsRunning());
  EXPECT_EQ(wxCURSOR_ARROW, m_List->GetPointerCursor());
}

TEST_F(ListInput, TheTooltipExplainsWhatThePointerRestsOnWhenTheTimerFires)
{
  struct Case
  {
    const char* name;
    wxPoint pointer;
    const wchar_t* tip;
  } const cases[] = {
      {"TextBlock", In(0, MANAGER_ZONE_TEXT), L"Lunch\n12:00 2026-06-11   [Home]"},
      {"Status", In(1, MANAGER_ZONE_STATUS), L"Completed (2026-06-09)"},
      {"Categories", In(0, MANAGER_ZONE_CATEGORIES), L""},
      {"BelowTheRows", wxPoint(20, 390), L""},
      {"AboveTheList", wxPoint(20, -3), L""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The old text shows that the timer replaces the tooltip, and removes it where there is
    // nothing to explain.
    m_List->SetToolTip(L"stale");
    m_List->m_Pointer = c.pointer;
    // The handler is called with a timer event made here, so the test does not wait for the hover
    // delay. The position comes from m_Pointer at that moment, not from an earlier mouse event.
    wxTimerEvent fired(m_List->m_HoverTimer);
    m_List->OnTimer(fired);
    EXPECT_EQ(c.tip, m_List->GetToolTipText());
  }
}

// Regression: a tooltip left up over a row went on telling of that row
// after a sort had put another one under the resting pointer.
TEST_F(ListInput, ATooltipUpTellsOfTheRowUnderThePointerAfterTheRowsChange)
{
  // Apart from Cleared, every change below brings the meeting to row 0, under a pointer that has
  // not moved.
  const wchar_t* const meeting = L"Meeting\n09:00 2026-06-13   [Home]";
  struct Case
  {
    const char* name;
    std::function<void(CPlayedList&)> change;
    const wchar_t* tip;
  } const cases[] = {
      {"Sort", [](CPlayedList& list) { list.SortList(-MANAGER_SORT_START); }, meeting},
      {"Search", [](CPlayedList& list) { list.SetFilter(L"meet"); }, meeting},
      {"RowsRemoved", [](CPlayedList& list) { list.RemoveRows({L"lunch", L"task"}); }, meeting},
      {"NewRows",
       [](CPlayedList& list) { list.SetListItems(Rows({{"meet", "Meeting", June(13, 9)}}), true, MANAGER_SORT_START); },
       meeting},
      {"Cleared", [](CPlayedList& list) { list.ClearItems(); }, L""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // This must also end the search left by the Search case, or the lunch would not be back in row
    // 0 for the check below.
    m_List->SetListItems(StartRows(), false, MANAGER_SORT_START);
    m_List->m_Pointer = In(0, MANAGER_ZONE_TEXT);
    wxTimerEvent fired(m_List->m_HoverTimer);
    m_List->OnTimer(fired);
    ASSERT_EQ(L"Lunch\n12:00 2026-06-11   [Home]", m_List->GetToolTipText());
    c.change(*m_List);
    EXPECT_EQ(c.tip, m_List->GetToolTipText());
  }
  // Without one up, none comes before the pointer rests.
  m_List->SetListItems(StartRows(), false, MANAGER_SORT_START);
  // An empty tooltip counts as none being up, so the sort has nothing to bring up to date.
  m_List->SetToolTip(wxString());
  m_List->SortList(-MANAGER_SORT_START);
  EXPECT_EQ(L"", m_List->GetToolTipText());
}

// The manager takes the rows of deleted items out before their store's
// new rows come: sorts and searches until then must not bring them back.
TEST_F(ListInput, RemovedRowsStayOutAndTheOthersKeepTheirSelection)
{
  m_List->Select(1, true);  // the task
  m_List->Select(2, true);  // the meeting
  // A uid that is not in the list is passed over. The meeting moves from index 2 to 1, and its
  // selection has to move with it.
  m_List->RemoveRows({L"task", L"gone before"});
  EXPECT_EQ((std::vector<std::string>{"lunch", "meet"}), Shown());
  EXPECT_EQ(wxArrayString(1, L"meet"), m_List->GetSelectedItemGuids());
  m_List->SortList(-MANAGER_SORT_START);
  EXPECT_EQ((std::vector<std::string>{"meet", "lunch"}), Shown());
  // Both remaining rows match, through their calendar Home, so this search would show the task
  // again if it were still held somewhere.
  m_List->SetFilter(L"e");
  EXPECT_EQ((std::vector<std::string>{"meet", "lunch"}), Shown());
  EXPECT_EQ(wxArrayString(1, L"meet"), m_List->GetSelectedItemGuids());
  std::vector<std::string> all;
  for (const wxString& uid : m_List->GetAllItemGuids())
    all.push_back(uid.ToStdString());
  EXPECT_EQ((std::vector<std::string>{"meet", "lunch"}), all);
  // New rows of the store bring back whatever it holds.
  m_List->SetListItems(StartRows(), true, -MANAGER_SORT_START);
  EXPECT_EQ((std::vector<std::string>{"meet", "task", "lunch"}), Shown());
}

TEST_F(ListInput, ASearchKeepsTheSortOrderAndTheSelectedRows)
{
  m_List->Select(1, true);  // the task
  // The term ignores case and looks at categories only: all three rows have the calendar Home, but
  // just the lunch has it as a category. The selected task is hidden and so loses its selection.
  m_List->SetFilter(L"Category:home");
  EXPECT_EQ((std::vector<std::string>{"lunch"}), Shown());
  EXPECT_TRUE(m_List->GetSelectedItemGuids().IsEmpty());
  m_List->Select(0, true);
  // Free text: every row's calendar, Home, has an "e".
  m_List->SetFilter(L"e");
  EXPECT_EQ((std::vector<std::string>{"lunch", "task", "meet"}), Shown());
  // The task is shown again but stays unselected; only the lunch, which was visible throughout,
  // keeps its selection.
  EXPECT_EQ(wxArrayString(1, L"lunch"), m_List->GetSelectedItemGuids());
  m_List->Select(2, true);
  // The task moves into the lunch's selected place and must not become
  // selected there: a delete would take it.
  m_List->SetFilter(L"report");
  EXPECT_EQ((std::vector<std::string>{"task"}), Shown());
  EXPECT_TRUE(m_List->GetSelectedItemGuids().IsEmpty());
  m_List->SetFilter(L"e");
  m_List->SortList(-MANAGER_SORT_START);
  EXPECT_EQ((std::vector<std::string>{"meet", "task", "lunch"}), Shown());
}

TEST_F(ListInput, ASubTaskThatMatchesIsShownWithoutItsParent)
{
  CListBoxComponentRows rows = Rows({{"parent", "Move house", June(11, 9)}, {"child", "Pack books", June(11, 10)}});
  rows[1]->m_ParentGuid = L"parent";
  // A plain pointer to the row that rows[0] owns. Moving the container below moves the owners, not
  // the rows, so it stays valid.
  rows[1]->m_Parent = rows[0].get();
  rows[1]->m_Depth = 1;
  m_List->SetListItems(std::move(rows), false, MANAGER_SORT_START);
  // Only "Pack books" matches. The child is then the sole row, although its depth of 1 and its
  // parent link still describe a place below "Move house".
  m_List->SetFilter(L"summary:books");
  EXPECT_EQ((std::vector<std::string>{"child"}), Shown());
}
}  // namespace
