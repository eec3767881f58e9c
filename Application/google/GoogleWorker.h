// CGoogleWorker: the sign-in both Google workers (calendar and tasks) share:
// the token exchange at Google's accounts host, the failure report of that
// step, and the session parameter a redirect of the service hands out, one
// per kind. `RevokedText` names what the revoked access reached. Created and
// deleted by the handler on the GUI thread; everything else runs on the
// worker's thread.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <wx/intl.h>
#include <wx/string.h>

#include "config/CalendarName.h"
#include "config/ServiceAddresses.h"
#include "network/OAuthKindWorker.h"

template <class Handler, class Settings>
class CGoogleWorker : public COAuthKindWorker<Handler, Settings>
{
  using Base = COAuthKindWorker<Handler, Settings>;

public:
  unsigned int Authenticate() override
  {
    CServiceAddresses::NoteSignIn(CServiceAddresses::KEYS_GOOGLE);
    const Settings& s = *this->m_Settings;
    // The exact redirect address the code was handed to; a code of the
    // page-title route names none and goes out of band.
    const wxString redirect = s.m_RedirectUri.empty() ? wxString(L"urn:ietf:wg:oauth:2.0:oob") : s.m_RedirectUri;
    const std::string form =
        this->TokenForm(CServiceAddresses::c_GoogleClientId, CServiceAddresses::c_GoogleClientSecret, redirect, false);
    return this->RequestTokens(CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/token", form,
                               m_TokenUserAgent);
  }

  // The session parameter every later request of this kind carries; empty
  // until a redirect named one. Any thread.
  static wxString GetSessionId() { return c_Session.Get(); }
  // Tests only, while no worker transfers.
  static void ResetSessionId() { c_Session.Reset(); }

protected:
  // `userAgent` for the API calls, `tokenUserAgent` for the token step.
  CGoogleWorker(Handler* handler, std::unique_ptr<Settings> settings, bool proxyPasswordPlain, const char* userAgent,
                const char* tokenUserAgent)
      : Base(handler, std::move(settings), proxyPasswordPlain, userAgent, &c_Session,
             calendar_name::OfflineName(handler->m_KindName, handler->m_CalendarId)),
        m_TokenUserAgent(tokenUserAgent)
  {
  }

  // The translated message of a revoked grant.
  virtual wxString RevokedText() const = 0;

  // A revoked grant forgets the stored codes, but only when the user is told.
  void ReportAuthenticationFailure(const typename Base::Reply& reply, const wxString& bodyText) override
  {
    // The loop tries again at once without the proxy: nothing to say yet.
    if (this->RetriesAtOnce(reply.transferCode) || this->m_Settings->m_SuppressErrors)
      return;
    wxString text;
    if (bodyText.Contains(L"InvalidSecondFactor"))
      text = _("Unable to authenticate to Google. The 2-step verification is enabled for your account so you need "
               "to create an application specific password for Plumetra. You can do this in the Google account "
               "settings under the \"2-step verification\".");
    else if (bodyText.Contains(L"invalid_grant"))
    {
      text = RevokedText();
      this->ForgetGrant();
    }
    else
      text = wxString::Format(_("Unable to authenticate to Google.\nServer returned result: (%i) %i %s."),
                              reply.transferCode, static_cast<int>(reply.status),
                              CThreadHelper::GetError(reply.transferCode, static_cast<int>(reply.status),
                                                      PROTOCOL_HTTP)) +
             COAuthWorker::StripResult(bodyText);
    this->ShowError(text);
  }

private:
  const char* m_TokenUserAgent;

  static COAuthWorker::Session c_Session;
};

template <class Handler, class Settings>
COAuthWorker::Session CGoogleWorker<Handler, Settings>::c_Session;
