/*
 * Opens the task editor on a double click and builds the list's context menu. Both start from a
 * hit test that tells apart a task, a row without one, and blank space. GetContextMenu assembles
 * the menu from AddTaskStatusMenu and AddSortMenus, ticking entries from the task's state and from
 * the settings for this skin and window. It also leaves the clicked task, group value and sort key
 * in the host's menu context, since the menu itself carries only command ids.
 */
#include "lists/ItemListTodo.h"

#include <libical/ical.h>
#include <wx/translation.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskManager.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/MenuContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

// A task row opens that task. A row without one passes its group value along with the primary sort
// key, and blank space passes the key alone. The event is reported as not handled in all three
// cases.
eEventResult CItemListTodo::OnLeftDoubleClick(wxMouseEvent& event)
{
  CWindowHost& host = Context().windows;
  const wxString key = SkinName() + L"::" + WindowName();
  const wxPoint point(event.m_x, event.m_y);
  CCalendarManager& calendars = GetCalendars();
  const eTodoListSorting primary = PrimaryKey();
  if (CItemGroupItem* row = HitTest(point))
  {
    CalendarComponent* task = !row->m_GUID.empty() ? calendars.GetComponent(row->m_GUID) : nullptr;
    if (task)
    {
      host.OpenTodoEditor(task, TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
    }
    else
    {
      // The editor gets a pointer to this local copy, which is valid only until the block ends.
      const wxVariant value = row->m_Value;
      host.OpenTodoEditor(nullptr, primary, &value, key, wxString());
    }
    return EVENT_NOT_HANDLED;
  }
  host.OpenTodoEditor(nullptr, primary, nullptr, key, wxString());
  return EVENT_NOT_HANDLED;
}

// Adds nothing when the task or its component is absent. A status other than the four offered
// leaves them all unticked.
void CItemListTodo::AddTaskStatusMenu(wxMenu* menu, CalendarComponent* task, CCalendarManager& calendars)
{
  if (!menu || !task || !task->m_Component)
    return;
  const int status = calendars.GetComponentStatus(task);
  // An in-progress task without a stored percentage counts as 0, so the 0% entry is ticked.
  int percent = 0;
  if (status == ICAL_STATUS_INPROCESS && !CUtil::GetProperty(task->m_Component.get(), ICAL_PERCENTCOMPLETE_PROPERTY, percent))
    percent = 0;
  wxMenuItem* needsAction = menu->AppendCheckItem(ID_STATUS_NEEDS_ACTION, _("Needs Action"));

  bool noPercent = false;
  // An empty handler list has to skip this: the starting value has all bits set and would wrongly
  // report the flag as supported.
  if (!task->m_Handlers.IsEmpty())
  {
    // Each handler's flags are ANDed in, so a bit survives only if every handler has it: 6 and 3
    // leave 2. Without a plugin manager the result is 0, and the percentages are shown.
    int flags = -1;
    CPluginManager* plugins = calendars.GetPluginManager();
    for (size_t i = 0; i < task->m_Handlers.GetCount(); ++i)
      flags &= plugins ? plugins->GetHandlerFlags(task->m_Handlers[i], true) : 0;
    noPercent = (flags & CCalendarHandler::SUPPORT_NO_PERCENT) != 0;
  }
  if (noPercent)
  {
    // Shares its id with the 0% entry of the submenu below; only one of the two forms is built.
    menu->AppendCheckItem(ID_STATUS_IN_PROGRESS, _("In Progress"))->Check(status == ICAL_STATUS_INPROCESS);
  }
  else
  {
    auto* percentages = new wxMenu();
    // Eleven entries from 0% to 100% take the ids from ID_STATUS_IN_PROGRESS up to that plus 10,
    // so no other command may use those.
    for (int n = 0; n <= 10; ++n)
    {
      wxMenuItem* item = percentages->AppendCheckItem(ID_STATUS_IN_PROGRESS + n, wxString::Format(L"%i%%", n * 10));
      // Integer division rounds down to a step: 47 gives 4 and ticks 40%.
      item->Check(status == ICAL_STATUS_INPROCESS && percent / 10 == n);
    }
    CContextMenu::AppendSubMenu(menu, _("In Progress"), wxString(), percentages);
  }
  wxMenuItem* completed = menu->AppendCheckItem(ID_STATUS_COMPLETED, _("Completed"));
  // Only a task with a recurrence rule can be completed up to the present.
  if (icalcomponent_get_first_property(task->m_Component.get(), ICAL_RRULE_PROPERTY))
  {
    const wxDateTime due = calendars.GetDueTime(task);
    // Offered when there is no due time or it is not in the future. Validity is tested first
    // because wxDateTime asserts when an invalid date is compared.
    if (!due.IsValid() || !(due > CClock::Now()))
      menu->AppendCheckItem(ID_STATUS_COMPLETED_TO_NOW, _("Completed to now"));
  }
  wxMenuItem* cancelled = menu->AppendCheckItem(ID_STATUS_CANCELLED, _("Cancelled"));
  completed->Check(status == ICAL_STATUS_COMPLETED);
  cancelled->Check(status == ICAL_STATUS_CANCELLED);
  needsAction->Check(status == ICAL_STATUS_NEEDSACTION);
}

// Returns the primary key it read, so that GetContextMenu records the same key the menu shows.
eTodoListSorting CItemListTodo::AddSortMenus(wxMenu* menu)
{
  CConfig& config = Context().settings;
  const wxString skin = SkinName(), window = WindowName();
  const eTodoListSorting primary =
      config.GetTodoListSorting(skin, window, true);
  const eTodoListSorting secondary =
      config.GetTodoListSorting(skin, window, false);
  const auto flag = [&](const CConfigSetting<bool> CConfig::*member) {
    return (config.*member).Get(skin, window);
  };
  const wxString labels[] = {_("Alphabetically"), _("By Category"), _("By Due Date"),
                             _("By Start Date"),  _("By Status"),   _("By Priority"),
                             _("By Location"),    _("By Calendar"), _("Custom")};
  auto* first = new wxMenu();
  auto* second = new wxMenu();
  // The command id is the base plus the key; the ticks and disabled entries below rely on the same
  // sum.
  for (int key = 0; key <= TODO_SORT_CUSTOM; ++key)
  {
    first->AppendCheckItem(ID_SORT_PRIMARY + key, labels[key]);
    second->AppendCheckItem(ID_SORT_SECONDARY + key, labels[key]);
  }
  first->AppendSeparator();
  first->AppendCheckItem(ID_REVERSE_PRIMARY, _("Reverse sorting"))->Check(flag(&CConfig::m_TodoListReversePrimarySorting));
  first->AppendCheckItem(ID_EMPTY_AT_TOP, _("Empty at top"))->Check(flag(&CConfig::m_TodoListEmptyAtTop));
  second->AppendSeparator();
  second->AppendCheckItem(ID_REVERSE_SECONDARY, _("Reverse sorting"))
      ->Check(flag(&CConfig::m_TodoListReverseSecondarySorting));
  // These primary orders leave no use for a second key, so its choices are greyed and none is
  // ticked. The reverse entry stays enabled.
  if (primary == TODO_SORT_ALPHABETICAL || primary == TODO_SORT_CUSTOM)
  {
    for (int key = 0; key <= TODO_SORT_CUSTOM; ++key)
      second->Enable(ID_SORT_SECONDARY + key, false);
  }
  else
  {
    // A secondary key equal to the primary is shown as alphabetical: with both set to category,
    // "Alphabetically" is ticked.
    const int shown = secondary == primary ? TODO_SORT_ALPHABETICAL : secondary;
    // A stored value outside the range would address an id that is not a sort entry.
    if (shown >= 0 && shown <= TODO_SORT_CUSTOM)
      second->Check(ID_SORT_SECONDARY + shown, true);
    // The primary key cannot be picked a second time.
    second->Enable(ID_SORT_SECONDARY + primary, false);
  }
  if (primary >= 0 && primary <= TODO_SORT_CUSTOM)
    first->Check(ID_SORT_PRIMARY + primary, true);
  CContextMenu::AppendSubMenu(menu, _("Primary sort order"), L"arrange.png", first);
  CContextMenu::AppendSubMenu(menu, _("Secondary sort order"), L"arrange.png", second);
  return primary;
}

// Returns a newly allocated menu and hands back the heading through title. The menu context may be
// null, so each write to it is guarded; the menu is built either way.
wxMenu* CItemListTodo::GetContextMenu(const wxPoint& point, wxString& title)
{
  CWindowHost& host = Context().windows;
  CMenuContext* context = host.GetMenuContext();
  if (context)
    context->m_MenuWindowKey = GetWindowKey();
  auto* menu = new CContextMenu(TooltipWindow());
  if (context)
  {
    context->m_MenuSkin = SkinName();
    context->m_MenuWindow = WindowName();
  }
  CCalendarManager& calendars = GetCalendars();
  // These stay empty when the click hits no row, and the entries further down are chosen or greyed
  // by them.
  wxVariant group;
  wxArrayString uids;
  CalendarComponent* task = nullptr;
  if (CItemGroupItem* row = HitTest(point))
  {
    group = row->m_Value;
    task = !row->m_GUID.empty() ? calendars.GetComponent(row->m_GUID) : nullptr;
    // A task without a component is treated as no task, so the code below can read the component
    // freely.
    if (task && !task->m_Component)
      task = nullptr;
    if (task)
    {
      uids.Add(CUtil::GetGUID(task->m_Component.get()));
      if (context)
        context->m_MenuComponents = uids;
      // Only a task with sub-tasks gets these two entries, and exactly one of them is enabled,
      // according to the current state.
      if (!calendars.GetSubTasks(task->m_Component.get(), false).IsEmpty())
      {
        const bool collapsed = GetTaskManager().AreSubtasksCollapsed(uids[0]);
        CContextMenu::AppendMenuItem(menu, ID_EXPAND, _("Expand"), L"expand.png", wxString(), false, nullptr)
            ->Enable(collapsed);
        CContextMenu::AppendMenuItem(menu, ID_COLLAPSE, _("Collapse"), L"collapse.png", wxString(), false, nullptr)
            ->Enable(!collapsed);
        menu->AppendSeparator();
      }
      AddTaskStatusMenu(menu, task, GetCalendars());
      menu->AppendSeparator();
    }
  }
  const eTodoListSorting primary = AddSortMenus(menu);
  if (context)
  {
    // Key and value belong together: a group value can be read only by the key the rows were
    // grouped by. A click on blank space stores a null value.
    context->m_MenuSorting = primary;
    context->m_MenuGroupValue = group;
  }
  menu->AppendSeparator();
  CContextMenu::AppendMenuItem(menu, ID_NEW_TASK, _("New task"), L"add.png", wxString(), false, nullptr);
  // Uses the same test that holds a dragged task at root level, so menu and dragging agree on
  // which tasks may have sub-tasks.
  if (task && FirstCalendarHasSubtasks(task))
    CContextMenu::AppendMenuItem(menu, ID_NEW_SUBTASK, _("New subtask"), L"add.png", wxString(), false, nullptr);
  // Edit and delete stay visible without a task, but greyed, as uids is filled only for a task
  // that was hit.
  CContextMenu::AppendMenuItem(menu, ID_EDIT_TASK, _("Edit task"), L"pencil.png", wxString(), false, nullptr)
      ->Enable(!uids.empty());
  CContextMenu::AppendMenuItem(menu, ID_DELETE_TASK, _("Delete task"), L"delete.png", wxString(), false, nullptr)
      ->Enable(!uids.empty());
  menu->AppendSeparator();
  CConfig& config = Context().settings;
  const wxString skin = SkinName(), window = WindowName();
  // Takes the setting as a member pointer, so each tick shows the value in force for this skin and
  // window.
  const auto check = [&](int id, const wxString& label, const CConfigSetting<bool> CConfig::*member) {
    menu->AppendCheckItem(id, label)->Check((config.*member).Get(skin, window));
  };
  check(ID_HIDE_COMPLETED, _("Hide completed tasks"), &CConfig::m_TodoListHideCompleted);
  check(ID_HIDE_CANCELED, _("Hide canceled tasks"), &CConfig::m_TodoListHideCanceled);
  check(ID_HIDE_COMING, _("Hide upcoming tasks"), &CConfig::m_TodoListHideComing);
  title = _("Todo list");
  return menu;
}
