// The task list tests' fixture: task calendars read from local files into
// one store, the list's settings and a pinned clock, with the helpers that
// read the rows and press, drag and release the pointer over a list.
#pragma once

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/image.h>

#include "TodoTestSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "model/CalendarComponent.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace todo_test
{
using Rows = std::vector<std::string>;

// The UIDs of the rows' tasks, "-" for a row of none (a header).
inline std::vector<std::string> RowTasks(const CItemListTodo& list)
{
  std::vector<std::string> uids;
  for (CalendarComponent* task : list.m_Components)
    uids.push_back(task ? CUtil::GetGUID(task->m_Component.get()).utf8_string() : "-");
  return uids;
}

// Every slot the task list has.
inline std::vector<unsigned long> AllSlots()
{
  std::vector<unsigned long> slots;
  for (unsigned long slot = 0; slot < CItemListTodo::ROW_KIND_COUNT; ++slot)
    slots.push_back(slot);
  return slots;
}

// Tuesday 17 February 2026, 10:30 in Berlin (the tests' default clock).
class TodoList : public testing::Test
{
 protected:
  void SetUp() override { testing_seams::Reset(); }
  void TearDown() override { CClock::Set(testing_seams::DefaultNow()); }

  CTaskCalendar& Calendar(const std::string& tasks, const wxString& id = L"local",
                          const wxString& kind = L"iCalendar Format")
  {
    m_Calendars.push_back(std::make_unique<CTaskCalendar>(m_Store.m_Store, id, tasks, kind));
    return *m_Calendars.back();
  }
  template <typename T>
  void Setting(CConfigSetting<T> CConfig::*member, T value)
  {
    (CConfig::Current()->*member).Set(L"Items", L"Todo List", value);
  }
  void Sorting(eTodoListSorting primary, eTodoListSorting secondary = TODO_SORT_ALPHABETICAL)
  {
    Setting(&CConfig::m_TodoListSorting, static_cast<int>(primary));
    Setting(&CConfig::m_TodoListSorting2, static_cast<int>(secondary));
  }
  icalcomponent* Live(const wxString& uid)
  {
    CalendarComponent* task = m_Store.m_Store.GetComponent(uid);
    return task ? task->m_Component.get() : nullptr;
  }
  // Every property of `kind` of a live task replaced by `lines`, as an
  // edit changes a task: a changed copy through the store, whose notice
  // names the task.
  void Replace(const wxString& uid, icalproperty_kind kind, const std::vector<const char*>& lines)
  {
    CalendarComponent* task = m_Store.m_Store.GetComponent(uid);
    ASSERT_TRUE(task);
    IcalComponentPtr copy(icalcomponent_new_clone(task->m_Component.get()));
    while (icalproperty* old = icalcomponent_get_first_property(copy.get(), kind))
    {
      icalcomponent_remove_property(copy.get(), old);
      icalproperty_free(old);
    }
    for (const char* line : lines)
      icalcomponent_add_property(copy.get(), icalproperty_new_from_string(line));
    ASSERT_TRUE(m_Store.m_Store.AddComponent(std::move(copy), task->m_Handlers, CCalendarManager::MODE_OVERWRITE));
    bool allWritten = true;
    m_Store.m_Store.FlushComponents(allWritten);
  }

  CTaskStore m_Store;
  CTodoHost m_Host;
  std::vector<std::unique_ptr<CTaskCalendar>> m_Calendars;
};

inline wxMouseEvent Mouse(wxEventType type, wxPoint point)
{
  wxMouseEvent event(type);
  event.m_x = point.x;
  event.m_y = point.y;
  return event;
}

// Press, move and draw (which places the drop), then release.
inline eEventResult Drag(CTodoListWindow& window, wxPoint from, wxPoint to)
{
  CItemListTodo& list = *window.m_List;
  wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, from);
  list.OnLeftDown(down);
  wxMouseEvent move = Mouse(wxEVT_MOTION, to);
  list.OnMouseMove(move);
  wxImage image(600, 800);
  image.InitAlpha();
  list.Draw(image, true);
  wxMouseEvent up = Mouse(wxEVT_LEFT_UP, to);
  return list.OnLeftUp(up);
}
}  // namespace todo_test
