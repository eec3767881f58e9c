// The keys a network or Google calendar keeps in its settings group, listed
// once per kind in the order they are written: that order is the order of
// the lines in the settings file, so a kind's list must not be reordered.
#pragma once

#include <vector>

#include <wx/string.h>

class wxConfigBase;

class CStoredSettings
{
public:
  CStoredSettings& Text(const wchar_t* key, wxString& value);
  CStoredSettings& Flag(const wchar_t* key, bool& value, bool fallback = false);
  CStoredSettings& Number(const wchar_t* key, int& value);
  // Read only: the sync worker writes it.
  CStoredSettings& WorkerNumber(const wchar_t* key, int& value);

  // At the settings object's current path; a missing key gives the fallback.
  void ReadKeys(wxConfigBase& config) const;
  void WriteKeys(wxConfigBase& config) const;
  // In the calendar's group; nothing when it does not exist.
  void Read(wxConfigBase* config, const wxString& kind, const wxString& calendarId) const;
  // Creates the group; nothing without a settings object or for the
  // wizard's "Dummy" calendar.
  void Write(wxConfigBase* config, const wxString& kind, const wxString& calendarId) const;

private:
  enum eType
  {
    TYPE_TEXT,
    TYPE_FLAG,
    TYPE_NUMBER
  };
  struct Key
  {
    const wchar_t* m_Name;
    eType m_Type;
    void* m_Value;
    bool m_Fallback;
    bool m_Written;
  };

  std::vector<Key> m_Keys;
};
