#include "options/FontFaceProperty.h"

// The text-and-button editor of the toolkit, as DoGetEditorClass answers.
wxPG_IMPLEMENT_PROPERTY_CLASS(CFontFaceProperty, wxPGProperty, TextCtrlAndButton)

    CFontFaceProperty::CFontFaceProperty(const wxString& label, const wxString& name, const wxString& value)
    : wxPGProperty(label, name)
{
  SetValue(wxVariant(value));
}

CFontFaceProperty::~CFontFaceProperty() = default;

bool CFontFaceProperty::StringToValue(wxVariant& /*variant*/, const wxString& /*text*/, int /*flags*/) const
{
  // TODO: filled in with the font face property
  return false;
}

wxString CFontFaceProperty::ValueToString(wxVariant& value, int /*flags*/) const
{
  return value.GetString();
}

bool CFontFaceProperty::OnEvent(wxPropertyGrid* /*grid*/, wxWindow* /*primary*/, wxEvent& /*event*/)
{
  // TODO: filled in with the font face property
  return false;
}
