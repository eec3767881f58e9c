// Shared types of the desktop windows: the item and window arrays and the
// cached draw layer. GUI thread only.
#pragma once

#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/longlong.h>

class CItem;
class CWindowContainer;

// Item pointers, such as a layer's items. Whether the array owns them is
// said where it is held.
WX_DEFINE_ARRAY_PTR(CItem*, CItemArray);

WX_DEFINE_ARRAY_PTR(CWindowContainer*, CWindowArrayBase);

// Desktop windows in creation order, not owning them.
class CWindowArray : public CWindowArrayBase
{
 public:
  // Removes the first element equal to the pointer; nothing when absent.
  void Remove(CWindowContainer* window)
  {
    const int index = Index(window);
    if (index != wxNOT_FOUND)
      RemoveAt(index);
  }
};

// A cached image of consecutive items that share one refresh interval.
// Owned by its window (or, for a group's children, by the group).
struct DrawLayer
{
  bool dirty = true;            // must be drawn again; the items set it
  wxImage image;                // RGBA, cropped to `rect`
  wxLongLong_t nextUpdate = 0;  // local milliseconds when due; 0 = never
  int interval = 0;             // ms added to nextUpdate each time it falls due
  wxRect rect;                  // unscaled window coordinates the items drew
  CItemArray items;             // not owned, ordered by z-order
};
