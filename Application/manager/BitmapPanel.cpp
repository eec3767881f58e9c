/*
 * Paints a panel's background from up to three pictures. The setters load bitmaps and keep them;
 * when the toolkit asks for the background, OnEraseBackground fills it with the background colour,
 * has LayoutPanelTiles work out the places from the current size, and draws the tiles in the order
 * given.
 */
#include "manager/BitmapPanel.h"

#include <wx/dc.h>
#include <wx/dcclient.h>

#include "manager/BitmapTiling.h"
#include "util/ImageTools.h"

wxIMPLEMENT_DYNAMIC_CLASS(CBitmapPanel, wxPanel);

namespace
{
// An invalid bitmap has no size to ask for; 0 x 0 is what the layout takes as "no image" and
// skips.
wxSize SizeOf(const wxBitmap& bitmap)
{
  return bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0);
}
}  // namespace

CBitmapPanel::CBitmapPanel() = default;

CBitmapPanel::CBitmapPanel(wxWindow* parent, bool vertical, wxSize size) : m_Vertical(vertical)
{
  // A full repaint on resize is needed because the end image and the gap before it move with the
  // panel's size.
  Create(parent, wxID_DEFAULT, wxDefaultPosition, size, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE);
  Bind(wxEVT_PAINT, &CBitmapPanel::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &CBitmapPanel::OnEraseBackground, this);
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

wxBitmap CBitmapPanel::LoadImage(const wxString& name)
{
  const wxImage image = CImageTools::LoadImageFromResources(name);
  if (!image.IsOk())
    return wxBitmap();
  // The direction at the time of loading decides; a later change does not
  // reload.
  if (GetLayoutDirection() == wxLayout_RightToLeft)
    return wxBitmap(CImageTools::Mirror(true, image));
  return wxBitmap(image);
}

void CBitmapPanel::OnPaint(wxPaintEvent& /*event*/)
{
  // Everything is drawn with the background; the paint DC only validates.
  wxPaintDC dc(this);
}

void CBitmapPanel::OnEraseBackground(wxEraseEvent& event)
{
  wxDC* dc = event.GetDC();
  if (!dc)
    return;
  const wxSize panel = GetSize();
  // The fill comes first, as the tiles may leave parts of the panel uncovered.
  dc->SetBrush(wxBrush(GetBackgroundColour()));
  dc->SetPen(wxPen(GetBackgroundColour(), 1));
  dc->DrawRectangle(0, 0, panel.x, panel.y);
  for (const PanelTile& tile : LayoutPanelTiles(m_Vertical, panel, SizeOf(m_StartImage), SizeOf(m_CenterImage),
                                                SizeOf(m_EndImage)))
  {
    const wxBitmap& bitmap =
        tile.image == PanelTile::START ? m_StartImage : tile.image == PanelTile::END ? m_EndImage : m_CenterImage;
    // A smaller part is the cut piece before the end image; only its top-left area is drawn, so it
    // does not run on under the end image.
    if (tile.part == bitmap.GetSize())
      dc->DrawBitmap(bitmap, tile.at, false);
    else
      dc->DrawBitmap(bitmap.GetSubBitmap(wxRect(wxPoint(0, 0), tile.part)), tile.at, false);
  }
}
