/*
 * Checks the rules that decide what the manager's commands act on: the UIDs a deletion takes, the
 * calendars a copy may go to, the calendar kinds that are online, the next sort value, and whether
 * a component stays in place on a move. The fixture puts a plugin manager and a store side by
 * side. Its tests add tasks, events or recording handlers to that store and then compare the
 * static rules with literal tables. Components are added first and flushed once before a rule
 * reads them. The online and sort rules need no store and run without the fixture.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "model/ManagerCommandRules.h"

namespace
{
std::vector<std::string> Strings(const wxArrayString& uids)
{
  std::vector<std::string> out;
  for (const wxString& uid : uids)
    out.push_back(uid.ToStdString());
  return out;
}

wxArrayString Uids(const std::vector<std::string>& uids)
{
  wxArrayString out;
  for (const std::string& uid : uids)
    out.Add(wxString::FromUTF8(uid));
  return out;
}

class ManagerCommandRulesTest : public testing::Test
{
 protected:
  void SetUp() override
  {
    // The plugins are scanned and handed to the store before a test adopts its first handler,
    // because a handler here carries only a kind name and the rules go by what that kind can do.
    m_Plugins.RescanPlugins();
    m_Store.SetPluginManager(&m_Plugins);
  }

  void AddTask(const std::string& uid, const std::string& parent)
  {
    std::vector<std::string> lines{"UID:" + uid, "SUMMARY:" + uid};
    // A top-level task gets no RELATED-TO line at all, rather than an empty one.
    if (!parent.empty())
      lines.push_back("RELATED-TO:" + parent);
    m_Store.AddComponent(ParseComponent("VTODO", lines), CHandlerArray(), CCalendarManager::MODE_MERGE);
  }
  void Flush()
  {
    bool allWritten = true;
    m_Store.FlushComponents(allWritten);
  }
  // The store takes ownership of the handler. The raw pointer returned is for naming the calendar
  // when an event is added, and must not be deleted.
  CCalendarHandler* Calendar(const wxString& id, const wxString& kind, bool enabled = true, bool readOnly = false)
  {
    auto handler = std::make_unique<CRecordingHandler>(id);
    handler->m_KindName = kind;
    handler->m_Enabled = enabled;
    handler->m_ReadOnly = readOnly;
    return m_Store.AdoptHandler(std::move(handler));
  }

  // Declared before the store, so it is destroyed after it; the store is given a pointer to this
  // object.
  CPluginManager m_Plugins;
  CCalendarManager m_Store;
};

TEST_F(ManagerCommandRulesTest, DeletionTakesEverySubTaskOnceAndStopsAtRings)
{
  // top > mid > leaf, and a ring ring1 <-> ring2 beside them.
  AddTask("top", "");
  AddTask("mid", "top");
  AddTask("leaf", "mid");
  AddTask("other", "");
  // ring1 names a parent that is only added on the next line, so the links can't depend on the
  // order of adding.
  AddTask("ring1", "ring2");
  AddTask("ring2", "ring1");
  AddTask("self", "self");
  Flush();
  struct Row
  {
    const char* name;
    std::vector<std::string> selected;
    // The order counts too: a selected UID is followed by its sub-tasks, and a UID already taken
    // is skipped. With mid and top selected, mid brings leaf, then top adds only itself.
    std::vector<std::string> expected;
  } rows[] = {
      {"a parent takes every depth", {"top"}, {"top", "mid", "leaf"}},
      {"a selected sub-task of a selected parent once", {"top", "leaf"}, {"top", "mid", "leaf"}},
      {"a child selected before its parent", {"mid", "top"}, {"mid", "leaf", "top"}},
      {"a ring ends", {"ring1"}, {"ring1", "ring2"}},
      {"both ends of a ring", {"ring1", "ring2"}, {"ring1", "ring2"}},
      {"a task its own parent", {"self"}, {"self"}},
      {"a UID selected twice", {"other", "other"}, {"other"}},
      {"an unknown UID stays for the store to report", {"gone"}, {"gone"}},
      {"nothing selected", {}, {}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, Strings(CManagerCommandRules::DeletionSet(m_Store, Uids(row.selected))));
  }
}

TEST_F(ManagerCommandRulesTest, TargetsAreWritableCalendarsOfTheKindInSettingsOrder)
{
  Calendar(L"Home", L"iCalendar Format");
  Calendar(L"Off", L"iCalendar Format", false);
  Calendar(L"Locked", L"iCalendar Format", true, true);
  Calendar(L"Mail", L"Google Calendar (v3)");  // events only
  Calendar(L"Chores", L"Toodledo");             // tasks only
  Calendar(L"Sheet", L"Comma Separated Values");  // no writing at all
  Calendar(L"Work", L"CalDAV Calendar");
  // The order differs from the order of creation, so a result that followed the store would fail.
  // "Missing" has no handler and has to drop out.
  const wxArrayString order = Uids({"Work", "Sheet", "Chores", "Mail", "Locked", "Off", "Home", "Missing"});
  // For events, Sheet, Chores, Locked, Off and Missing fall away. Asking for tasks below swaps
  // Mail for Chores.
  EXPECT_EQ((std::vector<std::string>{"Work", "Mail", "Home"}),
            Strings(CManagerCommandRules::CopyTargets(m_Store, order, false)));
  EXPECT_EQ((std::vector<std::string>{"Work", "Chores", "Home"}),
            Strings(CManagerCommandRules::CopyTargets(m_Store, order, true)));
}

TEST(ManagerCommandRules, EveryKindASyncThreadServesCountsAsOnline)
{
  struct Row
  {
    const wchar_t* kind;
    bool online;
  } rows[] = {
      {L"iCalendar Format", false},       {L"Comma Separated Values", false}, {L"Mac iCal", false},
      {L"Network Shared Calendar", true}, {L"CalDAV Calendar", true},         {L"Google Calendar (v3)", true},
      {L"Google Tasks", true},            {L"Remember The Milk", true},       {L"Toodledo", true},
      {L"Outlook.com", true},
  };
  CPluginManager plugins;
  plugins.RescanPlugins();
  // Ties the table to the plugins: a kind added to the scan fails here until it gets a row that
  // says whether it is online.
  ASSERT_EQ(std::size(rows), plugins.GetPlugins().size());
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.kind).ToStdString());
    EXPECT_NE(nullptr, plugins.FindPlugin(row.kind));
    EXPECT_EQ(row.online, CManagerCommandRules::IsOnlineKind(row.kind));
  }
}

// The sign of a sort value is the direction and its magnitude the column. 0 is an ascending value
// that negation can't turn round, so its reverse is -1.
TEST(ManagerCommandRules, SortValueKeepsItsDirectionAndReverses)
{
  struct Row
  {
    const char* name;
    int current;
    int key;  // 0: reverse
    int expected;
  } rows[] = {
      {"ascending picks a key", 3, 4, 4},
      {"descending picks a key", -3, 4, -4},
      {"reverse ascending", 3, 0, -3},
      {"reverse descending", -4, 0, 4},
      {"reverse the start time's 0", 0, 0, -1},
      {"0 picks a key ascending", 0, 9, 9},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, row.key ? CManagerCommandRules::SortValueForKey(row.current, row.key)
                                    : CManagerCommandRules::ReversedSortValue(row.current));
  }
}

TEST_F(ManagerCommandRulesTest, AMoveCopiesWhatItsFirstCalendarOrItsMarkKeepsInPlace)
{
  CCalendarHandler* locked = Calendar(L"Locked", L"iCalendar Format", true, true);
  CCalendarHandler* home = Calendar(L"Home", L"iCalendar Format");
  // The order of the two handlers is what the cases vary: the same locked calendar keeps an event
  // in place when it comes first, but not when it comes second. A null second puts the event in
  // one calendar only.
  const auto add = [&](const std::string& uid, CCalendarHandler* first, CCalendarHandler* second,
                       const std::string& extra) {
    std::vector<std::string> lines{"UID:" + uid, "DTSTART:20260101T100000"};
    if (!extra.empty())
      lines.push_back(extra);
    CHandlerArray handlers;
    handlers.Add(first);
    if (second)
      handlers.Add(second);
    m_Store.AddComponent(ParseComponent("VEVENT", lines), handlers, CCalendarManager::MODE_MERGE);
  };
  add("plain", home, nullptr, "");
  add("first-locked", locked, home, "");
  add("second-locked", home, locked, "");
  add("marked", home, nullptr, "X-PLUMETRA-READONLY:1");
  Flush();
  EXPECT_FALSE(CManagerCommandRules::StaysForMove(m_Store.GetComponent(L"plain")));
  EXPECT_TRUE(CManagerCommandRules::StaysForMove(m_Store.GetComponent(L"first-locked")));
  EXPECT_FALSE(CManagerCommandRules::StaysForMove(m_Store.GetComponent(L"second-locked")));
  EXPECT_TRUE(CManagerCommandRules::StaysForMove(m_Store.GetComponent(L"marked")));
  // A UID without a component yields null, which counts as nothing to keep.
  EXPECT_FALSE(CManagerCommandRules::StaysForMove(nullptr));
}
}  // namespace
