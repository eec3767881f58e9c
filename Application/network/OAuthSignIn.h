// COAuthSignIn: the one OAuth sign-in the program runs at a time. It makes
// the PKCE verifier and its S256 challenge (RFC 7636) and the "state" the
// redirect must carry, and, for the providers that allow it, opens the
// loopback listener the sign-in page redirects to. The sign-in window finds
// it through Current() to build its address and to take the code; the
// account's tokens keep the verifier and the redirect address for the token
// exchange. Made, read and ended on the GUI thread.
#pragma once

#include <memory>
#include <string>

#include <wx/string.h>

class COAuthLoopback;

class COAuthSignIn
{
public:
  // Starts a sign-in: null (logged) while another one runs or without
  // random bytes. With `loopback`, a listener on 127.0.0.1 is opened; when
  // it cannot be, the sign-in goes on without one (RedirectUri() empty).
  // The sign-in runs until the last holder lets it go.
  static std::shared_ptr<COAuthSignIn> Begin(bool loopback);
  // The sign-in that runs, or null.
  static std::shared_ptr<COAuthSignIn> Current();

  ~COAuthSignIn();
  COAuthSignIn(const COAuthSignIn&) = delete;
  COAuthSignIn& operator=(const COAuthSignIn&) = delete;

  const wxString& Verifier() const { return m_Verifier; }
  const wxString& State() const { return m_State; }
  // "http://127.0.0.1:<port>" while a listener was opened, else empty.
  const wxString& RedirectUri() const { return m_RedirectUri; }
  // What the authorise address adds for this sign-in: "&state=…",
  // "&code_challenge=…" and "&code_challenge_method=S256".
  wxString AddressParameters() const;

  // Whether the listener has ended (accepted a redirect, timed out or was
  // closed); true without a listener.
  bool Ended() const;
  // The code the listener accepted; empty until then, or when the provider
  // answered with an error.
  wxString Code() const;
  // The code of a redirect's query caught elsewhere (without "?"): empty
  // unless its "state" is this sign-in's.
  wxString CodeFromQuery(const wxString& query) const;
  // Ends the listener now; the port is given up.
  void Close();

  // The S256 challenge of `verifier`: Base64url of its SHA-256, unpadded.
  static std::string Challenge(const std::string& verifier);

private:
  COAuthSignIn() = default;

  wxString m_Verifier, m_State, m_RedirectUri;
  std::unique_ptr<COAuthLoopback> m_Loopback;
};
