// Filling the rows a network or Google calendar hands to the options dialog
// and the wizard. A row's choices are left alone unless the helper sets them:
// some kinds keep choices an action filled.
#pragma once

#include <initializer_list>

#include <wx/string.h>

#include "handlers/CalendarHandler.h"

namespace setting_rows
{
inline void Text(CalendarHandlerSetting& row, const wxString& label, int type, const wxString& value, bool wizard)
{
  row.m_Label = label;
  row.m_Type = type;
  row.m_StringValue = value;
  row.m_ShowInWizard = wizard;
}

inline void Check(CalendarHandlerSetting& row, const wxString& label, bool value)
{
  row.m_Label = label;
  row.m_Type = CalendarHandlerSetting::TYPE_BOOL;
  row.m_BoolValue = value;
  row.m_ShowInWizard = false;
}

inline void Integer(CalendarHandlerSetting& row, const wxString& label, int value)
{
  row.m_Label = label;
  row.m_Type = CalendarHandlerSetting::TYPE_INTEGER;
  row.m_IntValue = value;
  row.m_ShowInWizard = false;
}

// The choices are replaced by `choices`.
inline void Choice(CalendarHandlerSetting& row, const wxString& label, int value,
                   std::initializer_list<wxString> choices)
{
  row.m_Label = label;
  row.m_Type = CalendarHandlerSetting::TYPE_CHOICE;
  row.m_IntValue = value;
  row.m_ShowInWizard = false;
  row.m_Choices.Clear();
  for (const wxString& choice : choices) row.m_Choices.Add(choice);
}
}  // namespace setting_rows
