#include "model/TaskManager.h"

#include <wx/fileconf.h>

CTaskManager::CTaskManager() = default;

CTaskManager::~CTaskManager() = default;

void CTaskManager::Clear()
{
  m_Config.reset();
}

// TODO: filled in with the task manager.
void CTaskManager::ReloadTaskStates()
{
  Clear();
}

bool CTaskManager::AreSubtasksCollapsed(const wxString& uid)
{
  auto found = m_TaskStates.find(uid);
  return found != m_TaskStates.end() && found->second;
}

void CTaskManager::CollapseSubtasks(const wxString& uid)
{
  WriteTaskStatus(uid, true);
}

void CTaskManager::ExpandSubtasks(const wxString& uid)
{
  WriteTaskStatus(uid, false);
}

// TODO: filled in with the task manager.
void CTaskManager::WriteTaskStatus(const wxString&, bool) {}
