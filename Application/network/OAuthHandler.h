// COAuthHandler: the part of the online life cycle the kinds that sign in
// with OAuth 2.0 share (Google Calendar, Google Tasks, Outlook.com): the
// account's tokens, kept in "<auth group>/<e-mail>" for every calendar of
// that account, the wizard's sign-in, and the worker the wizard lists the
// account's calendars with. A kind names its auth group and its sign-in
// page. GUI thread, except WizardSettings (the wizard's action thread).
#pragma once

#include <memory>

#include <wx/config.h>
#include <wx/string.h>

#include "network/AccountTokens.h"
#include "network/OnlineHandler.h"
#include "network/OnlineSettings.h"

// The fields of a kind that signs in with OAuth 2.0.
struct OAuthKindSettings : OnlineKindSettings
{
  wxString m_Email;         // names the account
  wxString m_AuthCode;      // plain in memory; the stored form in the settings file
  wxString m_RefreshToken;  // likewise
};

template <class Derived, class Settings, class Worker>
class COAuthHandler : public COnlineHandler<Derived, Settings, Worker>
{
  using Base = COnlineHandler<Derived, Settings, Worker>;

public:
  // The stored keys, then the account's tokens; the wizard's new calendar
  // suggests the account of a calendar of the kind that exists.
  void ReadSettings() override
  {
    if (!this->m_Config)
      return;
    Settings& s = this->m_KindSettings;
    ReadKindKeys();
    ReadTokens();
    if (this->IsWizardCalendar() && s.m_Email.empty())
      s.m_Email = online_settings::FirstEmail(*this->m_Config, this->m_KindName);
  }

  // The stored keys, then the account's sign-in code (the worker stores the
  // refresh token itself). Nothing without a settings object or for the
  // wizard's "Dummy" calendar.
  void WriteSettings() override
  {
    if (!this->m_Config || this->IsWizardCalendar())
      return;
    Settings& s = this->m_KindSettings;
    {
      CHandlerSettingsGroup group(this->m_Config, this->m_KindName, this->m_CalendarId, true);
      if (!group.Entered())
        return;
      WriteKindKeys();
    }
    CAccountTokens::Write(this->m_Config, m_AuthGroup, s.m_Email, L"AuthCode", s.m_AuthCode);
  }

  // Reads the account's tokens again and, unless a code is at hand and
  // `force` is false, shows the sign-in page.
  void RunPreSettingsAction(bool force) override
  {
    Settings& s = this->m_KindSettings;
    ReadTokens();
    // The wizard's worker is made on the action thread, where the key store
    // must not be asked.
    m_PlainProxyPassword = s.m_Proxy.m_Password;
    Plumetra_Decode(m_PlainProxyPassword, L"Proxy");
    if (CAccountTokens::SignIn(m_AuthGroup, s.m_Email, SignInAddress(), SignInScope(), force, s.m_AuthCode))
      SignedIn();
  }

protected:
  COAuthHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName,
                const OnlineKind<Settings>& kind, const wchar_t* authGroup)
      : Base(config, calendarId, kindName, kind), m_AuthGroup(authGroup)
  {
  }

  // The sign-in page and the access it asks for.
  virtual wxString SignInAddress() const = 0;
  virtual wxString SignInScope() const = 0;
  // After the sign-in page was shown.
  virtual void SignedIn() {}

  // The kind's keys, in its group; a kind that keeps more reads it here too.
  virtual void ReadKindKeys() { Base::ReadSettings(); }
  // The kind's keys, with the settings at the calendar's group.
  virtual void WriteKindKeys() { this->StoredKeys().WriteKeys(*this->m_Config); }

  // A worker's settings for the wizard's action thread: the proxy password
  // is the one decoded before the sign-in.
  std::unique_ptr<Settings> WizardSettings()
  {
    std::unique_ptr<Settings> settings = this->DuplicateSettings();
    settings->m_Proxy.m_Password = m_PlainProxyPassword.Clone();
    return settings;
  }

  // Texts of the OAuth fields that share no buffer with the handler's.
  static void CloneAccountTexts(Settings& copy)
  {
    for (wxString* text : {&copy.m_Email, &copy.m_AuthCode, &copy.m_RefreshToken}) *text = text->Clone();
  }

private:
  void ReadTokens()
  {
    Settings& s = this->m_KindSettings;
    s.m_AuthCode = CAccountTokens::Read(this->m_Config, m_AuthGroup, s.m_Email, L"AuthCode");
    s.m_RefreshToken = CAccountTokens::Read(this->m_Config, m_AuthGroup, s.m_Email, L"RefreshToken");
  }

  const wchar_t* m_AuthGroup;
  // The proxy password in plain text, decoded on the GUI thread for the
  // wizard's worker, which is made on the wizard's action thread.
  wxString m_PlainProxyPassword;
};
