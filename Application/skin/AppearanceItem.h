// AppearanceItem: how one thing on a skin window is drawn in one layer:
// which element, where and how scaled, which colours and text effect, and the
// room kept free around it. Whatever the program draws from a skin is drawn
// from a list of these, lowest layer first. Plain record; GUI thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "util/Util.h"

struct AppearanceItem
{
  // Place bits of the target mask: where a category appearance applies.
  enum
  {
    TARGET_CALENDAR_DAY = 1,
    TARGET_EVENT_LIST = 2,
    TARGET_TODO_LIST = 4,
    TARGET_ALARM_LIST = 8,
    TARGET_TOOLTIP = 16,
    TARGET_EVENT_BOX = 32,
    TARGET_EVENT_BOX_IMAGE = 64,
    TARGET_ALL = -1
  };

  AppearanceItem();

  // The layers a skin or script may name (shipped skins use -2 to 1); a
  // number beyond them is taken as the nearer bound.
  static constexpr int c_MinLayer = -32768;
  static constexpr int c_MaxLayer = 32767;
  static constexpr int CheckedLayer(long value)
  {
    return value < c_MinLayer ? c_MinLayer : value > c_MaxLayer ? c_MaxLayer : static_cast<int>(value);
  }

  int target = TARGET_ALL;                    // key "target"
  wxString window;                            // a whole window id or a base id; empty: every window
  int layer = 0;                              // key "layer"; lower layers are drawn first
  int priority = 0;                           // key "priority"; the higher of two exclusive items stays
  int visible = 1;                            // key "visible"; 0 hides the item everywhere
  int showAlways = 0;                         // key "showalways"; never exclusive in its layer
  int ignoreDefault = 0;                      // key "ignoredefault"
  eAlign align = ALIGN_TOP_LEFT;              // key "align"
  wxString element;                           // key "element": id of the skin element
  wxString color = "0, 0, 0, 255";            // key "color": colour text or colour id
  wxString linkColor = "200, 200, 255, 255";  // key "linkcolor"
  eEffect effect = EFFECT_NORMAL;             // key "effect"
  wxString effectColor = "0, 0, 0, 255";      // key "effectcolor"
  int effectBlur = 0;                         // key "effectblur"
  int effectOffsetX = 0;                      // key "effectoffset", first number
  int effectOffsetY = 0;                      // key "effectoffset", second number
  wxArrayInt padding;                         // key "padding": left, top, right, bottom (four zeros)
  wxArrayInt offset;                          // key "offset": x, y of an icon (two zeros)
  int indent = 0;                             // key "indent": start of the icon row from the left edge
  eScaling scaling = SCALING_NONE;            // key "scaling"
  wxArrayInt margins;                         // key "margins": borders kept unscaled (four zeros)
  wxArrayInt iconMargins;                     // no key; empty unless the calendar item fills it

  // Every field alike.
  bool operator==(const AppearanceItem& other) const;
  bool operator!=(const AppearanceItem& other) const { return !(*this == other); }
};

// Top-left corner of a box of `size` placed in `rect` by the alignment; a
// rectangle of zero size is an anchor point. The skin's text elements and the
// windows' items place what they draw by it alike.
wxPoint AlignCoords(eAlign align, const wxRect& rect, const wxSize& size);

// Items in insertion order, not owned: query results borrow them, and a list
// handed to a container for storing hands its items over.
WX_DEFINE_ARRAY_PTR(AppearanceItem*, CAppearanceItemArray);
// Items in insertion order, owned by the list.
using COwnedAppearanceItems = std::vector<std::unique_ptr<AppearanceItem>>;

// The owned items as a list that borrows them, in the same order.
inline CAppearanceItemArray BorrowAppearanceItems(const COwnedAppearanceItems& items)
{
  CAppearanceItemArray result;
  for (const auto& item : items)
    result.Add(item.get());
  return result;
}

// Equal sets of looks, and a hash that equal sets share: rows and records
// whose looks come out alike keep one set between them.
inline bool SameLooks(const COwnedAppearanceItems& a, const COwnedAppearanceItems& b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return *x == *y; });
}

inline size_t LooksHash(const COwnedAppearanceItems& looks)
{
  size_t hash = looks.size();
  for (const auto& item : looks)
  {
    hash = hash * 31 + std::hash<std::wstring>()(item->element.ToStdWstring());
    hash = hash * 31 + std::hash<std::wstring>()(item->color.ToStdWstring());
    hash = hash * 31 + static_cast<size_t>(item->layer);
  }
  return hash;
}
