// CHtmlWindow: the toolkit's HTML view with the program's font sizes. Web
// and mail links go to the desktop's launcher, anchors and local files load
// in the view, and the view itself loads nothing from the network. Owned by
// its parent window; GUI thread only.
#pragma once

#include <wx/html/htmlwin.h>

class CHtmlWindow : public wxHtmlWindow
{
 public:
  CHtmlWindow(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);
  ~CHtmlWindow() override;

  void OnLinkClicked(const wxHtmlLinkInfo& link) override;
  // Pages and images come from local files and the image archive only.
  wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;

  // Removes the toolkit's network file system handler, which its network
  // library registers by itself: no HTML view or printed page of the
  // program may fetch a remote image. Once, at start-up.
  static void RemoveNetworkHandlers();
};
