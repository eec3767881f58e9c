// CNativeEditControl: a native single-line text field laid over a desktop
// window for the edit box item. Created by the platform window, owned by the
// edit box item. GUI thread only.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CNativeEditControl
{
 public:
  virtual ~CNativeEditControl() = default;

  virtual void Show(bool show) = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual bool HasFocus() = 0;
  // In window coordinates.
  virtual void SetRect(wxRect rect) = 0;
  virtual void SetText(wxString text) = 0;
  // Shown centred in its own colour while the field is empty and unfocused.
  virtual void SetInfoText(wxString text) = 0;
  virtual wxString GetText() = 0;
  virtual wxString GetInfoText() = 0;
  virtual void SetColors(wxColour text, wxColour infoText, wxColour background) = 0;
  // Not owned.
  virtual void SetFont(wxFont* font) = 0;
};
