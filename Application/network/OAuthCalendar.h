// What the calendar kinds that sign in to an account and pick one of its
// calendars ("Select calendar") have in common: the first rows of the
// options dialog and the wizard, the first keys of their settings group, and
// the reading of the chosen "name||id" entry.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/intl.h>
#include <wx/string.h>

#include "network/OAuthHandler.h"
#include "network/StoredSettings.h"

class CHandlerSettingRows;
class CPluginHandler;

struct OAuthCalendarSettings : OAuthKindSettings
{
  wxString m_UID;           // the service's calendar id ("UID")
  wxString m_Calendar;      // its name as shown
  int m_PollFrequency = 0;  // minutes; 0: only on request
};

namespace oauth_calendar
{
// A kind's own rows follow ROW_FIRST_OWN.
enum eRow
{
  ROW_EMAIL,
  ROW_CALENDAR,
  ROW_UID,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_FIRST_OWN
};

// Calendar, UID, Email, PollFrequency, SuppressErrors: the first lines of
// every such calendar's group; a kind appends its own keys.
CStoredSettings StoredKeys(OAuthCalendarSettings& s);

// Rows 1 and 2 keep their choices ("Select calendar" may have filled them).
void FillRows(CHandlerSettingRows& rows, const OAuthCalendarSettings& s);
// The rows' texts; when row 1 became a choice, the chosen entry's name and
// id. An index out of range keeps the typed texts and logs `badIndexFormat`
// (one %i) as a warning of `handler`.
void ReadRows(CHandlerSettingRows& rows, OAuthCalendarSettings& s, CPluginHandler& handler,
              const wchar_t* badIndexFormat);

// Offers the account's calendars (each with m_Name and m_Id) as row 1's
// choices, for the wizard to show.
wxArrayInt OfferCalendars(CHandlerSettingRows& rows, const wxArrayString& nameIdEntries);
template <class Calendars>
wxArrayInt OfferCalendars(CHandlerSettingRows& rows, const Calendars& calendars)
{
  wxArrayString entries;
  for (const auto& calendar : calendars) entries.Add(calendar->m_Name + L"||" + calendar->m_Id);
  return OfferCalendars(rows, entries);
}
}  // namespace oauth_calendar

// The handler side of such a kind: the shared rows, the suggested name and
// the wizard's "Select calendar"; a kind adds its own rows after them.
template <class Derived, class Settings, class Worker>
class COAuthCalendarHandler : public COAuthHandler<Derived, Settings, Worker>
{
  using Base = COAuthHandler<Derived, Settings, Worker>;

public:
  CalendarHandlerSetting** GetSettings(bool) override
  {
    oauth_calendar::FillRows(this->m_Settings, this->m_KindSettings);
    FillOwnRows();
    return this->m_Settings.Get();
  }

  void SetSettings(CalendarHandlerSetting** settings) override
  {
    if (settings)
    {
      oauth_calendar::ReadRows(this->m_Settings, this->m_KindSettings, *this, m_BadIndexFormat);
      ReadOwnRows();
    }
    this->WriteSettings();
  }

  // The calendar's name; the kind's own name before one was chosen.
  wxString GetSuggestedName() override
  {
    const wxString& name = this->m_KindSettings.m_Calendar;
    return name.empty() ? wxGetTranslation(m_DefaultName) : name;
  }

  // Signs in when needed and offers the account's calendars as row 1's
  // choices; on failure nothing and the user's text in `error`.
  wxArrayInt RunSettingsAction(wxString& error) override;

  std::unique_ptr<Settings> DuplicateSettings() override { return CopyCalendarSettings(); }

protected:
  // `defaultName` marked with wxTRANSLATE; `badIndexFormat` as for ReadRows.
  COAuthCalendarHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName,
                        const OnlineKind<Settings>& kind, const wchar_t* authGroup, const char* defaultName,
                        const wchar_t* badIndexFormat)
      : Base(config, calendarId, kindName, kind, authGroup),
        m_DefaultName(defaultName),
        m_BadIndexFormat(badIndexFormat)
  {
  }

  // The rows after ROW_FIRST_OWN, each way.
  virtual void FillOwnRows() {}
  virtual void ReadOwnRows() {}

  // A copy whose texts share no buffer with the handler's: the worker reads
  // them on its own thread. A kind clones what it adds itself.
  std::unique_ptr<Settings> CopyCalendarSettings()
  {
    std::unique_ptr<Settings> copy = this->CopySettings();
    this->CloneAccountTexts(*copy);
    for (wxString* text : {&copy->m_UID, &copy->m_Calendar}) *text = text->Clone();
    return copy;
  }

private:
  const char* m_DefaultName;
  const wchar_t* m_BadIndexFormat;
};
