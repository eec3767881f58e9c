/*
 * Draws a text label as a link and hands its address to the launcher on a left press. The
 * constructor measures the label once for the layout and binds the handlers; the mouse handlers
 * then switch the foreground colour, which the paint handler reads.
 */
#include "manager/HyperLink.h"

#include <wx/dcclient.h>
#include <wx/font.h>

#include "platform/Launcher.h"

wxIMPLEMENT_DYNAMIC_CLASS(CHyperLink, wxControl);

namespace
{
const wxColour c_Normal(0, 0, 255, 255);
const wxColour c_Hover(128, 128, 255, 255);

// The label's own font, whatever font the parent uses.
wxFont LinkFont()
{
  return wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false);
}
}  // namespace

CHyperLink::CHyperLink() = default;

CHyperLink::CHyperLink(wxWindow* parent, int id, const wxString& label, const wxString& url)
    : m_URL(url.empty() ? label : url)
{
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, label);
  SetLabel(label);
  wxClientDC dc(this);
  dc.SetFont(LinkFont());
  dc.GetTextExtent(label, &m_BestWidth, &m_BestHeight);
  SetForegroundColour(c_Normal);
  // A best size asked for during Create would be 0 by 0, as the label wasn't measured yet, so a
  // cached one is dropped.
  InvalidateBestSize();

  Bind(wxEVT_PAINT, &CHyperLink::OnPaint, this);
  Bind(wxEVT_ENTER_WINDOW, &CHyperLink::OnWindowEnter, this);
  Bind(wxEVT_LEAVE_WINDOW, &CHyperLink::OnWindowLeave, this);
  // The second press of a quick pair arrives as a double click instead of a left down, hence both
  // are bound.
  Bind(wxEVT_LEFT_DCLICK, &CHyperLink::OnActivate, this);
  Bind(wxEVT_LEFT_DOWN, &CHyperLink::OnActivate, this);
}

CHyperLink::~CHyperLink() = default;

wxSize CHyperLink::DoGetBestSize() const
{
  return wxSize(m_BestWidth, m_BestHeight);
}

void CHyperLink::OnPaint(wxPaintEvent& /*event*/)
{
  wxPaintDC dc(this);
  dc.SetFont(LinkFont());
  dc.SetTextForeground(GetForegroundColour());
  dc.DrawText(GetLabel(), 0, 0);
}

void CHyperLink::OnWindowEnter(wxMouseEvent& /*event*/)
{
  SetCursor(wxCursor(wxCURSOR_HAND));
  SetForegroundColour(c_Hover);
  Refresh();
}

void CHyperLink::OnWindowLeave(wxMouseEvent& /*event*/)
{
  // The null cursor gives the window back its default one.
  SetCursor(wxNullCursor);
  SetForegroundColour(c_Normal);
  Refresh();
}

void CHyperLink::OnActivate(wxMouseEvent& /*event*/)
{
  CLauncher::OpenUrl(m_URL);
}
