/*
 * Ties one CalDAV calendar's settings to the stored keys, to the rows the user edits and to the
 * copy a sync thread works on. StoredKeys and CopyRows each list the fields once and the shared
 * base class runs them, so a new setting needs an entry in each list that should carry it. The
 * constructor loads the settings and derives from them which item types the calendar takes;
 * IsValidCalendar checks against that value, which the sync thread may change later.
 */
#include "network/CalDAVHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "network/CalDAVThread.h"
#include "network/OnlineWorkerStart.h"
#include "network/SettingRows.h"

namespace
{
// The values index m_Settings, and ROW_COUNT tells the base how many rows there are, so a new row
// goes before it.
enum eRow
{
  ROW_URL,
  ROW_USERNAME,
  ROW_PASSWORD,
  ROW_CALENDAR,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY,
  ROW_AUTHENTICATION,
  ROW_SUPPORT,
  ROW_COUNT
};

// In the order of the file's lines.
CStoredSettings StoredKeys(CalDAVSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"Url", s.m_Url).Text(L"Username", s.m_Username).Text(L"Password", s.m_Password);
  keys.Text(L"Calendar", s.m_Calendar).Number(L"PollFrequency", s.m_PollFrequency);
  keys.Flag(L"SuppressErrors", s.m_SuppressErrors).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  keys.WorkerNumber(L"LastSync", s.m_LastSync);
  // These two have no row in CopyRows, so the settings pages neither show nor change them.
  keys.Flag(L"dontSendContinue", s.m_DontSendContinue).Flag(L"disableCookies", s.m_DisableCookies);
  keys.Number(L"authType", s.m_AuthType).Number(L"support", s.m_Support);
  return keys;
}

const OnlineKind<CalDAVSettings> c_Kind{
    L"CalDAV",
    ROW_COUNT,
    StoredKeys,
    wxTRANSLATE(
        "Choose a URL, username and password for the calendar and click the select calendar button.\n\nThe "
        "username and password fields can be left empty if they are not needed."),
    wxTRANSLATE("Select Calendar")};

// Every row but the password, which is stored in another form than shown.
void CopyRows(setting_rows::CRowCopy& copy, CalDAVSettings& s)
{
  copy.Text(ROW_URL, _("URL"), CalendarHandlerSetting::TYPE_URL, s.m_Url, true);
  copy.Text(ROW_USERNAME, _("Username"), CalendarHandlerSetting::TYPE_TEXT, s.m_Username, true);
  // The choices stay: the calendar choice action may have filled them.
  copy.Text(ROW_CALENDAR, _("Calendar name"), CalendarHandlerSetting::TYPE_TEXT, s.m_Calendar, false);
  copy.Integer(ROW_POLL, _("Poll frequency (mins)"), s.m_PollFrequency);
  copy.Check(ROW_SUPPRESS_ERRORS, _("Suppress errors"), s.m_SuppressErrors);
  copy.Check(ROW_OFFLINE_COPY, _("Keep offline copy"), s.m_KeepOfflineCopy);
  // The position in the list is the stored number, so reordering the entries would change what
  // saved settings mean.
  copy.Choice(ROW_AUTHENTICATION, _("Authentication"), s.m_AuthType,
              {_("Basic"), _("Digest"), _("GSS-Negotiate"), _("NTLM")});
  // Events is 1, Tasks 2 and Both 3, so the number doubles as the bit mask that IsValidCalendar
  // tests.
  copy.Choice(ROW_SUPPORT, _("Support"), s.m_Support, {_("Automatic"), _("Events"), _("Tasks"), _("Both")});
}
}  // namespace

template class COnlineHandler<CCalDAVHandler, CalDAVSettings, CCalDAVThread>;

CCalDAVHandler::CCalDAVHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : COnlineHandler(config, calendarId, kindName, c_Kind)
{
  Load();
  // Needs the loaded settings. Automatic (0) counts as events (1) until discovery knows better; 2
  // stays 2.
  m_EffectiveSupport = m_KindSettings.m_Support == 0 ? 1 : m_KindSettings.m_Support;
}

CCalDAVHandler::~CCalDAVHandler()
{
  // The worker writes m_EffectiveSupport.
  StopThread();
}

CalendarHandlerSetting** CCalDAVHandler::GetSettings(bool newCalendar)
{
  return FillRows(CopyRows, ROW_PASSWORD, newCalendar);
}

void CCalDAVHandler::SetSettings(CalendarHandlerSetting** settings)
{
  ReadRows(settings, CopyRows, ROW_PASSWORD);
}

wxString CCalDAVHandler::GetSuggestedName()
{
  // The calendar picked from the server's list names what the user chose;
  // a home set's address ends in "/" and names nothing.
  if (!m_KindSettings.m_Calendar.empty())
    return m_KindSettings.m_Calendar;
  const wxString& url = m_KindSettings.m_Url;
  if (url.empty() || url.EndsWith(L"/"))
    return wxString();
  // An address ending in "/team/work.ics" gives "work".
  return wxFileName(url.AfterLast(L'/')).GetName();
}

wxArrayInt CCalDAVHandler::RunSettingsAction(wxString& error)
{
  wxArrayInt rows;
  // Never started: only its discovery runs, here on the wizard's thread.
  CCalDAVThread lister(this, DuplicateSettings());
  const wxArrayString names = lister.GetCalendarList(error);
  if (!error.empty())
    return rows;
  CalendarHandlerSetting& row = m_Settings[ROW_CALENDAR];
  // A second press lists the server's calendars again, not twice.
  row.m_Choices.Clear();
  for (const wxString& name : names) row.m_Choices.Add(name);
  row.m_IntValue = 0;
  row.m_Type = CalendarHandlerSetting::TYPE_CHOICE;
  row.m_ShowInWizard = true;
  rows.Add(ROW_CALENDAR);
  return rows;
}

bool CCalDAVHandler::IsValidCalendar(int flags, int required)
{
  // Read once, so that both tests see the same value even if the sync thread changes it meanwhile.
  const int support = m_EffectiveSupport;
  // A calendar for events only has 1, and 1 & 2 is 0, so a request for tasks is refused.
  if ((required & SUPPORT_TASKS) && !(support & 2))
    return false;
  if ((required & SUPPORT_EVENTS) && !(support & 1))
    return false;
  return CCalendarHandler::IsValidCalendar(flags, required);
}

std::unique_ptr<CalDAVSettings> CCalDAVHandler::DuplicateSettings()
{
  std::unique_ptr<CalDAVSettings> copy = CopySettings();
  // Clone makes deep copies, so the two threads do not share a string buffer.
  for (wxString* text : {&copy->m_Url, &copy->m_Username, &copy->m_Password, &copy->m_Calendar})
    *text = text->Clone();
  return copy;
}
