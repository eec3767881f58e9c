// wxTimeZoneProperty: a property-grid row whose value is a time-zone name
// (or the selector's "Local"), shown as text and edited only through the
// time-zone selector that wxPGTimeZoneDialogAdapter opens. The grid owns
// both; the selector window owns itself. GUI thread only.
#pragma once

#include <wx/propgrid/editors.h>
#include <wx/propgrid/props.h>

class wxTimeZoneProperty : public wxLongStringProperty
{
  wxDECLARE_DYNAMIC_CLASS(wxTimeZoneProperty);

 public:
  // The row offers no text editor, only the button.
  wxTimeZoneProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                     const wxString& value = wxString());
  ~wxTimeZoneProperty() override;

  // A new adapter the grid owns.
  wxPGEditorDialogAdapter* GetEditorDialog() const override;
};

class wxPGTimeZoneDialogAdapter : public wxPGEditorDialogAdapter
{
 public:
  ~wxPGTimeZoneDialogAdapter() override;

  // Opens the modeless selector under the property's row; always false (the
  // selector reports later).
  bool DoShowDialog(wxPropertyGrid* grid, wxPGProperty* property) override;

  // The selector's top-left corner, in screen pixels: `belowRow` (the value
  // column's left edge under the row), or a selector height plus a row
  // height higher when the selector would reach past the bottom of the
  // display's client area.
  static wxPoint PlaceSelector(const wxPoint& belowRow, int rowHeight, int selectorHeight, const wxRect& clientArea);
};
