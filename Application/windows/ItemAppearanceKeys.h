// CItemAppearanceKeys: the item properties that the text, time, month and
// year items share, read and written in their one appearance: "element",
// "color", "align", "effect", "effectcolor", "effectblur", "effectoffset"
// and, for texts, "linkcolor". Keys are compared without regard to case.
// Stateless; GUI thread only.
#pragma once

#include <wx/string.h>

struct AppearanceItem;

class CItemAppearanceKeys
{
 public:
  CItemAppearanceKeys() = delete;

  // False when the key is none of them (the value is then left alone).
  static bool Set(AppearanceItem& appearance, const wxString& key, const wxString& value, bool withLinkColor);
  static bool Get(const AppearanceItem& appearance, const wxString& key, wxString& value, bool withLinkColor);
};
