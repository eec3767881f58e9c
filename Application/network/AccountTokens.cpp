/*
 * Keeps each account's OAuth code, PKCE verifier and redirect address in one settings group per
 * auth group and e-mail address. Every access first builds the section with GetSection, which can
 * refuse an address, and names the secret with SecretName, so writing and reading must use the
 * same group, e-mail and key. Read and Write work directly on a given config, Store sends the
 * encoded value on as a settings request, and StoreLater defers Store to the GUI thread. SignIn
 * runs the dialog and stores its results through Store.
 */
#include "network/AccountTokens.h"

#include <wx/app.h>
#include <wx/config.h>

#include "config/Config.h"
#include "handlers/HostFunctions.h"
#include "network/OAuthSignIn.h"
#include "util/Log.h"
#include "util/SettingsGroup.h"

const wchar_t CAccountTokens::c_VerifierKey[] = L"CodeVerifier";
const wchar_t CAccountTokens::c_RedirectKey[] = L"RedirectUri";

namespace
{
// A value the credential store made: kept in the key store ("os:") or
// enciphered under the random seed ("rs:"). Codes were once kept plainly.
bool IsStoredForm(const wxString& value)
{
  return value.StartsWith(L"os:") || value.StartsWith(L"rs:");
}

wxString SecretName(const wxString& authGroup, const wxString& email, const wchar_t* key)
{
  return authGroup + L"-" + email + L"-" + key;
}
}  // namespace

// On false, section is left as it was, so callers must test the result before using it.
bool CAccountTokens::GetSection(const wxString& authGroup, const wxString& email, wxString& section)
{
  wxString group;
  // ";" separates the parts of a settings request.
  if (email.Find(L';') != wxNOT_FOUND || !CConfig::EncodeGroupName(email, group))
    return false;
  section = authGroup + L"/" + group;
  return true;
}

wxString CAccountTokens::Read(wxConfigBase* config, const wxString& authGroup, const wxString& email,
                              const wchar_t* key)
{
  wxString section;
  if (!config || !GetSection(authGroup, email, section) || !config->HasGroup(L"/" + section))
    return wxString();
  wxString value;
  {
    // The bare key in the calls below is resolved relative to this group.
    const CSettingsGroup group(*config, L"/" + section);
    config->Read(key, &value, wxString());
    if (value.empty())
      return value;
    if (!IsStoredForm(value))
    {
      // A copy is encoded because the plain value is still to be returned. If encoding yields
      // nothing, the old entry stays, since overwriting it would lose the code.
      wxString stored = value;
      Plumetra_Encode(stored, SecretName(authGroup, email, key));
      if (!stored.empty())
        config->Write(key, stored);
      return value;
    }
  }
  Plumetra_Decode(value, SecretName(authGroup, email, key));
  return value;
}

void CAccountTokens::Write(wxConfigBase* config, const wxString& authGroup, const wxString& email,
                           const wchar_t* key, const wxString& plain)
{
  wxString section;
  if (!config || !GetSection(authGroup, email, section))
    return;
  wxString stored = plain;
  Plumetra_Encode(stored, SecretName(authGroup, email, key));
  const CSettingsGroup tokens(*config, L"/" + section);
  config->Write(key, stored);
}

void CAccountTokens::Store(const wxString& authGroup, const wxString& email, const wchar_t* key,
                           const wxString& plain)
{
  wxString section;
  if (!GetSection(authGroup, email, section))
    return;
  wxString stored = plain;
  Plumetra_Encode(stored, SecretName(authGroup, email, key));
  Plumetra_WriteSetting(section, key, stored);
}

void CAccountTokens::StoreLater(const wxString& authGroup, const wxString& email, const wchar_t* key,
                                const wxString& plain)
{
  if (!wxTheApp)
  {
    CLog::Warning(L"CAccountTokens::StoreLater(): no application to store the code.");
    return;
  }
  // Separate copies let the lambda outlive this call without sharing string buffers with the
  // calling thread. The key becomes a wxString too, so its pointer need not stay valid.
  const wxString group = authGroup.Clone();
  const wxString address = email.Clone();
  const wxString value = plain.Clone();
  const wxString name = key;
  wxTheApp->CallAfter([group, address, name, value] { Store(group, address, name.wc_str(), value); });
}

bool CAccountTokens::SignIn(const wxString& authGroup, const wxString& email, const wxString& address,
                            const wxString& scope, bool loopback, bool force, Grant& grant)
{
  if (!force && !grant.m_Code.empty())
    return false;
  const std::shared_ptr<COAuthSignIn> signIn = COAuthSignIn::Begin(loopback);
  if (!signIn)
    return false;
  grant.m_Code = Plumetra_ShowAuthenticationDialog(address, scope, email);
  // The port is given up as soon as the window is done with it.
  signIn->Close();
  // The verifier belongs to this code alone; without a code it is useless.
  grant.m_Verifier = grant.m_Code.empty() ? wxString() : signIn->Verifier();
  grant.m_RedirectUri = grant.m_Code.empty() ? wxString() : signIn->RedirectUri();
  Store(authGroup, email, L"AuthCode", grant.m_Code);
  // Stored even when empty, so giving up also clears the verifier of an earlier sign-in.
  Store(authGroup, email, c_VerifierKey, grant.m_Verifier);
  // A kind with a fixed redirect never keeps one.
  if (loopback)
    Store(authGroup, email, c_RedirectKey, grant.m_RedirectUri);
  return true;
}
