// CTaskManager: which tasks have their sub-task tree collapsed, by task UID,
// kept in memory and in "taskstates.ini" in the configuration directory
// (every change is written at once). A UID without an entry is expanded.
// Owned by the application object; GUI thread only.
#pragma once

#include <memory>

#include <wx/string.h>

#include "util/Collections.h"

class wxFileConfig;

class CTaskManager
{
public:
  CTaskManager();
  virtual ~CTaskManager();

  CTaskManager(const CTaskManager&) = delete;
  CTaskManager& operator=(const CTaskManager&) = delete;

  // Closes the file; the map is kept.
  void Clear();
  // Reads "taskstates.ini"; entries of the file overwrite those in memory.
  // Must run before the first change.
  void ReloadTaskStates();

  bool AreSubtasksCollapsed(const wxString& uid);
  void CollapseSubtasks(const wxString& uid);
  void ExpandSubtasks(const wxString& uid);
  void WriteTaskStatus(const wxString& uid, bool collapsed);

  CBooleanMap m_TaskStates;
  std::unique_ptr<wxFileConfig> m_Config;  // null before the first reload
};
