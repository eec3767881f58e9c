// CServiceAddresses: where the online calendar kinds find their services
// (Google, Live, Remember The Milk, Toodledo) and the program's own client
// constants for them. Each base address is "scheme://host[:port]" without a
// trailing slash: https by default, a value in the settings group
// "Services" replaces it, and an environment variable replaces both (the
// tests point every one at 127.0.0.1). Either is taken only where
// IsAcceptable, since sign-in codes, tokens and secrets travel to these
// addresses. Read on any thread; the settings values are taken on the GUI
// thread by the settings load.
#pragma once

#include <wx/string.h>

class wxConfigBase;

class CServiceAddresses
{
public:
  enum eService
  {
    GOOGLE_ACCOUNTS,  // OAuth sign-in page and token endpoint
    GOOGLE_API,       // Calendar and Tasks REST interfaces
    LIVE_ACCOUNTS,    // Live sign-in page, token endpoint and desktop redirect
    LIVE_API,         // Live REST interface
    RTM_API,          // Remember The Milk REST interface
    RTM_WEB,          // Remember The Milk sign-in page
    TOODLEDO_API,
    SERVICE_COUNT
  };

  CServiceAddresses() = delete;

  // Any thread. Never empty.
  static wxString Get(eService service);
  // The host of Get(service), lower case, without scheme, port or path.
  static wxString Host(eService service);
  // https to any host, or http to this machine only (127.0.0.0/8 in four
  // decimal parts, [::1], localhost); nothing else.
  static bool IsAcceptable(const wxString& address);
  // The settings key under "Services" and the environment variable.
  static const wchar_t* Key(eService service);
  static const char* Variable(eService service);
  // GUI thread. Takes the values of the group "Services" of `store` (absent
  // keys fall back to the defaults); leaves the store's path as it was.
  static void Load(wxConfigBase& store);

  // The services whose application keys the build sets.
  enum eKeys
  {
    KEYS_GOOGLE,
    KEYS_LIVE,
    KEYS_RTM,
    KEYS_TOODLEDO,
    KEYS_COUNT
  };
  // Whether the build still carries a placeholder among the keys of `keys`.
  static bool HasPlaceholderKeys(eKeys keys);
  // Called at every sign-in: logs once per run, and only with placeholder
  // keys, that the real service will refuse it (never the keys
  // themselves). True when it logged. Any thread.
  static bool NoteSignIn(eKeys keys);

  // The program's registrations with the providers, set at build time.
  static const wchar_t c_GoogleClientId[];
  static const wchar_t c_GoogleClientSecret[];
  static const wchar_t c_GoogleApiKey[];
  static const wchar_t c_LiveClientId[];
  static const wchar_t c_LiveClientSecret[];
};
