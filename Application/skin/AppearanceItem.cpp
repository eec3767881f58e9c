#include "skin/AppearanceItem.h"

AppearanceItem::AppearanceItem()
{
  padding.Add(0, 4);
  offset.Add(0, 2);
  margins.Add(0, 4);
}

bool AppearanceItem::operator==(const AppearanceItem& other) const
{
  return target == other.target && window == other.window && layer == other.layer && priority == other.priority &&
         visible == other.visible && showAlways == other.showAlways && ignoreDefault == other.ignoreDefault &&
         align == other.align && element == other.element && color == other.color && linkColor == other.linkColor &&
         effect == other.effect && effectColor == other.effectColor && effectBlur == other.effectBlur &&
         effectOffsetX == other.effectOffsetX && effectOffsetY == other.effectOffsetY && padding == other.padding &&
         offset == other.offset && indent == other.indent && scaling == other.scaling && margins == other.margins &&
         iconMargins == other.iconMargins;
}
