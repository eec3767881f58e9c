/*
 * Fills the about box from its dialog resource, puts a generated HTML page where a marker window
 * stood, and runs the update check behind its button. A click starts a download thread that posts
 * its end back to the box; the handler reads the answer, disposes of the thread and only then
 * shows the result. These steps share m_UpdateThread: while it is set a check is running and
 * further clicks are ignored. Closing keeps the box's place, ends the check and destroys the
 * window, in that order.
 */
#include "control/DialogAbout.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "control/ControlWindow.h"
#include "dialogs/HtmlWindow.h"
#include "handlers/PluginManager.h"
#include "manager/AboutPage.h"
#include "network/DownloadThread.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"

namespace
{
const int ID_PAGE = 1000;
const int ID_UPDATE = 1001;
const wchar_t* const c_AboutPlaceKey = L"About";
}  // namespace

CDialogAbout::UpdateStarter CDialogAbout::c_StartUpdateCheck = &CControlWindow::StartUpdateCheckThread;

CDialogAbout::CDialogAbout(const AboutContext& context) : m_Context(context)
{
  if (!wxXmlResource::Get()->LoadDialog(this, nullptr, WINDOW_NAME_ABOUT))
  {
    CLog::Error(L"CDialogAbout::CDialogAbout(): Unable to load the dialog About");
    return;
  }
  // Window 1000 only marks the page's place in the layout.
  wxWindow* mark = FindWindow(ID_PAGE);
  wxSizer* sizer = mark ? mark->GetContainingSizer() : nullptr;
  if (!sizer)
  {
    CLog::Error(L"CDialogAbout::CDialogAbout(): The dialog About has no window 1000 in a sizer");
    return;
  }
  // The parent has to be read while the marker still exists. The marker goes first because the
  // page takes over its id 1000.
  wxWindow* parent = mark->GetParent();
  sizer->Detach(mark);
  mark->Destroy();
  auto* page = new CHtmlWindow(parent, ID_PAGE, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                               L"HtmlWindow");
  // Position 0 puts the page above or before everything else in the sizer, and proportion 1 gives
  // it the spare room when the box grows.
  sizer->Insert(0, page, 1, wxEXPAND | wxALL, 5);
  page->SetPage(BuildPage());

  Bind(wxEVT_BUTTON, &CDialogAbout::OnUpdate, this, ID_UPDATE);
  Bind(wxEVT_CUSTOM_EVENT, &CDialogAbout::OnVersionDownloaded, this, CUSTOM_EVENT_VERSION_DOWNLOADED);
  Bind(wxEVT_BUTTON, &CDialogAbout::OnOK, this, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogAbout::OnClose, this);

  // The default size is set first so that a remembered place can replace it.
  SetSize(500, 500);
  RestoreDialogPlace(this, m_Context.program.settings, c_AboutPlaceKey);
  SetTitle(_("About") + L" .:. " + m_Context.applicationTitle);
}

CDialogAbout::~CDialogAbout()
{
  // Covers a box destroyed without passing through OnClose: the thread must not outlive the window
  // it posts to.
  StopUpdateCheck();
}

wxString CDialogAbout::BuildPage() const
{
  AboutFacts facts;
  facts.resourcesFolder = CAppPaths::Get(PATH_RESOURCES);
  facts.is64Bit = CUtil::Is64Bit();
  for (const auto& kind : m_Context.program.kinds.GetPlugins())
    if (kind)
      facts.kinds.push_back({kind->m_Name, kind->m_Version});
  if (m_Context.locale)
  {
    facts.translator = about_page::FindTranslator(about_page::TranslatorFiles(
        CAppPaths::Get(PATH_LOCALE_CONFIG), CAppPaths::Get(PATH_LOCALE_PROGRAM), m_Context.locale->GetCanonicalName()));
    facts.languageName = wxLocale::GetLanguageName(m_Context.locale->GetLanguage());
  }
  return about_page::Build(facts);
}

wxString CDialogAbout::ExtractTranslator(const wxString& path)
{
  return about_page::ExtractTranslator(path);
}

void CDialogAbout::SetUpdateButton(const wxString& label, bool enable)
{
  if (wxWindow* button = FindWindow(ID_UPDATE))
  {
    button->SetLabel(label);
    button->Enable(enable);
    // The two labels differ in width, so the row is laid out again.
    if (wxSizer* sizer = button->GetContainingSizer())
      sizer->Layout();
  }
}

void CDialogAbout::StopUpdateCheck()
{
  // Dispose aborts the transfer before it joins, so a stalled server
  // cannot hold the box.
  CDownloadThread* thread = m_UpdateThread;
  // Cleared before the thread is disposed of, so a completion event that is still queued no longer
  // matches and is dropped by OnVersionDownloaded.
  m_UpdateThread = nullptr;
  CDownloadThread::Dispose(thread);
}

void CDialogAbout::OnUpdate(wxCommandEvent& /*event*/)
{
  if (!FindWindow(ID_UPDATE) || m_UpdateThread)
    return;
  SetUpdateButton(_("Please wait..."), false);
  m_UpdateThread = c_StartUpdateCheck(this, true);
  if (m_UpdateThread)
    return;
  // No completion event will come: the button must not wait for one.
  SetUpdateButton(_("Check for update"), true);
  CMessagePresenter::Error(this, _("Unable to check for updates."),
                           _("The update check could not be started. Please try again later."));
}

void CDialogAbout::OnVersionDownloaded(wxCommandEvent& event)
{
  // Until it matches the running check this pointer is only compared, because the thread of an
  // earlier check may already be gone.
  auto* thread = static_cast<CDownloadThread*>(event.GetClientData());
  // Only the end of this box's own check counts.
  if (!m_UpdateThread || thread != m_UpdateThread)
    return;
  // The text must be taken out before StopUpdateCheck disposes of the thread that holds it.
  const wxString text = CControlWindow::ReadVersionText(thread, event.GetInt());
  StopUpdateCheck();
  // The answer runs a loop of its own, in which the box may be closed and
  // destroyed.
  wxWeakRef<CDialogAbout> self(this);
  CControlWindow::ComparePlumetraVersion(text, this, true);
  if (self)
    SetUpdateButton(_("Check for update"), true);
}

void CDialogAbout::SavePlace()
{
  // The settings are written only when KeepDialogPlace reports true.
  if (KeepDialogPlace(this, m_Context.program.settings, c_AboutPlaceKey))
    m_Context.program.settings.Save(false);
}

void CDialogAbout::OnOK(wxCommandEvent& /*event*/)
{
  // Goes through the close event, so OK and the title bar's close button share one clean-up.
  Close();
}

void CDialogAbout::OnClose(wxCloseEvent& /*event*/)
{
  SavePlace();
  StopUpdateCheck();
  Destroy();
}
