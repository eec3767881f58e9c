#include "dialogs/DialogAuthenticate.h"

#include <cstdlib>
#include <memory>

#include <webkit2/webkit2.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include "config/ServiceAddresses.h"
#include "handlers/ThreadHelper.h"
#include "network/OAuthSignIn.h"
#include "platform/Launcher.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"
#include "util/SecretFilter.h"
#include "windows/WindowHost.h"

namespace
{
const wchar_t c_GoogleRedirect[] = L"urn:ietf:wg:oauth:2.0:oob";
const wchar_t c_SuccessTitle[] = L"Success code=";

wxString LiveRedirect()
{
  return CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS) + L"/oauth20_desktop.srf";
}

// A query value: everything but RFC 3986's unreserved characters and "@"
// percent-encoded, so no address can add parameters of its own.
wxString QueryValue(const wxString& text)
{
  static const char c_Hex[] = "0123456789ABCDEF";
  wxString out;
  const wxScopedCharBuffer bytes = text.utf8_str();
  for (size_t i = 0; i < bytes.length(); ++i)
  {
    const unsigned char c = static_cast<unsigned char>(bytes.data()[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '@')
      out += static_cast<wchar_t>(c);
    else
      out << L'%' << static_cast<wchar_t>(c_Hex[c >> 4]) << static_cast<wchar_t>(c_Hex[c & 15]);
  }
  return out;
}

struct GObjectDeleter
{
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct GUriDeleter
{
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
}  // namespace

// WebKit's side of the window; the dialog's members stay private to it.
struct DialogAuthenticateTls
{
  // The page's certificate is unknown to the system. It passes only when
  // its chain verifies against the further CA file for the failing host,
  // and then only for that host: anything else keeps WebKit's error page.
  static gboolean OnTlsErrors(WebKitWebView* view, gchar* failingUri, GTlsCertificate* certificate,
                              GTlsCertificateFlags, gpointer data)
  {
    CDialogAuthenticate* dialog = static_cast<CDialogAuthenticate*>(data);
    const char* caFile = std::getenv(CThreadHelper::c_CaFileVariable);
    if (!caFile || !*caFile || !failingUri || !certificate)
      return FALSE;
    std::unique_ptr<GUri, GUriDeleter> uri(g_uri_parse(failingUri, G_URI_FLAGS_NONE, nullptr));
    if (!uri || g_strcmp0(g_uri_get_scheme(uri.get()), "https") != 0 || !g_uri_get_host(uri.get()))
      return FALSE;
    const char* host = g_uri_get_host(uri.get());
    const wxString hostText = wxString::FromUTF8(host);
    // Allowed once already and failing again: the error page, not a loop.
    if (dialog->m_AllowedHosts.count(hostText))
      return FALSE;
    const int port = g_uri_get_port(uri.get()) > 0 ? g_uri_get_port(uri.get()) : 443;
    GError* error = nullptr;
    GObjectPtr<GTlsDatabase> database(g_tls_file_database_new(caFile, &error));
    if (!database)
    {
      CLog::WarningArgs(L"CDialogAuthenticate::OnTlsErrors(): the CA file cannot be read: %s",
                        wxString::FromUTF8(error ? error->message : ""));
      g_clear_error(&error);
      return FALSE;
    }
    GObjectPtr<GSocketConnectable> identity(g_network_address_new(host, static_cast<guint16>(port)));
    const GTlsCertificateFlags problems =
        g_tls_database_verify_chain(database.get(), certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER,
                                    identity.get(), nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
    g_clear_error(&error);
    if (problems != 0)
    {
      CLog::WarningArgs(L"CDialogAuthenticate::OnTlsErrors(): the certificate of %s is not trusted (%i).", hostText,
                        static_cast<int>(problems));
      return FALSE;
    }
    dialog->m_AllowedHosts.insert(hostText);
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), certificate, host);
    webkit_web_view_load_uri(view, failingUri);
    return TRUE;
  }
};

CDialogAuthenticate::CDialogAuthenticate(wxWindow* parent, const wxString& authorizeUrl, const wxString& scope,
                                         const wxString& email)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
  CWindowHost* host = CWindowHost::Current();
  SetTitle(_("Authenticate") + L" .:. " + (host ? host->GetApplicationTitle() : wxString()));
  m_Live = IsLiveAddress(authorizeUrl);
  m_SignIn = COAuthSignIn::Current();
  m_Address = BuildAddress(authorizeUrl, scope, email, m_SignIn.get());
  if (HasLoopback())
  {
    // The listener answers on its own thread; the window looks for its
    // code, also while the manual route's prompt runs.
    m_SignInTimer = new wxTimer(this);
    Bind(wxEVT_TIMER, &CDialogAuthenticate::OnSignInTimer, this, m_SignInTimer->GetId());
    m_SignInTimer->Start(100);
  }

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Created empty: the TLS rule must be in place before the first load.
  m_WebView = wxWebView::New(this, wxID_ANY);
  if (m_WebView)
  {
    m_WebView->SetMinSize(wxSize(600, 500));
    m_WebView->SetMaxSize(wxSize(600, 500));
    sizer->Add(m_WebView, 1, wxEXPAND | wxALL, 5);
    m_WebView->Bind(wxEVT_WEBVIEW_LOADED, &CDialogAuthenticate::OnDocumentLoaded, this);
    // The engine may name the page only after it reported the load.
    m_WebView->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &CDialogAuthenticate::OnTitleChanged, this);
    TrustTestAuthorities();
    m_WebView->LoadURL(m_Address);
  }
  else
    CLog::Error(L"CDialogAuthenticate::CDialogAuthenticate(): no web view could be made.");
  Bind(wxEVT_CLOSE_WINDOW, &CDialogAuthenticate::OnClose, this);
  SetSizer(sizer);
  Layout();
  Fit();
}

