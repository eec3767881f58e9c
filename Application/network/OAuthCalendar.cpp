/*
 * Moves the settings that calendars of signed-in accounts share between the settings struct, the
 * stored keys and the rows of the options dialog. FillRows and ReadRows work on the same row
 * indexes, so a row changed in one needs the same change in the other. OfferCalendars turns the
 * calendar row into a list, and ReadRows later tells by that row's type whether to use typed texts
 * or a chosen entry.
 */
#include "network/OAuthCalendar.h"

#include <wx/intl.h>

#include "handlers/LabelledChoice.h"
#include "handlers/PluginHandler.h"
#include "network/OnlineSettings.h"
#include "network/SettingRows.h"

namespace oauth_calendar
{
CStoredSettings StoredKeys(OAuthCalendarSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"Calendar", s.m_Calendar).Text(L"UID", s.m_UID).Text(L"Email", s.m_Email);
  keys.Number(L"PollFrequency", s.m_PollFrequency).Flag(L"SuppressErrors", s.m_SuppressErrors);
  return keys;
}

void FillRows(CHandlerSettingRows& rows, const OAuthCalendarSettings& s)
{
  setting_rows::Text(rows[ROW_EMAIL], _("Email"), CalendarHandlerSetting::TYPE_EMAIL, s.m_Email, true);
  setting_rows::Text(rows[ROW_CALENDAR], _("Calendar name"), CalendarHandlerSetting::TYPE_TEXT, s.m_Calendar,
                     false);
  setting_rows::Text(rows[ROW_UID], _("UID"), CalendarHandlerSetting::TYPE_TEXT, s.m_UID, false);
  online_settings::PollRow(rows[ROW_POLL], s.m_PollFrequency);
  setting_rows::Check(rows[ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
}

void ReadRows(CHandlerSettingRows& rows, OAuthCalendarSettings& s, CPluginHandler& handler,
              const wchar_t* badIndexFormat)
{
  const CalendarHandlerSetting& calendar = rows[ROW_CALENDAR];
  wxString name = calendar.m_StringValue;
  wxString id = rows[ROW_UID].m_StringValue;
  if (calendar.m_Type == CalendarHandlerSetting::TYPE_LABELLED_CHOICE)
  {
    // With three choices, 0 to 2 pass; -1 and 3 end in the warning, and the typed texts read above
    // stay in force.
    if (calendar.m_IntValue >= 0 && static_cast<size_t>(calendar.m_IntValue) < calendar.m_Choices.GetCount())
    {
      const wxString entry = calendar.m_Choices[calendar.m_IntValue];
      if (!labelled_choice::Split(entry, name, id))
        name = entry;
    }
    else
      handler.LogArgs(CLog::LOG_WARNING, badIndexFormat, calendar.m_IntValue);
  }
  s.m_Calendar = name;
  s.m_UID = id;
  s.m_Email = rows[ROW_EMAIL].m_StringValue;
  s.m_PollFrequency = online_settings::ChosenMinutes(rows[ROW_POLL]);
  s.m_SuppressErrors = rows[ROW_SUPPRESS_ERRORS].m_BoolValue;
}

// The header's template ends here: for a wxArrayString argument overload resolution prefers this
// plain function, so the template does not call itself.
wxArrayInt OfferCalendars(CHandlerSettingRows& rows, const wxArrayString& nameIdEntries)
{
  return online_settings::OfferChoices(rows[ROW_CALENDAR], ROW_CALENDAR,
                                       CalendarHandlerSetting::TYPE_LABELLED_CHOICE, nameIdEntries);
}
}  // namespace oauth_calendar
