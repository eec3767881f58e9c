#include "options/TimeZoneProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxTimeZoneProperty, wxLongStringProperty);

wxTimeZoneProperty::wxTimeZoneProperty(const wxString& label, const wxString& name, const wxString& value)
    : wxLongStringProperty(label, name, value)
{
  SetFlag(wxPG_PROP_NOEDITOR);
}

wxTimeZoneProperty::~wxTimeZoneProperty() = default;

wxPGEditorDialogAdapter* wxTimeZoneProperty::GetEditorDialog() const
{
  return new wxPGTimeZoneDialogAdapter();
}

wxPGTimeZoneDialogAdapter::~wxPGTimeZoneDialogAdapter() = default;

bool wxPGTimeZoneDialogAdapter::DoShowDialog(wxPropertyGrid* /*grid*/, wxPGProperty* /*property*/)
{
  // TODO: filled in with the time zone property
  return false;
}
