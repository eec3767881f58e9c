#include "skin/AppearanceItem.h"

AppearanceItem::AppearanceItem()
{
  padding.Add(0, 4);
  offset.Add(0, 2);
  margins.Add(0, 4);
}
