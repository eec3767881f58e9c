/*
 * Remembers per task UID whether its sub-tasks are collapsed, answering from a map in memory and
 * passing changes on to an ini file. ReloadTaskStates opens the file, merges its entries into the
 * map and leaves the file open. Collapsing and expanding both go through WriteTaskStatus, which
 * changes the map first and then the file, so without an open file a change lives in memory only.
 */
#include "model/TaskManager.h"

#include <wx/fileconf.h>

#include "config/Config.h"
#include "util/AppPaths.h"
#include "util/LocalIni.h"
#include "util/Log.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"

namespace
{
const wchar_t* const c_Section = L"TaskStates";

// A whole integer (blanks around it allowed) other than 0 is collapsed;
// anything else, 0 included, is expanded.
bool ParseState(wxString text)
{
  text.Trim(true).Trim(false);
  long number = 0;
  return text.ToLong(&number) && number != 0;
}
}  // namespace

CTaskManager::CTaskManager() = default;

CTaskManager::~CTaskManager() = default;

void CTaskManager::Clear()
{
  m_Config.reset();
}

void CTaskManager::ReloadTaskStates()
{
  m_Config.reset();
  const wxString path = CAppPaths::Get(PATH_CONFIG) + L"taskstates.ini";
  CLog::MessageArgs(L"Task state file: %s", path);
  m_Config = CLocalIni::Open(path, CLocalIni::EXPAND_ENVIRONMENT);
  // Without the group there is nothing to read, but the file stays open so that later changes can
  // be written.
  if (!m_Config->HasGroup(c_Section))
    return;
  const CSettingsGroup section(*m_Config, c_Section);
  wxString key;
  long index = 0;
  for (bool more = m_Config->GetFirstEntry(key, index); more; more = m_Config->GetNextEntry(key, index))
  {
    wxString value;
    m_Config->Read(key, &value);
    m_TaskStates[CUtil::DecodeForIni(key)] = ParseState(value);
  }
}

bool CTaskManager::AreSubtasksCollapsed(const wxString& uid)
{
  // Unlike operator[], find adds no entry for a UID that is only asked about.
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

void CTaskManager::WriteTaskStatus(const wxString& uid, bool collapsed)
{
  m_TaskStates[uid] = collapsed;
  if (!m_Config)
    return;
  // A UID is outside data: as a key it must not step into or out of groups.
  wxString key;
  if (!CConfig::EncodeGroupName(uid, key))
  {
    CLog::WarningArgs(L"CTaskManager::WriteTaskStatus(): the task \"%s\" cannot be stored in the file", uid);
    return;
  }
  {
    const CSettingsGroup section(*m_Config, c_Section);
    // wxConfig stores a bool as 1 or 0, which ParseState reads back as collapsed or expanded.
    m_Config->Write(key, collapsed);
  }
  if (!m_Config->Flush())
    CLog::ErrorArgs(L"CTaskManager::WriteTaskStatus(): unable to write the task state file");
}
