// What a copy or move of the manager's items into one calendar writes, and
// when a moved item may leave the calendars it lies in.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ManagerCommandRules.h"
#include "model/SeriesParts.h"
#include "util/Util.h"

namespace
{
using TransferTexts = std::vector<std::string>;

TransferTexts TransferStrings(const wxArrayString& texts)
{
  TransferTexts out;
  for (const wxString& text : texts)
    out.push_back(text.ToStdString());
  return out;
}

// "uid:Cal1,Cal2" per item that leaves calendars.
TransferTexts ExitTexts(const std::vector<CalendarExit>& exits)
{
  TransferTexts out;
  for (const CalendarExit& exit : exits)
  {
    std::string text = exit.uid.ToStdString() + ":";
    for (size_t i = 0; i < exit.calendars.size(); ++i)
      text += (i ? "," : "") + exit.calendars[i].ToStdString();
    out.push_back(text);
  }
  return out;
}

// Home and Work are local files, Locked is a read-only local one, Dav an
// online calendar.
class ManagerTransfer : public testing::Test
{
 protected:
  void SetUp() override
  {
    m_Plugins.RescanPlugins();
    m_Store.SetPluginManager(&m_Plugins);
    m_Home = Calendar(L"Home", L"iCalendar Format");
    m_Work = Calendar(L"Work", L"iCalendar Format");
    m_Locked = Calendar(L"Locked", L"iCalendar Format");
    m_Locked->m_ReadOnly = true;
    m_Dav = Calendar(L"Dav", L"CalDAV Calendar");
    const std::string start = "DTSTART:20260105T100000";
    Add({"UID:plain", start}, {m_Home});
    Add({"UID:both", start}, {m_Home, m_Work});
    Add({"UID:work-only", start}, {m_Work});
    Add({"UID:locked", start}, {m_Locked});
    Add({"UID:series", start, "RRULE:FREQ=DAILY;COUNT=5"}, {m_Home});
    // A series with one occurrence moved: the store shows the occurrence as
    // an item of its own and marks both read-only.
    Add({"UID:shifted", start, "RRULE:FREQ=DAILY;COUNT=5"}, {m_Home});
    Add({"UID:shifted", "RECURRENCE-ID:20260107T100000", "DTSTART:20260107T150000"}, {m_Home});
    bool allWritten = true;
    m_Store.FlushComponents(allWritten);
  }

  CCalendarHandler* Calendar(const wxString& id, const wxString& kind)
  {
    auto handler = std::make_unique<CRecordingHandler>(id);
    handler->m_KindName = kind;
    return m_Store.AdoptHandler(std::move(handler));
  }
  void Add(const std::vector<std::string>& lines, std::vector<CCalendarHandler*> calendars)
  {
    CHandlerArray handlers;
    for (CCalendarHandler* calendar : calendars)
      handlers.Add(calendar);
    m_Store.AddComponent(ParseComponent("VEVENT", lines), handlers, CCalendarManager::MODE_MERGE);
  }
  CComponentArray Records(const TransferTexts& uids)
  {
    CComponentArray records;
    for (const std::string& uid : uids)
    {
      CalendarComponent* record = m_Store.GetComponent(wxString::FromUTF8(uid));
      EXPECT_NE(nullptr, record) << uid;
      if (record)
        records.Add(record);
    }
    return records;
  }

