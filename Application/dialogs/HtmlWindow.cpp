/*
 * Shows HTML while keeping a hold on what its pages may reach. ClassifyLink judges both clicked
 * links and the addresses a page wants to load: a clicked link goes to the system, to this window
 * or only to the log, and a load is allowed for view targets alone. RemoveNetworkHandlers works
 * apart from any window, on the toolkit's shared list of file system handlers.
 */
#include "dialogs/HtmlWindow.h"

#include <wx/filesys.h>

#include "dialogs/LinkTarget.h"
#include "platform/Launcher.h"
#include "util/Log.h"

namespace
{
// The sizes for the HTML font sizes 1 to 7.
const int c_ScreenFontSizes[7] = {9, 10, 12, 14, 18, 24, 32};

// Reaches the toolkit's list of handlers, which it keeps for its subclasses.
class CHandlerList : public wxFileSystem
{
 public:
  static void RemoveWhere(bool (*match)(wxFileSystemHandler*))
  {
    for (wxList::compatibility_iterator node = m_Handlers.GetFirst(); node;)
    {
      auto* handler = static_cast<wxFileSystemHandler*>(node->GetData());
      // The next node is fetched first, because RemoveHandler takes the current one out of the
      // list. It hands the handler back to the caller, who has to delete it.
      node = node->GetNext();
      if (match(handler))
        delete RemoveHandler(handler);
    }
  }
};

bool OpensNetwork(wxFileSystemHandler* handler)
{
  static const wchar_t* const c_Addresses[] = {L"http://127.0.0.1/a.png", L"https://127.0.0.1/a.png",
                                               L"ftp://127.0.0.1/a.png"};
  // One accepted sample address is enough to match; the handler is only asked whether it would
  // open it.
  for (const wchar_t* address : c_Addresses)
    if (handler->CanOpen(address))
      return true;
  return false;
}
}  // namespace

CHtmlWindow::CHtmlWindow(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name)
{
  SetFonts(wxString(), wxString(), c_ScreenFontSizes);
}

CHtmlWindow::~CHtmlWindow() = default;

void CHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
  const wxString address = link.GetHref();
  switch (ClassifyLink(address))
  {
  case eLinkTarget::BROWSER:
  case eLinkTarget::MAIL:
    // Handed on whole as one argument, never into a command line.
    CLauncher::OpenUrl(address);
    break;
  case eLinkTarget::VIEW:
    wxHtmlWindow::OnLinkClicked(link);
    break;
  case eLinkTarget::REFUSED:
    CLog::WarningArgs(L"CHtmlWindow::OnLinkClicked(): Not opened: %s", address);
    break;
  }
}

wxHtmlOpeningStatus CHtmlWindow::OnOpeningURL(wxHtmlURLType /*type*/, const wxString& url,
                                              wxString* /*redirect*/) const
{
  return ClassifyLink(url) == eLinkTarget::VIEW ? wxHTML_OPEN : wxHTML_BLOCK;
}

void CHtmlWindow::RemoveNetworkHandlers()
{
  // The list belongs to the whole process, so this affects every window, and a handler registered
  // after the call stays in place.
  CHandlerList::RemoveWhere(OpensNetwork);
}
