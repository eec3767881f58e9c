/*
 * Gives a new item its starting lists, compares two items by value, and turns an alignment into
 * the corner at which a box is drawn.
 */
#include "skin/AppearanceItem.h"

AppearanceItem::AppearanceItem()
{
  // The second argument of Add is a count: this appends four zeros, so the sides can be read by
  // index at once.
  padding.Add(0, 4);
  offset.Add(0, 2);
  margins.Add(0, 4);
}

bool AppearanceItem::operator==(const AppearanceItem& other) const
{
  // A field added to the struct belongs here too: the looks cache shares one set between records
  // that compare equal, so a missed difference would draw one record with another's looks.
  return target == other.target && window == other.window && layer == other.layer && priority == other.priority &&
         visible == other.visible && showAlways == other.showAlways && ignoreDefault == other.ignoreDefault &&
         align == other.align && element == other.element && color == other.color && linkColor == other.linkColor &&
         effect == other.effect && effectColor == other.effectColor && effectBlur == other.effectBlur &&
         effectOffsetX == other.effectOffsetX && effectOffsetY == other.effectOffsetY && padding == other.padding &&
         offset == other.offset && indent == other.indent && scaling == other.scaling && margins == other.margins &&
         iconMargins == other.iconMargins;
}

wxPoint AlignCoords(eAlign align, const wxRect& rect, const wxSize& size)
{
  // Each axis is decided on its own; ALIGN_TOP_LEFT matches none of the four masks and keeps the
  // rectangle's corner.
  const bool center = align & (ALIGN_TOP_CENTER | ALIGN_CENTER | ALIGN_BOTTOM_CENTER);
  const bool right = align & (ALIGN_TOP_RIGHT | ALIGN_CENTER_RIGHT | ALIGN_BOTTOM_RIGHT);
  const bool middle = align & (ALIGN_CENTER_LEFT | ALIGN_CENTER | ALIGN_CENTER_RIGHT);
  const bool bottom = align & (ALIGN_BOTTOM_LEFT | ALIGN_BOTTOM_CENTER | ALIGN_BOTTOM_RIGHT);

  // A rectangle without size is a point the object hangs from.
  const bool anchor = rect.width == 0 && rect.height == 0;
  wxPoint point = rect.GetTopLeft();
  // With x 10, width 100 and a box 30 wide, centring gives 10 + 50 - 15 = 45. GetRight() is the
  // last column inside, 109, hence the + 1: right gives 80.
  if (center)
    point.x = anchor ? rect.x - size.x / 2 : rect.x + rect.width / 2 - size.x / 2;
  else if (right)
    point.x = anchor ? rect.x - size.x : rect.GetRight() + 1 - size.x;
  // A box taller than the rectangle is not clamped: height 20 at y 0 with a box of 30 gives -5 in
  // the middle.
  if (middle)
    point.y = anchor ? rect.y - size.y / 2 : rect.y + rect.height / 2 - size.y / 2;
  else if (bottom)
    point.y = anchor ? rect.y - size.y : rect.GetBottom() + 1 - size.y;
  return point;
}
