#include "options/TimeZoneProperty.h"

#include <wx/display.h>
#include <wx/propgrid/propgrid.h>

#include "options/TimeZoneSelector.h"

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

wxPoint wxPGTimeZoneDialogAdapter::PlaceSelector(const wxPoint& belowRow, int rowHeight, int selectorHeight,
                                                 const wxRect& clientArea)
{
  wxPoint place = belowRow;
  if (place.y + selectorHeight > clientArea.y + clientArea.height - 1)
    place.y -= selectorHeight + rowHeight;
  return place;
}

bool wxPGTimeZoneDialogAdapter::DoShowDialog(wxPropertyGrid* grid, wxPGProperty* property)
{
  auto* selector = new CDialogTimeZoneSelector(grid, property);
  selector->SetTimeZone(property->GetValueAsString());

  const int rowHeight = grid->GetRowHeight();
  const wxPoint scrolled = grid->CalcScrolledPosition(wxPoint(0, 0));
  const wxPoint belowRow =
      grid->ClientToScreen(wxPoint(grid->GetSplitterPosition(0), property->GetY() + scrolled.y + rowHeight));
  const int display = wxDisplay::GetFromWindow(grid);
  const wxRect clientArea = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  selector->Move(PlaceSelector(belowRow, rowHeight, selector->GetSize().GetHeight(), clientArea));
  // Shown once the grid has finished with the button press: the grid then
  // puts the focus back on its row, and a selector already shown would lose
  // it, take that for the user leaving, and close at once.
  selector->CallAfter([selector]() { selector->Show(); });
  // The selector writes the value and tells the grid itself when it closes.
  return false;
}
