// CSettingsGroup: enters a group of a settings store for the life of the
// object and puts the store back on the path it was on before, on every way
// out of the scope, also after the group was deleted meanwhile (which moves
// the store's path). Lives on the stack of the thread that uses the store.
#pragma once

#include <wx/string.h>

class wxConfigBase;

class CSettingsGroup
{
public:
  // `group` as wxConfigBase::SetPath takes it: relative to the current
  // path, or absolute when it starts with "/". A file store creates a
  // group it does not hold yet as it is entered; callers that must not make
  // one check HasGroup() first.
  CSettingsGroup(wxConfigBase& store, const wxString& group);
  ~CSettingsGroup();

  CSettingsGroup(const CSettingsGroup&) = delete;
  CSettingsGroup& operator=(const CSettingsGroup&) = delete;

private:
  wxConfigBase& m_Store;
  const wxString m_Previous;  // "" at the root
};
