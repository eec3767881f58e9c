// CDialogAuthenticate: the modal window in which the user signs in to Google
// or Microsoft Live (OAuth 2.0) in an embedded web view; it catches the
// authorisation code, or offers a manual route through the default browser.
// Made on the stack by the application's host services (CHostBridge) when a
// calendar kind asks for a sign-in; GUI thread.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxCloseEvent;
class wxWebView;
class wxWebViewEvent;

class CDialogAuthenticate : public wxDialog
{
public:
  // `scope` is inserted as given, so callers pass it percent-encoded; an
  // address on the Live account host selects the Live provider.
  CDialogAuthenticate(wxWindow* parent, const wxString& authorizeUrl, const wxString& scope,
                      const wxString& email);
  ~CDialogAuthenticate() override;

  // Centres the window on the screen, then runs it modally.
  int ShowModal() override;

  // The authorisation code; empty until one was caught or pasted.
  wxString m_Code;

private:
  void OnDocumentLoaded(wxWebViewEvent& event);
  void OnClose(wxCloseEvent& event);

  wxWebView* m_WebView = nullptr;  // child of this window
  wxString m_Address;              // the full authorisation address
};
