/*
 * Runs one sign-in at a time: Begin() makes a random verifier and state, opens the loopback
 * listener if asked, and records the object in a weak pointer that Current() hands out. Only the
 * holders' shared pointers keep it alive, so dropping the last one closes the listener and lets
 * another Begin() succeed. AddressParameters() puts the state and the hashed verifier into the
 * authorise address. The code then comes back through Code() from the listener, or through
 * CodeFromQuery(), which checks the state itself.
 */
#include "network/OAuthSignIn.h"

#include <mutex>

#include <openssl/evp.h>
#include <wx/intl.h>

#include "network/OAuthLoopback.h"
#include "util/Base64.h"
#include "util/Cipher.h"
#include "util/Log.h"

namespace
{
std::mutex g_Mutex;
std::weak_ptr<COAuthSignIn> g_Current;  // under g_Mutex

std::string Base64Url(const unsigned char* data, size_t length)
{
  std::string text = CBase64::Encode(data, length);
  // 32 bytes encode to 44 characters with one "=" at the end; 43 stay.
  while (!text.empty() && text.back() == '=')
    text.pop_back();
  for (char& c : text)
  {
    if (c == '+')
      c = '-';
    else if (c == '/')
      c = '_';
  }
  return text;
}

// 32 random bytes: a 43-character verifier, the shortest RFC 7636 allows,
// and a state no page can guess.
bool RandomText(wxString& text)
{
  unsigned char bytes[32];
  if (!CCipher::RandomBytes(bytes, sizeof(bytes)))
    return false;
  text = wxString::FromUTF8(Base64Url(bytes, sizeof(bytes)).c_str());
  return true;
}

std::string Page(const wxString& title, const wxString& text)
{
  return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title.utf8_str().data() +
         "</title></head><body style=\"font-family:sans-serif;margin:3em\"><p>" + text.utf8_str().data() +
         "</p></body></html>";
}
}  // namespace

std::shared_ptr<COAuthSignIn> COAuthSignIn::Begin(bool loopback)
{
  std::lock_guard<std::mutex> lock(g_Mutex);
  if (!g_Current.expired())
  {
    CLog::Warning(L"COAuthSignIn::Begin(): a sign-in runs already; this one is refused.");
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<COAuthSignIn> signIn(new COAuthSignIn);
  if (!RandomText(signIn->m_Verifier) || !RandomText(signIn->m_State))
    return nullptr;
  if (loopback)
  {
    // The pages are translated here, on the GUI thread; the listener's
    // thread only sends them.
    signIn->m_Loopback = std::make_unique<COAuthLoopback>(
        std::string(signIn->m_State.utf8_str()),
        Page(_("Signed in"), _("Plumetra has received the sign-in. You can close this window.")),
        Page(_("Sign-in refused"), _("This address does not belong to a sign-in that Plumetra started.")));
    if (signIn->m_Loopback->Open())
      signIn->m_RedirectUri = wxString::Format(L"http://127.0.0.1:%d", signIn->m_Loopback->Port());
    else
    {
      CLog::Warning(L"COAuthSignIn::Begin(): no loopback listener; the sign-in falls back to the page title.");
      // Without the object, Ended() is true and Code() empty, and the redirect address stays
      // empty.
      signIn->m_Loopback.reset();
    }
  }
  g_Current = signIn;
  return signIn;
}

std::shared_ptr<COAuthSignIn> COAuthSignIn::Current()
{
  std::lock_guard<std::mutex> lock(g_Mutex);
  return g_Current.lock();
}

// Defined here, where COAuthLoopback is a complete type, as the unique_ptr needs to delete it.
COAuthSignIn::~COAuthSignIn()
{
  Close();
}

wxString COAuthSignIn::AddressParameters() const
{
  // Both are Base64url: nothing in them needs escaping in a query.
  return L"&state=" + m_State + L"&code_challenge=" +
         wxString::FromUTF8(Challenge(std::string(m_Verifier.utf8_str())).c_str()) +
         L"&code_challenge_method=S256";
}

bool COAuthSignIn::Ended() const
{
  return !m_Loopback || m_Loopback->Ended();
}

wxString COAuthSignIn::Code() const
{
  return m_Loopback ? wxString::FromUTF8(m_Loopback->Code().c_str()) : wxString();
}

wxString COAuthSignIn::CodeFromQuery(const wxString& query) const
{
  const std::string text(query.utf8_str());
  // m_State is never empty after Begin(), so a query without a state cannot match.
  if (COAuthLoopback::QueryValue(text, "state") != std::string(m_State.utf8_str()))
    return wxString();
  return wxString::FromUTF8(COAuthLoopback::QueryValue(text, "code").c_str());
}

void COAuthSignIn::Close()
{
  // The listener object is kept, so a code it accepted can still be read.
  if (m_Loopback)
    m_Loopback->Close();
}

// Hashes the verifier's text, not the 32 bytes behind it; the 32-byte digest gives 43 characters.
std::string COAuthSignIn::Challenge(const std::string& verifier)
{
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr) != 1)
  {
    CLog::Error(L"COAuthSignIn::Challenge(): no SHA-256 digest.");
    return std::string();
  }
  return Base64Url(digest, length);
}
