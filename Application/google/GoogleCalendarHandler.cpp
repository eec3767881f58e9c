/*
 * Moves the settings of one Google calendar between the configuration, the settings rows and the
 * worker. The constructor loads them into m_KindSettings; FillOwnRows shows them as rows,
 * ReadOwnRows takes the edited rows back, and WriteKindKeys stores them. DuplicateSettings gives a
 * worker a copy of its own. The eleven names in c_ColorNames tie it together: they label the
 * colour rows and are the keys of the colour map, both in memory and in the configuration.
 */
#include "google/GoogleCalendarHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarThread.h"
#include "network/OAuthCalendar.h"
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
// Row indexes into m_Settings, continuing after the rows of the shared OAuth part. The colour rows
// come last and take one row for each entry of c_ColorNames, so the 11 here, the one in
// ReadOwnRows and the array's size must change together.
enum eRow
{
  ROW_OFFLINE_COPY = oauth_calendar::ROW_FIRST_OWN,
  ROW_IGNORE_PRIVATE,
  ROW_IMPORT_LIMIT,
  ROW_COLOR_HEADING,
  ROW_FIRST_COLOR,
  ROW_COUNT = ROW_FIRST_COLOR + 11
};

// In the order of the file's lines; the colour map follows them.
CStoredSettings StoredKeys(GoogleCalendarSettings& s)
{
  // One table serves both reading and writing, so a key added here is loaded and stored alike. It
  // is bound to the fields of `s`, which must outlive it.
  CStoredSettings keys = oauth_calendar::StoredKeys(s);
  keys.Flag(L"IgnorePrivate", s.m_IgnorePrivate).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  keys.Number(L"importLimit", s.m_ImportLimit).WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}

// wxTRANSLATE only marks the texts for the catalogue and leaves them in English, as this constant
// is built before any language can be loaded.
const OnlineKind<GoogleCalendarSettings> c_Kind{
    L"Google Calendar",
    ROW_COUNT,
    StoredKeys,
    wxTRANSLATE(
        "Enter your Google account email address and click the \"Select calendar\" button and choose the "
        "calendar you want to access."),
    wxTRANSLATE("Select calendar")};
}  // namespace

// The base templates are instantiated here because this file includes CGoogleCalendarThread's full
// definition; the handler's header only declares the class.
template class COnlineHandler<CGoogleCalendarHandler, GoogleCalendarSettings, CGoogleCalendarThread>;
template class COAuthCalendarHandler<CGoogleCalendarHandler, GoogleCalendarSettings, CGoogleCalendarThread>;

CGoogleCalendarHandler::CGoogleCalendarHandler(wxConfigBase* config, const wxString& calendarId,
                                               const wxString& kindName)
    : COAuthCalendarHandler(config, calendarId, kindName, c_Kind, c_AuthGroup, wxTRANSLATE("Google Calendar"),
                            L"Google calendar index is incorrect (%i)")
{
  // Called from this body, where this class's overrides are already in force; a virtual call made
  // in a base constructor would not reach them.
  Load();
}

void CGoogleCalendarHandler::FillOwnRows()
{
  const GoogleCalendarSettings& s = m_KindSettings;
  const auto text = [this](eRow row, const wxString& label, int type, const wxString& value, bool wizard) {
    setting_rows::Text(m_Settings[row], label, type, value, wizard);
  };
  const auto check = [this](eRow row, const wxString& label, bool value) {
    setting_rows::Check(m_Settings[row], label, value);
  };
  check(ROW_OFFLINE_COPY, _("Keep offline copy"), s.m_KeepOfflineCopy);
  check(ROW_IGNORE_PRIVATE, _("Ignore private events"), s.m_IgnorePrivate);

  CalendarHandlerSetting& limit = m_Settings[ROW_IMPORT_LIMIT];
  text(ROW_IMPORT_LIMIT, _("Import limit"), CalendarHandlerSetting::TYPE_CHOICE, wxString(), false);
  // The stored number is the position in the list below and also the index into c_MonthsBack in
  // DownloadCalendar. Reordering the choices would change the meaning of saved settings.
  limit.m_IntValue = s.m_ImportLimit;
  limit.m_Choices.Clear();
  for (const wxString& choice :
       {_("Everything"), _("Future only"), _("Past month"), _("Past 6 months"), _("Past year"), _("Past 2 years")})
    limit.m_Choices.Add(choice);

  text(ROW_COLOR_HEADING, _("Color mapping"), CalendarHandlerSetting::TYPE_HEADING, wxString(), false);

  CStringMap all;
  Plumetra_GetAllCategories(this, all);
  wxArrayString categories;
  // The empty entry stands for "no category" and sorts to the front.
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
    // Looked up after a missing category was appended, so the index fits the copy of the list
    // stored in the next line. Rows filled earlier keep their own shorter copies, and their
    // indexes stay right.
    setting.m_IntValue = categories.Index(category, true);
    setting.m_Choices = categories;
    setting.m_ShowInWizard = false;
  }
}

