// CHtmlWindow: the toolkit's HTML view with the program's font sizes; web
// links open in the browser and mail links with the system's handler, any
// other link goes on as the view's link event. Owned by its parent window;
// GUI thread only.
#pragma once

#include <wx/html/htmlwin.h>

class CHtmlWindow : public wxHtmlWindow
{
 public:
  CHtmlWindow(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);
  ~CHtmlWindow() override;

  void OnLinkClicked(const wxHtmlLinkInfo& link) override;
};
