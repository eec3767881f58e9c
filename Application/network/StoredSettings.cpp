/*
 * Moves a calendar's settings between the config and the variables they live in. A kind first
 * chains calls that bind each key to a variable, then Read or Write enters the calendar's group
 * and goes through the keys in that order. The list holds addresses, not copies, so the bound
 * variables must outlive it, and reading changes them directly.
 */
#include "network/StoredSettings.h"

#include <wx/config.h>

#include "handlers/CalendarHandler.h"

CStoredSettings& CStoredSettings::Text(const wchar_t* key, wxString& value)
{
  // The last two fields are the fallback, which only flags use, and whether WriteKeys stores the
  // key.
  m_Keys.push_back({key, TYPE_TEXT, &value, false, true});
  return *this;
}

CStoredSettings& CStoredSettings::Flag(const wchar_t* key, bool& value, bool fallback)
{
  m_Keys.push_back({key, TYPE_FLAG, &value, fallback, true});
  return *this;
}

CStoredSettings& CStoredSettings::Number(const wchar_t* key, int& value)
{
  m_Keys.push_back({key, TYPE_NUMBER, &value, false, true});
  return *this;
}

CStoredSettings& CStoredSettings::WorkerNumber(const wchar_t* key, int& value)
{
  // The bound variable holds the number from the last read; writing it could put an old value over
  // the worker's newer one.
  m_Keys.push_back({key, TYPE_NUMBER, &value, false, false});
  return *this;
}

void CStoredSettings::ReadKeys(wxConfigBase& config) const
{
  for (const Key& key : m_Keys)
  {
    switch (key.m_Type)
    {
      case TYPE_TEXT: config.Read(key.m_Name, static_cast<wxString*>(key.m_Value), wxString()); break;
      case TYPE_FLAG: config.Read(key.m_Name, static_cast<bool*>(key.m_Value), key.m_Fallback); break;
      case TYPE_NUMBER:
      {
        // Read through a local, since a long may be wider than the int behind m_Value.
        long value = 0;
        config.Read(key.m_Name, &value, 0L);
        *static_cast<int*>(key.m_Value) = static_cast<int>(value);
        break;
      }
    }
  }
}

void CStoredSettings::WriteKeys(wxConfigBase& config) const
{
  for (const Key& key : m_Keys)
  {
    if (!key.m_Written)
      continue;
    switch (key.m_Type)
    {
      case TYPE_TEXT: config.Write(key.m_Name, *static_cast<const wxString*>(key.m_Value)); break;
      case TYPE_FLAG: config.Write(key.m_Name, *static_cast<const bool*>(key.m_Value)); break;
      case TYPE_NUMBER: config.Write(key.m_Name, static_cast<long>(*static_cast<const int*>(key.m_Value))); break;
    }
  }
}

void CStoredSettings::Read(wxConfigBase* config, const wxString& kind, const wxString& calendarId) const
{
  if (!config)
    return;
  CHandlerSettingsGroup group(config, kind, calendarId, false);
  if (group.Entered())
    ReadKeys(*config);
}

void CStoredSettings::Write(wxConfigBase* config, const wxString& kind, const wxString& calendarId) const
{
  if (!config || calendarId == L"Dummy")
    return;
  CHandlerSettingsGroup group(config, kind, calendarId, true);
  if (group.Entered())
    WriteKeys(*config);
}
