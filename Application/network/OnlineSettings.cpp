/*
 * Fills and reads back settings rows that online calendar kinds share. The poll row turns minutes
 * into a choice index plus a text, and reading goes back through the text of the chosen entry, so
 * the index itself is not what gets stored. The other two functions serve the wizard: one puts a
 * sign-in's results into a row and reports it for refreshing, the other looks through a kind's
 * calendars for an account.
 */
#include "network/OnlineSettings.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "network/SettingRows.h"
#include "util/SettingsGroup.h"

namespace online_settings
{
wxString ChosenText(const CalendarHandlerSetting& row)
{
  if (row.m_IntValue >= 0 && static_cast<size_t>(row.m_IntValue) < row.m_Choices.GetCount())
    return row.m_Choices[row.m_IntValue];
  return row.m_StringValue;
}

void PollRow(CalendarHandlerSetting& row, int minutes)
{
  // The text set here is also the extra choice for an unlisted value, and what ChosenText falls
  // back to when the index is out of range.
  setting_rows::Text(row, _("Poll frequency (mins)"), CalendarHandlerSetting::TYPE_CHOICE,
                     wxString::Format(L"%i", minutes), false);
  row.m_Choices.Clear();
  row.m_Choices.Add(_("Never"));
  for (const wchar_t* offered : {L"15", L"30", L"60", L"120"}) row.m_Choices.Add(offered);
  switch (minutes)
  {
    case 0: row.m_IntValue = 0; break;
    case 15: row.m_IntValue = 1; break;
    case 30: row.m_IntValue = 2; break;
    case 60: row.m_IntValue = 3; break;
    case 120: row.m_IntValue = 4; break;
    // A stored 45 gets index 5, the entry added after the five fixed ones, so reading the row
    // gives 45 again.
    default:
      row.m_IntValue = 5;
      row.m_Choices.Add(row.m_StringValue);
      break;
  }
}

int ChosenMinutes(const CalendarHandlerSetting& row)
{
  long minutes = 0;
  // "Never" is no number, so it ends here as 0, which PollRow shows as index 0.
  if (!ChosenText(row).ToLong(&minutes, 10) || minutes < 0 || minutes > 0x7fffffffL)
    return 0;
  return static_cast<int>(minutes);
}

wxArrayInt OfferChoices(CalendarHandlerSetting& row, int index, int type, const wxArrayString& choices)
{
  // The list of this sign-in replaces an earlier one: pressed twice, the
  // button must not offer every entry twice.
  row.m_Choices = choices;
  row.m_IntValue = 0;
  row.m_Type = type;
  row.m_ShowInWizard = true;
  wxArrayInt refreshed;
  refreshed.Add(index);
  return refreshed;
}

wxString FirstEmail(wxConfigBase& config, const wxString& kind)
{
  CHandlerSettingsGroup kindGroup(&config, kind, wxString(), false);
  if (!kindGroup.Entered())
    return wxString();
  // Gathered first: reading inside a group would upset the enumeration.
  wxString group;
  long cookie = 0;
  wxArrayString groups;
  for (bool more = config.GetFirstGroup(group, cookie); more; more = config.GetNextGroup(group, cookie))
    groups.Add(group);
  wxString email;
  for (const wxString& name : groups)
  {
    const CSettingsGroup calendar(config, name);
    config.Read(L"Email", &email, wxString());
    if (!email.empty())
      break;
  }
  return email;
}
}  // namespace online_settings
