// eTodoListSorting: the order keys of task lists, shared by the lists, the
// control window's menu context, the task editor and the options dialog.
#pragma once

enum eTodoListSorting
{
  TODO_SORT_ALPHABETICAL = 0,
  TODO_SORT_CATEGORY = 1,
  TODO_SORT_DUE_DATE = 2,
  TODO_SORT_START_DATE = 3,
  TODO_SORT_STATUS = 4,
  TODO_SORT_PRIORITY = 5,
  TODO_SORT_LOCATION = 6,
  TODO_SORT_CALENDAR = 7,
  TODO_SORT_CUSTOM = 8,
  // No task list: with a date value the task editor presets start and due.
  TODO_SORT_NONE = 9
};