CDialogAuthenticate::~CDialogAuthenticate()
{
  delete m_SignInTimer;
}

bool CDialogAuthenticate::HasLoopback() const
{
  return !m_Live && m_SignIn && !m_SignIn->RedirectUri().empty();
}

void CDialogAuthenticate::OnSignInTimer(wxTimerEvent&)
{
  if (!m_SignIn->Ended())
    return;
  m_SignInTimer->Stop();
  const wxString code = m_SignIn->Code();
  if (code.empty())
    return;
  if (m_Prompt && m_Prompt->IsModal())
  {
    // The manual route's close handler ends this window once its prompt is gone.
    if (m_Code.empty())
      m_Code = code;
    m_Prompt->EndModal(wxID_OK);
    return;
  }
  TakeCode(code);
}

void CDialogAuthenticate::TrustTestAuthorities()
{
  WebKitWebView* view = WEBKIT_WEB_VIEW(m_WebView->GetNativeBackend());
  if (!view)
    return;
  WebKitWebContext* context = webkit_web_view_get_context(view);
  // Certificate errors fail the load (never a silent pass), so the signal
  // below decides alone.
  webkit_website_data_manager_set_tls_errors_policy(webkit_web_context_get_website_data_manager(context),
                                                    WEBKIT_TLS_ERRORS_POLICY_FAIL);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(&DialogAuthenticateTls::OnTlsErrors), this);
}

int CDialogAuthenticate::ShowModal()
{
  Centre(wxBOTH);
  return wxDialog::ShowModal();
}

bool CDialogAuthenticate::IsLiveAddress(const wxString& authorizeUrl)
{
  // The whole origin counts: both providers may share a host (tests do).
  const wxString live = CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS);
  return authorizeUrl.Lower().StartsWith(live.Lower() + L"/");
}

wxString CDialogAuthenticate::BuildAddress(const wxString& authorizeUrl, const wxString& scope, const wxString& email,
                                           const COAuthSignIn* signIn)
{
  const bool live = IsLiveAddress(authorizeUrl);
  wxString redirect = live ? LiveRedirect() : wxString(c_GoogleRedirect);
  if (!live && signIn && !signIn->RedirectUri().empty())
    redirect = signIn->RedirectUri();
  wxString address = authorizeUrl + L"?scope=" + scope + L"&redirect_uri=" + redirect + L"&response_type=code" +
                     L"&client_id=" + (live ? CServiceAddresses::c_LiveClientId : CServiceAddresses::c_GoogleClientId);
  if (!live)
    address += L"&login_hint=" + QueryValue(email);
  if (signIn)
    address += signIn->AddressParameters();
  return address;
}

