// CColor: a named colour of a skin: a base colour plus hue, saturation,
// value, brightness and contrast adjustments; drawing uses the effective
// colour, recomputed whenever a field changes. Owned by its skin; GUI thread
// only.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class CColor
{
 public:
  explicit CColor(const wxString& id);
  ~CColor();

  // Effective colour = the base colour with the five adjustments applied.
  void Recalc();
  // Keys "color" (sets the base), "hue", "saturation", "value",
  // "brightness", "contrast", any case; recalculates.
  void Set(const wxString& key, const wxString& value);
  // "color" answers the effective colour as "r,g,b,a".
  wxString Get(const wxString& key);

  const wxString& GetId() const { return m_ID; }
  const wxColour& GetEffectiveColor() const { return m_EffectiveColor; }

  wxString m_ID;
  wxColour m_Color{0, 0, 0, 255};  // base colour
  wxColour m_EffectiveColor;       // computed at construction and by Recalc
  double m_Hue = 0.0;              // 1 is a full turn
  double m_Saturation = 0.0;       // -1 to 1
  double m_Value = 0.0;            // -1 to 1
  double m_Brightness = 0.0;       // -1 to 1
  double m_Contrast = 0.0;         // -1 to 1
};
