// CQuickAdd: turns one line of English text into a new event or task
// ("Dentist tomorrow at 3pm", "task Buy milk !1 #shopping"). Static only;
// GUI thread (the control window's handling of a quick-entry request).
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

class CConfig;

class CQuickAdd
{
public:
  CQuickAdd() = delete;

  // `calendars` is emptied, then filled with the target calendar ids the
  // text or the "quickadd" template of `settings` names (null settings: no
  // template). Null only when no component could be created.
  static IcalComponentPtr ParseString(wxString text, wxArrayString& calendars, const CConfig* settings);
  // Sets the hour and minute of `time` from captured texts; clears its
  // date-only and UTC flags.
  static void CreateTime(wxString hour, wxString minute, wxString ampm, icaltimetype& time);
  // A new VEVENT (event true) or VTODO with UID and time stamps and the
  // presets of the "quickadd" template of `settings` (may be null); `start`
  // is local. `calendars` is replaced by the template's calendars when there
  // is such a template, and left alone otherwise.
  static IcalComponentPtr CreateComponentFromTemplate(bool event, wxDateTime& start, bool allDay,
                                                      wxArrayString& calendars, const CConfig* settings);
};
