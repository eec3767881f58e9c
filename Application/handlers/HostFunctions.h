// The host functions through which calendar kinds and their sync threads
// reach the rest of the program: the store through the handler they name
// (the one that made or adopted it), what lies above the model through the
// installed CHostServices; and the proxy record they fill.
// Plain C linkage. Functions marked "any thread" only queue requests for the
// GUI thread or take their own locks; the others belong to the GUI thread.
#pragma once

#include <wx/buffer.h>
#include <wx/string.h>

#include "handlers/HandlerTypes.h"
#include "util/IcalHandles.h"
#include "util/Collections.h"

class CCalendarHandler;
class wxWindow;

// The proxy settings of one network transfer, copied from the global settings.
struct ProxyParams
{
  wxString m_Server;  // empty: no proxy
  wxString m_User;
  wxString m_Password;  // stored form (Plumetra_Encode with the key "Proxy")
  int m_Type = 0;       // 1 SOCKS4, 2 SOCKS5, anything else HTTP
  bool m_RetryWithoutProxy = false;
};

extern "C"
{
  // Any thread. Takes the component (nothing happens when either pointer is
  // null); applies the handler's time offset and files it in the handler's
  // store (dropped when no store holds the handler). `mode`: the store's
  // CAddModes bits, MODE_MERGE for an item as read.
  void Plumetra_AddComponent(icalcomponent* component, CCalendarHandler* handler, int mode);
  // Any thread. Takes the component; files its deletion in the handler's store.
  void Plumetra_RemoveComponent(icalcomponent* component, CCalendarHandler* handler);
  // Any thread. Takes the VTIMEZONE; adds a zone only for an unknown TZID.
  void Plumetra_AddTimeZone(icalcomponent* timezone);
  // Any thread. The zone the component's times are given in, or null.
  icaltimezone* Plumetra_CheckForTimeZone(icalcomponent* component);
  // Any thread. Null for an unknown or empty name.
  icaltimezone* Plumetra_FindTimeZone(const wxString& tzid);
  // Any thread. `level`: one of CLog's LOG_ERROR, LOG_WARNING, LOG_MESSAGE,
  // LOG_VERBOSE (the same numbers plug-ins pass); any other value logs as
  // debug. The text is written literally.
  void Plumetra_Log(int level, const wchar_t* text);
  // Any thread. The whole log mask, bit 0x8000 included.
  int Plumetra_GetLogLevel();
  // `text` is a headline, a line break and the body; `style` holds message-box
  // flags. Queued (any thread): posts the message and returns 0. Otherwise
  // (GUI thread) shows it modally and returns the button id (5100 OK,
  // 5101 Cancel, 5103 Yes, 5104 No).
  int Plumetra_Message(const wxString& text, int style, bool queued);
  // GUI thread. The chosen path; empty when cancelled. `wildcard` may be null.
  wxString Plumetra_ShowFileDialog(wxWindow* parent, long style, const wchar_t* wildcard);
  // Any thread. The 8-byte machine identifier, built once per run.
  const wxMemoryBuffer& Plumetra_GetMachineID();
  // Any thread. Asks the GUI thread to reload the calendar.
  void Plumetra_ReloadComponents(const wxString& calendarId);
  // Any thread. A directory of the given PATH_TYPE, ending with a separator;
  // a copy, so threads never share one buffer.
  wxString Plumetra_GetPath(int kind);
  // Any thread.
  void Plumetra_CreateGUID(wxString& guid);
  // Any thread. Asks the GUI thread to write the key (an empty value deletes it).
  void Plumetra_WriteSetting(const wxString& section, const wxString& key, const wxString& value);
  // GUI thread. Replace a non-empty text in place by its stored or plain form.
  void Plumetra_Encode(wxString& value, const wxString& name);
  void Plumetra_Decode(wxString& value, const wxString& name);
  // Any thread (reads a few global settings). Either pointer may be null.
  void Plumetra_GetNetworkParameters(ProxyParams* params, bool* simultaneousTransfer);
  // Any thread. status: 0 idle, 1 error or offline, 2 transfer.
  void Plumetra_SetTrayStatus(int status, const wxString& calendarId);
  // Any thread. False until "StartupDelaySecs" have passed since start or wake
  // (and while no host services are installed).
  bool Plumetra_HasStartupDelayPassed();
  // Any thread. True while the start-up delay runs: unlike the negation of
  // the one above, false while no host services say when the program started.
  bool Plumetra_IsStartupDelayRunning();
  // Any thread. Tells waiting editors whether the calendar's write succeeded.
  void Plumetra_EventWritten(bool ok, const wxString& calendarId);
  // Any thread. The same, naming the items the write was about by their
  // UIDs (Plumetra_ItemUids): an editor then hears only of its own item's
  // writes.
  void Plumetra_ItemsWritten(bool ok, const wxString& calendarId, const wxArrayString& uids);
  // Any thread. 32 lower-case hex digits of the MD5 of `length` bytes.
  void Plumetra_CalculateMD5(const char* data, int length, wxString* out);
  // GUI thread. Runs the sign-in dialog; the code it obtained, empty for none.
  wxString Plumetra_ShowAuthenticationDialog(const wxString& authorizeUrl, const wxString& scope,
                                             const wxString& account);
  // GUI thread. Replaces the map by translated name -> stored name of every
  // category the handler's store knows (empty without a store or categories).
  void Plumetra_GetAllCategories(CCalendarHandler* handler, CStringMap& categories);

}  // extern "C"

// Any thread. The UIDs of the items as the store and the editors know them,
// for Plumetra_ItemsWritten.
wxArrayString Plumetra_ItemUids(const CIcalComponentArray& items);