void CGoogleCalendarHandler::ReadOwnRows()
{
  GoogleCalendarSettings& s = m_KindSettings;
  s.m_IgnorePrivate = m_Settings[ROW_IGNORE_PRIVATE].m_BoolValue;
  s.m_KeepOfflineCopy = m_Settings[ROW_OFFLINE_COPY].m_BoolValue;
  s.m_ImportLimit = m_Settings[ROW_IMPORT_LIMIT].m_IntValue;
  for (int row = ROW_FIRST_COLOR; row < ROW_FIRST_COLOR + 11; ++row)
  {
    const CalendarHandlerSetting& setting = m_Settings[row];
    // The map is keyed by the untranslated colour names. A label that equals a translated name is
    // turned back into its key; any other label is used as it stands.
    wxString name = setting.m_Label;
    for (const wchar_t* color : c_ColorNames)
      if (wxGetTranslation(color) == setting.m_Label)
        name = color;
    s.m_ColorMap[name] = online_settings::ChosenText(setting);
  }
}

wxString CGoogleCalendarHandler::SignInAddress() const
{
  return CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/auth";
}

wxString CGoogleCalendarHandler::SignInScope() const
{
  // Written percent-encoded, with %3A for ":" and %2F for "/", so that it can stand inside a query
  // string.
  return L"https%3A%2F%2F" + CServiceAddresses::Host(CServiceAddresses::GOOGLE_API) + L"%2Fauth%2Fcalendar";
}

void CGoogleCalendarHandler::ReadKindKeys()
{
  GoogleCalendarSettings& s = m_KindSettings;
  // Gives each colour an entry before the group is tried, so a calendar with no stored settings
  // still has all eleven, without a category.
  for (const wchar_t* name : c_ColorNames) s.m_ColorMap[name] = wxString();
  CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, false);
  if (!group.Entered())
    return;
  StoredKeys().ReadKeys(*m_Config);
  if (m_Config->HasGroup(L"ColorMap"))
  {
    // The group object has to stay alive through the loop, since the names are read relative to
    // the group it enters.
    const CSettingsGroup colors(*m_Config, L"ColorMap");
    for (const wchar_t* name : c_ColorNames) m_Config->Read(name, &s.m_ColorMap[name], wxString());
  }
}

void CGoogleCalendarHandler::WriteKindKeys()
{
  // Expects the configuration to stand in this calendar's group already, as it opens only ColorMap
  // itself. The plain keys go first, because once ColorMap is entered they would be written into
  // it.
  StoredKeys().WriteKeys(*m_Config);
  const CSettingsGroup colors(*m_Config, L"ColorMap");
  for (const auto& entry : m_KindSettings.m_ColorMap) m_Config->Write(entry.first, entry.second);
}

std::unique_ptr<GoogleCalendarSettings> CGoogleCalendarHandler::DuplicateSettings()
{
  const GoogleCalendarSettings& s = m_KindSettings;
  std::unique_ptr<GoogleCalendarSettings> copy = CopyCalendarSettings();
  copy->m_ColorMap.clear();
  // Clone makes deep copies, so the worker's thread shares no string data with the handler's maps.
  for (const auto& entry : s.m_ColorMap) copy->m_ColorMap[entry.first.Clone()] = entry.second.Clone();
  copy->m_Palette.clear();
  for (const auto& entry : s.m_Palette) copy->m_Palette[entry.first.Clone()] = entry.second.Clone();
  return copy;
}