wxString CDialogAuthenticate::CodeFrom(const wxString& text)
{
  wxString code = text;
  size_t from = 0;
  for (;;)
  {
    const size_t found = text.find(L"code=", from);
    if (found == wxString::npos)
      break;
    // "code" as a name of its own, not the end of "error_code".
    const wxUniChar before = found > 0 ? text[found - 1] : wxUniChar(L' ');
    if (found == 0 || !(wxIsalnum(before) || before == L'_'))
    {
      code = text.Mid(found + 5);
      break;
    }
    from = found + 5;
  }
  const int amp = code.Find(L'&');
  if (amp != wxNOT_FOUND)
    code.Truncate(static_cast<size_t>(amp));
  return code.Trim(true).Trim(false);
}

wxString CDialogAuthenticate::CodeFromTitle(const wxString& title)
{
  return title.StartsWith(c_SuccessTitle) ? CodeFrom(title) : wxString();
}

wxString CDialogAuthenticate::CodeFromRedirect(const wxString& address)
{
  const wxString redirect = LiveRedirect();
  if (!address.StartsWith(redirect) || address.length() <= redirect.length() || address[redirect.length()] != L'?')
    return wxString();
  const wxString query = address.Mid(redirect.length() + 1);
  return query.Find(L"code=") == wxNOT_FOUND ? wxString() : CodeFrom(query);
}

void CDialogAuthenticate::OnDocumentLoaded(wxWebViewEvent& event)
{
  // Frames inside the page report their own loads.
  if (!m_WebView || event.GetURL() != m_WebView->GetCurrentURL())
    return;
  wxString logged = event.GetURL();
  CSecretFilter::Hide(logged);
  CLog::DebugArgs(L"Document loaded: %s", logged);
  if (m_Live)
  {
    wxString code = CodeFromRedirect(event.GetURL());
    // A redirect that does not carry this sign-in's state was not started here.
    if (!code.empty() && m_SignIn && m_SignIn->CodeFromQuery(event.GetURL().AfterFirst(L'?')).empty())
    {
      CLog::Warning(L"CDialogAuthenticate::OnDocumentLoaded(): a redirect with a foreign state was refused.");
      code.clear();
    }
    TakeCode(code);
  }
  else if (!HasLoopback())
    TakeCode(CodeFromTitle(m_WebView->GetCurrentTitle()));
}

void CDialogAuthenticate::OnTitleChanged(wxWebViewEvent& event)
{
  // The page-title route is only the fallback for a sign-in without listener.
  if (!m_Live && !HasLoopback())
    TakeCode(CodeFromTitle(event.GetString()));
}

void CDialogAuthenticate::TakeCode(const wxString& code)
{
  if (code.empty() || !m_Code.empty())
    return;
  m_Code = code;
  if (IsModal())
    EndModal(0);
}

void CDialogAuthenticate::OnClose(wxCloseEvent&)
{
  if (m_Code.empty() &&
      CMessagePresenter::Question(this, _("Try manual authentication?"),
                                  _("The authentication process did not finish or it failed. Do you want to try "
                                    "an alternative authentication method?")) == wxID_YES)
  {
    CLauncher::OpenUrl(m_Address);
    wxTextEntryDialog prompt(this,
                             _("Your default browser will open to the authentication url.\nSign in into your "
                               "account and authorize Plumetra to access your calendar.\nCopy the authentication "
                               "code to this dialog and click ok."),
                             GetTitle(), wxEmptyString, wxTextEntryDialogStyle | wxCENTRE);
    m_Prompt = &prompt;
    const int answer = prompt.ShowModal();
    m_Prompt = nullptr;
    // The listener may have caught the browser's redirect meanwhile.
    if (m_Code.empty() && answer == wxID_OK)
      m_Code = CodeFrom(prompt.GetValue());
  }
  // The window lives on its caller's stack: ending the modal run is its end.
  if (IsModal())
    EndModal(wxID_CANCEL);
  else
    Hide();
}
