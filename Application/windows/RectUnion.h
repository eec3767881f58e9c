// The smallest rectangle holding both, where an empty one adds nothing (the
// toolkit's own union would stretch to an empty rectangle's origin).
#pragma once

#include <wx/gdicmn.h>

inline wxRect UniteRects(const wxRect& total, const wxRect& part)
{
  if (part.IsEmpty())
    return total;
  if (total.IsEmpty())
    return part;
  return total.Union(part);
}
