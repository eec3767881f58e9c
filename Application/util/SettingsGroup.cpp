#include "util/SettingsGroup.h"

#include <wx/confbase.h>

CSettingsGroup::CSettingsGroup(wxConfigBase& store, const wxString& group)
    : m_Store(store), m_Previous(store.GetPath())
{
  m_Store.SetPath(group);
}

CSettingsGroup::~CSettingsGroup()
{
  // GetPath() gives "" at the root; "/" names it whatever the store.
  m_Store.SetPath(m_Previous.empty() ? wxString(L"/") : m_Previous);
}
