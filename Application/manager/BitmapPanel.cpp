#include "manager/BitmapPanel.h"

wxIMPLEMENT_DYNAMIC_CLASS(CBitmapPanel, wxPanel);

CBitmapPanel::CBitmapPanel() = default;

CBitmapPanel::CBitmapPanel(wxWindow* /*parent*/, bool vertical, wxSize /*size*/) : m_Vertical(vertical)
{
  // TODO: filled in with the bitmap panel (creates the panel, bindings)
}

CBitmapPanel::~CBitmapPanel() = default;

void CBitmapPanel::SetStartImage(const wxString& name)
{
  m_StartImage = LoadImage(name);
}

void CBitmapPanel::SetCenterImage(const wxString& name)
{
  m_CenterImage = LoadImage(name);
}

void CBitmapPanel::SetEndImage(const wxString& name)
{
  m_EndImage = LoadImage(name);
}

wxBitmap CBitmapPanel::LoadImage(const wxString& /*name*/)
{
  // TODO: filled in with the bitmap panel
  return wxBitmap();
}

void CBitmapPanel::OnPaint(wxPaintEvent& /*event*/)
{
  // TODO: filled in with the bitmap panel
}

void CBitmapPanel::OnEraseBackground(wxEraseEvent& /*event*/)
{
  // TODO: filled in with the bitmap panel
}
