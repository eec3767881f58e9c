// CHostServices: what the host functions need from the program above the
// model: a queue of requests to the GUI thread, the sign-in and file
// dialogs, the time of start or wake, and where the user keeps secrets. The store is not among them: a
// handler files its items in the store that made or adopted it. The
// application implements it and installs it for the whole run; tests install
// their own. Each function notes its thread. Only the host functions look
// the installed services up.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

class CHostServices
{
public:
  // What the host functions ask of the GUI thread; the payload of each as
  // the host function that posts it describes.
  enum eRequest
  {
    REQUEST_SHOW_MESSAGE,     // text: headline, "\n", body; extra: message-box style bits
    REQUEST_RELOAD_CALENDAR,  // text: calendar id
    REQUEST_WRITE_SETTING,    // text: section, key and value joined by ";"
    REQUEST_CALENDAR_STATUS,  // text: calendar id; number: 0 idle, 1 error or offline, 2 transfer
    REQUEST_ITEM_WRITTEN      // text: calendar id; extra: 1 written, 0 failed; see PostWritten
  };

  virtual ~CHostServices() = default;

  // Any thread. Queues the request; false when nothing can take it yet.
  virtual bool Post(eRequest request, const wxString& text, int number, long extra) = 0;
  // Any thread. Queues REQUEST_ITEM_WRITTEN naming what the write was
  // about: the UIDs of the items it wrote or removed. Services that take
  // no names post it as Post does, without them.
  virtual bool PostWritten(const wxString& calendarId, bool ok, const wxArrayString& /*uids*/)
  {
    return Post(REQUEST_ITEM_WRITTEN, calendarId, 0, ok ? 1 : 0);
  }
  // GUI thread. Runs the sign-in dialog; the code it obtained, empty for none.
  virtual wxString Authenticate(const wxString& authorizeUrl, const wxString& scope, const wxString& account) = 0;
  // GUI thread. The chosen path, empty when cancelled; `wildcard` null for
  // the toolkit's default.
  virtual wxString ChooseFile(wxWindow* parent, long style, const wchar_t* wildcard) = 0;
  // Any thread. Seconds since 1970 at start or wake.
  virtual long long GetStartTime() = 0;
  // GUI thread. Whether secrets go to the desktop's key store first: the
  // user's "UseCustomPasswordEncoding" is off, or there are no settings.
  virtual bool UsesKeyStore() = 0;

  // The installed services, or null. Install before the first calendar is
  // made and take them away only after the last one has gone; returns the
  // ones installed before.
  static CHostServices* Install(CHostServices* services);
  static CHostServices* Get();
};
