/*
 * Obtains an OAuth authorisation code and leaves it in m_Code. The constructor builds the address
 * and so settles the route: a Live sign-in is read from the redirect address, a Google one from
 * the loopback listener that a timer polls, or from the page title when there is no listener.
 * These routes meet in TakeCode, which keeps the first code and ends the modal run. Closing the
 * window without a code offers the browser and a prompt instead; that path ends with wxID_CANCEL
 * even when it succeeds, so m_Code, not the modal result, tells whether a code was obtained.
 */
#include "dialogs/DialogAuthenticate.h"

#include <cstdlib>
#include <memory>

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include "config/ServiceAddresses.h"
#include "dialogs/WebPageView.h"
#include "handlers/ThreadHelper.h"
#include "network/OAuthSignIn.h"
#include "platform/Launcher.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"
#include "util/SecretFilter.h"

namespace
{
const wchar_t c_GoogleRedirect[] = L"urn:ietf:wg:oauth:2.0:oob";
const wchar_t c_SuccessTitle[] = L"Success code=";

// BuildAddress sends this redirect and CodeFromRedirect waits for it; sharing one function keeps
// the two equal.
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
    // The byte must be unsigned, or values from 0x80 up could give a negative table index. "+" is
    // 0x2B: the high half 2 and the low half 11 give "%2B". A character outside ASCII becomes one
    // such group for each of its UTF-8 bytes.
    const unsigned char c = static_cast<unsigned char>(bytes.data()[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '@')
      out += static_cast<wchar_t>(c);
    else
      out << L'%' << static_cast<wchar_t>(c_Hex[c >> 4]) << static_cast<wchar_t>(c_Hex[c & 15]);
  }
  return out;
}
}  // namespace

CDialogAuthenticate::CDialogAuthenticate(wxWindow* parent, const wxString& programTitle,
                                         const wxString& authorizeUrl, const wxString& scope,
                                         const wxString& email)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
  SetTitle(_("Authenticate") + L" .:. " + programTitle);
  // m_Live and m_SignIn must be set before HasLoopback is asked below.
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
  CWebPageView::Options page;
  const char* caFile = std::getenv(CThreadHelper::c_CaFileVariable);
  page.caFile = caFile ? wxString::FromUTF8(caFile) : wxString();
  page.onLoaded = [this](const wxString& address) { OnDocumentLoaded(address); };
  page.onTitle = [this](const wxString& title) { OnTitleChanged(title); };
  page.onWarning = [](const wxString& message) { CLog::Warning(message); };
  m_WebView = CWebPageView::Make(this, std::move(page));
  // Without a web view the window still opens, and closing it leads to the manual route.
  if (m_WebView)
  {
    wxWindow* view = m_WebView->GetWindow();
    view->SetMinSize(wxSize(600, 500));
    view->SetMaxSize(wxSize(600, 500));
    sizer->Add(view, 1, wxEXPAND | wxALL, 5);
    // Loading starts after m_WebView is assigned, because OnDocumentLoaded reads the page title
    // through it.
    m_WebView->LoadUrl(m_Address);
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
  // Destroying a wxTimer stops it, so no tick reaches the window afterwards.
  delete m_SignInTimer;
}

// The timer is made only when this holds, so OnSignInTimer can use m_SignIn and m_SignInTimer
// without testing them.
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
  // The sign-in ended without a code: polling is over, but the window stays open and the user can
  // still close it to try the manual route.
  if (code.empty())
    return;
  // The prompt runs a modal loop inside this window's own, and the inner one has to end first.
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

int CDialogAuthenticate::ShowModal()
{
  Centre(wxBOTH);
  return wxDialog::ShowModal();
}

bool CDialogAuthenticate::IsLiveAddress(const wxString& authorizeUrl)
{
  // The whole origin counts: both providers may share a host (tests do).
  const wxString live = CServiceAddresses::Get(CServiceAddresses::LIVE_ACCOUNTS);
  // The added "/" keeps a longer host name that merely begins alike from matching. Both sides are
  // lowered, so case does not matter.
  return authorizeUrl.Lower().StartsWith(live.Lower() + L"/");
}

wxString CDialogAuthenticate::BuildAddress(const wxString& authorizeUrl, const wxString& scope, const wxString& email,
                                           const COAuthSignIn* signIn)
{
  const bool live = IsLiveAddress(authorizeUrl);
  wxString redirect = live ? LiveRedirect() : wxString(c_GoogleRedirect);
  // For Google a running listener replaces the fixed redirect; Live keeps its desktop page either
  // way.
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

// For "error_code=5&code=abc&state=x" the first match follows "_" and is passed over; the second
// follows "&", and the cut at the next "&" leaves "abc".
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
    // Searching on behind the rejected match keeps the loop moving forward.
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
  // The length is tested before the character behind the redirect is read. That character must be
  // "?", so a longer page name does not count.
  if (!address.StartsWith(redirect) || address.length() <= redirect.length() || address[redirect.length()] != L'?')
    return wxString();
  const wxString query = address.Mid(redirect.length() + 1);
  // CodeFrom returns text without "code=" whole, so a query such as "error=denied" has to be
  // turned away before it is called.
  return query.Find(L"code=") == wxNOT_FOUND ? wxString() : CodeFrom(query);
}

void CDialogAuthenticate::OnDocumentLoaded(const wxString& address)
{
  // A redirect's address carries the code, so a filtered copy is logged while the original is
  // parsed below.
  wxString logged = address;
  CSecretFilter::Hide(logged);
  CLog::DebugArgs(L"Document loaded: %s", logged);
  if (m_Live)
  {
    wxString code = CodeFromRedirect(address);
    // A redirect that does not carry this sign-in's state was not started here.
    if (!code.empty() && m_SignIn && m_SignIn->CodeFromQuery(address.AfterFirst(L'?')).empty())
    {
      CLog::Warning(L"CDialogAuthenticate::OnDocumentLoaded(): a redirect with a foreign state was refused.");
      code.clear();
    }
    TakeCode(code);
  }
  else if (!HasLoopback())
    TakeCode(CodeFromTitle(m_WebView->GetCurrentTitle()));
}

void CDialogAuthenticate::OnTitleChanged(const wxString& title)
{
  // The page-title route is only the fallback for a sign-in without listener.
  if (!m_Live && !HasLoopback())
    TakeCode(CodeFromTitle(title));
}

void CDialogAuthenticate::TakeCode(const wxString& code)
{
  // Page load and title change can report the same code; the second report ends here and cannot
  // end the window twice.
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
    // The browser gets the same address as the web view, so with a listener its redirect can still
    // be caught and OnSignInTimer closes the prompt.
    CLauncher::OpenUrl(m_Address);
    wxTextEntryDialog prompt(this,
                             _("Your default browser will open to the authentication url.\nSign in into your "
                               "account and authorize Plumetra to access your calendar.\nCopy the authentication "
                               "code to this dialog and click ok."),
                             GetTitle(), wxEmptyString, wxTextEntryDialogStyle | wxCENTRE);
    // The prompt lives on the stack, so the pointer is set only while it is shown; the timer must
    // not reach it afterwards.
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
