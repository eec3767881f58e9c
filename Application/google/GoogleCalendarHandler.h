// CGoogleCalendarHandler: the calendar kind "Google Calendar (v3)", one
// calendar of a Google account kept in step by the calendar's sync worker.
// The handler keeps the settings (with the colour-to-category map), offers
// twenty rows, signs the user in (OAuth 2.0) and lists the account's
// calendars for the wizard. GUI thread, except RunSettingsAction (the
// wizard's action thread).
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "util/Collections.h"

// The settings of one Google calendar; every worker gets its own copy.
// The tokens live in the group "Google Calendar Auth"/<e-mail>, shared by all
// calendars of one account.
struct GoogleCalendarSettings
{
  wxString m_UID;       // the Google calendar's id ("UID")
  wxString m_Calendar;  // its name as shown
  wxString m_Email;
  int m_PollFrequency = 0;  // minutes; 0: never
  bool m_SuppressErrors = false;
  bool m_IgnorePrivate = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;          // written by the worker only
  ProxyParams m_Proxy;         // from the global settings
  wxFileName m_OfflineFolder;  // the backup directory
  int m_ImportLimit = 0;       // 0-5, index into the import-limit choices
  wxString m_AuthCode;      // plain in memory; the stored form in the settings file
  wxString m_RefreshToken;  // likewise
  CStringMap m_ColorMap;  // colour name -> category name (empty: none)
  CStringMap m_Palette;   // colour name -> the provider's colour id; never stored
};

class CGoogleCalendarThread;

class CGoogleCalendarHandler : public CPluginHandler
{
public:
  CGoogleCalendarHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CGoogleCalendarHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override;
  void Initialize(void* data) override;
  void SetEnabled(bool enabled) override;
  wxString GetOfflineCopy() override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  wxString GetWizardDescription() override;
  wxString GetSuggestedName() override;
  wxString GetWizardButtonText() override;
  void RunPreSettingsAction(bool force) override;
  wxArrayInt RunSettingsAction(wxString& error) override;

  void ReadSettings();
  // Nothing without a settings object or for the wizard's "Dummy" calendar.
  void WriteSettings();
  // A copy of every field for a new worker, which owns it.
  std::unique_ptr<GoogleCalendarSettings> DuplicateSettings();
  // The non-empty pieces of `text` between any of the separator characters.
  static wxArrayString ParseStrings(const wxString& text, const wchar_t* separators);

  // The eleven colour names, in the order they are read.
  static const wchar_t* const c_ColorNames[11];
  // The settings group of the account's tokens.
  static const wchar_t c_AuthGroup[];
  // Any thread: stores one token of the account on the GUI thread, so the
  // plain value never travels in a settings request.
  static void StoreTokenLater(const wxString& email, const wchar_t* key, const wxString& plain);
  // The running sync worker, or null.
  CGoogleCalendarThread* GetThread() { return m_Thread.get(); }

  // Rows: e-mail, calendar, UID, poll, suppress errors, offline copy, ignore
  // private, import limit, the colour heading, then one row per colour.
  CHandlerSettingRows m_Settings{20};
  GoogleCalendarSettings m_GoogleCalendarSettings;

private:
  // Quits and joins the worker, then deletes it.
  void StopThread();

  std::unique_ptr<CGoogleCalendarThread> m_Thread;
  // The proxy password in plain text, decoded on the GUI thread for the
  // wizard's worker, which is made on the wizard's action thread.
  wxString m_PlainProxyPassword;
};
