// CRTMHandler: the calendar kind "Remember The Milk", one task list (or all
// lists) of an account kept in step by the calendar's sync worker. The
// handler keeps the settings, offers four rows and runs the sign-in when the
// wizard opens its page. GUI thread.
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "handlers/HostFunctions.h"
#include "handlers/PluginHandler.h"
#include "util/Collections.h"

// The settings of one Remember The Milk calendar; the worker gets its own copy.
// The token lives in the kind's group, shared by all calendars of the kind.
struct RTMSettings
{
  wxString m_List;          // empty: all lists
  int m_PollFrequency = 0;  // minutes; 0: never
  bool m_SuppressErrors = false;
  bool m_KeepOfflineCopy = false;
  bool m_SimultaneousTransfer = false;
  int m_LastSync = 0;          // written by the download only
  ProxyParams m_Proxy;         // from the global settings
  wxFileName m_OfflineFolder;  // the backup directory
  wxString m_AuthToken;
};

class CRTMHandler : public CPluginHandler
{
public:
  CRTMHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CRTMHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override;
  void Initialize(void* data) override;
  void SetEnabled(bool enabled) override;
  wxString GetOfflineCopy() override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  void InitSettings(CalendarHandlerSetting** settings) override;
  wxString GetWizardDescription() override;
  wxString GetSuggestedName() override;

  void ReadSettings();
  // Nothing without a settings object or for the wizard's "Dummy" calendar.
  void WriteSettings();

  // Rows: list, poll, suppress errors, offline copy.
  CHandlerSettingRows m_Settings{4};
  RTMSettings m_RTMSettings;
  // TODO: the owned sync worker is added together with its thread class.
};
