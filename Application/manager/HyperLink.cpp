#include "manager/HyperLink.h"

wxIMPLEMENT_DYNAMIC_CLASS(CHyperLink, wxControl);

CHyperLink::CHyperLink() = default;

CHyperLink::CHyperLink(wxWindow* /*parent*/, int /*id*/, const wxString& label, const wxString& url)
    : m_URL(url.empty() ? label : url)
{
  // TODO: filled in with the hyperlink control (creates the control, measures)
}

CHyperLink::~CHyperLink() = default;

wxSize CHyperLink::DoGetBestSize() const
{
  return wxSize(m_BestWidth, m_BestHeight);
}

void CHyperLink::OnPaint(wxPaintEvent& /*event*/)
{
  // TODO: filled in with the hyperlink control
}

void CHyperLink::OnWindowEnter(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the hyperlink control
}

void CHyperLink::OnWindowLeave(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the hyperlink control
}

void CHyperLink::OnActivate(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the hyperlink control
}
