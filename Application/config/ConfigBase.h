// CConfigBase: the common base of the settings object's 168 setting objects,
// which read and write themselves at the settings store's current group.
// They are members of CConfig and never deleted through a base pointer.
// GUI thread.
#pragma once

#include <cstdint>

#include <wx/string.h>

class CConfigBase
{
public:
  // Global-only settings read their value here; the base does nothing.
  virtual void Read();
  // Per-pair settings read the value for (group, name) here; the base does nothing.
  virtual void Read(const wxString& group, const wxString& name);
  virtual void Write() = 0;

  // Counts every change to a per-window setting anywhere in the process;
  // views that keep copies of such settings read them again when it moves.
  static std::uint64_t Generation();

protected:
  // Settings call it whenever a value they hold changes.
  static void Touch();

  CConfigBase() = default;
  ~CConfigBase() = default;
  CConfigBase(const CConfigBase&) = default;
  CConfigBase& operator=(const CConfigBase&) = default;
};
