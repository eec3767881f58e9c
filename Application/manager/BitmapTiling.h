// Where a bitmap panel draws its start, centre and end images: the start at
// the beginning, the centre repeated along the panel, the end at the far
// end drawn last, over a tile that reaches into its place. Window-free;
// sizes in pixels, an empty image 0 x 0.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

struct PanelTile
{
  enum eImage
  {
    START,
    CENTER,
    END
  };
  eImage image;
  wxPoint at;
  // The top-left part of the image drawn: its full size, or less for the
  // cut piece that fills the gap before a horizontal panel's end.
  wxSize part;
};

// In drawing order. A centre image 0 long along the panel gives no tiles.
std::vector<PanelTile> LayoutPanelTiles(bool vertical, const wxSize& panel, const wxSize& start,
                                        const wxSize& centre, const wxSize& end);