  CPluginManager m_Plugins;
  CCalendarManager m_Store;
  CCalendarHandler* m_Home = nullptr;
  CCalendarHandler* m_Work = nullptr;
  CCalendarHandler* m_Locked = nullptr;
  CCalendarHandler* m_Dav = nullptr;
};

TEST_F(ManagerTransfer, AMovedItemLeavesItsCalendarsOnlyAfterTheTargetWroteIt)
{
  const std::string occurrence = "shifted20260107T100000";
  ASSERT_NE(nullptr, m_Store.GetComponent(wxString::FromUTF8(occurrence)));
  struct Row
  {
    const char* name;
    bool move;
    const char* target;
    TransferTexts items;
    bool flushWrote;   // the flush's report of the first write
    bool targetSaved;  // the target's save, done in the background
    TransferTexts copy;
    TransferTexts moveNow;
    TransferTexts leaves;  // what the plan takes out of where after the first write
    TransferTexts kept;
    TransferTexts exits;  // what leaves once the target has reported
  } rows[] = {
      {"a copy leaves everything where it is", false, "Work", {"plain", "locked"}, true, true,
       {"plain", "locked"}, {}, {}, {}, {}},
      {"a move the target wrote", true, "Work", {"plain", "series"}, true, true,
       {"plain", "series"}, {}, {"plain:Home", "series:Home"}, {}, {"plain:Home", "series:Home"}},
      {"a move the target could not write", true, "Work", {"plain", "series"}, false, false,
       {"plain", "series"}, {}, {"plain:Home", "series:Home"}, {}, {}},
      {"a move whose flush went well but whose save failed", true, "Work", {"plain"}, true, false,
       {"plain"}, {}, {"plain:Home"}, {}, {}},
      {"a move whose save went well but whose flush failed a write", true, "Work", {"plain"}, false, true,
       {"plain"}, {}, {"plain:Home"}, {}, {}},
      {"items already in the target leave only their other calendars", true, "Work", {"both", "work-only"}, true,
       true, {"both", "work-only"}, {}, {"both:Home"}, {}, {"both:Home"}},
      {"a read-only source is copied and never left", true, "Work", {"locked", "plain"}, true, true,
       {"locked", "plain"}, {}, {"plain:Home"}, {"locked"}, {"plain:Home"}},
      {"a series with a moved occurrence stays, both copied", true, "Work", {"shifted", occurrence}, true, true,
       {"shifted", occurrence}, {}, {}, {"shifted", occurrence}, {}},
      {"a move online hands each item over once and moves it in that write", true, "Dav", {"plain", "locked"},
       true, true, {"locked"}, {"plain"}, {}, {"locked"}, {}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const TransferPlan plan =
        CManagerCommandRules::PlanTransfer(Records(row.items), *m_Store.FindHandler(row.target), row.move);
    EXPECT_EQ(row.copy, TransferStrings(plan.copy));
    EXPECT_EQ(row.moveNow, TransferStrings(plan.moveNow));
    EXPECT_EQ(row.leaves, ExitTexts(plan.moveAfter));
    EXPECT_EQ(row.kept, TransferStrings(plan.keptReadOnly));
    EXPECT_EQ(row.items.size(), plan.Count());
    EXPECT_EQ(std::string(row.target) != "Dav", plan.awaitTarget);
    EXPECT_EQ(row.exits, ExitTexts(CManagerCommandRules::ExitsAfterCopy(plan, row.flushWrote, row.targetSaved)));
  }
}
}  // namespace

namespace
{
TransferTexts Uids(const CComponentArray& records)
{
  TransferTexts out;
  for (CalendarComponent* record : records)
    out.push_back(CUtil::GetGUID(record->m_Component.get()).ToStdString());
  return out;
}
}  // namespace

// A copy handed over only the selected records: a moved occurrence went
// without its series, and a series without its moved occurrences.
TEST_F(ManagerTransfer, ASeriesTravelsWithItsMovedOccurrences)
{
  Add({"UID:shifted", "RECURRENCE-ID:20260109T100000", "DTSTART:20260109T080000"}, {m_Home});
  // Its UID reads like an occurrence of "shifted", but it is an item of its own.
  Add({"UID:shifted20260108T100000", "DTSTART:20260108T100000"}, {m_Home});
  bool allWritten = true;
  m_Store.FlushComponents(allWritten);
  const std::string first = "shifted20260107T100000", second = "shifted20260109T100000";
  const struct
  {
    const char* name;
    TransferTexts selected;
    TransferTexts handed;
  } rows[] = {
      {"a series brings its moved occurrences", {"shifted"}, {"shifted", first, second}},
      {"an occurrence brings its series and the other occurrences", {second}, {"shifted", second, first}},
      {"each once, in the order first met", {"plain", second, "shifted", first}, {"plain", "shifted", second, first}},
      {"a series without moved occurrences and a plain item stay alone", {"series", "plain"}, {"series", "plain"}},
      {"an item named like an occurrence", {"shifted20260108T100000"}, {"shifted20260108T100000"}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.handed, Uids(series_parts::WithWholeSeries(m_Store, Records(row.selected))));
  }
}
