// CFontFaceProperty: a property-grid row whose value is a font face name,
// with a button that opens the font dialog. The grid owns it. GUI
// thread only.
#pragma once

#include <wx/propgrid/property.h>
#include <wx/propgrid/props.h>

class CFontFaceProperty : public wxPGProperty
{
  WX_PG_DECLARE_PROPERTY_CLASS(CFontFaceProperty)

 public:
  CFontFaceProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                    const wxString& value = wxString());
  ~CFontFaceProperty() override;

  // Stores the text when it differs from the variant's; true then.
  bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
  // The variant's text, whatever the flags.
  wxString ValueToString(wxVariant& value, int flags = 0) const override;
  // True when the user picked a face.
  bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
};
