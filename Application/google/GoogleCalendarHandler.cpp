#include "google/GoogleCalendarHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarThread.h"
#include "network/OnlineSettings.h"
#include "network/OnlineWorkerStart.h"
#include "network/SettingRows.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"

const wchar_t* const CGoogleCalendarHandler::c_ColorNames[11] = {
    L"Bold blue", L"Blue", L"Turquoise", L"Green", L"Bold green", L"Yellow",
    L"Orange",    L"Red",  L"Bold red",  L"Purple", L"Gray"};

const wchar_t CGoogleCalendarHandler::c_AuthGroup[] = L"Google Calendar Auth";

namespace
{
enum eRow
{
  ROW_EMAIL,
  ROW_CALENDAR,
  ROW_UID,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY,
  ROW_IGNORE_PRIVATE,
  ROW_IMPORT_LIMIT,
  ROW_COLOR_HEADING,
  ROW_FIRST_COLOR,
  ROW_COUNT = ROW_FIRST_COLOR + 11
};

// In the order of the file's lines; the colour map follows them.
CStoredSettings StoredKeys(GoogleCalendarSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"Calendar", s.m_Calendar).Text(L"UID", s.m_UID).Text(L"Email", s.m_Email);
  keys.Number(L"PollFrequency", s.m_PollFrequency).Flag(L"SuppressErrors", s.m_SuppressErrors);
  keys.Flag(L"IgnorePrivate", s.m_IgnorePrivate).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  keys.Number(L"importLimit", s.m_ImportLimit).WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}

const OnlineKind<GoogleCalendarSettings> c_Kind{
    L"Google Calendar",
    ROW_COUNT,
    StoredKeys,
    false,
    wxTRANSLATE(
        "Enter your Google account email address and click the \"Select calendar\" button and choose the "
        "calendar you want to access."),
    wxTRANSLATE("Select calendar")};
}  // namespace

template class COnlineHandler<CGoogleCalendarHandler, GoogleCalendarSettings, CGoogleCalendarThread>;

CGoogleCalendarHandler::CGoogleCalendarHandler(wxConfigBase* config, const wxString& calendarId,
                                               const wxString& kindName)
    : COAuthHandler(config, calendarId, kindName, c_Kind, c_AuthGroup)
{
  Load();
}

CalendarHandlerSetting** CGoogleCalendarHandler::GetSettings(bool)
{
  const GoogleCalendarSettings& s = m_KindSettings;
  const auto text = [this](eRow row, const wxString& label, int type, const wxString& value, bool wizard) {
    setting_rows::Text(m_Settings[row], label, type, value, wizard);
  };
  const auto check = [this](eRow row, const wxString& label, bool value) {
    setting_rows::Check(m_Settings[row], label, value);
  };
  text(ROW_EMAIL, _("Email"), CalendarHandlerSetting::TYPE_EMAIL, s.m_Email, true);
  // Rows 1 and 2 keep their choices ("Select calendar" may have filled them).
  text(ROW_CALENDAR, _("Calendar name"), CalendarHandlerSetting::TYPE_TEXT, s.m_Calendar, false);
  text(ROW_UID, _("UID"), CalendarHandlerSetting::TYPE_TEXT, s.m_UID, false);
  online_settings::PollRow(m_Settings[ROW_POLL], s.m_PollFrequency);
  check(ROW_SUPPRESS_ERRORS, _("Suppress errors"), s.m_SuppressErrors);
  check(ROW_OFFLINE_COPY, _("Keep offline copy"), s.m_KeepOfflineCopy);
  check(ROW_IGNORE_PRIVATE, _("Ignore private events"), s.m_IgnorePrivate);

  CalendarHandlerSetting& limit = m_Settings[ROW_IMPORT_LIMIT];
  text(ROW_IMPORT_LIMIT, _("Import limit"), CalendarHandlerSetting::TYPE_CHOICE, wxString(), false);
  limit.m_IntValue = s.m_ImportLimit;
  limit.m_Choices.Clear();
  for (const wxString& choice :
       {_("Everything"), _("Future only"), _("Past month"), _("Past 6 months"), _("Past year"), _("Past 2 years")})
    limit.m_Choices.Add(choice);

  text(ROW_COLOR_HEADING, _("Color mapping"), CalendarHandlerSetting::TYPE_HEADING, wxString(), false);

  CStringMap all;
  Plumetra_GetAllCategories(this, all);
  wxArrayString categories;
  categories.Add(wxString());
  for (const auto& entry : all) categories.Add(entry.first);
  categories.Sort();
  int row = ROW_FIRST_COLOR;
  for (const wchar_t* name : c_ColorNames)
  {
    const auto found = s.m_ColorMap.find(name);
    const wxString category = found == s.m_ColorMap.end() ? wxString() : found->second;
    // A category that no longer exists stays selectable.
    if (categories.Index(category, true) == wxNOT_FOUND)
      categories.Add(category);
    CalendarHandlerSetting& setting = m_Settings[row++];
    setting.m_Label = name;
    setting.m_Type = CalendarHandlerSetting::TYPE_CHOICE;
    setting.m_StringValue = category;
    setting.m_IntValue = categories.Index(category, true);
    setting.m_Choices = categories;
    setting.m_ShowInWizard = false;
  }
  return m_Settings.Get();
}

