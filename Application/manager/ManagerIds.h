// The manager window's window, menu and command ids, shared by the files
// that build the window and handle its commands. The same number may mean
// a menu entry and a custom event (2009, 2014, 2017, 2018): the event type
// tells them apart.
#pragma once

namespace manager_ids
{
enum
{
  ID_TAB_EVENTS = 100,
  ID_TAB_TASKS = 101,
  ID_CLEAR_SEARCH = 102,
  ID_PLACEHOLDER = 1000,
  ID_TAB_AREA = 1001,
  ID_TOOL_PANEL = 1002,
  ID_LIST = 1003,
  ID_DETAILS = 1004,
  ID_DELETE = 1006,
  ID_EDIT = 1007,
  ID_NEW = 1010,
  ID_COPY = 1011,
  ID_MOVE = 1012,
  ID_CHANGE_FIELDS = 1013,
  ID_SORT = 1017,
  ID_SEARCH = 2002,
  ID_CLOSE = 2004,
  ID_PRINT = 2005,
  ID_BACKUP = 2008,
  ID_RESTORE = 2009,
  ID_SHOW_DESCRIPTIONS = 2014,
  ID_SELECT_ALL = 2016,
  ID_SELECT_NONE = 2017,
  ID_SELECT_TOGGLE = 2018,
  ID_SELECT_DUPLICATES = 2019,
  // The Import and Export entries have ranges of their own, so no number
  // of calendar kinds can reach another command's id.
  ID_IMPORT_FIRST = 6000,
  ID_EXPORT_FIRST = 7000,
  ID_FILE_RANGE = 1000,  // entries per range at most
  ID_OK = 5100,
  // The sort menu: key n is 1020 + n.
  ID_SORT_REVERSE = 1018,
  ID_SORT_FIRST = 1020,
  ID_SORT_LAST = 1030,
  // The list's column menus, carried as the int of custom 2017 and 2018.
  COMMAND_RESET_SNOOZE = 1034,
  COMMAND_RESET_DISMISS = 1035,
  COMMAND_DISMISS_NEXT = 1037,
  COMMAND_RESET_COMPLETED = 1042
};
}  // namespace manager_ids
