#include "manager/HtmlWindow.h"

CHtmlWindow::CHtmlWindow(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name)
{
  // TODO: filled in with the HTML view (font sizes)
}

CHtmlWindow::~CHtmlWindow() = default;

void CHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
  // TODO: filled in with the HTML view (browser and mail links)
  wxHtmlWindow::OnLinkClicked(link);
}
