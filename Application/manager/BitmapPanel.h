// CBitmapPanel: a panel whose background is painted from a start image, a
// tiled centre image and an end image along its length. Owned by its parent
// window; GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

class CBitmapPanel : public wxPanel
{
  wxDECLARE_DYNAMIC_CLASS(CBitmapPanel);

 public:
  CBitmapPanel();
  // vertical: the images run top to bottom; either side of size may be -1.
  CBitmapPanel(wxWindow* parent, bool vertical, wxSize size);
  ~CBitmapPanel() override;

  // Each loads "res/" + name (with its extension); shown at the next
  // repaint.
  void SetStartImage(const wxString& name);
  void SetCenterImage(const wxString& name);
  void SetEndImage(const wxString& name);
  // An empty bitmap when the image cannot be loaded.
  wxBitmap LoadImage(const wxString& name);

  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);

  wxBitmap m_StartImage;
  wxBitmap m_CenterImage;
  wxBitmap m_EndImage;
  bool m_Vertical = false;
};
