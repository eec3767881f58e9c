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

// Walks a kind's rows one way: filling them from its settings (GetSettings)
// or copying what the dialogs edited back into them (SetSettings), so each
// kind lists its rows once and the two directions cannot drift apart.
class CRowCopy
{
public:
  enum eDirection
  {
    FILL_ROWS,
    READ_ROWS
  };
  CRowCopy(CHandlerSettingRows& rows, eDirection direction) : m_Rows(rows), m_Fill(direction == FILL_ROWS) {}

  // Reads back the row's text, whatever its type has become.
  void Text(int row, const wxString& label, int type, wxString& value, bool wizard)
  {
    if (m_Fill)
      setting_rows::Text(m_Rows[row], label, type, value, wizard);
    else
      value = m_Rows[row].m_StringValue;
  }
  void Check(int row, const wxString& label, bool& value)
  {
    if (m_Fill)
      setting_rows::Check(m_Rows[row], label, value);
    else
      value = m_Rows[row].m_BoolValue;
  }
  void Integer(int row, const wxString& label, int& value)
  {
    if (m_Fill)
      setting_rows::Integer(m_Rows[row], label, value);
    else
      value = m_Rows[row].m_IntValue;
  }
  // `value`: the index of the chosen entry.
  void Choice(int row, const wxString& label, int& value, std::initializer_list<wxString> choices)
  {
    if (m_Fill)
      setting_rows::Choice(m_Rows[row], label, value, choices);
    else
      value = m_Rows[row].m_IntValue;
  }

private:
  CHandlerSettingRows& m_Rows;
  bool m_Fill;
};
}  // namespace setting_rows
