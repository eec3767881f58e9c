// CElementSolid: a single colour as a one-pixel image, built on first use
// and drawn like a bitmap frame. Owned by its skin; GUI thread only.
#pragma once

#include <memory>

#include <wx/dynarray.h>
#include <wx/image.h>

#include "skin/ElementBitmap.h"

class CElementSolid : public CElementBitmap
{
 public:
  // A colour text "r,g,b,a" as exactly four numbers, missing ones 255; an
  // empty text is opaque white. Gradients read theirs the same way.
  static wxArrayInt ParseColorValue(const wxString& text);

  CElementSolid(const wxString& id, const CConfig& settings);
  ~CElementSolid() override;

  // Key "color"; others go to the bitmap element.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  // The built image for every frame index; borrowed, may be null.
  wxImage* GetImage(int frame) override;
  bool HasFrames() const override { return false; }

  std::unique_ptr<wxImage> m_Image;  // empty until built
  wxArrayInt m_Color;                // red, green, blue, alpha; empty until set
};
