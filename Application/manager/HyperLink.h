// CHyperLink: a borderless, self-drawn label that looks and acts like a web
// link and opens its address in the browser when clicked. Owned by its
// parent window; GUI thread only.
#pragma once

#include <wx/control.h>
#include <wx/string.h>

class CHyperLink : public wxControl
{
  wxDECLARE_DYNAMIC_CLASS(CHyperLink);

 public:
  CHyperLink();
  // An empty url makes the label itself the address.
  CHyperLink(wxWindow* parent, int id, const wxString& label, const wxString& url);
  ~CHyperLink() override;

  void OnPaint(wxPaintEvent& event);
  void OnWindowEnter(wxMouseEvent& event);
  void OnWindowLeave(wxMouseEvent& event);
  void OnActivate(wxMouseEvent& event);

  int m_BestWidth = 0;  // the label's extent, measured once
  int m_BestHeight = 0;
  wxString m_URL;

 protected:
  wxSize DoGetBestSize() const override;
};
