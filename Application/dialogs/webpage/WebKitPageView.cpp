// The web page module: CWebPageView on the toolkit's web view and its web
// engine, loaded by the program the first time a page is asked for (see
// dialogs/WebPageView.h). It links the engine and the toolkit's shared
// libraries, nothing of the program.
#include <memory>
#include <set>

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "dialogs/WebPageView.h"

namespace
{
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

class CWebKitPageView : public CWebPageView
{
public:
  CWebKitPageView(wxWebView* view, const Options& options) : m_View(view), m_Options(options)
  {
    m_View->Bind(wxEVT_WEBVIEW_LOADED, &CWebKitPageView::OnLoaded, this);
    m_View->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &CWebKitPageView::OnTitle, this);
    TrustFurtherAuthority();
  }

  ~CWebKitPageView() override
  {
    // The window outlives this object (its parent destroys it), and may
    // still report a load or a title on its way out.
    m_View->Unbind(wxEVT_WEBVIEW_LOADED, &CWebKitPageView::OnLoaded, this);
    m_View->Unbind(wxEVT_WEBVIEW_TITLE_CHANGED, &CWebKitPageView::OnTitle, this);
    if (m_TlsHandler)
      g_signal_handler_disconnect(m_Engine, m_TlsHandler);
  }

  wxWindow* GetWindow() const override { return m_View; }
  void LoadUrl(const wxString& address) override { m_View->LoadURL(address); }
  wxString GetCurrentUrl() const override { return m_View->GetCurrentURL(); }
  wxString GetCurrentTitle() const override { return m_View->GetCurrentTitle(); }
  bool IsBusy() const override { return m_View->IsBusy(); }

private:
  void OnLoaded(wxWebViewEvent& event)
  {
    // Frames inside the page report their own loads.
    if (event.GetURL() == m_View->GetCurrentURL() && m_Options.onLoaded)
      m_Options.onLoaded(event.GetURL());
  }

  void OnTitle(wxWebViewEvent& event)
  {
    if (m_Options.onTitle)
      m_Options.onTitle(event.GetString());
  }

  void Warn(const wxString& message) const
  {
    if (m_Options.onWarning)
      m_Options.onWarning(message);
  }

  void TrustFurtherAuthority()
  {
    m_Engine = WEBKIT_WEB_VIEW(m_View->GetNativeBackend());
    if (!m_Engine)
      return;
    WebKitWebContext* context = webkit_web_view_get_context(m_Engine);
    // Certificate errors fail the load (never a silent pass), so the signal
    // below decides alone.
    webkit_website_data_manager_set_tls_errors_policy(webkit_web_context_get_website_data_manager(context),
                                                      WEBKIT_TLS_ERRORS_POLICY_FAIL);
    m_TlsHandler = g_signal_connect(m_Engine, "load-failed-with-tls-errors", G_CALLBACK(&OnTlsErrors), this);
  }

  // The page's certificate is unknown to the system. It passes only when
  // its chain verifies against the further CA file for the failing host,
  // and then only for that host: anything else keeps the engine's error page.
  static gboolean OnTlsErrors(WebKitWebView* engine, gchar* failingUri, GTlsCertificate* certificate,
                              GTlsCertificateFlags, gpointer data)
  {
    CWebKitPageView* self = static_cast<CWebKitPageView*>(data);
    const wxScopedCharBuffer caFile = self->m_Options.caFile.utf8_str();
    if (self->m_Options.caFile.empty() || !failingUri || !certificate)
      return FALSE;
    std::unique_ptr<GUri, GUriDeleter> uri(g_uri_parse(failingUri, G_URI_FLAGS_NONE, nullptr));
    if (!uri || g_strcmp0(g_uri_get_scheme(uri.get()), "https") != 0 || !g_uri_get_host(uri.get()))
      return FALSE;
    const char* host = g_uri_get_host(uri.get());
    const wxString hostText = wxString::FromUTF8(host);
    // Allowed once already and failing again: the error page, not a loop.
    if (self->m_AllowedHosts.count(hostText))
      return FALSE;
    const int port = g_uri_get_port(uri.get()) > 0 ? g_uri_get_port(uri.get()) : 443;
    GError* error = nullptr;
    GObjectPtr<GTlsDatabase> database(g_tls_file_database_new(caFile.data(), &error));
    if (!database)
    {
      self->Warn(L"CWebPageView::OnTlsErrors(): the CA file cannot be read: " +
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
      self->Warn(wxString::Format(L"CWebPageView::OnTlsErrors(): the certificate of %s is not trusted (%i).",
                                  hostText, static_cast<int>(problems)));
      return FALSE;
    }
    self->m_AllowedHosts.insert(hostText);
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(engine), certificate, host);
    webkit_web_view_load_uri(engine, failingUri);
    return TRUE;
  }

  wxWebView* m_View;  // child of the parent window
  Options m_Options;
  WebKitWebView* m_Engine = nullptr;
  gulong m_TlsHandler = 0;
  std::set<wxString> m_AllowedHosts;  // hosts whose certificate was checked and allowed once
};
}  // namespace

extern "C" __attribute__((visibility("default"))) CWebPageView* PlumetraMakeWebPageView(
    wxWindow* parent, const CWebPageView::Options& options)
{
  // Made empty: the certificate rule must be in place before the first load.
  wxWebView* view = wxWebView::New(parent, wxID_ANY);
  return view ? new CWebKitPageView(view, options) : nullptr;
}
