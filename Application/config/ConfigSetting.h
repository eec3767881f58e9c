// CConfigSetting<T>: a setting with a global value plus overrides for pairs
// of names (skin and window, "Dialog" and dialog name, "Path" and file-dialog
// kind, "DoNotShowDialog" and message name). T is int, bool or wxString.
// GUI thread.
//
// Lookup for (group, name): an empty name gives the global value; otherwise
// the override of exactly that pair, else one with an empty group and the
// same name, else the global value. Names compare exactly, with case.
#pragma once

#include <memory>

#include <wx/string.h>

#include "config/ConfigBase.h"

template <typename T>
class CConfigSetting : public CConfigBase
{
public:
  // One override; the newest stands first.
  struct Values
  {
    T m_Value{};
    wxString m_Group;
    wxString m_Name;  // never empty
    std::unique_ptr<Values> m_Next;
  };

  CConfigSetting();
  ~CConfigSetting();

  CConfigSetting(const CConfigSetting&) = delete;
  CConfigSetting& operator=(const CConfigSetting&) = delete;

  // Sets key, default and global value; drops every override.
  void Init(const wxString& key, T defaultValue);
  T Get(const wxString& group, const wxString& name) const;
  // An empty name sets the global value. A pair that cannot name a settings
  // group (see CConfig::EncodeGroupName; an empty group is allowed and kept
  // in memory only) is refused with a warning.
  void Set(const wxString& group, const wxString& name, T value);
  // Whether an override for exactly this pair exists (no fallback).
  bool HasValue(const wxString& group, const wxString& name) const;
  // Removes the pair's override from memory and from the store; call with
  // the store at its root group.
  void Clear(const wxString& group, const wxString& name);

  // An empty group reads the global value (the default when missing);
  // otherwise an existing entry becomes the pair's override.
  void Read(const wxString& group, const wxString& name) override;
  // Writes the global value under "DefaultSettings" and every override with
  // a group under "OverriddenSettings"; call with the store at its root group.
  void Write() override;

  using CConfigBase::Read;

  wxString m_Key;
  T m_Default{};
  T m_Value{};
  std::unique_ptr<Values> m_Values;
};

extern template class CConfigSetting<int>;
extern template class CConfigSetting<bool>;
extern template class CConfigSetting<wxString>;
