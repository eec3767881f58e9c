// CConfigValue<T>: a global-only setting, read and written under
// "GlobalSettings" (the caller sets the store's group). T is int, bool or
// wxString. The value is read and assigned directly. GUI thread; a few
// values (proxy, "SimultaneousTransfer", "StartupDelaySecs") are also read
// from worker threads.
#pragma once

#include <wx/string.h>

#include "config/ConfigBase.h"

template <typename T>
class CConfigValue : public CConfigBase
{
public:
  CConfigValue();
  ~CConfigValue();

  CConfigValue(const CConfigValue&) = delete;
  CConfigValue& operator=(const CConfigValue&) = delete;

  void Init(const wxString& key, T value);
  // A missing entry leaves the value as it is.
  void Read() override;
  void Write() override;

  using CConfigBase::Read;

  T m_Value{};
  wxString m_Key;
};

extern template class CConfigValue<int>;
extern template class CConfigValue<bool>;
extern template class CConfigValue<wxString>;
