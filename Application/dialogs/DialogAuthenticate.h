// CDialogAuthenticate: the modal window in which the user signs in to Google
// or Microsoft Live (OAuth 2.0) in an embedded web view; it catches the
// authorisation code, or offers a manual route through the default browser.
// With a sign-in running (COAuthSignIn) the address carries its state and
// PKCE challenge, and a Google sign-in redirects to its loopback listener,
// whose code ends the window; only without a listener is the code read from
// the page title.
// Made on the stack by the application's host services (CHostBridge) when a
// calendar kind asks for a sign-in through Plumetra_ShowAuthenticationDialog;
// GUI thread. The web page (CWebPageView) trusts a server the system does
// not know only when its chain verifies against the further CA file
// (PLUMETRA_CA_FILE) for that very host.
#pragma once

#include <memory>

#include <wx/dialog.h>
#include <wx/string.h>

class COAuthSignIn;
class wxCloseEvent;
class wxTextEntryDialog;
class wxTimer;
class wxTimerEvent;
class CWebPageView;

class CDialogAuthenticate : public wxDialog
{
public:
  // `scope` is inserted as given, so callers pass it percent-encoded; an
  // address under the configured Live account address selects the Live
  // provider. `programTitle` ends the window's title.
  CDialogAuthenticate(wxWindow* parent, const wxString& programTitle, const wxString& authorizeUrl,
                      const wxString& scope, const wxString& email);
  ~CDialogAuthenticate() override;

  // Centres the window on the screen, then runs it modally.
  int ShowModal() override;

  // ---- Text rules, usable without a window ----
  static bool IsLiveAddress(const wxString& authorizeUrl);
  // The full address the web view opens and the manual route hands to the
  // browser; `signIn` (may be null) adds its state, challenge and loopback.
  static wxString BuildAddress(const wxString& authorizeUrl, const wxString& scope, const wxString& email,
                               const COAuthSignIn* signIn = nullptr);
  // What follows the first "code=" up to the next "&"; text without
  // "code=" is taken whole (a code pasted alone). Blanks around it go.
  static wxString CodeFrom(const wxString& text);
  // The code of a Google page titled "Success code=...", or empty.
  static wxString CodeFromTitle(const wxString& title);
  // The code of a Live redirect to the desktop page, or empty.
  static wxString CodeFromRedirect(const wxString& address);

  const wxString& GetAddress() const { return m_Address; }
  // The page, or null when no web page could be made.
  CWebPageView* GetWebView() const { return m_WebView.get(); }

  // The authorisation code; empty until one was caught or pasted.
  wxString m_Code;

private:
  void OnDocumentLoaded(const wxString& address);
  void OnTitleChanged(const wxString& title);
  void OnClose(wxCloseEvent& event);
  // Takes the code the loopback listener accepted.
  void OnSignInTimer(wxTimerEvent& event);
  bool HasLoopback() const;
  // Ends the window with the first code caught; empty codes are ignored.
  void TakeCode(const wxString& code);
  std::unique_ptr<CWebPageView> m_WebView;  // its window is a child of this one
  wxString m_Address;              // the full authorisation address
  bool m_Live = false;
  std::shared_ptr<COAuthSignIn> m_SignIn;  // the sign-in that runs, or null
  wxTimer* m_SignInTimer = nullptr;        // owned (wxTimer is no window)
  wxTextEntryDialog* m_Prompt = nullptr;   // the manual route's prompt while shown
};
