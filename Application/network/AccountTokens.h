// CAccountTokens: where an online kind keeps an account's OAuth codes. They
// live in "<auth group>/<e-mail>" of the settings file, shared by every
// calendar of that account, always in their stored form (key store or
// enciphered), never plainly. Each kind names its own auth group. GUI
// thread unless said otherwise.
#pragma once

#include <wx/string.h>

class wxConfigBase;

class CAccountTokens
{
public:
  CAccountTokens() = delete;

  // "<authGroup>/" and the e-mail escaped as a group name; false for an
  // address that cannot name a group (the codes are then neither read nor
  // stored).
  static bool GetSection(const wxString& authGroup, const wxString& email, wxString& section);
  // One code of the account in plain text; a value still stored plainly is
  // stored again in its stored form.
  static wxString Read(wxConfigBase* config, const wxString& authGroup, const wxString& email,
                       const wchar_t* key);
  // Writes the stored form into `config` at once (an empty value writes empty).
  static void Write(wxConfigBase* config, const wxString& authGroup, const wxString& email,
                    const wchar_t* key, const wxString& plain);
  // Asks for the code to be written in its stored form (an empty value
  // deletes the key).
  static void Store(const wxString& authGroup, const wxString& email, const wchar_t* key,
                    const wxString& plain);
  // Any thread: Store on the GUI thread, so the plain value never travels in
  // a settings request.
  static void StoreLater(const wxString& authGroup, const wxString& email, const wchar_t* key,
                         const wxString& plain);
  // The keys of the sign-in's verifier and redirect address beside "AuthCode".
  static const wchar_t c_VerifierKey[];  // "CodeVerifier"
  static const wchar_t c_RedirectKey[];  // "RedirectUri"

  // What a sign-in hands to the token exchange.
  struct Grant
  {
    wxString m_Code;
    wxString m_Verifier;     // PKCE; empty without
    wxString m_RedirectUri;  // the loopback address; empty: the provider's fixed one
  };

  // The wizard's sign-in: unless a code is at hand and `force` is false,
  // starts a sign-in (COAuthSignIn; with `loopback` its listener), shows
  // the sign-in page at `address` for `scope`, puts its code (empty when the
  // user gave up), verifier and redirect address into `grant` and stores
  // them. True when it asked; false, with `grant` untouched, when a code
  // was at hand or another sign-in runs.
  static bool SignIn(const wxString& authGroup, const wxString& email, const wxString& address,
                     const wxString& scope, bool loopback, bool force, Grant& grant);
};
