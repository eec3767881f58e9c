// CConfigBase: the common base of the settings object's 168 setting objects,
// which read and write themselves at the settings store's current group.
// They are members of CConfig and never deleted through a base pointer.
// GUI thread.
#pragma once

#include <wx/string.h>

class CConfigBase
{
public:
  // Global-only settings read their value here; the base does nothing.
  virtual void Read();
  // Per-pair settings read the value for (group, name) here; the base does nothing.
  virtual void Read(const wxString& group, const wxString& name);
  virtual void Write() = 0;

protected:
  CConfigBase() = default;
  ~CConfigBase() = default;
  CConfigBase(const CConfigBase&) = default;
  CConfigBase& operator=(const CConfigBase&) = default;
};
