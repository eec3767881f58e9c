// COAuthKindWorker: what each OAuth service's worker holds beside its
// transfers: its handler, its own copy of the settings, the start of a batch
// (sign in when no access token is held, then find the configured calendar
// or list, with one more sign-in after a 401), the token endpoint's form and
// the refresh token kept under the handler's account group. `Handler`
// declares c_AuthGroup; `Settings` derives from the OAuth settings. Created
// and deleted by the handler on the GUI thread; everything else runs on the
// worker's thread.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <wx/string.h>

#include "network/AccountTokens.h"
#include "network/OAuthWorker.h"

template <class Handler, class Settings>
class COAuthKindWorker : public COAuthWorker
{
public:
  // Sign-in when needed, then FindTarget (one more sign-in after a 401).
  unsigned int Initialize(COffline*) override
  {
    if (m_AccessToken.empty())
    {
      const unsigned int signedIn = Authenticate();
      if (signedIn != SYNC_DONE)
        return signedIn;
    }
    return WithSignIn([this](bool allowReauth) { return FindTarget(allowReauth); });
  }
  unsigned int Finalize() override { return SYNC_DONE; }

  const Settings& GetSettings() const { return *m_Settings; }

protected:
  // Takes `settings` (null: defaults) and decodes its proxy password in
  // place, unless `proxyPasswordPlain` says the caller already did.
  COAuthKindWorker(Handler* handler, std::unique_ptr<Settings> settings, bool proxyPasswordPlain,
                   const char* userAgent, Session* session, const wxString& offlineName)
      : COAuthWorker(handler, userAgent, session), m_Handler(handler), m_Settings(std::move(settings))
  {
    if (!m_Settings)
      m_Settings = std::make_unique<Settings>();
    TakeSettings(*m_Settings, proxyPasswordPlain, offlineName);
  }

  // Resolves the configured calendar or list; `allowReauth`: a 401 comes
  // back as SYNC_NOT_AUTHORISED without a message.
  virtual unsigned int FindTarget(bool allowReauth) = 0;

  void StoreRefreshToken(const wxString& token) override
  {
    m_Settings->m_RefreshToken = token;
    CAccountTokens::StoreLater(Handler::c_AuthGroup, m_Settings->m_Email, L"RefreshToken", token);
  }

  // A grant the token endpoint refused: the authorisation code and the
  // refresh token are forgotten, here and in the account's store.
  void ForgetGrant()
  {
    Settings& s = *m_Settings;
    s.m_AuthCode.clear();
    s.m_RefreshToken.clear();
    CAccountTokens::StoreLater(Handler::c_AuthGroup, s.m_Email, L"AuthCode", wxString());
    CAccountTokens::StoreLater(Handler::c_AuthGroup, s.m_Email, L"RefreshToken", wxString());
    m_Handler->Log(CLog::LOG_DEBUG, L"Resetting AuthCode and RefreshToken.");
  }

  // The token endpoint's form, every value percent-encoded (codes and tokens
  // may hold "/", "+", "!" or "="): the client, then the authorisation code
  // with `redirect` and the verifier of its challenge while no refresh token
  // is stored, else the refresh token. `codeFirst`: the code goes right after
  // the client and with a refresh too, as that service asks.
  std::string TokenForm(const wxString& clientId, const wxString& clientSecret, const wxString& redirect,
                        bool codeFirst) const
  {
    const Settings& s = *m_Settings;
    std::string form = "client_id=" + FormValue(clientId) + "&client_secret=" + FormValue(clientSecret);
    if (codeFirst)
      form += "&code=" + FormValue(s.m_AuthCode);
    if (!s.m_RefreshToken.empty())
      return form + "&refresh_token=" + FormValue(s.m_RefreshToken) + "&grant_type=refresh_token";
    form += "&redirect_uri=" + FormValue(redirect);
    if (!codeFirst)
      form += "&code=" + FormValue(s.m_AuthCode);
    form += "&grant_type=authorization_code";
    if (!s.m_CodeVerifier.empty())
      form += "&code_verifier=" + FormValue(s.m_CodeVerifier);
    return form;
  }

  Handler* m_Handler;  // not owned
  std::unique_ptr<Settings> m_Settings;
};
