// CHostBridge: the application's host services for the calendar kinds. It
// queues their requests to the control window as custom events, hands out
// the start time, and runs the sign-in and file dialogs. Installed for as
// long as it lives; owned by the application object. Post, PostWritten and
// GetStartTime may be called from any thread, the rest on the GUI thread.
#pragma once

#include "handlers/HostServices.h"

class CPlumetra;

class CHostBridge : public CHostServices
{
public:
  explicit CHostBridge(CPlumetra& app);
  ~CHostBridge() override;

  CHostBridge(const CHostBridge&) = delete;
  CHostBridge& operator=(const CHostBridge&) = delete;

  // False while there is no control window.
  bool Post(eRequest request, const wxString& text, int number, long extra) override;
  bool PostWritten(const wxString& calendarId, bool ok, const wxArrayString& uids) override;
  wxString Authenticate(const wxString& authorizeUrl, const wxString& scope, const wxString& account) override;
  wxString ChooseFile(wxWindow* parent, long style, const wchar_t* wildcard) override;
  long long GetStartTime() override;
  bool UsesKeyStore() override;

private:
  CPlumetra& m_App;
  CHostServices* m_Previous = nullptr;
};