void CGoogleCalendarHandler::SetSettings(CalendarHandlerSetting** settings)
{
  if (settings)
  {
    GoogleCalendarSettings& s = m_KindSettings;
    const CalendarHandlerSetting& calendar = m_Settings[ROW_CALENDAR];
    s.m_Calendar = calendar.m_StringValue;
    s.m_UID = m_Settings[ROW_UID].m_StringValue;
    if (calendar.m_Type == CalendarHandlerSetting::TYPE_LABELLED_CHOICE)
    {
      if (calendar.m_IntValue >= 0 && static_cast<size_t>(calendar.m_IntValue) < calendar.m_Choices.GetCount())
      {
        const wxString entry = calendar.m_Choices[calendar.m_IntValue];
        const wxArrayString pieces = ParseStrings(entry, L"||");
        if (pieces.GetCount() == 2)
        {
          s.m_Calendar = pieces[0];
          s.m_UID = pieces[1];
        }
        else
          s.m_Calendar = entry;
      }
      else
        LogArgs(CLog::LOG_WARNING, L"Google calendar index is incorrect (%i)", calendar.m_IntValue);
    }
    s.m_Email = m_Settings[ROW_EMAIL].m_StringValue;
    s.m_PollFrequency = online_settings::ChosenMinutes(m_Settings[ROW_POLL]);
    s.m_SuppressErrors = m_Settings[ROW_SUPPRESS_ERRORS].m_BoolValue;
    s.m_IgnorePrivate = m_Settings[ROW_IGNORE_PRIVATE].m_BoolValue;
    s.m_KeepOfflineCopy = m_Settings[ROW_OFFLINE_COPY].m_BoolValue;
    s.m_ImportLimit = m_Settings[ROW_IMPORT_LIMIT].m_IntValue;
    for (int row = ROW_FIRST_COLOR; row < ROW_FIRST_COLOR + 11; ++row)
    {
      const CalendarHandlerSetting& setting = m_Settings[row];
      wxString name = setting.m_Label;
      for (const wchar_t* color : c_ColorNames)
        if (wxGetTranslation(color) == setting.m_Label)
          name = color;
      s.m_ColorMap[name] = online_settings::ChosenText(setting);
    }
  }
  WriteSettings();
}

wxString CGoogleCalendarHandler::GetSuggestedName()
{
  return m_KindSettings.m_Calendar.empty() ? _("Google Calendar") : m_KindSettings.m_Calendar;
}

wxString CGoogleCalendarHandler::SignInAddress() const
{
  return CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/auth";
}

wxString CGoogleCalendarHandler::SignInScope() const
{
  return L"https%3A%2F%2F" + CServiceAddresses::Host(CServiceAddresses::GOOGLE_API) + L"%2Fauth%2Fcalendar";
}

wxArrayInt CGoogleCalendarHandler::RunSettingsAction(wxString& error)
{
  CGoogleCalendarThread worker(this, WizardSettings(), true);
  CGoogleCalendarArray calendars = worker.GetCalendars(error, false);
  if (!error.empty())
    return wxArrayInt();
  wxArrayString choices;
  for (const auto& calendar : calendars) choices.Add(calendar->m_Name + L"||" + calendar->m_Id);
  return online_settings::OfferChoices(m_Settings[ROW_CALENDAR], ROW_CALENDAR,
                                       CalendarHandlerSetting::TYPE_LABELLED_CHOICE, choices);
}

void CGoogleCalendarHandler::ReadKindKeys()
{
  GoogleCalendarSettings& s = m_KindSettings;
  for (const wchar_t* name : c_ColorNames) s.m_ColorMap[name] = wxString();
  CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, false);
  if (!group.Entered())
    return;
  StoredKeys().ReadKeys(*m_Config);
  if (m_Config->HasGroup(L"ColorMap"))
  {
    const CSettingsGroup colors(*m_Config, L"ColorMap");
    for (const wchar_t* name : c_ColorNames) m_Config->Read(name, &s.m_ColorMap[name], wxString());
  }
}

void CGoogleCalendarHandler::WriteKindKeys()
{
  StoredKeys().WriteKeys(*m_Config);
  const CSettingsGroup colors(*m_Config, L"ColorMap");
  for (const auto& entry : m_KindSettings.m_ColorMap) m_Config->Write(entry.first, entry.second);
}

std::unique_ptr<GoogleCalendarSettings> CGoogleCalendarHandler::DuplicateSettings()
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  const GoogleCalendarSettings& s = m_KindSettings;
  std::unique_ptr<GoogleCalendarSettings> copy = CopySettings();
  CloneAccountTexts(*copy);
  for (wxString* text : {&copy->m_UID, &copy->m_Calendar}) *text = text->Clone();
  copy->m_ColorMap.clear();
  for (const auto& entry : s.m_ColorMap) copy->m_ColorMap[entry.first.Clone()] = entry.second.Clone();
  copy->m_Palette.clear();
  for (const auto& entry : s.m_Palette) copy->m_Palette[entry.first.Clone()] = entry.second.Clone();
  return copy;
}

wxArrayString CGoogleCalendarHandler::ParseStrings(const wxString& text, const wchar_t* separators)
{
  return CUtil::ParseStrings(text, separators);
}
