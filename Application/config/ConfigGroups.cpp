/*
 * Reads the bounded length of a numbered list, and gathers the names of the current group's
 * subgroups or entries into an array, so that callers may change the store's path while they go
 * through them.
 */
#include "config/ConfigGroups.h"

#include <wx/config.h>

#include "config/ConfigStore.h"
#include "util/Log.h"

namespace config_groups
{
namespace
{
wxArrayString Children(wxConfigBase* store, bool groups)
{
  wxArrayString names;
  wxString name;
  long cookie = 0;
  bool more = groups ? store->GetFirstGroup(name, cookie) : store->GetFirstEntry(name, cookie);
  for (; more; more = groups ? store->GetNextGroup(name, cookie) : store->GetNextEntry(name, cookie))
    names.Add(name);
  return names;
}
}  // namespace

int ReadCount(wxConfigBase* store, const wchar_t* section)
{
  int count = 0;
  // A missing or unreadable "Count" leaves 0. A negative one is passed on, and callers counting
  // from 1 then do nothing.
  config_store::ReadValue(store, L"Count", count);
  if (count > c_MaxListCount)
  {
    CLog::WarningArgs(L"CConfig::Load(): \"%s\" claims %i entries; only the first %i are read", section,
                      count, c_MaxListCount);
    count = c_MaxListCount;
  }
  return count;
}

wxArrayString SubGroups(wxConfigBase* store)
{
  return Children(store, true);
}

wxArrayString Entries(wxConfigBase* store)
{
  return Children(store, false);
}
}  // namespace config_groups
