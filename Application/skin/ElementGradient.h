// CElementGradient: a 256-pixel ramp between two colours, horizontal or
// vertical, built on first use and drawn like a bitmap frame. The inherited
// bitmap fields are kept but take no part in the image. Owned by its skin;
// GUI thread only.
#pragma once

#include <memory>

#include <wx/dynarray.h>
#include <wx/image.h>

#include "skin/ElementBitmap.h"

class CElementGradient : public CElementBitmap
{
 public:
  CElementGradient(const wxString& id, const CConfig& settings);
  ~CElementGradient() override;

  // Keys "color1", "color2", "direction"; others go to the bitmap element.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  // The built image for every frame index; borrowed, may be null.
  wxImage* GetImage(int frame) override;
  bool HasFrames() const override { return false; }

  std::unique_ptr<wxImage> m_Image;  // empty until built
  wxArrayInt m_Color1;               // red, green, blue, alpha; empty until set
  wxArrayInt m_Color2;
  wxString m_Direction;  // "HORIZONTAL" or "VERTICAL", any case
};
