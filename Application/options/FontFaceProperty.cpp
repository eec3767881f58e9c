#include "options/FontFaceProperty.h"

#include <wx/cmndata.h>
#include <wx/fontdlg.h>
#include <wx/propgrid/propgrid.h>

// The text-and-button editor of the toolkit, as DoGetEditorClass answers.
wxPG_IMPLEMENT_PROPERTY_CLASS(CFontFaceProperty, wxPGProperty, TextCtrlAndButton)

    CFontFaceProperty::CFontFaceProperty(const wxString& label, const wxString& name, const wxString& value)
    : wxPGProperty(label, name)
{
  SetValue(wxVariant(value), nullptr, wxPG_SETVAL_REFRESH_EDITOR);
}

CFontFaceProperty::~CFontFaceProperty() = default;

namespace
{
wxString TextOf(const wxVariant& variant)
{
  return variant.IsType(wxPG_VARIANT_TYPE_STRING) ? variant.GetString() : wxString();
}
}  // namespace

bool CFontFaceProperty::StringToValue(wxVariant& variant, const wxString& text, int /*flags*/) const
{
  // Any face name is taken as typed: the font machinery falls back on its
  // own for one that is not installed.
  if (TextOf(variant) == text)
    return false;
  variant = text;
  return true;
}

wxString CFontFaceProperty::ValueToString(wxVariant& value, int /*flags*/) const
{
  return TextOf(value);
}

bool CFontFaceProperty::OnEvent(wxPropertyGrid* grid, wxWindow* /*primary*/, wxEvent& event)
{
  const wxWindow* button = grid ? grid->GetEditorControlSecondary() : nullptr;
  if (event.GetEventType() != wxEVT_BUTTON || !button || event.GetId() != button->GetId())
    return false;

  // Only the face is edited; the size shown is a fixed one.
  wxFontData data;
  data.SetInitialFont(wxFont(wxFontInfo(10).FaceName(TextOf(m_value))));
  data.SetColour(*wxBLACK);
  wxFontDialog dialog(grid, data);
  if (dialog.ShowModal() != wxID_OK)
    return false;

  grid->EditorsValueWasModified();
  SetValueInEvent(wxVariant(dialog.GetFontData().GetChosenFont().GetFaceName(), wxString()));
  return true;
}
